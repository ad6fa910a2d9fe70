// The main frame plays record files made by the record writer from an ffmpeg clip: its
// buttons pause, resume, stop, change speed, sound and file, its sliders seek and set the
// volume, its list holds the opened files, and snapshots land as JPEG files; a file that
// is no record shows the open error.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "media/codec/decoder.h"
#include "media/codec/file_play_types.h"
#include "recplayer/tests/clip_asf.h"
#include "recplayer/tests/frame_test.h"
#include "client/uikit/instance_handoff.h"
#include "recplayer/app/main_frame.h"
#include "recplayer/app/player_entry.h"
#include "testing/support/test_support.h"

namespace ua = corvane::uitk;

namespace {

// The time display has moved on from its start ("00:00:00 / ..." while nothing has played).
bool PlayedPastStart(const std::string& shown) { return !shown.empty() && shown.rfind("00:00:00", 0) != 0; }

class MainFramePlay : public recplayertest::CFrameTest {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        corvane::win32::SelectBackend("headless");
        ASSERT_EQ(FilePlayStartup(), 0);
        s_dir = new corvane_test::CTempDir("recplayer");
        ASSERT_TRUE(recplayertest::WriteClipAsf(s_dir->Path(), Path("clip.asf")));
        std::filesystem::copy_file(Path("clip.asf"), Path("second.asf"));
        std::filesystem::copy_file(Path("clip.asf"), Path("third.asf"));
        std::ofstream(Path("bad.asf")) << "not a record file";
    }
    static void TearDownTestSuite() { delete s_dir; }
    static std::string Path(const char* name) { return (s_dir->Path() / name).string(); }

    void SetUp() override {
        const std::string ini = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini";
        StartFrame(Path(ini.c_str()));
    }
    std::string Text(const char* name) {
        CControlUI* c = frame_->PaintManager()->FindControl(name);
        return c ? c->GetText().GetData() : std::string();
    }

    std::string Current() {
        const TLocalPlayFile* f = frame_->Context().GetCurrentFile();
        return f ? std::filesystem::path(f->m_szPath).filename().string() : std::string();
    }
    // The list rows' texts, in order.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        auto* list = static_cast<CListUI*>(frame_->PaintManager()->FindControl("localplayer_list"));
        for (int i = 0; list && i < list->GetCount(); ++i) rows.push_back(list->GetItemAt(i)->GetText().GetData());
        return rows;
    }
    void ClickRow(int index) {
        auto* list = static_cast<CListUI*>(frame_->PaintManager()->FindControl("localplayer_list"));
        ASSERT_TRUE(ua::Click(hwnd_, list->GetItemAt(index)));
    }

    static corvane_test::CTempDir* s_dir;
};
corvane_test::CTempDir* MainFramePlay::s_dir = nullptr;

TEST_F(MainFramePlay, PlaysPausesResumesAndStops) {
    frame_->OpenPath(Path("clip.asf"));
    ASSERT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
    EXPECT_EQ(Text("localplayer_playing_file"), "clip.asf");
    ASSERT_TRUE(PumpUntil([&] { return PlayedPastStart(Text("player_time_info")); }));

    ASSERT_TRUE(ua::Click(hwnd_, "player_play_btn"));
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePaused);
    EXPECT_EQ(frame_->Context().Decoder()->FilePlayState(), DEC_FILE_PAUSED);
    // Paused: the time stays shown with its timer owner, which redraws the last picture.
    EXPECT_TRUE(ua::FindControl(hwnd_, "player_time_show_btn")->IsVisible());
    EXPECT_TRUE(ua::FindControl(hwnd_, "player_time_info")->IsVisible());
    ASSERT_TRUE(ua::Click(hwnd_, "player_play_btn"));
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);

    ASSERT_TRUE(ua::Click(hwnd_, "player_stop_btn"));
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStateReady);
    EXPECT_EQ(frame_->Context().Decoder(), nullptr);
    // Stopped: the time and speed are emptied and hidden.
    EXPECT_EQ(Text("player_time_info"), "");
    EXPECT_FALSE(ua::FindControl(hwnd_, "player_time_info")->IsVisible());
    EXPECT_EQ(Text("player_play_speed"), "");
    EXPECT_FALSE(ua::FindControl(hwnd_, "player_play_speed")->IsVisible());
    EXPECT_EQ(Text("localplayer_playing_file"), "") << "the title band names only a playing file";
    // Ready again: play opens the same file once more.
    ASSERT_TRUE(ua::Click(hwnd_, "player_play_btn"));
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
}

