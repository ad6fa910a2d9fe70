// The start parameters the recorder tests record with: frames handed in by the test (no
// network receive), one file name in a folder, a fixed start time.
#pragma once

#include <cstdio>
#include <string>

#include "media/recorder/rp_api.h"

namespace rectest {

inline TRecStartParam LocalStartParam(const std::string& folder, const char* name) {
    TRecStartParam p{};
    p.m_bNoNetRcv = 1;
    snprintf(p.m_achRecPath, sizeof p.m_achRecPath, "%s/", folder.c_str());
    snprintf(p.m_achRecName, sizeof p.m_achRecName, "%s", name);
    p.m_dwStartTime = 1700000000;
    return p;
}

}  // namespace rectest
