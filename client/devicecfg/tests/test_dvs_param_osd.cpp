// The caption page of the configuration dialog, driven by clicks and typing: the captions and
// tabs of each kind of device, the composed texts, the position bounds, the refusals, and the
// block each form writes.
#include "client/devicecfg/tests/dvs_cfg_fake_nvr.h"

#include "client/devicecfg/dvs_param_osd.h"

namespace {

using namespace dvscfg_test;

// Opens the caption page against a fake NVR, edits it as an operator would, saves, and compares
// what the NVR received with blocks built from its stored data. The long block is made of 80-byte
// entries: show flag at byte 0, X at 6, Y at 8, both low byte first, and text from 11. In a sent
// write, 11 bytes stand before the block. Fields of nvr that describe the device have to be set
// before OpenOsd, which brings up the dialog. OpenOsd also empties nvr.sent, so a test counts just
// the writes made after opening.
class DvsOsdPage : public DvsCfgDialog {
public:
    void OpenOsd() {
        Open();
        ASSERT_TRUE(ua::Click(h, "osdparam"));
        ua::PumpMessages();
        ASSERT_EQ(dlg->CurrentPage(), 5);
        nvr.sent.clear();
    }
    // The click comes first because TypeText names no control: the keys go to whichever edit has
    // the focus.
    void Retype(const char* name, const char* text) {
        ASSERT_TRUE(ua::Click(h, name)) << name;
        ua::EraseText(h, name);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    void Click(const char* name) {
        ASSERT_TRUE(ua::Click(h, name)) << name;
        ua::PumpMessages();
    }
    // The 404-byte block as loaded with caption `entry`'s text replaced.
    std::vector<uint8_t> WithText(size_t entry, const std::string& text) {
        std::vector<uint8_t> b = nvr.osd;
        // All 65 text bytes, 11 to 75 of the entry, are zeroed first, so nothing of a longer old
        // text stays behind the new one. A text over 65 bytes would run into the next entry.
        std::fill(b.begin() + long(entry * 80 + 11), b.begin() + long(entry * 80 + 76), 0);
        std::copy(text.begin(), text.end(), b.begin() + long(entry * 80 + 11));
        return b;
    }
};

// Empty lines at the end are dropped with their breaks, while an empty line between filled ones
// keeps its break. The device flag picks the bytes A1 F6 for a break instead of a newline. The
// literals are split before "b" and "c" because both are hex digits and would be read into the
// escape.
TEST(DvsOsdText, TheLinesComposeWithOneBreakEachAndAnEmptySecondLineKept) {
    const struct {
        const char *l1, *l2, *l3;
        bool device;
        const char* text;
    } cases[] = {{"a", "", "c", true,
                  "a\xA1\xF6\xA1\xF6"
                  "c"},
                 {"a", "b", "", false, "a\nb"},
                 {"a", "b", "c", true,
                  "a\xA1\xF6"
                  "b\xA1\xF6"
                  "c"},
                 {"a", "", "", true, "a"}};
    for (const auto& c : cases) EXPECT_EQ(CDvsParamOsd::ComposeCaptionText(c.l1, c.l2, c.l3, c.device), c.text);
}

TEST_F(DvsOsdPage, ShowsTheCaptionsOfAThreeCaptionDeviceAndSendsNothingUnchanged) {
    OpenOsd();
    for (const char* tab : {"osd1", "osd2", "osd3", "timealarm"}) EXPECT_TRUE(ua::IsVisible(h, tab)) << tab;
    EXPECT_TRUE(ua::IsSelected(h, "osd1"));
    // One entry per video input of the device (two), the first selected.
    for (const char* input : {"osdoption_1", "osdoption_2", "osdoption_3"})
        EXPECT_EQ(ua::IsVisible(h, input), input != std::string("osdoption_3")) << input;
    EXPECT_TRUE(ua::IsSelected(h, "osdoption_1"));
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_TITLE11"), "Gate");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_TITLE12"), "North");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_TITLE13"), "");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_TOPLEFTX"), "100");
    EXPECT_EQ(ua::GetText(h, "IDC_STATIC_TOPLEFTX"), "X:(0-1200)");
    EXPECT_EQ(ua::GetText(h, "IDC_STATIC_TOPLEFTY"), "Y:(0-720)");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_TITLE21"), "Hall");
    // The text shows although its edit is disabled. The test of the joint length sets the show
    // byte of this entry before it types here.
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_EDIT_TITLE21"));
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_TITLE31"), "Lobby");
    KeepScreen(h, "caption_page.png");
    Click("timealarm");
    EXPECT_TRUE(ua::IsVisible(h, "IDC_CHK_SHOWTIME"));
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_TOPLEFTX4"), "800");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_TOPLEFTY5"), "600");
    Save();
    EXPECT_TRUE(nvr.sent.empty());
}

