// CRC, partition table versions 1, 2, 2f and 3, format recognition and area positions.
#include "rpd_codes.h"
#include "rpd_file.h"
#include "rpd_format.h"
#include "rpd_log.h"

#include <array>
#include <vector>

namespace {

// The geometry below is counted in bytes, so the largest block size, 2048 * MiB, is 2^31 and still
// fits in a uint32_t.
constexpr uint32_t MiB = 1024 * 1024;

// Each entry holds the effect of shifting one whole byte through the polynomial 0x1021, top bit
// first, so rpd_crc16 needs one lookup per byte instead of eight shifts.
std::array<uint16_t, 256> MakeCrcTable() {
    std::array<uint16_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint16_t c = uint16_t(i << 8);
        for (int b = 0; b < 8; ++b) c = (c & 0x8000) ? uint16_t((c << 1) ^ 0x1021) : uint16_t(c << 1);
        t[i] = c;
    }
    return t;
}
const std::array<uint16_t, 256> g_awCrc = MakeCrcTable();

// Division is used instead of a bit mask because an alignment need not be a power of two: 98304 is
// allowed, for example. An alignment of 0 leaves the value unchanged.
uint64_t RoundUp(uint64_t v, uint64_t a) { return a ? (v + a - 1) / a * a : v; }

// Geometry helpers of each version.
uint32_t V2IntelPerBlk(uint32_t bs) { return uint32_t(RoundUp(uint64_t(bs / (2 * MiB)) * 512, 4096)); }
// The fixed 0x18000 bytes are 0x10000 up to the master block index plus 0x8000 for the slave table
// at the end. Each block then costs its own size, two copies of its intelligent index and two
// 8192-byte index slots. With 64 MiB blocks that is 67108864 + 2 * 16384 + 16384 = 67158016, so a
// 1 GiB partition holds 15 blocks, not 16.
uint64_t V2BlkNr(uint64_t qwSize, uint32_t bs) {
    if (qwSize < 0x18000) return 0;
    return (qwSize - 0x18000) / (uint64_t(bs) + 2ull * V2IntelPerBlk(bs) + 16384);
}
// Version 3 rounds each of its reserved areas up to the alignment A, so every area, the data
// included, starts on a multiple of A. With A = 4096 the results are 32768 and 8192; with A =
// 65536 both helpers give 65536.
uint64_t V3R(uint32_t A) { return RoundUp(32768, A); }
uint64_t V3U(uint32_t A) { return RoundUp(8192, A); }
uint64_t V3Intel(uint64_t B, uint32_t A) { return RoundUp(B / 65536 * 64, A); }
// Three reserved areas of V3R bytes are taken off: the one before the master table, the one
// holding it, and the last one with the slave table. Unlike version 2, a block pays for just one
// intelligent index, while the block index is still kept twice. B must already be rounded up to A.
uint64_t V3BlkNr(uint64_t qwSize, uint64_t B, uint32_t A) {
    uint64_t R = V3R(A);
    if (qwSize < 3 * R) return 0;
    return (qwSize - 3 * R) / (B + V3Intel(B, A) + 2 * V3U(A));
}

}  // namespace

uint16_t rpd_crc16(const uint8_t* pbyData, size_t nLen, uint16_t wCrc) {
    for (size_t i = 0; i < nLen; ++i) wCrc = uint16_t((wCrc << 8) ^ g_awCrc[((wCrc >> 8) ^ pbyData[i]) & 0xFF]);
    return wCrc;
}

// The checksum is stored high byte first, which makes rpd_crc16 over all nLen bytes come out as 0.
// The table readers rely on this and test for 0 instead of comparing values. nLen counts the two
// checksum bytes, so it must be at least 2.
void rpd_crc16_seal(uint8_t* pbyData, size_t nLen) {
    uint16_t wCrc = rpd_crc16(pbyData, nLen - 2);
    pbyData[nLen - 2] = uint8_t(wCrc >> 8);
    pbyData[nLen - 1] = uint8_t(wCrc);
}

uint32_t rpd_frmidx_size(uint32_t bs) {
    // The factor (bs % MiB == 0) turns a size that is not a whole number of MiB into 0, so 64 MiB
    // + 1 ends in the default case instead of passing as 64. The result 0 means an unsupported
    // size, and rpd_blksize_valid is built on that.
    switch (bs / MiB * (bs % MiB == 0)) {
        case 64: return 0x280000;
        case 128:
        case 256: return 0x500000;
        case 512: return 0xA00000;
        case 1024: return 0x1000000;
        case 2048: return 0x2000000;
        default: return 0;
    }
}

bool rpd_blksize_valid(uint32_t bs) { return rpd_frmidx_size(bs) != 0; }

// A version 3 table stores the block size after rounding to the alignment, so the nominal size is
// found by rounding each candidate and comparing. With an alignment of 98304, a stored 67141632
// (683 * 98304) gives back 64 MiB. An alignment of 0 counts as 4096, which changes none of the six
// sizes.
uint32_t rpd_nominal_blksize(uint32_t dwBlkSize, uint32_t dwAlignSize) {
    for (uint32_t m : {64u, 128u, 256u, 512u, 1024u, 2048u}) {
        uint64_t bs = uint64_t(m) * MiB;
        if (RoundUp(bs, dwAlignSize ? dwAlignSize : 4096) == dwBlkSize) return uint32_t(bs);
    }
    return 0;
}

