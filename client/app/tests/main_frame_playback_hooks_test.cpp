// The playback tab of the main window against the in-process simulated NVR, driven by the
// operator's clicks: a synopsis asked for without the NVR right shows the right's refusal;
// the tab's error boxes carry their own caption; a pane that stops leaves its synopsis
// selection; the scale's time tip keeps off the synopsis selection and its drags; the
// selection stays over its times in the detached window and back, and at a second a pixel the
// selection and the download bars keep their times against the play there and back; a
// synopsis task made is told as done, one refused as the NVR's error; behind a SOCKS5 proxy
// a pane receives through the proxy's forwarding ports; the playback settings of the last run
// are the next main window's.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <ctime>
#include <string>
#include <utility>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_playback_page.h"
#include "client/app/tests/frame_test_support.h"
#include "client/playback/playback_device_list.h"
#include "client/playback/playback_main_page.h"
#include "client/playback/playback_page_wnd.h"
#include "client/playback/playback_tab.h"
#include "client/playback/rec_playback_decoder.h"
#include "client/playback/rec_scale_tip_wnd.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/date_time_ctrl.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/danted/danted_proxy.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

constexpr uint8_t kSynopsisRight = 16;

class MainFramePlaybackHooks : public frametest::HeadlessFrameTest {
protected:
    // The simulator as a synopsis NVR with three records of an hour today (the test's local
    // time is UTC), its rights as given; the main window logged in to it and on its
    // playback page, with the NVR's first camera put into pane 1 from the device list.
    // With `socksPort` set the NVR is reached through the SOCKS5 proxy on that port.
    void StartOnPlaybackPage(uint8_t nvrRights, bool autoPlay = true, uint16_t socksPort = 0) {
        ASSERT_TRUE(f_->InitLibs());
        nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
        sim.Reset();
        nvrsim::TSimConfig config = sim.Config();
        config.byTypeCode = 115;
        config.users[0].byNvrRights = nvrRights;
        sim.Configure(config);
        const time_t now = time(nullptr);
        tm day{};
        gmtime_r(&now, &day);
        const uint32_t midnight = uint32_t(now - (day.tm_hour * 3600 + day.tm_min * 60 + day.tm_sec));
        std::vector<nvrsim::TSimRecord> store;
        for (uint32_t h : {1u, 3u, 5u}) store.push_back({0, midnight + h * 3600, midnight + h * 3600 + 3599, 1, 5000});
        nvrsim::SetSimRecords(store);
        nvr_ = frametest::LogInToSimNvr(f_, sim.Start(0), socksPort);
        ASSERT_NE(nvr_, nullptr);

        page_ = frametest::OpenPlaybackPage(f_, hwnd_);
        ASSERT_NE(page_, nullptr) << "the playback page does not open";
        tab_ = f_->PlaybackPage()->Tab();
        // The setting window's "play at once" choice, as the operator left it.
        tab_->Records().m_bAutoPlay = autoPlay ? 1 : 0;
        CPlaybackListUI* list = f_->PlaybackPage()->PlaybackList();
        ASSERT_TRUE(corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return list && !list->GetRoot()->children.empty() && !list->GetRoot()->children[0]->children.empty();
            },
            30000))
            << "the playback list shows no camera";
        // The NVR's row unfolds on a double click, its camera's goes into the first free pane.
        TreeNode* nvrRow = list->GetRoot()->children[0].get();
        if (!nvrRow->expanded) {
            ASSERT_TRUE(ua::DoubleClick(hwnd_, nvrRow->element));
            ua::PumpMessages();
        }
        ASSERT_TRUE(nvrRow->expanded);
        ASSERT_TRUE(ua::DoubleClick(hwnd_, nvrRow->children[0]->element));
        TNcRecPlayView& v = tab_->View(0);
        ASSERT_TRUE(corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                const TRecDayInfo* d = tab_->Records().m_atPane[0].FindDayInfo(v.tShownDate.wYear, v.tShownDate.byMonth,
                                                                               v.tShownDate.byDay);
                // With "play at once" the pane goes on from ready to playing, and its start
                // centres the scale on the time it plays from: the tests measure after that.
                const bool settled = autoPlay ? v.byState == 3 : (v.byState == 1 || v.byState == 3);
                return d && d->m_vecRec.size() == 3 && v.byPending == 0 && settled;
            },
            30000))
            << "pane 1 state " << int(v.byState) << ", pending " << int(v.byPending);
    }
    // Pane 1 playing, started by the operator when it did not start on its own.
    void PlayPaneOne() {
        const HWND page = page_->GetHWND();
        TNcRecPlayView& v = tab_->View(0);
        if (!tab_->m_bToolbarPinned) {
            ASSERT_TRUE(ua::Click(page, "playbackbtn_toolbar_float"));
        }
        ua::PumpMessages();
        if (v.byState != 3) {
            ASSERT_TRUE(ua::Click(page, "playbackctrlplay1"));
        }
        ASSERT_TRUE(corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return v.byState == 3;
            },
            30000))
            << "pane 1 does not play";
    }
    void TearDown() override {
        if (IsWindow(hwnd_)) {
            PostMessageA(hwnd_, WM_CLOSE, 1, 0);
            ua::PumpMessages();
        }
        CMainFrame::UninitLibs();
        nvrsim::CNvrSim::Instance().Reset();
        frametest::HeadlessFrameTest::TearDown();
    }

    // The first pane plays (or is ready) with the synopsis selection over its scale.
    void OpenSynopsisSelection() {
        ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(0x7F));
        ASSERT_TRUE(ua::Click(page_->GetHWND(), "playbackscalesummarybtn"));
        ua::PumpMessages();
        ASSERT_EQ(tab_->Records().m_atPane[0].m_bSummarySelect, 1);
        ASSERT_TRUE(ua::IsVisible(page_->GetHWND(), "playbackscalesummaryselrect1"));
    }
    // The pointer to a point of the page, as the operator moves it.
    void MoveTo(int x, int y) {
        POINT p{x, y};
        ::ClientToScreen(page_->GetHWND(), &p);
        corvane::win32::InjectMouseMove(p.x, p.y);
        ua::PumpMessages();
    }
    bool TipShown() {
        CRecScaleTimeTipWnd* tip = f_->PlaybackPage()->ScaleTip();
        return tip && ::IsWindowVisible(tip->GetHWND());
    }
    std::string TipText() { return ua::GetText(f_->PlaybackPage()->ScaleTip()->GetHWND(), "playbacktimetip"); }
    static bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
        return corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return done();
            },
            ms);
    }

    // The keys moved by Tab in the page until its Start button has them (false when a round
    // of the page's tab stops does not reach it).
    bool TabToStart() {
        const HWND page = page_->GetHWND();
        CControlUI* start = ua::FindControl(page, "summarysetting_start_btn");
        for (int i = 0; i < 40 && start && ua::ManagerOf(page)->GetFocus() != start; ++i) ua::PressKey(VK_TAB);
        return start && ua::ManagerOf(page)->GetFocus() == start;
    }
    // Whether `name` shows the keyboard's dotted focus frame: dots dark and light by turns
    // two pixels inside its top edge.
    static bool ShowsFocusFrame(HWND hwnd, const char* name) {
        CControlUI* control = ua::FindControl(hwnd, name);
        corvane::win32::Image shot;
        if (!control || !ua::Capture(hwnd, &shot)) return false;
        const RECT rc = control->GetPos();
        for (int i = 0; i < 8; ++i) {
            const uint32_t px =
                shot.pixels[size_t(rc.top + 2) * size_t(shot.width) + size_t(rc.left + 2 + i)] & 0xFFFFFF;
            if (px != (i % 2 ? 0xFFFFFFu : 0x1E2630u)) return false;
        }
        return true;
    }
    // Panes other than the first that show a camera.
    int OtherPanesInUse() {
        int n = 0;
        for (int i = 1; i < CPlaybackTab::kPanes; ++i) n += tab_->View(i).byState != 0;
        return n;
    }

    CPlaybackTab* tab_ = nullptr;
    CNcNvrData* nvr_ = nullptr;
    CPlaybackPageWnd* page_ = nullptr;
};