TEST_F(DvsOsdPage, AnEditedLineAndAPositionPastTheRangeAreSaved) {
    OpenOsd();
    Retype("IDC_EDIT_TITLE12", "South");
    Retype("IDC_EDIT_TOPLEFTX", "1300");
    Save();
    std::vector<uint8_t> block = WithText(0, "Gate\xA1\xF6South");
    // 1300 is lowered to the end of the range, 1200 or 0x04B0, so B0 goes into byte 6 and 04 into
    // byte 7.
    block[6] = 1200 & 0xFF;
    block[7] = 1200 >> 8;
    ASSERT_EQ(nvr.sent.size(), 1u);
    EXPECT_EQ(nvr.sent[0], WriteBody(0, 13, 404, block));
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_TOPLEFTX"), "1200");
    EXPECT_TRUE(Says(h, "AnimateSuc_tip", LangStr(29112)));
    // The shown caption 1 alone goes as a picture, device caption 0, its packets numbered on.
    ASSERT_FALSE(nvr.bmpPackets.empty());
    const size_t count = nvr.bmpPackets.size();
    // Eight leading bytes are the same in each packet. The header after them has the device
    // caption at 0, the number of packets at 5 and the packet's own number, from 1, at 7.
    for (size_t k = 0; k < count; ++k) {
        const auto& p = nvr.bmpPackets[k];
        EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 8), (std::vector<uint8_t>{1, 2, 0, 0, 1, 0, 0, 0}));
        EXPECT_EQ(p[8], 0);
        EXPECT_EQ(p[8 + 5], count);
        EXPECT_EQ(p[8 + 7], k + 1);
    }
    // The picture data begins at byte 19 of the first packet, and a bitmap file starts with the
    // letters BM.
    EXPECT_EQ(nvr.bmpPackets[0][8 + 11], 'B');
    EXPECT_EQ(nvr.bmpPackets[0][8 + 12], 'M');
}

TEST_F(DvsOsdPage, TheThreeLinesOfACaptionShareOneLimit) {
    OpenOsd();
    // "Gate" and "North" with their breaks take 11 of the caption's 61 characters.
    Retype("IDC_EDIT_TITLE13", std::string(55, 'x').c_str());
    // A break counts as one character here but takes two bytes in the device's text. A full
    // caption of 59 characters and two breaks is thus 63 bytes, which the 65-byte field holds.
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_TITLE13"), std::string(50, 'x'));
    // Shortening one line frees room in another.
    Retype("IDC_EDIT_TITLE12", "N");
    // Now 57 characters are in use, 4 + 1 + 1 + 1 + 50, so four of the six typed ones fit. A plain
    // click keeps "Gate", which Retype would erase.
    Click("IDC_EDIT_TITLE11");
    ua::TypeText("abcdef");
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_TITLE11"), "Gateabcd");
}

TEST_F(DvsOsdPage, AnAlarmPositionPastTheRangeIsLoweredToIt) {
    OpenOsd();
    Click("timealarm");
    Retype("IDC_EDIT_TOPLEFTY5", "800");
    Click("IDC_EDIT_TOPLEFTX5");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_TOPLEFTY5"), "720");
    Save();
    std::vector<uint8_t> block = nvr.osd;
    // The alarm position is entry 4, which begins at byte 320, so its Y lies in 328 and 329: 720
    // is 0x02D0, D0 first.
    block[4 * 80 + 8] = 720 & 0xFF;
    block[4 * 80 + 9] = 720 >> 8;
    ASSERT_EQ(nvr.sent.size(), 1u);
    EXPECT_EQ(nvr.sent[0], WriteBody(0, 13, 404, block));
}

// Caption 1 dragged so that its box starts at preview point (242, 97) of a 1200 x 720
// device: X 598, Y 358; dragged far past the right edge it stops there.
TEST_F(DvsOsdPage, DraggingACaptionStoresItsDevicePosition) {
    OpenOsd();
    CControlUI* preview = ua::FindControl(h, "osd_paramset1");
    auto* caption = dynamic_cast<COsdCaptionUI*>(ua::FindControl(h, "caption_osd1"));
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(caption, nullptr);
    ASSERT_TRUE(caption->IsVisible());
    const RECT area = preview->GetPos();
    const RECT box = caption->Box();
    // Device positions are scaled to a preview of 485 x 195 points and cut to whole numbers: X 100
    // gives 40, Y 50 gives 13.
    EXPECT_EQ(box.left, 100 * 485 / 1200);
    EXPECT_EQ(box.top, 50 * 195 / 720);
    // The press lands 3 points inside the box, and the target carries the same 3 points, so the
    // box's corner and not the pointer ends at (242, 97). Back on the device, 242 * 1200 / 485 is
    // 598 and 97 * 720 / 195 is 358.
    const POINT from{area.left + box.left + 3, area.top + box.top + 3};
    ASSERT_TRUE(ua::Drag(h, from, POINT{area.left + 242 + 3, area.top + 97 + 3}));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_TOPLEFTX"), "598");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_TOPLEFTY"), "358");
    const RECT moved = caption->Box();
    const POINT again{area.left + moved.left + 3, area.top + moved.top + 3};
    // The pointer goes to the last column of the preview, further than the box can follow. Its
    // height stays the same, so Y must still be 358 in the saved block.
    ASSERT_TRUE(ua::Drag(h, again, POINT{area.right - 1, area.top + moved.top + 3}));
    ua::PumpMessages();
    EXPECT_EQ(caption->Box().right, area.right - area.left);
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    // The X at the right edge depends on the width of the caption's box, so it is read from the
    // edit instead of being worked out.
    const int x = std::atoi(ua::GetText(h, "IDC_EDIT_TOPLEFTX").c_str());
    EXPECT_EQ(nvr.sent[0][11 + 6] | nvr.sent[0][11 + 7] << 8, x);
    EXPECT_EQ(nvr.sent[0][11 + 8] | nvr.sent[0][11 + 9] << 8, 358);
}

