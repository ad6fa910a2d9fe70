// Read operations of the NVR data cache on found devices, encoders, decoders and their
// channels. Every lookup by number scans its list up to the count and takes the first
// match; a miss returns 0 and leaves the output untouched.
#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/data/nclib_section_hook.h"

int CNCLibData::LockSection(int) const { return 1; }
int CNCLibData::UnlockSection(int) const { return 1; }
int CNCLibData::IsSectionLocked(int) const { return 0; }

const TDevFullInfo* CNCLibData::FindEnc(uint8_t devId) const {
    for (uint32_t i = 0; devId && i < m_dwEncNum; i++)
        if (m_atEnc[i].tInfo.tDevNo.byDevId == devId) return &m_atEnc[i];
    return nullptr;
}

const TDevFullInfo* CNCLibData::FindDec(uint8_t devId) const {
    for (uint32_t i = 0; devId && i < m_dwDecNum; i++)
        if (m_pDec[i].tInfo.tDevNo.byDevId == devId) return &m_pDec[i];
    return nullptr;
}

const uint8_t* CNCLibData::FindEncChn(uint8_t devId, uint8_t chnIdx, uint32_t* index) const {
    for (size_t off = 0; off + NCLIB_ENCCHN_ITEM <= m_vEncChn.size(); off += NCLIB_ENCCHN_ITEM) {
        if (m_vEncChn[off] == devId && m_vEncChn[off + 5] == chnIdx) {
            if (index) *index = (uint32_t)(off / NCLIB_ENCCHN_ITEM);
            return &m_vEncChn[off];
        }
    }
    return nullptr;
}

const uint8_t* CNCLibData::FindDecChn(uint8_t devId, uint8_t chnIdx, uint32_t* index) const {
    for (size_t off = 0; off + NCLIB_DECCHN_ITEM <= m_vDecChn.size(); off += NCLIB_DECCHN_ITEM) {
        if (m_vDecChn[off] == devId && m_vDecChn[off + 5] == chnIdx) {
            if (index) *index = (uint32_t)(off / NCLIB_DECCHN_ITEM);
            return &m_vDecChn[off];
        }
    }
    return nullptr;
}

// Found devices.

uint16_t CNCLibData::GetFindDevCount() const {
    CNcSectionHook hook(*this, NCSEC_FINDDEV);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    return m_wFindDevNum;
}

int CNCLibData::GetFindDevByIndex(uint16_t index, TDevInfo* out) const {
    CNcSectionHook hook(*this, NCSEC_FINDDEV);
    if (!hook || !out) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    if (index >= m_wFindDevNum) return 0;
    *out = m_atFindDev[index];
    return 1;
}

int CNCLibData::GetFindDevById(uint8_t devId, TDevInfo* out) const {
    CNcSectionHook hook(*this, NCSEC_FINDDEV);
    if (!hook || !devId) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    for (uint16_t i = 0; i < m_wFindDevNum; i++) {
        if (m_atFindDev[i].tDevNo.byDevId == devId) {
            if (out) *out = m_atFindDev[i];
            return 1;
        }
    }
    return 0;
}

int CNCLibData::FindFindDevIndex(uint8_t devId, uint16_t* index) const {
    CNcSectionHook hook(*this, NCSEC_FINDDEV);
    if (!hook || !devId) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    for (uint16_t i = 0; i < m_wFindDevNum; i++) {
        if (m_atFindDev[i].tDevNo.byDevId == devId) {
            if (index) *index = i;
            return 1;
        }
    }
    return 0;
}

int CNCLibData::GetFindDevList(TDevInfo* out, uint32_t capacity) const {
    CNcSectionHook hook(*this, NCSEC_FINDDEV);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    if (capacity < m_wFindDevNum || (!out && m_wFindDevNum)) return 0;
    for (uint16_t i = 0; i < m_wFindDevNum; i++) out[i] = m_atFindDev[i];
    return 1;
}

int CNCLibData::GetFindDevExtList(uint8_t* out, uint32_t n) const {
    // Nothing in the client fills the extension table: its entries read as zeros.
    if (out) memset(out, 0, (n < NCLIB_FINDDEV_EXT_NUM ? n : NCLIB_FINDDEV_EXT_NUM) * NCLIB_FINDDEV_EXT_LEN);
    return 0;
}

