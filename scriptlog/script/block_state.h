// Block states of "if" and "while": before each sentence the state on top of the unit's stack
// decides whether the sentence runs, is skipped, ends the block or jumps back to the loop's
// condition.
#pragma once

#include <cstdint>

class CScriptUnit;

// Step results, a bit set.
enum : int32_t {
    STEP_SKIP = 0,
    STEP_RUN = 1,
    STEP_JUMP = 2,
    STEP_POP = 4,
    STEP_ERROR = 0x800,
};

enum : int32_t {
    STATE_BASE = 0,
    STATE_IF = 1,
    STATE_WHILE = 2,
};

class CBaseState {
public:
    explicit CBaseState(int32_t nType) : m_nType(nType) {}
    virtual ~CBaseState() = default;
    virtual int32_t Step();

    void SetUnit(CScriptUnit* pUnit) { m_pUnit = pUnit; }
    int32_t GetType() const { return m_nType; }

protected:
    // The kind of the current sentence's word at the cursor, or 0 when there is none.
    int32_t FirstKind() const;
    // The same for the block states, which need their unit: 0 (after a message when the
    // unit was never set) means the step fails.
    int32_t KindForBlock() const;
    bool JumpPending() const;
    // The next sentence exists and begins with "else".
    bool ElseFollows() const;

    CScriptUnit* m_pUnit = nullptr;

private:
    int32_t m_nType;
};

class CIfState : public CBaseState {
public:
    CIfState() : CBaseState(STATE_IF) {}
    int32_t Step() override;
    void SetActive(bool bActive) { m_bActive = bActive; }

private:
    bool m_bActive = false;
    int32_t m_nDepth = 0;
    bool m_bElseAllowed = true;
};

class CWhileState : public CBaseState {
public:
    CWhileState() : CBaseState(STATE_WHILE) {}
    int32_t Step() override;
    void SetCond(bool bCond) {
        m_bCond = bCond;
        m_bEvaluated = true;
    }
    void SetCondSentence(int32_t nSentence) { m_nCondSentence = nSentence; }

private:
    bool m_bCond = false;
    bool m_bEvaluated = false;
    int32_t m_nDepth = 0;
    int32_t m_nCondSentence = -1;
    int32_t m_nEndSentence = -1;
};

// Evaluates the condition sentence "( ... )" at the current sentence.
int32_t GetExpressValue(CScriptUnit* pUnit, int32_t* pnValue);
