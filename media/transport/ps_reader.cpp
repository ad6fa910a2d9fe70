/*
 * Turns a program stream that arrives in pieces into frames for a callback. InputStream joins a
 * new piece to the unparsed tail of the last one, Parse walks from start code to start code, and
 * what it could not use goes back into m_vCarry. OnMap has to see a stream in a map before OnPes
 * keeps that stream's payload. The payload gathers in m_vFrame until a packet with another time
 * stamp, type or id, or an end code, makes HandOver close the frame. The frame passed to the
 * callback points into m_vFrame, so its data holds only during the call.
 */
#include "media/transport/ps_reader.h"

#include <memory>
#include <cstring>

#include "base/byte_order.h"
#include "media/transport/es_info.h"
#include "media/transport/net_os.h"

using namespace tsps;

namespace {
constexpr u32 kMinMax = 524288;
}  // namespace

// Both buffers get their full size here, and later copies are checked against m_dwMax instead of
// growing them. A failed allocation gives null; otherwise the caller owns the object.
CPsReader* CPsReader::Open(u32 dwMaxFrameSize, TSPSREADCALLBACK pfCallback, void* pvContext) {
    std::unique_ptr<CPsReader> r(new (std::nothrow) CPsReader);
    if (r) {
        r->m_dwMax = dwMaxFrameSize < kMinMax ? kMinMax : dwMaxFrameSize;
        try {
            r->m_vFrame.resize(r->m_dwMax);
            r->m_vCarry.resize(r->m_dwMax);
        } catch (...) {
            r.reset();
        }
    }
    if (!r) {
        Print(CLS_PSR, "PsReadOpen fail: memory malloc error.");
        return nullptr;
    }
    r->m_pfCallback = pfCallback;
    r->m_pvContext = pvContext;
    return r.release();
}

// Forgets the position in the stream but keeps m_abInUse and m_abyType, so streams known from an
// earlier map are still accepted. The two counters go up by one, which leaves a gap in the frame
// numbers at the break.
void CPsReader::ResetStream() {
    m_dwFrameLen = 0;
    m_dwCarryLen = 0;
    m_bFirstInput = true;
    m_bIncomplete = false;
    m_bResync = false;
    m_dwFrameDts = 0;
    m_byFrameType = 0;
    m_byFrameId = 0xFF;
    m_byMapCount = 0;
    memset(m_abyMapId, 0, sizeof m_abyMapId);
    memset(m_abyMapType, 0, sizeof m_abyMapType);
    memset(&m_tPes, 0, sizeof m_tPes);
    memset(&m_tFrame, 0, sizeof m_tFrame);
    ++m_adwCounter[ID_VIDEO];
    ++m_adwCounter[ID_AUDIO];
}

u16 CPsReader::InputStream(const u8* pbyData, u32 dwLen) {
    if (!pbyData || dwLen == 0) return PS_READ_ERR_INPUT;
    const u8* d = pbyData;
    u32 n = dwLen;
    if (m_dwCarryLen) {
        // Neither the carried bytes nor the new piece is parsed in this case.
        if (uint64_t(m_dwCarryLen) + dwLen > m_dwMax) {
            m_dwCarryLen = 0;
            return PS_READ_ERR_OVERFLOW;
        }
        memcpy(m_vCarry.data() + m_dwCarryLen, pbyData, dwLen);
        m_dwCarryLen += dwLen;
        d = m_vCarry.data();
        n = m_dwCarryLen;
    } else if (m_bFirstInput) {
        // Only the first piece after opening or a reset is tested for these tags, which stand in a
        // 40-byte block ahead of the stream.
        if (n > 40 && (memcmp(d, "IMKH", 4) == 0 || memcmp(d, "4HKH", 4) == 0)) {
            d += 40;
            n -= 40;
        }
    }
    m_bFirstInput = false;
    u32 used = Parse(d, n);
    u32 rest = n - used;
    if (rest > m_dwMax) {
        m_dwCarryLen = 0;
        return PS_READ_ERR_OVERFLOW;
    }
    // The source may already lie in m_vCarry, so the ranges can overlap and memcpy would not do.
    memmove(m_vCarry.data(), d + used, rest);
    m_dwCarryLen = rest;
    return TSPS_OK;
}