// The synopsis Start button reached by Tab takes Return: a task the NVR refuses brings its
// error box, and once the box is answered the keys are back on Start, so the next Return
// makes the task rather than playing the camera selected in the playback list.
TEST_F(MainFramePlaybackHooks, ReturnOnTheFocusedSynopsisStartMakesTheTaskAlsoAfterAnErrorBox) {
    ASSERT_NO_FATAL_FAILURE(OpenSynopsisSelection());
    const HWND page = page_->GetHWND();
    ASSERT_TRUE(TabToStart()) << "Tab does not reach the synopsis Start button";
    ASSERT_TRUE(ShowsFocusFrame(page, "summarysetting_start_btn"));
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.SetFault(NC_NVR_CREATE_EXTRACT_TASK_REQ, {nvrsim::EFault::Nack, 50001, 0, 1});
    {
        uikittest::CBoxAnswerer answer(hwnd_, {uikittest::CBoxAnswerer::kShownOk}, 600000);
        ua::PressKey(VK_RETURN);
        ASSERT_TRUE(PumpUntil([&] { return answer.Answered(); }, 20000)) << "Return on Start brought no box";
        EXPECT_EQ(answer.Text(), g_pNcGlobal->GetTxtResource(50001));
    }
    ua::PumpMessages();
    ASSERT_EQ(tab_->Records().m_atPane[0].m_bSummarySelect, 1);
    EXPECT_EQ(::GetFocus(), page) << "the answered box gave the keys to another window";
    EXPECT_TRUE(ShowsFocusFrame(page, "summarysetting_start_btn"));
    ua::PressKey(VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return tab_->Records().m_atPane[0].m_bSummarySelect == 0; }, 20000))
        << "the second Return on Start made no task";
    EXPECT_EQ(ua::GetText(page, "playbacktaskinfotips"), LangStr(60074));
    ua::PumpMessages();
    EXPECT_EQ(OtherPanesInUse(), 0) << "Return played the camera of the playback list";
}

