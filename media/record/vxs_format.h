// VXS record files: the stored RTP packets of a recording with a time stamp each and an
// index of file offsets per second. The byte layout, the result codes of the VXS library
// and the packet record handed to its reader's callback.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/base_types.h"

// Results of the VXS library (0 is success).
constexpr u16 VXS_ERR_OPEN = 7001;
constexpr u16 VXS_ERR_SEM = 7002;
constexpr u16 VXS_ERR_NO_MEMORY = 7003;
constexpr u16 VXS_ERR_READ = 7004;
constexpr u16 VXS_ERR_PARAM = 7005;
constexpr u16 VXS_ERR_NO_FILE = 7006;
constexpr u16 VXS_ERR_FORMAT = 7008;
constexpr u16 VXS_ERR_BEYOND_INDEX = 7009;
constexpr u16 VXS_ERR_END = 7010;
constexpr u16 VXS_ERR_PACKET = 7011;
constexpr u16 VXS_ERR_BUFFER_SMALL = 7012;
constexpr u16 VXS_ERR_ADD_TIMER = 7014;
constexpr u16 VXS_ERR_STATE = 7016;
constexpr u16 VXS_ERR_NO_CALLBACK = 7017;

// Codes of the packet callback.
constexpr u16 VXS_PACKET = 1;
constexpr u16 VXS_PACKET_LAST = 2;

// Play states of an open file.
constexpr u8 VXS_STATE_READY = 1;
constexpr u8 VXS_STATE_READING = 2;
constexpr u8 VXS_STATE_PAUSED = 3;

// Rate types.
constexpr u8 VXS_RATE_NORMAL = 0;
constexpr u8 VXS_RATE_FAST = 1;
constexpr u8 VXS_RATE_SLOW = 2;

struct TVxsGuid {
    u32 dwData1;
    u16 wData2;
    u16 wData3;
    u8 abyData4[8];
};
bool operator==(const TVxsGuid& a, const TVxsGuid& b);

constexpr TVxsGuid kVxsHeadGuid = {0x172AF3F5, 0x5BCF, 0x4649, {0x90, 0x2C, 0x42, 0xBE, 0xFC, 0x87, 0xC1, 0x5E}};
constexpr TVxsGuid kVxsStreamGuid = {0x3E5E9E8A, 0x6B54, 0x4CDC, {0xBB, 0x1B, 0xB0, 0x08, 0x69, 0xC5, 0x35, 0x7A}};
constexpr TVxsGuid kVxsDataGuid = {0x93411CA5, 0x2E92, 0x4BB7, {0xB1, 0xA7, 0x3F, 0x18, 0xAE, 0x58, 0xEE, 0x4F}};
constexpr TVxsGuid kVxsIndexGuid = {0x7145D464, 0xA46D, 0x43F2, {0x95, 0x32, 0x49, 0xCA, 0xEA, 0x25, 0xEF, 0x2C}};

constexpr u32 kVxsMagic = 0x77141520;
constexpr u32 kVxsObjectHeaderSize = 24;
constexpr u32 kVxsHeadBlockSize = 1024;
constexpr u32 kVxsDataOffset = 1024;
constexpr u32 kVxsDataHeadSize = 28;
constexpr u32 kVxsFirstPacketOffset = kVxsDataOffset + kVxsDataHeadSize;
constexpr u32 kVxsIndexHeadSize = 28;
constexpr u32 kVxsPacketHeaderSize = 19;
constexpr u32 kVxsMaxPacketData = 5120;
constexpr u32 kVxsStreamIds = 10;
constexpr u8 kVxsMaxKeyFlag = 2;
constexpr u8 kVxsMaxBorderFlag = 1;

// Offsets in the first block.
constexpr size_t kVxsMagicOffset = 24;
constexpr size_t kVxsStreamObjectOffset = 29;
constexpr size_t kVxsIndexOffsetField = 61;
constexpr size_t kVxsStreamMapOffset = 71;

// One packet handed to the reader's callback; the data belong to the reader and are valid
// during the call only.
struct TVxsPacket {
    u32 dwTimeStamp;  // ms
    u32 dwReserved;   // always 0
    u8 byStreamId;
    u8 byFrameBorder;
    u8 byStreamMap;
    u8 byKeyFrame;
    u16 wValue1;
    u16 wValue2;
    u8* pbyData;
    u32 dwDataLen;  // capacity on the way in, the length read on the way out
};

typedef void (*PVXSREADCALLBACK)(uintptr_t dwContext, u16 wCode, TVxsPacket* ptPacket);
