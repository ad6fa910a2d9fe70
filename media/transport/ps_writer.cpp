/*
 * Wraps one frame at a time into a program stream built in m_vBuf and passes the result to a
 * callback. SetProgram has to succeed first, since WriteFrame accepts only the stream types it
 * stored. WriteFrame starts at the pack header, and WriteSystemHeader, WriteMap and the PES
 * packets each append at m_dwPos and move it on. The output points into m_vBuf, so it holds until
 * the next frame is written.
 */
#include "media/transport/ps_writer.h"

#include <memory>
#include <cstring>

#include "media/transport/net_os.h"

using namespace tsps;

namespace {
constexpr u32 kMinBuf = 524288;
// With the 19-byte header a full packet is 65535 bytes, so its length field, 65529, still fits 16
// bits.
constexpr u32 kMaxPesPayload = 65516;
// A PES packet's header with its PTS and DTS, in front of the payload.
constexpr u32 kPesHeadLen = 19;
}  // namespace

CPsWriter* CPsWriter::Open(u32 dwBufSize, TSPSWRITECALLBACK pfCallback, void* pvContext) {
    std::unique_ptr<CPsWriter> w(new (std::nothrow) CPsWriter);
    if (!w) return nullptr;
    try {
        w->m_vBuf.resize(dwBufSize < kMinBuf ? kMinBuf : dwBufSize);
    } catch (...) {
        return nullptr;
    }
    w->m_pfCallback = pfCallback;
    w->m_pvContext = pvContext;
    return w.release();
}

// A type of 255 stands for no such stream. Members change only after the checks pass, so a refused
// call leaves the former program in place; an accepted one also drops streams that AppendStream
// had added to the map.
u16 CPsWriter::SetProgram(u8 byVideoType, u8 byAudioType) {
    u8 vst = byVideoType == 255 ? 0 : MediaToStreamType(byVideoType);
    u8 ast = byAudioType == 255 ? 0 : MediaToStreamType(byAudioType);
    if ((byVideoType != 255 && vst == 0) || (byAudioType != 255 && ast == 0)) return PS_WRITE_ERR_INPUT;
    TMapStream list[4]{};
    u8 n = 0;
    if (byVideoType != 255) list[n++] = {vst, 0xE0};
    if (ast != 0) list[n++] = {ast, 0xC0};
    if (n == 0) {
        Print(CLS_PSW, "PsWrite fail: stream number[%d] incorrect.", n);
        return PS_WRITE_ERR_STREAMNUM;
    }
    memcpy(m_atMap, list, sizeof list);
    m_byMapCount = n;
    m_byVideoType = vst;
    m_byAudioType = ast;
    return TSPS_OK;
}

void CPsWriter::WriteSystemHeader() {
    u8* p = m_vBuf.data() + m_dwPos;
    // 12 fixed bytes and 3 for each stream: two streams give 18 bytes and a length field of 12,
    // which leaves out the first 6.
    u32 len = 12 + 3u * m_bySysCount;
    memset(p, 0, len);
    BitWriter w(p, len);
    w.Put(32, 0x000001BB);
    w.Put(16, 6 + 3 * m_bySysCount);
    w.Put(1, 1);
    w.Put(22, 0);
    w.Put(1, 1);
    w.Put(6, 0);
    w.Put(4, 0);
    w.Put(1, 1);
    w.Put(5, 0);
    w.Put(1, 0);
    w.Put(7, 0x7F);
    for (u8 i = 0; i < m_bySysCount; ++i) {
        w.Put(8, m_atSys[i].id);
        w.Put(2, 3);
        w.Put(1, m_atSys[i].scale);
        w.Put(13, m_atSys[i].size);
    }
    m_dwPos += len;
}

void CPsWriter::WriteMap() {
    u8* p = m_vBuf.data() + m_dwPos;
    // 16 fixed bytes, the CRC among them, and 4 for each entry: two streams give 24 bytes and a
    // length field of 18.
    u32 len = 16 + 4u * m_byMapCount;
    memset(p, 0, len);
    BitWriter w(p, len);
    w.Put(32, 0x000001BC);
    w.Put(16, 10 + 4 * m_byMapCount);
    w.Put(1, 1);
    w.Put(2, 3);
    w.Put(5, 1);
    w.Put(7, 0x7F);
    w.Put(1, 1);
    w.Put(16, 0);
    w.Put(16, 4 * m_byMapCount);
    for (u8 i = 0; i < m_byMapCount; ++i) {
        w.Put(8, m_atMap[i].type);
        w.Put(8, m_atMap[i].id);
        w.Put(16, 0);
    }
    // Covers the map from its start code to the last entry, so it has to be computed after the
    // entries are in place.
    w.Put(32, Crc32(p, len - 4));
    m_dwPos += len;
}

