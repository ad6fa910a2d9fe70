/*
 * Works in two steps on the shared name dialog: start-up notes whether the name edit exists, and
 * Commit then fills the add record and accepts it only if the name is free at the top level.
 */
#include "client/emap/emap_add_area_ui.h"

#include "client/emap/emap_find_control.h"
#include "client/emap/emap_name_rules.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/uitk/button.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/debug/nclib_log.h"

CEMapAddNewAreaUI::CEMapAddNewAreaUI(CNCDataEMapManagerEx* manager, TEMapDlgEnv env)
    : CEMapAreaNameDialog({"emap_add_area_name", "emap_add_area_ok", "emap_add_area_cancel", "closebtn"}, manager,
                          std::move(env)) {}

void CEMapAddNewAreaUI::OnWindowInit() {
    m_bStarted = m_pName != nullptr;
    TakeKeys(m_pName);
}

bool CEMapAddNewAreaUI::Commit() {
    if (!m_bStarted || !m_pManager) return false;
    if (!NameFits(m_pName, EMAP_AREA_NAME_CHARS)) return false;
    const std::string name = m_pName->GetText().GetData();
    m_tAddInfo = TEMapAddInfo{};
    m_tAddInfo.Type = EMAP_TYPE_AREA;
    CopyEMapText(m_tAddInfo.szName, name.c_str());
    // The lookup is made under parent 0. The record already holds the name at this point, so it
    // counts only once Commit has returned true.
    if (m_pManager->MapNameExists(0, name.c_str())) {
        Say(LangStr(41105), LangStr(41106));
        return false;
    }
    return true;
}
