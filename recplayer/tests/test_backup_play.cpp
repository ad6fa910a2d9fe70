// A backup folder written by the record-store fixture opens in play mode 1: its record is
// found, the relayed RTP reaches the decoder and pictures are drawn, the time display shows
// the recording's date and time, and stop closes what the open took. Folders that only look
// like backups fail with the open error and leave the player usable.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "media/codec/decoder.h"
#include "platform/osapi/osapi.h"
#include "recplayer/app/main_frame.h"
#include "recplayer/tests/backup_store.h"
#include "recplayer/tests/frame_test.h"
#include "testing/support/test_support.h"

namespace ua = corvane::uitk;

namespace {

constexpr uint32_t kT0 = 1700000000;  // 2023-11-14 22:13:20 UTC
// The name of a backup of channel 1 at UTC (zone code 100) from kT0 + 10 to kT0 + 70.
constexpr char kBackupName[] = "BKUP100_20231114221330-20231114222530-1_Gate";

class BackupPlay : public recplayertest::CFrameTest {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        corvane::win32::SelectBackend("headless");
        ASSERT_EQ(FilePlayStartup(), 0);
        s_dir = new corvane_test::CTempDir("recplayer_backup");
        const std::string folder = Path(kBackupName);
        std::filesystem::create_directory(folder);
        ASSERT_TRUE(recplayertest::WriteBackupStore(folder, s_dir->Path().string(), kT0));
    }
    static void TearDownTestSuite() { delete s_dir; }
    static std::string Path(const char* name) { return (s_dir->Path() / name).string(); }

    void SetUp() override { StartFrame(Path("localplayer.ini")); }
    template <class F>
    bool PumpUntil(F done) {
        return CFrameTest::PumpUntil(done, 15);
    }

    static corvane_test::CTempDir* s_dir;
};
corvane_test::CTempDir* BackupPlay::s_dir = nullptr;

TEST_F(BackupPlay, PlaysTheBackedUpRecordAndStops) {
    frame_->OpenPath(Path(kBackupName));
    const TLocalPlayContext& ctx = frame_->Context();
    ASSERT_EQ(ctx.m_nPlayState, kPlayStatePlaying);
    EXPECT_EQ(ctx.m_nPlayMode, kPlayModeBackup);
    EXPECT_EQ(ctx.m_dwBackupStart, kT0) << "ten seconds before the name's start";
    EXPECT_EQ(ctx.m_dwBackupEnd, kT0 + 730);
    EXPECT_EQ(ctx.m_strCameraName, "Gate");
    ASSERT_EQ(ctx.Records().size(), 2u);
    EXPECT_EQ(ctx.Records()[0].dwStartTime, kT0 + 10);
    EXPECT_TRUE(ctx.GetCurrentFile()->m_bBackup);

    // The decoder receives the relayed packets and draws the 352 x 288 pictures.
    ASSERT_TRUE(PumpUntil([&] { return ctx.m_nPicWidth == 352 && ctx.m_nPicHeight == 288; }));
    // The time display shows the recording's local date and time.
    const time_t t0 = kT0;
    struct tm lt {};
    localtime_r(&t0, &lt);
    char year[16];
    snprintf(year, sizeof year, "%.4d-", lt.tm_year + 1900);
    ASSERT_TRUE(PumpUntil([&] {
        const std::string shown = ua::GetText(hwnd_, "player_time_info");
        return shown.size() == 19 && shown.substr(0, 5) == year;
    })) << ua::GetText(hwnd_, "player_time_info");

    ASSERT_TRUE(ua::Click(hwnd_, "player_play_btn"));
    EXPECT_EQ(ctx.m_nPlayState, kPlayStatePaused);
    ASSERT_TRUE(ua::Click(hwnd_, "player_play_btn"));
    EXPECT_EQ(ctx.m_nPlayState, kPlayStatePlaying);
    ASSERT_TRUE(ua::Click(hwnd_, "player_stop_btn"));
    EXPECT_EQ(ctx.m_nPlayState, kPlayStateReady);
    EXPECT_EQ(ctx.Decoder(), nullptr);

    // The same folder opens again on the started store.
    ASSERT_TRUE(ua::Click(hwnd_, "player_play_btn"));
    EXPECT_EQ(ctx.m_nPlayState, kPlayStatePlaying);
    EXPECT_EQ(ctx.Records().size(), 2u);
    ASSERT_TRUE(ua::Click(hwnd_, "player_stop_btn"));
}