// Two files whose names differ only by case are two entries, each playing itself; the same
// path again plays the entry there is.
TEST_F(MainFramePlay, NamesThatDifferOnlyByCaseAreTwoEntries) {
    std::filesystem::copy_file(Path("clip.asf"), Path("Clip.asf"), std::filesystem::copy_options::overwrite_existing);
    frame_->OpenPath(Path("clip.asf"));
    frame_->OpenPath(Path("Clip.asf"));
    ASSERT_EQ(frame_->Context().Files().size(), 2u);
    EXPECT_EQ(Current(), "Clip.asf");
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
    frame_->OpenPath(Path("clip.asf"));
    EXPECT_EQ(frame_->Context().Files().size(), 2u);
    EXPECT_EQ(Current(), "clip.asf");
    std::filesystem::remove(Path("Clip.asf"));
}

// The path of the command line, blanks around it dropped, opens once the window is up, and
// only once: a stop leaves it stopped.
TEST_F(MainFramePlay, TheStartPathOpensOnceAfterTheWindowIsUp) {
    DestroyWindow(hwnd_);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    frame_ = new CMainFrame(profile_.get());
    frame_->m_strStartPath = "  " + Path("clip.asf") + " ";
    frame_->Create(nullptr, "Local Player", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 800, 600);
    hwnd_ = frame_->GetHWND();
    ASSERT_TRUE(IsWindow(hwnd_));
    EXPECT_NE(frame_->Context().m_nPlayState, kPlayStatePlaying) << "not while the window is being built";
    ASSERT_TRUE(PumpUntil([&] { return frame_->Context().m_nPlayState == kPlayStatePlaying; }));
    EXPECT_EQ(Current(), "clip.asf");
    ASSERT_TRUE(ua::Click(hwnd_, "player_stop_btn"));
    EXPECT_FALSE(PumpUntil([&] { return frame_->Context().m_nPlayState == kPlayStatePlaying; }, 2));
    EXPECT_EQ(frame_->Context().Files().size(), 1u);
}

// The size a JPEG file's frame header gives, or 0 x 0.
std::pair<int, int> JpegSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return {0, 0};
    for (size_t i = 2; i + 9 < b.size();) {
        if (b[i] != 0xFF) return {0, 0};
        const int marker = b[i + 1], len = b[i + 2] << 8 | b[i + 3];
        if (marker >= 0xC0 && marker <= 0xC3) return {b[i + 7] << 8 | b[i + 8], b[i + 5] << 8 | b[i + 6]};
        i += 2 + len;
    }
    return {0, 0};
}

