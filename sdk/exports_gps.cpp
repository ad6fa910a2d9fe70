// Exports of the GPS of front-end devices.
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"

using namespace recsdk;

namespace {

int ReadGps(int type, int nvrId, int deviceId, void* out) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc != 0) return rc;
    if (!out) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = type;
    req.nNvrId = nvrId;
    req.nDeviceId = deviceId;
    req.pParam = reinterpret_cast<uintptr_t>(out);
    return SubmitRequest(&req, inst);
}

}  // namespace

RECSDK_API int NET_NVR_GetGPSCapality(int nvrId, NORV_RECSDK::TSDK_DevGPSCapability* out) {
    return ReadGps(98, nvrId, 0, out);
}
RECSDK_API int NET_NVR_GetGPSParams(int nvrId, int deviceId, NORV_RECSDK::TSDK_DevGpsParams* out) {
    return ReadGps(99, nvrId, deviceId, out);
}
