// Text rules the device configuration pages share.
#pragma once

#include <string>

// Ends trimmed of spaces, inner spaces as underscores.
inline std::string TrimToUnderline(const char* text) {
    std::string s(text ? text : "");
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    s = s.substr(b, s.find_last_not_of(' ') - b + 1);
    for (char& c : s)
        if (c == ' ') c = '_';
    return s;
}
