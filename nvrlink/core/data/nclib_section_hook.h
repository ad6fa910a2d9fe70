// Brackets one operation of the data cache with its section's hooks: the hook is asked on
// entry, and given back on exit only when it was granted.
#ifndef NVRLINK_CORE_NCLIB_SECTION_HOOK_H
#define NVRLINK_CORE_NCLIB_SECTION_HOOK_H

#include "nvrlink/core/data/nclib_data.h"

class CNcSectionHook {
public:
    CNcSectionHook(const CNCLibData& data, int section)
        : m_rData(data), m_nSection(section), m_bGranted(data.LockSection(section) != 0) {}
    ~CNcSectionHook() {
        if (m_bGranted) m_rData.UnlockSection(m_nSection);
    }
    CNcSectionHook(const CNcSectionHook&) = delete;
    CNcSectionHook& operator=(const CNcSectionHook&) = delete;
    explicit operator bool() const { return m_bGranted; }

private:
    const CNCLibData& m_rData;
    int m_nSection;
    bool m_bGranted;
};

#endif
