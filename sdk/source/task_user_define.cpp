/*
 * Reads and stores a named user data record on the NVR, and builds the network path of its picture
 * share. The two data tasks work on their own copy, m_tData, which the dispatcher reads or fills
 * in place. The read task touches the caller's memory twice, in DoTask for the name and in
 * DoReadySend for the result, so that record must stay valid until then. The share path task
 * instead writes its text to the caller's buffer within DoTask.
 */
#include "sdk/source/task_user_define.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/sdk_log.h"
#include "sdk/serial_frame.h"
#include "sdk/source/nvr_model_class.h"
#include "sdk/source/picture_files.h"

namespace recsdk {
namespace {

constexpr uint16_t kSambaRefused = 60195;
constexpr uint16_t kSharePathLen = 256;

}  // namespace

int CTaskGetUserDefineData::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

void CTaskGetUserDefineData::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = SettingsDisp(m_nNvrId);
    if (!disp || !m_pParam) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    // The whole record is copied in because the request needs the name the caller put there. It is
    // read here and not in SetParam, so a change made between the two calls is seen.
    std::memcpy(static_cast<void*>(&m_tData), reinterpret_cast<const void*>(m_pParam), sizeof(m_tData));
    const int rc = disp->GetUserDefineData(reinterpret_cast<uint8_t*>(&m_tData));
    if (rc != 0) {
        LogDebug("failed-errorcode=%u\n", static_cast<unsigned>(rc));
        return SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    }
    SetState(TASK_DONE);
}

void CTaskGetUserDefineData::DoReadySend() {
    if (m_nState == TASK_DONE && m_pParam) std::memcpy(reinterpret_cast<void*>(m_pParam), &m_tData, sizeof(m_tData));
}

int CTaskSetUserDefineData::SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (!flag) return 0;
    // The record reaches m_tData only through the frame check, so DoTask depends on a successful
    // SetParam.
    if (CheckSerialFrame(frame, sizeof(m_tData), &m_tData) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskSetUserDefineData::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = SettingsDisp(m_nNvrId);
    if (!disp) return SetError(SDK_ERR_NO_INSTANCE, TASK_FAILED);
    const int rc = disp->SaveUserDefineData(reinterpret_cast<uint8_t*>(&m_tData));
    if (rc != 0) return SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    SetState(TASK_DONE);
}

int CTaskGetSambaPath::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

// This client library asks for the share path and waits for it; a refused or unanswered
// request is the refusal of the share path.
void CTaskGetSambaPath::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = SettingsNvr(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    INVRDisp* disp = SettingsDisp(m_nNvrId);
    if (!disp || !lib) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    // The extra zero byte keeps the path terminated even when all 256 bytes are filled.
    char path[kSharePathLen + 1] = {};
    if (disp->GetSambaPartitionPath(path, kSharePathLen) != 0) return SetError(kSambaRefused, TASK_FAILED);
    // The NVR names a folder of its share: a path that leads outside the share is refused.
    if (!StaysInside(std::string(path + std::strspn(path, "\\/")))) return SetError(kSambaRefused, TASK_FAILED);
    char* out = reinterpret_cast<char*>(m_pParam);
    // m_nParamLen holds an address here, not a length: it points to the caller's 32-bit buffer
    // size.
    const uint32_t* size = reinterpret_cast<const uint32_t*>(m_nParamLen);
    // Without a buffer, a size address or a size above 0, no path is written, but the task still
    // ends as done, since the NVR did answer.
    if (out && size && *size > 0) {
        in_addr a{};
        // in_addr holds network byte order, so the value of GetNvrIp is used as already being in
        // that order.
        a.s_addr = lib->GetNvrIp();
        char host[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &a, host, sizeof(host));
        snprintf(out, *size, "\\\\%s\\%s", host, path);
    }
    SetState(TASK_DONE);
}

}  // namespace recsdk
