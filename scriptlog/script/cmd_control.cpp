// "if", "while", "break" and "continue".
#include <memory>

#include "scriptlog/script/block_state.h"
#include "scriptlog/script/cmd_table.h"
#include "scriptlog/script/script_print.h"
#include "scriptlog/script/script_unit.h"

namespace {

struct TCondMessages {
    int32_t nKeyword;
    const char* pszNotCmd;
    const char* pszNoExp;
    const char* pszExpErr;
};

// Moves to the condition sentence behind the keyword and evaluates it.
int32_t EnterCondition(CScriptUnit* pUser, const TCondMessages& msg, int32_t* pnValue) {
    const TSentence* pSentence = pUser->CurSentence();
    const TWord* pWord = pUser->CurWord();
    if (pWord == nullptr || pWord->GetType() != msg.nKeyword ||
        static_cast<uint32_t>(pUser->m_nCurWord) + 1 != pSentence->GetWordCount()) {
        ScriptPrint("%s", msg.pszNotCmd);
        return SCRIPT_ERR_MISSING;
    }
    pUser->m_nCurWord = 0;
    pUser->GoToSentence(pUser->CurSentenceIndex() + 1);
    if (pUser->CurSentence() == nullptr) {
        ScriptPrint("%s", msg.pszNoExp);
        return SCRIPT_ERR_SYNTAX;
    }
    int32_t nResult = GetExpressValue(pUser, pnValue);
    if (nResult != 0) {
        ScriptPrint("%s", msg.pszExpErr);
    }
    return nResult;
}

struct TJumpMessages {
    int32_t nKeyword;
    const char* pszNotCmd;
    const char* pszSyntax;
    const char* pszNormal;
    const char* pszError;
};

// The shared steps of "break" and "continue"; 0 when the flag may be raised.
int32_t CheckJump(CScriptUnit* pUser, const TJumpMessages& msg) {
    const TSentence* pSentence = pUser->CurSentence();
    const TWord* pWord = pUser->CurWord();
    if (pWord == nullptr || pWord->GetType() != msg.nKeyword) {
        ScriptPrint("%s", msg.pszNotCmd);
        return SCRIPT_ERR_MISSING;
    }
    const TWord* pSemi = pSentence->GetWord(static_cast<uint32_t>(pUser->m_nCurWord) + 1);
    if (pSemi == nullptr || pSemi->GetType() != TYPE_SEMICOLON) {
        ScriptPrint("%s", msg.pszSyntax);
        return SCRIPT_ERR_SYNTAX;
    }
    pUser->m_nCurWord += 2;
    if (pUser->m_stackState.empty() || pUser->m_stackState.back()->GetType() == STATE_BASE) {
        ScriptPrint("%s", msg.pszNormal);
        return SCRIPT_ERR_SYNTAX;
    }
    for (auto it = pUser->m_stackState.rbegin(); it != pUser->m_stackState.rend(); ++it) {
        if ((*it)->GetType() == STATE_WHILE) {
            return SCRIPT_OK;
        }
    }
    ScriptPrint("%s", msg.pszError);
    return SCRIPT_ERR_SYNTAX;
}

}  // namespace

int32_t IfCmd(CScriptUnit* pUser) {
    static const TCondMessages kMsg = {TYPE_IF, "not an if cmd.\n", "exp of if state is null.\n",
                                       "if state exp value err.\n"};
    int32_t nValue = 0;
    int32_t nResult = EnterCondition(pUser, kMsg, &nValue);
    if (nResult != 0) {
        return nResult;
    }
    auto pState = std::make_unique<CIfState>();
    pState->SetUnit(pUser);
    pState->SetActive(nValue != 0);
    pUser->m_stackState.push_back(std::move(pState));
    return SCRIPT_OK;
}

int32_t WhileCmd(CScriptUnit* pUser) {
    static const TCondMessages kMsg = {TYPE_WHILE, "not a while cmd.\n", "exp of while state is null.\n",
                                       "while state exp value is err.\n"};
    int32_t nValue = 0;
    int32_t nResult = EnterCondition(pUser, kMsg, &nValue);
    if (nResult != 0) {
        return nResult;
    }
    auto pState = std::make_unique<CWhileState>();
    pState->SetUnit(pUser);
    pState->SetCond(nValue != 0);
    pState->SetCondSentence(pUser->CurSentenceIndex());
    pUser->m_stackState.push_back(std::move(pState));
    return SCRIPT_OK;
}

int32_t BreakCmd(CScriptUnit* pUser) {
    static const TJumpMessages kMsg = {TYPE_BREAK, "not a break cmd.\n", "break cmd syntax err.\n",
                                       "occur break sentence in normal state.\n",
                                       "occur break sentence in error state.\n"};
    int32_t nResult = CheckJump(pUser, kMsg);
    if (nResult == SCRIPT_OK) {
        pUser->m_bBreak = true;
    }
    return nResult;
}

int32_t ContinueCmd(CScriptUnit* pUser) {
    static const TJumpMessages kMsg = {TYPE_CONTINUE, "not a continue cmd.\n", "continue cmd syntax err.\n",
                                       "occur continue sentence in normal state.\n",
                                       "occur continue sentence in error state.\n"};
    int32_t nResult = CheckJump(pUser, kMsg);
    if (nResult == SCRIPT_OK) {
        pUser->m_bContinue = true;
    }
    return nResult;
}
