// A whole skin from a zip: building, drawing, and the notifications of the main controls.
#include <gtest/gtest.h>

#include "uitk_test_support.h"
#include "compat/uitk/notify_types.h"

namespace uitktest {
namespace {

namespace ua = corvane::uitk;

// Each test gets a fresh zip holding three XML files from the fixture directory and a generated
// picture. The element names, sizes and colours that the tests expect come from those XML files,
// so a change to the skin fixture has to be matched here. Tests with inline XML also derive from
// this class when they need frame.png or menu.xml from the zip.
class SkinTest : public UiTest {
protected:
    void SetUp() override {
        // C++ does not call the overridden SetUp by itself, so without this line the preparation
        // in UiTest would be skipped.
        UiTest::SetUp();
        std::map<std::string, std::string> entries;
        for (const char* f : {"main.xml", "menu.xml", "dialog.xml"}) entries[f] = ReadFile(FixtureDir() / "skin" / f);
        // The first colour is the fill and the second the border: the rendering test finds
        // 0xFFE0E0FF inside the OK button and 0xFF303080 on its edge.
        entries["frame.png"] = MakePng(16, 16, 0xFFE0E0FF, 0xFF303080);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // skin.
        ASSERT_TRUE(WriteZip(temp_.Path() / "nc.zip", entries));
        // The zip is named without a directory although it was written under temp_.Path(), so
        // finding it relies on a resource path that this function does not set.
        CPaintManagerUI::SetResourceZip("nc.zip", true);
    }
    // ASSERT macros need a function returning void, so a failed opening is only recorded here and
    // the caller still receives the window. The caller owns it, and it goes away at the end of the
    // test.
    std::unique_ptr<SkinWindow> OpenMain() {
        auto w = std::make_unique<SkinWindow>("main.xml");
        EXPECT_TRUE(w->Open()) << w->builderError;
        return w;
    }
};

// The size box of a frame: each corner and edge reports its sizing code, the rest is client.
TEST_F(UiTest, SizeBoxCornersAndEdgesGiveTheirHitCodes) {
    SkinWindow w("<Window size=\"200,100\" sizebox=\"4,4,4,4\"><VerticalLayout/></Window>");
    ASSERT_TRUE(w.Open(200, 100)) << w.builderError;
    // The points are client coordinates in a window of 200 by 100. 1 and 198 lie within 4 pixels
    // of the left and right edges, 1 and 98 within 4 of the top and bottom. (4, 4) is the first
    // point past the corner on both axes and must already be client area.
    const struct {
        int x, y;
        LRESULT hit;
    } cases[] = {
        {1, 1, HTTOPLEFT},   {198, 1, HTTOPRIGHT}, {1, 98, HTBOTTOMLEFT}, {198, 98, HTBOTTOMRIGHT}, {100, 1, HTTOP},
        {100, 98, HTBOTTOM}, {1, 50, HTLEFT},      {198, 50, HTRIGHT},    {100, 50, HTCLIENT},      {4, 4, HTCLIENT},
    };
    for (const auto& c : cases) {
        POINT pt{c.x, c.y};
        // WM_NCHITTEST carries screen coordinates, so the client point is converted before it is
        // packed into the LPARAM.
        ClientToScreen(w, &pt);
        EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), c.hit) << c.x << "," << c.y;
    }
}

TEST_F(SkinTest, BuildsTheWholeTreeWithWindowAttributes) {
    auto w = OpenMain();
    CPaintManagerUI& pm = w->Manager();
    EXPECT_EQ(pm.GetMinInfo().cx, 200);
    EXPECT_EQ(pm.GetRoundCorner().cx, 4);
    // Two from the skin's Font elements, two that painting made for the page's bold and
    // link runs; every code page's list has them all.
    EXPECT_EQ(pm.GetFontCount(936), 4);
    EXPECT_EQ(pm.GetFontCount(1251), 4);
    for (const char* name : {"root", "okbtn", "opt1", "combo", "edit", "slider", "list", "tabs", "tiles", "row2"})
        EXPECT_NE(pm.FindControl(name), nullptr) << name;
    // The builder callback made the element the factory does not know.
    ASSERT_NE(pm.FindControl("custom"), nullptr);
    EXPECT_EQ(pm.FindControl("custom")->GetUserData(), "custom");
    // Default attribute lists apply before the element's own attributes.
    EXPECT_EQ(static_cast<CButtonUI*>(pm.FindControl("okbtn"))->GetTextColor(), 0xFF000000u);
    EXPECT_EQ(static_cast<CListUI*>(pm.FindControl("list"))->GetCount(), 3);
    // Pressing the window received "pn_windowinit" once it was first laid out.
    auto ev = w->Events("root");
    EXPECT_NE(std::find(ev.begin(), ev.end(), "pn_windowinit"), ev.end());
}

