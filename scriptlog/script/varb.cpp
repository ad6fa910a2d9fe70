#include "scriptlog/script/varb.h"

#include <atomic>

#include "scriptlog/script/script_unit.h"
#include "scriptlog/script/word.h"

namespace {

// Only the thread that changes a unit's variables looks them up (a unit and the units that
// run it with "script" share one thread), so the count needs no ordering beyond its own.
std::atomic<uint64_t> g_nVarbGeneration{1};

}  // namespace

uint64_t VarbGeneration() { return g_nVarbGeneration.load(std::memory_order_relaxed); }

void NextVarbGeneration() { g_nVarbGeneration.fetch_add(1, std::memory_order_relaxed); }

void CVarbBaseType::SetEnv(bool bEnv) {
    m_bEnv = bEnv;
    NextVarbGeneration();
}

CVarbBaseType* FindExportedVarb(CScriptUnit* pUnit, const std::string& strName) {
    if (CVarbBaseType* pOwn = pUnit->FindVarb(strName)) {
        return pOwn;
    }
    for (CScriptUnit* pUp = pUnit->m_pParent; pUp != nullptr; pUp = pUp->m_pParent) {
        CVarbBaseType* pVarb = pUp->FindVarb(strName);
        if (pVarb != nullptr && pVarb->IsEnv()) {
            return pVarb;
        }
    }
    return nullptr;
}

CVarbBaseType* FindVisibleVarb(CScriptUnit* pUnit, const std::string& strName) {
    if (CVarbBaseType* pOwn = pUnit->FindVarb(strName)) {
        return pOwn;
    }
    for (CScriptUnit* pUp = pUnit->m_pParent; pUp != nullptr; pUp = pUp->m_pParent) {
        CVarbBaseType* pVarb = pUp->FindVarb(strName);
        if (pVarb != nullptr && (pVarb->IsEnv() || pUp->m_pParent == nullptr)) {
            return pVarb;
        }
    }
    return nullptr;
}

CVarbBaseType* FindVisibleVarb(CScriptUnit* pUnit, const TWord& name) {
    uint64_t nGeneration = VarbGeneration();
    CVarbBaseType* pVarb = name.MemoVarb(nGeneration);
    if (pVarb == nullptr) {
        pVarb = FindVisibleVarb(pUnit, name.Text());
        name.SetMemoVarb(pVarb, nGeneration);
    }
    return pVarb;
}
