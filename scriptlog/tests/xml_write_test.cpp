/*
 * Checks changing a tree through the XML handle interface, mostly by comparing its compact
 * serialisation with an expected string. Each test starts from a fresh root with the children a, b
 * and c. Elements made by XMLNewElementPtr belong to the test: inserting or replacing copies them
 * into the tree, so each is deleted separately while the tree is freed by XMLParseClose. Calls
 * that do not apply are checked by showing that the text stays the same.
 */
#include <string>

#include <gtest/gtest.h>

#include "scriptlog/scriptlog.h"

namespace {

std::string Compact(void* node) {
    void* out = XMLSaveToStrOpen();
    const char* text = XMLSaveToStrProcess(node, out);
    // The copy must be made before the close, because text points into the string owned by out.
    std::string copy = text ? text : "(null)";
    XMLSaveToStrClose(out);
    return copy;
}

class XmlWrite : public testing::Test {
protected:
    void SetUp() override {
        // The printer writes an empty element with a space before the slash, so a/ in this input
        // appears as a / in the expected texts.
        m_doc = XMLParseOpenFromStr("<root><a/><b/><c/></root>");
        ASSERT_NE(m_doc, nullptr);
        m_root = XMLGetRootElement(m_doc, "root");
    }
    void TearDown() override { XMLParseClose(&m_doc); }
    // Looks the child up anew on each call, so it stays usable after a replacement or removal has
    // freed an earlier node.
    void* Child(const char* name) { return XMLGetFirstChildElement(m_root, name); }

