// The alarm window driven by clicks: against a standalone nvrsim it opens for the logged-in
// NVR with the types its firmware offers, switches its panes by the mode tabs and closes by
// its close button; with a given model it hides the tabs and rows the model lacks, and its
// tips clear themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "client/nvrmgmt/alarm/nvr_alarm_linkage.h"
#include "client/nvrmgmt/alarm/nvr_alarm_mgr_wnd.h"
#include "client/uikit/local_time.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/date_time_ctrl.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nclib_wm.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nclib_timings_scope.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/test_support.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

// The NVR's alarm store: 45 past alarms of motion detection and alarm input from cameras 1
// and 2 in the last hours, and 3 current motion alarms of camera 1.
const uint32_t kAlarmsFrom = uint32_t(::time(nullptr)) - 4 * 3600;
corvane_test::TNvrSimEnvOptions SimOptions() {
    corvane_test::TNvrSimEnvOptions o;
    o.args = {"--alarms",  "history:45:0/3:1/2:" + std::to_string(kAlarmsFrom),
              "--alarms",  "current:3:0:1:" + std::to_string(kAlarmsFrom),
              "--decoder", "200:Wall:online:127.0.0.1:4"};
    return o;
}
const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(SimOptions()));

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
        env.channels = [this](uint8_t) { return channels ? channels() : AlarmChannelsOf(Lib()); };
        env.decoders = [this](uint8_t) { return AlarmDecodersOf(Lib()); };
        env.decoderChannels = [this](uint8_t) { return AlarmDecoderChannelsOf(Lib()); };
        env.decoderChannelName = [this](uint8_t, uint8_t dev, uint8_t chn) {
            return AlarmDecoderChannelNameOf(Lib(), dev, chn);
        };
        env.timeZone = [this](uint8_t) { return AlarmTimeZoneOf(Lib()); };
        env.deviceName = [this](uint8_t, uint8_t dev) { return AlarmDeviceNameOf(Lib(), dev); };
        env.alarmInputs = [this](uint8_t, uint8_t dev) { return AlarmInputCountOf(Lib(), dev); };
        env.nvrDisp = [i](uint8_t) -> INVRDisp* {
            IManagerDisp* manager = NcLibGetManagerDisp(i);
            return manager ? manager->GetNVRDisp() : nullptr;
        };
        env.closed = [this](CNVRAlarmManagerWnd*) {
            closed = true;
            wnd = nullptr;
        };
        env.recPlay = recPlay;
        env.enableMain = [this](bool on) { mainEnabled = on; };
        wnd = new CNVRAlarmManagerWnd(std::move(env));
        wnd->m_byNvrInsId = uint8_t(ins);
        h = wnd->Create(nullptr, "NVRAlarmManagerWnd", kStyle, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ::ShowWindow(h, SW_SHOW);
        ua::PumpMessages();
        if (settle) Settle();
    }
    // The service page's settings are read away from the window thread: waits for them.
    void Settle() {
        ASSERT_TRUE(PumpUntil([&] { return !wnd || !wnd->Loading(); }));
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
    bool mainEnabled = true;  // what the window last asked of the main window
    bool settle = true;       // Open waits for the settings it asked for
    std::function<TNvrAlarmRecPlayEnv()> recPlay;
    std::function<std::vector<TAlarmChannel>()> channels;  // the NVR's own list unless set
};

TEST_F(AlarmMgrTest, OpensOnMotionDetectionAndSwitchesPanesByTheTabs) {
    Open();
    EXPECT_EQ(ShownPane(), "nvralarmpane_service");
    EXPECT_TRUE(ua::IsVisible(h, "nvralarmtypecombo"));
    EXPECT_TRUE(ua::IsVisible(h, "nvralarm_service_detection"));
    EXPECT_FALSE(ua::IsVisible(h, "nvralarm_service_videoloss"));
    // nvrsim's firmware (12820) offers the three base types only, the first one chosen.
    EXPECT_EQ(TypeCount(), 3);
    EXPECT_EQ(ua::GetText(h, "nvralarmtypecombo"), AlarmIconText("nvr_disk_status_err.png", LangStr(50408)));
    // The sources and link targets: the NVR and the cameras behind their pictures.
    auto* link = dynamic_cast<CComboUI*>(wnd->m_PaintManager.FindControl("nvralarmmd_linkdevice_combo"));
    ASSERT_TRUE(link && link->GetCount() > 1);
    EXPECT_EQ(std::string(link->GetItemAt(0)->GetText()), "{x 0}{i playback_nvr.png}{x 0} NVR");
    EXPECT_EQ(std::string(link->GetItemAt(1)->GetText()).rfind("{x 0}{i playback_camera_online.png}{x 0} 01 ", 0), 0u);
    EXPECT_EQ(ua::GetText(h, "nvralarmsourcecombo").rfind("{x 0}{i playback_camera_online.png}{x 0} 01 ", 0), 0u);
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

// The NVR's alarm-output columns follow its model: none on a model without alarm outputs,
// all ten on another, all but outputs 1 and 2 on model set E.
TEST_F(AlarmMgrTest, TheAlarmOutputColumnsFollowTheNvrsModel) {
    const struct {
        int32_t type;
        std::vector<int> shown;
    } models[] = {{100, {}}, {20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {175, {3, 4, 5, 6, 7, 8, 9, 10}}};
    for (const auto& m : models) {
        const TAlarmNvrModel model{true, m.type, 12830};
        Open(&model);
        for (int n = 1; n <= 10; ++n) {
            const bool want = std::find(m.shown.begin(), m.shown.end(), n) != m.shown.end();
            const std::string out = std::to_string(n);
            EXPECT_EQ(ua::IsVisible(h, ("nvralarm_md_output" + out).c_str()), want) << m.type << " " << n;
            EXPECT_EQ(ua::IsVisible(h, ("nvralarm_md_output" + out + "_check1").c_str()), want) << m.type << " " << n;
        }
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

TEST_F(AlarmMgrTest, ADeviceAlarmOfANetworkPortNamesItsPortAfterTheSource) {
    const TAlarmNvrModel model{true, 30, 12900};  // model set Z
    Open(&model);
    std::array<uint8_t, CNVRAlarmManagerWnd::kAlarmRecordLen> alarm{};
    alarm[1] = 1, alarm[2] = 8, alarm[11] = 2;  // a device alarm: cable broken on index 2
    EXPECT_EQ(wnd->GetAlarmSourceText(nullptr, alarm.data()), std::string("NVR ") + LangStr(50499) + "2");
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

// The main window's side of the alarm pages: the client core's handler of the NVR messages,
// reaching the test's alarm window as the main window's one alarm window.
class CAlarmFrame : public INcMainFrame, public INcMgmtWnds {
public:
    explicit CAlarmFrame(CNVRAlarmManagerWnd** alarms) : m_ppAlarms(alarms) {}
    CNcLocalDataCenter* DataCenter() override { return nullptr; }
    void ShowInfoTips(const std::string&, bool) override {}
    void QueueEncListRefresh(UINT, WPARAM) override {}
    void MonitorWndsOnUserInfoChanged(WPARAM) override {}
    INcAlarmManagerWnd* AlarmManager() override { return *m_ppAlarms; }

private:
    CNVRAlarmManagerWnd** m_ppAlarms;
};

class CAlarmResultWnd : public uikittest::TestWnd {
public:
    explicit CAlarmResultWnd(CNVRAlarmManagerWnd** alarms)
        : TestWnd("<Window size=\"10,10\"><VerticalLayout /></Window>"),
          m_frame(alarms),
          m_handler(&m_frame, &m_frame) {}
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_NCLIB_ALA_DAT_NTY) return m_handler.Handle(m_hWnd, uMsg, wParam, lParam);
        return TestWnd::HandleMessage(uMsg, wParam, lParam);
    }

private:
    CAlarmFrame m_frame;
    CNclibMsgNVRHandle m_handler;
};

// The current and history panes against nvrsim's alarm store.
class AlarmListTest : public AlarmMgrTest {
protected:
    void SetUp() override {
        AlarmMgrTest::SetUp();
        if (HasFatalFailure()) return;
        frame = std::make_unique<CAlarmResultWnd>(&wnd);
        ASSERT_TRUE(frame->Open(0, 0, 10, 10));
        // The NVR dispatcher's results reach this main window, as they reach the client's.
        NcLibGetManagerDisp(ins)->GetNVRDisp()->SetWnd(reinterpret_cast<uintptr_t>(frame->GetHWND()));
    }
    void TearDown() override {
        if (frame && ins)
            if (IManagerDisp* m = NcLibGetManagerDisp(ins))
                m->GetNVRDisp()->UnSetWnd(reinterpret_cast<uintptr_t>(frame->GetHWND()));
        AlarmMgrTest::TearDown();
        frame.reset();
    }
    std::unique_ptr<CAlarmResultWnd> frame;
    int Rows(const char* list) {
        auto* l = dynamic_cast<CListUI*>(wnd->m_PaintManager.FindControl(list));
        return l ? l->GetCount() : -1;
    }
    bool Query(const char* button, const char* list, int rows) {
        if (!ua::Click(h, button)) return false;
        return PumpUntil([&] { return Rows(list) == rows; }, 10000);
    }
    std::vector<corvane_test::TLoggedRequest> Logged(size_t mark, uint16_t event) {
        std::vector<corvane_test::TLoggedRequest> out;
        const auto all = corvane_test::CNvrSimEnv::Get()->Requests();
        for (size_t i = mark; i < all.size(); ++i)
            if (all[i].wEvent == event) out.push_back(all[i]);
        return out;
    }
};

TEST_F(AlarmListTest, HistoryPagesTwentyAtATimeThroughTheNvrsAlarms) {
    Open();
    ASSERT_TRUE(ua::Click(h, "nvralarmmode_history"));
    ASSERT_TRUE(Query("nvrhisalarm_query_btn", "nvralarmhisstatuslist", 20));
    EXPECT_EQ(wnd->m_nHisAlarmTotal, 45);
    EXPECT_EQ(ua::GetText(h, "nvrhisalarm_page_num"), "1 / 3");
    const struct {
        const char* button;
        int rows, start;
        const char* label;
    } steps[] = {{"nvrhisalarm_next_page_btn", 20, 20, "2 / 3"},
                 {"nvrhisalarm_last_page_btn", 5, 40, "3 / 3"},
                 {"nvrhisalarm_previous_page_btn", 20, 20, "2 / 3"},
                 {"nvrhisalarm_first_page_btn", 20, 0, "1 / 3"}};
    for (const auto& st : steps) {
        ASSERT_TRUE(ua::Click(h, st.button)) << st.button;
        ASSERT_TRUE(PumpUntil([&] {
            return wnd->m_nHisAlarmStart == st.start && Rows("nvralarmhisstatuslist") == st.rows;
        })) << st.button;
        EXPECT_EQ(ua::GetText(h, "nvrhisalarm_page_num"), st.label) << st.button;
    }
    // The first page: the oldest alarm first, motion detection of camera 1.
    auto* list = dynamic_cast<CListUI*>(wnd->m_PaintManager.FindControl("nvralarmhisstatuslist"));
    auto* row = dynamic_cast<CListTextElementUI*>(list->GetItemAt(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(std::string(row->GetText(1)), std::string(" ") + LangStr(50408));
    // A start after the end is refused with a tip and asks nothing.
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvrhisalarm_startdate_ctrl"));
    ua::PressKey(VK_END);
    for (int i = 0; i < 10; ++i) ua::PressKey(VK_BACK);
    ua::TypeText("2099-01-01");
    ASSERT_TRUE(ua::Click(h, "nvrhisalarm_query_btn"));
    EXPECT_EQ(ua::GetText(h, "nvralarmhisstatustips"), LangStr(50523));
    EXPECT_TRUE(Logged(mark, NC_NVR20_QUERY_ALARM_DATA_REQ).empty());
    // A day long before the NVR's alarms finds none: an empty list and the tip that says so.
    for (const auto& [edit, date] :
         {std::pair{"nvrhisalarm_startdate_ctrl", "2001-01-01"}, std::pair{"nvrhisalarm_enddate_ctrl", "2001-01-02"}}) {
        ASSERT_TRUE(ua::Click(h, edit));
        ua::PressKey(VK_END);
        for (int i = 0; i < 10; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(date);
    }
    ASSERT_TRUE(Query("nvrhisalarm_query_btn", "nvralarmhisstatuslist", 0));
    ASSERT_TRUE(PumpUntil([&] { return !Logged(mark, NC_NVR20_QUERY_ALARM_DATA_REQ).empty(); }));
    ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "nvralarmhisstatustips") == LangStr(50522); }));
    EXPECT_EQ(std::string(LangStr(50522)), "No alarms found.");
}

// The types the NVR's later firmware reports, 13 and 14, are named in the history list.
TEST_F(AlarmListTest, HistoryRowsNameTheLaterAlarmTypes) {
    auto* sim = corvane_test::CNvrSimEnv::Get();
    ASSERT_EQ(sim->Control("alarms history:2:13/14:1:" + std::to_string(kAlarmsFrom)), "ok");
    Open();
    ASSERT_TRUE(ua::Click(h, "nvralarmmode_history"));
    ASSERT_TRUE(Query("nvrhisalarm_query_btn", "nvralarmhisstatuslist", 2));
    auto* list = dynamic_cast<CListUI*>(wnd->m_PaintManager.FindControl("nvralarmhisstatuslist"));
    const int texts[] = {41168, 41169};
    for (int i = 0; i < 2; i++) {
        auto* row = dynamic_cast<CListTextElementUI*>(list->GetItemAt(i));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(std::string(row->GetText(1)), std::string(" ") + LangStr(texts[i])) << "type " << 13 + i;
    }
    sim->Control("reset");
}

// The settings a pick or a copy asked for have come: the window's busy sign is down.
void AwaitReads(HWND h) {
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return !ua::IsVisible(h, "nvralarmbusy");
        },
        20000));
}

