// Caption bitmaps: the BMP file byte for byte, the grey levels, the packets and their
// numbering, the caption text's preparation, and the outlined picture of a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/devicecfg/dvs_osd_bitmap.h"
#include "compat/win32/win32_automation.h"

namespace {

TEST(DvsOsdBitmap, TheFileHasTheFixedHeadTheGreyPaletteAndRowsFromTheBottom) {
    TOsdGrey grey;
    grey.width = 8;
    grey.height = 2;
    grey.levels = {0,  1,  2,  3,  4,  5,  6, 7,  // top row
                   15, 14, 13, 12, 11, 10, 9, 8};
    // Type, size 14, reserved, pixels at 118; head size 40, width 8, height 2, one plane,
    // 4 bits, no compression, 8 bytes of pixels, the resolutions and colour counts 0.
    std::vector<uint8_t> golden = {'B', 'M', 14, 0, 0, 0, 0, 0, 0, 0, 118, 0, 0, 0, 40, 0, 0, 0, 8,
                                   0,   0,   0,  2, 0, 0, 0, 1, 0, 4, 0,   0, 0, 0, 0,  8, 0, 0, 0};
    golden.resize(54, 0);
    for (int i = 0; i < 16; ++i) golden.insert(golden.end(), {uint8_t(i * 17), uint8_t(i * 17), uint8_t(i * 17), 0});
    golden.insert(golden.end(), {0xFE, 0xDC, 0xBA, 0x98, 0x01, 0x23, 0x45, 0x67});
    EXPECT_EQ(BuildOsdBmpFile(grey), golden);
}

TEST(DvsOsdBitmap, GreyLevelsAreTheChannelSumOverFiftyOne) {
    const struct {
        uint32_t rgb;
        uint8_t level;
    } cases[] = {{0x000000, 0}, {0xFFFFFF, 15}, {0x330000, 1}, {0x800680, 5}, {0x323232, 2}};
    for (const auto& c : cases) EXPECT_EQ(OsdGreyLevel(c.rgb), c.level) << std::hex << c.rgb;
}

TEST(DvsOsdBitmap, PacketsCarryAtMost1024BytesNumberedFromOne) {
    for (size_t size : {1024u, 1025u, 2500u}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> file(size);
        for (size_t i = 0; i < size; ++i) file[i] = uint8_t(i * 7);
        file[18] = 0x48;  // width 72
        file[19] = 0;
        file[22] = 0x22;  // height 34
        file[23] = 0;
        const auto packets = BuildOsdPackets(file, 4);
        const size_t count = (size + 1023) / 1024;
        ASSERT_EQ(packets.size(), count);
        std::vector<uint8_t> joined;
        for (size_t k = 0; k < count; ++k) {
            const auto& p = packets[k];
            const size_t n = std::min<size_t>(1024, size - k * 1024);
            const uint8_t head[] = {4,          0x48,           0, 0x22, 0, uint8_t(count), 0, uint8_t(k + 1), 0,
                                    uint8_t(n), uint8_t(n >> 8)};
            EXPECT_TRUE(std::equal(std::begin(head), std::end(head), p.begin())) << "packet " << k + 1;
            joined.insert(joined.end(), p.begin() + 11, p.begin() + 11 + long(n));
            EXPECT_TRUE(std::all_of(p.begin() + 11 + long(n), p.end(), [](uint8_t b) { return b == 0; }));
        }
        EXPECT_EQ(joined, file);
    }
    EXPECT_TRUE(BuildOsdPackets(std::vector<uint8_t>(size_t(0xFFFF) * 1024 + 1, 1), 0).empty());
}

TEST(DvsOsdBitmap, ACaptionTextIsCutToSixtyFourBytesAndThreeLines) {
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb\nc\nd", {"a", "b", "c"}},
        {"x\xA1\xF5y", {"x y"}},
        {std::string(70, 'a'), {std::string(64, 'a')}},
        {std::string(63, 'a') + "\xB0\xA1" + "zz", {std::string(63, 'a')}},
    };
    for (const auto& c : cases) EXPECT_EQ(OsdCaptionLines(c.text), c.lines);
}

class DvsOsdPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::win32::SelectBackend("headless"); }
    static int Count(const TOsdGrey& g, uint8_t low, uint8_t high) {
        return int(std::count_if(g.levels.begin(), g.levels.end(), [&](uint8_t v) { return v >= low && v <= high; }));
    }
    // The leftmost column with a pixel that is not black.
    static int FirstInk(const TOsdGrey& g) {
        for (int x = 0; x < g.width; ++x)
            for (int y = 0; y < g.height; ++y)
                if (g.levels[size_t(y) * size_t(g.width) + size_t(x)]) return x;
        return -1;
    }
};

// One line: white letters with an outline of level 5 (the outline colour's grey) round
// them, on black; the width a multiple of 8 with the margin of 32, the height the line's
// box + 1 + 15.
TEST_F(DvsOsdPicture, OneLineIsDrawnWhiteWithItsOutlineInAPictureOfTheDevicesSize) {
    OSDGen gen;
    const TOsdGrey g = gen.Generate({"abc"}, false, 0);
    ASSERT_GT(g.width, 32);
    EXPECT_EQ(g.width % 8, 0);
    EXPECT_EQ(g.levels.size(), size_t(g.width) * size_t(g.height));
    const TOsdGrey two = gen.Generate({"abc", "abc"}, false, 0);
    const int lineBox = g.height - 16;
    EXPECT_EQ(two.height, 2 * lineBox + 2 + 15);
    EXPECT_GT(Count(g, 15, 15), 20) << "the letters' fill";
    EXPECT_GT(Count(g, 4, 6), 20) << "the outline";
    EXPECT_GT(Count(g, 0, 0), g.width * g.height / 2) << "the black ground";
#ifdef DEVICECFG_SCREENS_DIR
    // With CORVANE_UPDATE_SCREENS=1 a two-line caption's file is kept as a fixture.
    if (std::getenv("CORVANE_UPDATE_SCREENS")) {
        const std::vector<uint8_t> file = BuildOsdBmpFile(gen.Generate({"Gate North", "Cam 01"}, false, 0));
        if (FILE* f = std::fopen((std::string(DEVICECFG_SCREENS_DIR) + "/caption_bitmap.bmp").c_str(), "wb")) {
            std::fwrite(file.data(), 1, file.size(), f);
            std::fclose(f);
        }
    }
#endif
    const TOsdGrey right = gen.Generate({"abc"}, true, 0);
    EXPECT_EQ(right.width, g.width);
    EXPECT_GT(FirstInk(right), FirstInk(g));
}

}  // namespace
