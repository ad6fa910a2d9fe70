// The output styles' panes: which panes each screen shows and where the body places them,
// and the bytes of the pane switch and the scheme load.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "client/nvrmgmt/output/mpu_style_layout.h"

namespace {

// The expected pixels below (399, 8 * 41, 11 * 41 + 1) are worked out for this 500 by 400 body, so
// changing its size means recomputing them.
const RECT kBody{0, 0, 500, 400};

// Keeps the order in which the layout returns the panes, so the comparisons below check the order
// as well as the numbers.
std::vector<int> PanesOf(uint8_t code, bool second) {
    bool known = false;
    std::vector<int> panes;
    for (const TMpuPanePlace& p : LayoutMpuPanes(code, second, kBody, &known)) panes.push_back(p.pane);
    return panes;
}

TEST(MpuStyleLayout, EveryStyleCodePlacesItsPanesOnBothScreensInsideTheBody) {
    const struct {
        uint8_t code;
        // The first screen holds panes 1 to firstCount, the second secondFrom to secondTo, both
        // ends included: style 32 has 1-4, then 5-13. A style with one screen gives the same panes
        // for either, so its range starts at 1 again.
        int firstCount, secondFrom, secondTo;
    } cases[] = {
        {1, 1, 1, 1},    {2, 2, 1, 2},     {124, 3, 1, 3},   {5, 4, 1, 4},     {129, 6, 1, 6},   {10, 9, 1, 9},
        {12, 10, 1, 10}, {16, 16, 1, 16},  {17, 16, 1, 16},  {18, 25, 1, 25},  {19, 36, 1, 36},  {20, 49, 1, 49},
        {21, 64, 1, 64}, {28, 5, 1, 5},    {29, 9, 1, 9},    {22, 15, 1, 15},  {23, 24, 1, 24},  {24, 35, 1, 35},
        {25, 48, 1, 48}, {26, 63, 1, 63},  {27, 70, 1, 70},  {84, 13, 1, 13},  {83, 14, 1, 14},  {39, 4, 5, 8},
        {30, 9, 10, 18}, {31, 16, 17, 32}, {85, 35, 36, 70}, {86, 64, 65, 70}, {32, 4, 5, 13},   {33, 9, 10, 13},
        {34, 1, 2, 2},   {38, 4, 5, 5},    {40, 9, 10, 10},  {41, 16, 17, 17}, {91, 64, 65, 65}, {55, 5, 6, 6},
        {56, 9, 10, 10}, {57, 10, 11, 11}, {50, 15, 16, 16}, {58, 16, 17, 17},
    };
    // A style added to MpuStyles() without a row here fails at once instead of going unchecked.
    ASSERT_EQ(MpuStyles().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.code));
        std::vector<int> first, second;
        for (int p = 1; p <= c.firstCount; ++p) first.push_back(p);
        for (int p = c.secondFrom; p <= c.secondTo; ++p) second.push_back(p);
        EXPECT_EQ(PanesOf(c.code, false), first);
        EXPECT_EQ(PanesOf(c.code, true), second);
        // Right and bottom are exclusive edges and may equal the body's; the strict comparisons
        // rule out a pane without width or height.
        for (bool s : {false, true}) {
            bool known = false;
            for (const TMpuPanePlace& p : LayoutMpuPanes(c.code, s, kBody, &known)) {
                EXPECT_GE(p.rc.left, kBody.left);
                EXPECT_GE(p.rc.top, kBody.top);
                EXPECT_LE(p.rc.right, kBody.right);
                EXPECT_LE(p.rc.bottom, kBody.bottom);
                EXPECT_GT(p.rc.right, p.rc.left);
                EXPECT_GT(p.rc.bottom, p.rc.top);
            }
            EXPECT_TRUE(known);
        }
    }
    // Starts as true so that the check below proves the call itself clears it for an unknown code.
    bool known = true;
    EXPECT_TRUE(LayoutMpuPanes(77, false, kBody, &known).empty());
    EXPECT_FALSE(known);
}

