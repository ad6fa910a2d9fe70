// The control that hosts a native child window.
#include "uitk_test_support.h"

namespace uitktest {
namespace {

namespace ua = corvane::uitk;

using WndHostTest = UiTest;

TEST_F(WndHostTest, HostedWindowFollowsTheControl) {
    WriteFile(temp_.Path() / "host.xml",
              "<Window size=\"400,300\"><VerticalLayout>"
              "<Control height=\"50\"/><WndHost name=\"host\" height=\"120\"/><Control/>"
              "</VerticalLayout></Window>");
    SkinWindow w("host.xml");
    ASSERT_TRUE(w.Open(400, 300));
    auto* host = static_cast<CWndHostUI*>(w.Manager().FindControl("host"));
    ASSERT_TRUE(host);
    ASSERT_EQ(host, host->GetInterface("WndHost"));
    // A play window made elsewhere, as a top-level pop-up.
    SkinWindow play("<Window><VerticalLayout bkcolor=\"#FF000000\"/></Window>");
    ASSERT_TRUE(play.Open(80, 60));
    ASSERT_TRUE(host->Attach(play));
    ua::PumpMessages();
    EXPECT_EQ(GetParent(play), HWND(w));
    EXPECT_TRUE(GetWindowLongA(play, GWL_STYLE) & WS_CHILD);
    RECT rc{};
    GetWindowRect(play, &rc);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(rc.top - origin.y, 50);
    EXPECT_EQ(rc.bottom - rc.top, 120);
    EXPECT_EQ(rc.right - rc.left, 400);
    // It moves with the layout and hides with the control.
    host->SetFixedHeight(80);
    ua::PumpMessages();
    GetWindowRect(play, &rc);
    EXPECT_EQ(rc.bottom - rc.top, 80);
    host->SetVisible(false);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindowVisible(play));
    host->SetVisible(true);
    ua::PumpMessages();
    EXPECT_TRUE(IsWindowVisible(play));
    // Let go, the window is the owner's again, alive and hidden.
    EXPECT_EQ(host->Detach(), HWND(play));
    EXPECT_TRUE(IsWindow(play));
    EXPECT_FALSE(IsWindowVisible(play));
    EXPECT_NE(GetParent(play), HWND(w));
    EXPECT_FALSE(host->Attach(nullptr));
}

}  // namespace
}  // namespace uitktest
