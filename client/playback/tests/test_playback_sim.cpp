// A camera of the simulated NVR placed in a pane: the month list and the day's records
// arrive, the play button starts the record at the scale's cursor, the NVR's start
// notification binds the pane decoder to the stream the simulator sends, and pause, resume,
// seek, speed, reverse and stop go to the NVR's play task and come back in its progress.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include "base/byte_order.h"
#include "client/playback/tests/playback_sim_env.h"
#include "client/playback/decoder_status_wnd.h"
#include "client/playback/playback_page_wnd.h"
#include "client/playback/rec_media_wnd.h"
#include "testing/nvrsim/sim_options.h"
#include "client/uikit/calendar.h"
#include "client/playback/tests/playback_fixture.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "compat/win32/tests/test_support.h"

using namespace disptest;

namespace {

struct DummyAudio {
    DummyAudio() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
} g_audio;

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    if (b.size() >= at + 4) std::memcpy(&v, &b[at], 4);
    return v;
}

class PlaybackSim : public DispSimTest {
protected:
    void SetUp() override {
        DispSimTest::SetUp();
        // Today, in the test's local time (UTC): three records of an hour each.
        const time_t now = time(nullptr);
        tm day{};
        gmtime_r(&now, &day);
        m_dwMidnight = static_cast<uint32_t>(now - (day.tm_hour * 3600 + day.tm_min * 60 + day.tm_sec));
        std::vector<nvrsim::TSimRecord> store;
        for (uint32_t h : {1u, 3u, 5u})
            store.push_back({0, m_dwMidnight + h * 3600, m_dwMidnight + h * 3600 + 3599, 1, 5000});
        nvrsim::SetSimRecords(store);
        env.record = record;
        env.now = m_dwMidnight + 12 * 3600;
        link.record = record;
        frame.tab = &tab;
        tab.Records().m_bAutoPlay = 0;
    }
    void TearDown() override {
        if (m_pMedia) tab.SetMediaWnd(0, nullptr, nullptr);
        if (m_hPaneWnd) DestroyWindow(m_hPaneWnd);
        m_pMedia.reset();
        DispSimTest::TearDown();
    }

    // The simulator's clip (made in `dir`) and a plain window of its size for the first
    // pane's picture.
    testing::AssertionResult UsePaneWindow(const corvane_test::CTempDir& dir) {
        if (!pbtest::SetClip(dir.Path(), 30, kClipW, kClipH)) return testing::AssertionFailure() << "no clip";
        m_hPaneWnd = win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 10, 10, kClipW, kClipH);
        if (!m_hPaneWnd) return testing::AssertionFailure() << "no window for the pane's picture";
        tab.SetMediaWnd(0, nullptr, m_hPaneWnd);
        return testing::AssertionSuccess();
    }
    // The same with the page's own picture window of the pane, bound to the pane as the page
    // binds it.
    testing::AssertionResult UsePaneMediaWnd(const corvane_test::CTempDir& dir) {
        if (!pbtest::SetClip(dir.Path(), 30, kClipW, kClipH)) return testing::AssertionFailure() << "no clip";
        m_pMedia = std::make_unique<CRecMediaWnd>(1);
        if (!m_pMedia->Create(nullptr, "RecMediaWnd", WS_POPUP | WS_VISIBLE, 0, 40, 30, kClipW, kClipH))
            return testing::AssertionFailure() << "no picture window for the pane";
        m_hPaneWnd = m_pMedia->GetHWND();
        tab.SetMediaWnd(0, m_pMedia.get(), m_hPaneWnd);
        m_pMedia->Bind(&tab.Decoder(0), &tab.Records().m_atPane[0], &tab.View(0));
        return testing::AssertionSuccess();
    }
    // The camera placed in the first pane, until the pane is ready with its shown day's three
    // records and asks nothing more.
    testing::AssertionResult LoadFirstPaneDay(pbtest::CResultPump& pump) {
        TNcRecPlayView& v = tab.View(0);
        tab.PlaceCamera(0, ins, 1, 0);
        if (!pump.Until([&] {
                const TRecDayInfo* d =
                    tab.Records().m_atPane[0].FindDayInfo(v.tShownDate.wYear, v.tShownDate.byMonth, v.tShownDate.byDay);
                return d && d->m_vecRec.size() == 3 && v.byPending == 0 && v.byState == 1;
            }))
            return testing::AssertionFailure() << "the pane's day did not load: state " << int(v.byState);
        return testing::AssertionSuccess();
    }
    // The first pane's play button pressed with the scale's cursor at `from`, until the pane
    // plays (and `also` holds).
    testing::AssertionResult PlayFirstPane(pbtest::CResultPump& pump, uint32_t from,
                                           const std::function<bool()>& also = nullptr) {
        tab.Scale(0).SetCurTime(from, 0);
        tab.PlaybackStartPlaybyIndex(0);
        if (!pump.Until([&] { return tab.View(0).byState == 3 && (!also || also()); }))
            return testing::AssertionFailure()
                   << "the pane does not play from " << int64_t(from) - m_dwMidnight << " s into the day";
        return testing::AssertionSuccess();
    }
    // `pump` run with the windows' messages until `done` holds; false after its bound.
    bool UntilPumped(pbtest::CResultPump& pump, const std::function<bool()>& done) {
        return pump.Until([&] {
            corvane::uitk::PumpMessages();
            return done();
        });
    }
    // The camera placed in the first pane of the page `page`, and once the pane is ready its
    // play button clicked with the scale's cursor at `from`, until the pane plays.
    testing::AssertionResult PlayFirstPaneOnPage(pbtest::CResultPump& pump, HWND page, uint32_t from) {
        TNcRecPlayView& v = tab.View(0);
        tab.PlaceCamera(0, ins, 1, 0);
        if (!UntilPumped(pump, [&] { return v.byState == 1 && v.byPending == 0; }))
            return testing::AssertionFailure() << "the pane is not ready: state " << int(v.byState);
        tab.Scale(0).SetCurTime(from, 0);
        if (!corvane::uitk::Click(page, "playbackctrlplay1")) return testing::AssertionFailure() << "no play button";
        if (!UntilPumped(pump, [&] { return v.byState == 3; }))
            return testing::AssertionFailure() << "the pane does not play from its play button";
        return testing::AssertionSuccess();
    }
    // Stopped, until the NVR's stop notification has made the first pane ready again.
    testing::AssertionResult StopFirstPane(pbtest::CResultPump& pump) {
        tab.StopPanePlayback(0);
        if (!pump.Until([&] { return tab.View(0).byState == 1; }))
            return testing::AssertionFailure() << "the stopped pane is not ready again";
        return testing::AssertionSuccess();
    }
    // The VCR commands the simulator received, oldest first.
    std::vector<std::vector<uint8_t>> Vcrs() {
        std::vector<std::vector<uint8_t>> v;
        for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
            if (r.wEvent == NC_NVR30_PLAYREC_VCRCTRL_CMD) v.push_back(r.body);
        return v;
    }

    static constexpr int kClipW = 320, kClipH = 240;
    uint32_t m_dwMidnight = 0;
    pbtest::TSimTabEnv env;
    pbtest::TSimRecLink link;
    pbtest::TTabFrame frame;
    CPlaybackTab tab{&env};
    CNclibMsgNVRRecordHandle handler{&frame, &link};
    // The first pane's picture window of the test, if it made one.
    std::unique_ptr<CRecMediaWnd> m_pMedia;
    HWND m_hPaneWnd = nullptr;
};

