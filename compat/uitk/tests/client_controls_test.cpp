// Check and radio buttons, list check boxes, fixed-length labels and header heights.
#include <gtest/gtest.h>

#include "compat/uitk/notify_types.h"
#include "uitk_test_support.h"

namespace uitktest {
namespace {

namespace ua = corvane::uitk;

const char kSkin[] =
    "<Window size=\"400,300\"><VerticalLayout name=\"root\" bkcolor=\"#FFFFFFFF\">"
    "<CheckButton name=\"chk\" height=\"24\" text=\"Remember\" selnor=\"file='on.png' source='0,0,4,4'\" "
    "unselnor=\"off.png\"/>"
    "<CheckButton name=\"chkoff\" height=\"24\" text=\"Off\" enabled=\"false\" selected=\"true\"/>"
    "<HorizontalLayout height=\"24\"><RadioButton name=\"r1\" group=\"g\" text=\"A\" width=\"150\"/>"
    "<RadioButton name=\"r2\" group=\"g\" text=\"B\" width=\"150\"/></HorizontalLayout>"
    "<Label name=\"fix\" fixlength=\"true\" text=\"abcd\" height=\"20\"/>"
    "<List name=\"list\" isCheckBox=\"true\" norcheckbox=\"off.png\" puhedcheckbox=\"on.png\">"
    "<ListHeader><ListHeaderItem name=\"h0\" text=\"Name\" width=\"150\"/><ListHeaderItem text=\"Value\"/></ListHeader>"
    "<ListTextElement name=\"t0\"/><ListTextElement name=\"t1\"/><ListTextElement name=\"t2\"/></List>"
    "<List name=\"upper\" isCheckBox=\"TRUE\" height=\"40\"/>"
    "</VerticalLayout></Window>";

class ClientControlsTest : public SkinWindowTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        WriteFile(temp_.Path() / "on.png", MakePng(12, 12, 0xFF00A000, 0xFF000000));
        WriteFile(temp_.Path() / "off.png", MakePng(12, 12, 0xFFFFFFFF, 0xFF000000));
        ASSERT_NO_FATAL_FAILURE(OpenSkin(kSkin));
    }
};

TEST_F(ClientControlsTest, FactoryMakesTheAddedClasses) {
    EXPECT_STREQ(Get<CControlUI>("chk")->GetClass(), "CheckButtonUI");
    EXPECT_STREQ(Get<CControlUI>("r1")->GetClass(), "RadioButtonUI");
    EXPECT_EQ(CDialogBuilder::CreateFactoryControl("checkbutton"), nullptr);
    EXPECT_EQ(Get<CControlUI>("chk")->GetClassChain(), "CCheckButtonUI -> CButtonUI -> CLabelUI -> CControlUI");
}

TEST_F(ClientControlsTest, CheckButtonToggles) {
    auto* chk = Get<CCheckButtonUI>("chk");
    w_->ClearEvents();
    ua::Click(*w_, "chk");
    EXPECT_TRUE(chk->GetCheck());
    EXPECT_EQ(Count("chk", "bn_click"), 1);
    ua::Click(*w_, "chk");
    EXPECT_FALSE(chk->GetCheck());
    auto* off = Get<CCheckButtonUI>("chkoff");
    ua::Click(*w_, "chkoff");
    EXPECT_TRUE(off->GetCheck());  // disabled: unchanged
    // The checked image drawn is the whole file (the source rectangle is dropped).
    chk->SetCheck(true);
    corvane::win32::Image img;
    ASSERT_TRUE(ua::Capture(*w_, &img));
    RECT rc = chk->GetPos();
    int green = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.left + 30; ++x) green += img.pixels[size_t(y * img.width + x)] == 0xFF00A000u;
    EXPECT_EQ(green, 100);  // the 10x10 inside of the 12x12 image
}