// With these units the data area of a nominal block stays below 65536 units: for 128 MiB it is
// (134217728 - 0x500000) / 2048 = 62976. A new block size needs an entry here as well as in
// rpd_frmidx_size.
uint32_t rpd_datasize_unit(uint32_t bs) {
    switch (bs / MiB * (bs % MiB == 0)) {
        case 64:
        case 128: return 2048;
        case 256: return 4096;
        case 512: return 8192;
        case 1024: return 16384;
        case 2048: return 32768;
        default: return 0;
    }
}

// Accepted are 4096 and the products of 2 to 15 with 32 KiB to 512 KiB, up to 2 MiB. So 3 * 32768
// = 98304 passes, while 32768 alone does not, because the smallest factor is 2.
bool rpd_alignsize_valid(uint32_t dwAlign) {
    if (dwAlign == 4096) return true;
    for (uint32_t n = 3; n <= 16; ++n)
        for (uint32_t s : {32768u, 65536u, 131072u, 262144u, 524288u}) {
            uint64_t v = uint64_t(n - 1) * s;
            if (v <= 2097152 && v == dwAlign) return true;
        }
    return false;
}

// The slot is the distance between the index entries of neighbouring blocks. It must agree with
// the per-block figure the ptable_check functions use for qwBlkIdxSize, or layout_get_pos would
// run out of step with the table. An unknown version gives 0.
uint32_t rpd_blkidx_slot(const TPartInfo& tPart) {
    switch (tPart.byVersion) {
        case 1: return 512;
        case 2: return 8192;
        case 3: return uint32_t(V3U(tPart.dwAlignSize));
        default: return 0;
    }
}

// Version 3 stores the index sizes in 64 bits and the intelligent index positions explicitly. The
// older layouts have 32-bit sizes and no such positions, which stay at their reset value until
// part_despinfo_cnvt derives them. Any byVersion other than 2 or 3 is read as version 1.
void rpd_parse_desc(const uint8_t* t, uint8_t byVersion, tPartDesInfo& d) {
    d = tPartDesInfo{};
    if (byVersion == 3) {
        const uint8_t* p = t + PTABLE_DESC_OFF_V3;
        d.qwPartSize = LoadLe64(p);
        d.dwPartTablePos = LoadLe32(p + 0x08);
        d.qwBlkIdxSize = LoadLe64(p + 0x0C);
        d.qwIntelIdxSize = LoadLe64(p + 0x14);
        d.dwBlkSize = LoadLe32(p + 0x1C);
        d.dwFrmIdxSize = LoadLe32(p + 0x20);
        d.dwFrmDataSize = LoadLe32(p + 0x24);
        d.dwBlkNr = LoadLe32(p + 0x28);
        d.qwMPartTablePos = LoadLe64(p + 0x2C);
        d.qwSPartTablePos = LoadLe64(p + 0x34);
        d.qwMBlkIdxPos = LoadLe64(p + 0x3C);
        d.qwSBlkIdxPos = LoadLe64(p + 0x44);
        d.qwMIntelIdxPos = LoadLe64(p + 0x4C);
        d.qwSIntelIdxPos = LoadLe64(p + 0x54);
        d.qwDataPos = LoadLe64(p + 0x5C);
        return;
    }
    const uint8_t* p = t + PTABLE_DESC_OFF;
    d.qwPartSize = LoadLe64(p);
    d.dwPartTablePos = LoadLe32(p + 8);
    d.qwBlkIdxSize = LoadLe32(p + 12);
    p += 16;
    // The extra size field of version 2 moves all later fields by 4 bytes: the block size lies at
    // offset 16 of the descriptor in version 1 and at 20 in version 2. Advancing p lets both share
    // the loads below.
    if (byVersion == 2) {
        d.qwIntelIdxSize = LoadLe32(p);
        p += 4;
    }
    d.dwBlkSize = LoadLe32(p);
    d.dwFrmIdxSize = LoadLe32(p + 4);
    d.dwFrmDataSize = LoadLe32(p + 8);
    d.dwBlkNr = LoadLe32(p + 12);
    d.qwMPartTablePos = LoadLe64(p + 16);
    d.qwSPartTablePos = LoadLe64(p + 24);
    d.qwMBlkIdxPos = LoadLe64(p + 32);
    d.qwSBlkIdxPos = LoadLe64(p + 40);
    d.qwDataPos = LoadLe64(p + 48);
}

// Only direction 0 from version 1 or 2 to version 3 is handled; any other combination is logged
// and leaves d untouched.
void part_despinfo_cnvt(int nDir, const tPartDesInfo& s, tPartDesInfo& d, int nFrom, int nTo) {
    if (nDir != 0 || (nFrom != 1 && nFrom != 2) || nTo != 3) {
        RPD_LOG(RPD_LOG_ERROR, "part_despinfo_cnvt param err\n");
        return;
    }
    d = s;
    d.qwBlkIdxSize = uint32_t(s.qwBlkIdxSize);
    d.qwIntelIdxSize = nFrom == 1 ? 0 : uint32_t(s.qwIntelIdxSize);
    if (nFrom == 1) {
        d.qwMIntelIdxPos = d.qwSIntelIdxPos = 0;
    } else {
        // The master intelligent index follows the master block index directly, and the slave one
        // ends where the slave block index begins. This holds for raw partitions only: in a folder
        // the source positions are 0, so the subtraction wraps around and PinfoGetFile has to
        // clear both results.
        d.qwMIntelIdxPos = s.qwMBlkIdxPos + d.qwBlkIdxSize;
        d.qwSIntelIdxPos = s.qwSBlkIdxPos - d.qwIntelIdxSize;
    }
}