// Picks an item of a combo by the keyboard of its drop-down list.
void PickDown(HWND h, const char* combo, int steps) {
    ASSERT_TRUE(ua::Click(h, combo)) << combo;
    ua::PumpMessages();
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) ua::PressKey(steps < 0 ? VK_UP : VK_DOWN);
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    AwaitReads(h);
}

// Picks item `index` of a combo by the keyboard of its drop-down list, up to its first item
// and down from there.
void PickItem(HWND h, const char* combo, int index) {
    ASSERT_TRUE(ua::Click(h, combo)) << combo;
    ua::PumpMessages();
    for (int i = 0; i < 30; ++i) ua::PressKey(VK_UP);
    for (int i = 0; i < index; ++i) ua::PressKey(VK_DOWN);
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    AwaitReads(h);
}

// nvrsim's first camera as an encoder of two channels, each an item of the same source in
// the source list: the window opens on the first of them, each picked by a click in the open
// list stays picked, and the linked devices name both as the shown source's own.
TEST_F(AlarmMgrTest, BothChannelsOfAnEncoderAreItsSourceAndStayAsPicked) {
    channels = [this] {
        std::vector<TAlarmChannel> list = AlarmChannelsOf(Lib());
        if (list.empty()) return list;
        TAlarmChannel second = list[0];
        second.byChn = 1;
        second.name += "-2";
        list.insert(list.begin() + 1, second);
        for (size_t i = 0; i < list.size(); ++i) list[i].nNumber = int(i) + 1;
        return list;
    };
    Open();
    auto* sources = dynamic_cast<CComboUI*>(ua::FindControl(h, "nvralarmsourcecombo"));
    ASSERT_TRUE(sources && sources->GetCount() >= 3);
    const std::string own = LangStr(9332);
    auto itemText = [](CComboUI* combo, int i) { return std::string(combo->GetItemAt(i)->GetText()); };
    auto numbered = [](const std::string& text, const char* number) {
        return text.find(std::string("{x 0} ") + number + " ") != std::string::npos;
    };
    // Opened on the first channel, with camera 1's setting as nvrsim holds it.
    EXPECT_EQ(sources->GetCurSel(), 0);
    EXPECT_TRUE(numbered(ua::GetText(h, "nvralarmsourcecombo"), "01")) << ua::GetText(h, "nvralarmsourcecombo");
    EXPECT_EQ(wnd->m_nCurSrcId, 1);
    auto* link = dynamic_cast<CComboUI*>(ua::FindControl(h, "nvralarmmd_linkdevice_combo"));
    ASSERT_TRUE(link && link->GetCount() >= 4);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(itemText(link, i).find(own) != std::string::npos, i <= 2) << itemText(link, i);

    // Each kind's list: a click on an item picks it at the first try.
    for (const int kind :
         {CNVRAlarmManagerWnd::kAlarmTypeMd, CNVRAlarmManagerWnd::kAlarmTypeAi, CNVRAlarmManagerWnd::kAlarmTypeVl}) {
        if (kind != CNVRAlarmManagerWnd::kAlarmTypeMd) PickItem(h, "nvralarmtypecombo", kind);
        ASSERT_EQ(wnd->m_nCurAlarmType, kind);
        int first = 0;  // the alarm input's list starts with the NVR
        while (first < sources->GetCount() && !numbered(itemText(sources, first), "01")) ++first;
        ASSERT_LT(first + 2, sources->GetCount()) << kind;
        const struct { int item, source; } picks[] = {{first + 1, 1}, {first, 1}, {first + 2, 2}, {first, 1}};
        for (const auto& p : picks) {
            ASSERT_TRUE(ua::Click(h, "nvralarmsourcecombo"));
            ua::PumpMessages();
            ASSERT_TRUE(sources->IsDropped());
            ASSERT_TRUE(ua::Click(sources->GetDropWindow()->GetHWND(), sources->GetItemAt(p.item)));
            ua::PumpMessages();
            AwaitReads(h);
            EXPECT_FALSE(sources->IsDropped()) << kind << " " << p.item;
            EXPECT_EQ(sources->GetCurSel(), p.item) << kind;
            EXPECT_EQ(wnd->m_nCurSrcId, p.source) << kind << " " << p.item;
        }
    }
}

// A new language: the type combo, the copy rows and the history's filters the window filled
// itself speak it, and what was chosen stays chosen.
TEST_F(AlarmMgrTest, ANewLanguageRewritesTheTextsTheWindowWroteItself) {
    constexpr int kEnglish = 3, kRussian = 9;
    Open();
    ASSERT_TRUE(ua::Click(h, "nvralarmmode_history"));
    PickItem(h, "nvrhisalarm_combo", 2);
    ASSERT_TRUE(ua::Click(h, "nvralarmmode_service"));
    const int source = wnd->m_nCurSrcId;
    PickDown(h, "nvralarmmd_linkdevice_combo", 1);
    const std::string linked = ua::GetText(h, "nvralarmmd_linkdevice_combo");
    ASSERT_TRUE(ua::IsVisible(h, "nvralarm_md_rec_check1"));
    CPaintManagerUI::SetLanguage(kRussian);
    ::SendMessageA(h, UIMSG_LANGUAGE_CHANGED, 0, 0);
    auto in = [](int number) { return std::string(CPaintManagerUI::GetLangString(number)); };
    ASSERT_NE(in(50408), "Motion Detection");
    EXPECT_EQ(ua::GetText(h, "nvralarmtypecombo"), AlarmIconText("nvr_disk_status_err.png", in(50408)));
    EXPECT_EQ(ua::GetText(h, "nvralarm_md_copyto_week_combo"), in(50416));
    EXPECT_EQ(ua::GetText(h, "nvrhisalarm_combo"), in(50502));
    EXPECT_EQ(ua::GetText(h, "nvrhisalarm_type_combo"), in(50503));
    EXPECT_EQ(wnd->m_nCurSrcId, source);
    // The linked camera stays chosen, with its panel.
    const std::string relinked = ua::GetText(h, "nvralarmmd_linkdevice_combo");
    const size_t label = std::string("{x 0}{i playback_camera_online.png}{x 0} ").size();
    EXPECT_EQ(relinked.substr(0, label + 3), linked.substr(0, label + 3));
    EXPECT_TRUE(ua::IsVisible(h, "nvralarm_md_rec_check1"));
    EXPECT_FALSE(ua::IsVisible(h, "nvralarm_md_buzzer_check1"));
    CPaintManagerUI::SetLanguage(kEnglish);
    ::SendMessageA(h, UIMSG_LANGUAGE_CHANGED, 0, 0);
    EXPECT_EQ(ua::GetText(h, "nvralarmtypecombo"), AlarmIconText("nvr_disk_status_err.png", LangStr(50408)));
}

