// System management's base and network pages and the system status window against the
// simulated NVR of `make run`: each shows what the NVR holds without waiting for it on the
// window thread. An NVR that
// stays silent leaves the dialog responsive with its busy sign up and nothing to save until
// the time-out; the dialog can close meanwhile, and the next dialog of that NVR reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/core/nc_nvr_data.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_base.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/nvrmgmt/status/nc_sys_status.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/ip_address.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "testing/support/nclib_timings_scope.h"

namespace {

using namespace sysmgr_test;

const auto* g_env =
    ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv({.args = corvane_test::DeskNvrSimArgs()}));

// A silent NVR is given up on after three steps: each read of a page lasts well over a second,
// so that on a loaded machine the test still sees the network page being read after the base
// page's answer, before its own comes.
void ShortWaits(TNcLibTimings& t) {
    t.dwWaitSteps = 3;
    t.dwWaitStepMs = 400;
}

std::string Names(const std::vector<std::string>& names) {
    std::string all;
    for (const std::string& n : names) all += n + " ";
    return all;
}

void ExpectNoWaits() { EXPECT_EQ(UikitUiThreadWaits(), 0u) << Names(UikitUiThreadWaitNames()); }

std::string Silent(uint16_t event) { return "fault " + std::to_string(event) + " silent"; }

class PagesDeskNvr : public SysMgrNvrsim {
protected:
    // Counts the waits for the NVR on this thread, the test's window thread, from the
    // dialog's opening on; the faults asked for are in place before it opens.
    void SeedMore() override {
        for (const std::string& f : faults) ASSERT_EQ(env->Control(f), "ok") << f;
        UikitSetUiThread();
        NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
        UikitResetUiThreadWaits();
    }
    void SetUp() override {
        if (silentConfig) faults.push_back(Silent(NC_NVR_GET_CONFIG_REQ));
        SysMgrNvrsim::SetUp();
    }
    void TearDown() override {
        NcLibSetSynWaitHook(nullptr);
        SysMgrNvrsim::TearDown();
    }
    CNcSysMgrBase* Base() { return static_cast<CNcSysMgrBase*>(dlg->Page("baseparam")); }
    CNcSysMgrNet* Net() { return static_cast<CNcSysMgrNet*>(dlg->Page("netparam")); }
    std::string IpText(const char* name) {
        CControlUI* c = ua::FindControl(h, name);
        auto* ip = c ? static_cast<CDuiIPAddress*>(c->GetInterface("DuiIpAddress")) : nullptr;
        return ip ? std::string(ip->GetIPText().GetData()) : std::string();
    }
    void ExpectNoWindowThreadWait() { EXPECT_EQ(UikitUiThreadWaits(), 0u) << Names(UikitUiThreadWaitNames()); }
    // The darkest grey level within the page's place in the dialog as it shows now (a text
    // of the page is dark unless the page is veiled); -1 when the dialog shows nothing.
    int Darkest(const char* page) {
        ua::PumpMessages();
        corvane::win32::Image img;
        CControlUI* c = ua::FindControl(h, page);
        if (!c || !ua::Capture(h, &img)) return -1;
        const RECT rc = c->GetPos();
        int darkest = 255;
        const int top = std::max(0, int(rc.top)), bottom = std::min(img.height, int(rc.bottom));
        const int left = std::max(0, int(rc.left)), right = std::min(img.width, int(rc.right));
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint32_t p = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
                darkest = std::min(darkest, int(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3);
            }
        return darkest;
    }
    void ExpectBusy(bool busy) {
        EXPECT_EQ(ua::IsVisible(h, "sysmgrbusy"), busy);
        EXPECT_EQ(ua::IsEnabled(h, "sysmgrsave"), !busy);
    }

    bool silentConfig = false;
    std::vector<std::string> faults;
};

TEST_F(PagesDeskNvr, TheBaseAndNetworkPagesShowTheNvrWithoutWaitingOnTheWindowThread) {
    // The base page opens with the dialog.
    ASSERT_NE(Base(), nullptr);
    ASSERT_FALSE(Base()->Loading());
    ExpectNoWindowThreadWait();
    EXPECT_EQ(ua::GetText(h, "dvsname"), "Hall NVR");
    EXPECT_EQ(ua::GetText(h, "basenvrid"), "5");
    EXPECT_EQ(ua::GetText(h, "baserecinfo"), "3");
    ExpectBusy(false);
    EXPECT_FALSE(Base()->IsModified(nullptr));

    ShowPage("netmgrfunc", 900, 800);
    ASSERT_NE(Net(), nullptr);
    ASSERT_FALSE(Net()->Loading());
    ExpectNoWindowThreadWait();
    EXPECT_EQ(IpText("netipaddress1"), "192.168.1.64");
    EXPECT_EQ(ua::GetText(h, "netncconnectport"), "8000");
    ExpectBusy(false);
    EXPECT_FALSE(Net()->IsModified(nullptr));
    // A save of an edit goes out as before.
    Retype("netwebport", "8080");
    const size_t mark = env->Requests().size();
    SaveAnswering("IDCANCEL");
    EXPECT_TRUE(PumpUntil([&] { return !SetsSince(mark).empty(); }));
}

