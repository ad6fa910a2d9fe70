// The tab's playback operations against a record dispatcher that only records what it is
// asked: the start request, the VCR commands, the group request, and the refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "client/core/tests/center_fixture.h"
#include "client/playback/playback_dc_env.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"
#include "client/playback/playback_tab.h"
#include "client/playback/tests/playback_fixture.h"
#include "client/playback/tests/tab_fixture.h"
#include "base/byte_order.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, &b[at], 4);
    return v;
}

TEST(SpeedSteps, NextFasterAndSlower) {
    struct Case {
        uint8_t from, faster, fasterInRange, slower;
    } cases[] = {{10, 20, 20, 50}, {50, 60, 60, 40}, {60, 70, 50, 50},
                 {80, 90, 90, 70}, {90, 50, 50, 80}, {33, 50, 50, 50}};
    for (const Case& c : cases) {
        EXPECT_EQ(FasterStep(c.from, false), c.faster) << +c.from;
        EXPECT_EQ(FasterStep(c.from, true), c.fasterInRange) << +c.from;
        EXPECT_EQ(SlowerStep(c.from), c.slower) << +c.from;
    }
    EXPECT_EQ(SpeedOfStep(70).mode, 3);
    EXPECT_EQ(SpeedOfStep(90).mode, 1);
    EXPECT_FLOAT_EQ(SpeedOfStep(10).rate, 0.0625f);
    EXPECT_FLOAT_EQ(SpeedOfStep(42).rate, 1.0f);
}

TEST_F(TabTest, StartWindowAndPositionFollowTheDayAndTheCursor) {
    // A day 60 days ago, no records: the window ends a day after that day's end, and the
    // start position is the window start.
    Ready(0, 2026, 10, 28);
    tab.PlaybackStartPlaybyIndex(0);
    ASSERT_EQ(env.rec.starts.size(), 1u);
    const std::vector<uint8_t>& a = env.rec.starts[0];
    ASSERT_EQ(a.size(), 60u);
    const uint32_t end = tab.MakeNvrTime(2026, 10, 28, 23, 59, 59, 1) + 86400;
    EXPECT_EQ(U32At(a, 1 + 41), end);
    EXPECT_EQ(U32At(a, 1 + 37), end - 3369600);
    EXPECT_EQ(U32At(a, 1 + 54), end - 3369600);
    EXPECT_EQ(a[1 + 21 + 12], 68);  // the play channel of the first pane
    EXPECT_EQ(a[1 + 48], 50);

    // Today with a record: the cursor inside it is the start; before it, the record start.
    const uint32_t f = tab.MakeNvrTime(2026, 12, 27, 8, 0, 0, 1);
    for (uint32_t cursor : {f + 100, f - 3600}) {
        Ready(1, 2026, 12, 27, f, f + 3600);
        tab.View(1).byPending = 0;
        tab.Scale(1).SetCurTime(cursor, 0);
        tab.PlaybackStartPlaybyIndex(1);
        EXPECT_EQ(U32At(env.rec.starts.back(), 1 + 54), cursor > f ? cursor : f);
        const uint32_t todayEnd = tab.MakeNvrTime(2026, 12, 27, 23, 59, 59, 1) + 86400;
        EXPECT_EQ(U32At(env.rec.starts.back(), 1 + 41), todayEnd);
    }
}

TEST_F(TabTest, OutstandingStartRefusesAnotherUntilItTimesOut) {
    Ready(0, 2026, 12, 27);
    tab.PlaybackStartPlaybyIndex(0);
    tab.PlaybackStartPlaybyIndex(0);
    EXPECT_EQ(env.rec.starts.size(), 1u);
    env.now += CPlaybackTab::kStartTimeoutSec - 1;
    tab.CheckStartTimeouts();
    EXPECT_EQ(tab.View(0).byPending, 2);
    env.now += 1;
    tab.CheckStartTimeouts();
    EXPECT_EQ(tab.View(0).byPending, 0);
    tab.PlaybackStartPlaybyIndex(0);
    EXPECT_EQ(env.rec.starts.size(), 2u);
}

