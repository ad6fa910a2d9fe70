// The synopsis task records of an NVR as the synopsis view reads and writes them: the fields of
// the 721-byte task, the 38-byte task query, the sequence change body and the share folder of
// a finished task.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nvrlink/core/msg/disp_records.h"

namespace synview {

// Field offsets of a task record.
constexpr int kTaskReady = 4;
constexpr int kTaskDevice = 6;
constexpr int kTaskChannel = 11;
constexpr int kTaskStart = 22;
constexpr int kTaskEnd = 26;
constexpr int kTaskAlias = 118;
constexpr int kTaskAliasField = 65;  // 64 bytes and the terminating zero
constexpr int kTaskState = 183;
constexpr int kTaskSeq = 187;
constexpr int kTaskProgress = 192;
constexpr int kTaskFolder = 205;
constexpr int kTaskFolderField = 250;
constexpr int kTaskFile = 455;
constexpr int kTaskFileField = 250;

// Task states.
constexpr uint32_t kStateRunning = 1;
constexpr uint32_t kStateFinished = 2;
constexpr uint32_t kStateCount = 5;
// The states the running page asks for (every one but finished) and the search's.
constexpr uint32_t kRunningMask = 27;
constexpr uint32_t kFinishedMask = 4;
constexpr uint32_t StateBit(uint32_t state) { return 1u << state; }

// Query flags.
constexpr uint16_t kQueryTime = 1;
constexpr uint16_t kQueryCamera = 2;
constexpr uint16_t kQueryStates = 4;
constexpr size_t kQuerySize = 38;

// Typed reads and writes of a task record (little-endian, unaligned).
uint32_t TaskWord(const TSummaryTaskInfo& task, int offset);
void SetTaskWord(TSummaryTaskInfo& task, int offset, uint32_t value);
uint8_t TaskByte(const TSummaryTaskInfo& task, int offset);
std::string TaskText(const TSummaryTaskInfo& task, int offset, int field);
TSummaryTaskInfo TaskFromBytes(const uint8_t* rec);

inline uint32_t TaskState(const TSummaryTaskInfo& t) { return TaskWord(t, kTaskState); }
inline uint32_t TaskSeq(const TSummaryTaskInfo& t) { return TaskWord(t, kTaskSeq); }
inline std::string TaskAlias(const TSummaryTaskInfo& t) { return TaskText(t, kTaskAlias, kTaskAliasField); }

// An alias fits its field when its bytes, as stored, leave room for the terminating zero.
bool AliasFits(const std::string& alias);
// Writes the alias into the record; false (record unchanged) when it does not fit.
bool SetTaskAlias(TSummaryTaskInfo& task, const std::string& alias);

// The body of a task query. A camera is given by device and channel when hasCamera is set.
struct TSummaryQueryTerms {
    bool bTimes = false;
    uint32_t dwStart = 0;
    uint32_t dwEnd = 0;
    bool bCamera = false;
    uint8_t byDevice = 0;
    uint8_t byChannel = 0;
    uint32_t dwStateMask = 0;
};
std::vector<uint8_t> BuildTaskQuery(const TSummaryQueryTerms& terms);
// The running page's query: every unfinished state.
std::vector<uint8_t> RunningTaskQuery();
// The finished page's search over a stretch, for one camera or every camera.
std::vector<uint8_t> FinishedTaskQuery(uint32_t start, uint32_t end, const TSummaryQueryTerms* camera);

// The body of a sequence change: a count, the ids, then the new sequence numbers.
struct TSummarySeqEntry {
    uint32_t dwTaskId = 0;
    uint32_t dwSeq = 0;
};
std::vector<uint8_t> BuildTaskSeq(const std::vector<TSummarySeqEntry>& entries);

// The local share path of a task's synopsis on the NVR at the given address; empty when the
// task's folder would step out of the share or its file name is not a plain name.
std::string SummaryShareFolder(const std::string& nvrAddr, const std::string& taskFolder, const std::string& fileName);

}  // namespace synview