// The expected sizes are recomputed from the partition and block size and compared with the stored
// ones. Area positions are left to the callers, because they differ between a raw partition and a
// folder.
uint16_t ptable_check_v1(const uint8_t* t) {
    tPartDesInfo d;
    rpd_parse_desc(t, 1, d);
    if (LoadLe32(t + 0x0C) != PART_STATE_OK) {
        RPD_LOG(RPD_LOG_ERROR, "partition state %d invalid\n", int(LoadLe32(t + 0x0C)));
        return RPD_ERR_FORMAT;
    }
    if (!rpd_blksize_valid(d.dwBlkSize)) {
        RPD_LOG(RPD_LOG_ERROR, "block size must be 64/128/256/512/1024/2048\n");
        return RPD_ERR_FORMAT;
    }
    // The block size test above must come first, since a stored size of 0 would divide by zero
    // here. 0xA00000 is 0x500000 reserved at each end. A 1 GiB partition with 64 MiB blocks gives
    // N = 15 and so a block index of 15 * 512 = 7680 bytes.
    uint64_t N = d.qwPartSize >= 0xA00000 ? (d.qwPartSize - 0xA00000) / d.dwBlkSize : 0;
    uint32_t fi = rpd_frmidx_size(d.dwBlkSize);
    if (d.dwPartTablePos != 0x7E00 || d.qwBlkIdxSize != N * 512 || d.dwFrmIdxSize != fi ||
        d.dwFrmDataSize != d.dwBlkSize - fi || d.dwBlkNr != N) {
        RPD_LOG(RPD_LOG_ERROR, "partition index size error\n");
        return RPD_ERR_FORMAT;
    }
    return RPD_OK;
}

namespace {
// Versions 2 and 2f obey the same size rules and differ here only in the text logged for a bad
// state. What separates the two is the magic number, which partfmt_pinfo_get compares later.
uint16_t CheckV2Common(const uint8_t* t, const char* szStateMsg) {
    tPartDesInfo d;
    rpd_parse_desc(t, 2, d);
    if (LoadLe32(t + 0x0C) != PART_STATE_OK) {
        RPD_LOG(RPD_LOG_ERROR, szStateMsg, int(LoadLe32(t + 0x0C)));
        return RPD_ERR_FORMAT;
    }
    if (!rpd_blksize_valid(d.dwBlkSize)) {
        RPD_LOG(RPD_LOG_ERROR, "block size isn't 64/128/256/512/1024/2048\n");
        return RPD_ERR_FORMAT;
    }
    uint64_t N = V2BlkNr(d.qwPartSize, d.dwBlkSize);
    uint32_t fi = rpd_frmidx_size(d.dwBlkSize);
    if (d.dwPartTablePos != 0x8000 || d.qwBlkIdxSize != N * 8192 || d.dwFrmIdxSize != fi ||
        d.dwFrmDataSize != d.dwBlkSize - fi || d.dwBlkNr != N || d.qwIntelIdxSize != N * V2IntelPerBlk(d.dwBlkSize)) {
        RPD_LOG(RPD_LOG_ERROR, "partition index size error\n");
        return RPD_ERR_FORMAT;
    }
    return RPD_OK;
}
}  // namespace

uint16_t ptable_check_v2(const uint8_t* t) { return CheckV2Common(t, "partition state is invalid\n"); }
uint16_t ptable_check_v2f(const uint8_t* t) { return CheckV2Common(t, "partition state %d invalid\n"); }

// A is the alignment the caller asked for, not one read from the table, so the readers compare the
// two before calling this.
uint16_t ptable_check_v3(const uint8_t* t, uint32_t A) {
    tPartDesInfo d;
    rpd_parse_desc(t, 3, d);
    if (LoadLe32(t + 0x0C) != PART_STATE_OK) {
        RPD_LOG(RPD_LOG_ERROR, "partition state %d invalid\n", int(LoadLe32(t + 0x0C)));
        return RPD_ERR_FORMAT;
    }
    uint32_t bs = rpd_nominal_blksize(d.dwBlkSize, A);
    if (bs == 0) {
        RPD_LOG(RPD_LOG_ERROR, "block size isn't 64/128/256/512/1024/2048\n");
        return RPD_ERR_FORMAT;
    }
    // The stored sizes are the rounded ones. With 64 MiB blocks and A = 98304, B is 67141632, the
    // frame index grows from 2621440 to 27 * 98304 = 2654208, and the frame data must be the
    // difference, 64487424.
    uint64_t B = RoundUp(bs, A);
    uint64_t N = V3BlkNr(d.qwPartSize, B, A);
    uint64_t fi = RoundUp(rpd_frmidx_size(bs), A);
    if (d.dwPartTablePos != 0x8000 || d.qwBlkIdxSize != N * V3U(A) || d.dwFrmIdxSize != fi ||
        d.dwFrmDataSize != B - fi || d.dwBlkNr != N || d.qwIntelIdxSize != N * V3Intel(B, A)) {
        RPD_LOG(RPD_LOG_ERROR, "partition index size error\n");
        return RPD_ERR_FORMAT;
    }
    return RPD_OK;
}

