// Synchronised playback of up to four cameras of one NVR as one group: one play id for the
// group, four stream indices, four port groups released together by the stop.
#pragma once

#include <array>

#include "sdk/recsdk.h"
#include "sdk/records/sdk_rec_records.h"
#include "sdk/task_info.h"

namespace recsdk {

// The NVR's group block: u32 group play id, a byte, window start and end (u32 at 5 and 9),
// four 34-byte member entries from 13, the tail bytes 1 and 50 at 150 and 151, the start
// position (u32 at 157).
using TGroupBlock = std::array<uint8_t, 161>;
constexpr size_t kGroupStartAt = 5;
constexpr size_t kGroupEntriesAt = 13;
constexpr size_t kGroupEntryLen = 34;
constexpr size_t kGroupEntryDstAt = 18;  // the member's destination (16 bytes, port at 12)
constexpr size_t kGroupPosAt = 157;
constexpr int kGroupMembers = 4;

// The destination port of a group member as the block holds it.
uint16_t GroupMemberPort(const TGroupBlock& block, int member);

// The group marker and member indices of a group playback's stream record.
struct TStreamInfo;
bool IsGroupStream(const TStreamInfo& info);
int GroupMemberIndex(const TStreamInfo& info, int member);

class CTaskPlaybackRecordSync : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    ~CTaskPlaybackRecordSync() override;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
    void DoReadySend() override;
    void DoLast() override;

private:
    bool AcceptGroup(const uint8_t* d, size_t len, uint32_t* playId);
    bool AcceptSingle(const uint8_t* d, size_t len, uint32_t* playId);
    void WriteStreamRecord(uint32_t playId);
    void FreeIndices();

    NORV_RECSDK::TSDK_NVRGroupRecordPlayback m_tGroup;
    std::array<uint8_t, 162> m_abyReq{};  // kind 2, the group block
    int m_anIndex[kGroupMembers] = {};
    bool m_bKept = false;  // the indices belong to the playback now
};

}  // namespace recsdk
