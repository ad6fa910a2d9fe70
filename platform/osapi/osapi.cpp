// Start-up, shut-down, printing and the command table of the small OS layer.
#include "platform/osapi/osapi.h"

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/osapi/osapi_internal.h"
#include "platform/osapi/osapi_timer.h"

namespace {

struct TCommand {
    char szName[32];
    char szHelp[200];
    TOsApiCmdFunc pfFunc;
};

constexpr size_t kMaxCommands = 256;
constexpr const char* kVersion = "osapi 1.0";
constexpr size_t kMaxModules = 20;
constexpr size_t kPrintBuf = 23000;

std::mutex g_lock;  // start state, modules, commands
std::atomic<bool> g_init{false};
std::vector<TCommand> g_commands;
std::vector<std::string> g_modules;
std::mutex g_printLock;

void HelpCmd(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { OsApi_help(); }

struct TModuleSearch {
    std::string want;
    bool found = false;
};

int FindModule(struct dl_phdr_info* info, size_t, void* data) {
    auto* s = static_cast<TModuleSearch*>(data);
    if (!info->dlpi_name || !info->dlpi_name[0]) return 0;
    const char* base = strrchr(info->dlpi_name, '/');
    base = base ? base + 1 : info->dlpi_name;
    if (s->want == base) {
        s->found = true;
        return 1;
    }
    return 0;
}

// "camsdk.dll" is looked for as itself and as "libcamsdk.so".
bool ModuleLoaded(const char* name) {
    std::string n = name;
    std::vector<std::string> candidates{n};
    if (n.size() > 4 && strcasecmp(n.c_str() + n.size() - 4, ".dll") == 0) {
        candidates.push_back("lib" + n.substr(0, n.size() - 4) + ".so");
    }
    for (const std::string& c : candidates) {
        TModuleSearch s{c};
        dl_iterate_phdr(FindModule, &s);
        if (s.found) return true;
    }
    return false;
}

}  // namespace

extern "C" {

int OsApi_Init(uint8_t /*byOpenShell*/, uint16_t wShellPort) {
    {
        std::lock_guard<std::mutex> lk(g_lock);
        if (g_init) {
            printf("OsApi has been intiated before!");
            return 0;
        }
        g_init = true;
    }
    OsApi_TimerInit(100);
    osapi::ShellStart(wShellPort);
    OsApi_Printf(1, 0, "OsApi: initial success!\n");
    osapi::TimerRegisterCommands();
    OsApi_RegCommand("help", HelpCmd, " - Display this help and exit");
    osapi::RegisterDebugCommands();
    return 1;
}

void OsApi_Quit() {
    {
        std::lock_guard<std::mutex> lk(g_lock);
        if (!g_init) return;
    }
    osapi::ShellStop();
    printf("call osp small timer end func\n");
    OsApi_TimerEnd();
    {
        std::lock_guard<std::mutex> lk(g_lock);
        g_commands.clear();
        g_modules.clear();
        g_init = false;
    }
    printf("OsApi: quit success!\n");
}

bool OsApi_IsInit() { return g_init; }

int IsOsApi_Initd() { return g_init ? 1 : 0; }

int OsApi_RegistModule(const char* szModule) {
    if (!szModule || !ModuleLoaded(szModule)) return 0;
    std::lock_guard<std::mutex> lk(g_lock);
    for (const std::string& m : g_modules) {
        if (m == szModule) return 1;
    }
    if (g_modules.size() >= kMaxModules) return 0;
    g_modules.emplace_back(szModule);
    return 1;
}

int OsApi_SetPrompt(const char* szPrompt) {
    if (!szPrompt || strlen(szPrompt) > 21) return 0;
    osapi::ShellSetPrompt(szPrompt);
    return 1;
}

int OsApi_Printf(int bScreen, int bFile, const char* szFormat, ...) {
    if (!szFormat) return 0;
    char buf[kPrintBuf];
    va_list ap;
    va_start(ap, szFormat);
    int n = vsnprintf(buf, sizeof buf, szFormat, ap);
    va_end(ap);
    if (!bScreen && !bFile) return n;
    if (n < 1 || n >= static_cast<int>(kPrintBuf)) return n;
    std::lock_guard<std::mutex> lk(g_printLock);
    fwrite(buf, 1, static_cast<size_t>(n), stdout);
    fflush(stdout);
    osapi::ShellSend(buf, static_cast<size_t>(n));
    return n;
}

int OsApi_RegCommand(const char* szName, TOsApiCmdFunc pfFunc, const char* szHelp) {
    std::lock_guard<std::mutex> lk(g_lock);
    const int nCount = static_cast<int>(g_commands.size());
    if (!szName || !pfFunc) return nCount;
    TCommand c{};
    snprintf(c.szName, sizeof c.szName, "%s", szName);
    for (const TCommand& have : g_commands) {
        if (have.pfFunc == pfFunc && strcmp(have.szName, c.szName) == 0) return nCount;
    }
    if (g_commands.size() >= kMaxCommands) return nCount;
    snprintf(c.szHelp, sizeof c.szHelp, "%s", szHelp ? szHelp : "");
    c.pfFunc = pfFunc;
    // A name registered again keeps its first function: the lookup stops at the first match.
    g_commands.push_back(c);
    return static_cast<int>(g_commands.size());
}

void OsApi_ver() { OsApi_Printf(1, 0, "OsApi version: %s  compile time: %s %s\n", kVersion, __DATE__, __TIME__); }

void OsApi_help() {
    std::vector<TCommand> cmds;
    {
        std::lock_guard<std::mutex> lk(g_lock);
        cmds = g_commands;
    }
    OsApi_Printf(1, 0, "OsApi version: %s, commands:\n", kVersion);
    for (const TCommand& c : cmds) {
        OsApi_Printf(1, 0, "Command: %s\n", c.szName);
        OsApi_Printf(1, 0, "Usage:\n  %s\n", c.szHelp);
    }
}

uint16_t OsApi_ShellPort() { return osapi::ShellPort(); }

void OsApi_CmdFuncEnable() {}
void OsApi_TaskSafe() {}
void OsApi_TaskUnsafe() {}

}  // extern "C"

namespace osapi {

// Finds a registered command; false when the name is not in the table.
bool FindCommand(const std::string& name, TOsApiCmdFunc* fn) {
    std::lock_guard<std::mutex> lk(g_lock);
    for (const TCommand& c : g_commands) {
        if (name == c.szName) {
            *fn = c.pfFunc;
            return true;
        }
    }
    return false;
}

}  // namespace osapi
