// PTZ control of front-end cameras through the NVR: a standard command with its arguments
// (area zoom included), and a byte string passed through to the camera's serial line. Both
// post their command and finish; the NVR sends no answer to wait for.
#pragma once

#include <array>

#include "sdk/recsdk.h"
#include "sdk/task_info.h"

namespace recsdk {

// The 7-byte PTZ command for a command code and its arguments; false for an area zoom whose
// selection is empty or larger than its window.
bool BuildPtzCommand(uint8_t code, const NORV_RECSDK::TSDK_DevicePtzParam& args, std::array<uint8_t, 7>* out);

class CTaskPtzCtrl : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;

private:
    NORV_RECSDK::TSDK_DevicePtzParam m_tArgs;
};

class CTaskTransPtzControl : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;

    static constexpr size_t kMaxData = 32;

private:
    uint8_t m_abyData[kMaxData] = {};
    uint32_t m_dwLength = 0;
};

}  // namespace recsdk
