// Adding devices as the operator does it: the NVR's menu opens the add-device window, whose
// LAN search lists the three devices the simulated NVR found that it does not hold yet; the
// two ticked ones are added one request per row, in row order, the second after the pause,
// each request the found device's record byte for byte; the device tree then shows both.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

using Bytes = std::vector<uint8_t>;

// The NVR menu's "Device Management" beside the point of the right click; in the window,
// the check boxes of the first two result rows, the add button and the text of the rows.
inline constexpr int kMenuDeviceX = 146, kMenuDeviceY = 153;
inline constexpr int kRowTickDx = 20, kFirstRowDy = 222, kRowH = 25;
inline constexpr int kAddDx = 57, kAddDy = 578;
inline constexpr uint32_t kTextLimit = 0x6E6E6E;

TRect ResultRow(const TWindow& w, int n) { return {w.rect.x + 30, w.rect.y + kFirstRowDy - 8 + n * kRowH, 120, 16}; }
TRect TreeRow(int n) { return {kTreeX - 40, TreeCameraY(n) - 8, 150, 16}; }

// The record of a device the simulator's search reports, as the add request carries it:
// device number and type, address, registration address, maker, type name, alias, NAT,
// second stream, stream mode, identity, abilities.
Bytes FoundRecord(const char* alias, std::initializer_list<uint8_t> ip) {
    Bytes b(123, 0);
    b[1] = 2;
    std::copy(ip.begin(), ip.end(), b.begin() + 4);
    std::memcpy(&b[13], "IPC", 3);
    std::memcpy(&b[46], alias, std::strlen(alias));
    const std::string guid = std::string("found-") + alias;
    std::memcpy(&b[82], guid.data(), guid.size());
    return b;
}

std::vector<corvane_test::TLoggedRequest> Adds(const std::string& log) {
    return corvane_test::SimRequestsOf(log, NC_NVR_ADD_DEV_REQ);
}

TEST(AddDevice, ALanSearchListsTheNewDevicesAndTwoTickedOnesJoinTheTree) {
    corvane_test::CTempDir dir("acc_add_device");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    // The search finds three new devices and the NVR's own Entrance again.
    ASSERT_EQ(corvane_test::SimControl(
                  s.SimControlPort(), "found gate@192.168.7.21 yard@192.168.7.22 dock@192.168.7.23 Entrance@127.0.0.1"),
              "ok");
    ASSERT_EQ(DarkTextWidth(s.Screen().Shot(), TreeRow(5), kTextLimit), 0) << "a fifth camera before adding";

    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, kTreeNvrY, 3);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 30000, 50))
        << "the NVR's menu does not open";
    s.Screen().Click(kMenuDeviceX, kMenuDeviceY);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("adddevdvs", 30000, &wnd)) << "no add-device window";
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return DarkTextWidth(shot, ResultRow(wnd, 2), kTextLimit) > 10 &&
                   DarkTextWidth(shot, ResultRow(wnd, 3), kTextLimit) == 0;
        },
        30000, 50))
        << "the search does not list three devices";
    s.Keep("add_device_found");
    EXPECT_EQ(corvane_test::SimRequestsOf(log, NC_NVR_DISCOV_DEV_REQ).size(), 1u);

    s.Screen().Click(wnd.rect.x + kRowTickDx, wnd.rect.y + kFirstRowDy);
    s.Screen().Click(wnd.rect.x + kRowTickDx, wnd.rect.y + kFirstRowDy + kRowH);
    const TShot ticked = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kAddDx, wnd.rect.y + kAddDy);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Adds(log).size() == 1; }, 30000, 20)) << "nothing added";
    const auto first = std::chrono::steady_clock::now();
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Adds(log).size() == 2; }, 30000, 20)) << "one device added";
    const auto spacing = std::chrono::steady_clock::now() - first;
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(spacing).count(), 1400)
        << "the second request did not wait for the pause";
    const auto sent = Adds(log);
    EXPECT_EQ(sent[0].body, FoundRecord("gate", {192, 168, 7, 21}));
    EXPECT_EQ(sent[1].body, FoundRecord("yard", {192, 168, 7, 22}));

    // The tree shows the two new cameras; the window lists the device left.
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return DarkTextWidth(shot, TreeRow(5), kTextLimit) > 10 && DarkTextWidth(shot, TreeRow(6), kTextLimit) > 10;
        },
        30000, 50))
        << "the tree does not show the added devices";
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return DarkTextWidth(s.Screen().Shot(), ResultRow(wnd, 1), kTextLimit) == 0; }, 30000, 50))
        << "the added rows stay listed";
    EXPECT_GT(s.Screen().Shot().Changed(ticked, ResultRow(wnd, 0)), 0.0);
    s.Keep("add_device_added");
    EXPECT_EQ(Adds(log).size(), 2u);
}

}  // namespace
}  // namespace acceptance
