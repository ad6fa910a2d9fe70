// The one object through which a live or recorded stream is played in a window: owns the
// video part and the working parameter and state records, checks guards, copies
// parameters and forwards.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "media/codec/decoder_types.h"
#include "media/codec/dshow_draw.h"
#include "media/codec/file_play_types.h"

class CVxvVideoDec;
class CVxvAudioDec;
class IVxmFileReader;
struct TZrtFileHead;
class CVxsLib;
class CUdp2Asf;
struct TStreamDataPayload;
struct TVxsPacket;
struct WAVEFORMATEX;
struct OspWaitable;

struct TVideoDecoder {
    s32 m_nPriority;
    u32 m_dwCpuId;
    s32 m_nVideoPlayBufNum;
    s32 m_nVideoStartPlayBufNum;
    HWND m_hwPlayVideo;
    BOOL32 m_bOverlay;
    u8 m_byMask;
    double m_dbDecTimer;
    s32 m_nBsp15Freq;
    s32 m_nMemFreq;
    u8 m_byChipType;
    u8 m_byBoardId;
    u8 m_byBufNum;
    char m_achDemoFilePath[260];
    u32 m_dwPostPrcLvl;
};

struct TAudioDecoder {
    s32 m_nPriority;
    u32 m_dwCpuId;
    s32 m_nAudioPlayBufNum;
    s32 m_nAudioStartPlayBufNum;
    u8 m_byAudioMode;
};

// Starts what file play stands on, once before any file is opened: OSP (when nothing
// started it yet), the record-file timers, the VXS library and medianet for the converter.
// 0 or the first failing code.
u16 FilePlayStartup();

class CVxvDecoder {
public:
    static constexpr u32 kMark = 0xAAAA;
    static constexpr int kRegistrySlots = 72;

    CVxvDecoder();
    virtual ~CVxvDecoder();
    CVxvDecoder(const CVxvDecoder&) = delete;
    CVxvDecoder& operator=(const CVxvDecoder&) = delete;

    u16 CreateDecoder(const TVideoDecoder* ptVideo, const TAudioDecoder* ptAudio, BOOL32 bReverse = 0,
                      BOOL32 bRcvOnly = 0, u32 dwFrameUnits = 1, u32 dwLoopFactor = 4);
    // Creates the video part without a network receiver, for width x height pictures that
    // the caller hands in; the audio record is not used.
    u16 CreateDecoder2(const TVideoDecoder* ptVideo, const TAudioDecoder* ptAudio, s32 nWidth, s32 nHeight);
    u16 SetPlayHwnd(HWND hwnd, BOOL32 bKeepLastFrame = 1);
    u16 SetVideoNetRcvParam(const TLocalNetParam* ptParam);
    // The address (network order) the video and audio receivers accept datagrams from;
    // 0 accepts any sender.
    u16 SetNetRcvSender(u32 dwAddr);
    u16 StartRcvVideo();
    u16 StopRcvVideo();
    u16 StartVideoDec();
    u16 StopVideoDec();
    u16 SetDecodeMode(s32 nMode, float fSpeed);
    u16 SetDecKeyFrameOnly(BOOL32 bOnly);
    u16 ClearWindow();
    u16 RedrawLastFrame();
    u16 GrabPic(s32 nMode, BOOL32 bEnlargeCif);
    u16 SaveLastFrameAsJpeg(const char* pszPath, u8 byFlag);
    u16 SetDrawRotationAngle(s32 nAngle);
    u16 SetStreamCheck(BOOL32 b);
    u16 SetDecMul(BOOL32 b);
    u16 SetD1Frame(BOOL32 b);
    u16 SetSharpen(BOOL32 b);
    u16 ResetVideoRSFlag(TRSParam tParam, BOOL32 bRepeat);
    u16 ResetAudioRSFlag(TRSParam tParam, BOOL32 bRepeat);
    u16 SetAudioNetRcvParam(const TLocalNetParam* ptParam);
    u16 StartRcvAudio();
    u16 StopRcvAudio();
    u16 SetAudDecDblSend(const TNetSndParam* ptParam);
    u16 StartAudioDec();
    u16 StopAudioDec();
    u16 SetAudioVolume(u8 byVolume);
    u16 GetAudioVolume(u8* pbyVolume);
    u16 SetAudioMute(BOOL32 bMute);
    u16 SetAdpcmDiscard(BOOL32 bDiscard);
    u16 GetAdpcmDiscard(BOOL32* pbDiscard);
    u16 GetAudioSampleInfo(WAVEFORMATEX* ptSource, WAVEFORMATEX* ptOutput);
    // Output sample-rate change of the audio part (1 on success, 0 otherwise).
    u16 EnableProSamplesPerSec(BOOL32 bEnable, u32 dwRate);
    // Reverse play (needs reverse-play support chosen at creation); *pdwTime gets the
    // timestamp of the last frame queued or kept.
    u16 SetReversePlay(BOOL32 bOn, u32* pdwTime, u32 dwMode);
    u16 SetReversePause(BOOL32 bPause);
    // Whether the drawing of reverse play is paused (0 without a video part).
    BOOL32 IsReversePaused() const;
    // Pictures drawn by reverse play since the decoder was created.
    u32 ReverseDrawn() const;
    // Whether reverse play is on (it turns off by itself once the data has ended).
    BOOL32 IsReversePlay() const;
    u16 SetReverseDataEnd();
    // Resets the reverse play buffers; 10037 before a create call, else 0.
    u16 ResetPlayBuffer(u8 byType);
    u32* GetLastError(u32* pdwCode);
    u16 GetDecoderStatus(TDecoderStatus* ptStatus);
    u16 GetDecoderStatis(TDecoderStatis* ptStatis);
    // What the video part's frames reached, for diagnostics; false without a video part.
    bool GetVideoFrameCounts(TVideoFrameCounts* ptCounts);