// Takes payload bytes that have no PES header of their own in front of them. They are ignored
// while no stream in use is current, and bytes that do not fit are dropped whole, leaving the
// frame as it was.
void CPsReader::AppendContinuation(const u8* d, u32 n, bool warn) {
    if (m_byFrameId == 0xFF || n == 0) return;
    if (uint64_t(m_dwFrameLen) + n > m_dwMax) {
        if (warn) {
            mnos::Print("Warning!!! now Framelen:%d + u32Remain:%d > ptPsRead->dwmaxframesize: %d\n", m_dwFrameLen, n,
                        m_dwMax);
            WarnLog("Warning!!! now Framelen:%d + u32Remain:%d > ptPsRead->dwmaxframesize: %d\n", m_dwFrameLen, n,
                    m_dwMax);
        }
        return;
    }
    memcpy(m_vFrame.data() + m_dwFrameLen, d, n);
    m_dwFrameLen += n;
}

// Returns how many bytes are finished with; the caller carries the rest over and passes it in
// again ahead of the next piece.
u32 CPsReader::Parse(const u8* d, u32 n) {
    u32 i = 0;
    while (i < n) {
        u32 j = i;
        while (j + 2 < n && !(d[j] == 0 && d[j + 1] == 0 && d[j + 2] == 1)) ++j;
        if (j + 2 >= n) {
            // No start code in what is left.
            if (d[n - 1] != 0) {
                // m_bIncomplete can still be set here after an overflow threw away a partly
                // received packet; the bytes then belong to that packet, not to the frame.
                if (!m_bIncomplete && !m_bResync) AppendContinuation(d + i, n - i, true);
                return n;
            }
            // A start code may be split between pieces. With 10 bytes left that end in 00 00, 8
            // are appended and 2 kept, so a following 01 completes the prefix.
            u32 keep = n - i >= 2 ? 2 : 1;
            if (!m_bResync) AppendContinuation(d + i, n - i - keep, false);
            return n - keep;
        }
        if (j > i) {
            if (!m_bResync) AppendContinuation(d + i, j - i, false);
            i = j;
        }
        m_bResync = false;
        if (i + 4 > n) return i;
        const u8* p = d + i;
        u32 avail = n - i;
        u8 code = p[3];
        u8 id = code;
        // The folded id only picks the branch below. OnPes gets the code itself, and IdIndex knows
        // just 0xE0, 0xC0 and 0xC1.
        if (code >= 0xE0 && code <= 0xEF)
            id = 0xE0;
        else if (code >= 0xC1 && code <= 0xDF && (code & 1))
            id = 0xC1;
        else if (code >= 0xC0 && code <= 0xDE && !(code & 1))
            id = 0xC0;
        u32 used = 0;
        if (code == 0xB9) {
            Print(CLS_PSR, "PsRead read a ps endian.");
            // The end code closes the last frame at once, as no later packet may come to do it.
            HandOver();
            used = 4;
        } else if (code == 0xBA) {
            if (avail < 14) {
                m_bIncomplete = true;
                return i;
            }
            if ((p[4] >> 6) != 1) {
                // Not a pack header after all: what follows up to the next start code is dropped.
                Print(CLS_PSR, "PsRead fail: head scr fix 1 bit wrong.");
                m_bResync = true;
                used = 4;
            } else {
                // The low three bits of byte 13 count the stuffing bytes, 0 to 7; a value of 2
                // makes the pack header 16 bytes.
                u32 stuffing = p[13] & 7;
                if (14 + stuffing > avail) return i;
                Print(CLS_PSR, "PsRead read a ps header.");
                used = 14 + stuffing;
            }
        } else if (code == 0xBB) {
            if (avail < 6 || LoadBe16(p + 4) + 6u > avail) {
                m_bIncomplete = true;
                return i;
            }
            Print(CLS_PSR, "PsRead read a system header.");
            used = LoadBe16(p + 4) + 6;
        } else if (code == 0xBC) {
            used = OnMap(p, avail);
        } else if (id == 0xC0 || id == 0xC1 || id == 0xE0) {
            used = OnPes(p, avail, code);
        } else {
            // Inside a frame such a code is taken as a start code of the video data itself, as in
            // 00 00 01 65. Its three prefix bytes are appended here and the rest, from 65 on, by
            // the next round of the search.
            bool streamData = m_byFrameId != 0xFF && code != 0xBD && code != 0xBE && code != 0xBF && code != 0xF0 &&
                              code != 0xF1 && code != 0xF2 && code != 0xF3 && code != 0xFF;
            if (streamData) {
                AppendContinuation(p, 3, false);
                used = 3;
            } else {
                if (avail < 6 || LoadBe16(p + 4) + 6u > avail) return i;
                Print(CLS_PSR, "PsRead read an unknown pack<%02X> and skip.", code);
                used = LoadBe16(p + 4) + 6;
            }
        }
        // OnMap or OnPes needs more data, so the start code stays in the carried part.
        if (used == 0) return i;
        m_bIncomplete = false;
        i += used;
    }
    return i;
}

