// What the parts of the store share: the instance with its disks, partitions, block records,
// search context and player table, and the partition's area I/O.
#ifndef RECPLAYER_ENGINE_STORE_RPD_STORE_INTERNAL_H
#define RECPLAYER_ENGINE_STORE_RPD_STORE_INTERNAL_H

#include "rpdata.h"
#include "rpd_file.h"
#include "rpd_iostat.h"
#include "rpd_blockspace.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

enum : uint8_t { BLK_STATE_NEW = 0, BLK_STATE_CLOSED = 1, BLK_STATE_INUSE = 2, BLK_STATE_INVALID = 3 };

// One block of a partition as the store keeps it in memory.
struct TBlkInfo {
    uint16_t wPartId = 0;
    uint32_t dwBlkId = 0;
    uint8_t byVersion = 0;
    uint8_t byChannel = 0;
    uint8_t byState = BLK_STATE_NEW;
    bool bError = false;
    uint8_t byTag = 0;
    uint32_t dwGeneration = 0;
    uint32_t dwStartTime = 0;
    uint32_t dwEndTime = 0;
    uint32_t wUsedCount = 0;
    bool bWriting = false;   // held by a recorder
    bool bPrealloc = false;  // reserved in a channel's pre-allocation slot
    bool bLocked = false;    // kept from recycling while full (entry: bit 10 of the word at 3)
    bool bHasIntel = false;  // a record holds intelligent-event data (entry: bit 0 of byte 7)
    // Folder partitions: the descriptor pair of the block file while the block is
    // referenced (set and cleared under the block manager's lock).
    uint8_t byFdPair = CBlockFdCache::NONE;
    bool bStopped = false;  // its partition is being removed: no new references
    uint8_t byType = 0;     // 0: a record block; other blocks are neither searched nor recycled
};

class CRpdPartition {
public:
    TPartInfo tInfo;
    uint8_t byDiskId = 0;
    uint8_t byDiskGrpId = 0;
    uint16_t wPartId = 0;
    std::vector<TBlkInfo> vecBlk;
    CBlockFdCache* pFdCache = nullptr;  // the instance's block-file descriptors
    CRpdSpeedStat atSpeed[2];           // read, write
    // Set once removal has started; the callback runs when the last reference goes.
    bool bRemoving = false;
    void (*pfRemoved)(uint8_t, uint8_t, uint16_t, void*) = nullptr;
    void* pvRemovedUser = nullptr;

    // Reads an area of block dwBlk after checking the request against the layout. The
    // count of bytes read is handed back (short at the end of a block file).
    uint16_t AreaRead(ERpdArea eArea, uint32_t dwBlk, uint64_t qwOff, uint8_t* pbyBuf, uint32_t dwLen,
                      uint32_t* pdwGot = nullptr);
    // The block-index entry of a block, master first, in the current 4096-byte form.
    uint16_t BlockIndexRead(uint32_t dwBlk, uint8_t* pbyEntry);
    // Reads entries [dwFirst, dwFirst + dwNr) of one copy (AREA_BLKIDX_M or _S) in their
    // stored form; false when the copy cannot be read.
    bool BlockIndexPiece(ERpdArea eArea, uint32_t dwFirst, uint32_t dwNr, std::vector<uint8_t>& vec);
    // Writes an area of block dwBlk after checking the request against the layout.
    uint16_t AreaWrite(ERpdArea eArea, uint32_t dwBlk, uint64_t qwOff, const uint8_t* pbyBuf, uint32_t dwLen);
    // A partition opened read only, or flagged so in its table, takes no recorder.
    bool ReadOnly() const { return tInfo.dwOpenMode == 2 || (tInfo.wPartFlags & 1); }

private:
    // Times a transfer for the statistics around the transfer itself.
    template <class F>
    uint16_t Timed(ERpdArea eArea, bool bWrite, uint32_t dwBlk, uint64_t qwPos, uint32_t dwLen, F&& fnIo);
    const CRpdFile* File(const std::string& strSuffix, bool bWrite = false);
    // The file of an area: a referenced block's own descriptor, else one kept per suffix.
    const CRpdFile* AreaFile(ERpdArea eArea, uint32_t dwBlk, const std::string& strSuffix, bool bWrite);
    std::map<std::string, CRpdFile> m_mapFiles;
    std::map<std::string, CRpdFile> m_mapWFiles;
    std::mutex m_mtxFiles;
};

