#include "rpd_log.h"

#include "rpd_blockspace.h"
#include "rpd_iostat.h"

#include "platform/osapi/osapi.h"
#include "base/build_stamp.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <ctime>
#include <string>
#include <strings.h>

namespace {
std::atomic<TRpdLogHook> g_pfHook{nullptr};
std::atomic<int> g_nLevel{RPD_LOG_WARN};
std::atomic<int> g_nDetail{1};
std::atomic<uint64_t> g_qwTypeMask{1};
std::atomic<int> g_nDebugType{3};
std::atomic<int> g_nDebugId{255};
std::atomic<uint32_t> g_dwIoFlags{0};
std::atomic<uint32_t> g_dwIoThreshold{0};
constexpr int kNameWidth = 23;
const char* const g_aszLevel[] = {"NONE", "DBG", "INFO", "WARN", "ERR", "FATAL"};

void Emit(int nLevel, const char* szFunc, int nLine, const char* szFormat, va_list args) {
    char szMsg[8192];
    int n = vsnprintf(szMsg, sizeof(szMsg), szFormat, args);
    if (n <= 0) return;
    if (TRpdLogHook pf = g_pfHook.load()) pf(nLevel, szFunc, szMsg);
    char szLine[8192];
    if (rpd_log_compose(szLine, sizeof(szLine), nLevel, szFunc, nLine, szMsg)) OsApi_Printf(1, 0, "%s", szLine);
}
}  // namespace

void rpd_log_set_hook(TRpdLogHook pfHook) { g_pfHook = pfHook; }
void rpd_log_set_level(int nLevel) { g_nLevel = nLevel; }
void rpd_log_set_detail(int nDetail) { g_nDetail = nDetail; }
void rpd_log_set_type_mask(uint64_t qwMask) { g_qwTypeMask = qwMask; }

size_t rpd_log_compose(char* szOut, size_t nOut, int nLevel, const char* szFunc, int nLine, const char* szMsg) {
    if (!szMsg || !*szMsg || nOut == 0) return 0;
    size_t n = 0;
    auto add = [&](const char* szFmt, auto... a) {
        if (n < nOut) {
            int k = snprintf(szOut + n, nOut - n, szFmt, a...);
            if (k > 0) n = std::min(nOut - 1, n + size_t(k));
        }
    };
    const int nDetail = g_nDetail;
    if (nDetail >= 1) {
        time_t t = time(nullptr);
        struct tm tmNow;
        localtime_r(&t, &tmNow);
        add("[%04d%02d%02d %02d:%02d:%02d]", tmNow.tm_year + 1900, tmNow.tm_mon + 1, tmNow.tm_mday, tmNow.tm_hour,
            tmNow.tm_min, tmNow.tm_sec);
    }
    if (nDetail >= 3) add("[%5s]", g_aszLevel[nLevel < 0 ? 0 : (nLevel > 5 ? 5 : nLevel)]);
    if (nDetail >= 2 && szFunc) {
        size_t nName = strlen(szFunc);
        add("[%-*s:%4d]", kNameWidth, nName > size_t(kNameWidth) ? szFunc + nName - kNameWidth : szFunc, nLine);
    }
    add(" %s", szMsg);
    return n;
}

void rpd_log(int nLevel, const char* szFunc, int nLine, const char* szFormat, ...) {
    if (nLevel < g_nLevel.load()) return;
    va_list args;
    va_start(args, szFormat);
    Emit(nLevel, szFunc, nLine, szFormat, args);
    va_end(args);
}

bool rpd_log_type_on(int nType) { return nType > 0 && nType < 64 && ((g_qwTypeMask.load() >> nType) & 1); }

void rpd_log_typed(int nType, int nLevel, const char* szFunc, int nLine, const char* szFormat, ...) {
    if (nType == 0 ? nLevel < g_nLevel.load() : (nType >= 64 || !((g_qwTypeMask.load() >> nType) & 1))) return;
    va_list args;
    va_start(args, szFormat);
    Emit(nLevel, szFunc, nLine, szFormat, args);
    va_end(args);
}

