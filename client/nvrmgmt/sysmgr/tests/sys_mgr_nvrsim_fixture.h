// The system management dialog against a standalone nvrsim: the seeded blocks 0 and 1, the
// dialog open on the NVR logged in, typing into its edits and the requests sent since a mark.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_sim_nvr.h"
#include "client/uikit/animate_hor.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/nclib_wm.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace sysmgr_test {

namespace ua = corvane::uitk;

// Block 0 as the simulator is given it: nine header bytes, the name "Hall NVR" in its 33
// bytes, one byte, time zone 8 (GMT+08:00), 71 bytes the page does not touch, and byte 118
// with recording level 3 and the automatic frame rate on.
inline std::vector<uint8_t> Block0(const std::string& name) {
    std::vector<uint8_t> b = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
    for (size_t i = 0; i < 33; ++i) b.push_back(i < name.size() ? uint8_t(name[i]) : 0);
    b.push_back(0x00);
    for (uint8_t z : {0x08, 0x00, 0x00, 0x00}) b.push_back(z);
    for (int i = 0; i < 71; ++i) b.push_back(0xA5);
    b.push_back(0x13);
    return b;
}

inline std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) out += {kDigits[b >> 4], kDigits[b & 15]};
    return out;
}

// The dialog, noting the NVR's parameter-change notices and every other message that
// reaches it.
class CTestSysMgr : public CNcSysMgr {
public:
    using CNcSysMgr::CNcSysMgr;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_NCLIB_NVR_PAR_CHA_NTY) changeNotices++;
        seen.push_back(uMsg);
        return CNcSysMgr::HandleMessage(uMsg, wParam, lParam);
    }
    void OnDialogGone(HWND) override { gone++; }
    // Counts the saves the save button has run to their end; runs `onSave` as a save begins.
    void Notify(TNotifyUI& msg) override {
        const bool save = msg.pSender && msg.pSender->GetName() == "sysmgrsave" && msg.sType == uinotify::kBnClick;
        if (save && onSave) std::exchange(onSave, nullptr)();
        CNcSysMgr::Notify(msg);
        if (save) savesDone++;
    }
    std::function<void()> onSave;
    int changeNotices = 0;
    int savesDone = 0;
    int gone = 0;
    std::vector<UINT> seen;
    bool Saw(UINT msg) const { return std::find(seen.begin(), seen.end(), msg) != seen.end(); }
};