// Without the playback right a ready pane does not start, and its download range ends (the
// provisional task stays listed).
TEST_F(TabTest, APaneWithoutThePlaybackRightEndsItsDownloadRange) {
    Ready(0, 2026, 12, 27);
    TPlaybackPlayerInfo& p = tab.Records().m_atPane[0];
    p.m_bRangeActive = 1;
    p.m_nRangeKind = 10000;
    env.playRight = false;
    tab.PlaybackStartPlaybyIndex(0);
    EXPECT_TRUE(env.rec.starts.empty());
    EXPECT_EQ(p.m_bRangeActive, 0);
    EXPECT_EQ(p.m_nRangeKind, 0u);
    EXPECT_EQ(tab.View(0).byState, 1);
}

TEST_F(TabTest, OldNvrsPlayOnlyTheFirstFourPanes) {
    env.version = 12000;
    Ready(4, 2026, 12, 27);
    tab.PlaybackStartPlaybyIndex(4);
    EXPECT_TRUE(env.rec.starts.empty());
    Ready(3, 2026, 12, 27);
    tab.PlaybackStartPlaybyIndex(3);
    EXPECT_EQ(env.rec.starts.size(), 1u);
}

TEST_F(TabTest, VcrCommandsByPlayTypeAndSpeed) {
    const uint32_t t = tab.MakeNvrTime(2026, 12, 27, 9, 0, 0, 1);
    Playing(0, 12, 50, t);
    tab.PausePanePlayback(0);  // play type 12 takes no pause
    tab.FastPlayPane(0);
    EXPECT_TRUE(env.rec.vcrs.empty());
    EXPECT_EQ(tab.View(0).byState, 3);

    Playing(0, 11, 50, t);
    tab.PlaybackStartPlaybyIndex(0);
    EXPECT_EQ(tab.View(0).byState, 4);
    tab.PlaybackStartPlaybyIndex(0);
    EXPECT_EQ(tab.View(0).byState, 3);
    tab.SeekPane(0, t + 600);
    ASSERT_EQ(env.rec.vcrs.size(), 3u);
    EXPECT_EQ(env.rec.vcrs[0][4], 1);
    EXPECT_EQ(env.rec.vcrs[1][4], 2);
    EXPECT_EQ(env.rec.vcrs[2][4], 4);
    EXPECT_EQ(U32At(env.rec.vcrs[2], 7), t + 600);
    EXPECT_EQ(U32At(env.rec.vcrs[0], 0), 77u);

    // A seek at or past the last record end is dropped only while a cycle range is set.
    TNvrRecItem it;
    it.dwStart = t;
    it.dwEnd = t + 60;
    tab.Records().m_atPane[0].AddDayRecords(2026, 12, 27, &it, 1, 0);
    tab.Records().m_atPane[0].m_bRangeSet = 1;
    tab.SeekPane(0, t + 60);
    EXPECT_EQ(env.rec.vcrs.size(), 3u);
    tab.Records().m_atPane[0].m_bRangeSet = 0;
    tab.SeekPane(0, t + 60);
    EXPECT_EQ(env.rec.vcrs.size(), 4u);

    // A time between records plays from the next one; past the day's last record, or in
    // the future, nothing is sent and the scale goes back to the play position.
    it.dwStart = t + 3600;
    it.dwEnd = t + 3700;
    tab.Records().m_atPane[0].AddDayRecords(2026, 12, 27, &it, 1, 0);
    tab.SeekPane(0, t + 1800);
    ASSERT_EQ(env.rec.vcrs.size(), 5u);
    EXPECT_EQ(U32At(env.rec.vcrs[4], 7), t + 3600);
    const uint32_t playing = tab.PlayTime(0);
    ASSERT_NE(playing, 0u);
    tab.Scale(0).SetCurTime(t + 7200, 0);
    env.now = t + 4000;
    for (uint32_t to : {t + 7200, t + 86400 * 3}) {
        tab.SeekPane(0, to);
        EXPECT_EQ(env.rec.vcrs.size(), 5u) << "a seek past every record was sent";
        EXPECT_EQ(tab.Scale(0).GetCurTime() / 60, playing / 60) << "the scale stays where nothing plays";
    }
}

