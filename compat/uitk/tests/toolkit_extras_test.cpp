// Rows with column controls, the hosted-object controls, image frames and tiles, and the
// paragraph and selection markup.
#include <gtest/gtest.h>

#include <algorithm>

#include "compat/webview/web_view.h"
#include "uitk_test_support.h"

namespace uitktest {
namespace {

namespace ua = corvane::uitk;

const char kSkin[] =
    "<Window size=\"400,300\">"
    "<Default name=\"Button\" value=\"bkcolor=&quot;#FF00C000&quot;\"/>"
    "<VerticalLayout name=\"root\" bkcolor=\"#FFFFFFFF\">"
    "<List name=\"list\" height=\"100\" itemtextpadding=\"2,3,4,5\">"
    "<ListHeader height=\"20\"><ListHeaderItem name=\"h0\" text=\"Name\" width=\"150\"/>"
    "<ListHeaderItem name=\"h1\" text=\"Action\" width=\"100\"/></ListHeader></List>"
    "<ActiveX name=\"ax\" height=\"40\" clsid=\"{01234567-89AB-CDEF-0123-456789ABCDEF}\" delaycreate=\"false\"/>"
    "<WebBrowser name=\"web\" height=\"50\" homepage=\"about:blank\"/>"
    "<Control name=\"tile\" height=\"10\" width=\"35\" bkimage=\"file='tile.png' xtiled='true'\"/>"
    "<Control name=\"stretch\" height=\"10\" width=\"35\" bkimage=\"file='tile.png'\"/>"
    "<Control name=\"rest\"/>"
    "</VerticalLayout></Window>";

class ToolkitExtrasTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        WriteFile(temp_.Path() / "tile.png", MakePng(10, 10, 0xFFFFFFFF, 0xFF000000));
        corvane::win32::Image strip;  // two 8x6 frames: red, then blue
        strip.width = 16;
        strip.height = 6;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 16; ++x) strip.pixels.push_back(x < 8 ? 0xFFFF0000 : 0xFF0000FF);
        ASSERT_TRUE(corvane::win32::WritePng(strip, (temp_.Path() / "strip.png").string()));
        w_ = std::make_unique<SkinWindow>(kSkin);
        ASSERT_TRUE(w_->Open(400, 300));
        list_ = static_cast<CListUI*>(w_->Manager().FindControl("list"));
    }
    corvane::win32::Image Capture() {
        corvane::win32::Image img;
        EXPECT_TRUE(ua::Capture(*w_, &img));
        return img;
    }
    std::unique_ptr<SkinWindow> w_;
    CListUI* list_ = nullptr;
};

TEST_F(ToolkitExtrasTest, RowHoldsOneControlPerColumn) {
    auto* row = new CListTextElementUIEx;
    row->SetFixedHeight(30);
    EXPECT_EQ(row->GetInterface("listtextelementuiex"), row);
    EXPECT_EQ(row->GetInterface("ListLabelElement"), nullptr);
    EXPECT_EQ(row->GetInterface("ListTextElement"), nullptr);
    EXPECT_NE(row->GetInterface(DUI_CTR_ILISTITEM), nullptr);
    auto* orphan = new CButtonUI;
    row->SetColumnControl(0, orphan);  // no owning list yet: refused
    EXPECT_EQ(row->GetColumnControl(0), nullptr);
    delete orphan;

    ASSERT_TRUE(list_->Add(row));
    ua::PumpMessages();
    w_->Manager().PaintNow();
    auto* button = new CButtonUI;
    button->SetName("act");
    row->SetColumnControl(1, button);
    auto* late = new CButtonUI;
    row->SetColumnControl(2, late);  // past the column count: refused
    EXPECT_EQ(row->GetColumnControl(2), nullptr);
    delete late;
    row->SetText(0, "hidden");
    w_->Manager().NeedUpdate();
    w_->Manager().PaintNow();

    const TListInfoUI* info = list_->GetListInfo();
    ASSERT_EQ(info->nColumns, 2);
    RECT rc = button->GetPos(), rowRc = row->GetPos(), col = info->rcColumn[1];
    EXPECT_EQ(rc.left, col.left + 2);
    EXPECT_EQ(rc.top, rowRc.top + 3);
    EXPECT_EQ(rc.right, col.right - 4);
    EXPECT_EQ(rc.bottom, rowRc.bottom - 5);
    EXPECT_EQ(button->GetBkColor(), 0xFF00C000u);  // the skin's "Button" defaults
    EXPECT_EQ(button->GetParent(), row);

    // The button answers clicks through the window; column texts are not drawn.
    w_->ClearEvents();
    EXPECT_TRUE(ua::Click(*w_, "act"));
    auto ev = w_->Events("act");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "bn_click"), 1);
    corvane::win32::Image img = Capture();
    int dark = 0;
    for (int y = rowRc.top; y < rowRc.bottom; ++y)
        for (int x = info->rcColumn[0].left; x < info->rcColumn[0].right; ++x)
            dark += (img.pixels[size_t(y * img.width + x)] & 0xFF) < 0x80;
    EXPECT_EQ(dark, 0);
    int green = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) green += img.pixels[size_t(y * img.width + x)] == 0xFF00C000u;
    EXPECT_GT(green, (rc.right - rc.left) * (rc.bottom - rc.top) / 2);

    // Replacing a column's control deletes the old one (the sanitizer build checks).
    auto* second = new CButtonUI;
    row->SetColumnControl(1, second);
    EXPECT_EQ(row->GetColumnControl(1), second);
    row->SetColumnControl(1, second);  // the same control again: kept
    EXPECT_EQ(row->GetColumnControl(1), second);
    EXPECT_EQ(w_->Manager().FindControl("act"), nullptr);
}