// Replaces the stored map and the stream types. m_abInUse is only ever set here, so a stream
// missing from a later map stays in use with type 0.
u32 CPsReader::OnMap(const u8* p, u32 avail) {
    if (avail < 6 || LoadBe16(p + 4) + 6u > avail) {
        m_bIncomplete = true;
        return 0;
    }
    u32 L = LoadBe16(p + 4);
    if (L < 6) return L + 6;  // too short to hold the fields: skip it whole
    BitReader r(p + 6, L);
    r.Skip(1 + 2 + 5 + 8);
    u32 info = r.Get(16);
    r.Skip(info * 8);
    u32 M = r.Get(16);
    // 12 is the 6-byte packet start, two flag bytes and the two 16-bit lengths.
    if (avail < info + M + 12) return 0;
    if (M > 1024) Print(CLS_PSR, "EsMapLength is larger than 1024, error!\n");
    u32 maxEntries = M < 16 ? 3 : 2;
    // Entries are read only while they lie inside the map.
    u32 pos = 12 + info;
    // With L 18, no info and M 8, the entries lie from 12 to 20 and the CRC fills the last 4 of
    // the 24 bytes.
    u32 end = 12 + info + M;
    if (end > L + 6) end = L + 6;
    u8 count = 0;
    u8 ids[4]{}, types[4]{};
    while (count < maxEntries && pos + 4 <= end) {
        types[count] = p[pos];
        ids[count] = p[pos + 1];
        pos += 4 + LoadBe16(p + pos + 2);
        ++count;
    }
    m_byMapCount = count;
    memcpy(m_abyMapId, ids, sizeof ids);
    memcpy(m_abyMapType, types, sizeof types);
    u8 newType[3]{};
    for (u8 k = 0; k < count; ++k) {
        int idx = IdIndex(ids[k]);
        if (idx >= 0) {
            m_abInUse[idx] = true;
            newType[idx] = types[k];
        }
    }
    memcpy(m_abyType, newType, sizeof newType);
    Print(CLS_PSR, "PsRead read a ps map.");
    return L + 6;
}

u32 CPsReader::OnPes(const u8* p, u32 avail, u8 code) {
    if (avail < 6) {
        m_bIncomplete = true;
        return 0;
    }
    u32 P = LoadBe16(p + 4);
    u32 len;
    if (P) {
        // A packet with a length is handled only once it is complete, because its payload is
        // copied in one go.
        if (P + 6 > avail) {
            m_bIncomplete = true;
            return 0;
        }
        len = P + 6;
    } else {
        // Without a length only the header is waited for. The payload that follows reaches the
        // frame through AppendContinuation.
        if (avail < 9 || 9u + p[8] > avail) {
            m_bIncomplete = true;
            return 0;
        }
        len = 9u + p[8];
    }
    u32 count = 0;
    if (PesRead(p, len, &m_tPes, &count) != TSPS_OK) {
        Print(CLS_PSR, "PsRead parse pes error.");
        return P ? P + 6 : 6;
    }
    int idx = IdIndex(code);
    bool inUse = idx >= 0 && m_abInUse[idx];
    // 0xFF as the current id makes AppendContinuation ignore the bytes of a stream that is not in
    // use.
    u8 id = inUse ? code : 0xFF;
    u8 type = inUse ? m_abyType[idx] : 0;
    u32 dts = static_cast<u32>(m_tPes.dts);
    Print(CLS_PSR, "PsRead parsed a pes<%02X>[%d]. pes_packet_length[%d], es_length[%d], dts[%d]", code, type, P,
          m_tPes.es_length, dts);
    // Packets at 3600, 3600 and 7200 of one stream give a frame from the first two when the third
    // arrives. HandOver still needs the old stamp, type and id, so they are changed after it.
    if (dts != m_dwFrameDts || type != m_byFrameType || id != m_byFrameId) {
        HandOver();
        // Set after HandOver, so a frame closed ahead of the first time stamp does not reach the
        // callback.
        if (m_tPes.bTimeStampSeen) m_tPes.bDtsValid = 1;
        m_dwFrameDts = dts;
        m_byFrameType = type;
        m_byFrameId = id;
    }
    if (!inUse) return P ? P + 6 : 9u + p[8];
    if (!P) return 9u + p[8];
    if (uint64_t(m_dwFrameLen) + m_tPes.es_length < m_dwMax) {
        memcpy(m_vFrame.data() + m_dwFrameLen, m_tPes.payload, m_tPes.es_length);
        m_dwFrameLen += m_tPes.es_length;
    } else {
        m_dwFrameLen = 0;
    }
    return P + 6;
}