// dwReadSz is a whole number of sectors, while dwCrcLen covers just the table with its stored
// checksum and must not exceed dwReadSz. The slave is read into the same buffer, so after a
// failure the content of pbyTable must not be used.
uint16_t ptable_read_raw(uint8_t* pbyTable, uint32_t dwReadSz, const char* szPath, uint64_t u64OffsetM,
                         uint64_t u64OffsetS, uint32_t dwCrcLen) {
    RPD_ASSERT(u64OffsetM % 512 == 0);
    RPD_ASSERT(u64OffsetS % 512 == 0);
    RPD_ASSERT(dwReadSz % 512 == 0);
    // The tables are only read here, so the device opens for reading: a backup copy on
    // read-only media can be recognised as well.
    CRpdFile f;
    if (!f.Open(szPath, false)) {
        RPD_LOG(RPD_LOG_ERROR, "open partition %s fail\n", szPath);
        return RPD_ERR_OPEN;
    }
    if (f.ReadAt(pbyTable, dwReadSz, u64OffsetM) == (long long)dwReadSz && rpd_crc16(pbyTable, dwCrcLen) == 0)
        return RPD_OK;
    RPD_LOG(RPD_LOG_WARN, "read partition %s master PartTable fail, try slave\n", szPath);
    // A failed slave read is reported as RPD_ERR_OPEN, which ends the format search in
    // partfmt_pinfo_get, whereas a checksum failure lets the search go on with the next format.
    if (f.ReadAt(pbyTable, dwReadSz, u64OffsetS) != (long long)dwReadSz) {
        RPD_LOG(RPD_LOG_ERROR, "partition %s slave PartTable read fail\n", szPath);
        return RPD_ERR_OPEN;
    }
    if (rpd_crc16(pbyTable, dwCrcLen) != 0) {
        RPD_LOG(RPD_LOG_ERROR, "partition %s slave PartTable CRC fail\n", szPath);
        return RPD_ERR_CRC;
    }
    return RPD_OK;
}

// The first copy that reads in full with a good checksum wins. If both fail, the result describes
// /spart, the one tried last: a damaged /mpart with a missing /spart returns RPD_ERR_OPEN.
uint16_t ptable_read_file(uint8_t* pbyTable, const char* szFolder, uint32_t dwLen) {
    uint16_t wRet = RPD_ERR_OPEN;
    for (const char* szName : {"/mpart", "/spart"}) {
        std::string strPath = std::string(szFolder) + szName;
        CRpdFile f;
        if (!f.Open(strPath, false)) {
            RPD_LOG(RPD_LOG_ERROR, "open partition %s fail\n", strPath.c_str());
            wRet = RPD_ERR_OPEN;
            continue;
        }
        if (f.ReadAt(pbyTable, dwLen, 0) != (long long)dwLen) {
            wRet = RPD_ERR_SHORT;
            continue;
        }
        if (rpd_crc16(pbyTable, dwLen) != 0) {
            RPD_LOG(RPD_LOG_WARN, "partition %s PartTable CRC error\n", strPath.c_str());
            wRet = RPD_ERR_CRC;
            continue;
        }
        return RPD_OK;
    }
    return wRet;
}

