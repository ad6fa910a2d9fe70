// The service's print routine, gated by the debug level and the switch word, and its debug
// commands, registered with the OS layer's command table so that the debug shell calls them.
#include "platform/osapi/osapi.h"
#include "rps_player.h"
#include "rps_print.h"
#include "rps_recorder.h"
#include "rps_syncgrp.h"
#include "base/build_stamp.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <cstdlib>

namespace {
std::atomic<uint32_t> g_dwLevel{2};
std::atomic<uint32_t> g_dwSwitch{0};

bool Allowed(int nKind) {
    uint32_t l = g_dwLevel, s = g_dwSwitch;
    switch (nKind) {
        case RPS_LVL_FATAL:
        case RPS_LVL_ERR: return l <= 3 || (s & 0x3);
        case RPS_LVL_WARN:
        case RPS_LVL_INFO: return l <= 2 || (s & 0x2);
        default: return l <= 1 || (s & 0x1);
    }
}

void CmdVer(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    OsApi_Printf(1, 0, "Version: %s  Compile: %s %s\n", "rps 0.0.1 20100325", BuildStampDate(), BuildStampTime());
}

void CmdDbg(intptr_t nLevel, intptr_t nType, intptr_t, intptr_t, intptr_t, intptr_t) {
    rps_set_debug(uint32_t(nLevel), uint32_t(nType));
}

void CmdIni(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { rps_print_init_param(); }
void CmdPly(intptr_t nAll, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { rps_request_player_print(nAll != 0); }
void CmdBak(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { rps_request_backuper_print(); }
void CmdHelp(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    OsApi_Printf(1, 0, "%-*s: ", 13, "rpshelp");
    OsApi_Printf(1, 0, "help for %s\n", "rpstream");
}

// The help text of the service's commands, one line each.
const char* const g_aszHelpLines[] = {
    "  * rpsver        : Version and compile time.\n",
    "  * rpsini       : Module init param.\n",
    "  * rpsdbg       : Debug for type and level.\n",
    "  * rpstat       : Buffer status.\n",
    "  * rpsrec       : Status for all recorders.\n",
    "  * rpsply       : Status for all players.\n",
    "  * rpsplyprg    : Play progress for one specified player.\n",
    "  * rpsplyfrm    : Frame infomation(4-TS 2-PKT 1-READ) for one specified player. Param:(id:-1 for all "
    "recorder, type)\n",
    "  * rpsbak       : Status for all backupers.\n",
    "  * rpsbakprg    : Backup progress for one specified backupers.\n",
    "  * rpsbuf       : Stream I/O for one specified recorder's buffer. print read frames statistic info\n",
    "  * rpsbuf2      : Stream I/O for one specified/all(255) recorder's buffer.(print each packet)\n",
    "  * rpsbuf3      : Stream I/O for one specified recorder's buffer.(print out packet)\n",
    "  * rpsigr       : Ignore writing frame data to disk, when recorder is working.\n",
    "  * rpstcm       : Print time consume on getting frame and writting disk, when recording. Param:(id:-1 for "
    "all recorder)\n",
    "  * rpssem       : Semaphore related print for one specified recorder's buffer.\n",
    "  * rpssrc       : Print SSRC change.\n",
    "  * rpsref       : Refuse packets from Vavorazura for ONE recorder.\n",
    "  * rpsrefall    : Refuse packets from Vavorazura for ALL recorder.\n",
    "  * rpsrefshow   : Show REFUSE status.\n",
    "  * rpsftpdbg    : Download debugger command.\n",
    "  * rpslim       : Download speed control, KB/s. 0 unlimited and print\n",
    "  * rpsrtofreq   : Download RTO Adjust Frequency control\n",
    "  * rpsftpsnd    : Download server status.\n",
    "  * rpstch       : Try to write the error log file.\n",
    "  * rpsplycb     : print CB func spent time for one specified plyer.\n",
    "  * rpsbakspeed  : print backuper speed for one specified backuper.\n",
    "  * bptime       : changed bakup thread sleep interval.\n",
    "  * rpsseq       : print rtp pack seq and time which from vavorazura.\n",
    "  * rpsintell    : print rtp pack intell info which from vavorazura.\n",
    "  * rpsbakfile   : print frame info which will write to asf/mp4\n",
    "  * rpsbakfrm    : set bak frm nr per round, 0 print\n",
    "  * rpsflush     : print flush nr per round\n",
    "  * rpsbfuse     : print rtp buffer usage\n",
    "  * rpslostpacket: print lost packet info\n",
};

void CmdHlp(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    for (const char* line : g_aszHelpLines) OsApi_Printf(1, 0, "%s", line);
}
}  // namespace

void rps_set_debug(uint32_t dwLevel, uint32_t dwType) {
    g_dwLevel = dwLevel;
    if (dwType == 0)
        g_dwSwitch = 0;
    else if (dwType + 4 < 32)
        g_dwSwitch |= 1u << (dwType + 4);
}

uint32_t rps_switch_word() { return g_dwSwitch; }
bool rps_switch_toggle(uint32_t dwBit) { return ((g_dwSwitch.fetch_xor(dwBit) ^ dwBit) & dwBit) != 0; }
void rps_switch_set(uint32_t dwBit, bool bOn) {
    if (bOn)
        g_dwSwitch.fetch_or(dwBit);
    else
        g_dwSwitch.fetch_and(~dwBit);
}

bool rps_detail_on(uint32_t dwBit) { return g_dwLevel == 0 || (g_dwSwitch & dwBit); }

void rps_write_log(const char* szFormat, ...) {
    char szLine[8191];
    time_t now = time(nullptr);
    struct tm tm {};
    localtime_r(&now, &tm);
    const int n = snprintf(szLine, sizeof(szLine), "%d-%d-%d %2d:%2d:%2d ", tm.tm_year + 1900, tm.tm_mon + 1,
                           tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    va_list args;
    va_start(args, szFormat);
    const int m = vsnprintf(szLine + n, sizeof(szLine) - size_t(n), szFormat, args);
    va_end(args);
    if (m < 0 || n + m > 8190) return;
    OsApi_Printf(1, 0, "%s", szLine);
    const char* szDir = getenv("CORVANE_LOG_DIR");
    const std::string strPath = std::string(szDir && *szDir ? szDir : ".") + "/write.log";
    std::unique_ptr<FILE, int (*)(FILE*)> fp(fopen(strPath.c_str(), "a"), fclose);
    if (fp) fputs(szLine, fp.get());
}

void rps_set_print_level(int nLevel) { g_dwLevel = uint32_t(nLevel < 0 ? 0 : nLevel); }

namespace {
// The print routine's module mask: bit m - 1 lets module m print (module 1 is the service).
constexpr uint64_t kModuleMask = 1;
constexpr int kPrefixMode = 1;  // 1: the time; 2: also function and line; 3: also the level
constexpr uint32_t kOutConsole = 0x1, kOutErrorLog = 0x2;

void PrintOut(uint32_t dwModule, int nLevel, uint32_t dwOut, const char* szFunc, int nLine, const char* szFormat,
              va_list args) {
    static const char* const s_aszLvl[] = {"NONE", "DBG", "INFO", "WARN", "ERR", "FATAL"};
    if (dwModule == 0 ? nLevel < 3 : (dwModule > 64 || !((kModuleMask >> (dwModule - 1)) & 1))) return;
    if (!(dwOut & (kOutConsole | kOutErrorLog))) return;
    char szLine[8191];
    const time_t now = time(nullptr);
    struct tm tm {};
    localtime_r(&now, &tm);
    int n = snprintf(szLine, sizeof(szLine), "[%04d%02d%02d %02d:%02d:%02d]", tm.tm_year + 1900, tm.tm_mon + 1,
                     tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    if (kPrefixMode > 2)
        n += snprintf(szLine + n, sizeof(szLine) - size_t(n), "[%5s]", s_aszLvl[nLevel < 0 ? 0 : std::min(nLevel, 5)]);
    if (kPrefixMode > 1) {
        const size_t nName = strlen(szFunc);
        n += snprintf(szLine + n, sizeof(szLine) - size_t(n), "[%-*s:%4d]", 23, szFunc + (nName > 23 ? nName - 23 : 0),
                      nLine);
    }
    szLine[n++] = ' ';
    const int m = vsnprintf(szLine + n, sizeof(szLine) - size_t(n), szFormat, args);
    if (m <= 0) return;
    if (dwOut & kOutConsole) OsApi_Printf(1, 0, "%s", szLine);
}
}  // namespace

void rps_print(int nLevel, const char* szFunc, int nLine, const char* szFormat, ...) {
    if (!Allowed(nLevel)) return;
    // The service's levels are the routine's 1 (debug) to 5 (fatal); errors also go to
    // the error output.
    const int nOutLevel = nLevel + 1;
    va_list args;
    va_start(args, szFormat);
    PrintOut(1, nOutLevel, nLevel >= RPS_LVL_ERR ? kOutConsole | kOutErrorLog : kOutConsole, szFunc, nLine, szFormat,
             args);
    va_end(args);
}

namespace {
void CmdRec(intptr_t nAll, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { rps_request_recorder_print(nAll != 0); }
void CmdTcm(intptr_t nRec, intptr_t nThreshold, intptr_t, intptr_t, intptr_t, intptr_t) {
    rps_tcm_toggle(int32_t(nRec), uint32_t(nThreshold));
}
}  // namespace

void rps_register_commands() {
    OsApi_RegCommand("rpshelp", CmdHelp, "help for rpstream");
    OsApi_RegCommand("rpshlp", CmdHlp, "rpshlp: the service's commands, one line each");
    OsApi_RegCommand("rpsver", CmdVer, "version of the record/play service");
    OsApi_RegCommand("rpsini", CmdIni, "start-up parameters of the record/play service");
    OsApi_RegCommand("rpsdbg", CmdDbg, "rpsdbg(level, type): debug level and switches");
    OsApi_RegCommand("rpsply", CmdPly, "rpsply(all): status of the players");
    OsApi_RegCommand("rpsbak", CmdBak, "rpsbak: status of the backupers");
    OsApi_RegCommand("rpsrec", CmdRec, "rpsrec(all): status of the recorders");
    OsApi_RegCommand("rpstcm", CmdTcm, "rpstcm(recorder, ms): time spent taking and writing frames");
    rps_register_switch_commands();
}

void rps_print_player(const CRpsPlayer& p) {
    const TPlayParam& t = p.m_tPlayParam;
    uint32_t s = p.dwState;
    OsApi_Printf(1, 0, "Player %u: \n", p.dwID);
    OsApi_Printf(1, 0, "    chan:%u inst:%u span:%u-%u rate:%u grp:%d next prog:%u gran:%u ExcpNo:%u ExcpCnt:%u\n",
                 t.dwChannelID, t.byInstanceID, t.dwReqTimeBegin, t.dwReqTimeEnd, p.dwRate,
                 p.pGrp ? p.pGrp->nNumber : -1, p.m_dwNextProgCBTime, p.m_dwRealProgCBGran,
                 p.m_dwReadRawDataErrNo.load(), p.dwReadFails);
    OsApi_Printf(1, 0, "    record:%u-%u FrameSlotNum:%u Used:%u vw:0x%x vr:0x%x aw:0x%x ar:0x%x\n",
                 uint32_t(p.tRecord.dwStartTime), uint32_t(p.tRecord.dwStartTime + p.tRecord.recordLen),
                 uint32_t(RING_SLOTS), uint32_t(uint16_t(p.wWrite - p.wRead)), p.dwVideoW.load(), p.dwVideoR.load(),
                 p.dwAudioW.load(), p.dwAudioR.load());
    OsApi_Printf(1, 0, "   %s%s%s%s%s\n", (s & PLY_USED) ? " USED " : "", (s & PLY_START) ? " START " : "",
                 (s & PLY_PAUSE) ? " PAUSE " : "", (s & PLY_SINGLE) ? " SINGLE " : "",
                 (s & PLY_REACH_END) ? " REACH_END " : "");
}
