#include "compat/com/com_base.h"
#include "compat/com/connection_point.h"
#include "compat/com/object_safety.h"
#include "compat/com/ole_inplace.h"
#include "compat/com/type_library.h"

#include <cstdlib>
#include <cstring>

// The identifiers share one prefix and differ in their first field.
#define CORVANE_IID(name, n) const IID name = {n, 0xC0A5, 0x4E11, {0x8B, 0x2D, 0x43, 0x6F, 0x52, 0x56, 0x4E, 0x45}}
CORVANE_IID(IID_IUnknown, 0x00000001);
CORVANE_IID(IID_IMalloc, 0x00000002);
CORVANE_IID(IID_IDataObject, 0x00000010);
CORVANE_IID(IID_IDropSource, 0x00000011);
CORVANE_IID(IID_IDropTarget, 0x00000012);
CORVANE_IID(IID_IEnumFORMATETC, 0x00000013);
CORVANE_IID(IID_IClassFactory, 0x00000020);
CORVANE_IID(IID_IDispatch, 0x00000021);
CORVANE_IID(IID_IConnectionPointContainer, 0x00000022);
CORVANE_IID(IID_IConnectionPoint, 0x00000023);
CORVANE_IID(IID_IOleWindow, 0x00000030);
CORVANE_IID(IID_IOleClientSite, 0x00000031);
CORVANE_IID(IID_IOleInPlaceSite, 0x00000032);
CORVANE_IID(IID_IOleObject, 0x00000033);
CORVANE_IID(IID_IOleInPlaceObject, 0x00000034);
CORVANE_IID(IID_IEnumConnectionPoints, 0x00000024);
CORVANE_IID(IID_IEnumConnections, 0x00000025);
CORVANE_IID(IID_IObjectSafety, 0x00000040);
CORVANE_IID(IID_ISpecifyPropertyPages, 0x00000041);
CORVANE_IID(IID_IPropertyPage, 0x00000042);
CORVANE_IID(IID_ITypeInfo, 0x00000050);
CORVANE_IID(IID_ITypeLib, 0x00000051);
const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

bool IsEqualGUID(const GUID& a, const GUID& b) { return memcmp(&a, &b, sizeof(GUID)) == 0; }

namespace {

int g_failAfter = -1;

bool AllocAllowed() {
    if (g_failAfter < 0) return true;
    if (g_failAfter == 0) return false;
    --g_failAfter;
    return true;
}

// The process-wide allocator; its reference count never frees it.
class CTaskMalloc final : public IMalloc {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMalloc)) {
            *object = static_cast<IMalloc*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    void* Alloc(size_t bytes) override { return AllocAllowed() ? malloc(bytes ? bytes : 1) : nullptr; }
    void* Realloc(void* p, size_t bytes) override { return AllocAllowed() ? realloc(p, bytes ? bytes : 1) : nullptr; }
    void Free(void* p) override { free(p); }
};

CTaskMalloc g_taskMalloc;

}  // namespace

HRESULT CoGetMalloc(DWORD context, IMalloc** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (context != 1) return E_INVALIDARG;
    g_taskMalloc.AddRef();
    *out = &g_taskMalloc;
    return S_OK;
}

void CoSetTaskAllocFailAfter(int count) { g_failAfter = count; }