TEST(MpuStyleLayout, SpreadGridsCoverTheBodyAndMergedPaneOneTakesTheBlock) {
    // 500 px over five columns: 488 left after the gaps, 99 each, three one wider, the last
    // two wider again.
    const std::vector<TPaneCell> grid = MpuSpreadGrid(5, 5, kBody);
    std::vector<int> widths;
    for (int c = 0; c < 5; ++c) widths.push_back(grid[size_t(c)].width);
    EXPECT_EQ(widths, (std::vector<int>{100, 100, 100, 99, 101}));
    // Cells run row by row, so index 24 is the bottom right one. Its far edges must meet the
    // body's: rounding may leave no strip uncovered.
    EXPECT_EQ(grid[24].left + grid[24].width, 500);
    EXPECT_EQ(grid[24].top + grid[24].height, 400);

    bool known = false;
    // Pane 1 takes a block of four by four cells out of the 25, and the nine cells left become
    // panes 2-10. Its right edge is 100 + 100 + 100 + 99 = 399.
    const std::vector<TMpuPanePlace> ten = LayoutMpuPanes(12, false, kBody, &known);
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_EQ(ten[0].rc.left, 0);
    EXPECT_EQ(ten[0].rc.right, 399);  // the first four columns
    // Cell 15 opens the fourth row, the last one the block covers.
    EXPECT_EQ(ten[0].rc.bottom, grid[15].top + grid[15].height);
    EXPECT_EQ(ten[1].rc.left, 399);  // panes 2-5: the fifth column
    EXPECT_EQ(ten[4].rc.left, 399);
    EXPECT_EQ(ten[5].rc.top, grid[20].top);  // panes 6-10: the last row
    EXPECT_EQ(ten[9].rc.right, 500);

    // One pane over the whole body: style 1, and the second screen of style 38.
    for (uint8_t code : {uint8_t(1), uint8_t(38)}) {
        const std::vector<TMpuPanePlace> one = LayoutMpuPanes(code, code == 38, kBody, &known);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].rc.right - one[0].rc.left, 500);
        EXPECT_EQ(one[0].rc.bottom - one[0].rc.top, 400);
    }
    // The fixed 14-pane layout: twelfths and quarters.
    const std::vector<TMpuPanePlace> fourteen = LayoutMpuPanes(83, false, kBody, &known);
    ASSERT_EQ(fourteen.size(), 14u);
    // A twelfth is 500 / 12 = 41 px, rounded down. Twelve of them reach only 492, so panes at the
    // right edge are checked against 500 itself.
    EXPECT_EQ(fourteen[0].rc.right, 8 * 41);
    EXPECT_EQ(fourteen[1].rc.right, 500);
    EXPECT_EQ(fourteen[9].rc.left, 11 * 41 + 1);
    EXPECT_EQ(fourteen[13].rc.bottom, 400);
}

TEST(MpuStyleLayout, SwitchAndSchemeBodiesCarryTheCachedSources) {
    // Byte 0 is the pane, byte 1 the device, byte 2 is 1 when there is a device, and byte 6 is the
    // channel.
    EXPECT_EQ(MpuChnSwitchBody(5, 3, 2), (std::array<uint8_t, 17>{5, 3, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Without a device all bytes after the pane stay zero, the marker in byte 2 too; the short
    // initialiser fills them with zeros.
    EXPECT_EQ(MpuChnSwitchBody(12, 0, 0), (std::array<uint8_t, 17>{12}));

    std::array<uint8_t, kMpuSchemeLen> scheme{};
    scheme[0] = 39;
    // Panes count from 1 and take 16 bytes each after a 6-byte head: pane 8 has its device at 6 +
    // 7 * 16 = 118 and its channel at 123.
    const auto put = [&scheme](int pane, uint8_t dev, uint8_t chn) {
        scheme[6 + size_t(pane - 1) * 16] = dev;
        scheme[6 + size_t(pane - 1) * 16 + 5] = chn;
    };
    put(1, 4, 0);
    put(8, 7, 1);
    put(9, 9, 9);  // beyond the eight entries of style 39
    EXPECT_EQ(MpuSchemeSource(scheme, 8).devId, 7);
    // The load body has room for (1155 - 35) / 8 = 140 panes, so 141 is the first number past the
    // end and reads as no device.
    EXPECT_EQ(MpuSchemeSource(scheme, 141).devId, 0);
    const std::vector<uint8_t> load = MpuSchemeLoadBody(scheme, 8);
    ASSERT_EQ(load.size(), 1155u);
    for (size_t i = 0; i < 35; ++i) EXPECT_EQ(load[i], 0) << i;
    EXPECT_EQ((std::vector<uint8_t>(load.begin() + 35, load.begin() + 43)),
              (std::vector<uint8_t>{4, 2, 0, 0, 1, 0, 0, 0}));
    // Pane 8's entry starts at 35 + 7 * 8 = 91, with the channel in its sixth byte.
    EXPECT_EQ((std::vector<uint8_t>(load.begin() + 35 + 7 * 8, load.begin() + 35 + 8 * 8)),
              (std::vector<uint8_t>{7, 2, 0, 0, 1, 1, 0, 0}));
    // From byte 99 on nothing may be set, which shows that the source put on pane 9 was left out.
    for (size_t i = 35 + 8 * 8; i < load.size(); ++i) ASSERT_EQ(load[i], 0) << i;
}

TEST(MpuStyleLayout, OnlyCameraTagsInDecimalAreTakenFromADrop) {
    const struct {
        const char* text;
        // 0 means the text is not taken. The whole text must be digits, so a trailing space or a
        // sign is refused, as is a number too large for 32 bits.
        uint32_t tag;
    } cases[] = {
        {"100729346", MpuCameraTag(1, 2, 2)},  // 0x06010202
        {"50462719", 0},                       // the NVR node
        {"MDLDragDataObject", 0},
        {"100729346 ", 0},
        {"-100729346", 0},
        {"", 0},
        {"99999999999", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(MpuCameraTagOfText(c.text), c.tag) << c.text;
}

}  // namespace
