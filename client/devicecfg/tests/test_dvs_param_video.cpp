// The main video page of the configuration dialog, driven by clicks, the keyboard and typing:
// the encoder types and resolutions the device offers in both of their forms, the bit-rate
// checks, the picture sliders and the spacing of their applies, and what a save sends.
#include "client/devicecfg/tests/dvs_cfg_fake_nvr.h"

namespace {

using namespace dvscfg_test;

constexpr uint8_t kVideoEnc = 8, kSmooth = 28, kResSetting = 33;

class DvsVideoPage : public DvsCfgDialog {
public:
    void OpenVideo() {
        nvr.sent.clear();
        Open();
        ASSERT_TRUE(ua::Click(h, "mainvideo"));
        ua::PumpMessages();
        ASSERT_EQ(dlg->CurrentPage(), 2);
        nvr.sent.clear();
    }
    std::vector<std::string> Items(const char* name) {
        std::vector<std::string> out;
        auto* combo = dynamic_cast<CComboUI*>(ua::FindControl(h, name));
        for (int i = 0; combo && i < combo->GetCount(); ++i) out.push_back(combo->GetItemAt(i)->GetText().GetData());
        return out;
    }
    void TypeBitRate(const char* text) {
        ASSERT_TRUE(ua::Click(h, "IDC_EDIT_BITRATE"));
        ua::PressKey(VK_END);
        for (int i = 0; i < 6; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    // A press on the slider at that share of its width.
    void PressSlider(const char* name, double share) {
        CControlUI* slider = ua::FindControl(h, name);
        ASSERT_NE(slider, nullptr);
        const RECT r = slider->GetPos();
        ASSERT_TRUE(ua::ClickAt(h, POINT{LONG(r.left + share * (r.right - r.left)), (r.top + r.bottom) / 2}));
        ua::PumpMessages();
    }
    // The writes of one type, in order.
    std::vector<std::vector<uint8_t>> SentOf(uint8_t type) {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& b : nvr.sent)
            if (b.size() > 8 && b[8] == type) out.push_back(b);
        return out;
    }
};

TEST_F(DvsVideoPage, ShowsTheListFormAndSendsNothingUnchanged) {
    OpenVideo();
    EXPECT_TRUE(ua::IsVisible(h, "main_video_1"));
    EXPECT_TRUE(ua::IsVisible(h, "main_video_2"));
    EXPECT_FALSE(ua::IsVisible(h, "main_video_3"));
    EXPECT_TRUE(ua::IsSelected(h, "main_video_1"));
    EXPECT_EQ(Items("IDC_COMBO_ENCTYPE"), (std::vector<std::string>{"MJPEG", "H264", "H265"}));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_ENCTYPE"), "H264");
    // H264 has no free size on this device: no "Custom" item.
    EXPECT_EQ(Items("IDC_COMBO_RESOLUTION"), (std::vector<std::string>{"1920 * 1080", "1280 * 720", "704 * 576"}));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_RESOLUTION"), "1280 * 720");
    EXPECT_EQ(ua::GetText(h, "IDC_STATIC_BITRATE_RANGE"), "(64-8000)");
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_FRAMERATE"), "25");
    EXPECT_EQ(Items("IDC_COMBO_FRAMERATE").size(), 25u);
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_MAXKEYFRAM"), "50");
    EXPECT_EQ(ua::GetText(h, "IDC_STATIC_BRIGHTNESS2"), "128");
    EXPECT_EQ(ua::GetText(h, "IDC_STATIC_SATURATION2"), "192");
    EXPECT_EQ(ua::GetText(h, "IDC_STATIC_SHARPNESS2"), "2");
    EXPECT_FALSE(ua::IsVisible(h, "hor_smooth"));
    EXPECT_FALSE(ua::IsVisible(h, "IDC_BUTTON_RESET"));
    KeepScreen(h, "main_video_page.png");
    Save();
    EXPECT_TRUE(nvr.sent.empty());
    // H265 has: its free size shows as 1920 * 1200 and once more as "Custom".
    ASSERT_TRUE(ua::Click(h, "IDC_COMBO_ENCTYPE"));
    ua::PressKey(VK_DOWN);
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    ASSERT_EQ(ua::GetText(h, "IDC_COMBO_ENCTYPE"), "H265");
    EXPECT_EQ(Items("IDC_COMBO_RESOLUTION"), (std::vector<std::string>{"1920 * 1080", "1920 * 1200", LangStr(50088)}));
}

// The edits take what the device and the NVR allow: a key-frame interval typed past 250 is
// held at 250, a bit rate past the device's highest at that rate.
TEST_F(DvsVideoPage, TheEditsAreHeldToTheirRanges) {
    OpenVideo();
    const struct {
        const char* edit;
        const char* typed;
        const char* held;
    } kCases[] = {
        {"IDC_EDIT_MAXKEYFRAM", "900", "250"},
        {"IDC_EDIT_BITRATE", "9000", "8000"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.edit);
        CControlUI* edit = ua::FindControl(h, c.edit);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(ua::Click(h, edit));
        edit->SetText("");
        ua::TypeText(c.typed);
        ua::PumpMessages();
        EXPECT_EQ(ua::GetText(h, c.edit), c.held);
    }
}

TEST_F(DvsVideoPage, TheNvrSaysWhetherTheBitRateControlIsOffered) {
    for (uint8_t offered : {2, 0}) {
        SCOPED_TRACE(offered);
        nvr.bitRateCtrl = offered;
        OpenVideo();
        EXPECT_TRUE(ua::IsVisible(h, "bitratecontrol"));
        EXPECT_EQ(ua::IsEnabled(h, "IDC_COMBO_BITRATE_CONTROL"), offered == 2);
        TearDown();
        h = nullptr;
        dlg = nullptr;
    }
}

TEST_F(DvsVideoPage, ABitRateIsRoundedDownToSixtyFourAndEveryEncoderIsSent) {
    OpenVideo();
    TypeBitRate("1000");
    Save();
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_BITRATE"), "960");
    ASSERT_EQ(SentOf(kVideoEnc).size(), 2u);
    std::vector<uint8_t> block = nvr.video[0];
    block[1] = 960 & 0xFF;
    block[2] = 960 >> 8;
    EXPECT_EQ(SentOf(kVideoEnc)[0], WriteBody(0, kVideoEnc, 70, block));
    EXPECT_EQ(SentOf(kVideoEnc)[1], WriteBody(1, kVideoEnc, 70, nvr.video[1]));
    ASSERT_EQ(SentOf(kSmooth).size(), 2u);
    EXPECT_EQ(SentOf(kSmooth)[1], WriteBody(1, kSmooth, 8, nvr.smooth[1]));
    // The resolution setting goes back as it came: item 0 of the list.
    ASSERT_EQ(SentOf(kResSetting).size(), 2u);
    EXPECT_EQ(
        SentOf(kResSetting)[0],
        WriteBody(0, kResSetting, 10, std::vector<uint8_t>(nvr.resList[0].begin() + 2, nvr.resList[0].begin() + 12)));
    EXPECT_TRUE(Says(h, "AnimateSuc_tip", LangStr(29112)));
}

// The resolution setting goes in, the encoding block is refused: the refusal shows, the
// success balloon does not.
TEST_F(DvsVideoPage, ARefusedEncodingBlockAfterTheResolutionShowsNoSuccess) {
    nvr.refusedType = kVideoEnc;
    OpenVideo();
    TypeBitRate("1024");
    Save();
    EXPECT_EQ(SentOf(kResSetting).size(), 1u);
    EXPECT_EQ(SentOf(kVideoEnc).size(), 1u);
    EXPECT_TRUE(Says(h, "Animate_tip", "refused 43013"));
    EXPECT_FALSE(ua::IsVisible(h, "AnimateSuc_tip"));
}

TEST_F(DvsVideoPage, BitRatesOutsideTheDeviceRangeAreRefused) {
    // Below the lowest rate the save refuses; above the highest, or the NVR kind's ceiling, the
    // edit holds the typed rate at that value (and the save takes it).
    const struct {
        uint32_t version;
        const char* typed;
        int number, low, high;
        int32_t typeCode;
    } cases[] = {{13000, "40", 10729, 64, 8000, -1},
                 {13000, "9000", 0, 64, 8000, -1},
                 {12800, "40000", 0, 0, 32768, -1},
                 // The NVR kinds of set A and 20 and 33 take at most 8192.
                 {12800, "9000", 0, 0, 8192, 48},
                 {12800, "9000", 0, 0, 8192, 20},
                 {12800, "40000", 0, 0, 32768, 67}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " on type " + std::to_string(c.typeCode));
        nvr.version = c.version;
        nvr.typeCode = c.typeCode;
        OpenVideo();
        TypeBitRate(c.typed);
        if (c.number) {
            Save();
            char text[256];
            std::snprintf(text, sizeof text, LangStr(c.number), c.low, c.high);
            EXPECT_TRUE(Says(h, "Animate_tip", text)) << ua::GetText(h, "Animate_tip");
            EXPECT_TRUE(nvr.sent.empty());
        } else {
            EXPECT_EQ(ua::GetText(h, "IDC_EDIT_BITRATE"), std::to_string(c.high));
        }
        TearDown();
        h = nullptr;
        dlg = nullptr;
    }
}

TEST_F(DvsVideoPage, TheFirstNvrKindsKeepNoSmoothnessAndKinds20And33ShowNone) {
    const struct {
        int32_t typeCode;
        bool read, enabled;
    } cases[] = {{1, false, false}, {48, true, true}, {33, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeCode);
        nvr.typeCode = c.typeCode;
        nvr.readTypes.clear();
        OpenVideo();
        int reads = 0;
        for (int t : nvr.readTypes) reads += t == kSmooth;
        EXPECT_EQ(reads > 0, c.read);
        EXPECT_EQ(ua::IsEnabled(h, "IDC_SLIDER_SMOOTH"), c.enabled);
        TearDown();
        h = nullptr;
        dlg = nullptr;
    }
}

TEST_F(DvsVideoPage, WithoutADeviceRangeAChangedBitRateIsAskedFor) {
    nvr.video[0][60] = nvr.video[0][61] = nvr.video[0][62] = nvr.video[0][63] = 0;
    nvr.answerYes = false;
    OpenVideo();
    EXPECT_FALSE(ua::IsVisible(h, "IDC_STATIC_BITRATE_RANGE"));
    TypeBitRate("4096");
    Save();
    ASSERT_EQ(nvr.asked.size(), 1u);
    EXPECT_EQ(nvr.asked[0], LangStr(10731));
    EXPECT_TRUE(nvr.sent.empty());
    nvr.answerYes = true;
    Save();
    ASSERT_EQ(SentOf(kVideoEnc).size(), 2u);
    EXPECT_EQ(SentOf(kVideoEnc)[0][11 + 1], 0x00);
    EXPECT_EQ(SentOf(kVideoEnc)[0][11 + 2], 0x10);
}

TEST_F(DvsVideoPage, AnotherResolutionAloneSavesTheChosenItem) {
    OpenVideo();
    MoveCombo(h, "IDC_COMBO_RESOLUTION", -1);
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_RESOLUTION"), "1920 * 1080");
    Save();
    ASSERT_EQ(SentOf(kResSetting).size(), 2u);
    // Width and height of the chosen item, the encoder bits of the setting, the item's extra word.
    const std::vector<uint8_t> setting = {0x80, 0x07, 0x38, 0x04, 16, 0, 0x31, 0, 0, 0};
    EXPECT_EQ(SentOf(kResSetting)[0], WriteBody(0, kResSetting, 10, setting));
    Save();
    EXPECT_EQ(SentOf(kResSetting).size(), 2u) << "nothing changed since";
}

TEST_F(DvsVideoPage, SlidersApplyAtOnceThenOnceFourSecondsLater) {
    OpenVideo();
    PressSlider("IDC_SLIDER_BRIGHTNESS", 0.25);
    ASSERT_EQ(SentOf(kVideoEnc).size(), 1u);
    EXPECT_EQ(SentOf(kSmooth).size(), 1u);
    const uint8_t first = SentOf(kVideoEnc)[0][11 + 13];
    EXPECT_EQ(ua::GetText(h, "IDC_STATIC_BRIGHTNESS2"), std::to_string(first));
    ua::AdvanceClock(1000);
    PressSlider("IDC_SLIDER_BRIGHTNESS", 0.75);
    PressSlider("IDC_SLIDER_CONTRAST", 0.5);
    EXPECT_EQ(SentOf(kVideoEnc).size(), 1u);
    // A save inside the spacing is refused with a word to the operator.
    Save();
    EXPECT_TRUE(Says(h, "Animate_tip", LangStr(56580)));
    EXPECT_EQ(SentOf(kVideoEnc).size(), 1u);
    ua::AdvanceClock(4000);
    ua::PumpMessages();
    ASSERT_EQ(SentOf(kVideoEnc).size(), 2u);
    EXPECT_GT(SentOf(kVideoEnc)[1][11 + 13], first);
    EXPECT_EQ(std::to_string(SentOf(kVideoEnc)[1][11 + 14]), ua::GetText(h, "IDC_STATIC_CONTRAST2"));
    ua::AdvanceClock(4000);
    ua::PumpMessages();
    EXPECT_EQ(SentOf(kVideoEnc).size(), 2u);
}

// Every slider change reaches the PTZ panel's image settings of the device, also while the
// write to the device waits for its spacing.
TEST_F(DvsVideoPage, SliderValuesAreHandedToThePtzPanel) {
    std::vector<std::pair<int, std::vector<uint8_t>>> handed;
    extraEnv = [&](TDvsCfgEnv& env) {
        env.focusImage = [&](uint8_t, uint8_t dev, const uint8_t* block) {
            handed.emplace_back(dev, std::vector<uint8_t>(block, block + 70));
        };
    };
    OpenVideo();
    PressSlider("IDC_SLIDER_BRIGHTNESS", 0.25);
    PressSlider("IDC_SLIDER_BRIGHTNESS", 0.75);
    ASSERT_EQ(SentOf(kVideoEnc).size(), 1u) << "the second change waits";
    ASSERT_GE(handed.size(), 2u);
    EXPECT_EQ(handed.back().first, 1);
    EXPECT_EQ(std::to_string(handed.back().second[13]), ua::GetText(h, "IDC_STATIC_BRIGHTNESS2"));
    EXPECT_GT(handed.back().second[13], SentOf(kVideoEnc)[0][11 + 13]);
}

TEST_F(DvsVideoPage, OlderNvrsOfferTheSupportedTypesAndTheirFlaggedResolutions) {
    nvr.version = 12812;
    OpenVideo();
    EXPECT_EQ(Items("IDC_COMBO_ENCTYPE"), (std::vector<std::string>{"MPEG4", "MJPEG", "H264"}));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_ENCTYPE"), "H264");
    EXPECT_EQ(Items("IDC_COMBO_RESOLUTION"), (std::vector<std::string>{"CIF", "D1", "720P"}));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_RESOLUTION"), "D1");
    MoveCombo(h, "IDC_COMBO_RESOLUTION", 1);
    Save();
    ASSERT_EQ(SentOf(kVideoEnc).size(), 2u);
    EXPECT_TRUE(SentOf(kResSetting).empty());
    // The old encoder record: its first 66 bytes under the length of the whole, the
    // resolution tag of 720P.
    std::vector<uint8_t> block(nvr.video[0].begin(), nvr.video[0].begin() + 66);
    block[9] = 9;
    EXPECT_EQ(SentOf(kVideoEnc)[0], WriteBody(0, kVideoEnc, 70, block));
}

TEST_F(DvsVideoPage, ADeviceWithMoreEncodersThanOptionsShowsTheFirstOnes) {
    nvr.videoEncoders = 9;
    nvr.video.resize(9, nvr.video[0]);
    nvr.smooth.resize(9, nvr.smooth[0]);
    nvr.cameraExt.resize(9, nvr.cameraExt[0]);
    nvr.resList.resize(9, nvr.resList[0]);
    OpenVideo();
    EXPECT_TRUE(ua::IsVisible(h, "main_video_4"));
    TypeBitRate("1024");
    Save();
    EXPECT_EQ(SentOf(kVideoEnc).size(), 4u);
}

}  // namespace
