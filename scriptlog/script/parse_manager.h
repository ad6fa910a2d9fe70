// CParseManager: the one script engine behind the exported functions. It is the task
// manager of the scripts started as tasks, holds the unit in which ScriptRun runs scripts,
// and owns the registry of the host's commands.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "scriptlog/script/script.h"
#include "scriptlog/script/script_unit.h"
#include "scriptlog/script/task_manager.h"

class CParseManager : public CTaskManager {
public:
    CParseManager();
    ~CParseManager();

    int32_t Run(const char* pszText);
    int32_t CmdRegister(const char* pszName, ScriptCmdFunc pfHandler);
    int32_t CmdUnRegister(const char* pszName);
    ScriptCmdFunc FindCmd(const std::string& strName) const;

    // The number that names this engine in the texts of its tasks.
    int32_t EngineId() const { return m_nEngineId; }
    // The live engine with that number, or null.
    static CParseManager* FromEngineId(int32_t nEngineId);

private:
    CScriptUnit m_unit;
    std::map<std::string, ScriptCmdFunc> m_mapUserCmd;
    int32_t m_nEngineId;
    void* m_hScanLock = nullptr;
};
