// A port plays an MPEG program stream made by ffmpeg into a headless window: the picture's
// size comes with the size message, the played time follows the clock and the rate steps,
// a pause holds it, a seek moves it, the JPEG of the shown picture has the clip's size, and
// the end of the file is reported once. Files ffmpeg cannot read are refused.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "compat/playctrl/playctrl.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/test_support.h"

namespace {

constexpr UINT kEncChange = 2024;
constexpr int kClipSeconds = 6, kW = 320, kH = 240;

HWND MakeWindow() {
    static const char* cls = [] {
        corvane::win32::SelectBackend("headless");
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "PlayCtrlTestWindow";
        RegisterClassExA(&wc);
        return "PlayCtrlTestWindow";
    }();
    return CreateWindowExA(0, cls, "play", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
}

bool GotMessage(HWND wnd, UINT msg) {
    MSG m;
    return PeekMessageA(&m, wnd, msg, msg, PM_REMOVE) != FALSE;
}

class PlayCtrl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new corvane_test::CTempDir("playctrl");
        s_clip = s_dir->File("clip.g100_haikang");
        ASSERT_EQ(corvane_test::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                            "testsrc=size=320x240:rate=25:duration=" + std::to_string(kClipSeconds),
                                            "-c:v", "mpeg2video", "-g", "12", "-f", "mpeg", s_clip}),
                  0);
    }
    static void TearDownTestSuite() { delete s_dir; }
    void SetUp() override {
        wnd_ = MakeWindow();
        ASSERT_TRUE(PlayM4_GetPort(&port_));
    }
    void TearDown() override {
        PlayM4_CloseFile(port_);
        PlayM4_FreePort(port_);
        DestroyWindow(wnd_);
    }
    static corvane_test::CTempDir* s_dir;
    static std::string s_clip;
    HWND wnd_ = nullptr;
    LONG port_ = -1;
};
corvane_test::CTempDir* PlayCtrl::s_dir = nullptr;
std::string PlayCtrl::s_clip;

std::atomic<int> g_ends{0};
void OnEnd(LONG, void* user) { ++*static_cast<std::atomic<int>*>(user); }

