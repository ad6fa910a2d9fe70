// Exports of the NVR's relay ports of live streams.
#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/source/relay_port.h"
#include "sdk/source/task_nvr_disp.h"

using namespace recsdk;

namespace {

// The NVR's version and, from version 7680 on, its retransmission base port, asked while
// the NVR's request semaphore is held; 0 or the error.
int ReadRelayBase(int nvrId, uint16_t* version, uint32_t* base) {
    CNvrData* nvr = TaskNvr(nvrId);
    if (!nvr) return SDK_ERR_NO_INSTANCE;
    CNCLibData* lib = nvr->GetLibData();
    *version = lib ? lib->GetNvrVersion() : 0;
    *base = 0;
    if (*version < kRelayVersionAsksNvr) return 0;
    uint8_t rec[4] = {};
    if (nvr->m_hReqSem) OspSemTake(nvr->m_hReqSem);
    INVRDisp* disp = TaskNvrDisp(nvrId);
    const int rc = disp ? disp->GetRetransport(rec) : SDK_ERR_NO_INSTANCE;
    if (nvr->m_hReqSem) OspSemGive(nvr->m_hReqSem);
    std::memcpy(base, rec, sizeof(*base));
    return rc;
}

}  // namespace

RECSDK_API int NET_NVR_GetEncoderVideoRetransPort(int nvrId, int channel, int flag, uint32_t* port) {
    if (!TaskNvr(nvrId)) return SDK_ERR_NO_INSTANCE;
    if (!port) return SDK_ERR_INVALID_PARAM;
    uint16_t version = 0;
    uint32_t base = 0;
    if (int rc = ReadRelayBase(nvrId, &version, &base)) return rc;
    *port = VideoRelayPort(version, base, channel, flag);
    return 0;
}

RECSDK_API int NET_NVR_GetEncoderAudioRetransPort(int nvrId, int channel, uint32_t* port) {
    if (!TaskNvr(nvrId)) return SDK_ERR_NO_INSTANCE;
    if (!port) return SDK_ERR_INVALID_PARAM;
    uint16_t version = 0;
    uint32_t base = 0;
    if (int rc = ReadRelayBase(nvrId, &version, &base)) return rc;
    *port = AudioRelayPort(version, base, channel);
    return 0;
}