uint32_t CNCLibData::SetRegIpInfo(const uint8_t* body, uint32_t len) {
    uint32_t n = body ? len / sizeof(TRegIpInfo) : 0;
    if (n > NCLIB_MAX_REGIP) n = NCLIB_MAX_REGIP;
    std::lock_guard<std::mutex> g(m_mutex);
    for (uint32_t i = 0; i < NCLIB_MAX_REGIP; i++) m_atRegIp[i] = TRegIpInfo{};
    if (n) memcpy(m_atRegIp, body, n * sizeof(TRegIpInfo));
    m_dwRegIpNum = n;
    return n;
}

int CNCLibData::GetRegIpInfo(TRegIpInfo* out, uint32_t count) const {
    if (!out) return 0;
    if (count > NCLIB_MAX_REGIP) count = NCLIB_MAX_REGIP;
    std::lock_guard<std::mutex> g(m_mutex);
    for (uint32_t i = 0; i < count; i++) out[i] = m_atRegIp[i];
    return 0;
}

// Encoders and decoders.

uint16_t CNCLibData::GetEncCount() const {
    CNcSectionHook hook(*this, NCSEC_ENC);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    return (uint16_t)m_dwEncNum;
}

uint16_t CNCLibData::GetDecCount() const {
    CNcSectionHook hook(*this, NCSEC_DEC);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    return (uint16_t)m_dwDecNum;
}

int CNCLibData::GetEncIdByIndex(uint8_t* devId, uint16_t index) const {
    CNcSectionHook hook(*this, NCSEC_ENC);
    if (!hook || !devId) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    if (index >= m_dwEncNum) return 0;
    *devId = m_atEnc[index].tInfo.tDevNo.byDevId;
    return 1;
}

int CNCLibData::GetDecIdByIndex(uint8_t* devId, uint16_t index) const {
    CNcSectionHook hook(*this, NCSEC_DEC);
    if (!hook || !devId) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    if (index >= m_dwDecNum) return 0;
    *devId = m_pDec[index].tInfo.tDevNo.byDevId;
    return 1;
}

int CNCLibData::GetDvsInfo(uint8_t devId, TDevFullInfo* out) const {
    CNcSectionHook hook(*this, NCSEC_ENC);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    const TDevFullInfo* e = FindEnc(devId);
    if (!e) return 0;
    if (out) *out = *e;
    return 1;
}

int CNCLibData::GetDecInfo(uint8_t devId, TDevFullInfo* out) const {
    CNcSectionHook hook(*this, NCSEC_DEC);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    const TDevFullInfo* e = FindDec(devId);
    if (!e) return 0;
    if (out) *out = *e;
    return 1;
}

int CNCLibData::GetDvsBaseInfo(uint8_t devId, TDevInfo* out) const { return GetDvsInfo(devId, out, nullptr); }
int CNCLibData::GetDecBaseInfo(uint8_t devId, TDevInfo* out) const { return GetDecInfo(devId, out, nullptr); }
int CNCLibData::GetDvsOnline(uint8_t devId, uint32_t* online) const {
    return GetDvsInfo(devId, static_cast<TDevInfo*>(nullptr), online);
}

int CNCLibData::GetAllDvsInfo(TDevFullInfo* out, uint32_t capacity) const {
    CNcSectionHook hook(*this, NCSEC_ENC);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    if (capacity < m_dwEncNum || (!out && m_dwEncNum)) return 0;
    for (uint32_t i = 0; i < m_dwEncNum; i++) out[i] = m_atEnc[i];
    return 1;
}

int CNCLibData::GetAllDecInfo(TDevFullInfo* out, uint32_t capacity) const {
    CNcSectionHook hook(*this, NCSEC_DEC);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    if (capacity < m_dwDecNum || (!out && m_dwDecNum)) return 0;
    for (uint32_t i = 0; i < m_dwDecNum; i++) out[i] = m_pDec[i];
    return 1;
}

int CNCLibData::IsEncIdExist(uint8_t devId) const { return GetDvsInfo(devId, static_cast<TDevFullInfo*>(nullptr)); }
int CNCLibData::IsDecIdExist(uint8_t devId) const { return GetDecInfo(devId, static_cast<TDevFullInfo*>(nullptr)); }

int CNCLibData::IsDvsExist(uint8_t devId, uint32_t flags, int* notFound) const {
    if (!flags && !notFound) return 1;
    if (notFound) *notFound = 0;
    uint32_t online = 0;
    uint8_t inputs = 0;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        const TDevFullInfo* e = FindEnc(devId);
        if (!e) {
            if (notFound) *notFound = 1;
            return 0;
        }
        online = e->bOnline;
        inputs = e->tInfo.abyCap[5];
    }
    bool result = true;
    if (flags & 1) result = online != 0;
    if (flags & 2) result = false;
    if ((flags & 4) && !inputs) result = false;
    // Visibility reads the login user's rights and the device again: outside the lock.
    if ((flags & 16) && result) result = IsDvsVisible(devId, 1) != 0;
    return result ? 1 : 0;
}

