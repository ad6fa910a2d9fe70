// The RTP end of one sender or receiver engine: building and sending packets to up to five
// destinations, the paced send ring, the loop buffer that answers resend requests, and the
// receive entry that parses datagrams into TRtpPack records.
#pragma once

#include <memory>
#include <atomic>

#include <vector>

#include "media/transport/rtp_packet.h"
#include "media/transport/vxv_socket.h"

class CVxvRtcp;

struct TRtpDest {
    u32 dwAddr;
    u16 wPort;
    u32 dwUserLen;
    u8 abyUser[MAX_USERDATA_LEN];
};

// The local end of an RTP or RTCP object: the address and port its socket is bound to and the
// user data that leads the datagrams on it.
struct TLocalBind {
    u32 dwAddr = 0;
    u16 wPort = 0;
    std::atomic<u32> dwUserLen{0};  // read by the receive task for every packet
    u8 abyUser[MAX_USERDATA_LEN]{};

    bool SameUser(u32 dwLen, const u8* pData) const;
    void SetUser(u32 dwLen, const u8* pData);
    // Opens the socket with the user data in place (its length is set before the socket opens:
    // the receive task strips it from the first packets); a multicast or broadcast address is
    // received on as a group when bRcv is set. With wPort 0 the port the system chose is kept.
    u16 Open(CVxvSocket& s, u32 dwAddr, u16 wPort, BOOL32 bRcv, u32 dwUserDataLen, const u8* pUserData, u32 dwFlag,
             PEXTREGFUNC pfReg, PEXTUNREGFUNC pfUnreg);
    void Get(u32* pdwAddr, u16* pwPort) const;
    void Clear();
};

// Destination list of an RTP or RTCP object (at most five end points).
struct TDestList {
    u8 byNum = 0;
    TRtpDest atDest[MAX_NETSND_DEST_NUM]{};
    u16 Set(u8 n, const TRtpDest* d) {
        if (n > MAX_NETSND_DEST_NUM) return ERROR_SND_PARAM;
        byNum = n;
        for (u8 i = 0; i < n; ++i) atDest[i] = d[i];
        return 0;
    }
    void Get(u8* pn, TRtpDest* d) const {
        if (pn) *pn = byNum;
        if (d)
            for (u8 i = 0; i < byNum; ++i) d[i] = atDest[i];
    }
};

// Stream aggregator: cuts RTP packets out of a byte stream of them.
class CRtpStreamAssembler {
public:
    typedef void (*PCALLBACK)(u8* pData, u32 dwLen, void* pContext);
    bool Create(u32 dwCapacity, PCALLBACK pf, void* ctx);
    s32 InputStream(const u8* pData, u32 dwLen);

private:
    bool ValidHeader(const u8* p, u32 len);
    std::vector<u8> m_vBuf;
    u32 m_dwUsed = 0;
    PCALLBACK m_pf = nullptr;
    void* m_pCtx = nullptr;
    bool m_bSeenPt = false, m_bSeenSsrc = false;
    u8 m_byPt = 0;
    u32 m_dwSsrc = 0;
};

class CVxvRtp {
public:
    typedef void (*PRELAYHOOK)(const u8* pData, u32 dwLen);

    CVxvRtp();
    virtual ~CVxvRtp();
    CVxvRtp(const CVxvRtp&) = delete;
    CVxvRtp& operator=(const CVxvRtp&) = delete;

    u16 Create(u32 dwSSRC, BOOL32 bSendRing, BOOL32 bVideo, u16 wFirstSeq, s32 nRingUnits);
    u16 SetLocalAddr(u32 dwAddr, u16 wPort, BOOL32 bRcv, u32 dwUserDataLen, const u8* pUserData,
                     u32 dwFlag = SOCK_FLAG_OWN, PEXTREGFUNC pfReg = nullptr, PEXTUNREGFUNC pfUnreg = nullptr);
    u16 GetLocalAddr(u32* pdwAddr, u16* pwPort) const;
    u16 RemoveLocalAddr();
    u16 SetRemoteAddr(u8 byNum, const TRtpDest* ptDest);
    u16 GetRemoteAddr(u8* pbyNum, TRtpDest* ptDest) const;
    void SetSSRC(u32 dwSSRC) { m_dwSSRC = dwSSRC; }
    u32 GetSSRC() const { return m_dwSSRC; }
    void SetRtcp(CVxvRtcp* pRtcp) { m_pRtcp = pRtcp; }
    void SetPacketCallback(PRTPCALLBACK pf, uintptr_t ctx) {
        m_pfPacket = pf;
        m_dwPacketCtx = ctx;
    }
    void SetPacingFlag(BOOL32 b) { m_bPacing = b; }
    void SetRelayHook(PRELAYHOOK pf) { m_pfRelay = pf; }
    void SkipSequence() { ++m_wSeq; }
    u16 CurrentSequence() const { return m_wSeq; }
    u16 GetSocketInfo(u32* pbRaw, u32* pdwAddr, u32* pdwPort) const;
    u16 SetMCastOpt(u32 dwLocalAddr, u32 dwGroup, BOOL32 bJoin);
    u16 SetBroadcast();
    CVxvSocket* Socket() { return m_pSocket.get(); }