// A click in the playback list takes the keys from the page: Start no longer shows the
// focus frame there, and Return is the list's (its camera plays), not Start's.
TEST_F(MainFramePlaybackHooks, StartShowsNoFocusFrameOnceAClickHasTakenTheKeysElsewhere) {
    ASSERT_NO_FATAL_FAILURE(OpenSynopsisSelection());
    const HWND page = page_->GetHWND();
    ASSERT_TRUE(TabToStart());
    ASSERT_TRUE(ShowsFocusFrame(page, "summarysetting_start_btn"));
    CPlaybackListUI* list = f_->PlaybackPage()->PlaybackList();
    TreeNode* nvrRow = list->GetRoot()->children[0].get();
    ASSERT_GE(nvrRow->children.size(), 2u);
    ASSERT_TRUE(ua::Click(hwnd_, nvrRow->children[1]->element));
    ua::PumpMessages();
    EXPECT_FALSE(ShowsFocusFrame(page, "summarysetting_start_btn")) << "Start shows the frame without the keys";
    ua::PressKey(VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return OtherPanesInUse() == 1; }, 20000)) << "Return did not reach the list";
    EXPECT_EQ(tab_->Records().m_atPane[0].m_bSummarySelect, 1) << "Return pressed Start without the keys";
}

// The double click that puts a camera into a pane leaves the keyboard with the main window's
// list; the wheel over the page's scale zooms it all the same, in and out again, and the
// keyboard stays where it was.
TEST_F(MainFramePlaybackHooks, TheWheelZoomsAScaleRightAfterACameraIsDoubleClickedInTheList) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(0x7F));
    ASSERT_EQ(::GetFocus(), hwnd_) << "the list's double click moved the keyboard";
    const HWND page = page_->GetHWND();
    ASSERT_EQ(tab_->Scale(0).Level(), 1);
    ASSERT_TRUE(ua::Wheel(page, "scale1", 120));
    EXPECT_EQ(tab_->Scale(0).Level(), 2) << "the wheel over the scale did not zoom it in";
    ASSERT_TRUE(ua::Wheel(page, "scale1", -120));
    EXPECT_EQ(tab_->Scale(0).Level(), 1) << "the wheel over the scale did not zoom it out";
    EXPECT_EQ(::GetFocus(), hwnd_);
}

TEST_F(MainFramePlaybackHooks, ASynopsisWithoutTheNvrRightShowsTheRefusal) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(0x7F & ~kSynopsisRight));
    std::string said;
    frametest::AnswerBoxSoon(hwnd_, uikittest::CBoxAnswerer::kShownOk, &said);
    ASSERT_TRUE(ua::Click(page_->GetHWND(), "playbackscalesummarybtn"));
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return !said.empty();
        },
        20000))
        << "no box came";
    EXPECT_EQ(said, CPaintManagerUI::GetLangString(252));
    EXPECT_EQ(tab_->Records().m_atPane[0].m_bSummarySelect, 0);

    // The tab's error boxes have their own caption over the main window.
    std::string caption;
    uikittest::CBoxAnswerer answer(hwnd_, {uikittest::CBoxAnswerer::kShownOk});
    answer.OnAnswer([&](HWND box, const std::string&) { caption = ua::GetText(box, "label_caption"); });
    f_->PlaybackPage()->Env()->ShowErrorBox("the error");
    ua::PumpMessages();
    EXPECT_EQ(answer.Text(), "the error");
    EXPECT_EQ(caption, LangStr(10732));
}

