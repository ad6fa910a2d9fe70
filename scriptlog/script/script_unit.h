// CScriptUnit: the run state of one script and its run loop.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scriptlog/script/sentence_list.h"
#include "scriptlog/script/value_reader.h"
#include "scriptlog/script/varb.h"
#include "scriptlog/script/zero_buffer.h"

class CBaseState;
class CParseManager;

// Results of runs and command handlers.
enum : int32_t {
    SCRIPT_OK = 0,
    SCRIPT_ERR_MISSING = 1,    // no text, no sentence, or not this command
    SCRIPT_ERR_DEFINE = 4,     // a variable cannot be defined
    SCRIPT_ERR_TYPE = 5,       // "set" with a value of the other kind
    SCRIPT_ERR_NOVARB = 6,     // $(varname) names no variable
    SCRIPT_ERR_VARBKIND = 7,   // the variable is of no known kind
    SCRIPT_ERR_PARAM = 8,      // a parameter missing, malformed or of the wrong kind
    SCRIPT_ERR_UNDEFINED = 9,  // a command that nothing answers
    SCRIPT_ERR_SYNTAX = 10,    // missing ";", words left over, block left open
    SCRIPT_ERR_STATE = 11,     // a block state failed
    SCRIPT_ERR_DIVZERO = 12,   // "div" by zero
    SCRIPT_ERR_STOPPED = 13,   // the run was stopped from outside (engine release, step limit)
    SCRIPT_ERR_NOMEM = 14,     // a command ran out of memory
};

// The size of the result buffer a host command is given.
constexpr size_t kHostResultSize = 1048576;

// Synchronous "script" commands nest at most this deep.
constexpr int32_t kMaxScriptDepth = 32;

class CScriptUnit {
public:
    CScriptUnit();
    ~CScriptUnit();
    CScriptUnit(const CScriptUnit&) = delete;
    CScriptUnit& operator=(const CScriptUnit&) = delete;

    // Runs the whole script text; returns the run's result.
    int32_t Run(const char* pszText);
    void SetParseManager(CParseManager* pParseManager) { m_pParseManager = pParseManager; }

    // A unit that a "script" command runs on the caller's thread.
    void AttachToParent(CScriptUnit* pParent);

    // Sentence and word access; null at or past the end.
    const TSentence* GetSentence(uint32_t nIndex) const { return m_vecSentence.GetSentence(nIndex); }
    uint32_t GetSentenceCount() const { return m_vecSentence.GetSentenceCount(); }
    const TSentence* CurSentence() const { return m_pCurSentence; }
    int32_t CurSentenceIndex() const { return m_nCurSentence; }
    // Moves the sentence cursor; every move goes through here, so that the current sentence
    // is found without indexing the list on each word read.
    void GoToSentence(int32_t nIndex) {
        m_nCurSentence = nIndex;
        m_pCurSentence = GetSentence(static_cast<uint32_t>(nIndex));
    }
    const TWord* CurWord() const {
        return m_pCurSentence != nullptr ? m_pCurSentence->GetWord(static_cast<uint32_t>(m_nCurWord)) : nullptr;
    }
    // The type code of the current word, or 0 when there is none.
    int32_t CurType() const {
        const TWord* pWord = CurWord();
        return pWord != nullptr ? pWord->GetType() : 0;
    }

    // Own variables only.
    CVarbBaseType* FindVarb(const std::string& strName) const;
    int32_t DefineVarb(const std::string& strName, int32_t nKind, bool bEnv);
    int32_t DeleteVarb(const std::string& strName);
    void ClearVarb();

    // True when the run must stop: the engine is shutting down or the step budget is spent.
    bool StopRequested() const;

    CSentenceList m_vecSentence;
    int32_t m_nGRet = 0;
    std::string m_strGRets;
    int32_t m_nGRetCmd = 0;
    std::vector<std::unique_ptr<CBaseState>> m_stackState;
    int32_t m_nJumpSentence = 0;
    int32_t m_nCurWord = 0;
    bool m_bStatement = true;
    bool m_bBreak = false;
    bool m_bContinue = false;
    bool m_bStop = false;
    CParseManager* m_pParseManager = nullptr;
    CScriptUnit* m_pParent = nullptr;

    // The task this unit runs for; nested units take it from their parent.
    bool m_bInTask = false;
    int32_t m_nTaskId = 0;
    // Raised by the task manager when it shuts down; null for units it does not run.
    const std::atomic<bool>* m_pCancel = nullptr;
    // Nesting depth of synchronous "script" commands: 0 for a unit without parent.
    int32_t m_nDepth = 0;

    // What a host command call of this unit works in: its result buffer and its argument
    // texts, kept from call to call.
    CZeroBuffer m_hostResult{kHostResultSize};
    std::vector<std::string> m_vecHostArgs;
    std::vector<char*> m_vecHostArgv;
    // The operands of an "add", kept from call to call.
    std::vector<TScriptValue> m_vecAddValues;

private:
    bool CountStep();
    CScriptUnit* m_pRoot = this;  // the unit at the top of the chain of parents, which counts the steps
    int32_t m_nCurSentence = 0;
    const TSentence* m_pCurSentence = nullptr;  // null at or past the end
    // Changed only by DefineVarb, DeleteVarb and ClearVarb, which move the variables'
    // generation on.
    std::map<std::string, std::unique_ptr<CVarbBaseType>> m_mapVarb;
    int64_t m_nSteps = 0;
    bool m_bRunning = false;
};
