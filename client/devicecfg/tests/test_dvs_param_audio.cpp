// The audio page of the configuration dialog, driven by clicks, the keyboard and typing: the
// coding types the device offers, the volume bounds, the record forms of older NVRs, and
// the refusals.
#include "client/devicecfg/tests/dvs_cfg_fake_nvr.h"

namespace {

using namespace dvscfg_test;

class DvsAudioPage : public DvsCfgDialog {
public:
    // The ASSERT macros return from this helper alone, so a test goes on after a failure here. The
    // request log is emptied first, so that a test that opens the page several times counts the
    // writes of the latest opening.
    void OpenAudio() {
        nvr.sent.clear();
        Open();
        ASSERT_TRUE(ua::Click(h, "audiocoding"));
        ua::PumpMessages();
        ASSERT_EQ(dlg->CurrentPage(), 4);
    }
    // A control that is missing or not a combo gives an empty list, which fails the comparison
    // instead of crashing.
    std::vector<std::string> Items(const char* name) {
        std::vector<std::string> out;
        auto* combo = dynamic_cast<CComboUI*>(ua::FindControl(h, name));
        for (int i = 0; combo && i < combo->GetCount(); ++i) out.push_back(combo->GetItemAt(i)->GetText().GetData());
        return out;
    }
    bool Checked(const char* name) {
        auto* box = dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, name));
        // A missing box reads as unticked, so only a true result also proves that the box exists.
        return box && box->GetCheck();
    }
    void TypeVolume(const char* text) {
        ASSERT_TRUE(ua::Click(h, "IDC_EDIT_AUDIOENCVOLUME"));
        ua::PressKey(VK_END);
        // Three strokes from the end empty a field of up to three characters; the fake's "12"
        // needs two.
        for (int i = 0; i < 3; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(text);
        ua::PumpMessages();
    }
};

TEST_F(DvsAudioPage, ShowsTheOfferedCodingsAndSendsNothingUnchanged) {
    OpenAudio();
    // The order matters to the other tests: MoveCombo counts steps, and G711 at index 3 is the
    // starting point.
    EXPECT_EQ(Items("IDC_COMBO_AUDIOTYPE"), (std::vector<std::string>{"PCMA", "PCMU", "G722", "G711", "G726"}));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_AUDIOTYPE"), "G711");
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_COMBO_AUDIOTYPE"));
    EXPECT_EQ(Items("IDC_COMBO_AUDIOTYPE2"), (std::vector<std::string>{"LINEIN", "MIC"}));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_AUDIOTYPE2"), "LINEIN");
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_COMBO_AUDIOTYPE2"));
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_AUDIOENCVOLUME"), "12");
    EXPECT_TRUE(Checked("IDC_CHECK_ACEENABLE"));
    EXPECT_FALSE(Checked("IDC_CHECK_MUTEENABLE"));
    KeepScreen(h, "audio_page.png");
    Save();
    EXPECT_TRUE(nvr.sent.empty());
}

