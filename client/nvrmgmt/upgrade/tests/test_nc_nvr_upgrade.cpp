// The firmware upgrade window against a standalone nvrsim and the tests' FTP server, driven
// by clicks and typing: the package reaches the NVR's folder byte for byte, the version
// check goes out with its path, the operator's answer starts the upgrade, and the NVR's
// restart closes the window with the main window enabled again; the download by address
// with its progress and its stop; and the refusals that keep the upgrade from starting.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "client/core/nc_nvr_data.h"
#include "client/uikit/ui_thread_waits.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "client/nvrmgmt/upgrade/nvr_upgrade_env.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;
namespace fs = std::filesystem;

constexpr char kFirmwareDate[] = "20270101";
constexpr uint32_t kDeviceCode = 8300;  // the installed table's "cvr6000" model

corvane_test::TNvrSimEnvOptions SimOptions() {
    corvane_test::TNvrSimEnvOptions o;
    o.bFtp = true;
    o.args = {"--nvr-version", "12830"};
    return o;
}

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(SimOptions()));

// The balloon's text without its icon and line wrapping.
std::string BalloonText(HWND h) {
    std::string t = ua::GetText(h, "Animate_tip");
    const size_t icon = t.find("} ");
    if (icon != std::string::npos) t = t.substr(icon + 2);
    std::string out;
    for (char c : t)
        if (c != '\n') out += c;
    return out;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The model record of system parameter 8: build date at 16, device code at 20.
std::string ConfigVerHex(uint32_t date, uint32_t code) {
    uint8_t rec[52] = {};
    for (int i = 0; i < 4; i++) rec[16 + i] = uint8_t(date >> (8 * i)), rec[20 + i] = uint8_t(code >> (8 * i));
    std::string hex;
    char two[3];
    for (uint8_t b : rec) std::snprintf(two, sizeof two, "%02x", b), hex += two;
    return hex;
}

class NvrUpgradeSim : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        corvane_test::CNvrSimEnv& env = *corvane_test::CNvrSimEnv::Get();
        ASSERT_EQ(env.Control("upgrade " + env.FtpRoot() + " " + kFirmwareDate + " 40100"), "ok");
        ASSERT_EQ(env.Control("item 8 " + ConfigVerHex(uint32_t(std::atoi(kFirmwareDate)), kDeviceCode)), "ok");
        fs::create_directories(fs::path(env.FtpRoot()) / "ramdisk");
        CNvrSimClientTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        nvr = std::make_unique<CNcNvrData>(TNvrInfo{}, uint8_t(ins));
        // The chooser the window opens, answered as the operator would: its filter kept in
        // the form the window gave it, the package picked, or Cancel when there is none.
        corvane::win32::SetChooserWindowProvider(
            [this](const corvane::win32::ChooserRequest& request, std::vector<std::string>* out) {
                EXPECT_EQ(request.kind, corvane::win32::ChooserKind::Open);
                EXPECT_EQ(request.owner, h);
                std::string filter;
                for (const auto& [description, patterns] : request.filters)
                    filter += description + '\0' + patterns + '\0';
                filters.push_back(filter + '\0');
                if (package.empty()) return false;
                *out = {package};
                return true;
            });
        TNvrUpgradeEnv e = NvrUpgradeEnvOf(nvr.get());
        e.ask = [this](const std::string& text, UINT) {
            questions.push_back(text);
            return answer;
        };
        e.enableMain = [this](bool on) { mainEnabled.push_back(on); };
        e.disconnect = [this] {
            disconnected = true;
            progressAtEnd = ua::GetText(h, "labelstatus");
        };
        e.closed = [this] { closed = true; };
        wnd = new CNcNvrUpgrade(std::move(e), uint8_t(ins));
        h = wnd->Create(nullptr, "NcNvrUpgrade", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
    }
    void TearDown() override {
        NcLibSetSynWaitHook(nullptr);
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
        delete wnd;  // a closed window's object stays for the test to read
        wnd = nullptr;
        nvr.reset();
        corvane::win32::SetChooserWindowProvider(nullptr);
        CNvrSimClientTest::TearDown();
        corvane_test::CNvrSimEnv::Get()->Control("reset");
        corvane_test::CNvrSimEnv::Get()->SetStoreFault("");
    }
    std::vector<corvane_test::TLoggedRequest> Sent(uint16_t event) {
        return corvane_test::SimRequestsOf(corvane_test::CNvrSimEnv::Get()->RequestLog(), event);
    }
    // Waits while the test clock runs on (the window's five-second version timer).
    bool WaitRunning(const std::function<bool()>& done) {
        return PumpUntil([&] {
            ua::AdvanceClock(250);
            return done();
        });
    }
    void ChoosePackage(const std::string& name, size_t size) {
        // A folder of this test program's own: the test programs run side by side.
        const fs::path dir = fs::path(::testing::TempDir()) / ("upgrade_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        package = (dir / name).string();
        data.assign(size, '\0');
        std::mt19937 random(61);
        for (char& c : data) c = char(random());
        std::ofstream(package, std::ios::binary) << data;
        // The file is chosen once the NVR's model record has come.
        const size_t asked = filters.size();
        ASSERT_TRUE(ua::Click(h, "localfilebrowse"));
        ASSERT_TRUE(PumpUntil([&] { return filters.size() > asked; })) << "no file was offered";
        ua::PumpMessages();
    }
    std::string Remote(const std::string& name) {
        return (fs::path(corvane_test::CNvrSimEnv::Get()->FtpRoot()) / "ramdisk" / name).string();
    }

    std::unique_ptr<CNcNvrData> nvr;
    CNcNvrUpgrade* wnd = nullptr;
    HWND h = nullptr;
    std::string package, data, progressAtEnd;
    std::vector<std::string> questions, filters;
    std::vector<bool> mainEnabled;
    int answer = IDYES;
    bool disconnected = false, closed = false;
};

TEST_F(NvrUpgradeSim, ThePackageArrivesTheVersionIsCheckedAndTheRestartEndsTheWindow) {
    const size_t before = Sent(NC_NVR_GET_VERSION_REQ).size();
    // Nothing of the upgrade, from the choice of the package to the NVR's restart, is awaited
    // on the window thread.
    UikitSetUiThread();
    NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
    UikitResetUiThreadWaits();
    ChoosePackage("20270101_cvr6000.tar.bz2", 3 * 4096 + 1000);
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0], std::string(LangStr(387)) + "(*.bz2)" + '\0' + "*.bz2" + '\0' + '\0')
        << "an x86 NVR of set A";
    EXPECT_EQ(ua::GetText(h, "editlocalfile"), package);
    ASSERT_TRUE(ua::IsEnabled(h, "btnupgrade"));
    ASSERT_TRUE(ua::Click(h, "btnupgrade"));
    ASSERT_TRUE(WaitRunning([&] { return Sent(NC_NVR_GET_VERSION_REQ).size() > before; })) << "no version query";
    EXPECT_EQ(ReadAll(Remote("20270101_cvr6000.tar.bz2")), data) << "the package byte for byte";
    const std::vector<uint8_t> query = Sent(NC_NVR_GET_VERSION_REQ).back().body;
    ASSERT_EQ(query.size(), 1000u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(query.data())), "/ramdisk/20270101_cvr6000.tar.bz2");
    // The package has the firmware's date: the operator is asked, and confirms.
    ASSERT_TRUE(PumpUntil([&] { return closed; })) << "the window did not close";
    NcLibSetSynWaitHook(nullptr);
    EXPECT_EQ(UikitUiThreadWaits(), 0u) << (UikitUiThreadWaitNames().empty() ? "" : UikitUiThreadWaitNames()[0]);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], LangStr(342));
    ASSERT_EQ(Sent(NC_NVR_SYS_UPGRATE_REQ).size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Sent(NC_NVR_SYS_UPGRATE_REQ)[0].body.data())),
              "/ramdisk/20270101_cvr6000.tar.bz2");
    EXPECT_TRUE(disconnected);
    EXPECT_EQ(progressAtEnd, LangStr(20290));
    ASSERT_FALSE(mainEnabled.empty());
    EXPECT_TRUE(mainEnabled.back()) << "the main window is enabled again";
    EXPECT_FALSE(::IsWindow(h));
    h = nullptr;
}

