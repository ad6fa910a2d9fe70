/*
 * Builds the channel address and the write body of a parameter block. The body starts with that
 * address, then the type at byte 8, the length at 9 and the data at 11; older NVR versions get
 * shortened encoder and audio records.
 */
#include "client/devicecfg/dvs_cfg_body.h"

#include <cstring>

#include "base/byte_order.h"

namespace {

constexpr uint8_t kNoChannel = 255;
constexpr uint8_t kHighDevice = 128;

// The old audio record: byte 0, bytes 4 to 7, the words at 8 and 12 and the half-word at 16.
struct TPackRun {
    size_t from, len;
};
// The runs add up to 1 + 4 + 4 + 4 + 2 = 15 bytes; source bytes 1 to 3 are left out.
constexpr TPackRun kAudioPacking[] = {{0, 1}, {4, 4}, {8, 4}, {12, 4}, {16, 2}};
constexpr size_t kAudioPackSource = 18;

bool KeepsNoChannel(uint8_t type) { return type == DVS_CONFIG_SERIAL || type == DVS_CONFIG_ALARM; }

}  // namespace

void BuildDvsChnAddr(const TDvsPageContext& ctx, uint8_t type, uint8_t out[kDvsChnAddrLen]) {
    std::memset(out, 0, kDvsChnAddrLen);
    // Device 128 still gets 2 and 1 in bytes 1 and 4, device 129 gets 5 and 2.
    const bool high = ctx.dvsId > kHighDevice;
    out[0] = ctx.dvsId;
    out[1] = high ? 5 : 2;
    out[4] = high ? 2 : 1;
    out[5] = ctx.chnId == kNoChannel && !KeepsNoChannel(type) ? 0 : ctx.chnId;
}

std::vector<uint8_t> BuildDvsCfgBody(const TDvsPageContext& ctx, uint8_t type, const void* data, uint16_t len,
                                     uint32_t nvrVersion) {
    const auto* src = static_cast<const uint8_t*>(data);
    const bool old = nvrVersion <= kDvsOldRecordVersion;
    size_t n = len;
    if (old && (type == DVS_CONFIG_VIDEOENC || type == DVS_CONFIG_SECVIDEOENC) && len >= kDvsOldEncoderLen)
        n = kDvsOldEncoderLen;
    const bool packAudio = old && type == DVS_CONFIG_AUDIOENC && len >= kAudioPackSource;
    if (packAudio) n = kDvsPackedAudioLen;
    if (n > kDvsCfgMaxData || (!src && n)) return {};
    // Up to 1013 data bytes fill a fixed 1024-byte body; 1100 bytes make one of 1111.
    std::vector<uint8_t> body(n <= kDvsCfgBodyLen - kDvsCfgHeadLen ? kDvsCfgBodyLen : kDvsCfgHeadLen + n, 0);
    BuildDvsChnAddr(ctx, type, body.data());
    body[8] = type;
    StoreLe16(&body[9], uint16_t(len));
    if (packAudio) {
        size_t at = kDvsCfgHeadLen;
        for (const TPackRun& r : kAudioPacking) {
            std::memcpy(&body[at], src + r.from, r.len);
            at += r.len;
        }
    } else if (n) {
        std::memcpy(&body[kDvsCfgHeadLen], src, n);
    }
    return body;
}
