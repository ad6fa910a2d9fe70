// The layer's own show functions as commands of its debug shell. A function that gives a
// number prints it the way the shell of the messaging platform prints a command's result.
#include <cstdint>

#include "platform/osapi/osapi.h"
#include "platform/osapi/osapi_internal.h"
#include "platform/osapi/osapi_task.h"

namespace osapi {

namespace {

using A = intptr_t;

#define SHELL_ARGS A, A, A, A, A, A

void PrintValue(long lValue) { OsApi_Printf(1, 0, "\nvalue=%ld\n", lValue); }

struct TShellCmd {
    const char* szName;
    TOsApiCmdFunc pfCmd;
    const char* szUsage;
};

const TShellCmd kCmds[] = {
    {"OsApi_ver", [](SHELL_ARGS) { OsApi_ver(); }, "version and compile time of the layer"},
    {"OsApi_help", [](SHELL_ARGS) { OsApi_help(); }, "every command of the shell with its usage"},
    {"IsOsApi_Initd", [](SHELL_ARGS) { PrintValue(IsOsApi_Initd()); }, "1 while the layer is started"},
    {"OsApi_PrintThreadInfo", [](SHELL_ARGS) { OsApi_PrintThreadInfo(); }, "the layer's table of named threads"},
    {"OsApi_TickGet", [](SHELL_ARGS) { PrintValue(long(OsApi_TickGet())); }, "milliseconds since the system started"},
    {"OsApi_ClkRateGet", [](SHELL_ARGS) { PrintValue(long(OsApi_ClkRateGet())); }, "ticks per second"},
};

#undef SHELL_ARGS

}  // namespace

void RegisterDebugCommands() {
    for (const TShellCmd& c : kCmds) OsApi_RegCommand(c.szName, c.pfCmd, c.szUsage);
}

}  // namespace osapi
