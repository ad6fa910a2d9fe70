// Block-index entries (both versions), frame-index entries and stored frame headers.
#include "rpd_codes.h"
#include "rpd_format.h"
#include "rpd_log.h"
#include "media/transport/medianet_types.h"

#include <algorithm>

// Neither this nor blkidx_set_record checks i; the caller must keep it within the entry's record
// table.
TBlkRecord blkidx_record(const uint8_t* e, uint32_t i) {
    TBlkRecord r;
    const uint8_t* p = e + BLKIDX_OFF_RECORDS + BLKIDX_REC_LEN * i;
    r.dwStartTime = LoadLe32(p);
    r.wDuration = LoadLe16(p + 4);
    r.wFrmIdxUnits = LoadLe16(p + 6);
    r.wDataUnits = LoadLe16(p + 8);
    r.wIntelUnits = LoadLe16(p + 10);
    r.byFlags = p[12];
    r.byMediaType = e[BLKIDX_OFF_MEDIA + i];
    // One flag serves the whole entry. Unless it is 1, the rates and channel flags keep the
    // defaults of TBlkRecord.
    if (e[BLKIDX_OFF_EXTRA_FLAG] == 1) {
        const uint8_t* x = e + BLKIDX_OFF_EXTRA + BLKIDX_EXTRA_LEN * i;
        // A rate takes the low 24 bits of its word; the top byte is masked off here and written as
        // 0 by blkidx_set_record.
        r.dwVideoRate = LoadLe32(x) & 0xFFFFFF;
        r.dwAudioRate = LoadLe32(x + 4) & 0xFFFFFF;
        r.byChanFlags = x[8];
    }
    return r;
}

void blkidx_set_record(uint8_t* e, uint32_t i, const TBlkRecord& r, bool bExtra) {
    uint8_t* p = e + BLKIDX_OFF_RECORDS + BLKIDX_REC_LEN * i;
    StoreLe32(p, r.dwStartTime);
    StoreLe16(p + 4, r.wDuration);
    StoreLe16(p + 6, r.wFrmIdxUnits);
    StoreLe16(p + 8, r.wDataUnits);
    StoreLe16(p + 10, r.wIntelUnits);
    p[12] = r.byFlags;
    e[BLKIDX_OFF_MEDIA + i] = r.byMediaType;
    // Setting the flag makes blkidx_record read the extra part for all records of this entry, not
    // just this one. Without bExtra the flag and the extra part stay as they are.
    if (bExtra) {
        e[BLKIDX_OFF_EXTRA_FLAG] = 1;
        uint8_t* x = e + BLKIDX_OFF_EXTRA + BLKIDX_EXTRA_LEN * i;
        StoreLe32(x, r.dwVideoRate & 0xFFFFFF);
        StoreLe32(x + 4, r.dwAudioRate & 0xFFFFFF);
        x[8] = r.byChanFlags;
    }
}

namespace {
// Version-1 media-type bitmaps: B0 at 0x22, B1 at 0x14, B2 at 0x1A.
constexpr uint32_t V1_B0 = 0x22, V1_B1 = 0x14, V1_B2 = 0x1A, V1_RECORDS = 0x28, V1_REC_LEN = 10;

// Bits run from the top of each byte: record 0 is bit 7 of the first byte, record 10 is bit 5 of
// the second. Each bitmap has six bytes before the next field, room for 48 records.
bool Bit(const uint8_t* e, uint32_t off, uint32_t i) { return (e[off + i / 8] >> (7 - i % 8)) & 1; }
void SetBit(uint8_t* e, uint32_t off, uint32_t i, bool b) {
    // For record 10 the mask is 0x20; the other seven records in the byte keep their bits.
    uint8_t m = uint8_t(1u << (7 - i % 8));
    e[off + i / 8] = b ? uint8_t(e[off + i / 8] | m) : uint8_t(e[off + i / 8] & ~m);
}
}  // namespace

// Version 1 spreads the type over three bitmaps: B0 and B1 set with B2 clear give 1 + 2 = 3. Later
// versions hold one byte per record. An index out of range reads as 0.
uint8_t get_record_pixtype(int nVersion, const uint8_t* e, uint32_t i) {
    if (nVersion == 1)
        return i < BLKIDX_MAX_REC_V1 ? uint8_t(Bit(e, V1_B0, i) + 2 * Bit(e, V1_B1, i) + 4 * Bit(e, V1_B2, i)) : 0;
    return i < 288 ? e[BLKIDX_OFF_MEDIA + i] : 0;
}

