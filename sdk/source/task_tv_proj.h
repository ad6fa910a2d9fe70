// Projection of one encoder channel onto one decoder channel of a TV wall (a one-entry
// layout written to the NVR and loaded), and the stop of the running TV-wall scheme.
#pragma once

#include <cstdint>
#include <vector>

#include "sdk/task_info.h"

namespace recsdk {

// The 2,346-byte scheme of one projection: head words 1, 0, 1; entry 0 from the source and
// decoder channel records (their first 16 bytes as media addresses), mode 3; every other
// entry's device-type bytes 255.
std::vector<uint8_t> BuildTvProjScheme(const uint8_t* src, const uint8_t* dst);

class CTaskLoadTvProj : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;

private:
    uint8_t m_abyProj[4] = {};
};

class CTaskStopTvProj : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t, uintptr_t) override { return 1; }
    void DoTask() override;
};

}  // namespace recsdk