TEST_F(PlaybackSim, PaneLoadsTheDayAndPlaysWithVcrControl) {
    corvane_test::CTempDir dir("pbsim");
    pbtest::CResultPump pump(&tab, &handler, ins);
    ASSERT_TRUE(UsePaneWindow(dir));
    TNcRecPlayView& v = tab.View(0);

    // Placing the camera asks for the month, then the day; the records go onto the day.
    ASSERT_TRUE(LoadFirstPaneDay(pump));
    EXPECT_EQ(v.byState, 1);

    // Play from the cursor, ten minutes into the second record.
    const uint32_t cursor = m_dwMidnight + 3 * 3600 + 600;
    tab.Scale(0).SetCurTime(cursor, 0);
    tab.PlaybackStartPlaybyIndex(0);
    EXPECT_EQ(v.byPending, 2);
    tab.PlaybackStartPlaybyIndex(0);  // a second press while the start is outstanding
    ASSERT_TRUE(pump.Until([&] { return v.byState == 3 && tab.PlayType(0) == 11; }));
    std::vector<nvrsim::TSimRequest> starts;
    for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
        if (r.wEvent == NC_NVR30_START_PLAYREC_REQ) starts.push_back(r);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].body.size(), 60u);
    EXPECT_EQ(starts[0].wValue, 1);
    EXPECT_EQ(U32At(starts[0].body, 1 + 54), cursor);
    EXPECT_EQ(U32At(starts[0].body, 1 + 41) - U32At(starts[0].body, 1 + 37), 3369600u);
    EXPECT_EQ(tab.PlayTime(0), cursor);

    // The stream is received and decoded in the pane's window.
    TDecoderStatis st{};
    corvane_test::WaitUntil(
        [&] {
            tab.Decoder(0).GetStatistics(&st);
            return st.m_dwVideoRecvFrame >= 10;
        },
        30000, 20);
    EXPECT_GE(st.m_dwVideoRecvFrame, 10u);

    // The decoder-status window of the pane counts the frames received since the start.
    {
        namespace ua = corvane::uitk;
        ASSERT_NO_FATAL_FAILURE(LoadPlaybackSkinTexts());
        CRecPlaybackDecoderStatusWnd status(&tab, 1);
        ASSERT_NE(status.Create(nullptr, "Status", WS_POPUP | WS_VISIBLE, 0, 0, 0, 340, 330), nullptr);
        // Its refresh timer shows the counts: the clock is moved on until it has.
        EXPECT_TRUE(corvane_test::WaitUntil(
            [&] {
                ua::AdvanceClock(600);
                return ua::GetText(status.GetHWND(), "playbackvideoResolution") == "320 * 240" &&
                       std::atoi(ua::GetText(status.GetHWND(), "playbackreceivevideonum").c_str()) > 0;
            },
            30000, 20));
        EXPECT_EQ(ua::GetText(status.GetHWND(), "playbackvideoResolution"), "320 * 240");
        EXPECT_GT(std::atoi(ua::GetText(status.GetHWND(), "playbackreceivevideonum").c_str()), 0);
        EXPECT_EQ(ua::GetText(status.GetHWND(), "playbacklostvideo"),
                  std::string("0%") + CPaintManagerUI::GetLangString(9351));
        DestroyWindow(status.GetHWND());
        ua::PumpMessages();
    }

    // A snapshot of the playing pane: a JPEG of the stream's size, named after the
    // channel with the characters a file name cannot hold replaced.
    env.picPath = dir.File("pics") + "/";
    std::filesystem::create_directories(env.picPath);
    const std::string shot = tab.SnapshotPane(0);
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(shot.rfind(env.picPath + "cam_1_front_", 0), 0u) << shot;
    FILE* probe = popen(
        ("ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 '" + shot + "'")
            .c_str(),
        "r");
    ASSERT_NE(probe, nullptr);
    char line[128] = {};
    ASSERT_NE(fgets(line, sizeof line, probe), nullptr);
    pclose(probe);
    EXPECT_EQ(std::string(line), "mjpeg,320,240\n");
    EXPECT_TRUE(tab.SnapshotPane(1).empty());  // a pane that does not play

    // Pause and resume act at once and reach the NVR's task.
    const uint32_t task = v.TaskId();
    ASSERT_NE(task, 0u);
    tab.PlaybackStartPlaybyIndex(0);
    EXPECT_EQ(v.byState, 4);
    tab.PlaybackStartPlaybyIndex(0);
    EXPECT_EQ(v.byState, 3);

    // Seek: the progress brings the new position, and the scale follows it.
    const uint32_t target = m_dwMidnight + 5 * 3600 + 60;
    tab.SeekPane(0, target);
    ASSERT_TRUE(pump.Until([&] { return tab.PlayTime(0) == target; }));
    EXPECT_EQ(tab.Scale(0).GetCentreTime(), target);
    // Played on with no command, the position moves on as the NVR reports it.
    ASSERT_TRUE(pump.Until([&] { return tab.PlayTime(0) >= target + 2; }));
    EXPECT_EQ(tab.Scale(0).GetCentreTime(), tab.PlayTime(0));

    // Faster: step 60 asked for with the 13-byte form, and reported back.
    tab.FastPlayPane(0);
    ASSERT_TRUE(pump.Until([&] { return tab.SpeedStep(0) == 60; }));

    // Reverse play on, paused and resumed, and off again: the decoder turns round, its
    // reverse drawing pauses and resumes with the pane, and the NVR is told.
    tab.BackPlayPane(0);
    EXPECT_EQ(tab.Decoder(0).m_bReversePlay, 1);
    const CVxvDecoder* dec = tab.Decoder(0).m_pAdapter;
    ASSERT_NE(dec, nullptr);
    tab.PlaybackStartPlaybyIndex(0);
    EXPECT_EQ(v.byState, 4);
    EXPECT_TRUE(dec->IsReversePaused());
    tab.PlaybackStartPlaybyIndex(0);
    EXPECT_EQ(v.byState, 3);
    EXPECT_FALSE(dec->IsReversePaused());
    tab.BackPlayPane(0);
    EXPECT_EQ(tab.Decoder(0).m_bReversePlay, 0);
    // Reverse once more, after forward play has kept a few frame groups again: once the
    // stream has nothing older to send, the decoder's reverse play ends by itself when
    // the stored pictures are shown, and the pane plays forwards again, telling the NVR.
    TDecoderStatis before{};
    tab.Decoder(0).GetStatistics(&before);
    ASSERT_TRUE(pump.Until([&] {
        TDecoderStatis now{};
        tab.Decoder(0).GetStatistics(&now);
        return now.m_dwVideoRecvFrame >= before.m_dwVideoRecvFrame + 30;
    }));
    tab.BackPlayPane(0);
    ASSERT_TRUE(dec->IsReversePlay());
    EXPECT_TRUE(pump.Until([&] { return tab.Decoder(0).m_bReversePlay == 0; }))
        << "reverse play did not end with its data";
    EXPECT_FALSE(dec->IsReversePlay());

    nvrsim::CNvrSim::Instance().WaitRequest(NC_NVR30_PLAYREC_VCRCTRL_CMD, 5000, 11);
    std::vector<std::vector<uint8_t>> vcr = Vcrs();
    ASSERT_GE(vcr.size(), 11u);
    const uint8_t reverseCodes[] = {10, 1, 2, 11, 10, 11};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(vcr[5 + i][4], reverseCodes[i]) << i;
    // The start's own resume to the start position, then pause, resume, seek, faster.
    const uint8_t codes[] = {2, 1, 2, 4, 3};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(U32At(vcr[i], 0), task) << i;
        EXPECT_EQ(vcr[i][4], codes[i]) << i;
    }
    EXPECT_EQ(U32At(vcr[3], 7), target);
    EXPECT_EQ(vcr[4].size(), 13u);
    EXPECT_EQ(vcr[4][6], 60);

    // Stop: the NVR's stop notification returns the pane to ready and ends the stream.
    ASSERT_TRUE(StopFirstPane(pump));
    EXPECT_FALSE(tab.Decoder(0).HasCodec());
    EXPECT_EQ(nvrsim::CSimLiveMedia::Instance().Streams(), 0u);
}

// Paused after some seconds of play and played again: the frames after the pause reach the
// decoder at once. The NVR's stream goes on where it stood, so the receiver does not take
// them for old ones and throw them away until they have caught up with those before.
TEST_F(PlaybackSim, AResumedPaneReceivesFramesAtOnceAfterSecondsOfPlay) {
    corvane_test::CTempDir dir("pbsim_resume");
    pbtest::CResultPump pump(&tab, &handler, ins);
    ASSERT_TRUE(UsePaneWindow(dir));
    TNcRecPlayView& v = tab.View(0);
    ASSERT_TRUE(LoadFirstPaneDay(pump));
    ASSERT_TRUE(PlayFirstPane(pump, m_dwMidnight + 3 * 3600 + 600, [&] { return tab.PlayTime(0) != 0; }));
    const auto received = [&] {
        TDecoderStatis st{};
        tab.Decoder(0).GetStatistics(&st);
        return st.m_dwVideoRecvFrame;
    };
    // Eight seconds of play at 25 frames a second.
    ASSERT_TRUE(pump.Until([&] { return received() >= 200; }, 60000));

    tab.PlaybackStartPlaybyIndex(0);
    ASSERT_EQ(v.byState, 4);
    ASSERT_GE(nvrsim::CNvrSim::Instance().WaitRequest(NC_NVR30_PLAYREC_VCRCTRL_CMD, 5000, 2), 2);
    pump.Until([] { return false; }, 1000);
    const uint32_t paused = received();
    tab.PlaybackStartPlaybyIndex(0);
    ASSERT_EQ(v.byState, 3);
    ASSERT_GE(nvrsim::CNvrSim::Instance().WaitRequest(NC_NVR30_PLAYREC_VCRCTRL_CMD, 5000, 3), 3);
    EXPECT_TRUE(pump.Until([&] { return received() >= paused + 25; }, 4000))
        << "frames after the resume: " << received() - paused;
    ASSERT_TRUE(StopFirstPane(pump));
}