    // Drawing settings, passed through to the renderer (decoder_draw_calls.cpp).
    u16 SetShowMargins(s32 nLeft, s32 nTop, s32 nRight, s32 nBottom, BOOL32 bCifUnits);
    u16 SetDrawCallBack(PDRAWCALLBACK pfCallBack, uintptr_t dwContext);
    u16 SetDShowErrorCallBack(PDRAWERRORCALLBACK pfCallBack, uintptr_t dwContext);
    void SetVerticalSync(BOOL32 bOn);
    // At most 16 rectangles are kept; 10000 (not stored) when the renderer refuses them.
    u16 SetDrawRect(const TDrawRect* ptRects, u8 byCount);
    u16 SetDrawColor(u32 dwColor);  // 0x00BBGGRR
    u16 SetDrawZoom(u8 byLevel);    // 255 = automatic
    u16 SetDrawMode(s32 nMode);     // 1 = YV12 surface, else YUY2
    u16 SetYuv420ConvertType(BOOL32 bPlain);
    // Draws the caller's I420 picture.
    u16 InputPicture(const u8* pbyPicture, s32 nLen);

    // Frame callback of the receiver: video frames go to the video part, the rest to audio.
    static void AllDecCallBack(TFrameHdr* ptFrame, uintptr_t dwContext);
    // Every received frame is also handed to `pfTap` (a local recording, for one) before it
    // is decoded, on the receiving thread; a null function stops it. Once this returns, the
    // old function is no longer running.
    using PFRAMETAP = void (*)(const TFrameHdr* ptFrame, uintptr_t dwContext);
    u16 SetFrameTap(PFRAMETAP pfTap, uintptr_t dwContext);

    CVxvVideoDec* VideoPart() { return m_pcVideo.get(); }
    CVxvAudioDec* AudioPart() { return m_pcAudio.get(); }
    const TDecoderParam* Param() const { return m_ptParam.get(); }
    TDecoderState* State() { return m_ptState.get(); }
    u8 Parts() const { return m_byParts; }

    // The process-wide registry of decoders that the shell commands reach by slot. `fn`
    // runs with the decoder of `nSlot` (never null) while no decoder can enter or leave;
    // false when the slot is out of range or empty.
    template <class F>
    static bool WithRegistered(u32 nSlot, F fn) {
        std::lock_guard<std::mutex> g(RegistryMutex());
        CVxvDecoder* dec = RegisteredAt(nSlot);
        if (dec) fn(*dec);
        return dec != nullptr;
    }
    static int RegisteredCount();
    // Runs `fn` with the current state record (may be null) while no decoder can leave.
    template <class F>
    static void WithCurrentState(F fn) {
        std::lock_guard<std::mutex> g(RegistryMutex());
        fn(CurrentState());
    }
    // The decode mode and play speed last set through SetDecodeMode (2 and 1.0 at first).
    s32 DecodeMode() const { return m_nDecodeMode; }
    float DecodeSpeed() const { return m_fDecodeSpeed; }
    // The state record that the plain state print shows (the last constructed decoder's).
    static TDecoderState* CurrentState();
    static void SetCurrentState(TDecoderState* ptState);

private:
    static std::mutex& RegistryMutex();
    static CVxvDecoder* RegisteredAt(u32 nSlot);
    bool Marked(const char* pszMethod) const;
    // Step 3.1-3.2 of the create calls: the play window check and the copy of the video record.
    u16 CopyVideoRecord(const TVideoDecoder* ptVideo);
    bool NeedVideo();
    bool NeedAudio();
    u16 Code() const { return m_ptParam ? u16(m_ptParam->dwErrorId & 0xFFFF) : u16(10040); }