void set_record_pixtype(int nVersion, uint8_t* e, uint32_t i, uint8_t byType) {
    if (nVersion != 1) {
        if (i < 288) e[BLKIDX_OFF_MEDIA + i] = byType;
        return;
    }
    // Version 1 is written with types 0 to 3, so B2 is cleared for each of them. A larger type or
    // index changes nothing, and the bits already there remain.
    if (i >= BLKIDX_MAX_REC_V1 || byType > 3) return;
    SetBit(e, V1_B0, i, byType & 1);
    SetBit(e, V1_B1, i, byType & 2);
    SetBit(e, V1_B2, i, false);
}

// Direction 0 goes from version 1 up to 2 or 3, direction 1 back down. Just the record table is
// converted; the header and count are left to layout_blkidx_convert. The buffers must not overlap,
// as memcpy is used.
uint16_t layout_recordidx_convert(int nDir, const uint8_t* s, uint8_t* d, int nFrom, int nTo) {
    if (nDir == 0) {
        if (nFrom != 1 || (nTo != 2 && nTo != 3)) {
            RPD_LOG(RPD_LOG_ERROR, "layout_recordidx_convert version error(%d -> %d,l2h)\n", nFrom, nTo);
            return RPD_ERR_PARAM;
        }
        uint32_t n = std::min<uint32_t>(s[3], BLKIDX_MAX_REC_V1);
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* a = s + V1_RECORDS + V1_REC_LEN * i;
            uint8_t* b = d + BLKIDX_OFF_RECORDS + BLKIDX_REC_LEN * i;
            // The first 10 bytes of a record (start, duration and the two unit counts) have the
            // same layout in both forms. Version 1 has no intel units or flags, so these become 0.
            memcpy(b, a, 10);
            StoreLe16(b + 10, 0);
            b[12] = 0;
        }
        return RPD_OK;
    }
    if (nDir == 1) {
        if ((nFrom != 2 && nFrom != 3) || nTo != 1) {
            RPD_LOG(RPD_LOG_ERROR, "layout_recordidx_convert version error(%d -> %d,h2l)\n", nFrom, nTo);
            return RPD_ERR_PARAM;
        }
        // The count is the low 10 bits of its word. Records past the version 1 limit are left out,
        // and the intel units and flags of the others are lost.
        uint32_t n = std::min<uint32_t>(LoadLe16(s + 3) & 0x3FF, BLKIDX_MAX_REC_V1);
        for (uint32_t i = 0; i < n; ++i)
            memcpy(d + V1_RECORDS + V1_REC_LEN * i, s + BLKIDX_OFF_RECORDS + BLKIDX_REC_LEN * i, 10);
        return RPD_OK;
    }
    RPD_LOG(RPD_LOG_ERROR, "layout_recordidx_convert direction error\n");
    return RPD_ERR_PARAM;
}

uint16_t layout_blkidx_convert(int nDir, const uint8_t* s, uint8_t* d, int nFrom, int nTo) {
    if (nDir == 0) {
        if (nFrom != 1 || (nTo != 2 && nTo != 3)) {
            RPD_LOG(RPD_LOG_ERROR, "layout_blkidx_convert version error(%d -> %d)\n", nFrom, nTo);
            return RPD_ERR_PARAM;
        }
        uint32_t n = std::min<uint32_t>(s[3], BLKIDX_MAX_REC_V1);
        // The types must be gathered bit by bit here, since layout_recordidx_convert does not
        // touch them.
        for (uint32_t i = 0; i < n; ++i) d[BLKIDX_OFF_MEDIA + i] = get_record_pixtype(1, s, i);
        layout_recordidx_convert(0, s, d, 1, nTo);
        memset(d + 0x87D, 0, 0xFDC - 0x87D + 1);
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        StoreLe16(d + 3, uint16_t(n));
        StoreLe16(d + 5, 0);
        d[7] = 0;
        // The four words from offset 4 move up to offset 8, behind the wider header.
        StoreLe32(d + 8, LoadLe32(s + 4));
        StoreLe32(d + 12, LoadLe32(s + 8));
        StoreLe32(d + 16, LoadLe32(s + 12));
        StoreLe32(d + 20, LoadLe32(s + 16));
        d[24] = s[0x20];
        d[25] = s[0x21];
        // With the flag at 0, blkidx_record does not look for rates, which version 1 does not
        // have.
        d[BLKIDX_OFF_EXTRA_FLAG] = 0;
        return RPD_OK;
    }
    if (nDir == 1) {
        if ((nFrom != 2 && nFrom != 3) || nTo != 1) {
            RPD_LOG(RPD_LOG_ERROR, "layout_blkidx_convert version error(%d -> %d)\n", nFrom, nTo);
            return RPD_ERR_PARAM;
        }
        uint32_t n = std::min<uint32_t>(LoadLe16(s + 3) & 0x3FF, BLKIDX_MAX_REC_V1);
        for (uint32_t i = 0; i < n; ++i) set_record_pixtype(1, d, i, s[BLKIDX_OFF_MEDIA + i]);
        layout_recordidx_convert(1, s, d, nFrom, 1);
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = uint8_t(LoadLe16(s + 3));
        // The words move back down by 4 bytes, the reverse of direction 0.
        StoreLe32(d + 4, LoadLe32(s + 8));
        StoreLe32(d + 8, LoadLe32(s + 12));
        StoreLe32(d + 12, LoadLe32(s + 16));
        StoreLe32(d + 16, LoadLe32(s + 20));
        // These two bytes sit between the B2 and B0 bitmaps in version 1.
        d[0x20] = s[24];
        d[0x21] = s[25];
        return RPD_OK;
    }
    RPD_LOG(RPD_LOG_ERROR, "layout_blkidx_convert direction error\n");
    return RPD_ERR_PARAM;
}

