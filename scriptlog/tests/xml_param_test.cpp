/*
 * Looks up named, typed parameters with XMLGetParamValue and checks three things for each call:
 * the result, the message printed and what was written to the caller's buffer. A table of cases
 * runs over one XML text, parsed anew for each case, and a second test covers missing sections and
 * null arguments. Messages are compared byte for byte, so they must stay in their encoding.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "scriptlog/scriptlog.h"
#include "scriptlog/tests/scriptlog_test_support.h"

namespace {

using scriptlog_test::Stdout;

// GBK messages.
const std::string kBadArgs = "\xca\xe4\xc8\xeb\xb2\xce\xca\xfd\xb4\xed\xce\xf3.\n";
// Split in two because a hex escape takes in every hex digit that follows: joined, \xbd would
// swallow the "Ba" of BaseInfo.
const std::string kNoSection =
    "\xce\xb4\xd5\xd2\xb5\xbd"
    "BaseInfo\xb1\xea\xc7\xa9.\n";
const std::string kNoValue = "Value\xb1\xea\xc7\xa9\xce\xb4\xd5\xd2\xb5\xbd\n";
// Has no line end, since the cases append the rejected type in quotes and then the newline.
const std::string kBadType = "\xb2\xbb\xd6\xa7\xb3\xd6\xb5\xc4\xc0\xe0\xd0\xcd";

// The order of the elements matters: "before" stands ahead of the first ParaInfo, one ParaInfo has
// no name and must be passed over, and "width" occurs in both sections with different values.
constexpr const char kParams[] =
    "<Params>"
    " <BaseInfo>"
    "  <Other name=\"before\"/>"
    "  <ParaInfo name=\"width\" type=\"Int\"><Value>352</Value></ParaInfo>"
    "  <Other name=\"sibling\" type=\"Int\"><Value>5</Value></Other>"
    "  <ParaInfo type=\"Int\"><Value>1</Value></ParaInfo>"
    "  <ParaInfo name=\"mode\" type=\"List\"><Value>-2</Value></ParaInfo>"
    "  <ParaInfo name=\"ratio\" type=\"Double\"><Value>0.75</Value></ParaInfo>"
    "  <ParaInfo name=\"lower\" type=\"int\"><Value>1</Value></ParaInfo>"
    "  <ParaInfo name=\"untyped\"><Value>1</Value></ParaInfo>"
    "  <ParaInfo name=\"novalue\" type=\"Int\"/>"
    "  <ParaInfo name=\"empty\" type=\"Int\"><Value/></ParaInfo>"
    " </BaseInfo>"
    " <AdvancedInfo>"
    "  <ParaInfo name=\"thresh\" type=\"Double\"><Value>12.5</Value></ParaInfo>"
    "  <ParaInfo name=\"width\" type=\"Int\"><Value>999</Value></ParaInfo>"
    " </AdvancedInfo>"
    "</Params>";

constexpr double kPreset = 123.0;

struct ParamCase {
    const char* name;
    // 1 does not mean that the parameter was found: "absent" also gives 1 and leaves the buffer
    // alone. 0 comes with a printed message.
    s32 result;
    enum { kInt, kDouble, kUnchanged } read;
    double value;
    std::string message;
};

class GetParamValue : public testing::TestWithParam<ParamCase> {};

// gtest finds this by argument type and shows the case name in its output instead of raw bytes.
void PrintTo(const ParamCase& c, std::ostream* os) { *os << c.name; }

TEST_P(GetParamValue, ReadsTypedParameters) {
    const ParamCase& c = GetParam();
    void* doc = XMLParseOpenFromStr(kParams);
    void* params = XMLGetRootElement(doc, "Params");
    // Eight bytes hold either type: an Int fills the first four, a Double all of them.
    f64 out = kPreset;
    s32 result = 0;
    EXPECT_EQ(Stdout([&] { result = XMLGetParamValue(params, c.name, &out); }), c.message);
    EXPECT_EQ(result, c.result);
    s32 asInt;
    // Copying the bytes reads the integer without breaking the aliasing rules.
    std::memcpy(&asInt, &out, sizeof asInt);
    switch (c.read) {
        case ParamCase::kInt: {
            EXPECT_EQ(asInt, static_cast<s32>(c.value));
            f64 preset = kPreset;  // the other four bytes of the f64 are left as they were
            EXPECT_EQ(std::memcmp(reinterpret_cast<char*>(&out) + 4, reinterpret_cast<char*>(&preset) + 4, 4), 0);
            break;
        }
        case ParamCase::kDouble: EXPECT_EQ(out, c.value); break;
        case ParamCase::kUnchanged: EXPECT_EQ(out, kPreset); break;
    }
    XMLParseClose(&doc);
}

// An empty Value element reads as 0, while a missing one is an error and leaves the buffer alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetParamValue,
    testing::Values(ParamCase{"width", 1, ParamCase::kInt, 352, ""},  // BaseInfo wins
                    ParamCase{"sibling", 1, ParamCase::kInt, 5, ""},  // walk covers any sibling name
                    ParamCase{"mode", 1, ParamCase::kInt, -2, ""}, ParamCase{"ratio", 1, ParamCase::kDouble, 0.75, ""},
                    ParamCase{"thresh", 1, ParamCase::kDouble, 12.5, ""},  // AdvancedInfo only
                    ParamCase{"absent", 1, ParamCase::kUnchanged, 0, ""},
                    ParamCase{"before", 1, ParamCase::kUnchanged, 0, ""},  // before the first ParaInfo
                    ParamCase{"empty", 1, ParamCase::kInt, 0, ""},
                    ParamCase{"lower", 0, ParamCase::kUnchanged, 0, kBadType + "'int'\n"},  // exact type names
                    ParamCase{"untyped", 0, ParamCase::kUnchanged, 0, kBadType + "''\n"},
                    ParamCase{"novalue", 0, ParamCase::kUnchanged, 0, kNoValue}));

TEST(XMLGetParamValue, MissingSectionsAndArguments) {
    void* onlyBase = XMLParseOpenFromStr(
        "<P><BaseInfo><ParaInfo name=\"w\" type=\"Int\"><Value>7</Value></ParaInfo></BaseInfo></P>");
    void* p = XMLGetRootElement(onlyBase, "P");
    f64 out = kPreset;
    s32 result = -1;
    EXPECT_EQ(Stdout([&] { result = XMLGetParamValue(p, "w", &out); }), "");  // found before AdvancedInfo is needed
    EXPECT_EQ(result, 1);
    s32 asInt;
    std::memcpy(&asInt, &out, sizeof asInt);
    EXPECT_EQ(asInt, 7);
    // The name is not in BaseInfo and there is no AdvancedInfo to go on to, so the call fails,
    // with the same text as for a missing BaseInfo. With both sections present, an unknown name
    // gives 1.
    EXPECT_EQ(Stdout([&] { result = XMLGetParamValue(p, "other", &out); }), kNoSection);
    EXPECT_EQ(result, 0);
    XMLParseClose(&onlyBase);

    void* noBase = XMLParseOpenFromStr("<P><AdvancedInfo/></P>");
    EXPECT_EQ(Stdout([&] { result = XMLGetParamValue(XMLGetRootElement(noBase, "P"), "w", &out); }), kNoSection);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Stdout([&] { result = XMLGetParamValue(nullptr, "w", &out); }), kBadArgs);
    EXPECT_EQ(result, 0);
    // This tree has no BaseInfo either, yet the argument message is expected: nulls are checked
    // before the sections are looked up.
    EXPECT_EQ(Stdout([&] { result = XMLGetParamValue(noBase, nullptr, &out); }), kBadArgs);
    EXPECT_EQ(Stdout([&] { result = XMLGetParamValue(noBase, "w", nullptr); }), kBadArgs);
    XMLParseClose(&noBase);
}

}  // namespace
