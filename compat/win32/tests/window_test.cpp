// Window relations, state, geometry, subclassing, hit tests, monitors and input routing
// (headless back end).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "compat/win32/backend.h"
#include "compat/win32/tests/test_support.h"

using namespace corvane::win32;
using win32test::DestroyLeftWindows;
using win32test::DrainMessages;
using win32test::Handler;
using win32test::MakeWindow;
using win32test::PumpUntil;

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SelectBackend("headless")); }
    void TearDown() override {
        SetHeadlessMonitors({MonitorDesc{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}});
        SetMessageBoxProvider(nullptr);
        SetChooserProvider(nullptr);
        ReleaseCapture();
        DestroyLeftWindows();
    }
};

TEST_F(WindowTest, RelationsLookupAndEnumeration) {
    HWND top = MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 400, 300, "Main");
    HWND a = MakeWindow(nullptr, WS_CHILD | WS_VISIBLE, top, 0, 0, 100, 100, "a");
    HWND b = MakeWindow(nullptr, WS_CHILD | WS_VISIBLE, top, 100, 0, 100, 100, "b");
    HWND a1 = MakeWindow(nullptr, WS_CHILD | WS_VISIBLE, a, 0, 0, 10, 10, "a1");
    HWND owned = MakeWindow(nullptr, WS_POPUP, top, 0, 0, 50, 50, "tip");
    EXPECT_EQ(GetParent(a1), a);
    EXPECT_EQ(GetAncestor(a1, GA_ROOT), top);
    EXPECT_TRUE(IsChild(top, a1));
    EXPECT_FALSE(IsChild(a, b));
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
    EXPECT_EQ(GetParent(owned), top);  // a popup reports its owner
    EXPECT_EQ(GetAncestor(owned, GA_ROOT), owned);
    EXPECT_EQ(FindWindowA("corvanetestwindow", "Main"), top);  // class names ignore case
    EXPECT_EQ(FindWindowA(nullptr, "missing"), nullptr);
    EXPECT_EQ(FindWindowExA(top, nullptr, nullptr, "b"), b);

    std::vector<HWND> found;
    EnumChildWindows(
        top,
        [](HWND h, LPARAM lp) {
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        LPARAM(&found));
    EXPECT_EQ(found, (std::vector<HWND>{b, a, a1}));  // top of the z-order first, depth first

    EXPECT_EQ(SetParent(a1, b), a);
    EXPECT_EQ(GetParent(a1), b);
    EXPECT_EQ(SetParent(b, a1), nullptr);  // a window cannot move below its own child
    char title[8];
    EXPECT_EQ(GetWindowTextA(top, title, sizeof title), 4);
    EXPECT_STREQ(title, "Main");
    EXPECT_TRUE(SetWindowTextA(top, "Renamed window"));
    EXPECT_EQ(GetWindowTextA(top, title, sizeof title), 7);  // cut to the buffer
    EXPECT_STREQ(title, "Renamed");
    EXPECT_EQ(GetWindowTextLengthA(top), 14);
}

