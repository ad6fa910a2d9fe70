// The information button of a live pane in the main window opens the stream information of
// the camera that the pane plays: its window shows, with its values drawn.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

TEST(PaneInfo, TheInformationButtonOpensTheStreamInformation) {
    CDeskSession s;
    ASSERT_TRUE(s.StartPlaying(1, true));

    // As with the stop button, a loaded machine may show the pane's bar a moment late.
    TWindow info;
    for (int attempt = 0; attempt < 5 && !info.id; attempt++) {
        s.Screen().Click(PaneToolX(2, 0, kPaneInfoButton), PaneToolY(2, 0));
        s.Screen().WaitWindow("MonitroWndStreamInfo", 6000, &info);
    }
    ASSERT_NE(info.id, 0u) << "the pane's information button opens no window";
    // The main window stays as it was, filling the screen.
    EXPECT_EQ(s.Screen().Find("Corvane Desk").rect.w, s.Screen().Shot().w) << "the main window changes its size";
    // Its caption, labels and values are drawn (a window that never painted is one colour).
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(info.rect, 8) >= 4; }, 30000, 100))
        << "the stream information window shows nothing";
}

}  // namespace
}  // namespace acceptance
