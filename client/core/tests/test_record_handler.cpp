/*
 * Sends hand-built NVR messages to the record handler and checks what it does to the playback
 * panes. Camera and Playing prepare a pane, Send delivers a message, and the outcome is read from
 * the playback context, the fake decoders and media, the tab's log and the requests collected in
 * link.record. Messages number panes from 1 while the arrays count from 0, so owner 16 is
 * aPanes[15]. In the checks, state 1 is a pane ready for playback and state 3 one that plays.
 */
#include "client/core/tests/record_fixture.h"
#include "nvrlink/core/nclib_wm.h"

using namespace rectest;

namespace {

TEST_F(RecordHandlerTest, PassesOnRecordModeAndSynopsisProgressAndIgnoresOthers) {
    EXPECT_EQ(handler.Handle(nullptr, WM_NCLIB_NVR_REC_PAR_CHA_NTY, kIns3, 0x00050007), 0);
    ASSERT_EQ(frame.recMode.size(), 1u);
    EXPECT_EQ(frame.recMode[0].first, 0x00050007);
    EXPECT_EQ(frame.recMode[0].second, kIns3);
    std::vector<uint8_t> task = {0x10, 0x27, 0, 0, 42};
    Send(WM_NCLIB_TASK_PROGRESS_NTY, task);
    EXPECT_TRUE(frame.tab.Has("taskprogress 10000 42"));
    // A message of the range the handler does not take, and a start without a record.
    Camera(ctx().aPanes[0], 1);
    EXPECT_EQ(Send(WM_NCLIB_NVR_BEGIN_REC_RES, StartNty(1)), 0);
    EXPECT_EQ(handler.Handle(nullptr, WM_NCLIB30_START_PLAYREC_NTY, kIns3, 0), 0);
    EXPECT_EQ(ctx().aPanes[0].byState, 1);
    CNclibMsgNVRRecordHandle none(nullptr, &link);
    EXPECT_EQ(none.Handle(nullptr, WM_NCLIB30_START_PLAYREC_NTY, kIns3, reinterpret_cast<LPARAM>(StartNty(1).data())),
              0);
}

TEST_F(RecordHandlerTest, StartReadiesThePaneDecoderWithItsFlags) {
    // One pane of each group is tried: the first, one of panes 2 to 4, and one beyond them. The
    // two flags differ between the groups, while the rest of the start must come out the same for
    // all three.
    struct Case {
        int pane;
        std::vector<int> flags, created;
    } cases[] = {{1, {1, 0}, {1, 0}}, {3, {0, 1}, {0, 0}}, {9, {0, 0}, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane);
        TNcRecPlayView& v = ctx().aPanes[c.pane - 1];
        Camera(v, 1);
        v.byPending = 2;
        Send(WM_NCLIB30_START_PLAYREC_NTY, StartNty(static_cast<uint16_t>(c.pane)));
        CFakeDecoder& d = decoders[c.pane - 1];
        EXPECT_EQ(d.flags, c.flags);
        EXPECT_EQ(d.created, c.created);
        EXPECT_TRUE(d.decoding);
        EXPECT_EQ(v.byState, 3);
        EXPECT_EQ(v.byPending, 0);
        EXPECT_EQ(v.tPlayDate, v.tShownDate);
        EXPECT_EQ(v.TaskId(), 77u);
        EXPECT_TRUE(media[c.pane - 1].anim);
        // The previous day is named by its last second: the shown day starts at 86400 * 100 =
        // 8640000, so 8639999 is expected.
        EXPECT_TRUE(frame.tab.Has("prevday " + std::to_string(c.pane - 1) + " " + std::to_string(86400 * 100 - 1)));
    }
    // The receive record: RTP/RTCP pairs from the local port, send-back to the NVR.
    const TMediaRcvAddr& a = decoders[0].param.tAddr;
    // RTP takes the even port and RTCP the one above it: 6000 and 6001 for video, 6002 and 6003
    // for audio. The send-back ports are odd for the same reason, since RTCP goes back to the NVR.
    EXPECT_EQ(a.tVideoRtp.wPort, 6000);
    EXPECT_EQ(a.tVideoRtp.dwIp, 0u);
    EXPECT_EQ(a.tVideoRtcp.wPort, 6001);
    EXPECT_EQ(a.tVideoBack.wPort, 9001);
    EXPECT_EQ(a.tVideoBack.dwIp, 0x0A00000Bu);
    EXPECT_EQ(a.tAudioRtp.wPort, 6002);
    EXPECT_EQ(a.tAudioRtcp.wPort, 6003);
    EXPECT_EQ(a.tAudioBack.wPort, 9003);
    EXPECT_EQ(a.tAudioBack.dwIp, 0x0A00000Bu);
    EXPECT_EQ(a.dwRelayMode, 0u);
    EXPECT_EQ(link.natPorts, (std::vector<uint16_t>{6000, 6000, 6000}));
}

TEST_F(RecordHandlerTest, StreamKindAndProxyFillTheReceiveRecord) {
    // The kind in the message is not always passed on as it is: 7 becomes 0, while 1 and 2 stay.
    // Kind 1 is the muted one, yet the volume is 255 in all three cases, so the mute does not work
    // through the volume.
    struct Case {
        uint8_t kind;
        uint32_t recordKind;
        bool muted;
    } cases[] = {{7, 0, false}, {1, 1, true}, {2, 2, false}};
    link.proxy = 0xC0A80001;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        Camera(ctx().aPanes[4], 1);
        Send(WM_NCLIB30_START_PLAYREC_NTY, StartNty(5, 77, c.kind));
        EXPECT_EQ(decoders[4].param.dwStreamKind, c.recordKind);
        EXPECT_EQ(decoders[4].mute, c.muted);
        EXPECT_EQ(decoders[4].audio, c.muted ? 0 : 1);
        EXPECT_EQ(decoders[4].volume, 255);
    }
    const TMediaRcvAddr& a = decoders[4].param.tAddr;
    EXPECT_EQ(a.dwRelayMode, 1u);
    EXPECT_EQ(a.dwRelayIp, 0xC0A80001u);
    EXPECT_EQ(a.wRelayVideoPort, 7000);
    EXPECT_EQ(a.wRelayAudioPort, 7002);
}

