// The live panes' bars in the main window, shown fixed by the bottom bar's button: the
// title bar's stop button ends the pane's view.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

TEST(PaneButtons, TheStopButtonOfAPaneEndsItsView) {
    CDeskSession s;
    ASSERT_TRUE(s.StartPlaying(1, true));

    // A loaded machine may show the pane's bar a moment after its video: click again then,
    // as an operator would.
    bool stopped = false;
    for (int attempt = 0; attempt < 5 && !stopped; attempt++) {
        s.Screen().Click(PaneStopX(2, 0), PaneTitleY(2, 0));
        stopped =
            corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(PaneInside(2, 0), 8) < 3; }, 6000, 100);
    }
    EXPECT_TRUE(stopped) << "the pane's stop button does not end its view";
}

}  // namespace
}  // namespace acceptance