// Reverse play from a few seconds into a record: the pictures the NVR sends, each frame
// group older than the one before, are drawn backwards while the position runs back to the
// record's start; there the decoder's data ends, reverse play ends by itself, and the pane
// plays forwards from the record's start. A second reverse play draws again.
TEST_F(PlaybackSim, ReversePlayRunsBackToTheRecordsStartAndEndsThere) {
    corvane_test::CTempDir dir("pbrev");
    pbtest::CResultPump pump(&tab, &handler, ins);
    ASSERT_TRUE(UsePaneWindow(dir));
    TNcRecPlayView& v = tab.View(0);
    ASSERT_TRUE(LoadFirstPaneDay(pump));
    const uint32_t recStart = m_dwMidnight + 3 * 3600;
    ASSERT_TRUE(PlayFirstPane(pump, recStart, [&] { return tab.PlayType(0) == 11; }));
    ASSERT_EQ(tab.PlayTime(0), recStart);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Forward play for a few seconds, past the pictures reverse play stores first.
        const uint32_t from = tab.PlayTime(0);
        ASSERT_TRUE(pump.Until([&] { return tab.PlayTime(0) >= from + 7; }));
        const CVxvDecoder* dec = tab.Decoder(0).m_pAdapter;
        ASSERT_NE(dec, nullptr);
        const u32 drawn = dec->ReverseDrawn();
        const uint32_t turn = tab.PlayTime(0);
        tab.BackPlayPane(0);
        ASSERT_TRUE(dec->IsReversePlay());
        // The position runs back to the record's start, and the scale with it.
        ASSERT_TRUE(pump.Until([&] { return tab.PlayTime(0) == recStart; })) << tab.PlayTime(0) - recStart;
        EXPECT_EQ(tab.Scale(0).GetCentreTime(), recStart);
        EXPECT_EQ(tab.Decoder(0).m_bReversePlay, 1) << "reverse play ended before its data";
        // There the decoder's data ends and its reverse play with it; the tab follows.
        ASSERT_TRUE(pump.Until([&] { return tab.Decoder(0).m_bReversePlay == 0; }));
        EXPECT_FALSE(dec->IsReversePlay());
        EXPECT_GT(dec->ReverseDrawn(), drawn + 25) << "too few pictures drawn backwards";
        EXPECT_EQ(v.byState, 3);
        // The NVR was told of the turn both ways.
        ASSERT_TRUE(pump.Until([&] { return Vcrs().size() >= 2 && Vcrs().back()[4] == 11; }));
        const std::vector<std::vector<uint8_t>> vcr = Vcrs();
        EXPECT_EQ(vcr[vcr.size() - 2][4], 10);
        // Forwards again from the record's start.
        ASSERT_TRUE(pump.Until([&] { return tab.PlayTime(0) >= recStart + 2; }));
        EXPECT_LT(tab.PlayTime(0), turn);
    }
    ASSERT_TRUE(StopFirstPane(pump));
}

// The pane's overlays over the picture the decoder draws while playing the NVR's stream:
// the zoom tool's rubber band while it is dragged with the mouse, and in synopsis selection
// the area dragged out, outlined, with the count box in the lower right showing their number.
TEST_F(PlaybackSim, TheZoomBandAndTheSynopsisAreasAreDrawnOverThePlayingPicture) {
    corvane_test::CTempDir dir("pbover");
    pbtest::CResultPump pump(&tab, &handler, ins);
    ASSERT_TRUE(UsePaneMediaWnd(dir));
    CRecMediaWnd& media = *m_pMedia;
    const HWND hwnd = m_hPaneWnd;
    constexpr int kW = kClipW, kH = kClipH;
    ASSERT_TRUE(LoadFirstPaneDay(pump));
    ASSERT_TRUE(PlayFirstPane(pump, m_dwMidnight + 3 * 3600 + 60));
    tab.Decoder(0).SetPicSize(kW, kH);
    media.StartRefreshTimer();  // as the page does for a pane that plays

    namespace ua = corvane::uitk;
    // Mouse input at a client point of the pane's window.
    auto screen = [&](int x, int y) {
        POINT pt{x, y};
        ClientToScreen(hwnd, &pt);
        return pt;
    };
    auto move = [&](int x, int y) {
        const POINT pt = screen(x, y);
        corvane::win32::InjectMouseMove(pt.x, pt.y);
    };
    auto button = [&](int x, int y, bool down) {
        const POINT pt = screen(x, y);
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, down);
    };
    // The window's picture once a picture drawn after now shows what `shows` looks for.
    corvane::win32::Image shot;
    auto px = [&](int x, int y) { return shot.pixels[size_t(y * shot.width + x)] & 0xFFFFFFu; };
    auto drawnUntil = [&](const std::function<bool()>& shows) {
        return pump.Until([&] {
            ua::PumpMessages();
            return corvane::win32::CaptureWindow(hwnd, &shot) && shot.width == kW && shows();
        });
    };

    // Digital zoom with the rectangle tool: the band follows the held mouse, dotted in
    // the band's colour with the gaps in the background colour.
    tab.TogglePaneDigitalZoom(0);
    ASSERT_EQ(tab.Decoder(0).m_bZoomMode, 1);
    move(60, 50);
    button(60, 50, true);
    move(200, 150);
    ASSERT_TRUE(drawnUntil([&] { return px(100, 50) == 0x0000FF; }));
    EXPECT_EQ(px(101, 50), 0xFFFFFFu);
    EXPECT_EQ(px(60, 80), 0x0000FFu);
    EXPECT_EQ(px(200, 120), 0x0000FFu);
    EXPECT_EQ(px(100, 150), 0x0000FFu);
    // Let go up and to the left of the start: the whole picture stays, the band goes.
    move(10, 10);
    button(10, 10, false);
    ASSERT_TRUE(drawnUntil([&] { return px(100, 50) != 0x0000FF && px(101, 50) != 0xFFFFFF; }));
    tab.TogglePaneDigitalZoom(0);

    // Synopsis selection: the count box, empty, then an area dragged out over the picture.
    tab.ToggleSummarySelection(0);
    ASSERT_TRUE(tab.Records().m_atPane[0].m_bSummarySelect);
    ASSERT_TRUE(drawnUntil([&] { return px(kW - 29, kH - 23) == 0x00FF00; }));
    EXPECT_EQ(px(kW - 27, kH - 21), 0xFF9600u);  // the inner outline
    move(80, 40);
    button(80, 40, true);
    move(180, 140);
    // While dragged, the area is outlined where the mouse is.
    ASSERT_TRUE(drawnUntil([&] { return px(120, 40) == 0x00FF00 && px(179, 100) == 0x00FF00; }));
    button(180, 140, false);
    ua::PumpMessages();
    ASSERT_EQ(media.SummaryAreas().Areas().size(), 1u);
    // Kept in picture pixels, drawn scaled to the window (here one to one); the count
    // box writes "1" in the area's colour.
    auto countLit = [&] {
        int lit = 0;
        for (int y = kH - 19; y < kH - 9; ++y)
            for (int x = kW - 25; x < kW - 9; ++x) lit += px(x, y) == 0x00FF00;
        return lit;
    };
    ASSERT_TRUE(drawnUntil([&] { return px(120, 40) == 0x00FF00 && countLit() > 0; }));
    EXPECT_EQ(px(80, 100), 0x00FF00u);
    ASSERT_TRUE(StopFirstPane(pump));
}

// The pane's window painted again (as it is whenever the page under it repaints, all
// through an animation of the page) shows its picture at once, not the black of its skin
// until the decoder draws the next frame: here the pane is paused, so none comes.
TEST_F(PlaybackSim, APaintedAgainPaneWindowKeepsItsPicture) {
    corvane_test::CTempDir dir("pbrepaint");
    pbtest::CResultPump pump(&tab, &handler, ins);
    ASSERT_TRUE(UsePaneMediaWnd(dir));
    const HWND hwnd = m_hPaneWnd;
    TNcRecPlayView& v = tab.View(0);
    ASSERT_TRUE(LoadFirstPaneDay(pump));
    ASSERT_TRUE(PlayFirstPane(pump, m_dwMidnight + 3 * 3600 + 60));
    // The share of the window's pixels that are not black.
    corvane::win32::Image shot;
    auto lit = [&] {
        if (!corvane::win32::CaptureWindow(hwnd, &shot) || shot.pixels.empty()) return 0.0;
        size_t n = 0;
        for (uint32_t p : shot.pixels) n += (p & 0xFFFFFFu) != 0;
        return double(n) / double(shot.pixels.size());
    };
    ASSERT_TRUE(pump.Until([&] { return lit() > 0.5; })) << "the pane shows no picture";
    tab.PlaybackStartPlaybyIndex(0);
    ASSERT_EQ(v.byState, 4);
    // The frames on their way are drawn before the window is painted again.
    pump.Until([] { return false; }, 500);
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    EXPECT_GT(lit(), 0.5) << "the painted window lost its picture";
    ASSERT_TRUE(StopFirstPane(pump));
}

