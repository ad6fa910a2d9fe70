// The area-plan entry of an NVR's menu as an operator meets it: an NVR of the smart family
// that reports the plan capability at login offers it as the menu's last entry, and the
// entry opens the NVR's plan window; the same NVR without the capability ends its menu one
// entry earlier.
#include <gtest/gtest.h>

#include <string>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The NVR menu opens at the right click's point; its entries are 24 pixels high below a
// 2-pixel frame. The smart family's menu has the virtual-channel entry (16th) and, with the
// plan capability, the area-plan entry (17th) after the fifteen of every NVR.
inline constexpr int kMenuEntryH = 24, kMenuTop = kTreeNvrY + 2;
inline int MenuEntryY(int n) { return kMenuTop + kMenuEntryH * (n - 1) + kMenuEntryH / 2; }
inline constexpr int kMenuTextX = kTreeX + 85;
inline const TRect kPlanEntry{kTreeX + 10, MenuEntryY(17) - 8, 180, 16};

bool StartSmartNvr(CDeskSession& s, bool plans) {
    TSimSpec sim;
    sim.args = {"--type-code", "132", "--plan-function", plans ? "1" : "0"};
    return s.Start(sim) && s.LogIn() && s.WaitTreeFilled();
}

TEST(AreaPlanEntry, ASmartNvrWithPlansOffersTheEntryAndItOpensThePlanWindow) {
    CDeskSession s;
    ASSERT_TRUE(StartSmartNvr(s, true)) << "the client does not start and log in";
    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, kTreeNvrY, 3);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kPlanEntry) > 0.05; }, 30000, 50))
        << "the menu has no area-plan entry";
    s.Keep("area_plan_menu");
    s.Screen().Click(kMenuTextX, MenuEntryY(17));
    EXPECT_TRUE(s.Screen().WaitWindow("plantraining", 30000)) << "the plan window does not open";
    s.Keep("area_plan_window");
}

// The plan window belongs to its NVR: when the NVR goes away the window closes, so that no
// plan is edited for, or saved to, an NVR that is not there.
TEST(AreaPlanEntry, ThePlanWindowClosesWhenItsNvrGoes) {
    CDeskSession s;
    ASSERT_TRUE(StartSmartNvr(s, true)) << "the client does not start and log in";
    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, kTreeNvrY, 3);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kPlanEntry) > 0.05; }, 30000, 50))
        << "the menu has no area-plan entry";
    s.Screen().Click(kMenuTextX, MenuEntryY(17));
    ASSERT_TRUE(s.Screen().WaitWindow("plantraining", 30000)) << "the plan window does not open";
    ASSERT_TRUE(s.StopSim());
    EXPECT_TRUE(s.Screen().WaitNoWindow("plantraining", 60000)) << "the plan window stays open without its NVR";
    s.Keep("area_plan_nvr_gone");
}

TEST(AreaPlanEntry, ASmartNvrWithoutPlansEndsItsMenuBeforeTheEntry) {
    CDeskSession s;
    ASSERT_TRUE(StartSmartNvr(s, false)) << "the client does not start and log in";
    const TShot before = s.Screen().Shot();
    const TRect lastEntry{kTreeX + 10, MenuEntryY(16) - 8, 180, 16};
    s.Screen().Click(kTreeX, kTreeNvrY, 3);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, lastEntry) > 0.05; }, 30000, 50))
        << "the NVR's menu does not open";
    EXPECT_LT(s.Screen().Shot().Changed(before, kPlanEntry), 0.01) << "the menu offers the area plan";
}

}  // namespace
}  // namespace acceptance