TEST_F(TabTest, FastPlayFlagFollowsTheResolutionAndTheProcessor) {
    const uint32_t t = tab.MakeNvrTime(2026, 12, 27, 9, 0, 0, 1);
    struct Case {
        uint8_t resolution;
        bool i7;
        int fourK;
        uint32_t mode;
    } cases[] = {{8, false, 0, 1},  {8, true, 0, 0},  {3, false, 0, 0},
                 {21, false, 0, 1}, {3, false, 2, 1}, {8, false, 1, 0}};
    for (const Case& c : cases) {
        Playing(0, 11, 50, t);
        TNvrRecItem it;
        it.dwStart = t - 10;
        it.dwEnd = t + 10;
        it.abyChn[2] = c.resolution;
        tab.Records().m_atPane[0].ResetRecords();
        tab.Records().m_atPane[0].AddDayRecords(2026, 12, 27, &it, 1, 0);
        tab.m_bProcessorI7 = c.i7;
        tab.m_b4KPlay = c.fourK;
        tab.FastPlayPane(0);
        ASSERT_FALSE(env.rec.vcrs.empty());
        EXPECT_EQ(env.rec.vcrs.back()[6], 60);
        EXPECT_EQ(env.rec.vcrModes.back(), c.mode) << +c.resolution << c.i7 << c.fourK;
    }
}

TEST_F(TabTest, DragSendsBeginTicksAndEnd) {
    const uint32_t t = tab.MakeNvrTime(2026, 12, 27, 9, 0, 0, 1);
    Playing(0, 11, 50, t);
    tab.View(0).byState = 4;
    tab.BeginPaneScaleDrag(0);  // a paused pane sends nothing
    EXPECT_TRUE(env.rec.vcrs.empty());
    tab.View(0).byState = 3;
    tab.BeginPaneScaleDrag(0);
    tab.OnPaneDragTimer(0, t);
    tab.OnPaneDragTimer(0, t + 30);
    tab.EndPaneScaleDrag(0);
    ASSERT_EQ(env.rec.vcrs.size(), 4u);
    const uint8_t codes[] = {6, 1, 4, 6};
    const uint32_t params[] = {1, t, t + 30, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(env.rec.vcrs[i][4], codes[i]) << i;
        EXPECT_EQ(U32At(env.rec.vcrs[i], 7), params[i]) << i;
    }
    EXPECT_FALSE(tab.IsDragging(0));
}

TEST_F(TabTest, OnlyOnePaneReversesAtATime) {
    ASSERT_NO_FATAL_FAILURE(LoadPlaybackSkinTexts());
    const uint32_t t = tab.MakeNvrTime(2026, 12, 27, 9, 0, 0, 1);
    Playing(0, 11, 50, t);
    Playing(1, 11, 50, t);
    tab.BackPlayPane(0);
    EXPECT_EQ(tab.Decoder(0).m_bReversePlay, 1);
    tab.BackPlayPane(1);
    EXPECT_EQ(tab.Decoder(1).m_bReversePlay, 0);
    // The refusal names the reversing pane in the operator's language.
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].first, "Pane 1 cannot play backwards.");
    EXPECT_EQ(env.boxes[0].second, "Corvane Desk");
    tab.BackPlayPane(0);
    EXPECT_EQ(tab.Decoder(0).m_bReversePlay, 0);
    ASSERT_EQ(env.rec.vcrs.size(), 2u);
    EXPECT_EQ(env.rec.vcrs[0][4], 10);
    EXPECT_EQ(env.rec.vcrs[1][4], 11);
}

TEST_F(TabTest, GroupTakesTheFirstFourReadyPanes) {
    tab.SetPlayMode(1);
    Ready(0, 2026, 12, 27);
    tab.SetSyncDate(2026, 2, 10);
    tab.PlaybackStartPlaybyIndex(0);
    EXPECT_TRUE(env.rec.starts.empty());
    ASSERT_EQ(env.tips.size(), 1u);
    EXPECT_NE(env.tips[0].find("50058"), std::string::npos);

    for (int i = 0; i < 6; ++i) Ready(i, 2026, 2, 10);
    tab.PlaybackStartPlaybyIndex(0);
    ASSERT_EQ(env.rec.starts.size(), 1u);
    const std::vector<uint8_t>& g = env.rec.starts[0];
    ASSERT_EQ(g.size(), 162u);
    EXPECT_EQ(g[0], 2);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(g[1 + 13 + 34 * k + 1], 3) << k;
        EXPECT_EQ(g[1 + 13 + 34 * k + 7], k) << k;             // the pane's channel
        EXPECT_EQ(g[1 + 13 + 34 * k + 18 + 12], 68 + k) << k;  // its play channel
    }
    EXPECT_EQ(U32At(g, 1 + 5), tab.MakeNvrTime(2026, 1, 1, 0, 0, 0, 1));
    EXPECT_EQ(U32At(g, 1 + 9), tab.MakeNvrTime(2026, 12, 27, 23, 59, 59, 1));
    EXPECT_EQ(tab.SyncState(), 5);
    tab.PlaybackStartSyncPlay();  // nothing while the start is outstanding
    EXPECT_EQ(env.rec.starts.size(), 1u);
}