// A class that is not registered creates nothing; the web browser makes its view window
// but no browser until a page is opened.
TEST_F(ToolkitExtrasTest, HostedObjectControlsLayOutWithoutStartingAnything) {
    auto* ax = static_cast<CActiveXUI*>(w_->Manager().FindControl("ax"));
    auto* web = static_cast<CWebBrowserUI*>(w_->Manager().FindControl("web"));
    ASSERT_NE(ax, nullptr);
    ASSERT_NE(web, nullptr);
    EXPECT_STREQ(ax->GetClass(), "ActiveXUI");
    EXPECT_STREQ(web->GetClass(), "WebBrowserUI");
    EXPECT_EQ(web->GetInterface("ActiveX"), web);
    EXPECT_EQ(ax->GetHeight(), 40);
    EXPECT_EQ(web->GetHeight(), 50);
    EXPECT_EQ(web->GetPos().top, ax->GetPos().bottom);
    EXPECT_EQ(ax->GetClsid(), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    EXPECT_FALSE(ax->IsControlCreated());
    EXPECT_FALSE(ax->CreateControl(nullptr));
    EXPECT_EQ(web->GetHomePage(), "about:blank");
    EXPECT_FALSE(web->IsAutoNavigate());
    ASSERT_NE(web->GetWebView(), nullptr);
    EXPECT_EQ(web->GetWebView()->BrowserPid(), -1);
    EXPECT_EQ(web->GetHtmlWindow(), nullptr);
}

TEST_F(ToolkitExtrasTest, TiledImagesRepeatAtTheirOwnSize) {
    corvane::win32::Image img = Capture();
    auto px = [&](const char* name, int dx) {
        RECT rc = w_->Manager().FindControl(name)->GetPos();
        return img.pixels[size_t((rc.top + 5) * img.width + rc.left + dx)];
    };
    // Tiles start at 0, 10, 20 and 30 (the last one cut): each starts with its black frame.
    for (int x : {0, 10, 20, 30}) EXPECT_EQ(px("tile", x), 0xFF000000u) << x;
    EXPECT_EQ(px("tile", 5), 0xFFFFFFFFu);
    // Stretched, the middle of the control is the image's inside.
    EXPECT_EQ(px("stretch", 10), 0xFFFFFFFFu);
    EXPECT_EQ(px("stretch", 0), 0xFF000000u);
}

class HtmlTextTest : public ToolkitExtrasTest {
protected:
    // Draws markup onto a white 200x60 canvas; returns the pixels.
    std::vector<uint32_t> Draw(const char* text, RECT* rcOut = nullptr) {
        std::vector<uint32_t> px(200 * 60, 0xFFFFFFFF);
        CUiCanvas canvas{px.data(), 200, 60, 200, RECT{0, 0, 200, 60}};
        RECT rc{0, 0, 200, 60};
        int links = 0;
        CRenderEngine::DrawHtmlText(&canvas, &w_->Manager(), rc, text, 0xFF000000, nullptr, nullptr, links, 0);
        if (rcOut) {
            *rcOut = RECT{0, 0, 200, 60};
            CRenderEngine::DrawHtmlText(nullptr, &w_->Manager(), *rcOut, text, 0xFF000000, nullptr, nullptr, links,
                                        DT_CALCRECT);
        }
        return px;
    }
    static int CountColor(const std::vector<uint32_t>& px, uint32_t c, int x0 = 0, int x1 = 200) {
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = x0; x < x1; ++x) n += px[size_t(y * 200 + x)] == c;
        return n;
    }
};

