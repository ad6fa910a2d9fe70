// VARIANT values: clearing, copying and the conversions between the scalar types and texts.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "compat/com/dispatch.h"
#include "compat/com/oleauto.h"

namespace {

// Manages the ownership behind a VARIANT and converts its value. VariantChangeType first takes a
// private, dereferenced copy of the source, then either asks an interface for another one or lets
// Convert go through a long double or a text, and replaces the destination only on success.
// VariantCopy and CopyArray call each other for arrays whose elements are variants. The type tag
// decides what is owned: by-reference values own nothing, while texts, arrays and interfaces are
// duplicated or counted on copy and released on clear.
bool IsInteger(VARTYPE vt) {
    switch (vt) {
        case VT_I1:
        case VT_I2:
        case VT_I4:
        case VT_I8:
        case VT_INT:
        case VT_UI1:
        case VT_UI2:
        case VT_UI4:
        case VT_UI8:
        case VT_UINT: return true;
        default: return false;
    }
}

// The value of a number type as a double and, exactly, as a signed 64-bit integer.
bool ReadNumber(const VARIANT& v, double* d, long double* exact) {
    long double x = 0;
    switch (v.vt) {
        // Empty counts as zero, so converting it to VT_I4 gives 0.
        case VT_EMPTY: x = 0; break;
        case VT_I1: x = v.cVal; break;
        case VT_I2: x = v.iVal; break;
        case VT_I4:
        case VT_INT: x = v.lVal; break;
        case VT_I8: x = static_cast<long double>(v.llVal); break;
        case VT_UI1: x = v.bVal; break;
        case VT_UI2: x = v.uiVal; break;
        case VT_UI4:
        case VT_UINT: x = v.ulVal; break;
        case VT_UI8: x = static_cast<long double>(v.ullVal); break;
        case VT_R4: x = v.fltVal; break;
        case VT_R8:
        case VT_DATE: x = v.dblVal; break;
        // True is -1, like VARIANT_TRUE. Converted to VT_I4 it stays -1, and to VT_UI1 it fails
        // with DISP_E_OVERFLOW.
        case VT_BOOL: x = v.boolVal ? -1 : 0; break;
        case VT_ERROR: x = v.scode; break;
        // Texts end here too; Convert parses them separately.
        default: return false;
    }
    *exact = x;
    *d = static_cast<double>(x);
    return true;
}

// A text as a number: decimal, optional sign, optional fraction and exponent, blanks around.
HRESULT ParseNumber(const std::string& t, long double* out) {
    const char* s = t.c_str();
    while (*s == ' ' || *s == '\t') s++;
    if (!*s) return DISP_E_TYPEMISMATCH;
    char* end = nullptr;
    // strtold sets errno on a range error but does not reset it, so an old ERANGE would make a
    // good number look like an overflow.
    errno = 0;
    long double x = strtold(s, &end);
    if (end == s) return DISP_E_TYPEMISMATCH;
    while (*end == ' ' || *end == '\t') end++;
    // The whole text must be used up: "12 " passes, "12abc" does not.
    if (*end) return DISP_E_TYPEMISMATCH;
    if (errno == ERANGE || !std::isfinite(x)) return DISP_E_OVERFLOW;
    // Hexadecimal, infinity and not-a-number texts are not automation numbers.
    for (const char* p = s; p < end; p++)
        if (std::strchr("xXnNiI", *p)) return DISP_E_TYPEMISMATCH;
    *out = x;
    return S_OK;
}

bool EqualsNoCase(const std::string& a, const char* b) {
    if (a.size() != strlen(b)) return false;
    // The casts matter because tolower is undefined for a negative char, which bytes of UTF-8 text
    // can be.
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) i++;
    return s.substr(i);
}

// Integers round half to even, as automation conversions do.
template <typename T>
HRESULT ToInteger(long double x, T* out) {
    // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. Rounding precedes the range
    // check, so for a BYTE 255.4 fits as 255 while 255.5 becomes 256 and overflows.
    long double r = std::nearbyintl(x);
    if (r < static_cast<long double>(std::numeric_limits<T>::min()) ||
        r > static_cast<long double>(std::numeric_limits<T>::max()))
        return DISP_E_OVERFLOW;
    *out = static_cast<T>(r);
    return S_OK;
}

