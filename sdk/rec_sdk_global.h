// The SDK's process-wide state: the NVR table and instance map, the error maps, the task-id
// counter, the stream table, the notification callbacks and the initialised flag with the
// handles of the engine's three threads. Created on first use, deleted by the clean-up.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/osp/osp.h"
#include "sdk/nvr_data.h"
#include "sdk/recsdk.h"
#include "sdk/rtp_forward.h"

namespace recsdk {

struct TStreamInfo {
    uint32_t m_dwIP;
    uint32_t m_wStartPort;
    uint32_t m_nNvrId;
    uint32_t m_nDeviceId;
    uint32_t m_dwOwnerWord;  // channel of a live stream, NvrID of a playback
    uint32_t m_dwTaskId;
    uint32_t m_adwGroup[3];
};

constexpr int kMaxNvr = 128;
constexpr int kMaxStream = 127;

class CRecSdkGlobal {
public:
    static CRecSdkGlobal* Get();   // creates on first use
    static CRecSdkGlobal* Peek();  // null when not created
    static void Destroy();

    // Error maps: the last error of a thread, and the result of a task for its submitter.
    void SetLastError(uint32_t threadId, int code);
    int PopLastError(uint32_t threadId);
    void SetTaskResult(uint32_t taskId, int code);
    int PopTaskResult(uint32_t taskId);

    uint32_t NextTaskId();

    // NVR table.
    CNvrData* GetNvrData(int nvrId);
    CNvrData* FindOrCreateNvrData(const NORV_RECSDK::TSDK_NVRLogin& login);
    TNVRInstID* GetOrCreateInstID(int nvrId);
    TNVRInstID* GetNVR(int nvrId);

    // Stream table.
    int AllocStreamIndex();
    int CountFreeStreamIndex();
    void FreeStreamIndex(int index);
    int GetStreamInfo(int index, TStreamInfo* out);
    int FindStreamByTaskId(uint32_t taskId);
    int SetStreamInfo(int index, const TStreamInfo& info);

    // Play table: the NVR's play block (the 60-byte single-play form) by play id. Removing a
    // play id removes it from both tables.
    void SetPlayBlock(uint32_t playId, const std::array<uint8_t, 60>& block);
    bool GetPlayBlock(uint32_t playId, std::array<uint8_t, 60>* out);
    void RemovePlayBlock(uint32_t playId);
    // Group table: the NVR's 161-byte group block by group play id.
    void SetGroupBlock(uint32_t playId, const std::array<uint8_t, 161>& block);
    bool GetGroupBlock(uint32_t playId, std::array<uint8_t, 161>* out);

    // RTP callbacks of streams and the relays (freeing a stream index ends its callbacks).
    CRtpForward& RtpForward() { return m_rtpForward; }

    // Notification callbacks by client-library message code.
    void SetNotifyCallBack(NET_NVR_MsgCallBack cb);
    NET_NVR_MsgCallBack NotifyCallBack(uint16_t msgCode);

    bool m_bInited = false;
    bool m_bLibsStarted = false;  // the recorder, media and client libraries were started
    TASKHANDLE m_ahThreads[3] = {};
    std::mutex m_globalReqLock;  // calls that address no NVR

private:
    CRecSdkGlobal();
    ~CRecSdkGlobal();
    void SetNvrData(CNvrData* data, const NORV_RECSDK::TSDK_NVRLogin& login);

    std::mutex m_errLock;
    std::map<uint32_t, int> m_threadErrors;
    std::map<uint32_t, int> m_taskResults;
    std::mutex m_idLock;
    uint16_t m_wTaskId = 0;
    std::mutex m_nvrLock;
    std::array<CNvrData*, kMaxNvr + 1> m_apNvr{};
    std::mutex m_instLock;
    std::map<int, TNVRInstID*> m_mapInst;
    std::mutex m_streamLock;
    std::array<TStreamInfo, kMaxStream + 1> m_aStream{};
    std::mutex m_playLock;
    std::map<uint32_t, std::array<uint8_t, 60>> m_mapPlay;
    std::map<uint32_t, std::array<uint8_t, 161>> m_mapGroup;
    std::mutex m_ntyLock;
    std::map<uint16_t, NET_NVR_MsgCallBack> m_mapNtyCallBack;
    CRtpForward m_rtpForward;
};

// The calling thread's id, the key of its last error.
uint32_t CallerThreadId();
// True for an NvrID outside 1..128.
// (Every value outside 1..128 is refused, also those whose low byte would pass.)
inline bool BadNvrId(int nvrId) { return nvrId < 1 || nvrId > kMaxNvr; }

}  // namespace recsdk
