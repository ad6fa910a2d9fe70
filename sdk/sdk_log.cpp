#include "sdk/sdk_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace recsdk {
namespace {

constexpr size_t kFolderLen = 260;
constexpr size_t kLineLen = 2048;
constexpr long kMaxLogBytes = 2097152;

struct TLogSettings {
    std::mutex lock;
    bool on = true;
    std::string folder;
};

TLogSettings& Settings() {
    static TLogSettings s;
    return s;
}

// The folder of the log until the caller names one: the one CORVANE_LOG_DIR names (for
// installations whose program folder is not writable, as for the client library's log),
// else the program's own.
std::string DefaultFolder() {
    if (const char* dir = getenv("CORVANE_LOG_DIR"); dir && *dir) return dir;
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return ".";
    path[n] = 0;
    char* slash = strrchr(path, '/');
    if (!slash) return ".";
    *slash = 0;
    return path[0] ? path : "/";
}

void WriteLine(int level, const char* format, va_list args) {
    static const char* const kPrefix[] = {"[Error] ", "[Warning] ", "", "[Event] ", "[Debug] "};
    TLogSettings& s = Settings();
    std::lock_guard<std::mutex> g(s.lock);
    if (level > 10 || !s.on) return;
    char line[kLineLen];
    int at = 0;
    time_t now = time(nullptr);
    struct tm t;
    if (localtime_r(&now, &t))
        at = snprintf(line, sizeof(line), "%d-%d-%d %d:%d:%d :", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                      t.tm_min, t.tm_sec);
    else
        at = snprintf(line, sizeof(line), "(DateTime out of range) :");
    at += snprintf(line + at, sizeof(line) - at, "%s", level < 5 ? kPrefix[level] : "");
    vsnprintf(line + at, sizeof(line) - at, format, args);  // a longer message is cut
    if (s.folder.empty()) s.folder = DefaultFolder();
    std::string path = s.folder + "/recsdk.log";
    struct stat st;
    const char* mode = stat(path.c_str(), &st) == 0 && st.st_size > kMaxLogBytes ? "w" : "a";
    FILE* f = fopen(path.c_str(), mode);
    if (!f) return;
    fputs(line, f);
    fclose(f);
}

}  // namespace

#define RECSDK_LOG_FN(name, level)       \
    void name(const char* format, ...) { \
        va_list args;                    \
        va_start(args, format);          \
        WriteLine(level, format, args);  \
        va_end(args);                    \
    }
RECSDK_LOG_FN(LogError, 0)
RECSDK_LOG_FN(LogWarning, 1)
RECSDK_LOG_FN(LogEvent, 3)
RECSDK_LOG_FN(LogDebug, 4)

void SetLogSwitch(bool on) {
    TLogSettings& s = Settings();
    std::lock_guard<std::mutex> g(s.lock);
    s.on = on;
}

void SetLogFolder(const char* folder) {
    if (!folder || !*folder) return;
    TLogSettings& s = Settings();
    std::lock_guard<std::mutex> g(s.lock);
    s.folder.assign(folder, strnlen(folder, kFolderLen - 1));
}

std::string LogFilePath() {
    TLogSettings& s = Settings();
    std::lock_guard<std::mutex> g(s.lock);
    return (s.folder.empty() ? DefaultFolder() : s.folder) + "/recsdk.log";
}

std::string BuildDateText(const char* date) {
    static const char* const kMonths[12][2] = {{"January", "Jan"}, {"February", "Feb"}, {"March", "Mar"},
                                               {"April", "Apr"},   {"May", "May"},      {"June", "Jun"},
                                               {"July", "Jul"},    {"August", "Aug"},   {"September", "Sep"},
                                               {"October", "Oct"}, {"November", "Nov"}, {"December", "Dec"}};
    std::string text = date ? date : "";
    size_t sp = text.find(' ');
    if (sp == std::string::npos) return text;
    std::string month = text.substr(0, sp);
    std::string day = text.substr(sp + 1, 2);
    std::string year = sp + 4 <= text.size() ? text.substr(sp + 4) : "";
    if (!day.empty() && day[0] == ' ') day.erase(0, 1);
    if (!day.empty() && day.back() == ' ') day.pop_back();
    for (int i = 0; i < 12; i++) {
        if (month == kMonths[i][0] || month == kMonths[i][1]) {
            char num[3];
            snprintf(num, sizeof(num), "%02d", i + 1);
            month = num;
            break;
        }
    }
    return year + "." + month + "." + day;
}

}  // namespace recsdk