// A cycle range set on a playing pane keeps its playback inside: when the NVR's position
// passes the range's end, the pane is sent back to its start, and plays on from there.
TEST_F(PlaybackSim, ACycleRangeKeepsThePlaybackInside) {
    corvane_test::CTempDir dir("pbloop");
    pbtest::CResultPump pump(&tab, &handler, ins);
    ASSERT_TRUE(UsePaneWindow(dir));
    ASSERT_TRUE(LoadFirstPaneDay(pump));
    const uint32_t a = m_dwMidnight + 3 * 3600 + 600, b = a + 6;
    ASSERT_TRUE(PlayFirstPane(pump, a + 2));
    // The cycle button: its window gives the range A-B.
    tab.m_fnCycleTimeWnd = [&](int index, uint32_t, uint32_t) {
        tab.Records().m_atPane[index].m_dwRangeStart = a;
        tab.Records().m_atPane[index].m_dwRangeEnd = b;
        return true;
    };
    tab.ToggleCycleBars(0);
    ASSERT_EQ(tab.Records().m_atPane[0].m_bRangeSet, 1);

    // Past B the pane is sent back to A; it never gets far beyond B, and plays on.
    uint32_t latest = 0;
    bool back = false;
    ASSERT_TRUE(pump.Until(
        [&] {
            const uint32_t t = tab.PlayTime(0);
            latest = std::max(latest, t);
            back = back || (latest > b && t < b);
            return back && t >= a + 2;
        },
        60000))
        << "the playback left the range: at most " << latest << ", range " << a << "-" << b;
    EXPECT_LE(latest, b + 2);
    bool seekToA = false;
    for (const std::vector<uint8_t>& c : Vcrs()) seekToA = seekToA || (c[4] == 4 && U32At(c, 7) == a);
    EXPECT_TRUE(seekToA) << "no seek to the range's start reached the NVR";

    // The range off: the playback goes on past B.
    tab.ToggleCycleBars(0);
    ASSERT_TRUE(pump.Until([&] { return tab.PlayTime(0) > b + 3; }, 60000));
}

// The lock buttons over the scale of a playing pane: the lock mode shows them with its two
// bars, and a click on lock or unlock has the NVR lock or unlock the records between the bars.
// The scale lies outside the pane, so that the buttons show with the bars pinned in the pane
// and with the floating bars (the lock switch then on the floating bar over the pane).
TEST_F(PlaybackSim, TheLockButtonsLockAndUnlockTheRecordsBetweenTheBars) {
    namespace ua = corvane::uitk;
    ASSERT_NO_FATAL_FAILURE(LoadPlaybackSkinTexts());
    corvane_test::CTempDir dir("pblock");
    ASSERT_TRUE(pbtest::SetClip(dir.Path(), 30, 320, 240));
    pbtest::CResultPump pump(&tab, &handler, ins);
    tab.m_bToolbarPinned = 1;
    CPlaybackPageWnd page(&tab);
    ASSERT_NE(page.Create(nullptr, "Playback", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1270, 760), nullptr);
    ua::PumpMessages();
    pbtest::WatchTaskTips(tab, env.tips);
    const HWND hwnd = page.GetHWND();
    ASSERT_TRUE(PlayFirstPaneOnPage(pump, hwnd, m_dwMidnight + 3 * 3600 + 600));

    // The lock switch: the pane's own button while pinned, else the floating bar's, which
    // comes over the pane under the mouse.
    const auto lockSwitch = [&](bool pinned) {
        if (pinned) return ua::Click(hwnd, "playbackctrlfilelock1");
        POINT pt{};
        if (!ua::ControlCenter(hwnd, ua::FindControl(hwnd, "playbackscreen1"), &pt)) return false;
        corvane::win32::InjectMouseMove(pt.x, pt.y);
        const HWND bar = page.BottomToolbar()->GetHWND();
        return UntilPumped(
                   pump, [&] { return IsWindowVisible(bar) && ua::IsVisible(bar, "playbackctrlfilelock_toolbar"); }) &&
               ua::Click(bar, "playbackctrlfilelock_toolbar");
    };
    struct TStep {
        bool pinned, lock;
        const char* button;
    };
    for (const TStep& step :
         {TStep{true, true, "playbackscalestartrecfilelock1"}, TStep{true, false, "playbackscalestartrecfileunlock1"},
          TStep{false, true, "playbackscalestartrecfilelock1"},
          TStep{false, false, "playbackscalestartrecfileunlock1"}}) {
        SCOPED_TRACE(std::string(step.button) + (step.pinned ? " (pinned bars)" : " (floating bars)"));
        if (!step.pinned && tab.m_bToolbarPinned) {
            ASSERT_TRUE(ua::Click(hwnd, "playbackbtn_toolbar_float"));
            ASSERT_TRUE(UntilPumped(pump, [&] { return !ua::IsVisible(hwnd, "playbacktoolbarbottompane1"); }));
        }
        EXPECT_FALSE(ua::IsVisible(hwnd, step.button)) << "shown before the lock mode";
        ASSERT_TRUE(lockSwitch(step.pinned));
        ASSERT_TRUE(UntilPumped(pump, [&] { return ua::IsVisible(hwnd, step.button); }))
            << "the lock mode shows no button";
        const uint32_t a = tab.Scale(0).GetDownloadBarATime(), b = tab.Scale(0).GetDownloadBarBTime();
        ASSERT_NE(a, b);
        ASSERT_TRUE(ua::Click(hwnd, step.button));
        ASSERT_TRUE(UntilPumped(pump, [&] { return !ua::IsVisible(hwnd, step.button); }))
            << "the lock mode did not end";
        const std::vector<nvrsim::TSimLockRange> locked = nvrsim::SimLockedRanges();
        if (!step.lock) {
            EXPECT_TRUE(locked.empty()) << "the range is still locked";
            continue;
        }
        ASSERT_EQ(locked.size(), 1u) << "the NVR locked nothing";
        EXPECT_EQ(locked[0].byDev, 1);
        EXPECT_EQ(locked[0].byChn, 0);
        EXPECT_EQ(locked[0].dwStart, std::min(a, b));
        EXPECT_EQ(locked[0].dwEnd, std::max(a, b));
    }
    EXPECT_TRUE(env.tips.empty()) << env.tips.front();
    DestroyWindow(hwnd);
}

// A lock on a ready pane fetches its days again in the background, not as the pane's own load
// (whose end plays a ready pane when auto-play is on).
TEST_F(PlaybackSim, ALockOnAReadyPaneRefetchesTheDayWithoutPlayingIt) {
    namespace ua = corvane::uitk;
    ASSERT_NO_FATAL_FAILURE(LoadPlaybackSkinTexts());
    pbtest::CResultPump pump(&tab, &handler, ins);
    tab.m_bToolbarPinned = 1;
    CPlaybackPageWnd page(&tab);
    ASSERT_NE(page.Create(nullptr, "Playback", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1270, 760), nullptr);
    ua::PumpMessages();
    pbtest::WatchTaskTips(tab, env.tips);
    const HWND hwnd = page.GetHWND();
    TNcRecPlayView& v = tab.View(0);
    tab.PlaceCamera(0, ins, 1, 0);
    ASSERT_TRUE(UntilPumped(pump, [&] { return v.byState == 1 && v.byPending == 0; }));

    ASSERT_TRUE(ua::Click(hwnd, "playbackctrlfilelock1"));
    ASSERT_TRUE(UntilPumped(pump, [&] { return ua::IsVisible(hwnd, "playbackscalestartrecfilelock1"); }));
    const auto dayQueries = [&](uint16_t owner) {
        int n = 0;
        for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
            n += r.wEvent == NC_NVR30_QUERY_DVSEVENT_REQ && r.wValue == owner && U32At(r.body, 3) == m_dwMidnight;
        return n;
    };
    // The pane's own day query leaves after its month answer: count it once it has come.
    ASSERT_TRUE(UntilPumped(pump, [&] { return dayQueries(1) > 0; }));
    const int foreground = dayQueries(1);
    ASSERT_TRUE(ua::Click(hwnd, "playbackscalestartrecfilelock1"));
    ASSERT_TRUE(UntilPumped(pump, [&] { return !ua::IsVisible(hwnd, "playbackscalestartrecfilelock1"); }));
    ASSERT_EQ(nvrsim::SimLockedRanges().size(), 1u);
    // The scale's view runs from the evening before into the day: each day is asked for on its
    // own, the day of the view start first.
    const auto background = [&] { return dayQueries(1001) + dayQueries(1101); };
    ASSERT_TRUE(UntilPumped(pump, [&] { return background() + dayQueries(1) > foreground; }))
        << "the day was not asked for again";
    EXPECT_EQ(dayQueries(1), foreground) << "the day was loaded as the pane's own";
    EXPECT_EQ(background(), 1);
    EXPECT_EQ(v.byState, 1);
    EXPECT_TRUE(env.tips.empty()) << env.tips.front();
    DestroyWindow(hwnd);
}

