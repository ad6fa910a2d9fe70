// Export of the device snapshot.
#include <cstring>

#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"

using namespace recsdk;

RECSDK_API int NET_NVR_DeviceSnapShot(int nvrId, int deviceId, const char* localFile) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc != 0) return rc;
    // The path is copied into a 260-byte field: a longer one would name another file.
    if (!localFile || strnlen(localFile, 260) >= 260) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = 102;
    req.nNvrId = nvrId;
    req.nDeviceId = deviceId;
    req.pParam = reinterpret_cast<uintptr_t>(localFile);
    return SubmitRequest(&req, inst);
}
