#include "nvrlink/p2p/p2p_log.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

// Never destroyed: the module's tasks log until the process ends.
std::mutex& g_settingsLock = *new std::mutex();
std::mutex& g_fileLock = *new std::mutex();
int g_nPoolLogLevel = 1;
constexpr long kMaxLogFile = 4194304;

TP2PSettings DefaultSettings() {
    TP2PSettings s{};
    // Site settings: the product ships its own server names here.
    strcpy(s.achDefaultHost, "p2p.norv.example");
    strcpy(s.achFixedHost, "192.0.2.10");
    s.dwConnectWaitMs = 10000;
    s.dwProxyKeepAliveMs = 10000;
    s.dwProxyTimeoutMs = 40000;
    s.dwHttpTimeoutMs = 30000;
    // The log folder of the process when it has one, else the product's RAM disk.
    const char* dir = getenv("CORVANE_LOG_DIR");
    snprintf(s.achLogFile, sizeof(s.achLogFile), "%s/p2p.log", dir && *dir ? dir : "/ramdisk/log");
    return s;
}

TP2PSettings& Settings() {
    static TP2PSettings& s = *new TP2PSettings(DefaultSettings());
    return s;
}

}  // namespace

void P2PGetSettings(TP2PSettings* out) {
    if (!out) return;
    std::lock_guard<std::mutex> g(g_settingsLock);
    *out = Settings();
}

void P2PSetSettings(const TP2PSettings* in) {
    if (!in) return;
    std::lock_guard<std::mutex> g(g_settingsLock);
    Settings() = *in;
    Settings().achDefaultHost[sizeof(in->achDefaultHost) - 1] = 0;
    Settings().achFixedHost[sizeof(in->achFixedHost) - 1] = 0;
    Settings().achCaFile[sizeof(in->achCaFile) - 1] = 0;
    Settings().achLogFile[sizeof(in->achLogFile) - 1] = 0;
}

TP2PSettings P2PSettings() {
    std::lock_guard<std::mutex> g(g_settingsLock);
    return Settings();
}

std::string P2PMaskIcePassword(const std::string& text) {
    static const char kKey[] = "a=ice-pwd:";
    std::string out = text;
    for (size_t at = out.find(kKey); at != std::string::npos; at = out.find(kKey, at)) {
        at += sizeof(kKey) - 1;
        const size_t end = out.find_first_of("\r\n<", at);
        const size_t len = (end == std::string::npos ? out.size() : end) - at;
        out.replace(at, len, len ? "***" : "");
    }
    return out;
}

std::string P2PLogStamp() {
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    char buf[64];
    snprintf(buf, sizeof(buf), "%d-%d-%d-%d-%d-%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
             t.tm_sec);
    return buf;
}

void P2PLogWrite(const char* format, ...) {
    char line[1024];
    va_list ap;
    va_start(ap, format);
    vsnprintf(line, sizeof(line), format, ap);
    va_end(ap);
    const std::string masked = P2PMaskIcePassword(line);
    std::string path = P2PSettings().achLogFile;
    std::lock_guard<std::mutex> g(g_fileLock);
    struct stat st;
    const char* mode = (stat(path.c_str(), &st) == 0 && st.st_size > kMaxLogFile) ? "w" : "a";
    FILE* f = fopen(path.c_str(), mode);
    if (!f) return;
    fputs(masked.c_str(), f);
    if (masked.empty() || masked.back() != '\n') fputc('\n', f);
    fclose(f);
}

void P2PLogTagged(const char* tag, const char* format, va_list ap) {
    char text[1024];
    vsnprintf(text, sizeof(text), format, ap);
    const std::string masked = P2PMaskIcePassword(text);
    std::string stamp = P2PLogStamp();
    OspPrintf(1, 0, "%s %s:%s\n", stamp.c_str(), tag, masked.c_str());
    P2PLogWrite("%s %s:%s\n", stamp.c_str(), tag, masked.c_str());
}

void P2PPoolLog(int level, const char* format, ...) {
    if (level < g_nPoolLogLevel) return;
    va_list ap;
    va_start(ap, format);
    P2PLogTagged("[P2PChannelPool]", format, ap);
    va_end(ap);
}