TEST_F(RecordHandlerTest, ResumeCommandNeedsVersionAndTask) {
    Camera(ctx().aPanes[0], 1);
    // The version limit is tried from both sides: 12800 sends no command, 12801 does, provided the
    // task id is not 0. The final count of 1 covers all three starts, as vcr is not cleared in
    // between.
    link.version = 12800;
    Send(WM_NCLIB30_START_PLAYREC_NTY, StartNty(1));
    EXPECT_TRUE(link.record.vcr.empty());
    link.version = 12801;
    Camera(ctx().aPanes[0], 1);
    Send(WM_NCLIB30_START_PLAYREC_NTY, StartNty(1, 0));
    EXPECT_TRUE(link.record.vcr.empty());
    Camera(ctx().aPanes[0], 1);
    Send(WM_NCLIB30_START_PLAYREC_NTY, StartNty(1, 0x01020304));
    ASSERT_EQ(link.record.vcr.size(), 1u);
    // The task id 0x01020304 goes out low byte first. Byte 6 is the speed, 50 being normal, and
    // the last four bytes hold 0x3039 = 12345, again low byte first.
    const std::vector<uint8_t> golden = {0x04, 0x03, 0x02, 0x01, 2, 1, 50, 0x39, 0x30, 0, 0};
    EXPECT_EQ(link.record.vcr[0], golden);
}

TEST_F(RecordHandlerTest, StartStopsWithoutTheNvrAfterKeepingTheStartInformation) {
    Camera(ctx().aPanes[1], 1);
    // The high word of wParam names the NVR, here 7 instead of 3. The task id has to be stored
    // before a missing NVR ends the start, or the pane would not know its task.
    Send(WM_NCLIB30_START_PLAYREC_NTY, StartNty(2), 7 << 16);
    EXPECT_EQ(ctx().aPanes[1].TaskId(), 77u);
    EXPECT_EQ(ctx().aPanes[1].byState, 1);
    EXPECT_FALSE(decoders[1].decoding);
}

