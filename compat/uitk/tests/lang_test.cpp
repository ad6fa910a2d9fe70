// Language tables, language and skin switching, and language texts of controls.
#include <gtest/gtest.h>

#include "uitk_test_support.h"

namespace uitktest {
namespace {

namespace ua = corvane::uitk;

// Position is the language number less one: language 1 is kFiles[0], language 9 is kFiles[8],
// LangStringRus.xml. The tests rely on this order when they expect a code page for a language or
// leave out one file, so a name cannot be moved on its own.
const char* kFiles[10] = {"LangStringCn.xml",  "LangStringTw.xml",  "LangStringEn.xml",   "LangStringHe.xml",
                          "LangStringEku.xml", "LangStringTur.xml", "LangStringThai.xml", "LangStringCze.xml",
                          "LangStringRus.xml", "LangStringFran.xml"};

class LangTest : public UiTest {
protected:
    // Writes all ten files; language n gets "L<n>-<num>" texts for 17 and 42.
    void WriteAll(int skip = 0) {
        for (int i = 1; i <= 10; ++i) {
            // Languages count from 1, so the default skip of 0 leaves no file out.
            if (i == skip) continue;
            std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language>\n";
            // The files carry the numbers with leading zeros, "00017" and "00042", while lookups
            // pass plain integers. They have to be read as decimal: as octal, 00017 would be 15
            // and a lookup of 17 would find nothing.
            for (int num : {17, 42})
                body += "<String num=\"000" + std::to_string(num) + "\" text=\"L" + std::to_string(i) + "-" +
                        std::to_string(num) + "\"/>\n";
            body += "</Language>\n";
            WriteFile(temp_.Path() / kFiles[i - 1], body);
        }
    }
};

TEST_F(LangTest, LookupNeedsAllTenFilesAndAValidLanguage) {
    WriteAll();
    EXPECT_EQ(CPaintManagerUI::GetLangString(17), nullptr);
    ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
    EXPECT_EQ(CPaintManagerUI::GetLangString(17), nullptr);  // language 0
    CPaintManagerUI::SetLanguage(9);
    EXPECT_STREQ(CPaintManagerUI::GetLangString(17), "L9-17");
    EXPECT_EQ(CPaintManagerUI::GetLangString(18), nullptr);
    EXPECT_EQ(CPaintManagerUI::GetLangCodePage(), 1251);
    // Language 11 has no table, so a lookup in the current language gives null. GetLangStringIn
    // names its language itself and still reaches the loaded tables.
    CPaintManagerUI::SetLanguage(11);
    EXPECT_EQ(CPaintManagerUI::GetLangString(17), nullptr);
    // Language 7 is answered from table 3, although its own file holds "L7-42"; language 2 is
    // answered from its own table.
    EXPECT_STREQ(CPaintManagerUI::GetLangStringIn(7, 42), "L3-42");
    EXPECT_STREQ(CPaintManagerUI::GetLangStringIn(2, 42), "L2-42");
    EXPECT_EQ(CPaintManagerUI::GetLangStringIn(0, 42), nullptr);
    // The false result does not mean that the tables stay: language 1 is valid and had "L1-17",
    // yet the lookup after this call gives null.
    EXPECT_FALSE(CPaintManagerUI::FreeLangStrings());
    CPaintManagerUI::SetLanguage(1);
    EXPECT_EQ(CPaintManagerUI::GetLangString(17), nullptr);
}

TEST_F(LangTest, AMissingFileStopsLoadingAtThatFile) {
    // Without file 4 the load as a whole fails, and GetLangString then gives null even for
    // language 1, whose file was there.
    WriteAll(4);
    EXPECT_FALSE(CPaintManagerUI::LoadLangStrings());
    EXPECT_FALSE(CPaintManagerUI::IsLangLoaded());
    CPaintManagerUI::SetLanguage(1);
    EXPECT_EQ(CPaintManagerUI::GetLangString(17), nullptr);
    // Tables read before the gap are kept and can be reached by naming the language, so a failed
    // load is not rolled back.
    EXPECT_STREQ(CPaintManagerUI::GetLangStringIn(1, 17), "L1-17");
    EXPECT_STREQ(CPaintManagerUI::GetLangStringIn(3, 17), "L3-17");
}

TEST_F(LangTest, StringElementRules) {
    // Each element tries one rule, and the numbers differ so that each rule shows in its own
    // lookup. Only 17 appears twice, on purpose.
    const char* body =
        "<Language>"
        "<String num=\"00017\" text=\"first\"/><String num=\"17\" text=\"second\"/>"
        "<String text=\"t42\" num=\"00042\"/><String num=\"12a\" text=\"twelve\"/>"
        "<String num=\"x\" text=\"zero\"/><String num=\"5\"/><string num=\"6\" text=\"lower\"/>"
        "<Group><String num=\"7\" text=\"nested\"/></Group><String num=\"8\" text=\"a &quot;q&quot;\"/>"
        "</Language>";
    ASSERT_TRUE(CPaintManagerUI::LoadLangFile(body, 1));
    // "00017" and "17" are the same number, and the later element replaces the earlier one.
    EXPECT_STREQ(CPaintManagerUI::GetLangStringIn(1, 17), "second");
    EXPECT_STREQ(CPaintManagerUI::GetLangStringIn(1, 42), "t42");
    // A number is read up to its first non-digit, so "12a" is 12; "x" has no digits and counts as
    // 0.
    EXPECT_STREQ(CPaintManagerUI::GetLangStringIn(1, 12), "twelve");
    EXPECT_STREQ(CPaintManagerUI::GetLangStringIn(1, 0), "zero");
    // These three leave no entry: 5 has no text attribute, 6 has a lower-case element name, and 7
    // sits in a group instead of directly under the root.
    EXPECT_EQ(CPaintManagerUI::GetLangStringIn(1, 5), nullptr);
    EXPECT_EQ(CPaintManagerUI::GetLangStringIn(1, 6), nullptr);
    EXPECT_EQ(CPaintManagerUI::GetLangStringIn(1, 7), nullptr);
    EXPECT_STREQ(CPaintManagerUI::GetLangStringIn(1, 8), "a \"q\"");
    // A root without strings is a valid, empty table; markup with no root element at all is an
    // error.
    EXPECT_TRUE(CPaintManagerUI::LoadLangFile("<Language/>", 2));
    EXPECT_FALSE(CPaintManagerUI::LoadLangFile("<?xml version=\"1.0\"?>", 2));
}

TEST_F(LangTest, SwitchingPostsToListedWindowsOnce) {
    SkinWindow w("<Window><VerticalLayout name=\"root\"/></Window>");
    ASSERT_TRUE(w.Open(100, 100));
    std::vector<UINT> got;
    // The filter only records: it leaves the handled flag as it was, so messages go on as they
    // would without it.
    struct Filter : IMessageFilterUI {
        std::vector<UINT>* got;
        LRESULT MessageHandler(UINT m, WPARAM, LPARAM, bool&) override {
            if (m == UIMSG_LANGUAGE_CHANGED || m == UIMSG_SKIN_CHANGED) got->push_back(m);
            return 0;
        }
    } filter;
    // Set before the filter is added, since the handler writes through this pointer and it has no
    // initial value.
    filter.got = &got;
    w.Manager().AddMessageFilter(&filter);
    // Listing a window twice must not double its messages. With one window listed, the repeated
    // SetLanguage(1) changes nothing and posts nothing, giving 1 message, while each SetSkinImage
    // call posts even for the same name, giving 2.
    CPaintManagerUI::AddLangWindow(w);
    CPaintManagerUI::AddLangWindow(w);
    CPaintManagerUI::AddSkinWindow(w);
    CPaintManagerUI::SetLanguage(1);
    CPaintManagerUI::SetLanguage(1);
    CPaintManagerUI::SetSkinImage("bg.png");
    CPaintManagerUI::SetSkinImage("bg.png");
    EXPECT_TRUE(got.empty());  // posted, not sent
    ua::PumpMessages();
    EXPECT_EQ(std::count(got.begin(), got.end(), UINT(UIMSG_LANGUAGE_CHANGED)), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), UINT(UIMSG_SKIN_CHANGED)), 2);
    CPaintManagerUI::SetSkinImage("");
    EXPECT_EQ(CPaintManagerUI::GetSkinImage(), nullptr);
    CPaintManagerUI::RemoveLangWindow(w);
    CPaintManagerUI::RemoveSkinWindow(w);
    // The filter is declared after the window and so is destroyed first; left registered, it would
    // be a dangling pointer in the manager while the window closes.
    w.Manager().RemoveMessageFilter(&filter);
}

