#include "nvrlink/core/debug/nclib_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/osp/osp.h"
#include <dlfcn.h>

uint32_t g_dwNcLibPrintMask = 0x00FF;
int g_bNcLibDebug = 0;
uint8_t g_byNcLogLevel = NCLOG_WARNING;
uint32_t g_bNcLogScreen = 1;
uint32_t g_bNcLogFile = 0;
uint32_t g_bNcNetRetrans = 1;
uint32_t g_bNcTryNat = 1;

namespace {
constexpr size_t kLineLen = 8192;

std::mutex g_dirMutex;
// The library's threads may still log while the process ends, after static objects are
// destroyed: the folder names live on the heap for the whole process.
std::string& LogDirSlot() {
    static std::string* dir = new std::string;
    return *dir;
}

// The folder of the logs: the one set by NcLibSetLogDir, else the one the setting
// CORVANE_LOG_DIR names (for installations whose program folder is not writable), else the
// program's own folder.
// The running program's folder does not change while it runs: it is read from the system
// once, on first use.
const std::string& ExeDir() {
    static const std::string* dir = new std::string([] {
        // The folder of the module that holds this code: the program, or the client library a
        // host program loaded.
        // A library is found by its file; the program itself is not in the list by name.
        Dl_info info{};
        void* lib = dladdr(reinterpret_cast<void*>(&ExeDir), &info) && info.dli_fname
                        ? dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD)
                        : nullptr;
        if (lib) dlclose(lib);  // only asked whether it is loaded
        char path[4096];
        if (!lib || !realpath(info.dli_fname, path)) {
            ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
            if (n <= 0) return std::string(".");
            path[n] = 0;
        }
        char* slash = strrchr(path, '/');
        if (slash) *slash = 0;
        return std::string(path);
    }());
    return *dir;
}

std::string ProgramDir() {
    std::lock_guard<std::mutex> lock(g_dirMutex);
    if (!LogDirSlot().empty()) return LogDirSlot();
    if (const char* dir = getenv("CORVANE_LOG_DIR"); dir && *dir) return dir;
    return ExeDir();
}

// Writes the stamp; `trailing` adds the space after the colon of the start-up logs.
int Stamp(char* out, size_t size, bool trailing) {
    time_t now = time(nullptr);
    struct tm t {};
    if (!localtime_r(&now, &t))
        return snprintf(out, size, trailing ? "(DateTime out of range): " : "(DateTime out of range) :");
    return snprintf(out, size, trailing ? "%d-%d-%d %d:%d:%d : " : "%d-%d-%d %d:%d:%d :", t.tm_year + 1900,
                    t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

// Writes all of `len` bytes, going on after interrupted or partial writes; stops at an error.
void WriteAll(int fd, const char* p, size_t len) {
    while (len > 0) {
        ssize_t n = write(fd, p, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        len -= (size_t)n;
    }
}

// Appends a line; a file longer than `limit` is emptied first. The file is opened and
// closed for every line, through a plain descriptor: no stream buffer to set up and free.
void AppendLine(const std::string& path, const char* line, long limit) {
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return;
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size > limit && ftruncate(fd, 0) != 0) {
        close(fd);
        return;
    }
    WriteAll(fd, line, strlen(line));
    close(fd);
}

// Appends the lines of one message with one opening of the file. The file ends as it
// would after appending them one at a time with the size check before each: a line that
// finds the file past `limit` empties it, and only what follows that line is kept with it.
void AppendLines(const std::string& path, const std::string* lines, size_t count, long limit) {
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return;
    struct stat st {};
    const bool sized = fstat(fd, &st) == 0;
    long size = sized ? (long)st.st_size : 0;
    bool empty = false;
    std::string out;
    for (size_t i = 0; i < count; i++) {
        if (sized && size > limit) {
            empty = true;
            out.clear();
            size = 0;
        }
        out += lines[i];
        size += (long)lines[i].size();
    }
    if (empty && ftruncate(fd, 0) != 0) {
        close(fd);
        return;
    }
    WriteAll(fd, out.data(), out.size());
    close(fd);
}

int StartupLog(const char* name, const char* format, va_list ap) {
    char line[kLineLen];
    int n = Stamp(line, sizeof(line), true);
    int m = vsnprintf(line + n, sizeof(line) - n, format, ap);
    if (m <= 0 || static_cast<size_t>(n + m) >= sizeof(line)) return 0;
    AppendLine(ProgramDir() + "/" + name, line, NCLOG_SHARE_LIMIT);
    return 1;
}

void WriteText(uint8_t level, const char* text) {
    if (level > g_byNcLogLevel || level > NCLOG_DEBUG) return;
    if (level != NCLOG_ERROR && !g_bNcLogScreen && !g_bNcLogFile) return;
    char line[kLineLen];
    int n = Stamp(line, sizeof(line), false);
    size_t len = strlen(text);
    if (len == 0 || n + len >= sizeof(line)) return;
    memcpy(line + n, text, len + 1);
    if (g_bNcLogScreen || level == NCLOG_ERROR) OspPrintf(1, 0, "%s", text);
    if (g_bNcLogFile || level == NCLOG_ERROR) AppendLine(ProgramDir() + "/gui.log", line, NCLOG_GUI_LIMIT);
}

// Formats the tagged text of a level wrapper and hands it on as text.
void Tagged(uint8_t level, size_t cap, const char* format, va_list ap) {
    static const char* const kTags[] = {"[Error] ", "[Warning] ", "[Info] ", "[Event] ", "[Debug] "};
    if (level > g_byNcLogLevel) return;
    std::string text(cap, '\0');
    int n = snprintf(text.data(), cap, "%s", kTags[level]);
    vsnprintf(text.data() + n, cap - n, format, ap);
    text.resize(strlen(text.c_str()));
    WriteText(level, text.c_str());
}
}  // namespace

std::string NcLibLogDir() { return ProgramDir(); }
std::string NcLibProgramDir() { return ExeDir(); }

void NcLibSetLogDir(const char* dir) {
    std::lock_guard<std::mutex> lock(g_dirMutex);
    LogDirSlot() = dir ? dir : "";
}

void NcLogWrite(uint8_t level, const char* format, ...) {
    if (level > g_byNcLogLevel) return;
    char text[kLineLen];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(text, sizeof(text), format, ap);
    va_end(ap);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof(text)) return;
    WriteText(level, text);
}

