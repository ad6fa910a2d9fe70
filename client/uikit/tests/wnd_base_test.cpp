// The window base: routing, default keys, hit tests, maximising, broadcasts and placement.
#include "uikit_test_support.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/uikit/nvr_message_box.h"
#include "client/uikit/skin_files.h"
#include "compat/uitk/notify_types.h"
#include "compat/win32/win32_automation.h"

namespace uikittest {
namespace {

// The hit tests below rely on these numbers: a 400 by 300 window, a 4 pixel sizing frame and a
// caption 30 pixels high. In that row cap_label covers x 0 to 199, cap_btn 200 to 259 and cap_opt
// 260 to 319. The skin change test finds the background by its name _Skin_Bk_Control_.
const char kSkin[] =
    "<Window size=\"400,300\" caption=\"0,0,0,30\" sizebox=\"4,4,4,4\">"
    "<VerticalLayout name=\"_Skin_Bk_Control_\" bkcolor=\"#FFEEEEEE\" bkimage=\"file='bg0.jpg'\">"
    "<HorizontalLayout height=\"30\"><Label name=\"cap_label\" width=\"200\"/><Button name=\"cap_btn\" width=\"60\"/>"
    "<Option name=\"cap_opt\" width=\"60\"/></HorizontalLayout>"
    "<Label name=\"lang_label\" text=\"StrNum='30158'\"/>"
    "</VerticalLayout></Window>";

using WndBaseTest = UikitTest;

TEST_F(WndBaseTest, EscapeClosesWithOneAndReturnDoesNothing) {
    TestWnd owner(kSkin);
    ASSERT_TRUE(owner.Open());
    TestWnd dlg(kSkin);
    ASSERT_TRUE(dlg.Create(owner, "dlg", WS_POPUP, 0, 120, 120, 300, 200));
    HWND h = dlg;
    // ShowModal blocks until the dialog ends, so the keys are queued beforehand and run from
    // inside its loop. The lambda holds the plain handle, taken after Create.
    RunSoon(owner, [h] {
        SetFocus(h);
        // Input only: the modal loop itself must see the WM_CLOSE.
        for (int vk : {VK_RETURN, VK_ESCAPE}) {
            corvane::win32::InjectKey(vk, true);
            corvane::win32::InjectKey(vk, false);
        }
    });
    // Return goes in before Escape, so a Return that ended the loop with another result would show
    // up here as something other than 1.
    EXPECT_EQ(dlg.ShowModal(), 1u);
    // The owner's own filter never saw the dialog's Escape.
    ua::PumpMessages();
    EXPECT_TRUE(IsWindow(owner));
}

// A window embedded in another (a page of the main window) keeps standing after a click on
// it and Escape; the window it sits in is not ended either.
TEST_F(WndBaseTest, EscapeInAChildWindowEndsNothing) {
    TestWnd owner(kSkin);
    ASSERT_TRUE(owner.Open(100, 100, 400, 300));
    TestWnd child(kSkin);
    ASSERT_TRUE(child.Open(10, 40, 300, 200, owner, WS_CHILD | WS_VISIBLE));
    ua::PumpMessages();
    // The click comes first so that Escape is pressed in a child that has just been used, as it
    // would be on a page of the main window.
    ASSERT_TRUE(ua::ClickAt(child, POINT{150, 150}));
    ua::PressKey(VK_ESCAPE);
    ua::PumpMessages();
    EXPECT_TRUE(IsWindow(child));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(IsWindow(owner));
}

TEST_F(WndBaseTest, SystemCloseIsSwallowed) {
    TestWnd w(kSkin);
    ASSERT_TRUE(w.Open());
    SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    // Pumping gives a close that was only posted the chance to run before the window is checked.
    ua::PumpMessages();
    EXPECT_TRUE(IsWindow(w));
}

TEST_F(WndBaseTest, HitTestFollowsSizeBoxCaptionAndSwitches) {
    TestWnd w(kSkin);
    ASSERT_TRUE(w.Open(100, 100, 400, 300));
    ua::PumpMessages();
    // WM_NCHITTEST carries screen coordinates. The table below counts from the window's corner, so
    // the window's position of 100,100 is added here; the two must change together.
    auto hit = [&](int x, int y) { return int(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(100 + x, 100 + y))); };
    // x 398 and y 298 fall in the last 4 pixels of the 400 by 300 window. At y 15, x 50 lies on
    // the label and drags the window, while 230 and 290 lie on the button and the option, which
    // must keep their clicks. With sizing off, 1,1 gives HTCLIENT and not HTCAPTION, although y 1
    // is within the caption's 30 pixels.
    struct Case {
        int x, y, sizable, drag, expected;
    } cases[] = {
        {1, 1, 1, 1, HTTOPLEFT},      {200, 1, 1, 1, HTTOP},      {398, 1, 1, 1, HTTOPRIGHT},
        {1, 298, 1, 1, HTBOTTOMLEFT}, {200, 298, 1, 1, HTBOTTOM}, {398, 298, 1, 1, HTBOTTOMRIGHT},
        {1, 150, 1, 1, HTLEFT},       {398, 150, 1, 1, HTRIGHT},  {1, 1, 0, 1, HTCLIENT},
        {398, 150, 0, 1, HTCLIENT},   {50, 15, 1, 1, HTCAPTION},  {50, 15, 1, 0, HTCLIENT},
        {230, 15, 1, 1, HTCLIENT},    {290, 15, 1, 1, HTCLIENT},  {200, 150, 1, 1, HTCLIENT},
    };
    for (const Case& c : cases) {
        w.m_bSizable = c.sizable;
        w.m_bCaptionDrag = c.drag;
        EXPECT_EQ(hit(c.x, c.y), c.expected) << c.x << "," << c.y << " sizable " << c.sizable << " drag " << c.drag;
    }
}

TEST_F(WndBaseTest, MaximiseFillsTheWorkAreaOfTheWindowsMonitor) {
    // The second monitor's work area differs from the first one's in all four edges, so a window
    // maximised on the wrong monitor fails each check below. Its top of 40 also shows that the
    // work area is used and not the whole monitor.
    corvane::win32::SetHeadlessMonitors(
        {{RECT{0, 0, 1280, 800}, RECT{0, 0, 1280, 760}}, {RECT{1280, 0, 2560, 1024}, RECT{1280, 40, 2560, 1024}}});
    TestWnd w(kSkin);
    ASSERT_TRUE(w.Open(1400, 100, 400, 300));
    SendMessageA(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ua::PumpMessages();
    RECT rc{};
    GetWindowRect(w, &rc);
    EXPECT_EQ(rc.left, 1280);
    EXPECT_EQ(rc.top, 40);
    EXPECT_EQ(rc.right, 2560);
    EXPECT_EQ(rc.bottom, 1024);
    // A maximised window has no sizing borders.
    EXPECT_EQ(int(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(1281, 500))), HTCLIENT);
    // Back to one monitor for the second case: the bottom must be 760, the work area's, and not
    // the screen's 800.
    corvane::win32::SetHeadlessMonitors({{RECT{0, 0, 1280, 800}, RECT{0, 0, 1280, 760}}});
    TestWnd p(kSkin);
    ASSERT_TRUE(p.Open(100, 100, 400, 300));
    SendMessageA(p, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    GetWindowRect(p, &rc);
    EXPECT_EQ(rc.bottom, 760);
    EXPECT_EQ(rc.right, 1280);
}

// A window whose caption buttons go through the base's handler.
class CaptionWnd : public TestWnd {
public:
    CaptionWnd(ECaptionSwap swap)
        : TestWnd(
              "<Window size=\"400,300\"><HorizontalLayout height=\"30\"><Button name=\"minbtn\" width=\"30\"/>"
              "<Button name=\"maxbtn\" width=\"30\"/><Button name=\"restorebtn\" width=\"30\"/>"
              "<Button name=\"other\" width=\"30\"/></HorizontalLayout></Window>"),
          swap_(swap) {}
    // Each click is offered to OnCaptionButton first. A false result means that the name is not a
    // caption button's, and only then is the click noted in others.
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == uinotify::kBnClick && !OnCaptionButton(msg.pSender->GetName(), swap_))
            others.push_back(msg.pSender->GetName().GetData());
    }
    std::vector<std::string> others;

private:
    ECaptionSwap swap_;
};

