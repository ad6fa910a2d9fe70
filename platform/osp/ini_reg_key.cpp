// The exported settings helpers: read, write and delete keys and read lists.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/osp/ini_rewrite.h"
#include "platform/osp/ini_steps.h"
#include "platform/osp/osp_ini.h"

namespace {

using osp::ini::CopyTruncated;
using osp::ini::FilePtr;

constexpr u32 kIntTextSize = 256;

// Decimal conversion as the C library does it, kept within the 32-bit range.
s32 ToInt32(const char* text) {
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<s32>(v);
}

}  // namespace

extern "C" BOOL32 GetRegKeyString2(FILE* file, const char* section, const char* key, const char* def, char* buf,
                                   u32 size) {
    if (buf == nullptr || size == 0) return 0;
    if (def != nullptr) CopyTruncated(buf, size, def);
    if (file == nullptr || section == nullptr || key == nullptr) return 0;
    const long sectionPos = osp::ini::FindIniSection(file, section, false);
    if (sectionPos < 0) return 0;
    return osp::ini::FindIniKey(file, key, nullptr, buf, sectionPos, size, false) < 0 ? 0 : 1;
}

extern "C" BOOL32 GetRegKeyString(const char* path, const char* section, const char* key, const char* def, char* buf,
                                  u32 size) {
    if (path == nullptr) return 0;
    FilePtr file(std::fopen(path, "rb"));
    if (!file) return 0;
    return GetRegKeyString2(file.get(), section, key, def, buf, size);
}

extern "C" BOOL32 GetRegKeyInt(const char* path, const char* section, const char* key, s32 def, s32* value) {
    if (value == nullptr) return 0;
    *value = def;
    char text[kIntTextSize];
    if (!GetRegKeyString(path, section, key, nullptr, text, sizeof text)) return 0;
    *value = ToInt32(text);
    return 1;
}

extern "C" BOOL32 GetRegKeyInt2(FILE* file, const char* section, const char* key, s32 def, s32* value) {
    if (value == nullptr) return 0;
    *value = def;
    if (file == nullptr) return 0;
    char text[kIntTextSize];
    if (!GetRegKeyString2(file, section, key, nullptr, text, sizeof text)) return 0;
    *value = ToInt32(text);
    return 1;
}

extern "C" BOOL32 SetRegKeyString(const char* path, const char* section, const char* key, const char* value) {
    if (path == nullptr || section == nullptr || key == nullptr) return 0;
    osp::ini::IniRewrite rewrite;
    if (!rewrite.Open(path)) return 0;
    FILE* file = rewrite.file();

    bool created = false;
    long sectionPos = osp::ini::FindIniSection(file, section, false);
    if (sectionPos < 0) {
        sectionPos = osp::ini::FindIniSection(file, section, true);
        if (sectionPos < 0) return 0;
        created = true;
    }
    const long end = osp::ini::FindIniKey(file, key, value, nullptr, sectionPos, 0, true);
    if (end < 0) {
        // Nothing to delete: a section appended on the way stays in the file.
        if (created) rewrite.Commit(sectionPos);
        return 0;
    }
    return rewrite.Commit(end) ? 1 : 0;
}

extern "C" BOOL32 SetRegKeyInt(const char* path, const char* section, const char* key, s32 value) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    return SetRegKeyString(path, section, key, text);
}

extern "C" BOOL32 DeleteRegKey(const char* path, const char* section, const char* key) {
    return SetRegKeyString(path, section, key, nullptr);
}

extern "C" BOOL32 GetRegKeyStringTable(const char* path, const char* section, const char* def, char** buffers,
                                       u32* count, u32 size) {
    if (buffers == nullptr || count == nullptr || size == 0) return 0;
    if (def != nullptr) {
        for (u32 i = 0; i < *count; ++i) {
            if (buffers[i] != nullptr) CopyTruncated(buffers[i], size, def);
        }
    }
    s32 entryNum = 1;
    if (!GetRegKeyInt(path, section, "EntryNum", 1, &entryNum)) return 0;

    FilePtr file(std::fopen(path, "rb"));
    if (!file) return 0;
    const u32 wanted = std::min(static_cast<u32>(entryNum), *count);
    u32 found = 0;
    for (u32 j = 0; j < wanted; ++j) {
        if (buffers[found] == nullptr) break;
        char key[32];
        std::snprintf(key, sizeof key, "%s%lu", "Entry", static_cast<unsigned long>(j));
        if (GetRegKeyString2(file.get(), section, key, nullptr, buffers[found], size)) ++found;
    }
    *count = found;
    return 1;
}
