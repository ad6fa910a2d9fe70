// The frame decoding of the web view: base64 and JPEG pictures, and bad input refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "compat/webview/web_view.h"

namespace {

using corvane::webview::DecodeBase64;
using corvane::webview::DecodeJpeg;

// A w x h picture as the browser would send it: a baseline JPEG of a colour ramp.
std::vector<uint8_t> EncodeRamp(int w, int h) {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    // The standard error handler exits the process on a fatal error, so a failed encode does not
    // return to the test.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 the library allocates the output itself, and the caller has to
    // free it.
    jpeg_mem_dest(&info, &buf, &size);
    info.image_width = w;
    info.image_height = h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes afterwards
    // because the defaults set one of their own.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < w; x++) {
            // Red is x * 4 and green is y * 4. A 64 x 48 picture peaks at 252 and 188; a side
            // above 64 would wrap around in the byte.
            row[x * 3] = static_cast<uint8_t>(x * 4), row[x * 3 + 1] = static_cast<uint8_t>(info.next_scanline * 4);
            row[x * 3 + 2] = 128;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // buf and size are final only after jpeg_finish_compress, and the bytes are copied before buf
    // is freed.
    std::vector<uint8_t> out(buf, buf + size);
    jpeg_destroy_compress(&info);
    std::free(buf);
    return out;
}

TEST(WebViewFrames, Base64Table) {
    struct Case {
        const char* text;
        bool ok;
        std::string bytes;
    };
    // "TQ==" gives T = 19 and Q = 16, so 12 bits hold 1232; shifted right by 4 that is 77, 'M',
    // and the 4 spare bits are dropped. The refused texts have a character outside the alphabet,
    // data after padding, and three padding signs.
    const Case cases[] = {
        {"", true, ""},          {"TQ==", true, "M"}, {"TWE=", true, "Ma"},  {"TWFu", true, "Man"},
        {"TW\nFu", true, "Man"}, {"TW?u", false, ""}, {"TQ==TQ", false, ""}, {"T===", false, ""},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        EXPECT_EQ(DecodeBase64(c.text, &out), c.ok) << c.text;
        // A refused text can leave bytes behind ("TW?u" has already stored 'M'), so the output is
        // compared only on success.
        if (c.ok) {
            EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.text;
        }
    }
}

TEST(WebViewFrames, BrokenPicturesAreRefused) {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    const uint8_t notJpeg[] = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
    EXPECT_FALSE(DecodeJpeg(notJpeg, sizeof notJpeg, &w, &h, &px));
    // A start marker and a segment that claims 16 bytes but ends after its length field: the
    // source runs dry inside the header, and OnJpegMessage turns that warning into a refusal.
    const uint8_t truncated[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
    EXPECT_FALSE(DecodeJpeg(truncated, sizeof truncated, &w, &h, &px));
    EXPECT_FALSE(DecodeJpeg(nullptr, 0, &w, &h, &px));
    // 195 bytes that claim a picture of 12 079 x 12 048: larger than any screen a view fills,
    // refused before 145 million pixels are made and decoded.
    std::vector<uint8_t> huge;
    ASSERT_TRUE(
        DecodeBase64("/9j///8AAP/bAEMAAwICLwICAgMCAgIDAwMDBCQGBAQEBAQIBgYFBgkICgoJCAkJCgwPDAoLDgsJCQ0R"
                     "DQ4PEBAKDBITEisTDxAQEP/bAEMBAwMDBAMEEBAQEBAQEBAnEEhISEhISEhISEhbSAEAYCAAAmm2SEhI"
                     "SEhISEhISEi4sRAQEBAQEP//////////////wAARCC8vLxADAREAAhQBAzEB/wAAAAAAAAD/2gAMAwEA"
                     "AhEDEQ==",
                     &huge));
    // Both claimed sides are below the 16384 limit; the bound they exceed is the pixel count, 7680
    // x 4320 = 33177600.
    EXPECT_FALSE(DecodeJpeg(huge.data(), huge.size(), &w, &h, &px));
    EXPECT_TRUE(px.empty());
}

TEST(WebViewFrames, APictureWhoseDataEndsEarlyIsRefusedNotMadeUp) {
    const std::vector<uint8_t> good = EncodeRamp(64, 48);
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(DecodeJpeg(good.data(), good.size(), &w, &h, &px));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    // Row 10, column 40: red was written as 40 * 4 = 160, and the tolerance of 8 allows for JPEG
    // loss.
    EXPECT_NEAR(static_cast<int>((px[10 * 64 + 40] >> 16) & 0xFF), 160, 8);  // red grows to the right
    // Cut in its scan data, and with its end marker gone.
    for (size_t keep : {good.size() * 2 / 3, good.size() - 2}) {
        // Reset because the good decode left 64 and 48 here. DecodeJpeg writes the size only after
        // its last row, so zeros show that it gave up earlier. px is not checked, since it is
        // resized before the rows are read.
        w = h = 0;
        EXPECT_FALSE(DecodeJpeg(good.data(), keep, &w, &h, &px)) << keep;
        EXPECT_EQ(w, 0);
    }
    // 172 bytes claiming 2638 x 11530, under the size bound: the library would make up 30
    // million pixels from nothing.
    const uint8_t claim[] = {
        0xff, 0xd8, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x02, 0x03, 0x02, 0x02, 0x01, 0x00, 0x20, 0x00,
        0x02, 0x69, 0xb6, 0xff, 0xff, 0xff, 0x04, 0x04, 0x04, 0x08, 0x06, 0x06, 0x05, 0x06, 0x09, 0x08, 0x0a, 0xff,
        0x00, 0x00, 0x00, 0x09, 0x05, 0xff, 0xff, 0x5f, 0x80, 0x00, 0x0b, 0x7e, 0x33, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0b, 0x0a, 0x0c, 0x02, 0x13, 0x12, 0x10, 0x10, 0xf1, 0x10, 0xff,
        0xdb, 0x00, 0x43, 0x01, 0x03, 0x03, 0x54, 0x4f, 0x4f, 0x4f, 0x4f, 0x4f, 0x4f, 0x4f, 0x4f, 0x4d, 0x2c, 0x00,
        0x00, 0x00, 0x51, 0x4f, 0x02, 0xcf, 0x12, 0x10, 0x10, 0x10, 0x4f, 0x4f, 0x10, 0x10, 0x10, 0x11, 0xd2, 0x0a,
        0x00, 0xd0, 0x60, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10,
        0x00, 0x00, 0x9d, 0x90, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0xff, 0xc0, 0x00, 0x11,
        0x08, 0x2d, 0x0a, 0x0a, 0x4e, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xff, 0xda,
        0x00, 0x0c, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00};
    static_assert(sizeof claim == 172);
    // px still holds pixels from the decodes above; without clearing it the check for an empty px
    // below would fail even on a correct refusal.
    px.clear();
    EXPECT_FALSE(DecodeJpeg(claim, sizeof claim, &w, &h, &px));
    EXPECT_TRUE(px.empty());
}

}  // namespace
