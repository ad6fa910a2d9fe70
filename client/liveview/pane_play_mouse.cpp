// The play window's mouse in mouse PTZ (mode 2) and digital zoom (mode 1): the messages go
// to the mouse PTZ or the zoom window, the zoom window becomes the decoder's display margins,
// and the cursor shows what a press would do.
#include <algorithm>

#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/pane_mouse_ptz.h"
#include "client/liveview/pane_play_ptz_env.h"
#include "compat/win32/win32_window.h"
#include "client/core/shared_records.h"

namespace {

// The right and bottom edges count as outside, which is how a RECT's size is measured.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
// Leaves out the left and top border pixels as well; OnZoomMouseMove uses it to ignore points on
// the very edge of the window.
bool StrictlyInside(const RECT& r, POINT p) { return p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom; }

// The cursor of a program resource, or the nearest standard cursor while the program has
// no cursor resources of its own.
HCURSOR Cursor(int resource, LPCSTR standard) {
    if (HCURSOR c = LoadCursor(GetOwnModuleHandle(), MAKEINTRESOURCEA(resource))) return c;
    return LoadCursor(nullptr, standard);
}

}  // namespace

// Taken down in the reverse order of creation, because the mouse PTZ holds a raw pointer to the
// sender and the sender one to the environment. A null env leaves all three empty, and the other
// methods test for that.
void CMonitorWndPanePlay::SetPtzEnv(IPtzEnv* env) {
    m_pMousePtz.reset();
    m_pSender.reset();
    m_pPtzEnv.reset();
    if (!env) return;
    // The addresses of the ids are passed, not their values, so later commands go to whatever
    // camera these members name by then.
    m_pPtzEnv = std::make_unique<CPlayPtzEnv>(env, &m_wNvrInsId, &m_byDevId, &m_byChnId);
    m_pSender = std::make_unique<CPanePtzSender>(m_pPtzEnv.get(), [] { return (uint32_t)GetTickCount(); });
    m_pMousePtz = std::make_unique<CPaneMousePtz>(
        m_pSender.get(), &m_overlay,
        [this](UINT ms) {
            if (!m_hWnd) return;
            if (ms)
                SetTimer(m_hWnd, TIMER_ID_WHEEL_STOP, ms, nullptr);
            else
                KillTimer(m_hWnd, TIMER_ID_WHEEL_STOP);
        },
        [this](bool take) {
            // The capture is given up only while this window holds it, so a release never takes it
            // from another window.
            if (!m_hWnd) return;
            if (take)
                SetCapture(m_hWnd);
            else if (GetCapture() == m_hWnd)
                ReleaseCapture();
        });
    // A new mouse PTZ starts with an empty client rectangle and has no zones until this call hands
    // it one.
    UpdateMouseAreas();
}

bool CMonitorWndPanePlay::PtzControl(uint8_t code, const int32_t* params) {
    return m_pSender && m_pSender->PtzControl(m_bPlaying, code, params);
}

// Without a window the last known client rectangle is used again. The mini map frame goes to the
// overlay too, so what is drawn matches the area that OnZoomButtonDown tests.
void CMonitorWndPanePlay::UpdateMouseAreas() {
    if (m_hWnd) GetClientRect(m_hWnd, &m_rcClient);
    if (m_pMousePtz) m_pMousePtz->SetClientRect(m_rcClient);
    CPaneDigitalZoom::MiniMap(m_rcClient, &m_rcMiniFrame, &m_rcMiniInner);
    m_overlay.Update([this](TPaneOverlayState& s) { s.rcMiniFrame = m_rcMiniFrame; });
}

// Drops a drag of either mode without sending or zooming. The cursor is freed here as well because
// OnZoomButtonUp, which also frees it, is reached only in mode 1.
void CMonitorWndPanePlay::EndMouseActions() {
    ClipCursor(nullptr);
    if (m_pMousePtz) m_pMousePtz->Reset();
    m_bPanning = m_bZoomRect = false;
    m_zoom.StopAnimation();
    if (m_hWnd) KillTimer(m_hWnd, TIMER_ID_ZOOM_ANIMATE);
    m_overlay.Update([](TPaneOverlayState& s) { s.bRectDrawing = s.bZoomRect = false; });
}