// A ready pane's screen on the page offers the large play button: a click on it plays the
// pane from the simulator, and the pane's picture window then lies over the screen, the play
// control gone. An empty pane shows neither.
TEST_F(PlaybackSim, TheScreenPlayButtonOfAReadyPanePlaysIt) {
    namespace ua = corvane::uitk;
    ASSERT_NO_FATAL_FAILURE(LoadPlaybackSkinTexts());
    corvane_test::CTempDir dir("pbscreen");
    ASSERT_TRUE(pbtest::SetClip(dir.Path(), 30, 320, 240));
    pbtest::CResultPump pump(&tab, &handler, ins);
    tab.m_bToolbarPinned = 1;
    CPlaybackPageWnd page(&tab);
    ASSERT_NE(page.Create(nullptr, "Playback", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1270, 760), nullptr);
    ua::PumpMessages();
    const HWND hwnd = page.GetHWND(), media = page.MediaWnd(0)->GetHWND();
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackscreen_playctrl1"));
    EXPECT_FALSE(IsWindowVisible(media));
    TNcRecPlayView& v = tab.View(0);
    tab.PlaceCamera(0, ins, 1, 0);
    ASSERT_TRUE(UntilPumped(pump, [&] { return v.byState == 1 && v.byPending == 0; }));
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackscreen_playctrl1"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackscreen_playctrl2"));
    EXPECT_FALSE(IsWindowVisible(media));
    tab.Scale(0).SetCurTime(m_dwMidnight + 3 * 3600 + 600, 0);
    ASSERT_TRUE(ua::Click(hwnd, "playbackscreenplaybtn1"));
    ASSERT_TRUE(UntilPumped(pump, [&] { return v.byState == 3; }));
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackscreen_playctrl1"));
    EXPECT_TRUE(IsWindowVisible(media));
    EXPECT_FALSE(ua::IsVisible(media, "playbackmediaplaybtn"));
    EXPECT_FALSE(ua::IsVisible(media, "playbackmediadragcamera"));
    EXPECT_EQ(nvrsim::CNvrSim::Instance().WaitRequest(NC_NVR30_START_PLAYREC_REQ, 0), 1);
    // The pinned bar's intelligent drawing switch, lit while on.
    ASSERT_TRUE(ua::IsVisible(hwnd, "playbackctrlCameraSmart1"));
    ASSERT_TRUE(ua::Click(hwnd, "playbackctrlCameraSmart1"));
    EXPECT_EQ(tab.Decoder(0).GetIntelligentInfo(), 1);
    EXPECT_EQ(ua::FindControl(hwnd, "playbackctrlCameraSmart1")->GetBkColor(), 0xFF1DB2E3u);
    ASSERT_TRUE(ua::Click(hwnd, "playbackctrlCameraSmart1"));
    EXPECT_EQ(tab.Decoder(0).GetIntelligentInfo(), 0);
    EXPECT_EQ(ua::FindControl(hwnd, "playbackctrlCameraSmart1")->GetBkColor(), 0u);
    // Stopped, the pane is ready again and offers the button once more.
    ASSERT_TRUE(ua::Click(hwnd, "playbackctrlstop1"));
    ASSERT_TRUE(UntilPumped(pump, [&] { return v.byState == 1 && v.byPending == 0; }));
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackscreen_playctrl1"));
    EXPECT_FALSE(IsWindowVisible(media));
    ASSERT_TRUE(ua::Click(hwnd, "playbackscreenplaybtn1"));
    ASSERT_TRUE(UntilPumped(pump, [&] { return v.byState == 3; }));
    EXPECT_EQ(nvrsim::CNvrSim::Instance().WaitRequest(NC_NVR30_START_PLAYREC_REQ, 0, 2), 2);
    DestroyWindow(hwnd);
}

// The alarm events and tags of a pane's day come with its records and are kept on the day
// they start on, for the scale's marks and the event search.
TEST_F(PlaybackSim, ADaysAlarmEventsAndTagsAreKeptWithItsRecords) {
    const uint32_t alarm = m_dwMidnight + 3 * 3600 + 900, tag = m_dwMidnight + 5 * 3600 + 100;
    // The simulator as started with its options for them.
    const std::string event = "1:" + std::to_string(alarm) + ":" + std::to_string(alarm + 30);
    const std::string tagAt = std::to_string(tag);
    const char* argv[] = {"nvrsim", "--rec-event", event.c_str(), "--rec-tag", tagAt.c_str()};
    nvrsim::TSimOptions options;
    std::string error;
    ASSERT_TRUE(nvrsim::ParseSimOptions(5, argv, &options, &error)) << error;
    nvrsim::ApplySimRecordStore(options);
    pbtest::CResultPump pump(&tab, &handler, ins);
    TNcRecPlayView& v = tab.View(0);
    tab.PlaceCamera(0, ins, 1, 0);
    const TRecDayInfo* day = nullptr;
    auto shownDay = [&] {
        return tab.Records().m_atPane[0].FindDayInfo(v.tShownDate.wYear, v.tShownDate.byMonth, v.tShownDate.byDay);
    };
    ASSERT_TRUE(pump.Until([&] {
        day = shownDay();
        return day && day->m_vecRec.size() == 3 && !day->m_vecEvent.empty() && !day->m_vecTag.empty();
    })) << "the day's alarm events or tags were dropped";
    ASSERT_EQ(day->m_vecEvent.size(), 1u);
    EXPECT_EQ(day->m_vecEvent[0].m_dwKind, 1u);
    EXPECT_EQ(day->m_vecEvent[0].m_dwStartTime, alarm);
    EXPECT_EQ(day->m_vecEvent[0].m_dwEndTime, alarm + 30);
    ASSERT_EQ(day->m_vecTag.size(), 1u);
    EXPECT_EQ(TagTime(day->m_vecTag[0]), tag);

    // A tag stored on the pane: the NVR keeps it and answers with it, and the pane's day
    // shows it at once.
    auto tagsAt = [&](uint32_t t) {
        int n = 0;
        if (const TRecDayInfo* d = shownDay())
            for (const TRecTagInfo& g : d->m_vecTag) n += TagTime(g) == t;
        return n;
    };
    const uint32_t mine = m_dwMidnight + 3 * 3600 + 1200;
    TRecTagInfo info;
    SetTagTime(&info, mine);
    info.abyData[10] = 'A';
    tab.SetPaneRecTag(0, info);
    ASSERT_TRUE(pump.Until([&] { return tagsAt(mine) == 1; }));
    // A tag at the time of one already there is refused once as existing; the client sends it
    // again, which overwrites it.
    const size_t before = nvrsim::CNvrSim::Instance().Requests().size();
    tab.SetPaneRecTag(0, info);
    ASSERT_TRUE(pump.Until([&] { return tagsAt(mine) == 2; }));
    int sets = 0;
    const auto requests = nvrsim::CNvrSim::Instance().Requests();
    for (size_t i = before; i < requests.size(); ++i) sets += requests[i].wEvent == NC_NVR30_SET_RECTAGCONTENT_REQ;
    EXPECT_EQ(sets, 2);
    // The day asked for again comes with the stored tag, once, as the NVR keeps it.
    tab.PlaceCamera(0, ins, 1, 0);
    ASSERT_TRUE(pump.Until([&] {
        day = shownDay();
        return day && day->m_vecRec.size() == 3 && day->m_vecTag.size() == 2 && v.byPending == 0;
    }));
    EXPECT_EQ(tagsAt(mine), 1);
    for (const TRecTagInfo& g : day->m_vecTag)
        if (TagTime(g) == mine) {
            EXPECT_EQ(g.abyData[10], 'A');
        }
    nvrsim::SetSimRecEvents({}, {});
}

// A record the NVR is still writing: its growth notices stretch the day's newest record, and
// a growth past its end adds a growing record after it; the pane's scale shows both.
TEST_F(PlaybackSim, AGrowingRecordStretchesTheDaysNewestRecord) {
    corvane_test::CTempDir dir("pbgrow");
    pbtest::CResultPump pump(&tab, &handler, ins);
    ASSERT_TRUE(UsePaneWindow(dir));
    TNcRecPlayView& v = tab.View(0);
    ASSERT_TRUE(LoadFirstPaneDay(pump));
    ASSERT_TRUE(PlayFirstPane(pump, m_dwMidnight + 5 * 3600 + 600, [&] { return v.TaskId() != 0; }));
    int y, mo, d;
    tab.SplitNvrTime(m_dwMidnight + 5 * 3600, ins, &y, &mo, &d, nullptr, nullptr, nullptr);
    // The day's lists, looked up anew each time (the pane's days may move).
    auto recs = [&]() -> std::vector<TNvrRecItem> {
        const TRecDayInfo* day = tab.Records().m_atPane[0].FindDayInfo(y, mo, d);
        return day ? day->m_vecRec : std::vector<TNvrRecItem>{};
    };
    ASSERT_EQ(recs().size(), 3u);
    // The NVR's notice: task id, the camera at 5 and 6, the segment's start and end.
    auto grow = [&](uint32_t start, uint32_t end) {
        uint8_t body[16] = {};
        StoreLe32(body, v.TaskId());
        body[5] = 1;
        body[6] = 0;
        StoreLe32(body + 8, start);
        StoreLe32(body + 12, end);
        nvrsim::CNvrSim::Instance().Notify(NVR30_NC_RPREC_PROGRESS_NTY, body, sizeof body);
    };
    const uint32_t newest = m_dwMidnight + 5 * 3600;
    grow(newest + 100, newest + 4000);
    ASSERT_TRUE(pump.Until([&] { return !recs().empty() && recs().back().dwEnd == newest + 4000; }))
        << "the newest record did not grow";
    EXPECT_EQ(recs().size(), 3u);
    const uint32_t later = m_dwMidnight + 7 * 3600;
    grow(later, later + 60);
    ASSERT_TRUE(pump.Until([&] { return recs().size() == 4; })) << "no growing record was added";
    EXPECT_EQ(recs().back().dwStart, later);
    EXPECT_EQ(recs().back().dwEnd, later + 60);
    EXPECT_TRUE(tab.Records().m_atPane[0].IsTimeInRecord(y, mo, d, later + 30));
}