TEST_F(DvsOsdPage, AnEmptyCaptionIsRefusedBesideItsFirstLine) {
    OpenOsd();
    Retype("IDC_EDIT_TITLE11", "  ");
    Retype("IDC_EDIT_TITLE12", "");
    Save();
    EXPECT_TRUE(Says(h, "Animate_tip", LangStr(11021)));
    EXPECT_TRUE(nvr.sent.empty());
}

// Captions of 30, 20 and 15 bytes shown together are too long; with caption 3 hidden they go.
TEST_F(DvsOsdPage, ShownCaptionsLongerThanSixtyFourTogetherAreRefused) {
    // Both show flags are set before opening, so that captions 2 and 3 count towards the sum: 30 +
    // 20 + 15 is 65, one over the limit. Without caption 3 it is 50.
    nvr.osd[1 * 80] = 1;
    nvr.osd[2 * 80] = 1;
    OpenOsd();
    Retype("IDC_EDIT_TITLE11", std::string(30, 'a').c_str());
    Retype("IDC_EDIT_TITLE12", "");
    Click("osd2");
    Retype("IDC_EDIT_TITLE21", std::string(20, 'b').c_str());
    Click("osd3");
    Retype("IDC_EDIT_TITLE31", std::string(15, 'c').c_str());
    Save();
    ASSERT_EQ(nvr.told.size(), 1u);
    EXPECT_EQ(nvr.told[0], LangStr(11020));
    EXPECT_TRUE(nvr.sent.empty());
    Click("osd3");
    Click("IDC_CHECK_OSDSHOW3");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    EXPECT_EQ(nvr.sent[0][11 + 2 * 80], 0) << "caption 3 hidden";
    // Pictures of captions 1 and 2, device captions 0 and 3, one after the other.
    std::vector<uint8_t> captions;
    // Runs of packets with the same caption are folded into one entry. Mixed packets would show up
    // as a longer list, such as 0, 3, 0.
    for (const auto& p : nvr.bmpPackets)
        if (captions.empty() || captions.back() != p[8]) captions.push_back(p[8]);
    EXPECT_EQ(captions, (std::vector<uint8_t>{0, 3}));
}

TEST_F(DvsOsdPage, ADeviceWithOneCaptionShowsItsTabAndTheTime) {
    nvr.osdCaps = 2;
    OpenOsd();
    EXPECT_TRUE(ua::IsVisible(h, "osd1"));
    EXPECT_FALSE(ua::IsVisible(h, "osd2"));
    EXPECT_FALSE(ua::IsVisible(h, "osd3"));
    EXPECT_TRUE(ua::IsVisible(h, "timealarm"));
    Retype("IDC_EDIT_TITLE11", "Yard");
    Retype("IDC_EDIT_TITLE12", "");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    // The whole 404-byte block is written even for this device, with the entries of the two hidden
    // tabs as they were loaded.
    EXPECT_EQ(nvr.sent[0], WriteBody(0, 13, 404, WithText(0, "Yard")));
}

// Both caption bytes 0: the 75-byte form, its time caption's mode in byte 1; the time and
// alarm positions are not the device's.
TEST_F(DvsOsdPage, TheOldFormCarriesTheTimeModeInItsSecondByte) {
    nvr.osdCaps = 0;
    OpenOsd();
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_TITLE11"), "Door");
    Click("timealarm");
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_EDIT_TOPLEFTX4"));
    Click("IDC_CHK_SHOWTIME");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    std::vector<uint8_t> old = nvr.oldOsd;
    // Clearing the time check box changes this byte alone; the rest of the 75 bytes must go back
    // as they were read.
    old[1] = 0;
    EXPECT_EQ(nvr.sent[0], WriteBody(0, 13, 75, old));
}

}  // namespace