// Closes the frame gathered so far. Data of an unknown stream type is thrown away without a number
// or a callback.
void CPsReader::HandOver() {
    u8 media = StreamTypeToMedia(m_byFrameType);
    if (media == 255) {
        m_dwFrameLen = 0;
        return;
    }
    m_tFrame.m_byMediaType = media;
    m_tFrame.m_pData = m_vFrame.data();
    m_tFrame.m_dwDataSize = m_dwFrameLen;
    m_tFrame.m_dwTimeStamp = m_dwFrameDts;
    m_tFrame.m_byStreamID = m_byFrameId == 0xC1 ? 1 : 0;
    int idx = IdIndex(m_byFrameId);
    // Counted per stream and before the checks below, so an empty frame or one held back also uses
    // up a number.
    if (idx >= 0) m_tFrame.m_dwFrameID = ++m_adwCounter[idx];
    Print(CLS_PSR, "PsRead get a frame successfully. <frameid=%d> <len=%d> <type=%d> <TimeStamp=%d>",
          m_tFrame.m_dwFrameID, m_dwFrameLen, media, m_dwFrameDts);
    if (!m_tPes.bDtsValid) {
        Print(CLS_PSR, "[PsReadCallback] ptPsRead->ptPesInfo->bDtsValid==FALSE ,notCallBack \n");
        return;
    }
    if (m_pfCallback && m_dwFrameLen) {
        TEsInfo info{};
        s32 rc = 0;
        const char* err = nullptr;
        switch (media) {
            case MEDIA_TYPE_H264:
                rc = GetH264Info(m_vFrame.data(), m_dwFrameLen, &info);
                err = "GetH264Info error!\n";
                break;
            case MEDIA_TYPE_MP4:
                rc = GetMp4Info(m_vFrame.data(), m_dwFrameLen, &info);
                err = "GetH264Info error!\n";
                break;
            case MEDIA_TYPE_SVAC:
                rc = GetSvacInfo(m_vFrame.data(), m_dwFrameLen, &info);
                err = "GetSvacInfo error!\n";
                break;
            case MEDIA_TYPE_H265:
                rc = GetH265Info(m_vFrame.data(), m_dwFrameLen, &info);
                err = "GetH265Info error!\n";
                break;
            default: break;
        }
        // Types without a parser leave rc at 0, so err is not printed while null. A frame that
        // fails to parse is still delivered, but not as a key frame.
        if (rc != 0) {
            Print(CLS_PSR, "%s", err);
            Print(CLS_PSR, "get a frame. <frameid=%d> <len=%d> <type=%d> <TimeStamp=%d>", m_tFrame.m_dwFrameID,
                  m_dwFrameLen, media, m_dwFrameDts);
            Print(CLS_PSR, "streamNum:%d 0,stream id:%d, type:%d, 0 streamid:%d, type:%d\n", m_byMapCount,
                  m_abyMapId[0], m_abyMapType[0], m_abyMapId[1], m_abyMapType[1]);
            info.bKeyFrame = 0;
        }
        // A frame that gives no size of its own is reported with the last one seen.
        if (info.dwWidth) m_wLastWidth = static_cast<u16>(info.dwWidth);
        if (info.dwHeight) m_wLastHeight = static_cast<u16>(info.dwHeight);
        m_tFrame.m_bKeyFrame = info.bKeyFrame;
        m_tFrame.m_wVideoWidth = m_wLastWidth;
        m_tFrame.m_wVideoHeight = m_wLastHeight;
        m_pfCallback(&m_tFrame, m_pvContext);
    }
    m_dwFrameLen = 0;
    ++m_tFrame.m_dwFrameID;
}
