// The colour and font choosers, driven by clicks and typing through the colour and font
// dialogs the programs call: a basic colour, channels typed by hand (a half-typed one
// leaves the colour), the custom colours kept in the caller's table, Cancel; the font's
// family, size, bold and italic written back into the caller's record, and Escape.
#include <gtest/gtest.h>

#include <cstring>

#include "client/uikit/colour_chooser.h"
#include "client/uikit/font_chooser.h"
#include "compat/uitk/text_engine.h"
#include "compat/win32/win32.h"
#include "uikit_test_support.h"

namespace uikittest {
namespace {

class ColourFontChooserTest : public UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        InstallColourChooser();
        InstallFontChooser();
        ASSERT_TRUE(owner_.Open());
    }
    void TearDown() override {
        corvane::win32::SetColorChooserProvider(nullptr);
        corvane::win32::SetFontChooserProvider(nullptr);
        UikitTest::TearDown();
    }
    static HWND Colour() { return ua::FindWindowByClassOrTitle("ColourChooserWnd", nullptr); }
    static HWND Font() { return ua::FindWindowByClassOrTitle("FontChooserWnd", nullptr); }
    static void Retype(HWND h, const char* edit, const std::string& text) {
        ua::Click(h, edit);
        ua::PressKey(VK_END);
        for (int i = 0; i < 4; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(text);
    }
    CHOOSECOLORA ColourRequest(COLORREF initial) {
        CHOOSECOLORA cc{};
        cc.lStructSize = sizeof cc;
        cc.hwndOwner = owner_;
        cc.rgbResult = initial;
        cc.lpCustColors = custom_;
        cc.Flags = CC_RGBINIT | CC_FULLOPEN;
        return cc;
    }

    TestWnd owner_{"<Window size=\"300,200\"><VerticalLayout/></Window>"};
    COLORREF custom_[16] = {};
};

TEST_F(ColourFontChooserTest, ABasicColourThenTypedChannelsAreChosenAndAddedToTheCustomColours) {
    std::string red, green, blue, halfTyped;
    RunSoon(owner_, [&] {
        HWND h = Colour();
        ASSERT_TRUE(h);
        red = ua::GetText(h, "RedEdit");
        green = ua::GetText(h, "GreenEdit");
        blue = ua::GetText(h, "BlueEdit");
        // Basic colour 8 is pure red.
        ASSERT_TRUE(ua::Click(h, "BasicColour8"));
        EXPECT_EQ(ua::GetText(h, "RedEdit"), "255");
        EXPECT_EQ(ua::GetText(h, "GreenEdit"), "0");
        Retype(h, "RedEdit", "17");
        Retype(h, "GreenEdit", "34");
        Retype(h, "BlueEdit", "");
        halfTyped = ua::GetText(h, "BlueEdit");
        ua::TypeText("51");
        ASSERT_TRUE(ua::Click(h, "AddCustomBtn"));
        QueueClick(h, "OKBtn");
    });
    CHOOSECOLORA cc = ColourRequest(RGB(1, 2, 3));
    ASSERT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(red + "," + green + "," + blue, "1,2,3");
    EXPECT_EQ(halfTyped, "");
    EXPECT_EQ(cc.rgbResult, RGB(17, 34, 51));
    EXPECT_EQ(custom_[0], RGB(17, 34, 51));
}

TEST_F(ColourFontChooserTest, CancelKeepsTheColourAndNoChooserMeansCancelled) {
    RunSoon(owner_, [&] {
        HWND h = Colour();
        ASSERT_TRUE(h);
        ua::Click(h, "BasicColour0");
        QueueClick(h, "CancelBtn");
    });
    CHOOSECOLORA cc = ColourRequest(RGB(9, 9, 9));
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(9, 9, 9));
    EXPECT_TRUE(::IsWindowEnabled(owner_));
    corvane::win32::SetColorChooserProvider(nullptr);
    EXPECT_FALSE(ChooseColorA(&cc));
}

TEST_F(ColourFontChooserTest, TheFontsFamilySizeAndStyleGoBackIntoTheRecord) {
    const std::vector<std::string> families = UiFontFamilies();
    ASSERT_GE(families.size(), 2u);
    LOGFONTA font{};
    font.lfHeight = -13;  // 10 points
    font.lfWeight = FW_NORMAL;
    std::strcpy(font.lfFaceName, families[0].c_str());
    std::string startFace, startSize;
    RunSoon(owner_, [&] {
        HWND h = Font();
        ASSERT_TRUE(h);
        auto* list = dynamic_cast<CListUI*>(ua::FindControl(h, "FaceList"));
        ASSERT_TRUE(list);
        startFace = list->GetCurSel() >= 0 ? list->GetItemAt(list->GetCurSel())->GetText().Str() : "";
        startSize = ua::GetText(h, "SizeCombo");
        ASSERT_TRUE(ua::Click(h, list->GetItemAt(1)));
        ASSERT_TRUE(ua::Click(h, "BoldCheck"));
        ASSERT_TRUE(ua::Click(h, "ItalicCheck"));
        // The size list drops down; the keys walk it from 10 to 24 points.
        ASSERT_TRUE(ua::Click(h, "SizeCombo"));
        for (int i = 0; i < 8; ++i) ua::PressKey(VK_DOWN);
        ua::PressKey(VK_RETURN);
        ua::PumpMessages();
        QueueClick(h, "OKBtn");
    });
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = owner_;
    cf.lpLogFont = &font;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_NOVERTFONTS;
    ASSERT_TRUE(ChooseFontA(&cf));
    EXPECT_EQ(startFace, families[0]);
    EXPECT_EQ(startSize, "10");
    EXPECT_EQ(std::string(font.lfFaceName), families[1].substr(0, 31));
    EXPECT_EQ(font.lfHeight, FontHeightOfPoints(24));
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(cf.iPointSize, 240);
}

TEST_F(ColourFontChooserTest, EscapeLeavesTheRecordAndAMissingFaceIsStillOffered) {
    LOGFONTA font{};
    font.lfHeight = -21;
    std::strcpy(font.lfFaceName, "No Such Face");
    std::string offered;
    RunSoon(owner_, [&] {
        HWND h = Font();
        ASSERT_TRUE(h);
        auto* list = dynamic_cast<CListUI*>(ua::FindControl(h, "FaceList"));
        ASSERT_TRUE(list && list->GetCurSel() >= 0);
        offered = list->GetItemAt(list->GetCurSel())->GetText().Str();
        ua::PressKey(VK_ESCAPE);
    });
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = owner_;
    cf.lpLogFont = &font;
    cf.Flags = CF_INITTOLOGFONTSTRUCT;
    EXPECT_FALSE(ChooseFontA(&cf));
    EXPECT_EQ(offered, "No Such Face");
    EXPECT_STREQ(font.lfFaceName, "No Such Face");
    EXPECT_EQ(font.lfHeight, -21);
}

TEST(FontPoints, HeightsAndPointsAtNinetySixPixelsToTheInch) {
    const struct {
        LONG height;
        int points;
    } cases[] = {{-13, 10}, {13, 10}, {-16, 12}, {-32, 24}, {-96, 72}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(FontPointsOfHeight(c.height), c.points) << c.height;
    for (int points : CFontChooserWnd::Sizes()) EXPECT_EQ(FontPointsOfHeight(FontHeightOfPoints(points)), points);
}

}  // namespace
}  // namespace uikittest