// The window goes while its upload runs (its NVR disconnected): the task works on its own
// copy of the job, finishes the file and posts to a window that is no longer there.
TEST_F(NvrUpgradeSim, TheUploadOutlivesItsWindow) {
    ChoosePackage("20270101_cvr6000.tar.bz2", 8 << 20);
    ASSERT_TRUE(ua::Click(h, "btnupgrade"));
    ASSERT_TRUE(PumpUntil([&] { return wnd->Uploading(); })) << "no upload";
    ::PostMessageA(h, WM_CLOSE, CNcNvrUpgrade::kClosedByNvr, 0);
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    delete wnd;
    wnd = nullptr;
    h = nullptr;
    const std::string remote = Remote("20270101_cvr6000.tar.bz2");
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            std::error_code ec;
            return fs::file_size(remote, ec) == data.size();
        },
        30000))
        << "the upload stopped with its window";
    ua::PumpMessages();
    EXPECT_TRUE(ReadAll(remote) == data);
    ASSERT_FALSE(mainEnabled.empty());
    EXPECT_TRUE(mainEnabled.back());
}

// The server takes the package's data and then refuses to keep it, or drops the connection
// there: the upload (and its retry) fails, and the NVR is never asked to check the package.
TEST_F(NvrUpgradeSim, AStoreTheServerDoesNotKeepFailsTheUpgrade) {
    for (const char* fault : {"452", "reset"}) {
        SCOPED_TRACE(fault);
        corvane_test::CNvrSimEnv::Get()->SetStoreFault(fault);
        const size_t before = Sent(NC_NVR_GET_VERSION_REQ).size();
        ChoosePackage("20270101_cvr6000.tar.bz2", 2 * 4096 + 10);
        ASSERT_TRUE(ua::Click(h, "btnupgrade"));
        ASSERT_FALSE(ua::IsEnabled(h, "btnupgrade"));
        // The button comes back with the failure (the status may still hold the last round's).
        ASSERT_TRUE(WaitRunning([&] {
            return ua::IsEnabled(h, "btnupgrade") && ua::GetText(h, "labelstatus") == LangStr(20292);
        })) << "no failure shown, the status is "
            << ua::GetText(h, "labelstatus");
        EXPECT_FALSE(wnd->Uploading());
        EXPECT_TRUE(ua::IsEnabled(h, "idcancel"));
        // Well past the version timer's five seconds.
        for (int i = 0; i < 40; i++) ua::AdvanceClock(250), ua::PumpMessages();
        EXPECT_EQ(Sent(NC_NVR_GET_VERSION_REQ).size(), before) << "the version check went after a failed upload";
        EXPECT_TRUE(Sent(NC_NVR_SYS_UPGRATE_REQ).empty());
    }
    corvane_test::CNvrSimEnv::Get()->SetStoreFault("");
}

