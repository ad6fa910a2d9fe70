/*
 * Sends the frames of one media stream as RTP packets and drives the RTCP reports that go with
 * them. Create builds the RTP and RTCP pair and the pacing figures, SetNetSndParam binds the
 * sockets and sets the destinations, and Send then takes frames. Send fixes the frame's timestamps
 * in members, Packetise picks the slicer for the media type, and the slicers hand each packet to
 * WritePack, which relabels, enciphers and counts it. Packets go out directly or into a ring that
 * is emptied at a paced rate, within a byte budget worked out from bandwidth and frame rate.
 * SendRtpPack forwards ready-made packets past the slicers.
 */
#include "media/transport/net_snd.h"

#include <arpa/inet.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/byte_order.h"
#include "media/transport/net_debug.h"
#include "media/transport/net_globals.h"
#include "media/transport/payload_types.h"

namespace {
// Payload bytes per packet for the types sliced to this size. The H.264 and SVAC fragments fill
// the same size with 2 header bytes and 1390 bytes of data.
constexpr u32 kPackData = 1392;
// One count word and three words for each of at most 32 packets: (1 + 3 * 32) * 4 = 388 bytes. The
// limit on the count in SendH261 depends on this size.
constexpr u32 kH261Table = 388;
// Holds one count word and five words for each of at most 150 packets, (1 + 5 * 150) * 4 = 3004
// bytes, so the count limit in SendH263 keeps every entry inside the table.
constexpr u32 kH263Table = 3076;
// Debug level at which refused H.263 frames are also kept as files, and how many are kept.
constexpr s32 kH263DumpLevel = 100;
constexpr int kH263DumpFiles = 10;
constexpr char kH263DumpName[] = "h263_err%d";

// Shared by all senders of the process, and atomic so that two of them refusing a frame at once
// get different file numbers.
std::atomic<int> g_nH263Dumped{0};

// Keeps a refused H.263 frame, table and bit stream as the caller gave it, in the working folder.
void DumpRefusedH263(const u8* data, u32 size) {
    if (!MnLevel(kH263DumpLevel)) return;
    // The number is taken before the file is opened, so a failed open uses one up too. Numbers 0
    // to 9 give files; later calls return at the check below.
    const int index = g_nH263Dumped.fetch_add(1);
    if (index >= kH263DumpFiles) return;
    char name[32];
    snprintf(name, sizeof name, kH263DumpName, index);
    // The pointer closes the file on leaving the scope and skips the close when fopen returned
    // null.
    std::unique_ptr<FILE, int (*)(FILE*)> f(fopen(name, "wb"), &fclose);
    if (f) fwrite(data, 1, size, f.get());
}

}  // namespace

// Takes the sender back to the state before Create, and is also the way out of a Create that
// fails. The last sequence number is saved first, because the next Create starts its RTP object
// from it. The encryption key and the active payload type are left alone, so they carry over to
// the next stream.
void CVxvNetSnd::Release() {
    if (m_pcRtp) m_wLastSeq = m_pcRtp->CurrentSequence();
    // Both sockets close before either object goes: each object's receive path uses the other.
    if (m_pcRtp) m_pcRtp->RemoveLocalAddr();
    if (m_pcRtcp) m_pcRtcp->RemoveLocalAddr();
    m_pcRtp.reset();
    m_pcRtcp.reset();
    m_dwPacksPerFrame = m_dwFrameBudget = 0;
    m_bRepeat = 0;
    m_wBufTimeSpan = m_wRLBUnitNum = 0;
    m_tStats = TSndStatistics{};
    m_vTable.clear();
}

// Turns a bandwidth in bits per second into bytes and packets per frame. For 4000000 at 25 frames,
// that is 4000000 / (25 * 8) = 20000 bytes, rounded up to 15 packets of 1392 bytes. The packet
// count is capped at the ring's size; m_dwFrameBytes is not, so the callers cap the budget they
// derive from it.
void CVxvNetSnd::ComputePacing(u32 dwBand) {
    u32 rate = m_byFrameRate ? m_byFrameRate : 25;
    uint64_t bytes = uint64_t(dwBand) / (uint64_t(rate) * 8);
    uint64_t packs = (bytes + kPackData - 1) / kPackData;
    m_dwPacksPerFrame = static_cast<u32>(packs < RingUnits() ? packs : RingUnits());
    m_dwFrameBytes = bytes;
}

// Builds a new sender, replacing an existing one. The parameters are checked before Release, so a
// refused call leaves the running stream as it was, while a later failure leaves no engine and the
// other calls then answer ERROR_SND_NOCREATE.
u16 CVxvNetSnd::Create(u32 max, u32 band, u8 rate, u8 type, u32 ssrc) {
    if (max == 0 || max > MAX_FRAME_SIZE || band == 0 || rate > 30 || !PayloadTypeHas(type, PT_SEND))
        return ERROR_SND_PARAM;
    Release();
    m_b4K = max > 524288;
    // A rate of 0 is accepted and means 25; rates above 30 were refused above.
    m_byFrameRate = rate ? rate : 25;
    m_pcRtp.reset(new (std::nothrow) CVxvRtp);
    m_pcRtcp.reset(new (std::nothrow) CVxvRtcp);
    if (!m_pcRtp || !m_pcRtcp) {
        Release();
        return ERROR_SND_MEMORY;
    }
    ++m_dwFrameId;
    while (ssrc == 0) ssrc = MedianetRandom();
    m_bSmooth = PayloadTypeHas(type, PT_SEND_SMOOTH);
    bool video = m_bSmooth;
    // The saved sequence number goes in here, so a sender that is created again carries on from
    // the old stream's numbering.
    u16 rc = CreateRtpPair(*m_pcRtp, *m_pcRtcp, ssrc, video, video, m_wLastSeq, m_b4K ? 1600 : 400);
    if (rc) {
        Release();
        return rc;
    }
    m_pcRtp->SetPacingFlag(m_b4K);
    // The packet headers are written in front of each packet's data, and in front of a packet
    // at offset 0 that is the end of the table: the engine reads the table from its own copy.
    try {
        if (type == MEDIA_TYPE_H261) m_vTable.assign(kH261Table / sizeof(s32), 0);
        if (type == MEDIA_TYPE_H263 || type == MEDIA_TYPE_H263PLUS) m_vTable.assign(kH263Table / sizeof(s32), 0);
    } catch (...) {
        Release();
        return ERROR_SND_MEMORY;
    }
    m_byMediaType = type;
    m_dwMaxFrameSize = max;
    m_dwNetBand = band;
    u32 bandForPacing = m_b4K ? band * 4 : band;
    ComputePacing(bandForPacing);
    // A new stream may send up to two frames' worth of bytes in one paced call, 40000 for the
    // 20000 byte frame of 4000000 bits at 25 frames, but no more than the ring can hold.
    uint64_t budget = 2 * m_dwFrameBytes;
    uint64_t ringBytes = uint64_t(RingUnits()) * 1452;
    m_dwFrameBudget = static_cast<u32>(budget < ringBytes ? budget : ringBytes);
    m_tStatus.m_byMediaType = type;
    m_tStatus.m_dwMaxFrameSize = max;
    m_tStatus.m_dwNetBand = band;
    m_tStatus.m_byFrameRate = m_byFrameRate;
    m_tStatus.m_b4K = m_b4K;
    m_tStatus.m_dwFrameID = m_dwFrameId;
    return 0;
}

