#include "client/app/main_frame_drop.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "client/app/main_frame.h"
#include "client/monitor/main_live_page.h"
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

void CMainDropTarget::RegisterDropTarget() { m_drop.Register(m_pFrame->GetHWND(), this); }

bool CMainDropTarget::OnMDLDrop(const char* text, uint32_t type, uintptr_t payload, POINT pt) {
    return OnPlaybackDragData(text, text ? std::atoi(text) : 0, type, payload, pt);
}

CMonitorBodyPaneUI* CMainDropTarget::FindLivePaneAt(POINT screen) {
    CMonitorBodyUI* body = m_pFrame->LivePage() ? m_pFrame->LivePage()->Body() : nullptr;
    for (int i = 0; body && body->Pane(i); ++i)
        if (CMonitorBodyPaneUI* pane = body->Pane(i);
            pane->IsVisible() && StrictlyInside(m_pFrame->GetHWND(), pane, screen))
            return pane;
    return nullptr;
}

CControlUI* CMainDropTarget::FindTvWallPaneAt(POINT screen) {
    int index = -1;
    CTVWallBodyUI* body = m_pFrame->TvWallPage()->TvWallBody();
    for (int i = 0; body && i < body->PaneCount(); ++i)
        if (CControlUI* pane = body->Item(i)->pPane; pane && pane->IsVisible() && body->FindPaneIndex(pane, &index) &&
                                                     StrictlyInside(m_pFrame->GetHWND(), pane, screen))
            return pane;
    return nullptr;
}

bool CMainDropTarget::OnPlaybackDragData(const char* text, int value, uint32_t kind, uintptr_t item, POINT screen) {
    if (!text || !*text) return false;
    if (std::strcmp(text, MDL_DRAG_TAG) == 0) {
        // A channel of the device tree on the map body: its e-map drag code.
        if (kind >= 2 && kind <= 4 && m_pFrame->EMap()->EMapPage() && m_pFrame->EMap()->EMapPage()->Body()) {
            CEMapBodyUI* body = m_pFrame->EMap()->EMapPage()->Body();
            if (body->IsVisible() && StrictlyInside(m_pFrame->GetHWND(), body, screen)) {
                const std::string code = std::to_string(
                    EMapDragCode(EMAP_DRAG_CAMERA, uint8_t(item >> 16), uint8_t(item >> 8), uint8_t(item)));
                POINT client = screen;
                ::ScreenToClient(m_pFrame->GetHWND(), &client);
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
            CTVWallBodyUI* body = m_pFrame->TvWallPage()->TvWallBody();
            if (body && StrictlyInside(m_pFrame->GetHWND(), body, screen) && nvr &&
                NvrConnState(nvr) == kNvrSynchronised && nvr != m_pFrame->TvWallPage()->TvWallNvr())
                m_pFrame->TvWallPage()->SetTvWallNvr(nvr);
        } else if (CControlUI* pane = FindTvWallPaneAt(screen)) {
            m_pFrame->TvWallPage()->TvWallBody()->DropOnPane(text, int(kind), uint32_t(item), pane);
        }
        return true;
    }
    // An e-map drag code (kind 20 to 22) on the map body.
    if (value >> 24 >= 20 && value >> 24 <= 22 && m_pFrame->EMap()->EMapPage() &&
        m_pFrame->EMap()->EMapPage()->Body()) {
        CEMapBodyUI* body = m_pFrame->EMap()->EMapPage()->Body();
        if (body->IsVisible() && StrictlyInside(m_pFrame->GetHWND(), body, screen)) {
            POINT client = screen;
            ::ScreenToClient(m_pFrame->GetHWND(), &client);
            return body->OnDrop(text, client);
        }
    }
    // A map dragged onto the area view opens it.
    if (value >> 24 == EMAP_DRAG_MAP && m_pFrame->EMap()->EMapPage() && m_pFrame->EMap()->EMapPage()->AreaView()) {
        m_pFrame->EMap()->EMapPage()->AreaView()->OnDrop(uint32_t(value), screen.x, screen.y);
        return true;
    }
    // Playback-list rows (top byte 18, 19) drop on the playback page's own pane windows, and
    // this window has no map lists: a number reaching the window itself is not taken.
    (void)value;
    return false;
}