// The margins are kept apart from the applied ones, so the zoom can be worked out again from them
// after each change.
void CMonitorWndPanePlay::SetShowMargins(const TShowMargins& m) {
    m_tNvrMargins = m;
    if (m_nVideoW > 0 && m_nVideoH > 0) {
        ApplyZoom();
        return;
    }
    // No picture yet: the zoom has nothing to widen.
    m_tApplied = m;
    if (m_pDecoder && m_pDecoder->m_pVxvDecoder)
        m_pDecoder->m_pVxvDecoder->SetShowMargins(m.left, m.top, m.right, m.bottom, 0);
}

// Starts from m_tNvrMargins each time, not from the last result, so successive zooms do not pile
// up. The overlay receives the same zoom window, which keeps the mini map in step with the
// picture.
void CMonitorWndPanePlay::ApplyZoom() {
    m_tApplied = CPaneDigitalZoom::Apply(m_tNvrMargins, m_zoom.Window(), m_nVideoW, m_nVideoH);
    m_overlay.Update([this](TPaneOverlayState& s) { s.zoom = m_zoom.Window(); });
    if (m_pDecoder && m_pDecoder->m_pVxvDecoder)
        m_pDecoder->m_pVxvDecoder->SetShowMargins(m_tApplied.left, m_tApplied.top, m_tApplied.right, m_tApplied.bottom,
                                                  0);
}

// In mode 1 the cross announces a zoom rectangle, the hand a possible pan and the four-way arrow a
// running one.
HCURSOR CMonitorWndPanePlay::ModeCursor() const {
    if (m_nMouseMode == 1) {
        if (!m_bZoomDrag) return Cursor(150, IDC_CROSS);
        return m_bPanning ? Cursor(147, IDC_SIZEALL) : Cursor(146, IDC_HAND);
    }
    if (m_nMouseMode == 2 && m_pMousePtz && m_hWnd) {
        POINT pt{};
        GetCursorPos(&pt);
        ScreenToClient(m_hWnd, &pt);
        switch (m_pMousePtz->ZoneOf(pt)) {
            case ZONE_LEFT: return Cursor(139, IDC_SIZEWE);
            case ZONE_RIGHT: return Cursor(143, IDC_SIZEWE);
            case ZONE_TOP: return Cursor(144, IDC_SIZENS);
            case ZONE_BOTTOM: return Cursor(142, IDC_SIZENS);
            case ZONE_CENTRE: return Cursor(145, IDC_CROSS);
            default: break;
        }
    }
    return LoadCursor(nullptr, IDC_ARROW);
}

// m_bZoomDrag decides whether the press pans the picture or starts a zoom rectangle. The cursor is
// confined to the window before any early return; OnZoomButtonUp lifts this on every path.
void CMonitorWndPanePlay::OnZoomButtonDown(POINT pt) {
    if (m_hWnd) {
        RECT rc{};
        GetWindowRect(m_hWnd, &rc);
        ClipCursor(&rc);
    }
    if (Inside(m_rcMiniFrame, pt)) return;
    if (m_bZoomDrag) {
        if (m_bPanning) return;
        m_bPanning = true;
        // Called after m_bPanning is set, since ModeCursor reads that flag.
        SetCursor(ModeCursor());
    } else {
        // No rectangle begins while an animation is still changing the zoom window.
        if (m_bZoomRect || m_zoom.Animating()) return;
        m_bZoomRect = true;
        m_overlay.Update([pt](TPaneOverlayState& s) {
            s.bZoomRect = true;
            s.ptStart = s.ptNow = pt;
        });
    }
    if (m_hWnd) SetCapture(m_hWnd);
    m_ptZoomStart = m_ptZoomNow = pt;
}

