// Writes small record stores from the on-disk formats: a folder of files (versions 1, 2 and
// 3) or a raw image, with blocks, records, frame indexes and frames chosen by the test.
#ifndef RECPLAYER_ENGINE_STORE_TESTS_STORE_FIXTURE_H
#define RECPLAYER_ENGINE_STORE_TESTS_STORE_FIXTURE_H

#include "rpd_format.h"

#include <string>
#include <vector>

struct TFixFrame {
    uint32_t dwSecond = 0;
    uint32_t dwMilli = 0;
    bool bKey = false;
    uint32_t dwVideoBytes = 100;  // RTP payload bytes of the one video packet (more packets above 1400)
    uint32_t dwAudioBytes = 0;    // 0: no audio packet
    bool bAudioFirst = false;
    uint8_t byType = FRMIDX_TYPE_FRAME;
    uint8_t byMediaType = 0;                        // header byte 3
    std::vector<std::vector<uint8_t>> vecVideoRtp;  // whole RTP packets; replace the generated ones
    std::vector<std::vector<uint8_t>> vecAudioRtp;
};

struct TFixRecord {
    uint32_t dwStart = 0;
    uint16_t wDuration = 0;
    std::vector<TFixFrame> vecFrames;
};

struct TFixBlock {
    uint8_t byChannel = 0;
    uint8_t byTag = 1;
    uint8_t byState = 1;
    bool bLocked = false;  // entry bit 10 of the word at 3
    bool bIntel = false;   // entry byte 7: a record holds intelligent-event data
    std::vector<TFixRecord> vecRecords;
};

class CStoreFixture {
public:
    CStoreFixture(std::string strPath, uint8_t byVersion, bool bFileIO, uint32_t dwBlkMiB = 64, uint32_t dwBlkNr = 2,
                  uint32_t dwMagic = 0);
    std::vector<TFixBlock> vecBlocks;  // one per block; blocks beyond stay new
    uint32_t dwAlignUnits = 1;         // table's alignment (version 3)
    // Lays a version-3 partition out for an alignment of dwAlign bytes (a RAID stripe):
    // areas and blocks rounded up to it, block-index slots of one unit.
    void SetAlign(uint32_t dwAlign);
    // Writes everything; the stored frames are kept for comparison.
    void Write();
    // The bytes of a frame as stored and as a reader delivers its video and audio parts.
    struct TStored {
        std::vector<uint8_t> vecVideo, vecAudio;
        uint32_t dwFrameId;
    };
    std::vector<TStored> Stored(uint32_t dwBlk, uint32_t dwRec) const;
    TPartInfoParm Parm(uint32_t dwAlign = 4096) const;
    // Points entry dwEntry of a written block's frame index (folder partitions) at another
    // place of the frame-data area: the frame's data is then not where its entry says.
    void MoveFrameData(uint32_t dwBlk, uint32_t dwEntry, uint32_t dwStartPos) const;
    // Position of the master and slave table (raw) for tests that damage them.
    uint64_t MasterTablePos() const;
    uint32_t TableLen() const;
    std::string strPath;
    uint8_t byVersion;
    bool bFileIO;
    uint32_t dwMagic;
    tPartDesInfo tDes;

private:
    std::vector<std::vector<std::vector<TStored>>> m_vecStored;
};

std::vector<uint8_t> FixBuildTable(uint8_t byVersion, uint32_t dwMagic, const tPartDesInfo& d, uint16_t wAlignUnits,
                                   uint32_t dwLen);

#endif
