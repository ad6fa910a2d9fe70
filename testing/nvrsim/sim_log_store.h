// The simulated NVR's log store: empty by default (the fixed answer of replies_log.cpp);
// control "logs COUNT START" fills it with COUNT entries a minute apart from the NVR time
// START: entry i (from 0) has log index i + 1, user id 1 + i % 3 named "user<id>", level
// i % 4, type i % 6 and the content "entry <i + 1>"; "logs 0 0" empties it again.
#ifndef TESTING_NVRSIM_SIM_LOG_STORE_H
#define TESTING_NVRSIM_SIM_LOG_STORE_H

#include <cstdint>
#include <string>
#include <vector>

namespace nvrsim {

struct TSimLogEntry {
    uint32_t index = 0, time = 0;
    uint8_t userId = 0, level = 0, type = 0;
    std::string user, content;
};

std::vector<TSimLogEntry> MakeSimLogStore(uint32_t count, uint32_t start);
void SetSimLogStore(std::vector<TSimLogEntry> store);
std::vector<TSimLogEntry> SimLogStore();

}  // namespace nvrsim

#endif
