// Cursor confinement, cursor shapes and input that passes through transparent windows
// (headless back end).
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "compat/win32/tests/test_support.h"

using namespace corvane::win32;
using win32test::DestroyLeftWindows;
using win32test::DrainMessages;
using win32test::Handler;
using win32test::MakeWindow;

namespace {

// Pointer behaviour is checked by setting or injecting positions and buttons, then reading the
// cursor's position, its handle, or the windows that received a press. Injected positions can be
// read back at once, but what a handler records is looked at only after the message queue is
// drained. The clip rectangle, current cursor, monitor layout and windows outlive a test body, so
// teardown resets them between tests. Handlers capture the test's locals by reference, which lets
// them record results and recognise windows created after them.
class CursorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SelectBackend("headless")); }
    // Runs even when an ASSERT ends the test body early, so a failed test does not leave the
    // pointer confined or an extra monitor in place for the next one.
    void TearDown() override {
        ClipCursor(nullptr);
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        SetHeadlessMonitors({MonitorDesc{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}});
        DestroyLeftWindows();
    }
    static POINT Cursor() {
        POINT pt{};
        GetCursorPos(&pt);
        return pt;
    }
};

TEST_F(CursorTest, ClipCursorKeepsEveryPositionInsideItsRectangle) {
    // The second monitor is 1024 high and the first 1080, so the bounding box of both is 3200 by
    // 1080; the bottom edge checked below comes from the taller one.
    SetHeadlessMonitors({MonitorDesc{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}},
                         MonitorDesc{RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 1024}}});
    RECT rc{};
    ASSERT_TRUE(GetClipCursor(&rc));  // free: the whole virtual screen
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.right, 3200);
    EXPECT_EQ(rc.bottom, 1080);

    std::vector<std::pair<UINT, LPARAM>> got;
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) got.emplace_back(msg, lp);
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND w = MakeWindow(&h, WS_POPUP | WS_VISIBLE, nullptr, 100, 100, 400, 300);

    // Start outside the coming rectangle, so that ClipCursor itself has to move the cursor, with
    // no later move to do it.
    SetCursorPos(50, 50);
    const RECT confine{200, 150, 300, 250};
    ASSERT_TRUE(ClipCursor(&confine));
    EXPECT_EQ(Cursor().x, 200);  // a cursor outside is brought in at once
    EXPECT_EQ(Cursor().y, 150);
    ASSERT_TRUE(GetClipCursor(&rc));
    EXPECT_TRUE(EqualRect(&rc, &confine));

    struct Case {
        POINT to;
        POINT expected;  // right and bottom edges lie outside the rectangle
    };
    // Each axis is clamped separately, x to 200..299 and y to 150..249. (250, 1000) keeps its x
    // and only y drops to 249, while (300, 250) sits exactly on the excluded edges and moves back
    // by one both ways.
    const Case cases[] = {{{250, 200}, {250, 200}}, {{10, 10}, {200, 150}},    {{900, 900}, {299, 249}},
                          {{300, 250}, {299, 249}}, {{250, 1000}, {250, 249}}, {{-40, 180}, {200, 180}}};
    for (const auto& c : cases) {
        SetCursorPos(c.to.x, c.to.y);
        EXPECT_EQ(Cursor().x, c.expected.x) << "SetCursorPos " << c.to.x << "," << c.to.y;
        EXPECT_EQ(Cursor().y, c.expected.y) << "SetCursorPos " << c.to.x << "," << c.to.y;
        // Go back to the middle first: SetCursorPos has already left the cursor at the expected
        // point, so without this an injected move that did nothing would still pass.
        SetCursorPos(250, 200);
        InjectMouseMove(c.to.x, c.to.y);  // what the back end reports moves the same way
        EXPECT_EQ(Cursor().x, c.expected.x) << "move " << c.to.x << "," << c.to.y;
        EXPECT_EQ(Cursor().y, c.expected.y) << "move " << c.to.x << "," << c.to.y;
    }

    // Buttons arrive at the confined point, in the window's client coordinates.
    DrainMessages();
    // Moves recorded during the loop are dropped, so the count of two below stands for the press
    // and the release alone.
    got.clear();
    InjectMouseButton(600, 20, 0, true);
    InjectMouseButton(600, 20, 0, false);
    DrainMessages();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, UINT(WM_LBUTTONDOWN));
    // (600, 20) is confined to (299, 150), and the window's origin at (100, 100) is then taken
    // off, giving (199, 50).
    EXPECT_EQ(got[0].second, MAKELPARAM(199, 50));

    // A rectangle partly off the screen is cut to it.
    const RECT off{-50, -50, 100, 100};
    ASSERT_TRUE(ClipCursor(&off));
    ASSERT_TRUE(GetClipCursor(&rc));
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right, 100);

    ASSERT_TRUE(ClipCursor(nullptr));  // freed
    // This point is on the second monitor, far outside the last rectangle, so it can be reached
    // only once the confinement is gone.
    SetCursorPos(3000, 1000);
    EXPECT_EQ(Cursor().x, 3000);
    ASSERT_TRUE(GetClipCursor(&rc));
    EXPECT_EQ(rc.right, 3200);
    EXPECT_FALSE(GetClipCursor(nullptr));
    (void)w;
}

