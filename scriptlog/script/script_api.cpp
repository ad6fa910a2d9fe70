// The exported functions of the script engine.
#include <new>

#include "scriptlog/script/parse_manager.h"
#include "scriptlog/script/script.h"

namespace {

// The one engine. The host creates and destroys it while no other export runs.
CParseManager* g_pParseManager = nullptr;

}  // namespace

extern "C" {

SCRIPT_API int32_t ScriptInit(void) {
    if (g_pParseManager != nullptr) {
        return 2;
    }
    try {
        g_pParseManager = new CParseManager();
    } catch (const std::bad_alloc&) {
        g_pParseManager = nullptr;
        return 2;
    }
    // An engine whose task dispatcher did not start would queue tasks that never run.
    if (!g_pParseManager->TasksReady()) {
        delete g_pParseManager;
        g_pParseManager = nullptr;
        return 2;
    }
    return 0;
}

SCRIPT_API void ScriptRelease(void) {
    delete g_pParseManager;
    g_pParseManager = nullptr;
}

SCRIPT_API int32_t ScriptRun(const char* pszScript) {
    if (g_pParseManager == nullptr) {
        return 2;
    }
    try {
        return g_pParseManager->Run(pszScript);
    } catch (const std::bad_alloc&) {
        return SCRIPT_ERR_NOMEM;  // the text itself did not fit
    }
}

SCRIPT_API int32_t ScriptCmdRegister(const char* pszName, ScriptCmdFunc pfHandler) {
    if (g_pParseManager == nullptr) {
        return 2;
    }
    return pszName != nullptr ? g_pParseManager->CmdRegister(pszName, pfHandler) : 3;
}

SCRIPT_API int32_t ScriptCmdUnRegister(const char* pszName) {
    if (g_pParseManager == nullptr) {
        return 2;
    }
    return pszName != nullptr ? g_pParseManager->CmdUnRegister(pszName) : 3;
}

}  // extern "C"
