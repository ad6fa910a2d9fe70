// Exports of the PTZ control of front-end cameras and of the TV-wall projection.
#include "sdk/recsdk.h"
#include "sdk/request.h"
#include "sdk/serial_frame.h"

using namespace recsdk;

RECSDK_API int NET_NVR_DevicePtzControl(int nvrId, int deviceId, int command, const char* frame) {
    // The task tells a missing frame by the value 1.
    const char* word2 = frame ? frame : reinterpret_cast<const char*>(1);
    int rc = SubmitNvrCall(nvrId, {.nType = 42, .pFrame = word2, .nDeviceId = deviceId, .pParam = ReqWord(command)},
                           NeedArgs(deviceId != 0 && command != 0));
    ReleaseSerialFrame(frame);
    return rc;
}

RECSDK_API int NET_NVR_SendPtzCommand(int nvrId, int deviceId, const char* data) {
    // The caller's bytes go as word 2 and are left as they are.
    return SubmitNvrCall(nvrId, {.nType = 43, .pFrame = data, .nDeviceId = deviceId}, NeedArgs(deviceId != 0 && data));
}

RECSDK_API int NET_NVR_LoadTvwall(int nvrId, const char* frame) { return SubmitFrame(89, nvrId, frame); }

RECSDK_API int NET_NVR_StopTvwall(int nvrId) { return SubmitNvrCall(nvrId, {.nType = 90}); }
