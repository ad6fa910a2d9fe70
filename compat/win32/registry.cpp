// The registry, kept in one profile-style file: a section per key ("HKEY_CURRENT_USER\Software\X"),
// a line per value ("name=type:hex bytes", "@" for the default value). Key and value names
// compare without regard to case; every change rewrites the file atomically.
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <strings.h>

#include "compat/win32/core.h"
#include "compat/win32/profile_file.h"

namespace corvane::win32 {
namespace {

// Serves the registry calls from a text file that is read again for each operation and written
// back whole after a change. A handle is turned into a full path, the path picks a section, and
// the encoded value name picks the line in it. The mutex guards the handle table, the handle
// counter and the file path, and stays locked across a load, the change and the save, so calls in
// this process do not overwrite each other's changes. Handles hold only a path, so one can outlive
// the key it names.
std::mutex g_regMutex;
std::string g_regFile;
std::map<uintptr_t, std::string> g_openKeys;
uintptr_t g_nextKey = 0x5000;

const char* RootName(HKEY key) {
    switch (uintptr_t(key)) {
        case 0x80000000u: return "HKEY_CLASSES_ROOT";
        case 0x80000001u: return "HKEY_CURRENT_USER";
        case 0x80000002u: return "HKEY_LOCAL_MACHINE";
        case 0x80000003u: return "HKEY_USERS";
        default: return nullptr;
    }
}

// The first that applies wins: the path from SetRegistryFile, CORVANE_REGISTRY_FILE, then the
// configuration folder. With XDG_CONFIG_HOME unset and HOME=/home/u this gives
// /home/u/.config/corvane/registry.ini. Worked out on each call, so a new path counts from the
// next load or save.
std::string RegFile() {
    if (!g_regFile.empty()) return g_regFile;
    if (const char* f = getenv("CORVANE_REGISTRY_FILE"); f && *f) return f;
    const char* x = getenv("XDG_CONFIG_HOME");
    const char* h = getenv("HOME");
    std::string base = x && *x ? x : std::string(h && *h ? h : "/tmp") + "/.config";
    return base + "/corvane/registry.ini";
}

// The full path of a key handle, under g_regMutex; false for an unknown handle.
bool KeyPath(HKEY key, std::string* out) {
    if (const char* root = RootName(key)) {
        *out = root;
        return true;
    }
    auto it = g_openKeys.find(uintptr_t(key));
    if (it == g_openKeys.end()) return false;
    *out = it->second;
    return true;
}

// Joins a sub-key, dropping empty components ("a\\\\b\\" is "a\b").
std::string Join(const std::string& base, const char* sub) {
    std::string out = base;
    std::string part;
    // The ending NUL is handled as a separator too, so the last component is added before the loop
    // stops. A null sub-key leaves the base unchanged, and '/' separates just like a backslash.
    for (const char* p = sub ? sub : "";; ++p) {
        if (*p == '\\' || *p == '/' || *p == 0) {
            if (!part.empty()) out += "\\" + part;
            part.clear();
            if (!*p) break;
        } else {
            part += *p;
        }
    }
    return out;
}

// The full path of a sub-key of a key handle, under g_regMutex; false for an unknown handle.
bool SubKeyPath(HKEY key, const char* sub, std::string* out) {
    std::string base;
    if (!KeyPath(key, &base)) return false;
    *out = Join(base, sub);
    return true;
}

// Value names are stored with '%', '=', '[', ';' and line breaks escaped.
std::string EncodeName(const char* name) {
    // The default value is stored as "@", so a real '@' is escaped below to keep a value named "@"
    // apart from it.
    if (!name || !*name) return "@";
    std::string out;
    for (const char* p = name; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // Unescaped, a '=' would end the name early, a leading '[' or ';' would change the kind of
        // line, and blanks at the ends would be trimmed. Escaping '%' itself keeps decoding
        // unambiguous. "a=b" becomes "a%3Db".
        if (c == '%' || c == '=' || c == '[' || c == ';' || c == '@' || c < 0x20 || c == ' ') {
            char esc[4];
            snprintf(esc, sizeof esc, "%%%02X", c);
            out += esc;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string DecodeName(const std::string& s) {
    if (s == "@") return "";
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A '%' without two hex digits after it is copied as it stands; the index check comes
        // first so that both digits exist before they are read.
        if (s[i] == '%' && i + 2 < s.size() && isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += char(strtoul(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Two hex digits per byte: type 4 with bytes 01 ff gives "4:01ff". The text has no quotes or
// blanks, so ProfileFile::Get returns it unaltered.
std::string EncodeValue(DWORD type, const BYTE* data, DWORD size) {
    std::string out = std::to_string(type) + ":";
    char two[3];
    for (DWORD i = 0; i < size; ++i) {
        snprintf(two, sizeof two, "%02x", data[i]);
        out += two;
    }
    return out;
}

bool DecodeValue(const std::string& s, DWORD* type, std::vector<BYTE>* data) {
    size_t colon = s.find(':');
    // Needs a type before the colon and an even count of digits after it; "1:" is a valid value
    // with no bytes.
    if (colon == std::string::npos || colon == 0 || (s.size() - colon - 1) % 2) return false;
    *type = DWORD(strtoul(s.substr(0, colon).c_str(), nullptr, 10));
    data->clear();
    for (size_t i = colon + 1; i + 1 < s.size(); i += 2) {
        if (!isxdigit(static_cast<unsigned char>(s[i])) || !isxdigit(static_cast<unsigned char>(s[i + 1])))
            return false;
        data->push_back(BYTE(strtoul(s.substr(i, 2).c_str(), nullptr, 16)));
    }
    return true;
}

ProfileFile Load() {
    std::string text;
    detail::ReadWholeFile(RegFile(), &text);
    return ProfileFile::Parse(text);
}

bool Save(const ProfileFile& f) { return detail::WriteFileAtomically(RegFile(), f.Serialize()); }

bool KeyExists(const ProfileFile& f, const std::string& path) {
    if (path.find('\\') == std::string::npos) return true;  // a root always exists
    return f.HasSection(path);
}

// Direct sub-keys of a key, in file order, each once.
std::vector<std::string> SubKeys(const ProfileFile& f, const std::string& path) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    // The closing backslash keeps "Software" from also matching "SoftwareX".
    std::string prefix = path + "\\";
    for (const auto& s : f.SectionNames()) {
        if (s.size() <= prefix.size() || strncasecmp(s.c_str(), prefix.c_str(), prefix.size()) != 0) continue;
        std::string rest = s.substr(prefix.size());
        // Deeper sections count for their parent as well: below "A", the section "A\B\C" yields
        // "B". The lower-case set then keeps "B" and "b" from both being listed.
        std::string first = rest.substr(0, rest.find('\\'));
        std::string lower = first;
        for (auto& c : lower) c = char(tolower(static_cast<unsigned char>(c)));
        if (seen.insert(lower).second) out.push_back(first);
    }
    return out;
}

// Hands out a value: its type, and its bytes when they fit (else ERROR_MORE_DATA); the size
// always tells how many bytes the value has.
LSTATUS CopyData(DWORD t, const std::vector<BYTE>& bytes, LPDWORD type, LPBYTE data, LPDWORD size) {
    if (type) *type = t;
    if (!size) return ERROR_SUCCESS;
    // The room must be read before the size is overwritten. For a 4-byte value, a null buffer
    // reports 4 and succeeds; room for 2 reports 4 with ERROR_MORE_DATA and copies nothing.
    DWORD room = *size;
    *size = DWORD(bytes.size());
    if (data) {
        if (room < bytes.size()) return ERROR_MORE_DATA;
        memcpy(data, bytes.data(), bytes.size());
    }
    return ERROR_SUCCESS;
}

HKEY NewKeyHandle(const std::string& path) {
    // The number of a closed handle is not handed out again, so a stale handle is not mistaken for
    // a newer key.
    uintptr_t h = g_nextKey;
    g_nextKey += 4;
    g_openKeys[h] = path;
    return HKEY(h);
}

}  // namespace

void SetRegistryFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_regMutex);
    g_regFile = path;
}

}  // namespace corvane::win32

using namespace corvane::win32;

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_regMutex);
    std::string path;
    if (!SubKeyPath(key, subKey, &path)) return ERROR_INVALID_HANDLE;
    ProfileFile f = Load();
    if (!KeyExists(f, path)) return ERROR_FILE_NOT_FOUND;
    *result = NewKeyHandle(path);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, HKEY* result,
                        LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_regMutex);
    std::string base;
    if (!KeyPath(key, &base)) return ERROR_INVALID_HANDLE;
    std::string path = Join(base, subKey);
    ProfileFile f = Load();
    bool existed = KeyExists(f, path);
    if (!existed) {
        // Every missing key on the way is created too.
        std::string cur = base;
        // With base "HKEY_CURRENT_USER" (17 characters) and path "HKEY_CURRENT_USER\Software\X",
        // the search from 18 finds the backslash at 26 and adds the Software section; the next
        // search finds none and adds X. Replacing with an empty body writes just the header.
        size_t pos = base.size();
        while (pos < path.size()) {
            size_t next = path.find('\\', pos + 1);
            cur = path.substr(0, next);
            if (!f.HasSection(cur)) f.ReplaceSection(cur, {});
            pos = next == std::string::npos ? path.size() : next;
        }
        // The handle is made only after the save, so a failed write leaves no open key behind.
        if (!Save(f)) return ERROR_ACCESS_DENIED;
    }
    if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = NewKeyHandle(path);
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
    // Roots are fixed handles outside the table, so closing one changes nothing and needs no lock.
    if (RootName(key)) return ERROR_SUCCESS;
    std::lock_guard<std::mutex> lock(g_regMutex);
    return g_openKeys.erase(uintptr_t(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_regMutex);
    std::string path;
    if (!KeyPath(key, &path)) return ERROR_INVALID_HANDLE;
    ProfileFile f = Load();
    if (!KeyExists(f, path)) return ERROR_FILE_NOT_FOUND;  // deleted while open
    auto raw = f.Get(path, EncodeName(name));
    DWORD t = 0;
    std::vector<BYTE> bytes;
    // A value whose text does not decode is reported like one that is absent.
    if (!raw || !DecodeValue(*raw, &t, &bytes)) return ERROR_FILE_NOT_FOUND;
    return CopyData(t, bytes, type, data, size);
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    if (!data && size) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_regMutex);
    std::string path;
    if (!KeyPath(key, &path)) return ERROR_INVALID_HANDLE;
    ProfileFile f = Load();
    // Without this check Set would create the section again and bring a deleted key back.
    if (!KeyExists(f, path)) return ERROR_FILE_NOT_FOUND;  // deleted while open
    f.Set(path, EncodeName(name), EncodeValue(type, data, size));
    return Save(f) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR name) {
    std::lock_guard<std::mutex> lock(g_regMutex);
    std::string path;
    if (!KeyPath(key, &path)) return ERROR_INVALID_HANDLE;
    ProfileFile f = Load();
    // This needs no separate check for the key: RemoveKey also returns false when the section is
    // gone.
    if (!f.RemoveKey(path, EncodeName(name))) return ERROR_FILE_NOT_FOUND;
    return Save(f) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    if (!subKey || !*subKey) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_regMutex);
    std::string path;
    if (!SubKeyPath(key, subKey, &path)) return ERROR_INVALID_HANDLE;
    ProfileFile f = Load();
    if (!f.HasSection(path)) return ERROR_FILE_NOT_FOUND;
    if (!SubKeys(f, path).empty()) return ERROR_ACCESS_DENIED;  // a key with sub-keys stays
    // Open handles to the key stay in the table; reading or setting a value through them gets
    // ERROR_FILE_NOT_FOUND until the key is created again.
    f.RemoveSection(path);
    return Save(f) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// The size counts the ending NUL on the way in but not on the way out: "abc" needs 4 and returns
// 3. A name that does not fit leaves the size unchanged.
static LSTATUS CopyName(const std::string& s, LPSTR name, LPDWORD nameSize) {
    if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
    if (*nameSize <= s.size()) return ERROR_MORE_DATA;
    memcpy(name, s.c_str(), s.size() + 1);
    *nameSize = DWORD(s.size());
    return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR, LPDWORD, void*) {
    std::lock_guard<std::mutex> lock(g_regMutex);
    std::string path;
    if (!KeyPath(key, &path)) return ERROR_INVALID_HANDLE;
    // The list is rebuilt from the file on each call, so a key created or deleted between calls
    // can shift the indexes.
    auto subs = SubKeys(Load(), path);
    if (index >= subs.size()) return ERROR_NO_MORE_ITEMS;
    return CopyName(subs[index], name, nameSize);
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize) {
    std::lock_guard<std::mutex> lock(g_regMutex);
    std::string path;
    if (!KeyPath(key, &path)) return ERROR_INVALID_HANDLE;
    ProfileFile f = Load();
    auto keys = f.Keys(path);
    if (index >= keys.size()) return ERROR_NO_MORE_ITEMS;
    // The caller gets the decoded name, while the lookup below uses the stored spelling, which is
    // what Get compares. The name is already written when the data then turns out not to fit.
    LSTATUS r = CopyName(DecodeName(keys[index]), name, nameSize);
    if (r != ERROR_SUCCESS) return r;
    DWORD t = 0;
    std::vector<BYTE> bytes;
    if (!DecodeValue(f.Get(path, keys[index]).value_or(""), &t, &bytes)) return ERROR_FILE_NOT_FOUND;
    return CopyData(t, bytes, type, data, dataSize);
}
