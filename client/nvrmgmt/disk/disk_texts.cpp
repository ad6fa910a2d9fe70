/*
 * Builds short strings for the disk windows, bounding each read or write by a length.
 */
#include "client/nvrmgmt/disk/disk_texts.h"

#include <cstdio>
#include <cstring>

namespace disk_text {

std::string N(const char* base, int n) { return base + std::to_string(n); }

std::string Formatted(const char* format, int value) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format ? format : "", value);
    return buf;
}

std::string Field(const uint8_t* p, size_t len) {
    // strnlen stops at len, so a field filled to its last byte needs no NUL.
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), len));
}

}  // namespace disk_text