TEST_F(MainFramePlay, OpenedFilesFillTheListAndNextPreviousAndTheEndWalkIt) {
    frame_->OpenPath(Path("clip.asf"));
    frame_->OpenPath(Path("second.asf"));
    frame_->OpenPath(Path("clip.asf"));  // the listed file again
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Current(), "clip.asf");
    EXPECT_EQ(Rows()[1], " {x 0}{i playback_download_file.png}{x 0} second.asf");
    EXPECT_EQ(Rows()[0], " {x 0}{i playerfileplayicon.png}{x 0} clip.asf");

    ASSERT_TRUE(ua::Click(hwnd_, "player_next_file_btn"));
    EXPECT_EQ(Current(), "second.asf");
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
    ASSERT_TRUE(ua::Click(hwnd_, "player_next_file_btn"));
    EXPECT_EQ(Current(), "clip.asf") << "next wraps to the first";
    ASSERT_TRUE(ua::Click(hwnd_, "player_last_file_btn"));
    EXPECT_EQ(Current(), "second.asf") << "previous wraps to the last";
    ASSERT_TRUE(ua::Click(hwnd_, "player_last_file_btn"));
    ASSERT_EQ(Current(), "clip.asf");

    // The end of the first file plays the second; the end of the last one stops there.
    ASSERT_TRUE(PumpUntil([&] { return Current() == "second.asf"; }));
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
    ASSERT_TRUE(PumpUntil([&] { return frame_->Context().m_nPlayState == kPlayStateReady; }));
    EXPECT_EQ(Current(), "second.asf");
    EXPECT_EQ(Rows()[1], " {x 0}{i playback_download_flag_finish.png}{x 0} second.asf");

    // A double click on a row plays it.
    auto* list = static_cast<CListUI*>(frame_->PaintManager()->FindControl("localplayer_list"));
    ASSERT_TRUE(ua::DoubleClick(hwnd_, list->GetItemAt(0)));
    EXPECT_EQ(Current(), "clip.asf");
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
}

TEST_F(MainFramePlay, RemoveClearAndTheListKeptWithTheProfile) {
    for (const char* name : {"clip.asf", "second.asf", "third.asf", "missing.asf"}) frame_->OpenPath(Path(name));
    EXPECT_EQ(Rows()[3], " {x 0}{i playback_download_flag_fail.png}{x 0} missing.asf");
    ClickRow(1);
    ASSERT_TRUE(ua::Click(hwnd_, "player_play_btn"));  // plays the current entry, not the selected row
    EXPECT_EQ(Current(), "missing.asf");
    frame_->OpenPath(Path("second.asf"));
    ASSERT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
    // Removing the playing entry plays the one added after it.
    ClickRow(1);
    ASSERT_TRUE(ua::Click(hwnd_, "file_sub_btn"));
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Current(), "third.asf");
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
    // Removing an entry that does not play leaves the playing one.
    ClickRow(0);
    ASSERT_TRUE(ua::Click(hwnd_, "file_sub_btn"));
    EXPECT_EQ(Current(), "third.asf");
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);

    // Closing saves the list; the next window reads it back, the first row current, ready.
    ASSERT_TRUE(ua::Click(hwnd_, "closebtn"));
    ua::PumpMessages();
    ASSERT_FALSE(IsWindow(hwnd_));
    MSG quit;  // the closed frame ends its message loop
    while (PeekMessageA(&quit, nullptr, 0, 0, PM_REMOVE)) {
    }
    OpenFrame();
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Current(), "third.asf");
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStateReady);
    EXPECT_EQ(Rows()[1], " {x 0}{i playback_download_file.png}{x 0} missing.asf") << "failed only when opened";
    ASSERT_TRUE(ua::Click(hwnd_, "player_play_btn"));
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);

    ASSERT_TRUE(ua::Click(hwnd_, "file_clear_btn"));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStateNone);
    EXPECT_EQ(frame_->Context().Decoder(), nullptr);
}

TEST_F(MainFramePlay, DroppedFilesAreAddedAndTheFirstNewOnePlays) {
    frame_->OpenPath(Path("clip.asf"));
    corvane::win32::InjectDroppedFiles(hwnd_, {Path("clip.asf"), Path("second.asf"), Path("third.asf")},
                                       POINT{100, 100});
    ASSERT_TRUE(PumpUntil([&] { return Rows().size() == 3; }));
    EXPECT_EQ(Current(), "second.asf");
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
    corvane::win32::InjectDroppedFiles(hwnd_, {Path("third.asf")}, POINT{100, 100});
    ua::PumpMessages();
    EXPECT_EQ(Current(), "second.asf") << "dropping listed files changes nothing";

    // A path longer than the list holds is refused whole: nothing cut is listed or played.
    const std::filesystem::path deep = s_dir->Path() / std::string(200, 'd');
    std::filesystem::create_directories(deep);
    const std::string longPath = (deep / (std::string(80, 'e') + ".asf")).string();
    std::filesystem::copy_file(Path("clip.asf"), longPath, std::filesystem::copy_options::overwrite_existing);
    ASSERT_GT(longPath.size(), 259u);
    corvane::win32::InjectDroppedFiles(hwnd_, {longPath}, POINT{100, 100});
    ua::PumpMessages();
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Current(), "second.asf");
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
}

