// The record and snapshot page against nvrsim (version 12820, type 40: the 9-byte record
// rules and the snapshot rows), driven by clicks and typing: one slot added for channel 2
// goes out as exactly that channel's record request and comes back on reopening; equal or
// empty segments and snapshot values out of range are refused before anything is sent; the
// record rules and the snapshot settings go out as their records; a day copied to every day
// of every channel sends every channel.
#include <chrono>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_rec_snap.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/date_time_ctrl.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/test_support.h"

namespace {

using namespace sysmgr_test;

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv());

// The day the operator edits: the fourth item of the week (schedule day 3).
constexpr int kDay = 3;

class SysMgrRecSnap : public SysMgrNvrsim {
protected:
    void SeedMore() override {
        // Snapshots: 500 MB of space, every 10 seconds, two pictures.
        const uint8_t grab[8] = {0xF4, 0x01, 0, 0, 10, 0, 2, 0};
        ASSERT_EQ(Cfg()->m_pcManager->GetPicDisp()->SetGrabPicConfig(grab), 0);
        // Record rules: kept word 0x1234, 30 seconds after an alarm, stop when full, restore on.
        const uint8_t rules[9] = {0x34, 0x12, 30, 0, 0, 0, 0, 0, 1};
        ASSERT_EQ(Cfg()->m_pcManager->GetNVRRecord()->SetGlobalRecParam30(rules, sizeof rules), 0);
    }
    void SetUp() override {
        SysMgrNvrsim::SetUp();
        if (HasFatalFailure()) return;
        OpenPage();
    }
    void OpenPage() {
        ShowPage("recsnapfunc", 900, 800);
        page = static_cast<CNcSysMgrRecSnap*>(dlg->Page("recsnapparam"));
        ASSERT_NE(page, nullptr);
        // The page shows what the NVR answered once its answers are in.
        ASSERT_TRUE(PumpUntil([&] { return !page->Loading(); }));
    }
    CDuiTimeCtrl* Clock(const char* name) {
        CControlUI* c = ua::FindControl(h, name);
        return c ? static_cast<CDuiTimeCtrl*>(c->GetInterface("duiTimeCtrl")) : nullptr;
    }
    // Types hours and minutes into a time control, field by field.
    void TypeTime(const char* name, const char* hours, const char* minutes) {
        CDuiTimeCtrl* clock = Clock(name);
        ASSERT_NE(clock, nullptr);
        for (int field = 0; field < 2; ++field) {
            const RECT& r = clock->GetFieldRect(field);
            ASSERT_TRUE(ua::ClickAt(h, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
            ua::PumpMessages();
            ua::TypeText(field == 0 ? hours : minutes);
            ua::PumpMessages();
        }
    }
    // The text of the error balloon without its icon markup and line breaks.
    std::string Balloon() {
        std::string tip = ua::GetText(h, "Animate_tip");
        const size_t end = tip.rfind('}');
        tip.erase(0, end == std::string::npos ? 0 : end + 1);
        tip.erase(std::remove(tip.begin(), tip.end(), '\n'), tip.end());
        if (!tip.empty() && tip.front() == ' ') tip.erase(0, 1);
        return tip;
    }
    size_t Count(size_t mark, uint16_t event) { return SentSince(mark, event).size(); }
    // No request that writes anything went out since the mark.
    void ExpectNothingSent(size_t mark) {
        for (uint16_t event : {NC_NVR_SET_RECORD_CONFIG_REQ, NC_NVR_SET_GRABP_CONFIG_REQ,
                               NC_NVR30_SET_GLOBALRECPARAM_REQ, NC_NVR_SET_CONFIG_REQ})
            EXPECT_EQ(Count(mark, event), 0u) << event;
    }

    CNcSysMgrRecSnap* page = nullptr;
};

TEST_F(SysMgrRecSnap, OneSlotForChannelTwoSendsThatChannelAloneAndComesBackOnReopening) {
    Pick("recsnapcombochannel", 1);
    Pick("recsnapweek", kDay);
    ASSERT_TRUE(ua::Click(h, "checkone"));
    ua::PumpMessages();
    TypeTime("timebeginone", "08", "00");
    TypeTime("timeendone", "12", "30");
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ua::PumpMessages();

    // Header: device 2, 2, 0, 0, 1, channel 0, 0, 0; the record: device 2, channel 0, three
    // bytes as nvrsim gave them, then the week with day 3's first segment 08:00 to 12:30 on.
    std::vector<uint8_t> golden(153, 0);
    const uint8_t head[] = {0x02, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00};
    std::copy(std::begin(head), std::end(head), golden.begin());
    const uint8_t slot[] = {0x08, 0x00, 0x0C, 0x1E, 0x01};
    std::copy(std::begin(slot), std::end(slot), golden.begin() + 8 + 5 + 20 * kDay);
    const auto sent = SentSince(mark, NC_NVR_SET_RECORD_CONFIG_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Hex(sent[0].body), Hex(golden));
    EXPECT_EQ(Count(mark, NC_NVR_SET_GRABP_CONFIG_REQ), 0u);
    EXPECT_EQ(Count(mark, NC_NVR30_SET_GLOBALRECPARAM_REQ), 0u);
    EXPECT_EQ(Count(mark, NC_NVR_SET_CONFIG_REQ), 0u);
    EXPECT_NE(ua::GetText(h, "Animate_success_tip").find(LangStr(29112)), std::string::npos);
    EXPECT_FALSE(page->IsModified(nullptr));

    // nvrsim tells the client of the new record; a new dialog shows the slot.
    uint8_t rec[145] = {};
    ASSERT_TRUE(
        PumpUntil([&] { return Cfg()->m_pcLibData->FindRecParam(2, 0, rec) == 1 && rec[5 + 20 * kDay + 4] == 1; }));
    Recreate(900, 800);
    OpenPage();
    Pick("recsnapcombochannel", 1);
    Pick("recsnapweek", kDay);
    EXPECT_TRUE(ua::IsSelected(h, "checkone"));
    EXPECT_FALSE(ua::IsSelected(h, "checktwo"));
    EXPECT_EQ(TimeGetHour(Clock("timebeginone")->GetTime()), 8);
    EXPECT_EQ(TimeGetMinute(Clock("timeendone")->GetTime()), 30);
    EXPECT_EQ(TimeGetHour(Clock("timeendone")->GetTime()), 12);
    EXPECT_TRUE(ua::IsEnabled(h, "timebeginone"));
    EXPECT_FALSE(ua::IsEnabled(h, "timebegintwo"));
}

TEST_F(SysMgrRecSnap, TheChannelsDevicesReachTheDialogWhileItIsOpen) {
    // The page registered the dialog with the front-end device dispatcher as it loaded.
    ASSERT_EQ(env->Control("notify " + std::to_string(NVR_NC_ONVIF_NOTAUTHORIZED_NTY) + " 01"), "ok 1");
    EXPECT_TRUE(corvane_test::WaitUntil([&] {
        ua::PumpMessages();
        return dlg->Saw(WM_NCLIB_ONVIF_UNAUTHORIED_NTY);
    }));
}

TEST_F(SysMgrRecSnap, EqualOrEmptySegmentsAreRefusedBeforeAnythingIsSent) {
    Pick("recsnapweek", kDay);
    // Two checked segments of 00:00 to 00:00 are equal: the day cannot be left.
    ASSERT_TRUE(ua::Click(h, "checkone"));
    ASSERT_TRUE(ua::Click(h, "checktwo"));
    ua::PumpMessages();
    Pick("recsnapweek", 0);
    EXPECT_EQ(ua::GetText(h, "recsnapweek"), LangStr(11135));
    EXPECT_EQ(Balloon(), LangStr(28054));
    size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ua::PumpMessages();
    ExpectNothingSent(mark);

    // One segment left, 00:00 to 00:00: it does not end after it starts.
    ASSERT_TRUE(ua::Click(h, "checktwo"));
    ua::PumpMessages();
    mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ua::PumpMessages();
    ExpectNothingSent(mark);
    const std::string expected =
        std::string(LangStr(29033)) + "01 cam-1" + LangStr(29034) + "4" + LangStr(29035) + "1" + LangStr(29036);
    EXPECT_EQ(Balloon(), expected);
    EXPECT_TRUE(page->IsModified(nullptr));
}

TEST_F(SysMgrRecSnap, SnapshotValuesAreHeldToTheirLimitsAndRefusedOutsideThem) {
    EXPECT_EQ(ua::GetText(h, "combosnapspace"), "500M");
    EXPECT_EQ(ua::GetText(h, "editsnaptime"), "10");
    EXPECT_EQ(ua::GetText(h, "editsnapnum"), "2");
    Retype("editsnaptime", "75");
    EXPECT_EQ(ua::GetText(h, "editsnaptime"), "60");
    Retype("editsnaptime", "4");
    EXPECT_EQ(page->SnapInterval(), 4);
    size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ua::PumpMessages();
    ExpectNothingSent(mark);
    // The reason and that nothing was saved, in the error balloon; no success balloon.
    EXPECT_EQ(Balloon(), std::string(LangStr(29030)) + LangStr(29116));
    EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip"));

    Retype("editsnaptime", "15");
    Retype("editsnapnum", "0");
    mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ua::PumpMessages();
    ExpectNothingSent(mark);
    EXPECT_EQ(Balloon(), std::string(LangStr(29031)) + LangStr(29116));

    Retype("editsnapnum", "3");
    Pick("combosnapspace", 2);  // 50M, 100M, 200M
    mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ua::PumpMessages();
    const auto sent = SentSince(mark, NC_NVR_SET_GRABP_CONFIG_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Hex(sent[0].body), "c80000000f000300");  // 200 MB, 15 seconds, 3 pictures
    // Version 12820 has no snapshot full-disk block; no schedule or rule changed.
    EXPECT_EQ(Count(mark, NC_NVR_SET_CONFIG_REQ), 0u);
    EXPECT_EQ(Count(mark, NC_NVR_SET_RECORD_CONFIG_REQ), 0u);
    EXPECT_EQ(Count(mark, NC_NVR30_SET_GLOBALRECPARAM_REQ), 0u);
    EXPECT_FALSE(page->IsModified(nullptr));
}

// A channel whose record parameter cannot be read is told, and the snapshot settings are
// shown all the same.
TEST_F(SysMgrRecSnap, AnUnreadChannelIsToldAndTheSnapshotSettingsStillShow) {
    ASSERT_EQ(Cfg()->m_pcLibData->UpdateRecParamList(nullptr, 0), 1);
    NcLibSetRecParamFetch([](INcDataOwner*, uint8_t, uint8_t, uint8_t*) { return 1; });
    Recreate(900, 800);
    OpenPage();
    NcLibSetRecParamFetch(nullptr);
    EXPECT_EQ(Balloon(), LangStr(29032));
    EXPECT_EQ(ua::GetText(h, "combosnapspace"), "500M");
    EXPECT_EQ(ua::GetText(h, "editsnaptime"), "10");
    EXPECT_EQ(ua::GetText(h, "editsnapnum"), "2");
}

TEST_F(SysMgrRecSnap, RecordRulesGoOutAsTheirNineBytes) {
    ASSERT_TRUE(ua::Click(h, "recStrategy"));
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(h, "horrecstrategy"));
    EXPECT_FALSE(ua::IsVisible(h, "horrecschedule"));
    EXPECT_EQ(ua::GetText(h, "editrectimeafteralarm"), "30");
    Retype("editrectimeafteralarm", "400");
    EXPECT_EQ(ua::GetText(h, "editrectimeafteralarm"), "300");
    ASSERT_TRUE(ua::Click(h, "radiorecoldfile"));
    ASSERT_TRUE(ua::Click(h, "checkrecrestore"));
    ua::PumpMessages();
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ua::PumpMessages();
    const auto sent = SentSince(mark, NC_NVR30_SET_GLOBALRECPARAM_REQ);
    ASSERT_EQ(sent.size(), 1u);
    // The kept word as read, 300 seconds, overwrite (1), restore off.
    EXPECT_EQ(Hex(sent[0].body), "34122c010100000000");
    EXPECT_EQ(Count(mark, NC_NVR_SET_RECORD_CONFIG_REQ), 0u);
    EXPECT_EQ(Count(mark, NC_NVR_SET_GRABP_CONFIG_REQ), 0u);
}

// The copy window closes as cancelled when the NVR's link drops, and nothing is copied.
TEST_F(SysMgrRecSnap, TheCopyWindowClosesWhenTheNvrsLinkDrops) {
    auto step = std::make_shared<int>(0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::function<void()> drive;
    drive = [&, step] {
        uikittest::RunSoon(h, [&, step] {
            HWND w = ua::FindWindowByClassOrTitle("SysMgrRecParamCopyDialog", nullptr);
            if (*step == 0 && w) {
                // The next request of the NVR ends its link.
                ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_GET_CONFIG_REQ) + " drop 1"), "ok");
                uint8_t block[16];
                nvr->GetSystemParam(0, block, sizeof block);
                *step = 1;
            } else if (*step >= 1 && !w) {
                return;
            } else if (w && std::chrono::steady_clock::now() > deadline) {
                *step = 2;  // still open: cancelled by hand so that the test can end
                uikittest::QueueClick(w, "idcancel");
            }
            drive();
        });
    };
    drive();
    ASSERT_TRUE(ua::Click(h, "recsnapbtncopy"));
    ua::PumpMessages();
    EXPECT_EQ(*step, 1) << "the copy window stayed open after the link dropped";
}

