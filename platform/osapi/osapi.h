// OsApi: the small OS layer that the record data engine and the camera SDK start once per
// process. It prints to the screen and to a telnet debug shell and keeps the shell's table of
// debug commands.
//
// Safe form of the shell: it listens on 127.0.0.1 only, has no built-in account (user name and
// password come from CORVANE_OSAPI_TELNET_USER and CORVANE_OSAPI_TELNET_PASSWORD; without both
// it does not listen), and a command line calls only a command registered with
// OsApi_RegCommand, never an arbitrary exported symbol.
#ifndef PLATFORM_OSAPI_OSAPI_H
#define PLATFORM_OSAPI_OSAPI_H

#include <cstdint>

// A debug command: called with up to six numbers typed after its name (0 for those missing).
typedef void (*TOsApiCmdFunc)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);

// Exported from the libraries that carry the layer, so their debug shells and other modules
// of the process can reach it.
#define OSAPI_API __attribute__((visibility("default")))

extern "C" {
// Starts the layer: the debug shell on the given TCP port, or the first free one from 2500
// to 7999. The console flag has no meaning here (no console window is opened). 1 on success,
// 0 when already started.
OSAPI_API int OsApi_Init(uint8_t byOpenShell, uint16_t wShellPort);
// Ends the shell and the layer; prints "OsApi: quit success!\n".
OSAPI_API void OsApi_Quit();
OSAPI_API bool OsApi_IsInit();
// The same flag as a number: 1 while the layer is started, else 0.
OSAPI_API int IsOsApi_Initd();
// Remembers a loaded module by its file name (at most 20); 1, or 0 when it is not loaded or
// all places are taken. A Windows-style name "x.dll" also finds "libx.so".
OSAPI_API int OsApi_RegistModule(const char* szModule);
// The shell's prompt; 0 for a missing text or one longer than 21 characters.
OSAPI_API int OsApi_SetPrompt(const char* szPrompt);
// Formats into a 23,000-byte buffer and prints to the screen and the shell when a flag is set
// and the text has 1 to 22,999 characters.
OSAPI_API int OsApi_Printf(int bScreen, int bFile, const char* szFormat, ...) __attribute__((format(printf, 3, 4)));
// Appends a command (table of at most 256); the new count, or the count unchanged when full.
// A name registered again with another function is kept in the table but never found: the
// first one wins. The same name and function again add nothing, so a module that registers
// its commands at each of its start-ups holds one place per command.
OSAPI_API int OsApi_RegCommand(const char* szName, TOsApiCmdFunc pfFunc, const char* szHelp);
// Prints the layer's version with its build date and time.
OSAPI_API void OsApi_ver();
// Prints the version, then each command's name and usage.
OSAPI_API void OsApi_help();
// The port the shell listens on, 0 when it does not listen.
OSAPI_API uint16_t OsApi_ShellPort();
OSAPI_API void OsApi_CmdFuncEnable();
// Kept for callers of the layer; they do nothing here.
OSAPI_API void OsApi_TaskSafe();
OSAPI_API void OsApi_TaskUnsafe();
}

#endif
