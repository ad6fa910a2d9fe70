/*
 * Turns mouse events on an irregularly shaped pad into camera commands. CMonitorPtzZoomCtrlUI
 * collects pixel sets from the skin bitmap, finds the area under the mouse and feeds CPtzPadPress,
 * which decides when a press or release is reported through the paint manager. CMonitorPtzPad
 * holds the handlers for such reports and passes the area code on as the command code. A move is
 * stopped directly on release, while a zoom is stopped by the first timer tick that finds the
 * release flag set.
 */
#include "client/liveview/ptz_pad.h"

#include <cstdio>
#include <cstring>

#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"
#include "client/uikit/client_notify.h"

namespace {

constexpr int kZoomInTimer = 1;
constexpr int kZoomOutTimer = 2;
constexpr int kZoomTickMs = 50;

bool IsZoom(int code) { return code == 7 || code == 8; }

}  // namespace

// The centre is remembered as pressed but not announced, so it acts only through the click on
// release. m_nPressed is set after the notification, so a handler asking for the pressed area
// during it still gets the earlier value.
void CPtzPadPress::ButtonDown(int area) {
    if (area == PTZ_PAD_NONE || !m_bEnabled) return;
    m_nCurrent = area;
    m_bCaptured = true;
    m_bReleased = false;
    if (m_nCurrent != PTZ_PAD_CENTRE) m_fnNotify(uinotify::kLbuttonDown, m_nCurrent);
    m_nPressed = m_nCurrent;
}

void CPtzPadPress::ButtonUp(bool inside) {
    if (!m_bCaptured) return;
    // A press already released by leaving the pad is not reported a second time.
    if (inside && !m_bReleased) Activate();
    m_bCaptured = false;
}

// Leaving the pad counts as releasing a move or zoom: pressing 3 and then leaving reports a click
// with 3 and resets m_nPressed to 6, and m_bReleased keeps a later button-up from reporting again.
// A centre press is kept, as it announced nothing that has to be ended.
void CPtzPadPress::MouseLeave() {
    if (!m_bEnabled) return;
    if (m_nPressed != PTZ_PAD_NONE && m_nPressed != PTZ_PAD_CENTRE) {
        Activate();
        m_bReleased = true;
    }
}

bool CPtzPadPress::Activate() {
    if (!m_bEnabled) return false;
    m_fnNotify(uinotify::kBnClick, m_nPressed);
    m_nPressed = PTZ_PAD_NONE;
    return true;
}

void CMonitorPtzPad::OnPadPress(int code) {
    m_nLastArea = code;
    if (IsZoom(code)) {
        // Cleared before the timer starts, or the first tick would take the zoom as released and
        // stop it.
        m_bPadReleased = 0;
        m_pSender->SendPtzCmd((uint8_t)code, nullptr);
        m_pTimers->SetTimer(code == 7 ? kZoomInTimer : kZoomOutTimer, kZoomTickMs);
        return;
    }
    m_pSender->SendPtzCmd((uint8_t)code, nullptr);
}

void CMonitorPtzPad::OnPadRelease(int code) {
    m_nLastArea = code;
    m_bPadReleased = 1;
    // A zoom only sets the flag here; the next tick sends its stop.
    if (!IsZoom(code)) m_pSender->SendPtzStop(6);
}

void CMonitorPtzPad::OnTimer(int id) {
    if (id != kZoomInTimer && id != kZoomOutTimer) return;
    // The timer keeps running while the button is held. With a release after 120 ms, the tick at
    // about 150 ms kills it and sends 9 once.
    if (!m_bPadReleased) return;
    m_pTimers->KillTimer(id);
    m_pSender->SendPtzCmd(9, nullptr);
}

// ---- the pad control ----

