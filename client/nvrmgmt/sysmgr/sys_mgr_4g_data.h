// The 4G module's blocks as the NVR exchanges them, and the texts the 4G page makes of them:
// signal level image, network types, speeds and the remaining allowance.
#pragma once

#include <cstdint>
#include <string>

namespace sysmgr_4g {

constexpr uint16_t kApnType = 1, kFlowType = 2;  // configuration types of the 4G requests
constexpr uint32_t kExtVersion = 12837;          // from this version the APN block is extended
constexpr int kExtValues = 5;

#pragma pack(push, 1)
struct TWwanStatus {
    uint8_t abyUnused[4];
    uint8_t bySimState;
    uint8_t byNetState;
    uint8_t bySignal;
    uint32_t dwSupportTypes;
    uint32_t dwCurType;
    uint32_t dwIp, dwDns1, dwDns2;  // network byte order
    char szNetCard[32];
    char szVendor[64];
    uint8_t abyUnused2[16];
    char szPhone[16];
};
struct TWwanFlowMonitorCfg {
    uint8_t abyUnused[4];
    uint8_t byEnable;
    uint32_t dwCycle;
    uint8_t byLimit;
    uint8_t byOverFlow;
    uint32_t dwUsedMB;
    uint32_t dwTotalMB;
    uint32_t dwUpSpeed, dwDownSpeed;
};
struct TWwanApnCfg {
    uint8_t abyUnused[4];
    uint8_t byDataOn;
    char szDial[16];
    uint8_t byApnMode;  // 0: the APN settings below apply
    char szApn[31];
    char szUser[51];
    char szPassword[31];
};
#pragma pack(pop)
static_assert(sizeof(TWwanStatus) == 155, "the 4G status is 155 bytes");
static_assert(sizeof(TWwanFlowMonitorCfg) == 27, "the flow block is 27 bytes");
static_assert(sizeof(TWwanApnCfg) == 135, "the APN block is 135 bytes");

// The extended values after the APN block: restart flag, two kept, verify type, one kept.
enum { kExtRestart = 0, kExtVerify = 3 };

// "nvr_4g_signalstreng0.png" to "...5.png": (strength + 19) / 20, at most 5.
std::string SignalImage(uint8_t strength);
// The network type's name, or its language string (Chinese), or 20834 for anything else.
std::string NetTypeText(uint32_t type, bool chinese);
// The supported types in table order joined by "/"; in Chinese the LTE kinds once.
std::string SupportTypesText(uint32_t types, bool chinese);
// The operator: in Chinese the known carriers by language string, else the name as sent.
std::string VendorText(const char* name, size_t size, bool chinese);
// Bytes per second as "%dB/s", "%.2fKB/s" or "%.2fMB/s".
std::string SpeedText(uint32_t bytesPerSecond);
// "%dMB" of the allowance left, "0M" when none is.
std::string RemainText(uint32_t totalMB, uint32_t usedMB);
// Dotted decimal of an address in network byte order.
std::string IpText(uint32_t addr);

}  // namespace sysmgr_4g
