/*
 * Drives CPaneMousePtz with mouse events in a 640 x 480 pane and checks the camera commands that
 * come out. Events pass from the mouse handler through CPanePtzSender to a fake environment, which
 * keeps the bytes of each command, the message boxes and the clock. Edge presses move the camera,
 * rectangles and the wheel zoom, a double click centres. The last test calls the sender directly
 * to check when it refuses.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/liveview/pane_mouse_ptz.h"
#include "client/liveview/tests/fake_ptz_env.h"

namespace {

// The mouse handler holds pointers to the sender and the overlay, and the lambdas hold this, so
// they are declared before it and a Rig must not be copied. Time stands still unless a test adds
// to env.tick.
struct Rig {
    FakePtzWorld env;
    CPaneOverlay overlay;
    CPanePtzSender sender{&env, [this] { return env.tick; }};
    std::vector<UINT> timers;
    // Goes up on capture and down on release, so 0 after a gesture means that no capture is left
    // over.
    int captures = 0;
    CPaneMousePtz mouse{&sender, &overlay, [this](UINT ms) { timers.push_back(ms); },
                        [this](bool on) { captures += on ? 1 : -1; }};
    Rig() { mouse.SetClientRect(RECT{0, 0, 640, 480}); }
    // The first byte of a command is its code; this lists the codes in sending order.
    std::vector<uint8_t> Codes() const {
        std::vector<uint8_t> c;
        for (auto& b : env.sent) c.push_back(b[0]);
        return c;
    }
};

TEST(PaneMousePtz, Zones) {
    Rig rig;  // margin = clamp(640 / 20, 12, 24) = 24
    struct {
        POINT p;
        EPtzZone z;
    } cases[] = {{{5, 5}, ZONE_LEFT},       {{630, 240}, ZONE_RIGHT}, {{300, 10}, ZONE_TOP}, {{300, 470}, ZONE_BOTTOM},
                 {{300, 240}, ZONE_CENTRE}, {{24, 240}, ZONE_CENTRE}, {{700, 10}, ZONE_NONE}};
    for (auto c : cases) EXPECT_EQ(rig.mouse.ZoneOf(c.p), c.z) << c.p.x << "," << c.p.y;
}

TEST(PaneMousePtz, EdgePressMovesUntilReleaseWithOneStop) {
    Rig rig;
    rig.mouse.ButtonDown({5, 240}, true);
    rig.mouse.ButtonDown({5, 240}, true);  // already moving: no second move
    rig.mouse.ButtonUp({5, 240}, true);
    EXPECT_EQ(rig.Codes(), (std::vector<uint8_t>{3, 6}));
    EXPECT_EQ(rig.env.sent[0][1], 5);  // speed
    EXPECT_EQ(rig.captures, 0);

    // Presses 150 ms apart send the move once; 250 ms apart twice.
    Rig fast;
    fast.mouse.ButtonDown({300, 5}, true);
    fast.mouse.ButtonUp({300, 5}, true);
    // The press after 150 ms loses its move, yet its release still sends the stop, hence 6 twice
    // in a row. The third press comes 400 ms after the last move that was sent.
    fast.env.tick += 150;
    fast.mouse.ButtonDown({300, 5}, true);
    fast.mouse.ButtonUp({300, 5}, true);
    fast.env.tick += 250;
    fast.mouse.ButtonDown({300, 5}, true);
    fast.mouse.ButtonUp({300, 5}, true);
    EXPECT_EQ(fast.Codes(), (std::vector<uint8_t>{1, 6, 6, 1, 6}));
}

TEST(PaneMousePtz, RectanglesZoomInOrOut) {
    Rig rig;
    rig.mouse.ButtonDown({300, 200}, true);
    rig.mouse.MouseMove({303, 203});
    rig.mouse.ButtonUp({303, 203}, true);
    EXPECT_TRUE(rig.env.sent.empty());  // 3 x 3: nothing
    EXPECT_FALSE(rig.overlay.Get().bRectDrawing);

    rig.mouse.ButtonDown({320, 240}, true);
    EXPECT_TRUE(rig.overlay.Get().bRectDrawing);
    // No MouseMove came before, so the release point itself must close the rectangle.
    rig.mouse.ButtonUp({350, 260}, true);
    ASSERT_EQ(rig.env.sent.size(), 1u);
    // Centre (335, 250): X = 15 * 254 / 640 = 5, Y = -10 * 254 / 480 = -5 (251 as a byte);
    // 30 x 20 pixels are 11 x 10, raised to 11 x 11.
    EXPECT_EQ(rig.env.sent[0], (TPtzCmdBytes{46, 5, 251, 11, 11, 0, 0}));

    rig.mouse.ButtonDown({400, 300}, true);
    rig.mouse.ButtonUp({300, 200}, true);
    ASSERT_EQ(rig.env.sent.size(), 2u);
    EXPECT_EQ(rig.env.sent[1][0], 47);  // drawn from lower right to upper left
}

TEST(PaneMousePtz, WheelBurstEndsWithOneStopAndDoubleClickCentres) {
    Rig rig;
    // All five turns fall on the same tick and all are sent: the limit on repeated edge moves does
    // not hold for the wheel. Each turn asks for the 400 ms timer again.
    for (int i = 0; i < 5; i++) rig.mouse.Wheel(120, true);
    EXPECT_EQ(rig.timers, std::vector<UINT>(5, 400u));
    // The rig has no real timer, so the test makes the call that ends the burst.
    rig.mouse.WheelStop(true);
    EXPECT_EQ(rig.Codes(), (std::vector<uint8_t>{7, 7, 7, 7, 7, 9}));
    rig.mouse.Wheel(-120, true);
    EXPECT_EQ(rig.Codes().back(), 8);

    Rig dbl;
    dbl.mouse.DoubleClick({480, 120}, true);
    ASSERT_EQ(dbl.env.sent.size(), 1u);
    EXPECT_EQ(dbl.env.sent[0], (TPtzCmdBytes{45, 63, 63, 0, 0, 0, 0}));  // (160 * 254 / 640, 120 * 254 / 480)
    dbl.mouse.DoubleClick({5, 120}, true);                               // an edge zone: nothing
    EXPECT_EQ(dbl.env.sent.size(), 1u);
}

TEST(PaneMousePtz, SenderRules) {
    Rig rig;
    rig.env.version = 5000;
    const int32_t p17[1] = {17};
    EXPECT_FALSE(rig.sender.PtzControl(true, 15, p17));
    ASSERT_EQ(rig.env.boxes.size(), 1u);
    EXPECT_EQ(rig.env.boxes[0], "preset 17 (1~16)");
    rig.env.version = 6000;
    const int32_t p200[1] = {200};
    EXPECT_TRUE(rig.sender.PtzControl(true, 15, p200));
    EXPECT_EQ(rig.env.sent.back()[1], 200);
    EXPECT_FALSE(rig.sender.PtzControl(false, 7, nullptr));  // not playing
    rig.env.right = false;
    EXPECT_FALSE(rig.sender.PtzControl(true, 7, nullptr));
    rig.env.right = true;
    rig.env.camRc = 3;
    EXPECT_FALSE(rig.sender.PtzControl(true, 7, nullptr));
    EXPECT_EQ(rig.env.boxes.back(), "T9322");
    // Two commands were recorded though one call returned true: a call can also return false after
    // its command went out.
    EXPECT_EQ(rig.env.sent.size(), 2u);
}

}  // namespace
