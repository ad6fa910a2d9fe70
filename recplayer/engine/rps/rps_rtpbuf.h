// The RTP buffer of a recorder: blocks of packets laid out in the store's frame layout (room
// for the 24-byte frame header before a frame's first packet and a 32-bit length before
// every packet), so that frames go to the store where they lie. The receiving side fills a
// block with RpBuffer_PutPacket; full blocks wait in a ring of eight slots for the recorder,
// which takes frames out of them with RpBuffer_GetOneFrame. Free blocks are shared by all
// recorders in one pool.
#ifndef RECPLAYER_ENGINE_RPS_RPS_RTPBUF_H
#define RECPLAYER_ENGINE_RPS_RPS_RTPBUF_H

#include "rpdata.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

enum : uint16_t {
    RPB_ERR_SIZE = 15001,
    RPB_ERR_PARAM = 15002,
    RPB_ERR_FULL = 15003,  // no free block for the packet: it is dropped
    RPB_ERR_NOMEM = 15006,
    RPB_ERR_POOL = 15007,
    RPB_ERR_NO_FRAME = 15011,
};
enum : uint8_t { RPB_KIND_VIDEO = 1, RPB_KIND_AUDIO = 2 };
enum : uint32_t { RPB_SLOT_SIZE = 1448 + 4, RPB_HDR_ROOM = 24, RPB_RING = 8, RPB_BLOCKS = 4 };

// One RTP packet in a block.
struct TRtpUnit {
    uint16_t wSeq = 0;
    uint16_t m_wLen = 0;
    uint8_t byKind = 0;
    uint64_t qwSysTime = 0;
    bool bKey = false;
    uint8_t byPayload = 0;
    bool bLastUnit = false;  // last unit of its frame
    uint32_t m_dwPos = 0;    // place of the length word in the block's data area
    bool bFrameStart = false;
    bool m_bSplitFrame = false;
    uint32_t dwRtpTs = 0;
    uint16_t wWidth = 0, wHeight = 0;
};

struct CRtpBlock {
    uint32_t dwOwner = 0;
    std::unique_ptr<uint8_t[]> pRaw;
    uint8_t* pbyData = nullptr;  // 4 KiB aligned
    uint32_t dwSize = 0;
    std::vector<TRtpUnit> vecUnit;  // capacity fixed at creation
    uint32_t dwUnitMax = 0;
    uint32_t dwWrite = 0;  // next free byte
    uint32_t dwRead = 0;   // next unit to read
    bool bFirstLocated = false;
    void Reset() {
        vecUnit.clear();
        dwWrite = dwRead = 0;
        bFirstLocated = false;
    }
};

// The shared pool of free blocks.
class CRtpPool {
public:
    void Put(CRtpBlock* p);
    CRtpBlock* Take(uint32_t dwOwner);
    uint32_t Count();
    void RemoveOwner(uint32_t dwOwner);

private:
    std::mutex m_mtx;
    std::list<CRtpBlock*> m_list;
};

// A packet as the receiving side hands it in.
struct TRtpIn {
    const uint8_t* pbyPkt = nullptr;  // the whole RTP packet
    uint16_t wLen = 0;
    uint8_t byKind = RPB_KIND_VIDEO;
    bool bKey = false;
    bool bFrameStart = false;
    bool bLastUnit = false;
    uint16_t wWidth = 0, wHeight = 0;
    uint64_t qwSysTime = 0;  // arrival, ms
};

// A frame taken out of the buffer.
struct TRpbFrame {
    TRpdFrameInfo tInfo;
    uint8_t* pbyBase = nullptr;  // the block's data area
    bool bLastInBlock = false;   // the block is read to its end after this frame
    uint8_t byVideoPt = 0, byAudioPt = 0;
    uint64_t qwTime = 0;  // ms
};

class CRpBuffer {
public:
    CRpBuffer(uint32_t dwOwner, CRtpPool& pool) : m_dwOwner(dwOwner), m_pool(pool) {}
    ~CRpBuffer();
    // Creates the four blocks for a buffer of dwSize bytes and puts them into the pool.
    uint16_t Create(uint32_t dwSize, uint32_t dwRunMode);
    uint16_t PutPacket(const TRtpIn& in);
    // The next frame of the ring's read block; 15011 when none is complete. A frame whose
    // block is read to its end says so; the block then goes back with BlockDone.
    uint16_t GetOneFrame(TRpbFrame& f, uint32_t dwFrameId, bool bIncludeFilling);
    // Gives the read block back to the pool and advances the ring.
    void BlockDone();
    // Drops units older than dwKeepMs before the newest arrival; keeps at most two full
    // blocks.
    void Trim(uint32_t dwKeepMs);
    void Clear();
    uint32_t Full();
    uint32_t FillingUnits();
    uint64_t Newest();
    uint32_t BlockSize() const { return m_dwBlkSize; }
    uint32_t UnitsPerBlock() const { return m_dwUnits; }
    bool bKeyFound = false;   // the recorder has found its first key frame
    uint8_t byMediaType = 0;  // payload type of the video, 0 until video arrived
private:
    bool NewFillBlock();
    uint32_t m_dwOwner;
    CRtpPool& m_pool;
    std::mutex m_mtx;
    std::vector<std::unique_ptr<CRtpBlock>> m_vecOwn;
    CRtpBlock* m_apRing[RPB_RING] = {};
    uint32_t m_dwReadCnt = 0, m_dwWriteCnt = 0;
    CRtpBlock* m_pFill = nullptr;
    uint64_t m_qwNewest = 0;
    uint32_t m_dwBlkSize = 0, m_dwUnits = 0;
};

#endif
