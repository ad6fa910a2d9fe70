// Receiver API object: a thread-safe wrapper around one receive engine.
#pragma once

#include <memory>

#include "media/transport/net_os.h"
#include "media/transport/net_rcv.h"

class CVxvMediaRcv {
public:
    CVxvMediaRcv();
    ~CVxvMediaRcv();
    CVxvMediaRcv(const CVxvMediaRcv&) = delete;
    CVxvMediaRcv& operator=(const CVxvMediaRcv&) = delete;

    u16 Create(u32 dwMaxFrameSize, PFRAMEPROC pFrameCallBackProc, uintptr_t dwContext, u32 dwSSRC = 0);
    u16 CreateBufList(u32 dwMaxFrameSize, PFRAMEPROC pFrameCallBackProc, BOOL32 bUseBufList, uintptr_t dwContext,
                      u32 dwSSRC, u32 dwBufNum);
    u16 SetNetRcvLocalParam(TLocalNetParam tLocalNetParam, u32 dwFlag = SOCK_FLAG_OWN, PEXTREGFUNC pfRegFunc = nullptr,
                            PEXTUNREGFUNC pfUnregFunc = nullptr);
    u16 RemoveNetRcvLocalParam();
    // The sender the receive sockets accept (address network order, ports host order; 0 = any).
    u16 SetNetRcvSender(u32 dwAddr, u16 wRtpPort = 0, u16 wRtcpPort = 0);
    // The NAT-traversal peer of a receiver behind a NAT: both sockets open the way to it as
    // soon as they are bound (address in network order, port in host order; 0 = none).
    u16 SetNatPeer(u32 dwAddr, u16 wPort);
    u16 ResetRSFlag(TRSParam tRSParam, BOOL32 bRepeatSnd);
    u16 ResetRtpCalllback(PRTPCALLBACK pRtpCallBackProc, uintptr_t dwContext, u32 dwType);
    u16 StartRcv();
    u16 StopRcv();
    u16 StopRcvResetBuf();
    u16 GetStatus(TRcvStatus* ptStatus);
    u16 GetMaxFrameSize(u32* pdwMaxFrameSize);
    u16 GetPayloadType(u8* pbyPayload);
    u16 GetAdvancedRcvInfo(TAdvancedRcvInfo* ptInfo);
    u16 GetStatistics(TRcvStatistics* ptStatistics);
    u16 SendRtcpReport();
    u16 RelayStart(u32 dwAddr, u16 wPort);
    u16 RelayStop();
    u16 InputRtpData(u8* pbyBuf, u32 dwLen, s32 nMode);
    u16 Enable4KFrame(BOOL32 bEnable);
    // Gives a frame delivered from a buffer list back to the receiver's arena.
    u16 ReleaseFrameBuf(u8* pbyBuf);

    CVxvNetRcv* Engine() { return m_pcNetRcv.get(); }

private:
    template <class F>
    u16 Call(F f, u16 vanished);
    std::unique_ptr<CVxvNetRcv> m_pcNetRcv;
    mnos::Sem m_hRcvSynSem = nullptr;
};
