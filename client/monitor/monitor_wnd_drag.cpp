// Dragging a pane's picture onto another pane of the same monitor window: the picture
// follows the cursor, flies over the drop pane in five steps, and the two panes exchange
// their cameras and channel rolls.
#include <cmath>

#include "client/liveview/monitor_body.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/uikit/drag_windows.h"
#include "client/uikit/lang_str.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/debug/nclib_log.h"

// Cuts one rectangle out of a capture of wnd; right and bottom are exclusive. An empty rectangle
// or an image pointer that already holds something is refused, and on failure *image stays as it
// was.
bool CaptureScreenRect(HWND wnd, int left, int top, int right, int bottom, std::unique_ptr<TImageInfo>* image) {
    if (!image || *image || right <= left || bottom <= top) return false;
    // The window and its visible children as the screen shows them (the play windows too).
    corvane::win32::Image shot;
    if (!corvane::win32::CaptureWindow(wnd, &shot)) return false;
    auto out = std::make_unique<TImageInfo>();
    out->nX = right - left;
    out->nY = bottom - top;
    // Filled beforehand so that the part of the rectangle lying outside the shot keeps this value;
    // the loop below skips such pixels.
    out->pixels.assign(size_t(out->nX) * size_t(out->nY), 0xFF000000u);
    // Both buffers hold their rows one after another. With left 10, top 20 and right 14 a row is 4
    // pixels wide, so shot pixel (12, 21) lands at index 1 * 4 + 2 = 6.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (x >= 0 && y >= 0 && x < shot.width && y < shot.height)
                out->pixels[size_t(y - top) * size_t(out->nX) + size_t(x - left)] =
                    shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)];
    *image = std::move(out);
    return true;
}

namespace {

// Pane positions count from the client area, the cursor and the drag picture from the screen. The
// shift keeps the size: with the client origin at x = 200, a pane from 10 to 110 becomes 210 to
// 310.
RECT ToScreen(HWND wnd, const RECT& rc) {
    POINT origin{0, 0};
    ClientToScreen(wnd, &origin);
    return RECT{rc.left + origin.x, rc.top + origin.y, rc.right + origin.x, rc.bottom + origin.y};
}

// All four edges are excluded: in a pane from 0 to 100 the hits are 1 to 99, and a point on an
// edge shared by two panes belongs to neither.
bool StrictlyInside(const RECT& rc, POINT pt) {
    return pt.x > rc.left && pt.x < rc.right && pt.y > rc.top && pt.y < rc.bottom;
}

// What a pane had before the exchange: its camera and its channel roll.
struct TDragSide {
    CMonitorBodyPaneUI* pane = nullptr;
    TPaneBrowseInfo info;
    // The cycle and the roll position below are filled in only when this is true.
    bool rolled = false;
    uint8_t cycle = 0;
    int rollPos = 0;
};

}  // namespace

// Captures the pane and shows the capture in a popup at the pane's own place, shifted by dx and
// dy. If the capture or the popup fails, the method returns before it takes the mouse or sets
// m_bDragging, so no drag has begun.
void CMonitorWndBase::BeginPaneDrag(CMonitorBodyPaneUI* pane, int dx, int dy) {
    if (!pane || m_bDragging) return;
    const RECT rc = pane->GetPos();
    if (!m_pDragWnd) {
        // CaptureScreenRect refuses a pointer that is not empty, so a bitmap left by an earlier
        // failed Create has to go first.
        m_pDragBitmap.reset();
        if (CaptureScreenRect(m_hWnd, rc.left, rc.top, rc.right, rc.bottom, &m_pDragBitmap)) {
            m_pDragWnd = new CWndFloatDraggingUI(m_pDragBitmap.get());
            if (!m_pDragWnd->Create(m_hWnd, "WndFloatDraggingUI",
                                    WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, 0)) {
                delete m_pDragWnd;
                m_pDragWnd = nullptr;
            }
        }
    }
    if (!m_pDragWnd || !m_pDragWnd->GetHWND() || !m_pDragBitmap) return;
    // With the capture, mouse moves and the button release still reach this window while the
    // cursor is outside it.
    SetCapture(m_hWnd);
    m_PaintManager.SetCapture();
    m_pDragSrcPane = pane;
    m_pDragDstPane = nullptr;
    m_bDragging = true;
    GetCursorPos(&m_ptDragStart);
    // Raised above the windows without taking the activation: activating the picture would
    // deactivate this window, and that ends the drag.
    const RECT at = ToScreen(m_hWnd, rc);
    SetWindowPos(m_pDragWnd->GetHWND(), HWND_TOP, at.left + dx, at.top + dy, at.right - at.left, at.bottom - at.top,
                 SWP_NOACTIVATE);
    ::ShowWindow(m_pDragWnd->GetHWND(), SW_SHOWNOACTIVATE);
}

