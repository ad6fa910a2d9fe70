// Receive engine of one receiver: packet intake, the reorder ring, loss detection and resend
// requests, frame completion and the frame assembly per payload type.
#pragma once

#include <memory>
#include <atomic>
#include <mutex>
#include <vector>

#include "media/transport/list_buff_mgr.h"
#include "media/transport/mem_manager.h"
#include "media/transport/payload_cipher.h"
#include "media/transport/payload_types.h"
#include "media/transport/rtcp.h"
#include "media/transport/rtp.h"
#include "media/transport/tsps.h"

struct TRcvStatus {
    BOOL32 m_bRcvStart;
    u32 m_dwFrameID;
    TLocalNetParam m_tRcvAddr;
    u32 m_dwFlag;
    PEXTREGFUNC m_pfReg;
    PEXTUNREGFUNC m_pfUnreg;
    u32 m_dwPacketBuffNum;
    BOOL32 m_b4KActive;
    BOOL32 m_b4KEnabled;
    u32 m_dwMaxFrameSize;
    u32 m_dwBufNum;
    PFRAMEPROC m_pfFrameCallback;
    PRTPCALLBACK m_pfRawCallback;
    PRTPCALLBACK m_pfUnknownPtCallback;
};

struct TRcvStatistics {
    u32 m_dwPackNum;
    u32 m_dwPackLose;
    u32 m_dwPackIndexError;
    u32 m_dwFrameNum;
    u32 m_dwForeignDrop;  // datagrams dropped on the RTP and RTCP sockets: another sender sent them
};

struct TAdvancedRcvInfo {
    TRSParam m_tRSParam;
    BOOL32 m_bRepeatSnd;
    u8 m_byRmtActivePT;
    u8 m_byRealPT;
    BOOL32 m_bDecryption;
    u8 m_byDecryptMode;
    u16 m_wKeySize;
};

class CVxvNetRcv {
public:
    CVxvNetRcv();
    ~CVxvNetRcv();
    CVxvNetRcv(const CVxvNetRcv&) = delete;
    CVxvNetRcv& operator=(const CVxvNetRcv&) = delete;

    u16 Create(u32 dwMaxFrameSize, PFRAMEPROC pfFrame, uintptr_t dwContext, u32 dwSSRC, BOOL32 bUseBufList = 0,
               u32 dwBufNum = 0);
    u16 SetNetRcvLocalParam(const TLocalNetParam& tParam, u32 dwFlag, PEXTREGFUNC pfReg, PEXTUNREGFUNC pfUnreg);
    u16 RemoveNetRcvLocalParam();
    // The sender the RTP and RTCP sockets accept (address in network order, ports in host
    // order; 0 = any). Without one, a unicast RTCP back address is the accepted address.
    u16 SetNetRcvSender(u32 dwAddr, u16 wRtpPort, u16 wRtcpPort);
    // The NAT-traversal peer of a receiver behind a NAT (address in network order, port in
    // host order; 0 = none): once the sockets are bound, each of them sends the peer an empty
    // receiver report, which opens the NAT's way back to it.
    u16 SetNatPeer(u32 dwAddr, u16 wPort);
    u16 ResetRSFlag(u32 dwSpanA, u32 dwSpanB, BOOL32 bRepeat);
    u16 ResetRtpCalllback(PRTPCALLBACK pf, uintptr_t ctx, u32 dwType);
    u16 StartRcv();
    u16 StopRcv();
    void ResetRcvBuf();
    u16 Enable4KFrame(BOOL32 b);
    // Payload protection: packets of the remote active payload type are deciphered with the
    // key (8 bytes for DES, cipher 0; 16, 24 or 32 for AES, cipher 1; the DesCipher or VxvAES
    // mode), every other type is refused; a null key turns it off. ERROR_NET_RCV_PARAM for a
    // key the cipher cannot take.
    u16 SetDecryptKey(const u8* pbyKey, u16 wKeyLen, u8 byCipher, s32 nMode);
    // The payload type protected packets arrive with (0 for none) and the one they carry.
    u16 SetActivePT(u8 byRmtActivePT, u8 byRealPT);
    u16 GetStatus(TRcvStatus* p) const;
    u32 GetMaxFrameSize() const { return m_dwMaxFrameSize; }
    u8 GetPayloadType() const { return m_byLastPT; }
    u16 GetAdvancedRcvInfo(TAdvancedRcvInfo* p) const;
    u16 GetStatistics(TRcvStatistics* p) const;
    u16 SendRtcpReport();
    u16 InputRtpData(u8* pData, u32 dwLen, s32 nMode);
    u16 RelayStart(u32 dwAddr, u16 wPort);
    u16 RelayStop();
    u16 ReleaseFrameBuf(u8* pBuf);
    bool HasEngine() const { return m_pcRtp && m_pcRtcp; }
    mnos::Sem EngineSem() const { return m_hSem; }