TEST_F(SkinTest, RendersTheSkinIntoTheWindowSurface) {
    auto w = OpenMain();
    auto* list = static_cast<CListUI*>(w->Manager().FindControl("list"));
    // The text cells are filled at run time: row 2, for example, gets "Row 2" and "20". This has
    // to precede the capture for the text to be in the picture.
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* row = static_cast<CListTextElementUI*>(list->GetItemAt(i));
        row->SetText(0, ("Row " + std::to_string(i)).c_str());
        row->SetText(1, std::to_string(i * 10).c_str());
    }
    corvane::win32::Image img;
    ASSERT_TRUE(ua::Capture(*w, &img));
    ASSERT_EQ(img.width, 480);
    ASSERT_EQ(img.height, 360);
    // Pixels are stored row by row, so in the 480-wide picture the point (10, 2) is element 970.
    // There is no bounds check; the size assertions above and points taken from control positions
    // keep the index in range.
    auto at = [&](int x, int y) { return img.pixels[size_t(y * img.width + x)]; };
    RECT cap = w->Manager().FindControl("caption")->GetPos();
    // The colours are compared exactly, so a sampled point must lie where neither text nor another
    // control is painted. Control positions serve directly as picture coordinates.
    EXPECT_EQ(at(cap.left + 200, cap.top + 3), 0xFF2060A0u);
    RECT close = w->Manager().FindControl("closebtn")->GetPos();
    EXPECT_EQ(at(close.left + 2, close.top + 2), 0xFFC03030u);
    // The nine-patch image of the OK button: frame colour at the edge, fill inside.
    RECT ok = w->Manager().FindControl("okbtn")->GetPos();
    EXPECT_EQ(at(ok.left, ok.top + 10), 0xFF303080u);
    EXPECT_EQ(at(ok.left + 5, ok.top + 3), 0xFFE0E0FFu);
    // The selected option shows its selected colour, the others do not.
    RECT o1 = w->Manager().FindControl("opt1")->GetPos(), o2 = w->Manager().FindControl("opt2")->GetPos();
    EXPECT_EQ(at(o1.left + 2, o1.top + 2), 0xFF80C0FFu);
    EXPECT_NE(at(o2.left + 2, o2.top + 2), 0xFF80C0FFu);
    // Text was drawn: the title band holds pixels other than its background.
    int textPixels = 0;
    RECT title = w->Manager().FindControl("title")->GetPos();
    // Only the first 80 columns of the title are searched. The low threshold shows that glyphs
    // were painted without depending on their exact shapes.
    for (int y = title.top; y < title.bottom; ++y)
        for (int x = title.left; x < title.left + 80; ++x) textPixels += at(x, y) != 0xFF2060A0u;
    EXPECT_GT(textPixels, 20);
    const char* keep = getenv("UITK_SNAPSHOT_DIR");  // to look at the picture by hand
    ASSERT_TRUE(ua::Snapshot(*w, (keep ? std::filesystem::path(keep) : temp_.Path()).string() + "/skin.png"));
}

// The pointer over a button: its hot colour lies behind an icon given as its background
// image (the icon stays), and fills a button without one.
TEST_F(SkinTest, AHotButtonKeepsItsBackgroundIconOverItsHotColour) {
    // The two buttons differ only in the background picture, which is read from the fixture's zip.
    // The unnamed control at the end has no width and takes what the buttons leave.
    SkinWindow w(
        "<Window size=\"200,100\"><HorizontalLayout>"
        "<Button name=\"icon\" width=\"40\" height=\"40\" bkimage=\"file='frame.png'\" hotbkcolor=\"#FF00C000\"/>"
        "<Button name=\"plain\" width=\"40\" height=\"40\" hotbkcolor=\"#FF00C000\"/>"
        "<Control/></HorizontalLayout></Window>");
    ASSERT_TRUE(w.Open(200, 100)) << w.builderError;
    for (const char* name : {"icon", "plain"}) {
        SCOPED_TRACE(name);
        POINT at{};
        ASSERT_TRUE(ua::ControlCenter(w, w.Manager().FindControl(name), &at));
        corvane::win32::InjectMouseMove(at.x, at.y);
        // The move is only queued input until the messages are pumped. A capture before that would
        // show the button in its normal state.
        ua::PumpMessages();
        corvane::win32::Image img;
        ASSERT_TRUE(ua::Capture(w, &img));
        const RECT r = w.Manager().FindControl(name)->GetPos();
        // Eight pixels in from the corner is clear of the picture's border, so the icon button
        // shows the fill colour there and the plain button its hot colour.
        const uint32_t inside = img.pixels[size_t((r.top + 8) * img.width + r.left + 8)];
        EXPECT_EQ(inside, std::string(name) == "icon" ? 0xFFE0E0FFu : 0xFF00C000u);
    }
}

TEST_F(SkinTest, ButtonClickReachesTheNotifier) {
    auto w = OpenMain();
    // Opening the window produces events too. Clearing them first lets the exact counts below
    // belong to the click alone.
    w->ClearEvents();
    ASSERT_TRUE(ua::Click(*w, "okbtn"));
    auto ev = w->Events("okbtn");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "bn_click"), 1);
    // A disabled button sends nothing.
    w->Manager().FindControl("okbtn")->SetEnabled(false);
    w->ClearEvents();
    // The result of this click is not asserted, since only the absence of a notification matters
    // here.
    ua::Click(*w, "okbtn");
    ev = w->Events("okbtn");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "bn_click"), 0);
}

