// The timed-maintenance page against nvrsim, driven by clicks and typing: the stored block
// shows as its type, day and time; a weekly or monthly choice goes out as block 23 with the
// day in January 2001 (a Monday on the first); an edit counts as a change until it is saved;
// a refused write says so in the error balloon and keeps the page changed.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_timer_reboot.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/date_time_ctrl.h"
#include "nvrlink/core/nvr_events.h"

namespace {

using namespace sysmgr_test;

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv());

// Block 23 as stored: every Sunday (2001-01-07) at 03:30:00.
const char* const kWeeklySunday = "d1070107031e0002";

class SysMgrTimerReboot : public SysMgrNvrsim {
protected:
    void SeedMore() override { ASSERT_EQ(env->Control(std::string("item 23 ") + m_sSeed), "ok"); }
    void SetUp() override {
        SysMgrNvrsim::SetUp();
        if (HasFatalFailure()) return;
        OpenPage();
    }
    void OpenPage() {
        CountPageWaits();
        ShowPage("maintenancemgrfunc", 900, 800);
        page = static_cast<CNcSysMgrTimerReboot*>(dlg->Page("maintenanceparam"));
        ASSERT_NE(page, nullptr);
    }
    void Reopen() {
        Recreate(900, 800);
        OpenPage();
    }
    CDuiTimeCtrl* Clock() {
        CControlUI* c = ua::FindControl(h, "maintenancetime");
        return c ? static_cast<CDuiTimeCtrl*>(c->GetInterface("duiTimeCtrl")) : nullptr;
    }
    // Types hours, minutes and seconds into the clock, field by field.
    void TypeTime(const char* hours, const char* minutes, const char* seconds) {
        CDuiTimeCtrl* clock = Clock();
        ASSERT_NE(clock, nullptr);
        const char* const digits[] = {hours, minutes, seconds};
        for (int field = 0; field < 3; ++field) {
            const RECT& r = clock->GetFieldRect(field);
            ASSERT_TRUE(ua::ClickAt(h, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
            ua::PumpMessages();
            ua::TypeText(digits[field]);
            ua::PumpMessages();
        }
    }
    std::string Saved(size_t mark) {
        const auto sets = SetsSince(mark);
        if (sets.size() != 1) return "sent " + std::to_string(sets.size()) + " blocks";
        return Hex(sets[0].body);
    }
    std::string m_sSeed = kWeeklySunday;
    CNcSysMgrTimerReboot* page = nullptr;
};

TEST_F(SysMgrTimerReboot, StoredBlocksShowAsTypeDayAndTime) {
    ExpectNoPageWait();
    const struct {
        const char* block;
        int typeText;
        const char* shownDay;  // the visible day list, or the placeholder
        std::string dayText;
        int hour, minute;
    } kCases[] = {
        {kWeeklySunday, 61192, "maintenanceweek", LangStr(11131), 3, 30},
        {"d107011f17000002", 61192, "maintenanceweek", LangStr(11134), 23, 0},  // the 31st is a Wednesday
        {"d107011f0c0f0003", 61193, "maintenancemonth", "31", 12, 15},
        {"0000000000000001", 61160, "maintenanceday", "", 0, 0},  // an empty date shows 00:00
        {"0000000000000000", 61191, "maintenanceday", "", 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.block);
        ASSERT_EQ(env->Control(std::string("item 23 ") + c.block), "ok");
        Reopen();
        EXPECT_EQ(ua::GetText(h, "maintenancetype"), LangStr(c.typeText));
        for (const char* day : {"maintenanceday", "maintenanceweek", "maintenancemonth"})
            EXPECT_EQ(ua::IsVisible(h, day), std::string(day) == c.shownDay) << day;
        EXPECT_EQ(ua::GetText(h, c.shownDay), c.dayText);
        EXPECT_FALSE(ua::IsEnabled(h, "maintenanceday"));
        EXPECT_EQ(ua::IsEnabled(h, "maintenancetime"), c.typeText != 61191);
        EXPECT_EQ(TimeGetHour(Clock()->GetTime()), c.hour);
        EXPECT_EQ(TimeGetMinute(Clock()->GetTime()), c.minute);
        EXPECT_FALSE(page->IsModified(nullptr));
    }
}

TEST_F(SysMgrTimerReboot, ChoicesGoOutAsTheDayInJanuary2001) {
    const struct {
        int type, dayItem;
        const char* dayList;
        const char* expected;
    } kCases[] = {
        {3, 30, "maintenancemonth",
         "1708"
         "00"
         "d107011f041400"
         "03"},  // the 31st of each month
        {2, 0, "maintenanceweek",
         "1708"
         "00"
         "d1070101041400"
         "02"},  // Monday is the first
        {1, -1, nullptr,
         "1708"
         "00"
         "d1070101041400"
         "01"},  // every day: the first
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.expected);
        Pick("maintenancetype", c.type);
        if (c.dayList) Pick(c.dayList, c.dayItem);
        TypeTime("04", "20", "00");
        EXPECT_TRUE(page->IsModified(nullptr));
        const size_t mark = env->Requests().size();
        Save();
        EXPECT_EQ(Saved(mark), c.expected);
        EXPECT_NE(ua::GetText(h, "Animate_success_tip").find(LangStr(29112)), std::string::npos);
        EXPECT_FALSE(page->IsModified(nullptr));
    }
    // What was saved is what the page shows when it opens again.
    Reopen();
    EXPECT_EQ(ua::GetText(h, "maintenancetype"), LangStr(61160));
    EXPECT_EQ(TimeGetHour(Clock()->GetTime()), 4);
    EXPECT_EQ(TimeGetMinute(Clock()->GetTime()), 20);
}

TEST_F(SysMgrTimerReboot, AnEditIsAChangeUntilSavedAndAnUntouchedPageSendsNothing) {
    EXPECT_FALSE(page->IsModified(nullptr));
    size_t mark = env->Requests().size();
    Save();
    EXPECT_TRUE(SetsSince(mark).empty());
    // Sunday to Saturday is a change; back to Sunday is none.
    Pick("maintenanceweek", 5);
    EXPECT_TRUE(page->IsModified(nullptr));
    Pick("maintenanceweek", 6);
    EXPECT_FALSE(page->IsModified(nullptr));
    // A time typed in is a change too.
    TypeTime("05", "30", "00");
    EXPECT_TRUE(page->IsModified(nullptr));
}

TEST_F(SysMgrTimerReboot, ARefusedWriteIsAnErrorAndThePageStaysChanged) {
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_SET_CONFIG_REQ) + " nack 42101"), "ok");
    Pick("maintenanceweek", 2);
    Save();
    EXPECT_TRUE(ErrorSays("refused 42101")) << ua::GetText(h, "Animate_tip");
    EXPECT_TRUE(ErrorSays(LangStr(29116))) << ua::GetText(h, "Animate_tip");
    EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip"));
    EXPECT_TRUE(page->IsModified(nullptr));
    // The next save, once the NVR takes it, sends the same choice.
    ASSERT_EQ(env->Control("clear all"), "ok");
    const size_t mark = env->Requests().size();
    Save();
    EXPECT_EQ(Saved(mark),
              "170800d107010303"
              "1e0002");
    EXPECT_FALSE(page->IsModified(nullptr));
}

// The NVR is gone when the save comes: nothing can be sent, so the page says that it could not
// save and stays changed, with no success shown.
TEST_F(SysMgrTimerReboot, ASaveWhoseNvrIsGoneIsAnErrorAndThePageStaysChanged) {
    Pick("maintenanceweek", 2);
    LoseTheNvr();
    const size_t mark = env->Requests().size();
    Save();
    EXPECT_TRUE(SetsSince(mark).empty());
    EXPECT_TRUE(ErrorSays("refused 56")) << ua::GetText(h, "Animate_tip");
    EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip"));
    EXPECT_TRUE(page->IsModified(nullptr));
}

}  // namespace