class SilentPagesDeskNvr : public PagesDeskNvr {
protected:
    void SetUp() override {
        silentConfig = true;
        PagesDeskNvr::SetUp();
    }
    // The dialog opens at once, with the base page still being read.
    void WaitLoaded() override {}
    const corvane_test::CNcLibTimingsScope shortWaits{ShortWaits};
};

TEST_F(SilentPagesDeskNvr, TheDialogStaysResponsiveWhileTheNvrIsSilentAndTakesTheTimeOut) {
    ASSERT_TRUE(Base()->Loading());
    ExpectBusy(true);
    EXPECT_EQ(ua::GetText(h, "sysmgrbusy"), LangStr(65100));
    // The dialog takes clicks meanwhile: to the network page, which is read in turn.
    ::MoveWindow(h, 0, 0, 900, 800, TRUE);
    ASSERT_TRUE(ua::Click(h, "netmgrfunc"));
    ua::PumpMessages();
    ASSERT_TRUE(Net()->Loading());
    ExpectBusy(true);
    // The page being read is greyed: even its captions are light.
    EXPECT_TRUE(ua::IsVisible(h, "netparam_veil"));
    EXPECT_GT(Darkest("netparam"), 128);
    Shot("sys_mgr_page_being_read");
    // The base page's answer comes first and leaves the sign of the page in view up.
    ASSERT_TRUE(PumpUntil([&] { return !Base()->Loading(); }));
    EXPECT_TRUE(Net()->Loading());
    ExpectBusy(true);

    ASSERT_TRUE(PumpUntil([&] { return !Net()->Loading(); }));
    ExpectNoWindowThreadWait();
    ExpectBusy(false);
    EXPECT_FALSE(ua::IsVisible(h, "netparam_veil"));
    EXPECT_LT(Darkest("netparam"), 96);
    // What the NVR did answer shows: its ports.
    EXPECT_EQ(ua::GetText(h, "netncconnectport"), "8000");
    EXPECT_EQ(ua::GetText(h, "netncresendport"), "8001");
}

TEST_F(SilentPagesDeskNvr, TheDialogClosesWhileWaitingAndTheNextOneReadsTheNvr) {
    ASSERT_TRUE(Base()->Loading());
    ::DestroyWindow(h);
    h = nullptr;
    ua::PumpMessages();
    dlg.reset();
    // The NVR speaks again: the next dialog's load, which runs after the first one's reads
    // have ended, fills its page.
    ASSERT_EQ(env->Control("clear all"), "ok");
    dlg = std::make_unique<CTestSysMgr>(uint8_t(ins));
    h = dlg->Create(nullptr, "SysMgrDialog", WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE, 0, 0, 400,
                    400);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !Base()->Loading(); }));
    ExpectNoWindowThreadWait();
    EXPECT_EQ(ua::GetText(h, "dvsname"), "Hall NVR");
    ExpectBusy(false);
}

// The status window: its opening reads, the P2P code's and its refreshes go out away from
// the window thread.
class SysStatusDeskNvr : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        nvr = std::make_unique<CNcNvrData>(TNvrInfo{}, uint8_t(ins));
    }
    void TearDown() override {
        NcLibSetSynWaitHook(nullptr);
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
        delete wnd;
        nvr.reset();
        CNvrSimClientTest::TearDown();
    }
    void Open() {
        TNcSysStatusEnv env;
        CNcNvrData* n = nvr.get();
        env.manager = [n]() { return n->GetManagerDisp(); };
        env.lib = [n]() { return n->GetLibData(); };
        UikitSetUiThread();
        NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
        UikitResetUiThreadWaits();
        wnd = new CNcSysStatus(std::move(env), uint8_t(ins));
        h = wnd->Create(nullptr, "NVRSysStatusWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
    }
    std::unique_ptr<CNcNvrData> nvr;
    CNcSysStatus* wnd = nullptr;
    HWND h = nullptr;
};

TEST_F(SysStatusDeskNvr, TheStatusIsReadAndRefreshedWithoutWaitingOnTheWindowThread) {
    Open();
    EXPECT_TRUE(wnd->Loading());
    EXPECT_TRUE(ua::IsVisible(h, "SysStatusBusy"));
    ASSERT_TRUE(PumpUntil([&] { return !wnd->Loading(); }));
    EXPECT_FALSE(ua::IsVisible(h, "SysStatusBusy"));
    EXPECT_TRUE(wnd->StatusValid());
    EXPECT_FALSE(ua::GetText(h, "CPUEdit").empty());
    // The P2P registration the items give.
    EXPECT_TRUE(ua::IsVisible(h, "horICEState"));
    EXPECT_EQ(ua::GetText(h, "EditICEState"), LangStr(28077));
    EXPECT_EQ(ua::GetText(h, "EditRegisterICEID"), "CVD-0001-NVR");
    ExpectNoWaits();
    ua::AdvanceClock(2050);
    ASSERT_TRUE(PumpUntil([&] { return wnd->Refreshes() == 1; }));
    ExpectNoWaits();
}

}  // namespace
