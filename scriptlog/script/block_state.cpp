/*
 * Decides, one sentence at a time, how a script unit proceeds inside "if" and "while" blocks. Each
 * Step looks at the word under the unit's cursor, updates its own brace depth and flags, and
 * returns STEP_ bits for the caller to act on; a jump target is left in the unit's
 * m_nJumpSentence. Break and continue are flags of the unit shared by the states: an "if" only
 * skips while one is set, and the "while" clears them. GetExpressValue supplies the loop's
 * condition and moves the unit's cursor through it.
 */
#include "scriptlog/script/block_state.h"

#include "scriptlog/script/cmd_table.h"
#include "scriptlog/script/script_print.h"
#include "scriptlog/script/script_unit.h"
#include "scriptlog/script/value_reader.h"

int32_t CBaseState::Step() { return FirstKind() != 0 ? STEP_RUN : STEP_POP; }

int32_t CBaseState::FirstKind() const { return m_pUnit->CurType(); }

bool CBaseState::JumpPending() const { return m_pUnit->m_bBreak || m_pUnit->m_bContinue; }

bool CBaseState::ElseFollows() const {
    const TSentence* pNext = m_pUnit->GetSentence(static_cast<uint32_t>(m_pUnit->CurSentenceIndex()) + 1);
    const TWord* pWord = pNext != nullptr ? pNext->GetWord(0) : nullptr;
    return pWord != nullptr && pWord->GetType() == TYPE_ELSE;
}

int32_t CBaseState::KindForBlock() const {
    if (m_pUnit == nullptr) {
        ScriptPrint("doesn't set unit.\n");
        return 0;
    }
    return FirstKind();
}

// For "if" with a true condition and the sentences "{", "a;", "}", "else", "{", "b;", "}", the
// depth goes to 1, a runs, and the first "}" keeps the state because "else" follows. The "else"
// turns m_bActive off, b is skipped, and the last "}" pops.
int32_t CIfState::Step() {
    int32_t nKind = KindForBlock();
    if (nKind == 0) {
        return STEP_ERROR;
    }
    switch (nKind) {
        case TYPE_LBRACE: ++m_nDepth; return STEP_SKIP;
        case TYPE_RBRACE:
            --m_nDepth;
            // An inner closing brace is only counted while sentences are being skipped; in a
            // running branch it is an error.
            if (m_nDepth > 0) {
                return (m_bActive && !JumpPending()) ? STEP_ERROR : STEP_SKIP;
            }
            if (m_nDepth < 0) {
                return STEP_SKIP;
            }
            if (!m_bElseAllowed) {
                return STEP_POP;
            }
            return ElseFollows() ? STEP_SKIP : STEP_POP;
        case TYPE_ELSE:
            // Below the top level this "else" belongs to a nested "if" in a skipped branch, so it
            // must not switch this one.
            if (m_nDepth != 0) {
                return m_bActive ? STEP_ERROR : STEP_SKIP;
            }
            m_bElseAllowed = false;
            m_bActive = !m_bActive;
            return STEP_SKIP;
        default: {
            int32_t nResult = STEP_SKIP;
            // A body without braces is one sentence, so it ends the block unless an "else" is
            // still to come. The pop is independent of running: the last sentence of a taken
            // branch returns STEP_POP | STEP_RUN, that of a skipped one STEP_POP alone.
            if (m_nDepth == 0 && !(m_bElseAllowed && ElseFollows())) {
                nResult = STEP_POP;
            }
            if (m_bActive && !JumpPending()) {
                nResult |= STEP_RUN;
            }
            return nResult;
        }
    }
}

