// The configuration dialog of a device, driven by clicks and typing, with the NVR's requests
// answered and recorded by the opener's hooks.
#include "client/devicecfg/tests/dvs_cfg_fake_nvr.h"

#include "client/devicecfg/dvs_osd_preview.h"
#include "nvrlink/core/nclib_wm.h"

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

    // The name edit refuses the space and the marks of a name as they are typed.
    TypeName("gate east!");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_DVS_NAME"), "gateeast");
    TypeName("gate_east");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    // Written by hand: channel address of device 1, type 0, length 119, the block as loaded
    // with only the name field changed, then zero filling.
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
        // The refused field has been focused, and the message stays while nobody moves on.
        Wait(3000);
        EXPECT_TRUE(ua::IsVisible(h, "Animate_tip")) << r.name << " " << r.restore;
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

// The options offered by device kind, all thirteen in the order of the page table.
TEST_F(DvsCfgDialog, TheOptionsShownFollowTheDeviceKindAndCounts) {
    const char* options[] = {"baseconfig",   "netconfig",   "mainvideo", "assistvideo", "audiocoding",
                             "osdparam",     "alarmconfig", "comparam",  "ptzconfig",   "mobilemeasuring",
                             "imagemasking", "dvs_dns",     "dvs_ntp"};
    const struct {
        const char* type;
        uint8_t secondStream;
        const char* shown;  // one mark per option: 1 shown, 0 hidden
    } rows[] = {
        {"VX-IPC", 1, "1111111111111"},
        {"VX-IPC", 0, "1110111111111"},
        {"ONVIF", 1, "1111100000000"},
        // A model without base and network settings.
        {"VX-IPC-LITE", 1, "0011100001011"},
    };
    for (const auto& r : rows) {
        nvr.typeText = r.type;
        nvr.secondStream = r.secondStream;
        Open();
        std::string shown;
        for (const char* o : options) shown += ua::IsVisible(h, o) ? '1' : '0';
        EXPECT_EQ(shown, r.shown) << r.type << " " << int(r.secondStream);
        DestroyWindow(h);
        ua::PumpMessages();
        delete dlg;
        dlg = nullptr;
        h = nullptr;
    }
}

// Each selector entry shows the online camera's icon before its label.
TEST_F(DvsCfgDialog, TheSelectorShowsTheCameraIconBeforeTheChannel) {
    Open();
    const RECT combo = ua::FindControl(h, "dvsSelect")->GetPos();
    corvane::win32::Image img;
    ASSERT_TRUE(ua::Capture(h, &img));
    ASSERT_LE(combo.bottom, img.height);
    ASSERT_LE(combo.left + 24, img.width);
    // The icon is drawn blue; the label and the frame are not.
    int blue = 0;
    for (int y = combo.top; y < combo.bottom; ++y)
        for (int x = combo.left; x < combo.left + 24; ++x) {
            const uint32_t p = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
            const int r = int(p >> 16 & 0xFF), b = int(p & 0xFF);
            if (b > 150 && b - r > 100) ++blue;
        }
    EXPECT_GT(blue, 4);
}

