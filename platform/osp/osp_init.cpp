// Start-up and shut-down of the platform, and the application and instance shows.
#include <cstdio>
#include <cstring>

#include "platform/osp/osp_internal.h"

namespace osp {

std::atomic<u32> g_initd{0};
std::atomic<u32> g_quitting{0};
const char* const kVersion = "osp 5.0 linux";

namespace {
char g_moduleName[257] = "";

// The init lock and the reply machinery exist from program start.
struct PlatformObject {
    SEMHANDLE initLock = nullptr;
    PlatformObject() { OspSemBCreate(&initLock); }
};
PlatformObject& Platform() {
    static PlatformObject p;
    return p;
}

BOOL32 Fail(const char* text) {
    OspLog(1, "%s", text);
    OspLog(1, "Osp: initial fail\n");
    return 0;
}

// Tells every task to end and waits for them (2 s each, then they are terminated). Also
// undoes a start that failed after the tasks began, so a later OspInit can start again.
void StopTasks() {
    g_quitting = 1;
    WakePairClose();  // the post daemon wakes on the closed pair
    for (u16 id = 1; id <= MAX_APP_NUM; id++)
        if (AppGet(id))
            OspPostMsg(MAKEIID(id, 0), OSP_QUIT, nullptr, 0, 0, MAKEIID(0, CInstance::BY_ALIAS), 0, 0, 0, 2000);
    DispatchSysExit();
    LogSysStop();
    TeleClose();
    OspShellExit();
    TaskRegistryRemoveSelf();
    TaskRegistryWaitAll(2000);
}

// What stays after the tasks ended: nodes, sockets, locks, tables and the pools, last.
void ReleasePlatform() {
    // Nodes left over are closed by the post daemon on its way out; their entries reset.
    for (u32 id = 1; id <= NodeCount(); id++)
        if (NodeInUse(id)) NodeDelete(id, 4);
    NodeCloseAllSockets();
    SockCleanup();
    EventTablesFree();
    PoolsDestroy();
}
}  // namespace

SEMHANDLE InitLock() { return Platform().initLock; }
const char* ModuleName() { return g_moduleName; }

}  // namespace osp

using namespace osp;

