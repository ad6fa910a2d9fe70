// The backuper record and the entry points the backup manager's task calls.
#ifndef RECPLAYER_ENGINE_RPS_RPS_BP2FILE_INTERNAL_H
#define RECPLAYER_ENGINE_RPS_RPS_BP2FILE_INTERNAL_H

#include "media/record/file_facade.h"
#include "media/transport/tsps.h"
#include "rps_bp2file.h"
#include "rps_player.h"

enum : uint32_t {
    BAK_USED = 0x10,
    BAK_START = 0x01,
    BAK_REACH_END = 0x08,
    BAK_SIZE_CHG = 0x02,
    BAK_AUDIO_CHG = 0x04,
    BAK_VIDEO_CHG = 0x20
};

struct TBakStream {
    bool bAdded = false;
    uint8_t byType = 0;
    uint16_t wWidth = 0, wHeight = 0;
};

struct CBp2File {
    uint32_t dwID = 0;
    std::atomic<uint32_t> dwState{0};
    bool m_bExcepOccurred = false;
    TCmdBlock tCmd;
    TBp2FileParam tParam;
    TRPDRecordInfo tRecord{};
    uint32_t dwRPfd = 0xFFFFFFFF;
    TRpdFrameInfo tFrame;
    std::vector<uint8_t> vecVideo = std::vector<uint8_t>(0x200000);
    std::vector<uint8_t> vecAudio = std::vector<uint8_t>(0x80000);
    std::vector<uint8_t> vecStream;
    uint32_t dwNextProg = 0;
    uint64_t qwCurTime = 0;
    VXMFILEWRITER hFile = nullptr;
    uint32_t dwFileNo = 0;
    uint64_t qwFileBytes = 0;
    TBakStream tAudio, tVideo;
    uint64_t qwStart = 0, qwLastVideo = 0, qwLastAudio = 0, qwGap = 0;
    bool bGapPending = false;
    uint16_t wLastVideoDur = 0, wLastAudioDur = 0;
    // A stored program stream: its reader, the entry of stream id 1, the time stamp (90 kHz)
    // and number of the previous video frame, the file's accumulated time (ms) and the
    // exception the reader's frames left (1 size, 2 video type, 3 audio type, 4 stream
    // refused, 5 file write, 6 other write error).
    TSPSHANDLE hTsps = nullptr;
    TBakStream tPsOther;
    uint32_t dwPsPrevTs = 0, dwPsPrevFrame = 0;
    uint64_t qwPsAccum = 0;
    uint32_t dwPsExcp = 0;
};

// Sets up the backuper record of an index (0 or 1) at the service's start-up; its command
// block's lock and signal cannot fail to exist.
uint16_t bp2file_create(uint32_t dwID, CBp2File* hBak);
uint16_t bp2file_cmd_assign(CBp2File& b, uint32_t dwCmd, const std::vector<uint8_t>& vecArgs);
uint16_t bp2file_work_proc(CBp2File& b);
// The status print of one backuper (rpsbak).
void bp2file_print(const CBp2File& b);

#endif
