// Record playback on a wall output, by real input in the main window against the simulated
// NVR: the playback window opened from an output pane's button, a camera chosen in its list,
// the records of the simulator played on the output, and what the NVR's replies then leave on
// the window's time scale and the output's status label.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_test_support.h"
#include "client/playback/playback_main_page.h"
#include "client/playback/playback_tab.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/monitor_list.h"
#include "compat/uitk/tree.h"
#include "client/tvwall/tv_wall_body.h"
#include "client/tvwall/tv_wall_page.h"
#include "client/tvwall/tv_wall_pane_parts.h"
#include "client/tvwall/tv_wall_play_task.h"
#include "client/tvwall/tv_wall_playback_wnd.h"
#include "client/tvwall/tv_wall_rec_scale.h"
#include "client/uikit/multi_item_list.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/nvrsim/sim_host.h"
#include "testing/nvrsim/sim_options.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

constexpr uint32_t kDay = 86400;

class MainFrameTvWallPlayback : public frametest::HeadlessFrameTest {
protected:
    void TearDown() override {
        if (wnd && IsWindow(wnd)) {
            ua::Click(wnd, "tvwallplaybackclosebtn");
            PumpUntil([&] { return !IsWindow(wnd); });
        }
        if (IsWindow(hwnd_)) {
            PostMessageA(hwnd_, WM_CLOSE, 1, 0);
            ua::PumpMessages();
        }
        CMainFrame::UninitLibs();
        nvrsim::SetSimRecords({});
        nvrsim::CNvrSim::Instance().Reset();
        frametest::HeadlessFrameTest::TearDown();
    }
    bool PumpUntil(const std::function<bool()>& done) {
        return corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return done();
            },
            30000);
    }
    static size_t Requests(uint16_t event) {
        size_t n = 0;
        for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests()) n += r.wEvent == event;
        return n;
    }
    // The simulated NVR with its wall decoder logged in, the TV-wall page shown with it as the
    // wall NVR, and the playback window opened from the first output pane's button.
    void OpenPlaybackWnd(bool secondNvr = false) {
        ASSERT_TRUE(f_->InitLibs());
        nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
        sim.Reset();
        nvrsim::TSimConfig config = sim.Config();
        nvrsim::TSimDevice wall;
        ASSERT_TRUE(nvrsim::ParseSimDecoder("200:Wall:online:127.0.0.1:4", &wall));
        config.decoders.push_back(wall);
        sim.Configure(config);
        const uint16_t simPort = sim.Start(0);
        ASSERT_NE(simPort, 0);
        ASSERT_TRUE(f_->PostInitWindow());
        bool sawLogin = false;
        if (secondNvr) {
            // A second entry of the address book for the same simulator, logged in with it.
            static uint16_t s_port;
            static CMainFrame* s_frame;
            s_port = simPort;
            s_frame = f_;
            SetTimer(hwnd_, 0x7779, 200, [](HWND h, UINT, UINT_PTR, DWORD) {
                if (!ua::FindWindowByClassOrTitle(nullptr, "LocalUserLogInOut")) return;
                KillTimer(h, 0x7779);
                TNvrInfo r{};
                r.NcUserId = 1;
                std::strcpy(r.AreaName, "default");
                std::strcpy(r.NvrName, "sim2");
                std::strcpy(r.NvrAddr, "127.0.0.1");
                r.NvrPort = s_port;
                std::strcpy(r.NvrUserName, "admin");
                std::strcpy(r.NvrPwd, "admin123");
                r.IsSavNvrUserName = r.IsSavNvrPwd = r.IsAutoConnect = 1;
                EXPECT_EQ(NcDataAddNvr(&r, s_frame->DataCenter()->Database()), NCDATA_OK);
            });
        }
        frametest::LogInWithSimNvrSoon(f_, simPort, 260, &sawLogin);
        ua::AdvanceClock(300);
        ua::PumpMessages();
        ASSERT_TRUE(sawLogin);
        const auto& autos = f_->AutoConnect()->AutoConnectList();
        ASSERT_EQ(autos.size(), secondNvr ? 2u : 1u);
        ins = uint16_t(autos[0].dwInsId);
        if (secondNvr) other = uint16_t(autos[1].dwInsId);
        ua::AdvanceClock(3500);
        ua::PumpMessages();
        CNcNvrData* nvr = f_->DataCenter()->GetNvrData(ins);
        ASSERT_NE(nvr, nullptr);
        if (secondNvr) {
            ASSERT_TRUE(PumpUntil([&] {
                ua::AdvanceClock(500);
                CNcNvrData* d = f_->DataCenter()->GetNvrData(other);
                return d && d->GetLibData() && d->GetLibData()->GetConnState() == 4;
            })) << "the second NVR's login does not go through";
        }
        page = f_->TvWallPage();
        // Both NVRs' rows in the wall tree before the double click: the rows stand in name
        // order, and a row that comes later pushes the ones after it down, under the pointer.
        ASSERT_TRUE(PumpUntil([&] {
            CNCLibData* lib = nvr->GetLibData();
            return lib && lib->GetConnState() == 4 && lib->GetDecChnCount() > 0 &&
                   page->FindTvWallNvrItem(ins, nullptr, nullptr) &&
                   (!secondNvr || page->FindTvWallNvrItem(other, nullptr, nullptr));
        }));
        // A window tall enough for the simulated wall's outputs, which lie low on it.
        ASSERT_TRUE(MoveWindow(hwnd_, 0, 0, 1920, 1200, TRUE));
        ASSERT_TRUE(ua::Click(hwnd_, "tvwallfunc"));
        ua::PumpMessages();
        TDevTreeNode* node = nullptr;
        ASSERT_TRUE(page->FindTvWallNvrItem(ins, nullptr, &node));
        ASSERT_TRUE(ua::DoubleClick(hwnd_, node->row));
        ASSERT_TRUE(PumpUntil([&] { return page->TvWallNvr() == nvr && !page->TvWallPicking(); }))
            << "the wall NVR taken: " << (page->TvWallNvr() ? page->TvWallNvr()->NvrName : "none");
        // The scheme that runs on the wall, chosen in the list: its outputs can play records.
        const int running = page->CurrentTvWallScheme();
        ASSERT_GE(running, 0);
        auto* list = static_cast<CMultiItemTypeListUI*>(ua::FindControl(hwnd_, "TvwallSchemeList"));
        ASSERT_NE(list, nullptr);
        CControlUI* row = nullptr;
        for (int i = 0; i < list->GetCount() && !row; ++i) {
            TMultiListNode* n = CMultiItemTypeListUI::NodeOfRow(list->GetItemAt(i));
            if (n && n->kind == MULTI_ITEM_TVWALL_SCHEME && int(n->value1) == running) row = list->GetItemAt(i);
        }
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(ua::Click(hwnd_, row));
        CTVWallBodyUI* body = page->TvWallBody();
        ASSERT_NE(body, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return body->Scheme() == running && body->PaneCount() > 0; }));
        // An output pane in the body's visible part: the wall is wider than the body, and a
        // press on the right end of its scroll bar pages to the panes further right.
        const RECT shown = body->GetPos();
        const int bar = shown.bottom - CTVWallBodyUI::kHScrollHeight;
        CControlUI* play = nullptr;
        for (int step = 0; step < 8 && !play; ++step) {
            for (int i = 0; i < body->PaneCount() && !play; ++i) {
                CControlUI* b = TvWallPanePart(body->GetItemAt(i), "TvChnPlayback");
                const RECT r = b ? b->GetPos() : RECT{};
                if (b && b->IsEnabled() && r.left >= shown.left && r.right <= shown.right && r.top >= shown.top &&
                    r.bottom <= bar) {
                    play = b;
                    pane = body->GetItemAt(i);
                }
            }
            if (!play) {
                ASSERT_TRUE(ua::ClickAt(hwnd_, POINT{shown.right - 3, bar + 4}));
            }
        }
        ASSERT_NE(play, nullptr);
        ASSERT_TRUE(ua::Click(hwnd_, play));
        ASSERT_TRUE(PumpUntil([&] { return page->PlaybackWnd() != nullptr; }));
        wnd = page->PlaybackWnd()->GetHWND();
        task = page->TvWallPlayTask(page->PlaybackWnd()->Ctrl().Task());
        ASSERT_NE(task, nullptr);
        scale = static_cast<CTvWallRecScaleUI*>(ua::FindControl(wnd, "tvwall_scale")->GetInterface("TvWallRecScale"));
        ASSERT_NE(scale, nullptr);
    }
    // 00:00:00 of the task's shown day, as the simulator keeps the time.
    uint32_t ShownDayStart() const {
        std::tm shown{};
        shown.tm_year = task->m_nYear - 1900;
        shown.tm_mon = task->m_nMonth - 1;
        shown.tm_mday = task->m_nDay;
        shown.tm_isdst = -1;
        return uint32_t(std::mktime(&shown));
    }
    // A double click on camera `i` of the NVR in the window's list.
    void ChooseCamera(size_t i) {
        auto* cameras =
            static_cast<CPlaybackListUI*>(ua::FindControl(wnd, "tvwall_camera_list")->GetInterface("PlaybackList"));
        ASSERT_FALSE(cameras->GetRoot()->children.empty());
        ASSERT_GT(cameras->GetRoot()->children[0]->children.size(), i);
        ASSERT_TRUE(ua::DoubleClick(wnd, cameras->GetRoot()->children[0]->children[i]->element));
    }
    void WaitPlaying() {
        ASSERT_TRUE(PumpUntil([&] { return task->m_nPlayState == kPlayPlaying && task->m_dwCurTime != 0; }))
            << "state " << task->m_nPlayState << ", request " << task->m_nReqState;
        ASSERT_FALSE(scale->Bars().empty());  // the day's records lie on the scale
    }

    uint16_t ins = 0;
    uint16_t other = 0;  // the second NVR, when there is one
    CTvWallPage* page = nullptr;
    HWND wnd = nullptr;
    TRecPlayTaskInfo* task = nullptr;
    CTvWallRecScaleUI* scale = nullptr;
    CControlUI* pane = nullptr;  // the output pane whose button opened the window
};

