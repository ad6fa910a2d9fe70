// The NVR's firmware upgrade as the operator does it: the NVR menu opens the upgrade window
// over a disabled main window; a package whose name fits the simulated NVR's model is chosen
// in the file chooser and sent: it arrives byte for byte in the NVR's FTP folder, the NVR is
// asked for the package's version, the operator confirms the question about an equal
// version, the NVR is told to install it, and its restart ends the window with the main
// window enabled again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The NVR menu's "System Upgrade" beside the point of the right click; in the window, the
// browse and upgrade buttons; in the chooser, its file name edit; the main window's
// "Playback" tab.
inline constexpr int kMenuUpgradeDx = 49, kMenuUpgradeY = 345;
inline constexpr int kBrowseDx = 491, kBrowseDy = 76, kUpgradeDx = 379, kUpgradeDy = 268;
inline constexpr int kChooserNameDx = 320, kChooserNameDy = 333;
inline constexpr int kPlaybackTabX = 370, kTabY = 13;
inline const TRect kTabArea{300, 0, 500, 26};
// The address option, its edit and the button that stops the NVR's download; the progress bar.
inline constexpr int kUrlOptionDx = 20, kUrlOptionDy = 131, kUrlEditDx = 250, kUrlEditDy = 162;
inline constexpr int kCancelDownloadDx = 478, kCancelDownloadDy = 162;
inline const TRect kProgressBar{12, 208, 536, 22};
constexpr char kUser[] = "nvrtest", kPassword[] = "ftp-test-pass";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ConfigVerHex(uint32_t date, uint32_t code) {
    std::string hex;
    char two[3];
    for (int i = 0; i < 52; i++) {
        uint8_t b = 0;
        if (i >= 16 && i < 20) b = uint8_t(date >> (8 * (i - 16)));
        if (i >= 20 && i < 24) b = uint8_t(code >> (8 * (i - 20)));
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

TEST(NvrUpgrade, APackageFromTheMenuReachesTheNvrAndItsRestartEndsTheWindow) {
    corvane_test::CTempDir dir("acc_nvr_upgrade");
    const std::string log = dir.File("requests.log");
    const std::string root = dir.File("ftproot");
    std::filesystem::create_directories(root + "/ramdisk");
    corvane_test::CPeerProcess ftp;
    const std::string portFile = dir.File("ftp.port");
    ASSERT_TRUE(ftp.Start(
        {"/usr/bin/python3", std::string(getenv("CORVANE_SOURCE_DIR")) + "/compat/wininet/tests/ftp_server.py", root,
         kUser, kPassword, portFile},
        dir.File("ftp.log")));
    int ftpPort = 0;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            std::ifstream in(portFile);
            return static_cast<bool>(in >> ftpPort);
        },
        30000));
    TSimSpec sim;
    sim.args = {"--request-log", log,     "--nvr-version",
                "12830",         "--ftp", "127.0.0.1:" + std::to_string(ftpPort) + ":" + kUser + ":" + kPassword};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "upgrade " + root + " 20270101 40100"), "ok");
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "item 8 " + ConfigVerHex(20270101, 8300)), "ok");
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    // A package of the model's key, dated as the running firmware.
    const std::string package = s.RunDir() + "/20270101_cvr6000.tar.bz2";
    std::string data(2 << 20, '\0');
    std::mt19937 random(61);
    for (char& c : data) c = char(random());
    std::ofstream(package, std::ios::binary) << data;

    // The cameras under the NVR once it is logged in (through NAT the login takes longer).
    ASSERT_TRUE(s.WaitCameraRows()) << "no cameras under the NVR";
    TShot before = s.Screen().Shot();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            before = s.Screen().Shot();
            s.Screen().Click(kTreeX, kTreeNvrY, 3);
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 1000,
                                           50);
        },
        30000, 500))
        << "the NVR's menu does not open";
    s.Keep("nvr_upgrade_menu");
    s.Screen().Click(kTreeX + kMenuUpgradeDx, kMenuUpgradeY);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("NcNvrUpgrade", 30000, &wnd)) << "no upgrade window";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, wnd.rect) > 0.3; }, 30000, 50))
        << "the upgrade window shows nothing";
    s.Keep("nvr_upgrade_window");

    // The main window takes no input while the upgrade window is open.
    const TShot tabs = s.Screen().Shot();
    s.Screen().Click(kPlaybackTabX, kTabY);
    EXPECT_FALSE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(tabs, kTabArea) > 0.05; }, 1500, 50))
        << "the main window reacted while the upgrade window is open";

    s.Screen().Click(wnd.rect.x + kBrowseDx, wnd.rect.y + kBrowseDy);
    TWindow chooser;
    ASSERT_TRUE(s.Screen().WaitWindow("Open a File", 30000, &chooser)) << "the package's file chooser does not open";
    s.Screen().Click(chooser.rect.x + kChooserNameDx, chooser.rect.y + kChooserNameDy);
    s.Screen().Type(package);
    s.Screen().Key("Return");
    ASSERT_TRUE(s.Screen().WaitNoWindow("Open a File", 30000)) << "the chooser stays open";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(tabs, wnd.rect) > 0.01; }, 30000, 50))
        << "the window does not show the package";
    s.Keep("nvr_upgrade_package");
    s.Screen().Click(wnd.rect.x + kUpgradeDx, wnd.rect.y + kUpgradeDy);

    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_GET_VERSION_REQ).empty(); }, 30000, 100))
        << "the version query does not go out";
    EXPECT_TRUE(ReadAll(root + "/ramdisk/20270101_cvr6000.tar.bz2") == data) << "the package is not byte for byte";
    const auto query = corvane_test::SimRequestsOf(log, NC_NVR_GET_VERSION_REQ)[0].body;
    ASSERT_EQ(query.size(), 1000u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(query.data())), "/ramdisk/20270101_cvr6000.tar.bz2");

    // The package's date equals the firmware's: the question, and Yes.
    TWindow question;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            for (const TWindow& w : s.Screen().Windows())
                if (w.rect.w < 1000 && w.rect.h < 300 && w.id != wnd.id && w.rect.y > wnd.rect.y) {
                    question = w;
                    return true;
                }
            return false;
        },
        30000, 50))
        << "no question about the equal version";
    s.Keep("nvr_upgrade_question");
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_SYS_UPGRATE_REQ).empty()) << "started before the answer";
    s.Screen().Click(question.rect.x + question.rect.w - 135, question.rect.y + question.rect.h - 25);

    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_SYS_UPGRATE_REQ).empty(); }, 30000, 50))
        << "Yes starts nothing";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(
                  corvane_test::SimRequestsOf(log, NC_NVR_SYS_UPGRATE_REQ)[0].body.data())),
              "/ramdisk/20270101_cvr6000.tar.bz2");
    ASSERT_TRUE(s.Screen().WaitNoWindow("NcNvrUpgrade", 30000)) << "the NVR's restart does not end the window";

    // The main window is enabled again: its Playback tab opens.
    const TShot after = s.Screen().Shot();
    s.Screen().Click(kPlaybackTabX, kTabY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(after, kTabArea) > 0.05; }, 30000, 50))
        << "the main window stays disabled";
}

