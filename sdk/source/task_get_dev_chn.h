// The playback channel of an NVR: the view entry of the stream that plays back from that
// NVR, read from the client library's cache. No export creates it; its input is the
// NVR's serialised 8-byte instance record, its output four 32-bit words.
#pragma once

#include "sdk/task_info.h"

namespace recsdk {

// The stream index of a playback from the NVR (its stream record names the NvrID as owner
// and its play block is kept), or -1.
int FindPlaybackView(int nvrId);

class CTaskGetDevChn : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    // Frame: the 8-byte instance record (NvrID in its second word); raw parameter: the
    // caller's four words.
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    void DoReadySend() override;

private:
    int m_nView = -1;
    uint8_t m_byChannel = 0;
    uint32_t m_dwAddr = 0;
    uint16_t m_wPort = 0;
};

}  // namespace recsdk