// Behind a SOCKS5 proxy a playing pane receives the record through the proxy: its decoder
// takes the proxy's address and the forwarding ports of the pane's play channel.
TEST_F(MainFramePlaybackHooks, BehindASocksProxyAPaneReceivesThroughThePlayChannelsForwardingPorts) {
    if (!corvane_test::CDantedProxy::Installed()) GTEST_SKIP() << "danted is not installed";
    corvane_test::CDantedProxy proxy;
    ASSERT_TRUE(proxy.Start());
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(0x7F, true, proxy.Port()));
    ASSERT_NO_FATAL_FAILURE(PlayPaneOne());
    TNcRecPlayView& v = tab_->View(0);
    const uint8_t chn = v.abyStartInfo[26];
    uint16_t relay[4] = {};
    ASSERT_EQ(nvr_->GetLibData()->GetChnRelayPorts(chn, relay), 1);
    ASSERT_NE(relay[1], 0) << "play channel " << int(chn) << " has no forwarding ports";
    auto* dec = dynamic_cast<CRecPlaybackDecoder*>(v.pDecoder);
    ASSERT_NE(dec, nullptr);
    const TMediaRcvAddr& a = dec->m_tRcvAddr.tAddr;
    EXPECT_EQ(a.dwRelayMode, 1u);
    EXPECT_EQ(a.dwRelayIp, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(a.wRelayVideoPort, relay[1]);
    EXPECT_EQ(a.wRelayAudioPort, relay[3]);
    EXPECT_NE(a.wRelayVideoPort, a.wRelayAudioPort);
}

TEST_F(MainFramePlaybackHooks, AStoppedPaneLeavesItsSynopsisSelection) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(0x7F));
    const HWND page = page_->GetHWND();
    TNcRecPlayView& v = tab_->View(0);
    if (!tab_->m_bToolbarPinned) {
        ASSERT_TRUE(ua::Click(page, "playbackbtn_toolbar_float"));
    }
    ua::PumpMessages();
    if (v.byState != 3) {
        ASSERT_TRUE(ua::Click(page, "playbackctrlplay1"));
    }
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return v.byState == 3;
        },
        30000))
        << "pane 1 does not play";

    // The operator marks a synopsis range on the playing pane.
    ASSERT_TRUE(ua::Click(page, "playbackscalesummarybtn"));
    ua::PumpMessages();
    ASSERT_EQ(tab_->Records().m_atPane[0].m_bSummarySelect, 1);
    ASSERT_TRUE(tab_->SummarySetting().shown);
    ASSERT_TRUE(ua::Click(page, "playbackctrlstop1"));
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return v.byState == 1;
        },
        30000))
        << "pane 1 does not stop";
    EXPECT_EQ(tab_->Records().m_atPane[0].m_bSummarySelect, 0);
    EXPECT_FALSE(tab_->Scale(0).SummaryRectShown());
    EXPECT_FALSE(tab_->SummarySetting().shown);
}

// The pointer on the pane's scale shows the time tip; coming onto the synopsis selection it
// takes the tip away, and neither a drag of the selection nor its end brings back a tip with
// the time the drag began at; the setting area's start follows the drag instead. Back on the
// scale beside the selection, the tip shows the time there.
TEST_F(MainFramePlaybackHooks, TheTimeTipKeepsOffTheSynopsisSelectionAndItsDrag) {
    ASSERT_NO_FATAL_FAILURE(OpenSynopsisSelection());
    ASSERT_NE(f_->PlaybackPage()->ScaleTip(), nullptr);
    const CPlaybackScaleUI& scale = tab_->Scale(0);
    const RECT row = ua::FindControl(page_->GetHWND(), "scale1")->GetPos();
    const int y = (row.top + row.bottom) / 2;
    MoveTo(scale.SummaryRectLeft() - 40, y);
    MoveTo(scale.SummaryRectLeft() - 39, y);
    ASSERT_TRUE(PumpUntil([&] { return TipShown(); })) << "no time tip over the scale";

    const int x = (scale.SummaryRectLeft() + scale.SummaryRectRight()) / 2;
    MoveTo(x, y);
    MoveTo(x + 1, y);
    EXPECT_TRUE(PumpUntil([&] { return !TipShown(); })) << "the tip " << TipText() << " stays over the selection";
    const int left = scale.SummaryRectLeft();
    const int64_t start = tab_->SummarySetting().start;
    ASSERT_TRUE(ua::Drag(page_->GetHWND(), POINT{x + 1, y}, POINT{x + 61, y}));
    ua::PumpMessages();
    EXPECT_EQ(scale.SummaryRectLeft(), left + 60) << "the selection did not follow the drag";
    EXPECT_NE(tab_->SummarySetting().start, start) << "the setting's start did not follow the drag";
    MoveTo(x + 62, y);
    EXPECT_FALSE(PumpUntil([&] { return TipShown(); }, 500)) << "the drag ended with the tip " << TipText();

    const int beside = scale.SummaryRectLeft() - 40;
    MoveTo(beside, y);
    MoveTo(beside + 1, y);
    ASSERT_TRUE(PumpUntil([&] { return TipShown(); })) << "no time tip beside the selection";
    int yy = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    tab_->SplitNvrTime(scale.TimeAtX(beside + 1), 0, &yy, &mo, &d, &h, &mi, &sec);
    char want[16];
    std::snprintf(want, sizeof want, "%.2d:%.2d:%.2d", h, mi, sec);
    EXPECT_EQ(TipText(), want);
}