// The package is gone when the upload task opens it: nothing is reported sent, the NVR is
// never asked to check a package, and the window says the file could not be read.
TEST_F(NvrUpgradeSim, APackageGoneBeforeItsUploadIsNotReportedSent) {
    const size_t versions = Sent(NC_NVR_GET_VERSION_REQ).size();
    ChoosePackage("20270101_cvr6000.tar.bz2", 3 * 4096);
    ASSERT_TRUE(ua::Click(h, "btnupgrade"));
    // Connected: the task waits a moment before it opens the package.
    ASSERT_TRUE(PumpUntil([&] { return wnd->Uploading() && !ua::IsEnabled(h, "idcancel"); })) << "no upload";
    ASSERT_TRUE(fs::remove(package));
    ASSERT_TRUE(WaitRunning([&] { return !wnd->Uploading() && ua::IsEnabled(h, "idcancel"); })) << "the upload stays";
    for (int i = 0; i < 40; i++) ua::AdvanceClock(250), ua::PumpMessages();
    EXPECT_EQ(Sent(NC_NVR_GET_VERSION_REQ).size(), versions) << "a package never sent is checked";
    EXPECT_EQ(BalloonText(h), LangStr(61942));
}

// The NVR answers the version query with no package date (nothing to compare): once the
// six-minute guard frees the start, a second press uploads and checks the package again.
TEST_F(NvrUpgradeSim, AVersionAnswerWithoutAPackageDateLeavesTheStartFree) {
    ChoosePackage("00000000_cvr6000.tar.bz2", 3 * 4096 + 100);
    const size_t versions = Sent(NC_NVR_GET_VERSION_REQ).size();
    ASSERT_TRUE(ua::Click(h, "btnupgrade"));
    ASSERT_TRUE(WaitRunning([&] { return Sent(NC_NVR_GET_VERSION_REQ).size() > versions; })) << "no version query";
    // The answer is in before the guard runs out: a start is refused while the query is open.
    ASSERT_TRUE(PumpUntil([&] { return !wnd->VersionQueryOpen(); })) << "the version query is not answered";
    ua::AdvanceClock(CNcNvrUpgrade::kGuardMs);
    ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "btnupgrade"); })) << "the guard does not free the start";
    ASSERT_TRUE(ua::Click(h, "btnupgrade"));
    EXPECT_TRUE(WaitRunning([&] { return Sent(NC_NVR_GET_VERSION_REQ).size() > versions + 1; }))
        << "the second press starts nothing";
}

