// "set", "return" and "exit".
#include "scriptlog/script/cmd_table.h"
#include "scriptlog/script/script_print.h"
#include "scriptlog/script/script_unit.h"
#include "scriptlog/script/value_reader.h"

namespace {

// The keyword followed by ";" alone; moves past both.
int32_t KeywordAndSemicolon(CScriptUnit* pUser, int32_t nKeyword, const char* pszNotCmd, const char* pszSyntax) {
    const TWord* pWord = pUser->CurWord();
    if (pWord == nullptr || pWord->GetType() != nKeyword) {
        ScriptPrint("%s", pszNotCmd);
        return SCRIPT_ERR_MISSING;
    }
    // Looks ahead without moving, so on either failure the cursor is still where it was on entry.
    const TWord* pSemi = pUser->CurSentence()->GetWord(static_cast<uint32_t>(pUser->m_nCurWord) + 1);
    if (pSemi == nullptr || pSemi->GetType() != TYPE_SEMICOLON) {
        ScriptPrint("%s", pszSyntax);
        return SCRIPT_ERR_SYNTAX;
    }
    pUser->m_nCurWord += 2;
    return SCRIPT_OK;
}

}  // namespace

int32_t SetCmd(CScriptUnit* pUser) {
    const TWord* pWord = pUser->CurWord();
    if (pWord == nullptr || pWord->GetType() != TYPE_SET) {
        ScriptPrint("invalid SET cmd.\n");
        return SCRIPT_ERR_MISSING;
    }
    ++pUser->m_nCurWord;
    const TWord* pName = pUser->CurWord();
    if (pName == nullptr || pName->GetType() != TYPE_NAME) {
        ScriptPrint("set cmd param err.\n");
        return SCRIPT_ERR_PARAM;
    }
    CVarbBaseType* pVarb = FindVisibleVarb(pUser, *pName);
    // A name not found is defined as an integer variable before the value is read, then looked up
    // again to get its object. So the first "set" of an unknown name accepts an integer, and a
    // string ends in SCRIPT_ERR_TYPE below.
    if (pVarb == nullptr) {
        pUser->DefineVarb(pName->Text(), VARB_INT, false);
        pVarb = pUser->FindVarb(pName->Text());
    }
    ++pUser->m_nCurWord;
    TScriptValue value;
    int32_t nResult = GetValue(pUser, &value);
    if (nResult != 0) {
        ScriptPrint("set cmd value is invalid.\n");
        return nResult;
    }
    // A variable keeps its type and no value is converted. The casts below rely on this check, as
    // they do not test the object's type themselves.
    if (value.bIsInt != (pVarb->GetType() == VARB_INT)) {
        ScriptPrint("different type occur in set cmd.\n");
        return SCRIPT_ERR_TYPE;
    }
    if (value.bIsInt) {
        static_cast<CIntVarbType*>(pVarb)->SetValue(value.nValue);
    } else {
        static_cast<CStrVarbType*>(pVarb)->SetValue(value.strValue.c_str());
    }
    // The value is already stored at this point, so a missing semicolon reports an error but does
    // not undo the assignment.
    if (pUser->CurType() != TYPE_SEMICOLON) {
        ScriptPrint("set cmd has no semicolon\n");
        return SCRIPT_ERR_SYNTAX;
    }
    ++pUser->m_nCurWord;
    return SCRIPT_OK;
}

int32_t ReturnCmd(CScriptUnit* pUser) {
    int32_t nResult =
        KeywordAndSemicolon(pUser, TYPE_RETURN, "not a return cmd.\n", "return cmd not end with semicolon.\n");
    // Stops this unit alone; its parents go on, in contrast to ExitCmd. A malformed sentence stops
    // nothing.
    if (nResult == SCRIPT_OK) {
        pUser->m_bStop = true;
    }
    return nResult;
}

int32_t ExitCmd(CScriptUnit* pUser) {
    int32_t nResult = KeywordAndSemicolon(pUser, TYPE_EXIT, "not an exit cmd.\n", "exit cmd not end with semicolon.\n");
    if (nResult == SCRIPT_OK) {
        // Follows the parent links to the outermost unit, so a unit with two ancestors sets three
        // flags.
        for (CScriptUnit* pUnit = pUser; pUnit != nullptr; pUnit = pUnit->m_pParent) {
            pUnit->m_bStop = true;
        }
    }
    return nResult;
}