// Needs a Create first. The destination count is checked here because ApplyNetSndParam fills
// arrays of MAX_NETSND_DEST_NUM entries without checking it again.
u16 CVxvNetSnd::SetNetSndParam(const TNetSndParam& t) {
    if (!m_pcRtp || !m_pcRtcp) return ERROR_SND_NOCREATE;
    if (t.m_byNum > MAX_NETSND_DEST_NUM) return ERROR_SND_PARAM;
    // A set-up that fails part of the way leaves no socket of it bound.
    const u16 rc = ApplyNetSndParam(t);
    if (rc) RemoveNetSndLocalParam();
    return rc;
}

// Binds the RTP socket, sets its destinations and switches, then does the same for RTCP, and stops
// at the first error. The status gets the new addresses at the very end, so it does not show a
// set-up that failed.
u16 CVxvNetSnd::ApplyNetSndParam(const TNetSndParam& t) {
    const TNetSession& l = t.m_tLocalNet;
    u16 rc = m_pcRtp->SetLocalAddr(l.m_dwRTPAddr, l.m_wRTPPort, 0, l.m_dwRtpUserDataLen, l.m_dwRtpUserData);
    if (rc) return rc;
    TRtpDest rtp[MAX_NETSND_DEST_NUM]{}, rtcp[MAX_NETSND_DEST_NUM]{};
    u32 mcast = 0, bcast = 0;
    for (u8 i = 0; i < t.m_byNum; ++i) {
        const TNetSession& d = t.m_tRemoteNet[i];
        rtp[i].dwAddr = d.m_dwRTPAddr;
        rtp[i].wPort = d.m_wRTPPort;
        // Over-long user data of a destination is left out without an error: its length stays 0
        // and the destination is still used. The check also keeps the copy inside abyUser.
        if (d.m_dwRtpUserDataLen <= MAX_USERDATA_LEN) {
            rtp[i].dwUserLen = d.m_dwRtpUserDataLen;
            memcpy(rtp[i].abyUser, d.m_dwRtpUserData, d.m_dwRtpUserDataLen);
        }
        rtcp[i].dwAddr = d.m_dwRTCPAddr;
        rtcp[i].wPort = d.m_wRTCPPort;
        if (d.m_dwRtcpUserDataLen <= MAX_USERDATA_LEN) {
            rtcp[i].dwUserLen = d.m_dwRtcpUserDataLen;
            memcpy(rtcp[i].abyUser, d.m_dwRtcpUserData, d.m_dwRtcpUserDataLen);
        }
        // One address of each sort is remembered, so with several multicast destinations the last
        // one in the list is the group passed to SetMCastOpt.
        if (IsBroadcastAddr(d.m_dwRTPAddr)) bcast = d.m_dwRTPAddr;
        if (IsMulticastAddr(d.m_dwRTPAddr)) mcast = d.m_dwRTPAddr;
    }
    m_pcRtp->SetRemoteAddr(t.m_byNum, rtp);
    if (bcast) m_pcRtp->SetBroadcast();
    if (mcast && (rc = m_pcRtp->SetMCastOpt(l.m_dwRTPAddr, mcast, 0))) return rc;
    // Over-long RTCP user data of the local side is an error, unlike that of a destination. The
    // RTP socket is bound by now; the caller closes it.
    if (l.m_dwRtcpUserDataLen > MAX_USERDATA_LEN) return ERROR_SND_PARAM;
    rc = m_pcRtcp->SetLocalAddr(l.m_dwRTCPAddr, l.m_wRTCPPort, l.m_dwRtcpUserDataLen, l.m_dwRtcpUserData);
    if (rc) return rc;
    m_pcRtcp->SetRemoteAddr(t.m_byNum, rtcp);
    // The reports go where the stream goes: the same switches on the RTCP socket, by the RTCP
    // destinations.
    u32 rtcpMcast = 0, rtcpBcast = 0;
    for (u8 i = 0; i < t.m_byNum; ++i) {
        if (IsBroadcastAddr(rtcp[i].dwAddr)) rtcpBcast = rtcp[i].dwAddr;
        if (IsMulticastAddr(rtcp[i].dwAddr)) rtcpMcast = rtcp[i].dwAddr;
    }
    if (rtcpBcast) m_pcRtcp->SetBroadcast();
    if (rtcpMcast && (rc = m_pcRtcp->SetMCastOpt(l.m_dwRTCPAddr, rtcpMcast, 0))) return rc;
    m_tStatus.m_tSendAddr = t;
    return 0;
}

// Reads the addresses back from the RTP and RTCP objects, not from the stored status. The result
// is zeroed before the check for an engine, so a caller that gets ERROR_SND_NOCREATE finds no
// stale addresses in it. User data is not reported and stays zero.
u16 CVxvNetSnd::GetNetSndParam(TNetSndParam* p) const {
    if (!p) return ERROR_SND_PARAM;
    memset(p, 0, sizeof *p);
    if (!m_pcRtp || !m_pcRtcp) return ERROR_SND_NOCREATE;
    u32 a = 0;
    u16 port = 0;
    m_pcRtp->GetLocalAddr(&a, &port);
    p->m_tLocalNet.m_dwRTPAddr = a;
    p->m_tLocalNet.m_wRTPPort = port;
    m_pcRtcp->GetLocalAddr(&a, &port);
    p->m_tLocalNet.m_dwRTCPAddr = a;
    p->m_tLocalNet.m_wRTCPPort = port;
    TRtpDest d[MAX_NETSND_DEST_NUM]{}, c[MAX_NETSND_DEST_NUM]{};
    u8 n = 0, nc = 0;
    m_pcRtp->GetRemoteAddr(&n, d);
    m_pcRtcp->GetRemoteAddr(&nc, c);
    p->m_byNum = n;
    for (u8 i = 0; i < n; ++i) {
        p->m_tRemoteNet[i].m_dwRTPAddr = d[i].dwAddr;
        p->m_tRemoteNet[i].m_wRTPPort = d[i].wPort;
        // The two objects keep their own lists; a destination beyond the end of the RTCP list
        // keeps zero for its RTCP address and port.
        if (i < nc) {
            p->m_tRemoteNet[i].m_dwRTCPAddr = c[i].dwAddr;
            p->m_tRemoteNet[i].m_wRTCPPort = c[i].wPort;
        }
    }
    return 0;
}

