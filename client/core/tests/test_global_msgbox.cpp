// The global message boxes: centred in a rectangle, and one single box at a time.
#include <gtest/gtest.h>

#include "client/core/nc_global.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/win32/win32_automation.h"
#include "uikit_test_support.h"

namespace uikittest {
namespace {

using GlobalMessageBoxTest = UikitTest;

TEST_F(GlobalMessageBoxTest, RectangleBoxIsCentredAndASecondSingleBoxIsRefused) {
    CNcGlobal global((::testing::TempDir() + "msgbox_dovivo.ini"), "msgbox_ports_test");
    TestWnd owner("<Window size=\"300,200\"><VerticalLayout/></Window>");
    ASSERT_TRUE(owner.Open());
    int second = -1;
    RECT rc{};
    RunSoon(owner, [&] {
        HWND box = ua::FindWindowByClassOrTitle("nvrmessagebox", nullptr);
        ASSERT_TRUE(box);
        GetWindowRect(box, &rc);
        second = global.NvrMessageBox(false, owner, "again", "", 0, 0, false, true, 0, 0, 1000, 800);
        ASSERT_TRUE(QueueClick(box, "IDOK_ONE"));
    });
    EXPECT_EQ(global.NvrMessageBox(false, owner, "first", "", 0, 0, false, true, 0, 0, 1000, 800), 6);
    EXPECT_EQ(second, 2);
    EXPECT_NEAR((rc.left + rc.right) / 2, 500, 1);
    EXPECT_NEAR((rc.top + rc.bottom) / 2, 400, 1);
    // Once the box is gone a single box shows again.
    RunSoon(owner, [&] {
        HWND box = ua::FindWindowByClassOrTitle("nvrmessagebox", nullptr);
        ASSERT_TRUE(box);
        ASSERT_TRUE(QueueClick(box, "IDOK_ONE"));
    });
    EXPECT_EQ(global.NvrMessageBox(false, owner, "third", "", 0, 0, false, true, 0, 0, 1000, 800), 6);
}

}  // namespace
}  // namespace uikittest
