/*
 * Rebuilds transport packets from 188-byte pieces and delivers the frames they carry through a
 * callback. InputStream finds the packet boundary and joins packets that straddle two pieces;
 * ProcessPacket then routes each one by PID. The program table names the PID of the stream table,
 * which in turn names the stream PIDs, so both must arrive before stream data can be accepted.
 * Collect gathers payloads in one slot per stream type, and HandOver parses a finished PES packet
 * and calls the callback within the caller's InputStream call.
 */
#include "media/transport/ts_reader.h"

#include <memory>
#include <cstring>
#include <iterator>

using namespace tsps;

namespace {
// Capacity of one slot. Each reader has four, so opening one takes 2 MiB.
constexpr u32 kPesBuf = 524288;
}

// Returns an object the caller must delete, or null when memory runs out.
CTsReader* CTsReader::Open(TSPSREADCALLBACK pfCallback, void* pvContext) {
    std::unique_ptr<CTsReader> r(new (std::nothrow) CTsReader);
    if (!r) {
        Print(CLS_TSR, "TsReadOpen fail: memory malloc error.");
        return nullptr;
    }
    // The nothrow new covers only the object itself; resizing a vector still throws. Catching it
    // here turns that into a null result, and the unique_ptr frees the reader.
    try {
        for (auto& s : r->m_atSlot) s.buf.resize(kPesBuf);
    } catch (...) {
        Print(CLS_TSR, "TsReadOpen fail: memory malloc error.");
        return nullptr;
    }
    r->m_pfCallback = pfCallback;
    r->m_pvContext = pvContext;
    return r.release();
}

// Synchronisation looks for a sync byte that repeats one packet later (two pieces at hand), or
// takes a piece that itself starts with the sync byte. Locking on 0x47 followed by 0x00 only
// would never lock onto streams whose packets all carry a start flag or a PID above 255, the
// writer's own output among them.
u16 CTsReader::InputStream(const u8* pbyData, u32 dwLen) {
    // The buffers and the offset arithmetic below rely on pieces of exactly 188 bytes.
    if (!pbyData || dwLen != 188) return TS_READ_ERR_INPUT;
    if (m_bSync) {
        // m_dwSyncLen is 0 or 188 here, so two pieces at most fill the 376 bytes.
        memcpy(m_abySync + m_dwSyncLen, pbyData, 188);
        m_dwSyncLen += 188;
        int k = -1;
        if (m_dwSyncLen == 188) {
            if (m_abySync[0] == 0x47) k = 0;
        } else {
            // Sync bytes at 50 and 238 give k = 50. A lone 0x47 inside a payload is passed over
            // unless another follows 188 bytes later.
            for (int i = 0; i < 188 && k < 0; ++i)
                if (m_abySync[i] == 0x47 && m_abySync[i + 188] == 0x47) k = i;
        }
        Print(CLS_TSR, "[TsReadInputStream] offsize:%d\n", k < 0 ? 188 : k);
        if (k < 0) {
            // Keep the newest piece: the next one tells where the packets start.
            if (m_dwSyncLen == 376) {
                memmove(m_abySync, m_abySync + 188, 188);
                m_dwSyncLen = 188;
            }
            return TSPS_OK;
        }
        m_bSync = false;
        u16 rc = ProcessPacket(m_abySync + k);
        // What follows the first packet is kept for the next call. With two pieces and k = 50, the
        // packet covers bytes 50 to 237 and 376 - 188 - 50 = 138 bytes are held.
        m_dwHeld = m_dwSyncLen - 188 - static_cast<u32>(k);
        memcpy(m_abyHeld, m_abySync + k + 188, m_dwHeld);
        m_dwSyncLen = 0;
        // Two pieces with k = 0 leave a whole second packet. Processing it now keeps m_dwHeld
        // below 188, so that each later piece completes exactly one packet.
        if (m_dwHeld == 188) {
            m_dwHeld = 0;
            if (m_abyHeld[0] == 0x47) {
                u16 rc2 = ProcessPacket(m_abyHeld);
                if (rc2) rc = rc2;
            }
        }
        return rc;
    }
    u8 packet[188];
    // With 138 bytes held, the packet is those 138 plus the first 50 of this piece.
    if (m_dwHeld) {
        memcpy(packet, m_abyHeld, m_dwHeld);
        memcpy(packet + m_dwHeld, pbyData, 188 - m_dwHeld);
    } else {
        memcpy(packet, pbyData, 188);
    }
    if (packet[0] != 0x47) {
        Print(CLS_TSR, "%x, len:%d \n", packet[0], m_dwHeld);
        m_bSync = true;
        // The piece may already hold the start of the next packet; keep it for the search.
        memcpy(m_abySync, pbyData, 188);
        m_dwSyncLen = 188;
        m_dwHeld = 0;
        if (m_abySync[0] == 0x47) {
            // the piece starts a packet: lock at once
            m_bSync = false;
            m_dwSyncLen = 0;
            ProcessPacket(pbyData);
        }
        // Reported even when the piece was itself taken as a packet just above, so the caller
        // learns of the loss although reading goes on.
        return TS_READ_ERR_SYNC;
    }
    u16 rc = ProcessPacket(packet);
    // The tail of the piece starts the next packet. The held length stays the same for as long as
    // the reader is in sync.
    if (m_dwHeld) memcpy(m_abyHeld, pbyData + (188 - m_dwHeld), m_dwHeld);
    return rc;
}