// ---- the eight format readers ----
namespace {

// The order matters: PinfoGetFile uses the value as an index into its list of error texts.
enum EKind { KIND_V1, KIND_V2F, KIND_V2, KIND_V3 };

// The version and magic come from the table itself, not from the reader that was chosen, so that
// partfmt_pinfo_get can detect a mismatch. Older descriptors are converted, and later code deals
// with the version 3 form alone.
void FillFromTable(TPartInfo& p, const uint8_t* t, uint8_t byDescVer) {
    p.dwPartId0 = LoadLe32(t);
    p.dwPartId1 = LoadLe32(t + 4);
    p.dwMagic = LoadLe32(t + 8);
    p.byVersion = t[0x10];
    tPartDesInfo d;
    rpd_parse_desc(t, byDescVer, d);
    if (byDescVer == 3) {
        p.wPartFlags = LoadLe16(t + 0x14);
        p.byPartType = t[0x16];
        p.tPartDesInfo = d;
    } else {
        p.wPartFlags = 0;
        p.byPartType = 0;
        part_despinfo_cnvt(0, d, p.tPartDesInfo, byDescVer, 3);
    }
}

uint16_t DeviceSize(const std::string& strPath, uint64_t& S) {
    CRpdFile f;
    if (!f.Open(strPath, false)) {
        RPD_LOG(RPD_LOG_ERROR, "open partition %s fail\n", strPath.c_str());
        return RPD_ERR_OPEN;
    }
    long long n = f.Size();
    if (n < 0) return RPD_ERR_SIZE;
    // A tail shorter than a sector is dropped, so the slave offsets counted back from S stay
    // multiples of 512 as ptable_read_raw asserts. A size of 1000007 becomes 999936.
    S = uint64_t(n) & ~uint64_t(511);
    return RPD_OK;
}

uint16_t CheckKind(EKind k, const uint8_t* t, uint32_t A) {
    switch (k) {
        case KIND_V1: return ptable_check_v1(t);
        case KIND_V2: return ptable_check_v2(t);
        case KIND_V2F: return ptable_check_v2f(t);
        case KIND_V3: return ptable_check_v3(t, A);
    }
    return RPD_ERR_FORMAT;
}

// The steps run from locating the table, through reading and verifying it, to filling p. Nothing
// is written to p until every check has passed.
uint16_t PinfoGetRaw(EKind k, TPartInfo& p) {
    uint64_t S = 0;
    uint16_t wRet = DeviceSize(p.strPath, S);
    if (wRet) return wRet;
    const uint32_t A = p.dwAlignSize;
    std::vector<uint8_t> t(4096, 0);
    uint8_t byDescVer = k == KIND_V1 ? 1 : (k == KIND_V3 ? 3 : 2);
    uint64_t mt = 0, st = 0;
    uint32_t dwReadSz = 4096, dwCrcLen = PTABLE_CRC_LEN_V2;
    if (k == KIND_V1) {
        mt = 0x7E00, st = S - 0x4F8200, dwReadSz = 512, dwCrcLen = PTABLE_CRC_LEN_V1;
        // The subtraction above may wrap on a small device. This test returns before the wrapped
        // offset is used, so it has to stay ahead of the read; the same goes for the other two
        // branches.
        if (S < 0x4F8200) return RPD_ERR_FORMAT;
    } else if (k == KIND_V3) {
        mt = V3R(A), st = S - V3R(A), dwCrcLen = PTABLE_CRC_LEN_V3;
        if (S < 3 * V3R(A)) return RPD_ERR_FORMAT;
    } else {
        mt = 0x8000, st = S - 0x8000;
        if (S < 0x18000) return RPD_ERR_FORMAT;
    }
    wRet = ptable_read_raw(t.data(), dwReadSz, p.strPath.c_str(), mt, st, dwCrcLen);
    if (wRet) return wRet;
    tPartDesInfo d;
    rpd_parse_desc(t.data(), byDescVer, d);
    // Slave areas are placed relative to the end of the partition, so a table written for another
    // size would point to the wrong places.
    if (d.qwPartSize != S) {
        RPD_LOG(RPD_LOG_ERROR, "%s partition size changed %llx -> %llx\n", p.strPath.c_str(),
                (unsigned long long)d.qwPartSize, (unsigned long long)S);
        return RPD_ERR_FORMAT;
    }
    bool bPosOk = false;
    if (k == KIND_V1) {
        // The last 0x500000 bytes repeat the layout of the first: the slave table lies at S -
        // 0x500000 + 0x7E00 = S - 0x4F8200 and the slave block index at S - 0x500000 + 0x17A00 = S
        // - 0x4E8600.
        bPosOk = d.qwMPartTablePos == 0x7E00 && d.qwSPartTablePos == S - 0x4F8200 && d.qwMBlkIdxPos == 0x17A00 &&
                 d.qwSBlkIdxPos == S - 0x4E8600 && d.qwDataPos == 0x500000;
        if (!bPosOk) {
            RPD_LOG(RPD_LOG_ERROR, "%s index position error\n", p.strPath.c_str());
            return RPD_ERR_FORMAT;
        }
        if ((wRet = ptable_check_v1(t.data()))) return wRet;
    } else if (k == KIND_V2 || k == KIND_V2F) {
        if (k == KIND_V2F && (wRet = ptable_check_v2f(t.data()))) return wRet;
        // For KIND_V2 the consistency check runs only after the positions, so the block size is
        // still unverified here and an unsupported one counts as zero blocks. For KIND_V2F it has
        // already passed. Both checks return the same code, so the order decides just which
        // message is logged.
        uint64_t N = rpd_blksize_valid(d.dwBlkSize) ? V2BlkNr(S, d.dwBlkSize) : 0;
        bPosOk = d.qwMPartTablePos == 0x8000 && d.qwSPartTablePos == S - 0x8000 && d.qwMBlkIdxPos == 0x10000 &&
                 d.qwSBlkIdxPos == S - 0x8000 - N * 8192 && d.qwDataPos == d.qwBlkIdxSize + d.qwIntelIdxSize + 0x10000;
        if (!bPosOk) {
            RPD_LOG(RPD_LOG_ERROR, k == KIND_V2 ? "%s PartTable index position error\n" : "%s index position error\n",
                    p.strPath.c_str());
            return RPD_ERR_FORMAT;
        }
        if (k == KIND_V2 && (wRet = ptable_check_v2(t.data()))) return wRet;
    } else {
        if (t[0x10] != 3 || LoadLe32(&t[8]) != PART_MAGIC_V2F) {
            RPD_LOG(RPD_LOG_ERROR, "pgv3raw: wrong versin or magic num, ver: %i, magic: %x\n", t[0x10],
                    LoadLe32(&t[8]));
            return RPD_ERR_FORMAT;
        }
        // The table holds its alignment in units of 4096 bytes, so 65536 is stored as 16. It must
        // equal the requested one, because all offsets used so far were computed from A.
        if (uint32_t(LoadLe16(&t[0x12])) * 4096 != A) {
            RPD_LOG(RPD_LOG_ERROR, "partition align size not match (%d, %d)\n", LoadLe16(&t[0x12]) * 4096, int(A));
            return RPD_ERR_FORMAT;
        }
        if ((wRet = ptable_check_v3(t.data(), A))) {
            RPD_LOG(RPD_LOG_ERROR, "check_v3: err: %u\n", wRet);
            return wRet;
        }
        uint64_t R = V3R(A);
        // ptable_check_v3 has already tied the index size to the block count, so what this test
        // adds is the upper limit of 8191 blocks.
        if (d.qwBlkIdxSize != uint64_t(d.dwBlkNr) * V3U(A) || d.dwBlkNr > 8191) {
            RPD_LOG(RPD_LOG_ERROR, "pgv3raw: BlkIndxSize: %llu BlkNr: %u BLKUNITSZ: %u AlignSize: %u\n",
                    (unsigned long long)d.qwBlkIdxSize, d.dwBlkNr, uint32_t(V3U(A)), A);
            return RPD_ERR_FORMAT;
        }
        // Here the slave block index comes before the master one, and both lie at the front. With
        // A = 4096 and 15 blocks of 64 MiB, the slave index is at 65536, the master index at 65536
        // + 122880 = 188416, the intelligent index at 311296 and the data at 311296 + 983040 =
        // 1294336.
        bPosOk = d.qwMPartTablePos == R && d.qwSPartTablePos == S - R && d.qwSBlkIdxPos == 2 * R &&
                 d.qwMBlkIdxPos == 2 * R + d.qwBlkIdxSize && d.qwMIntelIdxPos == 2 * R + 2 * d.qwBlkIdxSize &&
                 d.qwDataPos == d.qwMIntelIdxPos + d.qwIntelIdxSize;
        if (!bPosOk) {
            RPD_LOG(RPD_LOG_ERROR, "%s PartTable index position error\n", p.strPath.c_str());
            return RPD_ERR_FORMAT;
        }
    }
    FillFromTable(p, t.data(), byDescVer);
    return RPD_OK;
}

// In a folder every position of the table is 0: the areas lie in files of their own. The
// recorded table position (dwPartTablePos) is not one of them; the consistency check of the
// version asks for its usual value there as well.
uint16_t PinfoGetFile(EKind k, TPartInfo& p) {
    static const char* const s_aszErr[] = {"ptable_read_file v1 err:%d\n", "ptable_read_file v2f err:%d\n",
                                           "ptable_read_file v2 err:%d\n", "ptable_read_file v3 err:%d\n"};
    const uint32_t A = p.dwAlignSize;
    uint8_t byDescVer = k == KIND_V1 ? 1 : (k == KIND_V3 ? 3 : 2);
    uint32_t dwLen = k == KIND_V1 ? PTABLE_CRC_LEN_V1 : (k == KIND_V3 ? PTABLE_CRC_LEN_V3 : PTABLE_CRC_LEN_V2);
    std::vector<uint8_t> t(4096, 0);
    uint16_t wRet = ptable_read_file(t.data(), p.strPath.c_str(), dwLen);
    if (wRet) {
        RPD_LOG(RPD_LOG_WARN, s_aszErr[k], int(wRet));
        return wRet;
    }
    if (k == KIND_V3 && uint32_t(LoadLe16(&t[0x12])) * 4096 != A) {
        RPD_LOG(RPD_LOG_ERROR, "partition align size not match (%d, %d)\n", LoadLe16(&t[0x12]) * 4096, int(A));
        return RPD_ERR_FORMAT;
    }
    if (k != KIND_V1 && (wRet = CheckKind(k, t.data(), A))) return wRet;
    tPartDesInfo d;
    rpd_parse_desc(t.data(), byDescVer, d);
    // Only a version 3 descriptor carries an intelligent index position of its own, so the last
    // condition is limited to it.
    bool bPosOk = d.qwMPartTablePos == 0 && d.qwSPartTablePos == 0 && d.qwMBlkIdxPos == 0 && d.qwSBlkIdxPos == 0 &&
                  d.qwDataPos == 0 && (k != KIND_V3 || d.qwMIntelIdxPos == 0);
    if (!bPosOk) {
        RPD_LOG(RPD_LOG_ERROR, "%s PartTable index position error\n", p.strPath.c_str());
        return RPD_ERR_FORMAT;
    }
    if (k == KIND_V1 && (wRet = ptable_check_v1(t.data()))) return wRet;
    FillFromTable(p, t.data(), byDescVer);
    // The intelligent indexes are files of their own too; the conversion of a version-2
    // descriptor derives positions from the block-index ones, which mean nothing here.
    p.tPartDesInfo.qwMIntelIdxPos = p.tPartDesInfo.qwSIntelIdxPos = 0;
    return RPD_OK;
}

}  // namespace

