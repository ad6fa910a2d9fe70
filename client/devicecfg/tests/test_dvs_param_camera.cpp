// The PTZ page of the configuration dialog, driven by clicks, the keyboard and typing: the
// current entry of each camera input shown and edited, the protocols' address ranges, and
// each changed input written with its own channel byte.
#include "client/devicecfg/tests/dvs_cfg_fake_nvr.h"

#include <atomic>

#include "testing/support/test_support.h"

namespace {

using namespace dvscfg_test;

// The list order of the protocols: SONY 0, PELCO_D 2, AB 7.
constexpr int kSony = 0, kPelcoD = 2, kAb = 7;
// Offsets of the current entry (entry 2) of the fake's blocks.
constexpr size_t kEntry = 18 + 2 * 39;

class DvsCameraPage : public DvsCfgDialog {
public:
    void OpenPtz() {
        nvr.sent.clear();
        Open();
        ASSERT_TRUE(ua::Click(h, "ptzconfig"));
        ua::PumpMessages();
        ASSERT_EQ(dlg->CurrentPage(), 8);
        ASSERT_TRUE(WaitRead()) << "the camera records do not come";
    }
    // The records are read away from the window thread; the busy sign goes when they came.
    bool WaitRead() {
        return corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return !ua::IsVisible(h, "camera_settings_busy");
            },
            20000);
    }
    // Moves the protocol list from its selection to the item at index to.
    void ChooseProtocol(int to) {
        auto* combo = dynamic_cast<CComboUI*>(ua::FindControl(h, "IDC_COMBO_CAMER_TYPE"));
        ASSERT_NE(combo, nullptr);
        MoveCombo(h, "IDC_COMBO_CAMER_TYPE", to - combo->GetCurSel());
    }
    void TypeAddress(const char* text) {
        ASSERT_TRUE(ua::Click(h, "IDC_EDIT_ADDRNO"));
        ua::PressKey(VK_END);
        for (int i = 0; i < 4; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(text);
        ua::PumpMessages();
    }
};

TEST_F(DvsCameraPage, ShowsTheCurrentEntryOfEachInputAndSendsNothingUnchanged) {
    OpenPtz();
    EXPECT_EQ(nvr.cameraReadsOnWindowThread, 0) << "the window thread waited for the NVR";
    EXPECT_TRUE(ua::IsVisible(h, "camera_1"));
    EXPECT_TRUE(ua::IsVisible(h, "camera_2"));
    EXPECT_FALSE(ua::IsVisible(h, "camera_3"));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_CAMER_TYPE"), "PELCO_D");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_ADDRNO"), "12");
    EXPECT_FALSE(ua::IsVisible(h, "IDC_EDIT_CAMERA_NAME"));
    EXPECT_FALSE(ua::IsVisible(h, "IDC_COMBO_COM_NO"));
    KeepScreen(h, "ptz_page.png");
    Save();
    EXPECT_TRUE(nvr.sent.empty());
}

// A slow NVR: the page shows its busy sign with the fields waiting and saves nothing until
// the records come; then they show.
TEST_F(DvsCameraPage, WhileTheNvrIsSlowTheBusySignShowsAndNothingIsSaved) {
    std::atomic<bool> release{false};
    // The NVR answers in the end, also when the test stops early.
    struct TRelease {
        std::atomic<bool>& flag;
        ~TRelease() { flag = true; }
    } releaseAtEnd{release};
    extraEnv = [&](TDvsCfgEnv& env) {
        auto inner = env.getConfig;
        env.getConfig = [inner, &release](uint8_t ins, const uint8_t* addr, uint8_t type, void* buf, uint32_t size) {
            if (type == 23) corvane_test::WaitUntil([&] { return release.load(); }, 20000);
            return inner(ins, addr, type, buf, size);
        };
    };
    nvr.sent.clear();
    Open();
    ASSERT_TRUE(ua::Click(h, "ptzconfig"));
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(h, "camera_settings_busy"));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_EDIT_ADDRNO"));
    Save();
    EXPECT_TRUE(nvr.sent.empty());
    release = true;
    ASSERT_TRUE(WaitRead());
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_EDIT_ADDRNO"));
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_ADDRNO"), "12");
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_CAMER_TYPE"), "PELCO_D");
}

