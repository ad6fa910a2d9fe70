// The COM base: result codes, interface identifiers, IUnknown and the task allocator.
// Objects live in this process only; the identifiers need only be unique here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compat/win32/win32_types.h"

#ifndef S_OK
#define S_OK ((HRESULT)0)
#endif
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#define E_ABORT ((HRESULT)0x80004004L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3L)
#define CO_E_OBJNOTREG ((HRESULT)0x800401FBL)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const IID& REFIID;
typedef const GUID& REFGUID;
typedef const CLSID& REFCLSID;
bool IsEqualGUID(const GUID& a, const GUID& b);
inline bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline bool operator==(const GUID& a, const GUID& b) { return IsEqualGUID(a, b); }

extern const IID IID_IUnknown;
extern const IID IID_IMalloc;
extern const IID IID_IDataObject;
extern const IID IID_IDropSource;
extern const IID IID_IDropTarget;
extern const IID IID_IEnumFORMATETC;
extern const IID IID_IClassFactory;
extern const IID IID_IDispatch;
extern const IID IID_IConnectionPointContainer;
extern const IID IID_IConnectionPoint;
extern const IID IID_IOleWindow;
extern const IID IID_IOleClientSite;
extern const IID IID_IOleInPlaceSite;
extern const IID IID_IOleObject;
extern const IID IID_IOleInPlaceObject;
// The identifier that names no interface ("{00000000-0000-0000-0000-000000000000}").
extern const IID IID_NULL;

class IUnknown {
public:
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

// The task memory allocator.
class IMalloc : public IUnknown {
public:
    virtual void* Alloc(size_t bytes) = 0;
    virtual void* Realloc(void* p, size_t bytes) = 0;
    virtual void Free(void* p) = 0;
};

// Context 1 (the only one) gives the process-wide task allocator, with a reference added.
HRESULT CoGetMalloc(DWORD context, IMalloc** malloc);
// Makes allocations through the task allocator fail (count = how many more succeed; -1 never
// fails), for testing out-of-memory paths.
void CoSetTaskAllocFailAfter(int count);

// The query of an object that has one interface besides IUnknown: a reference is added on
// success; any other identifier gives null and E_NOINTERFACE.
template <typename I>
HRESULT ComQueryInterface(I* self, REFIID riid, REFIID own, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, own)) {
        *object = self;
        self->AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}
