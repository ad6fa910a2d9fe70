// The alarm window driven by clicks: against a standalone nvrsim it opens for the logged-in
// NVR with the types its firmware offers, switches its panes by the mode tabs and closes by
// its close button; with a given model it hides the tabs and rows the model lacks, and its
// tips clear themselves.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/nvrmgmt/alarm/nvr_alarm_mgr_wnd.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv());

constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_BORDER;
const char* const kPanes[] = {"nvralarmpane_service", "nvralarmpane_system", "nvralarmpane_input",
                              "nvralarmpane_current", "nvralarmpane_history"};

class AlarmMgrTest : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    void TearDown() override {
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
        CNvrSimClientTest::TearDown();
    }
    // The window for this test's NVR; `model` replaces the NVR's own model when given.
    void Open(const TAlarmNvrModel* model = nullptr) {
        TNvrAlarmEnv env;
        const uint16_t i = ins;
        if (model) {
            const TAlarmNvrModel m = *model;
            env.model = [m](uint8_t) { return m; };
        } else {
            env.model = [this](uint8_t) { return AlarmModelOf(Lib()); };
        }
        env.channels = [this](uint8_t) { return AlarmChannelsOf(Lib()); };
        env.nvrDisp = [i](uint8_t) -> INVRDisp* {
            IManagerDisp* manager = NcLibGetManagerDisp(i);
            return manager ? manager->GetNVRDisp() : nullptr;
        };
        env.closed = [this](CNVRAlarmManagerWnd*) {
            closed = true;
            wnd = nullptr;
        };
        wnd = new CNVRAlarmManagerWnd(std::move(env));
        wnd->m_byNvrInsId = uint8_t(ins);
        h = wnd->Create(nullptr, "NVRAlarmManagerWnd", kStyle, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ::ShowWindow(h, SW_SHOW);
        ua::PumpMessages();
    }
    CNCLibData* Lib() const { return Cfg() ? Cfg()->m_pcLibData : nullptr; }
    std::string ShownPane() {
        std::string shown;
        for (const char* p : kPanes)
            if (ua::IsVisible(h, p)) shown += shown.empty() ? p : std::string(",") + p;
        return shown;
    }
    int TypeCount() {
        auto* combo = dynamic_cast<CComboUI*>(wnd->m_PaintManager.FindControl("nvralarmtypecombo"));
        return combo ? combo->GetCount() : -1;
    }
    RECT PosOf(const char* name) {
        CControlUI* c = wnd->m_PaintManager.FindControl(name);
        return c ? c->GetPos() : RECT{};
    }

    CNVRAlarmManagerWnd* wnd = nullptr;
    HWND h = nullptr;
    bool closed = false;
};

TEST_F(AlarmMgrTest, OpensOnMotionDetectionAndSwitchesPanesByTheTabs) {
    Open();
    EXPECT_EQ(ShownPane(), "nvralarmpane_service");
    EXPECT_TRUE(ua::IsVisible(h, "nvralarmtypecombo"));
    EXPECT_TRUE(ua::IsVisible(h, "nvralarm_service_detection"));
    EXPECT_FALSE(ua::IsVisible(h, "nvralarm_service_videoloss"));
    // nvrsim's firmware (12820) offers the three base types only, the first one chosen.
    EXPECT_EQ(TypeCount(), 3);
    EXPECT_EQ(ua::GetText(h, "nvralarmtypecombo"), LangStr(50408));
    const struct {
        const char* tab;
        const char* pane;
        bool combo;
    } steps[] = {{"nvralarmmode_system", "nvralarmpane_system", false},
                 {"nvralarmmode_input", "nvralarmpane_input", false},
                 {"nvralarmmode_current", "nvralarmpane_current", false},
                 {"nvralarmmode_history", "nvralarmpane_history", false},
                 {"nvralarmmode_service", "nvralarmpane_service", true}};
    for (const auto& s : steps) {
        ASSERT_TRUE(ua::Click(h, s.tab)) << s.tab;
        ua::PumpMessages();
        EXPECT_EQ(ShownPane(), s.pane) << s.tab;
        EXPECT_EQ(ua::IsVisible(h, "nvralarmtypecombo"), s.combo) << s.tab;
    }
    EXPECT_TRUE(wnd->m_bHisPaneInit);
    // The default model has LEDs but no client column on its system rows.
    ASSERT_TRUE(ua::Click(h, "nvralarmmode_system"));
    EXPECT_TRUE(ua::IsVisible(h, "nvrsysalarm_nodisk_led_check"));
    EXPECT_FALSE(ua::IsVisible(h, "nvrsysalarm_nodisk_linkageclient_check"));
    EXPECT_FALSE(ua::IsVisible(h, "nvrsysalarm_type_zhaiyao_nospace"));
    // No auxiliary output on this model: its two camera actions cannot be set.
    EXPECT_EQ(wnd->m_adwActionBit[9], 0u);
    EXPECT_EQ(wnd->m_adwActionBit[13], 0u);
    EXPECT_EQ(wnd->m_adwActionBit[11], 0u);

    ASSERT_TRUE(ua::Click(h, "nvralarmmanagerclosebtn"));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    EXPECT_FALSE(::IsWindow(h));
}