class SysMgrNvrsim : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        if (HasFatalFailure()) return;
        // The built skins and language tables, in place of the base fixture's small test table.
        ASSERT_TRUE(corvane_test::UseBuiltSkins(3));
        env = corvane_test::CNvrSimEnv::Get();
        ASSERT_EQ(env->Control("item 0 " + Hex(Block0("Hall NVR"))), "ok");
        // Block 1 at the page's size, NVR number 5.
        std::vector<uint8_t> block1(352, 0);
        block1[0] = 5;
        ASSERT_EQ(env->Control("item 1 " + Hex(block1)), "ok");
        SeedMore();
        nvr = std::make_unique<sysmgr_test::CSimUikitNvr>(Cfg());
        TUikitHost host;
        const int index = ins;
        host.nvr = [this, index](int i) -> IUikitNvr* { return i == index ? nvr.get() : nullptr; };
        host.errorText = [](uint32_t code) { return "refused " + std::to_string(code); };
        SetUikitHost(host);
        dlg = std::make_unique<CTestSysMgr>(uint8_t(ins));
        h = dlg->Create(nullptr, "SysMgrDialog", WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE, 0, 0,
                        400, 400);
        ASSERT_NE(h, nullptr);
        ::ShowWindow(h, SW_SHOW);
        ua::PumpMessages();
        WaitLoaded();
    }
    // The page in view has its NVR's answer (the dialog's busy sign is down).
    virtual void WaitLoaded() {
        EXPECT_TRUE(PumpUntil([this] { return !ua::IsVisible(h, "sysmgrbusy"); }));
    }
    void TearDown() override {
        NcLibSetSynWaitHook(nullptr);
        if (h) ::DestroyWindow(h);
        ua::PumpMessages();
        dlg.reset();
        SetUikitHost(TUikitHost{});
        if (env) env->Control("reset");
        CNvrSimClientTest::TearDown();
    }
    // Clicks `control` of the dialog and runs `inside` once in the loop of the modal window
    // of class `cls` it opens; false when no such window showed.
    bool ClickIntoModal(const char* control, const char* cls, std::function<void(HWND)> inside) {
        auto soon = std::make_shared<std::function<void()>>();
        auto done = std::make_shared<bool>(false);
        const HWND dialog = h;
        const std::string wanted = cls;
        *soon = [dialog, soon, done, inside, wanted] {
            uikittest::RunSoon(dialog, [soon, done, inside, wanted] {
                if (*done) return;
                if (HWND w = ua::FindWindowByClassOrTitle(wanted.c_str(), nullptr)) {
                    *done = true;
                    inside(w);
                    return;
                }
                (*soon)();
            });
        };
        (*soon)();
        EXPECT_TRUE(ua::Click(h, control)) << control;
        ua::PumpMessages();
        const bool shown = *done;
        *done = true;
        *soon = nullptr;  // ends the cycle of the waiter and its own function
        return shown;
    }
    // With SYSMGR_SHOTS set, the dialog (or the window given) as it shows now, into that folder.
    void Shot(const char* name, HWND w = nullptr) {
        if (const char* dir = std::getenv("SYSMGR_SHOTS"))
            ua::Snapshot(w ? w : h, std::string(dir) + "/" + name + ".png");
    }
    // The waits for the NVR made on this thread, the test's window thread, counted from now on.
    void CountPageWaits() {
        UikitSetUiThread();
        NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
        UikitResetUiThreadWaits();
    }
    void ExpectNoPageWait() {
        std::string names;
        for (const std::string& n : UikitUiThreadWaitNames()) names += n + " ";
        EXPECT_EQ(UikitUiThreadWaits(), 0u) << names;
    }
    // The dialog at a size that shows the whole page, on the page of that option.
    void ShowPage(const char* option, int width, int height) {
        ::MoveWindow(h, 0, 0, width, height, TRUE);
        ua::PumpMessages();
        ASSERT_TRUE(ua::Click(h, option)) << option;
        ua::PumpMessages();
        WaitLoaded();
    }
    // The dialog closed and made anew, so that its pages read the NVR again.
    void Recreate(int width, int height) {
        ::DestroyWindow(h);
        ua::PumpMessages();
        dlg = std::make_unique<CTestSysMgr>(uint8_t(ins));
        h = dlg->Create(nullptr, "SysMgrDialog", WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE, 0, 0,
                        width, height);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
        WaitLoaded();
    }
    void Save() {
        ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
        ua::PumpMessages();
    }
    // Picks an item of a combo with the keyboard, as the operator does: the list opens, the
    // arrow keys walk from the shown item (the first when none shows) to the wanted one,
    // Enter closes it.
    void Pick(const char* name, int item) {
        CControlUI* c = ua::FindControl(h, name);
        auto* combo = c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
        ASSERT_NE(combo, nullptr) << name;
        const int from = combo->GetCurSel() < 0 ? 0 : combo->GetCurSel();
        ASSERT_TRUE(ua::Click(h, name)) << name;
        ua::PumpMessages();
        if (combo->GetCurSel() < 0) ua::PressKey(VK_DOWN);
        for (int i = from; i != item; i += item > from ? 1 : -1) ua::PressKey(item > from ? VK_DOWN : VK_UP);
        ua::PressKey(VK_RETURN);
        ua::PumpMessages();
    }
    // The balloon wraps its lines where it likes: its text is compared without spaces.
    static std::string Bare(std::string t) {
        t.erase(std::remove_if(t.begin(), t.end(), [](unsigned char ch) { return std::isspace(ch); }), t.end());
        return t;
    }
    // The error balloon stands next to `control`: touching one of its sides, over none of it.
    void ExpectErrorNextTo(const char* control) {
        ASSERT_TRUE(ua::IsVisible(h, "Animate_tip"));
        auto* tip = static_cast<CAnimateHorUI*>(ua::FindControl(h, "Animate_tip")->GetInterface("AnimateEdit"));
        ASSERT_NE(tip, nullptr);
        const RECT at = tip->Target();
        const RECT c = ua::FindControl(h, control)->GetPos();
        RECT over{};
        EXPECT_FALSE(::IntersectRect(&over, &at, &c)) << control;
        const bool side = (at.left == c.right + 1 || at.right == c.left - 1) && at.top < c.bottom && at.bottom > c.top;
        const bool end = (at.top == c.bottom + 1 || at.bottom == c.top - 1) && at.left < c.right && at.right > c.left;
        EXPECT_TRUE(side || end) << control << " at " << c.left << "," << c.top << " balloon at " << at.left << ","
                                 << at.top;
    }
    // The NVR is gone by the next save: the host finds no NVR, and an error code shows as
    // "refused <code>".
    void LoseTheNvr() {
        TUikitHost gone;
        gone.nvr = [](int) -> IUikitNvr* { return nullptr; };
        gone.errorText = [](uint32_t code) { return "refused " + std::to_string(code); };
        SetUikitHost(gone);
    }
    bool ErrorSays(const std::string& text) {
        return ua::IsVisible(h, "Animate_tip") && !Bare(text).empty() &&
               Bare(ua::GetText(h, "Animate_tip")).find(Bare(text)) != std::string::npos;
    }
    void Retype(const char* edit, const std::string& text) {
        ASSERT_TRUE(ua::Click(h, edit)) << edit;
        ua::EraseText(h, edit);  // every key press repaints the dialog: no more than it needs
        ASSERT_EQ(ua::GetText(h, edit), "") << edit;
        ua::TypeText(text);
        ua::PumpMessages();
    }
    std::vector<corvane_test::TLoggedRequest> SentSince(size_t mark, uint16_t event) {
        std::vector<corvane_test::TLoggedRequest> out;
        const auto all = env->Requests();
        for (size_t i = mark; i < all.size(); ++i)
            if (all[i].wEvent == event) out.push_back(all[i]);
        return out;
    }
    std::vector<corvane_test::TLoggedRequest> SetsSince(size_t mark) { return SentSince(mark, NC_NVR_SET_CONFIG_REQ); }
    // Clicks save and answers the question the save asks, if any, with the button given;
    // returns the question's text ("" when none came). The answerer starts when the click
    // reaches the save and looks for the box on timers until the save has ended: each of
    // its timers moves the test clock on, so one running while the click is still on its
    // way would spin the clock through minutes of the dialog's own timers (and their
    // repaints).
    std::string SaveAnswering(const char* answer = "IDCANCEL") {
        std::unique_ptr<uikittest::CBoxAnswerer> box;
        const HWND dialog = h;
        CTestSysMgr* d = dlg.get();
        const int savesBefore = d->savesDone;
        d->onSave = [&box, dialog, answer, d, savesBefore] {
            box = std::make_unique<uikittest::CBoxAnswerer>(dialog, std::vector<std::string>{answer});
            box->Until([d, savesBefore] { return d->savesDone > savesBefore; });
        };
        EXPECT_TRUE(ua::Click(h, "sysmgrsave"));
        ua::PumpMessages();
        d->onSave = nullptr;
        return box ? box->Text() : std::string();
    }
    // Puts further blocks into the simulator before the dialog opens.
    virtual void SeedMore() {}

    corvane_test::CNvrSimEnv* env = nullptr;
    std::unique_ptr<sysmgr_test::CSimUikitNvr> nvr;
    std::unique_ptr<CTestSysMgr> dlg;
    HWND h = nullptr;
};

}  // namespace sysmgr_test