TEST_F(SkinTest, OptionGroupNotifiesOnlyTheNewlySelectedOption) {
    auto w = OpenMain();
    w->ClearEvents();
    ASSERT_TRUE(ua::Click(*w, "opt2"));
    EXPECT_TRUE(ua::IsSelected(*w, "opt2"));
    EXPECT_FALSE(ua::IsSelected(*w, "opt1"));
    // The events are read again on every call, so the same helper works before and after
    // ClearEvents.
    auto count = [&](const char* n) {
        auto ev = w->Events(n);
        return std::count(ev.begin(), ev.end(), "opn_selectchanged");
    };
    EXPECT_EQ(count("opt2"), 1);
    EXPECT_EQ(count("opt1"), 0);
    EXPECT_EQ(count("opt3"), 0);
    // Clicking the selected option again changes nothing.
    w->ClearEvents();
    ua::Click(*w, "opt2");
    EXPECT_EQ(count("opt2"), 0);
    EXPECT_TRUE(ua::IsSelected(*w, "opt2"));
}

TEST_F(SkinTest, ListSelectionByClickAndKeys) {
    auto w = OpenMain();
    w->ClearEvents();
    // One click gives two notifications with different senders: the list reports the selection and
    // the row reports the click.
    ASSERT_TRUE(ua::Click(*w, "row1"));
    auto* list = static_cast<CListUI*>(w->Manager().FindControl("list"));
    EXPECT_EQ(list->GetCurSel(), 1);
    auto ev = w->Events("list");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "ln_itemselect"), 1);
    ev = w->Events("row1");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "llen_itemclick"), 1);
    // The key moves on from the selection the click left, from index 1 to 2, the last of the three
    // rows.
    ua::PressKey(VK_DOWN);
    EXPECT_EQ(list->GetCurSel(), 2);
    w->ClearEvents();
    ua::DoubleClick(*w, "row0");
    ev = w->Events("list");  // a text row reports its double click through the list
    EXPECT_NE(std::find(ev.begin(), ev.end(), "llen_itemdbclick"), ev.end());
    ua::Click(*w, "col0");
    ev = w->Events("col0");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "lhin_headerclick"), 1);
}

TEST_F(SkinTest, ComboDropDownSelectsAnItem) {
    auto w = OpenMain();
    auto* combo = static_cast<CComboUI*>(w->Manager().FindControl("combo"));
    w->ClearEvents();
    ASSERT_TRUE(ua::Click(*w, "combo"));
    ASSERT_TRUE(combo->IsDropped());
    auto ev = w->Events("combo");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "cbn_dropdown"), 1);
    // The handle is taken while the list is down, because choosing an item destroys that window
    // and the check afterwards needs a handle to test.
    HWND drop = combo->GetDropWindow()->GetHWND();
    // While the list is down its items are found through the drop window, not through the main
    // window, so the click goes to that handle.
    ASSERT_TRUE(ua::Click(drop, "ci2"));
    EXPECT_FALSE(IsWindow(drop));
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(combo->GetText(), "60");
    ev = w->Events("combo");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "cbn_itemselect"), 1);
    // The items belong to the combo's window again.
    EXPECT_EQ(combo->GetItemAt(0)->GetManager(), &w->Manager());
}

TEST_F(SkinTest, EditTypingAndLimits) {
    auto w = OpenMain();
    // The click gives the edit the keyboard. The events are cleared after it, so that only typing
    // is counted.
    ASSERT_TRUE(ua::Click(*w, "edit"));
    w->ClearEvents();
    ua::TypeText("hello");
    EXPECT_EQ(ua::GetText(*w, "edit"), "hello");
    auto ev = w->Events("edit");
    // One notification comes for each typed character, five for "hello".
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "en_textchanged"), 5);
    ua::TypeText("world");  // maxchar 8
    // Five of the eight characters are used, so only "wor" fits and the rest of "world" is
    // dropped.
    EXPECT_EQ(ua::GetText(*w, "edit"), "hellowor");
    ua::PressKey(VK_BACK);
    EXPECT_EQ(ua::GetText(*w, "edit"), "hellowo");
    // Home puts the caret before the first character, so Delete removes the "h" and not something
    // at the end.
    ua::PressKey(VK_HOME);
    ua::PressKey(VK_DELETE);
    EXPECT_EQ(ua::GetText(*w, "edit"), "ellowo");
    w->ClearEvents();
    ua::PressKey(VK_RETURN);
    ev = w->Events("edit");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "en_return"), 1);
}