TEST_F(RecordHandlerTest, ARefusedStopOfTheSynopsisPaneEndsItsWaitAndShowsTheText) {
    ctx().tSummary.byPending = 4;
    std::vector<uint8_t> ack(12, 0);
    // The owner is at 8 here; the acknowledgement of a start has it four bytes later, at 12. Owner
    // 2022 is the synopsis pane, and 51 in the low word of wParam marks the refusal.
    StoreLe16(&ack[4], 12);
    StoreLe16(&ack[8], 2022);
    Send(WM_NCLIB30_STOP_PLAYREC_RES, ack, kIns3 | 51);
    EXPECT_EQ(ctx().tSummary.byPending, 0);
    EXPECT_TRUE(frame.tab.Has("waitwnd"));
    EXPECT_TRUE(std::any_of(frame.tab.log.begin(), frame.tab.log.end(),
                            [](const std::string& s) { return s.rfind("summarytip", 0) == 0; }));
}

TEST_F(RecordHandlerTest, RefusalsClearThePendingActionAndShowTheText) {
    Camera(ctx().aPanes[15], 1);
    ctx().aPanes[15].byPending = 2;
    std::vector<uint8_t> r = StartNty(0);
    r[60] = 1;
    StoreLe16(&r[61], 0);  // error code 0 still writes the pane's tip
    StoreLe16(&r[63], 16);
    Send(WM_NCLIB30_START_PLAYREC_NTY, r);
    EXPECT_EQ(ctx().aPanes[15].byPending, 0);
    EXPECT_EQ(ctx().aPanes[15].byState, 1);
    EXPECT_EQ(media[15].tips.size(), 1u);
    EXPECT_FALSE(decoders[15].decoding);

    // Refused acknowledgement of the tracking group: ready again, no tip.
    std::vector<uint8_t> ack(14, 0);
    StoreLe16(&ack[8], 12);
    StoreLe16(&ack[12], 2028);
    ctx().byTrackState = 2;
    Send(WM_NCLIB30_START_PLAYREC_RES, ack, kIns3 | 51);
    EXPECT_EQ(ctx().byTrackState, 1);
    EXPECT_FALSE(frame.tab.Has("tasktip"));
    // Any other result of the acknowledgement changes nothing.
    ctx().aPanes[15].byPending = 2;
    StoreLe16(&ack[12], 16);
    Send(WM_NCLIB30_START_PLAYREC_RES, ack, kIns3);
    EXPECT_EQ(ctx().aPanes[15].byPending, 2);
    Send(WM_NCLIB30_START_PLAYREC_RES, ack, kIns3 | 51);
    EXPECT_EQ(ctx().aPanes[15].byPending, 0);
    EXPECT_EQ(media[15].tips.size(), 2u);

    // Refused group start of the tracking panes with code 0: nothing shown, state 0.
    std::vector<uint8_t> g(167, 0);
    // The group form has the refusal flag at 162, the code at 163 and the owner at 165. Unlike the
    // single pane above, the tracking group shows no tip for code 0, and a refused start leaves
    // state 0 where a refused acknowledgement left 1.
    g[0] = 2;
    g[162] = 1;
    StoreLe16(&g[165], 2028);
    ctx().byTrackState = 2;
    Send(WM_NCLIB30_START_PLAYREC_NTY, g);
    EXPECT_EQ(ctx().byTrackState, 0);
    EXPECT_FALSE(frame.tab.Has("tasktip"));
    StoreLe16(&g[163], 9);
    Send(WM_NCLIB30_START_PLAYREC_NTY, g);
    EXPECT_TRUE(frame.tab.Has("tasktip"));
}