TEST_F(AlarmListTest, HistoryFiltersGiveTheQuerysClassTypeAndSource) {
    const struct {
        int classItem, typeItem, sourceItem;
        uint16_t flags;
        uint8_t kind;
        uint32_t type;
        uint8_t source;
        const char* sourceText;
    } cases[] = {
        // Service alarms, alarm input, the second camera (offline in nvrsim).
        {1, 2, 3, 0x79, 0, 3, 2, "{x 0}{i playback_camera_offline.png}{x 0} 02 "},
        // Service alarms, video loss: cameras only, so the first camera follows "All".
        {1, 3, 1, 0x79, 0, 1, 1, "{x 0}{i playback_camera_online.png}{x 0} 01 "},
        // Device alarms, disk full, from any source.
        {2, 1, 0, 0x47, 1, 4, 0, nullptr},
    };
    Open();
    ASSERT_TRUE(ua::Click(h, "nvralarmmode_history"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        PickItem(h, "nvrhisalarm_combo", c.classItem);
        PickItem(h, "nvrhisalarm_type_combo", c.typeItem);
        PickItem(h, "nvrhisalarm_source_combo", c.sourceItem);
        if (c.sourceText) {
            EXPECT_EQ(ua::GetText(h, "nvrhisalarm_source_combo").rfind(c.sourceText, 0), 0u);
        }
        const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
        ASSERT_TRUE(ua::Click(h, "nvrhisalarm_query_btn"));
        ASSERT_TRUE(PumpUntil([&] { return !Logged(mark, NC_NVR20_QUERY_ALARM_DATA_REQ).empty(); }));
        const std::vector<uint8_t> q = Logged(mark, NC_NVR20_QUERY_ALARM_DATA_REQ)[0].body;
        ASSERT_EQ(q.size(), 30u);
        EXPECT_EQ(q[0] | q[1] << 8, c.flags);
        EXPECT_EQ(q[2], 1);
        EXPECT_EQ(q[3], c.kind);
        EXPECT_EQ(uint32_t(q[4] | q[5] << 8 | q[6] << 16 | q[7] << 24), c.type);
        EXPECT_EQ(q[12], c.source);
        // A new class starts its type and source lists again from "All".
        PickItem(h, "nvrhisalarm_combo", 0);
    }
    // Device alarms of the first type come from cameras and decoders: the decoder, listed
    // after the cameras and before "Other", is the query's source.
    PickItem(h, "nvrhisalarm_combo", 2);
    PickItem(h, "nvrhisalarm_type_combo", 1);
    auto* sources = dynamic_cast<CComboUI*>(wnd->m_PaintManager.FindControl("nvrhisalarm_source_combo"));
    ASSERT_TRUE(sources);
    PickItem(h, "nvrhisalarm_source_combo", sources->GetCount() - 2);
    EXPECT_EQ(ua::GetText(h, "nvrhisalarm_source_combo"), "{x 0}{i nvr_decoder_online.png}{x 0} Wall");
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvrhisalarm_query_btn"));
    ASSERT_TRUE(PumpUntil([&] { return !Logged(mark, NC_NVR20_QUERY_ALARM_DATA_REQ).empty(); }));
    const std::vector<uint8_t> q = Logged(mark, NC_NVR20_QUERY_ALARM_DATA_REQ)[0].body;
    EXPECT_EQ(q[0] | q[1] << 8, 0x67);
    EXPECT_EQ(q[12], 200);
    // A decoder's alarm row names the decoder.
    std::array<uint8_t, CNVRAlarmManagerWnd::kAlarmRecordLen> decoderAlarm{};
    decoderAlarm[10] = 200;  // the alarm's origin
    EXPECT_EQ(wnd->GetAlarmSourceText(nullptr, decoderAlarm.data()), "Wall");
    PickItem(h, "nvrhisalarm_combo", 0);
    // Choosing a type refills the sources, which start again from "All".
    PickItem(h, "nvrhisalarm_combo", 1);
    PickItem(h, "nvrhisalarm_type_combo", 2);
    EXPECT_EQ(ua::GetText(h, "nvrhisalarm_source_combo"), LangStr(50504));
}

TEST_F(AlarmListTest, EndingACurrentAlarmSendsItsRecordToTheNvr) {
    Open();
    ASSERT_TRUE(ua::Click(h, "nvralarmmode_current"));
    ASSERT_TRUE(Query("nvralarmcurstatus_query_btn", "nvralarmcurstatuslist", 3));
    EXPECT_EQ(ua::GetText(h, "nvrcuralarm_page_num"), "1 / 1");

    const std::vector<uint8_t> first(wnd->m_atCurAlarm[0].begin(), wnd->m_atCurAlarm[0].end());
    auto* list = dynamic_cast<CListUI*>(wnd->m_PaintManager.FindControl("nvralarmcurstatuslist"));
    CControlUI* header = wnd->m_PaintManager.FindControl("nvrcuralarmclose");
    ASSERT_TRUE(list && header && list->GetItemAt(0));
    const RECT r = list->GetItemAt(0)->GetPos(), hd = header->GetPos();
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    // Outside the icon band nothing happens; on the icon the alarm ends.
    ASSERT_TRUE(ua::ClickAt(h, POINT{hd.left + 40, (r.top + r.bottom) / 2}));
    ua::PumpMessages();
    EXPECT_EQ(Rows("nvralarmcurstatuslist"), 3);
    ASSERT_TRUE(ua::ClickAt(h, POINT{hd.left + 20, (r.top + r.bottom) / 2}));
    ASSERT_TRUE(PumpUntil([&] { return !Logged(mark, NVR_NVR_NVR_ALARM_NTY).empty(); }));
    std::vector<uint8_t> ended = first;
    ended[0] = 1;
    EXPECT_EQ(Logged(mark, NVR_NVR_NVR_ALARM_NTY)[0].body, ended);
    EXPECT_EQ(Rows("nvralarmcurstatuslist"), 2);
    EXPECT_EQ(wnd->m_nCurAlarmTotal, 2);

    // Next on the last page asks for the last page again.
    const size_t paged = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvrcuralarm_next_page_btn"));
    ASSERT_TRUE(PumpUntil([&] { return !Logged(paged, NC_NVR20_QUERY_ALARM_DATA_REQ).empty(); }));
    EXPECT_EQ(Logged(paged, NC_NVR20_QUERY_ALARM_DATA_REQ)[0].body[22], 0);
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
    // A cell of a linkage list (the motion page's unless named) by its row's tag ("-" without
    // such a row).
    std::string LinkCell(uint32_t tag, int column, const char* name = "nvralarmmd_md_linkage_list") {
        auto* list = dynamic_cast<CListUI*>(wnd->m_PaintManager.FindControl(name));
        for (int i = 0; list && i < list->GetCount(); ++i)
            if (auto* row = dynamic_cast<CListTextElementUI*>(list->GetItemAt(i)); row && row->GetTag() == tag) {
                const char* text = row->GetText(column);
                return text ? text : "";
            }
        return "-";
    }
    // A balloon's text without its icon and with no spaces (it wraps its lines where it
    // likes), and a text to compare with it.
    static std::string Bare(std::string text) {
        std::string out;
        int depth = 0;
        for (char c : text) {
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            if (!depth && c != '}' && !std::isspace(static_cast<unsigned char>(c))) out += c;
        }
        return out;
    }
    std::string Balloon(const char* name) { return Bare(ua::GetText(h, name)); }
    // The snapshot-full limit edit emptied and typed anew.
    void TypeLimit(const char* text) {
        ASSERT_TRUE(ua::Click(h, "nvrsysalarm_snapfull_limit_edit"));
        ua::PressKey(VK_END);
        for (int i = 0; i < 4; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(text);
        ua::PumpMessages();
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

// The NVR holds back the answer to the save's first setting and its link drops: the window
// closes for the lost NVR (as the main window has it do) before the save's end can come, and
// the main window it disabled for the save is enabled again.
TEST_F(AlarmSaveTest, AnNvrThatDropsDuringTheSaveLeavesTheMainWindowEnabled) {
    auto* env = corvane_test::CNvrSimEnv::Get();
    Open();
    const size_t mark = env->Requests().size();
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR20_SET_SRVALARM_HANDLE_REQ) + " silent 1"), "ok");
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_output3_check1"));
    ASSERT_TRUE(ua::Click(h, "nvralarmsvr_save_btn"));
    ua::AdvanceClock(150);
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(mark, NC_NVR20_SET_SRVALARM_HANDLE_REQ).empty(); }));
    EXPECT_FALSE(mainEnabled) << "disabled while the save runs";
    wnd->CloseForNvrStopSave(uint8_t(ins));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    EXPECT_TRUE(mainEnabled);
    // The link drops with the answer still held back; the save's late end changes nothing.
    EXPECT_EQ(env->Control("reset"), "ok");
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(mainEnabled);
}

TEST_F(AlarmSaveTest, SystemAlarmsAreReadOnceAndWrittenBackWithTheTickedBoxes) {
    Open();
    auto* env = corvane_test::CNvrSimEnv::Get();
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvralarmmode_system"));
    AwaitReads(h);
    ASSERT_EQ(SetsSince(mark, NC_NVR_GET_ALLDEVALARM_HANDLE_REQ).size(), 1u);
    ASSERT_EQ(SetsSince(mark, NC_NVR20_GET_ALARMLIMIT_REQ).size(), 1u);
    ASSERT_TRUE(ua::Click(h, "nvrsysalarm_nodisk_buzzer_check"));
    ASSERT_TRUE(ua::Click(h, "nvrsysalarm_neterr_email_check"));
    TypeLimit("7");
    const size_t saved = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvralarmsys_save_btn"));
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(saved, NC_NVR_SET_ALLDEVALARM_HANDLE_REQ).empty(); }));
    const auto limits = SetsSince(saved, NC_NVR20_SET_ALARMLIMIT_REQ);
    ASSERT_EQ(limits.size(), 1u);
    EXPECT_EQ(limits[0].body, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0}));
    const auto sent = SetsSince(saved, NC_NVR_SET_ALLDEVALARM_HANDLE_REQ)[0].body;
    ASSERT_EQ(sent.size(), 100u);
    Bytes expected(100, 0);
    const uint8_t types[] = {4, 5, 6, 7, 8, 9, 10, 11, 15, 17};
    for (size_t i = 0; i < 10; ++i) expected[i * 10] = types[i];
    expected[1 * 10 + 8] = 0x01;  // no disk: buzzer
    expected[4 * 10 + 8] = 0x08;  // network error: e-mail
    EXPECT_EQ(sent, expected);
    // Opened again, the pane shows the kept values and asks nothing.
    const size_t again = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvralarmmode_service"));
    ASSERT_TRUE(ua::Click(h, "nvralarmmode_system"));
    AwaitReads(h);
    EXPECT_TRUE(SetsSince(again, NC_NVR_GET_ALLDEVALARM_HANDLE_REQ).empty());
    EXPECT_TRUE(Checked("nvrsysalarm_nodisk_buzzer_check"));
}

TEST_F(AlarmSaveTest, AlarmInputsAreOneMaskOfEighteenInputs) {
    // nvrsim's firmware (12820) keeps the inputs as one mask, a set bit an input switched off.
    Open();
    auto* env = corvane_test::CNvrSimEnv::Get();
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvralarmmode_input"));
    AwaitReads(h);
    EXPECT_EQ(SetsSince(mark, NC_NVR_GET_ALARM_EXT_DEV_REQ).size(), 1u);
    EXPECT_TRUE(ua::IsVisible(h, "nvralarminput_index18"));
    ASSERT_TRUE(ua::Click(h, "nvralarminput_index2_disable"));
    ASSERT_TRUE(ua::Click(h, "nvralarminput_index18_disable"));
    const size_t saved = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvralarminput_save_btn"));
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(saved, NC_NVR_SET_ALARM_EXT_DEV_REQ).empty(); }));
    EXPECT_EQ(SetsSince(saved, NC_NVR_SET_ALARM_EXT_DEV_REQ)[0].body, (Bytes{0x02, 0x00, 0x02, 0x00}));
}

