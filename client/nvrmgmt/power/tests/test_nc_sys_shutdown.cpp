// The shutdown window against the log tests' nvrsim, by typing and clicking: a wrong
// password sends nothing and shows the error mark for two seconds, the right one restarts
// or shuts the NVR down; passwords longer than 32 characters never match.
#include <gtest/gtest.h>

#include "client/core/nc_nvr_data.h"
#include "client/nvrmgmt/power/nc_sys_shutdown.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

TEST(ShutdownPassword, ScrambledComparisonOfAtMost32Characters) {
    uint8_t stored[33] = {};
    std::memcpy(stored, "admin123", 8);
    // ScramblePwd33 works in place on the zero-filled 33 bytes, so the comparisons below see only
    // the scrambled form.
    ScramblePwd33(stored);
    EXPECT_TRUE(ShutdownPasswordMatches("admin123", stored));
    EXPECT_FALSE(ShutdownPasswordMatches("admin124", stored));
    EXPECT_FALSE(ShutdownPasswordMatches("", stored));
    uint8_t longStored[33] = {};
    // 32 characters are the longest password that leaves the last of the 33 bytes zero.
    std::memset(longStored, 'p', 32);
    ScramblePwd33(longStored);
    EXPECT_TRUE(ShutdownPasswordMatches(std::string(32, 'p'), longStored));
    // These are the same 32 characters and one more. A comparison that cut its input at 32 would
    // wrongly accept them.
    EXPECT_FALSE(ShutdownPasswordMatches(std::string(33, 'p'), longStored)) << "longer input is refused";
}

// Each test gets its own CNcSysShutdown window connected to the simulator. The messages and the
// closing are recorded through the callbacks, so a test can check them without a real message box
// or opener.
class ShutdownSim : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        nvr = std::make_unique<CNcNvrData>(TNvrInfo{}, uint8_t(ins));
        TNcShutdownEnv env;
        // The closures keep this raw pointer, so nvr has to outlive the window. TearDown therefore
        // destroys the window and pumps its messages before it resets nvr.
        CNcNvrData* n = nvr.get();
        env.manager = [n]() { return n->GetManagerDisp(); };
        env.lib = [n]() { return n->GetLibData(); };
        env.message = [this](const std::string& t) { messages.push_back(t); };
        env.closed = [this] { closed = true; };
        wnd = new CNcSysShutdown(std::move(env), uint8_t(ins));
        h = wnd->Create(nullptr, "NcSysShutdownWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
    }
    void TearDown() override {
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
        if (!closed) delete wnd;
        nvr.reset();
        CNvrSimClientTest::TearDown();
    }
    // Counts over the simulator's whole request log, so a test takes a count first and compares
    // with it later.
    size_t Sent(uint16_t event) {
        size_t n = 0;
        for (const auto& r : corvane_test::CNvrSimEnv::Get()->Requests()) n += r.wEvent == event;
        return n;
    }
    // A failed ASSERT in this helper leaves only the helper; the calling test goes on.
    void TypePassword(const char* text) {
        ASSERT_TRUE(ua::Click(h, "Password"));
        ua::TypeText(text);
        ua::PumpMessages();
    }

    std::unique_ptr<CNcNvrData> nvr;
    CNcSysShutdown* wnd = nullptr;
    HWND h = nullptr;
    std::vector<std::string> messages;
    bool closed = false;
};

TEST_F(ShutdownSim, AWrongPasswordSendsNothingAndTheRightOneRestarts) {
    EXPECT_EQ(ua::GetText(h, "UserName"), "admin");
    const size_t reboots = Sent(NC_NVR_REBOOT_CMD), sleeps = Sent(NC_NVR_SLEEP_REQ);
    TypePassword("wrong-one");
    ASSERT_TRUE(ua::Click(h, "OKBtn"));
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(h, "ErrorTagLabel"));
    EXPECT_EQ(ua::GetText(h, "Password"), "") << "the typed text is wiped";
    EXPECT_EQ(Sent(NC_NVR_REBOOT_CMD), reboots);
    // 2100 ms is just past the two seconds that the error mark stays.
    ua::AdvanceClock(2100);
    ASSERT_TRUE(PumpUntil([&] { return !ua::IsVisible(h, "ErrorTagLabel"); }));

    TypePassword("admin123");
    ASSERT_TRUE(ua::Click(h, "OKBtn"));
    ASSERT_TRUE(PumpUntil([&] { return closed; })) << "a restart that went out closes the window";
    // The window is gone by now; clearing the handle keeps TearDown from destroying it again.
    h = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return Sent(NC_NVR_REBOOT_CMD) == reboots + 1; }));
    EXPECT_EQ(wnd->Choice(), CNcSysShutdown::kRestart);
    EXPECT_EQ(Sent(NC_NVR_SLEEP_REQ), sleeps);
    EXPECT_TRUE(messages.empty());
}

// A new language rewrites the two actions in their order; the chosen one stays chosen.
TEST_F(ShutdownSim, ANewLanguageKeepsTheActionsInOrderAndTheChoice) {
    constexpr int kEnglish = 3, kRussian = 9;
    ASSERT_TRUE(ua::Click(h, "SysRestartOrShutdown"));
    ua::PumpMessages();
    // The window opens with restart, the second entry, chosen. Up moves to the first one, shut
    // down, and Return takes it.
    ua::PressKey(VK_UP);
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    auto* combo = dynamic_cast<CComboUI*>(ua::FindControl(h, "SysRestartOrShutdown"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCurSel(), 0) << "shut down is not chosen";
    // The language setting is static and not tied to this window, so the test also sends the
    // message that makes the open window rewrite its texts.
    CPaintManagerUI::SetLanguage(kRussian);
    ::SendMessageA(h, UIMSG_LANGUAGE_CHANGED, 0, 0);
    const std::string shutDown = CPaintManagerUI::GetLangString(38126), restart = CPaintManagerUI::GetLangString(38125);
    // English comes back before the checks, so a failed ASSERT below cannot leave later tests
    // running in Russian.
    CPaintManagerUI::SetLanguage(kEnglish);
    // LangStr gives the English text again here. If both were equal, the searches below would
    // prove nothing about the language change.
    ASSERT_NE(shutDown, LangStr(38126)) << "no Russian text";
    ASSERT_EQ(combo->GetCount(), 2);
    EXPECT_NE(std::string(combo->GetItemAt(0)->GetText().GetData()).find(shutDown), std::string::npos);
    EXPECT_NE(std::string(combo->GetItemAt(1)->GetText().GetData()).find(restart), std::string::npos);
    // The tag ties the entry to its action; the text alone would not show that the right action is
    // behind it.
    EXPECT_EQ(combo->GetItemAt(0)->GetTag(), CNcSysShutdown::kShutDown);
    EXPECT_EQ(combo->GetCurSel(), 0);
    ::SendMessageA(h, UIMSG_LANGUAGE_CHANGED, 0, 0);
}

}  // namespace
