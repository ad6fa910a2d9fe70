/*
 * Keeps a per-user list of type libraries and presents a library's constant description through
 * COM interfaces. Registering and unregistering read the whole list, filter it and write it back
 * under one process-wide lock. Loading finds the path by identifier and exact version, opens the
 * file, asks its exported function for the description and checks that it matches. The resulting
 * library object and its type objects share one reference count and point into the description
 * without copying it, so the description must outlive them.
 */
#include "compat/com/type_library.h"

#include <dlfcn.h>
#include <strings.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "compat/com/com_class.h"
#include "compat/com/com_server.h"

namespace corvane::com {
namespace {

const char kFileName[] = "com_typelibs";
const char kGetTypeLibrary[] = "DllGetTypeLibrary";

// A tab inside a field would shift the fields after it, and a line end would split the record in
// two.
bool Clean(const std::string& field) { return field.find_first_of("\t\r\n") == std::string::npos; }

// Versions are compared as this text, so 1 and 10 give "1.10", which matches neither "1.1" nor a
// newer minor version.
std::string VersionText(WORD major, WORD minor) { return std::to_string(major) + "." + std::to_string(minor); }

struct TLine {
    GUID libid{};
    std::string version, name, path;
};

// Splits at the first three tabs: in "{id}, 1.0, Name, /lib/x.so" with tabs for the commas, a, b
// and c are the ends of the first three fields and the path is all that remains. With fewer tabs
// npos carries through to c and the line is refused. On failure `out` may be partly filled, so
// callers must test the result first.
bool ParseLine(const std::string& line, TLine* out) {
    const auto a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1),
               c = b == std::string::npos ? b : line.find('\t', b + 1);
    if (c == std::string::npos || !GuidFromText(line.substr(0, a).c_str(), &out->libid)) return false;
    out->version = line.substr(a + 1, b - a - 1);
    out->name = line.substr(b + 1, c - b - 1);
    out->path = line.substr(c + 1);
    return !out->path.empty() && out->path[0] == '/';
}

// Held over the whole read, filter and write, since two threads that rewrote the list at once
// would lose one of the changes. The mutex is not recursive and covers this process only.
std::mutex& FileLock() {
    static std::mutex m;
    return m;
}

class CTypeLib;

// One type of a library; it counts references with its library, which owns it.
class CTypeInfo final : public ITypeInfo {
public:
    CTypeInfo(CTypeLib* lib, const TTypeDesc* desc, UINT index) : lib_(lib), desc_(desc), index_(index) {}
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return ComQueryInterface<ITypeInfo>(this, riid, IID_ITypeInfo, object);
    }
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeAttr(GUID* guid, TYPEKIND* kind, UINT* members, UINT* impls) override {
        if (guid) *guid = desc_->guid;
        if (kind) *kind = desc_->kind;
        if (members) *members = UINT(desc_->members.size());
        if (impls) *impls = UINT(desc_->impl.size());
        return S_OK;
    }
    HRESULT GetFuncDesc(UINT index, DISPID* id, BSTR* name, UINT* params) override {
        if (index >= desc_->members.size()) return TYPE_E_ELEMENTNOTFOUND;
        const TTypeMember& m = desc_->members[index];
        if (id) *id = m.id;
        if (name) *name = BstrFromUtf8(m.name);
        if (params) *params = UINT(m.params.size());
        return S_OK;
    }
    // Only the first name is looked up, as arguments have no names here. Every id is set to
    // DISPID_UNKNOWN first, so a call with a known member and one argument name fills ids[0],
    // leaves ids[1] unknown and still returns DISP_E_UNKNOWNNAME.
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) override {
        if (!names || !ids) return E_INVALIDARG;
        if (count == 0) return S_OK;
        for (UINT i = 0; i < count; i++) ids[i] = DISPID_UNKNOWN;
        const std::string wanted = Utf8FromBstr(names[0]);
        for (const TTypeMember& m : desc_->members)
            if (strcasecmp(m.name, wanted.c_str()) == 0) ids[0] = m.id;
        return ids[0] != DISPID_UNKNOWN && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
    // Members carry no description, so theirs is the empty string; only the type itself can have
    // one. The name stays null for an id that no member has, and that is what reports the missing
    // element.
    HRESULT GetDocumentation(DISPID id, BSTR* name, BSTR* doc) override {
        const char* n = nullptr;
        const char* d = "";
        if (id == MEMBERID_NIL) {
            n = desc_->name;
            d = desc_->doc ? desc_->doc : "";
        } else {
            for (const TTypeMember& m : desc_->members)
                if (m.id == id) n = m.name;
        }
        if (!n) return TYPE_E_ELEMENTNOTFOUND;
        if (name) *name = BstrFromUtf8(n);
        if (doc) *doc = BstrFromUtf8(d);
        return S_OK;
    }
    HRESULT GetImplType(UINT index, IID* iid, int* flags) override {
        if (index >= desc_->impl.size()) return TYPE_E_ELEMENTNOTFOUND;
        if (iid) *iid = desc_->impl[index].iid;
        if (flags) *flags = desc_->impl[index].flags;
        return S_OK;
    }
    HRESULT GetContainingTypeLib(ITypeLib** lib, UINT* index) override;

private:
    // Not a counted reference: the library holds this object by value, so counting here would make
    // a cycle.
    CTypeLib* lib_;
    const TTypeDesc* desc_;
    UINT index_;
};

