// The system time page against nvrsim at version 12840, where the NVR has a sync source:
// the page shows the NVR's clock and source; a changed source alone goes out as the sync
// block with only byte 0 changed and asks before the restart; an edited time goes out as
// the 7-byte time record; "Use PC time" is enabled only for the manual source; the running
// time shows once the NVR reported it, and the clock ticks on.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/nvr_cfg_sys_time.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/calendar.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/date_time_ctrl.h"

namespace {

using namespace sysmgr_test;

constexpr int kVersion = 12840;

const auto* g_env = ::testing::AddGlobalTestEnvironment(
    new corvane_test::CNvrSimEnv({.args = {"--nvr-version", std::to_string(kVersion)}}));

// The sync block as the NVR holds it: source 1 (SNTP), then bytes the page passes through.
std::vector<uint8_t> SyncBlock(uint8_t source) {
    std::vector<uint8_t> b(1042);
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 7 + 3);
    b[0] = source;
    return b;
}

class SysMgrTime : public SysMgrNvrsim {
protected:
    void SeedMore() override {
        // 14 March 2026, 09:26:53.
        ASSERT_EQ(env->Control("item 5 " + Hex({0xEA, 0x07, 3, 14, 9, 26, 53})), "ok");
        ASSERT_EQ(env->Control("item 54 " + Hex(SyncBlock(1))), "ok");
    }
    void Open() {
        CountPageWaits();
        ASSERT_TRUE(ua::Click(h, "systimemgrfunc"));
        ua::PumpMessages();
        WaitLoaded();
        ASSERT_EQ(dlg->CurrentPage(), SYSMGR_SYSTIME);
        page = static_cast<CDlgNvrCfgSysTime*>(dlg->Page("systimeparam"));
        ASSERT_NE(page, nullptr);
    }
    int64_t Clock() {
        auto* c = static_cast<CDuiTimeCtrl*>(ua::FindControl(h, "systimetime")->GetInterface("duiTimeCtrl"));
        return c->GetTime();
    }
    // Moves the source list n items down by the keyboard.
    void ChooseSource(int n) {
        ASSERT_TRUE(ua::Click(h, "ComboPlatType"));
        ua::PumpMessages();
        for (int i = 0; i < n; ++i) ua::PressKey(VK_DOWN);
        ua::PressKey(VK_RETURN);
        ua::PumpMessages();
    }
    // Saves and answers the question the save asks; returns its text ("" when none came).
    std::string SaveAnswering(const char* answer) {
        uikittest::CBoxAnswerer box(h, {answer});
        EXPECT_TRUE(ua::Click(h, "sysmgrsave"));
        ua::PumpMessages();
        return box.Text();
    }
    CDlgNvrCfgSysTime* page = nullptr;
};

TEST_F(SysMgrTime, ThePageShowsTheNvrsClockAndSource) {
    Open();
    ExpectNoPageWait();
    EXPECT_TRUE(ua::IsVisible(h, "systimeparam"));
    EXPECT_TRUE(ua::IsVisible(h, "horTimeSynSource"));
    EXPECT_EQ(ua::GetText(h, "ComboPlatType"), "SNTP");
    EXPECT_FALSE(ua::IsEnabled(h, "BtnSyncTime"));
    EXPECT_EQ(TimeGetHour(Clock()), 9);
    EXPECT_EQ(TimeGetMinute(Clock()), 26);
    auto* date = static_cast<CCMonthUI*>(ua::FindControl(h, "systimedate")->GetInterface("CMonth"));
    EXPECT_EQ(date->GetYear(), 2026);
    EXPECT_EQ(date->GetMonth(), 3);
    EXPECT_EQ(date->GetDay(), 14);
    EXPECT_EQ(ua::GetText(h, "sysruntime"), "");  // not reported yet
    // A save with nothing changed sends nothing.
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ua::PumpMessages();
    EXPECT_TRUE(SetsSince(mark).empty());
    EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip"));
}

TEST_F(SysMgrTime, AChangedSourceAloneIsSentAndAsksBeforeTheRestart) {
    Open();
    ChooseSource(3);  // SNTP, NTP, Platform, Manual
    EXPECT_EQ(ua::GetText(h, "ComboPlatType"), LangStr(28034));
    EXPECT_TRUE(ua::IsEnabled(h, "BtnSyncTime"));
    const size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering("IDCANCEL"), LangStr(9356));
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(mark).empty(); }));
    const auto sets = SetsSince(mark);
    ASSERT_EQ(sets.size(), 1u);
    // Type 54, length 1042, the block as loaded with source 5.
    std::vector<uint8_t> golden = {54, 0x12, 0x04};
    const std::vector<uint8_t> block = SyncBlock(5);
    golden.insert(golden.end(), block.begin(), block.end());
    EXPECT_EQ(Hex(sets[0].body), Hex(golden));
    EXPECT_TRUE(SentSince(mark, NC_NVR_REBOOT_CMD).empty());
    EXPECT_TRUE(ua::IsVisible(h, "Animate_success_tip"));
    EXPECT_FALSE(page->IsModified(nullptr));
}

