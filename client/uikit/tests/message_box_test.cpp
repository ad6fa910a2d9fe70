// The message box: size from the text, buttons and icons from the flags, results, the NVR
// binding and the process-wide modality.
#include <thread>

#include "client/uikit/nvr_message_box.h"
#include "client/uikit/show_text_label.h"
#include "compat/win32/win32_automation.h"
#include "uikit_test_support.h"

namespace uikittest {
namespace {

using MessageBoxTest = UikitTest;

// A box that is not modal over anything (NVR number 0 names no NVR), for looking at it.
struct OpenBox {
    // Created with no size because the box works out its own from the text; the pump lets that
    // finish before anything is measured. EXPECT is used since a fatal assertion cannot return
    // from a constructor.
    OpenBox(const std::string& text, UINT flags) : box(nullptr, 0, text.c_str(), "Caption", flags) {
        EXPECT_TRUE(box.Create(nullptr, "box", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
        ua::PumpMessages();
    }
    // The window may already be closed. If it is not, it goes here, before the box member it
    // belongs to is destroyed.
    ~OpenBox() {
        if (IsWindow(box)) DestroyWindow(box);
    }
    SIZE Size() const {
        RECT rc{};
        GetWindowRect(box, &rc);
        return SIZE{rc.right - rc.left, rc.bottom - rc.top};
    }
    CControlUI* Find(const char* name) { return box.m_PaintManager.FindControl(name); }
    CNvrMessageBox box;
};

// Measures with the font of the box's caption label, so the expected sizes follow whatever font
// the machine provides instead of fixed pixel counts.
int LineWidth(OpenBox& b, const std::string& line) {
    auto* caption = static_cast<CLabelUI*>(b.Find("label_caption"));
    return CRenderEngine::GetTextSize(&b.box.m_PaintManager, line.c_str(), caption->GetFont(), DT_SINGLELINE).cx;
}

TEST_F(MessageBoxTest, SizeFollowsTheWidestLineAndTheLineCount) {
    // Used only for measuring. The loops below add one character at a time until the line plus 10
    // just passes 500 or 900, which puts the two texts well inside their width bands.
    OpenBox probe("x", 0);
    // Texts of chosen widths: the widest line + 10 below 420, between 420 and 840, above 840.
    std::string shortLine(10, 'x'), midLine, longLine;
    while (LineWidth(probe, midLine) + 10 <= 500) midLine += 'x';
    while (LineWidth(probe, longLine) + 10 <= 900) longLine += 'x';
    // The caption's font measures the message.
    auto* caption = static_cast<CLabelUI*>(probe.Find("label_caption"));
    int fontHeight = probe.box.m_PaintManager.GetFontInfo(caption->GetFont())->iSize;
    {
        OpenBox b(shortLine + "\n" + shortLine + "\n\n", 0);
        // In the narrow band the width grows with the text: a line of 70 pixels gives 70 + 10 +
        // 270 = 350.
        EXPECT_EQ(b.Size().cx, LineWidth(b, shortLine) + 10 + 270);
        // Three line breaks make four lines, the empty ones at the end included. With a font
        // height of 12 that is 4 * 12 + 125 = 173; 130 is the least height.
        EXPECT_EQ(b.Size().cy, std::max(130, 4 * fontHeight + 125));
    }
    {
        OpenBox b(shortLine + "\n" + midLine + "\n" + shortLine, 0);
        // In the middle band the width is fixed, while the height still follows the number of
        // lines.
        EXPECT_EQ(b.Size().cx, 690);
        EXPECT_EQ(b.Size().cy, std::max(130, 3 * fontHeight + 125));
        EXPECT_EQ(b.Find("label_text")->GetFixedHeight(), b.Size().cy - 95);
        EXPECT_EQ(b.Find("label_text")->GetFixedWidth(), 690 - 55);
    }
    // Above the upper limit both sizes are fixed, so one line and five lines give the same box.
    for (int lines : {1, 5}) {
        std::string text = longLine;
        for (int i = 1; i < lines; ++i) text += "\nx";
        OpenBox b(text, 0);
        EXPECT_EQ(b.Size().cx, 690);
        EXPECT_EQ(b.Size().cy, 195);
    }
    OpenBox tiny("", 0x2);
    // Empty text has width 0, which leaves 10 + 270, and still counts as one line for the height.
    EXPECT_EQ(tiny.Size().cx, 280);
    EXPECT_EQ(tiny.Size().cy, std::max(130, fontHeight + 125));
}

TEST_F(MessageBoxTest, FlagsChooseButtonsAndIcon) {
    // The low hex digit of the flags picks the buttons and the next digit the icon. `one` and
    // `two` tell which button row is visible, and a null icon means that the icon area is hidden.
    // extraWidth is relative to a plain box with the same text; labelInset is how much narrower
    // the text label is than its window.
    struct Case {
        UINT flags;
        bool one, two;
        const char* icon;
        int extraWidth, labelInset;
        const char* okText;
    } cases[] = {
        {0x00, true, false, nullptr, 0, 55, "OK"},
        {0x04, false, true, nullptr, 0, 55, "OK"},
        {0x21, false, true, "question_messagebox.png", 40, 65, "OK"},
        {0x31, false, true, "warning_messagebox.png", 40, 55, "OK"},
        {0x10, true, false, "error_nvrmessage.png", 40, 55, "OK"},
        {0x40, true, false, nullptr, 0, 55, "OK"},
        {0x02, false, false, nullptr, 0, 55, "OK"},
    };
    // Same text as the boxes under test, so the text's own width cancels out and only the room for
    // the icon remains.
    OpenBox plain("text", 0);
    for (const Case& c : cases) {
        OpenBox b("text", c.flags);
        EXPECT_EQ(b.Find("HOR_IDOK_ONE")->IsVisible(), c.one) << std::hex << c.flags;
        EXPECT_EQ(b.Find("HOR_IDOKCANCEL")->IsVisible(), c.two) << std::hex << c.flags;
        EXPECT_EQ(b.Find("ver_icon")->IsVisible(), c.icon != nullptr) << std::hex << c.flags;
        if (c.icon) {
            EXPECT_STREQ(b.Find("label_icon")->GetBkImage(), c.icon);
        }
        EXPECT_EQ(b.Size().cx, plain.Size().cx + c.extraWidth) << std::hex << c.flags;
        // The question icon takes 10 more from the label than the warning icon: with a plain box
        // of 300, flags 0x21 give 340 - 65 = 275 and 0x31 give 340 - 55 = 285.
        EXPECT_EQ(b.Find("label_text")->GetFixedWidth(), b.Size().cx - c.labelInset) << std::hex << c.flags;
    }
    // A Yes/No box says Yes and No; flag 0x1 sets OK and Cancel (strings 30158, 30159) in code.
    struct Texts {
        UINT flags;
        const char* first;
        const char* second;
    } texts[] = {{0x4, "Yes", "No"}, {0x24, "Yes", "No"}, {0x1, "OK", "Cancel"}, {0x21, "OK", "Cancel"}};
    // The two buttons keep their control names whatever they say, so code that looks for IDOK or
    // IDCANCEL also works on a Yes/No box.
    for (const Texts& t : texts) {
        OpenBox b("text", t.flags);
        EXPECT_EQ(ua::GetText(b.box, "IDOK"), t.first) << std::hex << t.flags;
        EXPECT_EQ(ua::GetText(b.box, "IDCANCEL"), t.second) << std::hex << t.flags;
    }
    // A box with one button shows a separate control, IDOK_ONE, instead of hiding half of the
    // pair.
    OpenBox one("text", 0);
    EXPECT_EQ(ua::GetText(one.box, "IDOK_ONE"), "OK");
}

TEST_F(MessageBoxTest, EmphasisShowsTheTextInRedWithFontOne) {
    CNvrMessageBox box(nullptr, 0, "careful", "c", 0);
    // Set before Create, which builds the controls. OpenBox creates its window in the constructor
    // and leaves no room for this step.
    box.m_bEmphasis = true;
    ASSERT_TRUE(box.Create(nullptr, "box", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
    auto* text = static_cast<CShowTextLabel*>(box.m_PaintManager.FindControl("label_text"));
    ASSERT_TRUE(text);
    // The static_cast above checks nothing; asking the control for its interface by name confirms
    // the type.
    EXPECT_EQ(text, text->GetInterface("SHOWTEXTLABEL"));
    EXPECT_EQ(text->GetFont(), 1);
    EXPECT_EQ(text->GetTextColor(), 0xFFFF0000u);
    EXPECT_FALSE(text->IsShowHtml());
    DestroyWindow(box);
}

TEST_F(MessageBoxTest, ButtonsAndEscapeGiveTheirResults) {
    TestWnd owner("<Window size=\"300,200\"><VerticalLayout/></Window>");
    ASSERT_TRUE(owner.Open());
    // A button by a click, or keys: Return presses the first button, Escape answers as the
    // second button and closes a box without one with 1.
    struct Case {
        UINT flags;
        const char* button;
        std::vector<int> keys;
        int result;
    } cases[] = {
        {0x4, "IDOK", {}, 6},
        {0x4, "IDCANCEL", {}, 7},
        {0x0, "IDOK_ONE", {}, 6},
        {0x24, nullptr, {VK_RETURN}, 6},
        {0x1, nullptr, {VK_RETURN}, 6},
        {0x0, nullptr, {VK_RETURN}, 6},
        {0x24, nullptr, {VK_ESCAPE}, 7},
        {0x1, nullptr, {VK_ESCAPE}, 7},
        {0x0, nullptr, {VK_ESCAPE}, 1},
        {0x2, nullptr, {VK_ESCAPE}, 1},
    };
    for (const Case& c : cases) {
        const char* button = c.button;
        std::vector<int> keys = c.keys;
        RunSoon(owner, [button, keys] {
            HWND box = ShownBox();
            ASSERT_TRUE(box);
            if (button) {
                ASSERT_TRUE(QueueClick(box, button));
            } else {
                // Injected keys go to the window with the focus, so the box has to have it first.
                SetFocus(box);
                for (int key : keys) {
                    corvane::win32::InjectKey(key, true);
                    corvane::win32::InjectKey(key, false);
                }
            }
        });
        // Blocks until the script's click or keys close the box, then gives the result.
        EXPECT_EQ(ShowNvrMessageBox(owner, 5, "Proceed?", "Question", c.flags), c.result)
            << std::hex << c.flags << " " << (button ? button : "keys");
    }
    // Return on a box without buttons does nothing: Escape still closes it.
    RunSoon(owner, [] {
        HWND box = ShownBox();
        ASSERT_TRUE(box);
        SetFocus(box);
        for (int key : {VK_RETURN, VK_ESCAPE}) {
            corvane::win32::InjectKey(key, true);
            corvane::win32::InjectKey(key, false);
        }
    });
    // Both keys are sent in one go. A Return that counted as the first button would have given 6
    // instead of Escape's 1.
    EXPECT_EQ(ShowNvrMessageBox(owner, 5, "Proceed?", "Question", 0x2), 1);
}

TEST_F(MessageBoxTest, BoundBoxClosesWhenItsNvrDisconnects) {
    FakeNvr nvr;
    InstallHost(&nvr);
    TestWnd owner("<Window size=\"300,200\"><VerticalLayout/></Window>");
    TestWnd other("<Window size=\"300,200\"><VerticalLayout/></Window>");
    ASSERT_TRUE(owner.Open());
    ASSERT_TRUE(other.Open(400, 100));
    HWND seen = nullptr;
    RunSoon(owner, [&] {
        seen = ShownBox();
        ASSERT_TRUE(seen);
        // Modal over its owner only.
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_TRUE(IsWindowEnabled(other));
        // The high word of WPARAM carries the NVR number. This one is for number 6 while the box
        // is bound to 5, so it must be ignored.
        PostMessageA(seen, WM_NCLIB_DISC_OSP_NTY, WPARAM(6) << 16, 0);
        ua::AdvanceClock(0);
        // The number matches now, and the 0x1234 in the low word must not disturb the comparison.
        PostMessageA(seen, WM_NCLIB_DISC_OSP_NTY, WPARAM(5) << 16 | 0x1234, 0);
    });
    // A lost connection gives the same result as the second button.
    EXPECT_EQ(ShowNvrMessageBox(owner, 5, "Lost?", "", 0x4), 7);
    // The box registers its window with the NVR once and takes the same window off again when it
    // closes.
    ASSERT_EQ(nvr.windows.size(), 1u);
    EXPECT_EQ(nvr.windows[0], seen);
    ASSERT_EQ(nvr.unset.size(), 1u);
    EXPECT_EQ(nvr.unset[0], seen);
}

TEST_F(MessageBoxTest, UnboundBoxDisablesEveryWindowOfTheProcessAndRestoresThem) {
    TestWnd a("<Window size=\"300,200\"><VerticalLayout/></Window>");
    TestWnd disabled("<Window size=\"300,200\"><VerticalLayout/></Window>");
    ASSERT_TRUE(a.Open());
    ASSERT_TRUE(disabled.Open(300, 300));
    // Disabled beforehand, to show that closing the box restores earlier states and does not
    // simply enable everything.
    EnableWindow(disabled, FALSE);
    TestWnd child("<Window size=\"50,50\"><VerticalLayout/></Window>");
    ASSERT_TRUE(child.Open(5, 5, 50, 50, a, WS_CHILD | WS_VISIBLE));
    // A window of another thread of the process.
    HWND other = nullptr;
    DWORD otherThread = 0;
    // A window belongs to the thread that creates it, so this thread creates it, runs its message
    // loop and destroys it.
    std::thread t([&] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "UikitOtherThread";
        RegisterClassA(&wc);
        HWND h = CreateWindowExA(0, "UikitOtherThread", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
        MSG msg;
        // Makes sure the thread has a message queue before its id is used; posting to a thread
        // without one fails.
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        otherThread = GetCurrentThreadId();
        // Stored last and with release order: once the main thread reads the handle with acquire
        // order, it also sees otherThread.
        __atomic_store_n(&other, h, __ATOMIC_RELEASE);
        while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
        DestroyWindow(h);
    });
    // Creating it activates it, which sends to this thread's active window: keep serving.
    while (!__atomic_load_n(&other, __ATOMIC_ACQUIRE)) ua::PumpMessages();
    bool checked = false;
    RunSoon(a, [&] {
        HWND box = ShownBox();
        ASSERT_TRUE(box);
        EXPECT_FALSE(IsWindowEnabled(a));
        EXPECT_FALSE(IsWindowEnabled(child));
        EXPECT_FALSE(IsWindowEnabled(other));
        EXPECT_TRUE(IsWindowEnabled(box));
        checked = true;
        ASSERT_TRUE(QueueClick(box, "IDOK_ONE"));
    });
    // With no owner and a number that binds to no NVR, the box blocks the whole process, not just
    // one window.
    EXPECT_EQ(ShowNvrMessageBox(nullptr, 255, "All stop", "", 0), 6);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(IsWindowEnabled(a));
    EXPECT_TRUE(IsWindowEnabled(child));
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_FALSE(IsWindowEnabled(disabled));
    // Ends the other thread's loop, which then destroys its window. This has to follow the checks
    // on that window.
    PostThreadMessageA(otherThread, WM_QUIT, 0, 0);
    t.join();
}

}  // namespace
}  // namespace uikittest
