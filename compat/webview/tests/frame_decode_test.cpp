// The frame decoding of the web view: base64 and JPEG pictures, and bad input refused.
#include <gtest/gtest.h>

#include "compat/webview/web_view.h"

namespace {

using corvane::webview::DecodeBase64;
using corvane::webview::DecodeJpeg;

TEST(WebViewFrames, Base64Table) {
    struct Case {
        const char* text;
        bool ok;
        std::string bytes;
    };
    const Case cases[] = {
        {"", true, ""},          {"TQ==", true, "M"}, {"TWE=", true, "Ma"},  {"TWFu", true, "Man"},
        {"TW\nFu", true, "Man"}, {"TW?u", false, ""}, {"TQ==TQ", false, ""}, {"T===", false, ""},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        EXPECT_EQ(DecodeBase64(c.text, &out), c.ok) << c.text;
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
    EXPECT_FALSE(DecodeJpeg(huge.data(), huge.size(), &w, &h, &px));
    EXPECT_TRUE(px.empty());
}

}  // namespace
