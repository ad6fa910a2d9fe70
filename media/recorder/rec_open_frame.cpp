#include "media/recorder/rec_open_frame.h"

namespace {

// The NAL unit types of a codec: type = (first byte >> shift) & mask.
struct TNalTypes {
    u8 mediaType;
    u8 shift;
    u8 mask;
    u8 vps;  // none (0xFF) for H.264
    u8 sps;
    u8 pps;
    u8 firstSlice;
    u8 lastSlice;
};

constexpr TNalTypes kCodecs[] = {
    {MEDIA_TYPE_H264, 0, 0x1F, 0xFF, 7, 8, 1, 5},   // coded slices 1 to 5
    {MEDIA_TYPE_H265, 1, 0x3F, 32, 33, 34, 0, 31},  // VCL units 0 to 31
};

}  // namespace

bool RecFrameOpensFile(u8 mediaType, bool key, const u8* data, u32 len) {
    if (!key) return false;
    const TNalTypes* c = nullptr;
    for (const TNalTypes& t : kCodecs)
        if (t.mediaType == mediaType) c = &t;
    if (!c || !data) return true;
    bool vps = c->vps == 0xFF, sps = false, pps = false;
    for (u32 i = 0; i + 3 < len; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1) continue;
        const u32 type = (data[i + 3] >> c->shift) & c->mask;
        if (type == c->vps) vps = true;
        if (type == c->sps) sps = true;
        if (type == c->pps) pps = true;
        if (type >= c->firstSlice && type <= c->lastSlice) return vps && sps && pps;
        i += 2;
    }
    return true;
}