// Keys on a focused box: Space turns it and sends its click as a click of the mouse does;
// Return only sends the click; a disabled box takes no focus and no key.
TEST_F(ClientControlsTest, SpaceTurnsAFocusedCheckBoxAndReturnOnlyClicksIt) {
    auto* chk = Get<CCheckButtonUI>("chk");
    ua::Click(*w_, "chk");
    ua::Click(*w_, "chk");
    ASSERT_FALSE(chk->GetCheck());
    ASSERT_EQ(w_->Manager().GetFocus(), chk);
    w_->ClearEvents();
    const struct {
        int key;
        bool checked;
        long clicks;
    } steps[] = {
        {VK_SPACE, true, 1}, {VK_SPACE, false, 2}, {VK_RETURN, false, 3}, {VK_SPACE, true, 4}, {VK_RETURN, true, 5}};
    for (const auto& step : steps) {
        ua::PressKey(step.key);
        EXPECT_EQ(chk->GetCheck(), step.checked) << "after click " << step.clicks;
        EXPECT_EQ(Count("chk", "bn_click"), step.clicks);
    }
    ua::Click(*w_, "chkoff");
    ua::PressKey(VK_SPACE);
    EXPECT_TRUE(Get<CCheckButtonUI>("chkoff")->GetCheck());
    EXPECT_EQ(Count("chkoff", "bn_click"), 0);
}

// After a click on a list's row, Tab moves on to the tab stop after the list and Shift+Tab
// back to the one before it, as from the list itself.
TEST_F(ClientControlsTest, TabFromAClickedListRowLeavesTheList) {
    CControlUI* row = Get<CControlUI>("t1");
    const auto tabFromRow = [&](bool back) {
        ua::Click(*w_, "t1");
        EXPECT_EQ(w_->Manager().GetFocus(), row);
        if (back) corvane::win32::InjectKey(VK_SHIFT, true);
        ua::PressKey(VK_TAB);
        if (back) corvane::win32::InjectKey(VK_SHIFT, false);
        ua::PumpMessages();
        CControlUI* f = w_->Manager().GetFocus();
        return f ? f->GetName().Str() : std::string();
    };
    EXPECT_EQ(tabFromRow(false), "upper");
    EXPECT_EQ(tabFromRow(true), "r2");
    // Return on the focused row still activates it.
    ua::Click(*w_, "t1");
    w_->ClearEvents();
    ua::PressKey(VK_RETURN);
    EXPECT_EQ(Count("t1", uinotify::kLenItemactivate), 1);
}

TEST_F(ClientControlsTest, RadioButtonsSelectWithinTheirGroup) {
    w_->ClearEvents();
    ua::Click(*w_, "r1");  // the centre lies in the blank right part: nothing
    EXPECT_FALSE(ua::IsSelected(*w_, "r1"));
    RECT rc = Get<CControlUI>("r1")->GetPos();
    ua::ClickAt(*w_, POINT{rc.left + 10, (rc.top + rc.bottom) / 2});
    EXPECT_TRUE(ua::IsSelected(*w_, "r1"));
    EXPECT_EQ(Count("r1", "opn_selectchanged"), 1);
    EXPECT_EQ(Count("r1", "bn_click"), 1);
    ua::ClickAt(*w_, POINT{rc.left + 10, (rc.top + rc.bottom) / 2});
    EXPECT_TRUE(ua::IsSelected(*w_, "r1"));
    RECT rc2 = Get<CControlUI>("r2")->GetPos();
    ua::ClickAt(*w_, POINT{rc2.left + 10, (rc2.top + rc2.bottom) / 2});
    EXPECT_TRUE(ua::IsSelected(*w_, "r2"));
    EXPECT_FALSE(ua::IsSelected(*w_, "r1"));
}

TEST_F(ClientControlsTest, ListCheckBoxes) {
    auto* list = Get<CListUI>("list");
    for (int i = 0; i < 3; ++i) static_cast<CListTextElementUI*>(list->GetItemAt(i))->SetText(0, "row");
    w_->Manager().PaintNow();
    w_->ClearEvents();
    auto press = [&](int row, int x) {
        RECT r = list->GetItemAt(row)->GetPos();
        ua::ClickAt(*w_, POINT{x, (r.top + r.bottom) / 2});
    };
    RECT h0 = Get<CControlUI>("h0")->GetPos();
    press(0, h0.left + 10);
    press(2, h0.left + 10);
    press(1, h0.right + 20);  // the second column only selects
    std::vector<int> checked;
    list->GetCheckedItems(checked);
    EXPECT_EQ(checked, (std::vector<int>{0, 2}));
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(Count("list", "lten_checkbox_click"), 2);
    w_->ClearEvents();
    ua::DoubleClick(*w_, "t2");
    EXPECT_GE(Count("list", "llen_itemdbclick"), 1);
    Get<CListUI>("upper")->GetCheckedItems(checked);
    EXPECT_TRUE(checked.empty());
    EXPECT_FALSE(Get<CListUI>("upper")->GetListInfo()->bCheckBox);
}

