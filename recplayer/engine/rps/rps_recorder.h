// Recorders of the record/play service: each takes the frames of one channel out of its RTP
// buffer and writes them into the record store where they lie. RecMgrTask runs their
// commands and, once per cycle, flushes the started ones and trims the others to the
// pre-recording time.
#ifndef RECPLAYER_ENGINE_RPS_RPS_RECORDER_H
#define RECPLAYER_ENGINE_RPS_RPS_RECORDER_H

#include "rps_player.h"
#include "rps_rtpbuf.h"

#include <atomic>
#include <cstdint>
#include <memory>

enum : uint16_t { RPS_ERR_SEM = 2006, RPS_ERR_REC_STATE = 2013, RPS_ERR_CMD = 2054 };
enum : uint32_t { REC_STARTED = 0x01, REC_FLAG_TRANSFER = 0x01, REC_MAX_FRAMES_PER_CYCLE = 16 };
enum : uint32_t { REC_EXCP_FORMAT = 1, REC_EXCP_WRITE = 2, REC_EXCP_FULL = 4 };
enum : uint32_t { REC_STATE_STOPPED = 1, REC_STATE_STARTED = 2 };

typedef void (*TRecExcpCB)(uint32_t dwRecorder, uint32_t dwReason);
typedef void (*TRecStateCB)(uint32_t dwRecorder, uint32_t dwState);

// Start parameters (command 3).
struct TRecStartParam {
    uint32_t dwFlags = 0;  // bit 0: transfer mode (record under dwChannel)
    uint32_t dwChannel = 0;
    uint32_t dwStartSec = 0, dwStartMs = 0;
    uint32_t dwFirstRtpTs = 0;
    uint8_t byInstance = INSTANCE_REC;
    TRecExcpCB pfExcp = nullptr;
    TRecStateCB pfState = nullptr;
};

struct CRpsRecorder {
    uint32_t dwID = 0;
    std::atomic<uint32_t> dwState{0};
    TCmdBlock tCmd;
    TRecStartParam tStart;
    uint8_t byVideoType = 0;  // recorded format, 0 until a key frame
    uint16_t wHeight = 0, wWidth = 0;
    uint8_t byAudioType = 255;  // 255: none yet
    bool bExcp = false;
    std::atomic<uint32_t> dwPreTime{0};  // seconds kept while not recording
    uint32_t dwVideoRate = 0, dwAudioRate = 0;
    uint8_t byChanNum = 0, bySampleTime = 0;
    uint32_t dwFrameNo = 0;
    uint32_t dwFlushed = 0;               // flushes in the current cycle
    const uint8_t* pbyNextHdr = nullptr;  // where the next contiguous frame would begin
    std::unique_ptr<CRpBuffer> pBuf;
};

// Creates a recorder with an RTP buffer of dwBufSize bytes (0: 8 MiB).
uint16_t recorder_create(uint32_t dwIndex, uint32_t dwRecNum, CRpsRecorder* p, uint32_t dwBufSize,
                         uint32_t dwExpectTime, uint32_t dwRunMode, CRtpPool& pool);
uint16_t recorder_cmd_assign(CRpsRecorder& r, uint32_t dwCmd, const std::vector<uint8_t>& vecArgs);
// Writes up to 16 frames of a started recorder; the number of flushes.
uint32_t recorder_buf2disk(CRpsRecorder& r);
void recorder_trim(CRpsRecorder& r);
// Switches the time-consumption print of a recorder (-1 all) on or off; times above the
// threshold (ms; 0 prints every step) are printed.
void rps_tcm_toggle(int32_t nRecorder, uint32_t dwThreshold);
// The rounds RecMgrTask has finished flushing and trimming every recorder (0 before start).
uint64_t rps_recmgr_rounds();
// The status print of one recorder.
void recorder_print(const CRpsRecorder& r);

// Recording calls, through the recorder's command block on RecMgrTask.
uint16_t RPRecStart(uint32_t dwRecorder, const TRecStartParam* ptParam);
uint16_t RPRecStop(uint32_t dwRecorder);
uint16_t RPRecBufClear(uint32_t dwRecorder);
uint16_t RPRecSetPreTime(uint32_t dwRecorder, uint32_t dwSeconds);
// Video and audio sample rates, channel count (bits 0-1) and sample-time flag (bit 2).
uint16_t RPRecSetSampleRate(uint32_t dwRecorder, uint32_t dwVideoRate, uint32_t dwAudioRate, uint32_t dwFlags);
// The receiving side: stores one RTP packet in the recorder's buffer.
uint16_t RPRecPutPacket(uint32_t dwRecorder, const TRtpIn* ptPacket);

#endif