// A play handle's read context.
struct TReadCtx {
    bool bInUse = false;
    uint32_t dwRpTaskId = 0;
    uint32_t dwPid = 0, dwBid = 0, dwRec = 0;
    uint64_t qwRefreshTime = 0;  // frame time (ms) of the last refresh of a growing record
    uint32_t dwStartPos = 0;     // record's frame index in the block's frame-index area
    uint32_t dwEndPos = 0;
    uint32_t dwCurPos = 0;      // block frame-index position of the current entry
    bool bBeforeStart = false;  // backward reading has passed the record's first entry
    uint32_t dwLastPlayedFrame = 0;
    uint32_t dwStartTime = 0, dwEndTime = 0;
    // Frame-index piece: block position of its first byte and the valid bytes.
    std::vector<uint8_t> vecIdx = std::vector<uint8_t>(65536);
    uint32_t dwIdxBase = 0, dwIdxValid = 0;
    // Frame-data window: frame-data offset of its first byte and the valid bytes.
    std::vector<uint8_t> vecData = std::vector<uint8_t>(0x81000);
    uint32_t dwDataBase = 0, dwDataValid = 0;
    CRpdPartition* pPart = nullptr;
};

struct TRecCtx;
class CRpdTimer;

struct TRpdInstance {
    TRpdInstance();
    ~TRpdInstance();
    TRpdataInitParam tParam;
    std::mutex mtxBlk;  // block manager lock: disks, partitions, block records
    CBlockFdCache tFdCache;
    std::mutex mtxSearch;  // search lock
    std::mutex mtxPly;     // player lock
    std::vector<std::string> vecDisks;
    std::unique_ptr<CRpdPartition> apPart[128];
    std::vector<TRPDRecordInfo> vecSearch;  // result of the last new search
    std::vector<std::unique_ptr<TReadCtx>> vecPly;
    // Block manager: the disk group each channel is attached to (-1: not attached), the
    // overwrite switch of every disk group, and the generation counter with its file.
    int8_t anChanGrp[MAX_CHANNEL_NUM];
    bool abOverwrite[32];
    uint64_t aqwQuota[32][MAX_CHANNEL_NUM];  // RPD_NO_QUOTA: none
    // Blocks reserved in advance under a caller's key, four per channel.
    struct TPrealloc {
        TBlkInfo* pBlk = nullptr;
        uint8_t byState = 0, byChannel = 0;  // the block's before it was reserved
        uint8_t byReported = 0;              // the state a recorder taking it is told
        uint32_t dwKey = 0;
    };
    static constexpr uint32_t MAX_PREALLOC_PER_CHANNEL = 4;
    TPrealloc atPrealloc[MAX_CHANNEL_NUM][MAX_PREALLOC_PER_CHANNEL];
    std::mutex mtxGen;
    uint32_t dwGenCur = 0, dwGenReserved = 0;
    CRpdFile tGenFile;
    std::string strGenFile;  // its path
    // Recorders: the recorder lock and one context per recorder number.
    std::mutex mtxRec;
    std::vector<std::unique_ptr<TRecCtx>> vecRec;
    // The store timers; declared last so that their thread ends before the rest goes.
    std::unique_ptr<CRpdTimer> pTimer;
    uint32_t dwPartMode = 0;  // reported by rpdpartmode; nothing here sets it
    // Block spaces (space 0 "snap"); nothing in the store creates them.
    std::mutex mtxBs;
    std::vector<std::unique_ptr<CBlockSpace>> vecBs;
};

