/*
 * Keeps a registry of open files, each with a debug level and a copy of its last header, next to
 * one process-wide set of switches. A file enters and leaves by its pointer, and printing code
 * asks for the level with that same pointer; the registry is read and changed under one mutex. The
 * command functions flip switches or set levels, and a table of small adapters makes them callable
 * by name from the shell. Setting the header level also dumps the stored headers, after the mutex
 * is released.
 */
#include "media/record/record_debug.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "media/record/asf_dump.h"
#include "platform/osp/osp.h"
#include "base/build_stamp.h"

namespace {

// The pointer serves purely as a key: it is compared and never dereferenced, so an entry needs
// nothing from the object behind it.
struct TEntry {
    const void* file;
    std::string path;
    int level;
    std::vector<u8> header;
};

constexpr size_t kMaxFiles = 400;
std::mutex g_lock;
std::vector<TEntry> g_files;

}  // namespace

TRecordSwitches& RecordSwitches() {
    static TRecordSwitches switches;
    return switches;
}

void RegisterAsfFile(const void* file, const std::string& path) {
    std::lock_guard<std::mutex> guard(g_lock);
    // A file beyond the limit is skipped without a message. It then has no entry, so its level
    // stays 0 and the shell cannot select it.
    if (g_files.size() >= kMaxFiles) return;
    g_files.push_back({file, path.substr(0, 127), 0, {}});
}

void UnregisterAsfFile(const void* file) {
    std::lock_guard<std::mutex> guard(g_lock);
    // Drops every entry with this pointer and keeps the order of the rest. Files behind it move
    // down, so with three files open, closing the first turns index 3 into index 2.
    g_files.erase(std::remove_if(g_files.begin(), g_files.end(), [&](const TEntry& e) { return e.file == file; }),
                  g_files.end());
}

void SetAsfFileHeader(const void* file, const u8* header, size_t size) {
    std::lock_guard<std::mutex> guard(g_lock);
    // The bytes are copied, replacing an earlier header, so the caller may reuse its buffer
    // afterwards. An unregistered file matches nothing and the call has no effect.
    for (TEntry& e : g_files)
        if (e.file == file) e.header.assign(header, header + size);
}

int AsfFileDebugLevel(const void* file) {
    std::lock_guard<std::mutex> guard(g_lock);
    for (const TEntry& e : g_files)
        if (e.file == file) return e.level;
    // An unregistered file answers the same as one at level 0.
    return 0;
}

void AsfMemPrint(int line, const char* what, size_t bytes) {
    OspPrintf(1, 0, "[asflib %d ] %s new *** mem: %d at tick:%d\n", line, what, static_cast<int>(bytes),
              static_cast<int>(OspTickGet()));
}

void asflibversion() {
    OspPrintf(1, 0, "ASF LIB Version: %s \n", "asflib v1.1.1 1604.1");
    OspPrintf(1, 0, "compile time: %s, %s\n", BuildStampTime(), BuildStampDate());
}

void asflibhelp() {
    asflibversion();
    static const char* const kLines[] = {
        "asflibversion: version of the library",
        "asfmem(n): n > 0 turns the memory print on, else off",
        "asferrdebug: toggles the error debug print",
        "setasfprint(n): verbose print switch",
        "setasfpt(n): timing print type",
        "asffileinfo: the open files",
        "asfdebuginfo(index, level): debug level of one open file (index 1..n), else of all",
        "level 0: nothing",
        "level 1: playback settings",
        "level 2: frame timing of every timer delivery",
        "level 3: each frame delivered or pulled",
        "level 4: each frame written",
        "level 5: whether the simple index is generated",
        "level 6: the header information",
    };
    for (const char* line : kLines) OspPrintf(1, 0, "%s\n", line);
}

void asfmem(int on) {
    RecordSwitches().memoryPrint = on > 0;
    OspPrintf(1, 0, on > 0 ? "[asflib] turn on mem print\n" : "[asflib] turn off mem print\n");
}

void asferrdebug() {
    // Bound by reference, so the toggle changes the shared switch and not a copy.
    bool& s = RecordSwitches().errorDebug;
    s = !s;
    OspPrintf(1, 0, s ? "asf err debug turn on\n" : "asf err debug turn off\n");
}

void setasfprint(int value) { RecordSwitches().verbose = value > 0; }

void setasfpt(int type) {
    // Negative types are stored as 0, the value at start.
    RecordSwitches().timingPrint = std::max(type, 0);
    OspPrintf(1, 0, "g_nAsfTCtype: %i\n", RecordSwitches().timingPrint);
}

