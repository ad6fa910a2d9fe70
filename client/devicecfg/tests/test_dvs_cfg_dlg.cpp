// The configuration dialog of a device, driven by clicks and typing, with the NVR's requests
// answered and recorded by the opener's hooks.
#include "client/devicecfg/tests/dvs_cfg_fake_nvr.h"

namespace {

using namespace dvscfg_test;

TEST_F(DvsCfgDialog, TheBasePageShowsTheDevicesBlockAndSavesTheChangedNameOnce) {
    Open();
    EXPECT_EQ(dlg->CurrentPage(), 0);
    EXPECT_TRUE(ua::IsVisible(h, "base_config"));
    EXPECT_FALSE(ua::IsVisible(h, "net_config"));
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_DVS_NAME"), "nvrsim-cam1");
    EXPECT_EQ(ua::GetText(h, "IDC_STATIC_DVS_TYPE2"), "VX-IPC");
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
    // The edges of the restore time and a dot inside the name are accepted; the restore
    // time takes digits only.
    TypeName("cam.2");
    ASSERT_TRUE(ua::Click(h, "IDC_EDIT_ALARM_RESTORE_TIME"));
    ua::PressKey(VK_END);
    for (int i = 0; i < 4; ++i) ua::PressKey(VK_BACK);
    ua::TypeText("3s0s0");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_ALARM_RESTORE_TIME"), "300");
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
