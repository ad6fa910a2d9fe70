// Sender API object: each operation runs the engine under the object's semaphore.
#include "media/transport/media_snd.h"

#include "media/transport/net_debug.h"
#include "media/transport/net_globals.h"

CVxvMediaSnd::CVxvMediaSnd() {
    MedianetTableLock(true);
    MedianetTableAdd(this);
    if (!mnos::SemBCreate(&m_hSndSynSem)) m_hSndSynSem = nullptr;
    m_pcNetSnd.reset(new (std::nothrow) CVxvNetSnd);
    MedianetTableUnlock(true);
}

CVxvMediaSnd::~CVxvMediaSnd() {
    MedianetTableLock(true);
    if (m_hSndSynSem) mnos::SemTake(m_hSndSynSem);
    m_pcNetSnd.reset();
    if (m_hSndSynSem) mnos::SemGive(m_hSndSynSem);
    mnos::SemDelete(m_hSndSynSem);
    m_hSndSynSem = nullptr;
    MedianetTableRemove(this);
    MedianetTableUnlock(true);
}

template <class F>
u16 CVxvMediaSnd::Call(F f) {
    if (!m_pcNetSnd || !m_hSndSynSem) return ERROR_SND_MEMORY;
    mnos::SemTake(m_hSndSynSem);
    u16 rc = m_pcNetSnd ? f(*m_pcNetSnd) : static_cast<u16>(ERROR_SND_MEMORY);
    mnos::SemGive(m_hSndSynSem);
    return rc;
}

u16 CVxvMediaSnd::Create(u32 dwMaxFrameSize, u32 dwNetBand, u8 ucFrameRate, u8 ucMediaType, u32 dwSSRC) {
    MN_TRACE2(4, 255, "\n CVxvMediaSnd::Create ucMediaType=%d\n", ucMediaType);
    u16 rc = Call([&](CVxvNetSnd& e) { return e.Create(dwMaxFrameSize, dwNetBand, ucFrameRate, ucMediaType, dwSSRC); });
    MN_TRACE2(4, 255, "\n CVxvMediaSnd::Create wRet=%d\n", rc);
    return rc;
}
u16 CVxvMediaSnd::SetNetSndParam(TNetSndParam t) {
    if (MnLevel(4)) {
        const TNetSession& l = t.m_tLocalNet;
        mnos::Print("\n SetNetSndParam Start, Print Argument List \n");
        mnos::Print("RTPAddr     RTPPort    RTCPAddr    RTCPPort  \n");
        mnos::Print("%x     %d     %x     %d      \n", l.m_dwRTPAddr, l.m_wRTPPort, l.m_dwRTCPAddr, l.m_wRTCPPort);
    }
    u16 rc = Call([&](CVxvNetSnd& e) { return e.SetNetSndParam(t); });
    MN_TRACE2(4, 255, "\n SetNetSndParam End, wRet:%d \n", rc);
    return rc;
}
u16 CVxvMediaSnd::GetNetSndParam(TNetSndParam* p) {
    return Call([&](CVxvNetSnd& e) { return e.GetNetSndParam(p); });
}
u16 CVxvMediaSnd::GetSndSocketInfo(TSockRawInfo* a, TSockRawInfo* b) {
    return Call([&](CVxvNetSnd& e) { return e.GetSndSocketInfo(a, b); });
}
u16 CVxvMediaSnd::RemoveNetSndLocalParam() {
    u16 rc = Call([&](CVxvNetSnd& e) { return e.RemoveNetSndLocalParam(); });
    MN_TRACE2(4, 255, "\n RemoveNetSndLocalParam End, wRet:%d \n", rc);
    return rc;
}
u16 CVxvMediaSnd::SetSndInfo(u32 b, u8 r) {
    return Call([&](CVxvNetSnd& e) { return e.SetSndInfo(b, r); });
}
u16 CVxvMediaSnd::ResetFrameId() {
    return Call([&](CVxvNetSnd& e) { return e.ResetFrameId(); });
}
u16 CVxvMediaSnd::ResetSSRC(u32 s) {
    return Call([&](CVxvNetSnd& e) { return e.ResetSSRC(s); });
}
u16 CVxvMediaSnd::ResetRSFlag(u16 span, BOOL32 r) {
    return Call([&](CVxvNetSnd& e) { return e.ResetRSFlag(span, r); });
}
u16 CVxvMediaSnd::Send(TFrameHdr* f, BOOL32 now) {
    return Call([&](CVxvNetSnd& e) { return e.Send(f, now); });
}
u16 CVxvMediaSnd::SendRtpPack(TRtpPack* p, BOOL32 k, BOOL32 s) {
    return Call([&](CVxvNetSnd& e) { return e.SendRtpPack(p, k, s); });
}
u16 CVxvMediaSnd::GetStatus(TSndStatus* p) {
    return Call([&](CVxvNetSnd& e) { return e.GetStatus(p); });
}
u16 CVxvMediaSnd::GetStatistics(TSndStatistics* p) {
    return Call([&](CVxvNetSnd& e) { return e.GetStatistics(p); });
}
u16 CVxvMediaSnd::GetAdvancedSndInfo(TAdvancedSndInfo* p) {
    return Call([&](CVxvNetSnd& e) { return e.GetAdvancedSndInfo(p); });
}
u16 CVxvMediaSnd::SelfTestSend(s32 a, s32 b, s32 c) {
    return Call([&](CVxvNetSnd& e) { return e.SelfTestSend(a, b, c); });
}
u16 CVxvMediaSnd::SendRtcpReport() {
    return Call([&](CVxvNetSnd& e) { return e.SendRtcpReport(); });
}