// The NVR fetches the package itself: the operator types its address, the download request
// carries it and its progress shows; the download is stopped, started again and, when the NVR
// reports a newer package, installed: the NVR's restart ends the window.
TEST(NvrUpgrade, TheNvrDownloadsByAddressAndTheStopWorks) {
    corvane_test::CTempDir dir("acc_nvr_upgrade_url");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log, "--nvr-version", "12830"};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "upgrade " + dir.File("ftproot") + " 20270101 40100"), "ok");
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "item 8 " + ConfigVerHex(20270101, 8300)), "ok");
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    // The cameras under the NVR once it is logged in (through NAT the login takes longer).
    ASSERT_TRUE(s.WaitCameraRows()) << "no cameras under the NVR";
    TShot before = s.Screen().Shot();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            before = s.Screen().Shot();
            s.Screen().Click(kTreeX, kTreeNvrY, 3);
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 1000,
                                           50);
        },
        30000, 500))
        << "the NVR's menu does not open";
    s.Screen().Click(kTreeX + kMenuUpgradeDx, kMenuUpgradeY);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("NcNvrUpgrade", 30000, &wnd)) << "no upgrade window";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, wnd.rect) > 0.3; }, 30000, 50));

    const std::string url = "http://10.0.0.9/fw/20270301_cvr6000.tar.bz2";
    s.Screen().Click(wnd.rect.x + kUrlOptionDx, wnd.rect.y + kUrlOptionDy);
    s.Screen().Click(wnd.rect.x + kUrlEditDx, wnd.rect.y + kUrlEditDy);
    s.Screen().Type(url);
    const TShot typed = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kUpgradeDx, wnd.rect.y + kUpgradeDy);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !corvane_test::SimRequestsOf(log, NC_NVR_DOWNPKG_REQ).empty(); },
                                        30000, 50))
        << "no download request";
    auto req = corvane_test::SimRequestsOf(log, NC_NVR_DOWNPKG_REQ)[0].body;
    ASSERT_EQ(req.size(), 1041u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(req.data())), url) << "the request does not carry the address";
    const TRect bar{wnd.rect.x + kProgressBar.x, wnd.rect.y + kProgressBar.y, kProgressBar.w, kProgressBar.h};
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(typed, bar) > 0.05; }, 30000, 50))
        << "the download's progress does not show";
    s.Keep("nvr_upgrade_url_progress");

    s.Screen().Click(wnd.rect.x + kCancelDownloadDx, wnd.rect.y + kCancelDownloadDy);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR_DOWNPKG_REQ).size() >= 2; }, 30000, 50))
        << "the stop is not sent";
    req = corvane_test::SimRequestsOf(log, NC_NVR_DOWNPKG_REQ)[1].body;
    ASSERT_EQ(req.size(), 1041u);
    EXPECT_EQ(req[1024] & req[1025] & req[1026] & req[1027], 0xFF) << "not the stop command";
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_SYS_UPGRATE_REQ).empty());

    s.Screen().Click(wnd.rect.x + kUpgradeDx, wnd.rect.y + kUpgradeDy);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_SYS_UPGRATE_REQ).empty(); }, 30000, 50))
        << "the downloaded package is not installed";
    ASSERT_TRUE(s.Screen().WaitNoWindow("NcNvrUpgrade", 30000)) << "the NVR's restart does not end the window";
}