TRpdInstance* rpi_get(uint8_t byRpId);
// Takes and drops a reference on a block, checking the tag of a record handle.
uint16_t blkmgr_blkinfo_ref(TRpdInstance* pInst, uint32_t pid, uint32_t bid, uint8_t byTag5);
void blkmgr_blkinfo_unref(TRpdInstance* pInst, uint32_t pid, uint32_t bid);
// Block data of a record handle's partition, taken under the block manager's lock.
CRpdPartition* blkmgr_part(TRpdInstance* pInst, uint32_t pid);
// Drops one reference of a block with the block manager's lock held; a partition being
// removed is released with its last reference.
void blkmgr_unref_locked(TRpdInstance* pInst, TBlkInfo& b);
// Takes one reference of a block with the block manager's lock held (9030 when its block
// file cannot be opened); the drop does not release a partition being removed.
uint16_t blkmgr_ref_locked(TRpdInstance* pInst, TBlkInfo& b);
void blkmgr_drop_ref_locked(TRpdInstance* pInst, TBlkInfo& b);
// Hands a released partition to the service thread, which closes its files.
void blk_fds_put2close(std::unique_ptr<CRpdPartition> pPart);
// Fills a record information from a block-index record.
void rpd_fill_record_info(TRPDRecordInfo& tInfo, const TBlkRecord& r, uint32_t dwHandle, uint32_t dwUnit);

void rpd_play_init(TRpdInstance* pInst);
void rpd_rec_init(TRpdInstance* pInst);
// The periodic update of a recorder, called by the store timers.
uint16_t rec_timer_update_inst(TRpdInstance* pInst, uint8_t byRecId);
uint16_t bak_timer_update_inst(TRpdInstance* pInst, uint8_t byRecId);

// Generation ids, in serial-number order.
inline bool rpd_gen_before(uint32_t a, uint32_t b) { return int32_t(b - a) > 0; }
uint16_t blkmgr_genid_open(TRpdInstance* pInst, const char* szFile);
uint16_t blkmgr_genid_get(TRpdInstance* pInst, uint32_t* pdwId);
// Raises the generation counter to a later id found in a partition.
void blkmgr_genid_raise(TRpdInstance* pInst, uint32_t dwGen);

// A block handed to a recorder with the geometry of its partition.
struct TBlkGrant {
    uint16_t wPartId = 0;
    uint32_t dwBlkId = 0;
    uint8_t byState = 0;  // 0 free, 1 full (overwritten), 2 own partly written
    uint8_t byTag = 0;
    uint8_t byVersion = 0;
    uint32_t dwFrmDataSize = 0, dwFrmIdxSize = 0, dwIntelSize = 0, dwAlign = 0, dwBlkSize = 0;
    uint8_t byDiskId = 0;
    CRpdPartition* pPart = nullptr;
};
uint16_t blkmgr_recorder_get(TRpdInstance* pInst, uint32_t dwKey, uint8_t byChan, TBlkGrant& tGrant);
// Picks a block for a channel (with the block manager's lock held): a block pre-allocated
// under the key, else by the order of preference and the channel's quota. A pre-allocating
// call reserves the block in one of the channel's four slots. None: nullptr.
TBlkInfo* blkmgr_block_alloc(TRpdInstance* pInst, uint8_t byChan, uint8_t byRecType, uint8_t* pbyState, bool bPrealloc,
                             uint32_t dwKey);
// Releases the block pre-allocated under the key (9086 when there is none).
uint16_t blkmgr_block_deprealloc(TRpdInstance* pInst, uint32_t dwKey, uint8_t byChan);
// Frees the pre-allocation slot of a block (lock held); false when it holds none.
bool blkmgr_prealloc_drop(TRpdInstance* pInst, TBlkInfo& b);
// The bytes a channel stores in its disk group: its full and its error blocks.
uint64_t blkmgr_stored_bytes(TRpdInstance* pInst, int nGrp, uint8_t byChan);
uint16_t blkmgr_recorder_update(TRpdInstance* pInst, uint8_t byChan, uint16_t wPid, uint32_t dwBid, uint32_t dwStart,
                                uint32_t dwEnd, uint8_t byTag, uint8_t byFlag);
uint16_t blkmgr_recorder_put(TRpdInstance* pInst, uint8_t byChan, uint16_t wPid, uint32_t dwBid,
                             const uint8_t* pbyEntry);

#endif
