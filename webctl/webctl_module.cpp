// The library's four entry points: the class factory of the control, whether the library
// may be unloaded, and registration in the user's class registration file.
#include "compat/com/com_server.h"
#include "webctl/webctl_ctrl.h"
#include "webctl/webctl_ids.h"

#define WEBCTL_API extern "C" __attribute__((visibility("default")))

namespace webctl {
namespace {

std::atomic<int> g_locks{0};
const char kThreading[] = "Apartment";

class CWebctlFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return ComQueryInterface<IClassFactory>(this, riid, IID_IClassFactory, object);
    }
    ULONG AddRef() override { return 2; }  // one factory for the library's life
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* c = new CWebctlCtrl();
        const HRESULT hr = c->QueryInterface(riid, object);
        c->Release();
        return hr;
    }
    HRESULT LockServer(BOOL lock) override {
        g_locks += lock ? 1 : -1;
        return S_OK;
    }
};

CWebctlFactory g_factory;

}  // namespace
}  // namespace webctl

WEBCTL_API HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualGUID(clsid, webctl::kWebctlClsid)) return CLASS_E_CLASSNOTAVAILABLE;
    return webctl::g_factory.QueryInterface(riid, object);
}

WEBCTL_API HRESULT DllCanUnloadNow() {
    return webctl::LiveControls() == 0 && webctl::g_locks.load() == 0 ? S_OK : S_FALSE;
}

WEBCTL_API HRESULT DllRegisterServer() {
    corvane::com::TServerClass c;
    c.clsid = webctl::kWebctlClsid;
    c.progId = webctl::kWebctlProgId;
    c.threading = webctl::kThreading;
    c.path = corvane::com::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
    if (c.path.empty()) return SELFREG_E_CLASS;
    return SUCCEEDED(corvane::com::RegisterServerClass(c)) ? S_OK : SELFREG_E_CLASS;
}

WEBCTL_API HRESULT DllUnregisterServer() {
    return SUCCEEDED(corvane::com::UnregisterServerClass(webctl::kWebctlClsid)) ? S_OK : SELFREG_E_CLASS;
}
