/*
 * Turns bytes into hex text and back, with "-" standing for no bytes in both directions, so that
 * an empty value still prints as a visible mark.
 */
#include "testing/nvrsim/sim_hex.h"

namespace nvrsim {

namespace {

int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string SimHex(const uint8_t* bytes, size_t len) {
    static const char kDigits[] = "0123456789abcdef";
    if (len == 0) return "-";
    std::string text(len * 2, '0');
    for (size_t i = 0; i < len; i++) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return text;
}

// `out` is replaced, not added to. After a false return it holds the bytes ahead of the bad pair,
// or none for an odd length. Empty text also passes as no bytes.
bool ParseSimHex(const std::string& text, std::vector<uint8_t>* out) {
    out->clear();
    if (text == "-") return true;
    if (text.size() % 2) return false;
    out->reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = Digit(text[i]), lo = Digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out->push_back((uint8_t)(hi << 4 | lo));
    }
    return true;
}

}  // namespace nvrsim
