// The status window's records: the status and P2P records at short lengths, the release
// label rule, the QR-code bitmap reader against good and broken images, and the placement
// of a picture in its control.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/nvrmgmt/status/nvr_status_records.h"
#include "compat/uitk/render_engine.h"

namespace {

// Writes the low byte first whatever the machine's own order. 2606, which is 0x0A2E, becomes 2E 0A
// 00 00.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A BMP of the given side and bits, rows bottom-up, the first pixel white.
std::vector<uint8_t> Bmp(int w, int h, uint16_t bits) {
    // Four bytes for each colour: 8 for 1 bit, 64 for 4 bits and 1024 for 8 bits. Deeper images
    // have no palette.
    const uint32_t palette = bits <= 8 ? (1u << bits) * 4 : 0;
    // Rows are padded to whole 32-bit words. At 29 pixels, 1 bit gives 60 / 32 = 1 word or 4
    // bytes, and 24 bits give 727 / 32 = 22 words or 88 bytes.
    const uint32_t stride = (uint32_t(w) * bits + 31) / 32 * 4;
    // 54 is the 14-byte file header plus the 40-byte information header. A 29 by 29 image of 24
    // bits takes 54 + 88 * 29 = 2606 bytes.
    const uint32_t offset = 54 + palette, size = offset + stride * uint32_t(h);
    std::vector<uint8_t> b(size, 0);
    b[0] = 'B', b[1] = 'M';
    Put32(b, 2, size);
    Put32(b, 10, offset);
    Put32(b, 14, 40);
    Put32(b, 18, uint32_t(w));
    Put32(b, 22, uint32_t(h));
    b[26] = 1;
    b[28] = uint8_t(bits);
    if (bits <= 8) {
        b[54 + 4] = b[54 + 5] = b[54 + 6] = 255;  // colour 1 white
        // The top row is stored last. Its first pixel sits in the high bits of the byte, so colour
        // 1 is 0x80 at 1 bit and 0x10 at 4 bits.
        b[offset + stride * uint32_t(h - 1)] = uint8_t(bits == 1 ? 0x80 : bits == 4 ? 0x10 : 1);
    } else {
        // Three bytes also at 32 bits, where the fourth stays 0. The test still expects
        // 0xFFFFFFFF, so the reader has to make the pixel opaque itself.
        std::memset(&b[offset + stride * uint32_t(h - 1)], 255, 3);
    }
    return b;
}

TEST(StatusRecords, RecordsAtTheirLengthAndReleaseLabels) {
    // The version starts at 6, the web version at 22 and the serial at 26. The zero fill ends both
    // texts, as they are copied without a terminator.
    std::vector<uint8_t> rec(42, 0);
    rec[0] = 23, rec[1] = 41, rec[4] = 1, rec[5] = 67;
    std::memcpy(&rec[6], "NVR50.12.10.3", 13);
    Put32(rec, 22, 20261201);
    std::memcpy(&rec[26], "SN20261231", 10);
    TNvrStatus s;
    ASSERT_TRUE(ParseNvrStatus(rec.data(), rec.size(), &s));
    EXPECT_EQ(s.cpu, 23);
    EXPECT_EQ(s.disk, 67);
    EXPECT_EQ(s.version, "NVR50.12.10.3");
    EXPECT_EQ(s.webVersion, 20261201u);
    EXPECT_EQ(s.serial, "SN20261231");
    // One byte short of the 42 is refused.
    EXPECT_FALSE(ParseNvrStatus(rec.data(), 41, &s));
    TP2PStatus p;
    EXPECT_FALSE(ParseP2PStatus(rec.data(), rec.size(), &p));

    // The comment line and the line without a tab give no row, which leaves three.
    const TReleaseLabels t = ParseReleaseLabels("# c\nnvr50.10\tR10\nnvr50.12\tR12\nnvr50.21\tR6\nbad line\n");
    ASSERT_EQ(t.rows.size(), 3u);
    // The text is matched without regard to case, and a part of 10 between its second and third
    // '.' adds " (i)". In the third case that part is 10 although two keys occur in the text. With
    // setE the 50.21 row gives V1.0 in place of R6, and a text without a key comes back unchanged.
    struct Case {
        const char* text;
        bool setE;
        const char* want;
    } cases[] = {
        {"NVR50.12.10.3", false, "R12 (i)"},
        {"nvr50.12.11.3", false, "R12"},
        {"x-nvr50.21-nvr50.10.10", false, "R10 (i)"},  // the first key of the table decides
        {"NVR50.21.2.1", true, "V1.0"},
        {"NVR50.10.2.1", true, "R10"},
        {"OTHER.1.10", false, "OTHER.1.10"},
        {"nvr50.12.10", false, "R12 (i)"},  // no third '.': everything after the second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReleaseLabel(t, c.text, c.setE), c.want);
    }
}

TEST(StatusRecords, TheBitmapReaderTakesOnlyWholeImages) {
    for (uint16_t bits : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(bits);
        const std::vector<uint8_t> b = Bmp(29, 29, bits);
        TImageInfo img;
        ASSERT_TRUE(DecodeNvrBmp(b.data(), b.size(), &img));
        EXPECT_EQ(img.nX, 29);
        EXPECT_EQ(img.nY, 29);
        EXPECT_EQ(img.pixels[0], 0xFFFFFFFFu) << "top-left from the last row";
        EXPECT_EQ(img.pixels[1], 0xFF000000u);
    }
    const std::vector<uint8_t> good = Bmp(29, 29, 24);
    // Each case spoils one good 24-bit image of 2606 bytes: value is written at offset at, and a
    // cut other than 0 shortens the buffer. For instance, 40 rows of 88 bytes need 3520 bytes
    // where 2552 are present.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        size_t cut;
    } cases[] = {
        {"no BM", 0, 0x4D41, 0},
        {"file size beyond the image", 2, uint32_t(good.size() + 1), 0},
        {"pixel offset beyond the file", 10, uint32_t(good.size()), 0},
        {"pixel offset inside the header", 10, 20, 0},
        {"information header longer than the offset", 14, 200, 0},
        {"rows beyond the pixel bytes", 22, 40, 0},
        {"zero width", 18, 0, 0},
        {"huge width", 18, 100000, 0},
        {"compressed", 30, 1, 0},
        {"16 bits", 28, 16, 0},
        {"cut short", 0, 'B', 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> b = good;
        // Only the low byte is written, since four bytes from 28 would run over the compression
        // field at 30. Likewise offset 0 takes two bytes, so that the file size at 2 stays as it
        // was.
        if (c.at == 28) {
            b[28] = uint8_t(c.value);
        } else if (c.at == 0) {
            b[0] = uint8_t(c.value), b[1] = uint8_t(c.value >> 8);
        } else {
            Put32(b, c.at, c.value);
        }
        if (c.cut) b.resize(c.cut);
        TImageInfo img;
        EXPECT_FALSE(DecodeNvrBmp(b.data(), b.size(), &img));
    }
    TImageInfo img;
    EXPECT_FALSE(DecodeNvrBmp(nullptr, 0, &img));
    const std::vector<uint8_t> bm = {'B', 'M', 0, 0};
    EXPECT_FALSE(DecodeNvrBmp(bm.data(), bm.size(), &img)) << "the fixed answer of an NVR without a code";
}

TEST(StatusRecords, PicturesKeepTheirShapeCentred) {
    const RECT c{10, 20, 210, 220};
    // The area is 200 by 200. 400 by 100 is halved to 200 by 50, and the 150 left over is split
    // into 75 above and below.
    const RECT wide = FitPicture(400, 100, c);
    EXPECT_EQ(wide.left, 10);
    EXPECT_EQ(wide.right, 210);
    EXPECT_EQ(wide.bottom - wide.top, 50);
    EXPECT_EQ(wide.top, 20 + 75);
    const RECT tall = FitPicture(100, 400, c);
    EXPECT_EQ(tall.right - tall.left, 50);
    EXPECT_EQ(tall.left, 10 + 75);
    EXPECT_EQ(tall.top, 20);
    // A picture without width gives an empty rectangle, with no division by zero.
    const RECT none = FitPicture(0, 10, c);
    EXPECT_EQ(none.right - none.left, 0);
}

}  // namespace

// Only the codes 8656 to 8659 take a fixed model name, and only the table's rows name them.
TEST(StatusRecords, FixedModelNamesCoverTheirFourCodesOnly) {
    // The rows for 8655 and 8660 are there to show that a row outside the range is ignored, and
    // the absent 8657 that a code inside it without a row gives an empty name.
    const TReleaseLabels table = ParseReleaseLabels("# fixed\n8655\tOutside\n8656\tFirst\n8659\tLast\n8660\tAfter\n");
    const struct {
        uint32_t code;
        const char* name;
    } cases[] = {{8655, ""}, {8656, "First"}, {8657, ""}, {8659, "Last"}, {8660, ""}, {0, ""}};
    for (const auto& c : cases) EXPECT_EQ(FixedModelName(table, c.code), c.name) << c.code;
}