// The run command's NVR (its items file, an FTP folder) downloads by address as it is, with no
// upgrade set up through its control channel: the progress shows, and a newer package is
// installed after the download, whose restart ends the window.
TEST(NvrUpgrade, TheRunCommandsNvrDownloadsByAddressToTheEnd) {
    corvane_test::CTempDir dir("acc_nvr_upgrade_url_run");
    const std::string log = dir.File("requests.log");
    const std::string root = dir.File("ftproot");
    std::filesystem::create_directories(root);
    TSimSpec sim;
    sim.args = {"--request-log", log,
                "--nvr-version", "12830",
                "--ftp-root",    root,
                "--items",       std::string(std::getenv("CORVANE_SOURCE_DIR")) + "/testing/nvrsim/items/desk.ini"};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    ASSERT_TRUE(s.WaitCameraRows()) << "no cameras under the NVR";
    TShot before = s.Screen().Shot();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            before = s.Screen().Shot();
            s.Screen().Click(kTreeX, kTreeNvrY, 3);
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 1000,
                                           50);
        },
        30000, 500))
        << "the NVR's menu does not open";
    s.Screen().Click(kTreeX + kMenuUpgradeDx, kMenuUpgradeY);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("NcNvrUpgrade", 30000, &wnd)) << "no upgrade window";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, wnd.rect) > 0.3; }, 30000, 50));

    s.Screen().Click(wnd.rect.x + kUrlOptionDx, wnd.rect.y + kUrlOptionDy);
    s.Screen().Click(wnd.rect.x + kUrlEditDx, wnd.rect.y + kUrlEditDy);
    s.Screen().Type("http://10.0.0.9/fw/20270301_nvr.pkg");
    const TShot typed = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kUpgradeDx, wnd.rect.y + kUpgradeDy);
    const TRect bar{wnd.rect.x + kProgressBar.x, wnd.rect.y + kProgressBar.y, kProgressBar.w, kProgressBar.h};
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(typed, bar) > 0.05; }, 30000, 50))
        << "the download's progress does not show";
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_SYS_UPGRATE_REQ).empty(); }, 30000, 50))
        << "the downloaded package is not installed";
    EXPECT_TRUE(s.Screen().WaitNoWindow("NcNvrUpgrade", 30000)) << "the NVR's restart does not end the window";
}

}  // namespace
}  // namespace acceptance
