// Packet checks, header parsing and the frame assembly per payload type of the receive engine.
#include <arpa/inet.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "media/transport/bit_stream.h"
#include "media/transport/jpeg_header.h"
#include "media/transport/net_debug.h"
#include "media/transport/net_globals.h"
#include "media/transport/net_rcv.h"

namespace {
// Bytes kept free ahead of the frame data in m_vFrameBuf. The packet tables of H.261 and H.263 are
// written there, directly in front of the frame, so this must stay at least as large as
// kH263Table.
constexpr u32 kHeadroom = 3088;
// One count word and 32 entries of three words: 4 + 32 * 12 = 388.
constexpr u32 kH261Table = 388;
constexpr u32 kH263Table = 3076;

// Copies at most max bytes of a NAL payload with emulation-prevention bytes removed.
u32 Unescape(const u8* in, s32 n, u8* out, u32 max) {
    u32 o = 0;
    int zeros = 0;
    for (s32 i = 0; i < n && o < max; ++i) {
        // Same removal rule as in the elementary-stream probes, but limited by max so that a
        // header parse needs only a small stack buffer.
        if (zeros >= 2 && in[i] == 3) {
            zeros = 0;
            continue;
        }
        // The zeros of that start code were copied before it was recognised and stay in the
        // output.
        if (zeros >= 2 && in[i] == 1 && i >= 2) break;  // a following start code
        zeros = in[i] == 0 ? zeros + 1 : 0;
        out[o++] = in[i];
    }
    return o;
}

// Milliseconds of the steady clock cut to 32 bits. Only differences are meaningful, and unsigned
// subtraction keeps them right across a wrap.
u32 NowMsLocal() {
    using namespace std::chrono;
    return static_cast<u32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

// Takes one NAL unit without its start code and updates m_tH264. Empty input and unit types it has
// no use for count as success; false is returned only for a value out of range.
bool CVxvNetRcv::ParseH264(const u8* p, s32 n) {
    if (n < 1) return true;
    u32 type = p[0] & 0x1F;
    const u8* d = p + 1;
    s32 len = n - 1;
    if (type == 28) {
        // Only the first fragment (start flag 0x80) carries the beginning of the unit; later
        // fragments hold nothing to parse and pass as good.
        if (n < 2 || !(p[1] & 0x80)) return true;
        type = p[1] & 0x1F;
        d = p + 2;
        len = n - 2;
    }
    u8 buf[256];
    // 256 bytes are enough to reach the fields used here. When the unit is shorter, the reader
    // supplies 0 bits instead of running past the buffer.
    u32 ulen = Unescape(d, len, buf, sizeof buf);
    TBitReader r;
    InitBitReader(&r, buf, ulen);
    if (type == 1 || type == 5) {
        u16 mb = 0, st = 0;
        ReadSliceStart(&r, &mb, &st);
        // ReadSliceStart has already folded types above 4 down by 5, so this test covers 2 and 7
        // alike.
        if (st == 2) m_tH264.key = 1;
    } else if (type == 7) {
        u32 profile = ReadBits(&r, 8);
        ReadBits(&r, 8);
        ReadBits(&r, 8);
        ReadUe(&r);
        if (profile == 100) {
            if (ReadUe(&r) == 3) ReadBits(&r, 1);
            ReadUe(&r);
            ReadUe(&r);
            ReadBits(&r, 1);
            if (ReadBits(&r, 1)) {
                for (int i = 0; i < 8; ++i) {
                    if (!ReadBits(&r, 1)) continue;
                    int size = i < 6 ? 16 : 64, last = 8, next = 8;
                    // The reader position also ends the loop, so a damaged set does not spin
                    // through all lists on made-up zero bits.
                    for (int j = 0; j < size && r.pCur < r.pEnd; ++j) {
                        if (next) next = (last + ReadSe(&r) + 256) % 256;
                        last = next ? next : last;
                    }
                }
            }
        }
        ReadUe(&r);
        u32 poc = ReadUe(&r);
        if (poc == 0) {
            ReadUe(&r);
        } else if (poc == 1) {
            ReadBits(&r, 1);
            ReadSe(&r);
            ReadSe(&r);
            u32 cycle = ReadUe(&r);
            // Limits the loop below, since the count comes straight from the network.
            if (cycle > 255) return false;
            for (u32 i = 0; i < cycle; ++i) ReadSe(&r);
        }
        ReadUe(&r);
        ReadBits(&r, 1);
        u32 w = ReadUe(&r), h = ReadUe(&r);
        u32 fmo = ReadBits(&r, 1);
        if (!fmo) ReadBits(&r, 1);
        ReadBits(&r, 1);
        u32 l = 0, rr = 0, t = 0, b = 0;
        if (ReadBits(&r, 1)) {
            l = ReadUe(&r);
            rr = ReadUe(&r);
            t = ReadUe(&r);
            b = ReadUe(&r);
        }
        ReadBits(&r, 1);
        // Counted wide: a damaged set may give sizes and crops no 32-bit count holds.
        const int64_t width = 16 * (int64_t(w) + 1) - 2 * (int64_t(l) + rr);
        // A crop step is two lines for frame coding and four for field coding. With h = 33, fmo =
        // 0 and b = 2 this is 16 * 34 * 2 - 2 * 4 = 1080.
        const int64_t height = 16 * (int64_t(h) + 1) * (2 - int64_t(fmo)) - (int64_t(t) + b) * (4 - 2 * int64_t(fmo));
        m_tH264.width = static_cast<u16>(width > 0 ? width : 0);
        m_tH264.height = static_cast<u16>(height > 0 ? height : 0);
        m_tH264.sps = 1;
    } else if (type == 8) {
        ReadUe(&r);
        ReadUe(&r);
        ReadBits(&r, 1);
        ReadBits(&r, 1);
        if (ReadUe(&r) > 8) return false;
        m_tH264.pps = 1;
    }
    return true;
}

// Same task as ParseH264 for units with a two-byte header, except that a unit too short for that
// header is refused.
bool CVxvNetRcv::ParseH265Head(const u8* p, s32 n) {
    if (n < 2) {
        MN_TRACE(1, "[ParseH265Head] nalu length too small\n");
        return false;
    }
    u32 type = (p[0] >> 1) & 0x3F;
    const u8* d = p + 2;
    s32 len = n - 2;
    if (type == 49) {
        // In a fragmentation unit the third byte holds the start flag and the real type; without
        // the start flag there is no header to read.
        if (n < 3 || !(p[2] & 0x80)) return true;
        type = p[2] & 0x3F;
        d = p + 3;
        len = n - 3;
    }
    u8 buf[30];
    u32 ulen = Unescape(d, len, buf, sizeof buf);
    TBitReader r;
    InitBitReader(&r, buf, ulen);
    if (type == 1 || type == 19) {
        TH265PicGeometry g{m_tH265.width, m_tH265.height, m_tH265.ctbSize};
        TH265SliceStart s{};
        ReadH265SliceStart(&r, &s, &g, type);
        // ctbSize stays 0 until a sequence set was parsed, and the slice header cannot be placed
        // without the picture geometry, so no key frame is reported before that.
        if (g.dwCtbSize && s.wSliceType == 2) m_tH265.key = 1;
    } else if (type == 33) {
        ReadBits(&r, 4);
        u32 maxSub = ReadBits(&r, 3);
        ReadBits(&r, 1);
        // 88 bits of general profile data and 8 bits of level.
        SkipBits(&r, 96);
        u32 prof[8]{}, lev[8]{};
        for (u32 i = 0; i < maxSub && i < 8; ++i) {
            prof[i] = ReadBits(&r, 1);
            lev[i] = ReadBits(&r, 1);
        }
        if (maxSub > 0)
            for (u32 i = maxSub; i < 8; ++i) ReadBits(&r, 2);
        for (u32 i = 0; i < maxSub && i < 8; ++i) {
            if (prof[i]) SkipBits(&r, 88);
            if (lev[i]) SkipBits(&r, 8);
        }
        ReadUe(&r);
        u32 chroma = ReadUe(&r);
        if (chroma == 3) ReadBits(&r, 1);
        u32 w = ReadUe(&r), h = ReadUe(&r);
        if (ReadBits(&r, 1)) {
            u32 l = ReadUe(&r), rr = ReadUe(&r), t = ReadUe(&r), b = ReadUe(&r);
            w -= 2 * (l + rr);
            h -= 2 * (t + b);
        }
        ReadUe(&r);
        ReadUe(&r);
        u32 log2Poc = ReadUe(&r);
        (void)log2Poc;
        u32 subInfo = ReadBits(&r, 1);
        // The three values come once per sub-layer when the flag is set, otherwise a single time,
        // which starting at maxSub achieves.
        for (u32 i = subInfo ? 0 : maxSub; i <= maxSub; ++i) {
            ReadUe(&r);
            ReadUe(&r);
            ReadUe(&r);
        }
        u32 minCb = ReadUe(&r), diff = ReadUe(&r);
        m_tH265.width = static_cast<u16>(w);
        m_tH265.height = static_cast<u16>(h);
        // The size exponent is the sum of both codes plus 3: minCb = 0 and diff = 3 give 1 << 6 =
        // 64. A sum of 8 or more, possible only in a damaged set, falls back to 64.
        m_tH265.ctbSize = (minCb + diff + 3) < 8 ? 1u << (minCb + diff + 3) : 64;
        m_tH265.sps = 1;
    } else if (type == 34) {
        m_tH265.pps = 1;
    }
    return true;
}

bool CVxvNetRcv::ParseSvac(const u8* p, s32 n) {
    if (n < 1) return true;
    u32 type = (p[0] >> 2) & 0x0F;
    const u8* d = p + 1;
    s32 len = n - 1;
    if (type == 14) {
        if (n < 2 || !(p[1] & 0x80)) return true;
        // The fragment byte keeps the type in the same bits as the unit header, 2 to 5, so the
        // same shift works for both.
        type = (p[1] >> 2) & 0x0F;
        d = p + 2;
        len = n - 2;
    }
    u8 buf[30];
    u32 ulen = Unescape(d, len, buf, sizeof buf);
    TBitReader r;
    InitBitReader(&r, buf, ulen);
    if (type == 1 || type == 2) {
        ReadUe(&r);
        ReadBits(&r, 8);
        if (type == 2) ReadUe(&r);
        // The field bits exist only when the last sequence set had the flag at 0; the short
        // circuit leaves the reader in place otherwise.
        if (m_tSvac.frameMbsOnly == 0 && ReadBits(&r, 1)) ReadBits(&r, 1);
        ReadUe(&r);
        if (ReadUe(&r) == 2) m_tSvac.key = 1;
    } else if (type == 7) {
        ReadBits(&r, 8);
        ReadBits(&r, 8);
        ReadUe(&r);
        ReadBits(&r, 2);
        ReadUe(&r);
        ReadUe(&r);
        u32 w = ReadUe(&r), h = ReadUe(&r);
        u32 fmo = ReadBits(&r, 1);
        m_tSvac.frameMbsOnly = fmo;
        m_tSvac.width = static_cast<u16>(16 * (w + 1));
        m_tSvac.height = static_cast<u16>(16 * (h + 1) * (2 - fmo));
        m_tSvac.sps = 1;
    } else if (type == 8) {
        m_tSvac.pps = 1;
    }
    return true;
}

// Finds the first four-byte start code in the packet, then cuts at each three-byte prefix and
// hands every piece to ParseH264. Parse failures are ignored here, because the caller accepts
// program-stream packets whatever they hold.
void CVxvNetRcv::ParsePsPayload(const u8* p, s32 n) {
    if (n < 8) return;
    s32 i = 0;
    while (i + 4 <= n && !(p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 0 && p[i + 3] == 1)) ++i;
    if (i + 4 > n) return;
    i += 4;
    while (i < n) {
        s32 j = i;
        while (j + 3 <= n && !(p[j] == 0 && p[j + 1] == 0 && p[j + 2] == 1)) ++j;
        // The last piece has no prefix behind it and runs to the end of the packet; i then passes
        // n and the loop ends.
        if (j + 3 > n) j = n;
        ParseH264(p + i, j - i);
        i = j + 3;
    }
}

namespace {
// A header parse's result, traced when it failed.
bool Parsed(bool ok, const char* failure) {
    if (!ok) MN_TRACE(1, "%s", failure);
    return ok;
}
}  // namespace

// Video packets with a payload header or NAL units: the header is checked and parsed.
bool CVxvNetRcv::CheckH26XPack(Branch br, TRtpPack* p) {
    const u8* d = p->m_pRealData;
    s32 n = p->m_nRealSize;
    switch (br) {
        case RCV_H261: return n >= 4;
        case RCV_H263:
            if (n < 4) return false;
            // The top two bits choose the header mode: 0 is A with 4 bytes, 2 is B with 8 and 3 is
            // C with 12. The value 1 is refused.
            if ((d[0] >> 6) == 1) {
                MN_TRACE(12, "[CheckH26XPack] h.263 dwHeaderLen:%d, Not A&B&C MODE  \n", 0);
                return false;
            }
            return n >= ((d[0] >> 6) == 0 ? 4 : (d[0] >> 6) == 2 ? 8 : 12);
        case RCV_H263P: return n >= 2 && (d[0] >> 3) == 0;
        case RCV_PS:
            // The key flag is cleared for each packet, so it describes this packet alone, while
            // the parameter-set flags and the size carry over from earlier packets.
            m_tH264.key = 0;
            ParsePsPayload(d, n);
            return true;
        case RCV_H264: m_tH264.key = 0; return Parsed(ParseH264(d, n), "[CheckH26XPack] Parse h.264 Head Error\n");
        case RCV_SVAC: m_tSvac.key = 0; return Parsed(ParseSvac(d, n), "[CheckSVACPack] Parse SVAC Head Error\n");
        case RCV_H265: m_tH265.key = 0; return Parsed(ParseH265Head(d, n), "[CheckH26XPack] Parse h.265 Head Error\n");
        default: return false;
    }
}

// MPEG video: size, extension words and the packet's index within its frame.
bool CVxvNetRcv::CheckMpg4Pack(const TRtpPack* p) const {
    s32 n = p->m_nRealSize;
    u32 words = p->m_byExtence ? static_cast<u32>(p->m_nExSize) : 0;
    // The marked last packet has three extension words, the others one. This comparison must come
    // before the m_pExData reads, as it proves the extension is there. Byte 0 is the packet count
    // of the frame and byte 1 the index, counted from 1.
    return n >= 0 && n <= 1460 && words == (p->m_byMark ? 3u : 1u) && p->m_pExData[1] >= 1 &&
           p->m_pExData[1] <= p->m_pExData[0];
}

// MP3: size, one extension word, the audio mode and the packet's index within its frame.
bool CVxvNetRcv::CheckMp3Pack(const TRtpPack* p) {
    s32 n = p->m_nRealSize;
    if (n < 1 || n > 1392 || !p->m_byExtence || p->m_nExSize != 1) return false;
    m_byAudioMode = p->m_pExData[2];
    return p->m_pExData[1] >= 1 && p->m_pExData[1] <= p->m_pExData[0];
}

// The other audio types: size and the audio mode of the type. *countLost is set for size errors.
bool CVxvNetRcv::CheckG7xxPack(TRtpPack* p, bool* countLost) {
    s32 n = p->m_nRealSize;
    if (n < 1 || n > 1452) {
        *countLost = true;
        return false;
    }
    const TPayloadType* t = PayloadTypeFind(p->m_byPayload);
    // Unknown or refused types are rejected without setting *countLost.
    if (!t || t->audioMode == AUDIO_MODE_REFUSED) return false;
    // G.723.1 frames come in three sizes only.
    if (t->number == MEDIA_TYPE_G7231 && n != 4 && n != 20 && n != 24) return false;
    if (t->audioMode == AUDIO_MODE_FROM_EXT)
        m_byAudioMode = (p->m_byExtence && p->m_nExSize >= 1) ? p->m_pExData[2] : 0;
    else
        m_byAudioMode = t->audioMode;
    // The mode was taken from the original type above, so rewriting the payload number has to come
    // after it.
    if (t->number == MEDIA_TYPE_AACLC_32K) p->m_byPayload = MEDIA_TYPE_AACLC;  // with the 32 kHz mode byte
    if (p->m_byPayload != MEDIA_TYPE_MP3) p->m_byMark = 1;
    return true;
}

// Decides whether a received packet may be stored. *countLost tells the caller which rejections to
// count: any failed check for MPEG video and MP3, only a bad size for other audio, and none for
// the remaining branches.
bool CVxvNetRcv::CheckPacket(Branch br, TRtpPack* p, bool* countLost) {
    *countLost = false;
    switch (br) {
        case RCV_H261:
        case RCV_H263:
        case RCV_H263P:
        case RCV_PS:
        case RCV_H264:
        case RCV_SVAC:
        case RCV_H265: return CheckH26XPack(br, p);
        case RCV_MPEG: *countLost = !CheckMpg4Pack(p); return !*countLost;
        case RCV_MP3: *countLost = !CheckMp3Pack(p); return !*countLost;
        case RCV_JPEG: return p->m_nRealSize > 8;
        case RCV_AUDIO: return CheckG7xxPack(p, countLost);
        default: return false;
    }
}

// Gives the place where the next frame is built: the fixed buffer behind its headroom, or a fresh
// arena block of the largest frame size, remembered in m_pCurBlock until Deliver or a drop clears
// it. Callers must handle null.
u8* CVxvNetRcv::FrameTarget() {
    if (!m_bUseBufList) return m_vFrameBuf.data() + kHeadroom;
    {
        std::lock_guard<std::mutex> g(m_memLock);
        m_pCurBlock = m_tMem.Alloc(m_dwMaxFrameSize);
    }
    if (!m_pCurBlock) {
        MN_TRACE(1, "[PayLoad: %d] port:%d,no free framebuf m_bEnableMemPool=%d\n", m_byLastPT, 0, 1);
        // The lost frame uses up an id, so the receiver of the frames sees a gap in the numbering.
        ++m_dwFrameId;
        return nullptr;
    }
    return m_pCurBlock;
}

// Copies the chained data of a slot behind its first skip bytes. When nothing is left, or the rest
// exceeds cap, it returns 0 without copying, so a packet is not cut to fit.
u32 CVxvNetRcv::ReadSlot(const TPackSlot& s, u8* out, u32 cap, u32 skip) const {
    u32 total = CListBuffMgr::ChainLength(s.data);
    if (skip >= total) return 0;
    if (total - skip > cap) return 0;
    return m_tStore.ReadBuffFrom(s.data, out, skip);
}

// Fills the header fields common to the assembled frames and takes the next frame id. It must run
// before the caller sets time stamp, key flag, rate and size. m_FrmHdr is reused, so a field
// nobody sets keeps its value from the previous frame.
void CVxvNetRcv::CompleteCommon(u8 byType, u8* pData, u32 dwSize) {
    m_FrmHdr.m_byMediaType = byType;
    m_FrmHdr.m_pData = pData;
    m_FrmHdr.m_dwDataSize = dwSize;
    m_FrmHdr.m_dwSSRC = m_dwLastSSRC;
    m_FrmHdr.m_dwFrameID = ++m_dwFrameId;
    m_FrmHdr.m_byPadSize = 0;
    m_FrmHdr.m_dwReserved = 0;
    memset(m_FrmHdr.m_dwReserved2, 0, sizeof m_FrmHdr.m_dwReserved2);
    m_FrmHdr.m_byStreamID = 0;
    ++m_dwFrameNum;
    m_tStatus.m_dwFrameID = m_dwFrameId;
}

// Hands m_FrmHdr to the callback on the calling thread, then lets go of the arena block. The
// callback is left out when receiving is stopped, none is set or delivery is switched off, but the
// block is settled all the same.
void CVxvNetRcv::Deliver(u32 dwSize) {
    if (m_bRcvStart && m_pfFrame && g_tMnSwitch.bFrameDelivery) {
        u32 start = NowMsLocal();
        g_tMn.dwFrameCbStart = start;
        // The flag reads 1 while the callback runs and 2 after it returned, so a callback that
        // hangs can be seen from outside.
        g_tMn.dwFrameCbFlag = 1;
        m_pfFrame(&m_FrmHdr, m_dwContext);
        u32 spent = NowMsLocal() - start;
        g_tMn.dwFrameCbFlag = 2;
        if (spent > g_tMn.dwFrameCbMax) g_tMn.dwFrameCbMax = spent;
    }
    if (m_bUseBufList && m_pCurBlock) {
        // The pad size was set to 0 when the header was filled, so another value means the
        // callback changed it through the pointer; the block then keeps its full size. Otherwise
        // it shrinks to the data, with a minimum of one byte.
        if (m_FrmHdr.m_byPadSize == 0) {
            std::lock_guard<std::mutex> g(m_memLock);
            m_tMem.ResizeBuff(m_pCurBlock, dwSize ? dwSize : 1);
        }
        m_pCurBlock = nullptr;
    }
}

// Builds the frame held in the slots first to last, both included, with the assembler of the last
// payload type.
void CVxvNetRcv::Assemble(s32 first, s32 last) {
    switch (PayloadAssembler(m_byLastPT)) {
        case ASM_AUDIO: SendFrameAudio(first, last); break;
        case ASM_JPEG: CompagesjpegAndCB(first, last); break;
        case ASM_H261: CompagesH261AndCB(first, last); break;
        case ASM_MPEG4: CompagesMpeg4AndCB(first, last); break;
        case ASM_H263: CompagesH263AndCB(first, last); break;
        case ASM_PS: CompagesPSAndCB(first, last); break;
        case ASM_H263PLUS: CompagesH263PlusAndCB(first, last); break;
        case ASM_AMR: CompagesAmrAndCB(first, last); break;
        case ASM_H264: CompagesH264AndCB(first, last); break;
        case ASM_SVAC: CompagesSvacvAndCB(first, last); break;
        case ASM_H265: CompagesH265AndCB(first, last); break;
        case ASM_NONE: break;
    }
}

void CVxvNetRcv::CompagesH264AndCB(s32 first, s32 last) { CompagesH26XAndCB(first, last, 0); }
void CVxvNetRcv::CompagesH265AndCB(s32 first, s32 last) { CompagesH26XAndCB(first, last, 1); }
void CVxvNetRcv::CompagesSvacvAndCB(s32 first, s32 last) { CompagesH26XAndCB(first, last, 2); }

// NAL units behind start codes, fragmentation units joined. kind 0 H.264 (FU-A 28), 1 H.265
// (FU 49), 2 SVAC (FU 14).
void CVxvNetRcv::CompagesH26XAndCB(s32 first, s32 last, int kind) {
    u8* out = FrameTarget();
    if (!out) return;
    u32 cap = m_dwMaxFrameSize;
    u32 pos = 0;
    bool inFu = false;
    BOOL32 key = 0;
    // Packets are copied here first because their leading bytes decide what goes into the frame
    // and in which form.
    u8 tmp[8192];
    // The end test sits at the bottom of the loop, so a frame of one packet, where first equals
    // last, is still handled once.
    for (s32 w = first;; w = Next(w)) {
        const TPackSlot& s = m_vSlots[static_cast<size_t>(w)];
        if (s.used) {
            if (pos + 1500 >= cap) {
                mnos::Print("[medianet] rcv frame larger than %d bytes, discard!\n", cap);
                m_pCurBlock = nullptr;
                return;
            }
            // One key packet makes the whole frame a key frame.
            key |= s.key;
            u32 n = ReadSlot(s, tmp, sizeof tmp);
            if (n > 0) {
                u32 type = kind == 0 ? (tmp[0] & 0x1F) : kind == 1 ? ((tmp[0] >> 1) & 0x3F) : ((tmp[0] >> 2) & 0x0F);
                u32 fuType = kind == 0 ? 28 : kind == 1 ? 49 : 14;
                u32 fuHdrAt = kind == 1 ? 2 : 1;
                // A complete unit is copied unchanged behind a start code. It also closes an open
                // fragmentation unit, so later fragments of that one are ignored.
                if (type != fuType) {
                    if (pos + 4 + n > cap) {
                        MN_TRACE(1, "CompagesH264AndCB ReadBuff failed , Discard Frame TimeStamp = %d!\n", s.ts);
                        m_pCurBlock = nullptr;
                        return;
                    }
                    static const u8 sc[4] = {0, 0, 0, 1};
                    memcpy(out + pos, sc, 4);
                    memcpy(out + pos + 4, tmp, n);
                    pos += 4 + n;
                    inFu = false;
                } else if (n > fuHdrAt) {
                    u8 fu = tmp[fuHdrAt];
                    u32 skip = fuHdrAt + 1;
                    if (fu & 0x80) {
                        // Room for the start code (4 bytes), a rebuilt header of up to 2 bytes and
                        // the payload.
                        if (pos + 6 + n > cap) {
                            m_pCurBlock = nullptr;
                            return;
                        }
                        static const u8 sc[4] = {0, 0, 0, 1};
                        memcpy(out + pos, sc, 4);
                        pos += 4;
                        if (kind == 0) {
                            // Rebuilds the header from the indicator's upper bits and the
                            // fragment's type: 0x7C with 0x85 gives 0x60 | 0x05 = 0x65.
                            out[pos++] = static_cast<u8>((tmp[0] & 0xE0) | (fu & 0x1F));
                        } else if (kind == 1) {
                            // The type moves back to bits 1 to 6: fragment byte 0x93 holds type
                            // 19, which becomes 0x26. The second header byte is taken over as it
                            // is.
                            out[pos++] = static_cast<u8>((tmp[0] & 0x81) | ((fu & 0x3F) << 1));
                            out[pos++] = tmp[1];
                        } else {
                            out[pos++] = static_cast<u8>((tmp[0] & ~0x3C) | (fu & 0x3C));
                        }
                        memcpy(out + pos, tmp + skip, n - skip);
                        pos += n - skip;
                        inFu = true;
                    } else if (inFu) {
                        if (pos + n > cap) {
                            m_pCurBlock = nullptr;
                            return;
                        }
                        // Reached only while a unit is open. Fragments whose start was lost are
                        // dropped, since they would have no header or start code in front.
                        memcpy(out + pos, tmp + skip, n - skip);
                        pos += n - skip;
                    }
                    if (fu & 0x40) inFu = false;
                } else if (kind == 1) {
                    MN_TRACE(9, "ReadBuff2 return 0\n");
                }
            }
        }
        if (w == last) break;
    }
    const TPackSlot& f = m_vSlots[static_cast<size_t>(first)];
    // Size, rate and parameter-set flags come from the last slot, which knows the sets that
    // arrived during the frame; the first slot stands in when the last one is empty.
    const TPackSlot& l = m_vSlots[static_cast<size_t>(last)].used ? m_vSlots[static_cast<size_t>(last)] : f;
    u8 type = m_byLastPT;
    CompleteCommon(type, out, pos);
    m_FrmHdr.m_dwTimeStamp = kind == 0 ? f.ts : f.keyTs;
    m_FrmHdr.m_byFrameRate = (kind != 1 && l.frameRate == 0) ? 25 : l.frameRate;
    m_FrmHdr.m_bKeyFrame = key;
    m_FrmHdr.m_wVideoWidth = l.width;
    m_FrmHdr.m_wVideoHeight = l.height;
    if (kind == 0 && pos > 524288) ++g_dw4KFrameNum;
    // H.264 frames are held back until both parameter sets are known; the other two kinds need
    // only some data. CompleteCommon has already taken an id by now, so a frame held back also
    // leaves a gap.
    bool deliver = kind == 0 ? (l.sps && l.pps) : pos > 0;
    if (!deliver) {
        MN_TRACE(8, "h264 not callback. RcvStart=%d IsValidPPS=%d IsValidSPS=%d\n", int(m_bRcvStart), l.pps, l.sps);
        m_pCurBlock = nullptr;
        return;
    }
    Deliver(pos);
}

void CVxvNetRcv::CompagesH261AndCB(s32 first, s32 last) {
    u8* out = FrameTarget();
    if (!out) return;
    s32* table = reinterpret_cast<s32*>(out - kH261Table);
    if (m_bUseBufList) table = nullptr;  // no headroom in an arena block
    u32 cap = m_dwMaxFrameSize;
    u32 pos = 0, lastEbit = 0, entries = 0;
    u8 tmp[8192];
    BOOL32 intra = 0;
    for (s32 w = first;; w = Next(w)) {
        const TPackSlot& s = m_vSlots[static_cast<size_t>(w)];
        if (s.used) {
            u32 hdr = LoadBe32(s.header);
            u32 n = ReadSlot(s, tmp, sizeof tmp);
            u32 off = pos;
            // When the previous packet ended inside a byte, this packet starts in that same byte.
            // With pos = 100 and lastEbit = 3 it is written from offset 99, keeping the top five
            // bits already there.
            if (n && lastEbit && pos) off = pos - 1;
            // A packet that does not fit ends the loop, and the bytes gathered so far go on as the
            // frame.
            if (off + n > cap) break;
            if (off < pos) {
                out[off] = MergeSharedByte(out[off], tmp[0], lastEbit);
                memcpy(out + off + 1, tmp + 1, n - 1);
            } else {
                memcpy(out + off, tmp, n);
            }
            if (table && entries < 32) {
                // Each entry is the packet's header word, its offset in the frame and its length;
                // word 0 of the table takes the entry count after the loop.
                table[1 + 3 * entries] = static_cast<s32>(hdr);
                table[2 + 3 * entries] = static_cast<s32>(off);
                table[3 + 3 * entries] = static_cast<s32>(n);
                ++entries;
            }
            pos = off + n;
            // The unused bit count applies to the next packet's merge, so it is stored only after
            // the current packet was placed.
            lastEbit = (hdr >> 26) & 7;
            intra = (hdr >> 25) & 1;
        }
        if (w == last) break;
    }
    if (table) table[0] = static_cast<s32>(entries);
    u16 width = 0, height = 0;
    if (!GetH261PicInfo(out, pos, &width, &height))
        MN_TRACE(9, "[CompagesH261AndCB] Exception, GetH261PicInfo Err. timestamp=%u\n",
                 m_vSlots[static_cast<size_t>(first)].keyTs);
    // Fills the open bits of the last byte. The stuffing may add up to 11 bytes, so it is done
    // only with that much space behind the data.
    if (lastEbit >= 1 && lastEbit <= 7 && pos > 0 && pos < cap - 11) pos += H261Stuff(out, pos, lastEbit);
    CompleteCommon(MEDIA_TYPE_H261, out, pos);
    // The 90 kHz clock becomes milliseconds: 90000 ticks give 1000.
    m_FrmHdr.m_dwTimeStamp = m_vSlots[static_cast<size_t>(first)].keyTs / 90;
    m_FrmHdr.m_byFrameRate = 25;
    m_FrmHdr.m_bKeyFrame = intra;
    m_FrmHdr.m_wVideoWidth = width;
    m_FrmHdr.m_wVideoHeight = height;
    Deliver(pos);
}

// RFC 2190 packets: bit streams merged at the shared bytes, the table filled until the first
// mode-C packet.
void CVxvNetRcv::CompagesH263AndCB(s32 first, s32 last) {
    u8* out = FrameTarget();
    if (!out) return;
    s32* table = m_bUseBufList ? nullptr : reinterpret_cast<s32*>(out - kH263Table);
    u32 cap = m_dwMaxFrameSize;
    u32 pos = 0, lastEbit = 0, entries = 0;
    bool modeC = false, lastModeC = false;
    u8 tmp[8192];
    for (s32 w = first;; w = Next(w)) {
        const TPackSlot& s = m_vSlots[static_cast<size_t>(w)];
        if (s.used) {
            u32 n = ReadSlot(s, tmp, sizeof tmp);
            u32 off = pos;
            u32 h1 = LoadBe32(s.header);
            u32 fp = h1 >> 30;
            u32 sbit = (h1 >> 27) & 7, ebit = (h1 >> 24) & 7;
            // The end bits of one packet and the start bits of the next should make up one byte. A
            // mismatch is only traced, and the merge goes by lastEbit.
            if (lastEbit && lastEbit + sbit != 8) MN_TRACE(12, "h263 byLastEndBit + tH263Header.sBit) != 8 \n");
            if (n && lastEbit && pos) {
                off = pos - 1;
                if (off + n > cap) break;
                out[off] = MergeSharedByte(out[off], tmp[0], lastEbit);
                memcpy(out + off + 1, tmp + 1, n - 1);
            } else {
                if (off + n > cap) break;
                memcpy(out + off, tmp, n);
            }
            lastModeC = fp == 3;
            // The first mode-C packet empties the table and keeps it empty for the rest of the
            // frame, so its count is then 0.
            if (fp == 3 && !modeC) {
                modeC = true;
                entries = 0;
            }
            if (table && !modeC && entries < 150) {
                // Entries have five words: mode, first header word, second header word (modes B
                // and C), offset and length. With 150 of them the table needs 4 + 150 * 20 = 3004
                // bytes, which fits into kH263Table.
                s32* e = table + 1 + 5 * entries;
                e[0] = fp == 0 ? 0 : fp == 2 ? 1 : 2;
                e[1] = static_cast<s32>(h1);
                e[2] = fp >= 2 ? static_cast<s32>(LoadBe32(s.header + 4)) : 0;
                e[3] = static_cast<s32>(off);
                e[4] = static_cast<s32>(n);
                ++entries;
            }
            pos = off + n;
            lastEbit = ebit;
        }
        if (w == last) break;
    }
    if (table) table[0] = static_cast<s32>(entries);
    if (lastModeC) {
        // Read the picture header all the same, for its message; the frame is not delivered.
        TH263PicInfo info{};
        if (!GetH263PicInfo(out, pos, &info)) MN_TRACE(9, "[CompagesH263AndCB] Exception, GetH263PicInfo Err   \n");
        m_pCurBlock = nullptr;
        return;
    }
    DeliverH263(first, out, pos, MEDIA_TYPE_H263);
}

// RFC 2429 packets: the omitted start-code prefix restored where the P bit is set.
void CVxvNetRcv::CompagesH263PlusAndCB(s32 first, s32 last) {
    u8* out = FrameTarget();
    if (!out) return;
    s32* table = m_bUseBufList ? nullptr : reinterpret_cast<s32*>(out - kH263Table);
    u32 cap = m_dwMaxFrameSize;
    u32 pos = 0, entries = 0;
    u8 tmp[8192];
    for (s32 w = first;; w = Next(w)) {
        const TPackSlot& s = m_vSlots[static_cast<size_t>(w)];
        if (s.used) {
            u32 n = ReadSlot(s, tmp, sizeof tmp);
            u16 h = LoadBe16(s.header);
            bool pbit = (h >> 10) & 1;
            u32 extra = pbit ? 2 : 0;
            if (pos + extra + n > cap) break;
            // The sender leaves out the two zero bytes of a start code and sets P instead. They
            // count as part of the packet, so 1000 payload bytes give a table length of 1002.
            if (pbit) {
                out[pos] = 0;
                out[pos + 1] = 0;
            }
            memcpy(out + pos + extra, tmp, n);
            if (table && entries < 150) {
                s32* e = table + 1 + 5 * entries;
                e[0] = 3;
                e[1] = h;
                e[2] = 0;
                e[3] = static_cast<s32>(pos);
                e[4] = static_cast<s32>(n + extra);
                ++entries;
            }
            pos += extra + n;
        }
        if (w == last) break;
    }
    if (table) table[0] = static_cast<s32>(entries);
    DeliverH263(first, out, pos, MEDIA_TYPE_H263PLUS);
}

// Picture type and size from the picture header; an unreadable header drops the frame.
void CVxvNetRcv::DeliverH263(s32 first, u8* out, u32 pos, u8 byType) {
    TH263PicInfo info{};
    if (!GetH263PicInfo(out, pos, &info)) {
        MN_TRACE(9, "[CompagesH263AndCB] Exception, GetH263PicInfo Err   \n");
        m_pCurBlock = nullptr;
        return;
    }
    CompleteCommon(byType, out, pos);
    m_FrmHdr.m_dwTimeStamp = m_vSlots[static_cast<size_t>(first)].keyTs / 90;
    m_FrmHdr.m_byFrameRate = 25;
    m_FrmHdr.m_bKeyFrame = info.nPicType == 0;
    m_FrmHdr.m_wVideoWidth = static_cast<u16>(info.nWidth);
    m_FrmHdr.m_wVideoHeight = static_cast<u16>(info.nHeight);
    Deliver(pos);
}

void CVxvNetRcv::CompagesMpeg4AndCB(s32 first, s32 last) {
    const TPackSlot& f = m_vSlots[static_cast<size_t>(first)];
    // Slots form a ring whose size must be a power of two for this mask. With 256 slots, first =
    // 250 and last = 3 give (3 - 250) & 255 = 9, so a span of 10.
    u32 span = ((static_cast<u32>(last) - static_cast<u32>(first)) & (m_nPacketBuffNum - 1)) + 1;
    // The frame is complete only when the first slot holds packet 1 and the span equals the packet
    // count the sender wrote. Otherwise it is dropped, and both counters still move on.
    if (!f.used || f.header[1] != 1 || span != f.header[0]) {
        if (span != f.header[0]) MN_TRACE(9, "Pack Num Error.\n");
        ++m_dwFrameId;
        ++m_dwFrameNum;
        return;
    }
    const TPackSlot& l = m_vSlots[static_cast<size_t>(last)];
    if (!l.data) return;
    const u8* ext = l.header;
    u8* data = l.data->data;
    u32 size = l.data->used;
    // Without the arena the frame header points straight into the packet store and nothing is
    // copied. With it the data is copied, cut to the largest frame size.
    if (m_bUseBufList) {
        u8* blk = FrameTarget();
        if (!blk) return;
        if (size > m_dwMaxFrameSize) size = m_dwMaxFrameSize;
        memcpy(blk, data, size);
        data = blk;
    }
    CompleteCommon(m_byLastPT, data, size);
    // The sender's frame id replaces the one CompleteCommon just took, and later local counting
    // goes on from it.
    m_dwFrameId = LoadBe32(ext + 4);
    m_FrmHdr.m_dwFrameID = m_dwFrameId;
    m_FrmHdr.m_dwTimeStamp = f.keyTs;
    // The 12 extension bytes of the marked packet hold the key flag in byte 2, the rate in byte 3,
    // the frame id in 4 to 7, then width and height.
    m_FrmHdr.m_byFrameRate = ext[3];
    m_FrmHdr.m_bKeyFrame = ext[2];
    m_FrmHdr.m_wVideoWidth = LoadBe16(ext + 8);
    m_FrmHdr.m_wVideoHeight = LoadBe16(ext + 10);
    Deliver(size);
}

void CVxvNetRcv::CompagesjpegAndCB(s32 first, s32 last) {
    const TPackSlot& f = m_vSlots[static_cast<size_t>(first)];
    u8 pkt[8192];
    u32 n = ReadSlot(f, pkt, sizeof pkt);
    if (n < 9) return;
    u32 offset = (u32(pkt[1]) << 16) | (u32(pkt[2]) << 8) | pkt[3];
    // The first packet must begin the image. Any other fragment offset means the real start was
    // lost, and without its headers the image cannot be rebuilt.
    if (offset != 0) {
        MN_TRACE(9, "jpeg first offset wrong:%d\n", offset);
        return;
    }
    u32 type = pkt[4], q = pkt[5], w8 = pkt[6], h8 = pkt[7];
    u32 at = 8;
    u16 restart = 0;
    // Types from 64 up carry a 4-byte restart header behind the 8-byte main header.
    if (type >= 64) {
        if (at + 4 > n) return;
        restart = LoadBe16(pkt + 8);
        at = 12;
        if (at >= n) return;
    }
    u8 tables[256];
    u32 tableLen = 0;
    if (q >= 128) {
        if (at + 4 > n) return;
        u32 len = LoadBe16(pkt + at + 2);
        // The length comes from the packet, so it is checked against both the table buffer and the
        // bytes received before the copy.
        if (len > 256 || at + 4 + len > n) return;
        memcpy(tables, pkt + at + 4, len);
        tableLen = len;
        at += 4 + len;
    }
    // No tables came with the packet, so they are computed from q: two tables of 64 bytes.
    if (tableLen == 0) {
        MakeJpegTables(q, tables);
        tableLen = 128;
    }
    u8* out = FrameTarget();
    if (!out) return;
    u32 cap = m_dwMaxFrameSize;
    // Keeps 1024 bytes for the JPEG header written next, besides the image data of the first
    // packet.
    if (cap < 1024 + (n - at)) {
        m_pCurBlock = nullptr;
        return;
    }
    u32 pos = MakeJpegHeader(out, type, w8, h8, tables, tableLen, restart);
    memcpy(out + pos, pkt + at, n - at);
    pos += n - at;
    // Later packets repeat the main and restart headers but not the quantisation tables, so this
    // differs from at.
    u32 skip = type >= 64 ? 12 : 8;
    // Starts behind the first slot, which is already written. With a single packet both sides are
    // equal and the loop does not run.
    for (s32 w = Next(first); w != Next(last); w = Next(w)) {
        const TPackSlot& s = m_vSlots[static_cast<size_t>(w)];
        if (!s.used) continue;
        if (pos + 1500 >= cap) {
            mnos::Print("[medianet] rcv jpeg frame larger than %d bytes, discard!\n", cap);
            m_pCurBlock = nullptr;
            return;
        }
        u32 got = ReadSlot(s, out + pos, cap - pos, skip);
        // A packet without image data, or one that does not fit, drops the whole image.
        if (got == 0) {
            m_pCurBlock = nullptr;
            return;
        }
        pos += got;
        if (w == last) break;
    }
    // Adds the end-of-image marker when the sender left it out and two bytes are free.
    if (!(pos >= 2 && out[pos - 2] == 0xFF && out[pos - 1] == 0xD9) && pos + 2 <= cap) {
        out[pos++] = 0xFF;
        out[pos++] = 0xD9;
    }
    CompleteCommon(MEDIA_TYPE_JPEG, out, pos);
    m_FrmHdr.m_dwTimeStamp = f.keyTs;
    m_FrmHdr.m_byFrameRate = 25;
    m_FrmHdr.m_bKeyFrame = 1;
    // The payload header gives the size in units of 8 pixels: 240 means 1920, and one byte reaches
    // 2040 at most.
    m_FrmHdr.m_wVideoWidth = static_cast<u16>(w8 * 8);
    m_FrmHdr.m_wVideoHeight = static_cast<u16>(h8 * 8);
    Deliver(pos);
}

void CVxvNetRcv::SendFrameAudio(s32 first, s32 last) {
    u32 ts = m_vSlots[static_cast<size_t>(first)].keyTs;
    for (s32 w = first;; w = Next(w)) {
        const TPackSlot& s = m_vSlots[static_cast<size_t>(w)];
        if (s.used) {
            // Each slot becomes a frame of its own, so a target is fetched and Deliver called per
            // packet, all with the time stamp of the first.
            u8* out = FrameTarget();
            if (!out) return;
            u32 n = ReadSlot(s, out, m_dwMaxFrameSize);
            CompleteCommon(m_byLastPT, out, n);
            m_FrmHdr.m_dwTimeStamp = ts;
            m_FrmHdr.m_bKeyFrame = 0;
            m_FrmHdr.m_wVideoWidth = m_FrmHdr.m_wVideoHeight = 0;
            m_FrmHdr.m_byAudioMode = m_byAudioMode;
            Deliver(n);
        }
        if (w == last) break;
    }
}

void CVxvNetRcv::CompagesAmrAndCB(s32 first, s32 last) {
    // Speech bytes per frame for the frame types 0 to 7.
    static const u32 kSize[8] = {12, 13, 15, 17, 19, 20, 26, 31};
    u32 ts = m_vSlots[static_cast<size_t>(first)].keyTs;
    u8 pkt[8192];
    for (s32 w = first;; w = Next(w)) {
        const TPackSlot& s = m_vSlots[static_cast<size_t>(w)];
        if (s.used) {
            u32 n = ReadSlot(s, pkt, sizeof pkt);
            // Byte 0 is not part of the table of contents. Entries with the top bit set are
            // followed by another, so toc stops at the last entry and its index equals the entry
            // count.
            u32 toc = 1;
            while (toc < n && (pkt[toc] & 0x80)) ++toc;
            u32 count = toc < n ? toc : n - 1;  // table-of-contents bytes
            u32 ft = count >= 1 && toc < n ? (pkt[toc] >> 3) & 0x0F : 8;
            // All entries are taken to have the last one's type. Two frames of type 7 need 2 * (31
            // + 1) + 1 = 65 bytes; any other length is a mismatch.
            bool ok = n >= 2 && ft < 8 && n == count * (kSize[ft < 8 ? ft : 0] + 1) + 1;
            if (!ok) {
                if (ft >= 8)
                    MN_TRACE(13, "AMR ft error %d \n", ft);
                else
                    MN_TRACE(13, "AMR Frame size is not match!\n");
                // A packet that does not match is passed on as a single frame without its first
                // byte instead of being dropped.
                if (n > 1) {
                    u8* out = FrameTarget();
                    if (!out) return;
                    memcpy(out, pkt + 1, n - 1);
                    CompleteCommon(m_byLastPT, out, n - 1);
                    m_FrmHdr.m_dwTimeStamp = ts;
                    m_FrmHdr.m_bKeyFrame = 0;
                    m_FrmHdr.m_byAudioMode = m_byAudioMode;
                    Deliver(n - 1);
                }
            } else {
                u32 size = kSize[ft];
                const u8* speech = pkt + 1 + count;
                for (u32 i = 0; i < count; ++i) {
                    u8* out = FrameTarget();
                    if (!out) return;
                    // The last entry has its top bit clear, so each frame delivered with it reads
                    // as standing alone.
                    out[0] = pkt[toc];
                    memcpy(out + 1, speech + i * size, size);
                    CompleteCommon(m_byLastPT, out, size + 1);
                    m_FrmHdr.m_dwTimeStamp = ts;
                    m_FrmHdr.m_bKeyFrame = 0;
                    m_FrmHdr.m_byAudioMode = m_byAudioMode;
                    Deliver(size + 1);
                }
            }
        }
        if (w == last) break;
    }
}

void CVxvNetRcv::CompagesPSAndCB(s32 first, s32 last) {
    // Made on the first frame, and made again when the frame limit has grown since (4K mode).
    if (m_vPsBuf.size() < size_t(m_dwMaxFrameSize) + kHeadroom) {
        // If the memory is refused, the frame is dropped with its id used up, and the next frame
        // tries again.
        try {
            m_vPsBuf.assign(size_t(m_dwMaxFrameSize) + kHeadroom, 0);
        } catch (...) {
            m_vPsBuf.clear();
            ++m_dwFrameId;
            return;
        }
    }
    u8* out = m_vPsBuf.data();
    u32 cap = m_dwMaxFrameSize;
    u32 pos = 0;
    for (s32 w = first;; w = Next(w)) {
        const TPackSlot& s = m_vSlots[static_cast<size_t>(w)];
        if (s.used) {
            if (pos + 1500 >= cap) {
                mnos::Print("[medianet] rcv frame larger than %d bytes, discard!\n", cap);
                return;
            }
            u32 len = CListBuffMgr::ChainLength(s.data);
            // A short read would leave a hole in the program stream, so the whole frame is given
            // up.
            if (len && ReadSlot(s, out + pos, cap - pos) != len) {
                MN_TRACE(1, "CompagesPsAndCB ReadBuff failed , Discard Frame TimeStamp = %u %p %p !\n", s.ts,
                         (void*)out, (void*)s.data);
                return;
            }
            pos += len;
        }
        if (w == last) break;
    }
    // The reader is opened with the first frame and then kept, as it is given the stream piece by
    // piece. It holds this as its callback context, so the object must outlive it. After a failed
    // open the next frame tries again.
    if (!m_hPsReader) {
        m_hPsReader = TspsReadOpen(TSPS_STREAM_PS, &CVxvNetRcv::FrameCallbackTsps, this, m_dwMaxFrameSize);
        if (!m_hPsReader) {
            mnos::Print("TspsReadOpen error! \n");
            return;
        }
    }
    if (pos) {
        u16 rc = TspsReadInputStream(m_hPsReader, out, pos);
        if (rc) MN_TRACE(1, "TspsReadInputStream error(%d)!\n", rc);
    }
}

void CVxvNetRcv::FrameCallbackTsps(TTspsFrame* f, void* ctx) { static_cast<CVxvNetRcv*>(ctx)->OnPsFrame(f); }

// Receives each elementary frame split out of the program stream. It fills the header itself
// instead of using CompleteCommon, because the frame id and stream id come from the stream reader.
void CVxvNetRcv::OnPsFrame(TTspsFrame* f) {
    bool video = MediaTypeIsVideo(f->m_byMediaType);
    // Types marked this way are held back while the picture size is still unknown.
    if (PayloadTypeHas(f->m_byMediaType, PT_PS_NEEDS_SIZE) && (f->m_wVideoWidth == 0 || f->m_wVideoHeight == 0)) return;
    u8* data = f->m_pData;
    u32 size = f->m_dwDataSize;
    if (m_bUseBufList) {
        u8* blk = FrameTarget();
        if (!blk) return;
        if (size > m_dwMaxFrameSize) size = m_dwMaxFrameSize;
        memcpy(blk, data, size);
        data = blk;
    }
    m_FrmHdr.m_byMediaType = f->m_byMediaType;
    m_FrmHdr.m_pData = data;
    m_FrmHdr.m_dwReserved = f->m_dwReserved;
    m_FrmHdr.m_dwDataSize = size;
    m_FrmHdr.m_dwFrameID = f->m_dwFrameID;
    m_FrmHdr.m_dwSSRC = m_dwLastSSRC;
    m_FrmHdr.m_byPadSize = 0;
    memset(m_FrmHdr.m_dwReserved2, 0, sizeof m_FrmHdr.m_dwReserved2);
    m_FrmHdr.m_byStreamID = f->m_byStreamID;
    // Milliseconds since the last video frame, or 0 before the first one. The unsigned subtraction
    // holds across a wrap of the 90 kHz stamp.
    u32 d = m_bPsHaveVideo ? (f->m_dwTimeStamp - m_dwPsLastVideoTs) / 90 : 0;
    if (video) {
        m_FrmHdr.m_bKeyFrame = static_cast<BOOL32>(f->m_bKeyFrame);
        m_FrmHdr.m_wVideoWidth = f->m_wVideoWidth;
        m_FrmHdr.m_wVideoHeight = f->m_wVideoHeight;
        // The rate is measured only between video frames with consecutive ids: 3600 ticks are 40
        // ms and give 25. Very short gaps are capped at 255, and without a usable gap 25 is
        // assumed.
        m_FrmHdr.m_byFrameRate = (m_bPsHaveVideo && f->m_dwFrameID == m_dwPsLastVideoId + 1 && d != 0)
                                     ? static_cast<u8>(1000 / d > 255 ? 255 : 1000 / d)
                                     : 25;
        m_dwPsLastVideoId = f->m_dwFrameID;
        m_dwPsLastVideoTs = f->m_dwTimeStamp;
        m_bPsHaveVideo = true;
    } else {
        m_FrmHdr.m_bKeyFrame = 0;
        m_FrmHdr.m_wVideoWidth = f->m_wVideoWidth;
        m_FrmHdr.m_wVideoHeight = f->m_wVideoHeight;
        // For audio frames the reader's key-frame field carries the audio mode.
        m_FrmHdr.m_byAudioMode = static_cast<u8>(f->m_bKeyFrame);
        m_FrmHdr.m_byFrameRate = f->m_byFrameRate;
    }
    m_dwPsClock += d;
    m_FrmHdr.m_dwTimeStamp = m_dwPsClock;
    ++m_dwFrameNum;
    Deliver(size);
}

// Passes a data packet on at once, without slots or assembly. m_pData points into the packet
// itself, so it is not a copy made for the callback.
void CVxvNetRcv::DealDataPayload(TRtpPack* p) {
    bool changed = p->m_dwSSRC != m_dwDataLastSSRC || p->m_byPayload != m_byDataLastPT;
    // Counts packets whose number did not rise within the same source and type. Number 0 is exempt
    // because it follows 65535 on a wrap.
    if (!changed && p->m_wSequence != 0 && p->m_wSequence <= m_wDataLastSeq) ++m_dwPackIndexError;
    // A new source or type skips one id, which shows as a break in the numbering.
    m_dwFrameId += changed ? 2 : 1;
    m_FrmHdr.m_byMediaType = p->m_byPayload;
    m_FrmHdr.m_pData = p->m_pRealData;
    m_FrmHdr.m_dwDataSize = static_cast<u32>(p->m_nRealSize);
    m_FrmHdr.m_dwTimeStamp = p->m_dwTimeStamp;
    m_FrmHdr.m_dwFrameID = m_dwFrameId;
    m_FrmHdr.m_dwSSRC = p->m_dwSSRC;
    m_FrmHdr.m_byPadSize = 0;
    m_FrmHdr.m_byStreamID = 0;
    ++m_dwFrameNum;
    m_dwDataLastSSRC = p->m_dwSSRC;
    m_wDataLastSeq = p->m_wSequence;
    m_byDataLastPT = p->m_byPayload;
    // Calls the callback directly, as there is no arena block to settle; the callback timing kept
    // by Deliver does not cover these packets.
    if (m_bRcvStart && m_pfFrame && g_tMnSwitch.bFrameDelivery) m_pfFrame(&m_FrmHdr, m_dwContext);
}
