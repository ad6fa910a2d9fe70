// The wait dialog, the floating wait, draggable boxes, the file dialog and the observer pair.
#include <algorithm>

#include "client/uikit/drag_windows.h"
#include "client/uikit/skin_cfg_wnd.h"
#include "client/uikit/subject.h"
#include "client/uikit/wait_windows.h"
#include "compat/win32/win32_automation.h"
#include "uikit_test_support.h"

namespace uikittest {
namespace {

// Exercises the small helper windows with a test clock and injected input, so that timeouts and
// drags happen in exact steps. The wait dialog blocks its caller and is watched by a script queued
// beforehand; the floating wait, the draggable boxes and the skin pop-up are opened directly, and
// messages are pumped between steps. The file dialog gets its answer from a provider set by the
// test, and the observer and lock tests need no window. This layout gives the floating wait its
// areas: MonitorBody below a strip of 40 pixels and, inside it, content_area with a height of 100.
const char kMain[] =
    "<Window size=\"600,400\"><VerticalLayout><HorizontalLayout height=\"40\"/>"
    "<VerticalLayout name=\"MonitorBody\"><Control name=\"content_area\" height=\"100\"/></VerticalLayout>"
    "</VerticalLayout></Window>";

using SmallWindowsTest = UikitTest;

TEST_F(SmallWindowsTest, WaitDialogClosesItselfAfterThirtySeconds) {
    TestWnd main(kMain);
    ASSERT_TRUE(main.Open(0, 0, 600, 400));
    FakeNvr nvr;
    InstallHost(&nvr, nullptr, main);
    // Starts at -1 so that the expected 0 can only come from the second call.
    int second = -1;
    RunSoon(main, [&] {
        ASSERT_TRUE(CurrentWaitInfo());
        EXPECT_EQ(ua::GetText(*CurrentWaitInfo(), "label_wait"), "Please wait...");
        // The skin's size, centred in the main window.
        RECT rc{};
        GetWindowRect(*CurrentWaitInfo(), &rc);
        EXPECT_EQ(rc.right - rc.left, 300);
        EXPECT_EQ(rc.bottom - rc.top, 90);
        // (600 - 300) / 2 = 150 across and (400 - 90) / 2 = 155 down.
        EXPECT_EQ(rc.left, 150);
        EXPECT_EQ(rc.top, 155);
        // Made while the first call is still waiting. It must not open another dialog or wait, and
        // gives 0 where a completed wait gives 1.
        second = ShowWaitInfo();  // one is open: returns at once
        corvane::win32::AdvanceTestClock(29000);
        ua::PumpMessages();
        EXPECT_TRUE(IsWindow(*CurrentWaitInfo()));
        // Completes the 30 seconds: 29000 ms left the dialog open, and this last step lets the
        // outer call return.
        corvane::win32::AdvanceTestClock(1000);
    });
    EXPECT_EQ(ShowWaitInfo(), 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(IsWindow(*CurrentWaitInfo()));
    // CloseWaitInfo ends the next one early.
    RunSoon(main, [] { CloseWaitInfo(); });
    // Closing early gives the same 1 as running out of time, so the result does not tell the two
    // apart.
    EXPECT_EQ(ShowWaitInfo(), 1);
}

TEST_F(SmallWindowsTest, FloatWaitAnimatesAndHidesByMode) {
    TestWnd main(kMain);
    ASSERT_TRUE(main.Open(0, 0, 600, 400));
    FakeNvr nvr;
    InstallHost(&nvr, nullptr, main);
    // The frame counter is global; starting it at 0 makes the first picture number 637 whatever
    // ran earlier.
    g_nFloatWaitFrame = 0;
    // On the heap because the object deletes itself along with its window.
    auto* wait = new CWndFloatWait;
    ASSERT_TRUE(wait->Create(main, "", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 0, 0));
    ua::PumpMessages();
    // Disabled by hand, so that the later check shows that hiding the wait enables the main window
    // again.
    EnableWindow(main, FALSE);
    ASSERT_EQ(PlaceFloatWait(1, wait), 1);
    ua::PumpMessages();
    ASSERT_TRUE(wait->m_pAnimation);  // found when the shown window initialises
    RECT rc{};
    GetWindowRect(*wait, &rc);
    // Mode 1 covers MonitorBody, from below the strip of 40 pixels to the window's bottom at 400.
    EXPECT_EQ(rc.top, 40);
    EXPECT_EQ(rc.bottom, 400);
    EXPECT_TRUE(IsWindowVisible(*wait));
    BYTE alpha = 0;
    GetLayeredWindowAttributes(*wait, nullptr, &alpha, nullptr);
    EXPECT_EQ(alpha, 180);
    for (int i = 0; i < 9; ++i) {
        ua::AdvanceClock(50);
        char expected[40];
        // Eight pictures in a ring: steps 0 to 7 show 637 to 644, and step 8 is back at 637.
        snprintf(expected, sizeof expected, "res='%d' restype='png'", 637 + i % 8);
        EXPECT_STREQ(wait->m_pAnimation->GetBkImage(), expected) << i;
    }
    // In mode 1 the wait hides by itself; this passes its time limit without anyone calling Hide.
    ua::AdvanceClock(2000);
    EXPECT_FALSE(IsWindowVisible(*wait));
    EXPECT_TRUE(IsWindowEnabled(main));
    // Mode 3 covers the content area and keeps running until its owner hides it.
    ASSERT_EQ(PlaceFloatWait(3, wait), 1);
    GetWindowRect(*wait, &rc);
    EXPECT_EQ(rc.bottom - rc.top, 100);
    EXPECT_EQ(wait->m_PaintManager.FindControl("wait_bk")->GetBkColor(), 0u);
    // Longer than the whole time that mode 1 was given above, yet the wait stays visible.
    ua::AdvanceClock(3000);
    EXPECT_TRUE(IsWindowVisible(*wait));
    // Escape does not close it.
    PostMessageA(*wait, WM_KEYDOWN, VK_ESCAPE, 0);
    ua::PumpMessages();
    EXPECT_TRUE(IsWindow(*wait));
    wait->Hide();
    EXPECT_FALSE(IsWindowVisible(*wait));
    DestroyWindow(*wait);  // deletes itself
}

// The smallest usable draggable box. The 3 given to the base class is the id expected in
// g_nActiveBoxId once the box is pressed.
class Box : public CWindowAutomaticCloser {
public:
    Box() : CWindowAutomaticCloser(3) {}
    const char* GetWindowClassName() const override { return "UikitTestBox"; }
    LPCSTR GetSkinFile() override { return "<Window><VerticalLayout bkcolor=\"#FF3060A0\"/></Window>"; }
    void Notify(TNotifyUI&) override {}
};

TEST_F(SmallWindowsTest, BoxesMoveInsideTheirLimit) {
    TestWnd parent(kMain);
    ASSERT_TRUE(parent.Open(0, 0, 600, 400));
    Box box;
    ASSERT_TRUE(box.Create(parent, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, 0));
    // Gives the box its real place, 100 to 150 across, as it was created without a size.
    SetWindowPos(box, nullptr, 100, 100, 50, 40, SWP_NOZORDER);
    ua::PumpMessages();
    // Without a limit the box cannot move, but presses and releases are still reported.
    ASSERT_TRUE(ua::Drag(box, POINT{10, 10}, POINT{40, 10}));
    RECT rc{};
    GetWindowRect(box, &rc);
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(g_nActiveBoxId, 3);
    EXPECT_EQ(std::count(parent.custom.begin(), parent.custom.end(), UINT(WM_BOX_MOVED)), 1);
    EXPECT_EQ(std::count(parent.custom.begin(), parent.custom.end(), UINT(WM_BOX_PRESSED)), 1);
    // The limit point must stay inside the box: the box stops where it would leave it and
    // the cursor goes back to its last accepted place.
    box.m_ptLimit = POINT{160, 120};
    parent.custom.clear();
    // Moves by 20 to 120. The box then spans 120 to 170 and still holds the limit point at 160.
    ASSERT_TRUE(ua::Drag(box, POINT{10, 10}, POINT{30, 10}));
    GetWindowRect(box, &rc);
    EXPECT_EQ(rc.left, 120);
    // From 120 the steps give 132, 144 and 156. The fourth would give 168, past the limit at 160,
    // so it is refused and the box stays at 156.
    ASSERT_TRUE(ua::Drag(box, POINT{10, 10}, POINT{58, 10}));  // four steps of 12
    GetWindowRect(box, &rc);
    EXPECT_EQ(rc.left, 156);
    // A refused step puts the cursor back.
    POINT start{10, 10};
    ClientToScreen(box, &start);
    // Done by hand instead of with Drag, so that the cursor can be read while the button is still
    // down.
    corvane::win32::InjectMouseMove(start.x, start.y);
    corvane::win32::InjectMouseButton(start.x, start.y, 0, true);
    ua::PumpMessages();
    // A single step of 30 would put the left edge at 186, beyond 160, so the whole step is refused
    // rather than shortened.
    corvane::win32::InjectMouseMove(start.x + 30, start.y);
    ua::PumpMessages();
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, start.x);
    corvane::win32::InjectMouseButton(start.x, start.y, 0, false);
    ua::PumpMessages();
    // Two drags and the refused one since the list was cleared: each release is reported, even if
    // the box did not move.
    EXPECT_EQ(std::count(parent.custom.begin(), parent.custom.end(), UINT(WM_BOX_MOVED)), 3);
    EXPECT_EQ(box.m_rcBox.left, 156);
    EXPECT_EQ(box.m_rcBox.right, 206);
    // Arrow keys move by one pixel while the limit stays inside.
    SetFocus(box);
    ua::PressKey(VK_LEFT);
    GetWindowRect(box, &rc);
    EXPECT_EQ(rc.left, 155);
    // From 155 five presses reach 160, where the limit lies on the left edge and still counts as
    // inside; the other three are refused.
    for (int i = 0; i < 8; ++i) ua::PressKey(VK_RIGHT);
    GetWindowRect(box, &rc);
    EXPECT_EQ(rc.left, 160);
    EXPECT_EQ(box.m_rcBox.left, 160);
    DestroyWindow(box);  // before the box object goes, which is before its parent
}

TEST_F(SmallWindowsTest, DraggingWindowShowsItsPictureOpaqueAndTranslucent) {
    TImageInfo picture;
    picture.nX = 4;
    picture.nY = 3;
    // 4 * 3 = 12 pixels.
    picture.pixels.assign(12, 0x00123456);  // alpha 0: drawn opaque all the same
    CWndFloatDraggingUI drag(&picture);
    ASSERT_TRUE(drag.Create(nullptr, "", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 10, 10, 20, 20));
    SetWindowPos(drag, nullptr, 10, 10, 20, 20, SWP_NOZORDER);
    ua::PumpMessages();
    BYTE alpha = 0;
    GetLayeredWindowAttributes(drag, nullptr, &alpha, nullptr);
    // The translucency applies to the window as a whole; the pixels on its surface stay opaque.
    EXPECT_EQ(alpha, 100);
    corvane::win32::SurfaceLock lock;
    ASSERT_TRUE(corvane::win32::LockWindowSurface(drag, &lock));
    // A pixel is at row * pitch + column. Column 3, row 2 is the last one of the 4 by 3 picture;
    // column 5, row 5 lies outside it.
    uint32_t inside = lock.pixels[2 * lock.pitch + 3], outside = lock.pixels[5 * lock.pitch + 5];
    corvane::win32::UnlockWindowSurface(drag, false);
    EXPECT_EQ(inside, 0xFF123456u);
    EXPECT_EQ(outside, 0xFF000000u);  // the control's black background
    DestroyWindow(drag);
}

TEST_F(SmallWindowsTest, FileDialogResults) {
    corvane::win32::SetChooserProvider([](corvane::win32::ChooserKind, HWND, const std::string&, const std::string&,
                                          std::vector<std::string>* chosen) {
        chosen->push_back("/tmp/chosen.mp4");
        return true;
    });
    CFileDialogST dlg(true, "mp4", "start.mp4", 0, "Video\0*.mp4\0\0", nullptr);
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(dlg.GetPathName(), "/tmp/chosen.mp4");
    // Without a provider the next dialog has nobody to choose a file, and DoModal gives 2, the
    // cancelled result.
    corvane::win32::SetChooserProvider(nullptr);
    CFileDialogST cancelled(false, "mp4", nullptr, 0, "Video\0*.mp4\0\0", nullptr);
    EXPECT_EQ(cancelled.DoModal(), 2);
}

TEST_F(SmallWindowsTest, SkinChoiceReskinsEveryWindowAndIsKept) {
    std::vector<std::string> written;
    TUikitHost host;
    // Stands in for the settings store: each write is recorded as section/key=value and can be
    // counted.
    host.writeProfile = [&](const char* section, const char* key, const char* value) {
        written.push_back(std::string(section) + "/" + key + "=" + value);
    };
    SetUikitHost(host);
    TestWnd other("<Window size=\"200,100\"><VerticalLayout name=\"_Skin_Bk_Control_\"/></Window>");
    ASSERT_TRUE(other.Open(0, 0, 200, 100));
    // Makes bg1 the current picture, so that clicking it later is no change and must write
    // nothing.
    CPaintManagerUI::SetSkinImage("file='bg1.jpg' corner='1920,1200,1,1'");
    ua::PumpMessages();
    auto* pop = new CWndSkinCfg(300, 200);
    // The constructor already creates the window. The checks keep to the handle, which can still
    // be tested after the pop-up has closed.
    HWND h = *pop;
    ua::PumpMessages();
    RECT rc{};
    GetWindowRect(h, &rc);
    EXPECT_EQ(rc.left, 300);
    EXPECT_EQ(rc.top, 200);
    ASSERT_TRUE(ua::Click(h, "bg1"));  // already current: nothing
    EXPECT_TRUE(written.empty());
    ASSERT_TRUE(ua::Click(h, "bg3"));
    ua::PumpMessages();
    // Only the file name changes; the corner part is kept.
    EXPECT_STREQ(CPaintManagerUI::GetSkinImage(), "file='bg3.jpg' corner='1920,1200,1,1'");
    EXPECT_STREQ(other.m_PaintManager.FindControl("_Skin_Bk_Control_")->GetBkImage(),
                 "file='bg3.jpg' corner='1920,1200,1,1'");
    EXPECT_EQ(written, (std::vector<std::string>{"dirirer/bkimage=file='bg3.jpg' corner='1920,1200,1,1'"}));
    EXPECT_TRUE(IsWindow(h));  // stays open after a choice
    // Clicking outside: the pop-up loses the focus and closes itself.
    SetFocus(other);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(h));