TEST_F(HtmlTextTest, ImageFramesDrawOnlyTheChosenFrame) {
    auto first = Draw("{i strip.png 2 0}");
    auto second = Draw("<i strip.png 2 1>");
    auto whole = Draw("{i strip.png}");
    auto clamped = Draw("{i strip.png 2 7}");  // past the last frame: the last one
    EXPECT_EQ(CountColor(first, 0xFFFF0000), 48);
    EXPECT_EQ(CountColor(first, 0xFF0000FF), 0);
    EXPECT_EQ(CountColor(second, 0xFF0000FF), 48);
    EXPECT_EQ(CountColor(second, 0xFFFF0000), 0);
    EXPECT_EQ(CountColor(second, 0xFF0000FF, 0, 8), 48);  // drawn at the start, 8 wide
    EXPECT_EQ(CountColor(whole, 0xFFFF0000) + CountColor(whole, 0xFF0000FF), 96);
    EXPECT_EQ(CountColor(clamped, 0xFF0000FF), 48);
}

TEST_F(HtmlTextTest, ParagraphsAndSelectedText) {
    RECT one{}, two{}, lead{}, spaced{};
    Draw("ab", &one);
    Draw("a<p>b", &two);
    Draw("<p>ab", &lead);
    Draw("a<p 10>b", &spaced);
    int line = one.bottom - one.top;
    ASSERT_GT(line, 0);
    EXPECT_EQ(two.bottom - two.top, 2 * line);
    EXPECT_EQ(lead.bottom - lead.top, line);  // no empty line at the start
    EXPECT_EQ(spaced.bottom - spaced.top, 2 * line + 10);

    const uint32_t sel = w_->Manager().GetDefaultSelectedBkColor();
    EXPECT_EQ(CountColor(Draw("plain"), sel), 0);
    EXPECT_GT(CountColor(Draw("<s>chosen</s>"), sel), 0);
    auto after = Draw("<s>x</s>{x 100}plain");
    EXPECT_EQ(CountColor(after, sel, 60, 200), 0);  // the selection ends with </s>
}

// A one-line markup text asked to be centred stands where the same plain text stands, as in
// a combo of 22 pixels whose items carry an icon; an image taller than the text centres the line.
TEST_F(HtmlTextTest, ACentredLineOfMarkupStandsWherePlainTextStands) {
    constexpr int kW = 200, kH = 22;
    auto rows = [&](bool html, const char* text) {
        std::vector<uint32_t> px(kW * kH, 0xFFFFFFFF);
        CUiCanvas canvas{px.data(), kW, kH, kW, RECT{0, 0, kW, kH}};
        RECT rc{0, 0, kW, kH};
        int links = 0;
        if (html)
            CRenderEngine::DrawHtmlText(&canvas, &w_->Manager(), rc, text, 0xFF000000, nullptr, nullptr, links,
                                        DT_SINGLELINE | DT_VCENTER);
        else
            CRenderEngine::DrawText(&canvas, &w_->Manager(), rc, text, 0xFF000000, -1, DT_SINGLELINE | DT_VCENTER);
        std::pair<int, int> inked{-1, -1};  // first and last row holding anything drawn
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (px[size_t(y * kW + x)] != 0xFFFFFFFFu) {
                    if (inked.first < 0) inked.first = y;
                    inked.second = y;
                }
        return inked;
    };
    const auto plain = rows(false, "Gate");
    ASSERT_GE(plain.first, 0);
    EXPECT_EQ(rows(true, "Gate"), plain);
    EXPECT_EQ(rows(true, "<b></b>Gate"), plain);
    // A 6-pixel image beside the text leaves the line as high as the text.
    const auto withImage = rows(true, "{i strip.png}{x 2}Gate");
    EXPECT_LE(withImage.first, plain.first);
    EXPECT_EQ(withImage.second, plain.second);
    // Not asked to centre: drawn from the top as before.
    std::vector<uint32_t> px(kW * kH, 0xFFFFFFFF);
    CUiCanvas canvas{px.data(), kW, kH, kW, RECT{0, 0, kW, kH}};
    RECT rc{0, 0, kW, kH};
    int links = 0;
    CRenderEngine::DrawHtmlText(&canvas, &w_->Manager(), rc, "{i strip.png}", 0, nullptr, nullptr, links,
                                DT_SINGLELINE);
    EXPECT_EQ(px[0], 0xFFFF0000u);
}

}  // namespace
}  // namespace uitktest

