// Reads, writes and builds the synopsis task records.
#include "base/byte_order.h"
#include "client/core/nc_path_check.h"
#include "client/summary/summary_task.h"

#include <cstring>

namespace synview {

namespace {

const uint8_t* Bytes(const TSummaryTaskInfo& task) { return reinterpret_cast<const uint8_t*>(&task); }
uint8_t* Bytes(TSummaryTaskInfo& task) { return reinterpret_cast<uint8_t*>(&task); }

// The folder text of the NVR's disk that its share does not show.
constexpr char kDiskPart[] = "/MTQ6142/disk/";

}  // namespace

uint32_t TaskWord(const TSummaryTaskInfo& task, int offset) {
    const uint8_t* p = Bytes(task) + offset;
    return LoadLe32(p);
}

void SetTaskWord(TSummaryTaskInfo& task, int offset, uint32_t value) { StoreLe32(Bytes(task) + offset, value); }

uint8_t TaskByte(const TSummaryTaskInfo& task, int offset) { return Bytes(task)[offset]; }

std::string TaskText(const TSummaryTaskInfo& task, int offset, int field) {
    const char* p = reinterpret_cast<const char*>(Bytes(task) + offset);
    return std::string(p, strnlen(p, static_cast<size_t>(field)));
}

TSummaryTaskInfo TaskFromBytes(const uint8_t* rec) {
    TSummaryTaskInfo task;
    std::memcpy(&task, rec, sizeof(task));
    return task;
}

bool AliasFits(const std::string& alias) {
    return alias.size() < static_cast<size_t>(kTaskAliasField) && alias.find('\0') == std::string::npos;
}

bool SetTaskAlias(TSummaryTaskInfo& task, const std::string& alias) {
    if (!AliasFits(alias)) return false;
    uint8_t* field = Bytes(task) + kTaskAlias;
    std::memset(field, 0, kTaskAliasField);
    std::memcpy(field, alias.data(), alias.size());
    return true;
}

std::vector<uint8_t> BuildTaskQuery(const TSummaryQueryTerms& terms) {
    std::vector<uint8_t> body(kQuerySize, 0);
    uint16_t flags = 0;
    if (terms.bTimes) {
        flags |= kQueryTime;
        StoreLe32(&body[10], terms.dwStart);
        StoreLe32(&body[14], terms.dwEnd);
    }
    if (terms.bCamera) {
        flags |= kQueryCamera;
        body[2] = terms.byDevice;
        body[3] = 255;
        body[7] = terms.byChannel;
    }
    if (terms.dwStateMask) {
        flags |= kQueryStates;
        StoreLe32(&body[18], terms.dwStateMask);
    }
    StoreLe16(&body[0], flags);
    return body;
}

std::vector<uint8_t> RunningTaskQuery() {
    TSummaryQueryTerms terms;
    terms.dwStateMask = kRunningMask;
    return BuildTaskQuery(terms);
}

std::vector<uint8_t> FinishedTaskQuery(uint32_t start, uint32_t end, const TSummaryQueryTerms* camera) {
    TSummaryQueryTerms terms;
    terms.bTimes = true;
    terms.dwStart = start;
    terms.dwEnd = end;
    terms.dwStateMask = kFinishedMask;
    if (camera) {
        terms.bCamera = true;
        terms.byDevice = camera->byDevice;
        terms.byChannel = camera->byChannel;
    }
    return BuildTaskQuery(terms);
}

std::vector<uint8_t> BuildTaskSeq(const std::vector<TSummarySeqEntry>& entries) {
    const size_t n = entries.size() > 255 ? 255 : entries.size();
    std::vector<uint8_t> body(4 + 8 * n, 0);
    body[0] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; ++i) {
        StoreLe32(&body[4 + 4 * i], entries[i].dwTaskId);
        StoreLe32(&body[4 + 4 * n + 4 * i], entries[i].dwSeq);
    }
    return body;
}

std::string SummaryShareFolder(const std::string& nvrAddr, const std::string& taskFolder, const std::string& fileName) {
    if (nvrAddr.empty() || nvrAddr.find_first_of("/\\") != std::string::npos || !NcPathStaysInside(taskFolder))
        return {};
    // An empty file name gives the folder itself.
    if (!fileName.empty() && !NcIsPlainFileName(fileName)) return {};
    std::string path = "\\\\" + nvrAddr + "\\share1\\" + taskFolder;
    if (size_t disk = path.find(kDiskPart); disk != std::string::npos) path.erase(disk, sizeof(kDiskPart) - 1);
    if (size_t slash = path.find('/'); slash != std::string::npos) path[slash] = '\\';
    return path + fileName;
}

}  // namespace synview