// The selection over pane 1's scale, then the detached window opened with Single Pane: its
// scale of pane 1 (of another width and place) shows the rectangle over the times the
// setting area says, and a drag there moves the range on from them. Closed again, the main
// window's rectangle covers the range the drag left.
TEST_F(MainFramePlaybackHooks, TheSynopsisSelectionKeepsItsTimesInTheDetachedWindow) {
    ASSERT_NO_FATAL_FAILURE(OpenSynopsisSelection());
    const CPlaybackScaleUI& scale = tab_->Scale(0);
    const int64_t start = tab_->SummarySetting().start, end = tab_->SummarySetting().end;
    ASSERT_EQ(start, int64_t(scale.GetSummarySelStart()));
    ASSERT_EQ(end, int64_t(scale.GetSummarySelEnd()));
    const RECT mainRow = ua::FindControl(page_->GetHWND(), "scale1")->GetPos();

    ASSERT_TRUE(ua::Click(page_->GetHWND(), "playbacktoolbarbtnsingle"));
    ua::PumpMessages();
    ASSERT_NE(page_->Twin(), nullptr);
    const HWND twin = page_->Twin()->GetHWND();
    ASSERT_TRUE(ua::IsVisible(twin, "playbackscalesummaryselrect1"));
    const RECT row = ua::FindControl(twin, "scale1")->GetPos();
    ASSERT_TRUE(row.left != mainRow.left || row.right - row.left != mainRow.right - mainRow.left)
        << "the detached window's scale has the main window's place; nothing to show";
    // A pixel of the strip, in seconds: the times may differ by a pixel's rounding.
    const int64_t pixel = int64_t(scale.Span()) / scale.Width() + 1;
    RECT rect = ua::FindControl(twin, "playbackscalesummaryselrect1")->GetPos();
    EXPECT_NEAR(int64_t(scale.TimeAtX(rect.left)), start, pixel) << "the rectangle's left edge is off its time";
    EXPECT_NEAR(int64_t(scale.TimeAtX(rect.right)), end, pixel) << "the rectangle's right edge is off its time";

    const int y = (row.top + row.bottom) / 2, x = (rect.left + rect.right) / 2;
    ASSERT_TRUE(ua::Drag(twin, POINT{x, y}, POINT{x + 40, y}));
    ua::PumpMessages();
    rect = ua::FindControl(twin, "playbackscalesummaryselrect1")->GetPos();
    const int64_t moved = tab_->SummarySetting().start;
    EXPECT_NEAR(moved, start + 40 * int64_t(scale.Span()) / scale.Width(), 2 * pixel)
        << "the drag set a start away from the one shown";
    EXPECT_EQ(int64_t(scale.TimeAtX(rect.left)), moved);

    ASSERT_TRUE(ua::Click(twin, "singleplayback_closebtn"));
    ua::PumpMessages();
    ASSERT_FALSE(IsWindow(twin));
    ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
    ua::PumpMessages();
    ASSERT_TRUE(ua::IsVisible(page_->GetHWND(), "playbackscalesummaryselrect1"));
    rect = ua::FindControl(page_->GetHWND(), "playbackscalesummaryselrect1")->GetPos();
    const int64_t mainPixel = int64_t(scale.Span()) / scale.Width() + 1;
    EXPECT_NEAR(int64_t(scale.TimeAtX(rect.left)), moved, mainPixel) << "back in the main window, off its time";
}