TEST_F(SysMgrTime, AYesToTheRestartRestartsTheNvrWithoutWaitingOnTheWindowThread) {
    Open();
    ChooseSource(3);
    const size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering("IDOK"), LangStr(9356));
    ASSERT_TRUE(PumpUntil([&] { return SentSince(mark, NC_NVR_REBOOT_CMD).size() == 1; }));
    EXPECT_FALSE(page->IsModified(nullptr));
    EXPECT_FALSE(uikittest::ShownBox());  // the NVR took it
    ExpectNoPageWait();
}

TEST_F(SysMgrTime, AnEditedTimeGoesOutAsTheTimeRecord) {
    Open();
    // The hour field, stepped up once: 10:26:53 of the shown day.
    CControlUI* clock = ua::FindControl(h, "systimetime");
    auto* c = static_cast<CDuiTimeCtrl*>(clock->GetInterface("duiTimeCtrl"));
    const RECT up = c->GetUpRect();
    ASSERT_TRUE(ua::ClickAt(h, POINT{c->GetFieldRect(0).left + 2, c->GetFieldRect(0).top + 2}));
    ASSERT_TRUE(ua::ClickAt(h, POINT{(up.left + up.right) / 2, (up.top + up.bottom) / 2}));
    ua::PumpMessages();
    EXPECT_EQ(page->GetChannel(), 1);
    const int hour = TimeGetHour(Clock()), minute = TimeGetMinute(Clock()), second = TimeGetSecond(Clock());
    EXPECT_EQ(hour, 10);
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(mark).empty(); }));
    const auto sets = SetsSince(mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(Hex(sets[0].body), Hex({5, 7, 0, 0xEA, 0x07, 3, 14, uint8_t(hour), uint8_t(minute), uint8_t(second)}));
    ASSERT_TRUE(PumpUntil([&] { return page->GetChannel() == 0; }));
    EXPECT_NE(ua::GetText(h, "Animate_success_tip").find(LangStr(29112)), std::string::npos);
    ExpectNoPageWait();
}

TEST_F(SysMgrTime, PcTimeIsSentOnlyForTheManualSource) {
    Open();
    EXPECT_FALSE(ua::IsEnabled(h, "BtnSyncTime"));
    ChooseSource(3);
    ASSERT_TRUE(ua::IsEnabled(h, "BtnSyncTime"));
    const int64_t before = GetCurrentTime64();
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "BtnSyncTime"));
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(mark).empty(); }));
    const auto sets = SetsSince(mark);
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0].body.size(), 10u);
    EXPECT_EQ(sets[0].body[0], 5);
    TNvrTime sent;
    std::memcpy(&sent, sets[0].body.data() + 3, 7);
    EXPECT_LE(std::llabs(NvrTimeToTime(sent) - before), 2);
    // The time is read back after it, both away from the window thread.
    ASSERT_TRUE(PumpUntil([&] { return SentSince(mark, NC_NVR_GET_CONFIG_REQ).size() == 1; }));
    ExpectNoPageWait();
    ChooseSource(1);  // Manual back to Automatic
    EXPECT_FALSE(ua::IsEnabled(h, "BtnSyncTime"));
}

TEST_F(SysMgrTime, RunningTimeAndTheClockTickOn) {
    Open();
    ::SendMessageA(h, WM_NCLIB_NVR_RUNTIME_NTY, 0, 3 * 3600 + 4 * 60 + 59);
    char want[128];
    std::snprintf(want, sizeof want, LangStr(20123), 3, 4, 59);
    EXPECT_EQ(ua::GetText(h, "sysruntime"), want);
    const int64_t shown = Clock();
    ua::AdvanceClock(1000);
    ASSERT_TRUE(PumpUntil([&] { return Clock() != shown; }));
    EXPECT_EQ((TimeGetSecond(Clock()) - TimeGetSecond(shown) + 60) % 60, 1);
    std::snprintf(want, sizeof want, LangStr(20123), 3, 5, 0);
    EXPECT_EQ(ua::GetText(h, "sysruntime"), want);
}

}  // namespace
