// The client library's time limits changed for one test and put back when it ends.
#pragma once

#include <functional>

#include "nvrlink/core/data/nclib_settings.h"

namespace corvane_test {

class CNcLibTimingsScope {
public:
    explicit CNcLibTimingsScope(const std::function<void(TNcLibTimings&)>& change) : m_tKept(NcLibGetTimings()) {
        TNcLibTimings t = m_tKept;
        change(t);
        NcLibSetTimings(t);
    }
    ~CNcLibTimingsScope() { NcLibSetTimings(m_tKept); }
    CNcLibTimingsScope(const CNcLibTimingsScope&) = delete;
    CNcLibTimingsScope& operator=(const CNcLibTimingsScope&) = delete;

private:
    TNcLibTimings m_tKept;
};

}  // namespace corvane_test