TEST_F(WndBaseTest, CaptionButtonsSendTheirCommandAndSwapAsAsked) {
    // swapsMax says that maxbtn hides once the window is maximised, swapsRestore that restorebtn
    // hides once it is restored. With kRestoreOnly, maximising leaves both buttons visible and
    // restoring hides restorebtn; with kBoth, just one of the two is visible after each click.
    struct Case {
        CWndBase::ECaptionSwap swap;
        bool swapsMax, swapsRestore;
    } cases[] = {{CWndBase::ECaptionSwap::kNone, false, false},
                 {CWndBase::ECaptionSwap::kRestoreOnly, false, true},
                 {CWndBase::ECaptionSwap::kBoth, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.swap));
        // Each case needs a new window, because the previous one ends minimised and with its
        // buttons already swapped.
        CaptionWnd w(c.swap);
        ASSERT_TRUE(w.Open());
        ua::PumpMessages();
        ASSERT_TRUE(ua::Click(w, "maxbtn"));
        EXPECT_TRUE(IsZoomed(w));
        EXPECT_EQ(ua::IsVisible(w, "maxbtn"), !c.swapsMax);
        EXPECT_TRUE(ua::IsVisible(w, "restorebtn"));
        ASSERT_TRUE(ua::Click(w, "restorebtn"));
        EXPECT_FALSE(IsZoomed(w));
        EXPECT_TRUE(ua::IsVisible(w, "maxbtn"));
        EXPECT_EQ(ua::IsVisible(w, "restorebtn"), !c.swapsRestore);
        ASSERT_TRUE(ua::Click(w, "other"));
        // A single entry also proves that the clicks on maxbtn and restorebtn were taken by the
        // base's handler, since others was never cleared.
        EXPECT_EQ(w.others, std::vector<std::string>{"other"});
        // Minimising comes last because the checks before it need the window's buttons within
        // reach.
        ASSERT_TRUE(ua::Click(w, "minbtn"));
        EXPECT_TRUE(IsIconic(w));
    }
}