class CTypeLib final : public ITypeLib {
public:
    explicit CTypeLib(const TTypeLibrary* desc) : desc_(desc) {
        // Each entry gets the address of its description and its own index. The vector must not
        // change after this loop, because GetTypeInfo hands out pointers to its elements.
        for (UINT i = 0; i < desc->types.size(); i++) infos_.emplace_back(this, &desc->types[i], i);
    }
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return ComQueryInterface<ITypeLib>(this, riid, IID_ITypeLib, object);
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The new count is kept in a local because the members are gone after the delete, along
        // with every type object of the library.
        const ULONG r = --refs_;
        if (r == 0) delete this;
        return r;
    }
    UINT GetTypeInfoCount() override { return UINT(infos_.size()); }
    HRESULT GetTypeInfo(UINT index, ITypeInfo** info) override {
        if (!info) return E_POINTER;
        *info = nullptr;
        if (index >= infos_.size()) return TYPE_E_ELEMENTNOTFOUND;
        *info = &infos_[index];
        // Type and library share the count, so this is the reference the caller later drops
        // through the type's Release. A caller may release the library first and go on using the
        // type.
        AddRef();
        return S_OK;
    }
    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override {
        if (!info) return E_POINTER;
        *info = nullptr;
        for (UINT i = 0; i < desc_->types.size(); i++)
            if (IsEqualGUID(desc_->types[i].guid, guid)) return GetTypeInfo(i, info);
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT GetLibAttr(GUID* libid, WORD* major, WORD* minor) override {
        if (libid) *libid = desc_->libid;
        if (major) *major = desc_->major;
        if (minor) *minor = desc_->minor;
        return S_OK;
    }

private:
    const TTypeLibrary* desc_;
    std::vector<CTypeInfo> infos_;
    // Starts at one, the reference that CreateTypeLibOf passes to its caller.
    std::atomic<ULONG> refs_{1};
};

ULONG CTypeInfo::AddRef() { return lib_->AddRef(); }
ULONG CTypeInfo::Release() { return lib_->Release(); }

HRESULT CTypeInfo::GetContainingTypeLib(ITypeLib** lib, UINT* index) {
    if (!lib) return E_POINTER;
    lib_->AddRef();
    *lib = lib_;
    if (index) *index = index_;
    return S_OK;
}

}  // namespace
}  // namespace corvane::com

using corvane::com::TLine;

HRESULT CreateTypeLibOf(const corvane::com::TTypeLibrary* desc, ITypeLib** lib) {
    if (!lib) return E_POINTER;
    *lib = desc ? new corvane::com::CTypeLib(desc) : nullptr;
    return desc ? S_OK : E_INVALIDARG;
}

HRESULT RegisterTypeLibrary(const corvane::com::TTypeLibrary& desc, const std::string& path) {
    using namespace corvane::com;
    const std::string name = desc.name ? desc.name : "";
    if (path.empty() || path[0] != '/' || !Clean(path) || !Clean(name)) return E_INVALIDARG;
    std::lock_guard<std::mutex> g(FileLock());
    std::vector<std::string> kept;
    for (const std::string& line : detail::ReadRegistrationLines(kFileName)) {
        TLine l;
        // Lines with this identifier go whatever their version, so registering 2.0 replaces 1.0.
        // Lines that do not parse are dropped at the same time.
        if (ParseLine(line, &l) && !IsEqualGUID(l.libid, desc.libid)) kept.push_back(line);
    }
    // The braced text of a GUID is 38 characters, plus the terminator.
    char id[39];
    GuidToText(desc.libid, id);
    kept.push_back(std::string(id) + '\t' + VersionText(desc.major, desc.minor) + '\t' + name + '\t' + path);
    return detail::WriteRegistrationLines(kFileName, kept) ? S_OK : TYPE_E_REGISTRYACCESS;
}

HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor) {
    using namespace corvane::com;
    std::lock_guard<std::mutex> g(FileLock());
    std::vector<std::string> kept;
    bool found = false;
    for (const std::string& line : detail::ReadRegistrationLines(kFileName)) {
        TLine l;
        if (!ParseLine(line, &l)) continue;
        if (IsEqualGUID(l.libid, libid) && l.version == VersionText(major, minor))
            found = true;
        else
            kept.push_back(line);
    }
    // Nothing is written when there was no match, so the file stays as it was.
    if (!found) return TYPE_E_LIBNOTREGISTERED;
    return detail::WriteRegistrationLines(kFileName, kept) ? S_OK : TYPE_E_REGISTRYACCESS;
}

HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID, ITypeLib** lib) {
    using namespace corvane::com;
    if (!lib) return E_POINTER;
    *lib = nullptr;
    std::string path;
    {
        // The lock covers the lookup only. dlopen runs the library's initialisers, which would
        // deadlock here if they registered a type library. Should several lines match, the last
        // one gives the path.
        std::lock_guard<std::mutex> g(FileLock());
        for (const std::string& line : detail::ReadRegistrationLines(kFileName)) {
            TLine l;
            if (ParseLine(line, &l) && IsEqualGUID(l.libid, libid) && l.version == VersionText(major, minor))
                path = l.path;
        }
    }
    if (path.empty()) return TYPE_E_LIBNOTREGISTERED;
    // The library stays loaded: its description is the type library's data.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        fprintf(stderr, "com: cannot load %s: %s\n", path.c_str(), dlerror());
        return TYPE_E_CANTLOADLIBRARY;
    }
    auto get = reinterpret_cast<LPFNGETTYPELIBRARY>(dlsym(handle, kGetTypeLibrary));
    const TTypeLibrary* desc = get ? get() : nullptr;
    // The file may have changed since it was registered, so its description must still carry the
    // identifier and both version numbers asked for.
    if (!desc || !IsEqualGUID(desc->libid, libid) || desc->major != major || desc->minor != minor)
        return TYPE_E_CANTLOADLIBRARY;
    return CreateTypeLibOf(desc, lib);
}