TEST_F(TabTest, GroupWindowOfJanuaryStartsInDecember) {
    tab.SetPlayMode(1);
    for (int i = 0; i < 2; ++i) Ready(i, 2026, 1, 5);
    tab.SetSyncDate(2026, 1, 5);
    tab.PlaybackStartSyncPlay();
    ASSERT_EQ(env.rec.starts.size(), 1u);
    EXPECT_EQ(U32At(env.rec.starts[0], 1 + 5), tab.MakeNvrTime(2025, 12, 1, 0, 0, 0, 1));
}

TEST_F(TabTest, ClosingAPaneStopsItFirstWhenItPlays) {
    Ready(0, 2026, 12, 27, tab.MakeNvrTime(2026, 12, 27, 1, 0, 0, 1), tab.MakeNvrTime(2026, 12, 27, 2, 0, 0, 1));
    tab.ClosePlaybackPane(0);  // ready: cleared at once
    EXPECT_EQ(tab.View(0).byState, 0);
    EXPECT_FALSE(tab.View(0).HasCamera());
    EXPECT_TRUE(tab.Records().m_atPane[0].m_vecDay.empty());

    Playing(1, 11, 50, tab.MakeNvrTime(2026, 12, 27, 9, 0, 0, 1));
    tab.ClosePlaybackPane(1);  // playing: the stop goes out, the pane waits for it
    ASSERT_EQ(env.rec.stops.size(), 1u);
    EXPECT_EQ(env.rec.stops[0], 77u);
    EXPECT_EQ(tab.View(1).byPending, 3);
    EXPECT_EQ(tab.View(1).byState, 3);
    tab.ClosePlaybackPane(1);  // closed again while the stop is pending: sent again, cleared now
    EXPECT_EQ(env.rec.stops.size(), 2u);
    EXPECT_EQ(tab.View(1).byState, 0);
    EXPECT_EQ(tab.View(1).byPending, 0);

    // The core's reset of a playing pane with a stop pending waits for the stop.
    Playing(2, 11, 50, tab.MakeNvrTime(2026, 12, 27, 9, 0, 0, 1));
    tab.View(2).byPending = 3;
    tab.ResetPlaybackPane(3);
    EXPECT_EQ(tab.View(2).byState, 3);
}

TEST_F(TabTest, PreviousAndNextEventSeekThePane) {
    const uint32_t t = tab.MakeNvrTime(2026, 12, 27, 9, 0, 0, 1);
    Playing(0, 11, 50, t);
    TNvrRecItem r;
    r.dwStart = t - 3600;
    r.dwEnd = t + 3600;
    tab.Records().m_atPane[0].AddDayRecords(2026, 12, 27, &r, 1, 0);
    TNvrRecEvent ev[2];
    ev[0].m_dwStartTime = t - 600;  // found from 33 s before its start
    ev[1].m_dwStartTime = t + 600;
    tab.Records().m_atPane[0].AddDayEvents(2026, 12, 27, ev, 2, 0);
    tab.SeekPanePrevEvent(0);
    tab.SeekPaneNextEvent(0);
    ASSERT_EQ(env.rec.vcrs.size(), 2u);
    EXPECT_EQ(env.rec.vcrs[0][4], 4);
    EXPECT_EQ(U32At(env.rec.vcrs[0], 7), t - 633);
    EXPECT_EQ(U32At(env.rec.vcrs[1], 7), t + 567);
    // Search results, once present, hide the events.
    TRecSearchResult hit{t + 1200, t + 1260, 0};
    tab.Records().m_atPane[0].SetSearchResults(&hit, 1);
    tab.SeekPaneNextEvent(0);
    EXPECT_EQ(U32At(env.rec.vcrs.back(), 7), t + 1200);
}

