// Shared between the layer's start-up and its debug shell.
#ifndef PLATFORM_OSAPI_OSAPI_INTERNAL_H
#define PLATFORM_OSAPI_OSAPI_INTERNAL_H

#include <cstdint>
#include <string>

namespace osapi {
// Starts the shell's listener task; false when no account is set or no port could be opened.
bool ShellStart(uint16_t wantPort);
void ShellStop();
uint16_t ShellPort();
void ShellSend(const char* text, size_t len);
void ShellSetPrompt(const std::string& prompt);
// Runs one command line as the shell does (also used by tests).
void ShellRunLine(const char* line);
// Registers the timers' debug commands ("ostimerstate", "TimerStatus").
void TimerRegisterCommands();
// Registers the layer's own show functions ("OsApi_ver", "OsApi_help", ...).
void RegisterDebugCommands();
}  // namespace osapi

#endif
