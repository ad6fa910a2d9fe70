// A server library for the in-process server tests: the counter class, exported through the
// four library entry points, with a different class id from the one the tests register in
// the process.
#include "compat/com/com_server.h"
#include "compat/com/tests/com_test_objects.h"

#define TEST_SERVER_API extern "C" __attribute__((visibility("default")))

namespace {

// {8E0F5C21-3B7A-4D2E-9C41-5A6B7C8D9E01}
constexpr CLSID kServerClsid = {0x8E0F5C21, 0x3B7A, 0x4D2E, {0x9C, 0x41, 0x5A, 0x6B, 0x7C, 0x8D, 0x9E, 0x01}};
const char kProgId[] = "COMTEST.Counter.1";

// The factory has static storage, so its reference counts are constants and Release never deletes
// it. Object creation goes straight to the wrapped m_inner.
class CLibraryFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return ComQueryInterface<IClassFactory>(this, riid, IID_IClassFactory, object);
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        return m_inner.CreateInstance(outer, riid, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    comtest::CCounterFactory m_inner;
};

CLibraryFactory g_factory;

}  // namespace

TEST_SERVER_API HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    // The out pointer is checked and then cleared before the class test, so a request for another
    // class id leaves the caller with null and not with a stale pointer.
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualGUID(clsid, kServerClsid)) return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, object);
}

// Only live counter objects keep the library loaded: factory references and LockServer calls are
// not counted.
TEST_SERVER_API HRESULT DllCanUnloadNow() { return comtest::g_liveObjects.load() == 0 ? S_OK : S_FALSE; }

TEST_SERVER_API HRESULT DllRegisterServer() {
    corvane::com::TServerClass c;
    c.clsid = kServerClsid;
    c.progId = kProgId;
    c.threading = "Apartment";
    // The address of a function inside this library is what identifies the file to register, so no
    // path is written into the test.
    c.path = corvane::com::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
    return SUCCEEDED(corvane::com::RegisterServerClass(c)) ? S_OK : SELFREG_E_CLASS;
}

// Removal needs the class id alone; a failure becomes the self-registration error code.
TEST_SERVER_API HRESULT DllUnregisterServer() {
    return SUCCEEDED(corvane::com::UnregisterServerClass(kServerClsid)) ? S_OK : SELFREG_E_CLASS;
}