TEST_F(SysMgrRecSnap, ADayCopiedToEveryDayOfEveryChannelSendsEveryChannel) {
    Pick("recsnapweek", kDay);
    ASSERT_TRUE(ua::Click(h, "checkone"));
    ua::PumpMessages();
    TypeTime("timeendone", "06", "00");
    // The copy window is answered with OK as it opens: every day of every channel.
    auto answered = std::make_shared<bool>(false);
    auto soon = std::make_shared<std::function<void()>>();
    const HWND dialog = h;
    *soon = [dialog, answered, soon] {
        uikittest::RunSoon(dialog, [answered, soon] {
            if (*answered) return;
            if (HWND w = ua::FindWindowByClassOrTitle("SysMgrRecParamCopyDialog", nullptr)) {
                *answered = uikittest::QueueClick(w, "idok");
                if (*answered) return;
            }
            (*soon)();
        });
    };
    (*soon)();
    ASSERT_TRUE(ua::Click(h, "recsnapbtncopy"));
    ua::PumpMessages();
    *soon = nullptr;
    ASSERT_TRUE(*answered);
    for (int day = 0; day < 7; ++day) {
        const uint8_t* g = page->Schedule().Seg(1, day, 0);
        EXPECT_EQ(g[4], 1) << day;
        EXPECT_EQ(g[2], 6) << day;
    }
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ua::PumpMessages();
    const auto sent = SentSince(mark, NC_NVR_SET_RECORD_CONFIG_REQ);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body[0], 1);
    EXPECT_EQ(sent[1].body[0], 2);
    const uint8_t slot[] = {0x00, 0x00, 0x06, 0x00, 0x01};
    for (const auto& req : sent)
        for (int day = 0; day < 7; ++day)
            EXPECT_TRUE(std::equal(std::begin(slot), std::end(slot), req.body.begin() + 13 + 20 * day)) << day;
}

}  // namespace
