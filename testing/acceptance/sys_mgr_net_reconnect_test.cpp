// The NVR's network page after the NVR restarted its services (nvrsim's reset drops every
// session and the client connects again by itself): the page opened again still shows the
// record download port row with the port, as before the drop.
#include <gtest/gtest.h>

#include <string>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/sys_mgr_open.h"
#include "testing/support/sim_control_client.h"

namespace acceptance {
namespace {

// In the dialog centred over the main window: the page list's network entry, the page area,
// the download port row's label and its edit.
inline constexpr int kNetOptionX = 680, kNetOptionY = 304;
inline const TRect kDownloadPortLabel{776, 580, 150, 22};
inline const TRect kDownloadPortEdit{937, 582, 74, 18};

// The widths of the row's label and port texts; 0 for a row that is not shown.
struct TRowTexts {
    int label = 0, port = 0;
};
TRowTexts DownloadPortRow(CDeskSession& s) {
    const TShot shot = s.Screen().Shot();
    return {DarkTextWidth(shot, kDownloadPortLabel, 0x808080), DarkTextWidth(shot, kDownloadPortEdit, 0x808080)};
}

// The network page shown and read, the screen kept under `name`.
testing::AssertionResult ShowNetworkPage(CDeskSession& s, const std::string& name) {
    if (testing::AssertionResult open = OpenSystemManagement(s); !open) return open;
    if (testing::AssertionResult page = OpenSettingsPage(s, kNetOptionX, kNetOptionY, "the network page"); !page)
        return page;
    s.Keep(name);
    return testing::AssertionSuccess();
}

TEST(SystemManagement, TheNetworkPageKeepsItsDownloadPortRowAfterAReconnect) {
    TSimSpec sim;
    sim.args = {"--items", DeskItems()};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(LogInWithTree(s));
    ASSERT_TRUE(ShowNetworkPage(s, "net_before"));
    const TRowTexts before = DownloadPortRow(s);
    ASSERT_GT(before.label, 0) << "no download port row before the drop";
    ASSERT_GT(before.port, 0) << "no download port before the drop";
    const TShot open = s.Screen().Shot();
    s.Screen().Key("Escape");
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(open, kDialogCaption) > 0.2; }, 30000, 50))
        << "the system management dialog stays";

    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "reset"), "ok");
    ASSERT_TRUE(s.Sim().WaitNoClient(30000)) << "the reset does not drop the client";
    ASSERT_TRUE(s.Sim().WaitClients(1, 90000)) << "the client does not connect again";
    ASSERT_TRUE(s.WaitCameraRows(60000)) << "the NVR's cameras do not come back";

    ASSERT_TRUE(ShowNetworkPage(s, "net_after"));
    const TRowTexts after = DownloadPortRow(s);
    EXPECT_EQ(after.label, before.label) << "the download port row is gone after the reconnect";
    EXPECT_GT(after.port, 0) << "the download port is empty after the reconnect";
}

}  // namespace
}  // namespace acceptance
