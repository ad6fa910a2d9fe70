// Exports of the NVR's relay ports of live streams: computed for old NVRs, from the NVR's
// retransmission base port for the others.
#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/source/task_nvr_disp.h"

using namespace recsdk;

namespace {

constexpr uint16_t kVersionAsksNvr = 7680;
constexpr uint32_t kOldVideoBase = 50999;
constexpr uint32_t kOldAudioBase = 50998;

// The retransmission base port of the NVR, asked while the NVR's request semaphore is held.
int AskBasePort(int nvrId, CNvrData* nvr, uint32_t* base) {
    uint8_t rec[4] = {};
    if (nvr->m_hReqSem) OspSemTake(nvr->m_hReqSem);
    INVRDisp* disp = TaskNvrDisp(nvrId);
    const int rc = disp ? disp->GetRetransport(rec) : SDK_ERR_NO_INSTANCE;
    if (nvr->m_hReqSem) OspSemGive(nvr->m_hReqSem);
    std::memcpy(base, rec, sizeof(*base));
    return rc;
}

// Port = base + 3 x channel + offset, base either the old NVRs' fixed one or the NVR's own
// with `askedOffset` added.
int RelayPort(int nvrId, int channel, uint32_t oldBase, int askedOffset, int subOffset, uint32_t* port) {
    CNvrData* nvr = TaskNvr(nvrId);
    if (!nvr) return SDK_ERR_NO_INSTANCE;
    if (!port) return SDK_ERR_INVALID_PARAM;
    CNCLibData* lib = nvr->GetLibData();
    const uint16_t version = lib ? lib->GetNvrVersion() : 0;
    const uint32_t step = 3u * static_cast<uint32_t>(channel);
    if (version < kVersionAsksNvr) {
        *port = oldBase + step + static_cast<uint32_t>(subOffset);
        return 0;
    }
    uint32_t base = 0;
    if (int rc = AskBasePort(nvrId, nvr, &base)) return rc;
    *port = base + step + static_cast<uint32_t>(askedOffset + subOffset);
    return 0;
}

}  // namespace

RECSDK_API int NET_NVR_GetEncoderVideoRetransPort(int nvrId, int channel, int flag, uint32_t* port) {
    return RelayPort(nvrId, channel, kOldVideoBase, -1, flag == 0 ? -2 : 0, port);
}

RECSDK_API int NET_NVR_GetEncoderAudioRetransPort(int nvrId, int channel, uint32_t* port) {
    return RelayPort(nvrId, channel, kOldAudioBase, -2, 0, port);
}
