/*
 * Messages are formatted on the caller's stack without a lock; then one mutex covers opening,
 * rotating and appending, so lines from several threads stay whole. The shared descriptor is -1
 * while the file is closed, and each line opens it on demand.
 */
#include "client/ftp/upgrade_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "nvrlink/core/debug/nclib_log.h"

namespace {

std::mutex g_lock;  // one writer at a time: a line may close and reopen the file
int g_fd = -1;

std::string PathOf(const char* name) { return NcLibLogDir() + "/" + name; }

void OpenLocked() {
    if (g_fd < 0) g_fd = open(PathOf("nclog.txt").c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

void RotateLocked() {
    struct stat st {};
    if (g_fd < 0 || fstat(g_fd, &st) != 0 || st.st_size <= NC_UPGRADE_LOG_LIMIT) return;
    // OpenLocked does nothing while a descriptor is held, and the old one would follow the renamed
    // file, so it must be closed and reset first.
    close(g_fd);
    g_fd = -1;
    // A failed rename keeps the large file, and the line goes on its end.
    rename(PathOf("nclog.txt").c_str(), PathOf("nclog_temp.txt").c_str());
    OpenLocked();
}

}  // namespace

std::string NcUpgradeLogPath() { return PathOf("nclog.txt"); }

void NcUpgradeLog(const char* format, ...) {
    char message[NC_UPGRADE_LOG_LINE + 1];
    va_list ap;
    va_start(ap, format);
    const int n = vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    if (n < 0) return;

    const time_t now = time(nullptr);
    struct tm t {};
    localtime_r(&now, &t);
    char line[NC_UPGRADE_LOG_LINE + 1];
    int len = snprintf(line, sizeof line, "[Debug]%d-%d-%d %d:%d:%d  %s", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                       t.tm_hour, t.tm_min, t.tm_sec, message);
    if (len < 0) return;
    // snprintf returns the length the full text would have needed, which can exceed what the
    // buffer holds.
    if (static_cast<size_t>(len) > NC_UPGRADE_LOG_LINE) len = static_cast<int>(NC_UPGRADE_LOG_LINE);

    std::lock_guard<std::mutex> guard(g_lock);
    OpenLocked();
    RotateLocked();
    if (g_fd < 0) return;  // dropped; the next line tries again
    ssize_t w;
    do {
        w = write(g_fd, line, static_cast<size_t>(len));
    } while (w < 0 && errno == EINTR);
    // The line is pushed to the disk before the lock is released.
    fdatasync(g_fd);
}

void NcUpgradeLogClose() {
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_fd >= 0) close(g_fd);
    g_fd = -1;
}
