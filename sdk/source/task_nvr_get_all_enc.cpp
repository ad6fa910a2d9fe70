#include "sdk/source/task_nvr_get_all_enc.h"

#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/sdk_log.h"
#include "sdk/rec_sdk_global.h"

namespace recsdk {

int CTaskNvrGetAllEnc::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

void CTaskNvrGetAllEnc::DoTask() {
    SetState(TASK_SENT);
    m_vecChannels.clear();
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    int last = lib->GetMaxChnNum();
    for (int c = 0; c <= last && c <= 255 && m_vecChannels.size() < kMaxChannels; c++) {
        uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
        if (!lib->GetEncChnByNo(static_cast<uint8_t>(c), rec)) continue;
        NORV_RECSDK::TSDK_DeviceChannel ch{};
        ch.tDevChn.tChnNo.byId = rec[0];
        TDevInfo dev;
        if (lib->GetDvsInfo(rec[0], &dev)) ch.tDevChn.tChnAddr.dwIpAddr = dev.dwIpAddr;
        // Bytes 16 to 67 of the channel record lie at the same places of the SDK record.
        static_assert(sizeof(ch) == NCLIB_ENCCHN_ITEM, "channel records agree in size");
        memcpy(reinterpret_cast<uint8_t*>(&ch) + 16, rec + 16, sizeof(ch) - 16);
        m_vecChannels.push_back(ch);
    }
    SetState(TASK_DONE);
}

void CTaskNvrGetAllEnc::DoReadySend() {
    auto* out = reinterpret_cast<NORV_RECSDK::TSDK_DeviceChannel*>(m_pParam);
    auto* count = reinterpret_cast<int32_t*>(m_nParamLen);
    if (m_bAsync || m_nState != TASK_DONE || !out || !count) return;
    // The caller's count gives the room of its array; a smaller array is refused, not overrun,
    // and the count tells the room needed.
    if (ListRoom(*count) < m_vecChannels.size()) {
        LogError("NET_NVR_GetAllDeviceChannel: room for %d entries, %u channels need it\n", *count,
                 static_cast<unsigned>(m_vecChannels.size()));
        *count = static_cast<int32_t>(m_vecChannels.size());
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    if (!m_vecChannels.empty())
        memcpy(static_cast<void*>(out), m_vecChannels.data(), m_vecChannels.size() * sizeof(m_vecChannels[0]));
    *count = static_cast<int32_t>(m_vecChannels.size());
}

}  // namespace recsdk
