// The RTCP end of one sender or receiver engine: RFC 3550 statistics per source, compound
// reports (SR or RR, SDES CNAME, BYE after a collision), sending resend requests, and handing
// received resend requests to the RTP object.
#pragma once

#include <memory>
#include <atomic>

#include <vector>

#include "media/transport/rtp.h"

struct TRtcpSource {
    s32 nLastType;
    s32 bLeft;
    BOOL32 bReceived;
    u32 max_seq, cycles, base_seq, bad_seq, probation, received, expected_prior, received_prior, transit;
    u32 jitter;
    u32 ssrc;
    u32 lastSrArrival;
    u32 srInfo[5];
    u32 block[6];
    u32 lsr;
    u32 blockAboutUs[6];
    u8 cnameType, cnameLen;
    char cname[257];
};

typedef void (*PRTCPINFOCALLBACK)(const TRtcpSource* ptSource, uintptr_t dwContext);

class CVxvRtcp {
public:
    CVxvRtcp();
    virtual ~CVxvRtcp();
    CVxvRtcp(const CVxvRtcp&) = delete;
    CVxvRtcp& operator=(const CVxvRtcp&) = delete;

    u16 Create(u32 dwSSRC);
    u16 SetLocalAddr(u32 dwAddr, u16 wPort, u32 dwUserDataLen, const u8* pUserData, u32 dwFlag = SOCK_FLAG_OWN,
                     PEXTREGFUNC pfReg = nullptr, PEXTUNREGFUNC pfUnreg = nullptr);
    u16 GetLocalAddr(u32* pdwAddr, u16* pwPort) const;
    u16 RemoveLocalAddr();
    u16 GetSocketInfo(u32* pbRaw, u32* pdwAddr, u32* pdwPort) const;
    CVxvSocket* Socket() { return m_pSocket.get(); }
    u16 SetMCastOpt(u32 dwLocalAddr, u32 dwGroup, BOOL32 bJoin);
    u16 SetBroadcast();
    u16 SetRemoteAddr(u8 byNum, const TRtpDest* ptDest);
    u16 GetRemoteAddr(u8* pbyNum, TRtpDest* ptDest) const;
    void SetSSRC(u32 dwSSRC) { m_dwSSRC = dwSSRC; }
    void SetRtp(CVxvRtp* pRtp) { m_pRtp = pRtp; }
    // Registers the callback invoked after each SR and RR that arrives.
    void SetInfoCallback(PRTCPINFOCALLBACK pf, uintptr_t ctx) {
        m_pfInfo = pf;
        m_dwInfoCtx = ctx;
    }

    void UpdateSndStat(u32 dwLen, u32 dwRtpTimeStamp);
    u16 UpdateRcvStat(u32 dwSSRC, u32 dwArrival, u32 dwTimeStamp, u16 wSeq);
    // Writes one compound report into buf (capacity bytes); returns its length.
    u32 BuildReport(u8* pBuf, u32 dwCapacity);
    // Builds a report and sends it to every destination.
    u16 SendReport();
    u16 SendRSQ(const TRtcpSDESRSQ& tRsq);
    // Receive entry (also called by the socket callback).
    void DealData(u8* pData, u32 dwLen);

    s32 SourceCount() const { return m_nSourceCount; }
    const TRtcpSource* Source(s32 i) const { return &m_vSources[static_cast<size_t>(i)]; }
    s32 CollisionState() const { return m_nCollision; }

    static void RtcpCallBackProc(u8* pData, u32 dwLen, void* pContext);

private:
    void NtpNow(u32* pSec, u32* pFrac);
    u32 NtpMiddleNow();
    TRtcpSource* FindSource(u32 ssrc);
    TRtcpSource* AddSource(u32 ssrc);
    void ProcessPacket(const u8* p, u32 len);
    void Release();

    std::unique_ptr<CVxvSocket> m_pSocket;
    std::vector<u8> m_vReport;
    TLocalBind m_tLocal;
    TDestList m_tDests;
    BOOL32 m_bSent = 0;
    s32 m_nCollision = 0;
    u32 m_dwSSRC = 0;
    u32 m_adwSenderInfo[5]{};
    u8 m_byCnameLen = 0;
    char m_szCname[257]{};
    s32 m_nSourceCount = 0;
    std::vector<TRtcpSource> m_vSources;
    bool m_bNtpBase = false;
    u32 m_dwNtpBaseSec = 0;
    u32 m_dwNtpBaseTick = 0;
    PRTCPINFOCALLBACK m_pfInfo = nullptr;
    uintptr_t m_dwInfoCtx = 0;
    CVxvRtp* m_pRtp = nullptr;
    std::vector<u8> m_vRequest;
    mnos::Sem m_hSem = nullptr;
};

// Creates the RTP and RTCP objects of one engine under one SSRC and links them to each other
// (only when both were created).
u16 CreateRtpPair(CVxvRtp& rtp, CVxvRtcp& rtcp, u32 dwSSRC, BOOL32 bSendRing, BOOL32 bVideo, u16 wFirstSeq,
                  s32 nRingUnits);
