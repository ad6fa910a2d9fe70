// Library start-up and clean-up, the settings file, the process-wide switches and the sender
// and receiver tables.
#include "media/transport/medianet.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "media/transport/net_debug.h"
#include "media/transport/net_globals.h"
#include "media/transport/vxv_socket.h"
#include "base/build_stamp.h"

TMedianetGlobals g_tMn;
TMedianetSwitches g_tMnSwitch;
std::atomic<s32> g_nMedianetDebug{0};
std::atomic<u16> g_wMedianetDebugPort{0};
u32 g_dw4KFrameNum = 0;

const char g_achMedianetVersion[] = "corvane medianet 1.0";

namespace {
std::string g_strConfigPath;

// Start-up and clean-up run whole under this lock: two threads starting the library at once
// would otherwise both find it stopped and both start its tasks and sockets.
std::mutex g_startLock;

s32 g_nSndCount = 0;
CVxvMediaSnd* g_apSnd[MAX_SND_OBJ_NUM];
s32 g_nRcvCount = 0;
CVxvMediaRcv* g_apRcv[MAX_RCV_OBJ_NUM];

std::string ConfigPath() {
    if (!g_strConfigPath.empty()) return g_strConfigPath;
    char exe[PATH_MAX] = {};
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
    size_t slash = path.find_last_of('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "NetDebugCfg.ini";
}

void ReadSettings() {
    std::string p = ConfigPath();
    const char* f = p.c_str();
    s32 v = 0;
    if (mnos::IniGetInt(f, "SocketMode", "UseRawSocket", 0, &v)) g_tMnSwitch.bRawSend = v != 0;
    char text[256] = {};
    if (mnos::IniGetString(f, "TosInfo", "TosType", nullptr, text, sizeof text)) {
        s32 type = atoi(text);
        g_tMnSwitch.byTosType = static_cast<u8>(type);
        if (type == 1 || type == 2) {
            if (mnos::IniGetString(f, "TosInfo", "TosAudValue", nullptr, text, sizeof text))
                g_tMnSwitch.byTosAudio = static_cast<u8>(atoi(text) & 0xFF);
            if (mnos::IniGetString(f, "TosInfo", "TosVidValue", nullptr, text, sizeof text))
                g_tMnSwitch.byTosVideo = static_cast<u8>(atoi(text) & 0xFF);
            if (mnos::IniGetString(f, "TosInfo", "TosDataValue", nullptr, text, sizeof text))
                g_tMnSwitch.byTosData = static_cast<u8>(atoi(text) & 0xFF);
        }
        mnos::Print(
            "\n [GetTosInfoFromIni] OK- Set New IP DSCP Field One Byte AudTOS.%d AudTOS.%d AudTOS.%d nType.%d \n",
            g_tMnSwitch.byTosAudio, g_tMnSwitch.byTosVideo, g_tMnSwitch.byTosData, type);
    }
    if (mnos::IniGetString(f, "AdditionMulticastInfo", "IfAddress", nullptr, text, sizeof text))
        g_tMnSwitch.dwAddMcastIf = inet_addr(text);
    if (mnos::IniGetInt(f, "RTPPROCESS", "FrameRelyMode", 0, &v)) SetMarkRelyMode(v);
    if (mnos::IniGetInt(f, "RTPPROCESS", "ForceH263Plus", 0, &v)) SetForceH263Plus(v);
    if (mnos::IniGetInt(f, "RTCP", "TaskStart", 0, &v)) g_tMnSwitch.bRtcpTaskOn = v != 0;
    if (mnos::IniGetInt(f, "SENDRATIO", "Less1M", 300, &v) && v >= 1 && v <= 9999) g_tMnSwitch.nLess1M = v;
    if (mnos::IniGetInt(f, "SENDRATIO", "More1M", 200, &v) && v >= 1 && v <= 9999) g_tMnSwitch.nMore1M = v;
}

bool CreateSem(mnos::Sem* sem, const char* name) {
    if (*sem) mnos::SemDelete(*sem);
    *sem = nullptr;
    if (mnos::SemBCreate(sem)) return true;
    mnos::Print("\n VxvSocketStartup OspSemBCreate %s Error  \n", name);
    return false;
}

void DeleteSems() {
    mnos::Sem* sems[] = {&g_tMn.hTaskExitSem, &g_tMn.hCtlMsgSem, &g_tMn.hMediaRcvSem, &g_tMn.hMediaSndSem,
                         &g_tMn.hSndSockSem,  &g_tMn.hRandomSem, &g_tMn.hRawSocketSem};
    for (auto* s : sems) {
        mnos::SemDelete(*s);
        *s = nullptr;
    }
}

template <class T>
void Unregister(T** table, s32& count, T* obj) {
    s32 n = 0;
    for (s32 i = 0; i < count; ++i)
        if (table[i] != obj) table[n++] = table[i];
    count = n;
}
}  // namespace

u32 MedianetRandom() {
    if (g_tMn.hRandomSem) mnos::SemTake(g_tMn.hRandomSem);
    if (g_tMn.dwRandomSeed == 0) {
        g_tMn.dwRandomSeed = mnos::TickMs();
        srand(g_tMn.dwRandomSeed);
    }
    ++g_tMn.dwRandomSeed;
    u32 v = static_cast<u32>(rand() & 0x7FFF);
    if (g_tMn.hRandomSem) mnos::SemGive(g_tMn.hRandomSem);
    return v;
}

void MedianetRtcpReportPass() {
    if (g_tMn.hMediaSndSem) {
        mnos::SemTake(g_tMn.hMediaSndSem);
        for (s32 i = 0; i < g_nSndCount; ++i) g_apSnd[i]->SendRtcpReport();
        mnos::SemGive(g_tMn.hMediaSndSem);
    }
    if (g_tMn.hMediaRcvSem) {
        mnos::SemTake(g_tMn.hMediaRcvSem);
        for (s32 i = 0; i < g_nRcvCount; ++i) g_apRcv[i]->SendRtcpReport();
        mnos::SemGive(g_tMn.hMediaRcvSem);
    }
}

void MedianetRegisterCommands();

void MedianetSetConfigPath(const char* pchPath) { g_strConfigPath = pchPath ? pchPath : ""; }

extern "C" {

u16 VxvSocketStartup() {
    std::lock_guard<std::mutex> g(g_startLock);
    if (g_tMn.nRefCount.load() > 0) {
        ++g_tMn.nRefCount;
        return 0;
    }
    ReadSettings();
    g_nSndCount = 0;
    g_nRcvCount = 0;
    g_tMn.nRcvSockCount = 0;
    g_tMn.nSndSockCount = 0;
    if (!mnos::SockInit()) {
        mnos::Print("\n VxvSocketStartup SockInit Error \n");
        return ERROR_WSA_STARTUP;
    }
    if (!CreateSem(&g_tMn.hTaskExitSem, "g_hSem") || !CreateSem(&g_tMn.hCtlMsgSem, "g_hCreateDelSem") ||
        !CreateSem(&g_tMn.hMediaRcvSem, "g_hMediaRcvSem") || !CreateSem(&g_tMn.hMediaSndSem, "g_hMediaSndSem") ||
        !CreateSem(&g_tMn.hSndSockSem, "g_hSndSockSem") || !CreateSem(&g_tMn.hRandomSem, "g_hGetTimeStampSem") ||
        !CreateSem(&g_tMn.hRawSocketSem, "g_hRawSocketSem")) {
        DeleteSems();
        return ERROR_CREATE_SEMAPORE;
    }
    g_tMn.dwRandomSeed = mnos::TickMs();
    srand(g_tMn.dwRandomSeed);
    u16 rc = OpenControlSocket();
    if (rc) {
        DeleteSems();
        return rc;
    }
    g_tMn.bExitRcvTask = false;
    g_tMn.bExitRtcpTask = false;
    g_tMn.hRcvTask = mnos::TaskCreate(&RcvDataTaskProc, "tRcvDataTask", 60, 512 * 1024, nullptr);
    if (!g_tMn.hRcvTask) {
        mnos::Print("\n VxvSocketStartup OspTaskCreate tRcvDataTask Error  \n");
        CloseControlSocket();
        DeleteSems();
        return ERROR_CREATE_THREAD;
    }
    g_tMn.bRtcpTaskRunning = true;
    g_tMn.hRtcpTask = mnos::TaskCreate(&SndRtcpTaskProc, "tSndRtcpTask", 120, 512 * 1024, nullptr);
    if (!g_tMn.hRtcpTask) {
        mnos::Print("\n VxvSocketStartup OspTaskCreate tSndRtcpTask Error  \n");
        g_tMn.bRtcpTaskRunning = false;
        g_tMn.bExitRcvTask = true;
        mnos::TaskRelease(g_tMn.hRcvTask);
        g_tMn.hRcvTask = nullptr;
        CloseControlSocket();
        DeleteSems();
        return ERROR_RTCP_SET_TIMER;
    }
    g_tMn.nRefCount = 1;
    MedianetRegisterCommands();
    return 0;
}

u16 VxvSocketCleanup() {
    std::lock_guard<std::mutex> g(g_startLock);
    if (g_tMn.nRefCount.load() <= 0) return 0;
    if (--g_tMn.nRefCount > 0) return 0;
    g_tMn.bExitRtcpTask = true;
    g_tMn.bExitRcvTask = true;
    for (int i = 0; i < 50 && g_tMn.bRtcpTaskRunning.load(); ++i) mnos::SleepMs(100);
    mnos::TaskRelease(g_tMn.hRtcpTask);
    g_tMn.hRtcpTask = nullptr;
    if (g_tMn.hRcvTask) {
        SendCtlMsg(4, nullptr);
        if (!mnos::SemTakeByTime(g_tMn.hTaskExitSem, 5000)) mnos::Print("OspSemTakeByTime timeout Terminate!\n");
        // The task sees its exit flag within one select period; wait for its end.
        mnos::TaskRelease(g_tMn.hRcvTask);
        g_tMn.hRcvTask = nullptr;
    }
    DeleteSems();
    CloseControlSocket();
    if (g_tMn.hRawSocket >= 0) close(g_tMn.hRawSocket);
    g_tMn.hRawSocket = -1;
    g_tMn.nRcvSockCount = 0;
    g_tMn.nSndSockCount = 0;
    g_nSndCount = 0;
    g_nRcvCount = 0;
    return 0;
}

void VxvGetMedianetVer(char** ppchVer) {
    static char text[256];
    snprintf(text, sizeof text, " vxvmedianet version: %s, compile time:%s, date:%s\n", g_achMedianetVersion,
             BuildStampTime(), BuildStampDate());
    if (ppchVer) *ppchVer = text;
}

s32 vxvSetMediaTOS(s32 nTOS, s32 nType) {
    u8 v = static_cast<u8>(nTOS);
    switch (nType) {
        case 0: g_tMnSwitch.byTosAudio = g_tMnSwitch.byTosVideo = g_tMnSwitch.byTosData = v; break;
        case 1: g_tMnSwitch.byTosAudio = v; break;
        case 2: g_tMnSwitch.byTosVideo = v; break;
        case 3: g_tMnSwitch.byTosData = v; break;
        default: return -1;
    }
    g_tMnSwitch.bRawSend = g_tMnSwitch.byTosAudio || g_tMnSwitch.byTosVideo || g_tMnSwitch.byTosData;
    mnos::Print("\n Set New IP DSCP Field One Byte nTOS.%d nType.%d \n", nTOS, nType);
    return nTOS;
}

s32 vxvGetMediaTOS(s32 nType) {
    switch (nType) {
        case 0:
            return (g_tMnSwitch.byTosAudio == g_tMnSwitch.byTosVideo && g_tMnSwitch.byTosVideo == g_tMnSwitch.byTosData)
                       ? g_tMnSwitch.byTosAudio
                       : -1;
        case 1: return g_tMnSwitch.byTosAudio;
        case 2: return g_tMnSwitch.byTosVideo;
        case 3: return g_tMnSwitch.byTosData;
        default: return -1;
    }
}

s32 SetMarkRelyMode(s32 nMode) {
    if (nMode > 2) return -1;
    mnos::Print("set g_nFrameRelyMode from %d to %d\n", g_tMnSwitch.nFrameRelyMode, nMode);
    g_tMnSwitch.nFrameRelyMode = nMode;
    return nMode;
}

s32 SetForceH263Plus(s32 bForce) {
    mnos::Print("set g_bForceH263Plus from %d to %d\n", g_tMnSwitch.bForceH263Plus, bForce);
    g_tMnSwitch.bForceH263Plus = bForce != 0;
    return g_tMnSwitch.bForceH263Plus;
}

void pdinfo(s32 nLevel, u16 wPort) {
    g_nMedianetDebug = nLevel;
    g_wMedianetDebugPort = wPort;
}
void rsopen(BOOL32 bRcvCallback, BOOL32 bSelfSnd) {
    g_tMnSwitch.bFrameDelivery = bRcvCallback;
    g_tMnSwitch.bSelfTestSend = bSelfSnd;
}
void setrepeatsend(BOOL32 bRepeat) { g_tMnSwitch.bRepeatSend = bRepeat; }
void setdiscardspan(s32 nSpan) { g_tMnSwitch.nSndDiscardSpan = nSpan; }
void setrcvdiscardspan(s32 nSpan) { g_tMnSwitch.nRcvDiscardSpan = nSpan; }
void setsleepbyte(s32 nBytes) { g_tMnSwitch.nSleepBytes = nBytes; }
void seth263dsend(s32 nSend) { g_tMnSwitch.nH263DSend = nSend; }
void setrawsend(BOOL32 bRaw) {
    g_tMnSwitch.bRawSend = bRaw != 0;
    mnos::Print("\n Set Use Raw Socket Send Flag=%d \n", bRaw);
}
void setUseRawSend(BOOL32 bRaw) {
    g_tMnSwitch.bRawSend = bRaw != 0;
    mnos::Print("Set UseRawSend Value=%d \n", bRaw);
}
void setttl(u8 byTtl) {
    g_tMnSwitch.byTtl = byTtl;
    mnos::Print("\n Set New IP TTL Field One Byte ttl=%d \n", byTtl);
}
void setchecksum(u8 byChecksum) {
    g_tMnSwitch.byChecksum = byChecksum;
    mnos::Print("\n Set New checksum Value=%d \n", byChecksum);
}
}  // extern "C"

// ---- tables of the API objects --------------------------------------------------------------

void MedianetTableLock(bool bSnd) {
    mnos::Sem sem = bSnd ? g_tMn.hMediaSndSem : g_tMn.hMediaRcvSem;
    if (sem) mnos::SemTake(sem);
}

void MedianetTableUnlock(bool bSnd) {
    mnos::Sem sem = bSnd ? g_tMn.hMediaSndSem : g_tMn.hMediaRcvSem;
    if (sem) mnos::SemGive(sem);
}

void MedianetTableAdd(CVxvMediaSnd* p) {
    if (!g_tMn.hMediaSndSem) return;
    bool present = false;
    for (s32 i = 0; i < g_nSndCount; ++i) present = present || g_apSnd[i] == p;
    if (!present && g_nSndCount < static_cast<s32>(MAX_SND_OBJ_NUM)) g_apSnd[g_nSndCount++] = p;
}

void MedianetTableAdd(CVxvMediaRcv* p) {
    if (!g_tMn.hMediaRcvSem) return;
    bool present = false;
    for (s32 i = 0; i < g_nRcvCount; ++i) present = present || g_apRcv[i] == p;
    if (!present && g_nRcvCount < static_cast<s32>(MAX_RCV_OBJ_NUM)) g_apRcv[g_nRcvCount++] = p;
}

void MedianetTableRemove(CVxvMediaSnd* p) { Unregister(g_apSnd, g_nSndCount, p); }
s32 MedianetSndCount() { return g_nSndCount; }
s32 MedianetRcvCount() { return g_nRcvCount; }
CVxvMediaSnd* MedianetSndAt(s32 i) { return i >= 0 && i < g_nSndCount ? g_apSnd[i] : nullptr; }
CVxvMediaRcv* MedianetRcvAt(s32 i) { return i >= 0 && i < g_nRcvCount ? g_apRcv[i] : nullptr; }
void MedianetTableRemove(CVxvMediaRcv* p) { Unregister(g_apRcv, g_nRcvCount, p); }
