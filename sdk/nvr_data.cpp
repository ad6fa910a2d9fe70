#include "sdk/nvr_data.h"

#include "nvrlink/core/nc_ins_cfg.h"
#include "nvrlink/core/nclib_app.h"

namespace recsdk {

CNvrData::CNvrData(uint8_t nvrId) : m_byNvrId(nvrId) { OspSemBCreate(&m_hReqSem); }

void CNvrData::ClearRecordLists() {
    m_vecRecordItems.clear();
    m_vecRecordIds.clear();
    m_vecRecordAlarms.clear();
    m_vecRecordTags.clear();
}

CNvrData::~CNvrData() {
    if (m_hReqSem) OspSemDelete(m_hReqSem);
}

CNCLibData* CNvrData::GetLibData() const {
    CNCInsCfg* cfg = NcLibGetInsCfg(m_byNvrId);
    return cfg ? cfg->m_pcLibData : nullptr;
}

IManagerDisp* CNvrData::GetManagerDisp() const { return NcLibGetManagerDisp(m_byNvrId); }

}  // namespace recsdk
