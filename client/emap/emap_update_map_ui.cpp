/*
 * Edits a map's name and picture path and turns them into a complete TEMapAddInfo. InitWindow
 * looks up the controls, OnWindowInit fills them and sets m_bStarted, and Commit checks the name
 * before it writes the record. Without the controls or the manager m_bStarted stays false, so
 * Commit refuses.
 */
#include "client/emap/emap_update_map_ui.h"

#include "client/emap/emap_find_control.h"
#include "client/emap/emap_name_rules.h"
#include "client/emap/emap_map_fields.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/uitk/button.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {
constexpr int kNameFieldChars = 260;

}  // namespace

CEMapUpdateMapUI::CEMapUpdateMapUI(CNCDataEMapManagerEx* manager, uint8_t mapId, TEMapDlgEnv env)
    : CEMapNameDialog({"emap_update_map_name", "emap_update_map_ok", "emap_update_map_cancel", "closebtn"}, manager,
                      std::move(env)),
      m_byMapId(mapId) {
    On(uinotify::kEnTextchanged, "emap_update_map_name", [this](TNotifyUI&) { OnNameChanged(); });
    On(uinotify::kBnClick, "emap_update_map_open", [this](TNotifyUI&) {
        std::string path;
        if (m_pPicPath && ChooseEMapPicture(m_hWnd, &path)) m_pPicPath->SetText(path.c_str());
    });
}

void CEMapUpdateMapUI::InitWindow() {
    const char* names[7] = {"emap_update_map_name",
                            "emap_update_map_picpath",
                            "emap_update_map_open",
                            "EMapUpdateMap_name",
                            "emap_update_map_ok",
                            "emap_update_map_cancel",
                            "closebtn"};
    CControlUI* found[7] = {};
    if (!FindControls(names, found, 7)) return;
    m_pName = dynamic_cast<CEditUI*>(found[0]);
    m_pPicPath = dynamic_cast<CEditUI*>(found[1]);
    // Both pointers are set or both are null, so the later methods test m_pName alone before they
    // use either.
    if (!m_pName || !m_pPicPath) {
        m_pName = m_pPicPath = nullptr;
        return;
    }
    SetShown("EMapUpdateMap", true);
    SetShown("EMapUpdateMap_name", true);
}

void CEMapUpdateMapUI::OnWindowInit() {
    if (!m_pName || !m_pManager) return;
    m_pName->SetMaxChar(kNameFieldChars);
    m_pPicPath->SetReadOnly(true);
    ShowEMapRenameFields(m_pManager, m_byMapId, m_pName, m_pPicPath, &m_strDataFile);
    // Set after the fields are filled, so that OnNameChanged ignores text changes made by the
    // filling itself.
    m_bStarted = true;
    TakeKeys(m_pName);
}

void CEMapUpdateMapUI::OnNameChanged() {
    if (!m_bStarted) return;
    CleanName(m_pName, EMAP_MAP_NAME_CHARS);
}

bool CEMapUpdateMapUI::Commit() {
    if (!m_bStarted) return false;
    if (!NameFits(m_pName, EMAP_MAP_NAME_CHARS)) return false;
    const std::string name = m_pName->GetText().GetData();
    TEMapInfo map;
    const bool known = m_pManager->GetEMapInfo(m_byMapId, &map) != 0;
    // Keeping the name "Hall" gives false and skips the duplicate test, which would find this very
    // map. Changing it to "Lobby" gives true, and so does a map the manager doesn't know.
    const bool renamed = !(known && name == map.EMapName);
    if (renamed && m_pManager->MapNameExists(known ? map.ParentEMapID : 0, name.c_str())) {
        Say(LangStr(41103));
        return false;
    }
    // Starts from an empty record, so nothing of an earlier attempt remains.
    m_tAddInfo = TEMapAddInfo{};
    m_tAddInfo.byMapId = m_byMapId;
    m_tAddInfo.Type = EMAP_TYPE_PICTURE;
    // The dialog has no fields for the position, so the map's present one is carried over; an
    // unknown map keeps the record's defaults.
    if (known) {
        m_tAddInfo.LeftPos = map.LeftPos, m_tAddInfo.RightPos = map.RightPos;
        m_tAddInfo.TopPos = map.TopPos, m_tAddInfo.BottomPos = map.BottomPos;
    }
    CopyEMapText(m_tAddInfo.szName, name.c_str());
    CopyEMapText(m_tAddInfo.szPicPath, m_pPicPath->GetText().GetData());
    // A new name moves the data file to the name made from it, as a new map's is made, so
    // that the rename is kept; an unchanged name keeps the file where it is.
    const std::string dataFile =
        renamed && known ? m_pManager->MakeMapDataFileName(map.ParentEMapID, name.c_str()) : m_strDataFile;
    CopyEMapText(m_tAddInfo.szFilePath, dataFile.c_str());
    return true;
}
