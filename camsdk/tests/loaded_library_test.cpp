// The library as programs use it: loaded by its file name, every call bound by name. The
// program's table of camera SDK names binds only names the library exports; the SNMP
// settings work under the names the program binds; and a released library can be unloaded
// with nothing of it still running.
#include <arpa/inet.h>
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "camsdk/camsdk.h"
#include "camsdk/tests/camsim_process.h"
#include "testing/support/test_support.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001;

// Owns one dlopen reference. Copying is disabled because two owners would close the same handle
// twice.
class CLoadedSdk {
public:
    // RTLD_NOW resolves the library's undefined functions at load time, so a missing one fails
    // here and not in the middle of a test. RTLD_LOCAL keeps its symbols out of the global scope;
    // calls go through Fn.
    CLoadedSdk() : m_lib(dlopen(CAMSDK_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {}
    ~CLoadedSdk() { Unload(); }
    CLoadedSdk(const CLoadedSdk&) = delete;
    CLoadedSdk& operator=(const CLoadedSdk&) = delete;
    bool Loaded() const { return m_lib != nullptr; }
    template <typename F>
    F* Fn(const char* name) const {
        // Null both for a library that didn't load and for a name it doesn't export, so callers
        // test the pointer before calling.
        return m_lib ? reinterpret_cast<F*>(dlsym(m_lib, name)) : nullptr;
    }
    void Unload() {
        if (m_lib) dlclose(m_lib);
        // Makes a second call do nothing: a test may unload early and the destructor still runs.
        m_lib = nullptr;
    }

private:
    void* m_lib;
};

// Linux lists one directory per thread under /proc/self/task; the entries "." and ".." are left
// out. The result is 0 if the directory can't be opened.
size_t ThreadCount() {
    size_t n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

bool Mapped(const char* file) {
    std::ifstream maps("/proc/self/maps");
    // Compares by file name without the directory. For a name with no slash, find_last_of gives
    // npos, and npos + 1 wraps to 0, which keeps the whole name.
    const std::string name = std::string(file).substr(std::string(file).find_last_of('/') + 1);
    for (std::string line; std::getline(maps, line);)
        if (line.find(name) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(LoadedLibrary, EveryCameraSdkNameTheProgramBindsIsExported) {
    CLoadedSdk sdk;
    ASSERT_TRUE(sdk.Loaded()) << dlerror();
    std::ifstream def(FORWARDERS_DEF);
    ASSERT_TRUE(def.good());
    // FWD(export, "bound name", kind, libraries): the camera SDK's own names start with IPC_.
    const std::regex row(R"re(^FWD\(\w+, "(IPC_\w+)", [BWC], A\))re");
    int names = 0;
    for (std::string line; std::getline(def, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, row)) continue;
        ++names;
        // The name is looked up but not called, so void is enough as its type.
        EXPECT_NE(nullptr, sdk.Fn<void>(m[1].str().c_str())) << m[1];
    }
    // Without this the test would pass on a table whose rows no longer match the expression,
    // having checked nothing.
    EXPECT_GT(names, 200);
}

TEST(LoadedLibrary, SnmpSettingsUnderTheNamesTheProgramBinds) {
    CCamSimProcess sim({"--user", "admin:admin"});
    ASSERT_NE(0, sim.Port());
    CLoadedSdk sdk;
    ASSERT_TRUE(sdk.Loaded()) << dlerror();
    // decltype takes the signature from the header without referring to the function itself, so
    // the test binary needs no link to the library.
    auto* init = sdk.Fn<decltype(IPC_InitDll)>("IPC_InitDll");
    auto* create = sdk.Fn<decltype(IPC_CreateHandle)>("IPC_CreateHandle");
    auto* login = sdk.Fn<decltype(IPC_Login)>("IPC_Login");
    auto* set = sdk.Fn<decltype(IPC_SetKSnmp)>("IPC_SetKSnmp");
    auto* get = sdk.Fn<decltype(IPC_GetKSnmp)>("IPC_GetKSnmp");
    auto* getN = sdk.Fn<decltype(IPC_GetNSnmp)>("IPC_GetNSnmp");
    auto* release = sdk.Fn<decltype(IPC_ReleaseDll)>("IPC_ReleaseDll");
    ASSERT_TRUE(init && create && login && release);
    ASSERT_NE(nullptr, set);
    ASSERT_NE(nullptr, get);
    ASSERT_NE(nullptr, getN);
    int32_t err = 0;
    ASSERT_EQ(1, init(0, 0, &err));
    TIpcHandle h = create(kLoopback, sim.Port(), "admin", "admin");
    ASSERT_EQ(1, login(&h, "admin", "admin", &err));
    TIpcSnmp snmp;
    memset(&snmp, 0, sizeof snmp);
    snmp.svrport = 161;
    snmp.svrip = 0x0A000001;
    snprintf(snmp.devadress, sizeof snmp.devadress, "hall");
    ASSERT_EQ(1, set(&h, &snmp, 0, &err)) << err;
    // Both readers have to return what the one writer stored. Filling the record with 0xEE first
    // means a field the call leaves untouched can't pass as a result.
    for (auto* read : {get, getN}) {
        TIpcSnmp back;
        memset(&back, 0xEE, sizeof back);
        ASSERT_EQ(1, read(&h, &back, 0, &err)) << err;
        EXPECT_EQ(161, back.svrport);
        EXPECT_EQ(htonl(0x0A000001), back.svrip);
        EXPECT_STREQ("hall", back.devadress);
    }
    EXPECT_EQ(1, release());
}

TEST(LoadedLibrary, AReleasedLibraryUnloadsWithNothingOfItRunning) {
    CCamSimProcess server({}, "/usr/bin/python3", RTSPSRV_PATH);
    ASSERT_NE(0, server.Port());
    // Taken before the library is loaded. The RTSP server is a separate process, so its threads
    // don't count here.
    const size_t before = ThreadCount();
    {
        CLoadedSdk sdk;
        ASSERT_TRUE(sdk.Loaded()) << dlerror();
        auto* init = sdk.Fn<decltype(IPC_InitDll)>("IPC_InitDll");
        auto* create = sdk.Fn<decltype(IPC_CreateHandle)>("IPC_CreateHandle");
        auto* start = sdk.Fn<decltype(IPC_StartRealPlay)>("IPC_StartRealPlay");
        auto* release = sdk.Fn<decltype(IPC_ReleaseDll)>("IPC_ReleaseDll");
        ASSERT_TRUE(init && create && start && release);
        int32_t err = 0;
        ASSERT_EQ(1, init(0, 0, &err));
        TIpcHandle h = create(kLoopback, 80, "admin", "admin");
        TIpcRealPlayParam p;
        memset(&p, 0, sizeof p);
        p.localip = htonl(kLoopback);
        p.wRtspPort = server.Port();
        p.rtpvideoport = corvane_test::FreeUdpPortPair();
        p.rtcpvideoport = uint16_t(p.rtpvideoport + 1);
        snprintf(p.szRtspUrl, sizeof p.szRtspUrl, "rtsp://127.0.0.1:%u/test", server.Port());
        // A program that releases the library with a live session still open, then unloads it.
        ASSERT_NE(0u, start(&h, 1, &p, 0, nullptr, nullptr, &err)) << err;
        // Shows that the live session really runs threads of its own; otherwise the check at the
        // end would prove nothing.
        EXPECT_GT(ThreadCount(), before);
        EXPECT_EQ(1, release());
        // Comes after the release, since unloading takes away the code that any thread still in
        // the library would be running.
        sdk.Unload();
    }
    EXPECT_FALSE(Mapped(CAMSDK_LIBRARY));
    // Polled for up to 5 seconds, as a finished thread may take a moment to vanish from /proc.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ThreadCount() == before; }, 5000))
        << ThreadCount() << " threads, " << before << " before";
}
