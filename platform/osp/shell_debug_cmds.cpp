// The platform's own log, trace, node and shell set-up functions as shell commands.
//
// A parameter that takes a text accepts only a word the shell passed as a text (a quoted or
// non-numeric word) or 0 for none: a number is never read as an address.
#include <cstdint>

#include "platform/osp/osp_internal.h"

namespace osp {

namespace {

using A = intptr_t;

#define SHELL_ARGS \
    [[maybe_unused]] A a, [[maybe_unused]] A b, [[maybe_unused]] A c, [[maybe_unused]] A d, A, A, A, A, A, A

// Text parameter k of the running command: true with the text (or null for 0), false after
// the refusal is printed.
bool TextArg(int k, A v, const char* pchCmd, const char** ppchOut) {
    *ppchOut = nullptr;
    if (v == 0) return true;
    const char* pchText = ShellTextArg(k);
    if (pchText == nullptr || reinterpret_cast<const char*>(v) != pchText) {
        OspPrintf(1, 0, "Osp: argument %d of %s must be a text.\n", k + 1, pchCmd);
        return false;
    }
    *ppchOut = pchText;
    return true;
}

struct TShellCmd {
    const char* pchName;
    TOspCmdFunc pfCmd;
    const char* pchUsage;
};

const TShellCmd kCmds[] = {
    {"OspAppEchoTest",
     [](SHELL_ARGS) -> A {
         OspAppEchoTest(static_cast<u16>(a));
         return 0;
     },
     "post the echo test to an app: (appid)"},
    {"OspEventDescShow",
     [](SHELL_ARGS) -> A {
         OspEventDescShow(static_cast<u16>(a));
         return 0;
     },
     "show the name of an event: (event)"},
    {"OspSetScrnLogLevel",
     [](SHELL_ARGS) -> A {
         OspSetScrnLogLevel(static_cast<u16>(a), static_cast<u8>(b));
         return 0;
     },
     "set the screen log level, global for app 0: (appid, level)"},
    {"OspSetFileLogLevel",
     [](SHELL_ARGS) -> A {
         OspSetFileLogLevel(static_cast<u16>(a), static_cast<u8>(b));
         return 0;
     },
     "set the file log level, global for app 0: (appid, level)"},
    {"OspSetScrnTrcFlag",
     [](SHELL_ARGS) -> A {
         OspSetScrnTrcFlag(static_cast<u16>(a), static_cast<u16>(b));
         return 0;
     },
     "set the screen trace flags, global for app 0: (appid, flags)"},
    {"OspSetFileTrcFlag",
     [](SHELL_ARGS) -> A {
         OspSetFileTrcFlag(static_cast<u16>(a), static_cast<u16>(b));
         return 0;
     },
     "set the file trace flags, global for app 0: (appid, flags)"},
    {"OspSetCallBackRecFlag",
     [](SHELL_ARGS) -> A {
         OspSetCallBackRecFlag(static_cast<u16>(a), static_cast<u32>(b));
         return 0;
     },
     "set an app's callback record flag: (appid, flag)"},
    {"OspOpenLogFile",
     [](SHELL_ARGS) -> A {
         const char* pchName = nullptr;
         if (!TextArg(0, a, "OspOpenLogFile", &pchName)) return 0;
         return OspOpenLogFile(pchName, static_cast<u32>(b), static_cast<u32>(c));
     },
     "open the log file in the folder log: (\"name\", size kB, files)"},
    {"OspOpenLogFileEx",
     [](SHELL_ARGS) -> A {
         const char* pchName = nullptr;
         const char* pchDir = nullptr;
         if (!TextArg(0, a, "OspOpenLogFileEx", &pchName) || !TextArg(1, b, "OspOpenLogFileEx", &pchDir)) return 0;
         return OspOpenLogFileEx(pchName, pchDir, static_cast<u32>(c), static_cast<u32>(d));
     },
     "open the log file in a folder: (\"name\", \"folder\", size kB, files)"},
    {"OspCloseLogFile", [](SHELL_ARGS) -> A { return OspCloseLogFile(); }, "close the log file"},
    {"OspCat",
     [](SHELL_ARGS) -> A {
         const char* pchPath = nullptr;
         if (TextArg(0, a, "OspCat", &pchPath)) OspCat(pchPath);
         return 0;
     },
     "print a text file: (\"path\")"},
    {"OspEnableNodeCheck",
     [](SHELL_ARGS) -> A {
         OspEnableNodeCheck(static_cast<u32>(a));
         return 0;
     },
     "check a node's connection again: (node)"},
    {"OspDisableNodeCheck",
     [](SHELL_ARGS) -> A {
         OspDisableNodeCheck(static_cast<u32>(a));
         return 0;
     },
     "stop checking a node's connection: (node)"},
    {"OspSetHBParam",
     [](SHELL_ARGS) -> A { return OspSetHBParam(static_cast<u32>(a), static_cast<u16>(b), static_cast<u8>(c)); },
     "set a node's heartbeat: (node, interval, count)"},
    {"OspDisconnectTcpNode", [](SHELL_ARGS) -> A { return OspDisconnectTcpNode(static_cast<u32>(a)); },
     "disconnect a node: (node)"},
    {"OspSetAppPriority", [](SHELL_ARGS) -> A { return OspSetAppPriority(static_cast<u16>(a), static_cast<u8>(b)); },
     "set an app's task priority: (appid, priority)"},
    {"OspSetPriRealTime",
     [](SHELL_ARGS) -> A {
         OspSetPriRealTime();
         return 0;
     },
     "raise the platform's tasks to real-time priorities"},
    {"OspTelAuthor",
     [](SHELL_ARGS) -> A {
         const char* pchUser = nullptr;
         const char* pchPassword = nullptr;
         if (TextArg(0, a, "OspTelAuthor", &pchUser) && TextArg(1, b, "OspTelAuthor", &pchPassword))
             OspTelAuthor(pchUser, pchPassword);
         return 0;
     },
     "set the shell account: (\"user\", \"password\")"},
    {"OspSetPrompt",
     [](SHELL_ARGS) -> A {
         const char* pchPrompt = nullptr;
         if (!TextArg(0, a, "OspSetPrompt", &pchPrompt)) return 0;
         return OspSetPrompt(pchPrompt);
     },
     "set the shell prompt: (\"text\")"},
    {"OspCmdFuncEnable",
     [](SHELL_ARGS) -> A {
         OspCmdFuncEnable();
         return 0;
     },
     "run the platform's command set once (empties the shell account)"},
};

#undef SHELL_ARGS

}  // namespace

void ShellRegisterDebugCommands() {
    for (const TShellCmd& c : kCmds) OspRegCommand(c.pchName, c.pfCmd, c.pchUsage);
}

}  // namespace osp
