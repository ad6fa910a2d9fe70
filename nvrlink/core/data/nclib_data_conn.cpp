// Connection values that the NVR data cache reads from its owning connection object and
// from the library's table of connection records.
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/conn/sock5_proxy.h"

namespace {

// The connection record of the cache's instance, or null when absent or closing.
const TNcConInfo* ConInfoOf(const CNCInsCfg* own) {
    if (!own) return nullptr;
    CNCInsCfg* cfg = NcLibGetInsCfg(own->GetInsId());
    return cfg ? cfg->m_ptConInfo : nullptr;
}

constexpr uint32_t kChnPortEntries = 128;
constexpr uint16_t kVersionManyChn = 5120;

}  // namespace

uint16_t CNCLibData::GetInsId() const { return m_pInsCfg ? m_pInsCfg->GetInsId() : 0; }

uint16_t CNCLibData::GetConnState() const {
    uint32_t s = m_pInsCfg ? m_pInsCfg->GetState() : 0;
    return (s >= NCSTATE_CONN && s <= NCSTATE_NORMAL) ? (uint16_t)s : 0;
}

uint16_t CNCLibData::SetConnState(uint16_t state) const {
    uint16_t stored = (state >= NCSTATE_CONN && state <= NCSTATE_NORMAL) ? state : 0;
    if (!m_pInsCfg) return stored;
    if (stored == NCSTATE_LOGOUT && m_pInsCfg->m_ptConInfo)
        m_pInsCfg->m_tNcConnect.dwLocalIp = m_pInsCfg->m_ptConInfo->dwLocalIp;
    m_pInsCfg->SetState(stored);
    return stored;
}

uint32_t CNCLibData::GetNvrIp() const {
    const TNcConInfo* info = ConInfoOf(m_pInsCfg);
    return info ? info->dwNVRIP : 0;
}

uint16_t CNCLibData::GetNvrPort() const {
    const TNcConInfo* info = ConInfoOf(m_pInsCfg);
    return info ? info->wPort : 0;
}

uint32_t CNCLibData::GetConnLocalIp() const {
    const TNcConInfo* info = ConInfoOf(m_pInsCfg);
    return info ? info->dwLocalIp : 0;
}

int CNCLibData::GetConnInfo(TNcConInfo* out) const {
    const TNcConInfo* info = ConInfoOf(m_pInsCfg);
    if (!info || !out) return 0;
    *out = *info;
    return 1;
}

int CNCLibData::GetConnProxyBlock(TNcSock5Block* out) const {
    const TNcConInfo* info = ConInfoOf(m_pInsCfg);
    if (!info || !out) return 0;
    *out = info->tSock5;
    return 1;
}

uint32_t CNCLibData::GetP2pFlag() const {
    const TNcConInfo* info = ConInfoOf(m_pInsCfg);
    return info ? info->dwP2P : 0;
}

uint8_t CNCLibData::GetThroughNat() const { return m_pInsCfg ? m_pInsCfg->m_tNcConnect.byThroughNat : 0; }
uint8_t CNCLibData::GetConnByte() const { return m_pInsCfg ? m_pInsCfg->m_tNcConnect.byConnByte : 0; }
uint8_t CNCLibData::GetNatAddrFlag() const { return m_pInsCfg ? m_pInsCfg->m_tNcConnect.byNatAddrFlag : 0; }
uint16_t CNCLibData::GetConnReservedWord() const { return m_pInsCfg ? m_pInsCfg->m_tNcConnect.wReserved : 0; }

void CNCLibData::SetConnValue(uint32_t value) {
    if (m_pInsCfg) m_pInsCfg->m_dwCheckSuppress = value;
}

int CNCLibData::GetChnMediaAddr(uint32_t chn, TNcChnPort* out) const {
    if (!m_pInsCfg || !out || chn >= kChnPortEntries) return 0;
    if (chn >= 24 && m_wVersion < kVersionManyChn) return 0;
    *out = m_pInsCfg->m_atChnPort[chn];
    return 1;
}

int CNCLibData::GetChnRelayPorts(uint32_t chn, uint16_t out[4]) const {
    if (!m_pInsCfg || !out) return 0;
    ReadChnRelayPorts(chn, m_pInsCfg->m_cSock5, out);
    return 1;
}

int CNCLibData::GetTimeZoneBias() const {
    if (IsSupportedNvr()) return 0;
    time_t now = time(nullptr);
    struct tm local {
    }, utc{};
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
    // Both broken-down times read back as local calendar seconds; their difference is
    // the offset of the local time from UTC.
    utc.tm_isdst = local.tm_isdst;
    long long diff = (long long)mktime(&local) - (long long)mktime(&utc);
    return (int)(diff / 3600);
}

void CNCLibData::FreeUserBuffer() {
    free(m_pUserBuffer);
    m_pUserBuffer = nullptr;
}

void SetInsConnValue(uint16_t insId, uint32_t value) {
    if (insId < 1 || insId > NCLIB_MAX_INS) return;
    if (CNCInsCfg* cfg = NcLibGetInsCfg(insId)) cfg->m_bUserLogin = value;
}

int ReadChnRelayPorts(uint32_t chn, const CSock5Proxy& proxy, uint16_t out[4]) {
    if (!out) return 0;
    memset(out, 0, 4 * sizeof(uint16_t));
    // Four media ports per channel; a channel past the map has none. The valid flag read
    // is that of entry chn, as the connector marks it (entries are associated in order).
    if (4 * (uint64_t)chn + 3 >= (uint64_t)CSock5Proxy::kPorts) return 0;
    if (!proxy.PortMap((int)chn).dwValid) return 0;
    for (int i = 0; i < 4; i++) out[i] = proxy.PortMap((int)(4 * chn + i)).wRelayPort;
    return 1;
}