int32_t CWhileState::Step() {
    int32_t nKind = KindForBlock();
    if (nKind == 0) {
        return STEP_ERROR;
    }
    CScriptUnit* pUnit = m_pUnit;
    switch (nKind) {
        case TYPE_LPAREN:
            // The first "(" of a pass is this loop's own condition; its sentence number is kept as
            // the target of the jump back.
            if (!m_bEvaluated) {
                int32_t nValue = 0;
                if (GetExpressValue(pUnit, &nValue) != 0) {
                    ScriptPrint("get express value err.\n");
                    return STEP_ERROR;
                }
                m_bCond = nValue != 0;
                m_nCondSentence = pUnit->CurSentenceIndex();
                m_bEvaluated = true;
                return STEP_SKIP;
            }
            // A further "(" is passed over while the body is being skipped.
            if (!m_bCond || JumpPending()) {
                return STEP_SKIP;
            }
            ScriptPrint("occur ( in while state.\n");
            return STEP_ERROR;
        case TYPE_LBRACE: ++m_nDepth; return STEP_SKIP;
        case TYPE_RBRACE:
            --m_nDepth;
            if (m_nDepth > 0) {
                return (m_bCond && !JumpPending()) ? STEP_ERROR : STEP_SKIP;
            }
            m_nEndSentence = pUnit->CurSentenceIndex() + 1;
            // Clearing m_bEvaluated makes the condition be read afresh after the jump. A pending
            // continue has reached its goal here and is cleared too.
            if (m_bCond && !pUnit->m_bBreak) {
                pUnit->m_nJumpSentence = m_nCondSentence;
                pUnit->m_bContinue = false;
                m_bEvaluated = false;
                return STEP_JUMP;
            }
            // The loop ends, and both flags are cleared so that they do not act on an enclosing
            // loop.
            pUnit->m_nJumpSentence = pUnit->CurSentenceIndex() + 1;
            pUnit->m_bBreak = false;
            pUnit->m_bContinue = false;
            return STEP_POP | STEP_JUMP;
        default: break;
    }
    if (m_nDepth == 0) {
        // A body of one sentence without braces.
        m_nEndSentence = pUnit->CurSentenceIndex() + 1;
        // A lone break just pops and a lone continue just jumps; neither is run, so no flag is
        // left set in the unit. Another sentence runs and then jumps back to the condition.
        if (m_bCond && nKind != TYPE_BREAK) {
            pUnit->m_nJumpSentence = m_nCondSentence;
            m_bEvaluated = false;
            return nKind == TYPE_CONTINUE ? STEP_JUMP : (STEP_JUMP | STEP_RUN);
        }
        return STEP_POP;
    }
    if (!m_bCond || pUnit->m_bBreak) {
        // The end is known once a pass has reached the closing brace: with "}" at sentence 8 it is
        // 9, and a break at 6 jumps there directly. On the first pass it is still -1, so sentences
        // are skipped one by one up to the brace.
        if (m_nEndSentence > pUnit->CurSentenceIndex()) {
            pUnit->m_nJumpSentence = m_nEndSentence;
            pUnit->m_bBreak = false;
            pUnit->m_bContinue = false;
            return STEP_POP | STEP_JUMP;
        }
        return STEP_SKIP;
    }
    if (pUnit->m_bContinue) {
        return STEP_SKIP;
    }
    return STEP_RUN;
}

int32_t GetExpressValue(CScriptUnit* pUnit, int32_t* pnValue) {
    const TSentence* pSentence = pUnit->CurSentence();
    if (pSentence == nullptr) {
        ScriptPrint("not an express.\n");
        return SCRIPT_ERR_MISSING;
    }
    const TWord* pOpen = pSentence->GetWord(static_cast<uint32_t>(pUnit->m_nCurWord));
    uint32_t nCount = pSentence->GetWordCount();
    const TWord* pLast = nCount > 0 ? pSentence->GetWord(nCount - 1) : nullptr;
    // At least one word must stand between the parentheses: with the cursor at 0, "( )" has 2
    // words and fails, "( x )" has 3 and passes.
    if (pOpen == nullptr || pOpen->GetType() != TYPE_LPAREN || pLast == nullptr || pLast->GetType() != TYPE_RPAREN ||
        static_cast<uint32_t>(pUnit->m_nCurWord) + 2 >= nCount) {
        ScriptPrint("express syn err.\n");
        return SCRIPT_ERR_MISSING;
    }
    ++pUnit->m_nCurWord;
    InnerCmdFunc pfHandler = FindInnerCmd(pUnit->CurType());
    if (pfHandler != nullptr) {
        // With the flag off, a comparison does not ask for a semicolon. It is set again on failure
        // as well, or later statements would go unchecked.
        pUnit->m_bStatement = false;
        int32_t nResult = pfHandler(pUnit);
        if (nResult != 0) {
            pUnit->m_bStatement = true;
            ScriptPrint("cmd run err.\n");
            return nResult;
        }
        *pnValue = pUnit->m_nGRet;
        pUnit->m_bStatement = true;
        ++pUnit->m_nCurWord;
        return SCRIPT_OK;
    }
    TScriptValue value;
    int32_t nResult = GetValue(pUnit, &value);
    if (nResult != 0) {
        ScriptPrint("get express value err.\n");
        return nResult;
    }
    if (!value.bIsInt) {
        ScriptPrint("express value not a integer.\n");
        return SCRIPT_ERR_PARAM;
    }
    *pnValue = value.nValue;
    ++pUnit->m_nCurWord;
    return SCRIPT_OK;
}