    // Opened at the screen's right and bottom edge, it stays whole on the screen.
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi));
    // Asks for a place 5 pixels from both edges. As the pop-up is wider than that, it has to move
    // back to fit.
    auto* edge = new CWndSkinCfg(mi.rcWork.right - 5, mi.rcWork.bottom - 5);
    HWND e = *edge;
    ua::PumpMessages();
    GetWindowRect(e, &rc);
    EXPECT_GT(rc.right - rc.left, 5);
    EXPECT_LE(rc.right, mi.rcWork.right);
    EXPECT_LE(rc.bottom, mi.rcWork.bottom);
    EXPECT_GE(rc.left, mi.rcWork.left);
    DestroyWindow(e);
    ua::PumpMessages();
}

// Writes "name event v1 v2" and adds " s" if a sender was passed. Watchers can share one log,
// which then also shows the order of the calls.
struct Watcher : CObserver {
    explicit Watcher(std::vector<std::string>* log, const char* name) : log(log), name(name) {}
    void Update(CObserver* sender, uint32_t event, uint32_t v1, uint32_t v2) override {
        log->push_back(std::string(name) + " " + std::to_string(event) + " " + std::to_string(v1) + " " +
                       std::to_string(v2) + (sender ? " s" : ""));
    }
    std::vector<std::string>* log;
    const char* name;
};