TEST_F(WindowTest, VisibilityEnableAndFocusFollowTheParent) {
    std::vector<std::pair<HWND, UINT>> events;
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_ENABLE || msg == WM_SETFOCUS || msg == WM_KILLFOCUS) events.emplace_back(hwnd, msg);
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND top = MakeWindow(&h, WS_POPUP);
    HWND child = MakeWindow(&h, WS_CHILD | WS_VISIBLE, top);
    HWND grand = MakeWindow(&h, WS_CHILD | WS_VISIBLE, child);
    EXPECT_FALSE(IsWindowVisible(grand));  // the top-level is hidden
    EXPECT_FALSE(ShowWindow(top, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(grand));
    EXPECT_EQ(GetActiveWindow(), top);

    EXPECT_EQ(SetFocus(grand), nullptr);
    EXPECT_EQ(GetFocus(), grand);
    events.clear();
    EXPECT_FALSE(EnableWindow(child, FALSE));
    EXPECT_FALSE(IsWindowEnabled(grand));  // disabled with its parent
    EXPECT_TRUE(IsWindowEnabled(top));
    EXPECT_EQ(GetFocus(), nullptr);       // focus leaves a disabled window
    EXPECT_EQ(SetFocus(grand), nullptr);  // and cannot come back
    std::vector<std::pair<HWND, UINT>> expected = {{grand, WM_KILLFOCUS}, {child, WM_ENABLE}, {grand, WM_ENABLE}};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(EnableWindow(child, TRUE));
    EXPECT_TRUE(IsWindowEnabled(grand));
    EXPECT_TRUE(ShowWindow(top, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(child));
}

TEST_F(WindowTest, GeometryMovesAndPointsMapThroughTheTree) {
    std::vector<UINT> seen;
    LPARAM lastSize = 0;
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_SIZE || msg == WM_MOVE) seen.push_back(msg);
        if (msg == WM_SIZE) lastSize = lp;
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND top = MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 100, 50, 400, 300);
    HWND pane = MakeWindow(&h, WS_CHILD | WS_VISIBLE, top, 20, 30, 100, 80);
    HWND inner = MakeWindow(nullptr, WS_CHILD | WS_VISIBLE, pane, 5, 5, 20, 20);
    RECT rc;
    ASSERT_TRUE(GetWindowRect(inner, &rc));
    EXPECT_EQ(rc.left, 125);
    EXPECT_EQ(rc.top, 85);
    POINT pt{0, 0};
    ClientToScreen(inner, &pt);
    EXPECT_EQ(pt.x, 125);
    ScreenToClient(top, &pt);
    EXPECT_EQ(pt.x, 25);
    EXPECT_EQ(pt.y, 35);
    EXPECT_EQ(WindowFromPoint(POINT{130, 90}), inner);
    EXPECT_EQ(WindowFromPoint(POINT{300, 300}), top);
    EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{25, 35}), pane);

    seen.clear();
    ASSERT_TRUE(MoveWindow(pane, 0, 0, 160, 90, TRUE));
    EXPECT_EQ(seen, (std::vector<UINT>{WM_MOVE, WM_SIZE}));
    EXPECT_EQ(LOWORD(lastSize), 160);
    EXPECT_EQ(HIWORD(lastSize), 90);
    seen.clear();
    SetWindowPos(pane, nullptr, 0, 0, 10, 10, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(seen.empty());  // nothing changed
    GetClientRect(pane, &rc);
    EXPECT_EQ(rc.right, 160);
    SurfaceLock lock;
    ASSERT_TRUE(LockWindowSurface(pane, &lock));
    EXPECT_EQ(lock.width, 160);  // the surface follows the size
    EXPECT_EQ(lock.height, 90);
    UnlockWindowSurface(pane, false);
}

LRESULT CALLBACK Upper(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WNDPROC g_previous = nullptr;
LRESULT CALLBACK Upper(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_APP) return CallWindowProcA(g_previous, hwnd, msg, wp * 10, lp) + 1;
    return CallWindowProcA(g_previous, hwnd, msg, wp, lp);
}

TEST_F(WindowTest, PaintComesForShownInvalidWindowsOnce) {
    int paints = 0;
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_PAINT) {
            ++paints;
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND w = MakeWindow(&h, WS_POPUP);
    DrainMessages();
    EXPECT_EQ(paints, 0);  // hidden
    ShowWindow(w, SW_SHOW);
    DrainMessages();
    EXPECT_EQ(paints, 1);
    DrainMessages();
    EXPECT_EQ(paints, 1);  // valid until invalidated again
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);  // paints at once, without the queue
    EXPECT_EQ(paints, 2);
    DrainMessages();
    EXPECT_EQ(paints, 2);
}