TEST_F(WndBaseTest, DoubleClickIsEmulatedOnlyInTheEmbeddedRun) {
    TUikitHost host;
    bool embedded = true;
    // SetUikitHost copies the host, but the copied lambda still refers to the local flag. Setting
    // embedded to false further down therefore takes effect without installing the host again.
    host.embeddedRun = [&] { return embedded; };
    SetUikitHost(host);
    TestWnd w(kSkin);
    ASSERT_TRUE(w.Open());
    // The gap must be above 0 and below 500: 1 and 499 make a double click, 0 and 500 do not.
    struct Case {
        uint64_t gap;
        bool second;
    } cases[] = {{0, false}, {1, true}, {250, true}, {499, true}, {500, false}};
    for (const Case& c : cases) {
        EXPECT_FALSE(w.EmulateDoubleClick(WM_LBUTTONDOWN, 0, 0));
        corvane::win32::AdvanceTestClock(c.gap);
        EXPECT_EQ(w.EmulateDoubleClick(WM_LBUTTONDOWN, 0, 0), c.second) << c.gap;
        // The second click clears the pending mark even when it came at a gap of 0 or 500. It does
        // not become the first click of another pair, so each row starts from the same state.
        EXPECT_FALSE(w.m_bClickPending);
    }
    // Three quick clicks: one double click, the third starts a new pair.
    EXPECT_FALSE(w.EmulateDoubleClick(WM_LBUTTONDOWN, 0, 0));
    corvane::win32::AdvanceTestClock(100);
    EXPECT_TRUE(w.EmulateDoubleClick(WM_LBUTTONDOWN, 0, 0));
    corvane::win32::AdvanceTestClock(100);
    EXPECT_FALSE(w.EmulateDoubleClick(WM_LBUTTONDOWN, 0, 0));
    EXPECT_TRUE(w.m_bClickPending);
    embedded = false;
    // The third quick click left the mark set. It is cleared by hand so that the last check shows
    // that a click outside the embedded run does not set it.
    w.m_bClickPending = false;
    EXPECT_FALSE(w.EmulateDoubleClick(WM_LBUTTONDOWN, 0, 0));
    EXPECT_FALSE(w.m_bClickPending);
}

