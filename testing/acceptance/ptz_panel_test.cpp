// The PTZ panel under the device tree: its page buttons are light text on the panel's dark
// buttons, so the operator can read them.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The bar that opens the panel, and the panel's first page button ("1").
constexpr int kPtzBarX = 137, kPtzBarY = 1035;
const TRect kFirstPageButton{14, 834, 36, 17};

// Shares of dark and of light pixels in `r`.
void Shares(const TShot& s, const TRect& r, double* dark, double* light) {
    int d = 0, l = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            const uint32_t p = s.At(x, y);
            const int lum = (int((p >> 16) & 0xFF) * 3 + int((p >> 8) & 0xFF) * 6 + int(p & 0xFF)) / 10;
            d += lum < 100;
            l += lum > 200;
        }
    *dark = double(d) / (r.w * r.h);
    *light = double(l) / (r.w * r.h);
}

TEST(PtzPanel, ItsButtonsShowLightTextOnDarkButtons) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    s.Screen().Click(kPtzBarX, kPtzBarY);
    s.Screen().Move(900, 600);
    double dark = 0, light = 0;
    // The panel opens: its button row stands where the tree's lower part was.
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            Shares(s.Screen().Shot(), kFirstPageButton, &dark, &light);
            return dark > 0.6 && light > 0.008;  // the thin "1" is a few pixels
        },
        30000, 100))
        << "the first page button is " << dark * 100 << " % dark and " << light * 100 << " % light";
    s.Keep("ptz_panel");
}

}  // namespace
}  // namespace acceptance