TEST_F(LangTest, ControlTextsFollowTheLanguage) {
    WriteAll();
    ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
    CPaintManagerUI::SetLanguage(3);
    CVerticalLayoutUI root;
    auto* a = new CLabelUI;
    auto* b = new CButtonUI;
    auto* edit = new CEditUI;
    root.Add(a);
    root.Add(b);
    root.Add(edit);
    a->SetText("StrNum='17'");
    EXPECT_EQ(a->GetText(), "L3-17");
    EXPECT_EQ(a->GetTextLangNum(), 17);
    // The keyword matches in any letter case, and the tooltip's reference works even without its
    // closing quote. Text and tooltip keep separate numbers, 42 and 17, which the reload below
    // shows.
    b->SetText("STRNUM='42'");
    b->SetToolTip("strnum='17");
    EXPECT_EQ(b->GetText(), "L3-42");
    EXPECT_EQ(b->GetToolTip(), "L3-17");
    edit->SetText("StrNum='17'");  // the edit keeps references as they are
    EXPECT_EQ(edit->GetText(), "StrNum='17'");
    auto* c = new CLabelUI;
    root.Add(c);
    // A space inside the keyword makes this ordinary text.
    c->SetText("Str Num='17'");
    EXPECT_EQ(c->GetText(), "Str Num='17'");
    c->SetText("StrNum='999'");  // not in the table: the reference stays visible
    EXPECT_EQ(c->GetText(), "StrNum='999'");
    CPaintManagerUI::SetLanguage(9);
    // These controls are in no window that could get the posted language message, so the reload is
    // called directly; called on the root, it must reach the children.
    root.ReloadLangText();
    EXPECT_EQ(a->GetText(), "L9-17");
    EXPECT_EQ(b->GetText(), "L9-42");
    EXPECT_EQ(b->GetToolTip(), "L9-17");
    // A later plain text keeps the number: the next switch brings the language text back.
    a->SetText("plain");
    CPaintManagerUI::SetLanguage(1);
    root.ReloadLangText();
    EXPECT_EQ(a->GetText(), "L1-17");
}

