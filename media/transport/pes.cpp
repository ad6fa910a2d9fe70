/*
 * Builds and takes apart single PES packets. PesWrite puts a fixed 19-byte header with both PTS
 * and DTS in front of a copy of the payload. PesRead fills a TPesInfo whose payload points into
 * the caller's data, so that buffer must outlive its use. Both go through the same 33-bit time
 * stamp layout, written and read at the current bit position.
 */
#include <cstring>

#include "media/transport/tsps_internal.h"

namespace tsps {

namespace {
// The 33 bits go out as 3, 15 and 15, each part followed by a marker bit of 1, so with the prefix
// a stamp takes 5 bytes. A stamp of 90000 is split into 0, 2 and 24464.
void PutTimeStamp(BitWriter& w, u32 prefix, uint64_t ts) {
    w.Put(4, prefix);
    w.Put(3, (ts >> 30) & 0x7);
    w.Put(1, 1);
    w.Put(15, (ts >> 15) & 0x7FFF);
    w.Put(1, 1);
    w.Put(15, ts & 0x7FFF);
    w.Put(1, 1);
}
// The caller has already read the 4-bit prefix; the marker bits are skipped without a check.
uint64_t GetTimeStamp(BitReader& r) {
    uint64_t ts = uint64_t(r.Get(3)) << 30;
    r.Skip(1);
    ts |= uint64_t(r.Get(15)) << 15;
    r.Skip(1);
    ts |= r.Get(15);
    r.Skip(1);
    return ts;
}
}  // namespace

u16 PesWrite(u8* out, TPesInfo* pes, u32* totalLen) {
    if (!out || !pes) {
        Print(CLS_PESW, "PesWrite fail: input error.");
        return TSPS_ERR_PESW_INPUT;
    }
    u32 total = 19 + pes->es_length;
    out[0] = 0;
    out[1] = 0;
    out[2] = 1;
    out[3] = pes->stream_id;
    // The field counts the bytes after itself: a 100-byte payload gives total 119 and field 113. A
    // size beyond 16 bits is written as 0.
    u32 field = total - 6 > 65535 ? 0 : total - 6;
    out[4] = static_cast<u8>(field >> 8);
    out[5] = static_cast<u8>(field);
    out[6] = 0x80;
    out[7] = 0xC0;
    out[8] = 10;
    BitWriter w(out + 9, 10);
    PutTimeStamp(w, 0x3, pes->pts);
    PutTimeStamp(w, 0x1, pes->dts);
    if (pes->es_length) memcpy(out + 19, pes->payload, pes->es_length);
    pes->pes_packet_length = field;
    pes->total_length = total;
    if (totalLen) *totalLen = total;
    return TSPS_OK;
}

u16 PesRead(const u8* data, u32 len, TPesInfo* pes, u32* count) {
    if (!data || !len || !pes) return TSPS_ERR_PES_INPUT;
    if (count) *count = 0;
    if (len < 6 || data[0] != 0 || data[1] != 0 || data[2] != 1) {
        Print(CLS_PESR, "PesRead fail: cannot find 0x000001.");
        return TSPS_ERR_PES_PREFIX;
    }
    pes->total_length = len;
    pes->stream_id = data[3];
    pes->pes_packet_length = (u32(data[4]) << 8) | data[5];
    u8 id = pes->stream_id;
    // These stream ids have no optional header, so the payload begins right after the length
    // field. It is filled in even though an error is returned.
    if (id == 0xBC || id == 0xBF || id == 0xF0 || id == 0xF1 || id == 0xFF || id == 0xBE) {
        Print(CLS_PESR,
              id == 0xBE ? "PesRead fail: received a padding stream." : "PesRead fail: received an unknown stream.");
        pes->payload = data + 6;
        pes->es_length = len - 6;
        return TSPS_ERR_PES_NOHEADER;
    }
    if (len < 9) return TSPS_ERR_PES_FIX10;
    BitReader r(data + 6, len - 6);
    if (r.Get(2) != 2) {
        Print(CLS_PESR, "PesRead fail: fix flag 0x02 wrong.");
        return TSPS_ERR_PES_FIX10;
    }
    pes->scrambling = static_cast<u8>(r.Get(2));
    pes->priority = static_cast<u8>(r.Get(1));
    pes->alignment = static_cast<u8>(r.Get(1));
    pes->copyright = static_cast<u8>(r.Get(1));
    pes->original = static_cast<u8>(r.Get(1));
    pes->pts_dts_flags = static_cast<u8>(r.Get(2));
    pes->escr_flag = static_cast<u8>(r.Get(1));
    pes->es_rate_flag = static_cast<u8>(r.Get(1));
    pes->dsm_trick_flag = static_cast<u8>(r.Get(1));
    pes->add_copy_flag = static_cast<u8>(r.Get(1));
    pes->crc_flag = static_cast<u8>(r.Get(1));
    pes->ext_flag = static_cast<u8>(r.Get(1));
    pes->header_data_length = static_cast<u8>(r.Get(8));
    // Counts the three flag bytes plus 5 for each stamp read, without the 6 bytes in front of
    // them.
    u32 read = 3;
    // With neither flag value the stamps in pes keep what an earlier call left there; CPsReader
    // relies on this for packets that continue a frame.
    if (pes->pts_dts_flags == 2) {
        u32 fix = r.Get(4);
        if (fix != 0x2) {
            Print(CLS_PESR, "PesRead fail: incomfortable PTS_DTS_FLAG. input[%02X], parsed[%02X]", pes->pts_dts_flags,
                  fix);
            return TSPS_ERR_PES_PTS;
        }
        pes->pts = GetTimeStamp(r);
        pes->dts = pes->pts;
        pes->bTimeStampSeen = 1;
        read += 5;
    } else if (pes->pts_dts_flags == 3) {
        u32 fix = r.Get(4);
        if (fix != 0x3) {
            Print(CLS_PESR, "PesRead fail: incomfortable PTS_DTS_FLAG. input[%02X], parsed[%02X]", pes->pts_dts_flags,
                  fix);
            return TSPS_ERR_PES_PTSDTS;
        }
        pes->pts = GetTimeStamp(r);
        if (r.Get(4) != 0x1) {
            Print(CLS_PESR, "PesRead fail: fix bits in PTS 0x01 wrong.");
            return TSPS_ERR_PES_DTS;
        }
        pes->dts = GetTimeStamp(r);
        pes->bTimeStampSeen = 1;
        read += 10;
    }
    // Taken from the declared header length, not from the fields read, so optional fields and
    // stuffing are passed over.
    u32 start = 9u + pes->header_data_length;
    // A header longer than the data leaves an empty payload rather than a read past the end.
    if (start > len) start = len;
    pes->payload = data + start;
    pes->es_length = len - start;
    if (count) *count = read;
    return TSPS_OK;
}

}  // namespace tsps