struct TPartFmt {
    uint8_t byVersion;
    uint32_t dwMagic;
    bool bFile;
    EKind eKind;
};

namespace {
// Entries are tried from top to bottom, and the version and magic serve to confirm what a reader
// found. The array lives as long as the program, which keeps the ptPartFmt pointer handed out in
// TPartInfo valid.
const TPartFmt g_atPartFmt[8] = {
    {1, PART_MAGIC_V1, false, KIND_V1},  {1, PART_MAGIC_V1, true, KIND_V1},  {2, PART_MAGIC_V2F, false, KIND_V2F},
    {2, PART_MAGIC_V2F, true, KIND_V2F}, {2, PART_MAGIC_V2, false, KIND_V2}, {2, PART_MAGIC_V2, true, KIND_V2},
    {3, PART_MAGIC_V2F, false, KIND_V3}, {3, PART_MAGIC_V2F, true, KIND_V3},
};
}  // namespace

// tPart is reset and given the request's own values first, so it keeps those even when no format
// matches.
uint16_t partfmt_pinfo_get(const TPartInfoParm& tParm, TPartInfo& tPart) {
    char szPath[256];
    // The precision limits the read to the size of the field, so a path that fills it without a
    // terminator is not overrun.
    snprintf(szPath, sizeof(szPath), "%.*s", int(sizeof(tParm.szPath)), tParm.szPath);
    tPart = TPartInfo{};
    tPart.strPath = szPath;
    tPart.bFileIO = tParm.dwFileIO != 0;
    tPart.dwOpenMode = tParm.dwOpenMode;
    tPart.dwAlignSize = tParm.dwAlignSize;
    RPD_LOG(RPD_LOG_INFO, "part:%s fileio:%s mode:%d alignsize:%d\n", szPath, tPart.bFileIO ? "TRUE" : "FALSE",
            int(tParm.dwOpenMode), int(tParm.dwAlignSize));
    if (tParm.dwAlignSize == 0) return RPD_ERR_ALIGN;
    uint16_t wLast = RPD_ERR_FORMAT;
    for (uint32_t i = 0; i < 8; ++i) {
        const TPartFmt& f = g_atPartFmt[i];
        RPD_LOG(RPD_LOG_DEBUG, "pinfo_get: now try with Idx: %u\n", i);
        if (f.bFile != tPart.bFileIO) {
            RPD_LOG(RPD_LOG_DEBUG, "pinfo_get: FileIO: %u, File: %u, continue\n", unsigned(tPart.bFileIO),
                    unsigned(f.bFile));
            continue;
        }
        // Versions 1 and 2 have no alignment field and use fixed offsets, so they are candidates
        // only at the basic alignment of 4096.
        if (tParm.dwAlignSize != 4096 && f.byVersion < 3) {
            RPD_LOG(RPD_LOG_DEBUG, "pinfo_get: not align, and version < 3, continue\n");
            continue;
        }
        TPartInfo tTry = tPart;
        uint16_t wRet = f.bFile ? PinfoGetFile(f.eKind, tTry) : PinfoGetRaw(f.eKind, tTry);
        if (wRet == RPD_OK) {
            // Success of the reader is not enough. Raw versions 2 and 2f share sizes and
            // positions, so a version 2 table also passes the 2f reader, which is tried first. The
            // magic then differs, the copy tTry is dropped, and the search reaches the version 2
            // entry.
            if (tTry.byVersion == f.byVersion && tTry.dwMagic == f.dwMagic) {
                tTry.ptPartFmt = &f;
                tPart = tTry;
                return RPD_OK;
            }
            RPD_LOG(RPD_LOG_WARN, "pinfo_get return ok, but sth is wrong, VER: %u-%u Magic: %x-%x\n", tTry.byVersion,
                    f.byVersion, tTry.dwMagic, f.dwMagic);
            wLast = RPD_ERR_FORMAT;
            continue;
        }
        // Another format would have to read the same device or the same two files, so an open or
        // short-read failure ends the search at once.
        if (wRet == RPD_ERR_OPEN || wRet == RPD_ERR_SHORT) {
            RPD_LOG(RPD_LOG_ERROR, "pinfo_get reutn with: %u\n", wRet);
            return wRet;
        }
        RPD_LOG(RPD_LOG_WARN, "pinfo_get err: %u\n", wRet);
        wLast = wRet;
    }
    return wLast;
}