int CNCLibData::IsDecExist(uint8_t devId, uint32_t flags, int* notFound) const {
    if (!flags && !notFound) return 1;
    if (notFound) *notFound = 0;
    std::lock_guard<std::mutex> g(m_mutex);
    const TDevFullInfo* e = FindDec(devId);
    if (!e) {
        if (notFound) *notFound = 1;
        return 0;
    }
    return (flags & 1) ? (e->bOnline != 0 ? 1 : 0) : 1;
}

// Encoder and decoder channels.

uint16_t CNCLibData::GetEncChnCount() const {
    CNcSectionHook hook(*this, NCSEC_ENCCHN);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    return (uint16_t)(m_vEncChn.size() / NCLIB_ENCCHN_ITEM);
}

uint16_t CNCLibData::GetDecChnCount() const {
    CNcSectionHook hook(*this, NCSEC_DECCHN);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    return (uint16_t)(m_vDecChn.size() / NCLIB_DECCHN_ITEM);
}

int CNCLibData::GetEncChnIdByIndex(uint8_t* chnIdx, uint8_t* devId, uint16_t index) const {
    CNcSectionHook hook(*this, NCSEC_ENCCHN);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    if ((size_t)(index + 1) * NCLIB_ENCCHN_ITEM > m_vEncChn.size()) return 0;
    const uint8_t* c = &m_vEncChn[(size_t)index * NCLIB_ENCCHN_ITEM];
    if (chnIdx) *chnIdx = c[5];
    if (devId) *devId = c[0];
    return 1;
}

int CNCLibData::GetDecChnIdByIndex(uint8_t* chnIdx, uint8_t* devId, uint16_t index) const {
    CNcSectionHook hook(*this, NCSEC_DECCHN);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    if ((size_t)(index + 1) * NCLIB_DECCHN_ITEM > m_vDecChn.size()) return 0;
    const uint8_t* c = &m_vDecChn[(size_t)index * NCLIB_DECCHN_ITEM];
    if (chnIdx) *chnIdx = c[5];
    if (devId) *devId = c[0];
    return 1;
}

int CNCLibData::GetEncChnIndex(uint16_t* index, uint8_t devId, uint8_t chnIdx) const {
    CNcSectionHook hook(*this, NCSEC_ENCCHN);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    uint32_t i = 0;
    if (!FindEncChn(devId, chnIdx, &i)) return 0;
    if (index) *index = (uint16_t)i;
    return 1;
}

int CNCLibData::GetEncChnAttr(uint8_t* attr, uint8_t devId, uint8_t chnIdx) const {
    CNcSectionHook hook(*this, NCSEC_ENCCHN);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    const uint8_t* c = FindEncChn(devId, chnIdx, nullptr);
    if (!c) return 0;
    if (attr) *attr = c[25];
    return 1;
}

int CNCLibData::GetEncChnInfo(uint8_t chnIdx, uint8_t devId, uint8_t out[NCLIB_ENCCHN_ITEM]) const {
    CNcSectionHook hook(*this, NCSEC_ENCCHN);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    const uint8_t* c = FindEncChn(devId, chnIdx, nullptr);
    if (!c) return 0;
    if (out) memcpy(out, c, NCLIB_ENCCHN_ITEM);
    return 1;
}

int CNCLibData::GetDecChnInfo(uint8_t chnIdx, uint8_t devId, uint8_t out[NCLIB_DECCHN_ITEM]) const {
    CNcSectionHook hook(*this, NCSEC_DECCHN);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    const uint8_t* c = FindDecChn(devId, chnIdx, nullptr);
    if (!c) return 0;
    if (out) memcpy(out, c, NCLIB_DECCHN_ITEM);
    return 1;
}

int CNCLibData::GetEncChnInfoByIndex(uint16_t index, uint8_t out[NCLIB_ENCCHN_ITEM]) const {
    CNcSectionHook hook(*this, NCSEC_ENCCHN);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    if ((size_t)(index + 1) * NCLIB_ENCCHN_ITEM > m_vEncChn.size()) return 0;
    if (out) memcpy(out, &m_vEncChn[(size_t)index * NCLIB_ENCCHN_ITEM], NCLIB_ENCCHN_ITEM);
    return 1;
}

