#include "compat/com/com_server.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "compat/com/oleauto.h"

namespace corvane::com {
namespace {

const char kGetClassObject[] = "DllGetClassObject";
const char kCanUnloadNow[] = "DllCanUnloadNow";
const char kFileName[] = "com_classes";

std::string ConfigFolder() {
    const char* xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/corvane";
    const char* home = getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.config/corvane";
}

bool Clean(const std::string& field) { return field.find_first_of("\t\r\n") == std::string::npos; }

// The four fields every line has, then (when the class registered them) its type name,
// miscellaneous status, insertable flag, toolbox bitmap and type library with its version.
bool ParseLine(const std::string& line, TServerClass* out) {
    std::vector<std::string> f;
    std::string::size_type at = 0;
    for (;;) {
        const auto tab = line.find('\t', at);
        f.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) break;
        at = tab + 1;
    }
    if ((f.size() != 4 && f.size() != 10) || !GuidFromText(f[0].c_str(), &out->clsid)) return false;
    out->progId = f[1];
    out->threading = f[2];
    out->path = f[3];
    if (f.size() == 10) {
        out->typeName = f[4];
        out->miscStatus = DWORD(strtoul(f[5].c_str(), nullptr, 10));
        out->insertable = f[6] == "1";
        out->toolboxBitmap = atoi(f[7].c_str());
        if (!GuidFromText(f[8].c_str(), &out->typeLib)) return false;
        out->typeLibVersion = f[9];
    }
    return !out->path.empty() && out->path[0] == '/';
}

// A file another user owns or others may write could name any library to load: not read.
bool Trusted(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::vector<TServerClass> ReadAll() {
    std::vector<TServerClass> out;
    for (const std::string& line : detail::ReadRegistrationLines(kFileName)) {
        TServerClass c;
        if (ParseLine(line, &c)) out.push_back(c);
    }
    return out;
}

bool WriteAll(const std::vector<TServerClass>& classes) {
    std::vector<std::string> lines;
    for (const TServerClass& c : classes) {
        char id[39], lib[39];
        GuidToText(c.clsid, id);
        std::ostringstream text;
        text << id << '\t' << c.progId << '\t' << c.threading << '\t' << c.path;
        if (!c.typeName.empty() || c.miscStatus || c.insertable || c.toolboxBitmap || !c.typeLibVersion.empty()) {
            GuidToText(c.typeLib, lib);
            text << '\t' << c.typeName << '\t' << c.miscStatus << '\t' << (c.insertable ? 1 : 0) << '\t'
                 << c.toolboxBitmap << '\t' << lib << '\t' << c.typeLibVersion;
        }
        lines.push_back(text.str());
    }
    return detail::WriteRegistrationLines(kFileName, lines);
}

}  // namespace

namespace detail {

std::vector<std::string> ReadRegistrationLines(const char* name) {
    std::vector<std::string> out;
    const std::string path = ConfigFolder() + "/" + name;
    if (!Trusted(path)) return out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

bool WriteRegistrationLines(const char* name, const std::vector<std::string>& lines) {
    const std::string folder = ConfigFolder();
    for (auto at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
        mkdir(folder.substr(0, at).c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    const std::string path = folder + "/" + name, temp = path + ".new";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    fchmod(fd, 0600);
    std::string s;
    for (const std::string& line : lines) s.append(line).push_back('\n');
    const bool ok = write(fd, s.data(), s.size()) == static_cast<ssize_t>(s.size());
    close(fd);
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace detail

namespace {

std::mutex& FileLock() {
    static std::mutex m;
    return m;
}

// The server libraries this process loaded, by path: each is opened once and stays until
// its DllCanUnloadNow lets it go.
struct TLoaded {
    std::string path;
    void* handle;
    LPFNGETCLASSOBJECT getClassObject;
    LPFNCANUNLOADNOW canUnloadNow;
};

struct TLoadedList {
    std::mutex lock;
    std::vector<TLoaded> libraries;
};

TLoadedList& Loaded() {
    static TLoadedList* list = new TLoadedList();  // libraries stay loaded to the end
    return *list;
}

LPFNGETCLASSOBJECT LoadServer(const std::string& path) {
    TLoadedList& l = Loaded();
    std::lock_guard<std::mutex> g(l.lock);
    for (const TLoaded& e : l.libraries)
        if (e.path == path) return e.getClassObject;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        fprintf(stderr, "com: cannot load %s: %s\n", path.c_str(), dlerror());
        return nullptr;
    }
    auto get = reinterpret_cast<LPFNGETCLASSOBJECT>(dlsym(handle, kGetClassObject));
    auto unload = reinterpret_cast<LPFNCANUNLOADNOW>(dlsym(handle, kCanUnloadNow));
    if (!get) {
        dlclose(handle);
        return nullptr;
    }
    l.libraries.push_back({path, handle, get, unload});
    return get;
}

}  // namespace

std::string ServerClassFile() { return ConfigFolder() + "/" + kFileName; }

HRESULT RegisterServerClass(const TServerClass& entry) {
    if (entry.path.empty() || entry.path[0] != '/' || !Clean(entry.path) || !Clean(entry.progId) ||
        !Clean(entry.threading) || !Clean(entry.typeName) || !Clean(entry.typeLibVersion))
        return E_INVALIDARG;
    std::lock_guard<std::mutex> g(FileLock());
    std::vector<TServerClass> all = ReadAll(), kept;
    for (const TServerClass& c : all)
        if (!IsEqualGUID(c.clsid, entry.clsid) && (entry.progId.empty() || c.progId != entry.progId)) kept.push_back(c);
    kept.push_back(entry);
    return WriteAll(kept) ? S_OK : E_FAIL;
}

HRESULT UnregisterServerClass(REFCLSID clsid) {
    std::lock_guard<std::mutex> g(FileLock());
    std::vector<TServerClass> all = ReadAll(), kept;
    for (const TServerClass& c : all)
        if (!IsEqualGUID(c.clsid, clsid)) kept.push_back(c);
    if (kept.size() == all.size()) return S_OK;
    return WriteAll(kept) ? S_OK : E_FAIL;
}

std::vector<TServerClass> ServerClasses() {
    std::lock_guard<std::mutex> g(FileLock());
    return ReadAll();
}

bool FindServerClass(REFCLSID clsid, TServerClass* out) {
    for (const TServerClass& c : ServerClasses()) {
        if (!IsEqualGUID(c.clsid, clsid)) continue;
        if (out) *out = c;
        return true;
    }
    return false;
}

bool FindServerClassByProgId(const std::string& progId, TServerClass* out) {
    if (progId.empty()) return false;
    for (const TServerClass& c : ServerClasses()) {
        if (c.progId != progId) continue;
        if (out) *out = c;
        return true;
    }
    return false;
}

std::string ModulePathOf(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return "";
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved)) return "";
    return resolved;
}

bool IsServerLoaded(const std::string& path) {
    TLoadedList& l = Loaded();
    std::lock_guard<std::mutex> g(l.lock);
    for (const TLoaded& e : l.libraries)
        if (e.path == path) return true;
    return false;
}

namespace detail {

HRESULT GetServerClassObject(REFCLSID clsid, REFIID riid, void** object) {
    TServerClass c;
    if (!FindServerClass(clsid, &c)) return REGDB_E_CLASSNOTREG;
    LPFNGETCLASSOBJECT get = LoadServer(c.path);
    if (!get) return REGDB_E_CLASSNOTREG;
    return get(clsid, riid, object);
}

}  // namespace detail
}  // namespace corvane::com

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
    if (!progId || !clsid) return E_INVALIDARG;
    corvane::com::TServerClass c;
    if (!corvane::com::FindServerClassByProgId(corvane::com::Utf8FromBstr(progId), &c)) return CO_E_CLASSSTRING;
    *clsid = c.clsid;
    return S_OK;
}

void CoFreeUnusedLibraries() {
    auto& l = corvane::com::Loaded();
    std::lock_guard<std::mutex> g(l.lock);
    for (auto it = l.libraries.begin(); it != l.libraries.end();) {
        if (it->canUnloadNow && it->canUnloadNow() == S_OK) {
            dlclose(it->handle);
            it = l.libraries.erase(it);
        } else {
            ++it;
        }
    }
}