    std::unique_ptr<CVxvVideoDec> m_pcVideo;
    std::unique_ptr<CVxvAudioDec> m_pcAudio;
    std::unique_ptr<TDecoderParam> m_ptParam;
    std::unique_ptr<TDecoderState> m_ptState;
    u32 m_dwMark = 0;
    u8 m_byParts = 0;
    s32 m_nDecodeMode = 2;
    float m_fDecodeSpeed = 1.0f;
    OspWaitable* m_hSem = nullptr;
    u32 m_bSemOk = 0;
    u32 m_bCreated = 0;
    std::mutex m_tapLock;
    PFRAMETAP m_pfTap = nullptr;
    uintptr_t m_dwTapContext = 0;

public:
    // File play (decoder_file_play.cpp): a record file is read by the decoder's own reader
    // (ASF and ZRT files) or by its VXS library and converter (VXS files) and its frames go
    // straight to the video and audio parts. 0 on success; 10001 bad parameter, 10037 not
    // created, 10038 wrong play state, else the source's own code.
    u16 OpenFile(TDecFileParam* ptParam);
    u16 StartPlayFile();
    u16 StopPlayFile();
    u16 PausePlayFile();
    u16 ResumePlayFile();
    u16 SetPlayFileSlow(u8 byDivisor);
    u16 SetPlayFileFast(u8 byRate);
    u16 SeekPlayFile(u32 dwSeconds);
    u16 GetFileInfo(TDecFileInfo* ptInfo);
    u8 FilePlayState() const { return m_byFileState; }
    // The rate the played file's frames are thinned by: 0 while no file plays, 1 at normal
    // and slow rates, the rate at fast rates.
    u8 FilePlayRate() const { return m_byFileRate; }
    // The last slow divisor or fast rate set (1 before any).
    u8 FilePlayCurRate() const { return m_byCurRate; }
    u32 FilePlaySecond() const { return m_dwFileSecond; }
    u8 FileStreamCount() const { return m_byStreamCount; }
    const TFileStreamInfo& FileStream(u8 byIndex) const { return m_atStreams[byIndex % kDecFileMaxStreams]; }
    // Where file-play frames go: the video and audio parts unless an observer is set (the
    // observer then gets every frame that would have gone on, with the audio flag).
    typedef void (*PFILEFRAMESINK)(TFrameHdr* ptFrame, BOOL32 bAudio, uintptr_t dwContext);
    void SetFileFrameSink(PFILEFRAMESINK pfSink, uintptr_t dwContext);

    // Frame functions of the sources; the context is the decoder.
    static void ASFReadCallBack(uintptr_t dwContext, u16 wCode, u32 dwTime, TStreamDataPayload* ptFrame);
    static void VXSReadCallBack(uintptr_t dwContext, u16 wCode, TVxsPacket* ptPacket);
    static void VxsFrameCallBack(TFrameHdr* ptFrame, uintptr_t dwContext);

private:
    struct TReportClock {
        bool bStarted = false;
        u32 dwBase = 0;
        u32 dwVideoFrames = 0;
        u32 dwAudioFrames = 0;
    };
    u16 FileStreamTable();
    void FilePlayReport(TReportClock& clock, u32 dwSecond, bool bScaled);
    void FileEndReport();
    // An ASF or ZRT reader's frame, after the reports.
    void HandAsfFrame(TStreamDataPayload* ptFrame);
    // No video frame follows: the end mark to the video part, whose decode thread reports the end once it has shown
    // the last frame; false when it took none.
    bool EndFileVideo();
    static void VideoEndProc(uintptr_t dwContext);
    void HandOn(TFrameHdr* ptFrame, bool bAudio);
    const TFileStreamInfo* FileStreamOf(u8 byStreamNumber) const;
    // A video frame of the file to the video part: numbered, thinned at fast rates and its
    // stream's parameter sets put before a key frame that lacks them.
    void HandFileVideo(TFrameHdr* ptFrame, const TFileStreamInfo& tEntry);
    // A frame pulled from the reader, with its bytes.
    struct TPrerollFrame;
    // Before a seek's play starts at dwTimeMs: the video frames from the last key frame
    // before it (into *pFrames, *pbHide set when the video part is to hide the pictures
    // before the time). With bKeysOnly none are kept and the time of that key frame is
    // returned; else the time play starts at.
    u32 PullPreroll(u32 dwTimeMs, bool bKeysOnly, std::vector<TPrerollFrame>* pFrames, bool* pbHide);
    // On the preroll thread: the frames to the video part, to be decoded unseen, then the
    // reader started at dwTimeMs; a cancel ends it between frames.
    void HandPreroll(std::vector<TPrerollFrame>* pFrames, u32 dwTimeMs);
    // Waits for the preroll thread, cancelled first with bCancel (the reader is then not
    // started by it).
    void EndPreroll(bool bCancel);
    // The reader stopped and started again at dwTimeMs, the video part told of the gap.
    u16 RestartFileAt(u32 dwTimeMs);
    // The frame thinning of a new rate; leaving the key-frame rates restarts play where it is.
    u16 LeaveFileRate(u8 byRate);
    void SetFileRecvFlags(BOOL32 bOn);
    void StopFileDecoders();
    void SetFileDecMul(u8 byRate);