TEST_F(WindowTest, SubclassingChainsToThePreviousProcedure) {
    Handler h = [](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        return msg == WM_APP ? LRESULT(wp) : DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND w = MakeWindow(&h);
    g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w, GWLP_WNDPROC, LONG_PTR(&Upper)));
    ASSERT_NE(g_previous, nullptr);
    EXPECT_EQ(SendMessageA(w, WM_APP, 4, 0), 41);
    SetWindowLongPtrA(w, GWLP_WNDPROC, LONG_PTR(g_previous));
    EXPECT_EQ(SendMessageA(w, WM_APP, 4, 0), 4);
}

TEST_F(WindowTest, FramelessWindowsAnswerNonClientHitTests) {
    Handler h = [](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_NCHITTEST) {
            POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            ScreenToClient(hwnd, &pt);
            if (pt.y < 30) return HTCAPTION;
            if (pt.x >= 395) return HTRIGHT;
            return HTCLIENT;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND w = MakeWindow(&h, WS_POPUP | WS_VISIBLE, nullptr, 100, 100, 400, 300);
    HWND child = MakeWindow(nullptr, WS_CHILD | WS_VISIBLE, w, 0, 100, 50, 50);
    EXPECT_EQ(detail::NonClientHitTest(w, POINT{150, 110}), HTCAPTION);
    EXPECT_EQ(detail::NonClientHitTest(w, POINT{497, 250}), HTRIGHT);
    EXPECT_EQ(detail::NonClientHitTest(w, POINT{300, 250}), HTCLIENT);
    EXPECT_EQ(detail::NonClientHitTest(w, POINT{110, 210}), HTCLIENT);  // a plain child: the default
    (void)child;
}

// A double click on the caption is the window's: with a maximise box it maximises, then
// restores; without one nothing changes. The client area keeps its double clicks.
TEST_F(WindowTest, ACaptionDoubleClickMaximisesAndRestoresAWindowWithAMaximiseBox) {
    std::vector<UINT> got;
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_NCHITTEST) {
            POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            ScreenToClient(hwnd, &pt);
            return pt.y < 30 ? HTCAPTION : HTCLIENT;
        }
        if (msg == WM_NCLBUTTONDBLCLK || msg == WM_LBUTTONDBLCLK || msg == WM_SYSCOMMAND) got.push_back(msg);
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    auto doubleClick = [](int x, int y) {
        InjectMouseButton(x, y, 0, true);
        InjectMouseButton(x, y, 0, false);
        InjectMouseButton(x, y, 0, true, true);
        InjectMouseButton(x, y, 0, false);
        DrainMessages();
    };
    HWND w = MakeWindow(&h, WS_POPUP | WS_VISIBLE | WS_MAXIMIZEBOX, nullptr, 100, 100, 400, 300);
    doubleClick(200, 110);
    EXPECT_TRUE(IsZoomed(w));
    EXPECT_EQ(got, (std::vector<UINT>{WM_NCLBUTTONDBLCLK, WM_SYSCOMMAND}));
    RECT rc{};
    GetWindowRect(w, &rc);
    doubleClick((rc.left + rc.right) / 2, rc.top + 10);
    EXPECT_FALSE(IsZoomed(w));
    GetWindowRect(w, &rc);
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(rc.right, 500);
    got.clear();
    doubleClick(200, 250);
    EXPECT_EQ(got, std::vector<UINT>{WM_LBUTTONDBLCLK});
    EXPECT_FALSE(IsZoomed(w));
    DestroyWindow(w);

    got.clear();
    HWND fixed = MakeWindow(&h, WS_POPUP | WS_VISIBLE, nullptr, 100, 100, 400, 300);
    doubleClick(200, 110);
    EXPECT_FALSE(IsZoomed(fixed));
    EXPECT_EQ(got, std::vector<UINT>{WM_NCLBUTTONDBLCLK});
    DestroyWindow(fixed);
}