// Without a data centre (or an NVR in it) the tab's environment refuses everything, so no
// request leaves and no path is made.
TEST(DataCenterEnv, RefusesWithoutTheNvr) {
    CPlaybackDataCenterEnv env(nullptr);
    uint8_t rec[16];
    TDownloadNvr nvr;
    std::string a, b;
    EXPECT_EQ(env.Record(1), nullptr);
    EXPECT_EQ(env.NvrVersion(1), 0);
    EXPECT_FALSE(env.CheckChnRight(1, 1, 0));
    EXPECT_FALSE(env.PlayChnRecord(1, 68, rec));
    EXPECT_FALSE(env.DownloadNvr(1, 1, 0, &nvr));
    EXPECT_FALSE(env.NvrAccount(1, &a, &b));
    EXPECT_EQ(env.RecPath(), "");
    EXPECT_EQ(env.PicPath(), "");
    EXPECT_EQ(env.CameraName(1, 1, 0), "");
    CPlaybackTab tab(&env);
    tab.View(0).wInsId = 1;
    tab.View(0).byChnType = 1;
    tab.View(0).byState = 1;
    tab.PlaybackStartPlaybyIndex(0);
    EXPECT_EQ(tab.View(0).byPending, 0);
}

// The environment over a data centre holding one NVR: its port table gives the play channel
// records, its settings the folders, its record the account; the hooks reach the window.
class DataCenterEnvTest : public CenterTest {};

TEST_F(DataCenterEnvTest, ReadsTheNvrOfTheDataCentre) {
    OpenAsAdmin();
    TNvrInfo n = Record("hall");
    uint16_t ins = 0;
    ASSERT_TRUE(m_center->NVRFuncAddNvr(&ins, &n));
    CNCLibData* lib = m_center->GetNvrData(ins)->GetLibData();
    CNCInsCfg* cfg = NcLibGetInsCfg(ins);
    ASSERT_TRUE(lib && cfg);
    lib->SetVersion(2560);
    cfg->m_atChnPort[1] = {0x21, 4, 3, 1, 0x0100007Fu, 31000};
    cfg->m_atChnPort[23] = {0x21, 4, 3, 23, 0x0100007Fu, 31092};
    std::vector<std::string> boxes;
    auto env = CreatePlaybackTabEnv(m_center.get(), {[&](const std::string& t) { boxes.push_back(t); }, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr});
    EXPECT_EQ(env->NvrVersion(static_cast<uint8_t>(ins)), 2560);
    uint8_t rec[16];
    ASSERT_TRUE(env->PlayChnRecord(static_cast<uint8_t>(ins), 23, rec));
    const uint8_t want[16] = {0x21, 4, 3, 0, 1, 23, 0, 0, 0x7F, 0, 0, 1, 0x74, 0x79, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(rec, rec + 16), std::vector<uint8_t>(want, want + 16));
    EXPECT_FALSE(env->PlayChnRecord(static_cast<uint8_t>(ins), 68, rec));  // 24 entries below 5120
    lib->SetVersion(12820);
    EXPECT_TRUE(env->PlayChnRecord(static_cast<uint8_t>(ins), 68, rec));
    std::string user, password;
    ASSERT_TRUE(env->NvrAccount(static_cast<uint8_t>(ins), &user, &password));
    EXPECT_EQ(user, "admin");
    EXPECT_EQ(password, "admin123");
    ASSERT_TRUE(m_center->SetRecPath(m_dir.File("rec").c_str()));
    EXPECT_EQ(env->RecPath(), m_dir.File("rec") + "/");
    ASSERT_TRUE(m_center->SetPicPath(m_dir.File("pic").c_str()));
    EXPECT_EQ(env->PicPath(), m_dir.File("pic") + "/");
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.File("pic")));  // made when missing
    // No dispatcher answers: the download goes to the connection's port, from play channel 1.
    TDownloadNvr dl;
    ASSERT_NE(cfg->m_ptConInfo, nullptr);
    cfg->m_ptConInfo->dwNVRIP = 0x1401A8C0u;
    cfg->m_ptConInfo->wPort = 6036;
    ASSERT_TRUE(env->DownloadNvr(static_cast<uint8_t>(ins), 1, 0, &dl));
    EXPECT_EQ(dl.dwLocalIp, 0x0100007Fu);
    EXPECT_EQ(dl.wLocalPort, 31000);
    EXPECT_EQ(dl.dwNvrIp, 0x1401A8C0u);
    EXPECT_EQ(dl.wNvrPort, 6036);
    env->ShowMessage("box");
    EXPECT_EQ(boxes, std::vector<std::string>{"box"});
    EXPECT_FALSE(env->AskLowSpace());  // no question hook: the download is not started
    EXPECT_EQ(env->Record(static_cast<uint8_t>(ins + 1)), nullptr);
    // The crop margins the NVR last sent {top, bottom, left, right}; none without its data.
    const int32_t crop[4] = {4, 6, 8, -2};
    ASSERT_EQ(lib->SetCropParam(reinterpret_cast<const uint8_t*>(crop), sizeof crop), 1);
    int got[4];
    ASSERT_TRUE(env->CropMargins(static_cast<uint8_t>(ins), got));
    EXPECT_EQ(std::vector<int>(got, got + 4), std::vector<int>(crop, crop + 4));
    EXPECT_FALSE(env->CropMargins(static_cast<uint8_t>(ins + 1), got));
}