TEST_F(AlarmMgrTest, FurtherTypesFromFirmware12829) {
    for (const auto& [version, count] : {std::pair<uint16_t, int>{12828, 3}, {12829, 16}}) {
        const TAlarmNvrModel model{true, 20, version};
        Open(&model);
        EXPECT_EQ(TypeCount(), count) << version;
        ::DestroyWindow(h);
        ua::PumpMessages();
    }
}

TEST_F(AlarmMgrTest, ModelSetYOpensCompactOnTheSystemPane) {
    const TAlarmNvrModel model{true, 93, 12900};
    Open(&model);
    EXPECT_FALSE(ua::IsVisible(h, "nvralarmmode_service"));
    EXPECT_EQ(ShownPane(), "nvralarmpane_system");
    const RECT system = PosOf("nvralarmmode_system"), history = PosOf("nvralarmmode_history");
    EXPECT_EQ(system.right - system.left, 100);
    EXPECT_EQ(history.right - history.left, 100);
    EXPECT_EQ(history.right - system.left, 414 - 8);
    // Compact models keep the client column and lose the LED boxes of the split rows.
    EXPECT_TRUE(ua::IsVisible(h, "nvrsysalarm_nodisk_linkageclient_check"));
    EXPECT_FALSE(ua::IsVisible(h, "nvrsysalarm_nodisk_led_check"));
    EXPECT_FALSE(ua::IsVisible(h, "nvrsysalarm_type_macerr_panectrl"));
}

TEST_F(AlarmMgrTest, ModelsWithoutAlarmIoLoseTheInputTabAtTheFirstPaint) {
    const TAlarmNvrModel model{true, 100, 12830};
    Open(&model);
    ASSERT_TRUE(PumpUntil([&] { return !ua::IsVisible(h, "nvralarmmode_input"); }));
    const RECT current = PosOf("nvralarmmode_current"), system = PosOf("nvralarmmode_system");
    // The current tab sits where the input tab was: right after the system tab.
    EXPECT_GT(current.left, system.left);
    EXPECT_LT(current.left - system.right, 10);
    // Firmware below 12831 has no picture-space row.
    ASSERT_TRUE(ua::Click(h, "nvralarmmode_system"));
    EXPECT_FALSE(ua::IsVisible(h, "nvrsysalarm_type_snapfull"));
    EXPECT_TRUE(ua::IsVisible(h, "nvrsysalarm_type_nodisk"));
}

TEST_F(AlarmMgrTest, TipsClearThemselvesAndOtherNvrsAreIgnored) {
    Open();
    wnd->ShowServiceTip(uint8_t(ins), "saved", false);
    EXPECT_EQ(ua::GetText(h, "nvrsrvalarmerrortips"), "saved");
    wnd->ShowServiceTip(uint8_t(ins + 1), "other", true);
    EXPECT_EQ(ua::GetText(h, "nvrsrvalarmerrortips"), "saved");
    wnd->ShowHistoryTip("refused", true);
    ua::AdvanceClock(4900);
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "nvrsrvalarmerrortips"), "saved");
    ua::AdvanceClock(200);
    ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "nvrsrvalarmerrortips").empty(); }, 2000));
    ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "nvralarmhisstatustips").empty(); }, 2000));
    // A disconnection of another NVR leaves the window open; its own closes it.
    wnd->CloseForNvrStopSave(uint8_t(ins + 1));
    ua::PumpMessages();
    EXPECT_TRUE(::IsWindow(h));
    wnd->CloseForNvrStopSave(uint8_t(ins));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
}

TEST_F(AlarmMgrTest, APageOfAlarmsIsClampedToTheRowsAndTheTotal) {
    Open();
    std::vector<uint8_t> entries(25 * CNVRAlarmManagerWnd::kAlarmRecordLen, 7);
    std::vector<uint8_t> aliases(20 * CNVRAlarmManagerWnd::kAliasLen, 1);
    wnd->SetHistoryAlarms(aliases.data(), 45, 25, entries.data());
    EXPECT_EQ(wnd->m_nHisAlarmCount, 20);
    EXPECT_EQ(wnd->m_nHisAlarmTotal, 45);
    wnd->SetCurrentAlarms(aliases.data(), 2, 5, entries.data());
    EXPECT_EQ(wnd->m_nCurAlarmCount, 2);
    EXPECT_EQ(wnd->m_atCurAlarm[2][0], 0);
}

