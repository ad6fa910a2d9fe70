// Exports of the audio call or broadcast: start and stop (tasks), and the direct calls on the
// running call's sender (volume, frames supplied by the caller).
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"

using namespace recsdk;

namespace {

int RunCallTask(int type, int nvrId, int deviceId, int32_t mode) {
    return SubmitNvrCall(nvrId, {.nType = type, .nDeviceId = deviceId, .dwOut = ReqWord(mode)},
                         deviceId < 0 || deviceId > 255 ? SDK_ERR_INVALID_PARAM : 0);
}

// The NVR data of a slot, or null (60176 to the caller).
CNvrData* Slot(int nvrId) { return BadNvrId(nvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(nvrId); }

}  // namespace

RECSDK_API int NET_NVR_StartCallorBroadcast(int nvrId, int deviceId, int32_t mode) {
    return RunCallTask(84, nvrId, deviceId, mode);
}

RECSDK_API int NET_NVR_StopCallorBroadcast(int nvrId, int deviceId) { return RunCallTask(85, nvrId, deviceId, 0); }

RECSDK_API int NET_NVR_GetCallorBroadcastVolumn(int nvrId, uint8_t* volume) {
    CNvrData* nvr = Slot(nvrId);
    if (!nvr) return SDK_ERR_NOT_LOGIN;
    if (!volume) return SDK_ERR_BAD_ARG;
    nvr->GetAudioVolume(volume);
    return 0;
}

RECSDK_API int NET_NVR_SetCallorBroadcastVolumn(int nvrId, uint8_t volume) {
    CNvrData* nvr = Slot(nvrId);
    if (!nvr) return SDK_ERR_NOT_LOGIN;
    nvr->SetAudioVolume(volume);
    return 0;
}

RECSDK_API int NET_NVR_SendAudioFrame(int nvrId, const uint8_t* data, uint32_t len, uint32_t frameWord) {
    CNvrData* nvr = Slot(nvrId);
    if (!nvr) return SDK_ERR_NOT_LOGIN;
    return nvr->SendAudioFrame(data, len, frameWord);
}