TEST_F(DvsAudioPage, AVolumeAboveTheTopIsShownAndSavedAsTwentyFive) {
    OpenAudio();
    TypeVolume("40");
    // The click changes the mute flag and also leaves the volume field before its text is read: 40
    // has become 25.
    ASSERT_TRUE(ua::Click(h, "IDC_CHECK_MUTEENABLE"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_AUDIOENCVOLUME"), "25");
    // From G711 at index 3, three steps up reach PCMA at index 0.
    MoveCombo(h, "IDC_COMBO_AUDIOTYPE", -3);
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_AUDIOTYPE"), "PCMA");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    // The expected record starts as a copy of the fake's, so a byte the page should not touch must
    // come back as it was. Only the coding (byte 0), the volume (byte 6) and the mute flag (byte
    // 7) differ.
    std::vector<uint8_t> block = nvr.audio;
    block[0] = 1;
    block[6] = 25;
    block[7] = 1;
    EXPECT_EQ(nvr.sent[0], WriteBody(0, 11, 39, block));
    EXPECT_TRUE(Says(h, "AnimateSuc_tip", LangStr(29112)));
    // A successful save makes the sent values the new state to compare with, so the count stays at
    // 1.
    Save();
    EXPECT_EQ(nvr.sent.size(), 1u) << "saved again though nothing changed";
}

TEST_F(DvsAudioPage, G726IsRefusedBeforeVersion12830) {
    const struct {
        uint32_t version;
        bool sent;
    } rows[] = {{12829, false}, {12830, true}};
    // The two versions lie on either side of the limit: 12829 is refused before anything goes out,
    // 12830 is written.
    for (const auto& r : rows) {
        nvr.version = r.version;
        nvr.audio[0] = 1;  // PCMA, so that G726 is a change
        OpenAudio();
        MoveCombo(h, "IDC_COMBO_AUDIOTYPE", 4);
        EXPECT_EQ(ua::GetText(h, "IDC_COMBO_AUDIOTYPE"), "G726");
        Save();
        std::vector<uint8_t> block = nvr.audio;
        // The record holds a code, not the list index: G726 is item 4 but code 10, and PCMA is
        // item 0 but code 1.
        block[0] = 10;
        if (r.sent) {
            ASSERT_EQ(nvr.sent.size(), 1u) << r.version;
            EXPECT_EQ(nvr.sent[0], WriteBody(0, 11, 39, block));
        } else {
            EXPECT_TRUE(nvr.sent.empty()) << r.version;
            EXPECT_TRUE(Says(h, "Animate_tip", LangStr(10907))) << ua::GetText(h, "Animate_tip");
        }
        // The dialog is closed by hand for the next row. GoogleTest runs TearDown once more after
        // the test body, and by then both handles are null.
        TearDown();
        dlg = nullptr;
        h = nullptr;
    }
}

// Up to NVR version 12821 the record goes out packed: byte 0, bytes 4 to 7, the words at 8
// and 12 and the half-word at 16, with the record's own length.
TEST_F(DvsAudioPage, NvrsUpTo12821GetThePackedRecord) {
    nvr.version = 12821;
    OpenAudio();
    ASSERT_TRUE(ua::Click(h, "IDC_CHECK_MUTEENABLE"));
    ua::PumpMessages();
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    std::vector<uint8_t> block = nvr.audio;
    block[7] = 1;
    std::vector<uint8_t> packed = {block[0]};
    // The end is exclusive, so bytes 4 to 17 are copied: 14 bytes, 15 with the coding. The mute
    // flag moves from byte 7 to byte 4 of the packed form.
    packed.insert(packed.end(), block.begin() + 4, block.begin() + 18);
    ASSERT_EQ(packed.size(), 15u);
    // The length stays 39, that of the full record, although only 15 bytes are packed.
    EXPECT_EQ(nvr.sent[0], WriteBody(0, 11, 39, packed));
}

TEST_F(DvsAudioPage, NvrsBelow10243ExchangeTheShortRecordWhole) {
    // 10242 is the last version with the short record of 11 bytes.
    nvr.version = 10242;
    OpenAudio();
    ASSERT_FALSE(nvr.readTypes.empty());
    // The short record offers PCMA, PCMU, ADPCM and G722.1.C; G722 and AACLC cannot be there.
    EXPECT_EQ(Items("IDC_COMBO_AUDIOTYPE"), (std::vector<std::string>{"PCMA", "PCMU", "ADPCM", "G722.1.C"}));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_AUDIOTYPE"), "PCMU");
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_AUDIOTYPE2"), "MIC");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_AUDIOENCVOLUME"), "12");
    EXPECT_TRUE(Checked("IDC_CHECK_ACEENABLE"));
    TypeVolume("7");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    std::vector<uint8_t> old = nvr.oldAudio;
    // The volume sits in byte 3 here, not in byte 6 as in the longer record.
    old[3] = 7;
    EXPECT_EQ(nvr.sent[0], WriteBody(0, 11, 11, old));
}

TEST_F(DvsAudioPage, DeviceKindsChangeWhatIsOffered) {
    // A model without base settings: only G711, fixed.
    nvr.typeText = "VX-IPC-LITE";
    OpenAudio();
    EXPECT_EQ(Items("IDC_COMBO_AUDIOTYPE"), (std::vector<std::string>{"G711"}));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_COMBO_AUDIOTYPE"));
    EXPECT_TRUE(ua::IsVisible(h, "IDC_EDIT_AUDIOENCVOLUME"));
    TearDown();
    // ONVIF: the coding alone.
    nvr.typeText = "ONVIF";
    OpenAudio();
    for (const char* name : {"IDC_STATIC_AUDIO_INPUT_TYPE", "IDC_COMBO_AUDIOTYPE2", "IDC_STATIC_AUDIOENCVOLUME",
                             "IDC_EDIT_AUDIOENCVOLUME", "IDC_CHECK_MUTEENABLE", "IDC_CHECK_ACEENABLE"})
        EXPECT_FALSE(ua::IsVisible(h, name)) << name;
    EXPECT_TRUE(ua::IsVisible(h, "IDC_COMBO_AUDIOTYPE"));
    TearDown();
    // No audio encoder: no page.
    nvr.typeText = "VX-IPC";
    nvr.audioEncoders = 0;
    // OpenAudio would fail here, because it clicks the very option that must be hidden.
    Open();
    EXPECT_FALSE(ua::IsVisible(h, "audiocoding"));
}

TEST_F(DvsAudioPage, ARefusalOfTheNvrShowsInTheErrorBalloonAndTheSaveCanBeRepeated) {
    nvr.setResult = 43013;
    OpenAudio();
    ASSERT_TRUE(ua::Click(h, "IDC_CHECK_MUTEENABLE"));
    ua::PumpMessages();
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    EXPECT_TRUE(Says(h, "Animate_tip", "refused 43013")) << ua::GetText(h, "Animate_tip");
    EXPECT_FALSE(ua::IsVisible(h, "AnimateSuc_tip"));
    nvr.setResult = 0;
    Save();
    // The refused write was logged too, so the repeat makes two. A refusal must leave the change
    // pending; otherwise the second save would find nothing to send.
    EXPECT_EQ(nvr.sent.size(), 2u) << "the refused change is not sent again";
}

}  // namespace
