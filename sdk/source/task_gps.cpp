/*
 * Reads GPS data with requests whose answers are back before DoTask ends, so both tasks ignore
 * messages. Each task first passes the same gate on version and model, then hands the answer to
 * the caller if an output was given.
 */
#include "sdk/source/task_gps.h"

#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/source/gps_report.h"
#include "sdk/source/task_nvr_disp.h"

namespace recsdk {
namespace {

constexpr uint16_t kErrNoGps = 60197;
constexpr uint16_t kMinVersion = 12836;
constexpr size_t kCapabilityLen = 65;

// Models 135-168, 175-180 and 185-187 know the GPS of their devices.
bool IsGpsModel(int model) {
    return (model >= 135 && model <= 168) || (model >= 175 && model <= 180) || (model >= 185 && model <= 187);
}

// The common gate: 0 and the dispatcher, or the code the task fails with.
uint16_t GpsGate(int nvrId, INVRDisp** disp) {
    CNvrData* nvr = TaskNvr(nvrId);
    if (!nvr) return SDK_ERR_TASK_CREATE;
    *disp = TaskNvrDisp(nvrId);
    CNCLibData* lib = nvr->GetLibData();
    // Version and model are checked before the dispatcher, so an NVR without GPS support reports
    // 60197 even when its dispatcher is missing too.
    if (!lib || lib->GetNvrVersion() < kMinVersion || !IsGpsModel(lib->GetNvrType())) return kErrNoGps;
    return *disp ? 0 : SDK_ERR_INVALID_PARAM;
}

}  // namespace

void CTaskGetGPSCapability::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = nullptr;
    if (uint16_t err = GpsGate(m_nNvrId, &disp)) return SetError(err, TASK_FAILED);
    uint8_t cap[kCapabilityLen] = {};
    if (int rc = disp->GetGPSCapality(cap, sizeof(cap))) return SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    // The caller's output needs room for all 65 bytes and stays untouched when the request fails.
    if (m_pParam) std::memcpy(reinterpret_cast<void*>(m_pParam), cap, sizeof(cap));
    SetState(TASK_DONE);
}

void CTaskGetGPSParams::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = nullptr;
    if (uint16_t err = GpsGate(m_nNvrId, &disp)) return SetError(err, TASK_FAILED);
    // Only the low byte of the device word goes into the request, and the other seven bytes stay
    // 0.
    uint8_t req[8] = {static_cast<uint8_t>(m_nDeviceId)};
    uint8_t answer[kGpsReportLen] = {};
    if (int rc = disp->GetGPSParams(req, answer, sizeof(answer)))
        return SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    if (m_pParam) GpsParamsFromNvr(answer, sizeof(answer), reinterpret_cast<NORV_RECSDK::TSDK_DevGpsParams*>(m_pParam));
    SetState(TASK_DONE);
}

}  // namespace recsdk