uint8_t rpd_resolution_code(int nVersion, uint32_t w, uint32_t h) {
    struct TRes {
        uint16_t w, h;
        uint8_t code;
    };
    static const TRes s_atRes[] = {
        {352, 288, 0},  {720, 576, 1},   {1280, 720, 2},  {1920, 1080, 3},  {192, 128, 4},    {704, 576, 5},
        {640, 480, 6},  {2048, 1536, 7}, {2448, 2048, 8}, {3840, 2160, 20}, {4096, 2160, 21}, {96, 80, 9},
        {176, 144, 10}, {320, 240, 11},  {352, 256, 12},  {704, 288, 13},   {704, 256, 14},   {704, 400, 15},
        {800, 600, 16}, {1024, 768, 17}, {1280, 960, 18}, {1600, 1200, 19},
    };
    // Versions 2 and 3 look for an exact size first; other versions, and sizes not listed, go by
    // range. So 1280x960 is 18 in version 2 but 2 in version 1.
    if (nVersion == 2 || nVersion == 3)
        for (const TRes& r : s_atRes)
            if (r.w == w && r.h == h) return r.code;
    if (h <= 288 && w <= 384) return 0;
    if (h >= 289 && h <= 576 && w >= 385 && w <= 720) return 1;
    if (h >= 577 && h <= 960 && w >= 721 && w <= 1280) return 2;
    // Reached by larger pictures that the ranges above did not take, such as 1920x1080 in version
    // 1.
    if (h > 720 && w >= 1280) return 3;
    // The ranges leave gaps: 400x288 is too wide for the first and too low for the second, and
    // gets 128.
    return 128;
}

void frmidx_parse(const uint8_t* p, TFrameIndexData& t) {
    t.byChannelID = p[0];
    t.byRecordId = p[1];
    t.byVerFlags = p[2];
    t.byType = p[3];
    t.FrameId = LoadLe32(p + 4);
    t.dwSecond = LoadLe32(p + 8);
    t.dwMilliSecond = LoadLe32(p + 12);
    t.startPos = LoadLe32(p + 16);
    t.posLen = LoadLe32(p + 20);
    // Bytes 24 to 29 are not read. The length is not checked, so p must hold a complete entry.
    t.byTag = p[30];
}

void frmidx_build(const TFrameIndexData& t, uint8_t* p) {
    // Clearing first leaves the bytes that are not filled below at 0, so parsing an entry and
    // building it again does not carry them over.
    memset(p, 0, FRMIDX_LEN);
    p[0] = t.byChannelID;
    p[1] = t.byRecordId;
    p[2] = t.byVerFlags;
    p[3] = t.byType;
    StoreLe32(p + 4, t.FrameId);
    StoreLe32(p + 8, t.dwSecond);
    StoreLe32(p + 12, t.dwMilliSecond);
    StoreLe32(p + 16, t.startPos);
    StoreLe32(p + 20, t.posLen);
    p[30] = t.byTag;
}

