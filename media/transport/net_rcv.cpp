/*
 * Receives RTP packets, sorts them by sequence number into a ring of slots and cuts the ring into
 * frames. Packets enter through DealNetData, which decrypts, strips padding and maps the payload
 * type, then calls DealRtpPack under m_hSem to insert the packet and release frames through
 * ProcessCurrentFrame. Gaps lead to resend requests over RTCP until a frame is complete or given
 * up. Create has to come first, as it makes the semaphore, the ring and both RTP objects; after
 * that the local address is set and StartRcv opens the gate. The callbacks set through
 * ResetRtpCalllback have their own lock, m_cbLock.
 */
#include "media/transport/net_rcv.h"

#include <arpa/inet.h>

#include <chrono>
#include <cstring>

#include "base/byte_order.h"
#include "media/transport/bit_stream.h"
#include "media/transport/net_debug.h"
#include "media/transport/net_globals.h"

namespace {
constexpr u32 kHeadroom = 3088;
constexpr u32 kFrameTime = 40;
// Rounds up to whole 40 ms frames and never gives zero: 0 becomes 40, 40 stays 40, 41 becomes 80.
u32 RoundUp40(u32 v) { return v == 0 ? 40 : (v + 39) / 40 * 40; }
}  // namespace

CVxvNetRcv::CVxvNetRcv() {}

CVxvNetRcv::~CVxvNetRcv() {
    // Release leaves the semaphore alone because Create reuses it, so it is deleted here, after
    // the sockets and the ring are gone.
    Release();
    mnos::SemDelete(m_hSem);
}

// Runs at the start of Create, on its failure paths and in the destructor, so each step has to
// cope with members that were never set up.
void CVxvNetRcv::Release() {
    // Both sockets close before either object goes: each object's receive path uses the other.
    if (m_pcRtp) m_pcRtp->RemoveLocalAddr();
    if (m_pcRtcp) m_pcRtcp->RemoveLocalAddr();
    m_pcRtp.reset();
    m_pcRtcp.reset();
    if (m_hPsReader) TspsReadClose(m_hPsReader);
    m_hPsReader = nullptr;
    m_vFrameBuf.clear();
    m_vPsBuf.clear();
    m_vDecryptBuf.clear();
    m_tMem.FreePool();
    m_vSlots.clear();
    m_nPacketBuffNum = 0;
    m_nCurFrameStartPos = -1;
    m_bUseBufList = false;
    m_bRcvStart = 0;
}