// Expects 188 bytes beginning at the sync byte. Tables update the PID lists, stream packets go to
// Collect, and the result is that of whichever step handled the packet.
u16 CTsReader::ProcessPacket(const u8* p) {
    BitReader r(p, 188);
    r.Skip(8);
    r.Skip(1);
    THeader h{};
    h.unitStart = static_cast<u8>(r.Get(1));
    r.Skip(1);
    h.pid = static_cast<u16>(r.Get(13));
    r.Skip(2);
    h.afc = static_cast<u8>(r.Get(2));
    h.cc = static_cast<u8>(r.Get(4));
    h.headerLen = 4;
    // Values 2 and 3 mean an adaptation field follows: its length byte plus afLen bytes. A length
    // of 7 gives a header of 12. A corrupt length can push headerLen up to 260, so ReadSection and
    // Collect bound it before using it as an offset.
    if (h.afc == 2 || h.afc == 3) {
        h.afLen = p[4];
        h.headerLen = 5u + h.afLen;
    }
    Print(CLS_TSR, "read a ts pack, 0x47, PayloadUnitStartIndicator:%d, PID:%d, [%2x-%2x-%2x-%2x]\n", h.unitStart,
          h.pid, p[4], p[5], p[6], p[7]);
    if (h.pid == 0) {
        u16 rc = ReadSection(p, h, true);
        if (rc) return rc;
        // Any count but one is reported as an error, yet the PIDs just read stay stored. m_bUsable
        // only selects which error an unlisted PID gets further down.
        if (m_byPrograms != 1) {
            m_bUsable = false;
            Print(CLS_TSR, "TsRead fail: program num[%d]<>1.", m_byPrograms);
            return TS_READ_ERR_STREAMS;
        }
        m_bUsable = true;
        return TSPS_OK;
    }
    // 0x1FFF marks null packets, which only pad the stream.
    if (h.pid == 0x1FFF) return TSPS_OK;
    // The table may name more programs than are kept; only the kept ones are looked at.
    const u8 kept = m_byPrograms < std::size(m_awPmtPid) ? m_byPrograms : static_cast<u8>(std::size(m_awPmtPid));
    for (u8 i = 0; i < kept; ++i) {
        if (h.pid == m_awPmtPid[i]) {
            u16 rc = ReadSection(p, h, false);
            if (rc) return rc;
            const TPmt& pmt = m_atPmt[i];
            u8 video = 0xFF, audio = 0xFF;
            // Among the first two entries, the first video type goes to slot 0 and the first audio
            // type to slot 1; 0xFF stands for none.
            for (u8 s = 0; s < pmt.count && s < 2; ++s) {
                u8 id = StreamTypeToStreamId(pmt.types[s]);
                if (id == 0xE0 && video == 0xFF) video = pmt.types[s];
                if (id == 0xC0 && audio == 0xFF) audio = pmt.types[s];
            }
            // Leaves the slots with their earlier assignment.
            if (video == 0xFF && audio == 0xFF) return TS_READ_ERR_STREAMS;
            m_atSlot[0].assigned = video;
            m_atSlot[1].assigned = audio;
            return TSPS_OK;
        }
    }
    for (u8 i = 0; i < kept; ++i) {
        const TPmt& pmt = m_atPmt[i];
        for (u8 s = 0; s < pmt.count && s < 2; ++s)
            if (h.pid == pmt.pids[s]) return Collect(p, h, pmt.types[s]);
        // Tested after the streams because the PCR often travels on a stream's own PID, as in this
        // library's writer; testing it first would drop that stream's data.
        if (h.pid == pmt.pcrPid) return TSPS_OK;
    }
    if (!m_bUsable) {
        Print(CLS_TSR, "TsRead fail: streams not support.");
        return TS_READ_ERR_STREAMS;
    }
    Print(CLS_TSR, "TsRead fail: stream pid[%d] not found.", h.pid);
    return TS_READ_ERR_PID;
}

