// Hex helpers for the cipher tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace osp::test {

inline std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> bytes;
    // Comparing i + 1 avoids size() - 1, which would wrap for an empty string; an odd last digit
    // is dropped.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

inline std::string ToHex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        // High half first: 0x3f gives "3f", always in lower case.
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

}  // namespace osp::test