void CMonitorWndPanePlay::OnZoomMouseMove(POINT pt) {
    // Points on or beyond the border are skipped, so m_ptZoomNow keeps the last inner point.
    if (!StrictlyInside(m_rcClient, pt) || (!m_bZoomRect && !m_bPanning)) return;
    m_ptZoomNow = pt;
    if (m_bZoomRect) m_overlay.Update([pt](TPaneOverlayState& s) { s.ptNow = pt; });
    if (m_bPanning) {
        m_zoom.Pan(pt.x - m_ptZoomStart.x, pt.y - m_ptZoomStart.y, m_rcClient.right - m_rcClient.left,
                   m_rcClient.bottom - m_rcClient.top);
        ApplyZoom();
        // Each move pans only by the distance since the previous one: x going 100, 110, 125 pans
        // by 10 and then by 15. Without this line the first 10 would be counted twice.
        m_ptZoomStart = m_ptZoomNow;
    }
}

void CMonitorWndPanePlay::OnZoomButtonUp(POINT pt) {
    auto release = [this] {
        if (m_hWnd && GetCapture() == m_hWnd) ReleaseCapture();
    };
    if (m_bPanning) {
        // Cleared before ModeCursor is asked, so the cursor returns to the hand.
        m_bPanning = false;
        release();
        m_ptZoomNow = pt;
        SetCursor(ModeCursor());
    } else if (m_bZoomRect) {
        m_bZoomRect = false;
        release();
        m_ptZoomNow = pt;
        m_overlay.Update([pt](TPaneOverlayState& s) {
            s.bZoomRect = false;
            s.ptNow = pt;
        });
        // Letting go outside the client area discards the rectangle and leaves the zoom as it was.
        if (Inside(m_rcClient, pt)) {
            m_zoom.ZoomToRect(m_ptZoomStart, pt, m_rcClient.right - m_rcClient.left,
                              m_rcClient.bottom - m_rcClient.top);
            if (m_zoom.Animating()) {
                // The first step is taken at once so that the picture reacts without delay; the 50
                // ms timer is needed only if steps remain.
                m_zoom.Step();
                if (m_hWnd && m_zoom.Animating()) SetTimer(m_hWnd, TIMER_ID_ZOOM_ANIMATE, 50, nullptr);
            }
            ApplyZoom();
        }
    }
    // Also reached when the press started neither a pan nor a rectangle, as on the mini map.
    ClipCursor(nullptr);
}

// Returns true for double clicks and wheel turns, even where the mode has no use for them, and
// false for presses, moves and releases, even after acting on them.
bool CMonitorWndPanePlay::OnModeMouse(UINT msg, WPARAM wParam, POINT pt) {
    const int mode = m_nMouseMode;
    if (mode != 1 && mode != 2) return false;
    switch (msg) {
        case WM_LBUTTONDOWN:
            if (mode == 2 && m_pMousePtz) {
                m_pMousePtz->ButtonDown(pt, m_bPlaying);
                // The press may have started a rectangle, so frame drawing is decided again from
                // the new overlay state. Mode 1 needs no such call here, since NeedsDrawing holds
                // throughout that mode.
                EnableFrameDraw(CPaneOverlay::NeedsDrawing(m_overlay.Get()));
            } else if (mode == 1) {
                OnZoomButtonDown(pt);
            }
            return false;
        case WM_MOUSEMOVE:
            if (mode == 2 && m_pMousePtz) m_pMousePtz->MouseMove(pt);
            if (mode == 1) OnZoomMouseMove(pt);
            // Windows sends wheel messages to the window with the focus, so the window takes it as
            // soon as the mouse moves over it.
            if (m_hWnd) ::SetFocus(m_hWnd);
            return false;
        case WM_LBUTTONUP:
            if (mode == 2 && m_pMousePtz) {
                m_pMousePtz->ButtonUp(pt, m_bPlaying);
                EnableFrameDraw(CPaneOverlay::NeedsDrawing(m_overlay.Get()));
            } else if (mode == 1) {
                OnZoomButtonUp(pt);
            }
            return false;
        case WM_LBUTTONDBLCLK:
            if (mode == 2 && m_pMousePtz) m_pMousePtz->DoubleClick(pt, m_bPlaying);
            return true;
        case WM_MOUSEWHEEL: {
            const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
            if (mode == 2 && m_pMousePtz) m_pMousePtz->Wheel(delta, m_bPlaying);
            if (mode == 1) {
                m_zoom.Wheel(delta);
                ApplyZoom();
            }
            return true;
        }
        default: return false;
    }
}
