// Receiver API object: each operation runs the engine under the object's semaphore.
#include "media/transport/media_rcv.h"

#include "media/transport/net_debug.h"
#include "media/transport/net_globals.h"

CVxvMediaRcv::CVxvMediaRcv() {
    MedianetTableLock(false);
    MedianetTableAdd(this);
    if (!mnos::SemBCreate(&m_hRcvSynSem)) m_hRcvSynSem = nullptr;
    m_pcNetRcv.reset(new (std::nothrow) CVxvNetRcv);
    MedianetTableUnlock(false);
}

CVxvMediaRcv::~CVxvMediaRcv() {
    MedianetTableLock(false);
    if (m_hRcvSynSem) mnos::SemTake(m_hRcvSynSem);
    m_pcNetRcv.reset();
    if (m_hRcvSynSem) mnos::SemGive(m_hRcvSynSem);
    mnos::SemDelete(m_hRcvSynSem);
    m_hRcvSynSem = nullptr;
    MedianetTableRemove(this);
    MedianetTableUnlock(false);
}

template <class F>
u16 CVxvMediaRcv::Call(F f, u16 vanished) {
    if (!m_pcNetRcv || !m_hRcvSynSem) return ERROR_SND_MEMORY;
    mnos::SemTake(m_hRcvSynSem);
    u16 rc = m_pcNetRcv ? f(*m_pcNetRcv) : vanished;
    mnos::SemGive(m_hRcvSynSem);
    return rc;
}

u16 CVxvMediaRcv::Create(u32 max, PFRAMEPROC pf, uintptr_t ctx, u32 ssrc) {
    return Call([&](CVxvNetRcv& e) { return e.Create(max, pf, ctx, ssrc); }, ERROR_NET_RCV_MEMORY);
}
u16 CVxvMediaRcv::CreateBufList(u32 max, PFRAMEPROC pf, BOOL32 bUse, uintptr_t ctx, u32 ssrc, u32 num) {
    return Call([&](CVxvNetRcv& e) { return e.Create(max, pf, ctx, ssrc, bUse, num); }, ERROR_NET_RCV_MEMORY);
}
u16 CVxvMediaRcv::SetNetRcvLocalParam(TLocalNetParam t, u32 flag, PEXTREGFUNC r, PEXTUNREGFUNC u) {
    if (MnLevel(4, 30)) {
        const TNetSession& l = t.m_tLocalNet;
        mnos::Print("\nCVxvMediaRcv::SetNetRcvLocalParam Start, Print Argument List \n");
        mnos::Print("RTPAddr     RTPPort    RTCPAddr    RTCPPort    RtcpBackAddr    RtcpBackPort\n");
        mnos::Print("%x     %d     %x     %d     %x     %d \n", l.m_dwRTPAddr, l.m_wRTPPort, l.m_dwRTCPAddr,
                    l.m_wRTCPPort, t.m_dwRtcpBackAddr, t.m_wRtcpBackPort);
        mnos::Print("dwFlag:[%d], dwRegFunc:[%lx], dwUnregFunc:[%lx]\n", flag, reinterpret_cast<unsigned long>(r),
                    reinterpret_cast<unsigned long>(u));
        for (u32 i = 0; i < l.m_dwRtcpUserDataLen && i < MAX_USERDATA_LEN; ++i)
            mnos::Print("%x ", l.m_dwRtcpUserData[i]);
    }
    u16 rc = Call([&](CVxvNetRcv& e) { return e.SetNetRcvLocalParam(t, flag, r, u); }, ERROR_NET_RCV_MEMORY);
    MN_TRACE2(4, 30, "\n SetNetRcvLocalParam End, wRet:%d \n", rc);
    return rc;
}
u16 CVxvMediaRcv::RemoveNetRcvLocalParam() {
    if (MnLevel(4, 30) && m_pcNetRcv) {
        TRcvStatus st{};
        m_pcNetRcv->GetStatus(&st);
        const TNetSession& l = st.m_tRcvAddr.m_tLocalNet;
        mnos::Print("\n RemoveNetRcvLocalParam Start, Print Argument List \n");
        mnos::Print("RTPAddr     RTPPort    RTCPAddr    RTCPPort\n");
        mnos::Print("%x     %d     %x     %d   \n", l.m_dwRTPAddr, l.m_wRTPPort, l.m_dwRTCPAddr, l.m_wRTCPPort);
    }
    u16 rc = Call([&](CVxvNetRcv& e) { return e.RemoveNetRcvLocalParam(); }, ERROR_NET_RCV_MEMORY);
    MN_TRACE2(4, 30, "\n RemoveNetRcvLocalParam End, wRet:%d \n", rc);
    return rc;
}
u16 CVxvMediaRcv::ResetRSFlag(TRSParam t, BOOL32 r) {
    u32 a = t.m_wFirstTimeSpan | (u32(t.m_wSecondTimeSpan) << 16);
    u32 b = t.m_wThirdTimeSpan | (u32(t.m_wRejectTimeSpan) << 16);
    return Call([&](CVxvNetRcv& e) { return e.ResetRSFlag(a, b, r); }, ERROR_NET_RCV_MEMORY);
}
u16 CVxvMediaRcv::ResetRtpCalllback(PRTPCALLBACK pf, uintptr_t ctx, u32 type) {
    MN_TRACE2(4, 30, "ResetRtpCalllback %lu,%d \n", static_cast<unsigned long>(ctx), type);
    u16 rc = Call([&](CVxvNetRcv& e) { return e.ResetRtpCalllback(pf, ctx, type); }, ERROR_NET_RCV_MEMORY);
    MN_TRACE2(4, 30, "ResetRtpCalllback, wRet:%d \n", rc);
    return rc;
}
u16 CVxvMediaRcv::StartRcv() {
    return Call([&](CVxvNetRcv& e) { return e.StartRcv(); }, ERROR_NET_RCV_MEMORY);
}
u16 CVxvMediaRcv::StopRcv() {
    return Call([&](CVxvNetRcv& e) { return e.StopRcv(); }, ERROR_NET_RCV_MEMORY);
}
u16 CVxvMediaRcv::StopRcvResetBuf() {
    return Call(
        [&](CVxvNetRcv& e) -> u16 {
            mnos::Sem s = e.EngineSem();
            if (s) mnos::SemTake(s);
            e.StopRcv();
            e.ResetRcvBuf();
            if (s) mnos::SemGive(s);
            return 0;
        },
        ERROR_NET_RCV_MEMORY);
}
u16 CVxvMediaRcv::GetStatus(TRcvStatus* p) {
    return Call([&](CVxvNetRcv& e) { return e.GetStatus(p); }, ERROR_NET_RCV_MEMORY);
}
u16 CVxvMediaRcv::GetMaxFrameSize(u32* p) {
    return Call(
        [&](CVxvNetRcv& e) -> u16 {
            if (!p) return ERROR_NET_RCV_PARAM;
            *p = e.GetMaxFrameSize();
            return 0;
        },
        ERROR_NET_RCV_MEMORY);
}
u16 CVxvMediaRcv::GetPayloadType(u8* p) {
    return Call(
        [&](CVxvNetRcv& e) -> u16 {
            if (!p) return ERROR_NET_RCV_PARAM;
            *p = e.GetPayloadType();
            return 0;
        },
        ERROR_NET_RCV_MEMORY);
}
u16 CVxvMediaRcv::GetAdvancedRcvInfo(TAdvancedRcvInfo* p) {
    return Call([&](CVxvNetRcv& e) { return e.GetAdvancedRcvInfo(p); }, ERROR_NET_RCV_MEMORY);
}
u16 CVxvMediaRcv::SetNetRcvSender(u32 dwAddr, u16 wRtpPort, u16 wRtcpPort) {
    return Call([&](CVxvNetRcv& e) { return e.SetNetRcvSender(dwAddr, wRtpPort, wRtcpPort); }, ERROR_NET_RCV_MEMORY);
}

