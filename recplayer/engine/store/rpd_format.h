// On-disk formats of the record store: the CRC, the partition table in its four versions
// and where each area of a partition lies, the block-index entry (512-byte version 1 and
// 4096-byte current form), the 32-byte frame-index entry and the stored frame header.
#ifndef RECPLAYER_ENGINE_STORE_RPD_FORMAT_H
#define RECPLAYER_ENGINE_STORE_RPD_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/byte_order.h"  // the formats are little-endian: LoadLe32, StoreLe16, ...

// CRC-16/XMODEM (polynomial 0x1021, MSB first, initial 0, no final XOR).
uint16_t rpd_crc16(const uint8_t* pbyData, size_t nLen, uint16_t wCrc = 0);
// Writes the CRC of the first nLen - 2 bytes into the last two, high byte first, so that
// the CRC over all nLen bytes is 0.
void rpd_crc16_seal(uint8_t* pbyData, size_t nLen);

// ---- partition table ----
enum : uint32_t {
    PART_MAGIC_V1 = 0x20081021,
    PART_MAGIC_V2 = 0x20121101,
    PART_MAGIC_V2F = 0x20130702,  // also version 3
    PART_STATE_OK = 2,
};
// Lengths checked by the CRC; each includes the two CRC bytes at its end.
enum : uint32_t { PTABLE_CRC_LEN_V1 = 98, PTABLE_CRC_LEN_V2 = 102, PTABLE_CRC_LEN_V3 = 222 };
enum : uint32_t { PTABLE_DESC_OFF = 0x18, PTABLE_DESC_OFF_V3 = 0x38 };

// Descriptor, in-memory form (the version-3 on-disk layout; older ones are converted).
struct tPartDesInfo {
    uint64_t qwPartSize = 0;
    uint32_t dwPartTablePos = 0;
    uint64_t qwBlkIdxSize = 0;
    uint64_t qwIntelIdxSize = 0;
    uint32_t dwBlkSize = 0;
    uint32_t dwFrmIdxSize = 0;
    uint32_t dwFrmDataSize = 0;
    uint32_t dwBlkNr = 0;
    uint64_t qwMPartTablePos = 0;
    uint64_t qwSPartTablePos = 0;
    uint64_t qwMBlkIdxPos = 0;
    uint64_t qwSBlkIdxPos = 0;
    uint64_t qwMIntelIdxPos = 0;
    uint64_t qwSIntelIdxPos = 0;
    uint64_t qwDataPos = 0;
};

// Parameters of a partition to check or add, as the caller hands them in.
struct TPartInfoParm {
    char szPath[236] = {};
    uint32_t dwFileIO = 0;    // 1: folder of files, 0: raw device
    uint32_t dwOpenMode = 0;  // 2: read only
    uint32_t dwAlignSize = 4096;
    uint32_t dwStatPeriod = 0;
    uint32_t dwReadSpeed = 0;
    uint32_t dwWriteSpeed = 0;
};

struct TPartFmt;

// What the format reader knows of a partition.
struct TPartInfo {
    std::string strPath;
    bool bFileIO = false;
    uint32_t dwOpenMode = 0;
    uint32_t dwAlignSize = 4096;
    uint8_t byVersion = 0;
    uint8_t byPartType = 0;
    uint16_t wPartFlags = 0;
    uint32_t dwMagic = 0;
    uint32_t dwPartId0 = 0;
    uint32_t dwPartId1 = 0;
    ::tPartDesInfo tPartDesInfo;
    const TPartFmt* ptPartFmt = nullptr;
};

// Frame-index area per block for each of the six block sizes; 0 for other sizes.
uint32_t rpd_frmidx_size(uint32_t dwBlkSize);
bool rpd_blksize_valid(uint32_t dwBlkSize);
// The nominal block size whose value rounded up to the alignment is dwBlkSize; 0 if none.
uint32_t rpd_nominal_blksize(uint32_t dwBlkSize, uint32_t dwAlignSize);
// Data-size unit of a record in a block of this nominal size; 0 for other sizes.
uint32_t rpd_datasize_unit(uint32_t dwNominalBlkSize);
// Valid alignment sizes: 4096, or (n - 1) x s for n = 3..16 disks and stripe units of
// 32 to 512 KiB, at most 2 MiB.
bool rpd_alignsize_valid(uint32_t dwAlignSize);