TEST_F(CursorTest, StandardCursorsLoadAndSetCursorSwapsThem) {
    LPCSTR names[] = {IDC_ARROW,  IDC_IBEAM,  IDC_WAIT,    IDC_CROSS, IDC_SIZENWSE, IDC_SIZENESW,
                      IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO,    IDC_HAND,     IDC_APPSTARTING};
    std::set<HCURSOR> seen;
    for (LPCSTR name : names) {
        HCURSOR c = LoadCursorA(nullptr, name);
        // The names are small integers cast to string pointers, so the message prints the number;
        // streaming the pointer itself would read it as text.
        ASSERT_NE(c, nullptr) << ULONG_PTR(name);
        EXPECT_EQ(LoadCursorA(nullptr, name), c);  // shared, as system cursors are
        seen.insert(c);
    }
    // Equal sizes mean that no two names share a handle.
    EXPECT_EQ(seen.size(), std::size(names));

    // Only the system's own cursors exist: no program resources, no unknown numbers.
    int module = 0;
    // Cleared so that the error read below can only come from the failed load.
    SetLastError(0);
    // The address of a local serves as a non-null module handle. With one, even IDC_ARROW fails,
    // since the standard cursors are found only under a null module.
    EXPECT_EQ(LoadCursorA(HINSTANCE(&module), MAKEINTRESOURCEA(507)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadCursorA(HINSTANCE(&module), IDC_ARROW), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, "arrow"), nullptr);

    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    HCURSOR no = LoadCursorA(nullptr, IDC_NO);
    SetCursor(arrow);
    EXPECT_EQ(GetCursor(), arrow);
    // SetCursor returns the cursor it replaces, so each call here also checks what the one before
    // it set.
    EXPECT_EQ(SetCursor(hand), arrow);
    EXPECT_EQ(SetCursor(no), hand);
    EXPECT_EQ(GetCursor(), no);
    EXPECT_EQ(SetCursor(nullptr), no);  // hidden
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_EQ(SetCursor(arrow), nullptr);
    int bogus = 0;
    // Null is also what SetCursor returns when the pointer was hidden, so the return value alone
    // does not prove a refusal; the GetCursor check after it does.
    EXPECT_EQ(SetCursor(HCURSOR(&bogus)), nullptr);  // not a cursor: nothing changes
    EXPECT_EQ(GetCursor(), arrow);
}

// Before each move the window under the pointer is asked for the pointer's shape (a child's
// parent first, then the class cursor); a captured mouse is not asked.
TEST_F(CursorTest, MovesAskTheWindowUnderThePointerForItsShapeUnlessTheMouseIsCaptured) {
    // Declared ahead of the handlers because the parent's handler compares against plain, whose
    // handle is assigned only after that handler exists.
    HWND sizer = nullptr, plain = nullptr;
    int asked = 0;
    Handler parent = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_SETCURSOR && HWND(wp) == plain && LOWORD(lp) == HTCLIENT) {
            SetCursor(LoadCursorA(nullptr, IDC_CROSS));
            return TRUE;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    Handler own = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_SETCURSOR) {
            ++asked;
            SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    // Answers nothing itself, so the default procedure passes the cursor question for plain up to
    // the parent's handler.
    Handler def = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); };
    HWND top = MakeWindow(&parent, WS_POPUP | WS_VISIBLE, nullptr, 100, 100, 400, 300);
    sizer = MakeWindow(&own, WS_CHILD | WS_VISIBLE, top, 0, 0, 100, 100);
    plain = MakeWindow(&def, WS_CHILD | WS_VISIBLE, top, 200, 0, 100, 100);
    // This class has a cursor and no handler of its own, so the shape over its window can come
    // only from hCursor.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "CursorTestNoEntry";
    wc.hCursor = LoadCursorA(nullptr, IDC_NO);
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND barred = CreateWindowExA(0, "CursorTestNoEntry", "", WS_POPUP | WS_VISIBLE, 600, 100, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_TRUE(top && sizer && plain && barred);
    auto moveTo = [](int x, int y) {
        InjectMouseMove(x, y);
        DrainMessages();
        return GetCursor();
    };
    EXPECT_EQ(moveTo(150, 150), LoadCursorA(nullptr, IDC_SIZEWE));
    EXPECT_EQ(moveTo(350, 150), LoadCursorA(nullptr, IDC_CROSS));
    EXPECT_EQ(moveTo(650, 150), LoadCursorA(nullptr, IDC_NO));
    // Back to the cross before capturing: if sizer were asked during the capture, the shape would
    // change to IDC_SIZEWE and show it.
    EXPECT_EQ(moveTo(350, 150), LoadCursorA(nullptr, IDC_CROSS));
    const int before = asked;
    SetCapture(sizer);
    EXPECT_EQ(moveTo(160, 160), LoadCursorA(nullptr, IDC_CROSS));
    EXPECT_EQ(asked, before);
    ReleaseCapture();
    EXPECT_EQ(moveTo(170, 170), LoadCursorA(nullptr, IDC_SIZEWE));
    // The window goes first, because a class cannot be unregistered while a window of it exists.
    DestroyWindow(barred);
    UnregisterClassA("CursorTestNoEntry", nullptr);
}