TEST_F(LangTest, FontsPerCodePage) {
    SkinWindow w(
        "<Window><Font name=\"DejaVu Sans\" size=\"14\"/><Font size=\"9\"/><Font name=\"DejaVu Sans\" size=\"10\" "
        "bold=\"true\"/>"
        "<VerticalLayout/></Window>");
    ASSERT_TRUE(w.Open(100, 100));
    CPaintManagerUI& pm = w.Manager();
    // Indexes count only the fonts kept: 0 is the size 14 font and 1 is the bold size 10 one.
    EXPECT_EQ(pm.GetFontCount(936), 2);  // the font without a name is skipped
    EXPECT_EQ(pm.GetFontCount(949), 2);
    CPaintManagerUI::SetLanguage(1);
    EXPECT_EQ(pm.GetFontInfo(0)->iSize, 14);
    EXPECT_EQ(pm.GetFontInfo(0)->sFontName, "DejaVu Sans");
    // For this language the same entry has another family and is 2 smaller, 14 becoming 12.
    // Language 5 changes the family too but keeps the bold flag.
    CPaintManagerUI::SetLanguage(9);
    EXPECT_EQ(pm.GetFontInfo(0)->iSize, 12);
    EXPECT_EQ(pm.GetFontInfo(0)->sFontName, "Arial Unicode MS");
    CPaintManagerUI::SetLanguage(5);
    EXPECT_EQ(pm.GetFontInfo(1)->sFontName, "Dotum");
    EXPECT_TRUE(pm.GetFontInfo(1)->bBold);
    CPaintManagerUI::SetLanguage(1);
    // An index outside the list, -1 or 5 here, gives the default font and not null; both give the
    // same object.
    const TFontInfo* def = pm.GetFontInfo(-1);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->iSize, 12);
    EXPECT_EQ(def->sFontName, "\xcb\xce\xcc\xe5");
    EXPECT_EQ(pm.GetFontInfo(5), def);
    CPaintManagerUI::SetLanguage(9);
    // The search goes by the name and size written in the skin, although entry 0 now reports
    // "Arial Unicode MS" at 12.
    HFONT found = pm.GetFont("DejaVu Sans", 14, false, false, false);
    EXPECT_EQ(found, pm.GetFont(0));
    // A bold run of markup that no font fits makes its font for every code page, as a
    // skin's font is, and finds it again the next time.
    std::vector<uint32_t> px(100 * 20, 0xFFFFFFFF);
    CUiCanvas canvas{px.data(), 100, 20, 100, RECT{0, 0, 100, 20}};
    // The first pass adds the bold font and the second must reuse it: each list grows from 2 to 3,
    // not to 4.
    for (int i = 0; i < 2; ++i) {
        RECT rc{0, 0, 100, 20};
        int links = 0;
        CRenderEngine::DrawHtmlText(&canvas, &pm, rc, "<b>x</b>", 0xFF000000, nullptr, nullptr, links, DT_SINGLELINE);
    }
    for (int cp : {936, 0, 1251, 949}) EXPECT_EQ(pm.GetFontCount(cp), 3) << cp;
    EXPECT_EQ(pm.GetFontInfo(2)->iSize, 10);  // the Russian list's 12-pixel default, 2 less
    EXPECT_TRUE(pm.GetFontInfo(2)->bBold);
}

}  // namespace
}  // namespace uitktest
