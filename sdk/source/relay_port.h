// The NVR's relay (retransmission) port of a live stream's channel: NVRs below version 7680
// use fixed bases, the others a base port they report.
#pragma once

#include <cstdint>

namespace recsdk {

constexpr uint16_t kRelayVersionAsksNvr = 7680;

// `nvrBase` is the NVR's reported base; it is not read below version 7680. A sub-stream
// (flag 0) lies two ports below the main stream.
inline uint32_t VideoRelayPort(uint16_t version, uint32_t nvrBase, int channel, int flag) {
    const uint32_t port = version < kRelayVersionAsksNvr ? 50999 + 3u * channel : nvrBase + 3u * channel - 1;
    return flag == 0 ? port - 2 : port;
}

inline uint32_t AudioRelayPort(uint16_t version, uint32_t nvrBase, int channel) {
    return version < kRelayVersionAsksNvr ? 50998 + 3u * channel : nvrBase + 3u * channel - 2;
}

}  // namespace recsdk