TEST_F(CursorTest, TransparentWindowsPassMouseInputToTheWindowBeneath) {
    std::vector<HWND> hits;
    Handler record = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_LBUTTONDOWN) hits.push_back(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    // Refuses every hit test but still records presses, so a press wrongly delivered to a
    // transparent window shows up in hits.
    Handler glass = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_NCHITTEST) return HTTRANSPARENT;
        return record(hwnd, msg, wp, lp);
    };
    HWND below = MakeWindow(&record, WS_POPUP | WS_VISIBLE, nullptr, 100, 100, 400, 300, "below");
    HWND paneLow = MakeWindow(&record, WS_CHILD | WS_VISIBLE, below, 0, 0, 100, 100);
    HWND paneHigh = MakeWindow(&glass, WS_CHILD | WS_VISIBLE, below, 0, 0, 100, 100);  // over paneLow
    HWND paneSolo = MakeWindow(&glass, WS_CHILD | WS_VISIBLE, below, 200, 0, 100, 100);
    HWND exPane = MakeWindow(&record, WS_CHILD | WS_VISIBLE, below, 200, 150, 100, 100, "ex", WS_EX_TRANSPARENT);
    // Spans x 450 to 650 while below ends at 500, so a press at x 470 has a window beneath it and
    // one at x 600 has none.
    HWND overlay = MakeWindow(&glass, WS_POPUP | WS_VISIBLE, nullptr, 450, 100, 200, 200, "overlay");
    // This window and layered start at y 350, above the bottom of below at 400, so y 380 lies
    // inside both them and below.
    HWND clickThrough = MakeWindow(&record, WS_POPUP | WS_VISIBLE, nullptr, 100, 350, 100, 100, "through",
                                   WS_EX_LAYERED | WS_EX_TRANSPARENT);
    HWND layered = MakeWindow(&record, WS_POPUP | WS_VISIBLE, nullptr, 300, 350, 100, 100, "layered", WS_EX_LAYERED);
    ASSERT_TRUE(below && paneLow && paneHigh && paneSolo && exPane && overlay && clickThrough && layered);

    EXPECT_EQ(WindowFromPoint(POINT{150, 380}), below);  // click-through windows are looked through
    EXPECT_EQ(WindowFromPoint(POINT{350, 380}), layered);

    // The first press in `below` brings it to the front: the layered window over it is tried
    // before that.
    struct Case {
        POINT at;
        HWND expected;
        const char* what;
    };
    const Case cases[] = {
        {{350, 380}, layered, "layered top-level without WS_EX_TRANSPARENT"},
        {{150, 150}, paneLow, "HTTRANSPARENT child over a sibling"},
        {{350, 150}, below, "HTTRANSPARENT child over its parent"},
        {{350, 300}, below, "WS_EX_TRANSPARENT child"},
        {{470, 150}, below, "HTTRANSPARENT top-level over another"},
        {{600, 150}, nullptr, "HTTRANSPARENT top-level over nothing"},
        {{150, 380}, below, "layered WS_EX_TRANSPARENT top-level"},
    };
    for (const auto& c : cases) {
        hits.clear();
        InjectMouseButton(c.at.x, c.at.y, 0, true);
        InjectMouseButton(c.at.x, c.at.y, 0, false);
        DrainMessages();
        if (!c.expected) {
            EXPECT_TRUE(hits.empty()) << c.what;
            continue;
        }
        // Exactly one record means the press was not also given to a window it passed through.
        ASSERT_EQ(hits.size(), 1u) << c.what;
        EXPECT_EQ(hits[0], c.expected) << c.what;
    }

    // Captured input ignores hit tests.
    hits.clear();
    // The same point, (350, 150), went to below in the table because paneSolo is transparent; with
    // the capture it goes to paneSolo.
    SetCapture(paneSolo);
    InjectMouseButton(350, 150, 0, true);
    // Released before the queue is drained, so the press reaches paneSolo only if its receiver was
    // settled when it was injected.
    ReleaseCapture();
    DrainMessages();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], paneSolo);
    InjectMouseButton(350, 150, 0, false);
    DrainMessages();
}

}  // namespace
