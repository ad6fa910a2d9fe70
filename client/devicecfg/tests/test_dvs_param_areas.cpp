// The motion detection and privacy mask pages of the configuration dialog, driven by clicks
// and drags on the grid over the camera's picture: one block per camera channel, the areas
// to and from grid cells, and the refusals of marks the device cannot take.
#include "client/devicecfg/tests/dvs_cfg_fake_nvr.h"

#include <algorithm>
#include <iterator>

#include "client/devicecfg/dvs_param_motion.h"
#include "client/devicecfg/dvs_video_page.h"

namespace {

using namespace dvscfg_test;

constexpr int kMotionPage = 9, kShadePage = 10;

std::vector<uint8_t> Rect(int x, int y, int w, int h) {
    return {uint8_t(x), uint8_t(x >> 8), uint8_t(y), uint8_t(y >> 8),
            uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
}

// A write of device 1 as the NVR gets it: the head, then the block, filled to 1,024 bytes
// only when it is shorter.
std::vector<uint8_t> Body(uint8_t chn, uint8_t type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> body(std::max<size_t>(11 + data.size(), 1024), 0);
    const uint8_t head[] = {1, 2, 0, 0, 1, chn, 0, 0, type, uint8_t(data.size()), uint8_t(data.size() >> 8)};
    std::copy(std::begin(head), std::end(head), body.begin());
    std::copy(data.begin(), data.end(), body.begin() + sizeof head);
    return body;
}

class DvsAreaPages : public DvsCfgDialog {
public:
    void OpenPage(const char* option, int index) {
        nvr.sent.clear();
        Open();
        ASSERT_TRUE(ua::IsVisible(h, option));
        ASSERT_TRUE(ua::Click(h, option));
        ua::PumpMessages();
        ASSERT_EQ(dlg->CurrentPage(), index);
        page = dynamic_cast<CDvsVideoPage*>(dlg->Page(index));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(::IsWindowVisible(*page->Editor()));
    }
    HWND Grid() { return *page->Editor(); }
    POINT Cell(int row, int col) {
        RECT r = page->Editor()->CellRect(row, col);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Mark(int r1, int c1, int r2, int c2) {
        if (r1 == r2 && c1 == c2)
            ua::ClickAt(Grid(), Cell(r1, c1));
        else
            ua::Drag(Grid(), Cell(r1, c1), Cell(r2, c2));
    }
    void Click(const char* name) {
        ASSERT_TRUE(ua::Click(h, name)) << name;
        ua::PumpMessages();
    }
    CDvsVideoPage* page = nullptr;
};

TEST(MotionLevel, EachPairGivesItsLevelAndAnUnknownPairLevelFour) {
    const struct {
        uint8_t high, low;
        int level;
    } cases[] = {{85, 70, 0}, {65, 55, 1}, {50, 40, 2}, {30, 20, 3}, {20, 15, 4}, {15, 8, 5},
                 {8, 6, 6},   {5, 3, 7},   {3, 1, 8},   {2, 0, 8},   {1, 0, 4},   {0, 0, 4}};
    for (const auto& c : cases) EXPECT_EQ(MotionLevelFromSensitivity(c.high, c.low), c.level) << int(c.high);
}

// Channel 1's area (10, 10, 100, 100) is marked as cells 0 to 2 both ways: saving without a
// change sends the snapped rectangle, the whole 4,446-byte block in one 4,457-byte body.
TEST_F(DvsAreaPages, MotionAreasComeBackSnappedToTheGridInOneLongBody) {
    OpenPage("mobilemeasuring", kMotionPage);
    EXPECT_TRUE(ua::IsVisible(h, "move_detection_1"));
    EXPECT_TRUE(ua::IsVisible(h, "move_detection_2"));
    EXPECT_FALSE(ua::IsVisible(h, "move_detection_3"));
    int reads = 0;
    for (int t : nvr.readTypes) reads += t == 20;
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "IDC_CHECK_MOTIONDETECT_ENABLE"))->GetCheck());
    EXPECT_TRUE(ua::IsSelected(h, "IDC_RADIO_AREA_EDIT"));
    EXPECT_EQ(static_cast<CSliderUI*>(ua::FindControl(h, "IDC_SLIDER_SENSE"))->GetValue(), 4);
    EXPECT_EQ(page->Editor()->GetMarkedCellCount(), 9);
    KeepScreen(h, "motion_page.png");
    ASSERT_TRUE(ua::Click(h, "save"));
    ua::PumpMessages();
    ASSERT_EQ(nvr.sent.size(), 1u);
    std::vector<uint8_t> block = nvr.motion[0];
    const std::vector<uint8_t> snapped = Rect(0, 0, 135, 144);
    std::copy(snapped.begin(), snapped.end(), block.begin() + 2);
    ASSERT_EQ(nvr.sent[0].size(), 4457u);
    EXPECT_EQ(nvr.sent[0], Body(0, 20, block));
    EXPECT_TRUE(Says(h, "AnimateSuc_tip", LangStr(29112)));
    ASSERT_TRUE(ua::Click(h, "save"));
    ua::PumpMessages();
    EXPECT_EQ(nvr.sent.size(), 1u) << "an unchanged record is not sent again";
}

