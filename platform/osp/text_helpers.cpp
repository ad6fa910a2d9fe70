// In-place text helpers and the date check of the settings helpers.
#include "platform/osp/osp_ini.h"

#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

extern "C" char* Trim(char* text) {
    if (text == nullptr) return nullptr;
    size_t len = std::strlen(text);
    while (len > 0 && IsBlank(text[len - 1])) --len;
    size_t start = 0;
    while (start < len && IsBlank(text[start])) ++start;
    std::memmove(text, text + start, len - start);
    text[len - start] = '\0';
    return text;
}

extern "C" char* StrUpper(char* text) {
    if (text == nullptr) return nullptr;
    for (char* p = text; *p != '\0'; ++p) {
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    }
    return text;
}

extern "C" char* StrLower(char* text) {
    if (text == nullptr) return nullptr;
    for (char* p = text; *p != '\0'; ++p) {
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    }
    return text;
}

extern "C" BOOL32 IsValidTime(u16 year, u8 month, u8 day, u8 hour, u8 minute, u8 second) {
    if (month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59) return 0;
    static constexpr u8 kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const unsigned last = kDaysInMonth[month - 1] + ((month == 2 && leap) ? 1 : 0);
    return (day >= 1 && day <= last) ? 1 : 0;
}
