/*
 * Drives CMonitorBodyPaneUI through the life of a view: BrowseEncoder sends a start request,
 * OnBeginViewNty answers it, and stop, pause or resume follow. A fake environment and a fake play
 * window record what the pane asks of them, and their switches make a chosen step fail. The pane
 * leaves its state, target and result in the attached TPaneBrowseInfo, which the tests read beside
 * the returned codes. Replies are built from the last recorded start, so a browse has to come
 * first. Time is a tick that the tests advance by hand.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/tests/fake_pane_env.h"

namespace {

class PaneBrowse : public ::testing::Test {
protected:
    void SetUp() override {
        // The tick of the last start is static and so shared by all panes; a value left by an
        // earlier test could hold back the first start of the next one.
        CMonitorBodyPaneUI::s_dwLastStartTick = 0;
        pane.AttachPlayWnd(&wnd, &info);
    }
    uint16_t Browse(uint16_t ins, uint8_t dev, uint8_t chn, bool major = true, bool changeAlways = false) {
        return pane.BrowseEncoder(ins, dev, chn, major, changeAlways, false, false, false);
    }
    // The NVR's begin-view notification echoing the request with a transfer mode.
    int BeginView(uint8_t traMode, uint8_t streamIdx) {
        // The reply is a copy of the last start, so a browse must have sent one before; back() on
        // an empty list is undefined.
        TBrowseParam r = env.starts.back();
        r.tSrc.ChnIdx = streamIdx;
        r.abyReserved[1] = traMode;
        // The high word carries the NVR instance, here 1, the one the tests browse.
        return pane.OnBeginViewNty(1u << 16, &r);
    }

    // The pane holds pointers to the three members above it. Members are destroyed in reverse
    // order, so the pane goes first and its pointers stay valid until then.
    FakePaneEnv env;
    FakePlayWnd wnd;
    TPaneBrowseInfo info;
    CMonitorBodyPaneUI pane{&env};
};

TEST_F(PaneBrowse, MainRoadSendsTheRequestBindsPortsAndAsksForAKeyFrame) {
    ASSERT_EQ(Browse(1, 3, 2), BROWSE_OK);
    EXPECT_EQ(info.nState, PANE_REQUESTED);
    // Window ids start at 4 for pane 1, so the pane number is the id minus 3.
    EXPECT_EQ(info.nWndId, 4);
    ASSERT_EQ(env.starts.size(), 1u);
    // The request byte for byte, with numbers low byte first: 0x30, 0x4E is 0x4E30 = 20016, the
    // video port that the play window is bound to below.
    static const uint8_t golden[36] = {
        0x03, 0x01, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0xC0, 0xA8, 0x01, 0x0A, 0x2A, 0x02, 0x00, 0x01, 0x00, 0xFF,
        0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x7F, 0x00, 0x00, 0x01, 0x30, 0x4E, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
    };
    // The size is checked first because the comparison covers the whole structure, padding
    // included.
    ASSERT_EQ(sizeof(TBrowseParam), 36u);
    EXPECT_EQ(std::memcmp(&env.starts[0], golden, 36), 0);
    EXPECT_EQ(wnd.creates, 1);

    ASSERT_EQ(BeginView(1, 2), 0);
    EXPECT_EQ(info.nState, PANE_VIEWING);
    EXPECT_TRUE(wnd.playing);
    EXPECT_EQ(wnd.net.tVideoRtp.wPort, 20016);
    // With transfer mode 1 the return port depends on the pane: 30000 + 9 + 4 - 3 = 30010 for
    // window id 4.
    EXPECT_EQ(wnd.net.tVideoBack.wPort, 30000 + 9 + 4 - 3);
    EXPECT_EQ(wnd.net.tVideoBack.dwIp, 0x0200007Fu);
    ASSERT_EQ(env.keys.size(), 1u);
    // Six bytes are listed and the language sets the other ten to zero, so the comparison also
    // demands that the rest of the request is zero.
    const uint8_t keyGolden[16] = {0x03, 0x02, 0x00, 0x00, 0x01, 0x02};
    EXPECT_EQ(std::memcmp(&env.keys[0], keyGolden, 16), 0);

    // The same channel again: nothing is sent.
    EXPECT_EQ(Browse(1, 3, 2), BROWSE_UNCHANGED);
    EXPECT_EQ(env.starts.size(), 1u);
    // Forced while viewing it: left alone while the device is online, stopped once gone.
    EXPECT_EQ(Browse(1, 3, 2, true, true), BROWSE_ALREADY_VIEWING);
    env.online = false;
    EXPECT_EQ(Browse(1, 3, 2, true, true), BROWSE_DEVICE_GONE);
    EXPECT_EQ(info.nState, PANE_IDLE);
    ASSERT_EQ(env.stops.size(), 1u);
    // In a stop request the first reserved byte is the device number, whereas in a start request
    // the same byte holds the mode.
    EXPECT_EQ(env.stops[0].abyReserved[0], 3);
    EXPECT_EQ(env.stops[0].tSrc.ChnIdx, 2);
    EXPECT_EQ(wnd.releases, 1);
}

// The NVR's display margins reach the play window when the stream starts and whenever the
// NVR announces new ones, only for viewing panes of that NVR.
TEST_F(PaneBrowse, DisplayMarginsFollowTheNvr) {
    auto same = [](const TShowMargins& a, const TShowMargins& b) {
        return a.top == b.top && a.bottom == b.bottom && a.left == b.left && a.right == b.right;
    };
    pane.RefreshShowMargins(1u << 16);  // idle: nothing
    EXPECT_TRUE(wnd.marginsSet.empty());
    ASSERT_EQ(Browse(1, 3, 2), BROWSE_OK);
    pane.RefreshShowMargins(1u << 16);  // requested, not yet viewing
    EXPECT_TRUE(wnd.marginsSet.empty());
    ASSERT_EQ(BeginView(1, 2), 0);
    // The first margins arrive with the change to viewing, without any call to RefreshShowMargins.
    ASSERT_EQ(wnd.marginsSet.size(), 1u);
    EXPECT_TRUE(same(wnd.marginsSet[0], env.margins));
    env.margins = {16, 0, 0, 12};
    pane.RefreshShowMargins(2u << 16);  // another NVR
    EXPECT_EQ(wnd.marginsSet.size(), 1u);
    pane.RefreshShowMargins(1u << 16);
    ASSERT_EQ(wnd.marginsSet.size(), 2u);
    EXPECT_TRUE(same(wnd.marginsSet[1], env.margins));
    // Without margins to read the play window gets no call at all, rather than a set of zeros.
    env.hasMargins = false;  // no data cache
    pane.RefreshShowMargins(1u << 16);
    EXPECT_EQ(wnd.marginsSet.size(), 2u);
}

TEST_F(PaneBrowse, ModeFollowsAudioSwitchAndChannelAudio) {
    // Either condition alone must lead to mode 1: first the closed audio switch, then an open
    // switch on a channel that has no audio.
    env.audioClosed = true;
    ASSERT_EQ(Browse(1, 3, 2), BROWSE_OK);
    EXPECT_EQ(env.starts.back().abyReserved[0], 1);
    // The stop clears the pane, so that the same channel can be requested a second time.
    pane.StopBrowse(false, false);
    env.audioClosed = false;
    env.chnAudio = 0;
    ASSERT_EQ(Browse(1, 3, 2), BROWSE_OK);
    EXPECT_EQ(env.starts.back().abyReserved[0], 1);
}

// One row of the failure table: setup breaks a single condition of an otherwise working pane, code
// is the expected answer, and sent tells whether a start request went out before the failure.
struct FailCase {
    const char* name;
    // A plain function pointer, so the lambdas of the table cannot capture; they reach the fakes
    // through their parameters.
    void (*setup)(FakePaneEnv&, FakePlayWnd&, TPaneBrowseInfo&);
    uint16_t code;
    bool sent;
};

TEST_F(PaneBrowse, FailuresReportTheirCodeAndSendNothing) {
    const FailCase cases[] = {
        {"no main window", [](FakePaneEnv& e, FakePlayWnd&, TPaneBrowseInfo&) { e.mainWnd = false; },
         BROWSE_INVALID_TARGET, false},
        {"not synchronised", [](FakePaneEnv& e, FakePlayWnd&, TPaneBrowseInfo&) { e.connect = 3; },
         BROWSE_NVR_NOT_READY, false},
        {"no nvr", [](FakePaneEnv& e, FakePlayWnd&, TPaneBrowseInfo&) { e.nvr = false; }, BROWSE_NVR_NOT_READY, false},
        {"old nvr, pane 16",
         [](FakePaneEnv& e, FakePlayWnd&, TPaneBrowseInfo& i) {
             e.version = 5119;
             // Window id 19 is pane 16 (19 - 3).
             i.nWndId = 19;
         },
         BROWSE_OLD_NVR_PANE, false},
        {"view refused", [](FakePaneEnv& e, FakePlayWnd&, TPaneBrowseInfo&) { e.setView = 0; }, BROWSE_VIEW_REFUSED,
         false},
        {"view unreadable", [](FakePaneEnv& e, FakePlayWnd&, TPaneBrowseInfo&) { e.getView = false; },
         BROWSE_VIEW_UNREADABLE, false},
        {"no nvr id", [](FakePaneEnv& e, FakePlayWnd&, TPaneBrowseInfo&) { e.localId = 0; }, BROWSE_NO_NVR_OR_DEVICE,
         false},
        {"offline", [](FakePaneEnv& e, FakePlayWnd&, TPaneBrowseInfo&) { e.online = false; }, BROWSE_DEVICE_OFFLINE,
         false},
        {"no right", [](FakePaneEnv& e, FakePlayWnd&, TPaneBrowseInfo&) { e.right = false; }, BROWSE_NO_RIGHT, false},
        {"low memory", [](FakePaneEnv& e, FakePlayWnd&, TPaneBrowseInfo&) { e.memory = false; }, BROWSE_LOW_MEMORY,
         false},
        {"port in use", [](FakePaneEnv& e, FakePlayWnd&, TPaneBrowseInfo&) { e.probe = 0; }, BROWSE_PORT_IN_USE, false},
        {"no channel", [](FakePaneEnv& e, FakePlayWnd&, TPaneBrowseInfo&) { e.chnFound = false; },
         BROWSE_NO_CHANNEL_OR_PORT, false},
        {"no port entry", [](FakePaneEnv& e, FakePlayWnd&, TPaneBrowseInfo&) { e.portFound = false; },
         BROWSE_NO_CHANNEL_OR_PORT, false},
        {"decoder fails", [](FakePaneEnv&, FakePlayWnd& w, TPaneBrowseInfo&) { w.createRc = 0; }, BROWSE_DECODER_FAILED,
         false},
        {"decoder throws", [](FakePaneEnv&, FakePlayWnd& w, TPaneBrowseInfo&) { w.createThrows = true; },
         BROWSE_DECODER_EXCEPTION, false},
        {"start refused", [](FakePaneEnv& e, FakePlayWnd&, TPaneBrowseInfo&) { e.startRc = 5; }, BROWSE_START_REFUSED,
         true},
    };
    // Each row gets fresh fakes and a fresh pane, so that one broken condition cannot hide the
    // next.
    for (const FailCase& c : cases) {
        FakePaneEnv e;
        FakePlayWnd w;
        TPaneBrowseInfo i;
        CMonitorBodyPaneUI p(&e);
        p.AttachPlayWnd(&w, &i);
        // The setup runs after the attach, so a window id set by a row is the one that
        // BrowseEncoder finds.
        c.setup(e, w, i);
        EXPECT_EQ(p.BrowseEncoder(1, 3, 2, true, false, false, false, false), c.code) << c.name;
        // Only the refused start has a recorded request, since the refusal is the answer to it;
        // the other failures stop earlier.
        EXPECT_EQ(!e.starts.empty(), c.sent) << c.name;
        EXPECT_NE(i.nState, PANE_REQUESTED) << c.name;
        // A decoder that fails or throws halfway must not be left behind in the play window.
        if (c.code == BROWSE_DECODER_FAILED || c.code == BROWSE_DECODER_EXCEPTION) {
            EXPECT_FALSE(w.decoder) << c.name;
        }
    }
    // This pane was never attached to a play window and has no info record to work on.
    CMonitorBodyPaneUI detached(&env);
    EXPECT_EQ(detached.BrowseEncoder(1, 3, 2, true, false, false, false, false), BROWSE_NO_RECORD);
    EXPECT_EQ(Browse(PANE_NO_INSTANCE, 3, 2), BROWSE_INVALID_TARGET);
    // Device 255 means no device, the value StopBrowse leaves in the record.
    EXPECT_EQ(Browse(1, 255, 2), BROWSE_INVALID_TARGET);
}

TEST_F(PaneBrowse, OverLimitShowsChannelNameWithText) {
    // Setting the view answers -1 when the device is over its limit; a plain refusal, as in the
    // table above, is 0.
    env.setView = -1;
    EXPECT_EQ(Browse(1, 3, 2), BROWSE_DEVICE_OVER_LIMIT);
    EXPECT_EQ(info.strText, "03 Gate(T424)");
    EXPECT_EQ(pane.TitleText(), "03 Gate(T424)");  // the title shows it
    EXPECT_TRUE(env.starts.empty());
    // A language change builds the text again, once.
    pane.ReloadLangText();
    EXPECT_EQ(pane.TitleText(), "03 Gate(T424)");
}

TEST_F(PaneBrowse, MinorStreamReplyMatchesOnlyTheRequestedStream) {
    env.useMinor = true;
    ASSERT_EQ(Browse(1, 3, 2, false), BROWSE_OK);
    // Streams are numbered so that a channel's major stream has the channel's own index and its
    // minor stream the next one: channel 2 uses 2 and 3.
    EXPECT_EQ(env.starts.back().tSrc.ChnIdx, 3);
    // The major stream of channel 2 is not what this pane asked for.
    EXPECT_EQ(BeginView(1, 2), -1);
    // A mismatch is noted but does not end the request, so the right reply that follows is still
    // accepted.
    EXPECT_EQ(info.wResult, BROWSE_REPLY_MISMATCH);
    EXPECT_EQ(BeginView(1, 3), 0);
    EXPECT_EQ(info.nState, PANE_VIEWING);
}

TEST_F(PaneBrowse, MajorPaneRefusesTheNextChannelsMajorStream) {
    ASSERT_EQ(Browse(1, 3, 2), BROWSE_OK);
    // Index 3 is channel 3's major stream (and channel 2's minor), not this pane's.
    EXPECT_EQ(BeginView(1, 3), -1);
    EXPECT_EQ(info.nState, PANE_REQUESTED);
    // This echo names the right stream, so only the instance in the high word, 2 instead of 1, can
    // cause the refusal.
    TBrowseParam r = env.starts.back();
    EXPECT_EQ(pane.OnBeginViewNty(2u << 16, &r), -1);  // another NVR
    EXPECT_EQ(pane.OnBeginViewNty(1u << 16, nullptr), -1);
}

TEST_F(PaneBrowse, FailedKeyFrameRequestLeavesThePaneRequested) {
    env.keyRc = 1;
    ASSERT_EQ(Browse(1, 3, 2), BROWSE_OK);
    // The answer 0 says that the notification belonged to this pane, not that the picture plays;
    // the state tells that.
    EXPECT_EQ(BeginView(2, 2), 0);
    EXPECT_EQ(info.nState, PANE_REQUESTED);
    // Transfer mode 2 uses another return port than the per-pane 30010 of mode 1.
    EXPECT_EQ(wnd.net.tVideoBack.wPort, 60009);
    EXPECT_EQ(wnd.net.tVideoBack.dwIp, 0x0300007Fu);
}

TEST_F(PaneBrowse, BindFailuresSetTheirCodes) {
    ASSERT_EQ(Browse(1, 3, 2), BROWSE_OK);
    // The pane stays requested after each failed bind, so the same reply can be given again with
    // the next step broken: port settings, then network parameters, then play.
    env.conPort = false;
    EXPECT_EQ(BeginView(1, 2), 0);
    EXPECT_EQ(info.wResult, BROWSE_NO_PORT_CONFIG);
    EXPECT_EQ(info.nState, PANE_REQUESTED);
    env.conPort = true;
    wnd.netRc = 0;
    BeginView(1, 2);
    EXPECT_EQ(info.wResult, BROWSE_NET_PARAM_FAILED);
    wnd.netRc = 1;
    wnd.playRc = false;
    BeginView(1, 2);
    EXPECT_EQ(info.wResult, BROWSE_PLAY_FAILED);
    // A key frame is asked for only once playing has begun, and none of the three attempts got
    // that far.
    EXPECT_TRUE(env.keys.empty());
}

TEST_F(PaneBrowse, SpacingRuleDefersTheSecondStartInsteadOfReportingSuccess) {
    // The spacing rule applies across panes because the tick of the last start is shared, so the
    // second pane is held back by the first one's start.
    env.type20 = true;
    FakePlayWnd wnd2;
    wnd2.index = 1;
    TPaneBrowseInfo info2;
    CMonitorBodyPaneUI pane2(&env);
    pane2.AttachPlayWnd(&wnd2, &info2);

    ASSERT_EQ(Browse(1, 3, 2), BROWSE_OK);
    // 1500 ticks after the first start is still too soon.
    env.tick += 1500;
    env.queueOk = true;
    EXPECT_EQ(pane2.BrowseEncoder(1, 3, 4, true, false, false, false, false), BROWSE_DEFERRED);
    EXPECT_EQ(env.starts.size(), 1u);
    EXPECT_EQ(env.queued, 1);
    env.queueOk = false;
    // With no queue to take the browse the caller has to see a failure, and the pane stays idle.
    EXPECT_NE(pane2.BrowseEncoder(1, 3, 4, true, true, false, false, false), BROWSE_OK);
    EXPECT_EQ(info2.nState, PANE_IDLE);
    // Now 2100 ticks have passed since the first start. The attempt refused 600 ticks ago did not
    // begin a new waiting time, or this one would be held back too.
    env.tick += 600;
    EXPECT_EQ(pane2.BrowseEncoder(1, 3, 4, true, true, false, false, false), BROWSE_OK);
    EXPECT_EQ(env.starts.size(), 2u);
}

TEST_F(PaneBrowse, DelayedBrowseGoesToTheMonitorWindowQueue) {
    env.queueOk = true;
    // The sixth argument asks for a delayed browse.
    EXPECT_EQ(pane.BrowseEncoder(1, 3, 2, true, false, true, false, false), BROWSE_DEFERRED);
    EXPECT_TRUE(env.starts.empty());
    env.queueOk = false;  // no window shows the pane: browse now
    EXPECT_EQ(pane.BrowseEncoder(1, 3, 2, true, false, true, false, false), BROWSE_OK);
}

TEST_F(PaneBrowse, StopBrowseEndsTheStreamAndClearsTheTarget) {
    ASSERT_EQ(Browse(1, 3, 2), BROWSE_OK);
    BeginView(1, 2);
    // The second argument keeps the decoder for a later view; the stop with false further down
    // releases it.
    pane.StopBrowse(false, true);
    EXPECT_EQ(env.stops.size(), 1u);
    // The view table is written with device 0 to mark the pane empty, while the pane's own record
    // uses 255.
    EXPECT_EQ(env.views.back().byDevId, 0);
    EXPECT_EQ(info.nState, PANE_IDLE);
    EXPECT_EQ(info.wNvrInsId, PANE_NO_INSTANCE);
    EXPECT_EQ(info.byDevId, 255);
    EXPECT_EQ(info.wNvrLocalId, 0);
    EXPECT_TRUE(wnd.decoder);  // kept
    EXPECT_FALSE(wnd.playing);
    // Stopping an idle pane sends nothing more.
    pane.StopBrowse(false, false);
    EXPECT_EQ(env.stops.size(), 1u);
    EXPECT_FALSE(wnd.decoder);
}

TEST_F(PaneBrowse, ResumeRebindsOrDropsToIdle) {
    ASSERT_EQ(Browse(1, 3, 2), BROWSE_OK);
    ASSERT_EQ(BeginView(1, 2), 0);
    pane.PauseBrowse();
    EXPECT_FALSE(wnd.decoder);
    // Pausing gives up the decoder but leaves the state at viewing, which is how ResumeBrowse
    // knows to bind again instead of sending a new request.
    EXPECT_EQ(info.nState, PANE_VIEWING);
    pane.ResumeBrowse();
    EXPECT_TRUE(wnd.decoder);
    EXPECT_TRUE(wnd.playing);
    // A new decoder cannot show anything before a key frame, so resuming asks for a second one.
    EXPECT_EQ(env.keys.size(), 2u);
    EXPECT_EQ(env.starts.size(), 1u);  // the NVR stream was never stopped

    pane.PauseBrowse();
    // A resume that cannot create the decoder drops the pane to idle but keeps its target, so the
    // next resume has something to browse.
    wnd.createRc = 0;
    pane.ResumeBrowse();
    EXPECT_EQ(info.nState, PANE_IDLE);
    EXPECT_EQ(info.wResult, BROWSE_DECODER_FAILED);

    // Idle with its target: browsed again.
    wnd.createRc = 1;
    pane.ResumeBrowse();
    EXPECT_EQ(env.starts.size(), 2u);
    EXPECT_EQ(info.nState, PANE_REQUESTED);
}

// A pane whose re-browse fails keeps no picture and no sensor lines of its last view.
TEST_F(PaneBrowse, FailedResumeClearsThePictureAndTheSensorLines) {
    ASSERT_EQ(Browse(1, 3, 2), BROWSE_OK);
    ASSERT_EQ(BeginView(1, 2), 0);
    pane.StopView(true);
    wnd.sensorOn = true;
    env.connect = 3;  // the NVR is no longer synchronised
    // Earlier steps may have cleared the picture already, so the count is taken here and only a
    // further clear passes.
    const int clears = wnd.clears;
    pane.ResumeBrowse();
    EXPECT_EQ(env.starts.size(), 1u);
    EXPECT_GT(wnd.clears, clears);
    EXPECT_FALSE(wnd.sensorOn);
}

// An NVR reached over P2P announces video and audio in two notifications, both marked as
// carried by the P2P proxy: the proxy learns each stream's receive port, and forgets both
// when the view stops.
TEST_F(PaneBrowse, P2PStreamsAreRegisteredWithTheProxyAndRemovedAtStop) {
    // Unlike BeginView, this reply also sets the mode and the screen byte, which tell video from
    // audio and P2P from a direct stream.
    auto notify = [&](uint8_t mode, uint8_t screen, uint8_t streamIdx) {
        TBrowseParam r = env.starts.back();
        r.tSrc.ChnIdx = streamIdx;
        r.abyReserved[BP_MODE] = mode;
        r.abyReserved[BP_TRAMODE] = 1;
        r.abyReserved[BP_SCREEID] = screen;
        return pane.OnBeginViewNty(1u << 16, &r);
    };
    env.useMinor = true;  // channel 2's minor stream travels as stream 3
    ASSERT_EQ(Browse(1, 3, 2, false), BROWSE_OK);
    ASSERT_EQ(notify(XMODE_VIDEO, SCREEN_P2P, 3), 0);
    EXPECT_EQ(info.nState, PANE_VIEWING);
    EXPECT_TRUE(wnd.playing);
    ASSERT_EQ(notify(XMODE_AUDIO, SCREEN_P2P, 3), 0);
    ASSERT_EQ(env.p2pStreams.size(), 2u);
    EXPECT_EQ(env.p2pStreams[0].stream, 3);
    EXPECT_EQ(env.p2pStreams[0].dev, 3);
    EXPECT_EQ(env.p2pStreams[0].port, 20016);
    EXPECT_FALSE(env.p2pStreams[0].audio);
    // Audio belongs to the channel and not to one of its two streams, so it is registered under 2
    // while the video is under 3. Its port is two above the video port: 20016 + 2 = 20018.
    EXPECT_EQ(env.p2pStreams[1].stream, 2);
    EXPECT_EQ(env.p2pStreams[1].port, 20018);
    EXPECT_TRUE(env.p2pStreams[1].audio);
    pane.StopBrowse(false, false);
    EXPECT_TRUE(env.p2pStreams.empty());

    // Without P2P nothing is registered.
    env.p2pDels.clear();
    ASSERT_EQ(Browse(1, 3, 2, false), BROWSE_OK);
    ASSERT_EQ(notify(XMODE_VIDEO, 0, 3), 0);
    EXPECT_EQ(info.nState, PANE_VIEWING);
    EXPECT_TRUE(env.p2pStreams.empty());
    pane.StopBrowse(false, false);

    // A proxy that refuses the stream: nothing plays and the channel's streams are removed.
    env.p2pOk = false;
    env.p2pDels.clear();
    ASSERT_EQ(Browse(1, 3, 2, false), BROWSE_OK);
    ASSERT_EQ(notify(XMODE_VIDEO, SCREEN_P2P, 3), 0);
    EXPECT_EQ(info.nState, PANE_REQUESTED);
    EXPECT_FALSE(wnd.playing);
    // A single removal that names the channel and includes audio is expected, not one for each
    // stream.
    ASSERT_EQ(env.p2pDels.size(), 1u);
    EXPECT_EQ(env.p2pDels[0].stream, 2);
    EXPECT_TRUE(env.p2pDels[0].audio);
}

// Only the focus pane is heard: a stream that starts, or resumes, in another pane is muted.
TEST_F(PaneBrowse, OnlyTheFocusPaneIsHeard) {
    FakePlayWnd otherWnd;
    otherWnd.index = 1;
    TPaneBrowseInfo otherInfo;
    CMonitorBodyPaneUI other{&env};
    other.AttachPlayWnd(&otherWnd, &otherInfo);
    pane.SetFocusPane(true);
    // The order matters: the resume round needs both panes viewing, which the first round brings
    // about.
    for (bool resume : {false, true}) {
        SCOPED_TRACE(resume ? "resume" : "begin view");
        if (!resume) {
            ASSERT_EQ(Browse(1, 3, 2), BROWSE_OK);
            ASSERT_EQ(BeginView(1, 2), 0);
            ASSERT_EQ(other.BrowseEncoder(1, 3, 1, true, false, false, false, false), BROWSE_OK);
            // The last start is now that of the other pane, so its reply is built here; BeginView
            // would hand it to the first pane.
            TBrowseParam r = env.starts.back();
            r.abyReserved[BP_TRAMODE] = 1;
            ASSERT_EQ(other.OnBeginViewNty(1u << 16, &r), 0);
        } else {
            // Both flags are set to the opposite of what is expected, so the checks pass only if
            // the resume writes each of them.
            wnd.muted = true;
            otherWnd.muted = false;
            pane.PauseBrowse();
            other.PauseBrowse();
            pane.ResumeBrowse();
            other.ResumeBrowse();
        }
        ASSERT_EQ(info.nState, PANE_VIEWING);
        ASSERT_EQ(otherInfo.nState, PANE_VIEWING);
        EXPECT_FALSE(wnd.muted);
        EXPECT_TRUE(otherWnd.muted);
    }
}

TEST_F(PaneBrowse, BeginViewResultsTimeOutAndNvrErrors) {
    struct {
        // For result 51 the high word of lParam is the NVR's error code and the low word the
        // window id, here 4. The unsigned literal is needed, as 50003 shifted by 16 does not fit a
        // signed 32-bit value.
        uint32_t wParam, lParam;
        // Some errors leave the device in the record so that the pane can be browsed again, others
        // empty it: 50003 keeps device 3, 50007 does not.
        bool keepsTarget;
        const char* title;
    } cases[] = {
        {1, 0, false, "E1"},
        {51, (50003u << 16) | 4, true, "E50003"},
        {51, (50007u << 16) | 4, false, nullptr},
    };
    for (const auto& c : cases) {
        FakePaneEnv e;
        FakePlayWnd w;
        TPaneBrowseInfo i;
        CMonitorBodyPaneUI p(&e);
        p.AttachPlayWnd(&w, &i);
        ASSERT_EQ(p.BrowseEncoder(1, 3, 2, true, false, false, false, false), BROWSE_OK);
        p.OnBeginViewRes(c.wParam, c.lParam);
        EXPECT_EQ(i.nState, PANE_IDLE) << c.wParam;
        EXPECT_EQ(i.byDevId == 3, c.keepsTarget) << c.lParam;
        // The reason shows in the title; a pane emptied by the refusal shows none.
        if (c.title)
            EXPECT_EQ(p.TitleText(), c.title) << c.lParam;
        else
            EXPECT_EQ(p.TitleText().find("E5"), std::string::npos) << p.TitleText();
        EXPECT_FALSE(w.decoder);
    }
    // Other results leave the pane alone.
    ASSERT_EQ(Browse(1, 3, 2), BROWSE_OK);
    pane.OnBeginViewRes(0, 0);
    EXPECT_EQ(info.nState, PANE_REQUESTED);
}

}  // namespace
