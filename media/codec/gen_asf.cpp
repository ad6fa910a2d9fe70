/*
 * Rebuilds frames from the RTP packets of two streams and delivers them merged by time stamp.
 * InputPacket puts the file's time stamp into each packet and feeds the stream's CFrameRecv, which
 * calls RecvFrame with the finished frame. RecvFrame checks the format, stores the frame in the
 * stream's ring and lets ReadFrames hand out what Choose allows. Init must come first, as it sets
 * the callback and creates rings and receivers.
 */
#include "media/codec/gen_asf.h"

#include <cstring>
#include <new>

#include "media/codec/codec_log.h"
#include "media/transport/payload_types.h"

namespace {

enum : int { kChangeType = 0, kChangeSize = 1, kChangeAudio = 2 };

u32 BigEndian32(const u8* p) { return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | p[3]; }

void PutBigEndian32(u8* p, u32 v) {
    p[0] = u8(v >> 24);
    p[1] = u8(v >> 16);
    p[2] = u8(v >> 8);
    p[3] = u8(v);
}

constexpr u32 kRtpTsOffset = 4;
constexpr u32 kRtpLeast = 8;

}  // namespace

// For an unsupported type *pbAudio is left unwritten, so callers must look at the result first.
u16 CGenAsf::JdgAudio(u8 byType, BOOL32* pbAudio) {
    switch (PayloadAsfKind(byType)) {
        case PT_KIND_AUDIO: return *pbAudio = 1, 0;
        case PT_KIND_VIDEO: return *pbAudio = 0, 0;
        case PT_KIND_NONE: break;
    }
    DecPrintf(0, "JdgAudio unsupport mediatype : %d\n", byType);
    return U2A_ERR_MEDIA_TYPE;
}

CGenAsf::CGenAsf() = default;
CGenAsf::~CGenAsf() { Close(); }

// Drops buffers, receivers and time stamps but keeps the read buffer, callback and formats. Init
// relies on this both to start afresh and to undo a failed start.
void CGenAsf::Close() {
    for (auto& b : m_acBuff) b.Clear();
    for (auto& r : m_apcRecv) {
        if (r) r->Reset();
        r.reset();
    }
    std::memset(m_adwLastRtpTs, 0, sizeof m_adwLastRtpTs);
    std::memset(m_adwReplaceTs, 0, sizeof m_adwReplaceTs);
    m_abSeen[0] = m_abSeen[1] = false;
    m_bDropBase = false;
}

u16 CGenAsf::Init(PFRAMEPROC pfCallback, uintptr_t dwContext) {
    if (!pfCallback) return U2A_ERR_PARAM;
    if (!m_pbyRead) {
        m_pbyRead.reset(new (std::nothrow) u8[kReadBuffBytes]);
        if (!m_pbyRead) {
            DecPrintf(0, "[CGenAsf] fatal err, can not malloc read buf\n");
            return U2A_ERR_NO_MEMORY;
        }
    }
    Close();
    m_pfCallback = pfCallback;
    m_dwContext = dwContext;
    // 255 and 0xFFFF mean that no format has been seen yet; RecvFrame tests the types for 255.
    m_byVideoType = 255;
    m_wWidth = m_wHeight = 0xFFFF;
    m_byAudioType = 255;
    m_byAudioMode = 0;
    m_bStopped = false;
    for (auto& b : m_acBuff)
        if (const u16 rc = b.Allocate(kFrameBuffBytes)) {
            Close();
            return U2A_ERR_NO_MEMORY;
        }
    for (u8 i = 0; i < 2; ++i) {
        m_apcRecv[i].reset(new (std::nothrow) CFrameRecv);
        if (!m_apcRecv[i]) {
            DecPrintf(0, "udp2asf: new cframerecv fail\n");
            Close();
            return U2A_ERR_NO_MEMORY;
        }
        // The index given here comes back as byIndex in RecvFrame and so ties receiver i to ring
        // i.
        if (const u16 rc = m_apcRecv[i]->Create(this, i)) {
            DecPrintf(0, "udp2asf: frame recv create fail: %d\n", rc);
            Close();
            return rc;
        }
    }
    return 0;
}