// While the output plays the first day of a month, the scale dragged back into the day before
// asks for that month and then, without stopping, for that day's records, which the scale then
// shows. Another camera without records on that day leaves the scale empty, and so does the
// player closed while the output plays: the NVR's stop frees the task.
TEST_F(MainFrameTvWallPlayback, TheScaleFollowsTheDaysAndCamerasOfAnOutputsPlayback) {
    ASSERT_NO_FATAL_FAILURE(OpenPlaybackWnd());
    // Day 1 of the shown month, picked in the calendar.
    bool picked = task->m_nDay == 1;
    for (int n = 1; n <= 42 && !picked; ++n) {
        const std::string cell = "tvwall_dateindex" + std::to_string(n);
        if (ua::GetText(wnd, cell.c_str()) != "1") continue;
        ASSERT_TRUE(ua::Click(wnd, cell.c_str()));
        picked = true;
    }
    ASSERT_TRUE(picked);
    ua::PumpMessages();
    ASSERT_EQ(task->m_nDay, 1);
    const int year = task->m_nYear, month = task->m_nMonth;
    const uint32_t first = ShownDayStart();
    const uint32_t before = first - kDay;  // a day of the month before (the middle of it below)
    nvrsim::SetSimRecords({{0, first + 36000, first + 43200, 1, 5000}, {0, before + 36000, before + 39600, 1, 800}});
    ASSERT_NO_FATAL_FAILURE(ChooseCamera(0));
    ASSERT_NO_FATAL_FAILURE(WaitPlaying());
    const int by = month == 1 ? year - 1 : year, bm = month == 1 ? 12 : month - 1;
    const int bd = DaysOfMonth(by, bm);
    ASSERT_EQ(task->FindDayInfo(by, bm, bd), nullptr);

    const size_t months = Requests(NC_NVR30_GET_RECMONTHLIST_REQ), days = Requests(NC_NVR30_QUERY_DVSEVENT_REQ);
    const RECT rc = scale->GetPos();
    const int axis = rc.left + CTvWallRecScaleUI::kLabelMargin, width = scale->AxisWidth(), y = rc.top + 8;
    ASSERT_GT(width, 100);
    ASSERT_TRUE(ua::Drag(wnd, POINT{axis + 10, y}, POINT{axis + 10 + width * 7 / 10, y}));
    // The day is in once all three kinds came: records, alarm events and tags.
    ASSERT_TRUE(PumpUntil([&] {
        return task->FindDayInfo(by, bm, bd) && task->m_byKinds == 7 && task->m_nReqState == kReqNone;
    })) << "month lists asked "
        << Requests(NC_NVR30_GET_RECMONTHLIST_REQ) - months << ", days asked "
        << Requests(NC_NVR30_QUERY_DVSEVENT_REQ) - days;
    EXPECT_EQ(Requests(NC_NVR30_GET_RECMONTHLIST_REQ), months + 1);
    EXPECT_EQ(Requests(NC_NVR30_QUERY_DVSEVENT_REQ), days + 1);
    EXPECT_EQ(task->m_nPlayState, kPlayPlaying);  // the playback went on
    EXPECT_EQ(task->m_nMonth, bm);
    EXPECT_EQ(task->m_nDay, bd);
    EXPECT_EQ(task->FindDayInfo(by, bm, bd)->m_vecRec.size(), 1u);
    EXPECT_FALSE(scale->Bars().empty());

    // The other camera: the NVR holds nothing for that day any more.
    nvrsim::SetSimRecords({});
    ASSERT_NO_FATAL_FAILURE(ChooseCamera(1));
    ASSERT_TRUE(PumpUntil([&] { return task->m_nPlayState == kPlayDayEmpty && task->m_nReqState == kReqNone; }))
        << "state " << task->m_nPlayState << ", request " << task->m_nReqState;
    EXPECT_TRUE(scale->Bars().empty());

    // The first camera again, playing that day; then the player closed.
    nvrsim::SetSimRecords({{0, before + 36000, before + 39600, 1, 800}});
    ASSERT_NO_FATAL_FAILURE(ChooseCamera(0));
    ASSERT_NO_FATAL_FAILURE(WaitPlaying());
    const size_t stops = Requests(NC_NVR30_STOP_PLAYREC_REQ);
    ASSERT_TRUE(ua::Click(wnd, "tvwall_player_close"));
    ASSERT_TRUE(PumpUntil([&] { return task->m_nPlayState == kPlayNoCamera; }));
    EXPECT_EQ(Requests(NC_NVR30_STOP_PLAYREC_REQ), stops + 1);
    EXPECT_TRUE(IsWindow(wnd));  // the window stays for another camera
    EXPECT_TRUE(scale->Bars().empty());
}