TEST_F(PlayCtrl, PlaysPausesSeeksStepsAndSnaps) {
    ASSERT_TRUE(PlayM4_OpenFile(port_, s_clip.c_str()));
    EXPECT_NEAR(double(PlayM4_GetFileTime(port_)), kClipSeconds, 1);
    ASSERT_TRUE(PlayM4_SetEncChangeMsg(port_, wnd_, kEncChange));
    LONG w = 0, h = 0;
    EXPECT_FALSE(PlayM4_GetPictureSize(port_, &w, &h)) << "no picture yet";
    const auto played = std::chrono::steady_clock::now();
    ASSERT_TRUE(PlayM4_Play(port_, wnd_));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return GotMessage(wnd_, kEncChange); }, 30000));
    // Played time counts from the file's start (a program stream's first time is not 0).
    EXPECT_LE(
        PlayM4_GetPlayedTimeEx(port_),
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - played).count() + 100);
    ASSERT_TRUE(PlayM4_GetPictureSize(port_, &w, &h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);

    // At normal speed about a second a second.
    const DWORD t0 = PlayM4_GetPlayedTimeEx(port_);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return PlayM4_GetPlayedTimeEx(port_) >= t0 + 1000; }, 30000));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800)) << "not paced";

    // Paused, the time holds.
    ASSERT_TRUE(PlayM4_Pause(port_, 1));
    const DWORD held = PlayM4_GetPlayedTimeEx(port_);
    EXPECT_FALSE(corvane_test::WaitUntil([&] { return PlayM4_GetPlayedTimeEx(port_) > held + 80; }, 400));
    ASSERT_TRUE(PlayM4_Pause(port_, 0));

    // Four steps faster: sixteen times the speed.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(PlayM4_Fast(port_));
    EXPECT_FALSE(PlayM4_Fast(port_)) << "no fifth step";
    EXPECT_EQ(PlayM4_GetLastError(port_), DWORD(PLAYM4_PARA_OVER));
    ASSERT_TRUE(PlayM4_Play(port_, wnd_)) << "back to normal speed";

    // A seek back to the first second.
    ASSERT_TRUE(PlayM4_SetPlayedTimeEx(port_, 1000));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return PlayM4_GetPlayedTime(port_) == 1; }, 30000));
    EXPECT_FALSE(PlayM4_SetPlayedTimeEx(port_, (kClipSeconds + 5) * 1000)) << "past the end";

    // The shown picture as a JPEG of the clip's size.
    std::vector<BYTE> buf(kW * kH * 3 / 2);
    DWORD size = 0;
    ASSERT_TRUE(PlayM4_GetJPEG(port_, buf.data(), DWORD(buf.size()), &size));
    ASSERT_GT(size, 100u);
    EXPECT_EQ(buf[0], 0xFF);
    EXPECT_EQ(buf[1], 0xD8);
    const std::string jpg = s_dir->File("shot.jpg");
    std::ofstream(jpg, std::ios::binary).write(reinterpret_cast<const char*>(buf.data()), size);
    const std::string probe = s_dir->File("probe.txt");
    ASSERT_EQ(corvane_test::RunProgram(
                  {"sh", "-c",
                   "ffprobe -v error -show_entries stream=width,height -of csv=p=0 '" + jpg + "' > '" + probe + "'"}),
              0);
    std::ifstream in(probe);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "320,240");
    DWORD tiny = 0;
    EXPECT_FALSE(PlayM4_GetJPEG(port_, buf.data(), 10, &tiny));
    EXPECT_EQ(PlayM4_GetLastError(port_), DWORD(PLAYM4_BUF_OVER));

    // Stop twice: the second fails and changes nothing; the port is freed only once closed.
    ASSERT_TRUE(PlayM4_Stop(port_));
    EXPECT_FALSE(PlayM4_Stop(port_));
    EXPECT_FALSE(PlayM4_FreePort(port_));
    ASSERT_TRUE(PlayM4_CloseFile(port_));
}

TEST_F(PlayCtrl, TheEndIsReportedOnce) {
    std::atomic<int> ends{0};
    ASSERT_TRUE(PlayM4_SetFileEndCallback(port_, &OnEnd, &ends));
    ASSERT_TRUE(PlayM4_OpenFile(port_, s_clip.c_str()));
    ASSERT_TRUE(PlayM4_Play(port_, wnd_));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(PlayM4_Fast(port_));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ends.load() == 1; }, 10000));
    EXPECT_FALSE(corvane_test::WaitUntil([&] { return ends.load() > 1; }, 300));
    EXPECT_GE(PlayM4_GetPlayedTime(port_), DWORD(kClipSeconds - 1));
}

TEST_F(PlayCtrl, FilesItCannotReadAreRefused) {
    const std::string junk = s_dir->File("junk.g100_haikang"), empty = s_dir->File("empty.g100_haikang");
    std::ofstream(junk) << std::string(4096, '\x5a');
    std::ofstream{empty};
    // A program stream cut after a few bytes.
    const std::string cut = s_dir->File("cut.g100_haikang");
    {
        std::ifstream src(s_clip, std::ios::binary);
        std::vector<char> head(64);
        src.read(head.data(), std::streamsize(head.size()));
        std::ofstream(cut, std::ios::binary).write(head.data(), std::streamsize(head.size()));
    }
    for (const std::string& path : {junk, empty, cut, s_dir->File("missing.g100_haikang")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(PlayM4_OpenFile(port_, path.c_str()));
        EXPECT_NE(PlayM4_GetLastError(port_), DWORD(PLAYM4_NOERROR));
        EXPECT_FALSE(PlayM4_Play(port_, wnd_));
    }
    EXPECT_FALSE(PlayM4_OpenFile(port_, nullptr));
    EXPECT_FALSE(PlayM4_OpenFile(PLAYM4_MAX_PORTS, s_clip.c_str()));
    // The port still opens a good file.
    EXPECT_TRUE(PlayM4_OpenFile(port_, s_clip.c_str()));
}

}  // namespace
