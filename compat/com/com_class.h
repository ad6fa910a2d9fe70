// Object activation: the per-thread COM start, the class registry that programs and
// libraries of this process fill with their class factories, CoCreateInstance, and the
// text form of GUIDs ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}").
#pragma once

#include "compat/com/com_base.h"

typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

// Context flags; every object here lives in the calling process.
#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER)
#define REGCLS_SINGLEUSE 0
#define REGCLS_MULTIPLEUSE 1
#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_MULTITHREADED 0x0
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106L)

class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};

// Starts COM on the calling thread: S_OK the first time, S_FALSE when it was started already
// (each success needs one CoUninitialize), RPC_E_CHANGED_MODE for the other threading model.
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD coinit);
void CoUninitialize();

// Registers a factory for a class id (a reference is kept until revoked); `cookie` names the
// registration. A class registered twice answers with the newest factory.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context, DWORD flags, DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID riid, void** object);
// Creates an object of a registered class: CO_E_NOTINITIALIZED on a thread without COM,
// REGDB_E_CLASSNOTREG for an unknown class, the factory's result otherwise.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object);

// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hexadecimal digits in either case);
// CO_E_CLASSSTRING for any other text.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
HRESULT IIDFromString(LPCOLESTR text, IID* iid);
// Writes the braced upper-case form with its terminator: the number of characters written
// including the terminator (39), or 0 when `size` is below 39.
int StringFromGUID2(REFGUID guid, LPOLESTR out, int size);

namespace corvane::com {
// The same conversions over 8-bit text, for skins and settings.
bool GuidFromText(const char* text, GUID* guid);
void GuidToText(const GUID& guid, char out[39]);
}  // namespace corvane::com