    // Opens the record file of m_tFileParam with the reader of its kind (by its name; an ASF
    // reader for a name the record-file layer does not know).
    u16 OpenRecordFile(TZrtFileHead* ptHead);

    std::unique_ptr<IVxmFileReader> m_pcFileReader;
    std::unique_ptr<CVxsLib> m_pcVxsLib;
    std::unique_ptr<CUdp2Asf> m_pcUdp2Asf;
    TDecFileParam m_tFileParam{};
    std::atomic<u8> m_byFileState{DEC_FILE_STOPPED};
    std::atomic<u8> m_bAudioSkip{0};
    u8 m_byCurRate = 1;
    std::atomic<u8> m_byFileRate{0};
    u8 m_byStreamCount = 0;
    TFileStreamInfo m_atStreams[kDecFileMaxStreams] = {};
    // Parameter sets of each stream kept only in the file's header, and the key frame they
    // are put before (the reader's thread alone uses it).
    std::vector<u8> m_avecHeaderParams[kDecFileMaxStreams];
    std::vector<u8> m_vecKeyFrame;
    TDecFileInfo m_tFileInfo{};
    std::atomic<u32> m_dwFileSecond{0};
    std::atomic<u32> m_dwFileMs{0};  // the time of the frame read last
    std::thread m_tPreroll;
    std::atomic<bool> m_bPrerollCancel{false};
    std::atomic<u32> m_dwVideoFrameId{0};
    std::atomic<u32> m_dwAudioFrameId{0};
    TReportClock m_tAsfClock;
    TReportClock m_tVxsClock;
    // The reader hands its last frame once more with the end code.
    bool m_bHaveLastFrame = false;
    u8 m_byLastStream = 0;
    u32 m_dwLastFrameNo = 0;
    u32 m_dwLastFrameTime = 0;
    s32 m_nSavedMode = 2;
    float m_fSavedSpeed = 1.0f;
    std::atomic<PFILEFRAMESINK> m_pfFileSink{nullptr};
    std::atomic<uintptr_t> m_dwFileSinkCtx{0};

public:
    // Video pass-throughs (decoder_video_calls.cpp).
    // Fast play; 10027 when a part is missing.
    u16 SetFastPlayMode(BOOL32 bFast);
    // Play-time reports (ms) on the receiver thread; a null callback stops them.
    u16 SetPlayTimeCallBack(void (*pfProc)(u32 dwPlayTime, uintptr_t dwContext), uintptr_t dwContext);
    // The renderer's callback for the analysis data carried in the frames.
    u16 SetIntelligentCallBack(PINTELLIGENTCALLBACK pfProc, uintptr_t dwContext);
    // Sends every received video RTP packet on unchanged to the destinations; null stops it.
    u16 SetVidDecDblSend(const TNetSndParam* ptParam, u16 wBandwidth);
    // Up to 255 pairs (received payload type, media type); decoding does not consult them.
    u16 SetVideoPayloadMap(const u8* pbyPairs, s32 nCount);
    // The decode thread's processor mask; returns the previous mask, 0 on failure.
    u32 SetDecThreadAffinity(u32 dwMask);
};
