// Exports of the GPS of front-end devices.
#include "sdk/recsdk.h"
#include "sdk/request.h"

using namespace recsdk;

RECSDK_API int NET_NVR_GetGPSCapality(int nvrId, NORV_RECSDK::TSDK_DevGPSCapability* out) {
    return SubmitRead(98, nvrId, out);
}
RECSDK_API int NET_NVR_GetGPSParams(int nvrId, int deviceId, NORV_RECSDK::TSDK_DevGpsParams* out) {
    return SubmitNvrCall(nvrId, {.nType = 99, .nDeviceId = deviceId, .pParam = ReqWord(out)}, NeedArgs(out));
}
