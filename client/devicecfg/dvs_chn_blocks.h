// The parameter blocks of a page that keeps one block per port or input of its device: the
// edited copy and the copy last read or written of each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class CDvsChnBlocks {
public:
    CDvsChnBlocks(int type, size_t len) : m_nType(type), m_nLen(len) {}

    int Type() const { return m_nType; }
    size_t Len() const { return m_nLen; }
    size_t Count() const { return m_vecEdited.size(); }
    // `count` zeroed blocks, nothing of the previous device kept.
    void Reset(size_t count) {
        m_vecEdited.assign(count, std::vector<uint8_t>(m_nLen, 0));
        m_vecLoaded = m_vecEdited;
    }
    uint8_t* Edited(size_t i) { return i < Count() ? m_vecEdited[i].data() : nullptr; }
    const uint8_t* Edited(size_t i) const { return i < Count() ? m_vecEdited[i].data() : nullptr; }
    bool Changed(size_t i) const { return i < Count() && m_vecEdited[i] != m_vecLoaded[i]; }
    // The edited block is now the device's.
    void Keep(size_t i) {
        if (i < Count()) m_vecLoaded[i] = m_vecEdited[i];
    }

private:
    int m_nType;
    size_t m_nLen;
    std::vector<std::vector<uint8_t>> m_vecEdited;
    std::vector<std::vector<uint8_t>> m_vecLoaded;
};
