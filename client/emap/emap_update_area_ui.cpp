/*
 * Runs the rename of one area from the filled-in field to a checked record. OnWindowInit loads the
 * current name and sets m_bStarted last; Commit refuses until then, tests the text and leaves the
 * result in m_tAddInfo for the caller.
 */
#include "client/emap/emap_update_area_ui.h"

#include "client/emap/emap_find_control.h"
#include "client/emap/emap_name_rules.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/uitk/button.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {
constexpr int kNameFieldChars = 79;

}  // namespace

CEMapUpdateAreaUI::CEMapUpdateAreaUI(CNCDataEMapManagerEx* manager, uint8_t areaId, TEMapDlgEnv env)
    : CEMapAreaNameDialog({"emap_update_area_name", "emap_update_area_ok", "emap_update_area_cancel", "closebtn"},
                          manager, std::move(env)),
      m_byAreaId(areaId) {}

void CEMapUpdateAreaUI::OnWindowInit() {
    if (!m_pName || !m_pManager) return;
    TEMapInfo area;
    // An unknown area leaves the record's name as it is, and the field opens with that.
    if (m_pManager->GetEMapInfo(m_byAreaId, &area)) CopyEMapText(m_tAddInfo.szName, area.EMapName);
    m_pName->SetMaxChar(kNameFieldChars);
    m_pName->SetText(m_tAddInfo.szName);
    m_pOk->SetEnabled(false);
    m_bStarted = true;
    TakeKeys(m_pName);
}

bool CEMapUpdateAreaUI::Commit() {
    if (!m_bStarted) return false;
    if (!NameFits(m_pName, EMAP_AREA_NAME_CHARS)) return false;
    const std::string name = m_pName->GetText().GetData();
    TEMapInfo area;
    const bool known = m_pManager->GetEMapInfo(m_byAreaId, &area) != 0;
    // An unchanged name skips the duplicate test, which would otherwise meet the area's own entry.
    // An area the manager doesn't know is tested under parent 0.
    if (!(known && name == area.EMapName) && m_pManager->MapNameExists(known ? area.ParentEMapID : 0, name.c_str())) {
        Say(LangStr(41103));
        return false;
    }
    m_tAddInfo.byMapId = m_byAreaId;
    m_tAddInfo.Type = EMAP_TYPE_PICTURE;  // the kind the edit of an area hands on
    CopyEMapText(m_tAddInfo.szName, name.c_str());
    return true;
}