TEST_F(DvsCameraPage, AddressesOutsideTheProtocolsRangeAreRefused) {
    const struct {
        int protocol;
        const char* address;
        int low, high;  // 0, 0: accepted
    } rows[] = {{kPelcoD, "255", 1, 254}, {kAb, "65", 1, 64}, {kPelcoD, "0", 1, 254}, {kSony, "200", 0, 0}};
    for (const auto& r : rows) {
        OpenPtz();
        ChooseProtocol(r.protocol);
        TypeAddress(r.address);
        Save();
        if (r.low) {
            EXPECT_TRUE(nvr.sent.empty()) << r.address;
            char text[256];
            std::snprintf(text, sizeof text, LangStr(11317), r.low, r.high);
            EXPECT_TRUE(Says(h, "Animate_tip", text)) << ua::GetText(h, "Animate_tip");
        } else {
            ASSERT_EQ(nvr.sent.size(), 1u) << r.address;
            std::vector<uint8_t> block = nvr.camera[0];
            block[kEntry + 1] = 1;
            block[kEntry + 2] = 200;
            EXPECT_EQ(nvr.sent[0], WriteBody(0, 23, 642, block));
            EXPECT_TRUE(Says(h, "AnimateSuc_tip", LangStr(29112)));
        }
        TearDown();
        dlg = nullptr;
        h = nullptr;
    }
}

TEST_F(DvsCameraPage, TypedAddressesStopAt255AndAnEmptyOneIsRefused) {
    OpenPtz();
    TypeAddress("300");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_ADDRNO"), "255");
    TypeAddress("");
    Save();
    EXPECT_TRUE(nvr.sent.empty());
    EXPECT_TRUE(Says(h, "Animate_tip", LangStr(11315))) << ua::GetText(h, "Animate_tip");
}

TEST_F(DvsCameraPage, OnlyTheChangedInputIsWrittenWithItsOwnChannelByte) {
    OpenPtz();
    ASSERT_TRUE(ua::Click(h, "camera_2"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_ADDRNO"), "12");
    TypeAddress("33");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    std::vector<uint8_t> block = nvr.camera[1];
    block[kEntry + 2] = 33;
    EXPECT_EQ(nvr.sent[0], WriteBody(1, 23, 642, block));
}

TEST_F(DvsCameraPage, TheDomeModelsOfferPelcoPAloneAndExtraInputsStayOutOfTheTabs) {
    nvr.typeText = "VX-SD200-H";
    nvr.cameraInputs = 9;
    OpenPtz();
    auto* combo = dynamic_cast<CComboUI*>(ua::FindControl(h, "IDC_COMBO_CAMER_TYPE"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 1);
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_CAMER_TYPE"), "PELCO_P");
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(ua::IsVisible(h, ("camera_" + std::to_string(i)).c_str())) << i;
    ASSERT_TRUE(ua::Click(h, "camera_7"));
    ua::PumpMessages();
    EXPECT_EQ(std::count(nvr.readTypes.begin(), nvr.readTypes.end(), 23), 7);
    TearDown();
    for (const char* type : {"ONVIF", "VX-IPC-LITE"}) {
        nvr.typeText = type;
        Open();
        EXPECT_FALSE(ua::IsVisible(h, "ptzconfig")) << type;
        TearDown();
    }
    dlg = nullptr;
    h = nullptr;
}

TEST_F(DvsCameraPage, ARefusalOfTheNvrShowsInTheErrorBalloonAndTheSaveCanBeRepeated) {
    nvr.setResult = 43013;
    OpenPtz();
    TypeAddress("40");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    EXPECT_TRUE(Says(h, "Animate_tip", "refused 43013")) << ua::GetText(h, "Animate_tip");
    EXPECT_FALSE(ua::IsVisible(h, "AnimateSuc_tip"));
    nvr.setResult = 0;
    Save();
    EXPECT_EQ(nvr.sent.size(), 2u) << "the refused change is not sent again";
}

}  // namespace
