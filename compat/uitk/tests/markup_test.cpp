// The markup reader: structure, entities, error texts, code-page conversion and reading
// from the resource folder or archive.
#include <gtest/gtest.h>

#include "uitk_test_support.h"

namespace uitktest {
namespace {

using MarkupTest = UiTest;

TEST_F(MarkupTest, ParsesElementsAttributesAndEntities) {
    CMarkup xml;
    ASSERT_TRUE(
        xml.Load("<?xml version=\"1.0\"?><!-- c --><Root a=\"1\" b='x &amp; &lt;y&gt; &quot;q&quot; &apos;'>"
                 "<A/><B n=\"2\">text</B><A k=\"3\"/></Root>"));
    CMarkupNode root = xml.GetRoot();
    EXPECT_STREQ(root.GetName(), "Root");
    EXPECT_STREQ(root.GetAttributeValue("b"), "x & <y> \"q\" '");
    EXPECT_EQ(root.GetAttributeCount(), 2);
    CMarkupNode a = root.GetChild();
    EXPECT_STREQ(a.GetName(), "A");
    // Siblings come in document order, A, B, A, so two steps from B run past the end. That gives
    // an invalid node which can still be asked, so calls can be chained without a check at each
    // step.
    CMarkupNode b = a.GetSibling();
    EXPECT_STREQ(b.GetValue(), "text");
    EXPECT_STREQ(b.GetParent().GetName(), "Root");
    // A lookup by name takes the first child of that name.
    EXPECT_STREQ(root.GetChild("B").GetAttributeValue("n"), "2");
    EXPECT_FALSE(b.GetSibling().GetSibling().IsValid());
    // An absent attribute is null, not an empty string.
    EXPECT_EQ(root.GetChild("A").GetAttributeValue("missing"), nullptr);
}

TEST_F(MarkupTest, MalformedInputGivesTheParserErrorText) {
    // The messages are compared whole, so a change of wording in the parser has to be made here
    // too.
    struct Case {
        const char* xml;
        const char* error;
    } cases[] = {
        {"", "Error parsing markup: no element"},
        {"<?xml version=\"1.0\"?>", "Error parsing markup: no element"},
        {"<A><B></A>", "Unmatched closing tag"},
        {"<A>", "Expected closing tag"},
        {"<A b=1/>", "Expected attribute value"},
        {"<A b=\"1/>", "Error parsing attribute value: missing quote"},
        {"<A b/>", "Error while parsing attribute: expected '='"},
        {"< A/>", "Error parsing element name"},
        {"<A/><B/>", "Multiple root elements"},
        {"<A><!-- x</A>", "Unterminated comment"},
        {"text<A/>", "Error parsing element value"},
    };
    // Each case gets a new reader, so an error text cannot be left over from the case before. A
    // failed load must also leave no root, even when, as with two roots, a complete element was
    // read first.
    for (const Case& c : cases) {
        CMarkup xml;
        EXPECT_FALSE(xml.Load(c.xml)) << c.xml;
        EXPECT_STREQ(xml.GetLastErrorMessage(), c.error) << c.xml;
        EXPECT_FALSE(xml.GetRoot().IsValid());
    }
}

TEST_F(MarkupTest, ConvertsUtf8ToTheCodePageOfTheFileName) {
    // "Привет" in UTF-8, with a byte-order mark.
    std::string body =
        "\xEF\xBB\xBF<L><String num=\"1\" text=\"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\"/></L>";
    // The same bytes go under two names, so any difference in the result comes from the file name
    // alone.
    WriteFile(temp_.Path() / "LangStringRus.xml", body);
    WriteFile(temp_.Path() / "other.xml", body);
    CMarkup rus;
    ASSERT_TRUE(rus.LoadFromFile("LangStringRus.xml"));
    // Six letters of two bytes each in UTF-8 become six single bytes, and the byte-order mark
    // leaves no trace in the text.
    EXPECT_STREQ(rus.GetRoot().GetChild().GetAttributeValue("text"), "\xCF\xF0\xE8\xE2\xE5\xF2");  // code page 1251
    // Any other name converts to the ANSI code page (936 here), which has these letters too.
    CMarkup other;
    ASSERT_TRUE(other.LoadFromFile("other.xml"));
    EXPECT_STRNE(other.GetRoot().GetChild().GetAttributeValue("text"), "\xCF\xF0\xE8\xE2\xE5\xF2");
    // Names are matched with their letter case. 0 means that the name brings no code page of its
    // own, which is also the answer for the English table.
    EXPECT_EQ(CMarkup::CodePageOfFileName("LangStringThai.xml"), 874);
    EXPECT_EQ(CMarkup::CodePageOfFileName("langstringthai.xml"), 0);
    EXPECT_EQ(CMarkup::CodePageOfFileName("LangStringEn.xml"), 0);
    // A table given by its whole path (a program's own language folder) keeps its code page:
    // Traditional Chinese "體" goes to Big5, not to the ANSI code page.
    EXPECT_EQ(CMarkup::CodePageOfFileName("/opt/viewer/lang/LangStringTw.xml"), 950);
    // Backslashes separate folders as well as slashes do; only the last part of the path counts.
    EXPECT_EQ(CMarkup::CodePageOfFileName("C:\\viewer\\LangStringHe.xml"), 1255);
    std::filesystem::create_directories(temp_.Path() / "lang");
    WriteFile(temp_.Path() / "lang" / "LangStringTw.xml", "<L><String num=\"1\" text=\"\xE9\xAB\x94\"/></L>");
    CMarkup tw;
    ASSERT_TRUE(tw.LoadFromFile((temp_.Path() / "lang" / "LangStringTw.xml").string().c_str()));
    EXPECT_STREQ(tw.GetRoot().GetChild().GetAttributeValue("text"), "\xC5\xE9");  // Big5
}

TEST_F(MarkupTest, FileErrorsOfTheFolderAndTheArchive) {
    CMarkup xml;
    EXPECT_FALSE(xml.LoadFromFile("absent.xml"));
    EXPECT_STREQ(xml.GetLastErrorMessage(), "Error opening file");
    WriteFile(temp_.Path() / "empty.xml", "");
    EXPECT_FALSE(xml.LoadFromFile("empty.xml"));
    EXPECT_STREQ(xml.GetLastErrorMessage(), "File is empty");
    // The tags take 3 and 4 characters, hence the 7: the file is exactly 4 MiB, the largest size
    // accepted. The added space in over.xml makes it one byte too long.
    std::string big = "<A>" + std::string(4194304 - 7, ' ') + "</A>";
    ASSERT_EQ(big.size(), 4194304u);
    WriteFile(temp_.Path() / "limit.xml", big);
    EXPECT_TRUE(xml.LoadFromFile("limit.xml"));
    WriteFile(temp_.Path() / "over.xml", big + " ");
    EXPECT_FALSE(xml.LoadFromFile("over.xml"));
    EXPECT_STREQ(xml.GetLastErrorMessage(), "File too large");

    // The archive does not exist yet. Naming it is no error; the load reports it, and the same
    // setting works once the file is written below, so the archive is looked for at load time.
    CPaintManagerUI::SetResourceZip("nc.zip");
    EXPECT_FALSE(xml.LoadFromFile("a.xml"));
    EXPECT_STREQ(xml.GetLastErrorMessage(), "Error opening zip file");
    ASSERT_TRUE(WriteZip(temp_.Path() / "nc.zip", {{"a.xml", "<A/>"}, {"e.xml", ""}, {"skin/b.xml", "<B/>"}}));
    EXPECT_TRUE(xml.LoadFromFile("a.xml"));
    // A backslash in the asked name finds the entry stored with a slash.
    EXPECT_TRUE(xml.LoadFromFile("skin\\b.xml"));
    // The same reader has loaded several files by now; the root is that of the latest one.
    EXPECT_STREQ(xml.GetRoot().GetName(), "B");
    EXPECT_FALSE(xml.LoadFromFile("c.xml"));
    EXPECT_STREQ(xml.GetLastErrorMessage(), "Could not find ziped file");
    // An empty entry is reported like an empty file in the folder, not like a missing entry.
    EXPECT_FALSE(xml.LoadFromFile("e.xml"));
    EXPECT_STREQ(xml.GetLastErrorMessage(), "File is empty");
}

}  // namespace
}  // namespace uitktest

namespace uitktest {
namespace {

// Opening and closing tags balance, so the markup is valid and must build. Depth has to be limited
// by leaving out the inner levels, not by failing.
TEST_F(MarkupTest, DeeplyNestedSkinBuildsWithoutExhaustingTheStack) {
    std::string xml = "<Window>";
    for (int i = 0; i < 100000; ++i) xml += "<VerticalLayout>";
    for (int i = 0; i < 100000; ++i) xml += "</VerticalLayout>";
    xml += "</Window>";
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(xml.c_str(), nullptr, nullptr, &pm);
    ASSERT_NE(root, nullptr);
    int depth = 0;
    // Follows the first child in a loop and counts each control, including the last one, which has
    // no items.
    for (CControlUI* c = root; c; ++depth) {
        auto* box = static_cast<CContainerUI*>(c->GetInterface(DUI_CTR_CONTAINER));
        c = box && box->GetCount() > 0 ? box->GetItemAt(0) : nullptr;
    }
    EXPECT_LE(depth, 260);
    // The root was never attached to the manager, so the test has to delete it.
    delete root;
}

}  // namespace
}  // namespace uitktest
