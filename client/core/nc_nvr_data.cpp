#include "client/core/nc_nvr_data.h"

#include "nvrlink/core/manager_disp.h"
#include "nvrlink/core/nc_ins_cfg.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nclib_data.h"

namespace {

// The library's connection object of a usable instance, or null.
CNCInsCfg* LiveInstance(unsigned insId) {
    if (insId > 254) return nullptr;
    return NcLibGetInsCfg(static_cast<uint16_t>(insId));
}

}  // namespace

CNcNvrData::CNcNvrData(const TNvrInfo& record, uint8_t insId) : TNvrInfo(record), m_byInsId(insId) {}

CNCLibData* CNcNvrData::GetLibData() const {
    CNCInsCfg* cfg = LiveInstance(m_byInsId);
    if (!cfg || !cfg->m_pcManager || m_byInsId == 0) return nullptr;
    return cfg->m_pcLibData;
}

IManagerDisp* CNcNvrData::GetManagerDisp() const {
    CNCInsCfg* cfg = LiveInstance(m_byInsId);
    return cfg ? cfg->m_pcManager : nullptr;
}

void CNcNvrData::ClearViewFlag(int view) {
    if (view >= 1 && view <= 15) m_dwViewFlags &= ~(1u << (view - 1));
}

int CNcNvrData::StopPaneCall() {
    if (m_pVoiceCallPane && m_pfnStopPaneCall) return m_pfnStopPaneCall(m_pVoiceCallPane, m_byInsId);
    if (m_pMapCallCtrl && m_pfnStopMapCall) return m_pfnStopMapCall(m_pMapCallCtrl);
    return 0;
}

INCLibData* NcGetLibData(uint16_t insId) {
    CNCInsCfg* cfg = LiveInstance(insId);
    return cfg ? cfg->m_pcLibData : nullptr;
}
