// Control data exchange: the parser, each exchange in both directions, the IP checks and the
// resolution texts.
#include <cstring>

#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "uikit_test_support.h"

namespace uikittest {
namespace {

// Values move between variables and the controls of one real window built from this skin. The
// fixture opens the window and points dx at its paint manager; a zero bSave writes the variable
// into the control, and 1 reads the control back into the variable. A value that is refused, or a
// control that is not found, leaves the variable as it was. The parser, resolution and token tests
// need no window. Items c1 and c2 share userdata 7 so that a search with two matches can be
// checked.
const char kPage[] =
    "<Window size=\"400,300\"><VerticalLayout>"
    "<Edit name=\"num\"/><Edit name=\"text\"/><Edit name=\"hidden\" visible=\"false\"/>"
    "<Label name=\"label\"/>"
    "<Combo name=\"combo\"><ListLabelElement name=\"c0\" userdata=\"3\" text=\"three\"/>"
    "<ListLabelElement name=\"c1\" userdata=\"7\" text=\"seven\"/><ListLabelElement name=\"c2\" userdata=\"7\" "
    "text=\"seven again\"/></Combo>"
    "<CheckButton name=\"check\"/>"
    "<RadioButton name=\"r1\" group=\"g\"/><RadioButton name=\"r2\" group=\"g\"/>"
    "<DateTimeCtrl name=\"time\" width=\"120\"/>"
    "<IPAddress name=\"ip\" width=\"120\"/>"
    "</VerticalLayout></Window>";

class DataExchangeTest : public UikitTest {
protected:
    // The base fixture is set up first, and dx then borrows the paint manager of the open window,
    // so dx is usable only while wnd lives. The tests begin with bSave at zero, the direction from
    // variable to control.
    void SetUp() override {
        UikitTest::SetUp();
        wnd = std::make_unique<TestWnd>(kPage);
        ASSERT_TRUE(wnd->Open());
        dx.pManager = &wnd->m_PaintManager;
    }
    // The window goes before the base fixture is torn down, the reverse of SetUp.
    void TearDown() override {
        wnd.reset();
        UikitTest::TearDown();
    }
    void SetText(const char* name, const char* text) { wnd->m_PaintManager.FindControl(name)->SetText(text); }
    std::string Text(const char* name) { return ua::GetText(*wnd, name); }
    std::unique_ptr<TestWnd> wnd;
    TDataExchange dx;
};

// Blanks around the number are skipped, and text with nothing but blanks reads as 0 and succeeds.
// Anything left after the number fails the whole parse, as in "4x" or "1 2". The format sets the
// range: "%su" takes 65535 and refuses 65536, while "%sd" ends at -32768 and 32767.
TEST(SimpleScanfTest, ParsesOneDecimalBetweenBlanks) {
    struct Case {
        const char* text;
        const char* format;
        bool ok;
        int64_t value;
    } cases[] = {
        {" 42\t", "%u", true, 42},
        {"-1", "%u", false, 0},
        {"4x", "%u", false, 0},
        {"", "%u", true, 0},
        {"   ", "%d", true, 0},
        {"-17", "%d", true, -17},
        {"4294967295", "%lu", true, 4294967295LL},
        {"4294967296", "%u", false, 0},
        {"2147483648", "%d", false, 0},
        {"-2147483648", "%ld", true, -2147483648LL},
        {"65535", "%su", true, 65535},
        {"65536", "%su", false, 0},
        {"-1", "%su", false, 0},
        {"-32768", "%sd", true, -32768},
        {"-32769", "%sd", false, 0},
        {"32768", "%sd", false, 0},
        {"1 2", "%d", false, 0},
        {"+5", "%d", true, 5},
    };
    for (const Case& c : cases) {
        // The start value is a marker: it shows both that a failed parse stores nothing and how
        // many bits a successful one writes.
        uint32_t v = 0xDEADBEEF;
        bool half = c.format[1] == 's';
        EXPECT_EQ(SimpleScanf(c.text, c.format, &v), c.ok) << c.text << " " << c.format;
        if (!c.ok) {
            EXPECT_EQ(v, 0xDEADBEEFu) << c.text;  // nothing stored on failure
        } else if (half) {
            // Only the low half counts here. For "-32768" with "%sd" v becomes 0xDEAD8000, whose
            // low 16 bits read as int16_t give -32768.
            EXPECT_EQ(int64_t(c.format[2] == 'u' ? int64_t(uint16_t(v)) : int64_t(int16_t(v))), c.value) << c.text;
            EXPECT_EQ(v >> 16, 0xDEADu) << "only 16 bits are stored";
        } else {
            // The signed formats have their 'd' at index 1 ("%d") or index 2 ("%ld"). The same 32
            // bits must be widened by sign for them: 0x80000000 is -2147483648 as int32_t but
            // 2147483648 as uint32_t.
            EXPECT_EQ(c.format[1] == 'd' || c.format[2] == 'd' ? int64_t(int32_t(v)) : int64_t(v), c.value) << c.text;
        }
    }
}

TEST_F(DataExchangeTest, NumbersMoveBothWaysAndRefusedValuesStay) {
    uint8_t b = 7;
    int32_t i = -5;
    uint32_t u = 3000000000u, dw = 4000000000u;
    uint16_t w = 9;
    // bSave is still zero, so these calls write the variables into the edit.
    ExchangeByte(&dx, "num", b);
    EXPECT_EQ(Text("num"), "7");
    ExchangeInt(&dx, "num", i);
    EXPECT_EQ(Text("num"), "-5");
    // Large unsigned values show as themselves, not negative.
    ExchangeUInt(&dx, "num", u);
    EXPECT_EQ(Text("num"), "3000000000");
    ExchangeDword(&dx, "num", dw);
    EXPECT_EQ(Text("num"), "4000000000");
    dx.bSave = 1;
    struct Case {
        const char* text;
        uint8_t byte;
        int32_t i;
        uint32_t u;
        uint16_t w;
    } cases[] = {
        {"300", 7, 300, 300, 300},     {"255", 255, 255, 255, 255},    {"70000", 7, 70000, 3000000000u, 9},
        {"-3", 7, -3, 3000000000u, 9}, {"abc", 7, -5, 3000000000u, 9},
    };
    // Each row sets the variables back first, so an expected value equal to the start value means
    // that the text was refused. "300" is too big for the byte, which stays 7, and reaches the
    // other three. "70000" reaches only i: u keeps 3000000000 just as w keeps 9, while
    // ExchangeDword below takes the full 32 bits.
    for (const Case& c : cases) {
        b = 7, i = -5, u = 3000000000u, w = 9;
        SetText("num", c.text);
        ExchangeByte(&dx, "num", b);
        ExchangeInt(&dx, "num", i);
        ExchangeUInt(&dx, "num", u);
        ExchangeWord(&dx, "num", w);
        EXPECT_EQ(b, c.byte) << c.text;
        EXPECT_EQ(i, c.i) << c.text;
        EXPECT_EQ(u, c.u) << c.text;
        EXPECT_EQ(w, c.w) << c.text;
    }
    SetText("num", "4294967295");
    ExchangeDword(&dx, "num", dw);
    EXPECT_EQ(dw, 4294967295u);
    // A missing control changes nothing and finds nothing.
    TDataExchange fresh{1, &wnd->m_PaintManager, nullptr, 0};
    ExchangeInt(&fresh, "nothing", i);
    // bFound began at 0 and stays 0, which is how a caller learns that the name matched no
    // control.
    EXPECT_EQ(fresh.bFound, 0);
    // A null exchange is accepted; the call just has to return.
    ExchangeInt(nullptr, "num", i);
}

TEST_F(DataExchangeTest, EditTextIsCutWithoutSplittingADoubleByteCharacter) {
    // Two GBK characters and "a".
    SetText("text",
            "\xC4\xEA\xD4\xC2"
            "a");
    dx.bSave = 1;
    char five[5];
    // The filler makes sure that the terminator was written by the exchange and was not a zero
    // already in the buffer.
    memset(five, 'z', sizeof five);
    // Five bytes hold both characters (4 bytes) and the terminator, so only "a" is dropped.
    ExchangeEditText(&dx, "text", five, sizeof five);
    EXPECT_STREQ(five, "\xC4\xEA\xD4\xC2");
    char four[4];
    memset(four, 'z', sizeof four);
    // Four bytes leave room for three of text, which would cut the second character in half. The
    // copy stops after the first one, at 2 bytes.
    ExchangeEditText(&dx, "text", four, sizeof four);
    EXPECT_STREQ(four, "\xC4\xEA");
    char big[16];
    ExchangeEditText(&dx, "text", big, sizeof big);
    // The literal is split because 'a' is a hexadecimal digit: written together, the escape \xC2
    // would take it in and no longer mean one byte.
    EXPECT_STREQ(big,
                 "\xC4\xEA\xD4\xC2"
                 "a");
    // Back to writing into the controls, from a char array and then from a std::string.
    dx.bSave = 0;
    char src[] = "plain";
    ExchangeEditText(&dx, "text", src, sizeof src);
    EXPECT_EQ(Text("text"), "plain");
    std::string s = "std";
    ExchangeString(&dx, "label", s);
    EXPECT_EQ(Text("label"), "std");
}

TEST_F(DataExchangeTest, ComboCheckRadioAndTime) {
    auto* combo = static_cast<CComboUI*>(wnd->m_PaintManager.FindControl("combo"));
    uint8_t v = 7;
    // Both c1 and c2 carry 7, and the later one, index 2, ends up selected. SelectComboTag differs
    // here, as it takes the first match.
    ExchangeComboData(&dx, "combo", v);
    EXPECT_EQ(combo->GetCurSel(), 2);  // the last matching item stays selected
    v = 9;
    ExchangeComboData(&dx, "combo", v);
    EXPECT_EQ(combo->GetCurSel(), 2);  // no item carries 9: unchanged
    combo->SelectItem(0);
    dx.bSave = 1;
    // Index 0 has userdata 3, so the 9 left in v from the refused selection is replaced by 3.
    ExchangeComboData(&dx, "combo", v);
    EXPECT_EQ(v, 3);
    dx.bSave = 0;
    bool checked = true;
    ExchangeCheck(&dx, "check", checked);
    EXPECT_TRUE(static_cast<CCheckButtonUI*>(wnd->m_PaintManager.FindControl("check"))->GetCheck());
    // A radio button stands for the number in its tag, and the skin sets none, so the tags are
    // given here.
    wnd->m_PaintManager.FindControl("r1")->SetTag(1);
    wnd->m_PaintManager.FindControl("r2")->SetTag(2);
    uint8_t r = 2;
    // Both buttons of the group exchange the same variable. Each compares its own tag with r, so r
    // = 2 selects r2 and not r1.
    ExchangeRadio(&dx, "r1", r);
    ExchangeRadio(&dx, "r2", r);
    EXPECT_FALSE(ua::IsSelected(*wnd, "r1"));
    EXPECT_TRUE(ua::IsSelected(*wnd, "r2"));
    int64_t t = 1700000000;
    ExchangeTime(&dx, "time", t);
    dx.bSave = 1;
    // The control gets a time 123 seconds later than the one written, so a read that did nothing
    // would leave t at the old value and be noticed.
    static_cast<CDuiTimeCtrl*>(wnd->m_PaintManager.FindControl("time"))->SetTime(1700000123);
    ExchangeTime(&dx, "time", t);
    EXPECT_EQ(t, 1700000123);
    r = 0;
    ExchangeRadio(&dx, "r1", r);  // not selected: unchanged
    EXPECT_EQ(r, 0);
    // When saving, only the selected button writes its tag. r1 leaves r at 0 and r2 then makes it
    // 2, so the order of the calls for a group does not matter.
    ExchangeRadio(&dx, "r2", r);
    EXPECT_EQ(r, 2);
    CEditUI* edit = nullptr;
    // A pointer that is not null and is never followed: only a binding that really stores null can
    // satisfy the check below.
    CComboUI* asCombo = reinterpret_cast<CComboUI*>(1);
    BindEdit(&dx, "num", edit);
    BindCombo(&dx, "check", asCombo);
    EXPECT_TRUE(edit);
    EXPECT_EQ(asCombo, nullptr);  // a control of another kind binds to null
}

// Text under the minimum becomes the minimum and text over the maximum becomes the maximum, so
// "250" in 1 to 100 turns into "100". Empty text counts as under the minimum and becomes "1".
// Equal limits switch the clamp off: "9" stays with 5 and 5.
TEST_F(DataExchangeTest, ClampEditIntKeepsTheTextInRange) {
    struct Case {
        const char* text;
        int min, max;
        const char* expected;
    } cases[] = {{"0", 1, 100, "1"}, {"250", 1, 100, "100"}, {"", 1, 100, "1"}, {"50", 1, 100, "50"}, {"9", 5, 5, "9"}};
    for (const Case& c : cases) {
        SetText("num", c.text);
        ClampEditInt(&dx, "num", c.min, c.max);
        EXPECT_EQ(Text("num"), c.expected) << c.text;
    }
    auto* hidden = static_cast<CEditUI*>(wnd->m_PaintManager.FindControl("hidden"));
    hidden->SetText("999");
    // A hidden edit is number-only after the call, but its text is not clamped: 999 stays although
    // the maximum is 100.
    ClampEditInt(&dx, "hidden", 1, 100);
    EXPECT_TRUE(hidden->IsNumberOnly());
    EXPECT_EQ(ua::GetText(*wnd, "hidden"), "999");
}

// The kind picks the rule, as the error texts show: 1 wants a host address, 3 a multicast address
// and 5 a subnet mask. A rejected host address has its first number moved into range in the
// control (0 to 1, 230 to 223), and a rejected multicast address resets the control to 0.0.0.0. A
// rejected mask or unreadable text leaves the control alone. A mask needs its one bits together at
// the top and at least two of them: 192 is 11000000 and passes, 128 is 10000000 and fails.
TEST_F(DataExchangeTest, IpAddressChecks) {
    auto* ip = static_cast<CDuiIPAddress*>(wnd->m_PaintManager.FindControl("ip"));
    struct Case {
        const char* text;
        int kind;
        bool ok;
        const char* error;
        const char* corrected;  // the control's address after a rejection, or null
    } cases[] = {
        {"0.0.0.0", 1, true, "", nullptr},
        {"127.0.0.1", 1, true, "", nullptr},
        {"0.1.2.3", 1, false, "Not a host address.", "1.1.2.3"},
        {"230.1.1.1", 1, false, "Not a host address.", "223.1.1.1"},
        {"239.1.2.3", 3, true, "", nullptr},
        {"10.1.2.3", 3, false, "Not a multicast address.", "0.0.0.0"},
        {"255.255.255.0", 5, true, "", nullptr},
        {"255.0.255.0", 5, false, "Not a subnet mask.", nullptr},
        {"255.255.255.255", 5, true, "", nullptr},
        {"192.0.0.0", 5, true, "", nullptr},
        {"128.0.0.0", 5, false, "Not a subnet mask.", nullptr},
        {"0.0.0.0", 5, false, "Not a subnet mask.", nullptr},
        // Text that does not read as an address is refused, never taken as 255.255.255.255.
        {"not an address", 5, false, "Not a subnet mask.", nullptr},
        {"300.1.1.1", 1, false, "Not a host address.", nullptr},
    };
    for (const Case& c : cases) {
        char error[255];
        // The filler proves that an accepted address also writes the error buffer, making it an
        // empty string.
        memset(error, 'x', sizeof error);
        ip->SetIP(9, 9, 9, 9);
        EXPECT_EQ(CheckIpAddress(ip, c.text, c.kind, error), c.ok) << c.text << " kind " << c.kind;
        EXPECT_STREQ(error, c.error) << c.text;
        EXPECT_EQ(ip->GetIPText().Str(), c.corrected ? c.corrected : "9.9.9.9") << c.text;
    }
    EXPECT_FALSE(CheckIpAddress(nullptr, nullptr, 1, nullptr));
    // The control and the error buffer may both be null, but null address text is refused.
    EXPECT_TRUE(CheckIpAddress(nullptr, "10.0.0.1", 1, nullptr));
}

// Different codes may share a text, as 1100 and 100 do. The tab after 192*128 is part of the
// expected text. A code that is not in the table gives a text ending in the code itself.
TEST(ResolutionTextTest, CodesFromTheProgramTable) {
    EXPECT_STREQ(GetResolutionText(1009), "1280*720");
    EXPECT_STREQ(GetResolutionText(203), "352*288");
    EXPECT_STREQ(GetResolutionText(110), "1920*1080");
    EXPECT_STREQ(GetResolutionText(1100), "432*240");
    EXPECT_STREQ(GetResolutionText(1002), "192*128\t");
    EXPECT_STREQ(GetResolutionText(9999), "\xCE\xB4\xD6\xAA - 9999");
    EXPECT_STREQ(GetResolutionText(100), "432*240");
}

TEST_F(UikitTest, CameraDisplayNameCarriesTheChannelNumberWhenTheNvrNumbersChannels) {
    struct Numbered : FakeNvr {
        bool HasChannelNumbers() const override { return numbered; }
        // Only device 9 has a channel record, with number 3, which shows as the two-digit prefix
        // "03 ".
        bool GetDeviceChannelNumber(int device, int* channel) const override {
            *channel = device == 9 ? 3 : 0;
            return device == 9;
        }
        bool numbered = true;
    } nvr;
    InstallHost(&nvr);
    EXPECT_STREQ(GetCameraDisplayName(9, "Gate", 5), "03 Gate");
    EXPECT_STREQ(GetCameraDisplayName(10, "Yard", 5), "Yard");  // no channel record
    nvr.numbered = false;
    EXPECT_STREQ(GetCameraDisplayName(9, "Gate", 5), "Gate");
    // The result can be null, here for a last argument of 6, so callers have to test it before
    // they print it.
    EXPECT_EQ(GetCameraDisplayName(9, "Gate", 6), nullptr);
    std::string longName(100, 'n');
    nvr.numbered = true;
    // The prefix counts towards the limit: 3 characters of "03 " and 60 of the 100 in the name
    // make 63.
    EXPECT_EQ(strlen(GetCameraDisplayName(9, longName.c_str(), 5)), 63u);  // cut to the buffer
}

TEST(NextTokenTest, SkipsDelimitersAndReturnsTheIndexAfter) {
    char out[16];
    const char data[] = "\r\nab cd\r\n";
    int n = int(strlen(data));
    // The characters of the first argument are each a delimiter, and the blank is not one of them.
    // The token fills indexes 2 to 6, so 7, the index of the delimiter after it, is returned and
    // can be passed back as the next start.
    int i = NextToken("\r\n", data, 0, n, out, sizeof out);
    EXPECT_EQ(i, 7);
    EXPECT_STREQ(out, "ab cd");
    // From 7 on there are only the two delimiters up to the end at 9, so no token is left and the
    // answer is -1.
    EXPECT_EQ(NextToken("\r\n", data, i, n, out, sizeof out), -1);
}

// A loaded language file can hold any text, and a conversion that does not fit the one int passed
// would read a wrong argument. FormatLangInt therefore returns such a text as it stands, without
// formatting it.
TEST_F(UikitTest, LanguageFormatsAreUsedOnlyWhenTheyHoldOneInteger) {
    EXPECT_EQ(FormatLangInt(LangStr(29105), 256), "At most 256 items.");
    ASSERT_TRUE(CPaintManagerUI::LoadLangFile(
        "<Language><String num=\"29105\" text=\"%s of %d\"/><String num=\"236\" text=\"100%% done\"/>"
        "<String num=\"237\" text=\"code %d %d\"/><String num=\"238\" text=\"code %5d%%\"/></Language>",
        3));
    EXPECT_EQ(FormatLangInt(LangStr(29105), 256), "%s of %d");  // a stray %s is not formatted
    // Returned unformatted, the text keeps both percent signs.
    EXPECT_EQ(FormatLangInt(LangStr(236), 1), "100%% done");
    EXPECT_EQ(FormatLangInt(LangStr(237), 1), "code %d %d");
    // One integer is allowed to have a width, and an escaped percent sign beside it does not count
    // as a conversion: 42 is padded to five places and "%%" becomes "%".
    EXPECT_EQ(FormatLangInt(LangStr(238), 42), "code    42%");
    const int missing = 99999;  // a number no table holds, out of the language check's sight
    EXPECT_EQ(FormatLangInt(LangStr(missing), 1), "");
}

}  // namespace
}  // namespace uikittest