// Reads one table that must start and end within this packet; sections are not joined across
// packets. With pat set it refills the program list, otherwise the stream list of the program
// whose table PID matches.
u16 CTsReader::ReadSection(const u8* p, const THeader& h, bool pat) {
    const char* what = pat ? "pat" : "pmt";
    if (!h.unitStart) {
        Print(CLS_TSR, "TsRead fail: %s without UnitStart bit.", what);
        return TS_READ_ERR_UNITSTART;
    }
    // The pointer byte is read at headerLen, and 187 is the last index of the packet.
    if (h.headerLen > 187) {
        Print(CLS_TSR, "TsRead fail: %s header incorrect length[%d].", what, h.headerLen);
        return TS_READ_ERR_HEADERLEN;
    }
    u32 pointer = p[h.headerLen];
    // Bytes left after the pointer byte and the bytes it skips: header 4 and pointer 0 leave 183.
    // The arithmetic is signed so that a large pointer gives a negative room and is refused. The
    // minimum is a table without entries: 8 + 4 CRC bytes for the program table, 12 + 4 for the
    // stream table.
    s32 room = 187 - static_cast<s32>(h.headerLen) - static_cast<s32>(pointer);
    if (room < (pat ? 12 : 16)) {
        Print(CLS_TSR, "TsRead fail: %s pack incorrect length[%d].", what, room);
        return TS_READ_ERR_SECTIONLEN;
    }
    const u8* s = p + h.headerLen + 1 + pointer;
    BitReader r(s, static_cast<u32>(room));
    u32 tableId = r.Get(8);
    if (tableId != (pat ? 0u : 2u)) {
        Print(CLS_TSR, "TsRead fail: %s table id wrong.", what);
        return TS_READ_ERR_TABLEID;
    }
    if (r.Get(1) != 1) {
        Print(CLS_TSR, pat ? "TsRead fail: pat SECTION_SYNTAX wrong." : "TsRead fail: pmt SECTION_SYNTAX wrong.");
        return TS_READ_ERR_SYNTAX;
    }
    if (r.Get(1) != 0) {
        if (pat) Print(CLS_TSR, "TsRead fail: pat FIX_0 wrong.");
        return TS_READ_ERR_FIX0;
    }
    r.Skip(2);
    u32 sectionLen = r.Get(12);
    // Entries never run past the packet, whatever the section length claims.
    u32 avail = static_cast<u32>(room) - 3;
    if (sectionLen > avail) sectionLen = avail;
    if (pat) {
        r.Skip(16 + 2 + 5 + 1 + 8 + 8);
        // The section length includes 5 header bytes and 4 CRC bytes around 4-byte entries, so a
        // length of 13 means one entry.
        u32 entries = sectionLen >= 9 ? (sectionLen - 9) / 4 : 0;
        u8 programs = 0;
        for (u32 e = 0; e < entries; ++e) {
            u16 number = static_cast<u16>(r.Get(16));
            r.Skip(3);
            u16 pid = static_cast<u16>(r.Get(13));
            // Program number 0 names the network PID and does not count as a program.
            if (number == 0) {
                Print(CLS_TSR, "%d, NetworkPid:%d \n", e, pid);
            } else {
                Print(CLS_TSR, "%d, ProgramMapPid:%d \n", e, pid);
                // Programs beyond the fourth are counted but not stored, so users of m_byPrograms
                // must cap it at the array size.
                if (programs < 4) {
                    m_awProgramNumber[programs] = number;
                    m_awPmtPid[programs] = pid;
                }
                ++programs;
            }
        }
        m_byPrograms = programs;
        return TSPS_OK;
    }
    // PMT: find the program this PID belongs to.
    u8 index = 0;
    // ProcessPacket has already matched this PID against the list, so an entry is found.
    for (u8 i = 0; i < m_byPrograms && i < 4; ++i)
        if (m_awPmtPid[i] == h.pid) index = i;
    TPmt& pmt = m_atPmt[index];
    r.Skip(16 + 2 + 5 + 1 + 8 + 8 + 3);
    pmt.pcrPid = static_cast<u16>(r.Get(13));
    r.Skip(4);
    u32 infoLen = r.Get(12);
    r.Skip(infoLen * 8);
    // Takes off 9 fixed bytes, the program descriptors and 4 CRC bytes; a length of 18 without
    // descriptors leaves 5, one stream. Oversized descriptor lengths make it negative, which ends
    // the loop.
    s32 left = static_cast<s32>(sectionLen) - 9 - static_cast<s32>(infoLen) - 4;
    // Reset so that a repeated table replaces the entries and does not append to them.
    pmt.count = 0;
    while (left >= 5) {
        u8 type = static_cast<u8>(r.Get(8));
        r.Skip(3);
        u16 pid = static_cast<u16>(r.Get(13));
        r.Skip(4);
        u32 esInfo = r.Get(12);
        r.Skip(esInfo * 8);
        left -= 5 + static_cast<s32>(esInfo);
        if (pmt.count < 4) {
            Print(CLS_TSR, "%d, StreamType:%d ElementaryPid:%d\n", pmt.count, type, pid);
            pmt.types[pmt.count] = type;
            pmt.pids[pmt.count] = pid;
            ++pmt.count;
        }
    }
    return TSPS_OK;
}