// Block-index slot size of a partition (512, 8192 or the aligned unit of version 3).
uint32_t rpd_blkidx_slot(const TPartInfo& tPart);

// Parses a descriptor of the given on-disk version (1, 2 or 3) from a table.
void rpd_parse_desc(const uint8_t* pbyTable, uint8_t byVersion, tPartDesInfo& tDes);
// Converts a version-1 or -2 descriptor (already in memory form, without intelligent-index
// positions) to version 3; direction must be 0.
void part_despinfo_cnvt(int nDir, const tPartDesInfo& tSrc, tPartDesInfo& tDst, int nFrom, int nTo);

// Consistency checks of a descriptor (0 or 9062).
uint16_t ptable_check_v1(const uint8_t* pbyTable);
uint16_t ptable_check_v2(const uint8_t* pbyTable);
uint16_t ptable_check_v2f(const uint8_t* pbyTable);
uint16_t ptable_check_v3(const uint8_t* pbyTable, uint32_t dwAlignSize);

// Reads a table from a raw device (master first, then slave) or a folder ("/mpart" then
// "/spart").
uint16_t ptable_read_raw(uint8_t* pbyTable, uint32_t dwReadSz, const char* szPath, uint64_t u64OffsetM,
                         uint64_t u64OffsetS, uint32_t dwCrcLen);
uint16_t ptable_read_file(uint8_t* pbyTable, const char* szFolder, uint32_t dwLen);

// Recognises the partition's format from the eight-entry format table and fills tPart.
uint16_t partfmt_pinfo_get(const TPartInfoParm& tParm, TPartInfo& tPart);

// ---- areas of a partition ----
enum ERpdArea { AREA_BLKIDX_M, AREA_BLKIDX_S, AREA_FRMIDX, AREA_FRMDATA, AREA_INTEL_M, AREA_INTEL_S, AREA_BLKSPACE };
// Checks an I/O request on an area (0, 9001, 9050 or 9054).
uint16_t layout_check_io(const TPartInfo& tPart, ERpdArea eArea, uint64_t qwOff, uint32_t dwLen);
// Where an area of block k starts, as (file suffix, position): the suffix is empty for the
// device itself in raw mode, else "/mindex", "/sindex", "/mkeymgidx", "/skeymgidx" or
// "/bk<k>".
uint16_t layout_get_pos(const TPartInfo& tPart, ERpdArea eArea, uint32_t dwBlk, uint64_t qwOff, std::string& strSuffix,
                        uint64_t& qwPos);

// ---- block-index entry ----
enum : uint32_t {
    BLKIDX_LEN_V1 = 512,
    BLKIDX_LEN = 4096,
    BLKIDX_MAX_REC_V1 = 47,
    BLKIDX_MAX_REC = 64,
    BLKIDX_OFF_MEDIA = 26,
    BLKIDX_OFF_EXTRA_FLAG = 314,
    BLKIDX_OFF_RECORDS = 317,
    BLKIDX_OFF_EXTRA = 1149,
    BLKIDX_REC_LEN = 13,
    BLKIDX_EXTRA_LEN = 16,
};

// One record of a block-index entry, decoded.
struct TBlkRecord {
    uint32_t dwStartTime = 0;
    uint16_t wDuration = 0;
    uint16_t wFrmIdxUnits = 0;  // 512-byte units
    uint16_t wDataUnits = 0;
    uint16_t wIntelUnits = 0;  // 64-byte units
    uint8_t byFlags = 0;
    uint8_t byMediaType = 0;
    uint32_t dwVideoRate = 0;
    uint32_t dwAudioRate = 0;
    uint8_t byChanFlags = 0;  // bits 0-2 channel count, bit 7 sample-time flag
};