    static void DealNetDataProc(TRtpPack* p, uintptr_t ctx);

private:
    using Branch = ERcvPath;

    struct TPackSlot {
        BOOL32 used;
        u32 keyTs;
        u32 ts;
        u16 seq;
        BOOL32 frameEnd;
        BOOL32 key;
        CListBuffMgr::Block* data;
        u8 frameRate;
        u32 rcvTime[2];
        u8 header[16];
        u32 headerLen;
        u16 width, height;
        BOOL32 pps, sps;
        u32 arrival;
    };

    struct TParseState {
        BOOL32 key;
        u16 width, height;
        BOOL32 sps, pps;
        u32 ctbSize;
        u32 frameMbsOnly;
    };

    void Release();
    void ApplySender();
    u16 SizeRing(u32 dwWindowMs);
    void DealNetData(TRtpPack* p);
    // relabelled: the packet came with the remote active type and carries its real type now.
    Branch Dispatch(const TRtpPack* p, bool relabelled = false) const;
    // Deciphers the packet's payload when a key is set; false drops the packet.
    bool DecryptRtpData(TRtpPack* p);
    bool CheckPacket(Branch br, TRtpPack* p, bool* countLost);
    bool CheckH26XPack(Branch br, TRtpPack* p);
    bool CheckMpg4Pack(const TRtpPack* p) const;
    bool CheckMp3Pack(const TRtpPack* p);
    bool CheckG7xxPack(TRtpPack* p, bool* countLost);
    void DealRtpPack(TRtpPack* p, Branch br);
    bool CheckRtpSource(TRtpPack* p);
    bool InsertPacket(TRtpPack* p, Branch br, s32* pSlot);
    bool MarkFrameEnd(s32 s);
    BOOL32 ProcessCurrentFrame(BOOL32 bForce);
    void CheckResend(u16 seq, u32 now);
    void RequestResend(u16 seq);
    bool Apply4KRule(const TRtpPack* p);
    u32 ClockMs() const;
    void TraceLossWindow() const;
    s32 Next(s32 s) const { return (s + 1) & static_cast<s32>(m_nPacketBuffNum - 1); }
    s32 Prev(s32 s) const { return (s - 1) & static_cast<s32>(m_nPacketBuffNum - 1); }
    u32 SlotOf(u16 seq) const { return seq & (m_nPacketBuffNum - 1); }

    // Header parsing (per packet).
    bool ParseH264(const u8* p, s32 n);
    bool ParseH265Head(const u8* p, s32 n);
    bool ParseSvac(const u8* p, s32 n);
    void ParsePsPayload(const u8* p, s32 n);

    // Frame assembly (per finished range).
    void Assemble(s32 first, s32 last);
    u8* FrameTarget();
    void Deliver(u32 dwSize);
    void CompleteCommon(u8 byType, u8* pData, u32 dwSize);
    u32 ReadSlot(const TPackSlot& s, u8* out, u32 cap, u32 skip = 0) const;
    void CompagesH264AndCB(s32 first, s32 last);
    void CompagesH265AndCB(s32 first, s32 last);
    void CompagesSvacvAndCB(s32 first, s32 last);
    void CompagesH26XAndCB(s32 first, s32 last, int kind);
    void CompagesH261AndCB(s32 first, s32 last);
    void CompagesH263AndCB(s32 first, s32 last);
    void CompagesH263PlusAndCB(s32 first, s32 last);
    void DeliverH263(s32 first, u8* out, u32 pos, u8 byType);
    void CompagesMpeg4AndCB(s32 first, s32 last);
    void CompagesjpegAndCB(s32 first, s32 last);
    void SendFrameAudio(s32 first, s32 last);
    void CompagesAmrAndCB(s32 first, s32 last);
    void CompagesPSAndCB(s32 first, s32 last);
    void DealDataPayload(TRtpPack* p);
    static void FrameCallbackTsps(TTspsFrame* f, void* ctx);
    void OnPsFrame(TTspsFrame* f);

