// Records of the cache that the dispatchers store from replies and notifications and the
// windows read back: the cut line, the second output's channel, configuration items 2 and
// 18, the QR-code bitmap, the service-ready flag, the user count, the TV-wall style count
// and the bit rate of one encoder channel.
#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {
uint32_t U32At(const uint8_t* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
}  // namespace

void CNCLibData::SetCutLine(const uint8_t rec[NCLIB_CUTLINE_LEN]) {
    if (!rec) return;
    std::lock_guard<std::mutex> lk(m_mutex);
    std::memcpy(m_abyCutLine, rec, NCLIB_CUTLINE_LEN);
}

void CNCLibData::GetCutLine(uint8_t out[NCLIB_CUTLINE_LEN]) const {
    std::lock_guard<std::mutex> lk(m_mutex);
    std::memcpy(out, m_abyCutLine, NCLIB_CUTLINE_LEN);
}

void CNCLibData::GetShowMargins(uint32_t out[4]) const {
    std::lock_guard<std::mutex> lk(m_mutex);
    for (int i = 0; i < 4; ++i) out[i] = U32At(m_abyCutLine + 4 * i);
}

void CNCLibData::SetSecShow(const uint8_t rec[NCLIB_SECSHOW_LEN]) {
    if (!rec) return;
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        std::memcpy(m_abySecShow, rec, NCLIB_SECSHOW_LEN);
    }
    NcLogInfo("[CNCLibData]当前辅画面显示的chnid=%d,devid=%d.\n", (int)U32At(rec), (int)U32At(rec + 4));
}

void CNCLibData::GetSecShow(uint8_t out[NCLIB_SECSHOW_LEN]) const {
    std::lock_guard<std::mutex> lk(m_mutex);
    std::memcpy(out, m_abySecShow, NCLIB_SECSHOW_LEN);
}

void CNCLibData::SetNvrBaseCfg(const uint8_t* item, uint32_t len) {
    if (!item) return;
    std::lock_guard<std::mutex> lk(m_mutex);
    std::fill(m_vBaseCfg.begin(), m_vBaseCfg.end(), 0);
    std::memcpy(m_vBaseCfg.data(), item, std::min(len, NCLIB_BASECFG_LEN));
}

std::vector<uint8_t> CNCLibData::GetNvrBaseCfg() const {
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_vBaseCfg;
}

void CNCLibData::SetNvrNetExCfg(const uint8_t* item, uint32_t len) {
    if (!item) return;
    std::lock_guard<std::mutex> lk(m_mutex);
    std::fill(m_vNetExCfg.begin(), m_vNetExCfg.end(), 0);
    std::memcpy(m_vNetExCfg.data(), item, std::min(len, NCLIB_NETEXCFG_LEN));
}

std::vector<uint8_t> CNCLibData::GetNvrNetExCfg() const {
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_vNetExCfg;
}

void CNCLibData::SetQRCodeBmp(std::vector<uint8_t> bitmap) {
    std::lock_guard<std::mutex> lk(m_mutex);
    m_vQRCodeBmp = std::move(bitmap);
}

std::vector<uint8_t> CNCLibData::GetQRCodeBmp() const {
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_vQRCodeBmp;
}

void CNCLibData::SetServiceReady(uint32_t flag) {
    std::lock_guard<std::mutex> lk(m_mutex);
    m_dwServiceReady = flag;
}

uint32_t CNCLibData::GetServiceReady() const {
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_dwServiceReady;
}

void CNCLibData::SetModelFlag(uint32_t flag) {
    std::lock_guard<std::mutex> lk(m_mutex);
    m_dwModelFlag = flag;
}

uint32_t CNCLibData::GetModelFlag() const {
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_dwModelFlag;
}

void CNCLibData::SetUserCount(const uint8_t* count) {
    if (!count) return;
    std::lock_guard<std::mutex> lk(m_mutex);
    m_dwUserNum = *count < NCLIB_MAX_USER ? *count : NCLIB_MAX_USER;
}

void CNCLibData::SetTvWallStyleCount(uint32_t count) {
    std::lock_guard<std::mutex> lk(m_mutex);
    m_dwTvWallStyleCount = count;
}

uint32_t CNCLibData::GetTvWallStyleCount() const {
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_dwTvWallStyleCount;
}

bool CNCLibData::SetEncChnBitRate(uint8_t devId, uint8_t chnIdx, uint16_t rate) {
    std::lock_guard<std::mutex> lk(m_mutex);
    uint32_t index = 0;
    if (!FindEncChn(devId, chnIdx, &index)) return false;
    uint8_t* entry = &m_vEncChn[(size_t)index * NCLIB_ENCCHN_ITEM];
    entry[NCLIB_ENCCHN_BITRATE] = (uint8_t)rate;
    entry[NCLIB_ENCCHN_BITRATE + 1] = (uint8_t)(rate >> 8);
    return true;
}