// Either pointer may be null when that socket is of no interest. Both results are cleared first,
// so they are defined on an error as well.
u16 CVxvNetSnd::GetSndSocketInfo(TSockRawInfo* pRtp, TSockRawInfo* pRtcp) const {
    if (pRtp) *pRtp = TSockRawInfo{};
    if (pRtcp) *pRtcp = TSockRawInfo{};
    if (!m_pcRtp || !m_pcRtcp) return ERROR_SND_NOCREATE;
    if (pRtp) m_pcRtp->GetSocketInfo(&pRtp->m_bRaw, &pRtp->m_dwRawAddr, &pRtp->m_dwRawPort);
    if (pRtcp) m_pcRtcp->GetSocketInfo(&pRtcp->m_bRaw, &pRtcp->m_dwRawAddr, &pRtcp->m_dwRawPort);
    return 0;
}

// Closes the sockets but keeps the engine, so SetNetSndParam can be called again without a new
// Create. It also serves as the clean-up of a set-up that failed part of the way. In the status
// only the local address is cleared; the destinations stay.
u16 CVxvNetSnd::RemoveNetSndLocalParam() {
    if (!m_pcRtp || !m_pcRtcp) return ERROR_SND_NOCREATE;
    m_pcRtp->RemoveLocalAddr();
    m_pcRtcp->RemoveLocalAddr();
    memset(&m_tStatus.m_tSendAddr.m_tLocalNet, 0, sizeof m_tStatus.m_tSendAddr.m_tLocalNet);
    if (m_bSmooth) m_pcRtp->ResetRing(static_cast<s32>(RingUnits()));
    return 0;
}

// Changes bandwidth and frame rate of a running stream and recomputes the pacing. The status keeps
// the band the caller gave, not the adjusted one the pacing uses.
u16 CVxvNetSnd::SetSndInfo(u32 band, u8 rate) {
    // A frame rate of 0 would divide by zero; it stands for the default 25, as at creation.
    m_byFrameRate = rate ? rate : 25;
    uint64_t eff = band;
    if (m_bSmooth) {
        // For smoothed types the pacing band is a percentage of the nominal one, with one setting
        // below 1048576 bits and another from there up. At 150 percent, a band of 800000 is paced
        // as 1200000. The product is formed in 64 bits and clamped before it is narrowed.
        s32 pct = band < 1048576 ? g_tMnSwitch.nLess1M : g_tMnSwitch.nMore1M;
        eff = uint64_t(band) * static_cast<uint64_t>(pct) / 100;
    }
    ComputePacing(static_cast<u32>(eff > 0xFFFFFFFFull ? 0xFFFFFFFFull : eff));
    uint64_t ringBytes = uint64_t(RingUnits()) * 1452;
    m_dwFrameBudget = static_cast<u32>(m_dwFrameBytes < ringBytes ? m_dwFrameBytes : ringBytes);
    m_dwNetBand = band;
    m_tStatus.m_dwNetBand = band;
    m_tStatus.m_byFrameRate = m_byFrameRate;
    // The resend buffer of a smoothed type is sized from frame rate and packets per frame, both of
    // which may just have changed, so it is sized again from the stored time span.
    if (m_bRepeat && m_pcRtp) ResetRSFlag(m_wBufTimeSpan, 1);
    return 0;
}

// Moves the frame ID on by one; it does not return to zero.
u16 CVxvNetSnd::ResetFrameId() {
    ++m_dwFrameId;
    return 0;
}

// An SSRC of 0 asks for a random one. RTP and RTCP get the same value, since a receiver matches
// the reports to the stream by it.
u16 CVxvNetSnd::ResetSSRC(u32 ssrc) {
    if (!m_pcRtp || !m_pcRtcp) return ERROR_SND_NOCREATE;
    while (ssrc == 0) ssrc = MedianetRandom();
    m_pcRtp->SetSSRC(ssrc);
    m_pcRtcp->SetSSRC(ssrc);
    return 0;
}

// Sizes the buffer of sent packets kept for resending so that it covers the given span in
// milliseconds. A span above 3000 gives a warning but is still used.
u16 CVxvNetSnd::ResetRSFlag(u16 span, BOOL32 repeat) {
    if (!m_pcRtp || !m_pcRtcp) return ERROR_SND_NOCREATE;
    if (span > 3000) mnos::Print("[WARN] ResetRSFlag Timespan(%d) too long.\n", span);
    u32 units;
    if (m_bSmooth) {
        // Rounded up to whole steps of 40 ms: 500 becomes 520. At 25 frames of 15 packets that is
        // 25 * 15 * 520 / 1000 = 195 units. Smaller results are raised to 100.
        u32 s = (u32(span) + 39) / 40 * 40;
        units = m_byFrameRate * m_dwPacksPerFrame * s / 1000;
        if (units < 100) units = 100;
        m_wBufTimeSpan = static_cast<u16>(s > 0xFFFF ? 0xFFFF : s);
    } else {
        // Other types count one unit for every 20 ms, rounded up: a span of 130 becomes 140 and
        // gives 7 units.
        u32 s = (u32(span) + 19) / 20 * 20;
        units = s / 20;
        // Rounding up can pass the 16 bit range, as 65535 becomes 65540, so the stored span is
        // clamped.
        m_wBufTimeSpan = static_cast<u16>(s > 0xFFFF ? 0xFFFF : s);
    }
    if (units > 250) units = 250;
    m_wRLBUnitNum = static_cast<u16>(units);
    m_bRepeat = repeat;
    return m_pcRtp->SetLoopBuffer(m_wRLBUnitNum, repeat);
}

