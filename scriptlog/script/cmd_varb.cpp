// "int", "string", "delvarb", "export", "cancelenv" and "ifdef".
#include <string>

#include "scriptlog/script/cmd_table.h"
#include "scriptlog/script/script_print.h"
#include "scriptlog/script/script_unit.h"

namespace {

// Checks the sentence and the keyword, steps over the keyword and hands back the name word.
// A missing sentence prints pszNoSentence, a wrong keyword pszNotCmd, a missing name pszParam.
int32_t ReadName(CScriptUnit* pUser, int32_t nKeyword, const char* pszNoSentence, const char* pszNotCmd,
                 const char* pszParam, std::string* pstrName) {
    if (pUser->CurSentence() == nullptr) {
        ScriptPrint("%s", pszNoSentence);
        return SCRIPT_ERR_MISSING;
    }
    if (pUser->CurType() != nKeyword) {
        ScriptPrint("%s", pszNotCmd);
        return SCRIPT_ERR_MISSING;
    }
    ++pUser->m_nCurWord;
    const TWord* pName = pUser->CurWord();
    if (pName == nullptr || pName->GetType() != TYPE_NAME) {
        ScriptPrint("%s", pszParam);
        return SCRIPT_ERR_PARAM;
    }
    *pstrName = pName->GetText();
    return SCRIPT_OK;
}

// Steps over the name and then over the ";" that must follow it.
int32_t NameThenSemicolon(CScriptUnit* pUser, const char* pszSyntax) {
    ++pUser->m_nCurWord;
    if (pUser->CurType() != TYPE_SEMICOLON) {
        ScriptPrint("%s", pszSyntax);
        return SCRIPT_ERR_SYNTAX;
    }
    ++pUser->m_nCurWord;
    return SCRIPT_OK;
}

int32_t Declare(CScriptUnit* pUser, int32_t nKeyword, int32_t nKind, const char* pszNotCmd, const char* pszParam) {
    std::string strName;
    int32_t nResult = ReadName(pUser, nKeyword, pszNotCmd, pszNotCmd, pszParam, &strName);
    if (nResult != 0) {
        return nResult;
    }
    if (pUser->DefineVarb(strName, nKind, false) == 0) {
        ScriptPrint("varb define error.\n");
        return SCRIPT_ERR_DEFINE;
    }
    return NameThenSemicolon(pUser, "sentence is not end of semicolon.\n");
}

}  // namespace

int32_t IntCmd(CScriptUnit* pUser) {
    return Declare(pUser, TYPE_INT, VARB_INT, "invalid int cmd.\n", "int cmd param err.\n");
}

int32_t StringCmd(CScriptUnit* pUser) {
    return Declare(pUser, TYPE_STRING, VARB_STRING, "invalid string cmd.\n", "string cmd param err.\n");
}

int32_t DeleteVarbCmd(CScriptUnit* pUser) {
    std::string strName;
    int32_t nResult = ReadName(pUser, TYPE_DELVARB, "not delval cmd.\n", "not a deletevarb cmd.\n",
                               "deletevarb cmd param err.\n", &strName);
    if (nResult == 0) {
        nResult = NameThenSemicolon(pUser, "delvarb cmd not end with semicolon.\n");
    }
    if (nResult != 0) {
        return nResult;
    }
    if (pUser->DeleteVarb(strName) == 0) {
        ScriptPrint("deletevarb:varb not define or can't delete parent's env varb.\n");
        return SCRIPT_ERR_PARAM;
    }
    return SCRIPT_OK;
}

int32_t ExportCmd(CScriptUnit* pUser) {
    std::string strName;
    int32_t nResult = ReadName(pUser, TYPE_EXPORT, "not an export cmd.\n", "not export cmd.\n",
                               "export cmd param invalid.\n", &strName);
    if (nResult != 0) {
        return nResult;
    }
    CVarbBaseType* pVarb = pUser->FindVarb(strName);
    if (pVarb == nullptr) {
        ScriptPrint("export varb not exist.\n");
        return SCRIPT_ERR_PARAM;
    }
    pVarb->SetEnv(true);
    return NameThenSemicolon(pUser, "export cmd not ended with semicolon.\n");
}

int32_t CancelEnvCmd(CScriptUnit* pUser) {
    std::string strName;
    int32_t nResult = ReadName(pUser, TYPE_CANCELENV, "not a cancelenv cmd.\n", "not a cancelenv cmd.\n",
                               "cancelenv cmd param err.\n", &strName);
    if (nResult == 0) {
        nResult = NameThenSemicolon(pUser, "cancelenv cmd not end with semicolon.\n");
    }
    if (nResult != 0) {
        return nResult;
    }
    CVarbBaseType* pVarb = FindExportedVarb(pUser, strName);
    if (pVarb == nullptr) {
        ScriptPrint("cancelenv:the varb %s is not define.\n", strName.c_str());
        return SCRIPT_ERR_PARAM;
    }
    pVarb->SetEnv(false);
    return SCRIPT_OK;
}

int32_t IfdefCmd(CScriptUnit* pUser) {
    std::string strName;
    int32_t nResult =
        ReadName(pUser, TYPE_IFDEF, "not a ifdef cmd.\n", "not a ifdef cmd.\n", "ifdef cmd param err.\n", &strName);
    if (nResult != 0) {
        return nResult;
    }
    pUser->m_nGRet = 0;
    CVarbBaseType* pVarb = FindExportedVarb(pUser, strName);
    if (pVarb != nullptr) {
        bool bOwn = pUser->FindVarb(strName) != nullptr;
        pUser->m_nGRet = (!bOwn || pVarb->IsEnv()) ? 2 : 1;
    }
    ++pUser->m_nCurWord;
    if (pUser->m_bStatement) {
        if (pUser->CurType() != TYPE_SEMICOLON) {
            ScriptPrint("ifdef cmd not end with semicolon.\n");
            return SCRIPT_ERR_SYNTAX;
        }
        ++pUser->m_nCurWord;
    }
    return SCRIPT_OK;
}
