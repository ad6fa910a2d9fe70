// Export of the device snapshot.
#include <cstring>

#include "sdk/recsdk.h"
#include "sdk/request.h"

using namespace recsdk;

RECSDK_API int NET_NVR_DeviceSnapShot(int nvrId, int deviceId, const char* localFile) {
    // The path is copied into a 260-byte field: a longer one would name another file.
    const bool pathFits = localFile && strnlen(localFile, 260) < 260;
    return SubmitNvrCall(nvrId, {.nType = 102, .nDeviceId = deviceId, .pParam = ReqWord(localFile)},
                         NeedArgs(pathFits));
}
