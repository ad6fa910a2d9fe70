/*
 * Checks reading through the XML handle interface against one small document, parsed from a string
 * before each test. SetUp keeps the document and its root as opaque handles; the tests go on from
 * these by element name or sibling and compare names, texts and attribute values. TearDown closes
 * the document and frees its whole tree, so a handle taken from it is good only within its own
 * test. The cases also pin down what missing names, malformed numbers and null arguments give.
 */
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "scriptlog/scriptlog.h"

namespace {

class XmlRead : public testing::Test {
protected:
    void SetUp() override {
        // The root's attributes supply the conversion cases: "abc" has no digits, "12xyz" has
        // trailing letters, and "1e50" fits a double but not a float.
        m_doc = XMLParseOpenFromStr(
            "<?xml version=\"1.0\"?>"
            "<!-- leading comment -->"
            "<root i=\"42\" neg=\"-7\" bad=\"abc\" lead=\"12xyz\" f=\"1.5\" big=\"1e50\" d=\"2.25\" s=\"text\">"
            "<x n=\"1\"/>loose text<y>inner</y><!-- c --><x n=\"3\"/>"
            "<t>hello</t><cd><![CDATA[a<b>&c]]></cd><mixed><z/>after</mixed><empty/>"
            "</root>");
        // A fatal failure here keeps the test body from running on a null handle. TearDown still
        // runs, which is fine because XMLParseClose accepts a pointer to null.
        ASSERT_NE(m_doc, nullptr);
        m_root = XMLGetRootElement(m_doc, "root");
        ASSERT_NE(m_root, nullptr);
    }
    void TearDown() override { XMLParseClose(&m_doc); }
    void* Child(const char* name) { return XMLGetFirstChildElement(m_root, name); }

    void* m_doc = nullptr;
    void* m_root = nullptr;
};

TEST_F(XmlRead, RootElementByNameOrAnyName) {
    EXPECT_EQ(XMLGetRootElement(m_doc, nullptr), m_root);
    EXPECT_EQ(XMLGetRootElement(m_doc, "other"), nullptr);
    EXPECT_EQ(XMLGetRootElement(m_doc, "ROOT"), nullptr);  // case-sensitive
    EXPECT_EQ(XMLGetFirstChildElement(m_doc, "root"), m_root);
    EXPECT_STREQ(XMLGetEleName(m_root), "root");
    EXPECT_STREQ(XMLGetEleName(m_doc), "");  // a document parsed from a text has no file name
}

TEST_F(XmlRead, WalksElementsSkippingTextsAndComments) {
    std::string names;
    // A null name matches an element of any name. The loose text and the comment are sibling nodes
    // too, but the walk steps over them.
    for (void* e = XMLGetFirstChildElement(m_root, nullptr); e != nullptr; e = XMLGetNextSiblingElement(e)) {
        names += XMLGetEleName(e);
        names += ' ';
    }
    EXPECT_EQ(names, "x y x t cd mixed empty ");
    void* x = Child("x");
    EXPECT_STREQ(XMLGetElementAttributes8(x, "n"), "1");
    // Two steps from the first x and one step from y both reach the second x. Equal pointers show
    // that a handle is the node itself, not a wrapper made per call.
    EXPECT_EQ(XMLGetNextSiblingElement(XMLGetNextSiblingElement(x)), XMLGetNextSiblingElement(Child("y")));
    EXPECT_EQ(Child("nothing"), nullptr);
    EXPECT_EQ(XMLGetFirstChildElement(x, nullptr), nullptr);
}

TEST_F(XmlRead, ElementTextIsTheFirstChildWhenItIsText) {
    EXPECT_STREQ(XMLGetElementText(Child("t")), "hello");
    EXPECT_STREQ(XMLGetElementText(Child("cd")), "a<b>&c");  // CDATA counts as text
    EXPECT_EQ(XMLGetElementText(Child("mixed")), nullptr);   // first child is an element
    EXPECT_EQ(XMLGetElementText(Child("empty")), nullptr);
    // The root's first child is the element x, so the loose text further on is not considered.
    EXPECT_EQ(XMLGetElementText(m_root), nullptr);
}

TEST_F(XmlRead, AttributesAsTextAndNumbers) {
    EXPECT_STREQ(XMLGetElementAttributes8(m_root, "s"), "text");
    EXPECT_EQ(XMLGetElementAttributes8(m_root, "S"), nullptr);
    EXPECT_EQ(XMLGetElementAttributes8(m_doc, "s"), nullptr);  // a document has no attributes

    struct {
        const char* name;
        s32 result;
        l32 value;  // after starting from 99
    } l32Cases[] = {{"i", 1, 42}, {"neg", 1, -7}, {"bad", 1, 0}, {"lead", 1, 12}, {"missing", 0, 99}};
    // A result of 1 means that the attribute exists, not that it held a number: "abc" gives 1 and
    // stores 0, and "12xyz" stores 12. Only the missing attribute leaves the 99 in place.
    for (const auto& c : l32Cases) {
        l32 value = 99;
        EXPECT_EQ(XMLGetElementAttributel32(m_root, c.name, &value), c.result) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }

    f32 f = 9.0f;
    EXPECT_EQ(XMLGetElementAttributef32(m_root, "f", &f), 1);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(XMLGetElementAttributef32(m_root, "big", &f), 1);
    EXPECT_TRUE(std::isinf(f));
    f = 9.0f;
    EXPECT_EQ(XMLGetElementAttributef32(m_root, "missing", &f), 0);
    EXPECT_EQ(f, 9.0f);

    f64 d = 9.0;
    EXPECT_EQ(XMLGetElementAttributed64(m_root, "d", &d), 1);
    EXPECT_EQ(d, 2.25);
    EXPECT_EQ(XMLGetElementAttributed64(m_root, "missing", &d), 0);
    EXPECT_EQ(d, 0.0);  // the f64 getter stores 0.0 for a missing attribute
}

TEST_F(XmlRead, NullArgumentsGiveNullOrZero) {
    l32 l = 5;
    f32 f = 5;
    f64 d = 5;
    EXPECT_EQ(XMLGetRootElement(nullptr, "root"), nullptr);
    EXPECT_EQ(XMLGetNextSiblingElement(nullptr), nullptr);
    EXPECT_EQ(XMLGetEleName(nullptr), nullptr);
    EXPECT_EQ(XMLGetElementText(nullptr), nullptr);
    EXPECT_EQ(XMLGetElementAttributes8(nullptr, "i"), nullptr);
    EXPECT_EQ(XMLGetElementAttributes8(m_root, nullptr), nullptr);
    EXPECT_EQ(XMLGetElementAttributel32(nullptr, "i", &l), 0);
    EXPECT_EQ(XMLGetElementAttributel32(m_root, nullptr, &l), 0);
    EXPECT_EQ(XMLGetElementAttributel32(m_root, "i", nullptr), 0);
    EXPECT_EQ(XMLGetElementAttributef32(m_root, "f", nullptr), 0);
    EXPECT_EQ(XMLGetElementAttributef32(nullptr, "f", &f), 0);
    EXPECT_EQ(XMLGetElementAttributed64(m_root, "d", nullptr), 0);
    EXPECT_EQ(XMLGetElementAttributed64(nullptr, "d", &d), 0);
    // The failed calls returned before writing, so both presets survive. By now d holds 0.0, since
    // the f64 getter writes even when the element is null.
    EXPECT_EQ(l, 5);
    EXPECT_EQ(f, 5);
}

}  // namespace