TEST_F(WindowTest, LayeredAlphaAndColourKeyShapeTheCapture) {
    HWND plain = MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 4, 1);
    EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 128, LWA_ALPHA));  // needs WS_EX_LAYERED
    HWND w = MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 4, 1, "layered", WS_EX_LAYERED);
    SurfaceLock lock;
    ASSERT_TRUE(LockWindowSurface(w, &lock));
    lock.pixels[0] = 0xFFFF00FF;  // the key colour (magenta)
    lock.pixels[1] = 0xFF102030;
    UnlockWindowSurface(w, true);
    ASSERT_TRUE(SetLayeredWindowAttributes(w, RGB(255, 0, 255), 128, LWA_ALPHA | LWA_COLORKEY));
    Image img;
    ASSERT_TRUE(CaptureWindow(w, &img));
    EXPECT_EQ(img.pixels[0] >> 24, 0u);
    EXPECT_EQ(img.pixels[1], 0x80102030u);
    BYTE alpha = 0;
    COLORREF key = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(w, &key, &alpha, &flags));
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(key, RGB(255, 0, 255));
}

TEST_F(WindowTest, SeveralHeadlessMonitorsAndTheirWorkAreas) {
    SetHeadlessMonitors({MonitorDesc{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}},
                         MonitorDesc{RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 1024}}});
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    HMONITOR second = MonitorFromPoint(POINT{2000, 10}, MONITOR_DEFAULTTONULL);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(MonitorFromPoint(POINT{5000, 10}, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromPoint(POINT{5000, 10}, MONITOR_DEFAULTTONEAREST), second);
    MONITORINFO mi{sizeof mi, {}, {}, 0};
    ASSERT_TRUE(GetMonitorInfoA(second, &mi));
    EXPECT_EQ(mi.rcMonitor.left, 1920);
    EXPECT_EQ(mi.dwFlags, 0u);
    int count = 0;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT, LPARAM lp) {
            ++*reinterpret_cast<int*>(lp);
            return TRUE;
        },
        LPARAM(&count));
    EXPECT_EQ(count, 2);

    // Full screen on the second monitor: maximised to its work area, restored after.
    HWND w = MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 2000, 100, 400, 300);
    EXPECT_EQ(MonitorFromWindow(w, MONITOR_DEFAULTTONULL), second);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    RECT rc;
    GetWindowRect(w, &rc);
    EXPECT_TRUE(EqualRect(&rc, &mi.rcWork));
    EXPECT_TRUE(IsZoomed(w));
    ShowWindow(w, SW_RESTORE);
    GetWindowRect(w, &rc);
    EXPECT_EQ(rc.left, 2000);
    EXPECT_EQ(rc.right, 2400);
}

// Minimised and restored, a window comes back in the state it had: maximised over the same
// rectangle, or at its own place; a maximised one restored goes back to its own place.
TEST_F(WindowTest, ARestoredMinimisedWindowTakesItsFormerState) {
    HWND w = MakeWindow(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 100, 100, 400, 300);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    RECT maxed{};
    GetWindowRect(w, &maxed);
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_FALSE(IsZoomed(w));
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsIconic(w));
    EXPECT_TRUE(IsZoomed(w));
    RECT rc{};
    GetWindowRect(w, &rc);
    EXPECT_TRUE(EqualRect(&rc, &maxed));
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(w));
    GetWindowRect(w, &rc);
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(rc.right, 500);

    ShowWindow(w, SW_MINIMIZE);
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsIconic(w));
    EXPECT_FALSE(IsZoomed(w));
    GetWindowRect(w, &rc);
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(rc.bottom, 400);

    // Maximised from the minimised state, it is no longer minimised.
    ShowWindow(w, SW_MINIMIZE);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_FALSE(IsIconic(w));
    EXPECT_TRUE(IsZoomed(w));
    DestroyWindow(w);
}

