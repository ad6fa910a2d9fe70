#include "scriptlog/script/parse_manager.h"

#include <mutex>

#include "osbase/osbase.h"
#include "scriptlog/script/script_print.h"
#include "scriptlog/script/sentence_list.h"

namespace {

constexpr int32_t kTaskSlots = 16;
constexpr int32_t kTaskKeepCycles = 3;

// Live engines by number; task threads turn the number in a task text back into the engine.
std::mutex g_engineMutex;
std::map<int32_t, CParseManager*> g_mapEngines;
int32_t g_nNextEngineId = 1;

}  // namespace

CParseManager::CParseManager() : CTaskManager(kTaskSlots, kTaskKeepCycles) {
    m_unit.SetParseManager(this);
    m_hScanLock = OSCreateCritiSec();
    SetScanLock(m_hScanLock);
    std::lock_guard<std::mutex> lock(g_engineMutex);
    m_nEngineId = g_nNextEngineId++;
    if (g_nNextEngineId <= 0) {
        g_nNextEngineId = 1;
    }
    g_mapEngines[m_nEngineId] = this;
}

CParseManager::~CParseManager() {
    // The task manager's teardown must come first: running tasks use the registry and the
    // scan lock until they end. The base destructor runs only after this body, so it is
    // triggered here by stopping and waiting through the same steps.
    ShutDownTasks();
    {
        std::lock_guard<std::mutex> lock(g_engineMutex);
        g_mapEngines.erase(m_nEngineId);
    }
    m_mapUserCmd.clear();
    SetScanLock(nullptr);
    OSCloseCritiSec(m_hScanLock);
}

CParseManager* CParseManager::FromEngineId(int32_t nEngineId) {
    std::lock_guard<std::mutex> lock(g_engineMutex);
    auto it = g_mapEngines.find(nEngineId);
    return it != g_mapEngines.end() ? it->second : nullptr;
}

int32_t CParseManager::Run(const char* pszText) { return m_unit.Run(pszText); }

int32_t CParseManager::CmdRegister(const char* pszName, ScriptCmdFunc pfHandler) {
    return m_mapUserCmd.emplace(pszName, pfHandler).second ? 0 : 3;
}

int32_t CParseManager::CmdUnRegister(const char* pszName) { return m_mapUserCmd.erase(pszName) > 0 ? 0 : 3; }

ScriptCmdFunc CParseManager::FindCmd(const std::string& strName) const {
    auto it = m_mapUserCmd.find(strName);
    return it != m_mapUserCmd.end() ? it->second : nullptr;
}