TEST_F(AlarmSaveTest, MotionDetectionGoesOutBeforeTheAlarmInputOfTheNvr) {
    Open();
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_output2_check1"));
    // The alarm input kind keeps camera 1; the NVR, its first source, is chosen and its
    // input 2 edited.
    PickDown(h, "nvralarmtypecombo", 1);
    ASSERT_EQ(wnd->m_nCurAlarmType, CNVRAlarmManagerWnd::kAlarmTypeAi);
    EXPECT_TRUE(ua::IsVisible(h, "nvralarm_service_alarminput"));
    EXPECT_FALSE(ua::IsVisible(h, "nvralarm_service_detection"));
    EXPECT_EQ(wnd->m_nCurSrcId, 1);
    PickDown(h, "nvralarmsourcecombo", -1);
    ASSERT_EQ(wnd->m_nCurSrcId, 0);
    PickDown(h, "nvralarminputchncombo", 1);
    ASSERT_EQ(wnd->m_nCurSrcChn, 1);
    ASSERT_TRUE(ua::Click(h, "nvralarm_ai_buzzer_check1"));
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Save();
    const auto sets = SetsSince(mark, NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(sets.size(), 2u);
    // Motion detection of camera 1 first, then alarm input 2 of the NVR.
    EXPECT_EQ(sets[0].body[alarmrec::kHandleTypeAt], 0);
    EXPECT_EQ(sets[0].body[alarmrec::kHandleOriginAt], 1);
    EXPECT_EQ(sets[1].body[alarmrec::kHandleTypeAt], 3);
    EXPECT_EQ(sets[1].body[alarmrec::kHandleOriginAt], 0);
    EXPECT_EQ(sets[1].body[alarmrec::kHandleDetailAt], 1);
}

// Arrowing through the open source list of the alarm input and video loss kinds rebuilds the
// page at each step and leaves the list open: Return then closes it on the source reached
// instead of reaching the combo beneath and opening it again.
TEST_F(AlarmSaveTest, TheSourceListStaysOpenWhileItsArrowKeysRebuildThePage) {
    Open();
    for (const int kind : {CNVRAlarmManagerWnd::kAlarmTypeAi, CNVRAlarmManagerWnd::kAlarmTypeVl}) {
        PickItem(h, "nvralarmtypecombo", kind);
        ASSERT_EQ(wnd->m_nCurAlarmType, kind);
        auto* sources = dynamic_cast<CComboUI*>(ua::FindControl(h, "nvralarmsourcecombo"));
        ASSERT_NE(sources, nullptr);
        ASSERT_GE(sources->GetCount(), 2) << kind;
        ASSERT_TRUE(ua::Click(h, "nvralarmsourcecombo"));
        const int from = sources->GetCurSel();
        ua::PressKey(from == 0 ? VK_DOWN : VK_UP);
        EXPECT_TRUE(sources->IsDropped()) << kind;
        const int reached = sources->GetCurSel();
        ASSERT_NE(reached, from) << kind;
        ua::PressKey(VK_RETURN);
        EXPECT_FALSE(sources->IsDropped()) << kind;
        EXPECT_EQ(sources->GetCurSel(), reached) << kind;
    }
}

TEST(AlarmSlotCheck, ASlotMustEndAfterItStartsAndSlotsInUseMustNotMeetOrOverlap) {
    struct TSlot {
        bool on;
        int start, end;  // hours * 100 + minutes
    };
    const struct {
        std::vector<TSlot> slots;
        int fault;
    } cases[] = {
        {{{true, 800, 1200}, {true, 1200, 1800}}, 9336},  // touching ends
        {{{true, 800, 1159}, {true, 1200, 1800}}, 0},
        {{{true, 900, 1700}, {true, 1000, 1100}}, 9336},  // one inside the other
        {{{true, 1000, 1100}, {false, 0, 0}, {true, 900, 1700}}, 9336},
        {{{true, 900, 1700}, {false, 1000, 1100}}, 0},  // a slot not in use is not compared
        {{{true, 2200, 600}}, 9335},
        {{{false, 2200, 600}}, 0},
        {{{true, 1000, 1000}}, 9335},
        {{{true, 0, 2359}, {true, 1200, 1100}}, 9335},  // an inverted slot is named before the overlap
        {{}, 0},
    };
    for (const auto& c : cases) {
        TSrvAlarmCfg cfg;
        const int day = 3;
        for (size_t i = 0; i < c.slots.size(); ++i) {
            uint8_t* t = cfg.Time(day * 4 + int(i));
            t[0] = uint8_t(c.slots[i].start / 100), t[1] = uint8_t(c.slots[i].start % 100);
            t[2] = uint8_t(c.slots[i].end / 100), t[3] = uint8_t(c.slots[i].end % 100);
            t[4] = c.slots[i].on;
        }
        EXPECT_EQ(AlarmDaySlotFault(cfg, day).Number(), c.fault) << "case " << (&c - cases);
        EXPECT_FALSE(AlarmDaySlotFault(cfg, day - 1)) << "another day";
    }
}

TEST_F(AlarmSaveTest, BadSlotsKeepTheOperatorOnTheShownDayTypeAndSource) {
    Open();
    ASSERT_EQ(wnd->m_nCurSrcId, 1);
    ASSERT_EQ(wnd->m_nCurDay, 0);
    // The seeded slot 1 runs all day; a fresh slot 2 switched on runs 00:00 to 23:59 and
    // so overlaps it.
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_scheduleslot2"));
    auto* end = dynamic_cast<CDuiTimeCtrl*>(wnd->m_PaintManager.FindControl("nvralarm_md_end_timeslot2"));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(TimeGetHour(end->GetTime()), 23);
    EXPECT_EQ(TimeGetMinute(end->GetTime()), 59);
    EXPECT_TRUE(end->IsEnabled());
    const uint8_t* t = wnd->CurrentCfg()->Time(1);
    EXPECT_EQ(std::vector<int>(t, t + 5), (std::vector<int>{0, 0, 23, 59, 1}));

    ASSERT_TRUE(ua::Click(h, "nvralarmschedule_tue"));
    EXPECT_EQ(wnd->m_nCurDay, 0);
    EXPECT_EQ(ua::GetText(h, "nvrsrvalarmerrortips"), LangStr(9336));
    auto* monday = dynamic_cast<COptionUI*>(wnd->m_PaintManager.FindControl("nvralarmschedule_mon"));
    EXPECT_TRUE(monday->IsSelected()) << "the shown day's option stays selected";
    PickDown(h, "nvralarmtypecombo", 1);
    EXPECT_EQ(wnd->m_nCurAlarmType, CNVRAlarmManagerWnd::kAlarmTypeMd);
    EXPECT_EQ(ua::GetText(h, "nvralarmtypecombo"), AlarmIconText("nvr_disk_status_err.png", LangStr(50408)));
    const std::string source = ua::GetText(h, "nvralarmsourcecombo");
    PickDown(h, "nvralarmsourcecombo", 1);
    EXPECT_EQ(wnd->m_nCurSrcId, 1);
    EXPECT_EQ(ua::GetText(h, "nvralarmsourcecombo"), source);
    // A slot that ends before it starts: slot 2 now ends at 00:00.
    const RECT hour = end->GetFieldRect(0), minute = end->GetFieldRect(1);
    ASSERT_TRUE(ua::ClickAt(h, POINT{(hour.left + hour.right) / 2, (hour.top + hour.bottom) / 2}));
    ua::TypeText("0");
    ASSERT_TRUE(ua::ClickAt(h, POINT{(minute.left + minute.right) / 2, (minute.top + minute.bottom) / 2}));
    ua::TypeText("0");
    ASSERT_EQ(TimeGetHour(end->GetTime()) * 60 + TimeGetMinute(end->GetTime()), 0);
    ASSERT_TRUE(ua::Click(h, "nvralarmschedule_wed"));
    EXPECT_EQ(wnd->m_nCurDay, 0);
    EXPECT_EQ(ua::GetText(h, "nvrsrvalarmerrortips"), LangStr(9335));
    // Slot 2 off again: the day is valid and the operator moves on.
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_scheduleslot2"));
    ASSERT_TRUE(ua::Click(h, "nvralarmschedule_tue"));
    EXPECT_EQ(wnd->m_nCurDay, 1);
    PickDown(h, "nvralarmtypecombo", 1);
    EXPECT_EQ(wnd->m_nCurAlarmType, CNVRAlarmManagerWnd::kAlarmTypeAi);
}

// With a camera linked, switching a slot on offers its camera actions and switching it off
// takes them away again.
TEST_F(AlarmSaveTest, ASlotSwitchedOnOrOffOffersOrWithdrawsItsCameraActions) {
    Open();
    PickDown(h, "nvralarmmd_linkdevice_combo", 1);
    ASSERT_TRUE(ua::IsVisible(h, "nvralarm_md_rec_check2"));
    ASSERT_FALSE(Checked("nvralarm_md_scheduleslot2"));
    EXPECT_FALSE(ua::IsEnabled(h, "nvralarm_md_rec_check2"));
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_scheduleslot2"));
    EXPECT_TRUE(ua::IsEnabled(h, "nvralarm_md_rec_check2"));
    EXPECT_TRUE(ua::IsEnabled(h, "nvralarm_md_preset_edit2"));
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_scheduleslot2"));
    EXPECT_FALSE(ua::IsEnabled(h, "nvralarm_md_rec_check2"));
    EXPECT_FALSE(ua::IsEnabled(h, "nvralarm_md_preset_edit2"));
}

TEST_F(AlarmSaveTest, ACameraActionIsTickedInThatCamerasEntryOfTheSlot) {
    Open();
    const Bytes loaded = Held(1);
    // The linked device camera 1: its recording in slot 1 shows, the NVR's boxes go.
    PickDown(h, "nvralarmmd_linkdevice_combo", 1);
    EXPECT_FALSE(ua::IsVisible(h, "nvralarm_md_buzzer_check1"));
    EXPECT_TRUE(Checked("nvralarm_md_rec_check1"));
    EXPECT_FALSE(Checked("nvralarm_md_snap_check1"));
    // The linkage list: the NVR's buzzer and camera 1's recording in slot 1; no snapshot row
    // while no slot takes one.
    const std::string tick = "   <i playback_download_flag_finish.png>";
    EXPECT_EQ(LinkCell(alarmlink::NvrRowTag(alarmlink::kRowBuzzer), 1), tick);
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(0, 1, 0), 1), tick);
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(0, 1, 0), 2), "");
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(1, 1, 0), 1), "-");
    EXPECT_EQ(LinkCell(alarmlink::NvrRowTag(alarmlink::kRowEmail), 1), "-");
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_snap_check1"));
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(1, 1, 0), 1), tick);
    // The switch to live view and the caption have boxes of their own.
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_swicthlive_check1"));
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_caption_check1"));
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(2, 1, 0), 1), tick);
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(3, 1, 0), 1), tick);
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Save();
    const auto sets = SetsSince(mark, NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(sets.size(), 1u);
    Bytes expected = loaded;
    // Record, snapshot, switch to live view and caption.
    expected[alarmrec::kHandleLen + alarmrec::kLinkDevAt + alarmrec::kDevActionAt] = 0x0F;
    EXPECT_EQ(sets[0].body, expected);
}