// At a second a pixel the playing pane's scale is centred on the play time, so the strip's
// width decides the times at its edges, and the detached window's strip has another width
// than the page's. What stands over the scale of the playing pane, put there in the page,
// names the same times against the play time in the detached window, and the place a drag
// there gives it keeps its times back in the page: the synopsis selection and the download
// bars alike.
class SecondAPixelPlaces : public MainFramePlaybackHooks {
protected:
    // Pane 1 plays with its scale zoomed in to a second a pixel by the wheel.
    void PlayAtASecondAPixel() {
        ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(0x7F));
        const HWND page = page_->GetHWND();
        TNcRecPlayView& v = tab_->View(0);
        if (!tab_->m_bToolbarPinned) {
            ASSERT_TRUE(ua::Click(page, "playbackbtn_toolbar_float"));
        }
        ua::PumpMessages();
        if (v.byState != 3) {
            ASSERT_TRUE(ua::Click(page, "playbackctrlplay1"));
        }
        ASSERT_TRUE(PumpUntil([&] { return v.byState == 3; }, 30000)) << "pane 1 does not play";
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(ua::Wheel(page, "scale1", 120));
        ua::PumpMessages();
        ASSERT_EQ(tab_->Scale(0).Level(), 4);
        pageWidth_ = tab_->Scale(0).Width();
    }
    // The two times of `of` against the play time the scale was last centred on, once the
    // pane's progress has centred it again.
    std::pair<int64_t, int64_t> Played(const std::function<std::pair<uint32_t, uint32_t>()>& of) {
        const TPlaybackPlayerInfo& pane = tab_->Records().m_atPane[0];
        const uint32_t was = pane.m_dwDayStart;
        EXPECT_TRUE(PumpUntil([&] { return pane.m_dwDayStart != was; }, 10000)) << "pane 1 makes no progress";
        const auto t = of();
        return {int64_t(t.first) - pane.m_dwDayStart, int64_t(t.second) - pane.m_dwDayStart};
    }
    // Single Pane, and the detached window's strip of another width.
    HWND OpenDetached() {
        EXPECT_TRUE(ua::Click(page_->GetHWND(), "playbacktoolbarbtnsingle"));
        ua::PumpMessages();
        if (!page_->Twin()) return nullptr;
        EXPECT_NE(tab_->Scale(0).Width(), pageWidth_)
            << "the detached window's strip is as wide as the page's; nothing to show";
        return page_->Twin()->GetHWND();
    }
    void CloseDetached(HWND twin) {
        ASSERT_TRUE(ua::Click(twin, "singleplayback_closebtn"));
        ua::PumpMessages();
        ASSERT_FALSE(IsWindow(twin));
        ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
        ua::PumpMessages();
        ASSERT_EQ(tab_->Scale(0).Width(), pageWidth_);
    }
    int pageWidth_ = 0;
};

TEST_F(SecondAPixelPlaces, TheSynopsisSelectionKeepsItsTimesWhileThePanePlays) {
    ASSERT_NO_FATAL_FAILURE(PlayAtASecondAPixel());
    ASSERT_TRUE(ua::Click(page_->GetHWND(), "playbackscalesummarybtn"));
    ua::PumpMessages();
    ASSERT_EQ(tab_->Records().m_atPane[0].m_bSummarySelect, 1);
    const CPlaybackScaleUI& scale = tab_->Scale(0);
    auto selection = [&] { return std::make_pair(scale.GetSummarySelStart(), scale.GetSummarySelEnd()); };
    const auto placed = Played(selection);

    const HWND twin = OpenDetached();
    ASSERT_NE(twin, nullptr);
    ASSERT_TRUE(ua::IsVisible(twin, "playbackscalesummaryselrect1"));
    const auto shown = Played(selection);
    EXPECT_NEAR(shown.first, placed.first, 1) << "the detached window's selection starts elsewhere against the play";
    EXPECT_NEAR(shown.second, placed.second, 1) << "the detached window's selection ends elsewhere against the play";

    const RECT row = ua::FindControl(twin, "scale1")->GetPos();
    const RECT rect = ua::FindControl(twin, "playbackscalesummaryselrect1")->GetPos();
    const int y = (row.top + row.bottom) / 2, x = (rect.left + rect.right) / 2;
    ASSERT_TRUE(ua::Drag(twin, POINT{x, y}, POINT{x - 30, y}));
    ua::PumpMessages();
    const auto moved = Played(selection);
    EXPECT_NEAR(moved.first, shown.first - 30, 1);

    ASSERT_NO_FATAL_FAILURE(CloseDetached(twin));
    const auto back = Played(selection);
    EXPECT_NEAR(back.first, moved.first, 1) << "back in the page, the selection starts elsewhere against the play";
    EXPECT_NEAR(back.second, moved.second, 1) << "back in the page, the selection ends elsewhere against the play";
}

TEST_F(SecondAPixelPlaces, TheDownloadBarsKeepTheirTimesWhileThePanePlays) {
    ASSERT_NO_FATAL_FAILURE(PlayAtASecondAPixel());
    ASSERT_TRUE(ua::Click(page_->GetHWND(), "playbackctrldownload1"));
    ua::PumpMessages();
    ASSERT_EQ(tab_->Records().m_atPane[0].m_bRangeActive, 1);
    const CPlaybackScaleUI& scale = tab_->Scale(0);
    auto bars = [&] { return std::make_pair(scale.GetDownloadBarATime(), scale.GetDownloadBarBTime()); };
    const auto placed = Played(bars);

    const HWND twin = OpenDetached();
    ASSERT_NE(twin, nullptr);
    const auto shown = Played(bars);
    EXPECT_NEAR(shown.first, placed.first, 1) << "the detached window's bar A stands elsewhere against the play";
    EXPECT_NEAR(shown.second, placed.second, 1) << "the detached window's bar B stands elsewhere against the play";

    // Bar B dragged 30 pixels to the left in the detached window.
    const RECT row = ua::FindControl(twin, "scale1")->GetPos();
    const int y = row.top + 16, x = scale.DownloadBarBLeft() + CPlaybackScaleUI::kBarWidth / 2;
    ASSERT_TRUE(ua::Drag(twin, POINT{x, y}, POINT{x - 30, y}));
    ua::PumpMessages();
    const auto moved = Played(bars);
    EXPECT_NEAR(moved.second, shown.second - 30, 1);

    ASSERT_NO_FATAL_FAILURE(CloseDetached(twin));
    const auto back = Played(bars);
    EXPECT_NEAR(back.first, moved.first, 1) << "back in the page, bar A stands elsewhere against the play";
    EXPECT_NEAR(back.second, moved.second, 1) << "back in the page, bar B stands elsewhere against the play";
}

