// "script" (run a script file, at once or as a task) and "waittask".
#include <string>

#include "scriptlog/script/cmd_table.h"
#include "scriptlog/script/file_access.h"
#include "scriptlog/script/parse_manager.h"
#include "scriptlog/script/script_print.h"
#include "scriptlog/script/script_unit.h"
#include "scriptlog/script/value_reader.h"

namespace {

// Reads a whole script file; false with the message printed when it cannot be opened or
// holds nothing. Script files are only read.
bool ReadScriptFile(const std::string& strName, std::string* pstrText, int32_t* pnResult) {
    FilePtr pFile = OpenScriptFile(strName, "r");
    if (!pFile) {
        ScriptPrint("script file not exit.\n");
        *pnResult = SCRIPT_ERR_MISSING;
        return false;
    }
    std::string strText = ReadWholeFile(pFile.get());
    // The text ends at its first NUL byte.
    strText.resize(std::char_traits<char>::length(strText.c_str()));
    if (strText.empty()) {
        ScriptPrint("script file read error.\n");
        *pnResult = SCRIPT_ERR_MISSING;
        return false;
    }
    *pstrText = std::move(strText);
    return true;
}

}  // namespace

int32_t ScriptFileCmd(CScriptUnit* pUser) {
    if (pUser->CurType() != TYPE_SCRIPT) {
        ScriptPrint("not a script cmd.\n");
        return SCRIPT_ERR_MISSING;
    }
    ++pUser->m_nCurWord;
    TScriptValue file;
    if (GetValue(pUser, &file) != 0 || file.bIsInt) {
        ScriptPrint("script cmd param err.\n");
        return SCRIPT_ERR_PARAM;
    }
    const TWord* pNext = pUser->CurWord();
    if (pNext == nullptr) {
        ScriptPrint("script cmd syntax err.\n");
        return SCRIPT_ERR_SYNTAX;
    }
    bool bTask = false;
    int32_t nTaskId = 0;
    if (pNext->GetType() != TYPE_SEMICOLON) {
        TScriptValue id;
        if (GetValue(pUser, &id) != 0 || !id.bIsInt) {
            ScriptPrint("script cmd syntax err.thread flag must be 1\n");
            return SCRIPT_ERR_PARAM;
        }
        if (pUser->CurType() != TYPE_SEMICOLON) {
            ScriptPrint("script cmd not end with semicolon.\n");
            return SCRIPT_ERR_SYNTAX;
        }
        bTask = true;
        nTaskId = id.nValue;
    }
    ++pUser->m_nCurWord;
    if (!bTask && pUser->m_nDepth + 1 > kMaxScriptDepth) {
        ScriptPrint("script cmd nests too deep.\n");
        return SCRIPT_ERR_PARAM;
    }
    std::string strText;
    int32_t nResult = SCRIPT_OK;
    if (!ReadScriptFile(file.strValue, &strText, &nResult)) {
        return nResult;
    }
    if (!bTask) {
        CScriptUnit child;
        child.AttachToParent(pUser);
        return child.Run(strText.c_str());
    }
    CParseManager* pEngine = pUser->m_pParseManager;
    if (pEngine == nullptr) {
        ScriptPrint("script cmd has no engine for a task.\n");
        return SCRIPT_ERR_MISSING;
    }
    // The task text carries the script in a CDATA section, which cannot hold its own end.
    if (strText.find("]]>") != std::string::npos) {
        ScriptPrint("script file cannot run as a task: it holds ]]>.\n");
        return SCRIPT_ERR_PARAM;
    }
    if (pEngine->GetTaskSche(nTaskId) != -1) {
        ScriptPrint("task id have exist.\n");
        return SCRIPT_ERR_MISSING;
    }
    std::string strTask =
        "<script manager=" + std::to_string(pEngine->EngineId()) + "><![CDATA[" + strText + "]]></script>";
    pEngine->AddTask(nTaskId, 0, std::move(strTask));
    return SCRIPT_OK;
}

int32_t WaitTaskCmd(CScriptUnit* pUser) {
    if (pUser->CurSentence() == nullptr) {
        ScriptPrint("not waittask cmd.\n");
        return SCRIPT_ERR_MISSING;
    }
    if (pUser->CurType() != TYPE_WAITTASK) {
        ScriptPrint("not a waittask cmd.\n");
        return SCRIPT_ERR_MISSING;
    }
    ++pUser->m_nCurWord;
    TScriptValue id;
    if (GetValue(pUser, &id) != 0 || !id.bIsInt) {
        ScriptPrint("waittask cmd param error.\n");
        return SCRIPT_ERR_PARAM;
    }
    if (pUser->CurType() != TYPE_SEMICOLON) {
        ScriptPrint("waittask cmd not end with semicolon.\n");
        return SCRIPT_ERR_SYNTAX;
    }
    ++pUser->m_nCurWord;
    // A task that waited for itself would never end.
    if (pUser->m_bInTask && id.nValue == pUser->m_nTaskId) {
        ScriptPrint("waittask cannot wait for its own task.\n");
        return SCRIPT_ERR_PARAM;
    }
    if (pUser->m_pParseManager != nullptr) {
        pUser->m_pParseManager->WaitTask(id.nValue, pUser->m_bInTask ? &pUser->m_nTaskId : nullptr, pUser->m_pCancel);
    }
    return SCRIPT_OK;
}
