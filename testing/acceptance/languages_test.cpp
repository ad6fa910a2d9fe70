// Every language as an operator switches to it: the caption's system menu, its Language row
// and the language in the list that opens beside it; the window then reads in that language,
// its caption buttons and both menus show their texts whole, and the caption's language
// button brings English back. A screenshot of each language with the menus open is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The caption's language button, the button beside it (log in or out) and the system menu's
// arrow; the menus' rows are 24 pixels high below a 2-pixel frame.
const TRect kLanguageButton{1603, 3, 94, 20};
const TRect kLogInOutButton{1705, 3, 116, 20};
constexpr int kSystemMenuX = 1837;
constexpr int kMenuRowH = 24, kMenuFrame = 2, kLanguageRow = 1;
// Dark text: each channel below this.
constexpr uint32_t kInk = 0x808080;

// The language list of the system menu, in its order, by the name its screenshot is kept
// under; English stands third.
const char* const kLanguages[] = {"chinese-simplified",
                                  "chinese-traditional",
                                  "english",
                                  "hebrew",
                                  "korean",
                                  "turkish",
                                  "thai",
                                  "czech",
                                  "russian",
                                  "french"};
constexpr int kEnglish = 2;

bool Dark(uint32_t p) { return ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80; }

// The open menus: mapped windows of no title, two rows high or more (a tooltip is one line)
// and not covering the screen, oldest first.
std::vector<TRect> Menus(const CXScreen& screen) {
    std::vector<TRect> out;
    for (const TWindow& w : screen.Windows())
        if (w.title.empty() && w.rect.w > 40 && w.rect.w < 1000 && w.rect.h >= 50) out.push_back(w.rect);
    return out;
}
bool WaitMenus(const CXScreen& screen, size_t count, std::vector<TRect>* out = nullptr) {
    return corvane_test::WaitUntil(
        [&] {
            std::vector<TRect> m = Menus(screen);
            if (out) *out = m;
            return m.size() == count;
        },
        30000, 50);
}

// Escape closes the innermost menu, then the next one; each Escape once the one before has
// taken effect. On a loaded machine a key pressed while a new menu is still taking the focus
// may reach no menu: one that has closed nothing within 5 s is pressed again.
bool CloseMenus(const CXScreen& screen) {
    return corvane_test::WaitUntil(
        [&] {
            const size_t open = Menus(screen).size();
            if (open == 0) return true;
            screen.Key("Escape");
            corvane_test::WaitUntil([&] { return Menus(screen).size() < open; }, 5000, 50);
            return Menus(screen).empty();
        },
        30000, 10);
}

// The pointer onto row `row` of `menu`, near its right end (clear of a short row's text).
void PointAtRow(const CXScreen& screen, const TRect& menu, int row) {
    screen.Move(menu.x + menu.w - 12, menu.y + kMenuFrame + kMenuRowH * row + kMenuRowH / 2);
}

// The system menu and its language list opened (again, while a loaded machine is late).
bool OpenLanguageList(CDeskSession& s, std::vector<TRect>* menus) {
    return corvane_test::WaitUntil(
        [&] {
            if (!CloseMenus(s.Screen())) return false;
            s.Screen().Click(kSystemMenuX, kTitleY);
            std::vector<TRect> root;
            if (!WaitMenus(s.Screen(), 1, &root)) return false;
            PointAtRow(s.Screen(), root[0], kLanguageRow);
            return WaitMenus(s.Screen(), 2, menus);
        },
        45000, 10);
}

// Where a text is cut off, its ink reaches the edge of what shows it: a menu's last pixels
// inside its frame, a button's first and last columns.
std::string CutOffIn(const TShot& shot, const std::vector<TRect>& menus) {
    std::string out;
    for (const TRect& m : menus)
        for (int y = m.y + kMenuFrame; y < m.y + m.h - kMenuFrame; y++)
            for (int x = m.x + m.w - 7; x < m.x + m.w - kMenuFrame; x++)
                if (Dark(shot.At(x, y))) {
                    out += " menu at " + std::to_string(m.x) + "," + std::to_string(m.y) + " row " +
                           std::to_string((y - m.y - kMenuFrame) / kMenuRowH);
                    y = m.y + m.h;
                    break;
                }
    for (const TRect& b : {kLanguageButton, kLogInOutButton}) {
        const TRect left{b.x, b.y, 3, b.h}, right{b.x + b.w - 3, b.y, 3, b.h};
        if (DarkTextWidth(shot, left, kInk) || DarkTextWidth(shot, right, kInk))
            out += " caption button at " + std::to_string(b.x);
    }
    return out;
}

