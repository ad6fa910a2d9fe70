// The program's crash filter: on a failure nothing handles, a dump named after the build
// stamp and the local time is written into the program's folder.
#pragma once

#include "compat/dbghelp/dbghelp.h"

// 0 for the program, 1 when the client runs inside a host program.
extern int g_nHostedDump;

LONG TopLevelExceptionFilter(PEXCEPTION_POINTERS pointers);
void InstallCrashFilter();
