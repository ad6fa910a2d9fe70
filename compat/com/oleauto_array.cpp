// SAFEARRAY: the element type is kept in front of the descriptor; the bounds are stored
// last dimension first (rgsabound[0] is the rightmost dimension, which also varies fastest
// in the data), and element indices are given in the same order.
#include <cstdlib>
#include <cstring>

#include "compat/com/dispatch.h"
#include "compat/com/oleauto.h"

namespace {

// Builds, reads and frees arrays made of two heap blocks: one holds the element type followed by
// the descriptor, the other the cells. SafeArrayCreate lays both out, and the other functions step
// back from the descriptor to find the type, which decides how a cell is copied or freed. Put and
// Get turn an index tuple into a cell address and give each side its own text or reference. Access
// and Unaccess must be paired, because an array with a lock left on it cannot be destroyed.
constexpr USHORT kFeatureHaveVartype = 0x0080;
// Eight bytes rather than the two a VARTYPE needs, so that the descriptor behind it stays aligned
// for its pointer member.
constexpr size_t kHead = 8;  // the element type, padded

// Zero means the type cannot be an array element; SafeArrayCreate relies on that to refuse it.
ULONG ElementSize(VARTYPE vt) {
    switch (vt) {
        case VT_I1:
        case VT_UI1: return 1;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL: return 2;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_R4:
        case VT_ERROR: return 4;
        case VT_I8:
        case VT_UI8:
        case VT_R8:
        case VT_DATE:
        case VT_CY: return 8;
        case VT_BSTR:
        case VT_UNKNOWN:
        case VT_DISPATCH: return sizeof(void*);
        case VT_VARIANT: return sizeof(VARIANT);
        default: return 0;
    }
}

// Valid only for descriptors made by SafeArrayCreate, since it reads the bytes in front of the
// pointer.
VARTYPE TypeOf(SAFEARRAY* a) { return *reinterpret_cast<VARTYPE*>(reinterpret_cast<uint8_t*>(a) - kHead); }

ULONG Count(SAFEARRAY* a) {
    ULONG n = 1;
    for (UINT i = 0; i < a->cDims; i++) n *= a->rgsabound[i].cElements;
    return n;
}

// The cell keeps its stale pointer after a text or interface is freed, so the caller must
// overwrite it or free the block.
void FreeElement(VARTYPE vt, void* cell) {
    if (vt == VT_BSTR)
        SysFreeString(*static_cast<BSTR*>(cell));
    else if (vt == VT_VARIANT)
        VariantClear(static_cast<VARIANT*>(cell));
    else if ((vt == VT_UNKNOWN || vt == VT_DISPATCH) && *static_cast<IUnknown**>(cell))
        (*static_cast<IUnknown**>(cell))->Release();
}

// The cell of an index tuple, or null when an index lies outside its bounds.
void* Cell(SAFEARRAY* a, const LONG* indices) {
    // With 3 elements in rgsabound[0], 2 in rgsabound[1] and lower bounds of 0, indices {2, 1}
    // give 2*1 + 1*3 = 5, the last of six cells.
    size_t offset = 0, stride = 1;
    for (UINT i = 0; i < a->cDims; i++) {
        const LONG rel = indices[i] - a->rgsabound[i].lLbound;
        if (rel < 0 || static_cast<ULONG>(rel) >= a->rgsabound[i].cElements) return nullptr;
        offset += static_cast<size_t>(rel) * stride;
        stride *= a->rgsabound[i].cElements;
    }
    return static_cast<uint8_t*>(a->pvData) + offset * a->cbElements;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds) {
    const ULONG size = ElementSize(vt);
    if (!size || dims == 0 || dims > 64 || !bounds) return nullptr;
    unsigned long long count = 1;
    for (UINT i = 0; i < dims; i++) {
        count *= bounds[i].cElements;
        // Checked in every round: the product so far is below 2^31 bytes, so one more 32-bit
        // factor cannot wrap the 64-bit count.
        if (count * size > 0x7fffffffULL) return nullptr;
    }
    // SAFEARRAY already contains one bound, so only dims - 1 more are added.
    const size_t descriptor = sizeof(SAFEARRAY) + (dims - 1) * sizeof(SAFEARRAYBOUND);
    auto* block = static_cast<uint8_t*>(calloc(1, kHead + descriptor));
    if (!block) return nullptr;
    *reinterpret_cast<VARTYPE*>(block) = vt;
    auto* a = reinterpret_cast<SAFEARRAY*>(block + kHead);
    a->cDims = static_cast<USHORT>(dims);
    a->fFeatures = kFeatureHaveVartype;
    a->cbElements = size;
    // Bounds arrive leftmost first and are stored reversed: {2, 3} puts 3 in rgsabound[0].
    for (UINT i = 0; i < dims; i++) a->rgsabound[i] = bounds[dims - 1 - i];
    // Zeroed cells are valid empty values (null text, null interface, VT_EMPTY), so they can be
    // freed or replaced at once. An array without elements still gets one cell, because a null
    // from calloc would be taken for a failure.
    a->pvData = calloc(count ? count : 1, size);
    if (!a->pvData) {
        free(block);
        return nullptr;
    }
    return a;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
    SAFEARRAYBOUND b{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* a) {
    if (!a) return S_OK;
    if (a->cLocks) return DISP_E_ARRAYISLOCKED;
    const VARTYPE vt = TypeOf(a);
    const ULONG n = Count(a);
    for (ULONG i = 0; i < n; i++)
        FreeElement(vt, static_cast<uint8_t*>(a->pvData) + static_cast<size_t>(i) * a->cbElements);
    free(a->pvData);
    // The allocation starts at the type, not at the descriptor.
    free(reinterpret_cast<uint8_t*>(a) - kHead);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* a) { return a ? a->cDims : 0; }
UINT SafeArrayGetElemsize(SAFEARRAY* a) { return a ? a->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* a, VARTYPE* vt) {
    if (!a || !vt) return E_INVALIDARG;
    *vt = TypeOf(a);
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* a, UINT dim, LONG* bound) {
    if (!a || !bound) return E_INVALIDARG;
    // Dimensions count from 1 at the left: of two, dimension 1 is rgsabound[1] and dimension 2 is
    // rgsabound[0].
    if (dim < 1 || dim > a->cDims) return DISP_E_BADINDEX;
    *bound = a->rgsabound[a->cDims - dim].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* a, UINT dim, LONG* bound) {
    if (!a || !bound) return E_INVALIDARG;
    if (dim < 1 || dim > a->cDims) return DISP_E_BADINDEX;
    // A lower bound of 1 with 3 elements gives 3; a dimension without elements gives one less than
    // its lower bound.
    const SAFEARRAYBOUND& b = a->rgsabound[a->cDims - dim];
    *bound = b.lLbound + static_cast<LONG>(b.cElements) - 1;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* a, void** data) {
    if (!a || !data) return E_INVALIDARG;
    a->cLocks++;
    *data = a->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* a) {
    if (!a) return E_INVALIDARG;
    if (a->cLocks == 0) return E_UNEXPECTED;
    a->cLocks--;
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* a, const LONG* indices, const void* value) {
    if (!a || !indices || !value) return E_INVALIDARG;
    void* cell = Cell(a, indices);
    if (!cell) return DISP_E_BADINDEX;
    const VARTYPE vt = TypeOf(a);
    if (vt == VT_BSTR) {
        // The value is the BSTR itself, not a pointer to one, whereas SafeArrayGetElement writes
        // through a BSTR*. It must be a real BSTR, as its length is read from the header.
        BSTR src = static_cast<BSTR>(const_cast<void*>(value));
        BSTR copy = SysAllocStringLen(src, SysStringLen(src));
        if (!copy) return E_OUTOFMEMORY;
        // Freed only after the copy exists, so a failed allocation keeps the old text and the
        // cell's own text may be passed in.
        SysFreeString(*static_cast<BSTR*>(cell));
        *static_cast<BSTR*>(cell) = copy;
    } else if (vt == VT_VARIANT) {
        return VariantCopy(static_cast<VARIANT*>(cell), static_cast<const VARIANT*>(value));
    } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
        auto* u = static_cast<IUnknown*>(const_cast<void*>(value));
        // The new reference comes before the old one goes, in case both are the same object.
        u->AddRef();
        FreeElement(vt, cell);
        *static_cast<IUnknown**>(cell) = u;
    } else {
        memcpy(cell, value, a->cbElements);
    }
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* a, const LONG* indices, void* value) {
    if (!a || !indices || !value) return E_INVALIDARG;
    void* cell = Cell(a, indices);
    if (!cell) return DISP_E_BADINDEX;
    const VARTYPE vt = TypeOf(a);
    if (vt == VT_BSTR) {
        BSTR s = *static_cast<BSTR*>(cell);
        BSTR copy = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
        if (s && !copy) return E_OUTOFMEMORY;
        *static_cast<BSTR*>(value) = copy;
    } else if (vt == VT_VARIANT) {
        // The caller's old content is overwritten without being released.
        VariantInit(static_cast<VARIANT*>(value));
        return VariantCopy(static_cast<VARIANT*>(value), static_cast<VARIANT*>(cell));
    } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
        IUnknown* u = *static_cast<IUnknown**>(cell);
        if (u) u->AddRef();
        *static_cast<IUnknown**>(value) = u;
    } else {
        memcpy(value, cell, a->cbElements);
    }
    return S_OK;
}