TEST_F(WindowTest, InjectedInputReachesTheRightWindow) {
    std::vector<std::tuple<HWND, UINT, WPARAM, LPARAM>> got;
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_KEYDOWN || msg == WM_CHAR ||
            msg == WM_MOUSELEAVE || msg == WM_DROPFILES)
            got.emplace_back(hwnd, msg, wp, lp);
        if (msg == WM_DROPFILES) {
            char name[64];
            HDROP drop = HDROP(wp);
            EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);
            EXPECT_EQ(DragQueryFileA(drop, 1, name, sizeof name), 10u);
            EXPECT_STREQ(name, "/tmp/b.mp4");
            DragFinish(drop);
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND top = MakeWindow(&h, WS_POPUP | WS_VISIBLE, nullptr, 100, 100, 400, 300);
    HWND pane = MakeWindow(&h, WS_CHILD | WS_VISIBLE, top, 50, 50, 100, 100);
    InjectMouseButton(160, 170, 0, true);
    DrainMessages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::get<0>(got[0]), pane);
    EXPECT_EQ(std::get<1>(got[0]), UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(std::get<2>(got[0]) & MK_LBUTTON, WPARAM(MK_LBUTTON));
    EXPECT_EQ(std::get<3>(got[0]), MAKELPARAM(10, 20));  // client coordinates of the pane
    EXPECT_LT(GetKeyState(VK_LBUTTON), 0);

    got.clear();
    SetCapture(pane);  // a drag: moves outside still go to the pane
    InjectMouseMove(450, 120);
    InjectMouseButton(450, 120, 0, false);
    ReleaseCapture();
    DrainMessages();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(std::get<0>(got[1]), pane);
    EXPECT_EQ(std::get<1>(got[1]), UINT(WM_LBUTTONUP));
    EXPECT_EQ(std::get<3>(got[1]), MAKELPARAM(300, -30));

    got.clear();
    SetFocus(pane);
    InjectKey(VK_RETURN, true);
    InjectText("a\xd6\xd0");  // ANSI code-page bytes, one WM_CHAR each
    DrainMessages();
    ASSERT_EQ(got.size(), 5u);  // WM_KEYDOWN, its translated WM_CHAR, then three WM_CHAR
    EXPECT_EQ(std::get<1>(got[0]), UINT(WM_KEYDOWN));
    EXPECT_EQ(std::get<2>(got[1]), WPARAM(VK_RETURN));
    EXPECT_EQ(std::get<2>(got[3]), WPARAM(0xD6));
    InjectKey(VK_RETURN, false);

    // A window opened over it (a full-screen view) is active: keys go to it, not to the
    // focus the opener's window keeps.
    got.clear();
    HWND over = MakeWindow(&h, WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 600, 500);
    ASSERT_EQ(GetActiveWindow(), over);
    InjectKey(VK_ESCAPE, true);
    InjectKey(VK_ESCAPE, false);
    DrainMessages();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(std::get<0>(got[0]), over);
    EXPECT_EQ(std::get<1>(got[0]), UINT(WM_KEYDOWN));
    DestroyWindow(over);
    SetActiveWindow(top);

    // The pane taken out to full screen is active there; taken back into its window, that
    // window is active again and takes the keys.
    SetParent(pane, GetDesktopWindow());
    SetWindowPos(pane, HWND_TOPMOST, 0, 0, 600, 500, SWP_SHOWWINDOW);
    EXPECT_EQ(GetActiveWindow(), pane);
    SetParent(pane, top);
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetAncestor(pane, GA_ROOT), top);
    MoveWindow(pane, 50, 50, 100, 100, TRUE);

    got.clear();
    DragAcceptFiles(top, TRUE);
    InjectDroppedFiles(pane, {"/tmp/a.mp4", "/tmp/b.mp4"}, POINT{160, 170});
    DrainMessages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::get<0>(got[0]), top);  // the nearest window that accepts files

    // A disabled top-level (under a modal box) gets no mouse input.
    got.clear();
    EnableWindow(top, FALSE);
    InjectMouseButton(160, 170, 0, true);
    InjectMouseButton(160, 170, 0, false);
    DrainMessages();
    EXPECT_TRUE(got.empty());
    EnableWindow(top, TRUE);
}