extern "C" {

BOOL32 OspInit(BOOL32 shell, u16 telnetport, const char* modulename, u32 nodenum, u32 dispatchqueue) {
    SEMHANDLE lock = InitLock();
    OspSemTake(lock);
    if (g_initd) {
        OspLog(1, "Osp: Osp had been initiated before.\n");
        OspSemGive(lock);
        return 0;
    }
    if (!NodePoolAlloc(nodenum, dispatchqueue)) {
        OspSemGive(lock);
        OspLog(1, "node mem alloc fail, node num[%d]\n", nodenum);
        printf("node mem alloc fail, node num[%d]\n", nodenum);
        return 0;
    }
    DispatchQueueSize(dispatchqueue);
    if (modulename && strlen(modulename) > 256) {
        OspLog(1, "Osp: osp module name too long . The Max length is %d\n", 256);
        OspSemGive(lock);
        return 0;
    }
    snprintf(g_moduleName, sizeof g_moduleName, "%s", modulename ? modulename : "");
    g_quitting = 0;
    PoolsCreate();
    BOOL32 ok = 1;
    if (!LogSysInit()) {
        OspLog(1, "Osp: log system init failed.\n");
        ok = 0;
    } else if (!SockInit()) {
        OspLog(1, "Osp: socket init failed\n");
        ok = 0;
    } else if (!DispatchSysInit()) {
        OspLog(1, "Osp:DispatchSysInit system init failed.\n");
        ok = 0;
    } else if (!WakePairCreate()) {
        ok = Fail("");
    } else if (!TimerSysInit()) {
        OspLog(1, "Osp: create Timer task fail\n");
        ok = 0;
    } else if (!TeleDaemonStart(telnetport)) {
        ok = Fail("Osp: create task OspTeleDeamon fail\n");
    } else {
        if (shell) {
            OspTaskDelay(1000);
            OspShellStart();
        }
        if (!PostDaemonStart()) {
            ok = Fail("Osp: create  PostDaemon task fail\n");
        } else {
            if (shell) OspTaskDelay(1000);
            if (!NodePoolInit()) ok = Fail("Osp: node pool initialize fail\n");
        }
    }
    if (!ok) {
        // Undone in full, so a later OspInit starts from the same state as the first.
        StopTasks();
        ReleasePlatform();
        OspSemGive(lock);
        return 0;
    }
    RegisterPlatformEvents();
    ShellRegisterPlatformCommands();
    OspLog(1, "Osp: initial success!\n");
    g_initd = 1;
    OspSemGive(lock);
    return 1;
}

void OspQuit() {
    SEMHANDLE lock = InitLock();
    OspSemTake(lock);
    if (!g_initd) {
        OspSemGive(lock);
        return;
    }
    printf("Osp:  User quit Osp, please wait...\n");
    StopTasks();
    ReleasePlatform();
    printf("Osp: Osp quit success!\n");
    g_initd = 0;
    OspSemGive(lock);
}

BOOL32 IsOspInitd() {
    SEMHANDLE lock = InitLock();
    OspSemTake(lock);
    BOOL32 r = g_initd ? 1 : 0;
    OspSemGive(lock);
    return r;
}

void OspSetPriRealTime() {
    TaskRegistryForEach([](TASKHANDLE h, const char* name) {
        if (!h || !OspTaskHandleVerify(h)) return;
        if (strncmp(name, "OspLogTask", 10) == 0)
            OspTaskSetPriority(h, 200);
        else if (strncmp(name, "TimerTask", 9) == 0)
            OspTaskSetPriority(h, 40);
        else
            OspTaskSetPriority(h, 45);
    });
}

void OspAppShow() {
    OspPrintf(1, 0, "dwGloFailDispNode: %d ,dwGloFailPostNode: %d,dwGloFailPostApp: %d\n", g_gloFailDispNode.load(),
              g_gloFailPostNode.load(), g_gloFailPostApp.load());
    int listed = 0;
    for (u16 id = 1; id <= MAX_APP_NUM; id++) {
        CApp* a = AppGet(id);
        if (!a) continue;
        if (a->name)
            OspPrintf(1, 0, "app %d : \"%s\"", id, a->name);
        else
            OspPrintf(1, 0, "app %d :", id);
        OspPrintf(1, 0, "\n\tmaxWaiting = %d\n", a->maxWaiting);
        OspPrintf(1, 0, "\tmsgInCome = %d\n", a->msgInCome.load());
        OspPrintf(1, 0, "\tmsgProcessed = %d\n", a->msgProcessed.load());
        OspPrintf(1, 0, "\tmsgWaitingTop = %d\n", a->msgWaitingTop.load());
        OspPrintf(1, 0, "\tmsgdropped = %d\n", a->msgdropped.load());
        OspPrintf(1, 0, "\tbakmsg = %d\n", a->bakmsg);
        OspPrintf(1, 0, "\tscrnLogLevel = 0x%x\n", a->scrnLogLevel);
        OspPrintf(1, 0, "\tscrnTraceFlag = 0x%x\n\n", a->scrnTraceFlag);
        if (++listed % 33 == 0) OspTaskDelay(256);
    }
}

void OspInstShow(u16 appid) {
    if (appid < 1 || appid > MAX_APP_NUM) return;
    CApp* a = AppGet(appid);
    if (!a) {
        OspPrintf(1, 0, "this application is not exist!\n");
        return;
    }
    OspPrintf(1, 0, "application: %s\n", a->name ? a->name : "");
    u32 n = a->GetInstanceNumber();
    OspPrintf(1, 0, "Instance num in this application is : %d\n", n);
    u32 lines = 0;
    for (u32 i = 1; i <= n; i++) {
        CInstance* ins = a->GetInstance(static_cast<u16>(i));
        if (!ins || ins->CurState() == 0) continue;
        if (ins->GetAliasLen()) {
            char al[MAX_ALIAS_LEN + 1] = {};
            memcpy(al, ins->m_alias, ins->GetAliasLen());
            OspPrintf(1, 0, "App is: %d, instance: %d, alias: %s, instance state: %d\n", appid, i, al, ins->CurState());
        } else {
            OspPrintf(1, 0, "App is: %d, instance: %d, instance state: %d\n", appid, i, ins->CurState());
        }
        if (++lines % 257 == 0) OspTaskDelay(256);
    }
    for (u32 i = 1; i <= n; i++)
        if (CInstance* ins = a->GetInstance(static_cast<u16>(i))) ins->InstStateInfoShow(static_cast<u16>(i));
    a->CallBackInfoShow();
    a->InstInfoShow();
}

void OspInstShowAll() {
    OspPrintf(1, 0, "\n");
    OspPrintf(1, 0, "print instance info:\n");
    OspPrintf(1, 0, "--------------------------\n");
    for (u16 id = 1; id <= MAX_APP_NUM; id++) {
        if (!AppGet(id)) continue;
        OspPrintf(1, 0, "the app id is :  %d\n", id);
        OspInstShow(id);
        OspPrintf(1, 0, "\n\n");
    }
    OspPrintf(1, 0, "\n");
}

void OspInstDump(u16 appid, u16 insid, u32 param) {
    if (appid < 1 || appid > MAX_APP_NUM) return;
    CApp* a = AppGet(appid);
    if (!a) {
        OspPrintf(1, 0, "this application is not exist!\n");
        return;
    }
    u32 n = a->GetInstanceNumber();
    if (insid == 0 || insid == 0xffff) {
        for (u32 i = 1; i <= n; i++) {
            CInstance* ins = a->GetInstance(static_cast<u16>(i));
            if (ins && (insid == 0 || ins->CurState() != 0)) ins->InstanceDump(param);
        }
    } else if (insid == CInstance::DAEMON) {
        if (CInstance* d = a->GetInstance(CInstance::DAEMON)) d->DaemonInstanceDump(param);
    } else if (CInstance* ins = a->GetInstance(insid)) {
        ins->InstanceDump(param);
    }
}

void RegCommand() {}

}  // extern "C"