TEST_F(MainFramePlay, SpeedsStepThroughTheNineAndBackToNormal) {
    // A clip long enough not to end while it plays at 16 times its speed on a slow machine
    // (the end of a file would start the next one at normal speed).
    ASSERT_TRUE(recplayertest::WriteClipAsf(s_dir->Path(), Path("long.asf"), 2500));
    frame_->OpenPath(Path("long.asf"));
    struct {
        const char* button;
        int code;
        const char* label;
        u8 rate;  // the decoder's slow divisor or fast rate
    } const steps[] = {
        {"player_fast_btn", 32, "2x", 2},    {"player_fast_btn", 64, "4x", 4},  {"player_fast_btn", 128, "8x", 8},
        {"player_fast_btn", 256, "16x", 16}, {"player_fast_btn", 16, "1x", 1},  {"player_slow_btn", 8, "1/2x", 2},
        {"player_slow_btn", 4, "1/4x", 4},   {"player_slow_btn", 2, "1/8x", 8}, {"player_slow_btn", 1, "1/16x", 16},
        {"player_slow_btn", 16, "1x", 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.code);
        ASSERT_TRUE(ua::Click(hwnd_, s.button));
        EXPECT_EQ(frame_->Context().m_nSpeed, s.code);
        EXPECT_EQ(Text("player_play_speed"), s.label);
        ASSERT_NE(frame_->Context().Decoder(), nullptr);
        EXPECT_EQ(frame_->Context().Decoder()->FilePlayCurRate(), s.rate);
    }
    // Paused, the speed buttons do nothing; stop returns to normal speed.
    ASSERT_TRUE(ua::Click(hwnd_, "player_fast_btn"));
    ASSERT_TRUE(ua::Click(hwnd_, "player_play_btn"));
    EXPECT_EQ(Text("player_play_speed"), "Pause");
    EXPECT_FALSE(ua::IsEnabled(hwnd_, "player_fast_btn"));
    ASSERT_TRUE(ua::Click(hwnd_, "player_stop_btn"));
    EXPECT_EQ(frame_->Context().m_nSpeed, 16);
}

TEST_F(MainFramePlay, SlidersSeekAndSetTheVolumeAndTheVoiceButtonMutes) {
    frame_->OpenPath(Path("clip.asf"));
    ASSERT_TRUE(PumpUntil([&] { return Text("player_time_info") == "00:00:01 / 00:00:04"; }));
    EXPECT_EQ(ua::SlideTo(hwnd_, "playprogressslider", 3), 3);
    EXPECT_EQ(Text("player_time_info"), "00:00:03 / 00:00:04");
    EXPECT_TRUE(PumpUntil([&] { return frame_->Context().Decoder()->FilePlaySecond() >= 3; }));

    EXPECT_FALSE(frame_->Context().m_bMute) << "a new file starts with sound";
    const int volume = ua::SlideTo(hwnd_, "voiceprogressslider", 128);
    EXPECT_NEAR(volume, 128, 4);
    EXPECT_EQ(frame_->Context().m_nVolume, volume);
    ASSERT_TRUE(ua::Click(hwnd_, "player_voice_btn"));
    EXPECT_TRUE(frame_->Context().m_bMute);
    ASSERT_TRUE(ua::Click(hwnd_, "player_voice_btn"));
    EXPECT_FALSE(frame_->Context().m_bMute);

    // Paused, a release of the progress slider does not seek.
    ASSERT_TRUE(ua::Click(hwnd_, "player_play_btn"));
    const u32 at = frame_->Context().Decoder()->FilePlaySecond();
    ua::SlideTo(hwnd_, "playprogressslider", 0);
    EXPECT_EQ(frame_->Context().Decoder()->FilePlaySecond(), at);
    ASSERT_TRUE(ua::Click(hwnd_, "player_stop_btn"));
    EXPECT_FALSE(ua::IsEnabled(hwnd_, "player_voice_btn"));
    EXPECT_FALSE(ua::IsEnabled(hwnd_, "voiceprogressslider"));
}

