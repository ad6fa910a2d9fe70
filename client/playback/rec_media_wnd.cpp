#include "client/playback/rec_media_wnd.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "compat/com/drag_drop.h"
#include "compat/uitk/notify_types.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/debug/nclib_log.h"

HRESULT CPlaybackDropTarget::OnDrop(const char* text, IDataObject*, POINTL) {
    // The row's id travels as signed decimal text; anything else is no row.
    char* end = nullptr;
    const long long id = text ? std::strtoll(text, &end, 10) : 0;
    if (!text || end == text || id < INT32_MIN || id > UINT32_MAX) return S_OK;
    if (m_fnDrop) m_fnDrop(m_nPaneNo, static_cast<uint32_t>(id));
    return S_OK;
}

namespace {
constexpr char kPlayBtn[] = "playbackmediaplaybtn", kPlayCtrl[] = "playbackmedia_playctrl",
               kDragCamera[] = "playbackmediadragcamera", kTextTip[] = "playbackmediatexttip",
               kErrorTag[] = "playbackmediaderrortag", kAlarmText[] = "playbackmediaalarmtexttip",
               kAlarmCtrl[] = "playbackmedia_alarmctrl";
}  // namespace

void CRecMediaWnd::InitWindow() {
    if (!FullPane()) {
        for (const char* n : {kPlayBtn, kDragCamera, kTextTip, kErrorTag, kAlarmText}) SetShown(n, false);
        return;
    }
    if (m_nPaneNo > 16) return;
    m_pDropTarget = new CPlaybackDropTarget(m_nPaneNo, [this](int pane, uint32_t id) {
        if (m_fnDropCamera) m_fnDropCamera(pane, id);
    });
    RegisterDragDrop(m_hWnd, m_pDropTarget);
}

LRESULT CRecMediaWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    if (m_pDropTarget) {
        RevokeDragDrop(m_hWnd);
        m_pDropTarget->Release();
        m_pDropTarget = nullptr;
    }
    bHandled = FALSE;
    return 0;
}

void CRecMediaWnd::SetShown(const char* name, bool show) {
    if (CControlUI* c = m_PaintManager.FindControl(name); c && c->IsVisible() != show) c->SetVisible(show);
}

void CRecMediaWnd::ShowPlayButton(bool show) {
    if (!FullPane()) return;
    SetShown(kPlayBtn, show);
    SetShown(kPlayCtrl, show);
}

void CRecMediaWnd::ShowDragHint(bool show) {
    if (!FullPane()) return;
    SetShown(kDragCamera, show);
    SetShown(kTextTip, show);
}

void CRecMediaWnd::HideErrorTag() {
    if (!FullPane()) return;
    for (const char* n : {kErrorTag, kAlarmText, kAlarmCtrl}) SetShown(n, false);
}

void CRecMediaWnd::ShowTextTip(const std::string& text) {
    if (!FullPane()) return;
    CControlUI* tag = m_PaintManager.FindControl(kErrorTag);
    if (text.empty()) {
        // The timer goes even when a refresh has already hidden the tag.
        if (tag) {
            if (tag->IsVisible()) tag->SetVisible(false);
            m_PaintManager.KillTimer(tag);
        }
        SetShown(kAlarmText, false);
        SetShown(kAlarmCtrl, false);
        if (m_fnScreenAlarmText) m_fnScreenAlarmText(m_nPaneNo, std::string());
        if (m_fnUpdatePaneCtrls) m_fnUpdatePaneCtrls(m_nPaneNo);
        return;
    }
    ShowDragHint(false);
    ShowPlayButton(false);
    if (m_fnScreenPlayCtrl) m_fnScreenPlayCtrl(m_nPaneNo, false);
    // A new text shows for its own five seconds.
    if (tag) {
        tag->SetVisible(true);
        m_PaintManager.KillTimer(tag);
        m_PaintManager.SetTimer(tag, kErrorTipTimer, kErrorTipMs);
    }
    if (CControlUI* t = m_PaintManager.FindControl(kAlarmText)) {
        t->SetText(text.c_str());
        t->SetToolTip(text.c_str());
        t->SetVisible(true);
    }
    SetShown(kAlarmCtrl, true);
    if (m_fnScreenAlarmText) m_fnScreenAlarmText(m_nPaneNo, text);
}

