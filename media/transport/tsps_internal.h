// Shared pieces of the TS/PS engines: stream-type tables, printing by class, bit fields, CRC-32
// and the PES packet writer and reader.
#pragma once

#include <cstdint>

#include "media/transport/tsps.h"

namespace tsps {

// Print classes.
enum : u32 { CLS_API = 0, CLS_TSW = 2, CLS_TSR = 4, CLS_PSW = 8, CLS_PSR = 16, CLS_PESW = 10, CLS_PESR = 20 };
void Print(u32 mask, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Appends a warning line to the rotating log files while tspslog is on.
void WarnLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
extern bool g_bKeepRawFile;

u8 MediaToStreamType(u8 mediaType);
u8 StreamTypeToMedia(u8 streamType);
// 0xE0 for video stream types, 0xC0 for audio ones, 0 otherwise.
u8 StreamTypeToStreamId(u8 streamType);

class BitWriter {
public:
    BitWriter(u8* buf, u32 size) : m_buf(buf), m_size(size) {}
    void Put(u32 bits, uint64_t value);
    u32 BytePos() const { return static_cast<u32>((m_bitPos + 7) / 8); }

private:
    u8* m_buf;
    u32 m_size;
    uint64_t m_bitPos = 0;
};

class BitReader {
public:
    BitReader(const u8* buf, u32 size) : m_buf(buf), m_size(size) {}
    u32 Get(u32 bits);
    uint64_t Get64(u32 bits);
    void Skip(u32 bits) { m_bitPos += bits; }
    u32 BytePos() const { return static_cast<u32>(m_bitPos / 8); }
    bool AtEnd() const { return m_bitPos >= uint64_t(m_size) * 8; }
    u32 Ue();
    s32 Se();

private:
    const u8* m_buf;
    u32 m_size;
    uint64_t m_bitPos = 0;
};

u32 Crc32(const u8* data, u32 len);

struct TPesInfo {
    uint64_t pts;
    uint64_t dts;
    u32 pes_packet_length;
    u32 es_length;
    u32 total_length;
    u8 stream_id;
    u8 scrambling, priority, alignment, copyright, original, pts_dts_flags;
    u8 escr_flag, es_rate_flag, dsm_trick_flag, add_copy_flag, crc_flag, ext_flag;
    u8 header_data_length;
    u32 bTimeStampSeen;
    u32 bDtsValid;
    const u8* payload;
    u8* packet;
};

// Writes one PES packet (PTS and DTS) into out; returns 0 or 18010.
u16 PesWrite(u8* out, TPesInfo* pes, u32* totalLen);
// Reads the PES header of data; count receives the header bytes read behind the first six.
u16 PesRead(const u8* data, u32 len, TPesInfo* pes, u32* count);

}  // namespace tsps