TEST_F(DvsAreaPages, AnAreaOverThePictureShowsTheWholePictureAndIsSavedAsIt) {
    const std::vector<uint8_t> wide = Rect(0, 0, 800, 600);
    std::copy(wide.begin(), wide.end(), nvr.motion[0].begin() + 2);
    OpenPage("mobilemeasuring", kMotionPage);
    EXPECT_TRUE(ua::IsSelected(h, "IDC_RADIO_AREA_FULL"));
    EXPECT_EQ(page->Editor()->m_bEditable, 0) << "no marking over the whole picture";
    Click("save");
    ASSERT_EQ(nvr.sent.size(), 1u);
    const std::vector<uint8_t> whole = Rect(0, 0, 720, 576);
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), nvr.sent[0].begin() + 11 + 2));
}

// Detection off keeps everything else of the block as read, the areas too.
TEST_F(DvsAreaPages, MotionOffSendsNoAreaAndKeepsTheRest) {
    OpenPage("mobilemeasuring", kMotionPage);
    Click("IDC_CHECK_MOTIONDETECT_ENABLE");
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_SLIDER_SENSE"));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_RADIO_AREA_EDIT"));
    Click("save");
    ASSERT_EQ(nvr.sent.size(), 1u);
    std::vector<uint8_t> block = nvr.motion[0];
    block[0] = 0;
    block[1] = 0;
    const std::vector<uint8_t> snapped = Rect(0, 0, 135, 144);
    std::copy(snapped.begin(), snapped.end(), block.begin() + 2);
    EXPECT_EQ(nvr.sent[0], Body(0, 20, block));
}

// Camera 2 switched on with an area dragged on the grid at level 7; camera 1's slider, moved
// before the switch, stays in its record; only the shown camera goes out.
TEST_F(DvsAreaPages, MarksDraggedOnTheGridAreSavedForTheShownCameraAlone) {
    OpenPage("mobilemeasuring", kMotionPage);
    EXPECT_EQ(ua::SlideTo(h, "IDC_SLIDER_SENSE", 2), 2);
    Click("move_detection_2");
    EXPECT_FALSE(dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "IDC_CHECK_MOTIONDETECT_ENABLE"))->GetCheck());
    Click("IDC_CHECK_MOTIONDETECT_ENABLE");
    Click("IDC_RADIO_AREA_EDIT");
    EXPECT_EQ(page->Editor()->m_bEditable, 1);
    Mark(1, 2, 2, 3);
    EXPECT_EQ(page->Editor()->GetMarkedCellCount(), 4);
    EXPECT_EQ(ua::SlideTo(h, "IDC_SLIDER_SENSE", 7), 7);
    Click("save");
    ASSERT_EQ(nvr.sent.size(), 1u);
    EXPECT_EQ(nvr.sent[0][5], 1) << "camera 2's channel byte";
    const uint8_t* data = nvr.sent[0].data() + 11;
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[1], 1);
    const std::vector<uint8_t> area = Rect(90, 48, 90, 96);
    EXPECT_TRUE(std::equal(area.begin(), area.end(), data + 2));
    EXPECT_EQ(data[10], 5);
    EXPECT_EQ(data[11], 3);
    Click("move_detection_1");
    EXPECT_EQ(static_cast<CSliderUI*>(ua::FindControl(h, "IDC_SLIDER_SENSE"))->GetValue(), 2);
    Click("save");
    ASSERT_EQ(nvr.sent.size(), 2u);
    EXPECT_EQ(nvr.sent[1][5], 0);
    EXPECT_EQ(nvr.sent[1][11 + 10], 50);
    EXPECT_EQ(nvr.sent[1][11 + 11], 40);
}

// Detection on over marked areas: no cell marked, or cells that make five rectangles, are
// refused with their notice and nothing is sent.
TEST_F(DvsAreaPages, MotionMarksTheDeviceCannotTakeAreRefused) {
    OpenPage("mobilemeasuring", kMotionPage);
    Mark(0, 0, 2, 2);  // dragging back over the marked cells clears them
    Mark(2, 2, 0, 0);
    EXPECT_EQ(page->Editor()->GetMarkedCellCount(), 0);
    Click("save");
    EXPECT_TRUE(nvr.sent.empty());
    ASSERT_EQ(nvr.told.size(), 1u);
    EXPECT_EQ(nvr.told[0], LangStr(11420));
    for (int k = 0; k < 5; ++k) Mark(2 * k, 2 * k, 2 * k, 2 * k);
    Click("save");
    EXPECT_TRUE(nvr.sent.empty());
    ASSERT_EQ(nvr.told.size(), 2u);
    EXPECT_EQ(nvr.told[1], LangStr(11422));
    Mark(8, 8, 8, 8);
    Click("save");
    ASSERT_EQ(nvr.sent.size(), 1u);
    EXPECT_EQ(nvr.sent[0][11 + 1], 4);
}

