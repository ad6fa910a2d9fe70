/*
 * Writes timestamped lines to one log file, which is opened and closed again for each call. The
 * line is built in a fixed buffer first, then the folder is made if needed and the file appended
 * to or started afresh. Failures are dropped silently, as the caller gets no result.
 */
#include "client/intelligent/facecmp/facecmp_log.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "client/intelligent/facecmp/facecmp_client.h"

namespace {
constexpr size_t kLineMax = 2047;
}

std::string NvrFacematchLogPath() {
    const char* dir = getenv("CORVANE_LOG_DIR");
    // An empty variable counts as unset. The program folder has to end in a slash, since the name
    // is joined directly.
    std::string folder = dir && *dir ? std::string(dir) + "/" : NvrFacematchProgramFolder();
    return folder + "nvrfacematch.log";
}

void NvrFacematchLog(const char* format, ...) {
    char line[kLineMax + 1];
    int used = 0;
    const time_t now = time(nullptr);
    struct tm t {};
    if (localtime_r(&now, &t))
        used = snprintf(line, sizeof line, "%d-%d-%d %d:%d:%d :", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                        t.tm_min, t.tm_sec);
    else
        used = snprintf(line, sizeof line, "(DateTime out of range) :");
    va_list ap;
    va_start(ap, format);
    const int n = vsnprintf(line + used, sizeof line - size_t(used), format, ap);
    va_end(ap);
    // With a prefix of 20 characters, a message of 2027 is written and one of 2028 is dropped.
    if (n <= 0 || size_t(used + n) > kLineMax) return;  // empty or too long: not written

    const std::string path = NvrFacematchLogPath();
    const std::string folder = path.substr(0, path.find_last_of('/'));
    if (!folder.empty() && mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return;
    struct stat st {};
    const bool tooBig = stat(path.c_str(), &st) == 0 && st.st_size > FC_LOG_MAX_BYTES;
    std::unique_ptr<FILE, int (*)(FILE*)> f(fopen(path.c_str(), tooBig ? "w" : "a"), fclose);
    if (f) fwrite(line, 1, size_t(used + n), f.get());
}