void asffileinfo() {
    std::lock_guard<std::mutex> guard(g_lock);
    OspPrintf(1, 0, "total file: [%d]\n", static_cast<int>(g_files.size()));
    for (size_t i = 0; i < g_files.size(); ++i)
        OspPrintf(1, 0, "file index: [%d], file name: [%s]\n", static_cast<int>(i + 1), g_files[i].path.c_str());
}

// Sets the level of one file, or of all when the index names none. With three files open, index 2
// changes just the second, while 0, -1 and 4 each change all three.
void asfdebuginfo(int index, int level) {
    // Headers are copied here under the lock and dumped after it is released, so a long dump does
    // not hold up threads that ask for their level.
    std::vector<std::vector<u8>> headers;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        OspPrintf(1, 0, "asflib reader interface: print all file info!\n");
        OspPrintf(1, 0, "total file: [%d], input file index:[%d]\n", static_cast<int>(g_files.size()), index);
        // The test for at least 1 comes first, because a negative index cast to size_t would
        // become a huge number.
        const bool one = index >= 1 && static_cast<size_t>(index) <= g_files.size();
        for (size_t i = 0; i < g_files.size(); ++i) {
            if (one && i != static_cast<size_t>(index - 1)) continue;
            g_files[i].level = level;
            if (level == ASF_DEBUG_HEADER && !g_files[i].header.empty()) headers.push_back(g_files[i].header);
        }
    }
    // The header information of the files now at level 6, at once.
    for (const std::vector<u8>& h : headers) AsfDumpHeader(ASF_DUMP_ALL_HEADER, h.data(), h.size());
}

void vxmfilehelp() {
    OspPrintf(1, 0, "---- record-file layer ----\n");
    OspPrintf(1, 0, "compile time: %s, %s\n", BuildStampTime(), BuildStampDate());
    OspPrintf(1, 0, "command1: vxmfiledebugon no parameter , it just means fire all open!\n");
    OspPrintf(1, 0, "command2: vxmfiledebugoff \n");
    OspPrintf(1, 0, "command2: vxmfiletimeron \n");
    OspPrintf(1, 0, "command2: vxmfiletimeroff \n");
}

void vxmfiledebugon() { RecordSwitches().layerDebug = true; }
void vxmfiledebugoff() { RecordSwitches().layerDebug = false; }
void vxmfiletimeron() { RecordSwitches().timerDebug = true; }
void vxmfiletimeroff() { RecordSwitches().timerDebug = false; }

namespace {
#define REC_ARGS intptr_t a, intptr_t b, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t
// Wraps a call in a lambda without captures, which converts to the plain function pointer the
// table holds. The casts to void keep commands that ignore an argument free of unused-parameter
// warnings.
#define REC_CMD(body)          \
    [](REC_ARGS) -> intptr_t { \
        (void)a;               \
        (void)b;               \
        body;                  \
        return 0;              \
    }

struct TCommand {
    const char* name;
    TOspCmdFunc func;
    const char* usage;
};

const TCommand kCommands[] = {
    {"asflibversion", REC_CMD(asflibversion()), "asflibversion()"},
    {"asflibhelp", REC_CMD(asflibhelp()), "asflibhelp()"},
    {"asfmem", REC_CMD(asfmem(static_cast<int>(a))), "asfmem(int n)"},
    {"asferrdebug", REC_CMD(asferrdebug()), "asferrdebug()"},
    {"setasfprint", REC_CMD(setasfprint(static_cast<int>(a))), "setasfprint(int n)"},
    {"setasfpt", REC_CMD(setasfpt(static_cast<int>(a))), "setasfpt(int n)"},
    {"asffileinfo", REC_CMD(asffileinfo()), "asffileinfo()"},
    {"asfdebuginfo", REC_CMD(asfdebuginfo(static_cast<int>(a), static_cast<int>(b))),
     "asfdebuginfo(int index, int level)"},
    {"vxmfilehelp", REC_CMD(vxmfilehelp()), "vxmfilehelp()"},
    {"vxmfiledebugon", REC_CMD(vxmfiledebugon()), "vxmfiledebugon()"},
    {"vxmfiledebugoff", REC_CMD(vxmfiledebugoff()), "vxmfiledebugoff()"},
    {"vxmfiletimeron", REC_CMD(vxmfiletimeron()), "vxmfiletimeron()"},
    {"vxmfiletimeroff", REC_CMD(vxmfiletimeroff()), "vxmfiletimeroff()"},
};
}  // namespace

void RecordRegisterCommands() {
    static std::once_flag once;
    // The call_once flag lets repeated or concurrent calls register the table a single time.
    std::call_once(once, [] {
        for (const TCommand& c : kCommands) OspRegCommand(c.name, c.func, c.usage);
    });
}