// Floating types are printed from their own field, with few enough digits to hide binary noise: a
// float 0.1 gives "0.1", not "0.100000001". VT_UI8 has its own branch because its upper half does
// not fit the signed format at the end.
std::string NumberText(const VARIANT& v, long double x) {
    char buf[64];
    if (v.vt == VT_R4)
        snprintf(buf, sizeof buf, "%.7G", static_cast<double>(v.fltVal));
    else if (v.vt == VT_R8 || v.vt == VT_DATE)
        snprintf(buf, sizeof buf, "%.15G", v.dblVal);
    else if (v.vt == VT_UI8)
        snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(v.ullVal));
    else
        snprintf(buf, sizeof buf, "%lld", static_cast<long long>(x));
    return buf;
}

// Fills `out` (already cleared) with the value converted to `vt`.
HRESULT Convert(const VARIANT& src, USHORT flags, VARTYPE vt, VARIANT* out) {
    // After this return the types differ, so the code below only handles real conversions.
    if (src.vt == vt) return VariantCopy(out, &src);
    long double x = 0;
    double d = 0;
    bool number = ReadNumber(src, &d, &x);
    if (src.vt == VT_BSTR) {
        // The stored length is used, so embedded zeros do not cut the text short. A null BSTR
        // becomes an empty text, which ParseNumber refuses.
        std::string text = Trimmed(corvane::com::Utf8FromWide(src.bstrVal, SysStringLen(src.bstrVal)));
        // The words count only for a Boolean target: "TRUE" converts to VT_BOOL but gives a type
        // mismatch for VT_I4. Other texts must be numbers, so "2" becomes VARIANT_TRUE through the
        // nonzero test below.
        if (vt == VT_BOOL && EqualsNoCase(text, "true"))
            x = -1, number = true;
        else if (vt == VT_BOOL && EqualsNoCase(text, "false"))
            x = 0, number = true;
        else if (vt != VT_BSTR) {
            HRESULT hr = ParseNumber(text, &x);
            if (FAILED(hr)) return hr;
            number = true;
        }
    }
    if (vt == VT_BSTR) {
        std::string text;
        if (src.vt == VT_BOOL)
            text = (flags & VARIANT_ALPHABOOL) ? (src.boolVal ? "True" : "False") : (src.boolVal ? "-1" : "0");
        else if (src.vt == VT_EMPTY)
            text.clear();
        else if (number)
            text = NumberText(src, x);
        else
            return DISP_E_TYPEMISMATCH;
        out->bstrVal = corvane::com::BstrFromUtf8(text);
        if (!out->bstrVal) return E_OUTOFMEMORY;
        // The tag is set only once the text exists; after a failure the result is still VT_EMPTY
        // and owns nothing.
        out->vt = VT_BSTR;
        return S_OK;
    }
    if (vt == VT_EMPTY) {
        out->vt = VT_EMPTY;
        return S_OK;
    }
    if (!number) return DISP_E_TYPEMISMATCH;
    HRESULT hr = S_OK;
    switch (vt) {
        case VT_BOOL: out->boolVal = x != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
        case VT_I1: hr = ToInteger(x, &out->cVal); break;
        case VT_I2: hr = ToInteger(x, &out->iVal); break;
        case VT_I4:
        case VT_INT: hr = ToInteger(x, &out->lVal); break;
        case VT_I8: hr = ToInteger(x, &out->llVal); break;
        case VT_UI1: hr = ToInteger(x, &out->bVal); break;
        case VT_UI2: hr = ToInteger(x, &out->uiVal); break;
        case VT_UI4:
        case VT_UINT: hr = ToInteger(x, &out->ulVal); break;
        case VT_UI8: hr = ToInteger(x, &out->ullVal); break;
        case VT_R4:
            // Tested before narrowing, because casting a double beyond the float range is
            // undefined; 3.5e38 is reported as overflow.
            if (std::fabs(static_cast<double>(x)) > std::numeric_limits<float>::max())
                hr = DISP_E_OVERFLOW;
            else
                out->fltVal = static_cast<float>(x);
            break;
        case VT_R8:
        case VT_DATE: out->dblVal = static_cast<double>(x); break;
        default: return DISP_E_BADVARTYPE;
    }
    if (FAILED(hr)) return hr;
    out->vt = vt;
    return S_OK;
}

}  // namespace