// Accessors of the current 4096-byte entry.
inline uint8_t blkidx_version(const uint8_t* e) { return e[0]; }
inline uint8_t blkidx_channel(const uint8_t* e) { return e[1]; }
inline uint8_t blkidx_state(const uint8_t* e) { return e[2] & 0x7F; }
inline uint32_t blkidx_rec_count(const uint8_t* e) { return LoadLe16(e + 3) & 0x3FF; }
inline bool blkidx_locked(const uint8_t* e) { return (LoadLe16(e + 3) >> 10) & 1; }
// Block type: 0 record block, 1 a block whose channel is byte 8; others are not known.
inline uint8_t blkidx_type(const uint8_t* e) { return uint8_t(LoadLe16(e + 3) >> 11); }
inline uint32_t blkidx_generation(const uint8_t* e) { return LoadLe32(e + 8); }
inline uint32_t blkidx_start(const uint8_t* e) { return LoadLe32(e + 12); }
inline uint32_t blkidx_end(const uint8_t* e) { return LoadLe32(e + 16); }
inline uint32_t blkidx_video_used(const uint8_t* e) { return LoadLe32(e + 20); }
inline uint8_t blkidx_tag(const uint8_t* e) { return e[24]; }
// Byte 7: a record of the block holds intelligent-event data.
inline bool blkidx_has_intel(const uint8_t* e) { return (e[7] & 1) != 0; }
// Record i of a current entry (i below 64).
TBlkRecord blkidx_record(const uint8_t* e, uint32_t i);
void blkidx_set_record(uint8_t* e, uint32_t i, const TBlkRecord& r, bool bExtra);

// Conversion between the version-1 entry and the current one (direction 0 low to high, 1 high
// to low); 0 or 9001.
uint16_t layout_blkidx_convert(int nDir, const uint8_t* pbySrc, uint8_t* pbyDst, int nFrom, int nTo);
uint16_t layout_recordidx_convert(int nDir, const uint8_t* pbySrc, uint8_t* pbyDst, int nFrom, int nTo);
// Media type of record i: three bitmap bits in version 1, a byte in versions 2 and 3.
uint8_t get_record_pixtype(int nVersion, const uint8_t* pbyEntry, uint32_t i);
void set_record_pixtype(int nVersion, uint8_t* pbyEntry, uint32_t i, uint8_t byType);
// Resolution code of a picture size (exact table for versions 2 and 3, then ranges).
uint8_t rpd_resolution_code(int nVersion, uint32_t dwWidth, uint32_t dwHeight);

// ---- frame index entry ----
enum : uint8_t { FRMIDX_TYPE_FRAME = 3, FRMIDX_TYPE_INVALID = 32, FRMIDX_TYPE_PAD = 33 };
enum : uint32_t { FRMIDX_LEN = 32, BIG_FRAME_LEN = 0x80000 };

struct TFrameIndexData {
    uint8_t byChannelID = 0;
    uint8_t byRecordId = 0;
    uint8_t byVerFlags = 0;  // bits 0-5 version, bits 6 and 7 frame flags
    uint8_t byType = 0;      // bits 0-6 type, bit 7 key frame
    uint32_t FrameId = 0;
    uint32_t dwSecond = 0;
    uint32_t dwMilliSecond = 0;
    uint32_t startPos = 0;
    uint32_t posLen = 0;
    uint8_t byTag = 0;

    uint8_t Type() const { return byType & 0x7F; }
    bool IsKey() const { return (byType & 0x80) != 0; }
};
void frmidx_parse(const uint8_t* p, TFrameIndexData& t);
void frmidx_build(const TFrameIndexData& t, uint8_t* p);

// ---- stored frame ----
enum : uint32_t { FRMHDR_LEN_V0 = 16, FRMHDR_LEN_V1 = 24, RTP_MIN_LEN = 12, RTP_MAX_LEN = 1500 };

struct TFrameHeader {
    uint8_t byKey = 0;
    uint8_t byVersion = 0;
    uint8_t byMediaType = 0;
    uint16_t wWidth = 0;
    uint16_t wHeight = 0;
    uint32_t dwFrameId = 0;
    uint16_t wVideoPkts = 0;
    uint16_t wAudioPkts = 0;
    uint16_t wVideoSlot = 0;  // version 0
    uint16_t wAudioSlot = 0;
    uint32_t dwVideoLen = 0;  // bytes of the video part
    uint32_t dwAudioLen = 0;
    uint32_t dwHdrLen = 0;
};
// Parses a header; false for a short buffer or an unknown version.
bool frmhdr_parse(const uint8_t* p, size_t nLen, TFrameHeader& t);
// Decides the packet order from the first stored packet: 1 video first, 0 audio first, -1
// undecidable. pbyData points behind the header.
int frmhdr_video_first(const TFrameHeader& t, const uint8_t* pbyData, size_t nLen);
// Walks the packets of one part: true when they add up exactly to dwPartLen.
bool rpdframe_part_check(uint8_t byVersion, const uint8_t* pbyPart, uint32_t dwPartLen, uint16_t wPkts, uint16_t wSlot);

#endif