// A download bar dragged on a playing pane's scale: the time tip follows it and names the
// time the bar stands at, not the time it stood at when the drag began.
TEST_F(PlaybackSim, TheTimeTipFollowsADraggedDownloadBar) {
    namespace ua = corvane::uitk;
    ASSERT_NO_FATAL_FAILURE(LoadPlaybackSkinTexts());
    corvane_test::CTempDir dir("pbbartip");
    ASSERT_TRUE(pbtest::SetClip(dir.Path(), 30, 320, 240));
    pbtest::CResultPump pump(&tab, &handler, ins);
    tab.m_bToolbarPinned = 1;
    CPlaybackPageWnd page(&tab);
    ASSERT_NE(page.Create(nullptr, "Playback", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1270, 760), nullptr);
    std::vector<uint32_t> tips;  // the times the tip was shown with
    page.m_fnScaleTimeTip = [&](bool show, uint32_t t, int) {
        if (show) tips.push_back(t);
    };
    ua::PumpMessages();
    const HWND hwnd = page.GetHWND();
    ASSERT_TRUE(PlayFirstPaneOnPage(pump, hwnd, m_dwMidnight + 3 * 3600 + 600));
    ASSERT_TRUE(ua::Click(hwnd, "playbackctrldownload1"));
    ua::PumpMessages();
    const CPlaybackScaleUI& scale = tab.Scale(0);
    ASSERT_TRUE(scale.BarShown(CPlaybackScaleUI::kDownloadBarA));
    const uint32_t before = scale.GetDownloadBarATime();
    CControlUI* ctl = ua::FindControl(hwnd, "scale1");
    ASSERT_NE(ctl, nullptr);
    const int x = scale.BarLeft(CPlaybackScaleUI::kDownloadBarA) + 6, y = ctl->GetPos().top + 16;
    ASSERT_TRUE(ua::Drag(hwnd, POINT{x, y}, POINT{x - 60, y}));
    ua::PumpMessages();
    const uint32_t after = scale.GetDownloadBarATime();
    ASSERT_NE(after, before) << "the bar did not move";
    ASSERT_FALSE(tips.empty()) << "no time tip while the bar moved";
    EXPECT_EQ(tips.back(), after) << "the tip names " << int64_t(tips.back()) - int64_t(after) << " s off the bar";
    DestroyWindow(hwnd);
}

// Four panes in synchronous mode play as one group: one start request with four entries,
// one task, and pause, seek and stop act on all four.
TEST_F(PlaybackSim, FourPanesPlayAsOneGroup) {
    corvane_test::CTempDir dir("pbgroup");
    ASSERT_TRUE(pbtest::SetClip(dir.Path(), 30, 320, 240));
    std::vector<HWND> wnds;
    for (int i = 0; i < 4; ++i) {
        wnds.push_back(win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 10 + 330 * i, 10, 320, 240));
        ASSERT_NE(wnds.back(), nullptr);
    }
    {
        pbtest::CResultPump pump(&tab, &handler, ins);
        tab.SetPlayMode(1);
        int y, mo, d;
        tab.SplitNvrTime(env.now, 0, &y, &mo, &d, nullptr, nullptr, nullptr);
        tab.SetSyncDate(y, mo, d);
        for (int i = 0; i < 4; ++i) {
            tab.SetMediaWnd(i, nullptr, wnds[i]);
            tab.PlaceCamera(i, ins, 1, 0);
        }
        ASSERT_TRUE(pump.Until([&] {
            for (int i = 0; i < 4; ++i)
                if (!tab.Records().m_atPane[i].HasDayRecords(y, mo, d) || tab.View(i).byPending) return false;
            return true;
        }));
        tab.Scale(0).SetCurTime(m_dwMidnight + 1 * 3600 + 30, 0);
        tab.PlaybackStartPlaybyIndex(2);  // any pane's button starts the group
        EXPECT_EQ(tab.SyncState(), 5);
        ASSERT_TRUE(pump.Until([&] { return tab.SyncState() == 3; }));
        std::vector<uint8_t> req;
        for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
            if (r.wEvent == NC_NVR30_START_PLAYREC_REQ) req = r.body;
        ASSERT_EQ(req.size(), 162u);
        EXPECT_EQ(req[0], 2);
        EXPECT_EQ(U32At(req, 1 + 157), m_dwMidnight + 1 * 3600 + 30);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tab.View(i).byState, 3) << i;
            EXPECT_EQ(req[1 + 13 + 34 * i + 1], 3) << i;
        }
        EXPECT_EQ(nvrsim::CSimLiveMedia::Instance().Streams(), 4u);
        for (int i = 0; i < 4; ++i) {
            TDecoderStatis st{};
            corvane_test::WaitUntil(
                [&] {
                    tab.Decoder(i).GetStatistics(&st);
                    return st.m_dwVideoRecvFrame >= 5;
                },
                30000, 20);
            EXPECT_GE(st.m_dwVideoRecvFrame, 5u) << i;
        }

        ASSERT_TRUE(pump.Until([&] { return static_cast<uint8_t>(tab.Context().tSync.adwProgress[0]) == 11; }));
        tab.PlaybackStartSyncPlay();
        EXPECT_EQ(tab.SyncState(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(tab.View(i).byState, 4) << i;
        tab.PlaybackStartSyncPlay();
        EXPECT_EQ(tab.SyncState(), 3);
        const uint32_t target = m_dwMidnight + 3 * 3600;
        tab.SeekSyncPlayback(target);
        ASSERT_TRUE(pump.Until([&] { return tab.Context().tSync.adwProgress[1] == target; }));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(tab.PlayTime(i), target) << i;

        tab.StopPanePlayback(1);
        ASSERT_TRUE(pump.Until([&] { return tab.SyncState() == 0; }));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tab.View(i).byState, 1) << i;
            EXPECT_FALSE(tab.Decoder(i).HasCodec()) << i;
        }
        EXPECT_EQ(nvrsim::CSimLiveMedia::Instance().Streams(), 0u);
    }
    for (HWND w : wnds) DestroyWindow(w);
}

// Six ready panes: the request takes the first four. A camera dragged from another NVR onto
// the first pane while the NVR prepares the group takes that pane's camera away: at the
// notice the next three panes get their own streams, the first and the two past the fourth
// stay out of the group.
TEST_F(PlaybackSim, AGroupStartGivesEachEntryToThePaneItWasAskedFor) {
    constexpr int kReady = 6;
    corvane_test::CTempDir dir("pbgroupdrop");
    ASSERT_TRUE(pbtest::SetClip(dir.Path(), 30, 320, 240));
    std::vector<HWND> wnds;
    for (int i = 0; i < kReady; ++i) {
        wnds.push_back(win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 10 + 60 * i, 10, 50, 40));
        ASSERT_NE(wnds.back(), nullptr);
    }
    {
        pbtest::CResultPump pump(&tab, &handler, ins);
        tab.SetPlayMode(1);
        int y, mo, d;
        tab.SplitNvrTime(env.now, 0, &y, &mo, &d, nullptr, nullptr, nullptr);
        tab.SetSyncDate(y, mo, d);
        for (int i = 0; i < kReady; ++i) {
            tab.SetMediaWnd(i, nullptr, wnds[i]);
            tab.PlaceCamera(i, ins, 1, 0);
        }
        ASSERT_TRUE(pump.Until([&] {
            for (int i = 0; i < kReady; ++i)
                if (!tab.Records().m_atPane[i].HasDayRecords(y, mo, d) || tab.View(i).byPending) return false;
            return true;
        }));
        tab.Scale(0).SetCurTime(m_dwMidnight + 1 * 3600 + 30, 0);
        nvrsim::CNvrSim::Instance().SetFault(NVR30_NC_START_PLAYREC_NTY, {nvrsim::EFault::Delay, 1, 1500, 1});
        tab.PlaybackStartPlaybyIndex(1);
        ASSERT_EQ(tab.SyncState(), 5);
        tab.DropCameraToPlaybackPane(0, 77u << 16 | 1u << 8);
        ASSERT_FALSE(tab.View(0).HasCamera()) << "the drop left the pane its camera";
        ASSERT_TRUE(pump.Until([&] { return tab.SyncState() == 3; }));
        nvrsim::CNvrSim::Instance().ClearFaults();
        EXPECT_NE(tab.View(0).byState, 3);
        for (int i = 1; i < 4; ++i) EXPECT_EQ(tab.View(i).byState, 3) << i;
        for (int i = 4; i < kReady; ++i) {
            EXPECT_EQ(tab.View(i).byState, 1) << i << " is marked playing without a stream";
            EXPECT_FALSE(tab.Decoder(i).HasCodec()) << i;
        }
        for (int i = 1; i < 4; ++i) {
            TDecoderStatis st{};
            corvane_test::WaitUntil(
                [&] {
                    tab.Decoder(i).GetStatistics(&st);
                    return st.m_dwVideoRecvFrame >= 5;
                },
                30000, 20);
            EXPECT_GE(st.m_dwVideoRecvFrame, 5u) << i;
        }
        tab.StopPanePlayback(1);
        ASSERT_TRUE(pump.Until([&] { return tab.SyncState() == 0; }));
    }
    for (HWND w : wnds) DestroyWindow(w);
}

