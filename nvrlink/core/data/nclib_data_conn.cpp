// Connection values that the NVR data cache reads from its owning connection object and
// from the library's table of connection records, both through the owner interface.
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"

namespace {

// The connection record of the cache's instance, or null when absent or closing.
const TNcConInfo* ConInfoOf(const INcDataOwner* own) { return own ? own->TableRecord() : nullptr; }

constexpr uint32_t kChnPortEntries = 128;
constexpr uint16_t kVersionManyChn = 5120;

}  // namespace

uint16_t CNCLibData::GetInsId() const { return m_pOwner ? m_pOwner->GetInsId() : 0; }

uint16_t CNCLibData::GetConnState() const {
    uint32_t s = m_pOwner ? m_pOwner->GetState() : 0;
    return (s >= NCSTATE_CONN && s <= NCSTATE_NORMAL) ? (uint16_t)s : 0;
}

uint16_t CNCLibData::SetConnState(uint16_t state) const {
    uint16_t stored = (state >= NCSTATE_CONN && state <= NCSTATE_NORMAL) ? state : 0;
    if (!m_pOwner) return stored;
    if (stored == NCSTATE_LOGOUT && m_pOwner->OwnRecord())
        m_pOwner->ConnBlock().dwLocalIp = m_pOwner->OwnRecord()->dwLocalIp;
    m_pOwner->SetState(stored);
    return stored;
}

uint32_t CNCLibData::GetNvrIp() const {
    const TNcConInfo* info = ConInfoOf(m_pOwner);
    return info ? info->dwNVRIP : 0;
}

uint16_t CNCLibData::GetNvrPort() const {
    const TNcConInfo* info = ConInfoOf(m_pOwner);
    return info ? info->wPort : 0;
}

uint32_t CNCLibData::GetConnLocalIp() const {
    const TNcConInfo* info = ConInfoOf(m_pOwner);
    return info ? info->dwLocalIp : 0;
}

int CNCLibData::GetConnInfo(TNcConInfo* out) const {
    const TNcConInfo* info = ConInfoOf(m_pOwner);
    if (!info || !out) return 0;
    *out = *info;
    return 1;
}

int CNCLibData::GetConnProxyBlock(TNcSock5Block* out) const {
    const TNcConInfo* info = ConInfoOf(m_pOwner);
    if (!info || !out) return 0;
    *out = info->tSock5;
    return 1;
}

uint32_t CNCLibData::GetP2pFlag() const {
    const TNcConInfo* info = ConInfoOf(m_pOwner);
    return info ? info->dwP2P : 0;
}

uint8_t CNCLibData::GetThroughNat() const { return m_pOwner ? m_pOwner->ConnBlock().byThroughNat : 0; }
uint8_t CNCLibData::GetConnByte() const { return m_pOwner ? m_pOwner->ConnBlock().byConnByte : 0; }
uint8_t CNCLibData::GetNatAddrFlag() const { return m_pOwner ? m_pOwner->ConnBlock().byNatAddrFlag : 0; }
uint16_t CNCLibData::GetConnReservedWord() const { return m_pOwner ? m_pOwner->ConnBlock().wReserved : 0; }

void CNCLibData::SetConnValue(uint32_t value) {
    if (m_pOwner) m_pOwner->SetCheckSuppress(value);
}

int CNCLibData::GetChnMediaAddr(uint32_t chn, TNcChnPort* out) const {
    if (!m_pOwner || !out || chn >= kChnPortEntries) return 0;
    if (chn >= 24 && m_wVersion < kVersionManyChn) return 0;
    *out = m_pOwner->ChnPorts()[chn];
    return 1;
}

int CNCLibData::GetMonitorDst(uint32_t index, uint8_t out[16]) const {
    TNcChnPort port{};
    if (!out || !GetChnMediaAddr(index, &port)) return 0;
    memset(out, 0, 16);
    out[0] = port.byConnByte;
    out[1] = port.byFour;
    out[2] = port.byThree;
    out[4] = 1;
    out[5] = port.byChannel;
    memcpy(out + 8, &port.dwLocalIp, 4);
    memcpy(out + 12, &port.wFirstPort, 2);
    return 1;
}

int CNCLibData::GetMonitorDstPtr(uint32_t index, TNcChnPort** out) {
    TNcChnPort probe{};
    if (!out || !GetChnMediaAddr(index, &probe)) return 0;
    *out = &m_pOwner->ChnPorts()[index];
    return 1;
}

int CNCLibData::GetChnRelayPorts(uint32_t chn, uint16_t out[4]) const {
    if (!m_pOwner || !out) return 0;
    m_pOwner->ChnRelayPorts(chn, out);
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
