// Shared NVR device records in their packed wire layout.
#ifndef NVRLINK_CORE_DEV_RECORDS_H
#define NVRLINK_CORE_DEV_RECORDS_H

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TDevNo {
    uint8_t byDevId = 0;      // 0 none, 1..128 encoders, 129..255 decoders
    uint8_t byDevType = 255;  // 255 unset
    uint8_t byModelIdx = 0;
    uint8_t byChnNum = 0;     // (left unset by the original constructor)
};

// Channel address (16 bytes); the fields from byReserved6 on are carried unchanged.
struct TDevChnNo {
    TDevNo tDevNo;
    uint8_t bValid = 0;
    uint8_t ChnIdx = 0;
    uint8_t byReserved6 = 0;
    uint8_t byReserved7 = 0;
    uint32_t dwReserved8 = 0;
    uint16_t wReserved12 = 0;
    uint8_t bySending = 0;    // encoder channel list: 1 while the channel sends its stream
    uint8_t byReserved15 = 0;
};

// Live-view request: source channel and target (output) channel (36 bytes).
struct TBrowseParam {
    TDevChnNo tSrc;
    TDevChnNo tDst;
    uint8_t abyReserved[4] = {};
};

struct TDevInfo {
    TDevNo tDevNo;
    uint32_t dwIpAddr = 0;
    uint32_t dwRegIp = 0;
    uint8_t byManuId = 0;
    char achTypeName[33] = {};
    char achAlias[33] = {};
    uint8_t byInNat = 0;
    uint8_t bySupport2Stream = 0;
    uint8_t byReservedInfo = 0;
    char achGuid[33] = {};
    uint8_t abyCap[8] = {};    // video enc/dec, audio enc/dec, serial ports, input/output pins, video inputs
};
#pragma pack(pop)
static_assert(sizeof(TDevNo) == 4, "TDevNo is 4 bytes");
static_assert(sizeof(TDevChnNo) == 16 && offsetof(TDevChnNo, ChnIdx) == 5 && offsetof(TDevChnNo, bySending) == 14,
              "TDevChnNo layout");
static_assert(sizeof(TBrowseParam) == 36, "TBrowseParam is 36 bytes");
static_assert(sizeof(TDevInfo) == 123 && offsetof(TDevInfo, achAlias) == 46 && offsetof(TDevInfo, achGuid) == 82,
              "TDevInfo layout");

// Fills a channel address from a device record: 1 built, 0 refused (index past the
// device's channels, no address, or a decoder, whose number alone is written).
int MakeDevChnNo(TDevChnNo* out, uint8_t chnIdx, const TDevInfo& dev);

#endif