// The count is cut to 32 bits and wraps after about 49.7 days, so times should be compared by
// unsigned difference.
u32 CVxvNetRcv::ClockMs() const {
    using namespace std::chrono;
    return static_cast<u32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Builds the receiver from scratch; a second call first tears down what the earlier one made. With
// bUseBufList the frames live in a pool of dwBufNum buffers that the caller returns through
// ReleaseFrameBuf, otherwise in one single frame buffer. An ssrc of zero asks for a random one. A
// failure after the parameter check leaves the receiver released.
u16 CVxvNetRcv::Create(u32 max, PFRAMEPROC pfFrame, uintptr_t ctx, u32 ssrc, BOOL32 bUseBufList, u32 dwBufNum) {
    if (max == 0 || max > MAX_FRAME_SIZE || !pfFrame || (bUseBufList && dwBufNum == 0)) return ERROR_NET_RCV_PARAM;
    Release();
    // Larger values were refused above, so this is true only when max equals MAX_FRAME_SIZE.
    m_b4K = max > MAX_FRAME_SIZE - 1;
    m_pcRtp.reset(new (std::nothrow) CVxvRtp);
    m_pcRtcp.reset(new (std::nothrow) CVxvRtcp);
    if (!m_pcRtp || !m_pcRtcp) {
        Release();
        return ERROR_NET_RCV_MEMORY;
    }
    m_pfFrame = pfFrame;
    m_dwContext = ctx;
    m_dwMaxFrameSize = max;
    while (ssrc == 0) ssrc = MedianetRandom();
    m_dwSSRC = ssrc;
    u16 rc = CreateRtpPair(*m_pcRtp, *m_pcRtcp, ssrc, 0, 0, 0xFFFF, 400);
    if (rc) {
        Release();
        return rc;
    }
    m_pcRtp->SetPacketCallback(&CVxvNetRcv::DealNetDataProc, reinterpret_cast<uintptr_t>(this));
    // The vectors report a lack of memory by throwing; the exception is turned into an error code
    // here.
    try {
        m_vDecryptBuf.assign(8192, 0);
        if (!bUseBufList) m_vFrameBuf.assign(size_t(max) + kHeadroom, 0);
    } catch (...) {
        Release();
        return ERROR_NET_RCV_MEMORY;
    }
    if (bUseBufList) {
        if (m_tMem.InitPool(max * dwBufNum) != 0) {
            Release();
            return ERROR_NET_RCV_MEMORY;
        }
        m_bUseBufList = true;
        m_dwBufNum = dwBufNum;
    }
    // The semaphore outlives Release, so only the first successful Create makes one.
    if (!m_hSem && !mnos::SemBCreate(&m_hSem)) {
        Release();
        return ERROR_CREATE_SEMAPORE;
    }
    // SizeRing and ResetRSFlag read the small-frame flag and the window limits, so these are set
    // before either is called.
    m_bSmallFrame = max <= 8192;
    m_dwMinWindow = m_b4K ? 3200 : 400;
    m_dwMaxWindow = m_b4K ? 16000 : 2000;
    m_nCurFrameStartPos = -1;
    m_nBuffFrameNum = 0;
    m_bFrameProcessed = false;
    m_tH264 = m_tH265 = m_tSvac = TParseState{};
    m_tStore.SetBigWrites(m_b4K);
    rc = SizeRing(m_dwMinWindow);
    // With all spans zero this gives 40, 80, 120 and 200 ms and leaves resending off; the ring is
    // then sized again for the window that results.
    if (!rc) rc = ResetRSFlag(0, 0, 0);
    if (rc) {
        Release();
        return rc;
    }
    m_tStatus.m_dwMaxFrameSize = max;
    m_tStatus.m_dwBufNum = dwBufNum;
    m_tStatus.m_pfFrameCallback = pfFrame;
    return 0;
}

// Sizes the ring for a window of w milliseconds and empties it. The size starts at 512 and
// doubles, so it is a power of two, which the index masks of the form (m_nPacketBuffNum - 1) rely
// on. For normal frames w = 400 asks for 500 slots and gets 512, while w = 2000 asks for 2,500 and
// gets 4,096.
u16 CVxvNetRcv::SizeRing(u32 w) {
    u32 expected = m_bSmallFrame ? w / 20 : w * 50 / 40;
    u32 size = 512;
    for (int k = 0; k < 10 && size < expected; ++k) size *= 2;
    try {
        // The vector only grows; m_nPacketBuffNum, not the vector's size, tells how many slots are
        // in use as the ring.
        if (m_vSlots.size() < size) m_vSlots.resize(size);
    } catch (...) {
        return ERROR_NET_RCV_MEMORY;
    }
    m_nPacketBuffNum = size;
    // Slots drop their block pointers without FreeBuff; the store is set up again by Create
    // further down.
    for (auto& s : m_vSlots) s = TPackSlot{};
    m_nSlotsInUse = 0;
    m_nCurFrameStartPos = -1;
    m_nBuffFrameNum = 0;
    u32 blockSize = m_bSmallFrame ? 256 : 512;
    u32 blockNum = m_bSmallFrame ? size : size * 1452 / 512;
    // An MPEG frame gathers in one block, so the blocks are frame-sized and there is one for each
    // 40 ms of the window: 10 for 400 ms, and at least one.
    if (m_byLastPT == MEDIA_TYPE_H262 || m_byLastPT == MEDIA_TYPE_MP4) {
        blockSize = m_dwMpegBlockSize;
        blockNum = m_dwWindow / 40 ? m_dwWindow / 40 : 1;
    }
    if (!m_tStore.Create(blockSize, blockNum)) return ERROR_NET_RCV_MEMORY;
    // Makes the next packet look like a change of payload type, so CheckRtpSource starts the
    // stream afresh.
    m_byLastPT = 255;
    m_tStatus.m_dwPacketBuffNum = size;
    return 0;
}

// Sets the three resend spans and the reject time, all in milliseconds. The low half of a is the
// first span, its high half the second; the low half of b is the third, its high half the reject
// time. Resizing the ring drops the packets waiting in it, so the semaphore is held throughout.
u16 CVxvNetRcv::ResetRSFlag(u32 a, u32 b, BOOL32 bRepeat) {
    if (!m_hSem) return ERROR_NET_RCV_MEMORY;
    mnos::SemTake(m_hSem);
    u32 first = RoundUp40(a & 0xFFFF);
    u32 second = RoundUp40(a >> 16);
    // Each span has to lie at least one frame behind the one before. For a = b = 0 the result is
    // 40, 80, 120, and a reject time of 160 that the floor lifts to 200.
    if (second < first + 40) second = first + 40;
    u32 third = RoundUp40(b & 0xFFFF);
    if (third < second + 40) third = second + 40;
    u32 reject = RoundUp40(b >> 16);
    if (reject < third + 40) reject = third + 40;
    if (reject < 200) reject = 200;
    // Spans above 65,535 ms cannot be held in the u16 record; the distances are kept as u32.
    u32 spans[4] = {first, second, third, reject};
    for (int i = 0; i < 4; ++i) {
        m_awSpan[i] = static_cast<u16>(spans[i] > 0xFFFF ? 0xFFFF : spans[i]);
        // Stored as a number of 40 ms frames: 40, 80, 120 and 200 ms become 1, 2, 3 and 5.
        m_adwRSFrameDistance[i] = spans[i] / kFrameTime;
    }
    m_bRSEnabled = bRepeat;
    // The window follows the reject time within the limits set by Create, so a reject time of 200
    // ms still gets a window of 400 ms.
    m_dwWindow = reject < m_dwMinWindow ? m_dwMinWindow : reject > m_dwMaxWindow ? m_dwMaxWindow : reject;
    u16 rc = SizeRing(m_dwWindow);
    if (rc) MN_TRACE(4, "resetrsflag error  \n");
    mnos::SemGive(m_hSem);
    return rc;
}

// Type 1 sets the callback that sees packets before decryption, type 2 the one for payload types
// without a path; other types change nothing and still return 0. The semaphore is taken before
// m_cbLock, and m_cbLock is recursive, so a callback running on the same thread can replace
// itself.
u16 CVxvNetRcv::ResetRtpCalllback(PRTPCALLBACK pf, uintptr_t ctx, u32 dwType) {
    if (m_hSem) mnos::SemTake(m_hSem);
    std::lock_guard<std::recursive_mutex> cb(m_cbLock);
    if (dwType == 1) {
        m_pfRaw = pf;
        m_dwRawCtx = ctx;
        m_tStatus.m_pfRawCallback = pf;
    } else if (dwType == 2) {
        m_pfUnknownPt = pf;
        m_dwUnknownCtx = ctx;
        m_tStatus.m_pfUnknownPtCallback = pf;
    }
    if (m_hSem) mnos::SemGive(m_hSem);
    return 0;
}

// Only opens the gate that DealNetData checks. Packets that arrive while it is closed are counted
// but go no further.
u16 CVxvNetRcv::StartRcv() {
    m_bRcvStart = 1;
    m_tStatus.m_bRcvStart = 1;
    return 0;
}

u16 CVxvNetRcv::StopRcv() {
    m_bRcvStart = 0;
    m_tStatus.m_bRcvStart = 0;
    return 0;
}

// Gives permission only; the switch itself happens in Apply4KRule, when a packet announces a large
// enough picture.
u16 CVxvNetRcv::Enable4KFrame(BOOL32 b) {
    m_b4KEnabled = b;
    m_tStatus.m_b4KEnabled = b;
    return 1;
}

// Loss report of the window, at level 37 for the receiver whose RTP port the debug command chose.
void CVxvNetRcv::TraceLossWindow() const {
    if (!MnLevel(37) || m_tStatus.m_tRcvAddr.m_tLocalNet.m_wRTPPort != g_wMedianetDebugPort) return;
    u32 all = m_dwWinLost + m_dwWinReleased;
    // Share of lost packets in the window: 5 lost and 95 released give 5.00%. An empty window
    // reports zero instead of dividing by it.
    double ratio = all ? 100.0 * m_dwWinLost / all : 0.0;
    mnos::Print("lost: %u, Framed: %u, lstratio: %.2lf%%, RSReqCnt: %u\n", m_dwWinLost, m_dwWinReleased, ratio,
                m_dwWinRSReq);
}

// Empties the ring without changing its size: blocks go back to the store, and the start position,
// the loss window and the measured intervals are forgotten. The caller must hold the semaphore, as
// the receive path does.
void CVxvNetRcv::ResetRcvBuf() {
    m_nCurFrameStartPos = -1;
    m_bFrameProcessed = false;
    TraceLossWindow();
    m_dwWinLost = m_dwWinReleased = m_dwWinRSReq = 0;
    for (u32 i = 0; i < m_nPacketBuffNum && i < m_vSlots.size(); ++i) {
        TPackSlot& s = m_vSlots[i];
        if (s.data) m_tStore.FreeBuff(s.data);
        s.data = nullptr;
        s.used = 0;
        s.frameEnd = 0;
    }
    m_nSlotsInUse = 0;
    // The frame number moves on although no frame was built.
    ++m_dwFrameId;
    m_dwStaleCount = 0;
    m_nBuffFrameNum = 0;
    // Zero means "not measured": CheckResend asks for nothing until both the packet interval and
    // the time stamp step are known again.
    m_dwPackInterval = 0;
    m_dwTsStep = 0;
    m_dwMpegPackLen = 0;
    m_nBuffNumTH = 1;
    // The program stream reader may hold half a frame of the old stream, so it is closed and
    // opened anew. If that fails the handle stays null, which its users here check for.
    if (m_hPsReader) {
        TspsReadClose(m_hPsReader);
        m_hPsReader = TspsReadOpen(TSPS_STREAM_PS, &CVxvNetRcv::FrameCallbackTsps, this, m_dwMaxFrameSize);
        if (!m_hPsReader) mnos::Print("TspsReadOpen error! \n");
    }
}

// Opens the RTP and RTCP ports on the given addresses and sets where receiver reports go. Calling
// it again with the same addresses is meant to be cheap and returns before the sockets are
// touched.
u16 CVxvNetRcv::SetNetRcvLocalParam(const TLocalNetParam& t, u32 dwFlag, PEXTREGFUNC pfReg, PEXTUNREGFUNC pfUnreg) {
    if (!m_pcRtp || !m_pcRtcp) return ERROR_RCV_RTP_CREATE;
    const TNetSession& o = m_tStatus.m_tRcvAddr.m_tLocalNet;
    const TNetSession& n = t.m_tLocalNet;
    u16 rtpPort = 0;
    // A port of zero here tells that nothing is open, so equal addresses alone do not count as
    // success.
    m_pcRtp->GetLocalAddr(nullptr, &rtpPort);
    if (rtpPort && n.m_dwRTPAddr == o.m_dwRTPAddr && n.m_wRTPPort == o.m_wRTPPort && n.m_dwRTCPAddr == o.m_dwRTCPAddr &&
        n.m_wRTCPPort == o.m_wRTCPPort && n.m_dwRtpUserDataLen == o.m_dwRtpUserDataLen &&
        t.m_dwRtcpBackAddr == m_tStatus.m_tRcvAddr.m_dwRtcpBackAddr &&
        t.m_wRtcpBackPort == m_tStatus.m_tRcvAddr.m_wRtcpBackPort && o.m_dwRtcpUserDataLen == 0)
        return 0;
    // Stored before the ports open because ApplySender reads the report address from this record.
    m_tStatus.m_tRcvAddr = t;
    m_tStatus.m_dwFlag = dwFlag;
    m_tStatus.m_pfReg = pfReg;
    m_tStatus.m_pfUnreg = pfUnreg;
    ApplySender();
    u32 rtpUser = n.m_dwRtpUserDataLen;
    u16 rc = m_pcRtp->SetLocalAddr(n.m_dwRTPAddr, n.m_wRTPPort, 1, rtpUser, n.m_dwRtpUserData, dwFlag, pfReg, pfUnreg);
    if (!rc)
        rc = m_pcRtcp->SetLocalAddr(n.m_dwRTCPAddr, n.m_wRTCPPort,
                                    n.m_dwRtcpUserDataLen > MAX_USERDATA_LEN ? 0 : n.m_dwRtcpUserDataLen,
                                    n.m_dwRtcpUserData, dwFlag, pfReg, pfUnreg);
    if (rc) {
        // Half a receiver is none: what did open is closed and the address forgotten, so the
        // same call made again opens the ports again instead of reporting the old success.
        RemoveNetRcvLocalParam();
        return rc;
    }
    // Reports go back to this single destination. User data longer than MAX_USERDATA_LEN is left
    // out whole, which also keeps the memcpy inside abyUser.
    TRtpDest back{};
    back.dwAddr = t.m_dwRtcpBackAddr;
    back.wPort = t.m_wRtcpBackPort;
    if (n.m_dwRtcpUserDataLen <= MAX_USERDATA_LEN) {
        back.dwUserLen = n.m_dwRtcpUserDataLen;
        memcpy(back.abyUser, n.m_dwRtcpUserData, back.dwUserLen);
    }
    m_pcRtcp->SetRemoteAddr(1, &back);
    mnos::SemTake(m_hSem);
    // Forces a fresh start on the first packet from the new address, even if its SSRC and payload
    // type are unchanged.
    m_byLastPT = 255;
    mnos::SemGive(m_hSem);
    SendNatOpeners();
    return 0;
}

// Address and port count only as a pair: if either is zero, both are cleared and nothing is sent.
// The peer is kept, so it can be named before or after the ports are opened.
u16 CVxvNetRcv::SetNatPeer(u32 dwAddr, u16 wPort) {
    if (!m_pcRtp || !m_pcRtcp) return ERROR_RCV_RTP_CREATE;
    m_dwNatAddr = wPort ? dwAddr : 0;
    m_wNatPort = dwAddr ? wPort : 0;
    SendNatOpeners();
    return 0;
}

// Sends one small packet from each local port, so that a NAT on the way creates a mapping for
// both. A failed send is traced and otherwise ignored.
void CVxvNetRcv::SendNatOpeners() {
    if (!m_dwNatAddr || !m_pcRtp || !m_pcRtcp) return;
    // An RTCP receiver report without report blocks: RTP receivers drop it as too short.
    u8 rr[8] = {0x80, 201, 0, 1};
    StoreBe32(rr + 4, m_pcRtp->GetSSRC());
    for (CVxvSocket* s : {m_pcRtp->Socket(), m_pcRtcp->Socket()}) {
        // Ports not open yet are passed over; SetNetRcvLocalParam calls this again once they are.
        if (!s || !s->IsOpen()) continue;
        const u16 rc = s->Send(rr, sizeof rr, m_dwNatAddr, m_wNatPort);
        if (rc) MN_TRACE(1, "[NatPeer] port:%u, open towards the NAT peer failed: %u\n", s->Port(), rc);
    }
}

// Tells both sockets which peer to expect. Callers must have checked that m_pcRtp and m_pcRtcp
// exist.
void CVxvNetRcv::ApplySender() {
    u32 addr = m_dwSenderAddr;
    u16 rtpPort = m_wSenderRtpPort, rtcpPort = m_wSenderRtcpPort;
    const TLocalNetParam& t = m_tStatus.m_tRcvAddr;
    u32 back = t.m_dwRtcpBackAddr;
    // The peer the receiver reports to is the one it hears from, unless the stream arrives on
    // a group or the caller named another sender.
    if (addr == 0 && back != 0 && !IsMulticastAddr(back) && !IsBroadcastAddr(back) &&
        !IsMulticastAddr(t.m_tLocalNet.m_dwRTPAddr))
        addr = back;
    // The caller's ports belong to the caller's address. When the address was taken from the
    // report destination instead, the port is passed as 0.
    if (CVxvSocket* s = m_pcRtp->Socket()) s->SetSender(addr, addr == m_dwSenderAddr ? rtpPort : 0);
    if (CVxvSocket* s = m_pcRtcp->Socket()) s->SetSender(addr, addr == m_dwSenderAddr ? rtcpPort : 0);
}

// A zero address withdraws the named sender and its ports, and ApplySender falls back to the
// report address where that is allowed.
u16 CVxvNetRcv::SetNetRcvSender(u32 dwAddr, u16 wRtpPort, u16 wRtcpPort) {
    if (!m_pcRtp || !m_pcRtcp) return ERROR_RCV_RTP_CREATE;
    m_dwSenderAddr = dwAddr;
    m_wSenderRtpPort = dwAddr ? wRtpPort : 0;
    m_wSenderRtcpPort = dwAddr ? wRtcpPort : 0;
    ApplySender();
    return 0;
}

// Closes both ports and forgets the address, the flag and the registration functions, while the
// RTP objects, the ring and the callbacks stay.
u16 CVxvNetRcv::RemoveNetRcvLocalParam() {
    if (!m_pcRtp) {
        MN_TRACE(3, "\n RemoveNetRcvLocalParam Error--m_pcRtp == NULL \n");
        return ERROR_RCV_RTP_CREATE;
    }
    if (!m_pcRtcp) {
        MN_TRACE(3, "\n RemoveNetRcvLocalParam Error--m_pcRtcp == NULL \n");
        return ERROR_RCV_RTP_CREATE;
    }
    // The gate is shut while the sockets close and then put back as it was, so a started receiver
    // is still started after a change of address.
    BOOL32 was = m_bRcvStart;
    m_bRcvStart = 0;
    m_pcRtp->RemoveLocalAddr();
    m_pcRtcp->RemoveLocalAddr();
    m_pcRtcp->SetRemoteAddr(0, nullptr);
    // Clearing the stored address keeps the next SetNetRcvLocalParam from taking the same address
    // for one already open.
    memset(&m_tStatus.m_tRcvAddr, 0, sizeof m_tStatus.m_tRcvAddr);
    m_tStatus.m_dwFlag = 0;
    m_tStatus.m_pfReg = nullptr;
    m_tStatus.m_pfUnreg = nullptr;
    m_bRcvStart = was;
    return 0;
}

// Starts from the stored record and overlays the values that change while packets arrive, such as
// the frame number and the 4K state.
u16 CVxvNetRcv::GetStatus(TRcvStatus* p) const {
    if (!p) return ERROR_NET_RCV_PARAM;
    *p = m_tStatus;
    p->m_bRcvStart = m_bRcvStart;
    p->m_dwFrameID = m_dwFrameId;
    p->m_b4KActive = m_b4K;
    p->m_dwMaxFrameSize = m_dwMaxFrameSize;
    return 0;
}

// Spans are in milliseconds and stop at 65,535, even where the distances in use are longer.
// Without a key the cipher is reported as 0.
u16 CVxvNetRcv::GetAdvancedRcvInfo(TAdvancedRcvInfo* p) const {
    if (!p) return ERROR_NET_RCV_PARAM;
    memset(p, 0, sizeof *p);
    p->m_tRSParam = {m_awSpan[0], m_awSpan[1], m_awSpan[2], m_awSpan[3]};
    p->m_bRepeatSnd = m_bRSEnabled;
    p->m_byRmtActivePT = m_byRmtActivePT;
    p->m_byRealPT = m_byRealPT;
    p->m_bDecryption = m_tKey.IsSet();
    p->m_byDecryptMode = m_tKey.IsSet() ? m_tKey.byCipher : 0;
    p->m_wKeySize = static_cast<u16>(m_tKey.key.size());
    return 0;
}

u16 CVxvNetRcv::GetStatistics(TRcvStatistics* p) const {
    if (!p) return ERROR_NET_RCV_PARAM;
    p->m_dwPackNum = m_dwPackNum;
    p->m_dwPackLose = m_dwPackLose;
    p->m_dwPackIndexError = m_dwPackIndexError;
    p->m_dwFrameNum = m_dwFrameNum;
    // Sums the drops of both sockets; one that does not exist adds nothing.
    p->m_dwForeignDrop = 0;
    if (m_pcRtp && m_pcRtp->Socket()) p->m_dwForeignDrop += m_pcRtp->Socket()->ForeignDrops();
    if (m_pcRtcp && m_pcRtcp->Socket()) p->m_dwForeignDrop += m_pcRtcp->Socket()->ForeignDrops();
    return 0;
}

u16 CVxvNetRcv::SendRtcpReport() {
    if (!m_pcRtp || !m_pcRtcp) return ERROR_RCV_RTP_CREATE;
    return m_pcRtcp->SendReport();
}

// Feeds received bytes in without a socket. Mode 1 passes them to DealData and reports 0 whatever
// becomes of them; other modes return the result of InputStream.
u16 CVxvNetRcv::InputRtpData(u8* pData, u32 dwLen, s32 nMode) {
    if (!m_pcRtp) return ERROR_RCV_RTP_CREATE;
    if (nMode == 1) {
        m_pcRtp->DealData(pData, dwLen);
        return 0;
    }
    return static_cast<u16>(m_pcRtp->InputStream(pData, dwLen));
}

namespace {
// The hook gets no context pointer, so the relay's socket and target are shared by all receivers
// and only one relay runs at a time. A socket of -1 means stopped.
int g_hRelaySock = -1;
u32 g_dwRelayAddr = 0;
u16 g_wRelayPort = 0;
void RelayHook(const u8* p, u32 n) {
    if (g_hRelaySock < 0) return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // The port is kept in host order and converted here; the address is used as it comes, so it
    // must already be in network order.
    to.sin_port = htons(g_wRelayPort);
    to.sin_addr.s_addr = g_dwRelayAddr;
    sendto(g_hRelaySock, p, n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}
}  // namespace

u16 CVxvNetRcv::RelayStart(u32 dwAddr, u16 wPort) {
    if (!m_pcRtp) {
        mnos::Print("NetRcv is not ready! (NULL == m_pcRtp)\n");
        return ERROR_SND_MEMORY;
    }
    // A relay that is already running keeps its target, and the call still returns 0.
    if (g_hRelaySock >= 0) {
        mnos::Print("Debug has Started. Please stop first!\n");
        return 0;
    }
    g_hRelaySock = socket(AF_INET, SOCK_DGRAM, 0);
    if (g_hRelaySock < 0) return ERROR_SND_MEMORY;
    g_dwRelayAddr = dwAddr;
    g_wRelayPort = wPort;
    // Installed last, because packets may reach the hook at once and it needs the socket and the
    // target.
    m_pcRtp->SetRelayHook(&RelayHook);
    return 0;
}

u16 CVxvNetRcv::RelayStop() {
    // The hook is removed before the socket it sends on is closed.
    if (m_pcRtp) m_pcRtp->SetRelayHook(nullptr);
    if (g_hRelaySock >= 0) close(g_hRelaySock);
    g_hRelaySock = -1;
    return 0;
}

// Takes back a pool buffer, which makes sense only in buffer-list mode. It uses m_memLock and not
// the semaphore, so a buffer can be returned while a packet is being processed.
u16 CVxvNetRcv::ReleaseFrameBuf(u8* pBuf) {
    if (!m_bUseBufList || !pBuf) return ERROR_NET_RCV_PARAM;
    std::lock_guard<std::mutex> g(m_memLock);
    s32 rc = m_tMem.FreeBuff(pBuf);
    return rc == 0 ? 0 : ERROR_NET_RCV_PARAM;
}

// The context is the receiver's own pointer, as registered by Create.
void CVxvNetRcv::DealNetDataProc(TRtpPack* p, uintptr_t ctx) {
    if (ctx) reinterpret_cast<CVxvNetRcv*>(ctx)->DealNetData(p);
}

// Picks the processing path for a payload type without changing the packet. RCV_NONE makes
// DealNetData ask the unknown-type callback.
CVxvNetRcv::Branch CVxvNetRcv::Dispatch(const TRtpPack* p, bool relabelled) const {
    const u8 t = p->m_byPayload;
    // H.263 packets of a stream announced as H.263+ are taken as H.263+ when so switched.
    if (t == MEDIA_TYPE_H263 && m_byRealPT == MEDIA_TYPE_H263PLUS && g_tMnSwitch.bForceH263Plus) return RCV_H263P;
    // While a remote active type is set only the fixed types and the relabelled packets get through.
    if (m_byRmtActivePT && !relabelled && !PayloadTypeHas(t, PT_RCV_ALWAYS)) return RCV_NONE;
    return PayloadRcvPath(t);
}

// Deciphers the payload when a key is set and passes the packet untouched when none is. A false
// result means the packet cannot be used, because of its type, its size or the cipher.
bool CVxvNetRcv::DecryptRtpData(TRtpPack* p) {
    if (!m_tKey.IsSet()) return true;
    mnos::SemTake(m_hSem);
    bool ok = !m_vDecryptBuf.empty();
    if (ok && p->m_byPayload != m_byRmtActivePT) {
        // The callback runs without the binary semaphore, since it may call SetDecryptKey or
        // SetActivePT, which take it and would otherwise wait forever.
        mnos::SemGive(m_hSem);
        {
            std::lock_guard<std::recursive_mutex> cb(m_cbLock);
            if (m_pfUnknownPt) m_pfUnknownPt(p, m_dwUnknownCtx);
        }
        mnos::SemTake(m_hSem);
        // Compared again because the callback may have changed the packet's type or the active
        // type.
        ok = p->m_byPayload == m_byRmtActivePT;
    }
    if (ok) {
        // Payloads with a negative size or larger than the 8,192-byte work buffer are refused
        // before deciphering.
        u8* clear = p->m_nRealSize < 0 || static_cast<size_t>(p->m_nRealSize) > m_vDecryptBuf.size()
                        ? nullptr
                        : DecipherPayload(m_tKey, p->m_wSequence, p->m_dwTimeStamp, p->m_pRealData,
                                          static_cast<u32>(p->m_nRealSize), m_vDecryptBuf.data());
        // From here on the packet points at what DecipherPayload returned; its size stays the
        // same.
        if (clear) p->m_pRealData = clear;
        ok = clear != nullptr;
    }
    mnos::SemGive(m_hSem);
    return ok;
}

// The key changes under the semaphore that DecryptRtpData holds while deciphering, so a packet is
// not handled with a half-changed key.
u16 CVxvNetRcv::SetDecryptKey(const u8* pbyKey, u16 wKeyLen, u8 byCipher, s32 nMode) {
    if (!m_hSem) return ERROR_NET_RCV_NOCREATE;
    mnos::SemTake(m_hSem);
    const bool ok = m_tKey.Assign(pbyKey, wKeyLen, byCipher, nMode);
    mnos::SemGive(m_hSem);
    return ok ? 0 : ERROR_NET_RCV_PARAM;
}

// byRmtActivePT is the type seen on the wire and byRealPT the one it is treated as. The semaphore
// must exist, so Create comes first.
u16 CVxvNetRcv::SetActivePT(u8 byRmtActivePT, u8 byRealPT) {
    if (!m_hSem) return ERROR_NET_RCV_NOCREATE;
    mnos::SemTake(m_hSem);
    m_byRmtActivePT = byRmtActivePT;
    m_byRealPT = byRealPT;
    mnos::SemGive(m_hSem);
    return 0;
}

// Entry point for each RTP packet. The order matters: the raw callback sees the packet as
// received, decryption precedes padding because the pad count lies in the payload, and the type is
// mapped before a path is chosen.
void CVxvNetRcv::DealNetData(TRtpPack* p) {
    ++m_dwPackNum;
    if (!m_bRcvStart) return;
    {
        std::lock_guard<std::recursive_mutex> cb(m_cbLock);
        if (m_pfRaw) m_pfRaw(p, m_dwRawCtx);
    }
    s32 d = g_tMnSwitch.nRcvDiscardSpan;
    // Test switch: with a span of 10, packets 10, 20, 30 and so on are dropped without being
    // counted as lost. Zero or less turns it off.
    if (d > 0 && m_dwPackNum % static_cast<u32>(d) == 0) return;
    if (!DecryptRtpData(p)) {
        ++m_dwPackLose;
        ++m_dwFrameId;
        if (++m_dwDecryptFails % 20 == 0)
            MN_TRACE(15, "[DealNetData] decrypt failed, payload:%d, seq:%d, count:%u\n", p->m_byPayload, p->m_wSequence,
                     m_dwDecryptFails);
        return;
    }
    if (p->m_byPadNum) {
        // The last payload byte tells how many bytes are padding: a size of 100 ending in 4 leaves
        // 96. A count above the size is cut to it, so a size of 5 ending in 200 leaves 0.
        u8 pad = p->m_nRealSize > 0 ? p->m_pRealData[p->m_nRealSize - 1] : 0;
        if (pad > p->m_nRealSize) pad = static_cast<u8>(p->m_nRealSize & 0xFF);
        p->m_nRealSize -= pad;
        p->m_byPadNum = pad;
    }
    const bool relabelled = m_byRmtActivePT && p->m_byPayload == m_byRmtActivePT;
    // Later steps see only the real type. With an active type of 98 and a real type of 96, a
    // packet marked 98 goes on as 96.
    if (relabelled) p->m_byPayload = m_byRealPT;
    Branch br = Dispatch(p, relabelled);
    if (br == RCV_NONE) {
        {
            std::lock_guard<std::recursive_mutex> cb(m_cbLock);
            if (m_pfUnknownPt) m_pfUnknownPt(p, m_dwUnknownCtx);
        }
        // The callback may have rewritten the payload type, so the packet gets a second chance
        // before it is dropped.
        br = Dispatch(p);
        if (br == RCV_NONE) {
            if (++m_dwUnknownCount % 20 == 0)
                MN_TRACE(
                    1,
                    "[DealNetData] Unknow payload --- pRtpPack->m_byPayload=%d, m_byRmtActivePT=%d, m_byRealPT=%d \n",
                    p->m_byPayload, m_byRmtActivePT, m_byRealPT);
            return;
        }
    }
    // Data payloads bypass the ring and frame assembly.
    if (br == RCV_DATA) {
        DealDataPayload(p);
        return;
    }
    if (br == RCV_H263P && p->m_byPayload == MEDIA_TYPE_H263) p->m_byPayload = MEDIA_TYPE_H263PLUS;
    bool countLost = false;
    if (!CheckPacket(br, p, &countLost)) {
        if (countLost) ++m_dwPackLose;
        return;
    }
    // Held until DealRtpPack returns. The ring functions it calls rely on this and do not take the
    // semaphore themselves.
    mnos::SemTake(m_hSem);
    if (br == RCV_H261 || br == RCV_H263 || br == RCV_H263P) {
        // In this mode the mark bit, not the time stamp, separates frames of consecutive packets.
        // After a marked packet at 3000, another at 3000 becomes 3001 and starts a new frame;
        // after an unmarked one at 3000, a packet at 6000 becomes 3000 and joins it.
        if (g_tMnSwitch.nFrameRelyMode == 1 && m_bHaveLast && p->m_wSequence == static_cast<u16>(m_wLastSeq + 1)) {
            if (m_byLastMark && p->m_dwTimeStamp == m_dwLastTs)
                p->m_dwTimeStamp = m_dwLastTs + 1;
            else if (!m_byLastMark)
                p->m_dwTimeStamp = m_dwLastTs;
        }
    }
    DealRtpPack(p, br);
    mnos::SemGive(m_hSem);
}

// Places one packet in the ring, then releases whatever frames that makes complete, too old or too
// many, and last asks for missing packets. The m_dwLast values describe the previous packet until
// the end of the method.
void CVxvNetRcv::DealRtpPack(TRtpPack* p, Branch br) {
    u32 now = (m_bHaveLast && p->m_dwTimeStamp == m_dwLastKeyTs) ? m_dwLastArrival : ClockMs();
    // The arrival time travels in this field to InsertPacket, which stores it in the slot.
    p->m_dwReserved3 = now;
    // Comes before the insert because it can empty the ring or move its start.
    if (!CheckRtpSource(p)) return;
    s32 slot = -1;
    if (!InsertPacket(p, br, &slot)) {
        MN_TRACE(9, "Insert packet error sn:%d\n", p->m_wSequence);
        return;
    }
    // The first packet after a reset defines the start of the ring, and the three resend stages
    // begin at it too.
    if (m_nCurFrameStartPos < 0) {
        m_nCurFrameStartPos = slot;
        if (m_bRSEnabled)
            for (int i = 0; i < 3; ++i) {
                m_awStageSeq[i] = p->m_wSequence;
                m_adwStageRef[i] = now;
            }
    }
    // The mask makes the distance right across the end of the ring: start 510, slot 2 and 512
    // slots give 4. Beyond three quarters, 384 of 512, the oldest frame is forced out to make
    // room.
    u32 ahead = (static_cast<u32>(slot) - static_cast<u32>(m_nCurFrameStartPos)) & (m_nPacketBuffNum - 1);
    if (ahead > m_nPacketBuffNum * 3 / 4) ProcessCurrentFrame(1);
    // The slot is checked again because the forced release above may already have emptied it.
    if (p->m_byMark && m_vSlots[static_cast<size_t>(slot)].used) ProcessCurrentFrame(0);
    if (m_bHaveLast && p->m_wSequence == static_cast<u16>(m_wLastSeq + 1)) {
        u32 gap = now - m_dwLastArrival;
        // Measured only between neighbouring sequence numbers. One is added so that a gap of 0 ms
        // does not read as "not measured"; a gap over one second counts as a pause.
        m_dwPackInterval = gap > 1000 ? 0 : gap + 1;
    }
    u32 keyTs = p->m_dwTimeStamp;  // replaced by the key time stamp in InsertPacket
    // The signed difference survives a wrap of the time stamp. A packet with the same key time
    // stamp as the last sets the step to 0, and CheckResend then returns at once.
    if (m_bHaveLast && static_cast<s32>(keyTs - m_dwLastKeyTs) >= 0) {
        u32 step = keyTs - m_dwLastKeyTs;
        m_dwTsStep = step > 90000 ? 0 : step;
    }
    if (MarkFrameEnd(slot)) ProcessCurrentFrame(0);
    if (m_dwPackInterval > 0 && m_nCurFrameStartPos >= 0) {
        u32 since = now - m_vSlots[static_cast<size_t>(m_nCurFrameStartPos)].arrival;
        u32 reject =
            m_dwPackInterval <= 40 ? m_adwRSFrameDistance[3] * kFrameTime : m_adwRSFrameDistance[3] * m_dwPackInterval;
        // With a distance of 5, an interval of up to 40 ms gives a limit of 200 ms, and one of 50
        // ms gives 250. The upper bound also discards a start time slightly ahead of now, which
        // would wrap to a huge difference.
        if (since < 10000 && since > reject) {
            MN_TRACE(17,
                     "port: %u, had pass the reject time dwdifftime %u  m_dwFrameTime %d "
                     "m_byRSFrameDistance[MAX_RESEND_QUEST_TIMES] %d\n",
                     0u, since, kFrameTime, m_adwRSFrameDistance[3]);
            ProcessCurrentFrame(1);
        }
    }
    // More complete frames than m_nBuffNumTH push out the oldest without force, so one with gaps
    // still waits. Small frames may release a second one.
    if (m_nBuffFrameNum > m_nBuffNumTH) {
        if (ProcessCurrentFrame(0) && m_bSmallFrame && m_nBuffFrameNum > m_nBuffNumTH) ProcessCurrentFrame(0);
    } else if (m_nBuffNumTH == 1 && m_nBuffFrameNum == 1) {
        ProcessCurrentFrame(0);
    }
    CheckResend(p->m_wSequence, now);
    m_dwLastKeyTs = keyTs;
    m_dwLastTs = p->m_dwTimeStamp;
    m_wLastSeq = p->m_wSequence;
    m_byLastMark = p->m_byMark;
    m_dwLastArrival = now;
    m_bHaveLast = true;
}

// Decides whether a packet fits the current stream and window; false means drop it. A new SSRC or
// payload type empties the ring and adapts the store's block size.
bool CVxvNetRcv::CheckRtpSource(TRtpPack* p) {
    if (p->m_dwSSRC != m_dwLastSSRC || p->m_byPayload != m_byLastPT) {
        MN_TRACE(1, "this:%p SSRC(%u) Payload(%u) -> SSRC(%u) Payload(%u)\n", (void*)this, m_dwLastSSRC, m_byLastPT,
                 p->m_dwSSRC, p->m_byPayload);
        ResetRcvBuf();
        bool mpeg = p->m_byPayload == MEDIA_TYPE_H262 || p->m_byPayload == MEDIA_TYPE_MP4;
        if (mpeg) {
            if (m_tStore.BlockSize() < m_dwMpegBlockSize)
                m_tStore.Create(m_dwMpegBlockSize, m_dwWindow / 40 ? m_dwWindow / 40 : 1);
        } else {
            u32 want = m_bSmallFrame ? 256 : 512;
            if (m_tStore.BlockSize() > want) m_tStore.ReBuild(want);
        }
        m_dwLastSSRC = p->m_dwSSRC;
        m_byLastPT = p->m_byPayload;
        // Intervals must not be measured from the last packet of the old stream.
        m_bHaveLast = false;
        m_dwStaleCount = 0;
        return true;
    }
    if (m_nCurFrameStartPos >= 0) {
        const TPackSlot& cur = m_vSlots[static_cast<size_t>(m_nCurFrameStartPos)];
        // The 16-bit difference handles the wrap: 2 after 65530 is 8 ahead and fits. A late 65529
        // gives 65535, which is outside the ring.
        u16 dist = static_cast<u16>(p->m_wSequence - cur.seq);
        if (dist >= m_nPacketBuffNum) {
            bool newer = static_cast<s32>(p->m_dwTimeStamp - cur.keyTs) > 0;
            MN_TRACE(17, "[PayLoad: %d, port:%u] %s packet, not insert: CurSN=%d, CurTS=%u, ThisSN=%u, ThisTS=%d\n",
                     p->m_byPayload, 0u, newer ? "Abondon" : "Old", cur.seq, cur.keyTs, p->m_wSequence,
                     p->m_dwTimeStamp);
            // Too far ahead once may be a stray packet; when over 1,000 are judged newer with no
            // accepted packet between them, the window is stuck and is reset.
            if (newer && ++m_dwStaleCount > 1000) {
                MN_TRACE(37, "reset buff, may be lost too many or buff is full\n");
                ResetRcvBuf();
            }
            if (m_bFrameProcessed) return false;
            // Until a frame has been looked at, the packet that came first need not be the
            // earliest, so the start may still move to this one.
            m_nCurFrameStartPos = static_cast<s32>(SlotOf(p->m_wSequence));
        }
    }
    m_dwStaleCount = 0;
    return true;
}

// Fills the slot for the packet's sequence number and copies its data into the store. The used
// flag is set at the end, so a refused packet leaves the slot free. On success the packet's time
// stamp is replaced by the key time stamp that groups packets into frames.
bool CVxvNetRcv::InsertPacket(TRtpPack* p, Branch br, s32* pSlot) {
    // May resize the ring, so the slot is worked out afterwards.
    if (br == RCV_H264 && !Apply4KRule(p)) return false;
    u32 slot = SlotOf(p->m_wSequence);
    TPackSlot& s = m_vSlots[slot];
    // A duplicate, or a resent packet that had arrived after all, finds its slot taken and is
    // refused.
    if (s.used) {
        MN_TRACE(9, "[PayLoad: %d] InsertPacket error. Pos %d Used sn:%u(%u) m_nPacketBuffNum=%u\n", p->m_byPayload,
                 slot, p->m_wSequence, s.seq, m_nPacketBuffNum);
        return false;
    }
    u32 keyTs = p->m_dwTimeStamp;
    if ((p->m_byPayload == MEDIA_TYPE_H264 || p->m_byPayload == MEDIA_TYPE_PS) && !p->m_byExtence)
        keyTs = p->m_dwTimeStamp / 90;
    const u8* data = p->m_pRealData;
    s32 len = p->m_nRealSize;
    s.headerLen = 0;
    s.key = 0;
    s.frameRate = 25;
    if (br == RCV_H261 || br == RCV_H263 || br == RCV_H263P) {
        u32 hl = 0;
        if (br == RCV_H261) {
            hl = 4;
        } else if (br == RCV_H263P) {
            hl = 2;
        } else if (len >= 1) {
            // The top two bits select the H.263 payload header length: a first byte of 0x80 gives
            // 2 and so 8 bytes. The value 1 has no length here and the packet is refused.
            u8 fp = data[0] >> 6;
            hl = fp == 0 ? 4 : fp == 2 ? 8 : fp == 3 ? 12 : 0;
        }
        if (hl == 0 || len < static_cast<s32>(hl)) return false;
        memcpy(s.header, data, hl);
        s.headerLen = hl;
        // The payload header is kept in the slot, so the store holds only the codec data behind
        // it.
        data += hl;
        len -= static_cast<s32>(hl);
    } else if (br == RCV_MPEG) {
        memset(s.header, 0, 16);
        if (p->m_nExSize <= 4) memcpy(s.header, p->m_pExData, 4 * static_cast<size_t>(p->m_nExSize));
        s.headerLen = 16;
    } else if (br == RCV_PS || br == RCV_H264 || br == RCV_SVAC || br == RCV_H265) {
        const TParseState& st = br == RCV_H265 ? m_tH265 : br == RCV_SVAC ? m_tSvac : m_tH264;
        s.key = st.key;
        s.width = st.width;
        s.height = st.height;
        s.pps = st.pps;
        s.sps = st.sps;
        // The extension size counts 32-bit words, so two words are needed before byte 7 can be
        // read.
        if (p->m_byExtence && p->m_nExSize >= 2) s.frameRate = p->m_pExData[7];
    }
    if (br != RCV_MPEG) s.data = nullptr;  // an MPEG frame's data gathers in its last slot
    if (br == RCV_MPEG) {
        u8 n = s.header[0], k = s.header[1];
        // Header bytes 0 and 1 give the number of packets in the frame and this packet's place,
        // counted from 1. Data gathers at the slot of the last one: slot 10 as packet 2 of 5 leads
        // to slot 13.
        u32 dataSlot = (slot + n - k) & (m_nPacketBuffNum - 1);
        if (k != n && static_cast<u32>(len) != m_dwMpegPackLen) {
            if (k != 1) return false;
            m_dwMpegPackLen = static_cast<u32>(len);
        }
        if (k == 1 && k != n) m_dwMpegPackLen = static_cast<u32>(len);
        // Packets before the last share one length, so the place gives the offset: packet 3 with
        // 1,400-byte packets starts at 2,800. Packets may therefore arrive in any order once that
        // length is known.
        u32 off = (k - 1u) * m_dwMpegPackLen;
        if (off + static_cast<u32>(len) > m_dwMpegBlockSize || off + static_cast<u32>(len) > m_tStore.BlockSize()) {
            MN_TRACE(9, "[PayLoad: %u] Frame Len:%u > %u\n", p->m_byPayload, off + len, m_dwMpegBlockSize);
            return false;
        }
        TPackSlot& ds = m_vSlots[dataSlot];
        // Whichever packet of the frame arrives first fetches the block; used then grows to the
        // furthest byte written.
        if (!ds.data) ds.data = m_tStore.GetBlock();
        if (!ds.data) return false;
        if (len) memcpy(ds.data->data + off, data, static_cast<size_t>(len));
        if (off + static_cast<u32>(len) > ds.data->used) ds.data->used = off + static_cast<u32>(len);
    } else if (len > 0) {
        CListBuffMgr::Block* chain = m_tStore.WriteBuff(data, static_cast<u32>(len));
        if (!chain) {
            MN_TRACE(16, "[PayLoad: %d] Data Buff Full\n", p->m_byPayload);
            // A full store is relieved by forcing out the oldest frame, and the write is tried
            // once more.
            ProcessCurrentFrame(1);
            chain = m_tStore.WriteBuff(data, static_cast<u32>(len));
            if (!chain) {
                MN_TRACE(16, "[PayLoad: %d] ERROR: ReAllocate Buff error\n", p->m_byPayload);
                return false;
            }
        }
        // The packet may have been forced out of a ring slot it now shares; keep what is there.
        s.data = chain;
    }
    s.used = 1;
    s.seq = p->m_wSequence;
    s.ts = p->m_dwTimeStamp;
    s.keyTs = keyTs;
    s.frameEnd = p->m_byMark;
    s.arrival = p->m_dwReserved3;
    ++m_nSlotsInUse;
    p->m_dwTimeStamp = keyTs;
    *pSlot = static_cast<s32>(slot);
    return true;
}

// Enlarges the ring and the frame memory once, when an allowed H.264 stream announces a picture
// above 1920 by 1200. True lets the packet go on, also when nothing had to change; false drops it.
bool CVxvNetRcv::Apply4KRule(const TRtpPack* p) {
    if (!m_b4KEnabled || m_b4K || !p->m_byExtence || p->m_nExSize < 2) return true;
    u32 w0 = LoadBe32(p->m_pExData);
    // Width and height are 12 bits each: 0x00F00870 gives 0xF00 = 3840 and 0x870 = 2160.
    u32 width = (w0 >> 12) & 0xFFF, height = w0 & 0xFFF;
    if (width <= 1920 && height <= 1200) return true;
    // The pool cannot be rebuilt while the application still holds frames from it, so packets are
    // dropped until they are returned.
    if (m_bUseBufList && m_tMem.UsedBytes() > 0) {
        mnos::Print("4k recrate buff but buff still in use, drop pack: %u and wait\n", p->m_wSequence);
        return false;
    }
    // The slots give their blocks back to the store before SizeRing sets it up again.
    ResetRcvBuf();
    // Four times the window, at most 2,000 ms: 400 becomes 1,600, which asks for 2,000 slots and
    // gets 2,048.
    u32 w = m_dwWindow * 4 > 2000 ? 2000 : m_dwWindow * 4;
    u8 pt = m_byLastPT;
    if (SizeRing(w)) return false;
    if (m_dwMaxFrameSize < MAX_FRAME_SIZE) m_dwMaxFrameSize = MAX_FRAME_SIZE;
    try {
        if (m_bUseBufList) {
            m_tMem.FreePool();
            if (m_tMem.InitPool(MAX_FRAME_SIZE * m_dwBufNum) != 0) return false;
        } else {
            m_vFrameBuf.assign(size_t(m_dwMaxFrameSize) + kHeadroom, 0);
        }
    } catch (...) {
        return false;
    }
    m_b4K = 1;
    m_tStore.SetBigWrites(true);
    // SizeRing cleared the remembered payload type. Source and type are set again so the next
    // packet is not taken for a new stream that empties the ring.
    m_dwLastSSRC = p->m_dwSSRC;
    m_byLastPT = pt == 255 ? p->m_byPayload : pt;
    m_byLastPT = p->m_byPayload;
    m_tStatus.m_dwMaxFrameSize = m_dwMaxFrameSize;
    return true;
}

// Looks for a frame border next to the new packet and counts the frame if there is one. Besides
// the mark bit, a change of key time stamp between neighbouring sequence numbers is a border: 100
// with key 40 followed by 101 with key 80 ends a frame at 100. This covers streams whose mark is
// missing.
bool CVxvNetRcv::MarkFrameEnd(s32 s) {
    TPackSlot& cur = m_vSlots[static_cast<size_t>(s)];
    TPackSlot& prev = m_vSlots[static_cast<size_t>(Prev(s))];
    TPackSlot& next = m_vSlots[static_cast<size_t>(Next(s))];
    if (prev.used && !prev.frameEnd && static_cast<u16>(prev.seq + 1) == cur.seq && prev.keyTs != cur.keyTs &&
        cur.used) {
        prev.frameEnd = 1;
        ++m_nBuffFrameNum;
        return true;
    }
    if (cur.used && cur.frameEnd) {
        ++m_nBuffFrameNum;
        return true;
    }
    if (cur.used && next.used) {
        // The following slot was already filled, so this packet came out of order.
        ++m_dwPackIndexError;
        if (static_cast<u16>(cur.seq + 1) == next.seq && next.keyTs != cur.keyTs) {
            cur.frameEnd = 1;
            ++m_nBuffFrameNum;
            return true;
        }
    }
    return false;
}

// Tries to take the oldest frame out of the ring: find its first packet, find its end, build it
// and free its slots. Returns 1 if the frame was removed, even when it could not be built, and 0
// if it has to wait. bForce gives up on missing packets.
BOOL32 CVxvNetRcv::ProcessCurrentFrame(BOOL32 bForce) {
    s32 ring = static_cast<s32>(m_nPacketBuffNum);
    if (m_nCurFrameStartPos < 0 || m_nCurFrameStartPos >= ring) {
        MN_TRACE(1, "[PayLoad: %d] CurFrameStartPos error: %i:%i\n", m_byLastPT, m_nCurFrameStartPos, ring);
        ResetRcvBuf();
        return 0;
    }
    s32 pos = m_nCurFrameStartPos;
    u32 front = 0;
    while (!m_vSlots[static_cast<size_t>(pos)].used) {
        ++front;
        pos = Next(pos);
        // A whole round without a used slot means the ring is empty.
        if (front >= static_cast<u32>(ring)) {
            ResetRcvBuf();
            return 0;
        }
    }
    s32 first = pos;
    u32 firstKey = m_vSlots[static_cast<size_t>(first)].keyTs;
    u32 missing = 0;
    s32 end = -1;
    s32 walk = first;
    for (s32 steps = 0; steps < ring; ++steps) {
        const TPackSlot& s = m_vSlots[static_cast<size_t>(walk)];
        if (!s.used) {
            ++missing;
        } else {
            if (walk != first && s.keyTs != firstKey) {
                // The next frame has begun, so this one ends just before it, even if that slot is
                // empty. With slots 5 and 6 at key 40, 7 empty and 8 at key 80, the end is 7 and
                // one packet is missing.
                end = Prev(walk);
                break;
            }
            if (s.frameEnd) {
                end = walk;
                break;
            }
        }
        walk = Next(walk);
    }
    if (end < 0) {
        // No end in sight yet: the frame stays, and the start moves up to its first received
        // packet.
        m_nCurFrameStartPos = first;
        return 0;
    }
    // Packets missing in front of the first one received may belong to this frame, or be whole
    // frames of their own (every audio packet is one): the frame waits for the resend like any
    // other incomplete one, and once given up it is still built from the packets that came.
    // Only a gap behind its first packet keeps it from being built.
    u32 lostInRange = missing;
    u32 allMissing = lostInRange + front;
    m_bFrameProcessed = true;
    if (allMissing && !bForce) return 0;
    if (allMissing) {
        // With bytes missing, what the program stream reader has gathered no longer joins up with
        // what follows.
        if (m_hPsReader) TspsReadResetStream(m_hPsReader);
        ++m_dwFrameId;
        m_dwPackLose += allMissing;
        MN_TRACE(1, "[PayLoad: %d] port:%d,Lost Pack: SN= %d. Timestamp=%u\n", m_byLastPT, 0,
                 static_cast<u16>(m_vSlots[static_cast<size_t>(first)].seq - front), firstKey);
    }
    if (m_vSlots[static_cast<size_t>(end)].used && m_vSlots[static_cast<size_t>(end)].frameEnd && m_nBuffFrameNum > 0)
        --m_nBuffFrameNum;
    if (!lostInRange) Assemble(first, end);
    const TPackSlot& last = m_vSlots[static_cast<size_t>(end)];
    // An empty end slot has no sequence number, so it is counted from the first: sequence 100 in
    // slot 510 and end slot 1 of 512 give a distance of 3 and so 103.
    u32 lastSeq = last.used ? last.seq
                            : static_cast<u32>(m_vSlots[static_cast<size_t>(first)].seq + ((end - first) & (ring - 1)));
    u32 firstArrival = m_vSlots[static_cast<size_t>(first)].arrival;
    u32 released = 0;
    for (s32 w = first;; w = Next(w)) {
        TPackSlot& s = m_vSlots[static_cast<size_t>(w)];
        if (s.used) {
            if (s.data) m_tStore.FreeBuff(s.data);
            s.data = nullptr;
            s.used = 0;
            s.frameEnd = 0;
            ++released;
            --m_nSlotsInUse;
        }
        if (w == end) break;
    }
    m_nCurFrameStartPos = Next(end);
    TPackSlot& nx = m_vSlots[static_cast<size_t>(m_nCurFrameStartPos)];
    if (!nx.used) {
        // An empty start slot gets the expected sequence number and an estimated time, because
        // CheckRtpSource and the reject timer read the start slot whether or not it is used.
        nx.keyTs = firstKey + 1;
        nx.arrival = firstArrival + 1;
        nx.seq = static_cast<u16>(lastSeq + 1);
    }
    m_dwWinReleased += released;
    m_dwWinLost += allMissing;
    if (m_dwWinLost + m_dwWinReleased > 4096) {
        TraceLossWindow();
        m_dwWinLost = m_dwWinReleased = m_dwWinRSReq = 0;
    }
    if (m_bRSEnabled) {
        for (int i = 0; i < 3; ++i) {
            // Stages that lie behind the new start are moved up to it, so no resend is asked for
            // packets already delivered or given up. The signed 16-bit difference keeps this right
            // when sequence numbers wrap.
            if (static_cast<int16_t>(static_cast<u16>(nx.seq - m_awStageSeq[i])) > 0) {
                m_awStageSeq[i] = nx.seq;
                m_adwStageRef[i] = nx.arrival;
            }
        }
    }
    if (allMissing) MN_TRACE(1, "[pt:%d,port:%d]lost frame\n", m_byLastPT, 0);
    return 1;
}

// Walks the ring in three stages, each with its own next sequence number and reference time, so a
// packet that stays missing is requested up to three times. It does nothing until the packet
// interval and the time stamp step are known.
void CVxvNetRcv::CheckResend(u16 seq, u32 now) {
    if (m_nCurFrameStartPos < 0 || !g_tMnSwitch.bRepeatSend || !m_bRSEnabled || m_dwTsStep == 0 ||
        m_dwPackInterval == 0)
        return;
    for (int i = 0; i < 3; ++i) {
        u16& q = m_awStageSeq[i];
        u32& r = m_adwStageRef[i];
        // The stage is already past this packet, or the packet lies further ahead than the ring
        // reaches.
        if (static_cast<u16>(seq - q) >= m_nPacketBuffNum) continue;
        if (now < r) {
            MN_TRACE(2, "ts %u is less than rs ts %u\n", now, r);
            return;
        }
        // The first stage asks as soon as time has moved on. With distances 2 and 3 and an
        // interval of 4 ms, the others wait for more than 8 and 12 ms.
        u32 threshold = i == 0 ? 0 : m_adwRSFrameDistance[i] * m_dwPackInterval;
        u32 guard = 0;
        while (now - r > threshold && static_cast<u16>(seq - q) < m_nPacketBuffNum && guard++ <= m_nPacketBuffNum) {
            const TPackSlot& s = m_vSlots[SlotOf(q)];
            // A slot may hold a packet from another round of the ring, so the sequence number has
            // to match as well.
            if (!s.used || s.seq != q) {
                RequestResend(q);
                ++m_dwRSReqTotal;
                ++m_dwWinRSReq;
            }
            q = static_cast<u16>(q + 1);
            const TPackSlot& n = m_vSlots[SlotOf(q)];
            // The reference follows the packets that did arrive; a missing one keeps the time of
            // the packet before it.
            if (n.used && n.seq == q && n.arrival != r) {
                r = n.arrival;
                if (r > now) {
                    MN_TRACE(2, "2ts %u is less than rs ts %u\n", now, r);
                    return;
                }
            }
        }
    }
}

// Asks the sender for a single packet: the bitmap has one bit, set for seq itself. The request
// carries this receiver's own RTP address and port.
void CVxvNetRcv::RequestResend(u16 seq) {
    if (!m_pcRtcp || !m_pcRtp) return;
    TRtcpSDESRSQ q{};
    q.m_byType = 7;
    q.m_byLength = 30;
    u16 port = 0;
    m_pcRtp->GetLocalAddr(&q.m_dwAddr, &port);
    q.m_wPort = port;
    q.m_byMode = RSQ_MODE_SN;
    q.m_byBitCount = 1;
    q.m_wFirstSeq = seq;
    q.m_adwBitmap[0] = 1;
    MN_TRACE(2, "[PayLoad: %d] Acquire Resend SN:%u\n", m_byLastPT, seq);
    m_pcRtcp->SendRSQ(q);
}
