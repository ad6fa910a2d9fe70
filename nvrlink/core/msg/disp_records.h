// Packed records that windows hand to the dispatch interfaces and that travel on the
// wire as request bodies. Fields the dispatchers do not read are carried unchanged.
#ifndef NVRLINK_CORE_DISP_RECORDS_H
#define NVRLINK_CORE_DISP_RECORDS_H

#include <cstddef>
#include <cstdint>

#include "nvrlink/core/msg/dev_records.h"

#pragma pack(push, 1)
// Listen or call volume (5 bytes); byte 0 is 1 in a reply the NVR applied.
struct TNcVolume {
    uint8_t abyData[5] = {};
};

// Talk-back call record: device, channel, NVR instance number, 0.
struct TNcCallRec {
    uint8_t byDvsId = 0;
    uint8_t byChnId = 0;
    uint8_t byInsId = 0;
    uint8_t byReserved = 0;
};

// Camera address (8 bytes, as the PTZ control builds it).
struct TNcCamAddr {
    uint8_t abyData[8] = {};
};

// PTZ command: code and parameters (7 bytes).
struct TNcPtzCmd {
    uint32_t dwCmd = 0;
    uint16_t wParam = 0;
    uint8_t byParam = 0;
};

// Channel entry (8 bytes): device number, valid flag, channel index, two zero bytes.
struct TNcChnEntry {
    TDevNo tDevNo;
    uint8_t bValid = 0;
    uint8_t byChnIdx = 0;
    uint8_t abyZero[2] = {};
};

// Output scheme (1,155 bytes): header byte, name, header byte, 140 pane channels.
struct TMpuScheme {
    uint8_t byHead0 = 0;
    char achName[33] = {};
    uint8_t byHead34 = 0;
    TNcChnEntry atChn[140];
};

// Cycle plan (1,110 bytes) and its extended form (1,382 bytes).
struct TMpuCyclePlan {
    uint8_t byHead = 0;
    uint8_t byType = 0;  // 1 channel cycle plan, 2 scheme cycle plan
    char achName[33] = {};
    uint8_t byByte35 = 0;
    uint8_t byByte36 = 0;
    TNcChnEntry atChn[128];
    uint8_t byByte1061 = 0;
    uint8_t abyBlock[48] = {};
};
struct TMpuCyclePlanExt {
    uint8_t abyPlan[1062] = {};
    uint8_t abyBlock64[64] = {};
    uint8_t abyBlock256[256] = {};
};

// Record search condition (90 bytes); the u32 at 86 is the page size.
struct TNvrRecQueryCond {
    uint8_t abyCond[86] = {};
    uint32_t dwPageSize = 0;
};

// Play and front-end record request (605 bytes); the u16 at 34 is echoed in NACK results.
struct TNvrRecPlayReq {
    uint8_t abyHead[34] = {0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255};
    uint16_t wTag = 0;
    uint8_t abyRest[569] = {};
};

// One record file as the NVR lists it (708 bytes).
struct TNvrRecFile {
    uint8_t abyData[708] = {};
};

// One record segment (42 bytes); older NVRs use the first 24 bytes.
struct TNvrRecItem {
    uint32_t dwId = 0;
    uint8_t abyChn[4] = {};
    uint32_t dwValue8 = 0;
    uint32_t dwStart = 0;
    uint32_t dwEnd = 0;
    uint32_t dwValue20 = 0;
    uint8_t abyRest[18] = {};
};

// Download log-on head (74 bytes): user name at 8, password at 41.
struct TNvrDownloadHead {
    uint8_t abyHead[8] = {};
    char achUser[33] = {};
    char achPassword[33] = {};
};

// One picture as the NVR lists it (524 bytes), and a picture search condition (27 bytes).
struct TNvrPicRec {
    uint8_t abyData[524] = {};
};
struct TNvrPicQuery {
    uint8_t abyData[27] = {};
};

// A channel's record mode (32 bytes; NVRs below version 12820 take the first 16).
struct TNcChnRecMode {
    uint8_t abyData[32] = {};
};

// One video-synopsis task (721 bytes); the task id is its first u32.
struct TSummaryTaskInfo {
    uint32_t dwTaskId = 0;
    uint8_t abyData[717] = {};
};

// One record tag (39 bytes).
struct TRecTagInfo {
    uint8_t abyData[39] = {};
};
#pragma pack(pop)

static_assert(sizeof(TNvrRecQueryCond) == 90 && offsetof(TNvrRecQueryCond, dwPageSize) == 86, "query condition");
static_assert(sizeof(TNvrRecPlayReq) == 605 && offsetof(TNvrRecPlayReq, wTag) == 34, "play request");
static_assert(sizeof(TNvrRecFile) == 708 && sizeof(TRecTagInfo) == 39, "record file and tag");
static_assert(sizeof(TNvrRecItem) == 42 && offsetof(TNvrRecItem, dwStart) == 12 && offsetof(TNvrRecItem, abyRest) == 24,
              "TNvrRecItem layout");
static_assert(sizeof(TNvrDownloadHead) == 74 && offsetof(TNvrDownloadHead, achPassword) == 41, "download head");
constexpr uint32_t NVR_RECITEM_COMPACT_LEN = 24;
static_assert(sizeof(TSummaryTaskInfo) == 721, "synopsis task");
static_assert(sizeof(TNvrPicRec) == 524 && sizeof(TNvrPicQuery) == 27, "picture records");

static_assert(sizeof(TNcVolume) == 5 && sizeof(TNcCallRec) == 4 && sizeof(TNcCamAddr) == 8 && sizeof(TNcPtzCmd) == 7 &&
                  sizeof(TNcChnEntry) == 8,
              "small dispatch records");
static_assert(sizeof(TMpuScheme) == 1155 && offsetof(TMpuScheme, atChn) == 35, "TMpuScheme layout");
static_assert(sizeof(TMpuCyclePlan) == 1110 && offsetof(TMpuCyclePlan, atChn) == 37 &&
                  offsetof(TMpuCyclePlan, abyBlock) == 1062,
              "TMpuCyclePlan layout");
static_assert(sizeof(TMpuCyclePlanExt) == 1382 && offsetof(TMpuCyclePlanExt, abyBlock256) == 1126,
              "TMpuCyclePlanExt layout");

#endif
