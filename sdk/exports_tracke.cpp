// Exports of the tracking-picture search, the NVR's list of pictures found and its
// flow-statistics counters.
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"

using namespace recsdk;

RECSDK_API int NET_NVR_QueryTracke(int nvrId, const char* frame) { return SubmitFrame(91, nvrId, frame, kSlotRoute); }

RECSDK_API int NET_NVR_GetTrackeItemCount(int nvrId) {
    CNvrData* nvr = BadNvrId(nvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(nvrId);
    return nvr ? nvr->GetTrackItemCount() : SDK_ERR_NO_INSTANCE;
}

RECSDK_API int NET_NVR_GetTrackeItemInfo(int nvrId, int index, NORV_RECSDK::TSDK_TrackeItemInfo* out) {
    CNvrData* nvr = BadNvrId(nvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(nvrId);
    if (!nvr) return SDK_ERR_NO_INSTANCE;
    if (!out) return SDK_ERR_BAD_ARG;
    return nvr->GetTrackItem(index, out) ? 0 : -1;
}

RECSDK_API int NET_NVR_GetStatisticsCount(int nvrId, int column, uint32_t* count) {
    CNvrData* nvr = BadNvrId(nvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(nvrId);
    if (!nvr) return SDK_ERR_NO_INSTANCE;
    if (column < 0 || column > 127 || !count) return SDK_ERR_BAD_ARG;
    if (column > 0) {
        *count = nvr->m_adwStatistics[column];
        return 0;
    }
    *count = 0;
    for (uint32_t n : nvr->m_adwStatistics) *count += n;
    return 0;
}

RECSDK_API int NET_NVR_StartStatistics(int nvrId) { return SubmitNvrCall(nvrId, {.nType = 92}, 0, kSlotRoute); }
RECSDK_API int NET_NVR_StopStatistics(int nvrId) { return SubmitNvrCall(nvrId, {.nType = 93}, 0, kSlotRoute); }
