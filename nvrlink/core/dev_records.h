// Shared NVR device records in their packed wire layout.
#ifndef NVRLINK_CORE_DEV_RECORDS_H
#define NVRLINK_CORE_DEV_RECORDS_H

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TDevNo {
    uint8_t byDevId;      // 0 none, 1..128 encoders, 129..255 decoders
    uint8_t byDevType;    // 255 unset
    uint8_t byModelIdx;
    uint8_t byChnNum;
};

struct TDevInfo {
    TDevNo tDevNo;
    uint32_t dwIpAddr;
    uint32_t dwRegIp;
    uint8_t byManuId;
    char achTypeName[33];
    char achAlias[33];
    uint8_t byInNat;
    uint8_t bySupport2Stream;
    uint8_t byReservedInfo;
    char achGuid[33];
    uint8_t abyCap[8];    // video enc/dec, audio enc/dec, serial ports, input/output pins, video inputs
};
#pragma pack(pop)
static_assert(sizeof(TDevNo) == 4, "TDevNo is 4 bytes");
static_assert(sizeof(TDevInfo) == 123 && offsetof(TDevInfo, achAlias) == 46 && offsetof(TDevInfo, achGuid) == 82,
              "TDevInfo layout");

#endif
