// The backup converter: reads the stored records of one channel over a span through the
// store's reader, strips the RTP framing of the stored packets and writes the frames to
// ".mp4", ".asf" or audio-only ".m4a" files through the record-file layer.
#ifndef RECPLAYER_ENGINE_RPS_RPS_BP2FILE_H
#define RECPLAYER_ENGINE_RPS_RPS_BP2FILE_H

#include "rps.h"

#include <cstdint>
#include <vector>

enum : uint16_t {
    RPS_ERR_BAK_ID = 2034,
    RPS_ERR_BAK_STATE = 2035,
    RPS_ERR_FILE_OPEN = 2037,
    RPS_ERR_FILE_BEGIN = 2038,
    RPS_ERR_FILE_STATE = 2039,
    RPS_ERR_FILE_WRITE = 2040,
    RPS_ERR_ADD_STREAM = 2041,
    RPS_ERR_NO_CODEC = 2042,
    RPS_ERR_SIZE_CHANGED = 2043,
    RPS_ERR_AUDIO_CHANGED = 2044,
    RPS_ERR_RTP = 2050,
    RPS_ERR_FILE_NUMBER = 2054,
    RPS_ERR_BAK_TYPE = 2121,
    RPS_ERR_PS_OPEN = 2122,
    RPS_ERR_PS_INPUT = 2123,
    RPS_ERR_PS_CLOSE = 2124,
    RPS_ERR_VIDEO_CHANGED = 2125,
    RPS_ERR_PS_OTHER = 2126,
};

enum : uint16_t { BAK_TYPE_RAW = 0, BAK_TYPE_MP4 = 1, BAK_TYPE_ASF = 2, BAK_TYPE_M4A = 3 };

typedef void (*TBakProgCB)(uint32_t dwBak, uint32_t dwSecond);
typedef void (*TBakExcpCB)(uint32_t dwBak, uint32_t dwReason);

struct TBp2FileParam {
    uint16_t wReserved1 = 0;
    uint32_t dwChanID = 0;
    uint32_t dwStartTime = 0;
    uint32_t dwEndTime = 0;
    uint8_t bySrcInstance = 0;
    uint8_t byDstInstance = 0;
    uint16_t wReserved2 = 0;
    TBakProgCB pfProgCB = nullptr;
    uint32_t dwProgGran = 1;
    TBakExcpCB pfExcpCB = nullptr;
    uint16_t wBakType = BAK_TYPE_MP4;
    char szFileName[246] = {};
    uint16_t wValue1 = 0, wValue2 = 0;
};

// Appends the payload of one RTP packet (without its length word) to a stream buffer,
// rebuilding the start codes of H.264, H.265 and SVAC fragmentation units.
uint16_t RPRtp2Stream(const uint8_t* pbyRtp, uint32_t dwLen, uint8_t byPayloadType, std::vector<uint8_t>& vecStream,
                      size_t nCapacity = 0x200000);

// Frames a backuper converts per cycle: 400, set back by every start; rpsbakfrm changes it.
uint32_t rps_bak_frames();
void rps_bak_frames_set(uint32_t dwFrames);

// The service calls that drive the backuper through the backup manager's task: take it,
// start it on a span, stop it and give it back.
uint16_t RPBakOpen(uint32_t* pdwBak);
uint16_t RPBakStart(uint32_t dwBak, const TBp2FileParam* ptParam);
uint16_t RPBakStop(uint32_t dwBak);
uint16_t RPBakClose(uint32_t dwBak);

#endif
