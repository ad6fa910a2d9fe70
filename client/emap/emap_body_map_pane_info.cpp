/*
 * Fills the name and picture boxes of a map, cleans the name while it is typed and turns the boxes
 * into a change record. BindControls has to succeed first, and SetMapId has to come before Reload.
 * Save reads the boxes back and also needs the data file name that Reload left in m_strDataFile.
 */
#include "client/emap/emap_body_map_pane_info.h"

#include "client/emap/emap_name_rules.h"
#include "client/emap/emap_map_fields.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/paint_manager.h"

namespace {
constexpr int kTextEmpty = 41100, kTextTooLong = 41101, kTextCaption = 41102, kTextTaken = 41103;
constexpr int kNameBoxLimit = 260;
}  // namespace

bool CEMapBodyMapPaneInfoUI::BindControls(CPaintManagerUI* pm, CControlUI* root) {
    if (!pm || !root) return false;
    m_pName = static_cast<CEditUI*>(pm->FindSubControlByName(root, "emap_body_pane_name"));
    m_pPicPath = static_cast<CEditUI*>(pm->FindSubControlByName(root, "emap_body_pane_select_name"));
    if (!m_pName || !m_pPicPath) return false;
    m_pName->SetMaxChar(kNameBoxLimit);
    // The path cannot be typed; Save takes whatever text SetPicture or Reload left in this box.
    m_pPicPath->SetReadOnly(true);
    return true;
}

void CEMapBodyMapPaneInfoUI::Reload() {
    if (!m_pName) return;
    ShowEMapRenameFields(m_pManager, m_dwMapId, m_pName, m_pPicPath, &m_strDataFile);
}

void CEMapBodyMapPaneInfoUI::OnNameChanged() {
    if (!m_pName) return;
    const std::string typed = m_pName->GetText().GetData();
    const std::string clean = CleanEMapEntryName(typed, EMAP_MAP_NAME_CHARS);
    // SetText runs only when cleaning changed something. This keeps the caret in place during
    // normal typing and ends the round if SetText itself raises a text change.
    if (clean == typed) return;
    m_pName->SetText(clean.c_str());
    m_pName->SetSel(int(clean.size()), int(clean.size()));
}

void CEMapBodyMapPaneInfoUI::SetPicture(const std::string& path) {
    if (m_pPicPath) m_pPicPath->SetText(path.c_str());
}

// The checks run from empty to too long to taken, and out is written only after all have passed,
// so a refusal leaves the caller's record as it was.
bool CEMapBodyMapPaneInfoUI::Save(TEMapAddInfo* out) {
    if (!m_pName || !m_pManager) return false;
    const std::string name = m_pName->GetText().GetData();
    // Without a message hook the save is still refused, only silently.
    auto refuse = [&](const char* text) {
        if (m_fnSay) m_fnSay(text, LangStr(kTextCaption));
        return false;
    };
    if (name.empty()) {
        m_pName->SetFocus();
        m_pName->SetSel(0, -1);
        return refuse(LangStr(kTextEmpty));
    }
    if (EMapNameChars(name) > EMAP_MAP_NAME_CHARS) return refuse(LangStr(kTextTooLong));
    TEMapInfo map;
    const bool known = m_pManager->GetEMapInfo(m_dwMapId, &map) != 0;
    // An unchanged name skips the lookup below, which could otherwise find the map's own entry. An
    // unknown map counts as renamed and is checked under parent 0.
    const bool renamed = !(known && name == map.EMapName);
    if (renamed && m_pManager->MapNameExists(known ? map.ParentEMapID : 0, name.c_str()))
        return refuse(LangStr(kTextTaken));
    *out = TEMapAddInfo{};
    out->byMapId = uint8_t(m_dwMapId);
    out->Type = EMAP_TYPE_PICTURE;
    // The map keeps its place: its rectangle is copied over, because the record was reset above.
    if (known) {
        out->LeftPos = map.LeftPos, out->RightPos = map.RightPos;
        out->TopPos = map.TopPos, out->BottomPos = map.BottomPos;
    }
    CopyEMapText(out->szName, name.c_str());
    CopyEMapText(out->szPicPath, m_pPicPath->GetText().GetData());
    // A new name moves the data file to the name made from it, so that the rename is kept.
    const std::string dataFile =
        renamed && known ? m_pManager->MakeMapDataFileName(map.ParentEMapID, name.c_str()) : m_strDataFile;
    // An unknown map keeps m_strDataFile although it counts as renamed, since no parent id was
    // read for it.
    CopyEMapText(out->szFilePath, dataFile.c_str());
    return true;
}