// ---- areas ----
uint16_t layout_check_io(const TPartInfo& p, ERpdArea eArea, uint64_t qwOff, uint32_t dwLen) {
    const tPartDesInfo& d = p.tPartDesInfo;
    const uint8_t v = p.byVersion;
    if (v < 1 || v > 3) {
        RPD_LOG(RPD_LOG_ERROR, "ver %d error\n", v);
        return RPD_ERR_PARAM;
    }
    const uint32_t dwUnit = v == 1 ? 512 : 4096;
    switch (eArea) {
        case AREA_BLKIDX_M:
        case AREA_BLKIDX_S: {
            bool bOk =
                dwLen <= d.qwBlkIdxSize &&
                (v == 1 ? dwLen == 512 : (dwLen == 4096 || dwLen == 8192 || (v == 3 && dwLen == rpd_blkidx_slot(p))));
            if (!bOk) {
                RPD_LOG(RPD_LOG_ERROR, "version %d Len %u invalid\n", v, dwLen);
                return RPD_ERR_IO_RANGE;
            }
            return RPD_OK;
        }
        case AREA_INTEL_M:
        case AREA_INTEL_S: {
            // Version 1 has no intelligent index, and version 3 keeps a single copy, reached as
            // the master; only version 2 has a slave.
            if (v == 1 || (eArea == AREA_INTEL_S && v != 2)) {
                RPD_LOG(RPD_LOG_ERROR, "version %d invalid\n", v);
                return RPD_ERR_NO_AREA;
            }
            // The share of one block limits the request. In version 2 with 64 MiB blocks it is
            // 16384 bytes, so 4096 bytes at offset 12288 just fit and 8192 bytes there are
            // refused. A table without blocks gives a share of 0.
            uint64_t qwPer = d.dwBlkNr ? d.qwIntelIdxSize / d.dwBlkNr : 0;
            if (qwOff + dwLen > qwPer || dwLen % 4096 != 0) {
                RPD_LOG(RPD_LOG_ERROR, "[l_c_io_i]error 1 dwOffBlk:%u, len:%d, size:%u\n", uint32_t(qwOff), int(dwLen),
                        uint32_t(qwPer));
                return RPD_ERR_IO_RANGE;
            }
            return RPD_OK;
        }
        case AREA_FRMIDX:
            if (qwOff + dwLen > d.dwFrmIdxSize || dwLen % dwUnit != 0) {
                RPD_LOG(RPD_LOG_ERROR, "[l_c_io_f]error %d dwOffBlk:%u, len:%d, size:%u\n", v == 1 ? 2 : 1,
                        uint32_t(qwOff), int(dwLen), d.dwFrmIdxSize);
                return RPD_ERR_IO_RANGE;
            }
            return RPD_OK;
        case AREA_FRMDATA:
            if (qwOff + dwLen > d.dwFrmDataSize || dwLen % dwUnit != 0) {
                RPD_LOG(RPD_LOG_ERROR, "[l_c_io_fd]%dqwOffBlk:%u, len:%u, size:%u\n", v == 1 ? 2 : 1, uint32_t(qwOff),
                        dwLen, d.dwFrmDataSize);
                return RPD_ERR_IO_RANGE;
            }
            return RPD_OK;
        case AREA_BLKSPACE:
            if (v < 3) return RPD_ERR_NO_AREA;
            if (qwOff % 4096 || dwLen % 4096) {
                RPD_LOG(RPD_LOG_FATAL, "Assertion [%s] fail\n", "qwOff % 4096 == 0 && dwLen % 4096 == 0");
                return RPD_ERR_PARAM;
            }
            return RPD_OK;
    }
    return RPD_ERR_PARAM;
}