TEST_F(WndBaseTest, SkinChangeReachesEveryOpenWindow) {
    // Two windows, so that a change reaching just the first or the newest one would be noticed.
    TestWnd a(kSkin), b(kSkin);
    ASSERT_TRUE(a.Open());
    ASSERT_TRUE(b.Open(200, 200));
    CPaintManagerUI::SetSkinImage("file='bg3.jpg' corner='1920,1200,1,1'");
    ua::PumpMessages();
    for (TestWnd* w : {&a, &b})
        EXPECT_STREQ(w->m_PaintManager.FindControl("_Skin_Bk_Control_")->GetBkImage(),
                     "file='bg3.jpg' corner='1920,1200,1,1'");
    // A window created afterwards takes the current image at once; a closed one left the list.
    DestroyWindow(b);
    TestWnd c(kSkin);
    ASSERT_TRUE(c.Open());
    EXPECT_STREQ(c.m_PaintManager.FindControl("_Skin_Bk_Control_")->GetBkImage(),
                 "file='bg3.jpg' corner='1920,1200,1,1'");
}

TEST_F(WndBaseTest, LanguageChangeRetextsControlsFromStringNumbers) {
    TestWnd w(kSkin);
    ASSERT_TRUE(w.Open());
    // The skin gives this label string number 30158 in place of a text, and the starting language
    // resolves it to OK.
    EXPECT_EQ(ua::GetText(w, "lang_label"), "OK");
    // cap_label has no string number in the skin, so a language change has nothing to look up for
    // it and must leave the text set here.
    w.m_PaintManager.FindControl("cap_label")->SetText("set by code");
    // Loading only makes the strings known under number 8; the controls take the new texts after
    // SetLanguage selects that number.
    ASSERT_TRUE(CPaintManagerUI::LoadLangFile("<Language><String num=\"30158\" text=\"Potvrdit\"/></Language>", 8));
    CPaintManagerUI::SetLanguage(8);
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(w, "lang_label"), "Potvrdit");
    EXPECT_EQ(ua::GetText(w, "cap_label"), "set by code");
}

TEST_F(WndBaseTest, MenuClickGivesOneCommandToTheOwner) {
    TestWnd w(kSkin);
    ASSERT_TRUE(w.Open());
    auto* menu = new CMenuWnd(w);
    // The owner and its parameter are set before Init, because building the menu already sends
    // notices to the owner, as the count of menuNotifies shows.
    g_hMenuOwner = w;
    g_lMenuOwnerParam = 7;
    // The name is given before Init builds the items. The skin still lists m_hidden, and the check
    // below expects it to be built but not shown.
    menu->AddStringItem("m_hidden");
    menu->Init(
        "xml", nullptr,
        "<Window><Menu><MenuElement name=\"m_one\" text=\"One\"/><MenuElement name=\"m_hidden\" text=\"Hidden\"/>"
        "<MenuElement name=\"m_two\" text=\"Two\"/></Menu></Window>",
        150, 150);
    ua::PumpMessages();
    HWND mh = menu->GetHWND();
    EXPECT_FALSE(ua::IsVisible(mh, "m_hidden"));
    EXPECT_GT(w.menuNotifies, 0);  // every layout pass of an item reaches the owner
    ASSERT_TRUE(ua::Click(mh, "m_two"));
    // The end of the menu and its command are checked only after pumping, so that posted messages
    // have arrived. Exactly one command may come, although the owner had many layout notices
    // before.
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(mh));
    ASSERT_EQ(w.menuCommands.size(), 1u);
    EXPECT_EQ(w.menuCommands[0], "m_two");
    // The owner is a local window, so the global must not keep its handle after the test.
    g_hMenuOwner = nullptr;
}