void CMonitorWndBase::MoveDragPicture() {
    if (!m_pDragWnd || !m_pDragWnd->GetHWND() || !m_pDragSrcPane) return;
    POINT pt{0, 0};
    GetCursorPos(&pt);
    const RECT rc = m_pDragSrcPane->GetPos();
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // Centres the picture on the cursor: a 320 by 240 pane with the cursor at (500, 400) is placed
    // at (340, 280).
    SetWindowPos(m_pDragWnd->GetHWND(), nullptr, pt.x - w / 2, pt.y - h / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Looks only at this window's own pane range, in client coordinates. Without a body or with an
// empty range the answer is true, which makes OnMouseMove hide the float bars.
bool CMonitorWndBase::IsCursorOutsidePanes() {
    CMonitorBodyUI* body = GetMonitorBody();
    if (!body || m_nFirstPane < 0 || m_nLastPane < m_nFirstPane) return true;
    POINT pt{0, 0};
    GetCursorPos(&pt);
    ScreenToClient(m_hWnd, &pt);
    for (int g = m_nFirstPane; g <= m_nLastPane; ++g)
        if (CMonitorBodyPaneUI* pane = GetPaneByIndex(g); pane && StrictlyInside(pane->GetPos(), pt)) return false;
    return true;
}

// Takes screen coordinates and skips hidden panes, unlike IsCursorOutsidePanes. Null means that
// the point is on no visible pane or on an edge.
CMonitorBodyPaneUI* CMonitorWndBase::FindPaneAtCursor(int x, int y) {
    CMonitorBodyUI* body = GetMonitorBody();
    if (!body) return nullptr;
    for (int i = 0; i < body->RangeSize(); ++i) {
        CMonitorBodyPaneUI* pane = body->Pane(i);
        if (pane && pane->IsVisible() && StrictlyInside(ToScreen(m_hWnd, pane->GetPos()), POINT{x, y})) return pane;
    }
    return nullptr;
}

// The picture window was given a raw pointer to the bitmap, so the window goes first and the
// bitmap last. The native window may already be gone, hence the IsWindow test.
void CMonitorWndBase::DestroyDragPicture() {
    if (m_pDragWnd) {
        if (IsWindow(m_pDragWnd->GetHWND())) DestroyWindow(m_pDragWnd->GetHWND());
        delete m_pDragWnd;
        m_pDragWnd = nullptr;
    }
    m_pDragBitmap.reset();
}

void CMonitorWndBase::EndPaneDrag() {
    // Cleared before anything else, so that an activation or focus message arriving during the
    // rest of this method does not end the drag a second time.
    m_bDragging = false;
    ReleaseCapture();
    m_PaintManager.ReleaseCapture();
    POINT pt{0, 0};
    GetCursorPos(&pt);
    m_pDragDstPane = FindPaneAtCursor(pt.x, pt.y);
    // A drop outside the panes or back on the source pane cancels the drag, and nothing is
    // exchanged.
    if (!m_pDragDstPane || m_pDragDstPane == m_pDragSrcPane || !m_pDragWnd) {
        m_pDragSrcPane = nullptr;
        m_pDragDstPane = nullptr;
        DestroyDragPicture();
        return;
    }
    RECT from{};
    GetWindowRect(m_pDragWnd->GetHWND(), &from);
    m_aDragRect[0] = from.left;
    m_aDragRect[1] = from.top;
    m_aDragRect[2] = from.right;
    m_aDragRect[3] = from.bottom;
    m_rcDragGoal = ToScreen(m_hWnd, m_pDragDstPane->GetPos());
    m_nDragSteps = DRAG_ANIMATE_STEPS;
    // The steps are ordered left, right, top, bottom, but m_aDragRect is ordered left, top, right,
    // bottom; DragAnimateStep pairs them accordingly. In five steps from left 100 to left 400 each
    // step is 60.
    m_aDragStep[0] = float(m_rcDragGoal.left - from.left) / DRAG_ANIMATE_STEPS;
    m_aDragStep[1] = float(m_rcDragGoal.right - from.right) / DRAG_ANIMATE_STEPS;
    m_aDragStep[2] = float(m_rcDragGoal.top - from.top) / DRAG_ANIMATE_STEPS;
    m_aDragStep[3] = float(m_rcDragGoal.bottom - from.bottom) / DRAG_ANIMATE_STEPS;
    SetTimer(m_hWnd, TIMER_ID_MONITOR_DRAG_ANIMATE, DRAG_ANIMATE_MS, nullptr);
}

void CMonitorWndBase::DragAnimateStep() {
    m_aDragRect[0] = int(float(m_aDragRect[0]) + m_aDragStep[0]);
    m_aDragRect[2] = int(float(m_aDragRect[2]) + m_aDragStep[1]);
    m_aDragRect[1] = int(float(m_aDragRect[1]) + m_aDragStep[2]);
    m_aDragRect[3] = int(float(m_aDragRect[3]) + m_aDragStep[3]);
    if (m_pDragWnd && m_pDragWnd->GetHWND())
        SetWindowPos(m_pDragWnd->GetHWND(), nullptr, m_aDragRect[0], m_aDragRect[1], m_aDragRect[2] - m_aDragRect[0],
                     m_aDragRect[3] - m_aDragRect[1], SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    // Starting from five, the first four calls return here and the fifth goes on to finish the
    // flight.
    if (--m_nDragSteps >= 1) return;
    KillTimer(m_hWnd, TIMER_ID_MONITOR_DRAG_ANIMATE);
    DestroyDragPicture();
    // The exchange reads both pane pointers, so they are cleared only afterwards.
    if (m_pDragSrcPane && m_pDragDstPane) ExchangeDraggedPanes();
    m_pDragSrcPane = nullptr;
    m_pDragDstPane = nullptr;
}

// Works in three passes: save both sides, stop both panes, then start each with the other's saved
// data. Starting one pane before both sides are saved would lose the camera it had.
void CMonitorWndBase::ExchangeDraggedPanes() {
    IPaneEnv* env = PaneEnv();
    TDragSide src, dst;
    src.pane = m_pDragSrcPane;
    dst.pane = m_pDragDstPane;
    for (TDragSide* side : {&src, &dst}) {
        // This copies the registry's record, so what the panes do to that record later does not
        // change the saved side.
        MonitorWndsGetPaneBrowseInfo(side->pane->PaneIndex(), m_pRegistry, &side->info);
        if (side->pane->IsChnRolling()) {
            side->rolled = true;
            side->cycle = env->PaneCycle(side->pane->PaneIndex());
            side->rollPos = side->info.nRollPos;
            side->pane->StopChnRollSaved(false);
        }
    }
    // Both panes stop; the record button's tip tells whether the pane still records locally.
    for (CMonitorBodyPaneUI* pane : {dst.pane, src.pane}) {
        pane->StopBrowse(false, false);
        if (CControlUI* rec = pane->FindPaneControl("monitor_pane_tool_local_record")) {
            rec->SetToolTip(pane->IsLocalRecording() ? LangStr(288) : LangStr(287));
        }
    }
    // Each pane browses the other's former camera and takes over its roll.
    auto take = [](const char* who, CMonitorBodyPaneUI* pane, const TDragSide& from) {
        // Blocks the calling thread before each pane starts, so one exchange waits about 100 ms in
        // all.
        Sleep(50);
        const TPaneBrowseInfo& in = from.info;
        const uint16_t rc =
            pane->BrowseEncoder(in.wNvrInsId, in.byDevId, in.byChnId, in.byMinor == 0, true, false, false, false);
        if (rc != 0) {
            NcLogInfo("DRAG_ANIMATE %s BrowseEncoder failed, Err = %d, Ins = %d, Dev = %d, Chn = %d, bMajor = %d\n",
                      who, int(rc), int(in.wNvrInsId), int(in.byDevId), int(in.byChnId), in.byMinor == 0 ? 1 : 0);
            // These two results leave the rendering as it is; any other failure stops it.
            if (rc != 26 && rc != 24) pane->StopRendering();
        }
        // The roll moves over even when BrowseEncoder failed. It is handed the saved position less
        // one: a saved 3 is passed as 2.
        if (from.rolled) pane->StartChnRoll(from.cycle, from.rollPos - 1, false);
    };
    take("Des", dst.pane, src);
    take("Src", src.pane, dst);
    if (src.rolled || dst.rolled) env->SaveCycleState();
}

// A drag ends when the window loses the activation (to anything but its own drag picture),
// loses the focus or sees the button go up. Our window layer also reports the activation
// of a window that is already active when one of its popups shows; that ends nothing.
LRESULT CMonitorWndBase::OnActivate(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The low word of wParam is the activation state; lParam is the window on the other side of
    // the change.
    const bool lost = LOWORD(wParam) == WA_INACTIVE && !(m_pDragWnd && HWND(lParam) == m_pDragWnd->GetHWND());
    if (m_bDragging && lost) EndPaneDrag();
    bHandled = FALSE;
    return 0;
}

LRESULT CMonitorWndBase::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    if (m_bDragging) EndPaneDrag();
    bHandled = FALSE;
    return 0;
}

LRESULT CMonitorWndBase::OnLButtonUp(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    return OnKillFocus(msg, wParam, lParam, bHandled);
}

LRESULT CMonitorWndBase::OnMouseMove(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    // Needs the left button still down, so a move without it leaves the picture where it is.
    if (m_bDragging && (wParam & MK_LBUTTON) && m_pDragSrcPane) MoveDragPicture();
    // Off the panes, the float bars go.
    if (IsCursorOutsidePanes()) {
        HideFloatTitle();
        HideFloatToolbar();
    }
    return 0;
}