// Enciphers the payload into m_vEncryptOut and points the packet at it; without a key the packet
// stays as it is. The buffer is shared by all packets, so each one must be written before the next
// is enciphered.
u16 CVxvNetSnd::EncryptRtpData(TRtpPack& p) {
    if (!m_tKey.IsSet()) return 0;
    if (m_vEncryptOut.empty() || p.m_nRealSize < 0) return ERROR_ENCRYPT_FRAME;
    const u32 len = static_cast<u32>(p.m_nRealSize);
    // The result may be up to 16 bytes longer than the input, so that much room must be left. The
    // buffer has MAX_RTP_PACK_SIZE + 16 bytes, which lets a payload of up to MAX_RTP_PACK_SIZE
    // pass.
    if (len + 16 > m_vEncryptOut.size()) return ERROR_ENCRYPT_FRAME;
    u32 outLen = 0;
    u8 pad = 0;
    // The vector takes the sequence number the RTP layer gives this packet next.
    const u16 seq = static_cast<u16>(m_pcRtp->CurrentSequence() + 1);
    if (!EncipherPayload(m_tKey, seq, p.m_dwTimeStamp, p.m_pRealData, len, m_vEncryptOut.data(), &outLen, &pad) ||
        outLen > MAX_SND_ENCRYPT_PACK_SIZE)
        return ERROR_ENCRYPT_FRAME;
    p.m_pRealData = m_vEncryptOut.data();
    p.m_nRealSize = static_cast<s32>(outLen);
    // Set only when padding was added, so a count already in the packet is not overwritten with 0.
    if (pad) p.m_byPadNum = pad;
    return 0;
}

// The output buffer is allocated when a key is first set and kept from then on, so packets need no
// allocation of their own. A key that Assign does not take gives ERROR_SND_PARAM.
u16 CVxvNetSnd::SetEncryptKey(const u8* pbyKey, u16 wKeyLen, u8 byCipher, s32 nMode) {
    if (!m_tKey.Assign(pbyKey, wKeyLen, byCipher, nMode)) return ERROR_SND_PARAM;
    if (m_tKey.IsSet() && m_vEncryptOut.empty()) m_vEncryptOut.assign(MAX_RTP_PACK_SIZE + 16, 0);
    return 0;
}

// 0 means none: packets then keep the type their slicer gave them.
u16 CVxvNetSnd::SetActivePT(u8 byLocalActivePT) {
    m_byLocalActivePT = byLocalActivePT;
    return 0;
}

// The way every slicer's packet takes to the RTP object. The payload type is replaced by the
// active one if set, the payload is enciphered, and the packet is written; an encryption error
// stops it before the write. With bCountErrors an error counts the whole frame as lost, so callers
// that pass true must stop the frame at the first error or it is counted again.
u16 CVxvNetSnd::WritePack(TRtpPack& p, BOOL32 bDirect, bool bCountErrors) {
    const bool h265 = p.m_byPayload == MEDIA_TYPE_H265;
    if (m_byLocalActivePT) p.m_byPayload = m_byLocalActivePT;
    u16 rc = h265 ? 0 : EncryptRtpData(p);
    if (rc == 0) rc = m_pcRtp->Write(&p, bDirect, 0);
    if (rc == 0) {
        ++m_tStats.m_dwPackSendNum;
    } else if (bCountErrors) {
        DropFrame(rc);
    }
    return rc;
}

// Counts a lost frame and skips a sequence number, so that the receiver can notice a gap where the
// frame would have been. The error is handed back so that a caller can return it in the same
// statement.
u16 CVxvNetSnd::DropFrame(u16 wErr) {
    ++m_tStats.m_dwFrameLoseNum;
    m_pcRtp->SkipSequence();
    return wErr;
}

// Builds a plain packet without a header extension and puts it into the ring. The timestamp comes
// from m_dwRtpTs, which must be set for the frame beforehand.
u16 CVxvNetSnd::WriteFramePack(u8 byPayload, bool bMark, u8* pData, u32 dwLen) {
    TRtpPack p{};
    p.m_byPayload = byPayload;
    p.m_dwTimeStamp = m_dwRtpTs;
    p.m_byMark = bMark;
    p.m_pRealData = pData;
    p.m_nRealSize = static_cast<s32>(dwLen);
    return WritePack(p, 0, true);
}

// With bSendNow the frame is cut into packets. Without it the call sends what waits in the ring,
// except for H262 and MP4, where it sends an empty frame that must come with a header and a size
// of 0. The frame ID and the frame count move only once the arguments have passed.
u16 CVxvNetSnd::Send(TFrameHdr* f, BOOL32 bSendNow) {
    if (!m_pcRtp || !m_pcRtcp) return ERROR_SND_NOCREATE;
    if (!bSendNow) {
        if (!f) {
            MN_TRACE(2, "[CVxvNetSnd::Send] SEND NULL FRAME Must set frame Header\n");
            return ERROR_SND_PARAM;
        }
        if (m_byMediaType != MEDIA_TYPE_H262 && m_byMediaType != MEDIA_TYPE_MP4)
            return m_pcRtp->SendFromRingPaced(m_dwFrameBudget);
        if (f->m_dwDataSize != 0) {
            MN_TRACE(2, "[CVxvNetSnd::Send] SEND NULL FRAME Must set frame len equal 0. \n");
            return ERROR_SND_PARAM;
        }
    } else {
        if (!f || f->m_dwDataSize > MAX_SND_FRAME_DATA || (f->m_dwDataSize && !f->m_pData)) return ERROR_SND_PARAM;
        // During the self-test ordinary frames are swallowed and reported as sent, so they do not
        // mix with those of SelfTestSend.
        if (g_tMnSwitch.bSelfTestSend) return 0;
    }
    ++m_dwFrameId;
    ++m_tStats.m_dwFrameNum;
    m_tStatus.m_dwFrameID = m_dwFrameId;
    m_dwFrameTs = f->m_dwTimeStamp;
    // Types without a clock of their own get a timestamp rounded down to a multiple of 90: 1000
    // becomes 990. The exact value stays in m_dwFrameTs, which some slicers put into the header
    // extension.
    m_dwRtpTs = PayloadTypeHas(m_byMediaType, PT_SEND_OWN_CLOCK) ? f->m_dwTimeStamp : f->m_dwTimeStamp / 90 * 90;
    u16 rc = Packetise(f);
    if (rc) MN_TRACE(2, "[CVxvNetSnd::Send] MEDIA_TYPE:%d ERROE CODE is %d \n", m_byMediaType, rc);
    m_wLastSeq = m_pcRtp->CurrentSequence();
    return rc;
}