TEST_F(ClientControlsTest, FixedLengthLabelAndHeaderHeights) {
    auto* fix = Get<CLabelUI>("fix");
    w_->Manager().PaintNow();
    HFONT font = w_->Manager().GetFont(-1);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(fix->GetFixedWidth(),
              font->Measure(U"a") + font->Measure(U"b") + font->Measure(U"c") + font->Measure(U"d"));
    const TFontInfo* def = w_->Manager().GetDefaultFontInfo();
    EXPECT_EQ(Get<CControlUI>("h0")->EstimateSize(SIZE{100, 100}).cy, def->tmHeight + 14);
}

}  // namespace
}  // namespace uitktest

namespace uitktest {
namespace {

namespace ua = corvane::uitk;

class IpAddressTest : public UiTest {};

TEST_F(IpAddressTest, TypingMovingAndWheel) {
    SkinWindow w(
        "<Window><VerticalLayout><IPAddress name=\"ip\" height=\"24\" width=\"200\" selectclr=\"#FF80C0FF\"/>"
        "<Control/></VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(300, 100));
    auto* ip = static_cast<CDuiIPAddress*>(w.Manager().FindControl("ip"));
    ASSERT_NE(ip, nullptr);
    EXPECT_EQ(ip->GetIPText(), "0.0.0.0");
    ua::TypeText("1925");  // not focused yet: nothing
    EXPECT_EQ(ip->GetIPText(), "0.0.0.0");
    ua::Click(w, "ip");
    w.ClearEvents();
    ua::TypeText("192");
    EXPECT_EQ(ip->GetIPText(), "192.0.0.0");
    ua::TypeText("5");
    EXPECT_EQ(ip->GetIPText(), "5.0.0.0");
    ua::TypeText(".168.1.");
    ua::TypeText("10");
    EXPECT_EQ(ip->GetIPText(), "5.168.1.10");
    ua::TypeText(".");
    EXPECT_EQ(ip->GetCurrentField(), 0);
    auto ev = w.Events("ip");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "ip_filed_changed"), 10);
    ua::TypeText("...");  // to the fourth field
    ua::PressKey(VK_BACK);
    ua::PressKey(VK_BACK);
    EXPECT_EQ(ip->GetIPText(), "5.168.1.0");
    ua::PressKey(VK_BACK);  // the empty fourth field moves to the third
    EXPECT_EQ(ip->GetCurrentField(), 2);
    ip->SetIP(1, 0, 255, 1);
    ua::Wheel(w, "ip", 120);  // the current (third) field wraps
    EXPECT_EQ(ip->GetIPText(), "1.0.0.1");
    ip->SetIPText("4.3.2.1");  // as inet_addr leaves it in memory
    EXPECT_EQ(ip->GetIPText(), "1.2.3.4");
    ip->SetIPText("bad");
    EXPECT_EQ(ip->GetIPText(), "255.255.255.255");
}

// Markup and skins write colours with their alpha ("#AARRGGBB") or without ("#RRGGBB"), which
// is then opaque.
TEST(UiParseColorTest, SixDigitsAreOpaqueAndEightKeepTheirAlpha) {
    EXPECT_EQ(UiParseColor("#1c86de"), 0xFF1C86DEu);
    EXPECT_EQ(UiParseColor("#801c86de"), 0x801C86DEu);
    EXPECT_EQ(UiParseColor("#00000000"), 0u);
    EXPECT_EQ(UiParseColor(nullptr), 0u);
}

// A skin colour without alpha ("#RRGGBB") fills opaque and becomes the text colour.
TEST_F(IpAddressTest, FillSolidColorIgnoresAlpha) {
    std::vector<uint32_t> px(8 * 4, 0xFF101010);
    CUiCanvas dc{px.data(), 8, 4, 8, RECT{0, 0, 8, 4}};
    FillSolidColor(UiParseColor("#80C0FF"), &dc, RECT{1, 1, 3, 3});
    EXPECT_EQ(px[1 * 8 + 1], 0xFF80C0FFu);
    EXPECT_EQ(px[2 * 8 + 2], 0xFF80C0FFu);
    EXPECT_EQ(px[0], 0xFF101010u);
    EXPECT_EQ(px[3 * 8 + 3], 0xFF101010u);
    EXPECT_EQ(dc.textColor, 0xFF80C0FFu);
    FillSolidColor(0x40000000, &dc, RECT{0, 0, 1, 1});  // black with some alpha: opaque black
    EXPECT_EQ(px[0], 0xFF000000u);
}

}  // namespace
}  // namespace uitktest

