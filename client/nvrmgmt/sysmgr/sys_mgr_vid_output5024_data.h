// The display parameter block of the newer NVRs: up to three screens mapped to the NVR's
// connectors (VGA, HDMI, HDMI2), each connector with its current mode and offered modes,
// and the rules that keep a connector's mode one it offers.
#pragma once

#include <cstdint>

#include "client/nvrmgmt/sysmgr/sys_mgr_vid_output_data.h"

namespace vidout {

constexpr int kMapEntries = 16, kConnectors = 3;
constexpr uint16_t kNoInterface = 3, kNoScreen = 16;
constexpr uint32_t kDisplayParamLen = 1054, kDisplayRequestLen = 1055;

#pragma pack(push, 1)
struct TDisplayMap {
    uint16_t screen = kNoScreen;  // 0 main, 1 minor, 2 third
    uint16_t interface = 0;       // 0 VGA, 1 HDMI (HDMI1), 2 HDMI2, 3 none
};
struct TDisplayInfo {
    uint16_t m_tDisplaynum = 0;
    TDisplayMap m_tDisplaymap[kMapEntries];
    uint8_t abyKept[4] = {};
};
struct TDisplayInterface {
    uint16_t interface = 0, x = 0, y = 0, rate = 0;
    TScrModeCap modes[kModes];
};
struct TDisplayParam {
    TDisplayInfo info;
    TDisplayInterface inter[kConnectors];
};
#pragma pack(pop)
static_assert(sizeof(TDisplayInfo) == 70 && sizeof(TDisplayInterface) == 328 &&
                  sizeof(TDisplayParam) == kDisplayParamLen,
              "display parameter records");

// Makes the current mode one the connector offers: the current size with the first
// supported rate of it (else its last rate) when the rate is not offered; the first
// supported mode (else entry 0) when the size is not offered.
void NormaliseInterface(TDisplayInterface& i);
// The connector's mode after a change of resolution to w x h, keeping `rate` when offered.
void ApplyResolution(TDisplayInterface& i, uint16_t w, uint16_t h, uint16_t rate);
// Two of the first m_tDisplaynum screens on one connector (none of them "none").
bool SharesConnector(const TDisplayInfo& info, int* first = nullptr, int* second = nullptr);

// The lists of one connector: resolutions (value y << 16 | x), supported ones first, the
// others only `withUnsupported`; rates of one resolution, supported first.
TListResult ConnectorResolutions(const TDisplayInterface& i, bool withUnsupported);
TListResult ConnectorRates(const TDisplayInterface& i, uint16_t w, uint16_t h);

}  // namespace vidout
