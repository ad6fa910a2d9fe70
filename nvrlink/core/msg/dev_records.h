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
    uint8_t byChnNum = 0;  // (left unset by the original constructor)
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
    uint8_t bySending = 0;  // encoder channel list: 1 while the channel sends its stream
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
    uint8_t abyCap[8] = {};  // video enc/dec, audio enc/dec, serial ports, input/output pins, video inputs
};
// Channel state record (34 bytes). Bytes 17, 18 and 19: video source present, the
// front-end device records, the NVR records; bytes 23 and 24: a decoder channel
// receives video, audio (1 = yes). The other bytes are carried unchanged.
struct TChnInfo {
    TDevChnNo tChn;
    uint8_t abyState[10] = {};
    uint32_t dwState26 = 0;
    uint32_t dwState30 = 0;
};

// Channel table of one device (724 bytes), the body of the device status messages.
struct TDevChnList {
    TDevNo tDevNo;
    uint8_t abyChnState[16][9] = {};
    TChnInfo aChnInfo[16];
    uint8_t abyChnFlag1[16] = {};
    uint8_t abyChnFlag2[16] = {};
};
// The NVR's registration record of one front-end device (42 bytes): the device's address as
// in TDevInfo, 33 bytes the client does not read, the address the device registers with,
// and its state (not 0: registered).
struct TRegIpInfo {
    uint32_t dwIpAddr = 0;
    uint8_t abyReserved[33] = {};
    uint32_t dwRegIp = 0;
    uint8_t byState = 0;
};
#pragma pack(pop)
static_assert(sizeof(TRegIpInfo) == 42 && offsetof(TRegIpInfo, dwRegIp) == 37 && offsetof(TRegIpInfo, byState) == 41,
              "TRegIpInfo is the 42-byte registration record");
static_assert(sizeof(TChnInfo) == 34, "TChnInfo is 34 bytes");
static_assert(sizeof(TDevChnList) == 724 && offsetof(TDevChnList, aChnInfo) == 148 &&
                  offsetof(TDevChnList, abyChnFlag1) == 692,
              "TDevChnList layout");
static_assert(sizeof(TDevNo) == 4, "TDevNo is 4 bytes");
static_assert(sizeof(TDevChnNo) == 16 && offsetof(TDevChnNo, ChnIdx) == 5 && offsetof(TDevChnNo, bySending) == 14,
              "TDevChnNo layout");
static_assert(sizeof(TBrowseParam) == 36, "TBrowseParam is 36 bytes");
static_assert(sizeof(TDevInfo) == 123 && offsetof(TDevInfo, achAlias) == 46 && offsetof(TDevInfo, achGuid) == 82,
              "TDevInfo layout");

// One device entry of the data cache: the device record, its extended capability block
// (byte 0 the device number, byte 2 the privacy-mask count), its channel table and two
// words. Whole-list copies hand these out one after another.
constexpr uint32_t NCLIB_EXTCAP_LEN = 32;
struct TDevFullInfo {
    TDevInfo tInfo;
    uint8_t abyExtCap[NCLIB_EXTCAP_LEN] = {};
    TDevChnList tChnList;
    uint32_t bOnline = 0;
    uint32_t bInUse = 0;  // decoders: 1 when the NVR reports the decoder online and taken
};

// Fills a channel address from a device record: 1 built, 0 refused (index past the
// device's channels, no address, or a decoder, whose number alone is written).
int MakeDevChnNo(TDevChnNo* out, uint8_t chnIdx, const TDevInfo& dev);

// Copies a channel table into another, every field but bytes 2 and 3 of its head,
// which keep the values of the destination.
void CopyDevChnList(TDevChnList* dst, const TDevChnList& src);

#endif