TEST_F(DvsCfgDialog, AnOnvifDeviceShowsItsModelAndIsRenamedThroughTheNvrWithoutTheNameChecks) {
    nvr.typeText = "ONVIF";
    nvr.version = 12812;
    std::memcpy(&nvr.baseExt[258], "ONVIF-DOME", 10);
    std::memcpy(&nvr.chnRecord[26], "lobby", 5);
    Open();
    EXPECT_TRUE(ua::IsVisible(h, "IDC_HOR_CHNNAL_NAME"));
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_CHNAL_NAME"), "lobby");
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_EDIT_DVS_NAME")) << "the NVR names an ONVIF device";
    EXPECT_TRUE(ua::IsVisible(h, "IDC_HOR_DVS_MODEL"));
    EXPECT_EQ(ua::GetText(h, "IDC_STATIC_DVS_MODEL"), "ONVIF-DOME");
    for (const char* row : {"IDC_HOR_ALARM_INPUT_NUM", "IDC_HOR_ALARM_OUTPUT_NUM", "IDC_HOR_ALARM_RESTORE_TIME"})
        EXPECT_FALSE(ua::IsVisible(h, row)) << row;
    EXPECT_FALSE(ua::IsVisible(h, "IDC_COMBO_VEDIO_SHOW_MODE"));

    ASSERT_TRUE(ua::Click(h, "IDC_EDIT_CHNAL_NAME"));
    ua::EraseText(h, "IDC_EDIT_CHNAL_NAME");
    ua::TypeText("hall 2");
    Save();
    ASSERT_EQ(nvr.renames.size(), 1u);
    EXPECT_EQ(nvr.renames[0].first, (std::vector<uint8_t>{1, 2, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(nvr.renames[0].second, "hall2");
    EXPECT_TRUE(nvr.sent.empty()) << "the base block is not written";
    Save();
    EXPECT_EQ(nvr.renames.size(), 1u) << "an unchanged name is not sent again";

    // On an NVR before 12811 the checks apply and the alarm rows show; no model row before 12812.
    DestroyWindow(h);
    ua::PumpMessages();
    delete dlg;
    nvr.version = 12810;
    Open();
    EXPECT_TRUE(ua::IsVisible(h, "IDC_HOR_ALARM_RESTORE_TIME"));
    EXPECT_FALSE(ua::IsVisible(h, "IDC_HOR_DVS_MODEL"));
}

TEST_F(DvsCfgDialog, TheVideoShowModeIsReadAndWrittenWhereTheDeviceOffersIt) {
    nvr.cameraExt[0][0] = 2;
    nvr.showModeCaps = 0x01;
    Open();
    ASSERT_TRUE(ua::IsVisible(h, "IDC_COMBO_VEDIO_SHOW_MODE"));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_VEDIO_SHOW_MODE"), LangStr(10565));
    MoveCombo(h, "IDC_COMBO_VEDIO_SHOW_MODE", -1);
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    std::vector<uint8_t> mode(12, 0);
    mode[0] = 1;
    EXPECT_EQ(nvr.sent[0], WriteBody(0, 30, 12, mode));
    Save();
    EXPECT_EQ(nvr.sent.size(), 1u);

    // Without the device's word, and before 12813, the combo stays hidden.
    DestroyWindow(h);
    ua::PumpMessages();
    delete dlg;
    nvr.showModeCaps = 0;
    Open();
    EXPECT_FALSE(ua::IsVisible(h, "IDC_COMBO_VEDIO_SHOW_MODE"));
    Save();
    EXPECT_EQ(nvr.sent.size(), 1u);
}

TEST_F(DvsCfgDialog, TheDialogClosesWhenItsNvrIsDisconnected) {
    Open();
    nvr.setResult = 43013;
    TypeName("gate");
    Save();
    ASSERT_TRUE(ua::IsVisible(h, "Animate_tip"));
    ::SendMessageA(h, WM_NCLIB_DISC_OSP_NTY, 0, 1);
    ua::PumpMessages();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_TRUE(nvr.closed);
}

// A timer that runs out on "btnclosewin" closes the dialog; the pages' own control timers
// leave it open.
TEST_F(DvsCfgDialog, TheCloseTimerClosesTheDialogAndOtherControlTimersDoNot) {
    Open();
    CPaintManagerUI* pm = ua::ManagerOf(h);
    auto* root = static_cast<CContainerUI*>(pm->GetRoot());
    auto* other = new CButtonUI;
    other->SetName("dvs_other_timer");
    auto* closer = new CButtonUI;
    closer->SetName("btnclosewin");
    root->Add(other);
    root->Add(closer);
    ASSERT_TRUE(pm->SetTimer(other, 7, 100));
    ua::AdvanceClock(250);
    ua::PumpMessages();
    ASSERT_TRUE(::IsWindow(h));
    EXPECT_FALSE(nvr.closed);
    ASSERT_TRUE(pm->SetTimer(closer, 7, 100));
    ua::AdvanceClock(150);
    ua::PumpMessages();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_TRUE(nvr.closed);
}

TEST_F(DvsCfgDialog, ANewLanguageRewritesTheItemsThePagesFilledThemselves) {
    constexpr int kEnglish = 3, kRussian = 9;
    Open();
    ASSERT_TRUE(ua::Click(h, "alarmconfig"));
    ua::PumpMessages();
    ASSERT_EQ(ua::GetText(h, "IDC_COMBO_OUTPUTALARMCHN1"), LangStr(11124));
    const std::string english = LangStr(11124);
    CPaintManagerUI::SetLanguage(kRussian);
    ::SendMessageA(h, UIMSG_LANGUAGE_CHANGED, 0, 0);
    const std::string russian = CPaintManagerUI::GetLangString(11124);
    ASSERT_NE(russian, english);
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_OUTPUTALARMCHN1"), russian);
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_INPUTALARMCHN1"), std::string(CPaintManagerUI::GetLangString(11121)) + " 1");
    CPaintManagerUI::SetLanguage(kEnglish);
    ::SendMessageA(h, UIMSG_LANGUAGE_CHANGED, 0, 0);
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_OUTPUTALARMCHN1"), english);
}

TEST(OsdEdit, TheTextIsKeptAsThreeLinesSplitAtTheFirstTwoLineFeeds) {
    const struct {
        const char* text;
        const char* lines[3];
    } cases[] = {{"one", {"one", "", ""}},
                 {"one\ntwo", {"one", "two", ""}},
                 {"one\ntwo\nthree\nfour", {"one", "two", "three\nfour"}},
                 {"\n\n", {"", "", ""}},
                 {"", {"", "", ""}}};
    for (const auto& c : cases) {
        COsdEditUI edit;
        edit.SetText(c.text);
        for (int i = 0; i < COsdEditUI::kLines; ++i) EXPECT_EQ(edit.Line(i), c.lines[i]) << c.text << " line " << i;
        EXPECT_EQ(edit.GetInterface("Edit"), &edit);
    }
}

}  // namespace
