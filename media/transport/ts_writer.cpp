/*
 * Packs frames into 188-byte transport packets and passes them one by one to a callback.
 * SetProgram chooses PIDs and has BuildTables prepare both tables as finished packets; until it
 * has succeeded, WriteFrame finds no matching stream type. WriteFrame sends the tables from time
 * to time, wraps the frame as a PES packet in m_vPes and cuts that into packets. The callback runs
 * while the semaphore is held and the packet buffer is in use, so it must not write to the same
 * writer.
 */
#include "media/transport/ts_writer.h"

#include <memory>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace tsps;

namespace {
constexpr u16 kPmtPid = 0x1FF5;
// The largest frame WriteFrame accepts, 524288 bytes, plus 19 for a PES header with both time
// stamps (6 + 3 + 10).
constexpr u32 kPesBufSize = 524307;

// Writes the 4-byte packet header. An afc of 1 means payload only, 3 an adaptation field before
// the payload.
void PutHeader(BitWriter& w, bool unitStart, u16 pid, u8 afc, u8 cc) {
    w.Put(8, 0x47);
    w.Put(1, 0);
    w.Put(1, unitStart ? 1 : 0);
    w.Put(1, 0);
    w.Put(13, pid);
    w.Put(2, 0);
    w.Put(2, afc);
    w.Put(4, cc);
}
}  // namespace

// Returns an object the caller must delete, or null if memory or the semaphore cannot be had.
CTsWriter* CTsWriter::Open(TSPSWRITECALLBACK pfCallback, void* pvContext) {
    std::unique_ptr<CTsWriter> w(new (std::nothrow) CTsWriter);
    if (w) {
        try {
            w->m_vPes.resize(kPesBufSize);
        } catch (...) {
            w.reset();
        }
    }
    if (!w || !mnos::SemBCreate(&w->m_hSem)) {
        Print(CLS_TSW, "TsWriteOpen fail: memory malloc error.");
        return nullptr;
    }
    w->m_pfCallback = pfCallback;
    w->m_pvContext = pvContext;
    if (g_bKeepRawFile) {
        // Opening for writing and closing at once leaves an empty file, also where one with
        // content existed.
        if (FILE* f = fopen("old-0", "wb")) fclose(f);
    }
    return w.release();
}

CTsWriter::~CTsWriter() { mnos::SemDelete(m_hSem); }

u16 CTsWriter::NewPid() {
    // Two calls within one tick restart the same random sequence; the list of used PIDs makes the
    // second call move on to a later number.
    srand(mnos::TickMs());
    for (int attempt = 0; attempt < 8192; ++attempt) {
        // Gives 10 to 8189, clear of the program table at 0 and null packets at 8191. The table
        // PID 0x1FF5 (8181) lies inside this range and is skipped below.
        u16 pid = static_cast<u16>(rand() % 8180 + 10);
        if (pid == kPmtPid) continue;
        bool used = false;
        for (u16 p : m_awPidUsed) used = used || p == pid;
        if (used) continue;
        for (u16& slot : m_awPidUsed) {
            if (slot == 0) {
                slot = pid;
                break;
            }
        }
        return pid;
    }
    Print(CLS_TSW, "TsWriteGetExclusivePID fail.");
    return 0xFFFF;
}

