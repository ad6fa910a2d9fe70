#include "media/recorder/rp_print.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/osp/osp.h"

std::atomic<int> g_bWriteLogToFile{0};
std::atomic<int> g_bWriteLogFileNum{10};
std::atomic<int> g_nPrintLevel{2};
std::atomic<int> g_nInfoType{0};
std::atomic<int> g_n_rpftp_debug{0};

namespace {

constexpr long kLogFileLimit = 524288;
constexpr size_t kLineLimit = 8192;

std::atomic<bool> g_bRpDebug{false};
std::atomic<int> g_nLogFileNo{0};
std::mutex g_folderLock;
std::string g_strFolder;

std::string LogFileName(int no) { return RpLogFolder() + "rpc_err" + std::to_string(no) + ".txt"; }

void AppendToFile(const char* line) {
    FILE* f = fopen(LogFileName(g_nLogFileNo).c_str(), "a");
    if (!f) return;
    if (ftell(f) > kLogFileLimit) {
        fclose(f);
        const int n = std::max(1, g_bWriteLogFileNum.load());
        g_nLogFileNo = (g_nLogFileNo + 1) % n;
        f = fopen(LogFileName(g_nLogFileNo).c_str(), "w");
        if (!f) return;
    }
    fputs(line, f);
    fclose(f);
}

}  // namespace

void RpSetLogFolder(const std::string& folder) {
    std::lock_guard<std::mutex> g(g_folderLock);
    g_strFolder = folder;
    if (!g_strFolder.empty() && g_strFolder.back() != '/') g_strFolder += '/';
}

std::string RpLogFolder() {
    std::lock_guard<std::mutex> g(g_folderLock);
    if (g_strFolder.empty()) {
        const char* x = getenv("XDG_DATA_HOME");
        const char* home = getenv("HOME");
        g_strFolder = (x && *x ? std::string(x) : std::string(home ? home : "") + "/.local/share") + "/corvane/";
    }
    return g_strFolder;
}

int RpWriteLogToFile() { return g_bWriteLogToFile; }

void RpPrintf(const char* format, ...) {
    char msg[kLineLimit];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(msg, sizeof msg, format, args);
    va_end(args);
    if (n <= 0 || static_cast<size_t>(n) >= kLineLimit) return;
    const time_t now = time(nullptr);
    struct tm lt {};
    localtime_r(&now, &lt);
    char line[kLineLimit + 80];
    snprintf(line, sizeof line, "%d-%d-%d %02d:%02d:%02d %s", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour,
             lt.tm_min, lt.tm_sec, msg);
    OspPrintf(1, 0, "%s", line);
    if (g_bWriteLogToFile) AppendToFile(line);
}

void RpDebugPrint(const char* text) {
    if (g_bRpDebug && text) RpPrintf("%s", text);
}

void RpPlainPrint(const char* text) {
    if (text) RpPrintf("%s", text);
}

void rpc_setwlog(int write, int fileNum) {
    g_bWriteLogToFile = write;
    if (fileNum >= 1 && fileNum <= 50) {
        g_bWriteLogFileNum = fileNum;
        RpPrintf("[rpc_setlogdebug]--logfilenum=%d.\n", fileNum);
    }
    RpPrintf("[%s]g_bWriteLogToFile=%d,g_bWriteLogFileNum=%d,g_nPrintLevel=%d,g_nInfoType=%d\n", "rpc_setwlog",
             g_bWriteLogToFile.load(), g_bWriteLogFileNum.load(), g_nPrintLevel.load(), g_nInfoType.load());
}

void rpdebug() {
    g_bRpDebug = !g_bRpDebug;
    OspPrintf(1, 0, g_bRpDebug ? "rpdebug infomation turn on\n" : "rpdebug infomation turn off\n");
}

void setrpcftpdebug(int level) {
    g_n_rpftp_debug = level;
    OspPrintf(1, 0, "[setrpcftpdebug]g_n_rpftp_debug=%d.\n", level);
}

void RpReadDebugConfig() {
    const std::string name = RpLogFolder() + "rpcini";
    RpPrintf("[rpc_initlogdebug]cfg file:%s.\n", name.c_str());
    struct stat st;
    if (stat(name.c_str(), &st) != 0) {
        RpPrintf("[rpc_initlogdebug]cfg file NOT exist:%s.\n", name.c_str());
        return;
    }
    FILE* f = fopen(name.c_str(), "r");
    if (!f) {
        fprintf(stderr, "open file error: %s", strerror(errno));
        RpPrintf("[rpc_initlogdebug]NOT write to logfile.\n");
        return;
    }
    g_bWriteLogToFile = 1;
    char key[256];
    char sep = 0;
    int value = 0;
    while (fscanf(f, "%255[^=]%c%d\n", key, &sep, &value) == 3) {
        RpPrintf("[rpc_initlogdebug]%s%c%d\n", key, sep, value);
        if (strcmp(key, "rpcftpdebug") == 0) {
            if (value >= 0) setrpcftpdebug(value);
        } else if (strcmp(key, "rpcfilenum") == 0) {
            if (value >= 1 && value <= 50) g_bWriteLogFileNum = value;
        } else if (strcmp(key, "rpcprlel") == 0) {
            if (value >= 0 && value <= 3) g_nPrintLevel = value;
        } else if (strcmp(key, "rpcinfotype") == 0) {
            if (value == 0)
                g_nInfoType = 0;
            else if (value > 0)
                g_nInfoType |= static_cast<int>(1u << ((value + 4) % 32));
        } else {
            break;
        }
        RpPrintf("[rpc_initlogdebug]g_bWriteLogFileNum=%d,g_nPrintLevel=%d,g_nInfoType=%d\n", g_bWriteLogFileNum.load(),
                 g_nPrintLevel.load(), g_nInfoType.load());
    }
    fclose(f);
}
