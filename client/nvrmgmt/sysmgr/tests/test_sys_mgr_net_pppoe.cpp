// The PPPoE window on the headless back end: the interfaces it offers by the NVR's type, the
// limits of the reconnection edits as they are typed, the switch that disables the account
// rows, the masked password, and OK, Cancel and the title-bar close.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_net_pppoe.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;
using namespace sysmgr_pppoe;

// The type is a plain member, so a single installed host can stand for one NVR type after another;
// the table test changes it before each Open.
class CTypedNvr : public uikittest::FakeNvr {
public:
    int GetNvrType() const override { return type; }
    int type = 131;
};

// Open fills a window object's fields and creates its window, the tests drive the controls by
// name, and Close takes both down again. The tests read the edits back from the fields of wnd, so
// it must outlive the window h.
class SysMgrNetPppoe : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so Close
        // has to cope with a window that was never opened.
        ASSERT_TRUE(corvane_test::UseBuiltSkins(3));
        uikittest::InstallHost(&nvr);
    }
    void TearDown() override {
        Close();
        UikitTest::TearDown();
    }
    // The window of NVR 5 with PPPoE on, reconnection on, user "dial", password "s3cret".
    void Open(uint8_t mode = 0, uint8_t port = 0) {
        // The fields are set before Create, so the controls are expected to show them from the
        // start.
        wnd = std::make_unique<CNcSysMgrNetPppoeCfg>(5);
        wnd->m_byPppoeMode = mode;
        wnd->m_tPppoe[kOnAt] = 1;
        std::memcpy(wnd->m_tPppoe + kUserAt, "dial", 4);
        std::memcpy(wnd->m_tPppoe + kPasswordAt, "s3cret", 6);
        wnd->m_tPppoe[kAutoAt] = 1;
        // This sets only the low byte of the time, which the typing test reads back as two bytes,
        // low byte first.
        wnd->m_tPppoe[kTimeAt] = 30;
        wnd->m_tPppoe[kTriesAt] = 5;
        wnd->m_tPppoe[kPortAt] = port;
        h = wnd->Create(nullptr, "SysMgrNetPppoeCfg", WS_POPUP | WS_VISIBLE, 0, 0, 0, 460, 330);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
    }
    // Runs twice in the table test, after each case and again from TearDown, so it must do nothing
    // harmful when h is null and wnd is empty.
    void Close() {
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        h = nullptr;
        // Messages still pending are handled while the window object exists; freeing it first
        // could leave them a dangling object.
        ua::PumpMessages();
        wnd.reset();
    }
    std::vector<std::string> Ports() {
        std::vector<std::string> out;
        auto* combo = static_cast<CComboUI*>(ua::FindControl(h, "netpppoeethtype"));
        // A missing combo yields an empty list, so the comparison fails with a message instead of
        // dereferencing null.
        for (int i = 0; combo && i < combo->GetCount(); ++i)
            out.push_back(std::string(combo->GetItemAt(i)->GetText().GetData()) + " tag " +
                          std::to_string(combo->GetItemAt(i)->GetTag()));
        return out;
    }
    void Retype(const char* edit, const std::string& text) {
        ASSERT_TRUE(ua::Click(h, edit)) << edit;
        ua::PressKey(VK_END);
        // Ten backspaces from the end clear any value of up to ten characters, enough for the
        // short numbers used here.
        for (int i = 0; i < 10; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    CTypedNvr nvr;
    std::unique_ptr<CNcSysMgrNetPppoeCfg> wnd;
    HWND h = nullptr;
};

TEST_F(SysMgrNetPppoe, TheInterfacesOfferedFollowTheNvrsType) {
    const std::string x = LangStr(20266);
    // Builds one expected entry from the number shown and the tag it carries: n(1, 2) is the label
    // text followed by " 1 tag 2".
    const auto n = [&](int number, int tag) {
        return x + " " + std::to_string(number) + " tag " + std::to_string(tag);
    };
    const struct {
        int type;
        uint8_t mode;
        std::vector<std::string> ports;
    } kCases[] = {
        {89, 0, {n(1, 0), n(2, 1)}},           // group I, whatever the base list
        {29, 1, {n(1, 2), n(2, 1), n(3, 0)}},  // three interfaces, group W
        {86, 1, {n(1, 0), n(2, 1), n(3, 2)}},  // group J
        {86, 0, {n(1, 2), n(2, 1), n(3, 0)}},
        {131, 1, {n(1, 1), n(2, 0)}},
        {131, 0, {n(1, 0), n(2, 1)}},
        {55, 0, {n(0, 0)}},            // group G
        {135, 0, {n(0, 0), n(1, 1)}},  // A2 outside L
        {157, 0, {n(1, 1), n(2, 0)}},  // A2 and AO
        {40, 0, {n(0, 0)}},            // group V
        {72, 0, {n(0, 0), n(1, 1)}},   // group H
    };
    for (const auto& c : kCases) {
        nvr.type = c.type;
        Open(c.mode);
        EXPECT_EQ(Ports(), c.ports) << "type " << c.type << " mode " << int(c.mode);
        Close();
    }
    // A stored tag no entry carries selects the first entry and stays stored.
    nvr.type = 131;
    // Type 131 in mode 0 offers tags 0 and 1, so 7 matches neither.
    Open(0, 7);
    EXPECT_EQ(static_cast<CComboUI*>(ua::FindControl(h, "netpppoeethtype"))->GetCurSel(), 0);
    EXPECT_EQ(wnd->m_tPppoe[kPortAt], 7);
    // Falling back to the first entry while filling the combo must not count as an edit by the
    // user.
    EXPECT_FALSE(wnd->m_bChanged);
}

TEST_F(SysMgrNetPppoe, TypingCutsValuesBackAndTheSwitchDisablesTheAccount) {
    Open();
    auto* pwd = static_cast<CEditUI*>(ua::FindControl(h, "netpppoepwd"));
    ASSERT_NE(pwd, nullptr);
    EXPECT_TRUE(pwd->IsPasswordMode());
    EXPECT_EQ(ua::GetText(h, "netpppoename"), "dial");
    EXPECT_EQ(ua::GetText(h, "netpppoerelinktime"), "30");
    // The digit that goes too far is dropped, not replaced by a limit: 180 stands, and 1801 falls
    // back to 180.
    Retype("netpppoerelinktime", "1801");
    EXPECT_EQ(ua::GetText(h, "netpppoerelinktime"), "180");
    // The shift binds tighter than the OR, so this is low byte plus high byte times 256: 180 | 0
    // << 8 gives 180.
    EXPECT_EQ(wnd->m_tPppoe[kTimeAt] | wnd->m_tPppoe[kTimeAt + 1] << 8, 180);
    Retype("netpppoerelinknum", "101");
    EXPECT_EQ(ua::GetText(h, "netpppoerelinknum"), "10");
    EXPECT_EQ(wnd->m_tPppoe[kTriesAt], 10);
    EXPECT_TRUE(wnd->m_bChanged);
    // On without an address: the state says it is dialling and the address row is hidden.
    EXPECT_TRUE(ua::IsVisible(h, "netpppoelabelsucflag"));
    EXPECT_EQ(ua::GetText(h, "netpppoelabelsucflag"), LangStr(20252));
    EXPECT_FALSE(ua::IsVisible(h, "netpppoeip"));

    ASSERT_TRUE(ua::Click(h, "netpppoecheckpppoe"));
    EXPECT_EQ(wnd->m_tPppoe[kOnAt], 0);
    for (const char* name : {"netpppoename", "netpppoepwd", "netpppoecheckauto", "netpppoeethtype",
                             "netpppoerelinktime", "netpppoerelinknum"})
        EXPECT_FALSE(ua::IsEnabled(h, name)) << name;
    EXPECT_FALSE(ua::IsVisible(h, "netpppoelabelsucflag"));
}

TEST_F(SysMgrNetPppoe, OkAndTheTitleBarCloseKeepCancelDiscards) {
    const struct {
        const char* button;
        UINT result;
    } kCases[] = {{"idok", 1}, {"netpppoeclosebtn", 1}, {"idcancel", 2}};
    // This window serves as the owner of each modal one and carries the queued callbacks.
    Open();
    HWND owner = h;
    for (const auto& c : kCases) {
        CNcSysMgrNetPppoeCfg modal(5);
        auto done = std::make_shared<bool>(false);
        std::function<void()> soon;
        // Run blocks until the modal window ends, so the click has to come from a callback. Each
        // callback either finds the window visible and clicks, or queues one successor; done ends
        // the chain. The lambdas hold modal and soon by reference, so both must live until Run
        // returns.
        soon = [&, done] {
            uikittest::RunSoon(owner, [&, done] {
                if (*done) return;
                if (modal.GetHWND() && ::IsWindowVisible(modal.GetHWND())) {
                    uikittest::QueueClick(modal.GetHWND(), c.button);
                    *done = true;
                    return;
                }
                soon();
            });
        };
        // The first callback must be queued before Run, since nothing after that call executes
        // until the window closes.
        soon();
        EXPECT_EQ(modal.Run(owner, 0), c.result) << c.button;
    }
}

}  // namespace