// A camera shown on a TV-wall output names that decoder channel in its TV-wall cells: the
// NVR holds camera 1 on the second output of the decoder "Wall" in Monday's first slot.
TEST_F(AlarmSaveTest, TheTvWallCellNamesTheDecoderChannelTheCameraIsShownOn) {
    const Bytes loaded = Held(1);
    Bytes held = loaded;
    uint8_t* entry = held.data() + alarmrec::kHandleLen + alarmrec::kLinkDevAt;
    constexpr uint16_t kTvWall = 0x100, kRecord = 0x01;
    constexpr uint8_t kWall = 200, kSecondOutput = 1;
    ASSERT_EQ(entry[alarmrec::kDevIdAt], 1);
    StoreLe16(entry + alarmrec::kDevActionAt, kRecord | kTvWall);
    entry[4] = kWall;  // the decoder device and, at 6, its channel
    StoreLe16(entry + 6, kSecondOutput);
    INVRDisp* disp = NcLibGetManagerDisp(ins)->GetNVRDisp();
    ASSERT_EQ(disp->SetSvrAlarm20(held.data(), held.data() + alarmrec::kHandleLen, 1) & 0xFFFF, 0);
    Open();
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(8, 1, 0), 1), " Wall-2");
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(8, 1, 0), 2), "");
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(0, 1, 0), 1), "   <i playback_download_flag_finish.png>");
    ASSERT_EQ(disp->SetSvrAlarm20(loaded.data(), loaded.data() + alarmrec::kHandleLen, 1) & 0xFFFF, 0);
}

// The TV-wall combo of a slot: the decoder's outputs by the NVR's numbers; choosing the second puts
// camera 1 on it in that slot, the first takes it off and keeps the output it had.
TEST_F(AlarmSaveTest, ACameraIsPutOnATvWallOutputByTheSlotsCombo) {
    const Bytes loaded = Held(1);
    Open();
    PickDown(h, "nvralarmmd_linkdevice_combo", 1);
    ASSERT_TRUE(ua::IsVisible(h, "nvralarmmd_md_tvwall_combo1"));
    auto* combo = dynamic_cast<CComboUI*>(wnd->m_PaintManager.FindControl("nvralarmmd_md_tvwall_combo1"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 5);  // none and the four outputs of the decoder "Wall"
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(std::string(combo->GetItemAt(2)->GetText()), "{x 0}{i nvr_decoder_online.png}{x 0} 02 Wall-2");
    EXPECT_EQ(std::string(combo->GetItemAt(2)->GetToolTip()), "02 Wall-2");
    EXPECT_TRUE(combo->IsEnabled());  // slot 1 is in use, slot 2 is not
    auto* unused = dynamic_cast<CComboUI*>(wnd->m_PaintManager.FindControl("nvralarmmd_md_tvwall_combo2"));
    ASSERT_NE(unused, nullptr);
    EXPECT_FALSE(unused->IsEnabled());
    PickItem(h, "nvralarmmd_md_tvwall_combo1", 2);
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(8, 1, 0), 1), " Wall-2");
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Save();
    auto sets = SetsSince(mark, NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(sets.size(), 1u);
    Bytes expected = loaded;
    uint8_t* entry = expected.data() + alarmrec::kHandleLen + alarmrec::kLinkDevAt;
    StoreLe16(entry + alarmrec::kDevActionAt, uint16_t(LoadLe16(entry + alarmrec::kDevActionAt) | 0x100));
    entry[4] = 200, entry[6] = 1;  // decoder 200, its second output
    EXPECT_EQ(sets[0].body, expected);

    PickItem(h, "nvralarmmd_md_tvwall_combo1", 0);
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(8, 1, 0), 1), "-");
    const size_t again = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Save();
    sets = SetsSince(again, NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(sets.size(), 1u);
    // The keys pass the first output on their way up: the entry keeps that one, off the wall.
    StoreLe16(entry + alarmrec::kDevActionAt, uint16_t(LoadLe16(entry + alarmrec::kDevActionAt) & ~0x100));
    entry[6] = 0;
    EXPECT_EQ(sets[0].body, expected);
    INVRDisp* disp = NcLibGetManagerDisp(ins)->GetNVRDisp();
    ASSERT_EQ(disp->SetSvrAlarm20(loaded.data(), loaded.data() + alarmrec::kHandleLen, 1) & 0xFFFF, 0);
}

// Select all switches every action of the link target in the day's slots in use and is
// unchecked by the next single edit: the NVR's buzzer, e-mail and outputs, then camera 1's
// actions with preset 1.
TEST_F(AlarmSaveTest, SelectAllSwitchesTheTargetsActionsInTheSlotsInUse) {
    const Bytes loaded = Held(1);
    Open();
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_selectall"));
    EXPECT_TRUE(Checked("nvralarm_md_nvremail_check1"));
    EXPECT_TRUE(Checked("nvralarm_md_output10_check1"));
    EXPECT_FALSE(Checked("nvralarm_md_buzzer_check2"));  // slot 2 is not in use
    EXPECT_EQ(LinkCell(alarmlink::NvrRowTag(alarmlink::kRowEmail), 1), "   <i playback_download_flag_finish.png>");
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_output10_check1"));
    EXPECT_FALSE(Checked("nvralarm_md_selectall"));
    PickDown(h, "nvralarmmd_linkdevice_combo", 1);
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_selectall"));
    EXPECT_TRUE(Checked("nvralarm_md_snap_check1"));
    EXPECT_TRUE(Checked("nvralarm_md_client_check1"));
    EXPECT_FALSE(Checked("nvralarm_md_rec_check2"));
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Save();
    const auto sets = SetsSince(mark, NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(sets.size(), 1u);
    const uint8_t* link = sets[0].body.data() + alarmrec::kHandleLen;
    EXPECT_EQ(LoadLe16(link + alarmrec::kLinkActionAt) & 0x24, 0x24);
    EXPECT_EQ(LoadLe16(link + alarmrec::kLinkOutputsAt) & 0x3FF, 0x1FF);  // all but output 10
    const uint8_t* entry = link + alarmrec::kLinkDevAt;
    ASSERT_EQ(entry[alarmrec::kDevIdAt], 1);
    // Record, snapshot, switch live, caption, preset, client and one-screen (the NVR has no
    // auxiliary outputs); the TV-wall action stays off.
    EXPECT_EQ(LoadLe16(entry + alarmrec::kDevActionAt), 0x141F);
    EXPECT_EQ(entry[alarmrec::kDevPresetAt], 1);
    EXPECT_EQ(
        std::vector<uint8_t>(sets[0].body.begin() + alarmrec::kHandleLen + alarmrec::kLinkLen, sets[0].body.end()),
        std::vector<uint8_t>(loaded.begin() + alarmrec::kHandleLen + alarmrec::kLinkLen, loaded.end()))
        << "more than Monday's first slot changed";
    INVRDisp* disp = NcLibGetManagerDisp(ins)->GetNVRDisp();
    ASSERT_EQ(disp->SetSvrAlarm20(loaded.data(), loaded.data() + alarmrec::kHandleLen, 1) & 0xFFFF, 0);
}

// A slot's preset: the typed number goes to camera 1's entry, the box ticks the preset action
// with it and the list shows the number; an emptied edit reads 1 again.
TEST_F(AlarmSaveTest, APresetTypedAndTickedGoesOutWithTheCamerasEntry) {
    const Bytes loaded = Held(1);
    Open();
    PickDown(h, "nvralarmmd_linkdevice_combo", 1);
    EXPECT_EQ(ua::GetText(h, "nvralarm_md_preset_edit1"), "1");
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_preset_edit1"));
    ua::PressKey(VK_END);
    ua::TypeText("2");
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_preset_check1"));
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(4, 1, 0), 1), "   12");
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_preset_edit1"));
    ua::PressKey(VK_END);
    ua::TypeText("9");
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(4, 1, 0), 1), "   129");
    for (int i = 0; i < 3; ++i) ua::PressKey(VK_BACK);
    EXPECT_EQ(ua::GetText(h, "nvralarm_md_preset_edit1"), "1");
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(4, 1, 0), 1), "   1");
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Save();
    const auto sets = SetsSince(mark, NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(sets.size(), 1u);
    Bytes expected = loaded;
    uint8_t* entry = expected.data() + alarmrec::kHandleLen + alarmrec::kLinkDevAt;
    StoreLe16(entry + alarmrec::kDevActionAt, uint16_t(LoadLe16(entry + alarmrec::kDevActionAt) | 0x10));
    entry[alarmrec::kDevPresetAt] = 1;
    EXPECT_EQ(sets[0].body, expected);
    INVRDisp* disp = NcLibGetManagerDisp(ins)->GetNVRDisp();
    ASSERT_EQ(disp->SetSvrAlarm20(loaded.data(), loaded.data() + alarmrec::kHandleLen, 1) & 0xFFFF, 0);
}

// Camera 1's Monday copied to camera 2's Tuesday: camera 2's setting is read from the NVR and
// goes out with only Tuesday's slots changed; camera 1, which records itself, makes camera 2
// record itself.
TEST_F(AlarmSaveTest, ADayCopiedToAnotherCameraGoesOutWithThatCamerasOtherDays) {
    using namespace alarmrec;
    Open();
    const Bytes one = Held(1), two = Held(2);
    PickDown(h, "nvralarm_md_copyto_source_combo", 2);  // "All", camera 1, camera 2
    PickDown(h, "nvralarm_md_copyto_week_combo", 2);
    EXPECT_EQ(ua::GetText(h, "nvralarm_md_copyto_week_combo"), LangStr(11133));
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_copytoall_btn"));
    AwaitReads(h);
    Save();
    const auto sets = SetsSince(mark, NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0].body[kHandleOriginAt], 2);
    Bytes expected = two;
    for (size_t n = 0; n < 4; ++n) {
        const size_t mon = n, tue = 4 + n;
        std::copy_n(&one[kHandleLen + kTimesAt + mon * kSlotLen], kSlotLen,
                    &expected[kHandleLen + kTimesAt + tue * kSlotLen]);
        std::copy_n(&one[kHandleLen + mon * kLinkLen], kLinkLen, &expected[kHandleLen + tue * kLinkLen]);
    }
    ASSERT_EQ(one[kHandleLen + kLinkDevAt + kDevIdAt], 1) << "camera 1 does not record itself";
    expected[kHandleLen + 4 * kLinkLen + kLinkDevAt + kDevIdAt] = 2;
    EXPECT_EQ(sets[0].body, expected);
}

