// The record store: start-up of an instance, disks and partitions, record search and the
// play handles that read stored records frame by frame. Every operation returns a 16-bit
// code (rpd_codes.h), 0 for success.
#ifndef RECPLAYER_ENGINE_STORE_RPDATA_H
#define RECPLAYER_ENGINE_STORE_RPDATA_H

#include "rpd_codes.h"
#include "rpd_format.h"

#include <cstdint>

enum : uint8_t { INSTANCE_REC = 0, INSTANCE_BAK = 1 };
enum : uint32_t { MAX_CHANNEL_NUM = 128, MAX_RECORDER_NUM = 136, MAX_PLAYER_NUM = 100 };

typedef void (*TRpdataEventCb)(uint32_t dwEvent, void* pvEvent);

struct TRpdataInitParam {
    uint32_t dwType = 0;              // 0: recording store, 1: backup store
    const char* szGenFile = nullptr;  // generation counter file, or none
    uint32_t dwDiskGrpNum = 1;
    uint32_t dwMaxChanNum = MAX_CHANNEL_NUM;
    uint32_t dwMaxRecNum = 1;
    uint32_t dwMaxPlayNum = 16;
    uint32_t dwRunMode = 0;
    TRpdataEventCb pfEvent = nullptr;
    uint32_t dwIntelIdx = 0;
};

#pragma pack(push, 1)
struct TRPDRecordInfo {
    uint16_t wReserved;
    uint16_t recordLen;  // seconds
    uint32_t rec_size;   // 2048-byte units
    uint32_t dwStartTime;
    uint32_t dwRpTaskId;
    uint32_t dwMediaType;
    uint32_t dwRecordFlag;
    uint32_t dwVideoRate;
    uint32_t dwAudioRate;
    uint8_t byChanFlags;  // bits 0-1 channel count, bit 2 sample-time flag
};
#pragma pack(pop)
static_assert(sizeof(TRPDRecordInfo) == 33, "record information is 33 packed bytes");

// One frame as the store hands it to its readers; the buffers belong to the caller.
struct TRpdFrameInfo {
    uint32_t FrameId = 0;
    uint8_t byKey = 0;
    uint8_t byMediaType = 0;
    uint16_t wWidth = 0;
    uint16_t wHeight = 0;
    uint32_t m_dwTimeSecond = 0;
    uint32_t m_dwTimeMilliSecond = 0;
    uint8_t* m_pbyVideoBuf1 = nullptr;
    uint32_t dwVideoLen1 = 0;  // in: capacity, out: bytes delivered
    uint8_t* m_pbyVideoBuf2 = nullptr;
    uint32_t dwVideoLen2 = 0;
    uint8_t* m_pbyAudioBuf1 = nullptr;
    uint32_t dwAudioLen1 = 0;
    uint8_t* m_pbyAudioBuf2 = nullptr;
    uint32_t dwAudioLen2 = 0;
    uint8_t byHdrVersion = 0;
    uint16_t wVideoPkts = 0;
    uint16_t wAudioPkts = 0;
    uint16_t wVideoSlot = 0;
    uint16_t wAudioSlot = 0;
    uint8_t* pbyMotionMask = nullptr;
    uint8_t* pbyHdrSpace = nullptr;
    uint32_t dwIdxFlag1 = 0;
    uint32_t dwIdxFlag2 = 0;
};

// Record handle: partition id in bits 25-31, block id in 11-24, record in 5-10, tag in 0-4.
inline uint32_t rpd_make_handle(uint32_t pid, uint32_t bid, uint32_t rec, uint8_t tag) {
    return (pid << 25) | ((bid & 0x3FFF) << 11) | ((rec & 0x3F) << 5) | (tag & 0x1F);
}

uint16_t rpdata2_init(const TRpdataInitParam* ptParam, uint8_t* pbyRpId);
// Ends an instance and frees what it holds (used by tests and at process end).
void rpdata2_exit(uint8_t byRpId);
uint16_t rpdata2_disk_add(uint8_t byRpId, const char* szDisk, uint8_t* pbyDiskID);
uint16_t rpdata2_partition_check(const TPartInfoParm* ptParm, uint32_t* pdwId0, uint32_t* pdwId1, uint8_t* pbyType);
uint16_t rpdata2_partition_add(uint8_t byRpId, uint8_t byDiskId, uint8_t byDiskGrpId, const TPartInfoParm* ptParm,
                               uint16_t* pwPartID);
uint16_t rpdata2_partition_remove(uint8_t byRpId, uint16_t wPartId, void (*pfCb)(uint8_t, uint8_t, uint16_t, void*),
                                  void* pvUser);

// Search window of rpdata_search_one: reserved, channel, start, end.
struct TRPDSearchWindow {
    uint32_t dwReserved;
    uint32_t dwChanId;
    uint32_t dwStartTime;
    uint32_t dwEndTime;
};
// Search request of rpdata2_record_search: channel in byte 4, times at 8 and 12.
struct TRPDSearchReq {
    uint8_t abyReserved[4];
    uint8_t byChannel;
    uint8_t abyPad[3];
    uint32_t dwStartTime;
    uint32_t dwEndTime;
};

uint16_t rpdata_search_one(uint8_t byRpId, const TRPDSearchWindow* ptWin, int nDir, TRPDRecordInfo* ptRecord);
uint16_t rpdata2_record_search(uint8_t byRpId, const TRPDSearchReq* ptReq, uint32_t* pdwNum, TRPDRecordInfo* ptInfo,
                               uint32_t dwWanted, uint32_t dwIndex, int* pnFinished, int* pnTotal);

