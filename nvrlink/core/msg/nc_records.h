// Packed records of the connection: the connection record, the register blocks and the
// login record. Wire records are little-endian with fixed offsets.
#ifndef NVRLINK_CORE_NC_RECORDS_H
#define NVRLINK_CORE_NC_RECORDS_H

#include <cstddef>
#include <cstdint>

#include "platform/osp/osp.h"

#pragma pack(push, 1)
// SOCKS5 block of the connection record (140 bytes).
struct TNcSock5Block {
    uint32_t dwUseProxy;
    uint32_t dwProxyIp;   // network order
    uint16_t wProxyPort;  // host order
    char achUser[65];
    char achPassword[65];
};
static_assert(sizeof(TNcSock5Block) == 140, "SOCKS5 block is 140 bytes");

// Connection block exchanged at register (22 bytes).
struct TNcConnect {
    uint32_t dwLocalIp;
    uint32_t dwReserved;
    uint8_t byClientKind;
    uint8_t byConnMode;
    uint8_t byThroughNat;
    uint8_t byConnByte;
    uint8_t byNatAddrFlag;
    uint32_t dwAddr;
    uint16_t wRemotePort;
    uint16_t wReserved;
    uint8_t byNvrKind;
};
static_assert(sizeof(TNcConnect) == 22, "TNcConnect is 22 bytes");
static_assert(offsetof(TNcConnect, dwAddr) == 13 && offsetof(TNcConnect, wRemotePort) == 17 &&
                  offsetof(TNcConnect, byNvrKind) == 21,
              "TNcConnect offsets");

// Login record (74 bytes): user name at 8, password at 41.
struct TNcLoginInfo {
    uint8_t abyReserved[4];
    uint32_t dwReserved;
    char achUserName[33];
    char achPassword[33];
};
static_assert(sizeof(TNcLoginInfo) == 74 && offsetof(TNcLoginInfo, achPassword) == 41, "TNcLoginInfo");
#pragma pack(pop)

constexpr uint32_t NC_REGISTER_REQ_LEN = 96;
constexpr uint32_t NVR_USERINFO_LEN = 845;
constexpr uint32_t NVR_USERINFO_COMPACT_LEN = 589;
constexpr uint16_t NVR_VERSION_FULL_USERINFO = 12820;

// Connection record of one NVR (in memory).
struct TNcConInfo {
    char achAddr[128];
    uint32_t dwNVRIP;  // network order, 0 when the text is a host name
    uint16_t wPort;
    uint16_t wInsId;
    uint8_t byConnMode;
    uint32_t dwConnectCount;
    uint16_t wFailReason;
    TASKHANDLE hConnectTask;
    uint32_t dwLocalIp;
    uint32_t dwNode;
    uint32_t dwNvrIID;
    uint32_t dwOwnIID;
    TNcSock5Block tSock5;
    uint32_t dwClosing;
    uint32_t dwP2P;
    char achP2PId1[128];
    char achP2PId2[128];
};

// Media receive ports of one channel, filled at login.
struct TNcChnPort {
    uint8_t byConnByte;
    uint8_t byFour;
    uint8_t byThree;
    uint8_t byChannel;
    uint32_t dwLocalIp;
    uint16_t wFirstPort;
};

#endif