// A playing pane's scale under the operator's pointer stays where it is while being read, and
// follows the play again once the pointer has left it; a double click there still puts the
// time it plays from under the centre line.
TEST_F(SecondAPixelPlaces, APlayingScaleUnderThePointerDoesNotScrollAway) {
    ASSERT_NO_FATAL_FAILURE(PlayAtASecondAPixel());
    const CPlaybackScaleUI& scale = tab_->Scale(0);
    const TPlaybackPlayerInfo& pane = tab_->Records().m_atPane[0];
    auto progress = [&] {
        const uint32_t was = pane.m_dwDayStart;
        return PumpUntil([&] { return pane.m_dwDayStart != was; }, 10000);
    };
    const RECT row = ua::FindControl(page_->GetHWND(), "scale1")->GetPos();
    const POINT at{row.left + CPlaybackScaleUI::kMargin + scale.Width() * 2 / 3, (row.top + row.bottom) / 2};
    MoveTo(at.x, at.y);
    const uint32_t held = scale.ViewStart();
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(progress()) << "pane 1 makes no progress";
    EXPECT_EQ(scale.ViewStart(), held) << "the scale under the pointer scrolled with the play";

    const uint32_t picked = scale.TimeAtX(at.x);
    ASSERT_TRUE(ua::DoubleClickAt(page_->GetHWND(), at));
    ua::PumpMessages();
    EXPECT_NEAR(int64_t(scale.GetCentreTime()), int64_t(picked), 1) << "the double click's time is not at the centre";
    const uint32_t sought = scale.ViewStart();
    ASSERT_TRUE(progress()) << "pane 1 makes no progress after the seek";
    EXPECT_EQ(scale.ViewStart(), sought) << "the scale under the pointer scrolled with the play after the seek";

    MoveTo(row.left + 10, row.top - 40);
    ASSERT_TRUE(progress()) << "pane 1 makes no progress";
    EXPECT_EQ(scale.ViewStart(), pane.m_dwDayStart - scale.Span() / 2) << "the scale left by the pointer stays behind";
}