// In synchronous mode the group's play time centres every scale of the tab, those of panes
// that do not play too; a scale being dragged holds them all.
TEST_F(TabTest, SyncProgressCentresEveryScale) {
    tab.SetPlayMode(1);
    const uint32_t t = tab.MakeNvrTime(2026, 2, 10, 9, 30, 0, 1);
    tab.UpdatePaneProgress(1, t, false);
    for (int i = 0; i < CPlaybackTab::kPanes; ++i) EXPECT_EQ(tab.Scale(i).GetCentreTime(), t) << i;
    CPlaybackScaleUI& dragged = tab.Scale(6);
    const int x = CPlaybackScaleUI::kMargin + 400;  // the tab's scales are 800 wide
    dragged.OnButtonDown(x, 5, false);
    dragged.OnMouseMove(x - 40, 5);
    const uint32_t held = tab.Scale(3).ViewStart();
    tab.UpdatePaneProgress(1, t + 600, false);
    EXPECT_EQ(tab.Scale(3).ViewStart(), held);
    dragged.OnButtonUp(x - 40, 5);
}

TEST_F(TabTest, PictureModesOfAPlayingPane) {
    tab.TogglePaneDigitalZoom(0);  // not playing: nothing
    EXPECT_EQ(tab.Decoder(0).m_bZoomMode, 0);
    Playing(0, 11, 50, tab.MakeNvrTime(2026, 12, 27, 9, 0, 0, 1));
    tab.Decoder(0).SetSearchGrid(1);
    tab.TogglePaneDigitalZoom(0);
    EXPECT_EQ(tab.Decoder(0).m_bZoomMode, 1);
    EXPECT_EQ(tab.Decoder(0).m_bSearchGrid, 0);  // zoom and the search grid exclude each other
    tab.SetPaneZoomToolDrag(0);
    EXPECT_EQ(tab.Decoder(0).m_nZoomTool, 0);
    tab.SetPaneZoomToolRect(0);
    EXPECT_EQ(tab.Decoder(0).m_nZoomTool, 1);
    tab.TogglePaneDigitalZoom(0);
    EXPECT_EQ(tab.Decoder(0).m_bZoomMode, 0);
    // Clearing the search drops the results and the grid's marks.
    TRecSearchResult hit{1, 2, 0};
    tab.Records().m_atPane[0].SetSearchResults(&hit, 1);
    tab.Decoder(0).BeginGridDrag(10, 10);
    tab.Decoder(0).ApplySearchGridDrag(800, 600);
    ASSERT_EQ(tab.Decoder(0).Mark(0, 0), 1);
    tab.ClearPaneSearchResults(0);
    EXPECT_EQ(tab.Decoder(0).Mark(0, 0), 0);
    EXPECT_FALSE(tab.Records().m_atPane[0].HasSearchResults());
}

TEST_F(TabTest, ProfileSettings) {
    char path[] = "/tmp/pbprofile_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    CNcDataProfile profile(path);
    tab.ReadPlaybackSettings(profile);  // an empty profile gives the defaults
    EXPECT_EQ(tab.Records().m_dwEventShow, 15u);
    EXPECT_EQ(tab.Records().m_bAutoPlay, 1);
    EXPECT_EQ(tab.m_b4KPlay, 0);
    EXPECT_EQ(tab.ReadToolbarFloat(profile), 0);
    profile.SetInt("PlaybackEventShow", "PlayBackSetting", 5);
    profile.SetInt("PlaybackAutoPlay", "PlayBackSetting", 2);
    profile.SetInt("Playback4KPlay", "PlayBackSetting", 2);
    profile.SetInt("floatstatus", "nvrplaybacktoolbarstatus", 7);
    tab.ReadPlaybackSettings(profile);
    EXPECT_EQ(tab.Records().m_dwEventShow, 5u);
    EXPECT_EQ(tab.Records().m_bAutoPlay, 0);  // only exactly 1 plays automatically
    EXPECT_EQ(tab.m_b4KPlay, 2);
    EXPECT_EQ(tab.ReadToolbarFloat(profile), 1);
    unlink(path);
}

}  // namespace