TEST_F(RecordHandlerTest, GroupStartGivesEachReadyPaneTheNextChannelEntry) {
    ctx().byMode = 1;
    ctx().nSelPane = 4;
    Camera(ctx().aPanes[1], 1);
    Camera(ctx().aPanes[2], 0);  // no playback asked: keeps no entry
    ctx().aPanes[2].byChnType = 0;
    Camera(ctx().aPanes[3], 1);
    // The request named panes 2 and 4, in that order.
    for (int e : {0, 1}) {
        // Entry e belongs to the pane named at place e of the request, not to pane e + 1: the
        // second entry goes to pane 4, and pane 3 takes none. atEntry holds this mapping, so it
        // must be filled before the notification is sent.
        const TNcRecPlayView& v = ctx().aPanes[e == 0 ? 1 : 3];
        ctx().tSync.atEntry[e] = {static_cast<uint8_t>(e == 0 ? 2 : 4), v.wInsId, v.byChnType, v.byChn};
    }
    std::vector<uint8_t> g(167, 0);
    g[0] = 2;
    StoreLe32(&g[1], 900);
    for (int e = 0; e < 2; ++e) {
        // Entries are 34 bytes long and begin at 14, after the kind byte and a 13-byte head, so
        // the second starts at 48. Its NVR port 9010 gives the send-back port 9011 checked below.
        uint8_t* entry = &g[1 + 13 + e * 34];
        entry[0] = 1;
        StoreLe16(entry + 1, static_cast<uint16_t>(9000 + e * 10));
        entry[3] = static_cast<uint8_t>(e);
        StoreLe16(entry + 4, static_cast<uint16_t>(6000 + e * 10));
    }
    StoreLe32(&g[1 + 157], 555);
    StoreLe16(&g[165], 99);
    Send(WM_NCLIB30_START_PLAYREC_NTY, g);
    EXPECT_EQ(decoders[1].param.tAddr.tVideoRtp.wPort, 6000);
    EXPECT_EQ(decoders[3].param.tAddr.tVideoRtp.wPort, 6010);
    EXPECT_EQ(decoders[3].param.tAddr.tVideoBack.wPort, 9011);
    EXPECT_EQ(decoders[1].flags, (std::vector<int>{0, 0}));
    EXPECT_EQ(ctx().aPanes[1].byState, 3);
    EXPECT_EQ(ctx().aPanes[3].byState, 3);
    EXPECT_EQ(ctx().tSync.byState, 3);
    EXPECT_EQ(ctx().tSync.TaskId(), 900u);
    EXPECT_TRUE(frame.tab.Has("audio 4"));
    // One command resumes both panes. Its word at 7 comes from offset 158 of the notification, and
    // the low byte is compared: 555 & 0xFF = 43.
    ASSERT_EQ(link.record.vcr.size(), 1u);
    EXPECT_EQ(link.record.vcr[0][7], 555 & 0xFF);
}

TEST_F(RecordHandlerTest, StopCarriesOutThePendingAction) {
    auto stop = [&](uint16_t owner, uint32_t task) {
        std::vector<uint8_t> r(63, 0);
        r[0] = 1;
        StoreLe32(&r[1], task);
        StoreLe16(&r[61], owner);
        Send(WM_NCLIB30_STOP_PLAYREC_NTY, r);
    };
    // Restart on a day without records: state 2, nothing asked.
    Playing(2, 40);
    decoders[1].decoding = true;
    // byPending decides what follows the stop: 5 restarts, 3 closes the pane, 6 takes a new
    // camera. It has to be set before the notification arrives.
    ctx().aPanes[1].byPending = 5;
    ctx().aPanes[1].dwMonthDayMask = 0;
    stop(2, 40);
    EXPECT_FALSE(decoders[1].decoding);
    EXPECT_EQ(ctx().aPanes[1].byState, 2);
    EXPECT_EQ(ctx().aPanes[1].byPending, 0);
    EXPECT_TRUE(link.record.queries.empty());
    // With the day in the month mask the day is asked for (owner = pane).
    Playing(2, 40);
    ctx().aPanes[1].byPending = 5;
    ctx().aPanes[1].dwMonthDayMask = 1u << 4;
    stop(2, 41);  // a different task id is logged, the pane is stopped all the same
    EXPECT_EQ(ctx().aPanes[1].byState, 1);
    ASSERT_EQ(link.record.queries.size(), 1u);
    // The day runs from its first to its last second, both included: 8640000 = 0x83D600 goes out
    // as 00 D6 83 00, and 8726399 = 0x85277F as 7F 27 85 00.
    const uint32_t s = 86400 * 100, e = s + 86399;
    const std::vector<uint8_t> golden = {1,
                                         2,
                                         31,
                                         uint8_t(s),
                                         uint8_t(s >> 8),
                                         uint8_t(s >> 16),
                                         uint8_t(s >> 24),
                                         uint8_t(e),
                                         uint8_t(e >> 8),
                                         uint8_t(e >> 16),
                                         uint8_t(e >> 24),
                                         0,
                                         0,
                                         0,
                                         2};
    EXPECT_EQ(link.record.queries[0], golden);
    EXPECT_EQ(link.record.queryOwners[0], 2);
    // Close: the pane record is reset; new camera: taken again.
    Playing(5, 50);
    ctx().aPanes[4].byPending = 3;
    stop(5, 50);
    EXPECT_EQ(ctx().aPanes[4].wInsId, 0);
    // The decoder belongs to the pane and not to the camera shown in it, so the reset must keep
    // the pointer; otherwise the next playback here would have no decoder.
    EXPECT_EQ(ctx().aPanes[4].pDecoder, &decoders[4]);
    Playing(6, 60);
    ctx().aPanes[5].byPending = 6;
    stop(6, 60);
    EXPECT_TRUE(frame.tab.Has("camera 6"));
    // A refused stop shows text 9326 in pane 16, clears its action, keeps it playing.
    Playing(16, 70);
    ctx().aPanes[15].byPending = 3;
    std::vector<uint8_t> r(63, 0);
    r[0] = 1;
    r[60] = 1;
    StoreLe16(&r[61], 16);
    Send(WM_NCLIB30_STOP_PLAYREC_NTY, r);
    EXPECT_EQ(media[15].tips.size(), 1u);
    EXPECT_EQ(ctx().aPanes[15].byPending, 0);
    EXPECT_EQ(ctx().aPanes[15].byState, 3);
}

