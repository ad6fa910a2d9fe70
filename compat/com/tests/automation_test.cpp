// Automation values: texts, conversions between the types and arrays.
#include <gtest/gtest.h>

#include <cmath>

#include "compat/com/tests/com_test_objects.h"

namespace comtest {
namespace {

using corvane::com::BstrFromUtf8;
using corvane::com::Utf8FromBstr;

TEST(ComAutomation, TextsKeepLengthAndUtf8) {
    // The literal is split because a hex escape takes in every hex digit that follows: the "b" of
    // "ber" would otherwise become part of \xBC.
    BSTR s = BstrFromUtf8(
        "Kamera \xC3\xBC"
        "ber \xE4\xB8\xAD");
    ASSERT_NE(s, nullptr);
    // Lengths count 16-bit units, not UTF-8 bytes: 7 for "Kamera ", 1 for the two-byte sequence, 4
    // for "ber " and 1 for the three-byte one make 13, hence 26 bytes.
    EXPECT_EQ(SysStringLen(s), 13u);
    EXPECT_EQ(SysStringByteLen(s), 26u);
    EXPECT_EQ(Utf8FromBstr(s),
              "Kamera \xC3\xBC"
              "ber \xE4\xB8\xAD");
    const OLECHAR withNul[] = {u'a', 0, u'b'};
    BSTR t = SysAllocStringLen(withNul, 3);
    // The length is stored with the text, so the zero in the middle does not end it. The
    // terminator comes after the counted units, at index 3.
    EXPECT_EQ(SysStringLen(t), 3u);
    EXPECT_EQ(t[3], 0);
    SysFreeString(t);
    SysFreeString(s);
    SysFreeString(nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
}

// Builds a value of a given type from a number. Types other than VT_R8 and VT_BOOL are written
// through lVal, so the number must fit a LONG. A true boolean is stored as VARIANT_TRUE, which is
// -1, and that is why the table expects "-1".
CVariant Num(VARTYPE vt, double v) {
    CVariant x;
    x.vt = vt;
    if (vt == VT_R8)
        x.dblVal = v;
    else if (vt == VT_BOOL)
        x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    else
        x.lVal = static_cast<LONG>(v);
    return x;
}

TEST(ComAutomation, ChangeTypeTable) {
    struct Case {
        CVariant from;
        VARTYPE to;
        HRESULT hr;
        std::string text;  // the result as text when it converted
    };
    // The rows sit on the edges of the rules. Halves round to the even neighbour, so 2.5 gives 2
    // and 3.5 gives 4. Blanks around a number are accepted, but an empty text or a hexadecimal one
    // is a type mismatch. A number that is readable but too large is an overflow instead:
    // 3000000000 is above 2147483647, and 300 is above 255.
    const Case cases[] = {
        {Num(VT_I4, 42), VT_BSTR, S_OK, "42"},
        {CVariant(std::string(" 17 ")), VT_I4, S_OK, "17"},
        {CVariant(std::string("-8")), VT_I2, S_OK, "-8"},
        {CVariant(std::string("abc")), VT_I4, DISP_E_TYPEMISMATCH, ""},
        {CVariant(std::string("")), VT_I4, DISP_E_TYPEMISMATCH, ""},
        {CVariant(std::string("0x10")), VT_I4, DISP_E_TYPEMISMATCH, ""},
        {CVariant(std::string("3000000000")), VT_I4, DISP_E_OVERFLOW, ""},
        {Num(VT_I4, 300), VT_UI1, DISP_E_OVERFLOW, ""},
        {Num(VT_R8, 2.5), VT_I4, S_OK, "2"},
        {Num(VT_R8, 3.5), VT_I4, S_OK, "4"},
        {Num(VT_R8, 0.25), VT_BSTR, S_OK, "0.25"},
        {Num(VT_BOOL, 1), VT_I4, S_OK, "-1"},
        {Num(VT_BOOL, 1), VT_BSTR, S_OK, "-1"},
        {CVariant(std::string("TRUE")), VT_BOOL, S_OK, "-1"},
        {CVariant(std::string("false")), VT_BOOL, S_OK, "0"},
        {CVariant(), VT_BSTR, S_OK, ""},
        {CVariant(), VT_I4, S_OK, "0"},
    };
    for (const auto& c : cases) {
        CVariant out;
        HRESULT hr = VariantChangeType(&out, &c.from, 0, c.to);
        EXPECT_EQ(hr, c.hr) << c.text << " to " << c.to;
        if (FAILED(hr)) {
            // A failed conversion must leave the target empty, so that no half-converted value can
            // be taken for a result.
            EXPECT_EQ(out.vt, VT_EMPTY);
            continue;
        }
        EXPECT_EQ(out.vt, c.to);
        CVariant text;
        // Converting the result once more, to text, lets one column check every target type. For
        // example 2.5 becomes the VT_I4 value 2 and is then compared as "2".
        ASSERT_EQ(VariantChangeType(&text, &out, 0, VT_BSTR), S_OK);
        EXPECT_EQ(Utf8FromBstr(text.bstrVal), c.text);
    }
    CVariant alpha;
    CVariant yes = Num(VT_BOOL, 1);
    // The flag asks for the word; the table above converts the same value without it and gets
    // "-1".
    ASSERT_EQ(VariantChangeType(&alpha, &yes, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
    EXPECT_EQ(Utf8FromBstr(alpha.bstrVal), "True");
    // In place, and through a reference.
    CVariant v(std::string("12"));
    // Source and target are the same variable, so the text has to be read before the number takes
    // its place.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    EXPECT_EQ(v.lVal, 12);
    LONG target = 99;
    CVariant ref;
    // A reference holds only the address of target. Conversion reads through it and gives an
    // independent value, but a reference is refused as the type to convert to.
    ref.vt = VT_I4 | VT_BYREF;
    ref.plVal = &target;
    CVariant got;
    ASSERT_EQ(VariantChangeType(&got, &ref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(Utf8FromBstr(got.bstrVal), "99");
    EXPECT_EQ(VariantChangeType(&got, &ref, 0, VT_I4 | VT_BYREF), DISP_E_BADVARTYPE);
}

TEST(ComAutomation, ArraysCopyTheirElementsAndRefuseBadIndices) {
    // The arguments are the element type, the lower bound and the count, so the valid indices are
    // 1 to 3.
    SAFEARRAY* a = SafeArrayCreateVector(VT_BSTR, 1, 3);
    ASSERT_NE(a, nullptr);
    LONG lb = 0, ub = 0;
    ASSERT_EQ(SafeArrayGetLBound(a, 1, &lb), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(a, 1, &ub), S_OK);
    EXPECT_EQ(lb, 1);
    EXPECT_EQ(ub, 3);
    // Dimensions are numbered from 1, and a vector has only the first.
    EXPECT_EQ(SafeArrayGetUBound(a, 2, &ub), DISP_E_BADINDEX);
    BSTR two = BstrFromUtf8("two");
    LONG i = 2;
    ASSERT_EQ(SafeArrayPutElement(a, &i, two), S_OK);
    SysFreeString(two);  // the array holds a copy
    i = 0;
    EXPECT_EQ(SafeArrayPutElement(a, &i, two), DISP_E_BADINDEX);
    i = 4;
    EXPECT_EQ(SafeArrayPutElement(a, &i, two), DISP_E_BADINDEX);
    BSTR back = nullptr;
    i = 2;
    ASSERT_EQ(SafeArrayGetElement(a, &i, &back), S_OK);
    EXPECT_EQ(Utf8FromBstr(back), "two");
    // Reading an element hands out a copy of its own, which the caller has to free.
    SysFreeString(back);
    // A copy inside a VARIANT is deep; a locked array is not destroyed.
    CVariant holder;
    holder.vt = VT_ARRAY | VT_BSTR;
    holder.parray = a;
    CVariant copy(holder);
    EXPECT_NE(copy.parray, a);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(a, &data), S_OK);
    // Raw access counts from 0 whatever the lower bound is: index 2 minus the bound 1 is position
    // 1.
    EXPECT_EQ(Utf8FromBstr(static_cast<BSTR*>(data)[1]), "two");
    EXPECT_EQ(SafeArrayDestroy(a), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(SafeArrayUnaccessData(a), S_OK);
    // Locks are counted. The one taken by SafeArrayAccessData is already given back, so another
    // unlock has nothing to undo.
    EXPECT_EQ(SafeArrayUnaccessData(a), E_UNEXPECTED);
    // Two dimensions: 2 rows (bounds 0..1) by 3 columns (bounds 10..12).
    SAFEARRAYBOUND b[2] = {{2, 0}, {3, 10}};
    SAFEARRAY* m = SafeArrayCreate(VT_I4, 2, b);
    ASSERT_NE(m, nullptr);
    // Each bound is a count followed by a lower bound, so dimension 2 is {3, 10} and starts at 10.
    ASSERT_EQ(SafeArrayGetLBound(m, 2, &lb), S_OK);
    EXPECT_EQ(lb, 10);
    LONG at[2] = {12, 1};  // the rightmost dimension first
    LONG v = 7;
    ASSERT_EQ(SafeArrayPutElement(m, at, &v), S_OK);
    LONG got = 0;
    ASSERT_EQ(SafeArrayGetElement(m, at, &got), S_OK);
    EXPECT_EQ(got, 7);
    // One past the last column, 12, while the row stays valid, so only the column can cause the
    // refusal.
    at[0] = 13;
    EXPECT_EQ(SafeArrayGetElement(m, at, &got), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayDestroy(m), S_OK);
    // An element type that is not known gives no array at all, and the only sign of it is the null
    // pointer.
    EXPECT_EQ(SafeArrayCreateVector(static_cast<VARTYPE>(99), 0, 2), nullptr);
}

}  // namespace
}  // namespace comtest