namespace uitktest {
namespace {

class TreeTest : public UiTest {};

TEST_F(TreeTest, NodesExpandCollapseAndExpanderZones) {
    SkinWindow w("<Window><VerticalLayout><Tree name=\"tree\"/></VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(300, 300));
    auto* tree = static_cast<CTreeUI*>(w.Manager().FindControl("tree"));
    ASSERT_NE(tree, nullptr);
    EXPECT_STREQ(tree->GetClass(), "TreeUI");
    CTreeUI::Node* a = tree->AddNode("A");
    CTreeUI::Node* a1 = tree->AddNode("A1", a);
    CTreeUI::Node* a1x = tree->AddNode("A1x", a1);  // under a collapsed node: hidden
    CTreeUI::Node* b = tree->AddNode("B");
    ASSERT_TRUE(a && a1 && a1x && b);
    EXPECT_EQ(tree->GetItemIndex(a1->element), 1);
    EXPECT_EQ(tree->GetItemIndex(a1x->element), 2);
    EXPECT_EQ(tree->GetItemIndex(b->element), 3);
    EXPECT_TRUE(a1->element->IsVisible());
    EXPECT_FALSE(a1x->element->IsVisible());
    a1->hasChildren = true;
    tree->SetChildVisible(a1, true);
    EXPECT_TRUE(a1x->element->IsVisible());
    EXPECT_NE(a1->element->GetText().Find("tree_expand.png 2 1"), -1);
    a->hasChildren = true;
    tree->SetChildVisible(a, false);  // hides the grandchild below an expanded child too
    EXPECT_FALSE(a1->element->IsVisible());
    EXPECT_FALSE(a1x->element->IsVisible());
    EXPECT_EQ(tree->GetExpanderRect(a).cx, -3);
    EXPECT_EQ(tree->GetExpanderRect(a).cy, 21);
    EXPECT_EQ(tree->GetExpanderRect(a1x).cx, 27);
    EXPECT_EQ(tree->GetExpanderRect(a1x).cy, 51);
    EXPECT_EQ(tree->GetExpanderRect(tree->GetRoot()).cy, 0);
    CTreeUI::Node* deep = a;
    for (int i = 0; i < 20; ++i) deep = tree->AddNode("d", deep);
    EXPECT_EQ(deep->level, 20);
    EXPECT_EQ(tree->GetExpanderRect(deep).cy, 0);
    auto button = std::make_unique<CButtonUI>();
    EXPECT_FALSE(tree->Add(button.get()));
    EXPECT_TRUE(tree->RemoveNode(a));
    EXPECT_EQ(tree->GetCount(), 1);
    EXPECT_FALSE(tree->RemoveNode(tree->GetRoot()));
    tree->RemoveAll();
    EXPECT_EQ(tree->GetCount(), 0);
    EXPECT_EQ(tree->AddNode("new")->level, 0);
}

}  // namespace
}  // namespace uitktest

namespace uitktest {
namespace {

class DragAreaTest : public UiTest {};

TEST_F(DragAreaTest, DragStaysInsideTheParentAndReportsTheOffset) {
    SkinWindow w(
        "<Window><VerticalLayout><Container name=\"pic\" width=\"200\" height=\"150\" bkcolor=\"#FF000000\">"
        "<NavDragSubArea name=\"nav\" float=\"true\" pos=\"10,10,60,50\" bkcolor=\"#FFFF0000\"/>"
        "</Container><Control/></VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(300, 300));
    auto* nav = static_cast<CDragAreaUI*>(w.Manager().FindControl("nav"));
    ASSERT_NE(nav, nullptr);
    EXPECT_STREQ(nav->GetClass(), "dragareaui");
    w.Manager().PaintNow();
    RECT parent = w.Manager().FindControl("pic")->GetPos();
    RECT before = nav->GetPos();
    w.ClearEvents();
    corvane::uitk::Drag(w, POINT{before.left + 5, before.top + 5}, POINT{parent.right - 1, before.top + 25});
    RECT after = nav->GetPos();
    EXPECT_EQ(after.right, parent.right);  // flush with the edge, same size
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.top - before.top, 20);
    ASSERT_EQ(w.events_.size() > 0, true);
    auto ev = w.Events("nav");
    ASSERT_EQ(std::count(ev.begin(), ev.end(), "dragareaevent"), 1);
    w.Manager().PaintNow();  // a new layout keeps the dragged place
    EXPECT_EQ(nav->GetPos().left, after.left);
}

TEST_F(DragAreaTest, CursorStaysInsideTheParentWhileHeld) {
    SkinWindow w(
        "<Window><VerticalLayout><Container name=\"pic\" width=\"200\" height=\"150\">"
        "<NavDragSubArea name=\"nav\" float=\"true\" pos=\"10,10,60,50\"/>"
        "</Container><Control/></VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(300, 300));
    w.Manager().PaintNow();
    auto* nav = w.Manager().FindControl("nav");
    RECT parent = w.Manager().FindControl("pic")->GetPos(), before = nav->GetPos();
    auto moveTo = [&](POINT client, int button = -1, bool down = false) {
        ClientToScreen(w, &client);
        if (button < 0)
            corvane::win32::InjectMouseMove(client.x, client.y);
        else
            corvane::win32::InjectMouseButton(client.x, client.y, button, down);
        corvane::uitk::PumpMessages();
    };
    auto cursor = [&] {
        POINT pt{};
        GetCursorPos(&pt);
        ScreenToClient(w, &pt);
        return pt;
    };
    moveTo(POINT{before.left + 5, before.top + 7});
    moveTo(POINT{before.left + 5, before.top + 7}, 0, true);
    moveTo(POINT{parent.right + 50, parent.bottom + 50});
    EXPECT_EQ(cursor().x, parent.right - 6);
    EXPECT_EQ(cursor().y, parent.bottom - 6);
    EXPECT_EQ(nav->GetPos().right, parent.right);
    EXPECT_EQ(nav->GetPos().bottom, parent.bottom);
    moveTo(POINT{parent.left - 30, parent.top - 30});
    EXPECT_EQ(cursor().x, parent.left + 5);  // the cursor's distance from the area's corner
    EXPECT_EQ(cursor().y, parent.top + 7);
    EXPECT_EQ(nav->GetPos().left, parent.left);
    EXPECT_EQ(nav->GetPos().top, parent.top);
    EXPECT_EQ(nav->GetWidth(), before.right - before.left);
    moveTo(cursor(), 0, false);
    moveTo(POINT{parent.right + 50, parent.bottom + 50});  // released: free again
    EXPECT_EQ(cursor().x, parent.right + 50);
    auto ev = w.Events("nav");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "dragareaevent"), 1);
}

}  // namespace
}  // namespace uitktest

