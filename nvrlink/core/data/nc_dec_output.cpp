#include "nvrlink/core/data/nc_dec_output.h"

#include <cstring>

namespace {
bool IsSingleOutputType(int32_t type) { return type == 69 || type == 70 || (type >= 181 && type <= 184); }
}  // namespace

uint32_t NcDecOutputBlockRecs(int32_t type) {
    if (type == 65 || type == 66) return 2;
    return IsSingleOutputType(type) ? 1 : 0;
}

uint32_t NcDecOutputEntries(int32_t type) {
    if (type == 65 || type == 66) return 16;
    return IsSingleOutputType(type) ? 64 : 0;
}

int CNcDecOutputData::SetDecOutputCfg(int32_t type, const uint8_t rec[NCLIB_DECOUT_REC_LEN], const uint8_t* block) {
    std::lock_guard<std::mutex> g(m_mutex);
    if (rec) memcpy(m_abyRec, rec, NCLIB_DECOUT_REC_LEN);
    if (block) memcpy(m_abyBlock, block, NcDecOutputBlockRecs(type) * NCLIB_DECOUT_BLOCK_REC_LEN);
    return 1;
}

int CNcDecOutputData::GetDecOutputCfg(int32_t type, uint8_t rec[NCLIB_DECOUT_REC_LEN], uint8_t* block) const {
    std::lock_guard<std::mutex> g(m_mutex);
    if (rec) memcpy(rec, m_abyRec, NCLIB_DECOUT_REC_LEN);
    if (block) memcpy(block, m_abyBlock, NcDecOutputBlockRecs(type) * NCLIB_DECOUT_BLOCK_REC_LEN);
    return 1;
}

int CNcDecOutputData::SetDecOutputMap(int32_t type, const uint8_t* map) {
    std::lock_guard<std::mutex> g(m_mutex);
    if (map) memcpy(m_abyMap, map, NcDecOutputEntries(type) * NCLIB_DECOUT_MAP_ITEM);
    return 1;
}

int CNcDecOutputData::GetDecOutputMap(int32_t type, uint8_t* map) const {
    std::lock_guard<std::mutex> g(m_mutex);
    if (map) memcpy(map, m_abyMap, NcDecOutputEntries(type) * NCLIB_DECOUT_MAP_ITEM);
    return 1;
}

int CNcDecOutputData::SetDecOutputAttr(int32_t type, const uint8_t* attr) {
    std::lock_guard<std::mutex> g(m_mutex);
    if (attr) memcpy(m_abyAttr, attr, NcDecOutputEntries(type) * NCLIB_DECOUT_ATTR_ITEM);
    return 1;
}

int CNcDecOutputData::GetDecOutputAttr(int32_t type, uint8_t* attr) const {
    std::lock_guard<std::mutex> g(m_mutex);
    if (attr) memcpy(attr, m_abyAttr, NcDecOutputEntries(type) * NCLIB_DECOUT_ATTR_ITEM);
    return 1;
}
