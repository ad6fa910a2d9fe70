// The audio call or broadcast of an NVR towards one of its devices: the start (a local port,
// the NVR asked, then the sender started) and the stop.
#pragma once

#include <string>
#include <vector>

#include "sdk/task_info.h"

namespace recsdk {

// The model-family prefixes whose devices take the encoder choice (audio type 13); the
// setting RECSDK_AUDIO_FAMILIES names up to four, separated by commas (none by default).
std::vector<std::string> AudioFamilyPrefixes();
// The encoder choice for a device of the given type text.
bool AudioEncoderChoice(bool deviceKnown, const char* typeName, const std::vector<std::string>& prefixes);

class CTaskStartCallorBroadcast : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
    void DoLast() override;

private:
    uint32_t m_dwLocalPort = 0;
};

class CTaskStopCallorBroadcast : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
    void DoReadySend() override;
};

}  // namespace recsdk