// A menu just mapped may not have drawn itself yet, and shows the dark screen beneath it: the
// picture of the open menus is taken once every one of them is mostly light.
TShot MenusShot(const CXScreen& screen, const std::vector<TRect>& menus) {
    TShot shot = screen.Shot();
    auto light = [&](const TRect& m) {
        int n = 0;
        for (int y = m.y + kMenuFrame; y < m.y + m.h - kMenuFrame; y++)
            for (int x = m.x + kMenuFrame; x < m.x + m.w - kMenuFrame; x++) n += !Dark(shot.At(x, y));
        return n * 2 > (m.w - 2 * kMenuFrame) * (m.h - 2 * kMenuFrame);
    };
    const bool drawn = corvane_test::WaitUntil(
        [&] {
            if (std::all_of(menus.begin(), menus.end(), light)) return true;
            shot = screen.Shot();
            return false;
        },
        30000, 50);
    if (!drawn) ADD_FAILURE() << "the open menus do not draw themselves";
    return shot;
}

TEST(Languages, EveryLanguageIsChosenFromTheMenuShowsWholeAndEnglishComesBack) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const TShot english = s.Screen().Shot();
    auto captionChanged = [&] { return s.Screen().Shot().Changed(english, kLanguageButton); };
    {
        std::vector<TRect> menus;
        ASSERT_TRUE(OpenLanguageList(s, &menus)) << "the language list does not open";
        EXPECT_EQ(CutOffIn(MenusShot(s.Screen(), menus), menus), "") << "english: texts cut off";
        s.Keep("language-english");
    }

    for (int language = 0; language < int(std::size(kLanguages)); language++) {
        if (language == kEnglish) continue;
        const std::string name = kLanguages[language];
        std::vector<TRect> menus;
        ASSERT_TRUE(OpenLanguageList(s, &menus)) << name << ": the language list does not open";
        // The pointer across the list to the language's row: it lights and takes the click.
        PointAtRow(s.Screen(), menus[1], 0);
        PointAtRow(s.Screen(), menus[1], language);
        s.Screen().Click(menus[1].x + menus[1].w - 12, menus[1].y + kMenuFrame + kMenuRowH * language + kMenuRowH / 2);
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return captionChanged() > 0.05; }, 30000, 100))
            << name << ": the window does not change its language";
        EXPECT_TRUE(WaitMenus(s.Screen(), 0)) << name << ": the menus stay open after the choice";

        ASSERT_TRUE(OpenLanguageList(s, &menus)) << name << ": the language list does not open again";
        const TShot open = MenusShot(s.Screen(), menus);
        s.Keep("language-" + name);
        EXPECT_EQ(CutOffIn(open, menus), "") << name << ": texts cut off";

        // Back to English through the caption's language button, whose list holds English
        // third as well.
        ASSERT_TRUE(CloseMenus(s.Screen())) << name << ": the menus do not close on Escape";
        std::vector<TRect> list;
        ASSERT_TRUE(corvane_test::WaitUntil(
            [&] {
                s.Screen().Click(kLanguageButton.CenterX(), kTitleY);
                return WaitMenus(s.Screen(), 1, &list);
            },
            30000, 10))
            << name << ": the language button opens no list";
        PointAtRow(s.Screen(), list[0], kEnglish);
        s.Screen().Click(list[0].x + list[0].w - 12, list[0].y + kMenuFrame + kMenuRowH * kEnglish + kMenuRowH / 2);
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return captionChanged() < 0.01; }, 30000, 100))
            << name << ": English does not come back";
    }
}

}  // namespace
}  // namespace acceptance
