// The video part of a decoder: queues received frames in a loop buffer, paces a decode
// thread with the shared frame timer, decodes with the codec wrapper, draws with the
// renderer, keeps statistics, posts message 7001 on a picture-size change and takes
// snapshots.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "media/codec/decoder_types.h"
#include "media/codec/loop_buf.h"
#include "media/codec/reverse_buf.h"
#include "media/codec/reverse_file_store.h"
#include "media/codec/reverse_mem_store.h"
#include "media/codec/video_out.h"
#include "media/codec/vxv_mp4_codec.h"

class CVxvMediaRcv;
class CThreadMailbox;

class CVxvVideoDec {
public:
    static constexpr u32 kMark = 0xCCCC;
    static constexpr u32 kFrameUnitBytes = 512 * 1024;
    static constexpr size_t kRecordExtra = sizeof(TFrameHdr) + 4;  // header and the extra word
    static constexpr u32 kSnapshotBytes = 3840 * 2304 * 3;

    CVxvVideoDec();
    virtual ~CVxvVideoDec();
    CVxvVideoDec(const CVxvVideoDec&) = delete;
    CVxvVideoDec& operator=(const CVxvVideoDec&) = delete;

    BOOL32 Create(TDecoderParam* ptParam, TDecoderState* ptState, BOOL32 bReverse);
    void Close();

    s32 SetPlayHwnd(HWND hwnd, BOOL32 bKeepLastFrame);
    u16 SetNetParam(const TLocalNetParam* ptParam);
    s32 StartRcvVideo();
    s32 StopRcvVideo();
    s32 StartVideoDec();
    s32 StopVideoDec();
    s32 SetDecodeMode(s32 nMode, float fSpeed);
    s32 SetDecTimer(double dbMs);
    s32 SetKeyFrameOnly(BOOL32 bOnly);
    s32 ClearWindow();
    s32 Redraw();
    s32 GrabPic(s32 nMode, BOOL32 bEnlargeCif);
    s32 SaveLastFrameAsJpeg(const char* pszPath, u8 byFlag);

    // Frame arrival on the receiver thread.
    static void SocketThreadProc(TFrameHdr* ptFrame, CVxvVideoDec* pcDec);

    CVxvMediaRcv* Receiver() { return m_pcRcv; }
    // Maximum frame size in units of 512 KiB and the loop buffer's factor, for the next Create.
    void SetBufferUnits(u32 dwFrameUnits, u32 dwLoopFactor) {
        if (dwFrameUnits) m_dwFrameUnits = dwFrameUnits;
        if (dwLoopFactor) m_dwLoopFactor = dwLoopFactor;
    }
    u32 FrameUnits() const { return m_dwFrameUnits; }
    void SetNoDecode(u32 bNoDecode) { m_bNoDecode = bNoDecode; }
    CVxvVideoOut* VideoOut() { return m_pcOut; }
    CVxvMp4Codec* Codec() { return m_pcCodec; }
    u32 DecodedFrames() const { return m_dwDecoded.load(); }
    u32 FramesHeld();
    // Reverse play: the forward frames kept (null without reverse-play support) and the
    // reset of the decoder API (type 0 stops keeping, 1 restarts it, any other type only
    // resets the file store).
    CVxvReverseBuf* PlayBuf() { return m_pcPlayBuf.get(); }
    void ResetPlayBuffer(u8 byType);
    // Switches reverse play (storage mode 1 memory, 0 files); *pdwTime gets the timestamp of
    // the last frame queued or kept. 1, or 0 when refused.
    s32 SetReversePlay(BOOL32 bOn, u32* pdwTime, u32 dwMode);
    s32 SetReversePause(BOOL32 bPause) {
        m_bRevPause = bPause;
        return 1;
    }
    s32 SetReverseDataEnd() {
        m_bRevEnd = 1;
        return 1;
    }
    BOOL32 IsReversePlay() const { return m_bReversePlay; }
    u32 ReverseStored() { return m_pcMemStore ? m_pcMemStore->FullCount() : 0; }
    u32 ReverseDrawn() const { return m_dwRevDrawn; }
    // Width and height of the snapshot, and the bottom-up BGR24 bytes.
    const std::vector<u8>& Snapshot(s32* pnWidth, s32* pnHeight) const {
        *pnWidth = m_nSnapWidth;
        *pnHeight = m_nSnapHeight;
        return m_vSnapshot;
    }

private:
    void CodecThreadProc(CThreadMailbox& mailbox);
    void StopDecodeThread();
    void WriteToLoopBuf(const TFrameHdr* ptFrame);
    bool ReadFromLoopBuf(TFrameHdr* ptOut);
    void EmptyLoopBuf();
    void DealData(TFrameHdr* ptFrame, BOOL32 bDraw);
    s32 Play(TFrameHdr* ptFrame, BOOL32 bDraw);
    s32 InterGrabPic(const u8* pbyPic, s32 nWidth, s32 nHeight);
    TDecoderStatis* Statis() { return m_ptState ? &m_ptState->tStatis : nullptr; }