TEST_F(RecordHandlerTest, GroupStopLeavesSynchronousMode) {
    ctx().byMode = 1;
    StoreLe32(ctx().tSync.abyGroup, 900);
    ctx().tSync.byState = 3;
    ctx().tSync.byPending = 4;
    Playing(1, 900);
    Playing(2, 900);
    std::vector<uint8_t> r(163, 0);
    r[0] = 2;
    StoreLe32(&r[1], 900);
    Send(WM_NCLIB30_STOP_PLAYREC_NTY, r);
    EXPECT_EQ(ctx().aPanes[0].byState, 1);
    EXPECT_EQ(ctx().aPanes[1].byState, 1);
    EXPECT_EQ(ctx().tSync.byState, 0);
    EXPECT_EQ(ctx().tSync.byPending, 0);
    EXPECT_EQ(ctx().byMode, 0);
    EXPECT_TRUE(frame.tab.Has("playmode 0")) << "the tab keeps its synchronous play mode";
    EXPECT_TRUE(frame.tab.Has("reset 16"));
}

TEST_F(RecordHandlerTest, ProgressOfAnUnknownTaskStopsItOnTheNvr) {
    Playing(1, 10);
    // The first progress word packs the play state in its low byte, the speed in bits 16 to 23 and
    // the end flag in bit 24. Here that is state 11 at speed 60, and the same speed comes back in
    // byte 6 of the command.
    Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(999, 11 | (60 << 16), 5000));
    ASSERT_EQ(link.record.vcr.size(), 1u);
    EXPECT_EQ(link.record.vcr[0][4], 1);
    EXPECT_EQ(link.record.vcr[0][6], 60);
    ASSERT_EQ(link.record.stops.size(), 1u);
    // 24464 is not the number of a pane, so the result of this stop cannot be mistaken for that of
    // a view.
    EXPECT_EQ(link.record.stops[0], (std::pair<uint32_t, uint16_t>{999, 24464}));
    EXPECT_EQ(ctx().aPanes[0].byState, 3);
    // Its stop results change no view.
    std::vector<uint8_t> r(63, 0);
    r[0] = 1;
    StoreLe32(&r[1], 999);
    StoreLe16(&r[61], 24464);
    Send(WM_NCLIB30_STOP_PLAYREC_NTY, r);
    EXPECT_EQ(ctx().aPanes[0].byState, 3);
}

TEST_F(RecordHandlerTest, ProgressStoresTheWordsAndEndsAtTheEndFlag) {
    Playing(3, 30);
    decoders[2].decoding = true;
    Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(30, 26 | (50 << 16), 1000));
    // State 26 is stored as 11, while speed and time are kept as they came.
    EXPECT_EQ(ctx().aPanes[2].adwProgress[0], 11u | (50u << 16));
    EXPECT_EQ(ctx().aPanes[2].adwProgress[1], 1000u);
    Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(30, 11 | (50 << 16) | (1u << 24), 1001));
    EXPECT_EQ(ctx().aPanes[2].byState, 1);
    EXPECT_FALSE(decoders[2].decoding);
    EXPECT_TRUE(decoders[2].mute);
}