// The displayed date and time as seconds since 1970 (0 when it shows none).
uint32_t ShownTime(HWND hwnd) {
    std::tm tm{};
    const std::string text = ua::GetText(hwnd, "player_time_info");
    if (text.size() != 19 || !strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &tm)) return 0;
    tm.tm_isdst = -1;
    return uint32_t(mktime(&tm));
}

// The backup row's own speed buttons step the speed, and the decoder takes each step's
// decode mode and factor: key frames only from four times normal speed.
TEST_F(BackupPlay, BackupSpeedButtonsSetTheDecodeModeAndFactor) {
    frame_->OpenPath(Path(kBackupName));
    const TLocalPlayContext& ctx = frame_->Context();
    ASSERT_EQ(ctx.m_nPlayState, kPlayStatePlaying);
    ASSERT_TRUE(ua::IsVisible(hwnd_, "backup_player_fast_btn"));
    ASSERT_TRUE(ua::IsEnabled(hwnd_, "backup_player_slow_btn"));
    const struct {
        const char* button;
        int code;
        s32 mode;
        float factor;
        const char* label;
    } kSteps[] = {
        {"backup_player_fast_btn", 32, 2, 2.0f, "2x"},  {"backup_player_fast_btn", 64, 3, 4.0f, "4x"},
        {"backup_player_fast_btn", 128, 3, 8.0f, "8x"}, {"backup_player_slow_btn", 64, 3, 4.0f, "4x"},
        {"backup_player_slow_btn", 32, 2, 2.0f, "2x"},  {"backup_player_slow_btn", 16, 2, 1.0f, "1x"},
        {"backup_player_slow_btn", 8, 2, 0.5f, "1/2x"}, {"backup_player_slow_btn", 4, 2, 0.25f, "1/4x"},
        {"backup_player_fast_btn", 8, 2, 0.5f, "1/2x"}, {"backup_player_fast_btn", 16, 2, 1.0f, "1x"},
    };
    for (const auto& s : kSteps) {
        SCOPED_TRACE(s.code);
        ASSERT_TRUE(ua::Click(hwnd_, s.button));
        EXPECT_EQ(ctx.m_nSpeed, s.code);
        ASSERT_NE(ctx.Decoder(), nullptr);
        EXPECT_EQ(ctx.Decoder()->DecodeMode(), s.mode);
        EXPECT_FLOAT_EQ(ctx.Decoder()->DecodeSpeed(), s.factor);
        EXPECT_EQ(ua::GetText(hwnd_, "player_play_speed"), s.label);
    }
    // Playing goes on at normal speed.
    const uint32_t at = ShownTime(hwnd_);
    EXPECT_TRUE(CFrameTest::PumpUntil([&] { return ShownTime(hwnd_) > at; }, 30));
    ASSERT_TRUE(ua::Click(hwnd_, "player_stop_btn"));
    EXPECT_FALSE(ua::IsEnabled(hwnd_, "backup_player_fast_btn"));
}

// The share of the media window's pixels that are not black.
double PictureShare(HWND media) {
    corvane::win32::Image img;
    ua::PumpMessages();
    if (!corvane::win32::CaptureWindow(media, &img) || img.pixels.empty()) return 0;
    size_t lit = 0;
    for (uint32_t p : img.pixels) lit += (p & 0xFFFFFF) > 0x202020 ? 1 : 0;
    return double(lit) / double(img.pixels.size());
}