    u16 Write(TRtpPack* ptPack, BOOL32 bDirect, BOOL32 bKeepHeader);
    u16 DirectSend(const u8* pData, u32 dwLen, u32 dwTimeStamp);
    u16 SendFromRing(s32 nPackets);
    u16 SendFromRingPaced(u32 dwBudget);
    u16 ResetRing(s32 nUnits);

    u16 SetLoopBuffer(u16 wUnitNum, BOOL32 bRepeatSnd);
    u16 SaveToLoopBuffer(const u8* pData, u32 dwLen, u16 wSeq, u32 dwTimeStamp);
    u16 ReadLoopBufferBySN(u16 wSeq, u32 dwTimeStamp, u8* pOut, u32* pdwLen);
    s32 FindLoopBufferByTS(u32 dwTimeStamp);
    u16 DealRSQBackQuest(TRtcpSDESRSQ* ptRsq);
    u32 LoopBufferCapacity() const { return m_dwLoopCap; }
    BOOL32 RepeatSend() const { return m_bRepeatSnd; }

    void DealData(u8* pData, u32 dwLen);
    s32 InputStream(const u8* pData, u32 dwLen);

    static void RtpCallBackProc(u8* pData, u32 dwLen, void* pContext);

private:
    struct TRingSlot {
        u32 len;
        u8 data[MAX_RTP_PACK_SIZE];
    };
    struct TLoopEntry {
        u32 ts;
        u16 seq;
        u8* data;
        u32 len;
    };

    void Release();
    u16 RingWrite(const u8* pData, u32 dwLen);
    u16 RingRead(u8* pOut, u32* pdwLen);
    u16 SendToDests(const u8* pData, u32 dwLen, u32 dwTimeStamp, bool bStats, bool bPrefix);
    // Copies the packet of a sequence number out of the loop buffer; with bCheckTs its slot
    // must also carry the time stamp (0 included).
    u16 ReadLoopSlot(u16 wSeq, bool bCheckTs, u32 dwTimeStamp, u8* pOut, u32* pdwLen);
    static void AssemblerOut(u8* pData, u32 dwLen, void* pContext);

    CVxvRtcp* m_pRtcp = nullptr;
    std::unique_ptr<CVxvSocket> m_pSocket;
    std::unique_ptr<CVxvSocket> m_pMcastSocket;
    std::vector<TRingSlot> m_vRing;
    s32 m_nRingWrite = 0, m_nRingRead = 0, m_nRingCount = 0;
    bool m_bHasRing = false;
    std::unique_ptr<CRtpStreamAssembler> m_pAssembler;
    TLocalBind m_tLocal;
    TDestList m_tDests;
    u32 m_dwSSRC = 0;
    u16 m_wSeq = 0xFFFF;
    std::vector<u8> m_vPacket;
    PRTPCALLBACK m_pfPacket = nullptr;
    uintptr_t m_dwPacketCtx = 0;
    BOOL32 m_bRepeatSnd = 0;
    mnos::Sem m_hLoopSem = nullptr;
    std::vector<u8> m_vLoopScratch;
    u32 m_dwLoopCap = 0;
    std::vector<TLoopEntry> m_vLoopIndex;
    std::vector<u8> m_vLoopData;
    u16 m_wLoopNewest = 0;
    u32 m_dwSentCount = 0;
    PRELAYHOOK m_pfRelay = nullptr;
    s32 m_nRingUnits = 400;
    BOOL32 m_bPacing = 0;
};
