#include "client/nvrmgmt/admin/gb_attrs/gb_attr_blocks.h"

#include <cstdio>

namespace {

constexpr char kBlockName[] = "xinjianggbdata%zu";

size_t FirstCamera(size_t block) { return (block - 1) * kGbCamerasPerBlock; }

uint8_t Digit(const char* text, size_t len, size_t at) {
    return at < len && text[at] >= '0' && text[at] <= '9' ? uint8_t(text[at] - '0') : 0;
}

}  // namespace

std::string GbBlockName(size_t block) {
    char name[32];
    std::snprintf(name, sizeof name, kBlockName, block);
    return name;
}

void ParseGbBlock(const char* text, size_t len, size_t block, TGbAttrTable* table) {
    if (block < 1 || block > kGbBlocks) return;
    for (size_t i = 0; i < kGbCamerasPerBlock; i++) {
        const size_t at = i * kGbCameraChars;
        uint8_t* cam = table->data() + (FirstCamera(block) + i) * kGbAttrs;
        cam[0] = uint8_t(Digit(text, len, at) * 10 + Digit(text, len, at + 1));
        for (size_t a = 1; a < kGbAttrs; a++) cam[a] = Digit(text, len, at + 1 + a);
    }
}

std::string FormatGbBlock(const TGbAttrTable& table, size_t block) {
    std::string out;
    if (block < 1 || block > kGbBlocks) return out;
    for (size_t i = 0; i < kGbCamerasPerBlock; i++) {
        const uint8_t* cam = table.data() + (FirstCamera(block) + i) * kGbAttrs;
        char digits[8];
        std::snprintf(digits, sizeof digits, "%.2d%d%d%d%d%d", cam[0] % 100, cam[1] % 10, cam[2] % 10, cam[3] % 10,
                      cam[4] % 10, cam[5] % 10);
        out += digits;
        out.append(i + 1 < kGbCamerasPerBlock ? 9 : 8, '0');
    }
    return out;
}

bool GbBlockChanged(const TGbAttrTable& a, const TGbAttrTable& b, size_t block) {
    const size_t from = FirstCamera(block) * kGbAttrs, to = from + kGbCamerasPerBlock * kGbAttrs;
    for (size_t i = from; i < to && i < a.size(); i++)
        if (a[i] != b[i]) return true;
    return false;
}

void ClampGbAttrs(TGbAttrTable* table) {
    for (size_t i = 0; i < table->size(); i++) {
        uint8_t& v = (*table)[i];
        if (v == 0 || v > kGbAttrMax[i % kGbAttrs]) v = 1;
    }
}