    void* m_doc = nullptr;
    void* m_root = nullptr;
};

TEST_F(XmlWrite, AttributesAreChangedInPlaceOrAddedAtTheEnd) {
    void* a = Child("a");
    XMLSetElementAttributes8(a, "s", "one");
    XMLSetElementAttributel32(a, "l", -12);
    XMLSetElementAttributes8(a, "s", "two");  // keeps its place
    XMLSetElementAttributef32(a, "f", 2.5f);
    XMLSetElementAttributed64(a, "d", 1.0 / 3);
    XMLSetElementAttributef32Prs(a, "p2", 1.5f, 2);
    XMLSetElementAttributef32Prs(a, "p0", 1.5f, 0);   // 0 means six decimals, not none
    XMLSetElementAttributef32Prs(a, "pn", 1.5f, -3);  // a negative precision as well
    XMLSetElementAttributes8(a, "n", nullptr);        // nothing
    // A value containing a double quote is printed between single quotes, with its special
    // characters escaped.
    XMLSetElementAttributes8(a, "q", "<\"&'>");
    EXPECT_EQ(Compact(a),
              "<a s=\"two\" l=\"-12\" f=\"2.500000\" d=\"0.333333\" p2=\"1.50\" p0=\"1.500000\" "
              "pn=\"1.500000\" q='&lt;&quot;&amp;&apos;&gt;' />");
    // Escaping belongs to printing only; the tree holds the plain value.
    EXPECT_STREQ(XMLGetElementAttributes8(a, "q"), "<\"&'>");
}

TEST_F(XmlWrite, AttributeWritersIgnoreNullsAndDocuments) {
    XMLSetElementAttributes8(nullptr, "x", "1");
    XMLSetElementAttributel32(Child("a"), nullptr, 1);
    XMLSetElementAttributef32(nullptr, "x", 1);
    XMLSetElementAttributef32Prs(nullptr, "x", 1, 2);
    XMLSetElementAttributed64(nullptr, "x", 1);
    // The document handle is not null, but it does not convert to an element, so nothing is set.
    XMLSetElementAttributel32(m_doc, "x", 1);
    EXPECT_EQ(Compact(m_doc), "<root><a /><b /><c /></root>");
}

TEST_F(XmlWrite, HugeValuesAndPrecisionsFitTheirText) {
    void* a = Child("a");
    XMLSetElementAttributed64(a, "big", 1.7e308);
    // The precision is cut to 340 decimals, which keeps the text within the formatting buffer.
    XMLSetElementAttributef32Prs(a, "many", 0.1f, 100000);
    // 1.7e308 has 309 digits before the point; the point and six decimals add 7.
    EXPECT_EQ(std::string(XMLGetElementAttributes8(a, "big")).size(), 309u + 7u);
    // The float nearest 0.1 is widened to double before printing, so its rounding error shows from
    // the ninth decimal on.
    EXPECT_TRUE(std::string(XMLGetElementAttributes8(a, "many")).starts_with("0.100000001490116"));
}

TEST_F(XmlWrite, NewElementsAreFreeAndInsertedAsCopies) {
    EXPECT_EQ(XMLNewElementPtr(nullptr, "t"), nullptr);
    void* n = XMLNewElementPtr("n", "text");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(Compact(n), "<n>text</n>");
    XMLInsertElement(m_root, nullptr, n);         // at the end
    XMLInsertElement(m_root, Child("a"), n);      // right after a
    XMLSetElementAttributes8(n, "changed", "1");  // the copies stay as they were
    EXPECT_EQ(Compact(m_root), "<root><a /><n>text</n><b /><c /><n>text</n></root>");
    XMLDelElementPtr(&n);
    // Unlike XMLParseClose, the delete call does not null the handle, so n must not be used from
    // here on.
    EXPECT_NE(n, nullptr);  // left as it was

    void* bare = XMLNewElementPtr("bare", nullptr);
    EXPECT_EQ(Compact(bare), "<bare />");
    XMLDelElementPtr(&bare);
    XMLDelElementPtr(nullptr);
    void* none = nullptr;
    XMLDelElementPtr(&none);
}

TEST_F(XmlWrite, InsertionsThatDoNotApplyChangeNothing) {
    void* other = XMLParseOpenFromStr("<o><foreign/></o>");
    // This element's parent is the root of the other document, so it cannot mark a place under
    // m_root.
    void* foreign = XMLGetFirstChildElement(XMLGetRootElement(other, "o"), "foreign");
    void* n = XMLNewElementPtr("n", nullptr);
    XMLInsertElement(m_root, foreign, n);      // after-child of another parent
    XMLInsertElement(m_root, nullptr, other);  // a document
    XMLInsertElement(nullptr, nullptr, n);
    XMLInsertElement(m_root, nullptr, nullptr);
    XMLInsertElementAsCDATA(m_root, foreign, n);
    XMLInsertElementAsCDATA(nullptr, nullptr, n);
    XMLInsertElementAsCDATA(m_root, nullptr, nullptr);
    EXPECT_EQ(Compact(m_doc), "<root><a /><b /><c /></root>");
    XMLDelElementPtr(&n);
    XMLParseClose(&other);
}

TEST_F(XmlWrite, CDataWrapsTheCompactSerialisation) {
    void* n = XMLNewElementPtr("n", "t");
    XMLSetElementAttributel32(n, "a", 1);
    // b was empty, so the CDATA becomes its first child, which is what lets XMLGetElementText
    // return it below.
    XMLInsertElementAsCDATA(Child("b"), nullptr, n);
    XMLInsertElementAsCDATA(m_root, Child("a"), n);
    EXPECT_EQ(Compact(Child("b")), "<b><![CDATA[<n a=\"1\">t</n>]]></b>");
    EXPECT_STREQ(XMLGetElementText(Child("b")), "<n a=\"1\">t</n>");
    EXPECT_EQ(Compact(m_root),
              "<root><a /><![CDATA[<n a=\"1\">t</n>]]><b><![CDATA[<n a=\"1\">t</n>]]></b><c /></root>");
    // The wrapped text parses again into the element.
    void* inner = XMLParseOpenFromStr(XMLGetElementText(Child("b")));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(Compact(inner), "<n a=\"1\">t</n>");
    XMLParseClose(&inner);
    XMLDelElementPtr(&n);
}

TEST_F(XmlWrite, ReplaceAndRemoveOnlyTheirParentsChildren) {
    void* n = XMLNewElementPtr("n", nullptr);
    // The old b is freed and a copy of n takes its place between a and c.
    XMLReplaceChildElement(m_root, Child("b"), n);
    EXPECT_EQ(Compact(m_root), "<root><a /><n /><c /></root>");
    XMLReplaceChildElement(Child("a"), Child("c"), n);  // c is not a child of a
    XMLReplaceChildElement(m_root, nullptr, n);
    XMLReplaceChildElement(m_root, Child("c"), nullptr);
    XMLReplaceChildElement(nullptr, Child("c"), n);
    EXPECT_EQ(Compact(m_root), "<root><a /><n /><c /></root>");

    // c exists but its parent is the root, not a, so the call changes nothing.
    XMLRemoveChildElement(Child("a"), Child("c"));
    XMLRemoveChildElement(nullptr, Child("c"));
    XMLRemoveChildElement(m_root, nullptr);
    EXPECT_EQ(Compact(m_root), "<root><a /><n /><c /></root>");
    XMLRemoveChildElement(m_root, Child("n"));
    EXPECT_EQ(Compact(m_root), "<root><a /><c /></root>");
    // The tree only ever held a copy of n, so the original is still freed here.
    XMLDelElementPtr(&n);
}

}  // namespace