// For a raw partition qwPos counts from the start of the device and strSuffix stays empty. For a
// folder it counts from the start of the file that strSuffix names, to be appended to the folder
// path.
uint16_t layout_get_pos(const TPartInfo& p, ERpdArea eArea, uint32_t dwBlk, uint64_t qwOff, std::string& strSuffix,
                        uint64_t& qwPos) {
    const tPartDesInfo& d = p.tPartDesInfo;
    if (dwBlk >= d.dwBlkNr) return RPD_ERR_PARAM;
    const uint64_t qwSlot = rpd_blkidx_slot(p);
    const uint64_t qwIntelPer = d.dwBlkNr ? d.qwIntelIdxSize / d.dwBlkNr : 0;
    strSuffix.clear();
    switch (eArea) {
        case AREA_BLKIDX_M:
            qwPos = (p.bFileIO ? 0 : d.qwMBlkIdxPos) + dwBlk * qwSlot + qwOff;
            if (p.bFileIO) strSuffix = "/mindex";
            break;
        case AREA_BLKIDX_S:
            qwPos = (p.bFileIO ? 0 : d.qwSBlkIdxPos) + dwBlk * qwSlot + qwOff;
            if (p.bFileIO) strSuffix = "/sindex";
            break;
        case AREA_FRMIDX:
            // The widening cast is needed: with 64 MiB blocks the 32-bit product would already
            // wrap to 0 at block 64. In a folder each block is a file of its own, so the block
            // start drops out.
            qwPos = (p.bFileIO ? 0 : d.qwDataPos + uint64_t(dwBlk) * d.dwBlkSize) + qwOff;
            if (p.bFileIO) strSuffix = "/bk" + std::to_string(dwBlk);
            break;
        case AREA_FRMDATA:
            // Frame data follows the frame index within the same block, so offset 0 with 64 MiB
            // blocks lies 0x280000 bytes into the block.
            qwPos = (p.bFileIO ? 0 : d.qwDataPos + uint64_t(dwBlk) * d.dwBlkSize) + d.dwFrmIdxSize + qwOff;
            if (p.bFileIO) strSuffix = "/bk" + std::to_string(dwBlk);
            break;
        case AREA_INTEL_M:
            // No test of bFileIO is needed for the position, because PinfoGetFile has set both
            // intelligent index positions to 0. One file holds the entries of all blocks, which is
            // why the block offset still counts.
            qwPos = d.qwMIntelIdxPos + dwBlk * qwIntelPer + qwOff;
            if (p.bFileIO) strSuffix = "/mkeymgidx";
            break;
        case AREA_INTEL_S:
            qwPos = d.qwSIntelIdxPos + dwBlk * qwIntelPer + qwOff;
            if (p.bFileIO) strSuffix = "/skeymgidx";
            break;
        case AREA_BLKSPACE:
            qwPos = (p.bFileIO ? 0 : d.qwDataPos + uint64_t(dwBlk) * d.dwBlkSize) + qwOff;
            if (p.bFileIO) strSuffix = "/bk" + std::to_string(dwBlk);
            break;
    }
    return RPD_OK;
}