#define NC_TAGGED(name, level, cap)      \
    void name(const char* format, ...) { \
        va_list ap;                      \
        va_start(ap, format);            \
        Tagged(level, cap, format, ap);  \
        va_end(ap);                      \
    }
NC_TAGGED(NcLogWarning, NCLOG_WARNING, 2048)
NC_TAGGED(NcLogInfo, NCLOG_INFO, 2048)
NC_TAGGED(NcLogEvent, NCLOG_EVENT, 2048)
NC_TAGGED(NcLogDebug, NCLOG_DEBUG, 5120)
#undef NC_TAGGED

// The three lines of an error (dashes, the tagged text, dashes), each printed and
// stamped as a line of its own, reach "gui.log" with one opening of the file: errors are
// written on the connection paths of every NVR.
void NcLogError(const char* format, ...) {
    static const char kDash[] = "-----------------------------------------\n";
    char text[2048];
    int n = snprintf(text, sizeof(text), "%s", "[Error] ");
    va_list ap;
    va_start(ap, format);
    vsnprintf(text + n, sizeof(text) - (size_t)n, format, ap);
    va_end(ap);
    const char* const parts[] = {kDash, text, kDash};
    std::string lines[3];
    size_t count = 0;
    for (const char* part : parts) {
        char line[kLineLen];
        int m = Stamp(line, sizeof(line), false);
        size_t len = strlen(part);
        if (len == 0 || m + len >= sizeof(line)) continue;
        OspPrintf(1, 0, "%s", part);
        lines[count].assign(line, (size_t)m).append(part, len);
        count++;
    }
    if (count) AppendLines(ProgramDir() + "/gui.log", lines, count, NCLOG_GUI_LIMIT);
}

int ShareLog(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    int r = StartupLog("share.log", format, ap);
    va_end(ap);
    return r;
}

int NcLibLog(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    int r = StartupLog("nclib.log", format, ap);
    va_end(ap);
    return r;
}

void NcLibConsole(const char* format, ...) {
    char text[2048];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof(text), format, ap);
    va_end(ap);
    OspPrintf(1, 0, "%s", text);
}