namespace {

constexpr char kPadBitmap[] = "monitor_ptz_ctrl.bmp";

// The eleven areas in the order their pixel sets are built.
const CMonitorPtzZoomCtrlUI::TArea kAreas[] = {
    {3, 0x888888, "StrNum='41603'", {14, 61, 37, 88}, {}},     {4, 0x444444, "StrNum='41604'", {112, 61, 133, 88}, {}},
    {1, 0x222222, "StrNum='41605'", {60, 14, 86, 36}, {}},     {2, 0x666666, "StrNum='41606'", {60, 112, 86, 132}, {}},
    {5, 0x111111, "StrNum='41607'", {60, 64, 87, 84}, {}},     {131, 0x999999, "StrNum='41610'", {35, 36, 49, 48}, {}},
    {132, 0x777777, "StrNum='41611'", {35, 98, 49, 111}, {}},  {133, 0x333333, "StrNum='41612'", {98, 35, 111, 47}, {}},
    {134, 0x555555, "StrNum='41613'", {99, 98, 112, 111}, {}}, {8, 0xBBBBBB, "StrNum='41609'", {147, 96, 174, 114}, {}},
    {7, 0xAAAAAA, "StrNum='41608'", {150, 32, 173, 57}, {}},
};
// The order in which a point is looked up.
const int kHitOrder[] = {3, 4, 2, 1, 5, 8, 7, 131, 132, 133, 134};

bool InRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

CMonitorPtzZoomCtrlUI::CMonitorPtzZoomCtrlUI() {
    m_press.SetNotify([this](const char* type, int area) {
        if (m_pManager) m_pManager->SendNotify(this, type, (WPARAM)area);
    });
}

LPVOID CMonitorPtzZoomCtrlUI::GetInterface(const char* name) {
    if (name && strcmp(name, "MonitorPtzZoomCtrl") == 0) return this;
    return CButtonUI::GetInterface(name);
}

void CMonitorPtzZoomCtrlUI::DoInit() {
    CButtonUI::DoInit();
    m_bBuilt = BuildAreas();
}

// True only when every area found its pixels; an area without any is left out and the others still
// work. Clearing first keeps a repeated call from doubling the areas.
bool CMonitorPtzZoomCtrlUI::BuildAreas() {
    m_vecAreas.clear();
    if (!m_pManager) return false;
    const TImageInfo* bmp = m_pManager->GetImageEx(kPadBitmap);
    if (!bmp) bmp = m_pManager->AddImage(kPadBitmap);
    if (!bmp || bmp->nX <= 0 || bmp->nY <= 0) return false;
    bool all = true;
    for (const TArea& a : kAreas) {
        TArea area = a;
        // Columns left to right, each top to bottom; the key is a grey, so only the colour
        // bytes are compared.
        for (int x = 0; x < bmp->nX; x++)
            for (int y = 0; y < bmp->nY; y++)
                if ((bmp->pixels[(size_t)y * bmp->nX + x] & 0xFFFFFF) == a.key) area.points.push_back(POINT{x, y});
        if (area.points.empty()) {
            all = false;
            continue;
        }
        m_vecAreas.push_back(std::move(area));
    }
    return all;
}

// The point is compared with raw bitmap coordinates, so the pad must be shown unscaled for the
// areas to match. The key colours differ, so a pixel belongs to at most one area and the lookup
// order affects only speed, not the result.
int CMonitorPtzZoomCtrlUI::HitTest(POINT pt) const {
    for (int code : kHitOrder)
        for (const TArea& a : m_vecAreas) {
            if (a.code != code) continue;
            for (const POINT& p : a.points)
                if (p.x == pt.x && p.y == pt.y) return code;
        }
    return PTZ_PAD_NONE;
}

bool CMonitorPtzZoomCtrlUI::Activate() {
    if (!IsVisible() || !IsEnabled()) return false;
    return m_press.Activate();
}

void CMonitorPtzZoomCtrlUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__FIRST && event.Type < UIEVENT__LAST && event.Type != UIEVENT_TIMER) {
        if (m_pParent)
            m_pParent->DoEvent(event);
        else
            CButtonUI::DoEvent(event);
        return;
    }
    const POINT rel{event.ptMouse.x - m_rcItem.left, event.ptMouse.y - m_rcItem.top};
    auto hit = [&] {
        m_nCurrent = HitTest(rel);
        SetToolTip(m_nCurrent == PTZ_PAD_NONE ? "" : [this] {
            for (const TArea& a : m_vecAreas)
                if (a.code == m_nCurrent) return a.tooltip;
            return "";
        }());
        return m_nCurrent != PTZ_PAD_NONE;
    };
    switch (event.Type) {
        case UIEVENT_MOUSEMOVE:
            if (!IsEnabled()) break;
            // Dragging out of the pad drops the captured state, so a later button-up returns early
            // and the release of a move or zoom is left to the mouse-leave event.
            if (!InRect(m_rcItem, event.ptMouse))
                m_uButtonState &= ~(UISTATE_HOT | UISTATE_PUSHED | UISTATE_CAPTURED);
            else if (hit())
                m_uButtonState |= UISTATE_HOT;
            if (m_uButtonState & UISTATE_CAPTURED) {
                if (InRect(m_rcItem, event.ptMouse))
                    m_uButtonState |= UISTATE_PUSHED;
                else
                    m_uButtonState &= ~UISTATE_PUSHED;
            }
            Invalidate();
            return;
        case UIEVENT_MOUSELEAVE:
            if (!IsEnabled()) break;
            m_uButtonState &= ~UISTATE_HOT;
            m_press.MouseLeave();
            Invalidate();
            return;
        case UIEVENT_MOUSEENTER:
            if (IsEnabled()) Invalidate();
            return;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            // A double click is handled as a press, so the second of two quick clicks counts too.
            // hit() has to run first, as ButtonDown is given the m_nCurrent it sets.
            if (!hit() || !IsEnabled()) return;
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            // The press object cannot see the control, so its enabled flag is refreshed before
            // each press.
            m_press.SetEnabled(IsVisible() && IsEnabled());
            m_press.ButtonDown(m_nCurrent);
            Invalidate();
            return;
        case UIEVENT_BUTTONUP:
            if (!(m_uButtonState & UISTATE_CAPTURED)) return;
            m_press.ButtonUp(InRect(m_rcItem, event.ptMouse));
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            return;
        default: break;
    }
    CButtonUI::DoEvent(event);
}

void CMonitorPtzZoomCtrlUI::PaintStatusImage(CUiCanvas* dc) {
    if (!m_sNormalImage.IsEmpty()) DrawImage(dc, m_sNormalImage);
    // Only the active area shows the hot or pushed face.
    const int area = m_press.PressedArea() != PTZ_PAD_NONE ? m_press.PressedArea() : m_nCurrent;
    const CDuiString& face = (m_uButtonState & UISTATE_PUSHED) ? m_sPushedImage : m_sHotImage;
    if (area == PTZ_PAD_NONE || face.IsEmpty() || !(m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED))) return;
    for (const TArea& a : m_vecAreas) {
        if (a.code != area) continue;
        char modify[128];
        // Source and target are the same box, so the face images must be laid out like the pad
        // itself: area 3 cuts out 14,61,37,88 and draws it at that same place.
        snprintf(modify, sizeof modify, "source='%ld,%ld,%ld,%ld' dest='%ld,%ld,%ld,%ld'", (long)a.box.left,
                 (long)a.box.top, (long)a.box.right, (long)a.box.bottom, (long)a.box.left, (long)a.box.top,
                 (long)a.box.right, (long)a.box.bottom);
        DrawImage(dc, face, modify);
    }
}
