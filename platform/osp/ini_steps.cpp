// File steps of the settings helpers, on the line format described in osp_ini.h.
#include "platform/osp/ini_steps.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/osp/osp_ini.h"

namespace osp::ini {
namespace {

// Cuts the first "\r\n" of the line, or failing that its first "\n".
void CutLineEnd(char* line) {
    char* end = std::strstr(line, "\r\n");
    if (end == nullptr) end = std::strchr(line, '\n');
    if (end != nullptr) *end = '\0';
}

// Copies a name as it is compared: cut to kMaxNameLen characters, trimmed, upper-cased.
void NormaliseWanted(const char* name, char (&out)[kMaxNameLen + 1]) {
    std::strncpy(out, name, kMaxNameLen);
    out[kMaxNameLen] = '\0';
    StrUpper(Trim(out));
}

// Compares a name found in the file (modified in place) with a normalised wanted name.
bool NameMatches(char* found, const char* wanted) {
    Trim(found);
    if (std::strlen(found) > kMaxNameLen) return false;
    return std::strcmp(StrUpper(found), wanted) == 0;
}

bool IsComment(const char* line) {
    return line[0] == ';' || line[0] == '#' || std::strncmp(line, "//", 2) == 0 || std::strncmp(line, "--", 2) == 0;
}

bool WriteKeyLine(FILE* file, const char* key, const char* value) {
    return std::fputs(key, file) >= 0 && std::fputs(" = ", file) >= 0 && std::fputs(value, file) >= 0 &&
           std::fputs("\r\n", file) >= 0;
}

// Appends the key line at the end of the file, on a line of its own.
long AppendKeyLine(FILE* file, const char* key, const char* value) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file);
    if (end < 0) return -1;
    bool needLineEnd = false;
    if (end > 0) {
        if (std::fseek(file, end - 1, SEEK_SET) != 0) return -1;
        needLineEnd = std::fgetc(file) != '\n';
        if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    }
    if (needLineEnd && std::fputs("\r\n", file) < 0) return -1;
    if (!WriteKeyLine(file, key, value) || std::fflush(file) != 0) return -1;
    return std::ftell(file);
}

}  // namespace

void CopyTruncated(char* out, uint32_t size, const char* text) {
    if (out == nullptr || size == 0) return;
    const size_t n = std::min<size_t>(std::strlen(text), size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

long FindIniSection(FILE* file, const char* section, bool create) {
    if (file == nullptr || section == nullptr) return -1;
    if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
    char wanted[kMaxNameLen + 1];
    NormaliseWanted(section, wanted);

    char line[kLineBufSize];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        CutLineEnd(line);
        Trim(line);
        const size_t len = std::strlen(line);
        if (len > 2 && line[0] == '[' && line[len - 1] == ']') {
            line[len - 1] = '\0';
            if (NameMatches(line + 1, wanted)) return std::ftell(file);
        }
    }
    if (!create) return -1;
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    if (std::fputs("\r\n[", file) < 0 || std::fputs(section, file) < 0 || std::fputs("]\r\n", file) < 0 ||
        std::fflush(file) != 0) {
        return -1;
    }
    return std::ftell(file);
}

long FindIniKey(FILE* file, const char* key, const char* value, char* out, long sectionPos, uint32_t size, bool write) {
    if (file == nullptr || key == nullptr || sectionPos < 0) return -1;
    char wanted[kMaxNameLen + 1];
    NormaliseWanted(key, wanted);
    if (std::fseek(file, sectionPos, SEEK_SET) != 0) return -1;

    char line[kLineBufSize];
    for (;;) {
        const long lineStart = std::ftell(file);
        if (lineStart < 0 || std::fgets(line, sizeof line, file) == nullptr) break;
        const long nextLine = std::ftell(file);
        CutLineEnd(line);
        Trim(line);
        if (line[0] == '\0') continue;
        if (line[0] == '[') {
            // The next section begins: a new key becomes the first line of this one.
            if (write && value != nullptr) return RewriteIniTail(file, sectionPos, sectionPos, key, value);
            return -1;
        }
        if (IsComment(line)) continue;
        char* equals = std::strchr(line, '=');
        if (equals == nullptr) continue;
        *equals = '\0';
        if (!NameMatches(line, wanted)) continue;
        if (write) return RewriteIniTail(file, lineStart, nextLine, key, value);
        CopyTruncated(out, size, Trim(equals + 1));
        return nextLine;
    }
    if (write && value != nullptr) return AppendKeyLine(file, key, value);
    return -1;
}

long RewriteIniTail(FILE* file, long writePos, long restPos, const char* key, const char* value) {
    if (file == nullptr || writePos < 0 || restPos < writePos) return -1;
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file);
    if (end < 0) return -1;
    std::vector<char> rest(end > restPos ? static_cast<size_t>(end - restPos) : 0);
    if (!rest.empty()) {
        if (std::fseek(file, restPos, SEEK_SET) != 0) return -1;
        if (std::fread(rest.data(), 1, rest.size(), file) != rest.size()) return -1;
    }
    if (std::fseek(file, writePos, SEEK_SET) != 0) return -1;
    if (value != nullptr && !WriteKeyLine(file, key, value)) return -1;
    if (!rest.empty() && std::fwrite(rest.data(), 1, rest.size(), file) != rest.size()) return -1;
    if (std::fflush(file) != 0) return -1;
    return std::ftell(file);
}

}  // namespace osp::ini