// A thread that is slow to take its input: the press, a move over another window and the
// release all came in before the press was handled. The press's handler takes the capture,
// so the move and the release reach the pressed window as they would had they come later.
TEST_F(WindowTest, InputQueuedBehindThePressThatTakesTheCaptureGoesToTheCapture) {
    std::vector<std::tuple<HWND, UINT, LPARAM>> got;
    HWND pane = nullptr;
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_LBUTTONDOWN || msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP) got.emplace_back(hwnd, msg, lp);
        if (hwnd == pane && msg == WM_LBUTTONDOWN) SetCapture(pane);
        if (hwnd == pane && msg == WM_LBUTTONUP) ReleaseCapture();
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND top = MakeWindow(&h, WS_POPUP | WS_VISIBLE, nullptr, 100, 100, 400, 300);
    pane = MakeWindow(&h, WS_CHILD | WS_VISIBLE, top, 50, 50, 100, 100);
    HWND other = MakeWindow(&h, WS_POPUP | WS_VISIBLE, nullptr, 600, 100, 200, 200);
    InjectMouseButton(160, 170, 0, true);
    InjectMouseMove(650, 150);
    InjectMouseButton(650, 150, 0, false);
    DrainMessages();
    using TGot = std::tuple<HWND, UINT, LPARAM>;
    EXPECT_EQ(got, (std::vector<TGot>{TGot{pane, WM_LBUTTONDOWN, MAKELPARAM(10, 20)},
                                      TGot{pane, WM_MOUSEMOVE, MAKELPARAM(500, 0)},
                                      TGot{pane, WM_LBUTTONUP, MAKELPARAM(500, 0)}}))
        << "the window over which the pointer was let go is " << other;
    EXPECT_EQ(GetCapture(), nullptr);

    // Without a capture the input stays with the window under the pointer.
    got.clear();
    InjectMouseMove(650, 150);
    DrainMessages();
    EXPECT_EQ(got, (std::vector<TGot>{TGot{other, WM_MOUSEMOVE, MAKELPARAM(50, 50)}}));
}