TEST_F(MainFramePlay, SnapshotsAreJpegFilesOfTheClipsSizeWithTheirOwnNames) {
    frame_->m_strSnapDir = (s_dir->Path() / "snaps").string() + "/";
    int shown = 0;
    frame_->m_fnShowFolder = [&](const std::string& dir) {
        ++shown;
        EXPECT_EQ(dir, frame_->m_strSnapDir);
    };
    ASSERT_TRUE(ua::Click(hwnd_, "player_snap_btn"));
    EXPECT_FALSE(std::filesystem::exists(frame_->m_strSnapDir)) << "nothing plays: no snapshot";
    const auto cwd = std::filesystem::current_path();
    frame_->OpenPath(Path("clip.asf"));
    ASSERT_TRUE(PumpUntil([&] { return PlayedPastStart(Text("player_time_info")); }));
    ASSERT_TRUE(ua::Click(hwnd_, "player_snap_btn"));
    ASSERT_TRUE(ua::Click(hwnd_, "player_snap_btn"));
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(frame_->m_strSnapDir)) files.push_back(e.path().string());
    ASSERT_EQ(files.size(), 2u);
    for (const auto& f : files)
        EXPECT_EQ(JpegSize(f), std::make_pair(recplayertest::kClipW, recplayertest::kClipH)) << f;
    EXPECT_EQ(shown, 2) << "no window shows the folder: each snapshot opens it";
    // A window that shows the folder (its title names it) keeps the next snapshot from
    // opening it again; once that window is gone the folder opens again.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "SnapFolderStandIn";
    RegisterClassA(&wc);
    HWND folderWnd = CreateWindowExA(0, wc.lpszClassName, "snaps - Files", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100,
                                     nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(folderWnd, nullptr);
    ASSERT_TRUE(ua::Click(hwnd_, "player_snap_btn"));
    EXPECT_EQ(shown, 2);
    DestroyWindow(folderWnd);
    ASSERT_TRUE(ua::Click(hwnd_, "player_snap_btn"));
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(std::filesystem::current_path(), cwd);
}

TEST_F(MainFramePlay, FullScreenAndBackAndTheListHidden) {
    frame_->OpenPath(Path("clip.asf"));
    ASSERT_TRUE(ua::Click(hwnd_, "player_fullscreen_btn"));
    ASSERT_TRUE(frame_->IsFullScreen());
    HWND full = GetParent(frame_->MediaWnd());
    EXPECT_NE(full, hwnd_);
    RECT rc{}, desk{};
    GetWindowRect(full, &rc);
    GetWindowRect(GetDesktopWindow(), &desk);
    EXPECT_TRUE(EqualRect(&rc, &desk));
    ua::PressKey(VK_ESCAPE);
    ua::PumpMessages();
    EXPECT_FALSE(frame_->IsFullScreen());
    EXPECT_EQ(GetParent(frame_->MediaWnd()), hwnd_);
    EXPECT_FALSE(IsWindow(full));
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);

    // Each entry makes a new full-screen window; a double click on its pane comes back.
    ASSERT_TRUE(ua::Click(hwnd_, "player_fullscreen_btn"));
    HWND again = frame_->FullScreenWnd();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetParent(frame_->MediaWnd()), again);
    ASSERT_TRUE(ua::DoubleClick(again, "playbackfullscreenpane"));
    ua::PumpMessages();
    EXPECT_FALSE(frame_->IsFullScreen());
    EXPECT_FALSE(IsWindow(again));
    EXPECT_EQ(GetParent(frame_->MediaWnd()), hwnd_);
    // Closed from outside, the full-screen window gives the picture back first.
    ASSERT_TRUE(ua::Click(hwnd_, "player_fullscreen_btn"));
    again = frame_->FullScreenWnd();
    PostMessageA(again, WM_CLOSE, 0, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(again));
    EXPECT_FALSE(frame_->IsFullScreen());
    ASSERT_TRUE(IsWindow(frame_->MediaWnd()));
    EXPECT_EQ(GetParent(frame_->MediaWnd()), hwnd_);

    ASSERT_TRUE(ua::Click(hwnd_, "player_list_expand_btn"));
    EXPECT_FALSE(ua::IsVisible(hwnd_, "localplayer_list_areactrl"));
    ASSERT_TRUE(ua::Click(hwnd_, "player_list_expand_btn"));
    EXPECT_TRUE(ua::IsVisible(hwnd_, "localplayer_list_areactrl"));
}