    u16 m_wKeyWidth = 0;
    u16 m_wKeyHeight = 0;
    HWND m_hwPlay = nullptr;
    std::atomic<BOOL32> m_bDecoding{0};
    std::atomic<BOOL32> m_bReceiving{0};
    CVxvVideoOut* m_pcOut = nullptr;
    CVxvMediaRcv* m_pcRcv = nullptr;
    CVxvMp4Codec* m_pcCodec = nullptr;
    BOOL32 m_bWaitKey = 1;
    u32 m_dwLastFrameId = 0;
    std::atomic<u32> m_dwDecoded{0};
    std::thread m_tDecodeThread;
    std::atomic<u32> m_dwDecodeThreadId{0};
    std::mutex m_decodeLock;
    TDecoderParam* m_ptParam = nullptr;
    TDecoderState* m_ptState = nullptr;

    BOOL32 m_bSnapPending = 0;
    s32 m_nSnapMode = 0;
    BOOL32 m_bEnlargeCif = 0;
    std::vector<u8> m_vSnapshot;
    s32 m_nSnapWidth = 0;
    s32 m_nSnapHeight = 0;

    std::atomic<BOOL32> m_bKeyFrameOnly{0};
    std::atomic<BOOL32> m_bWaitKeyAfterSwitch{0};
    u32 m_dwH261Count = 0;
    u32 m_dwGapSsrc = 0;
    std::atomic<s32> m_nDecodeMode{2};
    std::atomic<float> m_fSpeed{1.0f};
    u32 m_dwSinceKey = 0;
    u32 m_dwGraceCount = 0;
    u32 m_dwIdSpan = 0;
    u32 m_dwIdMissing = 0;
    u32 m_dwPlayWait = 0;
    u32 m_dwMark = 0;
    u32 m_dwLastSsrc = 0;
    bool m_bHaveSsrc = false;
    u32 m_dwStartCount = 0;
    u32 m_dwPaceCount = 0;
    u32 m_dwPaceFirst = 0;
    bool m_bPaceFirst = false;
    u32 m_dwFrameUnits = 1;
    u32 m_dwLoopFactor = 4;
    u32 m_dwLoopCapacity = 1024 * 1024;
    BOOL32 m_bDouble = 0;
    u32 m_bNoDecode = 0;

    std::mutex m_loopLock;
    TLoopBuf* m_ptLoop = nullptr;
    u32 m_dwFramesHeld = 0;
    u32 m_dwBytesHeld = 0;
    std::vector<u8> m_vFrameBuf;

    std::unique_ptr<CVxvReverseBuf> m_pcPlayBuf;
    std::unique_ptr<CVxvReverseFileStore> m_pcFileStore;
    std::atomic<BOOL32> m_bReversePlay{0};
    std::atomic<u8> m_byFillFlag{255};

    void StartReverseThreads();
    void StopReverseThreads();
    void ReverseDataThreadProc(CThreadMailbox& mailbox);
    void ReverseDrawThreadProc(CThreadMailbox& mailbox);
    s32 DealReverseData(TFrameHdr* ptFrame);
    void StoreReversePicture(const u8* pbyPic, s32 nLen, const TFrameHdr& tHdr);
    void SetReverseTimer(double dbMs);
    void QueueReverseFrame(TFrameHdr* ptFrame);

    std::unique_ptr<CVxvReverseMemStore> m_pcMemStore;
    std::thread m_tRevData;
    std::thread m_tRevDraw;
    std::atomic<u32> m_dwRevDataId{0};
    std::atomic<u32> m_dwRevDrawId{0};
    std::atomic<u32> m_dwStoreMode{1};
    std::atomic<BOOL32> m_bRevPause{0};
    std::atomic<BOOL32> m_bRevEnd{0};
    std::atomic<u32> m_dwLastQueuedTs{0};
    std::atomic<u32> m_dwRevWidth{0};
    std::atomic<u32> m_dwRevHeight{0};
    std::atomic<u32> m_dwKeyInterval{0};
    std::atomic<u32> m_dwRevDrawn{0};
    double m_dbRevPeriod = 0;
    std::atomic<BOOL32> m_bRevWaitKey{1};
    u32 m_dwRevLastId = 0;
    std::vector<u8> m_vRevFrame;
};