u16 CTsWriter::BuildTables(const TDesc& desc) {
    // All counts are checked before anything is changed, so a refused description leaves the
    // existing tables intact.
    if (desc.programs < 1 || desc.programs > 4) {
        Print(CLS_TSW, "TsWrite fail: input program number[%d] error.", desc.programs);
        return TS_WRITE_ERR_PROGNUM;
    }
    for (u8 p = 0; p < desc.programs; ++p) {
        if (desc.counts[p] < 1 || desc.counts[p] > 4) {
            Print(CLS_TSW, "TsWrite fail: input programId[%d] or stream number[%d] error.", p, desc.counts[p]);
            return TS_WRITE_ERR_PROGRAM;
        }
    }
    if (!m_bTablesBuilt) {
        m_byPatVersion = 1;
        m_bTablesBuilt = true;
    }
    m_byProgramCount = desc.programs;

    memset(m_abyPat, 0xFF, sizeof m_abyPat);
    BitWriter w(m_abyPat, 188);
    PutHeader(w, true, 0, 3, 0);
    // Adaptation stuffing pushes the section to the very end of the packet. For one program: 4
    // header bytes, 1 length byte, 166 stuffing, 1 pointer byte and 16 section bytes make 188.
    w.Put(8, 170 - 4 * desc.programs);
    w.Put(8, 0);
    BitWriter sec(m_abyPat + 4 + 1 + (170 - 4 * desc.programs), 188);
    // Skips the pointer byte, which the CRC must not cover.
    u8* secStart = m_abyPat + 4 + 1 + (170 - 4 * desc.programs) + 1;
    sec.Put(8, 0);  // pointer field
    sec.Put(8, 0);  // table id
    sec.Put(1, 1);
    sec.Put(1, 0);
    sec.Put(2, 3);
    sec.Put(12, 9 + 4 * desc.programs);
    sec.Put(16, kPmtPid);
    sec.Put(2, 3);
    sec.Put(5, m_byPatVersion);
    sec.Put(1, 1);
    sec.Put(8, 0);
    sec.Put(8, 0);
    for (u8 p = 0; p < desc.programs; ++p) {
        // Numbering starts at 1 because 0 would announce a network PID.
        sec.Put(16, p + 1);
        sec.Put(3, 7);
        sec.Put(13, kPmtPid);
    }
    // The 3 bytes up to the length field, 5 more header bytes and the entries: 12 for one program.
    // The CRC itself follows.
    u32 secLen = 8 + 4 * desc.programs;
    u32 crc = Crc32(secStart, secLen);
    sec.Put(32, crc);

    for (u8 p = 0; p < desc.programs; ++p) {
        TProgram& prog = m_atProgram[p];
        for (u8 s = 0; s < desc.counts[p]; ++s) {
            for (u8 i = 0; i < desc.counts[p]; ++i) {
                prog.streams[i] = desc.streams[p][i];
                ++prog.version;
            }
            prog.count = desc.counts[p];
            u8 n = prog.count;
            memset(prog.pmt, 0xFF, 188);
            BitWriter h(prog.pmt, 188);
            PutHeader(h, true, kPmtPid, 3, 0);
            // Same layout as the program table with 5 bytes per stream. Two streams: 4 + 1 + 156 +
            // 1 + 26 = 188.
            h.Put(8, 166 - 5 * n);
            h.Put(8, 0);
            u8* ptr = prog.pmt + 4 + 1 + (166 - 5 * n);
            BitWriter t(ptr, 188);
            t.Put(8, 0);
            t.Put(8, 2);
            t.Put(1, 1);
            t.Put(1, 0);
            t.Put(2, 3);
            t.Put(12, 13 + 5 * n);
            t.Put(16, p + 1);
            t.Put(2, 3);
            // The field has 5 bits. The 8-bit counter wraps at 256, a multiple of 32, so the
            // sequence runs on without a jump.
            t.Put(5, prog.version % 32);
            t.Put(1, 1);
            t.Put(8, 0);
            t.Put(8, 0);
            t.Put(3, 7);
            // The first stream carries the clock reference: video if there is any, otherwise
            // audio.
            t.Put(13, prog.streams[0].pid);
            t.Put(4, 15);
            t.Put(12, 0);
            for (u8 i = 0; i < n; ++i) {
                t.Put(8, prog.streams[i].type);
                t.Put(3, 7);
                t.Put(13, prog.streams[i].pid);
                t.Put(4, 15);
                t.Put(12, 0);
            }
            t.Put(32, Crc32(ptr + 1, 12 + 5 * n));
        }
    }
    return TSPS_OK;
}

// Accepts one unsupported type and leaves that stream out; it fails only when neither type can be
// carried.
u16 CTsWriter::SetProgram(u8 byVideoType, u8 byAudioType) {
    u8 vst = MediaToStreamType(byVideoType);
    u8 ast = MediaToStreamType(byAudioType);
    bool video = StreamTypeToStreamId(vst) == 0xE0;
    bool audio = StreamTypeToStreamId(ast) == 0xC0;
    if (!video && !audio) return TS_WRITE_ERR_STREAMTYPE;
    m_byVideoType = video ? vst : 0;
    m_byAudioType = audio ? ast : 0;
    TDesc desc{};
    desc.programs = 1;
    if (video) {
        desc.streams[0][0] = {NewPid(), vst};
        desc.counts[0] = 1;
        if (u16 rc = BuildTables(desc)) return rc;
    }
    if (audio) {
        desc.streams[0][desc.counts[0]] = {NewPid(), ast};
        ++desc.counts[0];
    }
    u16 rc = BuildTables(desc);
    // A count of 0 makes the next frame send the new tables ahead of its data.
    if (rc == TSPS_OK) m_dwFrameCount = 0;
    return rc;
}

