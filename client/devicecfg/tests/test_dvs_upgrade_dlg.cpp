// The firmware upgrade of front-end devices: the package checks and the notice's layout, and
// the dialog driven by clicks over a fake NVR (types and devices offered, the questions before
// the request, the block after a refusal and its countdown on the button).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "client/devicecfg/dvs_upgrade_dlg.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/nclib_wm.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

TEST(DvsUpgradeRules, PackageNamesAgainstTheDeviceType) {
    const struct {
        const char* path;
        const char* type;
        bool name, device;
    } cases[] = {
        {"/pkg/NVS_2.1.img", "VX-NVS2000", true, true},
        {"/pkg/nvs_2.1.img", "", false, true},             // no type chosen
        {"/pkg/ipc_2.1.tar", "VX-NVS2000", false, false},  // another model's package
        {"/pkg/ENC-2.1.tar", "VX-NVS2000", true, true},    // the group's second key
        {"/pkg/ipc_hd.img", "IPC-HD100", true, true},
        {"/pkg/ipc_sd.img", "IPC-HD100", false, true},  // the HD row wants its key too
        {"/pkg/any.PKG", "IPC-HD100", true, true},      // only images and archives are named
        {"C:\\pkg\\IPC_3.img", "IPC-100", true, true},  // a path with backslashes
        {"/pkg/x.img", "PLAINCAM", true, true},         // a type in no group
        {"/pkg/dec_1.img", "DEC-4", true, true},
        {"/pkg/nvs_1.img", "DEC-4", true, false},  // the device table's own group
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckPackageName(c.path, c.type), c.name) << c.path << " " << c.type;
        EXPECT_EQ(PackageFitsDevice(c.path, c.type), c.device) << c.path << " " << c.type;
    }
    EXPECT_EQ(DvsVersionTail("V2.1.130720"), "130720");
    EXPECT_EQ(DvsVersionTail("130720"), "130720");
    EXPECT_EQ(DvsPackageFileName("C:\\a\\b.img"), "b.img");
}

TEST(DvsUpgradeRules, TheNoticeLayout) {
    TDvsUpdateNty nty;
    EXPECT_TRUE(nty.AddDevice(7));
    EXPECT_TRUE(nty.AddDevice(9));
    EXPECT_FALSE(nty.AddDevice(0));
    nty.SetPath("/ramdisk/" + std::string(80, 'p'));
    nty.SetType("IPC-HD100");
    nty.SetStart(true);
    std::vector<uint8_t> want(611, 0);
    want[0] = 7;
    want[4] = 9;
    std::memcpy(&want[512], "/ramdisk/", 9);
    std::memset(&want[521], 'p', 64 - 9);  // cut to 64 bytes and its end
    std::memcpy(&want[577], "IPC-HD100", 9);
    want[610] = 1;
    EXPECT_EQ(std::vector<uint8_t>(nty.abyData, nty.abyData + 611), want);
    for (int i = 2; i < 128; ++i) nty.AddDevice(uint8_t(i + 10));
    EXPECT_EQ(nty.DeviceCount(), 128u);
    EXPECT_FALSE(nty.AddDevice(200)) << "the table is full";
}

TEST(DvsUpgradeRules, ThePackageDateIsItsDayInLocalTime) {
    const std::string path = ::testing::TempDir() + "/dated.img";
    std::ofstream(path) << "x";
    struct tm day {};
    day.tm_year = 2024 - 1900;
    day.tm_mon = 2;
    day.tm_mday = 5;
    day.tm_hour = 12;
    day.tm_isdst = -1;
    const utimbuf t{std::mktime(&day), std::mktime(&day)};
    ASSERT_EQ(::utime(path.c_str(), &t), 0);
    EXPECT_EQ(GetFileDate(path), "240305");
    EXPECT_EQ(GetFileDate(path + ".missing"), "");
}

// The NVR as the dialog sees it: its channels and the requests it was given.
struct TFakeUpgradeNvr {
    std::vector<TDvsUpgradeChannel> chns = {
        {1, 0, "Gate", "IPC-HD100", true}, {2, 0, "Hall", "IPC-HD100", true}, {3, 0, "Yard", "VX-NVS2000", true},
        {4, 0, "Rtsp", "RTSP", true},      {5, 0, "Onvif", "ONVIF", true},    {6, 0, "Off", "DEC-4", false},
    };
    std::string version = "V2.1.130720";
    int updates = 0;
    std::vector<std::string> asked;
    bool answerYes = true;
    std::string chosen;
    std::vector<uint8_t> params;
};

