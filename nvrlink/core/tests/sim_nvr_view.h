// What a test reads back of one NVR's synchronised device list.
#ifndef NVRLINK_CORE_TESTS_SIM_NVR_VIEW_H
#define NVRLINK_CORE_TESTS_SIM_NVR_VIEW_H

#include <string>
#include <vector>

#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"

// "alias:online" for every device id 1..128 the cache holds, in id order.
inline std::vector<std::string> DeviceView(uint16_t ins) {
    std::vector<std::string> view;
    CNCLibData* d = NcLibGetInsCfg(ins)->m_pcLibData;
    for (unsigned id = 1; id <= 128; id++) {
        TDevInfo info{};
        uint32_t online = 0;
        if (d->GetDvsInfo((uint8_t)id, &info, &online) == 1)
            view.push_back(std::string(info.achAlias) + (online ? ":online" : ":offline"));
    }
    return view;
}

#endif
