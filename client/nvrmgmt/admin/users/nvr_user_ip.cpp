/*
 * Checks an IP allow list by cutting it at ";" into entries and each entry at "." into parts; the
 * first bad entry refuses the whole list.
 */
#include "client/nvrmgmt/admin/users/nvr_user_ip.h"

#include <cctype>
#include <vector>

namespace {

constexpr unsigned kPartMax = 254;

// Keeps empty pieces: "1.2.3." gives four parts, the last one empty, and an empty text gives one
// empty part. The callers count on this to refuse missing parts.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == sep)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// The number its leading digits read as; false when it has none.
bool LeadingNumber(const std::string& part, unsigned* out) {
    unsigned n = 0;
    size_t i = 0;
    for (; i < part.size() && std::isdigit(static_cast<unsigned char>(part[i])); i++) {
        n = n * 10 + unsigned(part[i] - '0');
        // Without the cap a long run of digits could wrap around to a small number and pass.
        if (n > 1000) n = 1000;  // far beyond any part's bound
    }
    *out = n;
    return i > 0;
}

}  // namespace

bool CheckAllowedIpEntry(const std::string& entry) {
    if (entry.find(' ') != std::string::npos) return false;
    const std::vector<std::string> parts = Split(entry, '.');
    if (parts.size() != 4) return false;
    unsigned n = 0;
    if (parts[0].empty() || parts[0][0] == '0' || !LeadingNumber(parts[0], &n) || n < 1 || n > kPartMax) return false;
    for (size_t i = 1; i < 4; i++) {
        if (parts[i].empty()) return false;
        if (parts[i] == "*") continue;
        if (!LeadingNumber(parts[i], &n) || n > kPartMax) return false;
    }
    return true;
}

bool CheckAllowedIpList(const std::string& text) {
    std::string list = text;
    // Only one is dropped: "10.1.*.*;;" still leaves an empty entry, which fails the four-part
    // test.
    if (!list.empty() && list.back() == ';') list.pop_back();
    if (list.empty()) return false;
    for (char c : list)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '*' && c != '.' && c != ';') return false;
    for (const std::string& entry : Split(list, ';'))
        if (!CheckAllowedIpEntry(entry)) return false;
    return true;
}