TDvsUpgradeEnv EnvOf(TFakeUpgradeNvr& nvr) {
    TDvsUpgradeEnv env;
    env.nvrReady = [](uint8_t) { return true; };
    env.nvrVersion = [](uint8_t) { return 13000u; };
    env.channelClass = [&nvr](uint8_t) { return int(nvr.chns.size()) - 1; };
    env.channel = [&nvr](uint8_t, int no, TDvsUpgradeChannel* out) {
        if (no < 0 || no >= int(nvr.chns.size())) return false;
        *out = nvr.chns[size_t(no)];
        return true;
    };
    env.deviceType = [&nvr](uint8_t, uint8_t dev, std::string* type) {
        for (const auto& c : nvr.chns)
            if (c.dev == dev) *type = c.type;
        return !type->empty();
    };
    env.deviceVersion = [&nvr](uint8_t, uint8_t, uint8_t, std::string* version) {
        *version = nvr.version;
        return 0;
    };
    env.setUpgradeParam = [&nvr](uint8_t, uint8_t v) {
        nvr.params.push_back(v);
        return 0;
    };
    env.dvsUpdate = [&nvr](uint8_t) {
        nvr.updates++;
        return 0;
    };
    env.ask = [&nvr](const std::string& text, const std::string&, UINT) {
        nvr.asked.push_back(text);
        return nvr.answerYes;
    };
    env.chooseFile = [&nvr](HWND) { return nvr.chosen; };
    return env;
}

class DvsUpgradeDlg : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corvane::win32::SelectBackend("headless");
        corvane::win32::UseTestClock();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    void Open(uint8_t preselect) {
        dlg = new CDvsUpgrade(EnvOf(nvr), 1, preselect);
        h = dlg->Create(nullptr, "DvsUpgrade", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(Settled());
    }
    // The fake's answers come from the asker's thread: the dialog has taken them.
    bool Settled() {
        return PumpUntil([&] { return !dlg->Reading(); });
    }
    static bool PumpUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ua::PumpMessages();
        }
        ua::PumpMessages();
        return true;
    }
    void TearDown() override {
        // Closed by its button, so that the switch of its close is answered before the fake goes.
        if (h && ::IsWindow(h) && ua::Click(h, "btnclose")) {
            EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(h); }));
        }
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
        delete dlg;
    }
    std::vector<std::string> Types() {
        std::vector<std::string> out;
        auto* combo = dynamic_cast<CComboUI*>(ua::FindControl(h, "combodvstype"));
        for (int i = 0; combo && i < combo->GetCount(); ++i) out.push_back(combo->GetItemAt(i)->GetText().GetData());
        return out;
    }
    CListUI* List() { return dynamic_cast<CListUI*>(ua::FindControl(h, "listdvsupgrade")); }
    CListTextElementUI* Row(int i) { return dynamic_cast<CListTextElementUI*>(List()->GetItemAt(i)); }
    // A click on the row's check box, at the left of its first column.
    void TickRow(int i) {
        const RECT r = Row(i)->GetPos();
        ASSERT_TRUE(ua::ClickAt(h, {r.left + 8, (r.top + r.bottom) / 2}));
        ua::PumpMessages();
    }
    void Choose(const std::string& path) {
        nvr.chosen = path;
        ASSERT_TRUE(ua::Click(h, "btnfile"));
        ua::PumpMessages();
    }
    bool AllTicked() {
        auto* box = dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "checkall"));
        return box && box->GetCheck();
    }
    // The balloon shows the text (it wraps it with line breaks).
    bool BalloonSays(const std::string& text) {
        std::string plain;
        for (char c : ua::GetText(h, "Animate_tip"))
            if (c != '\n') plain += c;
        return ua::IsVisible(h, "Animate_tip") && plain.find(text) != std::string::npos;
    }
    std::string Package(const char* name) {
        const std::string path = ::testing::TempDir() + "/" + name;
        std::ofstream(path) << "firmware";
        return path;
    }

    TFakeUpgradeNvr nvr;
    CDvsUpgrade* dlg = nullptr;
    HWND h = nullptr;
};

// Only online devices of other kinds than "RTSP" and "ONVIF" are offered, each type once; the
// preselected device's type is chosen with all its devices ticked.
TEST_F(DvsUpgradeDlg, TheTypesOfOnlineDevicesAndThePreselectedDevice) {
    Open(3);
    EXPECT_EQ(Types(), (std::vector<std::string>{"IPC-HD100", "VX-NVS2000"}));
    EXPECT_EQ(ua::GetText(h, "combodvstype"), "VX-NVS2000");
    ASSERT_EQ(List()->GetCount(), 1);
    EXPECT_STREQ(Row(0)->GetText(0), "Yard");
    EXPECT_STREQ(Row(0)->GetText(2), "130720");
    EXPECT_TRUE(Row(0)->IsChecked());
    EXPECT_EQ(dlg->Record().Device(0), 3);
    EXPECT_EQ(dlg->Record().DeviceCount(), 1u);
    EXPECT_FALSE(ua::IsEnabled(h, "btndvsupgrade")) << "no package yet";
}