u16 CGenAsf::InputPacket(u8* pbyPacket, u32 dwLen, u32 dwTimeStamp, u32 dwSpare, u8 byIndex) {
    // Only the low 16 bits count: a length of 65536 becomes 0 and is refused.
    dwLen &= 0xFFFF;
    if (!pbyPacket || byIndex > 1 || dwLen == 0) return U2A_ERR_PARAM;
    // Too short to carry an RTP time stamp: medianet drops it anyway.
    if (dwLen >= kRtpLeast) {
        const u32 rtpTs = BigEndian32(pbyPacket + kRtpTsOffset);
        // Packets of one frame share an RTP time stamp and must keep sharing one, so a new file
        // time is taken only when the RTP value changes. RTP stamps 9000, 9000, 12600 with file
        // times 40, 41, 80 go out as 40, 40, 80.
        if (rtpTs != m_adwLastRtpTs[byIndex]) {
            m_adwLastRtpTs[byIndex] = rtpTs;
            m_adwReplaceTs[byIndex] = dwTimeStamp;
            m_adwSpare[byIndex] = dwSpare;
        }
        // Written in place, so the caller's packet is changed.
        PutBigEndian32(pbyPacket + kRtpTsOffset, m_adwReplaceTs[byIndex]);
    }
    if (!m_apcRecv[byIndex]) return U2A_ERR_NOT_CREATED;
    const u16 rc = m_apcRecv[byIndex]->Input(pbyPacket, dwLen);
    if (rc) DecPrintf(0, "udp2asf: input upd fail: %d\n", rc);
    return rc;
}

u16 CGenAsf::RecvFrame(TFrameHdr* f, u8 byIndex) {
    if (byIndex > 1 || !f) return U2A_ERR_PARAM;
    if (m_bStopped) return U2A_ERR_STOPPED;
    // The first frame of either stream sets the base, even if it is refused below. The base serves
    // only the logged drop time.
    if (!m_bDropBase) {
        m_bDropBase = true;
        m_dwDropBase = f->m_dwTimeStamp;
    }
    BOOL32 audio = 0;
    if (const u16 rc = JdgAudio(f->m_byMediaType, &audio)) return rc;
    // Nothing is accepted before the first video key frame, audio included.
    if (m_byVideoType == 255) {
        if (audio || !f->m_bKeyFrame) {
            DecPrintf(0, "wait key frame\n");
            return U2A_ERR_WAIT_KEY;
        }
        m_byVideoType = f->m_byMediaType;
        m_wWidth = f->m_wVideoWidth;
        m_wHeight = f->m_wVideoHeight;
        u32 drop = 0;
        if (f->m_dwTimeStamp < m_dwDropBase)
            DecPrintf(0, "TimeStamp:%u < DropTime:%u\n", f->m_dwTimeStamp, m_dwDropBase);
        else
            drop = f->m_dwTimeStamp - m_dwDropBase;
        DecPrintf(0, "[udp2asf]:svr DropTime:%u\n", drop / 1000);
    } else if (!audio) {
        // A new video type costs this frame but does not stop the converter. A key frame sets the
        // new format at once; otherwise the type returns to 255 and a key frame is awaited.
        if (f->m_byMediaType != m_byVideoType) {
            DecPrintf(0, "[udp2asf]media type changed ,reason:%d\n", kChangeType);
            if (f->m_bKeyFrame) {
                m_byVideoType = f->m_byMediaType;
                m_wWidth = f->m_wVideoWidth;
                m_wHeight = f->m_wVideoHeight;
            } else {
                m_byVideoType = 255;
                m_wWidth = m_wHeight = 0xFFFF;
            }
            return U2A_ERR_STOPPED;
        }
        if (f->m_wVideoWidth != m_wWidth || f->m_wVideoHeight != m_wHeight) {
            DecPrintf(0, "[udp2asf]media type changed ,reason:%d\n", kChangeSize);
            m_wWidth = f->m_wVideoWidth;
            m_wHeight = f->m_wVideoHeight;
            // Unlike a type change, a new size stops the converter until the next Init. Frames
            // already buffered can still be fetched with Flush.
            m_bStopped = true;
            return U2A_ERR_STOPPED;
        }
    }
    if (audio) {
        if (m_byAudioType == 255) {
            m_byAudioType = f->m_byMediaType;
            m_byAudioMode = f->m_byAudioMode;
            DecPrintf(0, "[RecvFrame] MediaType : %d, AudioMode : %d\n", m_byAudioType, m_byAudioMode);
        } else if (f->m_byMediaType != m_byAudioType || f->m_byAudioMode != m_byAudioMode) {
            DecPrintf(0, "[udp2asf]media type changed ,reason:%d\n", kChangeAudio);
            m_byAudioType = f->m_byMediaType;
            m_byAudioMode = f->m_byAudioMode;
            m_bStopped = true;
            return U2A_ERR_AUDIO_CHANGED;
        }
    }
    // A record the read buffer cannot take would stay at the front of its ring for good.
    if (u64(sizeof(TFrameHdr)) + f->m_dwDataSize > kReadBuffBytes) {
        DecPrintf(0, "udp2asf: frame of %u bytes too large, dropped\n", f->m_dwDataSize);
        return U2A_ERR_PARAM;
    }
    if (const u16 rc = m_acBuff[byIndex].Write(f, sizeof(TFrameHdr), f->m_pData, f->m_dwDataSize)) {
        DecPrintf(0, "udp2asf: recv buff write fail:%d\n", rc);
        return rc;
    }
    // From now on the other stream's frames may have to wait for this one; see Choose.
    m_abSeen[byIndex] = true;
    return ReadFrames(false);
}