// At four times normal speed only key frames are decoded, seconds apart (one picture a
// second, a key frame every ten); the frame's time display changes in between and repaints
// the media window, which still shows the last picture.
TEST_F(BackupPlay, FastPlayKeepsThePictureWhileTheTimeDisplayMoves) {
    frame_->OpenPath(Path(kBackupName));
    ASSERT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
    auto* scale = static_cast<CBakcupRecScaleUI*>(ua::FindControl(hwnd_, "rec_backup_scale"));
    ASSERT_NE(scale, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ShownTime(hwnd_) != 0; }));
    const RECT pos = scale->GetPos();
    ASSERT_TRUE(ua::ClickAt(hwnd_, POINT{scale->XOfTime(kT0 + 602), (pos.top + pos.bottom) / 2 - 4}));
    ASSERT_TRUE(PumpUntil([&] { return ShownTime(hwnd_) >= kT0 + 600; }));
    ASSERT_TRUE(ua::Click(hwnd_, "backup_player_fast_btn"));
    ASSERT_TRUE(ua::Click(hwnd_, "backup_player_fast_btn"));
    ASSERT_EQ(frame_->Context().m_nSpeed, 64);
    const HWND media = frame_->MediaWnd();
    ASSERT_TRUE(PumpUntil([&] { return PictureShare(media) > 0.5; })) << "a key frame is drawn";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const uint32_t at = ShownTime(hwnd_);
        ASSERT_TRUE(PumpUntil([&] { return ShownTime(hwnd_) != at; }));
        EXPECT_GT(PictureShare(media), 0.5);
    }
    ASSERT_TRUE(ua::Click(hwnd_, "player_stop_btn"));
}

TEST_F(BackupPlay, ScaleShowsTheRecordsAndAClickSeeks) {
    frame_->OpenPath(Path(kBackupName));
    ASSERT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
    EXPECT_TRUE(ua::IsVisible(hwnd_, "localplayer_backup_pro_ctrl"));
    EXPECT_FALSE(ua::IsVisible(hwnd_, "localplayer_asf_pro_ctrl"));
    auto* scale = static_cast<CBakcupRecScaleUI*>(ua::FindControl(hwnd_, "rec_backup_scale"));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->ViewStart(), kT0 - kT0 % 60) << "the backup's start on a whole minute";
    EXPECT_EQ(scale->Level(), 2);
    // Playing starts at the backup's start: the first record.
    ASSERT_TRUE(PumpUntil([&] { return ShownTime(hwnd_) != 0; }));
    EXPECT_GE(ShownTime(hwnd_), kT0 + 10);
    EXPECT_LE(ShownTime(hwnd_), kT0 + 14);

    // The second record is a green segment; before it the scale is empty.
    corvane::win32::Image img;
    ASSERT_TRUE(ua::Capture(hwnd_, &img));
    const RECT pos = scale->GetPos();
    const int y = (pos.top + pos.bottom) / 2 - 4;
    auto px = [&](uint32_t t) { return img.pixels[size_t(y) * img.width + scale->XOfTime(t)] & 0xFFFFFF; };
    EXPECT_EQ(px(kT0 + 640), 0x569E08u);
    EXPECT_EQ(px(kT0 + 300), 0xFBFBFBu);
    EXPECT_EQ(px(kT0 + 900), 0xFBFBFBu);

    // A click on the scale inside the second record seeks there.
    const uint32_t target = kT0 + 640;
    ASSERT_TRUE(ua::ClickAt(hwnd_, POINT{scale->XOfTime(target), y}));
    EXPECT_NEAR(double(scale->GetProgressTime()), double(target), 30.0);
    ASSERT_TRUE(PumpUntil([&] { return ShownTime(hwnd_) >= target - 30; })) << ua::GetText(hwnd_, "player_time_info");
    EXPECT_LE(ShownTime(hwnd_), target + 30);
    const uint32_t landed = ShownTime(hwnd_);
    // The fixture's record has one picture a second, which the engine paces slowly.
    EXPECT_TRUE(CFrameTest::PumpUntil([&] { return ShownTime(hwnd_) >= landed + 2; }, 30)) << "playing goes on";
    ASSERT_TRUE(ua::Click(hwnd_, "player_stop_btn"));
    EXPECT_FALSE(ua::IsVisible(hwnd_, "recbackup_progressbar"));
}

