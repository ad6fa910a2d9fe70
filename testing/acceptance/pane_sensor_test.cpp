// A camera's environment sensor values, as the NVR announces them for a pane that plays it,
// are drawn in green over the top left corner of that pane's picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_control_client.h"

namespace acceptance {
namespace {

// Pixels of the overlay's pure green in `r`.
int GreenPixels(const TShot& s, const TRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            const uint32_t p = s.At(x, y);
            n += ((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 60;
        }
    return n;
}

// The sensor record: the pane's window number (4 + pane) at byte 21, the values from byte 41.
std::string SensorRecordHex(int pane) {
    uint8_t rec[64] = {};
    rec[21] = uint8_t(4 + pane);
    const uint8_t values[] = {0x09, 0xC4, 40, 50, 0, 7, 0, 33, 0x04, 0xD2};  // 25.00, 40.50, 7, 33, 1.234
    for (size_t i = 0; i < sizeof values; i++) rec[41 + i] = values[i];
    std::string hex;
    char two[3];
    for (uint8_t b : rec) {
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

TEST(PaneSensor, AnnouncedSensorValuesAreDrawnOverThePanesPicture) {
    CDeskSession s;
    ASSERT_TRUE(s.StartPlaying(1, false));
    const TRect pane = Pane(2, 0);
    // The simulator's picture starts with a red bar: the labels' green stands out there.
    const TRect corner{pane.x + 4, pane.y + 4, 120, 100};
    const int before = GreenPixels(s.Screen().Shot(), corner);
    const std::string line = "notify " + std::to_string(NVR_NC_GETSENSORDATA_NTY) + " " + SensorRecordHex(0);
    // The record is sent again until it shows: a loaded machine may take a while to draw.
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            corvane_test::SimControl(s.SimControlPort(), line);
            return corvane_test::WaitUntil([&] { return GreenPixels(s.Screen().Shot(), corner) > before + 40; }, 2000,
                                           100);
        },
        30000, 100))
        << "no sensor values are drawn over the pane's picture";
    s.Keep("pane_sensor_values");
}

}  // namespace
}  // namespace acceptance