// While the package goes, Escape does not close the window (its close buttons are locked),
// and the six-minute guard frees the close buttons but not a second start.
TEST_F(NvrUpgradeSim, WhileThePackageGoesNoSecondUploadStarts) {
    corvane_test::CNvrSimEnv& env = *corvane_test::CNvrSimEnv::Get();
    env.SetStoreFault("slow");
    ChoosePackage("20270101_cvr6000.tar.bz2", 512 * 1024);
    const size_t begins = Sent(NC_NVR_BEGIN_UPLOAD_PKG_REQ).size(), versions = Sent(NC_NVR_GET_VERSION_REQ).size();
    ASSERT_TRUE(ua::Click(h, "btnupgrade"));
    ASSERT_TRUE(PumpUntil([&] { return wnd->Uploading() && !ua::IsEnabled(h, "idcancel"); })) << "no upload";
    ua::PressKey(VK_ESCAPE);
    ua::PumpMessages();
    EXPECT_TRUE(::IsWindow(h)) << "Escape closed the window during the upload";
    EXPECT_FALSE(closed);
    ua::AdvanceClock(CNcNvrUpgrade::kGuardMs);
    ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "labelstatus") == LangStr(28059); })) << "no guard";
    ASSERT_TRUE(wnd->Uploading()) << "the upload ended before the guard: nothing shown";
    EXPECT_TRUE(ua::IsEnabled(h, "idcancel"));
    EXPECT_FALSE(ua::IsEnabled(h, "btnupgrade"));
    ua::Click(h, "btnupgrade");
    ua::PumpMessages();
    env.SetStoreFault("");
    ASSERT_TRUE(WaitRunning([&] { return Sent(NC_NVR_GET_VERSION_REQ).size() > versions; })) << "no version query";
    EXPECT_EQ(Sent(NC_NVR_BEGIN_UPLOAD_PKG_REQ).size(), begins + 1) << "a second upload was asked for";
    EXPECT_EQ(Sent(NC_NVR_GET_VERSION_REQ).size(), versions + 1);
    EXPECT_EQ(ReadAll(Remote("20270101_cvr6000.tar.bz2")), data);
}

