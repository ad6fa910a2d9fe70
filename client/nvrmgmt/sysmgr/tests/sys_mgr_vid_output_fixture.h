// The video output page against nvrsim: the dialog open on it with the modes shown, the
// combos read and picked by real input, a save that runs the countdown, the blocks sent.
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/dlg_resolution_restore.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_vid_output.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/data/nc_output_data.h"

namespace sysmgr_test {

// Block 4 as the page writes it: VGA, single screen, the size and the rate.
std::string Block4(uint16_t w, uint16_t h, uint16_t rate) {
    std::vector<uint8_t> b = {4, 26, 0};
    b.resize(3 + 20, 0);
    for (uint16_t v : {w, h, rate}) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    return Hex(b);
}

class VidOutputNvrsim : public SysMgrNvrsim {
protected:
    void SetUp() override {
        SysMgrNvrsim::SetUp();
        if (HasFatalFailure()) return;
        CountPageWaits();
        ASSERT_TRUE(ua::Click(h, "screenmgrfunc"));
        page = static_cast<CNcSysMgrVidOutput*>(dlg->Page("screenparam"));
        ASSERT_NE(page, nullptr);
        // The modes come by notice, then the monitor's state, each notice's block 4 read after
        // it; the ONVIF record the load reads first is not waited for on the window thread.
        ASSERT_TRUE(WaitFor(
            [&] { return Items("mainscreenresolution") == 5 && page->MonitorNotices() > 0 && !page->Loading(); }));
        for (const std::string& who : UikitUiThreadWaitNames()) EXPECT_NE(who, "GetSystemOnvifWmsCfg");
    }
    bool WaitFor(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            ua::PumpMessages();
        }
        return true;
    }
    CComboUI* Combo(const char* name) {
        CControlUI* c = ua::FindControl(h, name);
        return c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
    }
    int Items(const char* name) {
        CComboUI* c = Combo(name);
        return c ? c->GetCount() : -1;
    }
    std::string Item(const char* name, int i) {
        CComboUI* c = Combo(name);
        return c && i >= 0 && i < c->GetCount() ? c->GetItemAt(i)->GetText().GetData() : "";
    }
    std::string Shown(const char* name) {
        CComboUI* c = Combo(name);
        return c ? Item(name, c->GetCurSel()) : "";
    }
    // Clicks save; once the countdown is up, `inside` runs in its loop.
    void SaveWithCountdown(std::function<void(HWND)> inside) {
        EXPECT_TRUE(ClickIntoModal("sysmgrsave", "DlgResolutionRestore", std::move(inside))) << "no countdown";
    }
    std::vector<std::string> SentBlocks(size_t mark) {
        std::vector<std::string> out;
        for (const auto& r : SetsSince(mark)) out.push_back(Hex(r.body));
        return out;
    }

    // A new main mode the NVR refuses with `code`: block 4 goes once and the page shows the
    // NVR's mode again; the answer is the error balloon's text, empty when it is hidden.
    std::string RefusedMainModeTip(uint16_t code) {
        if (CControlUI* tip = ua::FindControl(h, "Animate_tip")) tip->SetVisible(false);  // an earlier case's
        const std::string before = Shown("mainscreenresolution");
        Pick("mainscreenresolution", 1);
        EXPECT_EQ(env->Control("fault " + std::to_string(NC_NVR_SET_CONFIG_REQ) + " nack " + std::to_string(code)),
                  "ok");
        const size_t mark = env->Requests().size();
        EXPECT_TRUE(ua::Click(h, "sysmgrsave"));
        EXPECT_TRUE(WaitFor([&] { return !SetsSince(mark).empty(); })) << code;
        EXPECT_EQ(SetsSince(mark).size(), 1u) << code;
        EXPECT_EQ(env->Control("clear all"), "ok");
        EXPECT_TRUE(WaitFor([&] { return Shown("mainscreenresolution") == before; })) << code;
        EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip")) << code;
        return ua::IsVisible(h, "Animate_tip") ? ua::GetText(h, "Animate_tip") : std::string();
    }

    int CachedMainWidth() {
        TNcScreenInfo rec{};
        nvr->Cache()->GetMainScreenInfo(&rec, nullptr, nullptr);
        return rec.wWidth;
    }

    CNcSysMgrVidOutput* page = nullptr;
};

}  // namespace sysmgr_test