u16 CVxvMediaRcv::SetNatPeer(u32 dwAddr, u16 wPort) {
    return Call([&](CVxvNetRcv& e) { return e.SetNatPeer(dwAddr, wPort); }, ERROR_NET_RCV_MEMORY);
}

u16 CVxvMediaRcv::GetStatistics(TRcvStatistics* p) {
    return Call([&](CVxvNetRcv& e) { return e.GetStatistics(p); }, ERROR_NET_RCV_MEMORY);
}
u16 CVxvMediaRcv::SendRtcpReport() {
    return Call([&](CVxvNetRcv& e) { return e.SendRtcpReport(); }, ERROR_NET_RCV_MEMORY);
}
u16 CVxvMediaRcv::RelayStart(u32 a, u16 p) {
    return Call([&](CVxvNetRcv& e) { return e.RelayStart(a, p); }, ERROR_NET_RCV_MEMORY);
}
u16 CVxvMediaRcv::RelayStop() {
    return Call([&](CVxvNetRcv& e) { return e.RelayStop(); }, ERROR_NET_RCV_MEMORY);
}
u16 CVxvMediaRcv::InputRtpData(u8* b, u32 n, s32 m) {
    return Call([&](CVxvNetRcv& e) { return e.InputRtpData(b, n, m); }, ERROR_NET_RCV_MEMORY);
}
u16 CVxvMediaRcv::Enable4KFrame(BOOL32 b) {
    Call([&](CVxvNetRcv& e) { return e.Enable4KFrame(b); }, ERROR_NET_RCV_MEMORY);
    return 0;
}
u16 CVxvMediaRcv::ReleaseFrameBuf(u8* p) {
    // Callable from inside the frame callback: it takes only the arena's own lock.
    if (!m_pcNetRcv) return ERROR_SND_MEMORY;
    return m_pcNetRcv->ReleaseFrameBuf(p);
}