// Takes the older front frame, stream 0 on a tie. With 100 and 120 in ring 0 and 110 in ring 1,
// 100 and 110 come out; 120 then waits, because stream 1 may still send something earlier.
int CGenAsf::Choose(bool bFlush) {
    u32 ts[2];
    bool empty = false;
    for (int i = 0; i < 2; ++i) {
        ts[i] = m_acBuff[i].PeekTimeStamp();
        if (m_acBuff[i].Count() == 0) {
            empty = true;
            continue;
        }
        // A ring short of space is read regardless of time order, so that a silent partner does
        // not leave it to fill up.
        if (m_acBuff[i].FreeSpace() < kLowSpace) return i;
    }
    const bool has0 = m_acBuff[0].Count() != 0, has1 = m_acBuff[1].Count() != 0;
    if (!has0 && !has1) return -1;
    // A stream whose partner has never sent a frame, or the rest at the end of the input,
    // comes out at once.
    if (empty) {
        const int full = has0 ? 0 : 1;
        if (bFlush || !m_abSeen[1 - full]) return full;
        return -1;
    }
    return ts[0] <= ts[1] ? 0 : 1;
}

// Every frame passes through the one read buffer, so the header and data given to the callback
// hold only until it returns.
u16 CGenAsf::ReadFrames(bool bFlush) {
    for (;;) {
        const int i = Choose(bFlush);
        if (i < 0) return 0;  // nothing to deliver for now
        // Set anew each round, because Release takes the capacity here and leaves the record's
        // size.
        u32 len = kReadBuffBytes;
        if (const u16 rc = m_acBuff[i].Release(m_pbyRead.get(), &len)) {
            DecPrintf(0, "udp2asf: recv buff read fail:%d\n", rc);
            return rc;
        }
        // A shorter record would make the size subtraction below wrap.
        if (len < sizeof(TFrameHdr)) continue;
        auto* hdr = reinterpret_cast<TFrameHdr*>(m_pbyRead.get());
        // The stored pointer still refers to the receiver's memory, so it is set to the copy
        // behind the header.
        hdr->m_pData = m_pbyRead.get() + sizeof(TFrameHdr);
        hdr->m_dwDataSize = len - u32(sizeof(TFrameHdr));
        if (m_pfCallback) m_pfCallback(hdr, m_dwContext);
    }
}

u16 CGenAsf::Flush() { return ReadFrames(true); }
