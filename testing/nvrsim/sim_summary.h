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
    // The objects the synopsis found: persons, vehicles, other objects and events.
    uint32_t dwPersons = 0;
    uint32_t dwVehicles = 0;
    uint32_t dwObjects = 0;
    uint32_t dwEvents = 0;
};

// Tasks per page of a query answer.
constexpr uint32_t kSimSummaryPage = 25;
// The motion objects the NVR reports in a finished task's stretch: so many, each so many
// seconds long, one starting every kSimObjectStep seconds from the task's start.
constexpr uint32_t kSimObjectsPerTask = 3, kSimObjectSpan = 25, kSimObjectStep = 40;

// The book every simulator starts with: tasks 100 to 124, the first twenty finished, the
// next running and the last four waiting, in sequence order.
std::vector<TSimSummaryTask> DefaultSimSummaryTasks();
void SetSimSummaryTasks(std::vector<TSimSummaryTask> tasks);
std::vector<TSimSummaryTask> SimSummaryTasks();
std::vector<uint8_t> SimSummaryRecord(const TSimSummaryTask& task);

// The folder of a task's synopsis inside the share ("synopsis/100/100"): its folder on the
// NVR's disk without the disk's part, then its file name; empty for a folder off that disk.
std::string SimSummaryShareFolder(const TSimSummaryTask& task);
// Copies a synopsis folder (as the extraction wrote it) into the share as the folder of the
// book's first finished task; the finished tasks then count the objects "DIR.objects" names
// (all of them other objects). Every other finished task keeps the folder of its own the
// share holds, or else gets a link to the first's. False with the reason when there is no
// share or the copy fails.
bool PutSimSummaryFolder(const std::string& dir, std::string* error);
// The objects of the folder put into the share; 0 without one.
uint32_t SimSummaryFolderObjects();

// A motion object in the NVR's answers: 31 bytes in the lists of a camera's objects
// (channel type 0, channel 1, the task id and the object's number 1 to kSimObjectsPerTask as
// its two keys at 2 and 6, start 19, end 23), and 531 bytes in the details of one object:
// the same 31, then the folder of its snapshot at 31 and the snapshot's name at 281, texts
// of 250 bytes. The folder lies on the NVR's disk ("/RECBASE/disk/objects/ID"), the picture
// in the share as "objects/ID/NUMBER.jpg".
constexpr uint32_t kSimMotionObjectRecord = 531;
std::vector<uint8_t> SimMotionObjectRecord(const TSimSummaryTask& task, uint32_t number);
std::string SimObjectSnapshotFolder(uint32_t task);
// Writes the snapshot of object `number` of a task into the share (once; nothing without a
// share): a 160 x 120 JPEG of kSimObjectSnapshotColour.
constexpr uint32_t kSimObjectSnapshotColour = 0xC828A0;  // RGB
void PutSimObjectSnapshot(uint32_t task, uint32_t number);

class CNvrSim;
// What happens to the book's tasks on the NVR, announced to every logged-in session:
//   progress ID PERCENT   the task runs: NVR_NC_EXTRACT_TASK_PROGRESS_NTY (id, percent);
//   finish ID             the task is finished and ready: NVR_NC_EXTRACT_TASK_FINISHED_NTY (id);
//   fail ID               the task failed: NVR_NC_EXTRACT_TASK_FAILED_NTY (id), then the
//                         task's record in NVR_NC_UPDATE_SINGE_TASK_NTY (record, 4 zero bytes);
//   space TOTAL FREE NEED the synopsis disk's figures in megabytes:
//                         NVR_NC_EXT4_PT_SIZE_AND_FREESIZE_NTY (three 32-bit numbers);
//   day SECONDS           every task keeps its time of day on the day that starts at
//                         SECONDS, told to no one ("ok").
// "ok N" with the sessions the last notice reached, or "error REASON".
std::string SimSummaryEvent(CNvrSim& sim, const std::vector<std::string>& args);

}  // namespace nvrsim

#endif