void CRecMediaWnd::Notify(TNotifyUI& msg) {
    const std::string name = msg.pSender ? msg.pSender->GetName().GetData() : "";
    if (msg.sType == uinotify::kBnClick) {
        if (strcasecmp(name.c_str(), kPlayBtn) == 0 && m_fnStartPlay) m_fnStartPlay(m_nPaneNo);
        return;
    }
    if (msg.sType != uinotify::kCtrlnTimer) return;
    if (msg.wParam == kErrorTipTimer && name == kErrorTag && FullPane())
        ShowTextTip(std::string());
    else if (msg.wParam == kAlarmCtrlTimer && name == kAlarmCtrl && FullPane())
        m_PaintManager.KillTimer(msg.pSender);
}

// The full-screen window keeps presses from the toolkit, so the play button of a ready pane
// is hit here. True when the press ends there.
bool CRecMediaWnd::PressInFullScreen(int x, int y) {
    if (!m_fnInFullScreen || !m_fnInFullScreen()) return false;
    if (m_fnSelectPane) m_fnSelectPane(m_nPaneNo);
    if (!m_pView || m_pView->byState != 1) return false;
    CControlUI* btn = m_PaintManager.FindControl(kPlayBtn);
    if (btn && btn->IsVisible()) {
        const RECT r = btn->GetPos();
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom && m_fnStartPlay) m_fnStartPlay(m_nPaneNo);
    }
    return true;
}

void CRecMediaWnd::StartRefreshTimer() {
    if (!m_hWnd || m_nPaneNo == 0) return;
    SetTimer(m_hWnd, kRefreshTimer, kRefreshMs, nullptr);
    m_bRefreshTimer = true;
}

void CRecMediaWnd::StopRefreshTimer() {
    if (m_hWnd) KillTimer(m_hWnd, kRefreshTimer);
    m_bRefreshTimer = false;
}

// A tab pane redraws its paused picture and keeps the decoder's statistics; the synopsis
// pane (20) and the tracking panes (100..103, by their group's state) only redraw.
void CRecMediaWnd::OnRefreshTimer() {
    if (!m_pDecoder) return;
    // The pane's synopsis selection is switched by the tab: the overlay follows it here.
    PushOverlay();
    if (m_nPaneNo >= 1 && m_nPaneNo <= 16)
        m_pDecoder->OnRefreshTick(m_pView && m_pView->byState == 4);
    else if (m_nPaneNo == 20 && m_pView && m_pView->byState == 4)
        m_pDecoder->RedrawIfVisible();
    else if (m_nPaneNo >= 100 && m_nPaneNo <= 103 && m_pGroupState && *m_pGroupState == 4)
        m_pDecoder->RedrawIfVisible();
}

LRESULT CRecMediaWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (uMsg) {
        case WM_LBUTTONDOWN:
            if (EmulateDoubleClick(uMsg, wParam, lParam)) {
                bHandled = TRUE;
                return 0;
            }
            if (PressInFullScreen(x, y)) {
                bHandled = TRUE;
                return 0;
            }
            OnPress(x, y);
            if (m_fnSelectPane) m_fnSelectPane(m_nPaneNo);
            break;
        case WM_LBUTTONDBLCLK:
            if (!OnDoubleClick(x, y) && m_fnToggleMaximize && !(m_fnMouseToolOn && m_fnMouseToolOn(m_nPaneNo)))
                m_fnToggleMaximize(m_nPaneNo);
            bHandled = TRUE;
            return 0;
        case WM_MOUSEMOVE:
            if (m_fnMouseMoved) m_fnMouseMoved(x, y);
            OnMove(wParam, x, y);
            break;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE && m_fnEscape) m_fnEscape();
            break;
        case WM_LBUTTONUP: OnRelease(x, y); break;
        case WM_RBUTTONUP: OnRightRelease(x, y); break;
        case WM_MOUSEWHEEL: OnWheel(GET_WHEEL_DELTA_WPARAM(wParam)); break;
        case WM_PAINT: {
            // The decoder draws the picture into this window; the skin painted again (as it
            // is whenever the page under it repaints, through a whole animation too) would
            // leave it black until the next frame comes. The last frame goes straight back.
            LRESULT lRes = 0;
            m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes);
            if (m_pDecoder && m_pDecoder->PlayWnd() == m_hWnd) m_pDecoder->RedrawIfVisible();
            bHandled = TRUE;
            return lRes;
        }
        case WM_TIMER:
            if (wParam == kZoomTimer)
                OnZoomTimer();
            else if (wParam == kRefreshTimer)
                OnRefreshTimer();
            else
                break;
            bHandled = TRUE;
            return 0;
        case kResolutionChanged:
            // Posted by the video decoder for the window it draws into.
            if (reinterpret_cast<HWND>(wParam) != m_hWnd || !m_pDecoder) break;
            if (LOWORD(lParam) == 0 || HIWORD(lParam) == 0)
                m_pDecoder->SetPicSize(352, 288);
            else
                m_pDecoder->SetPicSize(LOWORD(lParam), HIWORD(lParam));
            if (m_fnRelayout) m_fnRelayout(m_nPaneNo);
            bHandled = TRUE;
            return 0;
        default: break;
    }
    return CWndBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