// Steps the continuity counter in the low 4 bits and keeps the flags above it: 0x3F becomes 0x30.
void CTsWriter::BumpCc(u8* packet) { packet[3] = static_cast<u8>((packet[3] & 0xF0) | ((packet[3] + 1) & 0x0F)); }

// The buffers are reused, so the callback must copy the packet before it returns.
void CTsWriter::Emit(u8* packet, TTspsFrame* ptFrame) {
    if (m_pfCallback) m_pfCallback(packet, 188, m_pvContext, ptFrame);
}

u16 CTsWriter::WriteFrame(TTspsFrame* ptFrame) {
    if (!ptFrame) return TS_WRITE_ERR_INPUT;
    u8 st = MediaToStreamType(ptFrame->m_byMediaType);
    if (!ptFrame->m_pData || !ptFrame->m_dwDataSize || ptFrame->m_dwDataSize > 524288 || st == 0)
        return TS_WRITE_ERR_FRAME;
    if (st != m_byVideoType && st != m_byAudioType) return TS_WRITE_ERR_STREAMTYPE;
    mnos::SemTake(m_hSem);
    // Tables go out before frames 0, 40, 80 and so on and before key frames, so a receiver joining
    // midway can find the streams.
    if (m_dwFrameCount % 40 == 0 || ptFrame->m_bKeyFrame == 1) {
        BumpCc(m_abyPat);
        Emit(m_abyPat, ptFrame);
        for (u8 p = 0; p < m_byProgramCount; ++p) {
            BumpCc(m_atProgram[p].pmt);
            Emit(m_atProgram[p].pmt, ptFrame);
        }
    }
    ++m_dwFrameCount;
    uint64_t pcr = ptFrame->m_dwTimeStamp;
    // Picks the PID and the continuity counter. In an audio-only program audio is stream 0.
    u32 index = st == m_atProgram[0].streams[0].type ? 0 : 1;

    TPesInfo pes{};
    pes.stream_id = StreamTypeToStreamId(st);
    pes.pts_dts_flags = 3;
    pes.pts = pes.dts = ptFrame->m_dwTimeStamp;
    pes.payload = ptFrame->m_pData;
    pes.es_length = ptFrame->m_dwDataSize;
    u32 total = 0;
    if (u16 rc = PesWrite(m_vPes.data(), &pes, &total)) {
        mnos::SemGive(m_hSem);
        return rc;
    }
    u16 pid = m_atProgram[0].streams[index].pid;
    u32 pos = 0;
    bool first = true;
    while (pos < total) {
        u32 remain = total - pos;
        // Each stream counts its own packets, 15 being followed by 0.
        m_abyCc[index] = static_cast<u8>((m_abyCc[index] + 1) & 0x0F);
        // Bytes not written below remain 0xFF, the stuffing value.
        memset(m_abyPacket, 0xFF, 188);
        BitWriter w(m_abyPacket, 188);
        u32 take;
        u32 at;
        if (first) {
            take = remain < 176 ? remain : 176;
            // Flags and PCR take 7 bytes, leaving 188 - 5 - 7 = 176 for data. A shorter PES packet
            // stretches the field: 100 bytes give 83, and the data starts at 88.
            u32 afLen = remain >= 176 ? 7 : 183 - remain;
            PutHeader(w, true, pid, 3, m_abyCc[index]);
            w.Put(8, afLen);
            w.Put(8, 0x10);
            w.Put(33, pcr);
            w.Put(6, 0x3F);
            w.Put(9, 0);
            at = 5 + afLen;
            first = false;
        } else if (remain < 184) {
            take = remain;
            // Stuffing moves the last bytes to the packet's end. With 183 left the field is just
            // its length byte 0, so no flags byte may be written.
            u32 afLen = 183 - remain;
            PutHeader(w, false, pid, 3, m_abyCc[index]);
            w.Put(8, afLen);
            if (afLen > 0) w.Put(8, 0);
            at = 5 + afLen;
        } else {
            take = 184;
            PutHeader(w, false, pid, 1, m_abyCc[index]);
            at = 4;
        }
        memcpy(m_abyPacket + at, m_vPes.data() + pos, take);
        pos += take;
        Emit(m_abyPacket, ptFrame);
    }
    mnos::SemGive(m_hSem);
    Print(CLS_TSW, "TsWrite write a frame successfully. <len=%d>", ptFrame->m_dwDataSize);
    return TSPS_OK;
}
