// Playing a tracking hit: the detail reply, a picture path's record key and folder, the four
// panes' layout and the video's place in a pane.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "client/intelligent/tracking/it_playback_layout.h"
#include "client/intelligent/tracking/it_playback_panes.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"

namespace {

TEST(ITPlayback, TheDetailReplyNamesTheTimeAndFourCameras) {
    // Hand-written: time 0x65A0B1C2 at byte 4, cameras 3 and 5 at bytes 13 and 17 (their upper
    // bytes are ignored), none in the last two.
    uint8_t reply[kITImageDetailSize] = {};
    const uint8_t time[] = {0xC2, 0xB1, 0xA0, 0x65};
    std::copy(std::begin(time), std::end(time), reply + 4);
    reply[13] = 3;
    reply[14] = 0x7F;
    reply[17] = 5;
    TITSighting s;
    ASSERT_TRUE(ITSightingOfReply(reply, sizeof reply, &s));
    EXPECT_EQ(s.time, 0x65A0B1C2u);
    EXPECT_EQ(s.devices, (std::array<uint8_t, 4>{3, 5, 0, 0}));
    EXPECT_FALSE(ITSightingOfReply(reply, sizeof reply - 1, &s)) << "a short reply";
}

TEST(ITPlayback, RecordKeyAndFolderOfAPicturePath) {
    struct TCase {
        std::string path;
        bool ok;
        uint32_t key;
        std::string folder;
    };
    const std::vector<TCase> cases = {
        {"\\\\192.168.1.20\\share\\track\\q1\\1234_0_17.jpg", true, 1234, "/share/track/q1"},
        {"\\\\10.0.0.5\\d\\56ab_x.jpg", true, 56, "/d"},
        {"\\\\10.0.0.5\\d\\pic_1.jpg", false, 0, ""},     // no leading digits
        {"\\\\10.0.0.5\\d\\1234.jpg", false, 0, ""},      // no "_" in the name
        {"\\\\10.0.0.5\\1_2.jpg", false, 0, ""},          // no folder after the host
        {"192.168.1.20\\share\\12_3.jpg", false, 0, ""},  // not a share path
    };
    for (const TCase& c : cases) {
        uint32_t key = 0;
        std::string folder;
        EXPECT_EQ(ITRecordKeyAndFolder(c.path, &key, &folder), c.ok) << c.path;
        if (!c.ok) continue;
        EXPECT_EQ(key, c.key) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
    }
}

TEST(ITPlayback, PanesLaidOutByCamerasAndTheMaximisedPane) {
    const TITRect body{0, 0, 800, 600};
    using P = TITPanePlace;
    const P hidden{};
    struct TCase {
        int maxPane, cameras;
        std::array<P, 4> want;
    };
    const P grid[4] = {
        {{1, 1, 400, 300}, true}, {{401, 1, 799, 300}, true}, {{1, 301, 400, 599}, true}, {{401, 301, 799, 599}, true}};
    const std::vector<TCase> cases = {
        {0, 2, {P{{1, 1, 799, 300}, true}, P{{1, 302, 799, 599}, true}, hidden, hidden}},
        {0, 1, {P{{1, 1, 799, 300}, true}, P{{1, 302, 799, 599}, true}, hidden, hidden}},
        {0, 0, {grid[0], grid[1], grid[2], grid[3]}},
        {0, 3, {grid[0], grid[1], grid[2], grid[3]}},
        {0, 4, {grid[0], grid[1], grid[2], grid[3]}},
        {3, 4, {hidden, hidden, P{{1, 1, 799, 599}, true}, hidden}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ITPlaybackLayout(body, c.maxPane, c.cameras), c.want) << c.maxPane << "/" << c.cameras;
}

TEST(ITPlayback, TheVideoKeepsItsRatioOnlyWhilePlaying) {
    const TITRect pane{0, 0, 402, 302};  // 400 x 300 inside
    EXPECT_EQ(ITMediaPlace(pane, false, 1920, 1080), (TITRect{1, 1, 401, 301}));
    EXPECT_EQ(ITMediaPlace(pane, true, 1920, 1080), (TITRect{1, 38, 401, 263}));  // 400 x 225, centred
    EXPECT_EQ(ITMediaPlace(pane, true, 300, 300), (TITRect{51, 1, 351, 301}));    // 300 x 300, centred
    EXPECT_EQ(ITMediaPlace(pane, true, 0, 0), (TITRect{1, 1, 401, 301}));         // no video size yet
}

// The body over four panes with their media windows: a sighting of two cameras shows two
// panes above each other, the windows stay hidden until the group plays and then keep the
// video's ratio; a maximised pane hides the others' windows.
TEST(ITPlayback, TheBodyPlacesItsPanesAndTheirMediaWindows) {
    ASSERT_TRUE(corvane::win32::SelectBackend("headless"));
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ITPlaybackTestMedia";
    RegisterClassExA(&wc);
    HWND host = CreateWindowExA(0, "ITPlaybackTestMedia", "host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    CUIITPlaybackBody body;
    HWND media[4] = {};
    int state = 1;
    TITPlaybackHooks hooks;
    hooks.playState = [&] { return state; };
    hooks.cameras = [] { return 2; };
    hooks.video = [](int, int* w, int* h) { return *w = 400, *h = 100, true; };
    body.SetHooks(hooks);
    const char* names[4] = {"ITPlaybackPane01", "ITPlaybackPane02", "ITPlaybackPane03", "ITPlaybackPane04"};
    for (int i = 0; i < 4; ++i) {
        auto* pane = new CUIITPlaybackPane;
        pane->SetName(names[i]);
        body.Add(pane);
        media[i] =
            CreateWindowExA(0, "ITPlaybackTestMedia", "", WS_CHILD, 0, 0, 16, 16, host, nullptr, nullptr, nullptr);
        pane->Bind(media[i], i, &body);
    }
    auto rectOf = [](HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r;
    };
    body.SetPos(RECT{0, 0, 800, 600});
    EXPECT_TRUE(body.Pane(0)->IsVisible() && body.Pane(1)->IsVisible());
    EXPECT_FALSE(body.Pane(2)->IsVisible() || body.Pane(3)->IsVisible());
    EXPECT_FALSE(IsWindowVisible(media[0]));  // ready, not playing
    state = 3;
    body.LayoutPanes();
    EXPECT_TRUE(IsWindowVisible(media[0]) && IsWindowVisible(media[1]));
    EXPECT_FALSE(IsWindowVisible(media[2]));
    // Pane 1 is (1, 1, 799, 300): the window inside it at 4:1, centred vertically.
    const RECT r = rectOf(media[0]);
    EXPECT_EQ(r.right - r.left, 796);
    EXPECT_EQ(r.bottom - r.top, 199);
    body.SetMaxPane(2);
    body.LayoutPanes();
    EXPECT_FALSE(IsWindowVisible(media[0]));
    EXPECT_TRUE(IsWindowVisible(media[1]));
    DestroyWindow(host);
}

}  // namespace