u16 CVxvNetSnd::Packetise(TFrameHdr* f) {
    switch (PayloadPacketiser(m_byMediaType)) {
        case PKT_AUDIO: return SendAudio(f);
        case PKT_DATA: return SendData(f);
        case PKT_MPEG: return SendMpeg(f, false);
        case PKT_MP3: return SendMpeg(f, true);
        case PKT_H261: return SendH261(f);
        case PKT_H263: return SendH263(f);
        case PKT_H264: return SendH264(f);
        case PKT_SVAC: return SendSvacH265(f, false);
        case PKT_H265: return SendSvacH265(f, true);
        case PKT_NONE: break;
    }
    return ERROR_SND_PARAM;
}

// Sends the frame as one direct packet with the mark set; a frame too big for one packet is
// refused, not split. The extension has three 32 bit words: the audio mode in byte 2 and the
// unrounded timestamp in the last word.
u16 CVxvNetSnd::SendAudio(TFrameHdr* f) {
    if (f->m_dwDataSize > MAX_SINGLE_PACK_PAYLOAD) return ERROR_PACK_TOO_LEN;
    TRtpPack p{};
    p.m_byMark = 1;
    p.m_byPayload = m_byMediaType;
    p.m_dwTimeStamp = m_dwRtpTs;
    u8 ext[12] = {0, 0, f->m_byAudioMode, 0, 0, 0, 0, 0};
    StoreBe32(ext + 8, m_dwFrameTs);
    p.m_byExtence = 1;
    p.m_nExSize = 3;
    p.m_pExData = ext;
    p.m_pRealData = f->m_pData;
    p.m_nRealSize = static_cast<s32>(f->m_dwDataSize);
    p.m_dwReserved = f->m_dwReserved;
    return WritePack(p, 1, true);
}

u16 CVxvNetSnd::SendData(TFrameHdr* f) {
    if (f->m_dwDataSize > MAX_SINGLE_PACK_PAYLOAD) return ERROR_PACK_TOO_LEN;
    TRtpPack p{};
    p.m_byPayload = m_byMediaType;
    p.m_dwTimeStamp = m_dwRtpTs;
    p.m_pRealData = f->m_pData;
    p.m_nRealSize = static_cast<s32>(f->m_dwDataSize);
    return WritePack(p, 1, true);
}

// Cuts the frame into pieces of 1392 bytes: 3000 bytes give 1392, 1392 and 216. The first two
// extension bytes hold the number of pieces and the place of this one, counted from 1. An empty
// frame still gives one empty packet, which carries the mark and the frame details.
u16 CVxvNetSnd::SendMpeg(TFrameHdr* f, bool mp3) {
    u32 len = f->m_dwDataSize;
    u32 n = len == 0 ? 1 : (len + kPackData - 1) / kPackData;
    // The piece count has to fit one extension byte, which limits a frame to 255 * 1392 = 354960
    // bytes.
    if (n > 255) {
        ++m_tStats.m_dwFrameLoseNum;
        return ERROR_SND_FRAME;
    }
    u16 rc = 0;
    for (u32 k = 1; k <= n; ++k) {
        TRtpPack p{};
        p.m_byPayload = m_byMediaType;
        p.m_dwTimeStamp = m_dwRtpTs;
        p.m_dwReserved = f->m_dwReserved;
        u32 off = (k - 1) * kPackData;
        u32 take = k < n ? kPackData : len - off;
        p.m_pRealData = f->m_pData ? f->m_pData + off : nullptr;
        p.m_nRealSize = static_cast<s32>(take);
        u8 ext[12] = {};
        p.m_byExtence = 1;
        p.m_pExData = ext;
        ext[0] = static_cast<u8>(n);
        ext[1] = static_cast<u8>(k);
        p.m_nExSize = 1;
        // The last piece also carries the frame details. MP3 needs one more byte, which fits the
        // first extension word; the others take all three words for key flag, frame rate, frame
        // ID, width and height.
        if (k == n) {
            p.m_byMark = 1;
            if (mp3) {
                ext[2] = f->m_byAudioMode;
            } else {
                ext[2] = static_cast<u8>(f->m_bKeyFrame & 0xFF);
                ext[3] = m_byFrameRate;
                StoreBe32(ext + 4, m_dwFrameId);
                ext[8] = static_cast<u8>(f->m_wVideoWidth >> 8);
                ext[9] = static_cast<u8>(f->m_wVideoWidth);
                ext[10] = static_cast<u8>(f->m_wVideoHeight >> 8);
                ext[11] = static_cast<u8>(f->m_wVideoHeight);
                p.m_nExSize = 3;
            }
        }
        rc = WritePack(p, mp3 ? 1 : 0, true);
        if (rc) break;
    }
    // MP3 packets were written directly, so there is nothing of theirs in the ring to send.
    return mp3 ? rc : FlushFrame(rc);
}

// Sends what the frame put into the ring at the paced rate; a packet's error comes before the
// send's.
u16 CVxvNetSnd::FlushFrame(u16 rc) {
    u16 fr = m_pcRtp->SendFromRingPaced(m_dwFrameBudget);
    return rc ? rc : fr;
}