// The NVR holds its answer to the version check past the six-minute guard: the guard frees
// the close buttons, the start stays locked while the check is open.
TEST_F(NvrUpgradeSim, TheGuardLeavesTheStartLockedWhileTheVersionIsChecked) {
    ChoosePackage("20270101_cvr6000.tar.bz2", 3 * 4096 + 100);
    ASSERT_EQ(
        corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_GET_VERSION_REQ) + " delay 600000"),
        "ok");
    const size_t versions = Sent(NC_NVR_GET_VERSION_REQ).size();
    ASSERT_TRUE(ua::Click(h, "btnupgrade"));
    ASSERT_TRUE(WaitRunning([&] { return Sent(NC_NVR_GET_VERSION_REQ).size() > versions; })) << "no version query";
    ASSERT_TRUE(wnd->VersionQueryOpen());
    ua::AdvanceClock(CNcNvrUpgrade::kGuardMs);
    ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "labelstatus") == LangStr(28059); })) << "no guard";
    ASSERT_TRUE(wnd->VersionQueryOpen()) << "the check ended before the guard: nothing shown";
    EXPECT_TRUE(ua::IsEnabled(h, "idcancel"));
    EXPECT_FALSE(ua::IsEnabled(h, "btnupgrade")) << "a start that does nothing is offered";
    EXPECT_FALSE(ua::IsEnabled(h, "localfilebrowse"));
}

TEST_F(NvrUpgradeSim, ADeclinedPackageIsDroppedAndTheNvrTold) {
    answer = IDNO;
    ChoosePackage("20261201_cvr6000.tar.bz2", 5000);  // older than the firmware
    ASSERT_TRUE(ua::Click(h, "btnupgrade"));
    ASSERT_TRUE(WaitRunning([&] { return !questions.empty(); }));
    EXPECT_EQ(questions[0], LangStr(339));
    ASSERT_TRUE(PumpUntil([&] { return !Sent(NC_NVR20_CANCEL_UP_NTY).empty(); })) << "no cancel notice";
    EXPECT_TRUE(Sent(NC_NVR_SYS_UPGRATE_REQ).empty());
    EXPECT_EQ(ua::GetText(h, "editlocalfile"), "");
    EXPECT_TRUE(ua::IsEnabled(h, "localfilebrowse"));
    EXPECT_TRUE(ua::IsEnabled(h, "idcancel"));
    EXPECT_TRUE(mainEnabled.empty()) << "the main window stays disabled while the window is open";
    ASSERT_TRUE(ua::Click(h, "idcancel"));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    EXPECT_TRUE(mainEnabled.back());
    h = nullptr;
}

TEST_F(NvrUpgradeSim, PackagesOfAnotherModelAndBadAddressesAreRefused) {
    ChoosePackage("20270301_other.pkg", 100);
    EXPECT_EQ(ua::GetText(h, "editlocalfile"), "");
    EXPECT_FALSE(ua::IsEnabled(h, "btnupgrade"));
    EXPECT_EQ(BalloonText(h), LangStr(61941));
    ASSERT_TRUE(ua::Click(h, "radiobtnnet"));
    ua::PumpMessages();
    EXPECT_EQ(wnd->Mode(), 1u);
    struct Case {
        const char* url;
    } cases[] = {{"ftp://10.0.0.9/p.pkg"},
                 {"see http://10.0.0.9/p.pkg"},
                 {"http://10.0.0.9/a b.pkg"},
                 {"https://10.0.0.9/p.pkg"}};
    const size_t before = Sent(NC_NVR_DOWNPKG_REQ).size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        ASSERT_TRUE(ua::Click(h, "editnetlfile"));
        ua::EraseText(h, "editnetlfile");
        ua::TypeText(c.url);
        ua::PumpMessages();
        ASSERT_TRUE(ua::Click(h, "btnupgrade"));
        ua::PumpMessages();
        EXPECT_EQ(BalloonText(h), LangStr(29063));
    }
    EXPECT_EQ(Sent(NC_NVR_DOWNPKG_REQ).size(), before) << "nothing went to the NVR";
    // The balloon of the old language goes with it.
    ASSERT_TRUE(ua::IsVisible(h, "Animate_tip"));
    ::SendMessageA(h, UIMSG_LANGUAGE_CHANGED, 0, 0);
    EXPECT_FALSE(ua::IsVisible(h, "Animate_tip"));
}