TEST_F(SkinTest, SliderDragAndWheel) {
    auto w = OpenMain();
    auto* slider = static_cast<CSliderUI*>(w->Manager().FindControl("slider"));
    // Layout and painting are finished before the slider's rectangle is read, because the drag is
    // aimed with those coordinates.
    ua::PumpMessages();
    w->Manager().PaintNow();
    RECT rc = slider->GetPos();
    w->ClearEvents();
    // The drag runs along the middle height of the slider, from its centre to its last column.
    ua::Drag(*w, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2},
             POINT{rc.right - 1, (rc.top + rc.bottom) / 2});
    EXPECT_GT(slider->GetValue(), 90);
    auto ev = w->Events("slider");
    // The final change is reported exactly once, while the number of reports during the drag
    // depends on how many moves it is made of, so only a minimum is required.
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "sn_valuechanged"), 1);
    EXPECT_GE(std::count(ev.begin(), ev.end(), "sn_valuechanging"), 1);
    // The value is read again after the drag, which makes the wheel check relative: one notch of
    // -120 lowers it by one, wherever the drag ended.
    int before = slider->GetValue();
    ua::Wheel(*w, "slider", -120);
    EXPECT_EQ(slider->GetValue(), before - 1);
}

// A window placed over the slider (a page or a picture in a frame) turns with the wheel
// while the keyboard stays with the frame; what it leaves unhandled comes back to the control
// it covers, once.
TEST_F(SkinTest, TheWheelOverAWindowPlacedInTheFrameIsThatWindows) {
    auto w = OpenMain();
    auto* slider = static_cast<CSliderUI*>(w->Manager().FindControl("slider"));
    ua::PumpMessages();
    const RECT rc = slider->GetPos();
    // A lambda used as a window procedure cannot capture anything, so the counter and the switch
    // it reads have to be static.
    static int s_wheels = 0;
    static bool s_takes = false;
    // Registering a class name a second time in one process fails. The static initialiser
    // registers it once, so the test can be repeated in the same run.
    static const bool registered = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpszClassName = "WheelChildWindow";
        wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m != WM_MOUSEWHEEL) return DefWindowProcA(h, m, wp, lp);
            ++s_wheels;
            // DefWindowProc hands an unhandled wheel message on to the parent window; returning
            // without calling it ends the message here.
            return s_takes ? 1 : DefWindowProcA(h, m, wp, lp);
        };
        return RegisterClassExA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    // The child covers exactly the slider's rectangle, so a wheel turn aimed at the slider has the
    // child under the pointer.
    HWND child = CreateWindowExA(0, "WheelChildWindow", "", WS_CHILD | WS_VISIBLE, rc.left, rc.top, rc.right - rc.left,
                                 rc.bottom - rc.top, *w, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    // With the keyboard focus on the frame, the child can receive the wheel only because of the
    // pointer's position.
    SetFocus(*w);
    // When the child takes the message, the slider keeps its value. When it leaves it, the slider
    // drops by one. The child's count must be 1 in both cases: a frame that sent the returned
    // message down to the child again would raise it.
    for (const bool takes : {true, false}) {
        s_wheels = 0;
        s_takes = takes;
        const int before = slider->GetValue();
        ua::Wheel(*w, "slider", -120);
        EXPECT_EQ(s_wheels, 1) << (takes ? "taken" : "left");
        EXPECT_EQ(slider->GetValue(), takes ? before : before - 1) << (takes ? "taken" : "left");
        EXPECT_EQ(GetFocus(), HWND(*w));
    }
    DestroyWindow(child);
}

TEST_F(SkinTest, TabLayoutAndControlTimer) {
    auto w = OpenMain();
    auto* tabs = static_cast<CTabLayoutUI*>(w->Manager().FindControl("tabs"));
    EXPECT_TRUE(ua::IsVisible(*w, "page0"));
    EXPECT_FALSE(ua::IsVisible(*w, "page1"));
    w->ClearEvents();
    // Selecting a page from code sends the same notification as a user's choice would, once.
    tabs->SelectItem(1);
    EXPECT_TRUE(ua::IsVisible(*w, "page1"));
    auto ev = w->Events("tabs");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "tbn_tabselect"), 1);
    CControlUI* label = w->Manager().FindControl("title");
    ASSERT_TRUE(w->Manager().SetTimer(label, 7, 100));
    // Four steps of 100 ms cover four periods of the timer. Requiring three ticks leaves room for
    // one that falls on the boundary.
    for (int i = 0; i < 4; ++i) ua::AdvanceClock(100);
    ev = w->Events("title");
    EXPECT_GE(std::count(ev.begin(), ev.end(), "ctrln_timer"), 3);
    ASSERT_TRUE(w->Manager().KillTimer(label, 7));
    // The events are cleared after the timer is stopped, so ticks from before do not count. The
    // check below then requires that the title sends nothing at all.
    w->ClearEvents();
    for (int i = 0; i < 3; ++i) ua::AdvanceClock(100);
    EXPECT_EQ(w->Events("title").size(), 0u);
}