    // Creation values.
    u32 m_dwMaxFrameSize = 524288;
    PFRAMEPROC m_pfFrame = nullptr;
    uintptr_t m_dwContext = 0;
    u32 m_dwSSRC = 0;
    bool m_bSmallFrame = false;
    BOOL32 m_b4K = 0;
    BOOL32 m_b4KEnabled = 0;
    u32 m_dwMinWindow = 400, m_dwMaxWindow = 2000, m_dwWindow = 400;
    bool m_bUseBufList = false;
    u32 m_dwBufNum = 0;

    std::unique_ptr<CVxvRtp> m_pcRtp;
    std::unique_ptr<CVxvRtcp> m_pcRtcp;
    mnos::Sem m_hSem = nullptr;

    std::vector<u8> m_vFrameBuf;
    std::vector<u8> m_vPsBuf;
    std::vector<u8> m_vDecryptBuf;
    MemManager m_tMem;
    std::mutex m_memLock;  // the arena: the receive task and ReleaseFrameBuf callers
    u8* m_pCurBlock = nullptr;
    CListBuffMgr m_tStore;
    u32 m_dwMpegBlockSize = 131072;

    std::vector<TPackSlot> m_vSlots;
    u32 m_nPacketBuffNum = 0;
    s32 m_nSlotsInUse = 0;

    BOOL32 m_bRSEnabled = 0;
    u16 m_awSpan[4] = {40, 80, 120, 200};
    u32 m_adwRSFrameDistance[4] = {1, 2, 3, 5};
    u16 m_awStageSeq[3]{};
    u32 m_adwStageRef[3]{};
    u32 m_dwRSReqTotal = 0;

    u32 m_dwLastSSRC = 0;
    u8 m_byLastPT = 255;
    u16 m_wLastSeq = 0;
    u8 m_byLastMark = 0;
    u32 m_dwLastKeyTs = 0;
    u32 m_dwLastTs = 0;
    u32 m_dwLastArrival = 0;
    bool m_bHaveLast = false;
    u32 m_dwPackInterval = 0;
    u32 m_dwTsStep = 0;

    s32 m_nCurFrameStartPos = -1;
    s32 m_nBuffFrameNum = 0;
    s32 m_nBuffNumTH = 1;
    bool m_bFrameProcessed = false;
    u32 m_dwStaleCount = 0;
    u32 m_dwMpegPackLen = 0;

    u32 m_dwPackNum = 0, m_dwPackLose = 0, m_dwPackIndexError = 0, m_dwFrameNum = 0;
    u32 m_dwWinLost = 0, m_dwWinReleased = 0, m_dwWinRSReq = 0;

    // The packet callbacks and their contexts: set by the caller's thread, called by the
    // receive task, both under m_cbLock, so a callback replaced or cleared is not called once
    // the replacing call has returned (its context may be gone). Recursive, so that a
    // callback may replace callbacks of its own receiver.
    std::recursive_mutex m_cbLock;
    PRTPCALLBACK m_pfRaw = nullptr;
    uintptr_t m_dwRawCtx = 0;
    PRTPCALLBACK m_pfUnknownPt = nullptr;
    uintptr_t m_dwUnknownCtx = 0;
    u32 m_dwUnknownCount = 0;

    // The sender set by SetNetRcvSender (address 0: none set).
    u32 m_dwSenderAddr = 0;
    u16 m_wSenderRtpPort = 0, m_wSenderRtcpPort = 0;
    // The NAT-traversal peer (address 0: none) and the datagrams that open the way to it.
    u32 m_dwNatAddr = 0;
    u16 m_wNatPort = 0;
    void SendNatOpeners();

    TRcvStatus m_tStatus{};
    std::atomic<BOOL32> m_bRcvStart{0};  // switched by the caller, read by the receive task
    u32 m_dwFrameId = 0;

    TParseState m_tH264{}, m_tH265{}, m_tSvac{};
    u8 m_byAudioMode = 0;
    BOOL32 m_bMp3Mode = 0;
    TFrameHdr m_FrmHdr{};
    TSPSHANDLE m_hPsReader = nullptr;
    u32 m_dwPsLastVideoId = 0;
    u32 m_dwPsLastVideoTs = 0;
    bool m_bPsHaveVideo = false;
    u32 m_dwPsClock = 0;

    // Data type 100 history.
    u32 m_dwDataLastSSRC = 0;
    u16 m_wDataLastSeq = 0;
    u8 m_byDataLastPT = 255;

    u8 m_byRmtActivePT = 0;
    u8 m_byRealPT = 0;
    TPayloadKey m_tKey;
    u32 m_dwDecryptFails = 0;
};