// The frame begins with a table: a packet count, then for each packet its header word, offset and
// length, the offsets counting from the end of the table. The table is read from a copy, and the
// packets are built inside the caller's buffer, whose contents are changed by the call.
u16 CVxvNetSnd::SendH261(TFrameHdr* f) {
    if (f->m_dwDataSize < kH261Table) {
        return DropFrame(ERROR_H261_PACK_NUM);
    }
    if (m_vTable.size() * sizeof(s32) < kH261Table) return DropFrame(ERROR_H261_PACK_NUM);
    memcpy(m_vTable.data(), f->m_pData, kH261Table);
    const s32* table = m_vTable.data();
    s32 count = table[0];
    u8* bits = f->m_pData + kH261Table;
    u32 bitsLen = f->m_dwDataSize - kH261Table;
    if (count < 1 || count > 32) {
        return DropFrame(ERROR_H261_PACK_NUM);
    }
    // The entries are checked in a pass of their own before the first packet is written, so a
    // refused entry drops the frame with none of its packets in the ring.
    for (s32 i = 0; i < count; ++i) {
        u32 off = static_cast<u32>(table[2 + 3 * i]), len = static_cast<u32>(table[3 + 3 * i]);
        if (len + 4 > MAX_SINGLE_PACK_PAYLOAD || off + len > bitsLen) {
            MN_TRACE(2, "H261 pack too long. PackLen=%d\n", len + 4);
            return DropFrame(ERROR_H263_PACK_TOOMUCH);
        }
    }
    u16 rc = 0;
    for (s32 i = 0; i < count; ++i) {
        u32 hdr = static_cast<u32>(table[1 + 3 * i]);
        u32 off = static_cast<u32>(table[2 + 3 * i]), len = static_cast<u32>(table[3 + 3 * i]);
        // The header word holds the unused bits at the start of the data in bits 29 to 31 and
        // those at its end in bits 26 to 28. Where two packets share a byte these add up to 8: 3
        // unused at the end of one, 5 at the start of the next. A mismatch is only traced.
        if (i > 0 && m_byLastEbit + ((hdr >> 29) & 7) != 8 && m_byLastEbit)
            MN_TRACE(11,
                     "[CVxvNetSnd::ParasH261Head] Total:%d Cur pos:%d Last ebit:%d plus cur sbit:%d is not equal 8 \n",
                     count, i, m_byLastEbit, (hdr >> 29) & 7);
        m_byLastEbit = static_cast<u8>((hdr >> 26) & 7);
        // The header goes into the four bytes in front of the packet's data (the caller's buffer).
        u8* at = bits + off - 4;
        StoreBe32(at, hdr);
        rc = WriteFramePack(MEDIA_TYPE_H261, i == count - 1, at, len + 4);
        if (rc) break;
    }
    // After a failed packet, those already in the ring are still sent, and the packet's own error
    // is returned.
    return FlushFrame(rc);
}

// Works like SendH261 with five words per entry: the kind of header, two header words, the offset,
// and a last word that the first pass overwrites with the packet's length. Kind 1 has an 8 byte
// header, kind 3 the 2 byte header of H.263+, any other kind 4 bytes.
u16 CVxvNetSnd::SendH263(TFrameHdr* f) {
    if (f->m_dwDataSize < kH263Table) {
        return DropFrame(ERROR_H263_PACK_NUM);
    }
    if (m_vTable.size() * sizeof(s32) < kH263Table) return DropFrame(ERROR_H263_PACK_NUM);
    memcpy(m_vTable.data(), f->m_pData, kH263Table);
    s32* table = m_vTable.data();
    s32 count = table[0];
    u8* bits = f->m_pData + kH263Table;
    u32 bitsLen = f->m_dwDataSize - kH263Table;
    if (count < 1 || count > 150) {
        return DropFrame(ERROR_H263_PACK_NUM);
    }
    for (s32 i = 0; i < count; ++i) {
        s32* e = table + 1 + 5 * i;
        u32 kind = static_cast<u32>(e[0]);
        u32 hl = kind == 1 ? 8 : kind == 3 ? 2 : 4;
        u32 off = static_cast<u32>(e[3]);
        u32 plen;
        if (i + 1 < count) {
            u32 next = static_cast<u32>(e[5 + 3]);
            // The length runs to the next packet's offset. Unused bits at the end, bits 24 to 26
            // of the header word, mean the last byte is shared with the next packet and goes out
            // in both. Offsets 100 and 600 with a 4 byte header give 504, or 505 with a shared
            // byte. Kind 3 has no such bits.
            plen = next - off + hl + ((kind != 3 && ((static_cast<u32>(e[1]) >> 24) & 7)) ? 1 : 0);
        } else {
            plen = f->m_dwDataSize - kH263Table - off + hl;
        }
        // The first packet may start at offset 0: its header then goes into the end of the
        // table. Every later one needs the room of its header behind the packet before it.
        if (plen > MAX_SINGLE_PACK_PAYLOAD || plen < hl || off > bitsLen || off + plen - hl > bitsLen ||
            (i > 0 && off < hl)) {
            MN_TRACE(2, "H263 pack too long. PackLen=%d\n", plen);
            // Dumped before any packet header is written into the buffer, so the file shows the
            // frame as it came in.
            if (plen > MAX_SINGLE_PACK_PAYLOAD) DumpRefusedH263(f->m_pData, f->m_dwDataSize);
            return DropFrame(ERROR_H263_PACK_TOOMUCH);
        }
        // These five bits are reserved in the H.263+ payload header and have to be zero.
        if (kind == 3 && ((static_cast<u32>(e[1]) >> 11) & 0x1F)) {
            return DropFrame(ERROR_H263_PACK_TOOMUCH);
        }
        e[4] = static_cast<s32>(plen);
    }
    u16 rc = 0;
    for (s32 i = 0; i < count; ++i) {
        s32* e = table + 1 + 5 * i;
        u32 kind = static_cast<u32>(e[0]);
        u32 hl = kind == 1 ? 8 : kind == 3 ? 2 : 4;
        u32 off = static_cast<u32>(e[3]);
        u32 dlen = static_cast<u32>(e[4]) - hl;
        u8* data = bits + off;
        u8 pt = MEDIA_TYPE_H263;
        if (kind == 3) {
            u16 h = static_cast<u16>(e[1]);
            // With this bit set the receiver puts back two zero bytes in front of the data, so
            // they are not sent. The 2 byte header then takes their place: 500 bytes of data go
            // out as 2 + 498.
            if (((h >> 10) & 1) && dlen > 2 && data[0] == 0 && data[1] == 0) {
                data += 2;
                dlen -= 2;
            }
            data -= 2;
            data[0] = static_cast<u8>(h >> 8);
            data[1] = static_cast<u8>(h);
            pt = MEDIA_TYPE_H263PLUS;
        } else {
            data -= hl;
            StoreBe32(data, static_cast<u32>(e[1]));
            if (kind == 1) StoreBe32(data + 4, static_cast<u32>(e[2]));
        }
        rc = WriteFramePack(pt, i == count - 1, data, dlen + hl);
        if (rc) break;
    }
    return FlushFrame(rc);
}

