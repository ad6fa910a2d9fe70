// Texts of the main window as a new user reads them: the System menu's tip goes when the
// menu opens (it lay over the first item), and the recording settings' sharpness options
// show their whole names.
#include <gtest/gtest.h>

#include <vector>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

constexpr int kSystemMenuX = 1838, kClientSettingsX = 1565;

// Untitled mapped windows near the caption's right end: tips (one line high) and the menu.
std::vector<TRect> Untitled(const CXScreen& screen, bool tips) {
    std::vector<TRect> out;
    for (const TWindow& w : screen.Windows()) {
        const bool tipSized = w.rect.h > 8 && w.rect.h < 50;
        if (w.title.empty() && w.rect.w > 20 && w.rect.w < 800 && w.rect.y < 200 && w.rect.x + w.rect.w > 1300 &&
            tipSized == tips)
            out.push_back(w.rect);
    }
    return out;
}

// The leftmost and rightmost columns of dark text inside `r`; {-1, -1} for none.
std::pair<int, int> DarkColumns(const TShot& s, const TRect& r) {
    int left = -1, right = -1;
    for (int x = r.x; x < r.x + r.w; x++)
        for (int y = r.y; y < r.y + r.h; y++) {
            const uint32_t p = s.At(x, y);
            if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) {
                if (left < 0) left = x;
                right = x;
                break;
            }
        }
    return {left, right};
}

TEST(MainTexts, TheSystemMenusTipGoesWhenTheMenuOpensAndTheSharpnessNamesShowWhole) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Move(kSystemMenuX - 1, kTitleY);
            s.Screen().Move(kSystemMenuX, kTitleY);
            return corvane_test::WaitUntil([&] { return !Untitled(s.Screen(), true).empty(); }, 2000, 50);
        },
        30000, 10))
        << "the System menu button shows no tip";
    s.Screen().Click(kSystemMenuX, kTitleY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !Untitled(s.Screen(), false).empty(); }, 30000, 50))
        << "the System menu does not open";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Untitled(s.Screen(), true).empty(); }, 30000, 50))
        << "the tip stays over the open menu";
    EXPECT_FALSE(corvane_test::WaitUntil([&] { return !Untitled(s.Screen(), true).empty(); }, 2000, 50))
        << "a tip comes back over the open menu";
    s.Keep("system_menu_open");
    s.Screen().Key("Escape");
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Untitled(s.Screen(), false).empty(); }, 30000, 50));

    // Client Settings, its Recording page: 720P, D1 and CIF each drawn whole beside its
    // button (a cut name ends at the option's right edge).
    s.Screen().Click(kClientSettingsX, kTitleY);
    TWindow settings;
    ASSERT_TRUE(s.Screen().WaitWindow("NVRSystemSettingWnd", 30000, &settings)) << "no Client Settings window";
    constexpr int kRecordingDx = 50, kRecordingDy = 120;
    s.Screen().Click(settings.rect.x + kRecordingDx, settings.rect.y + kRecordingDy);
    // The options from the left, 70 pixels apart, each 64 wide with its round button first.
    constexpr int kOptionDx = 412, kOptionDy = 78, kOptionStep = 70, kOptionW = 64;
    const TRect first{settings.rect.x + kOptionDx + 22, settings.rect.y + kOptionDy, kOptionW - 22, 16};
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return DarkColumns(s.Screen().Shot(), first).first >= 0; }, 30000, 100))
        << "the Recording page shows no sharpness options";
    s.Keep("settings_recording");
    const TShot shot = s.Screen().Shot();
    const char* names[] = {"720P", "D1", "CIF"};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(names[i]);
        const int left = settings.rect.x + kOptionDx + i * kOptionStep;
        const auto [from, to] = DarkColumns(shot, TRect{left + 18, settings.rect.y + kOptionDy, kOptionW + 6 - 18, 16});
        ASSERT_GE(from, 0) << "no name beside the option";
        EXPECT_LE(from, left + 32) << "the name starts far from its button";
        EXPECT_LE(to, left + kOptionW - 6) << "the name runs to the option's edge (cut)";
    }
}

}  // namespace
}  // namespace acceptance