TEST_F(SkinTest, MenuCommandReachesTheOwner) {
    auto w = OpenMain();
    auto* menu = new CMenuWnd(*w);
    // The owner window and its parameter are globals that the menu reads. The 42 set here must
    // come back as the second part of the message the owner records.
    g_hMenuOwner = *w;
    g_lMenuOwnerParam = 42;
    menu->Init("xml", nullptr, "menu.xml", 100, 100);
    ua::PumpMessages();
    HWND mh = menu->GetHWND();
    ASSERT_TRUE(IsWindow(mh));
    // Hovering the item with sub-items opens its sub-menu.
    POINT pt{};
    ASSERT_TRUE(ua::ControlCenter(mh, ua::FindControl(mh, "m_more"), &pt));
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    ua::PumpMessages();
    // The list holds the root menu first and the most recently opened menu last, so back() is the
    // sub-menu.
    ASSERT_EQ(CMenuWnd::OpenMenus().size(), 2u);
    HWND sub = CMenuWnd::OpenMenus().back()->GetHWND();
    RECT subRc{}, rootRc{};
    GetWindowRect(sub, &subRc);
    GetWindowRect(mh, &rootRc);
    EXPECT_EQ(subRc.left, rootRc.right);
    ASSERT_TRUE(ua::Click(sub, "m_sub2"));
    ua::PumpMessages();
    // Choosing an item in the sub-menu closes the whole chain, not only the menu that was clicked.
    EXPECT_TRUE(CMenuWnd::OpenMenus().empty());
    ASSERT_EQ(w->menuMessages.size(), 1u);
    EXPECT_EQ(w->menuMessages[0].second, 42);
    auto ev = w->Events("m_sub2");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "menu_command"), 1);
}

// A sub-menu's rows all take the menu's width: the pointer anywhere across a short row, right
// of its text, lights that row and a click there chooses it.
TEST_F(SkinTest, SubMenuRowsTakeThePointerAcrossTheMenusWidth) {
    auto w = OpenMain();
    auto* menu = new CMenuWnd(*w);
    g_hMenuOwner = *w;
    // Init takes XML text in the same argument that elsewhere holds the name of a file in the
    // skin. The long entry makes the sub-menu wide and the short one leaves free space beside its
    // text.
    const char* xml =
        "<Window><Menu><MenuElement name=\"m_lang\" text=\"Language\"><MenuElement name=\"m_long\" "
        "text=\"A rather long language name\" /><MenuElement name=\"m_short\" text=\"Thai\" />"
        "</MenuElement></Menu></Window>";
    menu->Init("xml", nullptr, xml, 100, 100);
    ua::PumpMessages();
    POINT pt{};
    ASSERT_TRUE(ua::ControlCenter(menu->GetHWND(), ua::FindControl(menu->GetHWND(), "m_lang"), &pt));
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    ua::PumpMessages();
    ASSERT_EQ(CMenuWnd::OpenMenus().size(), 2u);
    HWND sub = CMenuWnd::OpenMenus().back()->GetHWND();
    auto* shortRow = static_cast<CMenuElementUI*>(ua::FindControl(sub, "m_short"));
    ASSERT_NE(shortRow, nullptr);
    RECT subRc{};
    GetWindowRect(sub, &subRc);
    POINT row{};
    ASSERT_TRUE(ua::ControlCenter(sub, shortRow, &row));
    const int x = subRc.right - 12;
    // row.x is the centre of the row. With rows as wide as the menu, this needs a sub-menu of more
    // than about 144 pixels: half of it, less the 12 at the right, must exceed 60. Otherwise the
    // point would not be clear of the text and the test would prove nothing.
    ASSERT_GT(x, row.x + 60);  // well right of the short row's text
    corvane::win32::InjectMouseMove(x, row.y);
    ua::PumpMessages();
    EXPECT_TRUE(shortRow->IsSelected());
    corvane::win32::InjectMouseButton(x, row.y, 0, true);
    corvane::win32::InjectMouseButton(x, row.y, 0, false);
    ua::PumpMessages();
    EXPECT_TRUE(CMenuWnd::OpenMenus().empty());
    auto ev = w->Events("m_short");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "menu_command"), 1);
    // The global would outlive this test's window, so it is cleared before the window is
    // destroyed.
    g_hMenuOwner = nullptr;
}