namespace uitktest {
namespace {

class PlaybackListTest : public UiTest {};

TEST_F(PlaybackListTest, RowsOfNvrsAndCameras) {
    SkinWindow w("<Window><VerticalLayout name=\"box\"/></Window>");
    ASSERT_TRUE(w.Open(300, 300));
    auto* list = new CPlaybackListUI;
    static_cast<CContainerUI*>(w.Manager().FindControl("box"))->Add(list);
    CPlaybackListUI::Node* nvr = list->AddNode("NVR");
    CPlaybackListUI::Node* cam = list->AddNode("Cam", nvr);
    ASSERT_TRUE(nvr && cam);
    EXPECT_EQ(nvr->element->GetText(), "<x 6><a><i tree_expand.png 2 1></a>NVR");
    EXPECT_EQ(cam->element->GetText(), "<x 6><x 24>Cam");
    EXPECT_EQ(list->GetExpanderRect(nvr).cx, 2);
    EXPECT_EQ(list->GetExpanderRect(cam).cy, 50);
    list->SetChildVisible(nvr, false);
    EXPECT_FALSE(cam->element->IsVisible());
    EXPECT_NE(nvr->element->GetText().Find("2 0>"), -1);
    EXPECT_STREQ(list->GetClass(), "PlaybackListUI");
}

}  // namespace
}  // namespace uitktest
