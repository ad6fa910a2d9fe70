// In-process servers: a library registers its class in the user's registration file, and
// a program creates the class by its id or ProgID, the library loaded once by its path.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "compat/com/com_server.h"
#include "compat/com/dispatch.h"

namespace {

using corvane::com::CVariant;

// Must be the id that the library at TEST_SERVER_LIB registers. The expected file lines below
// spell out the same value as text.
constexpr CLSID kServerClsid = {0x8E0F5C21, 0x3B7A, 0x4D2E, {0x9C, 0x41, 0x5A, 0x6B, 0x7C, 0x8D, 0x9E, 0x01}};

// Turns each char into one 16-bit unit without decoding, which is right for ASCII texts such as
// the ProgIDs used here.
std::u16string W(const char* s) {
    std::u16string w;
    while (*s) w.push_back(static_cast<char16_t>(*s++));
    return w;
}

// Returns the whole content as it is, tabs and line ends included. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Opens the server library directly, only to reach its two registration functions. Creating
// objects goes through COM instead, which finds the library through the registration file.
class ComServer : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        // Registration lives on disk and outlasts a test, and not every test unregisters, so each
        // one starts by removing the file.
        unlink(corvane::com::ServerClassFile().c_str());
        // RTLD_LOCAL keeps the library's symbols out of the global scope, so the functions are
        // reached only through dlsym on this handle.
        library_ = dlopen(TEST_SERVER_LIB, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        reg_ = reinterpret_cast<HRESULT (*)()>(dlsym(library_, "DllRegisterServer"));
        unreg_ = reinterpret_cast<HRESULT (*)()>(dlsym(library_, "DllUnregisterServer"));
        ASSERT_TRUE(reg_ && unreg_);
    }
    void TearDown() override {
        dlclose(library_);
        CoUninitialize();
    }
    // Returns null when creation fails, as d is set only by a successful call; the code comes back
    // through hr.
    IDispatch* Create(const CLSID& id, HRESULT* hr) {
        IDispatch* d = nullptr;
        *hr = CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&d));
        return d;
    }
    void* library_ = nullptr;
    HRESULT (*reg_)() = nullptr;
    HRESULT (*unreg_)() = nullptr;
};

TEST_F(ComServer, RegisteredLibraryIsLoadedByPathAndCreatesItsClassUntilUnregistered) {
    HRESULT hr = S_OK;
    EXPECT_EQ(Create(kServerClsid, &hr), nullptr);
    EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
    ASSERT_EQ(reg_(), S_OK);

    // The file holds one line written as its layout says, readable by the user only.
    char path[PATH_MAX];
    // The file holds the absolute path with links resolved, so the expected line is built from the
    // same form.
    ASSERT_NE(realpath(TEST_SERVER_LIB, path), nullptr);
    const std::string file = corvane::com::ServerClassFile();
    EXPECT_EQ(ReadFile(file),
              std::string("{8E0F5C21-3B7A-4D2E-9C41-5A6B7C8D9E01}\tCOMTEST.Counter.1\tApartment\t") + path + "\n");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask drops the bits for the file type and keeps the permissions, which must be read and
    // write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    CLSID byName{};
    ASSERT_EQ(CLSIDFromProgID(W("COMTEST.Counter.1").c_str(), &byName), S_OK);
    EXPECT_TRUE(IsEqualGUID(byName, kServerClsid));
    EXPECT_EQ(CLSIDFromProgID(W("COMTEST.Nothing.1").c_str(), &byName), CO_E_CLASSSTRING);

    IDispatch* a = Create(byName, &hr);
    ASSERT_EQ(hr, S_OK);
    IDispatch* b = Create(kServerClsid, &hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_TRUE(corvane::com::IsServerLoaded(path));
    CVariant r;
    ASSERT_EQ(corvane::com::InvokeByName(a, "Add", {CVariant(LONG(5))}, &r), S_OK);
    EXPECT_EQ(r.lVal, 5);

    // An object is alive: the library stays; once all are gone it may be unloaded.
    a->Release();
    CoFreeUnusedLibraries();
    // One of the two objects is gone, but b still needs the library's code, so the clean-up must
    // pass it over.
    EXPECT_TRUE(corvane::com::IsServerLoaded(path));
    b->Release();
    CoFreeUnusedLibraries();
    // The fixture's own handle is still open here, so this reports whether COM holds the library,
    // not whether it is mapped into the process.
    EXPECT_FALSE(corvane::com::IsServerLoaded(path));

    ASSERT_EQ(unreg_(), S_OK);
    EXPECT_EQ(Create(kServerClsid, &hr), nullptr);
    EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
    // Unregistering removes both ways in, the id and the ProgID.
    EXPECT_EQ(CLSIDFromProgID(W("COMTEST.Counter.1").c_str(), &byName), CO_E_CLASSSTRING);
}

TEST_F(ComServer, FileThatOthersMayWriteOrRelativePathsLoadNothing) {
    ASSERT_EQ(reg_(), S_OK);
    const std::string file = corvane::com::ServerClassFile();
    // Gives write permission to group and others. The content is unchanged, so the refusal can
    // only come from the mode, and restoring 0600 brings the class back.
    chmod(file.c_str(), 0622);
    EXPECT_FALSE(corvane::com::FindServerClass(kServerClsid, nullptr));
    chmod(file.c_str(), 0600);
    EXPECT_TRUE(corvane::com::FindServerClass(kServerClsid, nullptr));

    corvane::com::TServerClass relative;
    relative.clsid = kServerClsid;
    // A bare name would leave it to the loader's search path which library is opened, so
    // registration demands an absolute path.
    relative.path = "libcom_test_server.so";
    EXPECT_EQ(corvane::com::RegisterServerClass(relative), E_INVALIDARG);
    // A relative line written by hand is skipped.
    std::ofstream(file) << "{8E0F5C21-3B7A-4D2E-9C41-5A6B7C8D9E01}\tX.1\tApartment\tlibcom_test_server.so\n";
    // Rewriting an existing file keeps its mode of 0600, so it is the relative path and not the
    // permissions that hides the class. The temporary stream has closed by now and the line is on
    // disk.
    EXPECT_FALSE(corvane::com::FindServerClass(kServerClsid, nullptr));
}

TEST_F(ComServer, ClassRegisteredInTheProcessKeepsPrecedence) {
    ASSERT_EQ(reg_(), S_OK);
    // A factory that fails with E_ABORT, a code that tells the test which of the two registrations
    // was asked. Its reference counts are constants because it lives on the stack and nothing may
    // delete it.
    struct CNoObjects final : IClassFactory {
        HRESULT QueryInterface(REFIID riid, void** o) override {
            return ComQueryInterface<IClassFactory>(this, riid, IID_IClassFactory, o);
        }
        ULONG AddRef() override { return 2; }
        ULONG Release() override { return 1; }
        HRESULT CreateInstance(IUnknown*, REFIID, void** o) override {
            *o = nullptr;
            return E_ABORT;
        }
        HRESULT LockServer(BOOL) override { return S_OK; }
    } local;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kServerClsid, &local, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    HRESULT hr = S_OK;
    EXPECT_EQ(Create(kServerClsid, &hr), nullptr);
    // The library is registered too and could create the class, so this code proves that the
    // factory in the process was asked first and that its error does not lead on to the file.
    EXPECT_EQ(hr, E_ABORT);
    // Has to come before local leaves scope, and it opens the way for the library: the same
    // request now succeeds.
    CoRevokeClassObject(cookie);
    IDispatch* d = Create(kServerClsid, &hr);
    ASSERT_EQ(hr, S_OK);
    d->Release();
}

}  // namespace
