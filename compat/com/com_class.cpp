#include "compat/com/com_class.h"

#include "compat/com/com_server.h"

#include <cctype>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

struct ThreadCom {
    int starts = 0;
    DWORD model = 0;
};
thread_local ThreadCom t_com;

struct Registration {
    DWORD cookie;
    CLSID clsid;
    IUnknown* factory;
};

struct Registry {
    std::mutex lock;
    std::vector<Registration> entries;
    DWORD nextCookie = 1;
};

Registry& Classes() {
    static Registry* r = new Registry();  // registrations may be revoked from static destructors
    return *r;
}

int HexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = std::tolower(c);
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

// Reads `digits` hexadecimal digits at text[at...]; false on anything else.
template <typename Ch>
bool ReadHex(const Ch* text, int at, int digits, uint64_t* value) {
    uint64_t v = 0;
    for (int i = 0; i < digits; i++) {
        const int c = static_cast<int>(text[at + i]);
        const int h = (c > 0x7f) ? -1 : HexValue(c);
        if (h < 0) return false;
        v = (v << 4) | static_cast<uint64_t>(h);
    }
    *value = v;
    return true;
}

template <typename Ch>
bool ParseGuid(const Ch* t, GUID* g) {
    if (!t) return false;
    for (int i = 0; i < 38; i++)
        if (t[i] == 0) return false;
    if (t[38] != 0 || t[0] != '{' || t[37] != '}' || t[9] != '-' || t[14] != '-' || t[19] != '-' || t[24] != '-')
        return false;
    uint64_t v = 0;
    GUID out{};
    if (!ReadHex(t, 1, 8, &v)) return false;
    out.Data1 = static_cast<uint32_t>(v);
    if (!ReadHex(t, 10, 4, &v)) return false;
    out.Data2 = static_cast<uint16_t>(v);
    if (!ReadHex(t, 15, 4, &v)) return false;
    out.Data3 = static_cast<uint16_t>(v);
    const int at[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; i++) {
        if (!ReadHex(t, at[i], 2, &v)) return false;
        out.Data4[i] = static_cast<uint8_t>(v);
    }
    *g = out;
    return true;
}

}  // namespace

namespace corvane::com {

bool GuidFromText(const char* text, GUID* guid) { return guid && ParseGuid(text, guid); }

void GuidToText(const GUID& g, char out[39]) {
    snprintf(out, 39, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3, g.Data4[0],
             g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
}

}  // namespace corvane::com

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(void*, DWORD coinit) {
    const DWORD model = coinit & COINIT_APARTMENTTHREADED;
    if (t_com.starts > 0 && t_com.model != model) return RPC_E_CHANGED_MODE;
    t_com.model = model;
    return t_com.starts++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (t_com.starts > 0) t_com.starts--;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD, DWORD, DWORD* cookie) {
    if (!factory || !cookie) return E_INVALIDARG;
    Registry& r = Classes();
    std::lock_guard<std::mutex> lk(r.lock);
    factory->AddRef();
    *cookie = r.nextCookie++;
    r.entries.push_back({*cookie, clsid, factory});
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
    IUnknown* factory = nullptr;
    {
        Registry& r = Classes();
        std::lock_guard<std::mutex> lk(r.lock);
        for (auto it = r.entries.begin(); it != r.entries.end(); ++it) {
            if (it->cookie != cookie) continue;
            factory = it->factory;
            r.entries.erase(it);
            break;
        }
    }
    if (!factory) return CO_E_OBJNOTREG;
    factory->Release();  // outside the lock: the factory may revoke others as it goes
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD, void*, REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    IUnknown* factory = nullptr;
    {
        Registry& r = Classes();
        std::lock_guard<std::mutex> lk(r.lock);
        for (auto it = r.entries.rbegin(); it != r.entries.rend(); ++it) {
            if (!IsEqualGUID(it->clsid, clsid)) continue;
            factory = it->factory;
            factory->AddRef();
            break;
        }
    }
    if (!factory) return corvane::com::detail::GetServerClassObject(clsid, riid, object);
    HRESULT hr = factory->QueryInterface(riid, object);
    factory->Release();
    return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (t_com.starts == 0) return CO_E_NOTINITIALIZED;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(outer, riid, object);
    factory->Release();
    return hr;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
    if (!clsid) return E_INVALIDARG;
    return ParseGuid(text, clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid) {
    if (!iid) return E_INVALIDARG;
    return ParseGuid(text, iid) ? S_OK : E_INVALIDARG;
}

int StringFromGUID2(REFGUID guid, LPOLESTR out, int size) {
    if (!out || size < 39) return 0;
    char text[39];
    corvane::com::GuidToText(guid, text);
    for (int i = 0; i < 39; i++) out[i] = static_cast<OLECHAR>(text[i]);
    return 39;
}
