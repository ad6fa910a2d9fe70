// The global message boxes: where they are centred, and one single box at a time.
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
        HWND box = ShownBox();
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
    CBoxAnswerer box(owner, {"IDOK_ONE"});
    box.Looks(1);
    EXPECT_EQ(global.NvrMessageBox(false, owner, "third", "", 0, 0, false, true, 0, 0, 1000, 800), 6);
    EXPECT_TRUE(box.Answered());
}

TEST_F(GlobalMessageBoxTest, AnOrdinaryRectangleBoxDoesNotHoldBackASingleOne) {
    CNcGlobal global((::testing::TempDir() + "msgbox2_dovivo.ini"), "msgbox2_ports_test");
    TestWnd owner("<Window size=\"300,200\"><VerticalLayout/></Window>");
    ASSERT_TRUE(owner.Open());
    int single = -1;
    RunSoon(owner, [&] {
        HWND plain = ShownBox();
        ASSERT_TRUE(plain);
        CBoxAnswerer inner(owner, {"IDOK_ONE"});
        inner.Looks(1);
        single = global.NvrMessageBox(false, owner, "single", "", 0, 0, false, true, 0, 0, 1000, 800);
        EXPECT_TRUE(inner.Answered());
        ASSERT_TRUE(QueueClick(plain, "IDOK_ONE"));
    });
    EXPECT_EQ(global.NvrMessageBox(false, owner, "plain", "", 0, 0, false, false, 0, 0, 1000, 800), 6);
    EXPECT_EQ(single, 6);
}

TEST_F(GlobalMessageBoxTest, BoxesAreCentredByParentAndWebMode) {
    corvane::win32::MonitorDesc a{}, b{};
    a.bounds = {0, 0, 1920, 1080};
    a.work = {0, 0, 1920, 1040};
    b.bounds = {1920, 0, 3200, 1024};
    b.work = b.bounds;
    corvane::win32::SetHeadlessMonitors({a, b});
    CNcGlobal global((::testing::TempDir() + "msgbox_place_dovivo.ini"), "msgbox_place_ports_test");
    TestWnd main("<Window size=\"300,200\"><VerticalLayout/></Window>");
    TestWnd other("<Window size=\"300,200\"><VerticalLayout/></Window>");
    ASSERT_TRUE(main.Open(100, 100, 1000, 700));
    ASSERT_TRUE(other.Open(2000, 50, 800, 600));
    // The centre of the box shown for a parent.
    auto centre = [&](HWND parent) {
        RECT rc{};
        RunSoon(main, [&] {
            HWND box = ShownBox();
            ASSERT_TRUE(box);
            GetWindowRect(box, &rc);
            ASSERT_TRUE(QueueClick(box, "IDOK_ONE"));
        });
        global.NvrMessageBox(parent, 255, "t", "", 0, false, 0, false);
        return std::make_pair((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    };
    // Not in web mode: the display monitor nearest the parent.
    auto c = centre(other);
    EXPECT_NEAR(c.first, 2560, 1);
    EXPECT_NEAR(c.second, 512, 1);
    // Web mode: a monitor window is its own area; without a parent the main window is.
    global.m_bWebMode = true;
    global.m_hMainWnd = main;
    global.m_fnIsMonitorWnd = [&](HWND h) { return h == other.GetHWND(); };
    c = centre(other);
    EXPECT_NEAR(c.first, 2400, 1);
    EXPECT_NEAR(c.second, 350, 1);
    c = centre(nullptr);
    EXPECT_NEAR(c.first, 600, 1);
    EXPECT_NEAR(c.second, 450, 1);
    // A rectangle smaller than the box: the box keeps to its left and top edges.
    RECT small{50, 60, 70, 80};
    RECT rc{};
    RunSoon(main, [&] {
        HWND box = ShownBox();
        ASSERT_TRUE(box);
        GetWindowRect(box, &rc);
        ASSERT_TRUE(QueueClick(box, "IDOK_ONE"));
    });
    global.NvrMessageBox(false, main, "t", "", 0, 0, false, false, small.left, small.top, small.right, small.bottom);
    EXPECT_EQ(rc.left, 50);
    EXPECT_EQ(rc.top, 60);
    corvane::win32::SetHeadlessMonitors({corvane::win32::MonitorDesc{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}});
}

}  // namespace
}  // namespace uikittest
