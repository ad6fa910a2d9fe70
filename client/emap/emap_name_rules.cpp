/*
 * Counts and cuts UTF-8 names by character and drops the characters that file names may not hold.
 */
#include "client/emap/emap_name_rules.h"

#include <cstring>

namespace {

// UTF-8 bytes after a character's first have the form 10xxxxxx.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

size_t EMapNameChars(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if (!IsContinuation(c)) ++n;
    return n;
}

std::string CleanEMapEntryName(const std::string& typed, size_t maxChars) {
    std::string cut;
    size_t chars = 0;
    for (size_t i = 0; i < typed.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(typed[i]);
        // Stops at the first byte of the character past the limit, so the last one kept is whole.
        if (!IsContinuation(c) && chars++ == maxChars) break;
        cut += typed[i];
    }
    std::string out;
    // The cut comes first, so removed characters still count towards the limit. strchr also finds
    // the closing zero, hence the separate test for it.
    for (char c : cut)
        if (!strchr("\"*/:<>?\\|", c) || c == '\0') out += c;
    return out;
}
