/*
 * Shows the data manager's edit and child-zone modes on three buttons and turns clicks into
 * changes of those modes. Notify passes a click on and leaves the buttons alone; they are redrawn
 * from the manager's state when its events reach Update. BindControls has to succeed first, since
 * clicks and redraws are ignored until then.
 */
#include "client/emap/emap_pane_mode.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "client/emap/emap_data_export_ui.h"
#include "client/emap/emap_find_control.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/uitk/button.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr DWORD kHighlightColour = 0xFF1DB2E3, kHighlightColour2 = 0xFF308DFF;
// Zones nest below 8 levels of the data tree, and below 6 levels of the map tree.
constexpr int kMaxTreeStep = 8, kMaxChildMapLevel = 6;

}  // namespace

// Off means colour 0 for both backgrounds. A setter is called just for a colour that differs, so
// repeated updates leave an unchanged button alone.
void SetButtonHighlight(CButtonUI* button, bool on) {
    if (!button) return;
    const DWORD colour = on ? kHighlightColour : 0, colour2 = on ? kHighlightColour2 : 0;
    if (button->GetBkColor() != colour) button->SetBkColor(colour);
    if (button->GetBkColor2() != colour2) button->SetBkColor2(colour2);
}

CEMapPaneModeUI::CEMapPaneModeUI(CPaintManagerUI* manager, CControlUI* root, CNCDataEMapManagerEx* data,
                                 std::function<int()> treeLevel)
    : CEMapWndUI(manager, root), m_pData(data), m_fnTreeLevel(std::move(treeLevel)) {
    if (m_pData) m_pData->Attach(this);
}

CEMapPaneModeUI::~CEMapPaneModeUI() {
    // Needs the data manager to be still alive, so it has to outlive this bar.
    if (m_pData) m_pData->Detach(this);
}

int CEMapPaneModeUI::BindControls() {
    CControlUI *edit = nullptr, *browse = nullptr, *child = nullptr;
    FindSubControlByNameStr(m_pPaintManager, "emapex_btn_edit", m_pRoot, &edit);
    FindSubControlByNameStr(m_pPaintManager, "emapex_btn_browser", m_pRoot, &browse);
    FindSubControlByNameStr(m_pPaintManager, "emapex_btn_setchild", m_pRoot, &child);
    m_pEdit = dynamic_cast<CButtonUI*>(edit);
    m_pBrowse = dynamic_cast<CButtonUI*>(browse);
    m_pChild = dynamic_cast<CButtonUI*>(child);
    // All three buttons are required. A control that is missing or is no CButtonUI comes out of
    // the cast as null, and the bar then stays unbound.
    if (!m_pEdit || !m_pBrowse || !m_pChild) return 0;
    // Set before the two updates, which return at once while it is 0; they bring the buttons to
    // the current state without waiting for an event.
    m_bBound = 1;
    UpdateModeButtons();
    UpdateChildButton();
    return 1;
}

void CEMapPaneModeUI::Update(CObserver*, uint32_t event, uint32_t, uint32_t) {
    // A new selection counts as well as a mode change, because the child button depends on the
    // current map.
    if (event == HINT_EMAP_SELECT || event == HINT_EMAP_EDITMODE)
        UpdateModeButtons();
    else if (event == HINT_EMAP_SETCHILD)
        UpdateChildButton();
}

bool CEMapPaneModeUI::Notify(TNotifyUI& msg) {
    if (!m_bBound || !m_pData || !msg.pSender || strcmp(msg.sType.GetData(), uinotify::kBnClick) != 0) return false;
    // The toolkit hands the name out by value.
    const std::string sender = msg.pSender->GetName().GetData();
    const char* name = sender.c_str();
    if (strcasecmp(name, "emapex_btn_edit") == 0) {
        m_pData->SetEditMode(1);
    } else if (strcasecmp(name, "emapex_btn_browser") == 0) {
        m_pData->SetEditMode(0);
    } else if (strcasecmp(name, "emapex_btn_setchild") == 0) {
        m_pData->SetChildMode(m_pData->m_bChildMode ? 0 : 1);
    } else if (strcasecmp(name, "emapex_btn_loaddata") == 0 || strcasecmp(name, "emapex_btn_exportdata") == 0) {
        // One branch serves both buttons; the last argument is true for loading and false for
        // exporting.
        RunEMapDataDialog(m_pPaintManager ? m_pPaintManager->GetPaintWindow() : nullptr, m_pData,
                          strcasecmp(name, "emapex_btn_loaddata") == 0);
    } else if (strcasecmp(name, "emapex_btn_single") == 0) {
        // The click counts as taken even when no open function was set.
        if (m_fnOpenSingle) m_fnOpenSingle();
    } else {
        return false;
    }
    return true;
}

// The child button is enabled when every test passes in turn: edit mode, a picture as the current
// map, its depth in the data tree, and the level in the map tree. A failed test skips the later
// ones.
void CEMapPaneModeUI::UpdateModeButtons() {
    if (!m_bBound) return;
    const bool edit = m_pData->m_byEditMode == 1;
    SetButtonHighlight(m_pEdit, edit);
    SetButtonHighlight(m_pBrowse, !edit);
    TEMapInfo cur;
    bool enable = edit && m_pData->GetCurrentMap(&cur) && cur.Type == EMAP_TYPE_PICTURE;
    if (enable) {
        const EMapDataTree* node = EMapDataTree::Find(m_pData->DataTree(), cur.EMapID);
        // A map not found in the data tree counts as depth 0 and passes. Depth 7 is the last
        // allowed, 8 is refused.
        const int step = node ? node->nDepth : 0;
        NcLogInfo("电子地图nTreeStep = %d\n", step);
        enable = step < kMaxTreeStep;
    }
    // Without a map tree on the page the tree's level is not asked.
    if (enable && m_fnTreeLevel) {
        const int level = m_fnTreeLevel();
        NcLogInfo("电子地图nChildMapLevel = %d\n", level);
        // Level 6 is still allowed, 7 is not; -1, given when nothing is selected, also disables
        // the button.
        enable = level >= 0 && level <= kMaxChildMapLevel;
    }
    if (m_pChild->IsEnabled() != enable) m_pChild->SetEnabled(enable);
}

// Changes the highlight alone; whether the button can be clicked is settled in UpdateModeButtons.
void CEMapPaneModeUI::UpdateChildButton() {
    if (m_bBound) SetButtonHighlight(m_pChild, m_pData->m_bChildMode != 0);
}
