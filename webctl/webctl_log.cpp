#include "webctl/webctl_log.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace webctl {
namespace {

const char kLogName[] = "Webctl.log";

std::string LogFolder() {
    if (const char* dir = getenv("CORVANE_LOG_DIR"); dir && *dir) return dir;
    std::string base;
    if (const char* xdg = getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else
        base = std::string(getenv("HOME") ? getenv("HOME") : "/tmp") + "/.local/share";
    return base + "/corvane/log";
}

void MakeFolder(const std::string& folder) {
    for (auto at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
        mkdir(folder.substr(0, at).c_str(), 0700);
    mkdir(folder.c_str(), 0700);
}

}  // namespace

std::string LogPath() { return LogFolder() + "/" + kLogName; }

void WriteLog(const char* fmt, ...) {
    char line[kLogLineBytes];
    int at = 0;
    const time_t now = time(nullptr);
    struct tm t {};
    if (localtime_r(&now, &t))
        at = snprintf(line, sizeof line, "%d-%d-%d %d:%d:%d :", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                      t.tm_min, t.tm_sec);
    else
        at = snprintf(line, sizeof line, "(DateTime out of range) :");
    va_list ap;
    va_start(ap, fmt);
    const int n = vsnprintf(line + at, sizeof line - static_cast<size_t>(at), fmt, ap);
    va_end(ap);
    if (n <= 0) return;  // an empty message writes nothing
    // A longer message was cut at the buffer's end by vsnprintf.
    const std::string folder = LogFolder();
    MakeFolder(folder);
    const std::string path = folder + "/" + kLogName;
    FILE* f = fopen(path.c_str(), "a+");
    if (!f) return;
    fseek(f, 0, SEEK_END);
    if (ftell(f) > kLogMaxBytes) {
        fclose(f);
        f = fopen(path.c_str(), "w");
        if (!f) return;
    }
    fputs(line, f);
    fclose(f);
}

}  // namespace webctl