// The local "hh:mm:ss" of a time, as the tip writes it.
std::string TipText(uint32_t t) {
    const time_t tt = t;
    std::tm tm{};
    localtime_r(&tt, &tm);
    char text[16];
    snprintf(text, sizeof text, "%.2d:%.2d:%.2d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

// The tip over the scale shows the time under the mouse, 66 x 20 above the scale and centred
// on the mouse, and hides when the mouse leaves the scale; while the bar is dragged it shows
// the bar's time over the bar, and it hides at the release, which seeks.
TEST_F(BackupPlay, TimeTipFollowsTheMouseAndTheDraggedBar) {
    frame_->OpenPath(Path(kBackupName));
    ASSERT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
    auto* scale = static_cast<CBakcupRecScaleUI*>(ua::FindControl(hwnd_, "rec_backup_scale"));
    ASSERT_NE(scale, nullptr);
    const HWND tip = frame_->TimeTipWnd();
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(IsWindowVisible(tip));
    // Playing has begun and the frame is laid out.
    ASSERT_TRUE(PumpUntil([&] { return ShownTime(hwnd_) != 0; }));
    corvane::win32::Image img;
    ASSERT_TRUE(ua::Capture(hwnd_, &img));
    const RECT pos = scale->GetPos();
    auto moveTo = [&](POINT pt) {
        ClientToScreen(hwnd_, &pt);
        corvane::win32::InjectMouseMove(pt.x, pt.y);
        ua::PumpMessages();
    };
    auto tipRect = [&] {
        RECT r{};
        GetWindowRect(tip, &r);
        POINT tl{r.left, r.top};
        ScreenToClient(hwnd_, &tl);
        return RECT{tl.x, tl.y, tl.x + (r.right - r.left), tl.y + (r.bottom - r.top)};
    };

    const int x = scale->XOfTime(kT0 + 640), y = (pos.top + pos.bottom) / 2 - 4;
    moveTo(POINT{x, y});
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tip); }));
    EXPECT_EQ(ua::GetText(tip, "playbacktimetip"), TipText(scale->TimeOfX(x)));
    const RECT shown = tipRect();
    EXPECT_EQ(shown.left, x - 33);
    EXPECT_EQ(shown.right - shown.left, 66);
    EXPECT_EQ(shown.bottom, pos.top);
    // Over the scale's left part, which shows no time, and then off the scale: hidden.
    moveTo(POINT{pos.left + 10, y});
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(tip); }));
    moveTo(POINT{x, y});
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tip); }));
    moveTo(POINT{x, pos.top - 40});
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(tip); }));

    // The bar, dragged into the second record: the tip shows its time over it.
    CControlUI* bar = ua::FindControl(hwnd_, "recbackup_progressbar");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return bar->IsVisible() && bar->GetPos().left > pos.left; }));
    const RECT b = bar->GetPos();
    POINT from{(b.left + b.right) / 2, (b.top + b.bottom) / 2}, to{scale->XOfTime(kT0 + 650), from.y};
    ClientToScreen(hwnd_, &from);
    ClientToScreen(hwnd_, &to);
    corvane::win32::InjectMouseMove(from.x, from.y);
    corvane::win32::InjectMouseButton(from.x, from.y, 0, true);
    ua::PumpMessages();
    corvane::win32::InjectMouseMove(to.x, to.y);
    ua::PumpMessages();
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tip); }));
    const uint32_t barTime = scale->GetProgressTime();
    EXPECT_EQ(ua::GetText(tip, "playbacktimetip"), TipText(barTime));
    EXPECT_EQ(tipRect().left, bar->GetPos().left + 6 - 33);
    EXPECT_EQ(tipRect().bottom, pos.top);
    corvane::win32::InjectMouseButton(to.x, to.y, 0, false);
    ua::PumpMessages();
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(tip); }));
    // The release seeks to the bar's time: playing goes on from the record found there.
    EXPECT_TRUE(PumpUntil([&] { return ShownTime(hwnd_) >= barTime; })) << ua::GetText(hwnd_, "player_time_info");
    // A record file next hides the scale, and the tip shown over it with it.
    moveTo(POINT{x, y});
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tip); }));
    std::ofstream(Path("other.asf")) << "no record";
    frame_->OpenPath(Path("other.asf"));
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(BackupPlay, HostileFoldersShowTheOpenError) {
    const std::string empty = Path("BKUP100_20231114221330-20231114221430-2_Empty");
    const std::string junk = Path("BKUP100_20231114221330-20231114221430-3_Junk");
    const std::string cut = Path("BKUP100_20231114221330-20231114221430-4_Cut");
    std::filesystem::create_directory(empty);
    std::filesystem::create_directory(junk);
    std::filesystem::create_directory(cut);
    for (const char* name : {"part.tbl", "blkidx", "0000.blk", "rpd.ptable"})
        std::ofstream(junk + "/" + name) << std::string(5000, '\xff');
    // A real store's files, each cut to a few bytes.
    for (const auto& e : std::filesystem::directory_iterator(Path(kBackupName))) {
        std::filesystem::copy(e.path(), cut + "/" + e.path().filename().string(),
                              std::filesystem::copy_options::recursive);
    }
    for (const auto& e : std::filesystem::recursive_directory_iterator(cut))
        if (e.is_regular_file()) std::filesystem::resize_file(e.path(), 100);
    // A real store below a path longer than the store takes: refused, not cut.
    const std::string deep = Path(std::string(200, 'd').c_str()) + "/" + kBackupName;
    std::filesystem::create_directories(deep);
    for (const auto& e : std::filesystem::directory_iterator(Path(kBackupName)))
        std::filesystem::copy(e.path(), deep + "/" + e.path().filename().string(),
                              std::filesystem::copy_options::recursive);
    ASSERT_GE(deep.size(), 236u);
    for (const std::string& folder : {empty, junk, cut, deep}) {
        SCOPED_TRACE(folder);
        frame_->OpenPath(folder);
        EXPECT_NE(frame_->Context().m_nPlayState, kPlayStatePlaying);
        EXPECT_EQ(frame_->Context().Decoder(), nullptr);
        EXPECT_EQ(ua::GetText(frame_->MediaWnd(), "localplayer_alarm_text"), CPaintManagerUI::GetLangString(37));
    }
    // The good one still plays afterwards.
    frame_->OpenPath(Path(kBackupName));
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
}

