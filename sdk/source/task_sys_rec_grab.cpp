// Timed recording of every encoder channel (the cache's record parameters), the global
// overlay strategy and the snapshot settings.
#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/source/nvr_model_class.h"
#include "sdk/source/task_sys_settings.h"

namespace recsdk {
namespace {

constexpr size_t kChannels = 128, kTiming = 142;
constexpr size_t kOverlayAt = 18176, kGrabAt = 18183;
constexpr size_t kGlobalLen = 9, kSnapLen = 12, kHead = 8;

struct TRecGrabParts {
    CNCLibData* pLib;
    INVRRecord* pRecord;
    IPicDisp* pPic;
};
bool Parts(int nvrId, TRecGrabParts* out) {
    CNvrData* nvr = SettingsNvr(nvrId);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    out->pLib = nvr ? nvr->GetLibData() : nullptr;
    out->pRecord = m ? m->GetNVRRecord() : nullptr;
    out->pPic = m ? m->GetPicDisp() : nullptr;
    return out->pLib && out->pRecord && out->pPic && SettingsDisp(nvrId);
}

// Record parameters of encoder channel i of the cache (1 when had).
int ChannelParam(CNCLibData* lib, uint16_t i, uint8_t param[NCLIB_RECPARAM_ITEM]) {
    uint8_t chn = 0, dev = 0;
    if (!lib->GetEncChnIdByIndex(&chn, &dev, i)) return 0;
    return lib->GetRecParam(dev, chn, param);
}

uint16_t ChannelCount(CNCLibData* lib) {
    const uint16_t n = lib->GetEncChnCount();
    return n < kChannels ? n : static_cast<uint16_t>(kChannels);
}

}  // namespace

void CTaskGetSysMgrRecGrabParam::DoTask() {
    SetState(TASK_SENT);
    TRecGrabParts p;
    if (!Parts(m_nNvrId, &p)) return Fail(SDK_ERR_INVALID_PARAM);
    uint8_t* rec = Rec();
    const uint16_t count = ChannelCount(p.pLib);
    for (uint16_t i = 0; i < count; i++) {
        uint8_t param[NCLIB_RECPARAM_ITEM] = {};
        if (!ChannelParam(p.pLib, i, param)) return Fail(SDK_ERR_INVALID_PARAM);
        uint8_t* t = rec + i * kTiming;
        t[0] = param[0], t[1] = param[1];
        std::memcpy(t + 2, param + 5, kTiming - 2);
    }
    uint8_t global[kGlobalLen] = {};
    if (p.pRecord->GetRecordParam(global, sizeof(global)) != 0) return Fail(SDK_ERR_INVALID_PARAM);
    std::memcpy(rec + kOverlayAt, global + 2, 7);
    uint8_t snap[kSnapLen] = {};
    if (p.pPic->GetSnapParam(snap) != 0) return Fail(SDK_ERR_INVALID_PARAM);
    std::memcpy(rec + kGrabAt, snap, kSnapLen);
    SetState(TASK_DONE);
}

void CTaskSetSysMgrRecGrabParam::DoTask() {
    SetState(TASK_SENT);
    TRecGrabParts p;
    if (!Parts(m_nNvrId, &p)) return Fail(SDK_ERR_INVALID_PARAM);
    const uint8_t* rec = Rec();
    if (p.pPic->SetGrabPicConfig(rec + kGrabAt + 4) != 0) return Fail(SDK_ERR_INVALID_PARAM);
    uint8_t global[kGlobalLen] = {};
    if (p.pRecord->GetRecordParam(global, sizeof(global)) != 0) return Fail(SDK_ERR_INVALID_PARAM);
    std::memcpy(global + 2, rec + kOverlayAt, 7);
    if (p.pRecord->SetGlobalRecParam30(global, sizeof(global)) != 0) return Fail(SDK_ERR_INVALID_PARAM);

    const uint16_t count = ChannelCount(p.pLib);
    std::vector<uint8_t> slots(static_cast<size_t>(count) * NCLIB_RECPARAM_ITEM, 0);
    for (uint16_t i = 0; i < count; i++) {
        uint8_t* slot = &slots[i * NCLIB_RECPARAM_ITEM];
        if (!ChannelParam(p.pLib, i, slot)) return Fail(SDK_ERR_INVALID_PARAM);
        std::memcpy(slot + 5, rec + i * kTiming + 2, kTiming - 2);
    }
    for (uint16_t i = 0; i < count; i++) {
        const uint8_t* t = rec + i * kTiming;
        uint8_t req[kHead + NCLIB_RECPARAM_ITEM] = {t[0], 2, 0, 0, 1, t[1], 0, 0};
        std::memcpy(req + kHead, &slots[i * NCLIB_RECPARAM_ITEM], NCLIB_RECPARAM_ITEM);
        if (p.pRecord->SetRecordParam(req, sizeof(req), true) != 0) return Fail(SDK_ERR_INVALID_PARAM);
    }
    SetState(TASK_DONE);
}

}  // namespace recsdk