namespace uitktest {
namespace {

TEST_F(UiTest, WindowClassHasTheArrowCursorAndNoBackground) {
    SkinWindow w("<Window><Control/></Window>");
    ASSERT_TRUE(w.Open(100, 100));
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    ASSERT_TRUE(GetClassInfoExA(CPaintManagerUI::GetInstance(), w.GetWindowClassName(), &wc));
    EXPECT_EQ(wc.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_NE(wc.hCursor, nullptr);
    EXPECT_EQ(wc.hbrBackground, nullptr);
}

}  // namespace
}  // namespace uitktest

namespace uitktest {
namespace {

// A control that records the events it gets and its own deletion.
class CEventRecorder : public CControlUI {
public:
    CEventRecorder(std::vector<int>* events, bool* deleted) : events_(events), deleted_(deleted) {}
    ~CEventRecorder() override { *deleted_ = true; }
    void DoEvent(TEventUI& event) override {
        events_->push_back(event.Type);
        CControlUI::DoEvent(event);
    }

private:
    std::vector<int>* events_;
    bool* deleted_;
};

TEST_F(UiTest, AControlRemovedForLaterDeletionGetsNoFurtherMouseEvents) {
    SkinWindow w(
        "<Window size=\"200,200\"><VerticalLayout name=\"root\">"
        "<HorizontalLayout name=\"row\" height=\"50\" /><Control /></VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(200, 200));
    auto* row = static_cast<CContainerUI*>(w.Manager().FindControl("row"));
    std::vector<int> events;
    bool deleted = false;
    row->Add(new CEventRecorder(&events, &deleted));
    ua::PumpMessages();
    ::SendMessageA(w.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    ASSERT_FALSE(events.empty());  // it is the hover control now
    // The row goes while the mouse is over it; its deletion waits for the window's next turn.
    static_cast<CContainerUI*>(w.Manager().FindControl("root"))->Remove(row);
    ASSERT_FALSE(deleted);
    events.clear();
    ::SendMessageA(w.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 120));
    ::SendMessageA(w.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 120));
    EXPECT_TRUE(events.empty());
    ua::PumpMessages();
    EXPECT_TRUE(deleted);
}

// A picture smaller than its corners (a wallpaper given the screen's size as its corner) is
// drawn from its own pixels only, stretched over the corner's size.
TEST(ImageCorners, CornersLargerThanThePictureStayInsideIt) {
    TImageInfo img;
    img.nX = img.nY = 4;
    img.pixels.assign(16, 0xFFCC2200);
    std::vector<uint32_t> px(16 * 8, 0xFF000000);
    CUiCanvas canvas{px.data(), 16, 8, 16, RECT{0, 0, 16, 8}};
    const RECT rc{0, 0, 16, 8};
    CRenderEngine::DrawImage(&canvas, &img, rc, rc, RECT{0, 0, 4, 4}, RECT{1920, 1200, 1, 1}, 255, false);
    EXPECT_EQ(std::count(px.begin(), px.end(), 0xFFCC2200u), 16 * 8);
}

// The colour adjustment: neutral settings keep the colour, grey has no hue to turn and
// lightens towards white, a hue turn of 120 degrees takes red to green, no saturation leaves
// the colour's grey, and the alpha byte stays.
TEST(ColorAdjust, TurnsTheHueAndScalesSaturationAndLightness) {
    const struct {
        DWORD color;
        short h, s, l;
        DWORD adjusted;
    } cases[] = {{0xFF2AA1D3, 180, 100, 100, 0xFF2AA1D3}, {0xFFAAAAAA, 100, 100, 180, 0xFFEEEEEE},
                 {0x802AA1D3, 100, 100, 180, 0x80D5F6D4}, {0xFFFF0000, 300, 100, 100, 0xFF00FF00},
                 {0xFF2AA1D3, 180, 0, 100, 0xFF7E7E7E},   {0xFF808080, 180, 100, 50, 0xFF404040}};
    for (const auto& c : cases)
        EXPECT_EQ(CRenderEngine::AdjustColor(c.color, c.h, c.s, c.l), c.adjusted) << std::hex << c.color;
}

}  // namespace
}  // namespace uitktest