// The calendar of the page: the shown month's days with records are marked, a click on a
// day without records leaves the pane waiting, a click back on the recorded day asks for it.
TEST_F(PlaybackSim, CalendarMarksDaysAndAsksForTheChosenOne) {
    namespace ua = corvane::uitk;
    ASSERT_NO_FATAL_FAILURE(LoadPlaybackSkinTexts());
    pbtest::CResultPump pump(&tab, &handler, ins);
    CPlaybackPageWnd page(&tab);
    ASSERT_NE(page.Create(nullptr, "Playback", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1270, 760), nullptr);
    ua::PumpMessages();
    const HWND hwnd = page.GetHWND();
    // Before a camera plays, the calendar already shows today's month with today framed.
    {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        auto* date = static_cast<CCMonthUI*>(ua::FindControl(hwnd, "playbackcalendardate")->GetInterface("CMonth"));
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->GetYear(), t.tm_year + 1900);
        EXPECT_EQ(date->GetMonth(), t.tm_mon + 1);
        std::tm first{};
        first.tm_year = t.tm_year;
        first.tm_mon = t.tm_mon;
        first.tm_mday = 1;
        first.tm_hour = 12;
        std::mktime(&first);
        const std::string todayCell = "playbackdateindex" + std::to_string(first.tm_wday + t.tm_mday);
        EXPECT_EQ(ua::GetText(hwnd, todayCell.c_str()), std::to_string(t.tm_mday));
        EXPECT_EQ(ua::FindControl(hwnd, todayCell.c_str())->GetBorderColor(), 0xFFFF0000u);
        EXPECT_EQ(ua::FindControl(hwnd, todayCell.c_str())->GetBkColor(), 0u);
    }
    TNcRecPlayView& v = tab.View(0);
    tab.PlaceCamera(0, ins, 1, 0);
    ASSERT_TRUE(pump.Until([&] {
        return v.byPending == 0 &&
               tab.Records().m_atPane[0].HasDayRecords(v.tShownDate.wYear, v.tShownDate.byMonth, v.tShownDate.byDay);
    }));
    ua::PumpMessages();
    const int today = v.tShownDate.byDay;
    std::tm first{};
    first.tm_year = v.tShownDate.wYear - 1900;
    first.tm_mon = v.tShownDate.byMonth - 1;
    first.tm_mday = 1;
    first.tm_hour = 12;
    std::mktime(&first);
    auto cell = [&](int day) { return "playbackdateindex" + std::to_string(first.tm_wday + day); };
    EXPECT_EQ(ua::GetText(hwnd, cell(today).c_str()), std::to_string(today));
    EXPECT_EQ(ua::FindControl(hwnd, cell(today).c_str())->GetBkColor(), 0xFF1DB2E3u);
    EXPECT_EQ(ua::FindControl(hwnd, cell(today).c_str())->GetBorderColor(), 0xFFFF0000u);
    const int other = today == 1 ? 2 : 1;
    EXPECT_EQ(ua::FindControl(hwnd, cell(other).c_str())->GetBkColor(), 0u);
    ASSERT_TRUE(ua::Click(hwnd, cell(other).c_str()));
    EXPECT_EQ(v.tShownDate.byDay, other);
    EXPECT_EQ(v.byState, 2);  // no records that day: nothing asked
    EXPECT_EQ(ua::FindControl(hwnd, cell(other).c_str())->GetBorderColor(), 0xFFFF0000u);
    // The pane's title and its screen say so, and the screen offers no play button, until a
    // day with records is chosen.
    const HWND media = page.MediaWnd(0)->GetHWND();
    ua::PumpMessages();
    EXPECT_NE(ua::GetText(hwnd, "playbackcameraname1").find(CPaintManagerUI::GetLangString(51414)), std::string::npos);
    EXPECT_FALSE(IsWindowVisible(media));
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackscreen_playctrl1"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackscreenalarmtexttip1"));
    EXPECT_EQ(ua::GetText(hwnd, "playbackscreenalarmtexttip1"), CPaintManagerUI::GetLangString(51414));
    const int queries = nvrsim::CNvrSim::Instance().WaitRequest(NC_NVR30_QUERY_DVSEVENT_REQ, 0);
    ASSERT_TRUE(ua::Click(hwnd, cell(today).c_str()));
    EXPECT_EQ(v.byState, 1);
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackscreen_playctrl1"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackscreen_alarmctrl1"));
    // The chosen day's events are asked for (and, once the day has loaded, those of the day
    // before).
    EXPECT_GE(nvrsim::CNvrSim::Instance().WaitRequest(NC_NVR30_QUERY_DVSEVENT_REQ, 5000, queries + 1), queries + 1);
    DestroyWindow(hwnd);
    ua::PumpMessages();
}

// Synchronous mode on the page: while two panes play as a group, a click on another day of
// the calendar stops the group and the stop reply loads that day into both panes; a click on
// the previous month stops it again and the reply asks both cameras for that month.
TEST_F(PlaybackSim, ACalendarClickDuringGroupPlayReloadsThePanesAfterTheStop) {
    namespace ua = corvane::uitk;
    ASSERT_NO_FATAL_FAILURE(LoadPlaybackSkinTexts());
    corvane_test::CTempDir dir("pbgroupday");
    ASSERT_TRUE(pbtest::SetClip(dir.Path(), 30, 320, 240));
    int y, mo, d;
    tab.SplitNvrTime(env.now, 0, &y, &mo, &d, nullptr, nullptr, nullptr);
    // Records on a second day of the month too.
    const int other = d == 1 ? 2 : 1;
    const uint32_t otherMidnight = uint32_t(int64_t(m_dwMidnight) + int64_t(other - d) * 86400);
    std::vector<nvrsim::TSimRecord> store;
    for (uint32_t day : {m_dwMidnight, otherMidnight})
        for (uint32_t h : {1u, 3u, 5u}) store.push_back({0, day + h * 3600, day + h * 3600 + 3599, 1, 5000});
    nvrsim::SetSimRecords(store);
    pbtest::CResultPump pump(&tab, &handler, ins);
    CPlaybackPageWnd page(&tab);
    ASSERT_NE(page.Create(nullptr, "Playback", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1270, 760), nullptr);
    ua::PumpMessages();
    const HWND hwnd = page.GetHWND();
    struct TClose {
        HWND h;
        ~TClose() {
            DestroyWindow(h);
            corvane::uitk::PumpMessages();
        }
    } close{hwnd};
    tab.SetPlayMode(1);
    tab.SetSyncDate(y, mo, d);
    // Two cameras: a synchronous group takes each device once.
    for (int i = 0; i < 2; ++i) tab.PlaceCamera(i, ins, static_cast<uint8_t>(1 + i), 0);
    ASSERT_TRUE(pump.Until([&] {
        for (int i = 0; i < 2; ++i)
            if (!tab.Records().m_atPane[i].HasDayRecords(y, mo, d) || tab.View(i).byPending) return false;
        return true;
    }));
    auto startGroup = [&](uint32_t dayStart) {
        tab.Scale(0).SetCurTime(dayStart + 1 * 3600 + 30, 0);
        tab.PlaybackStartPlaybyIndex(0);
        return pump.Until([&] { return tab.SyncState() == 3; });
    };
    ASSERT_TRUE(startGroup(m_dwMidnight));
    ua::PumpMessages();
    std::tm first{};
    first.tm_year = y - 1900;
    first.tm_mon = mo - 1;
    first.tm_mday = 1;
    first.tm_hour = 12;
    std::mktime(&first);
    const std::string otherCell = "playbackdateindex" + std::to_string(first.tm_wday + other);
    ASSERT_EQ(ua::GetText(hwnd, otherCell.c_str()), std::to_string(other));

    ASSERT_TRUE(ua::Click(hwnd, otherCell.c_str()));
    ASSERT_TRUE(pump.Until([&] {
        for (int i = 0; i < 2; ++i)
            if (!tab.Records().m_atPane[i].HasDayRecords(y, mo, other) || tab.View(i).byPending) return false;
        return tab.SyncState() == 0;
    })) << "the stop reply did not load the chosen day";
    EXPECT_EQ(tab.Context().tSync.byPending, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(tab.View(i).byState, 1) << i;
        EXPECT_EQ(tab.View(i).tShownDate.byDay, other) << i;
    }

    // The month before, asked for by each camera once the group has stopped.
    ASSERT_TRUE(startGroup(otherMidnight));
    const int prevMonth = mo == 1 ? 12 : mo - 1;
    auto monthAsks = [&] {
        int n = 0;
        for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
            if (r.wEvent == NC_NVR30_GET_RECMONTHLIST_REQ && r.body.size() >= 7 && r.body[6] == prevMonth) ++n;
        return n;
    };
    EXPECT_EQ(monthAsks(), 0);
    ASSERT_TRUE(ua::Click(hwnd, "playbackcalendarleft"));
    ASSERT_TRUE(pump.Until([&] { return tab.SyncState() == 0 && monthAsks() == 2; }))
        << "the stop reply did not ask for the chosen month";
    EXPECT_EQ(tab.Context().tSync.byPending, 0);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(tab.View(i).tShownDate.byMonth, prevMonth) << i;
}