TEST_F(DvsAreaPages, MasksShowTheWholePictureWithItsChoiceDisabled) {
    OpenPage("imagemasking", kShadePage);
    int reads = 0;
    for (int t : nvr.readTypes) reads += t == 17;
    EXPECT_EQ(reads, 2);
    EXPECT_FALSE(dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "IDC_IMAGESHADE_ENABLE_IMGMASK"))->GetCheck());
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_RADIO_AREA_EDIT_IMGMASK"));
    Click("image_mask_option_2");
    EXPECT_TRUE(dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "IDC_IMAGESHADE_ENABLE_IMGMASK"))->GetCheck());
    EXPECT_TRUE(ua::IsSelected(h, "IDC_RADIO_AREA_FULL_IMGMASK"));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_RADIO_AREA_FULL_IMGMASK"));
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_RADIO_AREA_EDIT_IMGMASK"));
    KeepScreen(h, "privacy_page.png");
    Click("save");
    EXPECT_TRUE(nvr.sent.empty());
}

TEST_F(DvsAreaPages, NoMaskOptionForADeviceThatMasksNothing) {
    nvr.shadeCaps = 0;
    Open();
    EXPECT_FALSE(ua::IsVisible(h, "imagemasking"));
    EXPECT_TRUE(ua::IsVisible(h, "mobilemeasuring"));
}

// Channel 1 switched on with two marked rectangles, channel 2 switched off: both written,
// each to its own channel; channel 2 keeps its rectangle with a count of 0.
TEST_F(DvsAreaPages, EveryChangedMaskChannelIsWrittenToItsOwnChannel) {
    OpenPage("imagemasking", kShadePage);
    Click("IDC_IMAGESHADE_ENABLE_IMGMASK");
    EXPECT_EQ(page->Editor()->m_bEditable, 1);
    Mark(0, 0, 1, 1);
    Mark(5, 5, 5, 6);
    Click("image_mask_option_2");
    Click("IDC_IMAGESHADE_ENABLE_IMGMASK");
    Click("save");
    ASSERT_EQ(nvr.sent.size(), 2u);
    std::vector<uint8_t> first(129, 0);
    first[0] = 2;
    const std::vector<uint8_t> a = Rect(0, 0, 90, 96), b = Rect(225, 240, 90, 48);
    std::copy(a.begin(), a.end(), first.begin() + 1);
    std::copy(b.begin(), b.end(), first.begin() + 9);
    EXPECT_EQ(nvr.sent[0], Body(0, 17, first));
    std::vector<uint8_t> second = nvr.shade[1];
    second[0] = 0;
    EXPECT_EQ(nvr.sent[1], Body(1, 17, second));
    Click("save");
    EXPECT_EQ(nvr.sent.size(), 2u);
}

// 25 marked cells in two rectangles are refused; 24 go out.
TEST_F(DvsAreaPages, MoreThanTwentyFourMaskedCellsAreRefused) {
    OpenPage("imagemasking", kShadePage);
    Click("IDC_IMAGESHADE_ENABLE_IMGMASK");
    Mark(0, 0, 3, 5);  // 24 cells
    Mark(8, 8, 8, 8);
    EXPECT_EQ(page->Editor()->GetMarkedCellCount(), 25);
    Click("save");
    EXPECT_TRUE(nvr.sent.empty());
    ASSERT_EQ(nvr.told.size(), 1u);
    EXPECT_EQ(nvr.told[0], LangStr(11421));
    Mark(8, 8, 8, 8);
    Click("save");
    ASSERT_EQ(nvr.sent.size(), 1u);
    EXPECT_EQ(nvr.sent[0][11], 1);
}

// A channel masked over the whole picture changed to marked areas saves the marks, not the
// whole picture again; a camera change with marks the device cannot take stays on the camera.
TEST_F(DvsAreaPages, MarkedAreasChosenOverAWholePictureMaskAreSaved) {
    nvr.shadeCaps = 1;
    OpenPage("imagemasking", kShadePage);
    Click("image_mask_option_2");
    Click("IDC_RADIO_AREA_EDIT_IMGMASK");
    EXPECT_EQ(page->Editor()->m_bEditable, 1);
    Mark(0, 0, 0, 0);
    Mark(4, 4, 4, 4);
    Click("image_mask_option_1");
    ASSERT_EQ(nvr.told.size(), 1u);
    EXPECT_EQ(nvr.told[0], LangStr(11422));
    EXPECT_TRUE(ua::IsSelected(h, "image_mask_option_2"));
    Mark(4, 4, 4, 4);
    Click("save");
    ASSERT_EQ(nvr.sent.size(), 1u);
    std::vector<uint8_t> rec(129, 0);
    rec[0] = 1;
    const std::vector<uint8_t> a = Rect(0, 0, 45, 48);
    std::copy(a.begin(), a.end(), rec.begin() + 1);
    EXPECT_EQ(nvr.sent[0], Body(1, 17, rec));
}

}  // namespace