int CNCLibData::GetDecChnInfoByIndex(uint16_t index, uint8_t out[NCLIB_DECCHN_ITEM]) const {
    CNcSectionHook hook(*this, NCSEC_DECCHN);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    if ((size_t)(index + 1) * NCLIB_DECCHN_ITEM > m_vDecChn.size()) return 0;
    if (out) memcpy(out, &m_vDecChn[(size_t)index * NCLIB_DECCHN_ITEM], NCLIB_DECCHN_ITEM);
    return 1;
}

int CNCLibData::GetAllEncChn(uint8_t* out, uint32_t capacity) const {
    CNcSectionHook hook(*this, NCSEC_ENCCHN);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    size_t n = m_vEncChn.size() / NCLIB_ENCCHN_ITEM;
    if (capacity < n || !out) return 1;
    for (size_t i = 0; i < n; i++) {
        uint8_t* slot = out + i * NCLIB_ENCCHN_SLOT;
        memcpy(slot, &m_vEncChn[i * NCLIB_ENCCHN_ITEM], NCLIB_ENCCHN_ITEM);
        memset(slot + NCLIB_ENCCHN_ITEM, 0, NCLIB_ENCCHN_SLOT - NCLIB_ENCCHN_ITEM);
    }
    return 1;
}

int CNCLibData::GetAllDecChn(uint8_t* out, uint32_t capacity) const {
    CNcSectionHook hook(*this, NCSEC_DECCHN);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    size_t n = m_vDecChn.size() / NCLIB_DECCHN_ITEM;
    if (capacity < n || (!out && n)) return 0;
    for (size_t i = 0; i < n; i++) {
        uint8_t* slot = out + i * NCLIB_DECCHN_SLOT;
        memcpy(slot, &m_vDecChn[i * NCLIB_DECCHN_ITEM], NCLIB_DECCHN_ITEM);
        slot[NCLIB_DECCHN_ITEM] = 0;
        const uint32_t v = m_adwDecChnValue[i];
        for (int b = 0; b < 4; b++) slot[NCLIB_DECCHN_ITEM + 1 + b] = (uint8_t)(v >> (8 * b));
    }
    return 1;
}

namespace {
// Slots of a 128-slot list that hold the device; the slots past the list's count are
// empty and carry device number 0.
int CountInSlots(const std::vector<uint8_t>& list, uint32_t stride, uint8_t devId) {
    size_t n = list.size() / stride;
    int count = 0;
    for (size_t i = 0; i < n; i++)
        if (list[i * stride] == devId) count++;
    if (devId == 0 && n < NCLIB_MAX_CHN) count += (int)(NCLIB_MAX_CHN - n);
    return count;
}
}  // namespace

int CNCLibData::CountEncChnOfDev(uint8_t devId) const {
    CNcSectionHook hook(*this, NCSEC_ENCCHN);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    return CountInSlots(m_vEncChn, NCLIB_ENCCHN_ITEM, devId);
}

int CNCLibData::CountDecChnOfDev(uint8_t devId) const {
    std::lock_guard<std::mutex> g(m_mutex);
    return CountInSlots(m_vDecChn, NCLIB_DECCHN_ITEM, devId);
}

int CNCLibData::GetFirstEncChnOfDev(uint8_t devId, uint8_t out[NCLIB_ENCCHN_ITEM]) const {
    std::lock_guard<std::mutex> g(m_mutex);
    for (size_t off = 0; devId && off + NCLIB_ENCCHN_ITEM <= m_vEncChn.size(); off += NCLIB_ENCCHN_ITEM) {
        if (m_vEncChn[off] == devId && m_vEncChn[off + 5] <= 2) {
            if (out) memcpy(out, &m_vEncChn[off], NCLIB_ENCCHN_ITEM);
            return 1;
        }
    }
    return 0;
}

int CNCLibData::SetDecChnValue(uint8_t chnIdx, uint8_t devId, uint32_t value) {
    CNcSectionHook hook(*this, NCSEC_DECCHN);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    uint32_t i = 0;
    if (!FindDecChn(devId, chnIdx, &i)) return 0;
    m_adwDecChnValue[i] = value;
    return 1;
}

// Clears the value of the named channel (not of whichever channel holds the first slot).
int CNCLibData::ClearDecChnValue(uint8_t chnIdx, uint8_t devId) { return SetDecChnValue(chnIdx, devId, 0); }
