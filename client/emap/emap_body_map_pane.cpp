#include "client/emap/emap_body_map_pane.h"

#include <cstring>

#include "client/emap/emap_records.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/uitk/paint_manager.h"

namespace {
// The kinds of a map's change: both, the name only, the picture only.
constexpr uint32_t kChangeBoth = 0, kChangeName = 1, kChangePicture = 2;
}  // namespace

CEMapBodyMapPaneUI::CEMapBodyMapPaneUI(CNCDataEMapManagerEx* manager) : m_pManager(manager), m_view(this, manager) {
    if (m_pManager) m_pManager->Attach(this);
}

CEMapBodyMapPaneUI::~CEMapBodyMapPaneUI() { ReleaseManager(); }

void CEMapBodyMapPaneUI::ReleaseManager() {
    m_view.ReleaseManager();
    if (m_pManager) m_pManager->Detach(this);
    m_pManager = nullptr;
}

LPVOID CEMapBodyMapPaneUI::GetInterface(const char* name) {
    if (strcmp(name, "EMapBodyMapPane") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CEMapBodyMapPaneUI::SetMapId(uint32_t id) {
    if (id == m_dwMapId) return;
    m_dwMapId = id;
    m_view.SetMapId(id);
}

void CEMapBodyMapPaneUI::Update(CObserver*, uint32_t event, uint32_t value, uint32_t) {
    if (event == HINT_EMAP_MAPLIST) {
        SetMapId(0);
        return;
    }
    if (event != HINT_EMAP_MODIFY || !m_dwMapId || (value & 0xFFFF) != m_dwMapId) return;
    const uint32_t kind = value >> 16;
    if (kind == kChangeBoth || kind == kChangePicture) m_view.SetMapId(m_dwMapId);
    if (kind == kChangeBoth || kind == kChangeName) m_view.RefreshName(m_dwMapId);
}

void CEMapBodyMapPaneUI::ShowFirstView() {
    if (!IsAnimating()) Relayout(STATE_FIRST, false);
}

void CEMapBodyMapPaneUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_MOUSEMOVE && IsEnabled()) m_view.OnMouseMove();
    if (event.Type == UIEVENT_MOUSELEAVE && IsEnabled()) m_view.OnMouseLeave();
    if (event.Type == UIEVENT_DBLCLICK && IsEnabled()) {
        m_view.OnDblClick();
        return;
    }
    CContainerUI::DoEvent(event);
}

void CEMapBodyMapPaneUI::PaintStatusImage(CUiCanvas* dc) {
    m_view.PaintPicture(dc);
    m_view.PaintOverlay(dc);
}