uint32_t rpd_io_time_flags() { return g_dwIoFlags; }
uint32_t rpd_iostat_threshold() { return g_dwIoThreshold; }

int rpd_get_time(uint32_t dwType, uint32_t bOn, uint32_t dwThreshold) {
    if (dwType == 0) {
        g_dwIoFlags = 0;
        OsApi_Printf(1, 0, "[RPD] rpdtime all off.\n");
        return 0;
    }
    if (dwType >= 32) return -1;
    const uint32_t dwBit = 1u << dwType;
    if (!bOn) {
        g_dwIoFlags &= ~dwBit;
        OsApi_Printf(1, 0, "[RPD] rpdtime %u off.\n", dwType);
        return 0;
    }
    bool bWasOn = (g_dwIoFlags.fetch_or(dwBit) & dwBit) != 0;
    if (!bWasOn && (dwType == 7 || dwType == 8 || dwType == 9)) rpd_iostat_clear(dwType);
    if (dwType == 5) g_dwIoThreshold = dwThreshold;
    if (dwType == 9 && !bWasOn) OsApi_Printf(1, 0, "[RPD] need spend 15min to get high time.\n");
    OsApi_Printf(1, 0, "[RPD] rpdtime %u on.\n", dwType);
    return 0;
}

namespace {
void CmdTime(intptr_t t, intptr_t on, intptr_t th, intptr_t, intptr_t, intptr_t) {
    rpd_get_time(uint32_t(t), uint32_t(on), uint32_t(th));
}
void CmdDiskCap(intptr_t on, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    for (uint32_t t : {7u, 8u, 9u}) rpd_get_time(t, uint32_t(on), 0);
}
void CmdLogType(intptr_t t, intptr_t id, intptr_t, intptr_t, intptr_t, intptr_t) {
    g_nDebugType = int(t);
    g_nDebugId = int(id);
    OsApi_Printf(1, 0, "debug_type: %i, debug_id: %i\n", int(t), int(id));
}
void CmdVer(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    OsApi_Printf(1, 0, "[Version]: %s\n[Work Mode]: %s\n[Compile]: %s %s\n", "RPDATA 3.0.0 20140109",
                 rpd_run_mode_name(), BuildStampDate(), BuildStampTime());
}
void CmdMax(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { rpd_get_max_io_time(); }
void CmdAvg(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { rpd_get_avg_io_time(); }
void CmdHigh(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { rpd_get_high_io_times(); }
void CmdPartMode(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { rpdpartmode(); }
void CmdBs(intptr_t t, intptr_t d, intptr_t, intptr_t, intptr_t, intptr_t) { rpdbs(uint32_t(t), uint32_t(d)); }
void CmdBsFile(intptr_t p, intptr_t b, intptr_t f, intptr_t s, intptr_t, intptr_t) {
    rpdbsfile(uint32_t(p), uint32_t(b), uint32_t(f), uint32_t(s));
}
void CmdHelp(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    static const char* const s_aszHelp[] = {
        "  * rpdver      : print rpdata version\n",
        "  * rpdlogleve  : set debug err fatal printf level\n",
        "  * rpdlogtyp   : set log type and rec/ply ID\n                  type: 0->NULL 1->rec 2->play \n"
        "                  7->grid 9->data 10->stripe stat \n                  11->timer\n"
        "               example: rpdlog 1 2 ,level 1, recid==2\n",
        "  * rpdtime     : print raw io time. rpdtime type 1/0\n                  example: rpdtime 4 1.\n"
        "                  type: IO_SYNC_TIME(4)\n                  IO_RAW_TIME(5) IO_RW_SPEED(6) IO_RW_MAX_TIME(7)\n"
        "                  IO_RW_AVG_TIME(8) IO_RW_STAT_TIMES(9)\n",
        "  * rpdmode     : print current opened partition mode.\n",
        "  * readidx     : read blk indx in disk\n",
        "  * rpddiskcap  : open or close rpdmaxtime and rpdavgtime and rpdhightimes\n",
        "  * rpdmaxtime  : get max read/write io time\n",
        "  * rpdavgtime  : get avg read/write io time\n",
        "  * rpdhightimes: get the times of override the high line of read/write io time\n",
        "  * rpdhttpstat : open/close http port to query data\n",
    };
    for (const char* sz : s_aszHelp) OsApi_Printf(1, 0, "%s", sz);
}
}  // namespace

void rpd_register_commands() {
    OsApi_RegCommand("rpd_get_time", CmdTime, "rpd_get_time(type, on, threshold): I/O time measurements");
    OsApi_RegCommand("rpd_disk_cap", CmdDiskCap, "rpd_disk_cap(on): types 7, 8 and 9 together");
    OsApi_RegCommand("rpdlogtype", CmdLogType, "rpdlogtype(type, id): debug type and id");
    OsApi_RegCommand("rpdver", CmdVer, "rpdata version");
    OsApi_RegCommand("rpdhlp", CmdHelp, "help of the record store's commands");
    OsApi_RegCommand("rpd_get_max_io_time", CmdMax, "slowest store transfer");
    OsApi_RegCommand("rpd_get_avg_io_time", CmdAvg, "average store transfer time");
    OsApi_RegCommand("rpd_get_high_io_times", CmdHigh, "store transfers above the high line");
    OsApi_RegCommand("rpdpartmode", CmdPartMode, "partition mode of the recording store");
    OsApi_RegCommand("rpdbs", CmdBs, "rpdbs(type, dump): block spaces of the recording store");
    OsApi_RegCommand("rpdbsfile", CmdBsFile, "rpdbsfile(part, block, file, space): dump one block-space file");
}

namespace {
std::mutex g_mtxHelp;
bool g_bHelpRegistered = false;
std::string g_strHelp;
void CmdShellHelp(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    std::lock_guard<std::mutex> lk(g_mtxHelp);
    OsApi_Printf(1, 0, "%s", g_strHelp.c_str());
}
}  // namespace

int rpd_help_register(const char* szText) {
    std::lock_guard<std::mutex> lk(g_mtxHelp);
    if (g_bHelpRegistered) return -1;
    g_bHelpRegistered = true;
    OsApi_RegCommand("rpdhelp", CmdShellHelp, "");
    char szLine[512];
    snprintf(szLine, sizeof(szLine), "%-*s: help for %s\n", 13, "rpdhelp", szText ? szText : "");
    g_strHelp = std::string(g_strHelp + szLine).substr(0, 4096);
    return 0;
}

namespace {
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}
bool EqualNoCase(const std::string& a, const char* b) {
    return a.size() == strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}
}  // namespace

void rpd_read_switch_file(const char* szPath) {
    static const struct {
        const char* szKey;
        uint32_t dwBit;
    } s_atKey[] = {{"get_max_io_time", 0x80}, {"get_avg_io_time", 0x100}, {"get_stat_high_io_times", 0x200}};
    FILE* f = szPath ? fopen(szPath, "r") : nullptr;
    if (!f) return;
    int anValue[3] = {-1, -1, -1};
    bool abFound[3] = {false, false, false};
    char szLine[128];
    while (fgets(szLine, sizeof(szLine), f)) {
        std::string line = Trim(szLine);
        if (line.empty() || line[0] == '=') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (value.empty()) continue;
        for (int i = 0; i < 3; ++i) {
            if (abFound[i] || !EqualNoCase(key, s_atKey[i].szKey)) continue;
            abFound[i] = true;
            if (EqualNoCase(value, "true"))
                anValue[i] = 1;
            else if (EqualNoCase(value, "false"))
                anValue[i] = 0;
        }
        if (abFound[0] && abFound[1] && abFound[2]) break;
    }
    fclose(f);
    for (int i = 0; i < 3; ++i)
        if (anValue[i] == 1) g_dwIoFlags |= s_atKey[i].dwBit;
}
