// The video part of a decoder: queues received frames in a loop buffer, paces a decode
// thread with the shared frame timer, decodes with the codec wrapper, draws with the
// renderer, keeps statistics, posts message 7001 on a picture-size change and takes
// snapshots.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "media/codec/decoder_types.h"
#include "media/codec/loop_buf.h"
#include "media/codec/reverse_buf.h"
#include "media/codec/reverse_file_store.h"
#include "media/codec/reverse_mem_store.h"
#include "media/codec/video_dec_thread.h"
#include "media/codec/video_out.h"
#include "media/codec/vxv_mp4_codec.h"

class CVxvMediaRcv;
class CVxvMediaSnd;
class CThreadMailbox;
struct TRtpPack;
struct TNetSndParam;

// Play-time report: the play time in ms and the caller's context.
typedef void (*PVXVPLAYTIMEPROC)(u32 dwPlayTime, uintptr_t dwContext);
// The end of the frames reached the window: called on the decode thread, under its lock
// (it must not call the video part back).
typedef void (*PVXVENDPROC)(uintptr_t dwContext);

// The debug frame-skip mode of the shell: when on, only key frames are decoded, and of them
// only every N-th. Off with N = 1 at start.
void VxvSetFrameSkip(BOOL32 bOn, u32 dwDivisor);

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

    static constexpr u32 kReverseLoopBytes = 8 * 1024 * 1024;

    BOOL32 Create(TDecoderParam* ptParam, TDecoderState* ptState, BOOL32 bReverse);
    // For pictures of a known size handed in by the caller: an 8 MiB loop buffer and a
    // 2 MiB frame buffer, no reverse play.
    BOOL32 Create2(TDecoderParam* ptParam, TDecoderState* ptState, s32 nWidth, s32 nHeight);
    void Close();

    s32 SetPlayHwnd(HWND hwnd, BOOL32 bKeepLastFrame);
    u16 SetNetParam(const TLocalNetParam* ptParam);
    s32 StartRcvVideo();
    // The receiving flag alone, for frames handed in by file play (no receiver starts).
    void SetFileReceiving(BOOL32 bOn) { m_bReceiving = bOn; }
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
    // Margins cut from the picture's edges (in 352x288 units when bCifUnits is set).
    s32 SetShowMargins(s32 nLeft, s32 nTop, s32 nRight, s32 nBottom, BOOL32 bCifUnits);
    s32 SetFastPlayMode(BOOL32 bFast) {
        m_bFastPlay = bFast;
        return 1;
    }
    BOOL32 FastPlay() const { return m_bFastPlay; }
    // Changes the renderer's draw mode under the decode lock, so no frame is being decoded
    // and drawn while the mode changes.
    void SetDrawMode(s32 nMode);
    // A null callback stops the reports.
    s32 SetPlayTimeCallBack(PVXVPLAYTIMEPROC pfProc, uintptr_t dwContext);
    // The renderer's callback for the analysis data carried in the frames; each decoded
    // frame's analysis bytes go into the renderer's record for it.
    s32 SetIntelligentCallBack(PINTELLIGENTCALLBACK pfProc, uintptr_t dwContext);
    // Forwards every received RTP packet unchanged to the destinations; null stops it.
    // 1, or 0 when the sender refuses the destinations.
    s32 SetForward(const TNetSndParam* ptParam, u16 wBandwidth);
    s32 SetPayloadMap(const u8* pbyPairs, s32 nCount);
    s32 PayloadMapCount() const { return m_nPayloadMapCount; }
    const u8* PayloadMap() const { return &m_abyPayloadMap[0][0]; }
    u8 LastPayloadType() const { return m_byPayloadType; }
    // Processor mask of the decode thread; returns the previous mask, 0 without the thread.
    u32 SetDecThreadAffinity(u32 dwMask) { return m_cDecodeThread.SetAffinity(dwMask); }
    u32 LoopCapacity() const { return m_dwLoopCapacity; }
    CVxvMediaSnd* Forwarder() { return m_pcSnd.get(); }

    // Frame arrival on the receiver thread.
    static void SocketThreadProc(TFrameHdr* ptFrame, CVxvVideoDec* pcDec);
    // Raw-packet callbacks of the receiver: the payload type of packets it does not know
    // (type 2) and forwarding (type 1).
    static void RtpVideoPayloadProc(TRtpPack* ptPack, uintptr_t dwContext);
    static void ForwardProc(TRtpPack* ptPack, uintptr_t dwContext);

    CVxvMediaRcv* Receiver() { return m_pcRcv.get(); }
    // Maximum frame size in units of 512 KiB and the loop buffer's factor, for the next Create.
    void SetBufferUnits(u32 dwFrameUnits, u32 dwLoopFactor) {
        if (dwFrameUnits) m_dwFrameUnits = dwFrameUnits;
        if (dwLoopFactor) m_dwLoopFactor = dwLoopFactor;
    }
    u32 FrameUnits() const { return m_dwFrameUnits; }
    void SetNoDecode(u32 bNoDecode) { m_bNoDecode = bNoDecode; }
    // A seek in a file: the frames queued are dropped, and those that follow are decoded
    // but not shown, up to the frame numbered in ShowPicturesFrom. The first picture shown
    // then is drawn at once.
    void HidePictures();
    void ShowPicturesFrom(u32 dwFrameId);
    // File play passes on key frames alone (at its high rates): the next frame handed in,
    // when it is a key frame, has no frame after it that refers to it.
    void MarkNextFrameAlone() { m_bNextAlone = true; }
    // No frame follows the ones queued (the end of a file): once they are decoded, the
    // pictures the decoder still holds back for reordering come out and are shown, at the
    // pace the frames came, and then the end callback is called. False when the mark could
    // not be queued (no callback comes then).
    bool EndOfFrames();
    void SetEndCallBack(PVXVENDPROC pfProc, uintptr_t dwContext) {
        m_dwEndCtx = dwContext;
        m_pfEnd = pfProc;
    }
    // The multi-thread switch of the codec, turned on at the next key frame decoded, so that
    // the re-open it takes does not drop the references of the frames between.
    void MultiThreadFromNextKey() { m_bMultiThreadAtKey = true; }
    // Whether a frame of dwBytes fits in the queue now.
    bool CanQueue(u32 dwBytes);
    CVxvVideoOut* VideoOut() { return m_pcOut.get(); }
    CVxvMp4Codec* Codec() { return m_pcCodec.get(); }
    u32 DecodedFrames() const { return m_dwDecoded.load(); }
    // Frames the decode thread has finished with, its rate statistics included.
    u32 FramesDealt() const { return m_dwDealt.load(std::memory_order_acquire); }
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
    BOOL32 IsReversePaused() const { return m_bRevPause; }
    u32 ReverseStored() { return m_pcMemStore ? m_pcMemStore->FullCount() : 0; }
    u32 ReverseDrawn() const { return m_dwRevDrawn; }
    // Width and height of the snapshot, and the bottom-up BGR24 bytes.
    const std::vector<u8>& Snapshot(s32* pnWidth, s32* pnHeight) const {
        *pnWidth = m_nSnapWidth;
        *pnHeight = m_nSnapHeight;
        return m_vSnapshot;
    }

