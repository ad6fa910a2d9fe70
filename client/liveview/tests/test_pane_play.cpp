#include <gtest/gtest.h>

#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/pane_play_overlay.h"
#include "client/liveview/pane_ports.h"
#include "compat/draw/surface.h"
#include "compat/win32/tests/test_support.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

TEST(PanePlay, SnapshotFileNameReplacesForbiddenCharacters) {
    struct tm t {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    t.tm_isdst = -1;
    time_t now = mktime(&t);
    EXPECT_EQ(CMonitorWndPanePlay::SnapshotFileName("cam/1:a", now), "cam_1_a_20260105070809.jpg");
    EXPECT_EQ(CMonitorWndPanePlay::SnapshotFileName("a\\b*c?d\"e<f>g|h", now), "a_b_c_d_e_f_g_h_20260105070809.jpg");
    EXPECT_EQ(CMonitorWndPanePlay::SnapshotFileName("..", now), ".._20260105070809.jpg");
}

TEST(PanePlay, NoSnapshotWhileNotPlaying) {
    CMonitorWndPanePlay play(0, nullptr);
    std::string folder = "/tmp";
    EXPECT_FALSE(play.SnapshotToFolder(&folder, "cam", 0));
    EXPECT_EQ(folder, "/tmp");
}

// A start whose receive port another program holds fails, and takes the decoder with it, so
// that the next start builds a new one.
TEST(PanePlay, AStartThatCannotReceiveReleasesTheDecoder) {
    const uint16_t port = corvane_test::FreeUdpPortPair();
    const int holder = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    CMonitorWndPanePlay play(0, nullptr);
    ASSERT_NE(play.CreateDecoder(), 0);
    TPaneRcvInput in;
    in.wDstPort = port;
    ASSERT_EQ(play.SetNetParam(PaneRcvAddr(in)), 1);
    EXPECT_FALSE(play.StartPlay());
    EXPECT_FALSE(play.IsPlaying());
    EXPECT_FALSE(play.HasDecoder());
    close(holder);
    // Once the port is free the next binding builds a decoder again and plays.
    ASSERT_EQ(play.SetNetParam(PaneRcvAddr(in)), 1);
    EXPECT_TRUE(play.HasDecoder());
    EXPECT_TRUE(play.StartPlay());
    play.ReleaseDecoder();
}

// The centre pixel of a window's client surface (0x00RRGGBB); 0xFFFFFFFF without a surface.
uint32_t CentrePixel(HWND hwnd) {
    corvane::win32::SurfaceLock s;
    if (!corvane::win32::LockWindowSurface(hwnd, &s)) return 0xFFFFFFFFu;
    const uint32_t p = s.pixels[size_t(s.height / 2) * s.pitch + s.width / 2] & 0xFFFFFFu;
    corvane::win32::UnlockWindowSurface(hwnd, false);
    return p;
}

// A picture left in the window by a decoder that went without its own clear (its thread
// ended first) goes at the window's next repaint: a play window without a decoder is black.
TEST(PanePlay, AWindowWithoutDecoderPaintsOverTheLastPicture) {
    HWND hwnd = win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 10, 10, 320, 240);
    ASSERT_NE(hwnd, nullptr);
    {
        CMonitorWndPanePlay play(0, hwnd);
        ASSERT_TRUE(corvane::draw::FillWindow(hwnd, 0x3080C0));
        ASSERT_EQ(CentrePixel(hwnd), 0x3080C0u);
        play.Repaint();
        UpdateWindow(hwnd);
        EXPECT_EQ(CentrePixel(hwnd), 0x000000u) << "the pane keeps its last picture";
        // With a decoder the window is the decoder's: a repaint leaves its picture alone.
        ASSERT_NE(play.CreateDecoder(), 0);
        ASSERT_TRUE(corvane::draw::FillWindow(hwnd, 0x3080C0));
        play.Repaint();
        UpdateWindow(hwnd);
        EXPECT_EQ(CentrePixel(hwnd), 0x3080C0u);
        play.ReleaseDecoder();
    }
    DestroyWindow(hwnd);
}

// The sensor lines are drawn in green from (15, 20), one every 26 pixels, only while the
// overlay is on.
TEST(PanePlay, SensorOverlayDrawsItsLinesOnlyWhileOn) {
    TPaneOverlayState s;
    s.sensorText = RenderSensorLines({"T 25.00", "H 40.50"});
    ASSERT_NE(s.sensorText, nullptr);
    std::vector<uint32_t> px(352 * 288, 0xFF000000);
    corvane::draw::DrawContext dc;
    dc.pixels = px.data();
    dc.width = 352;
    dc.height = 288;
    dc.pitch = 352;  // pixels
    CPaneOverlay::Draw(s, &dc);
    for (uint32_t p : px) ASSERT_EQ(p, 0xFF000000u);  // off: nothing drawn
    s.bSensor = true;
    CPaneOverlay::Draw(s, &dc);
    int green[2] = {0, 0}, outside = 0;
    for (int y = 0; y < 288; ++y)
        for (int x = 0; x < 352; ++x) {
            const uint32_t p = px[size_t(y) * 352 + x];
            if (p == 0xFF000000u) continue;
            const bool inLine = x >= 15 && x < 315 && ((y >= 20 && y < 44) || (y >= 46 && y < 70));
            if (!inLine || (p >> 16 & 0xFF) != 0 || (p & 0xFF) != 0)
                ++outside;
            else
                ++green[y < 45 ? 0 : 1];
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(green[0], 30);
    EXPECT_GT(green[1], 30);
    EXPECT_EQ(RenderSensorLines({}), nullptr);
}

}  // namespace
