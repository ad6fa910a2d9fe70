#include "scriptlog/script/script_unit.h"

#include <new>

#include <cinttypes>

#include "scriptlog/script/block_state.h"
#include "scriptlog/script/cmd_table.h"
#include "scriptlog/script/harness_limits.h"
#include "scriptlog/script/script_print.h"

namespace {

// Marks a unit as running for one scope.
class CRunningFlag {
public:
    explicit CRunningFlag(bool* pbFlag) : m_pbFlag(pbFlag) { *m_pbFlag = true; }
    ~CRunningFlag() { *m_pbFlag = false; }
    CRunningFlag(const CRunningFlag&) = delete;
    CRunningFlag& operator=(const CRunningFlag&) = delete;

private:
    bool* m_pbFlag;
};

}  // namespace

CScriptUnit::CScriptUnit() = default;

CScriptUnit::~CScriptUnit() {
    m_stackState.clear();
    ClearVarb();
}

void CScriptUnit::AttachToParent(CScriptUnit* pParent) {
    m_pParent = pParent;
    m_pRoot = pParent->m_pRoot;
    m_pParseManager = pParent->m_pParseManager;
    m_bInTask = pParent->m_bInTask;
    m_nTaskId = pParent->m_nTaskId;
    m_pCancel = pParent->m_pCancel;
    m_nDepth = pParent->m_nDepth + 1;
}

CVarbBaseType* CScriptUnit::FindVarb(const std::string& strName) const {
    auto it = m_mapVarb.find(strName);
    return it != m_mapVarb.end() ? it->second.get() : nullptr;
}

int32_t CScriptUnit::DefineVarb(const std::string& strName, int32_t nKind, bool bEnv) {
    DeleteVarb(strName);
    std::unique_ptr<CVarbBaseType> pVarb;
    if (nKind == VARB_INT) {
        pVarb = std::make_unique<CIntVarbType>(bEnv);
    } else if (nKind == VARB_STRING) {
        pVarb = std::make_unique<CStrVarbType>(bEnv);
    } else {
        return 0;
    }
    m_mapVarb.emplace(strName, std::move(pVarb));
    NextVarbGeneration();
    return 1;
}

int32_t CScriptUnit::DeleteVarb(const std::string& strName) {
    if (m_mapVarb.erase(strName) == 0) {
        return 0;
    }
    NextVarbGeneration();
    return 1;
}

void CScriptUnit::ClearVarb() {
    m_mapVarb.clear();
    NextVarbGeneration();
}

bool CScriptUnit::CountStep() {
    ++m_pRoot->m_nSteps;
    int64_t nLimit = script_harness::GetStepLimit();
    return nLimit <= 0 || m_pRoot->m_nSteps <= nLimit;
}

bool CScriptUnit::StopRequested() const { return m_pCancel != nullptr && m_pCancel->load(); }

int32_t CScriptUnit::Run(const char* pszText) {
    if (pszText == nullptr || pszText[0] == '\0') {
        ScriptPrint("script is null.\n");
        return SCRIPT_ERR_MISSING;
    }
    // A host command that ran a script on the unit that is calling it would pull the
    // sentences from under the running command.
    if (m_bRunning) {
        ScriptPrint("script is running.\n");
        return SCRIPT_ERR_MISSING;
    }
    CRunningFlag running(&m_bRunning);
    m_pCurSentence = nullptr;  // the list is replaced
    m_vecSentence.LexAnalyse(pszText);
    GoToSentence(0);
    if (m_vecSentence.GetSentenceCount() == 0) {
        ScriptPrint("lexical analysis err.\n");
        return SCRIPT_ERR_MISSING;
    }
    if (m_pParent == nullptr) {
        m_nSteps = 0;
    }
    m_stackState.clear();
    auto pBase = std::make_unique<CBaseState>(STATE_BASE);
    pBase->SetUnit(this);
    m_stackState.push_back(std::move(pBase));
    m_nCurWord = 0;
    m_bStatement = true;
    m_bStop = false;
    m_bBreak = false;
    m_bContinue = false;

    int32_t nResult = SCRIPT_OK;
    bool bFinished = false;
    while (!bFinished && m_pCurSentence != nullptr) {
        if (m_stackState.empty()) {
            bFinished = true;
            break;
        }
        CBaseState* pState = m_stackState.back().get();
        if (pState == nullptr) {
            ScriptPrint("errorinfo: current state is null\n");
            nResult = SCRIPT_ERR_STATE;
            bFinished = true;
            break;
        }
        const TSentence* pSentence = CurSentence();
        if (pSentence == nullptr) {
            break;
        }
        if (StopRequested() || !CountStep()) {
            ScriptPrint("script stopped.\n");
            nResult = SCRIPT_ERR_STOPPED;
            bFinished = true;
            break;
        }
        m_nCurWord = 0;
        int32_t nStep = pState->Step();
        if (nStep & STEP_ERROR) {
            nResult = SCRIPT_ERR_STATE;
            bFinished = true;
            break;
        }
        if (nStep & STEP_RUN) {
            int32_t nType = CurType();
            InnerCmdFunc pfHandler = FindInnerCmd(nType);
            if (pfHandler == nullptr) {
                ScriptPrint("undefineed cmd type: 0x%x\n", static_cast<unsigned>(nType));
                nResult = SCRIPT_ERR_UNDEFINED;
                bFinished = true;
                break;
            }
            try {
                nResult = pfHandler(this);
            } catch (const std::bad_alloc&) {
                // A script that asks for more than there is ends with an error, not its host.
                ScriptPrint("script out of memory.\n");
                nResult = SCRIPT_ERR_NOMEM;
            }
            if (nResult != SCRIPT_OK || m_bStop) {
                bFinished = true;
                break;
            }
            if (pSentence->GetWord(static_cast<uint32_t>(m_nCurWord)) != nullptr) {
                ScriptPrint("sentence not end correct.\n");
                nResult = SCRIPT_ERR_SYNTAX;
                bFinished = true;
                break;
            }
        }
        if ((nStep & STEP_POP) && !m_stackState.empty()) {
            m_stackState.pop_back();
        }
        if (nStep & STEP_JUMP) {
            GoToSentence(m_nJumpSentence);
        } else {
            GoToSentence(m_nCurSentence + 1);
        }
    }
    if (!bFinished && m_stackState.size() > 1) {
        ScriptPrint("state err.\n");
        nResult = SCRIPT_ERR_SYNTAX;
    }
    m_stackState.clear();
    ScriptPrint("run script finished.return value = %d\n", nResult);
    return nResult;
}