// A day of 1,300 records arrives as pages of 512, 512 and 276: each page short of the total
// asks for the next one (first index 512, then 1024, records only), and only the last files
// the day as complete and lets the ready pane start by itself. A short page below its total
// (an NVR that miscounts) ends the day as well.
TEST(TabPages, DayRecordsPageUntilTheTotalThenThePanePlays) {
    struct TCase {
        std::vector<uint32_t> pages;
        uint32_t total;
        std::vector<uint16_t> asked;
    };
    const TCase cases[] = {
        {{512, 512, 276}, 1300, {512, 1024}},
        {{100}, 600, {}},
        {{0}, 0, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.total);
        TEnv env;
        CPlaybackTab tab{&env};
        tab.Records().m_bAutoPlay = 1;
        TNcRecPlayView& v = tab.View(0);
        v.wInsId = 1, v.byChnType = 1, v.byState = 1;
        tab.SetPaneDate(0, 2026, 12, 27);
        const uint32_t midnight = tab.MakeNvrTime(2026, 12, 27, 0, 0, 0, 1);
        uint32_t first = 0;
        for (size_t k = 0; k < c.pages.size(); ++k) {
            const uint32_t n = c.pages[k];
            std::vector<uint8_t> r(4 + 19 + n * sizeof(TNvrRecItem) + 2);
            StoreLe32(r.data(), n);
            r[4] = 1, r[5] = 0, r[6] = 31;
            StoreLe32(r.data() + 4 + 3, midnight);
            StoreLe32(r.data() + 4 + 7, midnight + 86399);
            StoreLe16(r.data() + 4 + 11, static_cast<uint16_t>(first));
            StoreLe16(r.data() + 4 + 13, kDayRecordPageItems);
            StoreLe32(r.data() + 4 + 15, c.total);
            for (uint32_t i = 0; i < n; ++i) {
                TNvrRecItem it;
                it.dwStart = midnight + (first + i) * 60;
                it.dwEnd = it.dwStart + 59;
                std::memcpy(r.data() + 23 + i * sizeof(TNvrRecItem), &it, sizeof it);
            }
            r[r.size() - 2] = 1;
            EXPECT_TRUE(env.rec.starts.empty()) << "played before page " << k;
            tab.OnRecordQueryMsg(WM_NCLIB30_QUERY_DVSREC_NTY, 0, r.data(), static_cast<uint32_t>(r.size()));
            first += n;
        }
        ASSERT_EQ(env.rec.days.size(), c.asked.size());
        for (size_t k = 0; k < c.asked.size(); ++k) {
            EXPECT_EQ(LoadLe16(env.rec.days[k].data() + 11), c.asked[k]);
            EXPECT_EQ(env.rec.days[k][2], 0) << "the next page asks for records alone";
            EXPECT_EQ(LoadLe32(env.rec.days[k].data() + 3), midnight);
            EXPECT_EQ(env.rec.dayOwners[k], 1);
        }
        const TRecDayInfo* day = tab.Records().m_atPane[0].FindDayInfo(2026, 12, 27);
        EXPECT_EQ(day ? day->m_vecRec.size() : 0u, first);
        // The day's (empty) alarm events and tags come after the records: only then does it play.
        for (unsigned kind : {WM_NCLIB30_QUERY_ALARM_NTY, WM_NCLIB30_QUERY_TAG_NTY}) {
            EXPECT_TRUE(env.rec.starts.empty()) << "played before the day's marks";
            std::vector<uint8_t> r(4 + 19 + 2);
            r[4] = 1, r[5] = 0, r[6] = 31;
            StoreLe32(r.data() + 4 + 3, midnight);
            StoreLe32(r.data() + 4 + 7, midnight + 86399);
            r[r.size() - 2] = 1;
            tab.OnRecordQueryMsg(kind, 0, r.data(), static_cast<uint32_t>(r.size()));
        }
        if (first) {
            EXPECT_EQ(env.rec.starts.size(), 1u);
        }
    }
}