bool frmhdr_parse(const uint8_t* p, size_t n, TFrameHeader& t) {
    // Too short a buffer leaves t untouched. A later failure returns false with t reset and its
    // common fields filled in, so t counts only when the result is true.
    if (n < FRMHDR_LEN_V0) return false;
    t = TFrameHeader{};
    t.byKey = p[0] & 1;
    // The version is bits 1 to 3 of the first byte: 0x03 means a key frame of version 1.
    t.byVersion = (p[0] >> 1) & 7;
    t.byMediaType = p[3];
    t.wWidth = LoadLe16(p + 4);
    t.wHeight = LoadLe16(p + 6);
    if (t.byVersion == 0) {
        t.wVideoPkts = p[1];
        t.wAudioPkts = p[2];
        t.wVideoSlot = LoadLe16(p + 8);
        t.wAudioSlot = LoadLe16(p + 10);
        t.dwFrameId = LoadLe32(p + 12);
        // Version 0 stores packets in slots of equal size, so the length follows from the count:
        // 10 packets in slots of 1500 make 15000 bytes.
        t.dwVideoLen = uint32_t(t.wVideoPkts) * t.wVideoSlot;
        t.dwAudioLen = uint32_t(t.wAudioPkts) * t.wAudioSlot;
        t.dwHdrLen = FRMHDR_LEN_V0;
        return true;
    }
    if (t.byVersion == 1) {
        // The version is known only now, so the longer header needs its own length check before
        // its fields are read.
        if (n < FRMHDR_LEN_V1) return false;
        t.dwFrameId = LoadLe32(p + 8);
        t.wVideoPkts = LoadLe16(p + 12);
        t.wAudioPkts = LoadLe16(p + 14);
        t.dwVideoLen = LoadLe32(p + 16);
        t.dwAudioLen = LoadLe32(p + 20);
        t.dwHdrLen = FRMHDR_LEN_V1;
        return true;
    }
    return false;
}

namespace {
bool IsVideoPt(uint8_t pt) {
    return pt == MEDIA_TYPE_PS || pt == MEDIA_TYPE_MP4 || pt == MEDIA_TYPE_H264 || pt == MEDIA_TYPE_SVAC ||
           pt == MEDIA_TYPE_H265;
}
}  // namespace

// Returns 1 if the first usable packet is video, 0 if it is not, and -1 if the data does not tell.
int frmhdr_video_first(const TFrameHeader& t, const uint8_t* d, size_t n) {
    if (t.byVersion == 0) {
        // The first slot decides: its length word, then the RTP header.
        if (n < 6) return -1;
        uint32_t dwLen = LoadLe32(d);
        if (dwLen < RTP_MIN_LEN || dwLen > RTP_MAX_LEN) return -1;
        // The RTP header follows the 4-byte length word, so d[5] is its second byte: the marker
        // bit on top, then 7 bits of payload type.
        return IsVideoPt(d[5] & 0x7F) ? 1 : 0;
    }
    size_t nPos = 0;
    uint32_t dwPkts = uint32_t(t.wVideoPkts) + t.wAudioPkts;
    for (uint32_t i = 0; i < dwPkts && nPos + 4 <= n; ++i) {
        uint32_t dwLen = LoadLe32(d + nPos);
        if (dwLen > RTP_MAX_LEN) return -1;
        // A packet too short for an RTP header is stepped over, length word included; a length of
        // 0 moves on by 4 bytes. An oversized length ends the walk instead.
        if (dwLen < RTP_MIN_LEN) {
            nPos += 4 + dwLen;
            continue;
        }
        if (nPos + 6 > n) return -1;
        return IsVideoPt(d[nPos + 5] & 0x7F) ? 1 : 0;
    }
    return -1;
}

bool rpdframe_part_check(uint8_t byVersion, const uint8_t* p, uint32_t dwPartLen, uint16_t wPkts, uint16_t wSlot) {
    // With equal slots the sizes alone decide, and p is not read.
    if (byVersion == 0) return uint32_t(wPkts) * wSlot == dwPartLen;
    // The position is 64 bits wide because a length word near 4 GB would wrap a 32-bit sum and
    // could seem to fit.
    uint64_t qwPos = 0;
    for (uint32_t i = 0; i < wPkts; ++i) {
        if (qwPos + 4 > dwPartLen) return false;
        qwPos += 4 + uint64_t(LoadLe32(p + qwPos));
    }
    // The packets must fill the part exactly: lengths of 100 and 60 need 104 + 64 = 168 bytes.
    // This also catches a last packet that runs past the end, and no packets match just an empty
    // part.
    return qwPos == dwPartLen;
}