// Unticking a row unticks "select all" and ticking it again ticks it; a package whose name
// fits enables the upgrade, which asks 29070 for two devices and sends the request; a
// cancelled file dialog disables it.
TEST_F(DvsUpgradeDlg, TwoDevicesAreAskedOnceAndTheRequestGoesOut) {
    Open(1);
    ASSERT_EQ(List()->GetCount(), 2);
    TickRow(1);
    EXPECT_FALSE(AllTicked());
    EXPECT_EQ(dlg->Record().DeviceCount(), 1u);
    TickRow(1);
    EXPECT_TRUE(AllTicked());
    EXPECT_EQ(dlg->Record().DeviceCount(), 2u);
    Choose(Package("ipc_hd_v3.img"));
    EXPECT_TRUE(nvr.asked.empty());
    EXPECT_TRUE(ua::IsEnabled(h, "btndvsupgrade"));
    ASSERT_TRUE(ua::Click(h, "btndvsupgrade"));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(nvr.asked, (std::vector<std::string>{LangStr(29070)}));
    EXPECT_EQ(nvr.updates, 1);
    EXPECT_EQ(dlg->Record().Type(), "IPC-HD100");
    // With CORVANE_UPDATE_SCREENS=1 the dialog's picture is kept as a fixture screenshot.
    if (std::getenv("CORVANE_UPDATE_SCREENS")) {
        EXPECT_TRUE(ua::Snapshot(h, std::string(DEVICECFG_SCREENS_DIR) + "/upgrade_dialog.png"));
    }
    Choose("");
    EXPECT_FALSE(ua::IsEnabled(h, "btndvsupgrade"));
}

// A package named for another model asks 29068 first, and No drops it; kept, the device check
// refuses it in the balloon with 29069 and nothing is sent. One device and a package no newer
// than its firmware asks 29067.
TEST_F(DvsUpgradeDlg, PackagesThatDoNotFitAreQuestionedOrRefused) {
    Open(1);
    nvr.answerYes = false;
    Choose(Package("nvs_v3.img"));
    EXPECT_EQ(nvr.asked, (std::vector<std::string>{LangStr(29068)}));
    EXPECT_EQ(ua::GetText(h, "editdvsfile"), "");
    nvr.answerYes = true;
    Choose(Package("nvs_v3.img"));
    ASSERT_TRUE(ua::Click(h, "btndvsupgrade"));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(nvr.updates, 0);
    char refused[256];
    std::snprintf(refused, sizeof refused, LangStr(29069), "IPC-HD100");
    EXPECT_TRUE(BalloonSays(refused));
    nvr.asked.clear();
    TickRow(1);                   // one device left: its firmware's date is compared
    nvr.version = "V2.1.991231";  // newer than any package written today
    Choose(Package("ipc_hd_v4.img"));
    ASSERT_TRUE(ua::Click(h, "btndvsupgrade"));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(nvr.asked, (std::vector<std::string>{LangStr(29067)}));
    EXPECT_EQ(nvr.updates, 1);
}

// The NVR refuses (51): the button is blocked with 29071 in the balloon and shows the seconds
// from 30 down to 2, then its caption again, 30 seconds on.
TEST_F(DvsUpgradeDlg, ARefusalBlocksTheButtonForThirtySeconds) {
    Open(1);
    Choose(Package("ipc_hd_v5.img"));
    ::SendMessage(h, WM_NCLIB_DVS_UPGRADE_RES, 51, 0);
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsEnabled(h, "btndvsupgrade"));
    EXPECT_TRUE(BalloonSays(LangStr(29071)));
    const std::string caption = LangStr(392);
    ua::AdvanceClock(1000);
    EXPECT_EQ(ua::GetText(h, "btndvsupgrade"), caption + "(30)");
    for (int i = 0; i < 28; ++i) ua::AdvanceClock(1000);
    EXPECT_EQ(ua::GetText(h, "btndvsupgrade"), caption + "(2)");
    EXPECT_FALSE(ua::IsEnabled(h, "btndvsupgrade"));
    ua::AdvanceClock(1000);
    EXPECT_EQ(ua::GetText(h, "btndvsupgrade"), caption);
    EXPECT_TRUE(ua::IsEnabled(h, "btndvsupgrade"));
    ASSERT_TRUE(ua::Click(h, "btnclose"));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); }));
    EXPECT_EQ(nvr.params, (std::vector<uint8_t>{3})) << "parameter 64 is 3 on closing";
}

}  // namespace
