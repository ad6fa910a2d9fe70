/*
 * Reads and writes single fields inside the raw alarm records, working on byte offsets from the
 * start of an alias or a linkage, and turns the window's kind index into the NVR's alarm type.
 * Callers must pass pointers to whole records, as no length is checked.
 */
#include "client/nvrmgmt/alarm/nvr_alarm_cfg.h"

namespace alarmrec {

namespace {
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
}  // namespace

std::string AliasText(const uint8_t* alias) {
    const char* text = reinterpret_cast<const char*>(alias + kAliasTextAt);
    return std::string(text, strnlen(text, kAliasTextMax));
}

// Counts whole characters that fit into 32 bytes, then copies them. After 31 single-byte
// characters a two-byte one would need 33, so it is left out and 31 bytes are stored. A lead byte
// at the very end of the text is dropped too.
void SetAliasText(uint8_t* alias, const std::string& text) {
    size_t keep = 0;
    while (keep < text.size()) {
        const size_t step = IsLeadByte(static_cast<unsigned char>(text[keep])) ? 2 : 1;
        if (keep + step > kAliasTextMax || keep + step > text.size()) break;
        keep += step;
    }
    // Clears the 32 text bytes and the terminator, so even a full text ends in zero and no rest of
    // a longer old one remains. The NVR's 8-byte head is not touched.
    std::memset(alias + kAliasTextAt, 0, kAliasLen - kAliasTextAt);
    std::memcpy(alias + kAliasTextAt, text.data(), keep);
}

uint8_t CountDevices(const uint8_t* link) {
    uint8_t n = 0;
    for (size_t i = 0; i < kDevs; ++i)
        if (link[kLinkDevAt + i * kDevLen + kDevIdAt]) ++n;
    return n;
}

}  // namespace alarmrec

uint32_t AlarmTypeOfKind(int kind) {
    static constexpr uint32_t kBase[] = {0, 3, 1};
    constexpr int kLastNumbered = 14;
    constexpr uint32_t kFurtherFirst = 50, kFaceMatch = 71;
    if (kind >= 0 && kind < 3) return kBase[kind];
    // Kinds 3 to 14 are numbered through, 3 giving 50 and 14 giving 61; kind 15 stands outside the
    // row with 71.
    return kind <= kLastNumbered ? kFurtherFirst + uint32_t(kind - 3) : kFaceMatch;
}