// The output's status label names what the output does: playing while the NVR plays the
// chosen record on it, paused after the window's pause.
TEST_F(MainFrameTvWallPlayback, AnOutputsStatusLabelNamesItsPlayState) {
    ASSERT_NO_FATAL_FAILURE(OpenPlaybackWnd());
    const uint32_t day = ShownDayStart();
    nvrsim::SetSimRecords({{0, day + 36000, day + 43200, 1, 5000}});
    ASSERT_NO_FATAL_FAILURE(ChooseCamera(0));
    ASSERT_NO_FATAL_FAILURE(WaitPlaying());
    CTVWallAutoSizeLabelUI* status = TvWallPaneLabel(pane, "AutoSizeLabelPlayStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->IsVisible());
    EXPECT_EQ(status->GetLabelText(), "Playing");
    ASSERT_TRUE(ua::Click(wnd, "tvwall_ctrl_play"));
    ASSERT_TRUE(PumpUntil([&] { return task->m_nPlayState == kPlayPaused; }));
    EXPECT_EQ(status->GetLabelText(), "Paused");
}

// A start notice that comes from another NVR than the one the output plays from still
// answers the output's start: it takes the next camera the user chooses.
TEST_F(MainFrameTvWallPlayback, AStartNoticeFromAnotherNvrFreesTheOutputForTheNextCamera) {
    ASSERT_NO_FATAL_FAILURE(OpenPlaybackWnd(true));
    // The simulator answers the output's start on the other NVR's session.
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.SetHandler(NC_NVR30_START_PLAYREC_REQ,
                   [](nvrsim::CNvrSim& sm, nvrsim::TSimSession& s, const nvrsim::TSimRequest& req) {
                       for (nvrsim::TSimSession& o : nvrsim::CSimHost::Get().LoggedInSessions(&sm))
                           if (o.nIndex != s.nIndex)
                               return nvrsim::FindTableHandler(NC_NVR30_START_PLAYREC_REQ)(sm, o, req);
                   });
    const uint32_t day = ShownDayStart();
    nvrsim::SetSimRecords({{0, day + 36000, day + 43200, 1, 5000}});
    const size_t starts = Requests(NC_NVR30_START_PLAYREC_REQ);
    ASSERT_NO_FATAL_FAILURE(ChooseCamera(0));
    ASSERT_TRUE(PumpUntil([&] { return Requests(NC_NVR30_START_PLAYREC_REQ) == starts + 1; }));
    ASSERT_TRUE(PumpUntil([&] { return task->m_nReqState == kReqNone; }))
        << "state " << task->m_nPlayState << ", request " << task->m_nReqState;
    EXPECT_NE(task->m_nPlayState, kPlayPlaying);  // the NVR it plays from never said so

    // The NVR of the output answers again: the camera chosen once more plays.
    sim.SetHandler(NC_NVR30_START_PLAYREC_REQ, nvrsim::FindTableHandler(NC_NVR30_START_PLAYREC_REQ));
    ASSERT_NO_FATAL_FAILURE(ChooseCamera(0));
    ASSERT_NO_FATAL_FAILURE(WaitPlaying());
    EXPECT_EQ(Requests(NC_NVR30_START_PLAYREC_REQ), starts + 2);
}

// The wall NVR's link lost while an output plays back: the wall's task records and the body's
// playback state go with it, so that no task stays held by a pane that no longer plays.
TEST_F(MainFrameTvWallPlayback, LosingTheWallNvrFreesItsPlaybackTasks) {
    ASSERT_NO_FATAL_FAILURE(OpenPlaybackWnd());
    const uint32_t day = ShownDayStart();
    nvrsim::SetSimRecords({{0, day + 36000, day + 43200, 1, 5000}});
    ASSERT_NO_FATAL_FAILURE(ChooseCamera(0));
    ASSERT_NO_FATAL_FAILURE(WaitPlaying());
    CTVWallBodyUI* body = page->TvWallBody();
    ASSERT_TRUE(task->m_bBound);
    ASSERT_GE(body->m_nPlaybackScheme, 0);

    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.DropNode(sim.LastSession());
    ASSERT_TRUE(PumpUntil([&] { return page->TvWallNvr() == nullptr && !IsWindow(wnd); }))
        << "the wall NVR stays after its link dropped";
    for (int i = 0; i < kTvWallPlayTasks; ++i) {
        const TRecPlayTaskInfo* t = page->TvWallPlayTask(i);
        EXPECT_FALSE(t->m_bBound) << "task " << i << " stays held";
        EXPECT_EQ(t->m_nPlayState, kPlayNoCamera) << "task " << i;
        EXPECT_EQ(t->m_nReqState, kReqNone) << "task " << i;
    }
    EXPECT_EQ(body->m_nPlaybackScheme, -1);
    for (int32_t played : body->m_anPlayTask) EXPECT_EQ(played, -1);
}

// An output started on an earlier day of the month searches up to the end of today: the start
// request the NVR receives ends its search at today's 23:59:59.
TEST_F(MainFrameTvWallPlayback, AStartOnAnEarlierDaySearchesToTheEndOfToday) {
    ASSERT_NO_FATAL_FAILURE(OpenPlaybackWnd());
    bool picked = task->m_nDay == 1;
    for (int n = 1; n <= 42 && !picked; ++n) {
        const std::string cell = "tvwall_dateindex" + std::to_string(n);
        if (ua::GetText(wnd, cell.c_str()) != "1") continue;
        ASSERT_TRUE(ua::Click(wnd, cell.c_str()));
        picked = true;
    }
    ASSERT_TRUE(picked);
    ua::PumpMessages();
    ASSERT_EQ(task->m_nDay, 1);
    const uint32_t day = ShownDayStart();
    nvrsim::SetSimRecords({{0, day + 36000, day + 43200, 1, 5000}});
    const size_t starts = Requests(NC_NVR30_START_PLAYREC_REQ);
    ASSERT_NO_FATAL_FAILURE(ChooseCamera(0));
    ASSERT_TRUE(PumpUntil([&] { return Requests(NC_NVR30_START_PLAYREC_REQ) == starts + 1; }));
    std::vector<uint8_t> body;
    for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
        if (r.wEvent == NC_NVR30_START_PLAYREC_REQ) body = r.body;
    ASSERT_GE(body.size(), 46u);
    const time_t now = time(nullptr);
    std::tm end{};
    localtime_r(&now, &end);
    end.tm_hour = 23, end.tm_min = 59, end.tm_sec = 59;
    end.tm_isdst = -1;
    uint32_t searchEnd = 0;
    std::memcpy(&searchEnd, body.data() + 42, 4);
    EXPECT_EQ(searchEnd, uint32_t(std::mktime(&end)));
}

// The output's scale shows the alarm kinds the playback settings show: with every kind the
// record and its two events, with only the alarm inputs the record and that one, with none
// the record alone.
TEST_F(MainFrameTvWallPlayback, TheScaleShowsTheEventKindsOfThePlaybackSettings) {
    ASSERT_NO_FATAL_FAILURE(OpenPlaybackWnd());
    const uint32_t day = ShownDayStart();
    nvrsim::SetSimRecords({{0, day + 36000, day + 43200, 1, 5000}});
    nvrsim::SetSimRecEvents({{0, day + 37000, day + 37600}, {1, day + 39000, day + 39600}}, {});
    CPlaybackTab* tab = f_->PlaybackPage()->Tab();
    ASSERT_NE(tab, nullptr);
    tab->Records().m_dwEventShow = 15;
    ASSERT_NO_FATAL_FAILURE(ChooseCamera(0));
    ASSERT_NO_FATAL_FAILURE(WaitPlaying());
    // Zoomed out to the whole day, both events lie on the scale.
    for (int i = 0; i < 4; ++i) ua::Wheel(wnd, "tvwall_scale", -120);
    struct TCase {
        uint32_t show;
        size_t bars;
    } cases[] = {{15, 3}, {4, 2}, {0, 1}};
    for (const TCase& c : cases) {
        tab->Records().m_dwEventShow = c.show;
        EXPECT_TRUE(PumpUntil([&] {
            scale->ResetPaintCache();
            return scale->Bars().size() == c.bars;
        })) << "shown kinds "
            << c.show << ": " << scale->Bars().size() << " bars";
    }
}

// A wheel turn on the output's scale gives the playback tab's scale of the same number the
// new zoom and view.
TEST_F(MainFrameTvWallPlayback, TheWheelZoomReachesThePlaybackScaleOfTheSameNumber) {
    ASSERT_NO_FATAL_FAILURE(OpenPlaybackWnd());
    const uint32_t day = ShownDayStart();
    nvrsim::SetSimRecords({{0, day + 36000, day + 43200, 1, 5000}});
    ASSERT_NO_FATAL_FAILURE(ChooseCamera(0));
    ASSERT_NO_FATAL_FAILURE(WaitPlaying());
    CPlaybackTab* tab = f_->PlaybackPage()->Tab();
    ASSERT_NE(tab, nullptr);
    const int number = scale->TaskNumber();
    ASSERT_GE(number, 1);
    ASSERT_LE(number, 16);
    const int was = scale->Zoom();
    ASSERT_TRUE(ua::Wheel(wnd, "tvwall_scale", 120));
    ua::PumpMessages();
    ASSERT_NE(scale->Zoom(), was) << "the wheel did not zoom the output's scale";
    EXPECT_EQ(tab->Scale(number - 1).Level(), scale->Zoom());
    EXPECT_EQ(tab->Scale(number - 1).ViewStart(), scale->ViewStart());
}

}  // namespace
