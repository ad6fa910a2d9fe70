// The configuration dialog of a device, driven by clicks and typing, with the NVR's requests
// answered and recorded by the opener's hooks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/devicecfg/dvs_cfg_dlg.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

constexpr uint32_t kTagCam1 = 1u << 16 | 0u << 8 | 1u;

// The NVR as the hooks see it: one camera, its base block, and the writes it got.
struct TFakeNvr {
    std::vector<uint8_t> base = std::vector<uint8_t>(119, 0);
    bool online = true;
    int setResult = 0;
    std::vector<std::vector<uint8_t>> sent;
    std::vector<int> readTypes;
    bool closed = false;
    TFakeNvr() {
        for (size_t i = 0; i < base.size(); ++i) base[i] = uint8_t(0x40 + i % 64);
        base[5] = 4;
        base[6] = 2;
        std::memset(&base[9], 0, 33);
        std::memcpy(&base[9], "nvrsim-cam1", 11);
        base[44] = 10;
        base[45] = 0;
        std::memset(&base[46], 0, 65);
        std::memcpy(&base[46], "V2.1.0", 6);
    }
};

TDvsCfgEnv EnvOf(TFakeNvr& nvr) {
    TDvsCfgEnv env;
    env.nvrReady = [](uint8_t ins) { return ins == 1; };
    env.nvrVersion = [](uint8_t) { return 13000u; };
    env.getConfig = [&nvr](uint8_t, const uint8_t*, uint8_t type, void* buf, uint32_t size) {
        nvr.readTypes.push_back(type);
        if (type != 0 || size < nvr.base.size()) return 1;
        std::memcpy(buf, nvr.base.data(), nvr.base.size());
        return 0;
    };
    env.sendConfig = [&nvr](uint8_t, const uint8_t* body, uint32_t len) {
        nvr.sent.emplace_back(body, body + len);
        return nvr.setResult;
    };
    env.channels = [&nvr](uint8_t) {
        return nvr.online ? std::vector<TDvsCfgChannel>{{kTagCam1, "01 nvrsim-cam1"}} : std::vector<TDvsCfgChannel>{};
    };
    env.device = [&nvr](uint8_t, uint8_t dev, TDvsCfgDevice* out) {
        if (dev != 1) return false;
        out->typeText = "VX-IPC";
        out->name = "nvrsim-cam1";
        out->online = nvr.online;
        return true;
    };
    env.errorText = [](uint32_t code) { return "refused " + std::to_string(code); };
    env.closed = [&nvr] { nvr.closed = true; };
    return env;
}

// The balloon shows the text (it wraps it and puts its icon before it).
bool Says(HWND h, const char* balloon, const std::string& text) {
    std::string shown = ua::GetText(h, balloon);
    std::string plain;
    for (char c : shown)
        if (c != '\n') plain += c;
    return plain.find(text) != std::string::npos;
}

class DvsCfgDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corvane::win32::SelectBackend("headless");
        corvane::win32::UseTestClock();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    void Open() {
        dlg = new CDvsCfgDlg(EnvOf(nvr));
        dlg->SetTarget(1, 1);
        h = dlg->Create(nullptr, "dvscfg", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
    }
    void TearDown() override {
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
        delete dlg;  // the dialog leaves its deletion to its owner, the launcher in the program
    }
    void TypeName(const std::string& text) {
        ASSERT_TRUE(ua::Click(h, "IDC_EDIT_DVS_NAME"));
        ua::PressKey(VK_END);
        for (int i = 0; i < 33; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    void Save() {
        ASSERT_TRUE(ua::Click(h, "save"));
        ua::PumpMessages();
    }
    TFakeNvr nvr;
    CDvsCfgDlg* dlg = nullptr;
    HWND h = nullptr;
};

TEST_F(DvsCfgDialog, TheBasePageShowsTheDevicesBlockAndSavesTheChangedNameOnce) {
    Open();
    EXPECT_EQ(dlg->CurrentPage(), 0);
    EXPECT_TRUE(ua::IsVisible(h, "base_config"));
    EXPECT_FALSE(ua::IsVisible(h, "net_config"));
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_DVS_NAME"), "nvrsim-cam1");
    EXPECT_EQ(ua::GetText(h, "IDC_STATIC_DVS_VERSION2"), "V2.1.0");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_ALARM_INPUT_NUM"), "4");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_ALARM_RESTORE_TIME"), "10");

    TypeName("gate east");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    // Written by hand: channel address of device 1, type 0, length 119, the block as loaded
    // with only the name field changed (inner space as underscore), then zero filling.
    std::vector<uint8_t> golden = {1, 2, 0, 0, 1, 0, 0, 0, 0, 119, 0};
    std::vector<uint8_t> block = nvr.base;
    std::memset(&block[9], 0, 33);
    std::memcpy(&block[9], "gate_east", 9);
    golden.insert(golden.end(), block.begin(), block.end());
    golden.resize(1024, 0);
    EXPECT_EQ(nvr.sent[0], golden);
    EXPECT_TRUE(ua::IsVisible(h, "AnimateSuc_tip"));
    EXPECT_TRUE(Says(h, "AnimateSuc_tip", LangStr(29112)));

    // The edit shows the name as saved; saved again without a change, nothing goes out.
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_DVS_NAME"), "gate_east");
    Save();
    EXPECT_EQ(nvr.sent.size(), 1u);
}

TEST_F(DvsCfgDialog, InvalidInputIsRefusedBesideItsFieldAndNothingIsSent) {
    Open();
    const struct {
        const char* name;
        const char* restore;
        int text;
        const char* field;
    } rows[] = {
        {"   ", "10", 10561, "IDC_EDIT_DVS_NAME"},
        {".cam", "10", 10562, "IDC_EDIT_DVS_NAME"},
        {"-cam", "10", 10562, "IDC_EDIT_DVS_NAME"},
        {"cam", "2", 10563, "IDC_EDIT_ALARM_RESTORE_TIME"},
        {"cam", "301", 10563, "IDC_EDIT_ALARM_RESTORE_TIME"},
    };
    for (const auto& r : rows) {
        TypeName(r.name);
        ASSERT_TRUE(ua::Click(h, "IDC_EDIT_ALARM_RESTORE_TIME"));
        ua::PressKey(VK_END);
        for (int i = 0; i < 4; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(r.restore);
        Save();
        EXPECT_TRUE(nvr.sent.empty()) << r.name << " " << r.restore;
        EXPECT_TRUE(Says(h, "Animate_tip", LangStr(r.text))) << r.name << " " << r.restore;
    }
    // The edges of the restore time and a dot inside the name are accepted.
    TypeName("cam.2");
    ASSERT_TRUE(ua::Click(h, "IDC_EDIT_ALARM_RESTORE_TIME"));
    ua::PressKey(VK_END);
    for (int i = 0; i < 4; ++i) ua::PressKey(VK_BACK);
    ua::TypeText("300");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    EXPECT_EQ(nvr.sent[0][11 + 44] | nvr.sent[0][11 + 45] << 8, 300);
}

TEST_F(DvsCfgDialog, ARefusalOfTheNvrStaysInTheErrorBalloonAndTheNextSaveTriesAgain) {
    Open();
    nvr.setResult = 43013;
    TypeName("gate");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    EXPECT_TRUE(ua::IsVisible(h, "Animate_tip"));
    EXPECT_TRUE(Says(h, "Animate_tip", "refused 43013"));
    EXPECT_FALSE(ua::IsVisible(h, "AnimateSuc_tip"));
    // Another failure shows the page's own text; the loaded copy still differs, so it is sent.
    nvr.setResult = 1;
    Save();
    ASSERT_EQ(nvr.sent.size(), 2u);
    EXPECT_TRUE(Says(h, "Animate_tip", LangStr(29116)));
    nvr.setResult = 0;
    Save();
    EXPECT_EQ(nvr.sent.size(), 3u);
}

TEST_F(DvsCfgDialog, WithNoOnlineChannelTheDialogClosesAtOnce) {
    nvr.online = false;
    Open();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_TRUE(nvr.closed);
    EXPECT_TRUE(nvr.readTypes.empty());
}

}  // namespace