TEST_F(RecordHandlerTest, ABLoopSeeksBackAndResetsTheSpeed) {
    const uint32_t ten = 36000;
    // ten is 10:00 in seconds. With A = 36000 and B = 36003 the limit is 36003 + 5 = 36008, and
    // 36009 is the first second past it. With A = 36300 and B = 36000 the marks change roles: the
    // loop runs from 36000 to 36300 without the extra 5 seconds, so 36301 already seeks.
    struct Case {
        uint32_t a, b, now;
        bool seeks;
        uint32_t to;
    } cases[] = {
        {ten, ten + 3, ten + 9, true, ten},  // short loop runs to B + 5
        {ten, ten + 3, ten + 8, false, 0},
        {ten + 300, ten, ten + 301, true, ten},  // B before A: from B to A
        {ten + 300, ten, ten + 200, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        frame.tab.log.clear();
        Playing(1, 10);
        ctx().aPanes[0].bLoop = true;
        frame.tab.barA = c.a;
        frame.tab.barB = c.b;
        Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(10, 11 | (50 << 16), c.now));
        EXPECT_EQ(frame.tab.Has("seek 1 " + std::to_string(c.to)), c.seeks);
    }
    // The clear leaves just the next message's command to be counted. 36100 lies inside the loop
    // of the last case, whose marks are still set, so the correction made here is the speed, from
    // 70 back to 50.
    link.record.vcr.clear();
    Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(10, 11 | (70 << 16), ten + 100));
    ASSERT_EQ(link.record.vcr.size(), 1u);
    EXPECT_EQ(link.record.vcr[0][4], 3);
    EXPECT_EQ(link.record.vcr[0][6], 50);
    EXPECT_TRUE(decoders[0].normalSpeed);
}

TEST_F(RecordHandlerTest, TenMissesInARowAskForTheDayAgain) {
    ctx().bMerge = true;
    frame.tab.hasDay = true;
    frame.tab.coveredAt = 500;
    Playing(4, 44);
    for (int i = 0; i < 9; ++i) Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(44, 11 | (50 << 16), 100));
    // Without this restart the second run would reach ten with its first message, 9 + 1. With it,
    // both runs of nine stay silent and the miss after them is the tenth in a row.
    Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(44, 11 | (50 << 16), 500));  // covered: the count restarts
    for (int i = 0; i < 9; ++i) Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(44, 11 | (50 << 16), 100));
    EXPECT_FALSE(frame.tab.Has("refreshday 4"));
    Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(44, 11 | (50 << 16), 100));
    EXPECT_TRUE(frame.tab.Has("refreshday 4"));
    EXPECT_EQ(ctx().aPanes[3].byMissCount, 0);
}

TEST_F(RecordHandlerTest, GrowingRecordMovesTheNewestItemOrAddsOne) {
    Playing(7, 70);
    auto grow = [&](uint32_t from, uint32_t to) {
        std::vector<uint8_t> r(16, 0);
        StoreLe32(&r[0], 70);
        r[5] = 1;
        r[6] = 2;
        StoreLe32(&r[8], from);
        StoreLe32(&r[12], to);
        Send(WM_NCLIB30_RPREC_PROGRESS_NTY, r);
    };
    auto word = [](const std::vector<uint8_t>& item, int at) {
        uint32_t v;
        std::memcpy(&v, &item[at], 4);
        return v;
    };
    grow(1000, 1100);
    ASSERT_EQ(frame.tab.items.size(), 1u);
    // 99999999 in the first word marks the newest item, the one still growing. When a later item
    // is added it takes the mark over and the older one goes back to 0.
    std::vector<uint8_t> golden(42, 0);
    StoreLe32(&golden[0], 99999999);
    golden[4] = 1;
    golden[5] = 2;
    StoreLe32(&golden[12], 1000);
    StoreLe32(&golden[16], 1100);
    EXPECT_EQ(frame.tab.items[0], golden);
    grow(1050, 1200);  // inside the newest item: only its end moves
    ASSERT_EQ(frame.tab.items.size(), 1u);
    EXPECT_EQ(word(frame.tab.items[0], 16), 1200u);
    grow(1201, 1300);  // just after it: a second item takes the mark
    ASSERT_EQ(frame.tab.items.size(), 2u);
    EXPECT_EQ(word(frame.tab.items[0], 0), 0u);
    EXPECT_EQ(word(frame.tab.items[1], 0), 99999999u);
    EXPECT_TRUE(frame.tab.Has("additem 7"));
}

}  // namespace