TEST_F(WindowTest, KeysGoToTheActiveWindowAndBackToItsOwnerWhenItCloses) {
    std::vector<HWND> keys;
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_KEYDOWN) keys.push_back(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    auto escapeGoesTo = [&]() {
        keys.clear();
        InjectKey(VK_ESCAPE, true);
        InjectKey(VK_ESCAPE, false);
        DrainMessages();
        return keys.size() == 1 ? keys[0] : nullptr;
    };
    HWND main = MakeWindow(&h, WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 400, 300);
    HWND pane = MakeWindow(&h, WS_CHILD | WS_VISIBLE, main, 0, 0, 100, 100);
    SetFocus(pane);
    EXPECT_EQ(escapeGoesTo(), pane);
    // A dialog opened over the main window, whose focus stays in its pane, and a small one
    // opened over the dialog: each takes the keys while it is in front, and a closed one
    // gives them back to its owner (to the focus the owner kept).
    HWND dialog = MakeWindow(&h, WS_POPUP, main, 50, 50, 200, 150);
    ShowWindow(dialog, SW_SHOWNORMAL);
    EXPECT_EQ(escapeGoesTo(), dialog);
    HWND small = MakeWindow(&h, WS_POPUP, dialog, 60, 60, 100, 80);
    ShowWindow(small, SW_SHOWNORMAL);
    EXPECT_EQ(escapeGoesTo(), small);
    DestroyWindow(small);
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(escapeGoesTo(), dialog);
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(escapeGoesTo(), pane);
    // Two tools of the main window, the second opened over the first (with a tip of the main
    // window between them): the second gives the keys back to the first, the first to the
    // main window.
    HWND lower = MakeWindow(&h, WS_POPUP, main, 50, 50, 200, 150);
    ShowWindow(lower, SW_SHOWNORMAL);
    HWND tip = MakeWindow(&h, WS_POPUP, main, 0, 0, 20, 10, "tip", WS_EX_TOOLWINDOW);
    ShowWindow(tip, SW_SHOWNOACTIVATE);
    HWND upper = MakeWindow(&h, WS_POPUP, main, 70, 70, 200, 150);
    ShowWindow(upper, SW_SHOWNORMAL);
    EXPECT_EQ(escapeGoesTo(), upper);
    DestroyWindow(upper);
    EXPECT_EQ(GetActiveWindow(), lower);
    EXPECT_EQ(escapeGoesTo(), lower);
    DestroyWindow(lower);
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(escapeGoesTo(), pane);
    // The lower tool given the keys by a click comes in front of the upper one: when it
    // closes, the upper one takes them, not the main window behind both.
    lower = MakeWindow(&h, WS_POPUP, main, 50, 50, 200, 150);
    ShowWindow(lower, SW_SHOWNORMAL);
    upper = MakeWindow(&h, WS_POPUP, main, 70, 70, 200, 150);
    ShowWindow(upper, SW_SHOWNORMAL);
    InjectMouseButton(55, 55, 0, true);
    InjectMouseButton(55, 55, 0, false);
    DrainMessages();
    ASSERT_EQ(GetActiveWindow(), lower);
    DestroyWindow(lower);
    EXPECT_EQ(GetActiveWindow(), upper);
    EXPECT_EQ(escapeGoesTo(), upper);
    DestroyWindow(upper);
    EXPECT_EQ(GetActiveWindow(), main);
    DestroyWindow(tip);
    // A hidden owner does not take the keys back.
    HWND other = MakeWindow(&h, WS_POPUP, main, 50, 50, 200, 150);
    ShowWindow(other, SW_SHOWNORMAL);
    ShowWindow(main, SW_HIDE);
    DestroyWindow(other);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

// Two tools of a main window, the lower one with a small window of its own, and a topmost
// tip over both: a click on the lower tool brings it to the front with its own window above
// it, under the tip, and a press where the tools overlap then goes to it.
TEST_F(WindowTest, AClickedWindowComesToTheFrontWithTheWindowsItOwns) {
    std::vector<HWND> presses;
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_LBUTTONDOWN) presses.push_back(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND main = MakeWindow(&h, WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 800, 600, "main");
    HWND lower = MakeWindow(&h, WS_POPUP, main, 100, 100, 300, 200, "lower");
    ShowWindow(lower, SW_SHOWNORMAL);
    HWND own = MakeWindow(&h, WS_POPUP, lower, 110, 250, 40, 40, "own");
    ShowWindow(own, SW_SHOWNOACTIVATE);
    HWND upper = MakeWindow(&h, WS_POPUP, main, 200, 150, 300, 200, "upper");
    ShowWindow(upper, SW_SHOWNORMAL);
    HWND tip = MakeWindow(&h, WS_POPUP, main, 300, 200, 40, 20, "tip", WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    ShowWindow(tip, SW_SHOWNOACTIVATE);
    const std::vector<HWND> ours{main, lower, own, upper, tip};
    struct Closer {  // before the handler goes, whatever failed
        const std::vector<HWND>& windows;
        ~Closer() {
            for (auto it = windows.rbegin(); it != windows.rend(); ++it) DestroyWindow(*it);
        }
    } closer{ours};
    auto stack = [&]() {  // front first
        std::vector<HWND> all, got;
        EnumWindows(
            [](HWND hwnd, LPARAM lp) {
                reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
                return TRUE;
            },
            LPARAM(&all));
        for (HWND hwnd : all)
            if (std::find(ours.begin(), ours.end(), hwnd) != ours.end()) got.push_back(hwnd);
        return got;
    };
    auto click = [&](int x, int y) {
        presses.clear();
        InjectMouseButton(x, y, 0, true);
        InjectMouseButton(x, y, 0, false);
        DrainMessages();
        return presses.size() == 1 ? presses[0] : nullptr;
    };
    const std::vector<HWND> lowerInFront{tip, own, lower, upper, main};
    const std::vector<HWND> upperInFront{tip, upper, own, lower, main};
    ASSERT_EQ(stack(), upperInFront);
    EXPECT_EQ(click(250, 200), upper);  // where the tools overlap

    EXPECT_EQ(click(120, 120), lower);  // the lower tool's caption corner
    EXPECT_EQ(GetActiveWindow(), lower);
    EXPECT_EQ(stack(), lowerInFront);
    EXPECT_EQ(click(250, 200), lower);
    EXPECT_EQ(click(310, 205), tip);  // the tip keeps its place above
    EXPECT_EQ(GetWindow(tip, GW_HWNDFIRST), tip);

    EXPECT_EQ(click(450, 300), upper);
    EXPECT_EQ(stack(), upperInFront);  // the lower tool's own window stays with it
    EXPECT_EQ(click(130, 270), own);

    // The calls that bring a window forward do it the same way; so does a click on the
    // active window when another was put over it.
    struct Case {
        const char* what;
        std::function<void()> bring;
    };
    const Case cases[] = {
        {"SetActiveWindow", [&] { SetActiveWindow(lower); }},
        {"SetForegroundWindow", [&] { SetForegroundWindow(lower); }},
        {"BringWindowToTop", [&] { BringWindowToTop(lower); }},
        {"SetWindowPos", [&] { SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }},
        {"click on the active window",
         [&] {
             SetActiveWindow(lower);
             BringWindowToTop(upper);
             ASSERT_EQ(stack(), upperInFront);
             click(120, 120);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetActiveWindow(upper);
        ASSERT_EQ(stack(), upperInFront);
        c.bring();
        EXPECT_EQ(stack(), lowerInFront);
        EXPECT_EQ(click(250, 200), lower);
    }
    // Windows shown without activation stay where they are.
    SetActiveWindow(upper);
    ShowWindow(lower, SW_HIDE);
    ShowWindow(lower, SW_SHOWNOACTIVATE);
    EXPECT_EQ(stack(), upperInFront);
    EXPECT_EQ(GetActiveWindow(), upper);
}

TEST_F(WindowTest, MessageBoxWithoutAnswerTakesTheDefaultButton) {
    HWND owner = MakeWindow(nullptr);
    EXPECT_EQ(MessageBoxA(owner, "Saved.", "Info", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxA(owner, "Retry?", "Error", MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(FindWindowA("#32770", nullptr), nullptr);  // the box is gone
}

TEST_F(WindowTest, ChoosersFillTheCallersBuffers) {
    SetChooserProvider(
        [](ChooserKind kind, HWND, const std::string& title, const std::string& dir, std::vector<std::string>* chosen) {
            EXPECT_EQ(dir, "/data/rec");
            if (kind == ChooserKind::Folder) {
                chosen->push_back("/data/backup");
                return true;
            }
            if (title == "cancel") return false;
            if (kind == ChooserKind::Save)
                chosen->push_back("/data/rec/clip.mp4");
            else
                *chosen = {"/data/rec/a.nvr", "/data/rec/b.nvr"};
            return true;
        });
    char file[64] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = "/data/rec";
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_STREQ(file, "/data/rec/clip.mp4");
    EXPECT_EQ(ofn.nFileOffset, 10);
    EXPECT_EQ(ofn.nFileExtension, 15);

    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(std::string(file, 32), std::string("/data/rec\0a.nvr\0b.nvr\0\0", 24) + std::string(8, '\0'));
    ofn.nMaxFile = 10;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0x3003u);  // the buffer is too small
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = "cancel";
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    BROWSEINFOA bi{};
    char name[MAX_PATH];
    bi.pszDisplayName = name;
    SetChooserProvider([](ChooserKind, HWND, const std::string&, const std::string&, std::vector<std::string>* c) {
        c->push_back("/data/backup");
        return true;
    });
    LPITEMIDLIST item = SHBrowseForFolderA(&bi);
    ASSERT_NE(item, nullptr);
    char path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDListA(item, path));
    EXPECT_STREQ(path, "/data/backup");
    EXPECT_STREQ(name, "backup");
    CoTaskMemFree(item);
}

}  // namespace