TEST_F(WndBaseTest, CentringOverAnOwnerNearTheTopKeepsTheTopAtZero) {
    TestWnd owner(kSkin), w(kSkin);
    ASSERT_TRUE(owner.Open(-100, 0, 200, 100));
    ASSERT_TRUE(w.Open(500, 500, 400, 300));
    // The owner spans -100 to 100 across and 0 to 100 down, so its middle is 0,50. A 400 by 300
    // window centred there would start at -200,-150+50, that is a top of -100, which is raised to
    // 0. The left side stays negative: it is not limited.
    CenterWindowOnOwner(&w, &owner);
    RECT rc{};
    GetWindowRect(w, &rc);
    EXPECT_EQ(rc.left, -200);
    EXPECT_EQ(rc.top, 0);
    // With the new size of 100 by 60 the corner is 0-50 and 50-30, so -50,20. The top is above
    // zero and needs no correction.
    CenterAndSizeWindowOnOwner(&w, &owner, 100, 60);
    GetWindowRect(w, &rc);
    EXPECT_EQ(rc.left, -50);
    EXPECT_EQ(rc.top, 20);
    EXPECT_EQ(rc.right - rc.left, 100);
    // Child windows and missing windows are left alone.
    CenterWindowOnOwner(nullptr, &owner);
    TestWnd child(kSkin);
    // The child sits at 10,10 in an owner whose left edge is -100, so its screen position is -90.
    // Centring its 50 pixels would have given -25, which is how the last check tells that it was
    // not moved.
    ASSERT_TRUE(child.Open(10, 10, 50, 50, owner, WS_CHILD | WS_VISIBLE));
    CenterWindowOnOwner(&child, &owner);
    GetWindowRect(child, &rc);
    EXPECT_EQ(rc.left, -90);
}