TEST(SubjectTest, NotifiesEveryObserverButTheSender) {
    std::vector<std::string> log;
    Watcher a(&log, "a"), b(&log, "b");
    CSubject subject;
    subject.Attach(&a);
    subject.Attach(&b);
    // A second entry for the same observer is kept, while the null below is ignored.
    subject.Attach(&b);
    subject.Attach(nullptr);
    // The sender is skipped for both of its entries, so only "a" is told.
    subject.NotifyObservers(&b, 404, 1, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a 404 1 2 s"}));
    log.clear();
    // After this b has one entry left and is told once, not twice.
    subject.Detach(&b);  // one of the two entries
    subject.NotifyObservers(nullptr, 409, 3, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"a 409 3 4", "b 409 3 4"}));
    log.clear();
    subject.Detach(nullptr);
    subject.DetachAll();
    subject.NotifyObservers(nullptr, 410, 0, 0);
    EXPECT_TRUE(log.empty());
}

TEST(CriticalLockTest, LeavesTheSectionOnEveryPath) {
    CRITICAL_SECTION_UI section;
    try {
        CCriticalLock guard(&section);
        CCriticalLock again(&section);  // the same thread may enter again
        // Unwinding destroys the two guards, the inner one first, and each leaves the section
        // once.
        throw 1;
    } catch (int) {
    }
    EXPECT_TRUE(section.try_lock());
    // Undoes the successful try_lock, so the section is not destroyed while held.
    section.unlock();
}

}  // namespace
}  // namespace uikittest
