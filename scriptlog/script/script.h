// The script engine of libscriptlog.so: a small command language for scripts that a host
// runs and extends with commands of its own.
//   ScriptInit        creates the one engine: 0, or 2 when one exists already
//   ScriptRelease     stops the engine's tasks and destroys it
//   ScriptRun         runs a script text: 2 without engine, else the run's result
//   ScriptCmdRegister / ScriptCmdUnRegister   a host command by name: 0, 3 (taken / unknown), 2
//   ScriptHelp        prints the built-in help and returns it
#ifndef SCRIPTLOG_SCRIPT_SCRIPT_H
#define SCRIPTLOG_SCRIPT_SCRIPT_H

#include <stdint.h>

#if defined(SCRIPTLOG_BUILD)
#define SCRIPT_API __attribute__((visibility("default")))
#else
#define SCRIPT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// A host command: the parameters as texts (integers in decimal), the script's GRET (the
// handler may change it) and a zeroed 1,048,576-byte buffer whose text becomes GRETS. The
// return value becomes GRETCMD; it does not stop the script.
typedef int32_t (*ScriptCmdFunc)(int32_t nArgc, char** ppszArgv, int32_t* pnGRet, char* pszResult);

SCRIPT_API int32_t ScriptInit(void);
SCRIPT_API void ScriptRelease(void);
SCRIPT_API int32_t ScriptRun(const char* pszScript);
SCRIPT_API int32_t ScriptCmdRegister(const char* pszName, ScriptCmdFunc pfHandler);
SCRIPT_API int32_t ScriptCmdUnRegister(const char* pszName);
SCRIPT_API const char* ScriptHelp(void);

#ifdef __cplusplus
}
#endif

#endif  // SCRIPTLOG_SCRIPT_SCRIPT_H