// The service-alarm save against nvrsim: what the NVR holds for motion detection of the
// first camera, loaded, one more output ticked and saved.
class AlarmSaveTest : public AlarmMgrTest {
protected:
    using Bytes = std::vector<uint8_t>;
    std::vector<corvane_test::TLoggedRequest> SetsSince(size_t mark, uint16_t event) {
        std::vector<corvane_test::TLoggedRequest> out;
        const auto all = corvane_test::CNvrSimEnv::Get()->Requests();
        for (size_t i = mark; i < all.size(); ++i)
            if (all[i].wEvent == event) out.push_back(all[i]);
        return out;
    }
    // What the NVR holds for motion detection of a source: the record and the weekly record.
    Bytes Held(uint8_t source) {
        INVRDisp* disp = NcLibGetManagerDisp(ins)->GetNVRDisp();
        Bytes rec(alarmrec::kHandleLen, 0), sched(alarmrec::kSchedLen, 0), alias(alarmrec::kAliasLen, 0);
        rec[alarmrec::kHandleOriginAt] = source;
        EXPECT_EQ(disp->GetSvrAlarm20(rec.data(), sched.data(), alias.data()), 0);
        rec.insert(rec.end(), sched.begin(), sched.end());
        return rec;
    }
    bool Checked(const char* name) {
        auto* box = dynamic_cast<CCheckButtonUI*>(wnd->m_PaintManager.FindControl(name));
        return box && box->GetCheck();
    }
    // Presses save and lets the wait control paint; the worker then sends.
    void Save() {
        ASSERT_TRUE(ua::Click(h, "nvralarmsvr_save_btn"));
        EXPECT_TRUE(ua::IsVisible(h, "nvralarm_save_wait_wnd"));
        ua::AdvanceClock(150);
        ua::PumpMessages();
        ASSERT_TRUE(PumpUntil([&] { return !ua::IsVisible(h, "nvralarm_save_wait_wnd"); }));
    }
};

TEST_F(AlarmSaveTest, OneMoreTickedOutputGoesOutAsTheLoadedSettingWithThatBit) {
    const std::string noFault = corvane_test::CNvrSimEnv::Get()->Control("clear all");
    const uint8_t camera = 1;
    Open();
    ASSERT_EQ(wnd->m_nCurSrcId, camera);
    const Bytes loaded = Held(camera);
    // The seeded setting shows: slot 1 in use with the buzzer and output 1.
    EXPECT_TRUE(Checked("nvralarm_md_scheduleslot1"));
    EXPECT_TRUE(Checked("nvralarm_md_buzzer_check1"));
    EXPECT_TRUE(Checked("nvralarm_md_output1_check1"));
    EXPECT_FALSE(Checked("nvralarm_md_output3_check1"));

    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_output3_check1"));
    EXPECT_TRUE(Checked("nvralarm_md_output3_check1"));
    Save();
    const auto sets = SetsSince(mark, NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0].body.size(), 29992u);
    // Monday's first linkage: output bits 1 and 3 (the low byte of AlarmOutChn).
    Bytes expected = loaded;
    expected[alarmrec::kHandleLen + alarmrec::kLinkOutputsAt] = 0x05;
    EXPECT_EQ(sets[0].body, expected);
    EXPECT_EQ(SetsSince(mark, NC_NVR20_SET_ALARMALIAS_REQ).size(), 1u);

    // A second save with nothing edited sends nothing.
    const size_t again = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Save();
    EXPECT_TRUE(SetsSince(again, NC_NVR20_SET_SRVALARM_HANDLE_REQ).empty());

    // Reopened, the window shows the tick the NVR now holds.
    ASSERT_TRUE(ua::Click(h, "nvralarmmanagerclosebtn"));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    closed = false;
    Open();
    EXPECT_TRUE(Checked("nvralarm_md_output3_check1"));
    EXPECT_TRUE(Checked("nvralarm_md_output1_check1"));
}

TEST_F(AlarmSaveTest, ARefusedSaveIsSentAgainByTheNextSave) {
    Open();
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_nvremail_check1"));
    auto* env = corvane_test::CNvrSimEnv::Get();
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR20_SET_SRVALARM_HANDLE_REQ) + " nack 33 1"), "ok");
    const size_t mark = env->Requests().size();
    Save();
    ASSERT_EQ(SetsSince(mark, NC_NVR20_SET_SRVALARM_HANDLE_REQ).size(), 1u);
    // Not edited again, the setting goes out once more and is taken this time.
    Save();
    const auto sets = SetsSince(mark, NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].body, sets[0].body);
    EXPECT_EQ(sets[1].body[alarmrec::kHandleLen + alarmrec::kLinkActionAt] & alarmrec::kActionEmail,
              alarmrec::kActionEmail);
    const size_t after = env->Requests().size();
    Save();
    EXPECT_TRUE(SetsSince(after, NC_NVR20_SET_SRVALARM_HANDLE_REQ).empty());
}

}  // namespace