// A sub-menu that closes (Escape, or the pointer on another row) hands the keyboard back to
// its menu, which then closes on the next Escape or a click elsewhere, as when no sub-menu
// had opened.
TEST_F(SkinTest, MenuClosesAfterItsSubMenuClosed) {
    auto w = OpenMain();
    RECT mainRc{};
    GetWindowRect(*w, &mainRc);
    // The point has to lie outside the menu, which opens at (100, 100). It is taken near the lower
    // left corner of the main window.
    const POINT elsewhere{mainRc.left + 20, mainRc.bottom - 20};
    // The menu is returned through a pointer argument because the ASSERT macros inside need a
    // function without a return value.
    auto openSub = [&](CMenuWnd** root) {
        *root = new CMenuWnd(*w);
        (*root)->Init("xml", nullptr, "menu.xml", 100, 100);
        ua::PumpMessages();
        POINT pt{};
        ASSERT_TRUE(ua::ControlCenter((*root)->GetHWND(), ua::FindControl((*root)->GetHWND(), "m_more"), &pt));
        corvane::win32::InjectMouseMove(pt.x, pt.y);
        ua::PumpMessages();
        ASSERT_EQ(CMenuWnd::OpenMenus().size(), 2u);
    };
    auto press = [](int vk) {
        corvane::win32::InjectKey(vk, true);
        corvane::win32::InjectKey(vk, false);
        ua::PumpMessages();
    };
    const struct {
        const char* how;
        bool byEscape;
    } cases[] = {{"Escape, then Escape", true}, {"another row, then a click elsewhere", false}};
    for (const auto& c : cases) {
        CMenuWnd* root = nullptr;
        // A fatal failure inside the lambda leaves only the lambda. This wrapper passes it on, so
        // the loop does not go on with a menu that did not open.
        ASSERT_NO_FATAL_FAILURE(openSub(&root));
        if (c.byEscape) {
            press(VK_ESCAPE);
        } else {
            // Moving the pointer to another row of the root menu closes the sub-menu without a
            // click.
            POINT pt{};
            ASSERT_TRUE(ua::ControlCenter(root->GetHWND(), ua::FindControl(root->GetHWND(), "m_open"), &pt));
            corvane::win32::InjectMouseMove(pt.x, pt.y);
            ua::PumpMessages();
        }
        ASSERT_EQ(CMenuWnd::OpenMenus().size(), 1u) << c.how;
        if (c.byEscape) {
            press(VK_ESCAPE);
        } else {
            corvane::win32::InjectMouseMove(elsewhere.x, elsewhere.y);
            corvane::win32::InjectMouseButton(elsewhere.x, elsewhere.y, 0, true);
            corvane::win32::InjectMouseButton(elsewhere.x, elsewhere.y, 0, false);
            ua::PumpMessages();
        }
        EXPECT_TRUE(CMenuWnd::OpenMenus().empty()) << c.how;
        // The check above does not end the test when it fails. The broadcast closes any menu still
        // open, so the next case starts with none.
        CMenuWnd::Broadcast(ContextMenuParam{nullptr, 1, {0}, nullptr});
        ua::PumpMessages();
    }
}

TEST_F(SkinTest, MenuThatDoesNotBuildStaysEmptyUntilTheFocusMoves) {
    auto w = OpenMain();
    int before = w->captionActivations;
    auto* menu = new CMenuWnd(*w);
    menu->Init("xml", nullptr, "missing.xml", 100, 100);
    ua::PumpMessages();
    // Opening the menu takes the activation from the owner, which counts one request to keep its
    // caption drawn as active.
    EXPECT_EQ(w->captionActivations, before + 1);  // the owner's caption stays active
    // The menu window exists and is visible although its file is not in the skin. With no items to
    // choose, it goes when the focus returns to the main window.
    ASSERT_EQ(CMenuWnd::OpenMenus().size(), 1u);
    HWND mh = menu->GetHWND();
    EXPECT_TRUE(IsWindowVisible(mh));
    SetFocus(*w);
    ua::PumpMessages();
    EXPECT_TRUE(CMenuWnd::OpenMenus().empty());
    EXPECT_FALSE(IsWindow(mh));
}

TEST_F(SkinTest, MenuNotificationsToAGoneOwnerAreFreed) {
    auto w = OpenMain();
    HWND gone = nullptr;
    {
        SkinWindow other("<Window><Control/></Window>");
        ASSERT_TRUE(other.Open(50, 50));
        gone = other;
    }
    ASSERT_FALSE(IsWindow(gone));
    g_hMenuOwner = gone;  // every layout pass posts a copy that nobody can receive
    auto* menu = new CMenuWnd(*w);
    menu->Init("xml", nullptr, "menu.xml", 100, 100);
    ua::PumpMessages();
    ASSERT_EQ(CMenuWnd::OpenMenus().size(), 1u);
    // The menu still has to react normally with such an owner, so it is closed by the broadcast
    // and must then be gone from the list.
    CMenuWnd::Broadcast(ContextMenuParam{nullptr, 1, {0}, nullptr});
    ua::PumpMessages();
    EXPECT_TRUE(CMenuWnd::OpenMenus().empty());
    g_hMenuOwner = nullptr;
}

TEST_F(SkinTest, MenuOpensUpwardsAtTheBottomOfTheScreen) {
    auto w = OpenMain();
    corvane::win32::SetHeadlessMonitors({{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 560}}});
    auto* menu = new CMenuWnd(*w);
    // Only 10 pixels remain between 550 and the second rectangle's lower edge at 560, so the menu
    // cannot open downwards. Its bottom edge then sits at the requested y.
    menu->Init("xml", nullptr, "menu.xml", 50, 550);
    ua::PumpMessages();
    RECT rc{};
    GetWindowRect(menu->GetHWND(), &rc);
    EXPECT_EQ(rc.bottom, 550);
    CMenuWnd::Broadcast(ContextMenuParam{nullptr, 1, {0}, nullptr});
    ua::PumpMessages();
    EXPECT_TRUE(CMenuWnd::OpenMenus().empty());
}