// Adds one packet's payload to the slot of its stream type. A type that no slot was assigned is
// refused with TS_READ_ERR_PID.
u16 CTsReader::Collect(const u8* p, const THeader& h, u8 streamType) {
    TSlot* slot = nullptr;
    for (auto& s : m_atSlot)
        if (s.assigned == streamType && !slot) slot = &s;
    if (!slot) return TS_READ_ERR_PID;
    u8 id = StreamTypeToStreamId(streamType);
    Print(CLS_TSR, "u8UnitStart:%d, u8StreamType:%d, u8Id:%d\n", h.unitStart, streamType, id);
    // The clamp gives an empty payload for an overlong header, where 188 - start would otherwise
    // wrap around.
    u32 start = h.headerLen > 188 ? 188 : h.headerLen;
    const u8* payload = p + start;
    u32 len = 188 - start;
    u16 rc = TSPS_OK;
    if (h.unitStart) {
        // A PES packet without a stated length is known to be complete only when the next one
        // starts, so its frame comes out one unit late.
        if (slot->inProgress) rc = HandOver(*slot);
        slot->inProgress = true;
        slot->collecting = streamType;
        // Bytes 4 and 5 count what follows the 6-byte start: 174 gives 180 in total. A stated
        // length of 0 gives 6, which the tests for more than 6 treat as unknown.
        slot->expected = len >= 6 ? ((u32(payload[4]) << 8) | payload[5]) + 6 : 0;
        memcpy(slot->buf.data(), payload, len);
        slot->len = len;
    } else {
        if (!slot->inProgress) {
            Print(CLS_TSR, "TsRead warning: first pack in current pes may lose.");
            slot->inProgress = true;
            slot->collecting = streamType;
            slot->len = 0;
            slot->expected = 0;
        }
        // The packet is refused and the slot stays in progress; what it holds goes to HandOver at
        // the next unit start.
        if (slot->len + len > slot->buf.size()) {
            Print(CLS_TSR, "TsRead fail: frame buffer full.");
            return TS_READ_ERR_BUFFULL;
        }
        memcpy(slot->buf.data() + slot->len, payload, len);
        slot->len += len;
    }
    // With a known length the frame is delivered as soon as its last byte is in, without waiting
    // for the next unit.
    if (slot->expected > 6 && slot->len >= slot->expected) {
        u16 rc2 = HandOver(*slot);
        if (rc2) rc = rc2;
    }
    return rc;
}

// Parses the gathered PES packet and delivers it. The slot is released first, so it is free for
// the next unit on every return path.
u16 CTsReader::HandOver(TSlot& slot) {
    slot.inProgress = false;
    TPesInfo pes{};
    // Cuts bytes beyond the stated length: 184 gathered with 180 expected passes on 180.
    u32 len = slot.expected > 6 && slot.expected < slot.len ? slot.expected : slot.len;
    u32 count = 0;
    u16 rc = PesRead(slot.buf.data(), len, &pes, &count);
    slot.len = 0;
    if (rc) {
        Print(CLS_TSR, "TsRead: pes decode failed. may be caused by fragmentized pes pack.");
        return rc;
    }
    // One record is reused for every frame, so the callback must take what it needs before it
    // returns.
    memset(&m_tFrame, 0, sizeof m_tFrame);
    m_tFrame.m_byMediaType = StreamTypeToMedia(slot.collecting);
    m_tFrame.m_pData = const_cast<u8*>(pes.payload);
    m_tFrame.m_dwDataSize = pes.es_length;
    // A PTS has 33 bits; the frame keeps the lower 32, so the stamp restarts at 0 after
    // 4294967295.
    m_tFrame.m_dwTimeStamp = static_cast<u32>(pes.pts);
    // Counted per slot, so video and audio are numbered separately from 0.
    m_tFrame.m_dwFrameID = slot.frameCount++;
    if (StreamTypeToStreamId(slot.collecting) == 0) {
        Print(CLS_TSR, "TsRead fail: stream type wrong.");
        return TS_READ_ERR_STREAMTYPE;
    }
    Print(CLS_TSR, "TsRead get a frame successfully. <len=%d>", m_tFrame.m_dwDataSize);
    if (m_pfCallback) m_pfCallback(&m_tFrame, m_pvContext);
    return TSPS_OK;
}