// Start: a task the NVR refuses shows the NVR's reason in an error box (its error icon) and
// keeps the selection for another try; a task it takes ends the selection with the news in the tab's
// task tip line, and the main window's status line raises no alarm.
TEST_F(MainFramePlaybackHooks, ASynopsisTaskMadeIsToldAsDoneAndARefusedOneAsTheNvrsError) {
    ASSERT_NO_FATAL_FAILURE(OpenSynopsisSelection());
    const HWND page = page_->GetHWND();
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    constexpr uint16_t kCause = 50001;
    const std::string reason = g_pNcGlobal->GetTxtResource(kCause);
    ASSERT_FALSE(reason.empty());
    sim.SetFault(NC_NVR_CREATE_EXTRACT_TASK_REQ, {nvrsim::EFault::Nack, kCause, 0, 1});
    std::string said, icon;
    uikittest::CBoxAnswerer answer(hwnd_, {uikittest::CBoxAnswerer::kShownOk}, 600000);
    answer.OnAnswer([&](HWND box, const std::string& text) {
        said = text;
        if (ua::IsVisible(box, "label_icon")) icon = ua::FindControl(box, "label_icon")->GetBkImage();
    });
    ASSERT_TRUE(ua::Click(page, "summarysetting_start_btn"));
    ASSERT_TRUE(PumpUntil([&] { return !said.empty(); }, 20000)) << "no box came";
    EXPECT_EQ(said, reason);
    EXPECT_EQ(icon, "error_nvrmessage.png") << "the refusal's box shows no error icon";
    EXPECT_EQ(tab_->Records().m_atPane[0].m_bSummarySelect, 1) << "the refused task ended the selection";
    const std::string created = LangStr(60074);
    EXPECT_NE(ua::GetText(page, "playbacktaskinfotips"), created);

    ASSERT_TRUE(ua::Click(page, "summarysetting_start_btn"));
    ASSERT_TRUE(PumpUntil([&] { return tab_->Records().m_atPane[0].m_bSummarySelect == 0; }, 20000))
        << "the task made did not end the selection";
    EXPECT_EQ(ua::GetText(page, "playbacktaskinfotips"), created);
    auto* line = static_cast<CLabelUI*>(ua::FindControl(page, "playbacktaskinfotips"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetTextColor(), 0xFFFF0000u) << "the news of the task is not in the task line's message colour";
    EXPECT_NE(ua::GetText(hwnd_, "mainframe_info_tips"), created) << "the status line tells the task as an alarm";
    EXPECT_FALSE(ua::IsVisible(hwnd_, "mainframe_info_tips"));
}

// The download range's start typed as an operator does, a click on a field and its digits, a
// field typed again after a click keeping both new digits whatever it held: minutes 03, then
// "25", are 25.
TEST_F(MainFramePlaybackHooks, TheDownloadRangeTakesBothDigitsTypedIntoAFieldAgain) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(0x7F));
    const HWND page = page_->GetHWND();
    ASSERT_TRUE(ua::Click(page, "playbackscaledownloadbtn"));
    ua::PumpMessages();
    CControlUI* control = ua::FindControl(page, "summarysetting_starttime");
    ASSERT_NE(control, nullptr);
    auto* c = static_cast<CDuiTimeCtrl*>(control->GetInterface("duiTimeCtrl"));
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(ua::IsVisible(page, "summarysetting_starttime"));
    struct TCase {
        int field;
        const char* typed;
        int value;
    } cases[] = {{1, "3", 3}, {1, "25", 25}, {1, "10", 10}, {1, "7", 7},   {1, "40", 40},
                 {0, "2", 2}, {0, "13", 13}, {2, "5", 5},   {2, "40", 40}, {2, "69", 9}};
    for (const TCase& k : cases) {
        const RECT& r = c->GetFieldRect(k.field);
        ASSERT_TRUE(ua::ClickAt(page, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        ua::TypeText(k.typed);
        ua::PumpMessages();
        const time_t t = time_t(c->GetTime());
        tm f{};
        localtime_r(&t, &f);
        const int got[3] = {f.tm_hour, f.tm_min, f.tm_sec};
        EXPECT_EQ(got[k.field], k.value) << "field " << k.field << " typed " << k.typed;
    }
}

// Once the shown day's records, alarm events and tags have all come, a pane that is not to play
// at once asks the NVR for the day before as well.
TEST_F(MainFramePlaybackHooks, ALoadedDayAsksForTheDayBefore) {
    const time_t now = time(nullptr);
    tm today{};
    gmtime_r(&now, &today);
    // The day before the first of a month lies in a month the pane has no day mask of.
    if (today.tm_mday == 1) GTEST_SKIP() << "the first of a month";
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(0x7F, false));
    const uint32_t midnight = uint32_t(now - (today.tm_hour * 3600 + today.tm_min * 60 + today.tm_sec));
    auto askedFor = [&](uint32_t dayStart) {
        for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
            if (r.wEvent == NC_NVR30_QUERY_DVSEVENT_REQ && r.body.size() >= 15 &&
                (r.body[3] | r.body[4] << 8 | r.body[5] << 16 | uint32_t(r.body[6]) << 24) == dayStart)
                return true;
        return false;
    };
    EXPECT_TRUE(askedFor(midnight));
    EXPECT_TRUE(PumpUntil([&] { return askedFor(midnight - 86400); })) << "the day before was never asked for";
}

// The playback settings the operator chose in the last run (event marks, play at once, fast
// play) are those of the next main window's playback tab.
class PlaybackSettingsOfTheLastRun : public frametest::HeadlessFrameTest {
protected:
    static void Store(int events, int autoPlay, int fast) {
        CNcDataProfile& profile = *g_pNcGlobal->Profile();
        profile.SetInt("PlaybackEventShow", "PlayBackSetting", events);
        profile.SetInt("PlaybackAutoPlay", "PlayBackSetting", autoPlay);
        profile.SetInt("Playback4KPlay", "PlayBackSetting", fast);
    }
    void SetUp() override {
        // Play at once only for the value 1.
        Store(5, 2, 2);
        frametest::HeadlessFrameTest::SetUp();
    }
    void TearDown() override {
        frametest::HeadlessFrameTest::TearDown();
        // The suite's later main windows start from the defaults again.
        Store(15, 1, 0);
    }
};

TEST_F(PlaybackSettingsOfTheLastRun, TheNextMainWindowsPlaybackTabTakesThem) {
    CPlaybackTab* tab = f_->PlaybackPage()->Tab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->Records().m_dwEventShow, 5u);
    EXPECT_EQ(tab->Records().m_bAutoPlay, 0);
    EXPECT_EQ(tab->m_b4KPlay, 2);
}

}  // namespace
