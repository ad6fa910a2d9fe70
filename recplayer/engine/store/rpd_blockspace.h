// Block spaces: version-3 blocks divided into files of one fixed size for small items that
// are not frames. The store reads them; nothing here creates them, so the table of an
// instance stays empty unless its owner fills it.
#ifndef RECPLAYER_ENGINE_STORE_RPD_BLOCKSPACE_H
#define RECPLAYER_ENGINE_STORE_RPD_BLOCKSPACE_H

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

enum : uint16_t { RPD_ERR_BS_NO_BLOCK = 9076, RPD_ERR_BS_NOT_CONTIGUOUS = 9077 };
enum : uint32_t { BS_BITMAP_LEN = 2048, BS_NORMAL = 0, BS_BAD = 1, BS_ERROR = 2 };

struct TBsBlock {
    uint16_t wPartId = 0;
    uint32_t dwBlkId = 0;
    uint32_t dwMini = 0, dwFree = 0, dwCurBit = 0;
    uint8_t abyBitmap[BS_BITMAP_LEN] = {};  // most significant bit first; 1: the file is used
    bool Used(uint32_t n) const { return n / 8 < BS_BITMAP_LEN && ((abyBitmap[n / 8] >> (7 - n % 8)) & 1); }
};

struct CBlockSpace {
    std::string strName;
    uint32_t dwFileSize = 0;
    uint32_t dwFree = 0;
    std::vector<TBsBlock> avecBlk[3];  // normal, bad, error
    int nCurrent = -1;                 // normal block being filled
    std::mutex mtx;
};

// Request of blockspace_bf_read: the block by its partition's identifier and id, and the
// first file.
struct TBsReadReq {
    uint32_t dwPartId0 = 0, dwPartId1 = 0;
    uint32_t dwBlkId = 0;
    uint32_t dwFirst = 0;
};

uint16_t blockspace_bf_read(CBlockSpace& bs, const TBsReadReq& req, uint32_t dwCount, uint8_t* pbyBuf);
// Lists the block space of the recording store: type 0 normal, 1 bad, 2 error blocks, above
// 2 all three; bDump adds the bitmaps of normal blocks.
void rpdbs(uint32_t dwType, uint32_t bDump);
// Writes one file of a block space into "dump4rpdfile" in the working folder.
void rpdbsfile(uint32_t dwPartId, uint32_t dwBlkId, uint32_t dwFile, uint32_t dwSpace);

#endif