// An NVR that named its package at login is matched by that name, not by its model key.
class NvrUpgradeNamedPackage : public NvrUpgradeSim {
protected:
    void SetUp() override {
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("nvr-info CVR-6000:CvrX7"), "ok");
        NvrUpgradeSim::SetUp();
    }
};

TEST_F(NvrUpgradeNamedPackage, ThePackageNameTheNvrGaveDecides) {
    ChoosePackage("20270101_cvr6000.tar.bz2", 100);
    EXPECT_EQ(ua::GetText(h, "editlocalfile"), "") << "the model key decided";
    EXPECT_EQ(BalloonText(h), LangStr(61941));
    ChoosePackage("20270101_cvrx7.tar.bz2", 100);
    EXPECT_EQ(ua::GetText(h, "editlocalfile"), package) << "the name is compared in lower case";
    EXPECT_TRUE(ua::IsEnabled(h, "btnupgrade"));
}

TEST_F(NvrUpgradeSim, TheNvrDownloadsByAddressWithProgressAndStop) {
    ASSERT_TRUE(ua::Click(h, "radiobtnnet"));
    EXPECT_EQ(ua::GetText(h, "editnetlfile"), "") << "the hint is not the edit's text";
    ASSERT_TRUE(ua::Click(h, "editnetlfile"));
    ua::EraseText(h, "editnetlfile");
    const std::string url = "http://10.0.0.9/fw/20270301_cvr6000.tar.bz2";
    ua::TypeText(url);
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(h, "btnupgrade"));
    ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "btncanceldownload"); })) << "no progress";
    std::vector<uint8_t> req = Sent(NC_NVR_DOWNPKG_REQ).back().body;
    ASSERT_EQ(req.size(), 1041u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(req.data())), url);
    EXPECT_EQ(req[1024] | req[1025] | req[1026] | req[1027], 0) << "command 0 starts";
    EXPECT_EQ(ua::GetText(h, "labelstatus"), LangStr(20295));
    auto* bar = dynamic_cast<CProgressUI*>(ua::FindControl(h, "progress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetValue(), 50);
    // Stopped while it runs: the cancel goes out, and the NVR reports nothing more.
    ASSERT_TRUE(ua::Click(h, "btncanceldownload"));
    ASSERT_TRUE(PumpUntil([&] { return Sent(NC_NVR_DOWNPKG_REQ).size() >= 2; }));
    req = Sent(NC_NVR_DOWNPKG_REQ).back().body;
    ASSERT_EQ(req.size(), 1041u);
    EXPECT_EQ(req[0], 0) << "no address";
    EXPECT_EQ(req[1024] & req[1025] & req[1026] & req[1027], 0xFF) << "command 0xFFFFFFFF";
    EXPECT_FALSE(ua::IsVisible(h, "progress"));
    EXPECT_TRUE(ua::IsEnabled(h, "radiobtnlocal"));

    // Again to the end: the NVR's version notice follows and a newer package starts at once.
    ASSERT_TRUE(ua::Click(h, "btnupgrade"));
    ASSERT_TRUE(PumpUntil([&] { return closed; })) << "the window did not close";
    EXPECT_TRUE(questions.empty());
    ASSERT_EQ(Sent(NC_NVR_SYS_UPGRATE_REQ).size(), 1u);
    EXPECT_TRUE(disconnected);
    h = nullptr;
}

}  // namespace