// A click on another recorded day of the calendar while the pane plays: the stop reply
// loads that day's records and the pane is ready to play it, not "No records".
TEST_F(PlaybackSim, ACalendarClickWhileThePanePlaysLoadsTheChosenDay) {
    namespace ua = corvane::uitk;
    ASSERT_NO_FATAL_FAILURE(LoadPlaybackSkinTexts());
    corvane_test::CTempDir dir("pbplayday");
    ASSERT_TRUE(pbtest::SetClip(dir.Path(), 30, kClipW, kClipH));
    int y, mo, d;
    tab.SplitNvrTime(env.now, 0, &y, &mo, &d, nullptr, nullptr, nullptr);
    const int other = d == 1 ? 2 : 1;
    const uint32_t otherMidnight = uint32_t(int64_t(m_dwMidnight) + int64_t(other - d) * 86400);
    std::vector<nvrsim::TSimRecord> store;
    for (uint32_t day : {m_dwMidnight, otherMidnight})
        for (uint32_t h : {1u, 3u}) store.push_back({0, day + h * 3600, day + h * 3600 + 3599, 1, 5000});
    nvrsim::SetSimRecords(store);
    pbtest::CResultPump pump(&tab, &handler, ins);
    tab.m_bToolbarPinned = 1;
    CPlaybackPageWnd page(&tab);
    ASSERT_NE(page.Create(nullptr, "Playback", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1270, 760), nullptr);
    ua::PumpMessages();
    const HWND hwnd = page.GetHWND();
    struct TClose {
        HWND h;
        ~TClose() {
            DestroyWindow(h);
            corvane::uitk::PumpMessages();
        }
    } close{hwnd};
    TNcRecPlayView& v = tab.View(0);
    tab.PlaceCamera(0, ins, 1, 0);
    ASSERT_TRUE(UntilPumped(
        pump, [&] { return v.byState == 1 && v.byPending == 0 && tab.Records().m_atPane[0].HasDayRecords(y, mo, d); }));
    tab.Scale(0).SetCurTime(m_dwMidnight + 3600 + 60, 0);
    tab.PlaybackStartPlaybyIndex(0);
    ASSERT_TRUE(UntilPumped(pump, [&] { return v.byState == 3; }));
    std::tm first{};
    first.tm_year = y - 1900;
    first.tm_mon = mo - 1;
    first.tm_mday = 1;
    first.tm_hour = 12;
    std::mktime(&first);
    const std::string otherCell = "playbackdateindex" + std::to_string(first.tm_wday + other);
    ASSERT_EQ(ua::GetText(hwnd, otherCell.c_str()), std::to_string(other));

    ASSERT_TRUE(ua::Click(hwnd, otherCell.c_str()));
    EXPECT_TRUE(UntilPumped(
        pump,
        [&] { return v.byState == 1 && v.byPending == 0 && tab.Records().m_atPane[0].HasDayRecords(y, mo, other); }))
        << "the chosen day did not load: state " << int(v.byState) << ", pending " << int(v.byPending);
    EXPECT_EQ(v.tShownDate.byDay, other);
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackscreenalarmtexttip1"));
}

// A pane that plays yesterday's last record past midnight: its play position in a day it
// does not hold makes it ask for that day's records.
TEST_F(PlaybackSim, APlaybackThatPlaysIntoTheNextDayAsksForThatDay) {
    corvane_test::CTempDir dir("pbnextday");
    const uint32_t yesterday = m_dwMidnight - 86400;
    std::vector<nvrsim::TSimRecord> store;
    for (uint32_t day : {yesterday, m_dwMidnight})
        for (uint32_t h : {1u, 3u}) store.push_back({0, day + h * 3600, day + h * 3600 + 3599, 1, 5000});
    store.push_back({0, m_dwMidnight - 3600, m_dwMidnight + 1800, 1, 5000});  // 23:00 to 00:30
    nvrsim::SetSimRecords(store);
    pbtest::CResultPump pump(&tab, &handler, ins);
    ASSERT_TRUE(UsePaneWindow(dir));
    TNcRecPlayView& v = tab.View(0);
    int y, mo, d, ty, tmo, td;
    tab.SplitNvrTime(yesterday, 0, &y, &mo, &d, nullptr, nullptr, nullptr);
    tab.SplitNvrTime(m_dwMidnight, 0, &ty, &tmo, &td, nullptr, nullptr, nullptr);
    tab.SetPaneDate(0, y, mo, d);
    tab.PlaceCamera(0, ins, 1, 0);
    ASSERT_TRUE(pump.Until([&] { return v.byPending == 0 && tab.Records().m_atPane[0].HasDayRecords(y, mo, d); }));
    ASSERT_TRUE(PlayFirstPane(pump, m_dwMidnight - 2, [&] { return tab.PlayTime(0) >= m_dwMidnight; }));
    EXPECT_TRUE(pump.Until([&] { return tab.Records().m_atPane[0].HasDayRecords(ty, tmo, td); }, 10000))
        << "the pane played into a day it never asked for";
    EXPECT_EQ(v.byState, 3);
    ASSERT_TRUE(StopFirstPane(pump));
}

// A pane that plays on where its day holds no record (the NVR's records may have grown since
// the day was asked for) asks for the day again after ten such progress reports in a row.
TEST_F(PlaybackSim, APlaybackOutsideTheDaysRecordsAsksForTheDayAgain) {
    corvane_test::CTempDir dir("pbgap");
    pbtest::CResultPump pump(&tab, &handler, ins);
    ASSERT_TRUE(UsePaneWindow(dir));
    ASSERT_TRUE(LoadFirstPaneDay(pump));
    // Today asked for in the background (the day before is asked for with the same owner).
    auto asksAgain = [&] {
        int n = 0;
        for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
            n += r.wEvent == NC_NVR30_QUERY_DVSEVENT_REQ && r.wValue == 1001 && U32At(r.body, 3) == m_dwMidnight;
        return n;
    };
    // Between the first two records.
    ASSERT_TRUE(PlayFirstPane(pump, m_dwMidnight + 2 * 3600 + 600));
    EXPECT_EQ(asksAgain(), 0);
    EXPECT_TRUE(pump.Until([&] { return asksAgain() > 0; }, 20000)) << "the day was not asked for again";
    ASSERT_TRUE(StopFirstPane(pump));
}

// In motion-object mode a pane that plays out of one of its camera's motion objects into a
// stretch without motion goes on at the next object.
TEST_F(PlaybackSim, InMotionObjectModeAPlaybackJumpsToTheNextMotionObject) {
    corvane_test::CTempDir dir("pbspans");
    pbtest::CResultPump pump(&tab, &handler, ins);
    ASSERT_TRUE(UsePaneWindow(dir));
    ASSERT_TRUE(LoadFirstPaneDay(pump));
    tab.OnDisplaySummaryInfoBtn(true);
    pump.Until([] { return false; }, 300);  // the NVR's (empty) answer to the marks asked for
    // Two motion objects in the first record, 40 minutes apart.
    const uint32_t span1 = m_dwMidnight + 3600, span2 = m_dwMidnight + 3600 + 2400;
    auto& objs = tab.Records().m_vecMotionObj;
    for (uint32_t s : {span1, span2}) {
        TSummaryMotionObj o;
        o.m_byNvrId = static_cast<uint8_t>(ins);
        o.m_byChnType = 1;
        o.m_byChnId = 0;
        o.m_dwStartTime = s;
        o.m_dwEndTime = s + 120;
        objs.push_back(o);
    }
    ASSERT_TRUE(PlayFirstPane(pump, span1 + 10, [&] { return tab.PlayTime(0) >= span1; }));
    // Out of the first object, twenty minutes before the next.
    tab.SeekPaneToTime(1, span1 + 1200);
    EXPECT_TRUE(pump.Until([&] { return tab.PlayTime(0) >= span2 && tab.PlayTime(0) <= span2 + 120; }))
        << "play time " << tab.PlayTime(0) - m_dwMidnight;
    ASSERT_TRUE(StopFirstPane(pump));
}

}  // namespace