void CRecMediaWnd::ClientSize(int* cw, int* ch) const {
    RECT rc{};
    GetClientRect(m_hWnd, &rc);
    *cw = rc.right - rc.left, *ch = rc.bottom - rc.top;
}

// The view belongs to the decoder, which resets it when digital zoom is switched.
void CRecMediaWnd::LoadZoomView() {
    TZoomView v;
    m_pDecoder->GetZoomView(&v.left, &v.right, &v.top, &v.bottom);
    m_cZoom.SetView(v);
}

void CRecMediaWnd::ApplyZoom() {
    const TZoomView& v = m_cZoom.View();
    m_pDecoder->SetZoomView(v.left, v.right, v.top, v.bottom);
    if (!m_pView || m_pView->wInsId < 1 || m_pView->wInsId > 254) return;
    int crop[4] = {};
    if (!m_fnCropMargins || !m_fnCropMargins(static_cast<uint8_t>(m_pView->wInsId), crop)) return;
    TPaneMargins from;
    from.top = crop[0], from.bottom = crop[1], from.left = crop[2], from.right = crop[3];
    const TPaneMargins m = ZoomMargins(v, m_pDecoder->PicWidth(), m_pDecoder->PicHeight(), from);
    NcLogDebug(
        "VxvDecoder()->SetShowMargins(left = %d right = %d, top = %d, bottom = %d      width = %d, height = %d) \n",
        m.left, m.right, m.top, m.bottom, 352 - m.left - m.right, 288 - m.top - m.bottom);
    m_pDecoder->SetPaneMargins(m.left, m.top, m.right, m.bottom);
}

void CRecMediaWnd::OnPress(int x, int y) {
    if (!m_pDecoder) return;
    if (ZoomOn()) {
        LoadZoomView();
        if (RectTool() && !m_cZoom.Animating()) {
            m_bZoomDrag = true;
            m_cZoom.BeginBand(x, y);
        } else if (!RectTool()) {
            m_bZoomDrag = true;
            m_cZoom.BeginDrag(x, y);
        }
    }
    if (m_pDecoder->m_bSearchGrid) {
        m_bAreaDrag = true;
        m_pDecoder->BeginGridDrag(x, y);
    }
    if (m_pPane && m_pPane->m_bSummarySelect && !m_bSummaryDrag) {
        m_bSummaryDrag = true;
        SetCapture(m_hWnd);
        m_anSummaryDrag[0] = m_anSummaryDrag[2] = x;
        m_anSummaryDrag[1] = m_anSummaryDrag[3] = y;
    }
    PushOverlay();
}

void CRecMediaWnd::OnMove(WPARAM keys, int x, int y) {
    if (!m_pDecoder) return;
    int cw, ch;
    ClientSize(&cw, &ch);
    if (ZoomOn() && m_bZoomDrag) {
        if (RectTool() && !m_cZoom.Animating()) {
            m_cZoom.MoveBand(x, y);
        } else if (!RectTool()) {
            m_cZoom.DragTo(x, y, cw, ch);
            ApplyZoom();
        }
    }
    if (m_pDecoder->m_bSearchGrid && m_bAreaDrag) m_pDecoder->MoveGridDrag(x, y);
    if (m_pPane && m_pPane->m_bSummarySelect && m_bSummaryDrag && keys == MK_LBUTTON && x > 0 && y > 0 && x < cw &&
        y < ch)
        m_anSummaryDrag[2] = x, m_anSummaryDrag[3] = y;
    PushOverlay();
}

