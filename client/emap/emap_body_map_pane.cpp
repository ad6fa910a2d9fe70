#include "client/emap/emap_body_map_pane.h"

#include <cstring>

#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {
constexpr DWORD kNameColour = 0xFF19C4C4;
}

LPVOID CEMapBodyMapPaneUI::GetInterface(const char* name) {
    if (strcmp(name, "EMapBodyMapPane") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CEMapBodyMapPaneUI::SetMapId(uint32_t id) {
    if (id == m_dwMapId) return;
    m_dwMapId = id;
    m_strName.clear();
    TEMapInfo map;
    if (id && m_pManager && m_pManager->GetEMapInfo(id, &map)) m_strName = map.EMapName;
    if (id && m_pManager) m_pManager->ReloadAreaPic(m_nShowIndex);
    NcLogDebug("设置窗口 %d ID %d end", int(m_nShowIndex), int(id));
    Invalidate();
}

void CEMapBodyMapPaneUI::ShowFirstView() {
    if (!IsAnimating()) Relayout(STATE_FIRST, false);
}

void CEMapBodyMapPaneUI::PaintStatusImage(CUiCanvas* dc) {
    if (m_strName.empty() || !GetManager()) return;
    RECT rc = GetPos();
    rc.top += 4;
    rc.bottom = rc.top + 20;
    CRenderEngine::DrawText(dc, GetManager(), rc, m_strName.c_str(), kNameColour, 0,
                            DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
}
