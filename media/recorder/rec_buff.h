// The frame buffer of one recording: one ring per stream, RTP time stamps turned into
// milliseconds on a common base, and reads that hand out the oldest frame of all streams.
#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "media/recorder/asf_mem_mgr.h"
#include "media/recorder/rp_types.h"

struct TRecFrame {
    u8 m_byStreamIdx = 0;
    u8 m_byMediaType = 0;
    u32 m_dwFrameId = 0;
    u32 m_bKeyFrame = 0;
    u64 m_qwTime = 0;  // in: the raw RTP stamp; out: milliseconds
    u8 m_byFrameRate = 0;
    u32 m_dwDuration = 0;
    u16 m_wWidth = 0;
    u16 m_wHeight = 0;
    u32 m_dwSSRC = 0;
    u32 m_dwSsrcCount = 0;
    u32 m_dwWriterId = 0;
    u8 m_byAudioMode = 0;
    const u8* m_pData = nullptr;
    u32 m_dwDataSize = 0;
};

// The counters of one stream's ring, as the debug commands print them.
struct TStreamStatis {
    bool init;
    u32 buffNum, duration;
    bool inWaitKey;
    u32 inFrameId;
    bool outWaitKey;
    u32 outFrameId;
    u32 maxUsed, inputLost, full, lost, in, out;
};

// One stream's ring of frames; the frames' data lies in chains of the writer's block manager.
class CStreamBuff {
public:
    CStreamBuff() = default;
    CStreamBuff(const CStreamBuff&) = delete;
    CStreamBuff& operator=(const CStreamBuff&) = delete;
    ~CStreamBuff() { Destroy(); }

    u16 Create(bool audio, u32 buffTime, CAsfMemMgr* memMgr, u32 frameDuration);
    // Frees every frame still held and resets all fields.
    void Destroy();
    u16 InputFrame(const TRecFrame& frame);
    // Reads the oldest frame; its data is copied into out, at most out.size() bytes.
    u16 ReadFrame(TRecFrame& frame, std::vector<u8>& out);
    bool Peek(u64* time, u32* ssrcCount) const;
    void DiscardFrame(int mode);
    size_t Used() const { return m_ring.size(); }
    u64 Span() const;
    u32 BuffNum() const { return m_nBuffNum; }
    bool Exists() const { return m_bCreated; }
    void ResetTimeBase();

    bool m_bAudio = false;
    u32 m_nRtpSampleRate = 1;
    u32 m_dwTimeType = 0;
    u64 m_qwLastTime = ~0ull;
    u64 m_qwPrevSsrc = ~0ull;
    u32 m_dwRtpSsrcCount = 0;
    u32 m_dwInLost = 0, m_dwFull = 0, m_dwLost = 0;
    u32 m_dwIn = 0, m_dwOut = 0, m_dwMaxUsed = 0;
    u32 FrameDuration() const { return m_nFrameDuration; }
    bool InWaitKey() const { return m_bReadWaitKey; }
    u32 LastWriteId() const { return m_dwLastWriteId; }
    u32 LastReadId() const { return m_dwLastReadId; }

private:
    struct TEntry {
        TRecFrame hdr;
        TAsfMemHead* chain;
    };
    void DropOldest();

    bool m_bCreated = false;
    CAsfMemMgr* m_pcMemMgr = nullptr;
    std::deque<TEntry> m_ring;
    u32 m_nBuffNum = 0;
    u32 m_nFrameDuration = 0;
    u32 m_dwLastWriteId = 0;
    u32 m_dwLastReadId = 0;
    bool m_bHaveReadId = false;
    bool m_bReadWaitKey = false;
    u64 m_qwFirstStamp = ~0ull;
    u64 m_qwPrevStamp = ~0ull;
    u32 m_dwRevTimes = 0;
};

class CRecBuff {
public:
    // The block manager is the writer's; it must outlive the frames held here.
    void Create(u32 buffTime, CAsfMemMgr* memMgr);
    void Clear();
    void SetAudioNum(u8 audioNum) { m_byAudioNum = audioNum; }
    u16 InputFrame(const TRecFrame& frame);
    u16 GetFrame(TRecFrame& frame, std::vector<u8>& out);
    void DiscardAll();
    u64 NowTime() const { return m_qwNowTime; }
    // Frames held in all rings, and a copy of one stream's state (for the debug prints).
    size_t Buffered() const;
    TStreamStatis Statis(int i) const;

private:
    u16 DecideTimeType(CStreamBuff& s, const TRecFrame& f);
    u16 Read(CStreamBuff& s, TRecFrame& f, std::vector<u8>& out);

    mutable std::mutex m_lock;
    u32 m_dwBuffTime = 1500;
    CAsfMemMgr* m_pcMemMgr = nullptr;
    u8 m_byAudioNum = 1;
    CStreamBuff m_atStream[3];
    u64 m_qwNowTime = 0;
    bool m_bWaitKey = true;
    u64 m_qwLastVideoStamp = ~0ull;
};