TEST_F(SkinTest, MenuAtTheRightEdgeMovesLeftToStayOnTheScreen) {
    auto w = OpenMain();
    corvane::win32::SetHeadlessMonitors({{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 560}}});
    auto* menu = new CMenuWnd(*w);
    menu->Init("xml", nullptr, "menu.xml", 790, 100);
    ua::PumpMessages();
    RECT rc{};
    GetWindowRect(menu->GetHWND(), &rc);
    // Ten pixels are left between x 790 and the screen edge at 800. The width check below shows
    // that the menu did not fit there and really had to move.
    EXPECT_EQ(rc.right, 800);
    EXPECT_GT(rc.right - rc.left, 10);
    CMenuWnd::Broadcast(ContextMenuParam{nullptr, 1, {0}, nullptr});
    ua::PumpMessages();
}

TEST_F(SkinTest, MenuItemWithAnIconIsAsWideAsItsText) {
    auto w = OpenMain();
    auto* menu = new CMenuWnd(*w);
    const char* text = "A rather long menu entry";
    // The floating label is 16 pixels wide and stands for the icon. A width taken from it instead
    // of from the text would make the menu far too narrow.
    const std::string xml = std::string("<Window><Menu><MenuElement name=\"m_long\" text=\"") + text +
                            "\" height=\"24\"><Label float=\"true\" pos=\"4,4,20,20\" /></MenuElement></Menu></Window>";
    menu->Init("xml", nullptr, xml.c_str(), 100, 100);
    ua::PumpMessages();
    RECT rc{};
    GetWindowRect(menu->GetHWND(), &rc);
    const SIZE sz = CRenderEngine::GetTextSize(menu->GetManager(), text, -1, DT_SINGLELINE);
    // This guards the comparison below: if the text measured next to nothing, a menu of nearly any
    // width would pass.
    EXPECT_GT(sz.cx, 100);
    EXPECT_GE(rc.right - rc.left, sz.cx);
    EXPECT_EQ(rc.bottom - rc.top, 24);
    CMenuWnd::Broadcast(ContextMenuParam{nullptr, 1, {0}, nullptr});
    ua::PumpMessages();
}

// An item's sub-items belong to its sub-menu: the item's own row shows only its own text, also
// while the sub-menu is open and its items sit at the sub-menu's positions.
TEST_F(SkinTest, ItemWithSubItemsShowsOnlyItsOwnText) {
    auto w = OpenMain();
    auto* menu = new CMenuWnd(*w);
    // The long first entry makes the menu much wider than "Dil", so there is a strip beside that
    // text to examine. The sub-items are wide, dark text that would show there if it were painted
    // in the wrong window.
    const char* xml =
        "<Window><Menu bkcolor=\"#FFFFFFFF\"><MenuElement name=\"m_first\" text=\"A rather long first entry\" />"
        "<MenuElement name=\"m_lang\" text=\"Dil\"><MenuElement name=\"m_a\" text=\"WWWWWWWWWWWWWWWWWW\" />"
        "<MenuElement name=\"m_b\" text=\"WWWWWWWWWWWWWWWWWW\" /></MenuElement></Menu></Window>";
    menu->Init("xml", nullptr, xml, 100, 100);
    ua::PumpMessages();
    HWND mh = menu->GetHWND();
    CControlUI* row = ua::FindControl(mh, "m_lang");
    ASSERT_NE(row, nullptr);
    // Ink right of the row's own short text, short of the arrow.
    auto inkBesideText = [&] {
        // The whole menu is repainted before each capture, so the picture shows the current state
        // and not what an earlier paint left.
        InvalidateRect(mh, nullptr, TRUE);
        ua::PumpMessages();
        corvane::win32::Image img;
        EXPECT_TRUE(corvane::win32::CaptureWindow(mh, &img));
        RECT rc = row->GetPos();
        const SIZE own = CRenderEngine::GetTextSize(menu->GetManager(), "Dil", -1, DT_SINGLELINE);
        int ink = 0;
        // The strip starts 20 pixels past the end of the row's own text and stops 16 short of its
        // right side. A pixel counts as ink when its blue part is below 0x60, so the white
        // background does not count.
        for (int y = rc.top; y < rc.bottom && y < img.height; ++y)
            for (int x = rc.left + 8 + own.cx + 20; x < rc.right - 16 && x < img.width; ++x)
                ink += (img.pixels[size_t(y) * img.width + x] & 0xFF) < 0x60;
        return ink;
    };
    EXPECT_EQ(inkBesideText(), 0);
    POINT pt{};
    ASSERT_TRUE(ua::ControlCenter(mh, row, &pt));
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    ua::PumpMessages();
    ASSERT_EQ(CMenuWnd::OpenMenus().size(), 2u);
    // The same strip is examined once more with the sub-menu open, when the sub-items have
    // positions in another window that could overlap this row.
    EXPECT_EQ(inkBesideText(), 0);
    CMenuWnd::Broadcast(ContextMenuParam{nullptr, 1, {0}, nullptr});
    ua::PumpMessages();
}

