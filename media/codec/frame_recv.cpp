/*
 * Runs a medianet receiver without a socket of its own and passes its frames to a CGenAsf. Create
 * takes two loopback ports and hands medianet the functions that register an input under an
 * address and port. Input finds that entry by the RTP port and pushes packets into it, and
 * finished frames return through FrameProc. Registrations and ports are process-wide tables under
 * one mutex, which is not held across calls into medianet.
 */
#include "media/codec/frame_recv.h"

#include <arpa/inet.h>

#include <mutex>
#include <new>

#include "media/codec/codec_log.h"
#include "media/codec/gen_asf.h"
#include "media/transport/media_rcv.h"

namespace {

struct TRegEntry {
    u32 dwAddr;
    u16 wPort;
    PEXTINPUTPROC pfInput;
    void* pSocket;
};

struct TU2aTables {
    std::mutex lock;
    TRegEntry reg[kU2aMaxRegistrations] = {};
    u32 regCount = 0;
    bool ports[kU2aPorts] = {};
};

TU2aTables& Tables() {
    static TU2aTables* t = new TU2aTables;  // used by receivers until the process ends
    return *t;
}

u32 Loopback() { return htonl(INADDR_LOOPBACK); }

constexpr u16 kRtcpBackPort = 1;
constexpr u32 kInjectedSockets = 8;  // medianet: sockets fed by their owner

// Takes the first free port (lock held); 0 when none is free.
u16 TakePort(TU2aTables& t) {
    for (u32 i = 0; i < kU2aPorts; ++i)
        if (!t.ports[i]) {
            t.ports[i] = true;
            return u16(kU2aFirstPort + i);
        }
    return 0;
}

// Port 0 and others outside the range are ignored, so Reset can pass ports that were never taken.
void GivePort(TU2aTables& t, u16 port) {
    if (port >= kU2aFirstPort && port < kU2aFirstPort + kU2aPorts) t.ports[port - kU2aFirstPort] = false;
}

}  // namespace

s32 U2aRegSocket(TExtEndPoint* ep, PEXTINPUTPROC pfInput, void* pSocket) {
    if (!ep || !pfInput || !pSocket) return U2A_ERR_PARAM;
    TU2aTables& t = Tables();
    std::lock_guard<std::mutex> g(t.lock);
    if (t.regCount >= kU2aMaxRegistrations) return U2A_ERR_REG_FULL;
    // A second entry for the same end point is not refused. Lookup and removal both take the
    // earliest.
    t.reg[t.regCount++] = TRegEntry{ep->m_dwAddr, ep->m_wPort, pfInput, pSocket};
    return 0;
}

s32 U2aUnregSocket(TExtEndPoint* ep, PEXTINPUTPROC, void*) {
    if (!ep) return U2A_ERR_PARAM;
    TU2aTables& t = Tables();
    std::lock_guard<std::mutex> g(t.lock);
    for (u32 i = 0; i < t.regCount; ++i) {
        if (t.reg[i].dwAddr != ep->m_dwAddr || t.reg[i].wPort != ep->m_wPort) continue;
        // Closes the gap, so that the entries stay dense and in order of registration.
        for (u32 k = i + 1; k < t.regCount; ++k) t.reg[k - 1] = t.reg[k];
        --t.regCount;
        return 0;
    }
    return U2A_ERR_REG_NOT_FOUND;
}

u32 U2aRegistrations() {
    TU2aTables& t = Tables();
    std::lock_guard<std::mutex> g(t.lock);
    return t.regCount;
}

CFrameRecv::CFrameRecv() = default;
CFrameRecv::~CFrameRecv() { Reset(); }