// Releases nothing, so use it on raw storage; a variant that already holds a value needs
// VariantClear.
void VariantInit(VARIANTARG* v) {
    if (!v) return;
    memset(v, 0, sizeof *v);
    v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* v) {
    if (!v) return E_INVALIDARG;
    // A by-reference variant only points at someone else's storage, so nothing is released for it.
    if (!(v->vt & VT_BYREF)) {
        if (v->vt & VT_ARRAY) {
            SafeArrayDestroy(v->parray);
        } else {
            switch (v->vt) {
                case VT_BSTR: SysFreeString(v->bstrVal); break;
                case VT_UNKNOWN:
                    if (v->punkVal) v->punkVal->Release();
                    break;
                case VT_DISPATCH:
                    if (v->pdispVal) v->pdispVal->Release();
                    break;
                default: break;
            }
        }
    }
    // Resetting the tag makes a second clear harmless.
    VariantInit(v);
    return S_OK;
}

namespace {
// Declared ahead because VariantCopy needs it while its body, further down, needs VariantCopy.
SAFEARRAY* CopyArray(SAFEARRAY* src);
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src) {
    if (!dest || !src) return E_INVALIDARG;
    if (dest == src) return S_OK;
    // Starts as a bitwise copy that still shares the source's pointers; the branches below replace
    // or count whatever is owned.
    VARIANT copy = *src;
    if (!(src->vt & VT_BYREF)) {
        if (src->vt & VT_ARRAY) {
            copy.parray = src->parray ? CopyArray(src->parray) : nullptr;
            if (src->parray && !copy.parray) return E_OUTOFMEMORY;
        } else if (src->vt == VT_BSTR && src->bstrVal) {
            copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
            if (!copy.bstrVal) return E_OUTOFMEMORY;
        } else if (src->vt == VT_UNKNOWN && src->punkVal) {
            src->punkVal->AddRef();
        } else if (src->vt == VT_DISPATCH && src->pdispVal) {
            src->pdispVal->AddRef();
        }
    }
    // Cleared only when the copy is complete, so a failed allocation leaves the destination as it
    // was.
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src) {
    if (!dest || !src) return E_INVALIDARG;
    if (!(src->vt & VT_BYREF)) return VariantCopy(dest, src);
    if (!src->byref) return E_INVALIDARG;
    // Holds a borrowed view of the referenced value. It must not be cleared, since the text, array
    // or interface still belongs to its owner.
    VARIANT plain;
    VariantInit(&plain);
    // For example 0x4003 (VT_BYREF with VT_I4) becomes 3.
    const VARTYPE base = static_cast<VARTYPE>(src->vt & ~VT_BYREF);
    // The referenced variant may itself be by reference, so the call repeats until a plain value
    // is reached.
    if (base == VT_VARIANT) return VariantCopyInd(dest, src->pvarVal);
    plain.vt = base;
    if (base & VT_ARRAY)
        plain.parray = *static_cast<SAFEARRAY**>(src->byref);
    else {
        switch (base) {
            case VT_I2:
            case VT_UI2:
            // Cases are grouped by width, not by type: the union members share one address, so
            // copying the right number of bytes fills the matching field.
            case VT_BOOL: memcpy(&plain.iVal, src->byref, 2); break;
            case VT_I1:
            case VT_UI1: memcpy(&plain.bVal, src->byref, 1); break;
            case VT_I4:
            case VT_UI4:
            case VT_INT:
            case VT_UINT:
            case VT_R4:
            case VT_ERROR: memcpy(&plain.lVal, src->byref, 4); break;
            case VT_I8:
            case VT_UI8:
            case VT_R8:
            case VT_DATE:
            case VT_CY: memcpy(&plain.llVal, src->byref, 8); break;
            case VT_BSTR:
            case VT_UNKNOWN:
            case VT_DISPATCH: memcpy(&plain.byref, src->byref, sizeof(void*)); break;
            default: return DISP_E_BADVARTYPE;
        }
    }
    return VariantCopy(dest, &plain);  // copies the text, array or reference
}

HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt) {
    if (!dest || !src) return E_INVALIDARG;
    if ((vt & (VT_BYREF | VT_ARRAY)) ||
        (!IsInteger(vt) && vt != VT_EMPTY && vt != VT_BOOL && vt != VT_BSTR && vt != VT_R4 && vt != VT_R8 &&
         vt != VT_DATE && vt != VT_UNKNOWN && vt != VT_DISPATCH))
        return DISP_E_BADVARTYPE;
    // A copy of its own lets `dest` be `src`, and lets a failed conversion leave `dest` unchanged.
    VARIANT in;
    VariantInit(&in);
    HRESULT hr = VariantCopyInd(&in, src);
    if (FAILED(hr)) return hr;
    VARIANT out;
    VariantInit(&out);
    if ((vt == VT_UNKNOWN || vt == VT_DISPATCH) && in.vt != vt) {
        hr = DISP_E_TYPEMISMATCH;
        // punkVal also reads a VT_DISPATCH pointer through the shared union. A null interface
        // keeps the type mismatch set above.
        if ((in.vt == VT_UNKNOWN || in.vt == VT_DISPATCH) && in.punkVal) {
            void* p = nullptr;
            hr = in.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &p);
            if (SUCCEEDED(hr)) {
                // QueryInterface returned a counted reference, which the result now owns.
                out.vt = vt;
                out.punkVal = static_cast<IUnknown*>(p);
            } else {
                hr = DISP_E_TYPEMISMATCH;
            }
        }
    } else {
        hr = Convert(in, flags, vt, &out);
    }
    VariantClear(&in);
    if (FAILED(hr)) return hr;
    // The old value is released first, then the result moves over bit by bit. `out` is not cleared
    // afterwards, as `dest` now owns its content.
    VariantClear(dest);
    *dest = out;
    return S_OK;
}

// Arrays copy through their element helpers.
namespace {
SAFEARRAY* CopyArray(SAFEARRAY* src) {
    VARTYPE vt = VT_EMPTY;
    if (FAILED(SafeArrayGetVartype(src, &vt))) return nullptr;
    SAFEARRAY* copy = SafeArrayCreate(vt, src->cDims, src->rgsabound);
    if (!copy) return nullptr;
    ULONG count = 1;
    for (UINT i = 0; i < src->cDims; i++) count *= src->rgsabound[i].cElements;
    auto* from = static_cast<uint8_t*>(src->pvData);
    auto* to = static_cast<uint8_t*>(copy->pvData);
    // Walks the cells in storage order, so the number of dimensions does not matter here.
    for (ULONG i = 0; i < count; i++) {
        uint8_t* f = from + static_cast<size_t>(i) * src->cbElements;
        uint8_t* t = to + static_cast<size_t>(i) * src->cbElements;
        if (vt == VT_BSTR) {
            BSTR s = *reinterpret_cast<BSTR*>(f);
            *reinterpret_cast<BSTR*>(t) = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
        } else if (vt == VT_VARIANT) {
            // VariantCopy clears its destination, so the cell has to be a valid empty variant
            // beforehand.
            VariantInit(reinterpret_cast<VARIANT*>(t));
            VariantCopy(reinterpret_cast<VARIANT*>(t), reinterpret_cast<VARIANT*>(f));
        } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
            IUnknown* u = *reinterpret_cast<IUnknown**>(f);
            // Both arrays will release the object when destroyed, so each needs its own reference.
            if (u) u->AddRef();
            *reinterpret_cast<IUnknown**>(t) = u;
        } else {
            memcpy(t, f, src->cbElements);
        }
    }
    return copy;
}
}  // namespace