TEST_F(SkinTest, ModalDialogReturnsItsCloseValue) {
    auto w = OpenMain();
    class Dialog : public SkinWindow {
    public:
        Dialog() : SkinWindow("dialog.xml") {}
        void Notify(TNotifyUI& msg) override {
            // The base class handles the notification first, before Close starts to take the
            // dialog down.
            SkinWindow::Notify(msg);
            if (msg.sType == uinotify::kBnClick && msg.pSender->GetName() == "no") Close(7);
        }
    };
    auto* dlg = new Dialog;
    ASSERT_TRUE(dlg->Create(*w, "dialog", WS_POPUP, 0, 60, 60, 200, 100));
    // The click happens inside the modal loop, from a timer of the owner.
    static Dialog* s_dlg = dlg;
    // The callback is a plain function pointer and cannot capture the dialog, which is why it goes
    // through a static.
    SetTimer(*w, 99, 10, [](HWND hwnd, UINT, UINT_PTR, DWORD) {
        // The timer repeats until it is stopped, so it is stopped first to make the click happen
        // once.
        KillTimer(hwnd, 99);
        // Input only: the modal loop itself must see the dialog's WM_CLOSE.
        POINT pt{};
        ua::ControlCenter(s_dlg->GetHWND(), ua::FindControl(s_dlg->GetHWND(), "no"), &pt);
        corvane::win32::InjectMouseMove(pt.x, pt.y);
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true);
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
    });
    ua::AdvanceClock(0);
    // The clock moves 20 ms, past the timer's 10, so the timer is due when ShowModal starts its
    // loop. If messages were dispatched before that, the click would come too early.
    corvane::win32::AdvanceTestClock(20);
    UINT ret = dlg->ShowModal();
    EXPECT_EQ(ret, 7u);
    // The dialog object still exists after its window is gone, so its handle can be asked for. The
    // test owns the object and deletes it last.
    EXPECT_FALSE(IsWindow(dlg->GetHWND()));
    // The owner is disabled while a modal dialog is up and must accept input again afterwards.
    EXPECT_TRUE(IsWindowEnabled(*w));
    delete dlg;
}

TEST_F(SkinTest, MalformedSkinGivesTheParserErrorAndNoWindow) {
    WriteZip(temp_.Path() / "bad.zip", {{"bad.xml", "<Window><VerticalLayout></Window>"}});
    CPaintManagerUI::SetResourceZip("bad.zip");
    SkinWindow w("bad.xml");
    EXPECT_FALSE(w.Open());
    EXPECT_FALSE(IsWindow(w.GetHWND()));
    // The message is compared word for word, so the parser's text is part of what this test fixes.
    // The missing file below comes from the same zip and gives a different error.
    EXPECT_EQ(w.builderError, "Unmatched closing tag");
    SkinWindow missing("nothere.xml");
    EXPECT_FALSE(missing.Open());
    EXPECT_EQ(missing.builderError, "Could not find ziped file");
}

// A row too narrow for its fixed-width children: those with a minimum width below their width
// give way in proportion to what they can give, never below their minimum; the others keep
// their width, and a wide enough row lays them out as before.
TEST_F(SkinTest, FixedWidthChildrenGiveWayToTheirMinimumInANarrowRow) {
    // At 220 the row is 30 short. "a" can give 60 and "c" 20, so their shares are 22.5 and 7.5,
    // which in whole pixels become 22 and 8: 78 + 100 + 42 = 220. At 100 the row is 150 short but
    // only 80 can be given, so the children take 170 and run over by 70.
    struct {
        int width;
        int a, b, c;
    } const cases[] = {
        {300, 100, 100, 50},  // room for all: the spacer takes the rest
        {250, 100, 100, 50},  // exactly enough
        {220, 78, 100, 42},   // 30 short: 60 and 20 to give
        {100, 40, 100, 30},   // far too narrow: the minimums, the row runs over
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.width);
        SkinWindow w(
            "<Window size=\"" + std::to_string(k.width) +
            ",40\"><HorizontalLayout>"
            "<Control name=\"a\" width=\"100\" minwidth=\"40\"/><Control name=\"b\" width=\"100\"/>"
            "<Control name=\"c\" width=\"50\" minwidth=\"30\"/><Control name=\"rest\"/></HorizontalLayout></Window>");
        ASSERT_TRUE(w.Open(k.width, 40)) << w.builderError;
        auto width = [&](const char* name) {
            const RECT r = w.Manager().FindControl(name)->GetPos();
            return int(r.right - r.left);
        };
        EXPECT_EQ(width("a"), k.a);
        EXPECT_EQ(width("b"), k.b);
        EXPECT_EQ(width("c"), k.c);
        // "c" must start where "b" ends, which shows that the children are placed by their reduced
        // widths and without gaps.
        EXPECT_EQ(w.Manager().FindControl("c")->GetPos().left, k.a + k.b);
        // The spacer gets what is left, 50 at a width of 300. At 100 the remainder would be -70,
        // and the width must stop at 0.
        EXPECT_EQ(width("rest"), std::max(0, k.width - k.a - k.b - k.c));
    }
}

}  // namespace
}  // namespace uitktest