// Adds a stream to the map and rebuilds the system header list from it. With four streams listed
// nothing changes, and WriteFrame still writes the packet.
void CPsWriter::AppendStream(u8 type, u8 id) {
    Print(CLS_PSW, "1PsWriteUpdatePsm test: stream ID[%02X].", id);
    for (u8 i = 0; i < m_byMapCount; ++i) Print(CLS_PSW, "[%d]stream ID[%02X].", i, m_atMap[i].id);
    Print(CLS_PSW, "2PsWriteUpdatePsm test: stream ID[%02X].", id);
    if (m_byMapCount >= 4) {
        Print(CLS_PSW, "PsWriteUpdatePsm fail: Too Many Stream[%d]+[%d].", m_byMapCount, 1);
        Print(CLS_PSW, "PsWriteUpdatePsm fail: stream number[%d].", 1);
        return;
    }
    m_atMap[m_byMapCount++] = {type, id};
    m_bySysCount = m_byMapCount;
    for (u8 i = 0; i < m_byMapCount; ++i) {
        bool video = m_atMap[i].id == 0xE0;
        // Scale 1 counts the buffer in units of 1024 bytes and scale 0 in units of 128, so video
        // gets 256 KB and audio 4 KB.
        m_atSys[i] = {m_atMap[i].id, static_cast<u8>(video ? 1 : 0), static_cast<u16>(video ? 256 : 32)};
    }
}

u16 CPsWriter::WriteFrame(TTspsFrame* f) {
    if (!f) return PS_WRITE_ERR_INPUT;
    u8 st = MediaToStreamType(f->m_byMediaType);
    if (!f->m_pData || f->m_dwDataSize == 0) return PS_WRITE_ERR_FRAME;
    if (st == 0 || (st != m_byVideoType && st != m_byAudioType)) return PS_WRITE_ERR_STREAMTYPE;

    m_dwPos = 0;
    u8* p = m_vBuf.data();
    memset(p, 0, 14);
    BitWriter w(p, 14);
    // The frame's time stamp serves as the clock reference, split 3, 15 and 15 like a PTS; the
    // fields below add up to 112 bits, the 14 bytes cleared above.
    uint64_t scr = f->m_dwTimeStamp;
    w.Put(32, 0x000001BA);
    w.Put(2, 1);
    w.Put(3, (scr >> 30) & 7);
    w.Put(1, 1);
    w.Put(15, (scr >> 15) & 0x7FFF);
    w.Put(1, 1);
    w.Put(15, scr & 0x7FFF);
    w.Put(1, 1);
    w.Put(9, 0);
    w.Put(1, 1);
    w.Put(22, 0);
    w.Put(2, 3);
    w.Put(5, 0x1F);
    w.Put(3, 0);
    m_dwPos = 14;
    if (f->m_bKeyFrame) {
        WriteSystemHeader();
        WriteMap();
    }
    // Without video the tables cannot count on key frames, so they are repeated when more than a
    // second has passed. The unsigned difference stays right when the tick counter wraps.
    if (m_byVideoType == 0) {
        u32 now = mnos::TickMs();
        if (m_dwLastRepeat == 0 || now - m_dwLastRepeat > 1000) {
            WriteSystemHeader();
            WriteMap();
            m_dwLastRepeat = now;
        }
    }
    u8 base = StreamTypeToStreamId(st);
    u8 id = static_cast<u8>(base + f->m_byStreamID);
    u32 done = 0;
    bool first = true;
    while (done < f->m_dwDataSize) {
        bool listed = false;
        for (u8 i = 0; i < m_byMapCount; ++i) listed = listed || m_atMap[i].id == id;
        // The tables of this frame are already written, so a stream added here is first announced
        // with the next ones.
        if (!listed) AppendStream(st, id);
        // The first packet leaves room for the headers before it. After a bare pack header the cap
        // is 65502, and a 100000-byte frame goes out as 65502 and 34498 bytes.
        u32 cap = first ? kMaxPesPayload - m_dwPos : kMaxPesPayload;
        u32 take = f->m_dwDataSize - done < cap ? f->m_dwDataSize - done : cap;
        // Each packet is checked for room before it is written; a frame that does not fit is
        // handed out in no part.
        if (uint64_t(m_dwPos) + kPesHeadLen + take > m_vBuf.size()) {
            mnos::Print("[PsWriteWriteEsFrame] Error, ps len + frame len > %d\n", static_cast<int>(m_vBuf.size()));
            return PS_WRITE_ERR_INPUT;
        }
        TPesInfo pes{};
        pes.stream_id = id;
        pes.pts_dts_flags = 3;
        pes.pts = pes.dts = f->m_dwTimeStamp;
        pes.payload = f->m_pData + done;
        pes.es_length = take;
        u32 total = 0;
        PesWrite(p + m_dwPos, &pes, &total);
        m_dwPos += total;
        done += take;
        first = false;
    }
    if (m_pfCallback) m_pfCallback(p, m_dwPos, m_pvContext, f);
    Print(CLS_PSW, "[TYPE:%d ID:%d][%02X]PsWrite write a frame successfully. <len=%d>", f->m_byMediaType,
          f->m_byStreamID, id, f->m_dwDataSize);
    return TSPS_OK;
}

// The frame argument of the callback is null here, and the bytes are on the stack, good only
// during the call.
u16 CPsWriter::WriteEnd() {
    u8 end[4] = {0, 0, 1, 0xB9};
    if (m_pfCallback) m_pfCallback(end, 4, m_pvContext, nullptr);
    Print(CLS_PSW, "PsWrite write an endian.");
    return TSPS_OK;
}