// Finds the NAL units by their start codes and sends each without its start code, whole or in
// fragments. The mark goes on the last packet of the last unit, and the ring is sent at the end.
// The extension carries the low byte of the height, the frame rate and the unrounded timestamp.
u16 CVxvNetSnd::SendH264(TFrameHdr* f) {
    const u8* d = f->m_pData;
    u32 n = f->m_dwDataSize;
    if (n < 4) {
        mnos::Print("[MediaNet] error : h264 frame length < 4.\n");
        return ERROR_SND_PARAM;
    }
    u8 ext[12] = {static_cast<u8>(f->m_wVideoHeight & 0xFF), 0, 0, 0};
    StoreBe32(ext + 4, f->m_byFrameRate);
    StoreBe32(ext + 8, m_dwFrameTs);
    // NAL units: the first begins behind the frame's leading start code (00 00 01, otherwise the
    // first four bytes); later ones behind 00 00 00 01 or 00 00 01, so that every packet carries
    // exactly one NAL unit and the receiver sees (and parses) each slice on its own.
    u32 start = (d[0] == 0 && d[1] == 0 && d[2] == 1) ? 3 : 4;
    const u32 first = start;
    while (start < n || (start == n && start == first)) {
        u32 end = start;
        u32 scLen = 0;
        for (; end + 3 <= n; ++end) {
            if (d[end] != 0 || d[end + 1] != 0) continue;
            if (d[end + 2] == 1) {
                scLen = 3;
                break;
            }
            // The four byte form is recognised at its first zero, so that zero is not left hanging
            // on the end of the unit before it.
            if (end + 4 <= n && d[end + 2] == 0 && d[end + 3] == 1) {
                scLen = 4;
                break;
            }
        }
        if (scLen == 0) end = n;
        bool lastNal = end >= n;
        u32 len = end - start;
        // Two start codes in a row enclose nothing, and no packet is sent for that.
        if (len == 0) {
            if (lastNal) break;
            start = end + scLen;
            continue;
        }
        const u8* nal = d + start;
        if (len <= kPackData) {
            TRtpPack p{};
            p.m_byPayload = MEDIA_TYPE_H264;
            p.m_dwTimeStamp = m_dwRtpTs;
            p.m_byExtence = 1;
            p.m_nExSize = 3;
            p.m_pExData = ext;
            p.m_byMark = lastNal;
            p.m_pRealData = const_cast<u8*>(nal);
            p.m_nRealSize = static_cast<s32>(len);
            WritePack(p, 0, false);
        } else {
            u8 buf[2 + 1390];
            // Starts behind the NAL header byte, which is not copied: the receiver rebuilds it
            // from the two fragment header bytes.
            u32 pos = 1;
            bool firstFrag = true;
            while (pos < len) {
                u32 take = len - pos < 1390 ? len - pos : 1390;
                bool lastFrag = pos + take >= len;
                // The first byte keeps the unit's top three bits and takes type 28, the FU-A
                // fragment; the second carries the real type with a start and an end flag. A unit
                // beginning with 0x65 gives 0x7C, then 0x85 for the first fragment, 0x05 between
                // and 0x45 for the last.
                buf[0] = static_cast<u8>((nal[0] & 0xE0) | 28);
                buf[1] = static_cast<u8>((nal[0] & 0x1F) | (firstFrag ? 0x80 : 0) | (lastFrag ? 0x40 : 0));
                memcpy(buf + 2, nal + pos, take);
                TRtpPack p{};
                p.m_byPayload = MEDIA_TYPE_H264;
                p.m_dwTimeStamp = m_dwRtpTs;
                p.m_byExtence = 1;
                p.m_nExSize = 3;
                p.m_pExData = ext;
                p.m_byMark = lastNal && lastFrag;
                p.m_pRealData = buf;
                p.m_nRealSize = static_cast<s32>(take + 2);
                if (WritePack(p, 0, false) != 0) break;
                pos += take;
                firstFrag = false;
            }
        }
        if (lastNal) break;
        start = end + scLen;
    }
    return m_pcRtp->SendFromRingPaced(m_dwFrameBudget);
}

// The same splitting for SVAC and H.265, which differ in packet size, fragment header and
// extension. H.265 packets are written directly and without an extension; SVAC packets go to the
// ring and carry the extension SendH264 uses.
u16 CVxvNetSnd::SendSvacH265(TFrameHdr* f, bool h265) {
    const u8* d = f->m_pData;
    u32 n = f->m_dwDataSize;
    if (!h265) {
        if (n < 4) {
            mnos::Print("[MediaNet] error : h265 frame length < 4.\n");
            return ERROR_SND_PARAM;
        }
        if (!(d[0] == 0 && d[1] == 0 && (d[2] == 1 || (d[2] == 0 && d[3] == 1)))) return ERROR_SND_PARAM;
    }
    if (n < 3) return 0;
    u32 start = (n >= 4 && d[0] == 0 && d[1] == 0 && d[2] == 0) ? 4 : 3;
    u8 ext[12] = {static_cast<u8>(f->m_wVideoHeight & 0xFF), 0, 0, 0};
    StoreBe32(ext + 4, f->m_byFrameRate);
    StoreBe32(ext + 8, m_dwFrameTs);
    // An H.265 fragment fills the same 1452 bytes: 3 of header and 1449 of data.
    u32 single = h265 ? 1452 : kPackData;
    while (start < n) {
        u32 end = start;
        u32 scLen = 0;
        while (end + 6 < n) {
            if (d[end] == 0 && d[end + 1] == 0 && d[end + 2] == 0 && d[end + 3] == 1) {
                scLen = 4;
                break;
            }
            if (d[end] == 0 && d[end + 1] == 0 && d[end + 2] == 1) {
                scLen = 3;
                break;
            }
            ++end;
        }
        if (!scLen) end = n;
        bool lastNal = end >= n;
        u32 len = end - start;
        const u8* nal = d + start;
        if (len > 0 && len <= single) {
            TRtpPack p{};
            p.m_byPayload = m_byMediaType;
            p.m_dwTimeStamp = m_dwRtpTs;
            if (!h265) {
                p.m_byExtence = 1;
                p.m_nExSize = 3;
                p.m_pExData = ext;
            }
            p.m_byMark = lastNal;
            p.m_pRealData = const_cast<u8*>(nal);
            p.m_nRealSize = static_cast<s32>(len);
            WritePack(p, h265 ? 1 : 0, false);
        } else if (len > single) {
            u32 hdr = h265 ? 2 : 1;
            u32 fragMax = h265 ? 1449 : 1390;
            u8 buf[3 + 1449];
            u32 pos = hdr;
            bool firstFrag = true;
            while (pos < len) {
                u32 take = len - pos < fragMax ? len - pos : fragMax;
                bool lastFrag = pos + take >= len;
                u32 at;
                if (h265) {
                    // H.265 has a two byte NAL header with the type in bits 1 to 6 of the first
                    // byte. Type 49 marks a fragment, and the real type moves to the third byte. A
                    // unit starting 0x26 0x01, type 19, gives 0x62 0x01 and then 0x93, 0x13 or
                    // 0x53 for the first, a middle or the last fragment.
                    buf[0] = static_cast<u8>((nal[0] & 0x81) | (49 << 1));
                    buf[1] = nal[1];
                    buf[2] = static_cast<u8>(((nal[0] >> 1) & 0x3F) | (firstFrag ? 0x80 : 0) | (lastFrag ? 0x40 : 0));
                    at = 3;
                } else {
                    // SVAC has the type in bits 2 to 5 of a single header byte. It is replaced by
                    // 14 there, while the second byte keeps the real type in the same bits and
                    // adds the start and end flags.
                    buf[0] = static_cast<u8>((nal[0] & ~0x3C) | (14 << 2));
                    buf[1] = static_cast<u8>((nal[0] & 0x3C) | (firstFrag ? 0x80 : 0) | (lastFrag ? 0x40 : 0));
                    at = 2;
                }
                memcpy(buf + at, nal + pos, take);
                TRtpPack p{};
                p.m_byPayload = m_byMediaType;
                p.m_dwTimeStamp = m_dwRtpTs;
                if (!h265) {
                    p.m_byExtence = 1;
                    p.m_nExSize = 3;
                    p.m_pExData = ext;
                }
                p.m_byMark = lastNal && lastFrag;
                p.m_pRealData = buf;
                p.m_nRealSize = static_cast<s32>(take + at);
                if (WritePack(p, h265 ? 1 : 0, false) != 0) {
                    if (h265) MN_TRACE(220, "[SendOneH265Pack_LongSlice]write to buff failed!\n");
                    break;
                }
                pos += take;
                firstFrag = false;
            }
        }
        if (lastNal) break;
        start = end + scLen;
    }
    return 0;
}