// Also works on an object that was never created. The receiver is stopped before its ports are
// given back, so no other receiver gets them while it still runs. The lock comes last because
// U2aUnregSocket, which medianet holds, takes the same non-recursive mutex.
void CFrameRecv::Reset() {
    m_byIndex = 255;
    m_pfInput = nullptr;
    m_pSocket = nullptr;
    if (m_pcRcv) {
        m_pcRcv->StopRcv();
        m_pcRcv->RemoveNetRcvLocalParam();
        m_pcRcv.reset();
    }
    TU2aTables& t = Tables();
    std::lock_guard<std::mutex> g(t.lock);
    GivePort(t, m_wRtpPort);
    GivePort(t, m_wRtcpPort);
    m_wRtpPort = m_wRtcpPort = 0;
}

// Starts from a clean Reset, so it can be called again. After a failure part way, whatever was
// built stays until the next Create, Reset or the destructor.
u16 CFrameRecv::Create(CGenAsf* pcOwner, u8 byIndex) {
    Reset();
    if (!pcOwner || byIndex > 1) return U2A_ERR_PARAM;
    m_pcOwner = pcOwner;
    m_byIndex = byIndex;
    m_pcRcv.reset(new (std::nothrow) CVxvMediaRcv);
    if (!m_pcRcv) return U2A_ERR_NO_MEMORY;
    if (const u16 rc = m_pcRcv->Create(kU2aMaxFrame, &FrameProc, reinterpret_cast<uintptr_t>(this), 0)) {
        DecPrintf(0, "udp2asf: create medianet object fail:%d\n", rc);
        return rc;
    }
    {
        // The lock ends with this block, before medianet is given U2aRegSocket, which locks the
        // same mutex.
        TU2aTables& t = Tables();
        std::lock_guard<std::mutex> g(t.lock);
        m_wRtpPort = TakePort(t);
        m_wRtcpPort = m_wRtpPort ? TakePort(t) : 0;
        if (!m_wRtcpPort) {
            // Both ports or none: the first goes back when there is no second.
            GivePort(t, m_wRtpPort);
            m_wRtpPort = 0;
            return U2A_ERR_NO_PORT;
        }
    }
    TLocalNetParam local{};
    local.m_tLocalNet.m_dwRTPAddr = Loopback();
    local.m_tLocalNet.m_wRTPPort = m_wRtpPort;
    local.m_tLocalNet.m_dwRTCPAddr = Loopback();
    local.m_tLocalNet.m_wRTCPPort = m_wRtcpPort;
    local.m_dwRtcpBackAddr = Loopback();
    local.m_wRtcpBackPort = kRtcpBackPort;
    if (const u16 rc = m_pcRcv->SetNetRcvLocalParam(local, kInjectedSockets, &U2aRegSocket, &U2aUnregSocket)) return rc;
    return m_pcRcv->StartRcv();
}

u16 CFrameRecv::Input(u8* pbyPacket, u32 dwLen) {
    // The table is searched only until an entry is found. The pair is then kept until Reset.
    if (!m_pfInput) {
        TU2aTables& t = Tables();
        std::lock_guard<std::mutex> g(t.lock);
        for (u32 i = 0; i < t.regCount && !m_pfInput; ++i)
            if (t.reg[i].dwAddr == Loopback() && t.reg[i].wPort == m_wRtpPort) {
                m_pfInput = t.reg[i].pfInput;
                m_pSocket = t.reg[i].pSocket;
            }
        if (!m_pfInput) return U2A_ERR_NO_INPUT;
    }
    TExtEndPoint to{Loopback(), m_wRtpPort};
    m_pfInput(pbyPacket, dwLen, &to, 0, 0, 0, m_pSocket);
    return 0;
}

// dwContext is the this pointer given in Create, so the object must not move while its receiver
// lives.
void CFrameRecv::FrameProc(TFrameHdr* ptFrame, uintptr_t dwContext) {
    auto* self = reinterpret_cast<CFrameRecv*>(dwContext);
    if (!self || !self->m_pcOwner || !ptFrame) return;
    self->m_pcOwner->RecvFrame(ptFrame, self->m_byIndex);
}
