// The profile API over ProfileFile: every call reads the file, every write rewrites it
// atomically. Calls of one process are serialised.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "compat/win32/core.h"
#include "compat/win32/profile_file.h"

using namespace corvane::win32;

namespace {

std::mutex g_profileMutex;

// The last parse of each file read, beside the bytes it came from: a file that holds the
// same bytes when it is read again is not parsed again (a list of a thousand keys read key
// by key parsed the whole file a thousand times).
struct TParsed {
    std::string text;
    ProfileFile file;
};
constexpr size_t kParsedFiles = 16;

// The file as it is now, for reading under the lock.
const ProfileFile& Read(const std::string& path) {
    static std::map<std::string, TParsed> parsed;
    std::string text;
    detail::ReadWholeFile(path, &text);
    auto it = parsed.find(path);
    if (it != parsed.end() && it->second.text == text) return it->second.file;
    if (it == parsed.end()) {
        if (parsed.size() >= kParsedFiles) parsed.clear();
        it = parsed.emplace(path, TParsed{}).first;
    }
    it->second.file = ProfileFile::Parse(text);
    it->second.text = std::move(text);
    return it->second.file;
}

// A copy of the file as it is now, to change and save.
ProfileFile Load(const std::string& path) { return Read(path); }

// Copies zero-separated strings with a final extra zero; a list that does not fit is cut
// and ends in two zeros, and the result is then size - 2, as on Windows.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    DWORD pos = 0;
    for (const auto& s : items) {
        if (pos + s.size() + 2 > size) {
            size_t room = size - pos - 2;
            memcpy(buffer + pos, s.data(), room);
            buffer[size - 2] = 0;
            buffer[size - 1] = 0;
            return size - 2;
        }
        memcpy(buffer + pos, s.c_str(), s.size() + 1);
        pos += DWORD(s.size() + 1);
    }
    buffer[pos] = 0;
    if (pos == 0 && size >= 2) buffer[1] = 0;
    return pos;
}

DWORD CopyValue(const std::string& value, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    DWORD n = DWORD(std::min<size_t>(value.size(), size - 1));
    memcpy(buffer, value.data(), n);
    buffer[n] = 0;
    return n;
}

bool Save(const std::string& path, const ProfileFile& f) {
    if (detail::WriteFileAtomically(path, f.Serialize())) return true;
    detail::SetLastErrorCode(ERROR_ACCESS_DENIED);
    return false;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName) {
    if (!fileName) fileName = "win.ini";
    std::lock_guard<std::mutex> lock(g_profileMutex);
    const ProfileFile& f = Read(detail::ProfilePath(fileName));
    if (!section) return CopyList(f.SectionNames(), buffer, size);
    if (!key) return CopyList(f.Keys(section), buffer, size);
    auto v = f.Get(section, key);
    if (v) return CopyValue(*v, buffer, size);
    std::string def = defaultValue ? defaultValue : "";
    while (!def.empty() && def.back() == ' ') def.pop_back();  // the default loses its trailing blanks
    detail::SetLastErrorCode(ERROR_FILE_NOT_FOUND);
    return CopyValue(def, buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    if (!section || !key) return UINT(defaultValue);
    std::optional<std::string> v;
    {
        std::lock_guard<std::mutex> lock(g_profileMutex);
        v = Read(detail::ProfilePath(fileName ? fileName : "win.ini")).Get(section, key);
    }
    if (!v) return UINT(defaultValue);
    // The leading decimal number of the value (with its sign); 0 when there is none.
    const char* p = v->c_str();
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t n = 0;
    while (*p >= '0' && *p <= '9') {
        n = n * 10 + (*p++ - '0');
        if (n > 0xFFFFFFFFLL) n = 0xFFFFFFFFLL;
    }
    return UINT(uint32_t(negative ? -n : n));
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName) {
    if (!section) return 0;
    std::lock_guard<std::mutex> lock(g_profileMutex);
    return CopyList(Read(detail::ProfilePath(fileName ? fileName : "win.ini")).SectionLines(section), buffer, size);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName) {
    std::lock_guard<std::mutex> lock(g_profileMutex);
    return CopyList(Read(detail::ProfilePath(fileName ? fileName : "win.ini")).SectionNames(), buffer, size);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!section || !fileName) {
        detail::SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(g_profileMutex);
    std::string path = detail::ProfilePath(fileName);
    ProfileFile f = Load(path);
    if (!key) {
        if (!f.RemoveSection(section)) return TRUE;  // nothing to remove
    } else if (!value) {
        if (!f.RemoveKey(section, key)) return TRUE;
    } else {
        // A value stays on its line: line breaks in it would make new entries.
        std::string v(value);
        for (auto& c : v)
            if (c == '\r' || c == '\n') c = ' ';
        f.Set(section, key, v);
    }
    return Save(path, f) ? TRUE : FALSE;
}

BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR keysAndValues, LPCSTR fileName) {
    if (!section || !fileName) return FALSE;
    std::lock_guard<std::mutex> lock(g_profileMutex);
    std::string path = detail::ProfilePath(fileName);
    ProfileFile f = Load(path);
    if (!keysAndValues) {
        f.RemoveSection(section);
    } else {
        // Each entry stays on its line, as with WritePrivateProfileStringA.
        std::vector<std::string> lines;
        for (const char* p = keysAndValues; *p; p += strlen(p) + 1) {
            std::string line(p);
            for (auto& c : line)
                if (c == '\r' || c == '\n') c = ' ';
            lines.push_back(std::move(line));
        }
        f.ReplaceSection(section, lines);
    }
    return Save(path, f) ? TRUE : FALSE;
}

// A struct is stored as hex digits of its bytes followed by a checksum byte (their sum).
BOOL WritePrivateProfileStructA(LPCSTR section, LPCSTR key, LPCVOID data, UINT size, LPCSTR fileName) {
    if (!data && size) return FALSE;
    if (!data) return WritePrivateProfileStringA(section, key, nullptr, fileName);
    std::string hex;
    unsigned sum = 0;
    const auto* b = static_cast<const unsigned char*>(data);
    char two[3];
    for (UINT i = 0; i < size; ++i) {
        snprintf(two, sizeof two, "%02X", b[i]);
        hex += two;
        sum += b[i];
    }
    snprintf(two, sizeof two, "%02X", sum & 0xFF);
    hex += two;
    return WritePrivateProfileStringA(section, key, hex.c_str(), fileName);
}

BOOL GetPrivateProfileStructA(LPCSTR section, LPCSTR key, LPVOID data, UINT size, LPCSTR fileName) {
    if (!section || !key || !data) return FALSE;
    std::optional<std::string> v;
    {
        std::lock_guard<std::mutex> lock(g_profileMutex);
        v = Read(detail::ProfilePath(fileName ? fileName : "win.ini")).Get(section, key);
    }
    if (!v || v->size() != (size_t(size) + 1) * 2) return FALSE;
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < v->size(); i += 2) {
        char two[3] = {(*v)[i], (*v)[i + 1], 0};
        char* end = nullptr;
        unsigned long x = strtoul(two, &end, 16);
        if (end != two + 2) return FALSE;
        bytes.push_back(static_cast<unsigned char>(x));
    }
    unsigned sum = 0;
    for (UINT i = 0; i < size; ++i) sum += bytes[i];
    if ((sum & 0xFF) != bytes[size]) return FALSE;
    memcpy(data, bytes.data(), size);
    return TRUE;
}
