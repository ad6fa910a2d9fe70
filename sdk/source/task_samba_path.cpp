#include "sdk/source/task_samba_path.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "nvrlink/core/data/nclib_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/sdk_log.h"
#include "sdk/source/picture_files.h"
#include "sdk/source/task_nvr_disp.h"

namespace recsdk {
namespace {

constexpr uint16_t kErrSambaPath = 60195;
constexpr uint16_t kPathLen = 260;

}  // namespace

// The client library waits for the NVR's answer inside the call.
void CTaskGetSambaPath::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = TaskNvr(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    INVRDisp* disp = TaskNvrDisp(m_nNvrId);
    char* out = reinterpret_cast<char*>(m_pParam);
    if (!lib || !disp || !out || m_nParamLen == 0) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    char path[kPathLen] = {};
    if (disp->GetSambaPartitionPath(path, kPathLen) != 0) return SetError(kErrSambaPath, TASK_FAILED);
    path[kPathLen - 1] = 0;
    // The NVR names a folder of its share: it must not lead outside the share.
    const std::string rel = std::string(path).substr(std::strspn(path, "\\/"));
    if (!StaysInside(rel)) {
        LogError("CTaskGetSambaPath: the NVR's path leaves its share: %s\n", path);
        return SetError(kErrSambaPath, TASK_FAILED);
    }
    in_addr a{};
    a.s_addr = lib->GetNvrIp();
    char addr[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, addr, sizeof(addr));
    snprintf(out, m_nParamLen, "\\\\%s\\%s", addr, path);
    SetState(TASK_DONE);
}

}  // namespace recsdk
