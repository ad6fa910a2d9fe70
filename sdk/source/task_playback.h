// Playback of one recording to local ports (named by a stream index, known to the NVR by
// its play id), its VCR commands and its stop.
#pragma once

#include <array>

#include "sdk/recsdk.h"
#include "sdk/records/sdk_rec_records.h"
#include "sdk/task_info.h"

namespace recsdk {

// The single-play form: byte 1, then the 59-byte play block.
using TPlayForm = std::array<uint8_t, 60>;
constexpr size_t kPlayIdAt = 1;          // u32
constexpr size_t kPlayStartAt = 1 + 37;  // u32 seconds
constexpr size_t kPlayPosAt = 1 + 54;    // u32 seconds, the position to begin at

struct TStreamInfo;
// The stream record of an index, when one is held.
bool FindStream(int index, TStreamInfo* out);

// Sends the begin command (code 2, parameters 1 and 50, the position) for a play id.
int SendPlayBegin(int nvrId, uint32_t playId, uint32_t position);

class CTaskPlaybackStartPlayRecord : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
    void DoReadySend() override;
    void DoLast() override;

private:
    bool Accept(const uint8_t* form, size_t len);

    NORV_RECSDK::TSDK_NVRRecordPlayback m_tPlay;
    bool m_bHold = false;
    int m_nIndex = 0;
};

class CTaskPlaybackPausePlayRecord : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;

private:
    uint8_t m_abyCmd[11] = {};
};

class CTaskPlaybackStopPlayRecord : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
    void DoReadySend() override;

private:
    int m_nIndex = 0;
    uint32_t m_dwPlayId = 0;
};

}  // namespace recsdk