TEST_F(WndBaseTest, TaskBarTrimsTheRectangleAndPlacesTheMaximisedWindow) {
    RECT rc{0, 0, 1280, 800};
    ExcludeTaskbarFromRect(rc);  // no task bar: unchanged
    EXPECT_EQ(rc.bottom, 800);
    // Shell_TrayWnd is the class name of the Windows task bar. The class is registered here so
    // that the test can put up a task bar of its own at each edge, after the case without one has
    // been checked.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Shell_TrayWnd";
    RegisterClassA(&wc);
    // The rows put a 40 pixel bar at the bottom, top, left and right of a 1280 by 800 screen. At
    // the top the rectangle shrinks to 0,40,1280,800 and the maximised window starts at 0,40; at
    // the bottom and right the start stays 0,0 and only the size shrinks.
    struct Case {
        RECT work, tray, expected;
        POINT maxPos;
    } cases[] = {
        {{0, 0, 1280, 760}, {0, 760, 1280, 800}, {0, 0, 1280, 760}, {0, 0}},
        {{0, 40, 1280, 800}, {0, 0, 1280, 40}, {0, 40, 1280, 800}, {0, 40}},
        {{40, 0, 1280, 800}, {0, 0, 40, 800}, {40, 0, 1280, 800}, {40, 0}},
        {{0, 0, 1240, 800}, {1240, 0, 1280, 800}, {0, 0, 1240, 800}, {0, 0}},
    };
    for (const Case& c : cases) {
        corvane::win32::SetHeadlessMonitors({{RECT{0, 0, 1280, 800}, c.work}});
        HWND tray =
            CreateWindowExA(0, "Shell_TrayWnd", "", WS_POPUP, c.tray.left, c.tray.top, c.tray.right - c.tray.left,
                            c.tray.bottom - c.tray.top, nullptr, nullptr, nullptr, nullptr);
        // Each row starts again from the whole screen, because the call trims the rectangle in
        // place.
        RECT r{0, 0, 1280, 800};
        ExcludeTaskbarFromRect(r);
        EXPECT_TRUE(EqualRect(&r, &c.expected)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        TestWnd w(kSkin);
        ASSERT_TRUE(w.Open());
        MINMAXINFO info{};
        // SendMessageA returns after the window has handled the message, so the local structure
        // can be passed by address and read right away. For the bar on the left the size must be
        // 1240 by 800.
        SendMessageA(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.ptMaxPosition.x, c.maxPos.x);
        EXPECT_EQ(info.ptMaxPosition.y, c.maxPos.y);
        EXPECT_EQ(info.ptMaxSize.x, c.work.right - c.work.left);
        EXPECT_EQ(info.ptMaxSize.y, c.work.bottom - c.work.top);
        // The bar goes before the next row, so that there is never more than one window of that
        // class to find.
        DestroyWindow(tray);
    }
    corvane::win32::SetHeadlessMonitors({{RECT{0, 0, 1280, 800}, RECT{0, 0, 1280, 800}}});
}

TEST_F(WndBaseTest, MessagesWithoutAHandlerReachTheCustomHandler) {
    TestWnd w(kSkin);
    ASSERT_TRUE(w.Open());
    // Opening the window may already have recorded messages, so the list is emptied first.
    // Counting one value, and not comparing the list, leaves room for others.
    w.custom.clear();
    SendMessageA(w, WM_USER + 5, 0, 0);
    EXPECT_EQ(std::count(w.custom.begin(), w.custom.end(), UINT(WM_USER + 5)), 1);
}

// Every numbered skin has one file of its own in exactly one module's skin folder.
TEST(SkinFiles, EachNumberHasItsOwnFileInOneSkinFolder) {
    // Inserting into a set reports false for a value it already holds, so the two sets catch a
    // number or a file name listed twice.
    std::set<unsigned> numbers;
    std::set<std::string> files;
    for (const TSkinResFile& row : kSkinResFiles) {
        EXPECT_TRUE(numbers.insert(row.res).second) << row.res;
        EXPECT_TRUE(files.insert(row.file).second) << row.file;
        int found = 0;
        // Each module folder that holds the file adds one. A sum of 0 means that the file is
        // missing, 2 that two modules have a file of that name; both fail.
        for (const auto& module : std::filesystem::directory_iterator(UIKIT_CLIENT_DIR))
            found += std::filesystem::exists(module.path() / "skin" / row.file);
        EXPECT_EQ(found, 1) << row.res << " " << row.file;
    }
    EXPECT_EQ(SkinFileOrNull(1), nullptr);
}

class NumberedSkinWnd : public TestWnd {
public:
    // The base gets an empty skin because GetSkinFile supplies the real one. Only the pointer is
    // kept, so the string must outlive the window.
    explicit NumberedSkinWnd(LPCSTR skin) : TestWnd(""), skin_(skin) {}
    LPCSTR GetSkinFile() override { return skin_; }

private:
    LPCSTR skin_;
};

// A window names its numbered skin through the table and is built from the file; a bare
// resource number builds nothing.
TEST_F(WndBaseTest, ANumberedSkinIsBuiltFromItsFileAndABareNumberIsRefused) {
    NumberedSkinWnd byFile(SkinFile<kSkinFloatWait>());
    EXPECT_TRUE(byFile.Open());
    // Finding a control that the test never wrote itself shows that the window was built from the
    // file's contents.
    EXPECT_NE(ua::FindControl(byFile, "label_wait_text"), nullptr);
    // MAKEINTRESOURCEA packs the number into a pointer value. There is no text behind it, so it
    // must be refused and not read as a string.
    NumberedSkinWnd byNumber(MAKEINTRESOURCEA(kSkinFloatWait));
    EXPECT_FALSE(byNumber.Open());
}

// A window that deletes itself with its native window; a click on its button asks a question
// in a message box over it and notes the answer in the object.
class CAskingWnd : public CWndBase {
public:
    // The log belongs to the test and must outlive the object, which writes to it right up to its
    // own deletion.
    explicit CAskingWnd(std::vector<std::string>* log) : log_(log) {}
    const char* GetWindowClassName() const override { return "UikitAskingWnd"; }
    LPCSTR GetSkinFile() override {
        return "<Window size=\"300,200\"><VerticalLayout><Button name=\"ask\" height=\"40\"/>"
               "</VerticalLayout></Window>";
    }
    void Notify(TNotifyUI& msg) override {
        if (msg.sType != uinotify::kBnClick) return;
        // This call returns only when the question has ended. By then the window may be destroyed,
        // so the lines after it read members and depend on the object having been kept until the
        // handler returns.
        const int answer = ShowNvrMessageBox(m_hWnd, 5, "Sure?", "", MB_YESNO);
        answers_.push_back(answer);  // the object is still there
        log_->push_back("answer " + std::to_string(answer) + (::IsWindow(m_hWnd) ? ", window shown" : ", window gone"));
    }
    void OnWindowDestroyed(HWND) override { log_->push_back("window ended"); }
    // The base finishes first and the log is written while log_ can still be read. The delete must
    // stay last, because no member may be touched after it.
    void OnFinalMessage(HWND hWnd) override {
        CWndBase::OnFinalMessage(hWnd);
        log_->push_back("deleted");
        delete this;
    }

private:
    std::vector<std::string>* log_;
    std::vector<int> answers_;
};

// The question runs its own loop inside the click's handler, where the window's end comes:
// asked to close, the window lets the question end first (as No) and closes after the click;
// destroyed with its owner, its object waits for the click to return before it goes. Its
// owner asked to close waits the same way for the question over the window it owns, then
// takes that window along.
TEST_F(WndBaseTest, AWindowThatEndsUnderItsOwnHandlerGoesOnlyOnceTheHandlerReturned) {
    enum class EEnd { kCloseAsked, kOwnerDestroyed, kOwnerCloseAsked };
    struct TCase {
        const char* what;
        EEnd end;
        std::vector<std::string> expected;
    };
    // Answer 7 is IDNO, given while the window still stands. When the owner is destroyed, the
    // window ends under the open question: the answer is 0, and "window ended" comes before it. In
    // all three rows "deleted" comes after the answer, which is the rule under test.
    const TCase cases[] = {
        {"close asked", EEnd::kCloseAsked, {"question up", "answer 7, window shown", "window ended", "deleted"}},
        {"owner destroyed", EEnd::kOwnerDestroyed, {"question up", "window ended", "answer 0, window gone", "deleted"}},
        {"owner's close asked",
         EEnd::kOwnerCloseAsked,
         {"question up", "answer 7, window shown", "window ended", "deleted"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto owner = std::make_unique<TestWnd>(kSkin);
        ASSERT_TRUE(owner->Open());
        std::vector<std::string> log;
        // The object deletes itself in OnFinalMessage, so it is held by a plain pointer and not
        // freed here.
        auto* wnd = new CAskingWnd(&log);
        ASSERT_TRUE(wnd->Create(*owner, "asking", WS_POPUP | WS_VISIBLE, 0, 100, 100, 300, 200));
        // Both handles are taken now, because the object behind wnd is gone by the time they are
        // checked.
        const HWND h = wnd->GetHWND();
        const HWND ownerWnd = owner->GetHWND();
        ua::PumpMessages();
        HWND box = nullptr;
        int looks = 0;
        // The click stays inside the question's loop, so the ending has to be started from within
        // that loop. The function queues itself again until the box is up and gives up at the
        // 100th look; then "question up" is missing from the log and the comparison fails.
        std::function<void()> look = [&] {
            box = ShownBox();
            if (!box && ++looks < 100) return RunSoon(*owner, look);
            if (!box) return;
            log.push_back("question up");
            if (c.end == EEnd::kOwnerDestroyed)
                ::DestroyWindow(*owner);
            else if (c.end == EEnd::kOwnerCloseAsked)
                owner->Close(2);
            else
                wnd->Close(2);
        };
        RunSoon(*owner, look);
        // The click is queued and handled while pumping below, after look has been queued.
        ASSERT_TRUE(QueueClick(h, "ask"));
        // "deleted" is the last entry in each case, so pumping stops there; 20 rounds limit a run
        // that never gets that far.
        for (int i = 0; i < 20 && (log.empty() || log.back() != "deleted"); ++i) ua::PumpMessages();
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(::IsWindow(h));
        EXPECT_FALSE(box && ::IsWindow(box)) << "the question stays";
        // Only the first case leaves the owner alone; in the other two it must be gone as well.
        EXPECT_EQ(::IsWindow(ownerWnd) != FALSE, c.end == EEnd::kCloseAsked);
    }
}

}  // namespace
}  // namespace uikittest
