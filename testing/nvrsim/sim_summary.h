// The synopsis side of the simulated NVR: its task book, answered in pages by the task query
// and changed by the task requests (stop, restart, delete, rename, reorder, batch, stop-all).
#ifndef TESTING_NVRSIM_SIM_SUMMARY_H
#define TESTING_NVRSIM_SIM_SUMMARY_H

#include <cstdint>
#include <string>
#include <vector>

namespace nvrsim {

// One task as the book keeps it; SimSummaryRecord gives its 721-byte record.
struct TSimSummaryTask {
    uint32_t dwId = 0;
    uint32_t dwState = 0;  // 0 waiting, 1 running, 2 finished, 3 failed, 4 stopped
    uint32_t dwSeq = 0;
    uint8_t byProgress = 0;
    uint8_t byDevice = 1;
    uint8_t byChannel = 1;
    uint32_t dwStart = 0;
    uint32_t dwEnd = 0;
    std::string strAlias;
    std::string strFolder;
    std::string strFile;
};

// Tasks per page of a query answer.
constexpr uint32_t kSimSummaryPage = 25;

// The book every simulator starts with: tasks 100 to 124, the first twenty finished, the
// next running and the last four waiting, in sequence order.
std::vector<TSimSummaryTask> DefaultSimSummaryTasks();
void SetSimSummaryTasks(std::vector<TSimSummaryTask> tasks);
std::vector<TSimSummaryTask> SimSummaryTasks();
std::vector<uint8_t> SimSummaryRecord(const TSimSummaryTask& task);

}  // namespace nvrsim

#endif