// Forwards a packet received elsewhere, directly and without enciphering or relabelling it here.
// With bSend off nothing happens and the call succeeds, even for a null packet.
u16 CVxvNetSnd::SendRtpPack(TRtpPack* p, BOOL32 bKeepHeader, BOOL32 bSend) {
    if (!m_pcRtp || !m_pcRtcp) return ERROR_SND_NOCREATE;
    if (!bSend) return 0;
    if (!p) return ERROR_SND_PARAM;
    u16 rc;
    if (bKeepHeader) {
        rc = m_pcRtp->Write(p, 1, 1);
    } else {
        // The packet gets a new sequence number, so a break in the incoming numbers is passed on
        // by skipping one, whatever its size: 10 followed by 14 skips a single number. The cast
        // makes 0 the successor of 65535.
        if (m_bHaveForwarded && p->m_wSequence != static_cast<u16>(m_wLastForwardSeq + 1)) m_pcRtp->SkipSequence();
        rc = m_pcRtp->Write(p, 1, 0);
        m_bHaveForwarded = true;
        m_wLastForwardSeq = p->m_wSequence;
    }
    if (rc)
        ++m_tStats.m_dwFrameLoseNum;
    else
        ++m_tStats.m_dwPackSendNum;
    return rc;
}

u16 CVxvNetSnd::SendRtcpReport() {
    if (!m_pcRtp || !m_pcRtcp) return ERROR_SND_NOCREATE;
    return m_pcRtcp->SendReport();
}

u16 CVxvNetSnd::GetStatus(TSndStatus* p) const {
    if (!p) return ERROR_SND_PARAM;
    *p = m_tStatus;
    // The counter is read afresh because ResetFrameId and SelfTestSend move it without updating
    // the status.
    p->m_dwFrameID = m_dwFrameId;
    return 0;
}

u16 CVxvNetSnd::GetStatistics(TSndStatistics* p) const {
    if (!p) return ERROR_SND_PARAM;
    *p = m_tStats;
    return 0;
}

u16 CVxvNetSnd::GetAdvancedSndInfo(TAdvancedSndInfo* p) const {
    if (!p) return ERROR_SND_PARAM;
    memset(p, 0, sizeof *p);
    p->m_dwMaxPackNum = m_dwPacksPerFrame;
    p->m_bRepeatSend = m_bRepeat;
    p->m_wBufTimeSpan = m_wBufTimeSpan;
    p->m_byLocalActivePT = m_byLocalActivePT;
    p->m_bEncryption = m_tKey.IsSet();
    // Reports the cipher of the key. 0 is also the value for DES, so this field means something
    // only together with m_bEncryption.
    p->m_byEncryptMode = m_tKey.IsSet() ? m_tKey.byCipher : 0;
    p->m_wKeySize = static_cast<u16>(m_tKey.key.size());
    return 0;
}

// Sends nSndNum frames of nFrameLen bytes, one every nSpan milliseconds, and only while the
// self-test switch is on. It goes straight to Packetise, as Send discards frames in that mode, and
// so has to set the frame ID and both timestamps itself.
u16 CVxvNetSnd::SelfTestSend(s32 nFrameLen, s32 nSndNum, s32 nSpan) {
    if (!g_tMnSwitch.bSelfTestSend) return 0;
    if (!m_pcRtp || !m_pcRtcp) return ERROR_SND_NOCREATE;
    if (nFrameLen < 0 || static_cast<u32>(nFrameLen) > m_dwMaxFrameSize) return ERROR_SND_PARAM;
    std::vector<u8> buf(m_dwMaxFrameSize, 0);
    if (nFrameLen >= 4 &&
        (m_byMediaType == MEDIA_TYPE_H264 || m_byMediaType == MEDIA_TYPE_H265 || m_byMediaType == MEDIA_TYPE_SVAC)) {
        buf[3] = 1;
        buf[4] = 0x41;
    }
    for (s32 i = 0; i < nSndNum; ++i) {
        u32 t0 = mnos::TickMs();
        TFrameHdr f{};
        f.m_byMediaType = m_byMediaType;
        f.m_pData = buf.data();
        f.m_dwDataSize = static_cast<u32>(nFrameLen);
        f.m_byFrameRate = m_byFrameRate;
        f.m_dwTimeStamp = static_cast<u32>(i) * 3600;
        ++m_dwFrameId;
        m_dwRtpTs = f.m_dwTimeStamp;
        m_dwFrameTs = f.m_dwTimeStamp;
        Packetise(&f);
        u32 spent = mnos::TickMs() - t0;
        // Sleeps for what is left of the interval after the sending. A frame that took longer is
        // followed by the next at once, and the lost time is not made up.
        if (nSpan > 0 && spent < static_cast<u32>(nSpan)) mnos::SleepMs(static_cast<u32>(nSpan) - spent);
    }
    return 0;
}
