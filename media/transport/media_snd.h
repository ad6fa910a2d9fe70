// Sender API object: a thread-safe wrapper around one send engine.
#pragma once

#include <memory>

#include "media/transport/net_os.h"
#include "media/transport/net_snd.h"

class CVxvMediaSnd {
public:
    CVxvMediaSnd();
    ~CVxvMediaSnd();
    CVxvMediaSnd(const CVxvMediaSnd&) = delete;
    CVxvMediaSnd& operator=(const CVxvMediaSnd&) = delete;

    u16 Create(u32 dwMaxFrameSize, u32 dwNetBand, u8 ucFrameRate, u8 ucMediaType, u32 dwSSRC = 0);
    u16 SetNetSndParam(TNetSndParam tNetSndParam);
    u16 GetNetSndParam(TNetSndParam* ptNetSndParam);
    u16 GetSndSocketInfo(TSockRawInfo* ptRtp, TSockRawInfo* ptRtcp);
    u16 RemoveNetSndLocalParam();
    u16 SetSndInfo(u32 dwNetBand, u8 ucFrameRate);
    u16 ResetFrameId();
    u16 ResetSSRC(u32 dwSSRC = 0);
    u16 ResetRSFlag(u16 wBufTimeSpan, BOOL32 bRepeatSnd);
    u16 Send(TFrameHdr* ptFrameHdr, BOOL32 bSendNow = 1);
    u16 SendRtpPack(TRtpPack* ptRtpPack, BOOL32 bKeepHeader, BOOL32 bSend);
    u16 GetStatus(TSndStatus* ptStatus);
    u16 GetStatistics(TSndStatistics* ptStatistics);
    u16 GetAdvancedSndInfo(TAdvancedSndInfo* ptInfo);
    u16 SelfTestSend(s32 nFrameLen, s32 nSndNum, s32 nSpan);
    u16 SendRtcpReport();

    CVxvNetSnd* Engine() { return m_pcNetSnd.get(); }

private:
    template <class F>
    u16 Call(F f);
    std::unique_ptr<CVxvNetSnd> m_pcNetSnd;
    mnos::Sem m_hSndSynSem = nullptr;
};
