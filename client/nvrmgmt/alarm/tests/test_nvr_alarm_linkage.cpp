// The linkage lists' cells: the NVR's actions and outputs ticked by slot, a camera's actions
// from its own entry of each slot (preset numbers and TV-wall names in place of the tick),
// and the labels by model and version.
#include <gtest/gtest.h>

#include "client/nvrmgmt/alarm/nvr_alarm_cfg.h"
#include "client/nvrmgmt/alarm/nvr_alarm_linkage.h"
#include "client/uikit/lang_str.h"
#include "testing/support/window_skins.h"

namespace {

using namespace alarmrec;
using namespace alarmlink;

constexpr char kTick[] = "   <i playback_download_flag_finish.png>";

std::string Text(int number) {
    const char* t = LangStr(number);
    return t ? t : "";
}

struct LinkageCells : ::testing::Test {
    LinkageCells() {
        cells.outputBits = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
        cells.actionBits = {1, 2, 4, 8, 16, 32, 64, 128, 256, 0, 1024, 0, 4096, 8192};
        cells.model = {true, 20, 12900};
        cells.shownSrc = 5;
        cameras = {{5, 0, 5, "Gate", true}, {9, 1, 9, "Yard", true}};
        cells.channel = [this](uint8_t dev, uint8_t chn) -> const TAlarmChannel* {
            for (const TAlarmChannel& c : cameras)
                if (c.byDevId == dev && c.byChn == chn) return &c;
            return nullptr;
        };
        cells.tvWallName = [](uint8_t dev, uint8_t chn) { return dev == 200 && chn == 2 ? "Wall-3" : ""; };
        for (auto& l : links) l.assign(kLinkLen, 0);
    }
    void Entry(int slot, size_t i, uint8_t dev, uint8_t chn, uint16_t action, uint8_t preset = 0, uint8_t dec = 0,
               uint8_t decChn = 0) {
        uint8_t* e = links[size_t(slot)].data() + kLinkDevAt + i * kDevLen;
        e[kDevIdAt] = dev, e[kDevChnAt] = chn, e[kDevPresetAt] = preset, e[4] = dec, e[6] = decChn;
        StoreLe16(e + kDevActionAt, action);
    }
    std::string Cell(uint32_t tag, int column) {
        std::vector<const uint8_t*> day;
        for (auto& l : links) day.push_back(l.data());
        return LinkageCellText(tag, column, day, cells);
    }
    TLinkageCells cells;
    std::vector<TAlarmChannel> cameras;
    std::array<std::vector<uint8_t>, 4> links;
};

TEST_F(LinkageCells, NvrRowsTickTheirSlots) {
    StoreLe16(links[0].data() + kLinkActionAt, kActionBuzzer);
    StoreLe16(links[2].data() + kLinkActionAt, kActionEmail);
    StoreLe16(links[1].data() + kLinkOutputsAt, 0x04);  // output 3
    struct {
        uint32_t tag;
        int column;
        std::string text;
    } const cases[] = {
        {NvrRowTag(kHeading), 0, "{x 0}{i playback_nvr.png}{x 0} NVR"},
        {NvrRowTag(kHeading), 1, ""},
        {NvrRowTag(kRowBuzzer), 0, "  " + Text(50423)},
        {NvrRowTag(kRowBuzzer), 1, kTick},
        {NvrRowTag(kRowBuzzer), 2, ""},
        {NvrRowTag(3), 0, "  " + Text(50480) + "3"},
        {NvrRowTag(3), 2, kTick},
        {NvrRowTag(3), 1, ""},
        {NvrRowTag(kRowEmail), 3, kTick},
        {NvrRowTag(kRowEmail), 5, ""},            // no fifth slot
        {NvrRowTag(kRowBuzzer) & ~0xFFu, 1, ""},  // low byte not 255
    };
    for (const auto& c : cases) EXPECT_EQ(Cell(c.tag, c.column), c.text) << std::hex << c.tag << " " << c.column;
}

TEST_F(LinkageCells, CameraRowsReadTheirOwnEntryOfEachSlot) {
    // Slot 0: camera 9 records and goes to preset 7; camera 5 (the alarm's source) snaps.
    Entry(0, 0, 9, 1, 0x01 | 0x10, 7);
    Entry(0, 1, 5, 0, 0x02);
    // Slot 1: camera 9 is entered twice; the first entry counts. It shows on TV-wall channel 3.
    Entry(1, 0, 9, 1, 0x100, 0, 200, 2);
    Entry(1, 1, 9, 1, 0x01);
    // Camera 9 of another channel is another camera.
    Entry(2, 0, 9, 0, 0x01);
    struct {
        uint32_t tag;
        int column;
        std::string text;
    } const cases[] = {
        {CameraRowTag(kHeading, 9, 1), 0, "{x 0}{i playback_camera_online.png}{x 0} 09 Yard"},
        {CameraRowTag(kHeading, 5, 0), 0, "{x 0}{i playback_camera_online.png}{x 0} 05 Gate" + Text(9332)},
        {CameraRowTag(kHeading, 7, 0), 0, ""},  // not a camera of the NVR
        {CameraRowTag(0, 9, 1), 0, Text(50481)},
        {CameraRowTag(0, 9, 1), 1, kTick},
        {CameraRowTag(4, 9, 1), 1, "   7"},
        {CameraRowTag(1, 5, 0), 1, kTick},
        {CameraRowTag(0, 9, 1), 2, ""},  // the first entry only shows on the TV wall
        {CameraRowTag(8, 9, 1), 2, " Wall-3"},
        {CameraRowTag(0, 9, 1), 3, ""},   // channel 0's entry
        {CameraRowTag(0, 9, 1), 4, ""},   // no entry at all
        {CameraRowTag(11, 9, 1), 1, ""},  // e-mail has no bit
        {CameraRowTag(14, 9, 1), 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Cell(c.tag, c.column), c.text) << std::hex << c.tag << " " << c.column;
}

// The row labels of the camera actions in English: each says what its row holds, and no two
// actions share one.
TEST_F(LinkageCells, CameraActionLabelsSayWhatTheirRowsHold) {
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
    const char* const labels[kCameraActions] = {"Record",
                                                "Snapshot",
                                                "Switch to Live View",
                                                "Show Caption",
                                                "Preset",
                                                "Linked Action 6",
                                                "Linked Action 7",
                                                "Linked Action 8",
                                                "Show on TV Wall",
                                                "  Auxiliary Output",
                                                "Show on Client",
                                                "E-mail",
                                                "One-Screen View",
                                                ""};
    cells.model = {true, 20, 12900};
    for (int k = 0; k < kCameraActions; ++k) {
        if (k == 9 || k == 13) continue;  // by model, below
        EXPECT_EQ(Cell(CameraRowTag(uint8_t(k), 9, 1), 0), labels[k]) << "action " << k;
    }
}

TEST_F(LinkageCells, AuxiliaryLabelsFollowModelAndVersion) {
    const uint32_t aux = CameraRowTag(9, 9, 1), hdmi = CameraRowTag(13, 9, 1);
    EXPECT_EQ(Cell(aux, 0), "  " + Text(43001));
    EXPECT_EQ(Cell(hdmi, 0), "  " + Text(43005));
    cells.model.wVersion = 12824;
    EXPECT_EQ(Cell(hdmi, 0), "  " + Text(43003));
    cells.model = {};  // the NVR is gone
    EXPECT_EQ(Cell(hdmi, 0), "");
}

// Rows only for what the day triggers: the NVR's used actions and outputs, each camera with
// an entry in use, and the actions any entry of its device has (bit 0 of the e-mail action
// gives no row).
TEST_F(LinkageCells, RowsListOnlyWhatTheDayTriggers) {
    auto rows = [this](bool withOutputs) {
        std::vector<const uint8_t*> day;
        for (auto& l : links) day.push_back(l.data());
        return LinkageRows(cameras, day, cells, withOutputs);
    };
    EXPECT_TRUE(rows(true).empty());
    StoreLe16(links[0].data() + kLinkActionAt, kActionBuzzer);
    StoreLe16(links[2].data() + kLinkOutputsAt, 0x04);  // output 3
    Entry(1, 0, 5, 0, 0x01);                            // Gate records in slot 2
    Entry(3, 0, 5, 1, 0x10);                            // another channel of Gate's device: preset
    Entry(2, 3, 9, 1, 0x800);                           // Yard: only a bit no action has
    Entry(2, 4, 7, 0, 0x01);                            // a device the NVR has no channel of
    const std::vector<uint32_t> expected = {NvrRowTag(kHeading),   NvrRowTag(kRowBuzzer), CameraRowTag(kHeading, 5, 0),
                                            CameraRowTag(0, 5, 0), CameraRowTag(4, 5, 0), CameraRowTag(kHeading, 9, 1)};
    EXPECT_EQ(rows(false), expected);
    std::vector<uint32_t> withOutputs = expected;
    withOutputs.insert(withOutputs.begin() + 2, NvrRowTag(3));
    EXPECT_EQ(rows(true), withOutputs);
}

}  // namespace
