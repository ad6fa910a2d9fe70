// The second stream page of the configuration dialog, driven by clicks, the keyboard and
// typing: what it shows in the list form and the older forms, its bit-rate checks, the
// resolutions ONVIF front ends take from their capabilities, and what a save sends.
#include "client/devicecfg/tests/dvs_cfg_fake_nvr.h"

namespace {

using namespace dvscfg_test;

// Opens the second stream page for different NVR versions and device types, then checks the lists
// it offers and the writes a save causes. A sent write has its type at byte 8 and its block from
// byte 11. In the block the bit rate is in bytes 1 and 2, low byte first, and the resolution tag
// in byte 9. Version, type and blocks have to be set in nvr before OpenSecond, which empties
// nvr.sent once the page is up.
constexpr uint8_t kSecondEnc = 10, kSecondRes = 34;

class DvsSecondStreamPage : public DvsCfgDialog {
public:
    void OpenSecond() {
        Open();
        ASSERT_TRUE(ua::Click(h, "assistvideo"));
        ua::PumpMessages();
        ASSERT_EQ(dlg->CurrentPage(), 3);
        nvr.sent.clear();
    }
    std::vector<std::string> Items(const char* name) {
        std::vector<std::string> out;
        // A control that is missing or of another class gives an empty list, so the comparison in
        // the test fails without a null pointer being used.
        auto* combo = dynamic_cast<CComboUI*>(ua::FindControl(h, name));
        for (int i = 0; combo && i < combo->GetCount(); ++i) out.push_back(combo->GetItemAt(i)->GetText().GetData());
        return out;
    }
    void TypeBitRate(const char* text) {
        ASSERT_TRUE(ua::Click(h, "IDC_EDIT_BITRATE_2"));
        // End puts the caret behind the last digit, and six Backspaces are enough for the rates
        // used here, which have at most five digits.
        ua::PressKey(VK_END);
        for (int i = 0; i < 6; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    std::vector<std::vector<uint8_t>> SentOf(uint8_t type) {
        std::vector<std::vector<uint8_t>> out;
        // The size is checked before byte 8 is read, as a shorter write has no type byte.
        for (const auto& b : nvr.sent)
            if (b.size() > 8 && b[8] == type) out.push_back(b);
        return out;
    }
    // Builds the expected text from the same language string the page uses, with the two bounds
    // filled in. Anything past 255 characters would be cut off.
    std::string Refusal(int number, int low, int high) {
        char text[256];
        std::snprintf(text, sizeof text, LangStr(number), low, high);
        return text;
    }
};

TEST_F(DvsSecondStreamPage, ShowsTheListFormWithThePictureReadOnly) {
    OpenSecond();
    EXPECT_TRUE(ua::IsVisible(h, "aux_video_2"));
    EXPECT_EQ(Items("IDC_COMBO_ENCTYPE_2"), (std::vector<std::string>{"MJPEG", "H264", "H265"}));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_ENCTYPE_2"), "H264");
    EXPECT_EQ(Items("IDC_COMBO_RESOLUTION_2"), (std::vector<std::string>{"1920 * 1080", "1280 * 720", "704 * 576"}));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_RESOLUTION_2"), "704 * 576");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_BITRATE_2"), "512");
    EXPECT_EQ(ua::GetText(h, "IDC_STATIC_BITRATE_RANGE_2"), "(64-2048)");
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_SLIDER_BRIGHTNESS_2"));
    auto* bright = dynamic_cast<CSliderUI*>(ua::FindControl(h, "IDC_SLIDER_BRIGHTNESS_2"));
    ASSERT_NE(bright, nullptr);
    EXPECT_EQ(bright->GetValue(), 128);
    KeepScreen(h, "second_stream_page.png");
    // The slider is disabled, so a click on it must leave the loaded values alone and give the
    // save nothing to write.
    ASSERT_TRUE(ua::Click(h, "IDC_SLIDER_SATURATION_2"));
    Save();
    EXPECT_TRUE(nvr.sent.empty());
}

TEST_F(DvsSecondStreamPage, ABitRateIsRoundedDownAndEveryEncoderIsSent) {
    OpenSecond();
    TypeBitRate("1000");
    Save();
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_BITRATE_2"), "960");
    // All writes are counted here, not just those of one type, so an extra resolution setting
    // would show.
    ASSERT_EQ(nvr.sent.size(), 2u) << "the two streams, no resolution setting";
    std::vector<uint8_t> block = nvr.video2[0];
    // 1000 is lowered to the next multiple of 64, 15 * 64 = 960 or 0x03C0: C0 in byte 1 and 03 in
    // byte 2.
    block[1] = 960 & 0xFF;
    block[2] = 960 >> 8;
    EXPECT_EQ(nvr.sent[0], WriteBody(0, kSecondEnc, 70, block));
    EXPECT_EQ(nvr.sent[1], WriteBody(1, kSecondEnc, 70, nvr.video2[1]));
    EXPECT_TRUE(Says(h, "AnimateSuc_tip", LangStr(29112)));
}

TEST_F(DvsSecondStreamPage, BitRatesOutsideTheRangeAreRefused) {
    // Below the lowest rate the save refuses; above the device's highest, or the NVR's
    // ceiling for a device without one, the field holds the typed rate at that value.
    const struct {
        bool withHighest;
        const char* typed;
        std::string text;
        // A null pointer marks the case that is refused on saving; the others name the value the
        // edit is held at.
        const char* held;
    } cases[] = {
        {true, "40", Refusal(10729, 64, 2048), nullptr}, {true, "3000", "", "2048"}, {false, "40000", "", "32768"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The zeroed range bytes are not put back for a later case, so the case without a highest
        // rate has to stay last.
        if (!c.withHighest)
            for (auto& v : nvr.video2) std::fill(v.begin() + 60, v.begin() + 64, 0);
        OpenSecond();
        TypeBitRate(c.typed);
        if (c.held) {
            // The focus moves to another edit before the rate is read, so the check holds for a
            // rate lowered while typing or on leaving.
            ASSERT_TRUE(ua::Click(h, "IDC_EDIT_MAXKEYFRAM_2"));
            ua::PumpMessages();
            EXPECT_EQ(ua::GetText(h, "IDC_EDIT_BITRATE_2"), c.held);
        } else {
            Save();
            EXPECT_TRUE(Says(h, "Animate_tip", c.text)) << ua::GetText(h, "Animate_tip");
            EXPECT_TRUE(nvr.sent.empty());
            EXPECT_TRUE(ua::IsSelected(h, "assistvideo"));
        }
        // Each case needs a dialog of its own, and GoogleTest calls TearDown again after the last
        // one, so the pointers are cleared here.
        TearDown();
        h = nullptr;
        dlg = nullptr;
    }
}

TEST_F(DvsSecondStreamPage, OlderNvrsShowTheFixedListsOfTheRecord) {
    nvr.version = 12812;
    OpenSecond();
    // The list is the same whatever the device supports: H265, which the list form offers for this
    // device, has no entry.
    EXPECT_EQ(Items("IDC_COMBO_ENCTYPE_2"),
              (std::vector<std::string>{"NONE", "SN4", "MPEG4", "MJPEG", "H263", "H264"}));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_ENCTYPE_2"), "H264");
    EXPECT_EQ(Items("IDC_COMBO_RESOLUTION_2").size(), 11u);
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_RESOLUTION_2"), "CIF");
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_COMBO_RESOLUTION_2"));
    EXPECT_FALSE(ua::IsVisible(h, "IDC_STATIC_BITRATE_RANGE_2"));
}

// An ONVIF front end behind an NVR of 12815 takes its resolution from the H264 block, named
// for a 4:3 camera; the key-frame interval is not its own.
TEST_F(DvsSecondStreamPage, OnvifFrontEndsChooseTheResolutionOfTheirCapabilities) {
    nvr.typeText = "ONVIF";
    nvr.version = 12815;
    for (auto& ext : nvr.cameraExt) ext[0] = 2;
    OpenSecond();
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_COMBO_ENCTYPE_2"));
    EXPECT_FALSE(ua::IsVisible(h, "IDC_EDIT_MAXKEYFRAM_2"));
    ASSERT_TRUE(ua::IsEnabled(h, "IDC_COMBO_RESOLUTION_2"));
    EXPECT_EQ(Items("IDC_COMBO_RESOLUTION_2"), (std::vector<std::string>{"352*288", "704*576", "1280*960"}));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_RESOLUTION_2"), "352*288");
    // Two steps down from 352*288 is 1280*960.
    MoveCombo(h, "IDC_COMBO_RESOLUTION_2", 2);
    Save();
    ASSERT_EQ(SentOf(kSecondEnc).size(), 2u);
    // The tag written is 9 although the item is third in the list, so the page translates the
    // choice and does not send its index. The resolution travels inside the encoder block, which
    // is why no separate setting may follow.
    EXPECT_EQ(SentOf(kSecondEnc)[0][11 + 9], 9);
    EXPECT_TRUE(SentOf(kSecondRes).empty());
}

}  // namespace
