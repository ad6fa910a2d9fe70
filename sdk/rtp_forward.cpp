#include "sdk/rtp_forward.h"

#include <cstring>

#include "base/byte_order.h"
#include "media/transport/media_rcv.h"
#include "media/transport/media_snd.h"
#include "sdk/sdk_log.h"

using NORV_RECSDK::TSDK_CBRtpStreamPackageForward;
using NORV_RECSDK::TSDK_NetRtpPackageForwardSetting;
using NORV_RECSDK::TSDK_RtpNetSetting;

namespace recsdk {

struct CRtpForward::TStreamCb {
    NORV_RECSDK::NET_NVR_RtpPackCallBack pfn = nullptr;
    uint32_t dwIndex = 0;
    std::unique_ptr<CVxvMediaRcv> pRcv;  // last: destroyed first, before what its thread reads
};

struct CRtpForward::TRelay {
    TSDK_NetRtpPackageForwardSetting tSetting;
    std::unique_ptr<CVxvMediaSnd> pSnd;
    std::unique_ptr<CVxvMediaRcv> pRcv;
};

namespace {

void IgnoreFrame(TFrameHdr*, uintptr_t) {}

// Per packet, on the receive thread: the caller's callback with the whole packet.
void StreamPack(TRtpPack* p, uintptr_t ctx) {
    auto* cb = reinterpret_cast<CRtpForward::TStreamCb*>(ctx);
    if (!p || !cb || !cb->pfn) return;
    thread_local uint8_t buf[65536];  // a datagram is never larger
    const uint32_t n = RtpPackToWire(*p, buf, sizeof buf);
    if (n) cb->pfn(buf, n, cb->dwIndex);
}

// Per packet, on the receive thread: re-sent as it came to every destination of the relay.
void RelayPack(TRtpPack* p, uintptr_t ctx) {
    auto* relay = reinterpret_cast<CRtpForward::TRelay*>(ctx);
    if (p && relay && relay->pSnd) relay->pSnd->SendRtpPack(p, 1, 1);
}

}  // namespace

TLocalNetParam RtpLocalParam(const TSDK_RtpNetSetting& s, bool audio) {
    TLocalNetParam l{};
    const uint16_t port = static_cast<uint16_t>(s.tDetail.wRtpPort + (audio ? 2 : 0));
    l.m_tLocalNet.m_dwRTPAddr = s.tDetail.dwRtpIp;
    l.m_tLocalNet.m_wRTPPort = port;
    l.m_tLocalNet.m_dwRTCPAddr = s.tDetail.dwRtpIp;
    l.m_tLocalNet.m_wRTCPPort = static_cast<uint16_t>(port + 1);
    if (s.dwNatFlag == 1) {
        l.m_dwRtcpBackAddr = s.dwNatIp;
        l.m_wRtcpBackPort = s.wNatPort;
    } else {
        l.m_dwRtcpBackAddr = s.tDetail.dwRtcpBackIp;
        l.m_wRtcpBackPort = audio ? s.tDetail.wAudioRtcpBackPort : s.tDetail.wVideoRtcpBackPort;
    }
    return l;
}

namespace {
// Binds a receiver to a setting; with the NAT flag its NAT fields are also the transport's
// NAT-traversal peer, which the bound sockets open the way to.
uint16_t BindReceiver(CVxvMediaRcv& rcv, const TSDK_RtpNetSetting& s, bool audio) {
    if (s.dwNatFlag == 1) rcv.SetNatPeer(s.dwNatIp, s.wNatPort);
    return rcv.SetNetRcvLocalParam(RtpLocalParam(s, audio), 1);
}
}  // namespace

TNetSndParam RtpSndParam(const TSDK_NetRtpPackageForwardSetting& s) {
    TNetSndParam p{};
    for (const TSDK_RtpNetSetting& d : s.atDst) {
        if (d.tDetail.wRtpPort == 0 || p.m_byNum >= MAX_NETSND_DEST_NUM) break;
        p.m_tRemoteNet[p.m_byNum++] = RtpLocalParam(d, false).m_tLocalNet;
    }
    return p;
}

uint32_t RtpPackToWire(const TRtpPack& p, uint8_t* out, uint32_t cap) {
    const bool ext = p.m_byExtence == 1 && p.m_pExData && p.m_nExSize >= 0;
    const uint64_t head = 12 + (ext ? 4 + 4 * static_cast<uint64_t>(p.m_nExSize) : 0);
    const uint64_t body = p.m_nRealSize > 0 && p.m_pRealData ? static_cast<uint64_t>(p.m_nRealSize) : 0;
    if (head + body > cap) return 0;
    out[0] = static_cast<uint8_t>(0x80 | (p.m_byPadNum ? 0x20 : 0) | (ext ? 0x10 : 0));
    out[1] = static_cast<uint8_t>((p.m_byMark ? 0x80 : 0) | (p.m_byPayload & 0x7F));
    StoreBe16(out + 2, p.m_wSequence);
    StoreBe32(out + 4, p.m_dwTimeStamp);
    StoreBe32(out + 8, p.m_dwSSRC);
    if (ext) std::memcpy(out + 12, p.m_pExData - 4, static_cast<size_t>(head - 12));  // profile word as received
    if (body) std::memcpy(out + head, p.m_pRealData, static_cast<size_t>(body));
    return static_cast<uint32_t>(head + body);
}

CRtpForward::CRtpForward() = default;
CRtpForward::~CRtpForward() = default;

namespace {
std::unique_ptr<CRtpForward::TStreamCb> OpenStreamCb(const TSDK_CBRtpStreamPackageForward& r, bool audio) {
    auto cb = std::make_unique<CRtpForward::TStreamCb>();
    cb->pfn = audio ? r.pfnAudio : r.pfnVideo;
    cb->dwIndex = r.dwStreamIndex;
    auto rcv = std::make_unique<CVxvMediaRcv>();
    if (rcv->Create(kRtpMaxFrame, IgnoreFrame, 0, 0) != 0) return nullptr;
    if (BindReceiver(*rcv, r.tLocal, audio) != 0) {
        LogError("rtp callback: port %u not bound\n", (unsigned)RtpLocalParam(r.tLocal, audio).m_tLocalNet.m_wRTPPort);
        return nullptr;
    }
    rcv->ResetRtpCalllback(StreamPack, reinterpret_cast<uintptr_t>(cb.get()), 1);
    rcv->StartRcv();
    cb->pRcv = std::move(rcv);
    return cb;
}
}  // namespace

void CRtpForward::SetStreamCallBacks(const TSDK_CBRtpStreamPackageForward& r) {
    const bool video = r.byContent == 0 || r.byContent == 2;
    const bool audio = r.byContent == 0 || r.byContent == 3;
    // The ports of an earlier registration of the index are freed before they are bound again.
    DropStream(r.dwStreamIndex);
    std::unique_ptr<TStreamCb> v = video ? OpenStreamCb(r, false) : nullptr;
    std::unique_ptr<TStreamCb> a = audio ? OpenStreamCb(r, true) : nullptr;
    const uint32_t index = r.dwStreamIndex;  // by value: the record is packed
    std::lock_guard<std::mutex> g(m_cbLock);
    m_mapVideo[index] = std::move(v);
    m_mapAudio[index] = std::move(a);
}

void CRtpForward::DropStream(uint32_t index) {
    std::unique_ptr<TStreamCb> v, a;
    {
        std::lock_guard<std::mutex> g(m_cbLock);
        auto iv = m_mapVideo.find(index);
        if (iv != m_mapVideo.end()) {
            v = std::move(iv->second);
            m_mapVideo.erase(iv);
        }
        auto ia = m_mapAudio.find(index);
        if (ia != m_mapAudio.end()) {
            a = std::move(ia->second);
            m_mapAudio.erase(ia);
        }
    }
    // The receivers end outside the lock: their threads may be inside a callback.
}

bool CRtpForward::HasStream(uint32_t index, bool audio) {
    std::lock_guard<std::mutex> g(m_cbLock);
    auto& m = audio ? m_mapAudio : m_mapVideo;
    auto it = m.find(index);
    return it != m.end() && it->second;
}

uint16_t CRtpForward::SetRelay(const TSDK_NetRtpPackageForwardSetting& r) {
    std::lock_guard<std::mutex> g(m_relayLock);
    const TNetSndParam dst = RtpSndParam(r);
    auto it = m_mapRelay.find(r.tSrc);
    if (it != m_mapRelay.end()) {
        TRelay& e = *it->second;
        e.pRcv->StopRcvResetBuf();
        e.pSnd->SetNetSndParam(dst);
        e.tSetting = r;
        e.pRcv->StartRcv();
        return 0;
    }
    auto relay = std::make_unique<TRelay>();
    relay->tSetting = r;
    relay->pSnd = std::make_unique<CVxvMediaSnd>();
    uint16_t rc = relay->pSnd->Create(r.dwMaxFrameSize, kRelayNetBand, kRelayFrameRate, r.byMediaType, 0);
    if (rc) return rc;
    relay->pRcv = std::make_unique<CVxvMediaRcv>();
    rc = relay->pRcv->Create(kRtpMaxFrame, IgnoreFrame, 0, 0);
    if (rc) return rc;
    rc = BindReceiver(*relay->pRcv, r.tSrc, false);
    if (rc) return rc;
    rc = relay->pSnd->SetNetSndParam(dst);
    if (rc) return rc;
    relay->pRcv->ResetRtpCalllback(RelayPack, reinterpret_cast<uintptr_t>(relay.get()), 1);
    relay->pRcv->StartRcv();
    m_mapRelay[r.tSrc] = std::move(relay);
    return 0;
}

size_t CRtpForward::RelayCount() {
    std::lock_guard<std::mutex> g(m_relayLock);
    return m_mapRelay.size();
}

}  // namespace recsdk