TEST_F(AlarmSaveTest, FaceMatchSettingsAreReportedOnceInsteadOfResentAtEverySave) {
    // A firmware with the further kinds; the last of them, face match, has no weekly record
    // the NVR's dispatcher takes.
    const TAlarmNvrModel model{true, 20, 12900};
    Open(&model);
    PickDown(h, "nvralarmtypecombo", 15);
    ASSERT_EQ(wnd->m_nCurAlarmType, 15);
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_output5_check1"));
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Save();
    EXPECT_TRUE(SetsSince(mark, NC_NVR20_SET_SRVALARM_HANDLE_REQ).empty());
    EXPECT_EQ(ua::GetText(h, "nvrsrvalarmerrortips"), LangStr(50446));
    // Dropped, the edit is not reported again: the next save has nothing refused.
    wnd->ShowServiceTip(uint8_t(ins), "", false);
    Save();
    EXPECT_EQ(ua::GetText(h, "nvrsrvalarmerrortips"), LangStr(29112));
}

TEST_F(AlarmSaveTest, VideoLossGoesOutAsItsOwnLinkageWithoutASchedule) {
    Open();
    PickDown(h, "nvralarmtypecombo", 2);
    ASSERT_EQ(wnd->m_nCurAlarmType, CNVRAlarmManagerWnd::kAlarmTypeVl);
    EXPECT_TRUE(ua::IsVisible(h, "nvralarm_service_videoloss"));
    ASSERT_EQ(wnd->m_nCurSrcId, 1);
    ASSERT_TRUE(ua::Click(h, "nvralarm_vl_output4_check1"));
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Save();
    const auto sets = SetsSince(mark, NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(sets.size(), 1u);
    const Bytes& b = sets[0].body;
    ASSERT_EQ(b.size(), alarmrec::kHandleLen);
    EXPECT_EQ(b[alarmrec::kHandleTypeAt], 1);
    EXPECT_EQ(b[alarmrec::kHandleOriginAt], 1);
    EXPECT_EQ(b[alarmrec::kHandleModeAt], 1);
    EXPECT_EQ(b[alarmrec::kHandleLinkAt + alarmrec::kLinkOutputsAt], 0x08);
}

// The NVR's first alarm input with its buzzer switched, its day copied to every input and day
// of the NVR: all eighteen inputs go out with that buzzer on every day; a camera's video loss copied to every
// camera goes out for each camera with the camera's own origin.
TEST_F(AlarmSaveTest, AlarmInputAndVideoLossCopiesReachEveryTarget) {
    using namespace alarmrec;
    Open();
    PickDown(h, "nvralarmtypecombo", 1);
    ASSERT_EQ(wnd->m_nCurAlarmType, CNVRAlarmManagerWnd::kAlarmTypeAi);
    PickDown(h, "nvralarmsourcecombo", -1);
    ASSERT_EQ(wnd->m_nCurSrcId, 0);
    ASSERT_TRUE(ua::Click(h, "nvralarm_ai_buzzer_check1"));
    const uint16_t buzzer = Checked("nvralarm_ai_buzzer_check1") ? kActionBuzzer : 0;
    PickDown(h, "nvralarm_ai_copyto_source_combo", 1);  // "All", then the NVR
    auto* inputs = dynamic_cast<CComboUI*>(wnd->m_PaintManager.FindControl("nvralarm_ai_copyto_source_chn_combo"));
    ASSERT_TRUE(inputs);
    EXPECT_EQ(inputs->GetCount(), 19) << "all inputs and the NVR's eighteen";
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvralarm_ai_copytoall_btn"));
    AwaitReads(h);
    Save();
    auto sets = SetsSince(mark, NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(sets.size(), 18u);
    for (size_t i = 0; i < sets.size(); ++i) {
        const Bytes& b = sets[i].body;
        EXPECT_EQ(b[kHandleTypeAt], 3);
        EXPECT_EQ(b[kHandleOriginAt], 0);
        EXPECT_EQ(b[kHandleDetailAt], i) << "inputs in order";
        for (size_t day = 0; day < 7; ++day)
            EXPECT_EQ(LoadLe16(&b[kHandleLen + day * 4 * kLinkLen + kLinkActionAt]) & kActionBuzzer, buzzer)
                << "input " << i << " day " << day;
    }

    PickDown(h, "nvralarmtypecombo", 1);
    ASSERT_EQ(wnd->m_nCurAlarmType, CNVRAlarmManagerWnd::kAlarmTypeVl);
    ASSERT_TRUE(ua::Click(h, "nvralarm_vl_output4_check1"));
    EXPECT_EQ(LinkCell(alarmlink::NvrRowTag(4), 1, "nvralarmmd_vl_linkage_list"),
              "   <i playback_download_flag_finish.png>");
    EXPECT_EQ(LinkCell(alarmlink::NvrRowTag(4), 2, "nvralarmmd_vl_linkage_list"), "");
    const size_t vl = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvralarm_vl_copytoall_btn"));
    AwaitReads(h);
    Save();
    sets = SetsSince(vl, NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    const size_t cameras = AlarmChannelsOf(Lib()).size();
    ASSERT_EQ(sets.size(), cameras);
    for (size_t k = 0; k < sets.size(); ++k) {
        EXPECT_EQ(sets[k].body[kHandleOriginAt], k + 1);
        EXPECT_EQ(sets[k].body[kHandleLinkAt + kLinkOutputsAt], 0x08);
    }
}

// The camera panel's columns by the NVR's model: model set D numbers its auxiliary outputs
// from firmware 12825; an older legacy-snapshot firmware has no snapshot or one-screen column.
TEST_F(AlarmSaveTest, TheCameraPanelsColumnsFollowTheNvrsModel) {
    const struct {
        TAlarmNvrModel model;
        bool snap, oneScreen;
        int aux, hdmi;  // the label's string, 0 when not checked
    } cases[] = {
        {{true, 116, 12900}, true, true, 43004, 43005},
        {{true, 116, 12800}, true, true, 43002, 43003},
        {{true, 100, 12830}, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.model.nTypeCode) + " " + std::to_string(c.model.wVersion);
        Open(&c.model);
        PickDown(h, "nvralarmmd_linkdevice_combo", 1);
        ASSERT_TRUE(ua::IsVisible(h, "nvralarm_md_rec_check1")) << what;
        EXPECT_EQ(ua::IsVisible(h, "nvralarm_md_snap"), c.snap) << what;
        EXPECT_EQ(ua::IsVisible(h, "nvralarm_md_snap_check4"), c.snap) << what;
        EXPECT_EQ(ua::IsVisible(h, "nvralarm_md_onescreen_name"), c.oneScreen) << what;
        EXPECT_EQ(ua::IsVisible(h, "nvralarm_md_onescreen_check1"), c.oneScreen) << what;
        if (c.aux) {
            EXPECT_TRUE(ua::IsVisible(h, "nvralarm_md_auxiliary_check1")) << what;
            EXPECT_EQ(ua::GetText(h, "nvralarm_md_auxiliary"), LangStr(c.aux)) << what;
            EXPECT_EQ(ua::GetText(h, "nvralarm_md_auxiliary_hdmi"), LangStr(c.hdmi)) << what;
        }
        // Every shown box lies inside the window, under its column's label.
        RECT client{};
        ::GetClientRect(h, &client);
        const struct {
            const char *label, *box;
        } columns[] = {{"nvralarm_md_snap", "nvralarm_md_snap_check%d"},
                       {"nvralarm_md_swicthlive", "nvralarm_md_swicthlive_check%d"},
                       {"nvralarm_md_caption", "nvralarm_md_caption_check%d"},
                       {"nvralarm_md_preset", "nvralarm_md_preset_check%d"},
                       {"nvralarm_md_tvwall", "nvralarmmd_md_tvwall_combo%d"},
                       {"nvralarm_md_auxiliary", "nvralarm_md_auxiliary_check%d"},
                       {"nvralarm_md_auxiliary_hdmi", "nvralarm_md_auxiliary_hdmi_check%d"},
                       {"nvralarm_md_onescreen_name", "nvralarm_md_onescreen_check%d"}};
        for (const auto& col : columns) {
            if (!ua::IsVisible(h, col.label)) continue;
            const RECT label = PosOf(col.label);
            EXPECT_LE(label.right, client.right) << what << " " << col.label;
            for (int slot = 1; slot <= 4; ++slot) {
                char name[64];
                std::snprintf(name, sizeof name, col.box, slot);
                const RECT box = PosOf(name);
                EXPECT_TRUE(ua::IsVisible(h, name)) << what << " " << name;
                EXPECT_EQ(box.left, label.left) << what << " " << name;
                EXPECT_LE(box.right, client.right) << what << " " << name;
            }
        }
        ::DestroyWindow(h);
        ua::PumpMessages();
    }
    // The auxiliary output of camera 1 ticked in slot 1 is listed for that slot.
    Open(&cases[0].model);
    PickDown(h, "nvralarmmd_linkdevice_combo", 1);
    ASSERT_FALSE(Checked("nvralarm_md_auxiliary_check1"));
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_auxiliary_check1"));
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(9, 1, 0), 1), "   <i playback_download_flag_finish.png>");
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(9, 1, 0), 2), "");
}

// The action word of a device's first entry in a linkage, -1 without an entry.
int DevActions(const uint8_t* link, uint8_t dev) {
    using namespace alarmrec;
    for (size_t i = 0; i < kDevs; ++i)
        if (link[kLinkDevAt + i * kDevLen + kDevIdAt] == dev)
            return LoadLe16(link + kLinkDevAt + i * kDevLen + kDevActionAt);
    return -1;
}

