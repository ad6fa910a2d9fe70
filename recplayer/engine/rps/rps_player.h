// The player record: state, the copy of its play parameters, the store's play handle and
// the frame ring that the read procedure fills and the send procedure drains.
#ifndef RECPLAYER_ENGINE_RPS_RPS_PLAYER_H
#define RECPLAYER_ENGINE_RPS_RPS_PLAYER_H

#include "rps.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

enum : uint32_t { PLY_USED = 0x10, PLY_START = 0x01, PLY_PAUSE = 0x02, PLY_SINGLE = 0x04, PLY_REACH_END = 0x08 };
enum : uint32_t {
    RING_SLOTS = 512,
    VIDEO_BUF = 0x400000,
    AUDIO_BUF = 0x40000,
    SLOT_VIDEO_CAP = 0x80000,
    SLOT_AUDIO_CAP = 0x9000
};
enum : uint8_t { SLOT_VIDEO_WRAP = 2, SLOT_AUDIO_WRAP = 3 };

// Command block of an object driven by a manager task. A newer command replaces one still
// pending; its sender then waits for its own acknowledgement.
struct TCmdBlock {
    std::mutex mtx;
    std::condition_variable cv;
    uint32_t dwCmd = 0;  // 0: none pending
    std::vector<uint8_t> vecArgs;
    uint64_t qwSeq = 0;     // number of the last command stored
    uint64_t qwAckSeq = 0;  // number of the last command acknowledged
    uint16_t wAck = 0;
};

struct CSyncGrp;

struct CRpsPlayer {
    uint32_t dwID = 0;
    CSyncGrp* pGrp = nullptr;    // the sync group, or none
    uint64_t qwLastGrpSync = 0;  // time of the last synchronisation step in the group
    std::atomic<uint32_t> dwState{0};
    TPlayParam m_tPlayParam;
    TRPDRecordInfo tRecord{};
    uint32_t dwRPfd = 0xFFFFFFFF;
    TCmdBlock tCmd;
    std::mutex mtxBuf;  // ring and reader
    std::mutex mtxPly;  // times and state changes
    uint64_t m_qwSndExpTime = 0;
    uint64_t qwPrevCycle = 0;
    uint64_t m_qwCurPlayPosTime = 0;
    uint32_t dwRate = 16;
    uint32_t m_dwRealProgCBGran = 1;
    uint32_t m_dwNextProgCBTime = 0;
    uint64_t qwEndDue = 0;  // the span's end was met: the cycle time from which the end is told (0: none)
    std::atomic<uint32_t> bOnlyIFrm{0};
    std::atomic<uint32_t> bBackward{0};
    std::atomic<uint32_t> m_dwReadRawDataErrNo{0};  // set by the command, read and play tasks
    uint32_t dwReadFails = 0;
    std::atomic<bool> bReported{false};
    uint16_t wSeq = 0;
    uint16_t m_wReserver = 0;
    uint32_t dwFirstSecond = 0;
    uint32_t dwFirstRtpTs = 0;
    // Frame ring.
    std::array<TRpdFrameInfo, RING_SLOTS> atSlot{};
    // The reader alone advances the write side, the sender the read side.
    std::atomic<uint16_t> wWrite{0}, wRead{0};
    std::vector<uint8_t> vecVideo = std::vector<uint8_t>(VIDEO_BUF);
    std::vector<uint8_t> vecAudio = std::vector<uint8_t>(AUDIO_BUF);
    std::atomic<uint32_t> dwVideoW{0}, dwVideoR{0}, dwAudioW{0}, dwAudioR{0};
};

// Runs one command of the player (on the player manager's task).
uint16_t player_cmd_assign(CRpsPlayer& p, uint32_t dwCmd, const std::vector<uint8_t>& vecArgs, uint64_t qwNow);
// The status print of one player (rpsply).
void rps_print_player(const CRpsPlayer& p);
// The two procedures of a started player, once per cycle.
uint16_t rawdata_read_proc(CRpsPlayer& p);
uint16_t player_play_proc(CRpsPlayer& p, uint64_t qwNow);
// The service's millisecond clock.
uint64_t rps_clock_ms();
void rps_event(uint32_t dwEvent, uint32_t dwPlayer);

#endif
