// Drops on the main window: the window enters the client's drop-window table at its start, so
// that a drop on it that no pane play window took reaches its drop handler with the drag's
// text, the number at the start of the text, and the dragged item.
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/app/main_frame.h"
#include "client/app/main_live_page.h"
#include "client/emap/emap_body_area.h"
#include "client/emap/emap_ui.h"
#include "client/core/nc_nvr_data.h"
#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/monitor/dev_tree_build.h"
#include "compat/uitk/data_object.h"

namespace {

// Connection state of an NVR that is logged in with its data synchronised.
constexpr int kNvrSynchronised = 4;

// The control's rectangle on the screen holds the point strictly inside.
bool StrictlyInside(HWND hwnd, CControlUI* c, POINT screen) {
    RECT r = c->GetPos();
    POINT lt{r.left, r.top}, rb{r.right, r.bottom};
    ::ClientToScreen(hwnd, &lt);
    ::ClientToScreen(hwnd, &rb);
    return lt.x < screen.x && screen.x < rb.x && lt.y < screen.y && screen.y < rb.y;
}

}  // namespace

void CMainFrame::RegisterDropTarget() { m_drop.Register(m_hWnd, this); }

bool CMainFrame::OnMDLDrop(const char* text, uint32_t type, uintptr_t payload, POINT pt) {
    return OnPlaybackDragData(text, text ? std::atoi(text) : 0, type, payload, pt);
}

CMonitorBodyPaneUI* CMainFrame::FindLivePaneAt(POINT screen) {
    CMonitorBodyUI* body = m_pLivePage ? m_pLivePage->Body() : nullptr;
    for (int i = 0; body && body->Pane(i); ++i)
        if (CMonitorBodyPaneUI* pane = body->Pane(i); pane->IsVisible() && StrictlyInside(m_hWnd, pane, screen))
            return pane;
    return nullptr;
}

CControlUI* CMainFrame::FindTvWallPaneAt(POINT screen) {
    int index = -1;
    CTVWallBodyUI* body = m_pTvWallPage->TvWallBody();
    for (int i = 0; body && i < body->PaneCount(); ++i)
        if (CControlUI* pane = body->Item(i)->pPane;
            pane && pane->IsVisible() && body->FindPaneIndex(pane, &index) && StrictlyInside(m_hWnd, pane, screen))
            return pane;
    return nullptr;
}

bool CMainFrame::OnPlaybackDragData(const char* text, int value, uint32_t kind, uintptr_t item, POINT screen) {
    if (!text || !*text) return false;
    if (std::strcmp(text, MDL_DRAG_TAG) == 0) {
        // A channel of the device tree on the map body: its e-map drag code.
        if (kind >= 2 && kind <= 4 && m_pEMap->EMapPage() && m_pEMap->EMapPage()->Body()) {
            CEMapBodyUI* body = m_pEMap->EMapPage()->Body();
            if (body->IsVisible() && StrictlyInside(m_hWnd, body, screen)) {
                const std::string code = std::to_string(
                    EMapDragCode(EMAP_DRAG_CAMERA, uint8_t(item >> 16), uint8_t(item >> 8), uint8_t(item)));
                POINT client = screen;
                ::ScreenToClient(m_hWnd, &client);
                return body->OnDrop(code.c_str(), client);
            }
        }
        // A device-tree item on a live pane outside its play window.
        if (CMonitorBodyPaneUI* pane = FindLivePaneAt(screen)) pane->OnMDLDropTargetDrop(text, kind, item);
        return true;
    }
    if (std::strcmp(text, TDL_DRAG_TAG) == 0) {
        if (kind == 1) {
            // An NVR of the TV-wall tree on the wall: its TV wall is the one edited.
            auto* nvr = reinterpret_cast<CNcNvrData*>(item);
            CTVWallBodyUI* body = m_pTvWallPage->TvWallBody();
            if (body && StrictlyInside(m_hWnd, body, screen) && nvr && NvrConnState(nvr) == kNvrSynchronised &&
                nvr != m_pTvWallPage->TvWallNvr())
                m_pTvWallPage->SetTvWallNvr(nvr);
        } else if (CControlUI* pane = FindTvWallPaneAt(screen)) {
            m_pTvWallPage->TvWallBody()->DropOnPane(text, int(kind), uint32_t(item), pane);
        }
        return true;
    }
    // An e-map drag code (kind 20 to 22) on the map body.
    if (value >> 24 >= 20 && value >> 24 <= 22 && m_pEMap->EMapPage() && m_pEMap->EMapPage()->Body()) {
        CEMapBodyUI* body = m_pEMap->EMapPage()->Body();
        if (body->IsVisible() && StrictlyInside(m_hWnd, body, screen)) {
            POINT client = screen;
            ::ScreenToClient(m_hWnd, &client);
            return body->OnDrop(text, client);
        }
    }
    // A map dragged onto the area view opens it.
    if (value >> 24 == EMAP_DRAG_MAP && m_pEMap->EMapPage() && m_pEMap->EMapPage()->AreaView()) {
        m_pEMap->EMapPage()->AreaView()->OnDrop(uint32_t(value), screen.x, screen.y);
        return true;
    }
    // Playback-list rows (top byte 18, 19) drop on the playback page's own pane windows, and
    // this window has no map lists: a number reaching the window itself is not taken.
    (void)value;
    return false;
}
