#include "nvrlink/core/debug/nclib_text.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr size_t kWorkLen = 511;
}

const char* IpToStr(uint32_t ip) {
    static thread_local char text[16];
    const auto* b = reinterpret_cast<const uint8_t*>(&ip);
    snprintf(text, sizeof(text), "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    return text;
}

void TrimSpace(char* text) {
    if (!text) return;
    size_t len = strnlen(text, kWorkLen);
    text[len] = 0;
    while (len > 0 && text[len - 1] == ' ') text[--len] = 0;
    size_t lead = 0;
    while (text[lead] == ' ') lead++;
    if (lead) memmove(text, text + lead, len - lead + 1);
}

void TrimSpaceToUnderline(char* text) {
    TrimSpace(text);
    if (!text) return;
    for (char* p = text; *p; p++)
        if (*p == ' ') *p = '_';
}

void RemoveSpace(char* text) {
    if (!text) return;
    size_t out = 0;
    for (size_t i = 0; text[i] && i < kWorkLen; i++)
        if (text[i] != ' ') text[out++] = text[i];
    text[out] = 0;
}
