// Exports of the live streams and their local ports.
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"
#include "sdk/sdk_log.h"

using namespace recsdk;

RECSDK_API int NET_NVR_GetLocalIdleStreamPort(uint32_t* port) {
    if (!port) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = 83;
    req.pParam = reinterpret_cast<uintptr_t>(port);
    req.nParamLen = 135;
    int rc = SubmitGlobalRequest(&req);
    if (rc == 0) LogDebug("NET_NVR_GetLocalIdleStreamPort return port:%d\n", (int)*port);
    return rc;
}