void CRecMediaWnd::OnRelease(int x, int y) {
    if (!m_pDecoder) return;
    int cw, ch;
    ClientSize(&cw, &ch);
    if (ZoomOn() && RectTool() && !m_cZoom.Animating() && m_bZoomDrag) {
        if (m_cZoom.EndBand(x, y, cw, ch)) {
            if (m_cZoom.Animating()) SetTimer(m_hWnd, kZoomTimer, 40, nullptr);
            ApplyZoom();
        }
    }
    if (m_pDecoder->m_bSearchGrid) m_pDecoder->ApplySearchGridDrag(cw, ch);
    if (m_pPane && m_pPane->m_bSummarySelect && m_bSummaryDrag) {
        if (x > 0 && y > 0 && x < cw && y < ch) m_anSummaryDrag[2] = x, m_anSummaryDrag[3] = y;
        const auto added = m_cAreas.Add(m_anSummaryDrag[0], m_anSummaryDrag[1], m_anSummaryDrag[2], m_anSummaryDrag[3],
                                        cw, ch, m_pDecoder->PicWidth(), m_pDecoder->PicHeight());
        m_anSummaryDrag[2] = m_anSummaryDrag[0], m_anSummaryDrag[3] = m_anSummaryDrag[1];
        m_bSummaryDrag = false;
        ReleaseCapture();
        if (added == CSummaryAreas::kFull && m_fnAreasFull) m_fnAreasFull();
    }
    m_bZoomDrag = m_bAreaDrag = false;
    PushOverlay();
}

// True when the double click was taken by a mouse tool.
bool CRecMediaWnd::OnDoubleClick(int x, int y) {
    if (!ZoomOn()) return false;
    if (!RectTool()) return true;
    LoadZoomView();
    RECT rc{};
    GetClientRect(m_hWnd, &rc);
    m_cZoom.RecentreAt(x, y, rc.left, rc.top, rc.right, rc.bottom);
    if (m_cZoom.Animating()) SetTimer(m_hWnd, kZoomTimer, 40, nullptr);
    ApplyZoom();
    return true;
}

void CRecMediaWnd::OnWheel(int delta) {
    if (!ZoomOn() || !RectTool() || m_cZoom.Animating()) return;
    LoadZoomView();
    if (m_cZoom.Wheel(delta)) ApplyZoom();
}

void CRecMediaWnd::OnRightRelease(int x, int y) {
    if (!m_pDecoder || !m_pPane || !m_pPane->m_bSummarySelect) return;
    int cw, ch;
    ClientSize(&cw, &ch);
    m_cAreas.RemoveAt(x, y, cw, ch, m_pDecoder->PicWidth(), m_pDecoder->PicHeight());
    PushOverlay();
}

void CRecMediaWnd::PushOverlay() {
    if (!m_pDecoder) return;
    int b[4] = {};
    if (m_bZoomDrag && RectTool()) m_cZoom.GetBand(&b[0], &b[1], &b[2], &b[3]);
    m_pDecoder->UpdateZoomBand(b[0], b[1], b[2], b[3]);
    const bool shown = m_pPane && m_pPane->m_bSummarySelect && m_pPane->m_nSummaryKind;
    m_pDecoder->SetSummaryOverlay(shown, m_cAreas.Areas(), shown && m_bSummaryDrag ? m_anSummaryDrag : nullptr);
}

void CRecMediaWnd::OnZoomTimer() {
    if (!m_pDecoder) return;
    // Switching the zoom off shows the whole picture: a flight still under way goes with it.
    if (!ZoomOn()) {
        m_cZoom.StopFlight();
        KillTimer(m_hWnd, kZoomTimer);
        return;
    }
    if (!m_cZoom.Step()) KillTimer(m_hWnd, kZoomTimer);
    ApplyZoom();
}