// Opening a backup starts the record/play service and its OS layer; the layer's debug shell,
// logged into with Debian's telnet client, runs the layer's own show functions and the
// service's commands, which show the start-up parameters the player gave.
TEST_F(BackupPlay, PlayerShellRunsTheLayersAndTheServicesCommands) {
    if (access("/usr/bin/expect", X_OK) != 0 || access("/usr/bin/telnet", X_OK) != 0)
        GTEST_SKIP() << "expect and telnet are needed";
    if (OsApi_IsInit()) GTEST_SKIP() << "the OS layer was started before";
    setenv("CORVANE_OSAPI_TELNET_USER", "player", 1);
    setenv("CORVANE_OSAPI_TELNET_PASSWORD", "shell-pass-9", 1);
    frame_->OpenPath(Path(kBackupName));
    ASSERT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
    const uint16_t wPort = OsApi_ShellPort();
    ASSERT_NE(wPort, 0);
    const char* szSource = getenv("CORVANE_SOURCE_DIR");
    const std::string cmd = std::string("/usr/bin/expect ") + (szSource ? szSource : ".") +
                            "/recplayer/tests/player_shell.exp " + std::to_string(wPort) + " player shell-pass-9";
    const int rc = system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
    ASSERT_TRUE(ua::Click(hwnd_, "player_stop_btn"));
}

}  // namespace
