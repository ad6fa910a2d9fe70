// Decoder-output blocks of the NVR models with built-in decoder outputs: the output record,
// the output block, the channel map and the attribute table. Their sizes follow the NVR type;
// the other types keep the output record only.
#ifndef NVRLINK_CORE_NC_DEC_OUTPUT_H
#define NVRLINK_CORE_NC_DEC_OUTPUT_H

#include <cstdint>
#include <mutex>

constexpr uint32_t NCLIB_DECOUT_REC_LEN = 26;
constexpr uint32_t NCLIB_DECOUT_BLOCK_REC_LEN = 322;  // two bytes and 32 entries of 10 bytes
constexpr uint32_t NCLIB_DECOUT_MAP_ITEM = 16;
constexpr uint32_t NCLIB_DECOUT_ATTR_ITEM = 14;
constexpr uint32_t NCLIB_DECOUT_MAX_ENTRIES = 64;

// Records of the output block for a type: 2, 1 or 0.
uint32_t NcDecOutputBlockRecs(int32_t type);
// Entries of the channel map and of the attribute table for a type: 16, 64 or 0.
uint32_t NcDecOutputEntries(int32_t type);

class CNcDecOutputData {
public:
    // Each call stores what is given (a null pointer leaves that table) and answers 1.
    int SetDecOutputCfg(int32_t type, const uint8_t rec[NCLIB_DECOUT_REC_LEN], const uint8_t* block);
    int GetDecOutputCfg(int32_t type, uint8_t rec[NCLIB_DECOUT_REC_LEN], uint8_t* block) const;
    int SetDecOutputMap(int32_t type, const uint8_t* map);
    int GetDecOutputMap(int32_t type, uint8_t* map) const;
    int SetDecOutputAttr(int32_t type, const uint8_t* attr);
    int GetDecOutputAttr(int32_t type, uint8_t* attr) const;

private:
    mutable std::mutex m_mutex;
    uint8_t m_abyRec[NCLIB_DECOUT_REC_LEN] = {};
    uint8_t m_abyBlock[2 * NCLIB_DECOUT_BLOCK_REC_LEN] = {};
    uint8_t m_abyMap[NCLIB_DECOUT_MAX_ENTRIES * NCLIB_DECOUT_MAP_ITEM] = {};
    uint8_t m_abyAttr[NCLIB_DECOUT_MAX_ENTRIES * NCLIB_DECOUT_ATTR_ITEM] = {};
};

#endif
