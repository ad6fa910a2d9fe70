// The library's entry points: the class factories of the control and its property page,
// whether the library may be unloaded, its type library, and registration of the type
// library and both classes in the user's registration files.
#include "compat/com/com_server.h"
#include "webctl/webctl_ctrl.h"
#include "webctl/webctl_ids.h"
#include "webctl/webctl_typelib.h"

#define WEBCTL_API extern "C" __attribute__((visibility("default")))

namespace webctl {
namespace {

std::atomic<int> g_locks{0};
const char kThreading[] = "Apartment";

// What the registration says of the two classes (the registry texts of the library).
constexpr char kCtrlTypeName[] = "Webctl Control";
constexpr char kPropPageTypeName[] = "Webctl Property Page";
constexpr int kToolboxBitmap = 1;
constexpr DWORD kCtrlMiscStatus = 0x20191;
constexpr char kTypeLibVersion[] = "1.0";

// One factory for the library's life; `Make` creates the class's object.
template <class Make>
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
        auto* c = Make()();
        const HRESULT hr = c->QueryInterface(riid, object);
        c->Release();
        return hr;
    }
    HRESULT LockServer(BOOL lock) override {
        g_locks += lock ? 1 : -1;
        return S_OK;
    }
};

struct MakeCtrl {
    IUnknown* operator()() const { return static_cast<IDispatch*>(new CWebctlCtrl()); }
};
struct MakePropPage {
    IUnknown* operator()() const { return new CWebctlPropPageObject(); }
};
CWebctlFactory<MakeCtrl> g_factory;
CWebctlFactory<MakePropPage> g_pageFactory;

}  // namespace
}  // namespace webctl

WEBCTL_API HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualGUID(clsid, webctl::kWebctlClsid)) return webctl::g_factory.QueryInterface(riid, object);
    if (IsEqualGUID(clsid, webctl::kWebctlPropPageClsid)) return webctl::g_pageFactory.QueryInterface(riid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

WEBCTL_API HRESULT DllCanUnloadNow() {
    return webctl::LiveControls() == 0 && webctl::g_locks.load() == 0 ? S_OK : S_FALSE;
}

WEBCTL_API const corvane::com::TTypeLibrary* DllGetTypeLibrary() { return &webctl::WebctlTypeLibrary(); }

WEBCTL_API HRESULT DllRegisterServer() {
    const std::string path = corvane::com::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
    if (path.empty()) return SELFREG_E_TYPELIB;
    if (FAILED(RegisterTypeLibrary(webctl::WebctlTypeLibrary(), path))) return SELFREG_E_TYPELIB;
    corvane::com::TServerClass c;
    c.clsid = webctl::kWebctlClsid;
    c.progId = webctl::kWebctlProgId;
    c.threading = webctl::kThreading;
    c.path = path;
    c.typeName = webctl::kCtrlTypeName;
    c.miscStatus = webctl::kCtrlMiscStatus;
    c.insertable = true;
    c.toolboxBitmap = webctl::kToolboxBitmap;
    c.typeLib = webctl::kWebctlTypeLib;
    c.typeLibVersion = webctl::kTypeLibVersion;
    corvane::com::TServerClass page;
    page.clsid = webctl::kWebctlPropPageClsid;
    page.threading = webctl::kThreading;
    page.path = path;
    page.typeName = webctl::kPropPageTypeName;
    if (FAILED(corvane::com::RegisterServerClass(c)) || FAILED(corvane::com::RegisterServerClass(page)))
        return SELFREG_E_CLASS;
    return S_OK;
}

WEBCTL_API HRESULT DllUnregisterServer() {
    if (FAILED(UnRegisterTypeLib(webctl::kWebctlTypeLib, webctl::kWebctlTypeLibMajor, webctl::kWebctlTypeLibMinor)))
        return SELFREG_E_TYPELIB;
    if (FAILED(corvane::com::UnregisterServerClass(webctl::kWebctlClsid)) ||
        FAILED(corvane::com::UnregisterServerClass(webctl::kWebctlPropPageClsid)))
        return SELFREG_E_CLASS;
    return S_OK;
}