// The linked camera's actions copied on the alarm-input page to one camera, and on the
// video-loss page to every camera: the copies are listed and go out with the save.
TEST_F(AlarmSaveTest, ALinkedCamerasActionsAreCopiedOnTheInputAndVideoLossPages) {
    using namespace alarmrec;
    const std::string tick = "   <i playback_download_flag_finish.png>";
    Open();
    PickDown(h, "nvralarmtypecombo", 1);
    ASSERT_EQ(wnd->m_nCurAlarmType, CNVRAlarmManagerWnd::kAlarmTypeAi);
    PickDown(h, "nvralarmsourcecombo", -1);
    ASSERT_EQ(wnd->m_nCurSrcId, 0);
    if (!Checked("nvralarm_ai_scheduleslot1")) {
        ASSERT_TRUE(ua::Click(h, "nvralarm_ai_scheduleslot1"));
    }
    PickDown(h, "nvralarmai_linkdevice_combo", 1);  // NVR, camera 1
    ASSERT_TRUE(ua::IsVisible(h, "nvralarm_ai_rec_check1"));
    if (!Checked("nvralarm_ai_rec_check1")) {
        ASSERT_TRUE(ua::Click(h, "nvralarm_ai_rec_check1"));
    }
    ASSERT_TRUE(ua::Click(h, "nvralarm_ai_snap_check1"));
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(1, 2, 0), 1, "nvralarmmd_ai_linkage_list"), "-")
        << "camera 2 not linked";
    PickDown(h, "nvralarmmd_ai_copy_combo", 2);  // "All", camera 1, camera 2
    ASSERT_TRUE(ua::Click(h, "nvralarmmd_ai_copybtn"));
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(0, 2, 0), 1, "nvralarmmd_ai_linkage_list"), tick);
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(1, 2, 0), 1, "nvralarmmd_ai_linkage_list"),
              LinkCell(alarmlink::CameraRowTag(1, 1, 0), 1, "nvralarmmd_ai_linkage_list"));
    size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Save();
    auto sets = SetsSince(mark, NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(sets.size(), 1u);
    const uint8_t* slot1 = &sets[0].body[kHandleLen];
    ASSERT_EQ(DevActions(slot1, 1) & 0x01, 0x01);
    EXPECT_EQ(DevActions(slot1, 2), DevActions(slot1, 1));

    // Video loss of camera 1: camera 2 records; copied to every camera, camera 1 records too.
    PickDown(h, "nvralarmtypecombo", 1);
    ASSERT_EQ(wnd->m_nCurAlarmType, CNVRAlarmManagerWnd::kAlarmTypeVl);
    ASSERT_EQ(wnd->m_nCurSrcId, 1);
    PickDown(h, "nvralarmvl_linkdevice_combo", 2);  // NVR, camera 1, camera 2
    EXPECT_FALSE(ua::IsVisible(h, "nvralarm_vl_buzzer_check1"));
    ASSERT_TRUE(ua::IsVisible(h, "nvralarm_vl_rec_check1"));
    if (!Checked("nvralarm_vl_rec_check1")) {
        ASSERT_TRUE(ua::Click(h, "nvralarm_vl_rec_check1"));
    }
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(0, 2, 0), 1, "nvralarmmd_vl_linkage_list"), tick);
    ASSERT_TRUE(ua::Click(h, "nvralarmmd_vl_copybtn"));  // "All" is chosen
    EXPECT_EQ(LinkCell(alarmlink::CameraRowTag(0, 1, 0), 1, "nvralarmmd_vl_linkage_list"), tick);
    mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Save();
    sets = SetsSince(mark, NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(sets.size(), 1u);
    const uint8_t* link = &sets[0].body[kHandleLinkAt];
    EXPECT_EQ(sets[0].body[kHandleOriginAt], 1);
    ASSERT_EQ(DevActions(link, 2) & 0x01, 0x01);
    EXPECT_EQ(DevActions(link, 1), DevActions(link, 2));
    // Back on the NVR, its boxes return.
    PickDown(h, "nvralarmvl_linkdevice_combo", -2);
    EXPECT_TRUE(ua::IsVisible(h, "nvralarm_vl_buzzer_check1"));
    EXPECT_FALSE(ua::IsVisible(h, "nvralarm_vl_rec_check1"));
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

// The history row's play icon opens the record play window on the alarm's camera; the window
// mirrors the alarm pane it is given and its tip clears itself.
TEST_F(AlarmListTest, HistoryPlayIconOpensTheRecordPlayWindowOnTheAlarmsCamera) {
    TAlarmRecPaneView pane;
    std::vector<std::pair<int, int>> played;
    std::vector<EAlarmPaneCmd> commands;
    recPlay = [&] {
        TNvrAlarmRecPlayEnv e;
        e.pane = [&] { return pane; };
        e.playCamera = [&](uint8_t, uint8_t dev, uint8_t chn, const uint8_t*) { played.push_back({dev, chn}); };
        e.command = [&](EAlarmPaneCmd c) { commands.push_back(c); };
        return e;
    };
    Open();
    ASSERT_TRUE(ua::Click(h, "nvralarmmode_history"));
    ASSERT_TRUE(Query("nvrhisalarm_query_btn", "nvralarmhisstatuslist", 20));
    auto* list = dynamic_cast<CListUI*>(wnd->m_PaintManager.FindControl("nvralarmhisstatuslist"));
    CControlUI* header = wnd->m_PaintManager.FindControl("nvrhisalarmplay");
    ASSERT_TRUE(list && header);
    int row = -1;
    for (int i = 0; i < list->GetCount() && row < 0; ++i)
        if (auto* r = dynamic_cast<CListTextElementUI*>(list->GetItemAt(i)); r && std::string(r->GetText(5)) != "")
            row = i;
    ASSERT_GE(row, 0) << "no history alarm with a camera";
    const uint8_t dev = wnd->m_atHisAlarm[size_t(row)][21];
    const RECT r = list->GetItemAt(row)->GetPos(), hp = header->GetPos();
    // A click beside the icon opens nothing.
    ASSERT_TRUE(ua::ClickAt(h, POINT{hp.left + 40, (r.top + r.bottom) / 2}));
    ua::PumpMessages();
    EXPECT_EQ(wnd->m_pRecPlayWnd, nullptr);
    ASSERT_TRUE(ua::ClickAt(h, POINT{hp.left + 20, (r.top + r.bottom) / 2}));
    ASSERT_TRUE(PumpUntil([&] { return wnd->m_pRecPlayWnd != nullptr; }));
    CNVRAlarmRecPlayWnd* play = wnd->m_pRecPlayWnd;
    const HWND ph = play->GetHWND();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], std::make_pair(int(dev), 0));
    auto* cams = dynamic_cast<CListUI*>(play->m_PaintManager.FindControl("nvralarmhisplaylist"));
    ASSERT_TRUE(cams);
    ASSERT_EQ(cams->GetCount(), 1);
    EXPECT_EQ(cams->GetItemAt(0)->GetTag(), 0x06000000u | uint32_t(ins) << 16 | uint32_t(dev) << 8);
    // Empty pane: no play buttons, zero time.
    EXPECT_FALSE(ua::IsVisible(ph, "alarmplayctrlplay"));
    EXPECT_EQ(ua::GetText(ph, "alarmplaytoolbartimeinfo"), "00:00:00/00:00:00");
    // Ready: the play button alone, the camera name with the ready text.
    pane.byState = kPaneReady;
    wnd->UpdateRecPlayWnd();
    ASSERT_TRUE(ua::IsVisible(ph, "alarmplayctrlplay"));
    EXPECT_FALSE(ua::IsVisible(ph, "alarmplayctrlstop"));
    EXPECT_NE(ua::GetText(ph, "alarmplaytoolbarcameraname").find(LangStr(51403)), std::string::npos);
    ASSERT_TRUE(ua::Click(ph, "alarmplayctrlplay"));
    ASSERT_EQ(commands, std::vector<EAlarmPaneCmd>{EAlarmPaneCmd::Play});
    // Playing at double speed: every button, the speed in the name, the progress shown.
    pane.byState = kPanePlaying, pane.nPlayType = 11, pane.nStep = 60, pane.bInWindow = true;
    pane.dwTotal = 3725, pane.dwPosition = 61;
    wnd->UpdateRecPlayWnd();
    wnd->UpdateRecPlayProgress();
    EXPECT_TRUE(ua::IsVisible(ph, "alarmplayctrlstop"));
    EXPECT_NE(ua::GetText(ph, "alarmplaytoolbarcameraname").find(LangStr(51407)), std::string::npos);
    EXPECT_EQ(ua::GetText(ph, "alarmplaytoolbartimeinfo"), "00:01:01/01:02:05");
    ASSERT_TRUE(ua::Click(ph, "alarmplayctrlfast"));
    EXPECT_EQ(commands.back(), EAlarmPaneCmd::Faster);
    // A tip stays five seconds.
    wnd->ShowRecPlayTip("no record", true);
    EXPECT_EQ(ua::GetText(ph, "nvralarmhisplaytips"), "no record");
    ua::AdvanceClock(5100);
    ASSERT_TRUE(PumpUntil([&] { return ua::GetText(ph, "nvralarmhisplaytips").empty(); }, 3000));
    // Closing stops the pane and forgets the window.
    ASSERT_TRUE(ua::Click(ph, "nvralarmrecplayclosebtn"));
    ASSERT_TRUE(PumpUntil([&] { return wnd->m_pRecPlayWnd == nullptr; }));
    EXPECT_EQ(commands.back(), EAlarmPaneCmd::Stop);
}

