#include "scriptlog/script/varb.h"

#include "scriptlog/script/script_unit.h"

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