private:
    BOOL32 CreateCommon(TDecoderParam* ptParam, TDecoderState* ptState, BOOL32 bReverse, bool bSecond, s32 nWidth,
                        s32 nHeight);
    void CodecThreadProc(CThreadMailbox& mailbox);
    void StopDecodeThread();
    // Steps shared by forward and reverse decoding: counts, gaps and the key-frame wait.
    // False when the frame is dropped.
    bool Bookkeep(TFrameHdr* ptFrame, bool bReverse);
    void CountRates(const TFrameHdr* ptFrame);
    // Skip rules of key-frame-only, frame-skip and the wait after a mode switch; true = skip.
    bool SkipFrame(const TFrameHdr* ptFrame);
    // Fast play queues only the key frames at this speed.
    bool OnlyKeyFramesQueued(const TFrameHdr* ptFrame, float fSpeed) const;
    static void PictureSize(const TFrameHdr* ptFrame, s32* pnWidth, s32* pnHeight);
    void ReportAnalysis(const TFrameHdr* ptFrame);
    // The word after each queued header: what the queue knows of the frame.
    static constexpr u32 kQueuedAlone = 0x1;  // a key frame no frame refers to
    static constexpr u32 kQueuedEnd = 0x2;    // no frame: the frames before it were the last
    void WriteToLoopBuf(const TFrameHdr* ptFrame, u32 dwMarks = 0);
    bool ReadFromLoopBuf(TFrameHdr* ptOut, u32* pdwMarks);
    void EmptyLoopBuf();
    void DealData(TFrameHdr* ptFrame, BOOL32 bDraw, bool bAlone = false);
    s32 Play(TFrameHdr* ptFrame, BOOL32 bDraw, bool bAlone);
    // At the end of the frames: shows the picture kept from the last one, then those the
    // decoder still holds back, in their order, and reports the end. dwRun is the run of
    // frames the mark was queued in.
    void DrainPictures(u32 dwRun);
    // A new run of frames (a start, stop or seek): an end mark of the run before is stale,
    // and a drain waiting between pictures stops. Under the decode lock.
    void NextRun();
    // Whether a picture of this frame is one of a seek's hidden ones (under the decode lock).
    bool HiddenFrame(u32 dwFrameId) const;
    s32 InterGrabPic(const u8* pbyPic, s32 nWidth, s32 nHeight);
    s32 InterGrabPic(const TVideoPicture& tPic);
    TDecoderStatis* Statis() { return m_ptState ? &m_ptState->tStatis : nullptr; }

    u16 m_wKeyWidth = 0;
    u16 m_wKeyHeight = 0;
    HWND m_hwPlay = nullptr;
    std::atomic<BOOL32> m_bDecoding{0};
    std::atomic<BOOL32> m_bReceiving{0};
    std::atomic<bool> m_bNextAlone{false};
    std::atomic<bool> m_bMultiThreadAtKey{false};
    std::unique_ptr<CVxvVideoOut> m_pcOut;
    std::unique_ptr<CVxvMediaRcv> m_pcRcv;
    std::unique_ptr<CVxvMp4Codec> m_pcCodec;
    BOOL32 m_bWaitKey = 1;
    u32 m_dwLastFrameId = 0;
    std::atomic<u32> m_dwDecoded{0};
    std::atomic<u32> m_dwDealt{0};
    std::unique_ptr<CVxvMediaSnd> m_pcSnd;
    CVdThread m_cDecodeThread;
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
    std::atomic<u32> m_dwMark{0};  // cleared by the destructor while the threads still run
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

    std::atomic<BOOL32> m_bFastPlay{0};
    float m_fPrevSpeed = 1.0f;
    u32 m_dwSkipCount = 0;
    u32 m_dwTypeWait = 0;  // media types 34 and 101: frames waited for a key frame
    // The picture of the last decode (shown again by the speed rules), held where the
    // decoder made it.
    TVideoPicture m_tHeld;
    // The hiding of a seek's frames (under the decode lock): open until the number of the
    // first frame shown is known; whether the held picture is one of those frames.
    bool m_bHiding = false;
    bool m_bHideOpen = false;
    u32 m_dwShowFrom = 0;
    bool m_bHeldHidden = false;
    // The number of the frame play took last (under the decode lock).
    u32 m_dwPlayedId = 0;
    // When play drew its last picture and the time between its last two (under the decode
    // lock): the pictures drained at the end are shown that far apart.
    u32 m_dwShownTick = 0;
    u32 m_dwShownGap = 0;
    // The run of frames (under the decode lock) and the wait of a drain between pictures.
    u32 m_dwRun = 0;
    std::condition_variable m_cvRun;
    std::atomic<PVXVENDPROC> m_pfEnd{nullptr};
    std::atomic<uintptr_t> m_dwEndCtx{0};
    // While a seek's pictures are hidden, a redraw would bring back the picture kept from
    // before the seek.
    std::atomic<bool> m_bNoRedraw{false};
    std::vector<u8> m_vRevPic;  // the last reverse-play picture, contiguous for the stores

    // Rates.
    bool m_bRateStarted = false;
    u32 m_dwRateFrames = 0;
    u32 m_dwRateBytes = 0;
    u32 m_dwRateStart = 0;
    u32 m_dwRateSecond = 0;
    u32 m_dwRateWindowStart = 0;

    std::atomic<PVXVPLAYTIMEPROC> m_pfPlayTime{nullptr};
    std::atomic<uintptr_t> m_dwPlayTimeCtx{0};
    u32 m_dwPlayTime = 0;

    u8 m_abyPayloadMap[255][2] = {};
    s32 m_nPayloadMapCount = 0;
    std::atomic<u8> m_byPayloadType{0};
    std::atomic<bool> m_bForwarding{false};
    std::vector<u8> m_vMeta;  // the analysis bytes of the last decoded frame

    std::mutex m_loopLock;
    TLoopBuf* m_ptLoop = nullptr;
    u32 m_dwFramesHeld = 0;
    u32 m_dwBytesHeld = 0;
    std::vector<u8> m_vFrameBuf;

    std::unique_ptr<CVxvReverseBuf> m_pcPlayBuf;
    std::unique_ptr<CVxvReverseFileStore> m_pcFileStore;
    std::atomic<BOOL32> m_bReversePlay{0};
    std::atomic<u8> m_byFillFlag{255};
    // Taken by the decode thread for each forward frame and by the reverse data thread for
    // each frame it decodes: the two never interleave in the bookkeeping and the codec.
    std::mutex m_dealLock;

    bool StartReverseThreads();
    void StopReverseThreads();
    void ReverseDataThreadProc(CThreadMailbox& mailbox);
    void ReverseDrawThreadProc(CThreadMailbox& mailbox);
    s32 DealReverseData(TFrameHdr* ptFrame, u8** ppPic, s32* pnLen, TFrameHdr* ptPicHdr);
    s32 PlayReverse(TFrameHdr* ptFrame, u8** ppPic, s32* pnLen, TFrameHdr* ptPicHdr);
    void StoreReversePicture(const u8* pbyPic, s32 nLen, const TFrameHdr& tHdr);
    void SetReverseTimer(double dbMs);
    void QueueReverseFrame(TFrameHdr* ptFrame);

    std::unique_ptr<CVxvReverseMemStore> m_pcMemStore;
    CVdThread m_cRevData;
    CVdThread m_cRevDraw;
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
    std::vector<u8> m_vRevFrame;
};