namespace {

// The service page's settings against nvrsim with the window thread's waits for the NVR
// counted from the window's opening on.
class AlarmReadTest : public AlarmSaveTest {
protected:
    void TearDown() override {
        NcLibSetSynWaitHook(nullptr);
        AlarmSaveTest::TearDown();
    }
    void CountWaits() {
        UikitSetUiThread();
        NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
        UikitResetUiThreadWaits();
    }
    void ExpectNoWaits() {
        std::string names;
        for (const std::string& n : UikitUiThreadWaitNames()) names += n + " ";
        EXPECT_EQ(UikitUiThreadWaits(), 0u) << names;
    }
    // The NVR stays silent to the settings' reads: the instance's response timer gives each
    // up and frees the NVR's wait slot for the next one, well before the reader would.
    static void ReadWaits(TNcLibTimings& t) {
        t.dwWaitSteps = 10;
        t.dwWaitStepMs = 200;
    }
    std::string Silent() {
        Cfg()->m_dwRspTimeout = 300;
        return "fault " + std::to_string(NC_NVR20_GET_SRVALARM_HANDLE_REQ) + " silent";
    }
    // The page takes neither edits nor a save while it is read.
    void ExpectBusy(bool busy) {
        EXPECT_EQ(ua::IsVisible(h, "nvralarmbusy"), busy);
        EXPECT_EQ(ua::IsEnabled(h, "nvralarmsvr_save_btn"), !busy);
        EXPECT_EQ(ua::IsEnabled(h, "nvralarm_service_detection"), !busy);
        EXPECT_EQ(ua::IsEnabled(h, "nvralarmsourceotheredit"), !busy);
    }
};

TEST_F(AlarmReadTest, ThePanesAndTheCopiesReadTheNvrWithoutWaitingOnTheWindowThread) {
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("clear all"), "ok");
    CountWaits();
    Open();
    ExpectBusy(false);
    EXPECT_EQ(ua::GetText(h, "nvralarmbusy"), LangStr(65100));
    // The seeded motion setting of camera 1 shows.
    EXPECT_TRUE(Checked("nvralarm_md_scheduleslot1"));
    EXPECT_TRUE(Checked("nvralarm_md_buzzer_check1"));
    // Alarm input and video loss, and a copy to every camera, whose settings are read first.
    PickDown(h, "nvralarmtypecombo", 1);
    ASSERT_EQ(wnd->m_nCurAlarmType, CNVRAlarmManagerWnd::kAlarmTypeAi);
    PickDown(h, "nvralarmtypecombo", 1);
    ASSERT_EQ(wnd->m_nCurAlarmType, CNVRAlarmManagerWnd::kAlarmTypeVl);
    ASSERT_TRUE(ua::Click(h, "nvralarm_vl_output4_check1"));
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvralarm_vl_copytoall_btn"));
    AwaitReads(h);
    Save();
    EXPECT_EQ(SetsSince(mark, NC_NVR20_SET_SRVALARM_HANDLE_REQ).size(), AlarmChannelsOf(Lib()).size());
    // The system and alarm-input panes read theirs the same way.
    for (const char* tab : {"nvralarmmode_system", "nvralarmmode_input"}) {
        const size_t before = corvane_test::CNvrSimEnv::Get()->Requests().size();
        ASSERT_TRUE(ua::Click(h, tab));
        AwaitReads(h);
        EXPECT_GT(corvane_test::CNvrSimEnv::Get()->Requests().size(), before) << tab;
    }
    ExpectNoWaits();
    EXPECT_NE(ua::GetText(h, "nvrsrvalarmerrortips"), LangStr(65110));
}

TEST_F(AlarmReadTest, ASilentNvrLeavesTheWindowResponsiveAndItsTimeOutIsTold) {
    const corvane_test::CNcLibTimingsScope waits(ReadWaits);
    auto* env = corvane_test::CNvrSimEnv::Get();
    ASSERT_EQ(env->Control(Silent()), "ok");
    CountWaits();
    settle = false;
    Open();
    // The window is up at once, the page empty under the busy sign.
    ASSERT_TRUE(wnd->Loading());
    ExpectBusy(true);
    EXPECT_FALSE(Checked("nvralarm_md_scheduleslot1"));
    // It takes the choice of another type meanwhile; the last type chosen is the one shown.
    ASSERT_TRUE(ua::Click(h, "nvralarmtypecombo"));
    ua::PressKey(VK_DOWN);
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    ASSERT_EQ(wnd->m_nCurAlarmType, CNVRAlarmManagerWnd::kAlarmTypeAi);
    EXPECT_TRUE(ua::IsVisible(h, "nvralarm_service_alarminput"));
    ASSERT_TRUE(PumpUntil([&] { return !wnd->Loading(); }));
    ExpectBusy(false);
    EXPECT_EQ(ua::GetText(h, "nvrsrvalarmerrortips"), LangStr(65110));
    EXPECT_TRUE(ua::IsVisible(h, "nvralarm_service_alarminput"));
    ExpectNoWaits();

    // The NVR speaks again: the type chosen anew reads it and shows the seeded setting.
    ASSERT_EQ(env->Control("clear all"), "ok");
    PickItem(h, "nvralarmtypecombo", 0);
    ASSERT_EQ(wnd->m_nCurAlarmType, CNVRAlarmManagerWnd::kAlarmTypeMd);
    EXPECT_TRUE(Checked("nvralarm_md_scheduleslot1"));
    ExpectNoWaits();
}

// The snapshot-full limit is 1 to 255: a save with another number, or none, is refused by a
// balloon at the edit and sends nothing; one within is sent as typed, away from the window
// thread, and told by "Saved." above the save button.
TEST_F(AlarmReadTest, TheSnapshotLimitIsSavedWithinOneTo255WithoutWaitingOnTheWindowThread) {
    auto* env = corvane_test::CNvrSimEnv::Get();
    // The NVR's own limit shows.
    ASSERT_EQ(env->Control("value " + std::to_string(NVR20_NC_GET_ALARMLIMIT_ACK) + " 000000000000000032000000"), "ok");
    CountWaits();
    Open();
    ASSERT_TRUE(ua::Click(h, "nvralarmmode_system"));
    AwaitReads(h);
    EXPECT_EQ(ua::GetText(h, "nvrsysalarm_snapfull_limit_edit"), "50");
    char range[128];
    std::snprintf(range, sizeof range, LangStr(238), 1, 255);
    const struct {
        const char* typed;
        int sent;  // 0: refused
    } cases[] = {{"", 0}, {"0", 0}, {"256", 0}, {"999", 0}, {"199", 199}, {"1", 1}, {"255", 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeLimit(c.typed);
        const size_t mark = env->Requests().size();
        ASSERT_TRUE(ua::Click(h, "nvralarmsys_save_btn"));
        ua::PumpMessages();
        if (!c.sent) {
            EXPECT_FALSE(wnd->Loading());
            EXPECT_TRUE(ua::IsVisible(h, "nvralarm_error_tip"));
            EXPECT_EQ(Balloon("nvralarm_error_tip"), Bare(range));
            EXPECT_EQ(ua::GetText(h, "nvrsysalarm_snapfull_limit_edit"), c.typed);
            EXPECT_TRUE(SetsSince(mark, NC_NVR_SET_ALLDEVALARM_HANDLE_REQ).empty());
            continue;
        }
        // The simulator's log of the alarm settings may come a moment after the window's end.
        ASSERT_TRUE(
            PumpUntil([&] { return !wnd->Loading() && !SetsSince(mark, NC_NVR_SET_ALLDEVALARM_HANDLE_REQ).empty(); }));
        const auto limits = SetsSince(mark, NC_NVR20_SET_ALARMLIMIT_REQ);
        ASSERT_EQ(limits.size(), 1u);
        EXPECT_EQ(limits[0].body, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, uint8_t(c.sent), 0, 0, 0}));
        EXPECT_EQ(SetsSince(mark, NC_NVR_SET_ALLDEVALARM_HANDLE_REQ).size(), 1u);
        EXPECT_FALSE(ua::IsVisible(h, "nvralarm_error_tip"));
        EXPECT_TRUE(ua::IsVisible(h, "nvralarm_success_tip"));
        EXPECT_EQ(Balloon("nvralarm_success_tip"), Bare(LangStr(29112)));
    }
    // The same limit again sends no limit.
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvralarmsys_save_btn"));
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(mark, NC_NVR_SET_ALLDEVALARM_HANDLE_REQ).empty(); }));
    EXPECT_TRUE(SetsSince(mark, NC_NVR20_SET_ALARMLIMIT_REQ).empty());
    ExpectNoWaits();
}

// Each pane's save ends with its message: "Saved." when the NVR took it, a refusal told and
// the change sent again by the next save.
TEST_F(AlarmReadTest, EachPaneTellsTheEndOfItsSave) {
    auto* env = corvane_test::CNvrSimEnv::Get();
    CountWaits();
    Open();
    // The service pane, in its tip line.
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_buzzer_check1"));
    Save();
    EXPECT_EQ(ua::GetText(h, "nvrsrvalarmerrortips"), LangStr(29112));
    ASSERT_TRUE(ua::Click(h, "nvralarm_md_buzzer_check1"));
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR20_SET_SRVALARM_HANDLE_REQ) + " nack 5 1"), "ok");
    Save();
    EXPECT_EQ(ua::GetText(h, "nvrsrvalarmerrortips"), LangStr(29116));
    size_t mark = env->Requests().size();
    Save();
    EXPECT_EQ(SetsSince(mark, NC_NVR20_SET_SRVALARM_HANDLE_REQ).size(), 1u);
    EXPECT_EQ(ua::GetText(h, "nvrsrvalarmerrortips"), LangStr(29112));
    // The alarm-input pane, above its save button.
    ASSERT_TRUE(ua::Click(h, "nvralarmmode_input"));
    AwaitReads(h);
    ASSERT_TRUE(ua::Click(h, "nvralarminput_index1_disable"));
    ASSERT_TRUE(ua::Click(h, "nvralarminput_save_btn"));
    ASSERT_TRUE(PumpUntil([&] { return !wnd->Loading(); }));
    EXPECT_TRUE(ua::IsVisible(h, "nvralarm_success_tip"));
    EXPECT_EQ(Balloon("nvralarm_success_tip"), Bare(LangStr(29112)));
    // The system pane: a limit the NVR refuses is told and kept for the next save.
    ASSERT_TRUE(ua::Click(h, "nvralarmmode_system"));
    AwaitReads(h);
    TypeLimit("42");
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR20_SET_ALARMLIMIT_REQ) + " nack 5 1"), "ok");
    ASSERT_TRUE(ua::Click(h, "nvralarmsys_save_btn"));
    ASSERT_TRUE(PumpUntil([&] { return !wnd->Loading(); }));
    EXPECT_TRUE(ua::IsVisible(h, "nvralarm_error_tip"));
    EXPECT_NE(Balloon("nvralarm_error_tip"), "");
    EXPECT_NE(Balloon("nvralarm_error_tip"), Bare(LangStr(29112)));
    mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvralarmsys_save_btn"));
    ASSERT_TRUE(PumpUntil([&] { return !wnd->Loading(); }));
    EXPECT_EQ(SetsSince(mark, NC_NVR20_SET_ALARMLIMIT_REQ).size(), 1u);
    EXPECT_EQ(Balloon("nvralarm_success_tip"), Bare(LangStr(29112)));
    ExpectNoWaits();
}

TEST_F(AlarmReadTest, TheWindowClosesWhileItWaitsAndTheNextOneReadsTheNvr) {
    const corvane_test::CNcLibTimingsScope waits(ReadWaits);
    auto* env = corvane_test::CNvrSimEnv::Get();
    ASSERT_EQ(env->Control(Silent()), "ok");
    settle = false;
    Open();
    ASSERT_TRUE(wnd->Loading());
    ASSERT_TRUE(ua::Click(h, "nvralarmmanagerclosebtn"));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    h = nullptr;
    // The next window's reads run once the first one's have ended.
    ASSERT_EQ(env->Control("clear all"), "ok");
    closed = false;
    settle = true;
    Open();
    EXPECT_TRUE(Checked("nvralarm_md_scheduleslot1"));
    EXPECT_EQ(ua::GetText(h, "nvrsrvalarmerrortips"), "");
}

}  // namespace