// A later start's path comes to the running player, which comes to the front and plays it.
TEST_F(MainFramePlay, HandedOverPathComesToTheFrontAndPlays) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "FrontTestWnd";
    RegisterClassExA(&wc);
    HWND other = CreateWindowExA(0, "FrontTestWnd", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    ASSERT_EQ(GetForegroundWindow(), other);
    const std::string name = "recplayer-front-" + std::to_string(getpid());
    CInstanceHandoff first(name);
    ASSERT_TRUE(first.First());
    frame_->m_fnTakeHandoff = [&first] { return first.TakePath(); };
    first.Serve(hwnd_);

    // Typed relative to the later start's folder.
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(s_dir->Path());
    const std::string handed = HandoffPath("clip.asf");
    std::filesystem::current_path(here);
    CInstanceHandoff later(name);
    auto sent = std::async(std::launch::async, [&] { return later.HandOver(handed); });
    EXPECT_TRUE(PumpUntil([&] { return sent.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
    EXPECT_TRUE(sent.get());
    EXPECT_EQ(Current(), "clip.asf");
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
    EXPECT_EQ(GetForegroundWindow(), hwnd_);
    frame_->m_fnTakeHandoff = nullptr;
    DestroyWindow(other);
}

// Maximised, the window offers restore in its caption; restored, maximise.
TEST_F(MainFramePlay, CaptionButtonsFollowMaximiseAndRestore) {
    auto maxShown = [&] { return ua::IsVisible(hwnd_, "maxbtn") && !ua::IsVisible(hwnd_, "restorebtn"); };
    auto restoreShown = [&] { return !ua::IsVisible(hwnd_, "maxbtn") && ua::IsVisible(hwnd_, "restorebtn"); };
    ASSERT_TRUE(maxShown());
    ASSERT_TRUE(ua::Click(hwnd_, "maxbtn"));
    EXPECT_TRUE(IsZoomed(hwnd_));
    EXPECT_TRUE(restoreShown());
    ASSERT_TRUE(ua::Click(hwnd_, "restorebtn"));
    EXPECT_FALSE(IsZoomed(hwnd_));
    EXPECT_TRUE(maxShown());
}

// A double click on the caption maximises and restores the window as its buttons do, and
// the buttons follow.
TEST_F(MainFramePlay, CaptionDoubleClickMaximisesAndRestores) {
    RECT before{}, rc{};
    GetWindowRect(hwnd_, &before);
    auto doubleClickCaption = [&] {
        GetClientRect(hwnd_, &rc);
        ASSERT_TRUE(ua::DoubleClickAt(hwnd_, POINT{(rc.right - rc.left) / 2, 16}));
    };
    doubleClickCaption();
    EXPECT_TRUE(IsZoomed(hwnd_));
    EXPECT_FALSE(ua::IsVisible(hwnd_, "maxbtn"));
    EXPECT_TRUE(ua::IsVisible(hwnd_, "restorebtn"));
    doubleClickCaption();
    EXPECT_FALSE(IsZoomed(hwnd_));
    EXPECT_TRUE(ua::IsVisible(hwnd_, "maxbtn"));
    EXPECT_FALSE(ua::IsVisible(hwnd_, "restorebtn"));
    GetWindowRect(hwnd_, &rc);
    EXPECT_EQ(rc.right - rc.left, before.right - before.left);
    EXPECT_EQ(rc.bottom - rc.top, before.bottom - before.top);
}

TEST_F(MainFramePlay, FilesThatDoNotOpenShowTheOpenError) {
    for (const char* name : {"bad.asf", "missing.asf", "clip.txt"}) {
        SCOPED_TRACE(name);
        frame_->OpenPath(Path(name));
        EXPECT_NE(frame_->Context().m_nPlayState, kPlayStatePlaying);
        EXPECT_EQ(frame_->Context().Decoder(), nullptr);
        EXPECT_EQ(Text("localplayer_playing_file"), "The file cannot be opened.");
    }
}

}  // namespace

namespace {

TEST(PlaceInPane, KeepsThePictureShapeWhilePlaying) {
    const RECT pane{0, 0, 900, 500};
    const struct {
        int state, width, height;
        RECT placed;
    } kCases[] = {
        {kPlayStatePlaying, 704, 576, {146, 1, 754, 499}},  // taller than the pane: the height is kept
        {kPlayStatePaused, 1600, 600, {1, 82, 899, 418}},   // wider: the width is kept
        {kPlayStateReady, 704, 576, {1, 1, 899, 499}},      // stopped: the whole inside
        {kPlayStateNone, 704, 576, {1, 1, 899, 499}},
        {kPlayStatePlaying, 0, 576, {1, 1, 899, 499}},  // no picture size yet
    };
    for (const auto& c : kCases) {
        const RECT r = PlaceInPane(pane, TPaneView{c.state, c.width, c.height});
        EXPECT_TRUE(EqualRect(&r, &c.placed)) << c.state << " " << c.width << "x" << c.height << ": " << r.left << ","
                                              << r.top << "," << r.right << "," << r.bottom;
    }
}

}  // namespace

TEST_F(MainFramePlay, MediaWindowKeepsThePictureShapeAndShowsTheOpenError) {
    HWND media = frame_->MediaWnd();
    ASSERT_NE(media, nullptr);
    auto placed = [&] {
        RECT rc{};
        GetWindowRect(media, &rc);
        POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
        ScreenToClient(GetParent(media), &tl);
        ScreenToClient(GetParent(media), &br);
        return RECT{tl.x, tl.y, br.x, br.y};
    };
    auto expected = [&](int state, int w, int h) {
        return PlaceInPane(ua::FindControl(hwnd_, "localplayer_media_ctrl")->GetPos(), TPaneView{state, w, h});
    };
    frame_->OpenPath(Path("clip.asf"));
    // The decoder tells the clip's size with its first picture.
    ASSERT_TRUE(PumpUntil([&] { return frame_->Context().m_nPicWidth == recplayertest::kClipW; }));
    EXPECT_EQ(frame_->Context().m_nPicHeight, recplayertest::kClipH);
    RECT want = expected(kPlayStatePlaying, recplayertest::kClipW, recplayertest::kClipH), got = placed();
    EXPECT_TRUE(EqualRect(&got, &want)) << got.left << "," << got.top << "," << got.right << "," << got.bottom;

    // A report without a size means 352 x 288; a report for another window changes nothing.
    PostMessageA(media, WM_VIDEO_RESOLUTION_CHANGED, reinterpret_cast<WPARAM>(hwnd_), MAKELPARAM(100, 100));
    PostMessageA(media, WM_VIDEO_RESOLUTION_CHANGED, reinterpret_cast<WPARAM>(media), 0);
    ASSERT_TRUE(PumpUntil([&] { return frame_->Context().m_nPicWidth == 352; }));
    EXPECT_EQ(frame_->Context().m_nPicHeight, 288);

    // A double click on the picture goes full screen and keeps the shape there; Escape in
    // the picture comes back.
    ASSERT_TRUE(ua::DoubleClick(media, "localplayer_media_bk"));
    ua::PumpMessages();
    ASSERT_TRUE(frame_->IsFullScreen());
    got = placed();
    // The width follows the kept height, truncated.
    EXPECT_NEAR((got.right - got.left) * 288 / 352, got.bottom - got.top, 1);
    EXPECT_EQ(GetParent(media), frame_->FullScreenWnd());
    frame_->LeaveFullScreen();
    ua::PumpMessages();
    ASSERT_FALSE(frame_->IsFullScreen());
    EXPECT_EQ(GetParent(media), hwnd_);

    // Stopped, the window fills the pane.
    ASSERT_TRUE(ua::Click(hwnd_, "player_stop_btn"));
    want = expected(kPlayStateReady, 0, 0), got = placed();
    EXPECT_TRUE(EqualRect(&got, &want));

    // A file that does not open shows the open error in the picture, and the next good one
    // takes it away.
    EXPECT_FALSE(ua::IsVisible(media, "localplayer_alarm_text"));
    frame_->OpenPath(Path("bad.asf"));
    EXPECT_TRUE(ua::IsVisible(media, "localplayer_alarm_text"));
    EXPECT_TRUE(ua::IsVisible(media, "localplayer_alarm_icon"));
    EXPECT_EQ(ua::GetText(media, "localplayer_alarm_text"), CPaintManagerUI::GetLangString(37));
    EXPECT_TRUE(frame_->MediaWindow()->IsTipShown());
    frame_->OpenPath(Path("clip.asf"));
    EXPECT_FALSE(ua::IsVisible(media, "localplayer_alarm_text"));
}

// Closed maximised, the player keeps its restored size apart from the maximised state: the
// next start is maximised, offers restore, and restore gives the size it had.
TEST_F(MainFramePlay, ClosedMaximisedItStartsMaximisedAndRestoresItsSize) {
    MoveWindow(hwnd_, 40, 30, 700, 500, FALSE);
    ASSERT_TRUE(ua::Click(hwnd_, "maxbtn"));
    ASSERT_TRUE(IsZoomed(hwnd_));
    ASSERT_TRUE(ua::Click(hwnd_, "closebtn"));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd_); }));
    EXPECT_EQ(profile_->GetInt("localplayerwindowpos", "localplayerwidth", 0), 700);
    EXPECT_EQ(profile_->GetInt("localplayerwindowpos", "localplayerheight", 0), 500);
    TearDown();  // the quit the closed frame posted

    OpenFrame();
    PlaceMainWindow(frame_, *profile_);
    EXPECT_TRUE(IsZoomed(hwnd_));
    EXPECT_FALSE(ua::IsVisible(hwnd_, "maxbtn"));
    ASSERT_TRUE(ua::Click(hwnd_, "restorebtn"));
    EXPECT_FALSE(IsZoomed(hwnd_));
    EXPECT_TRUE(ua::IsVisible(hwnd_, "maxbtn"));
    RECT rc{};
    GetWindowRect(hwnd_, &rc);
    EXPECT_EQ(rc.right - rc.left, 700);
    EXPECT_EQ(rc.bottom - rc.top, 500);
}

// A profile kept before the maximised state was written holds the maximised size only: the
// window starts maximised, and restore gives the default size.
TEST_F(MainFramePlay, AnOldProfileWithTheScreensSizeStartsMaximised) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &mi));
    profile_->SetWindowPos("localplayerleft", mi.rcWork.left);
    profile_->SetWindowPos("localplayertop", mi.rcWork.top);
    profile_->SetWindowPos("localplayerwidth", mi.rcWork.right - mi.rcWork.left);
    profile_->SetWindowPos("localplayerheight", mi.rcWork.bottom - mi.rcWork.top);
    PlaceMainWindow(frame_, *profile_);
    EXPECT_TRUE(IsZoomed(hwnd_));
    ASSERT_TRUE(ua::Click(hwnd_, "restorebtn"));
    RECT rc{};
    GetWindowRect(hwnd_, &rc);
    EXPECT_EQ(rc.right - rc.left, 800);
    EXPECT_EQ(rc.bottom - rc.top, 600);
}