uint16_t rpdata2_play_start(uint8_t byRpId, uint32_t dwRpTaskId, uint32_t* pdwRPfd, TRPDRecordInfo* ptRecord);
uint16_t rpdata2_play_stop(uint8_t byRpId, uint32_t dwRPfd);
uint16_t rpdata_read_frame(uint8_t byRpId, uint32_t dwRPfd, TRpdFrameInfo* ptFrame, int bKeyOnly, int bRefresh,
                           uint32_t dwInterval, TRPDRecordInfo* ptRecord);
uint16_t rpdata_play_read_backward(uint8_t byRpId, uint32_t dwRPfd, TRpdFrameInfo* ptFrame);
uint16_t rpdata2_play_setpos(uint8_t byRpId, uint32_t dwRPfd, uint32_t dwSecond, uint32_t dwMilliSecond);
uint16_t rpdata2_setFramePos_before_key(uint8_t byRpId, uint32_t dwRPfd, TRpdFrameInfo* ptFrame, int bRead);
uint16_t rpdata2_play_get_disk_id(uint8_t byRpId, uint32_t dwRPfd, int* pnDiskId);
uint32_t rpdata_get_rtp_timestamp(const TRpdFrameInfo* ptFrame);

// ---- status ----
#pragma pack(push, 1)
struct TRpdStatusReq {
    uint8_t byRpId;
    uint8_t byDiskId;
    uint16_t wPartId;
    uint16_t wPass;    // passed through unchanged
    uint32_t dwStart;  // first block of a list
};
#pragma pack(pop)
static_assert(sizeof(TRpdStatusReq) == 10, "status request is 10 packed bytes");
// Mode 0: status of one partition; 1: page of free blocks; 2: page of busy blocks. The
// answer is 2312 bytes.
uint16_t rpdata2_status_query(uint32_t dwMode, const TRpdStatusReq* ptReq, uint8_t* pbyResp);

// ---- recording ----
// Attaches a channel to a disk group (0xFF detaches it): recorders of a channel take blocks
// only from the partitions of its group. Channels start detached.
uint16_t rpdata2_channel_attach(uint8_t byRpId, uint8_t byChan, uint8_t byDiskGrpId);
// Whether full blocks of a disk group may be recycled (on after start-up).
uint16_t rpdata2_diskgrp_overwrite(uint8_t byRpId, uint8_t byDiskGrpId, int bOverwrite);
// Sets the byte quota of an attached channel in its disk group: RPD_NO_QUOTA (the initial
// value) for none, 0 to allow it no block at all.
constexpr uint64_t RPD_NO_QUOTA = ~0ull;
uint16_t rpdata2_channel_quota(uint8_t byRpId, uint8_t byChan, uint64_t qwQuota);

// Attributes stored with every record a recorder opens.
struct TRpdRecAttr {
    uint32_t dwVideoRate = 0;  // low 24 bits used
    uint32_t dwAudioRate = 0;  // low 24 bits used
    uint8_t byChanFlags = 0;   // bits 0-2 channel count, bit 3 sample-time flag
};

// Events delivered to the start-up callback of instance 0.
// Event 0: the quotas of a disk group exceed its capacity (found when a partition of it is
// removed); the record's first word is the disk group.
enum : uint32_t { RPD_EVENT_QUOTA_OVER = 0, RPD_EVENT_SPACE_LOW = 3, RPD_EVENT_BLOCK_PUT = 4, RPD_EVENT_BLOCK_NEW = 5 };
#pragma pack(push, 1)
struct TRpdEventInfo {
    uint32_t dwRecId;
    uint32_t dwChannel;
    uint16_t wDiskId;
    uint16_t wPartId;
    uint32_t dwBlkId;
    uint16_t wPercent;
    char szDiskPath[256];
    char szPartPath[256];
};
#pragma pack(pop)

// Opens recorder byRecId on a channel and takes its first block.
uint16_t rpdata2_rec_start(uint8_t byRpId, uint8_t byRecId, uint8_t byChannel, const TRpdRecAttr* ptAttr);
// Appends one frame that already lies in the caller's buffer (bFlush 0), or writes out what
// is buffered (bFlush 1; the frame is then only a carrier). The frame's 24-byte header
// space (pbyHdrSpace) is followed by its video and then its audio packets, each with its
// 32-bit length, and directly follows the frames still buffered from the same base; with
// none buffered it may lie anywhere behind the base. The base is 4096-aligned and the
// buffer readable up to the next 4096 boundary after the frame.
uint16_t rpdata_rec_write_no_copy(uint8_t byRpId, uint8_t byRecId, uint8_t* pbyRtpBase, uint32_t dwThreshold,
                                  TRpdFrameInfo* ptFrame, int bFlush);
// Writes out everything, gives the block back and closes the recorder.
uint16_t rpdata2_rec_stop(uint8_t byRpId, uint8_t byRecId);
// The periodic update of a recorder (every 25 s from the store timers).
uint16_t rec_timer_update(uint8_t byRpId, uint8_t byRecId);

// Backup writer of the backup store (instance 1), opened with rpdata2_rec_start: copies one
// frame read from another store (its header version, video and audio pieces) into the store.
uint16_t rpdata_bak_write(uint8_t byRpId, uint8_t byRecId, const TRpdFrameInfo* ptFrame);
uint16_t rpdata_bak_stop(uint8_t byRpId, uint8_t byRecId);
uint16_t bak_timer_update(uint8_t byRpId, uint8_t byRecId);

#endif
