// The e-map's New Area after a refused name: Return on an empty name says so; once the box is
// answered the keyboard is back in the name field, a name typed there and Return make the
// area and close the dialog; Escape closes it; its Cancel closes it without touching the
// e-map page beneath.
#include <gtest/gtest.h>

#include <string>

#include "client/emap/emap_ini_file.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The e-map page's option in the title bar, its tree's first row and the tree menu's "New".
constexpr int kEMapTabX = 495, kTreeRowX = 400, kTreeFirstRowY = 104, kNewX = 460, kNewY = 54;
// The box's caption and its OK button from the box's bottom-right corner.
constexpr char kBoxTitle[] = "E-Map";
constexpr int kBoxOkDx = 50, kBoxOkDy = 25;
// The dialog's Cancel button from its bottom-right corner.
constexpr int kCancelDx = 65, kCancelDy = 28;
// The e-map page's grid of maps, beneath the dialog, and a resting place for the pointer
// away from it and from every tooltip.
const TRect kEMapGrid{530, 95, 1380, 950};
constexpr int kRestX = 100, kRestY = 900;

int MapsNamed(const std::string& config, const std::string& name) {
    CEMapIniFile ini(config);
    int n = 0;
    for (const std::string& sec : ini.SectionNames())
        if (ini.GetText(sec, "EMapName") == name) ++n;
    return n;
}

bool OpenNewArea(CDeskSession& s, TWindow* dlg) {
    return corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(kEMapTabX, kTitleY);
            s.Screen().Click(kTreeRowX, kTreeFirstRowY);
            s.Screen().Click(kNewX, kNewY);
            return s.Screen().WaitWindow("EMapAddNewArea", 5000, dlg);
        },
        60000, 10);
}

bool WaitBox(CDeskSession& s, TWindow* box) {
    return corvane_test::WaitUntil(
        [&] {
            for (const TWindow& w : s.Screen().Windows())
                if (w.title == kBoxTitle && w.rect.w < 1000) {
                    *box = w;
                    return true;
                }
            return false;
        },
        30000, 50);
}

bool Gone(CDeskSession& s, unsigned long id) {
    return corvane_test::WaitUntil(
        [&] {
            for (const TWindow& w : s.Screen().Windows())
                if (w.id == id) return false;
            return true;
        },
        30000, 50);
}

TEST(EMapNewArea, AfterAnEmptyNameTheDialogTakesTheNameAndClosesByEveryWay) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const std::string config = s.RunDir() + "/data/corvane/ncemap.map";

    TWindow dlg;
    ASSERT_TRUE(OpenNewArea(s, &dlg)) << "no add area dialog";
    s.Screen().Key("Return");
    TWindow box;
    ASSERT_TRUE(WaitBox(s, &box)) << "an empty name is not refused";
    s.Screen().Click(box.rect.x + box.rect.w - kBoxOkDx, box.rect.y + box.rect.h - kBoxOkDy);
    ASSERT_TRUE(Gone(s, box.id)) << "the box's OK does not close it";
    // No click: the name field has the keyboard again.
    s.Screen().Type("Floor1");
    s.Screen().Key("Return");
    if (!s.Screen().WaitNoWindow("EMapAddNewArea", 30000)) {
        s.Keep("new_area_after_refusal");
        FAIL() << "the name typed after the refusal does not make the area and close the dialog";
    }
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return MapsNamed(config, "Floor1") == 1; }, 30000, 100))
        << "Floor1 is not in the map configuration once";

    ASSERT_TRUE(OpenNewArea(s, &dlg)) << "the dialog does not open again";
    s.Screen().Key("Escape");
    ASSERT_TRUE(s.Screen().WaitNoWindow("EMapAddNewArea", 30000)) << "Escape leaves the dialog open";

    // The page as it is before the dialog opens.
    s.Screen().Move(kRestX, kRestY);
    TShot before;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            before = s.Screen().Shot();
            return s.Screen().Shot().Changed(before, kEMapGrid) == 0;
        },
        30000, 100));
    ASSERT_TRUE(OpenNewArea(s, &dlg)) << "the dialog does not open a third time";
    s.Screen().Type("Floor2");
    s.Screen().Click(dlg.rect.x + dlg.rect.w - kCancelDx, dlg.rect.y + dlg.rect.h - kCancelDy);
    ASSERT_TRUE(s.Screen().WaitNoWindow("EMapAddNewArea", 30000)) << "Cancel leaves the dialog open";
    EXPECT_EQ(MapsNamed(config, "Floor2"), 0) << "Cancel made the area";
    // With the pointer back where it was, the page looks as it did: the click on Cancel
    // selected nothing beneath the dialog.
    s.Screen().Move(kRestX, kRestY);
    const bool same =
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kEMapGrid) < 0.001; }, 30000, 100);
    if (!same) s.Keep("new_area_cancelled");
    EXPECT_TRUE(same) << "the click on Cancel also reached the page beneath";
}

}  // namespace
}  // namespace acceptance
