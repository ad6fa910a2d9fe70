/*
 * Runs the live video window of a map camera and turns mouse input into PTZ commands.
 * HandleMessage sends each gesture to its handler. The handlers use the edge zones computed on
 * WM_SIZE and the zoom and centre helpers, then send through Ptz to the camera set by SetChannel.
 * Gesture flags carry state from press to release, and OnCaptureLost ends a gesture whose release
 * never comes. OnVideoDraw runs on the decoder's thread and shares the drag flag and drag start
 * with the window's thread through atomics.
 */
#include "client/emap/emap_media_ctrl.h"

#include <algorithm>
#include <iterator>

#include "client/emap/emap_video_player.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/draw/draw.h"
#include "compat/win32/win32_automation.h"
#include "compat/win32/win32_window.h"

namespace {

constexpr int kZoneMin = 12, kZoneMax = 24, kZoneDivisor = 20;
constexpr int kToolbarRoomAbove = 80, kToolbarRoom = 22, kBottomHitRaise = 25;
// Drag sizes on the PTZ scale: below 5 the drag is ignored, 5 to 10 is raised to 11, and anything
// larger is sent as it is.
constexpr int kPtzScale = 254, kSmallestDrag = 5, kLargestSmallDrag = 10, kSmallDragRaised = 11;

// The right and bottom edges are outside, so zones that share an edge never both claim a point.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A value of the PTZ scale reduced to the 8 bits the NVR takes.
int32_t Byte(int v) { return int32_t(uint8_t(v)); }

// The drag box's pen: dotted, one pixel wide, green.
constexpr uint32_t kDragBoxArgb = 0xFF00FF00;
constexpr int kDragBoxDotStep = 2;

// Clips each dot to the surface, since a drag can run past the picture. The pitch is counted in
// pixels here, not in bytes.
void Dot(corvane::draw::DrawContext* dc, int x, int y) {
    if (x >= 0 && y >= 0 && x < dc->width && y < dc->height)
        dc->pixels[size_t(y) * size_t(dc->pitch) + size_t(x)] = kDragBoxArgb;
}

// A window's own surface, locked for drawing while the object lives and given back changed.
class CLockedSurface {
public:
    // The surface may fail to lock. Check Locked() before using Context(), whose pixel pointer is
    // good only while this object lives.
    explicit CLockedSurface(HWND hwnd) : m_hWnd(hwnd), m_bLocked(corvane::win32::LockWindowSurface(hwnd, &m_tLock)) {}
    ~CLockedSurface() {
        if (m_bLocked) corvane::win32::UnlockWindowSurface(m_hWnd, true);
    }
    // A copy would give the same surface back twice.
    CLockedSurface(const CLockedSurface&) = delete;
    CLockedSurface& operator=(const CLockedSurface&) = delete;
    bool Locked() const { return m_bLocked; }
    corvane::draw::DrawContext Context() const {
        corvane::draw::DrawContext dc;
        dc.hwnd = m_hWnd;
        dc.pixels = m_tLock.pixels;
        dc.width = m_tLock.width;
        dc.height = m_tLock.height;
        dc.pitch = m_tLock.pitch;
        return dc;
    }

private:
    HWND m_hWnd;
    // Must stay declared before m_bLocked: the call that initialises m_bLocked fills this member,
    // and members are initialised in the order of declaration.
    corvane::win32::SurfaceLock m_tLock;
    bool m_bLocked;
};

}  // namespace

// The strip width is a twentieth of the client width, held between 12 and 24. A client of 400 by
// 300 gives a = 20, so the left strip is x 0 to 19. As it is taller than 80, the bottom strip
// starts at 300 - 20 - 22 = 258, and its hit test starts 25 higher, at 233.
TEMapEdgeZones EMapEdgeZones(const RECT& c) {
    const int a = std::clamp(int((c.right - c.left) / kZoneDivisor), kZoneMin, kZoneMax);
    const int b = c.bottom - c.top > kToolbarRoomAbove ? c.bottom - a - kToolbarRoom : c.bottom - a;
    TEMapEdgeZones z;
    z.rcLeft = {c.left, c.top, c.left + a, c.bottom};
    z.rcRight = {c.right - a, c.top, c.right, c.bottom};
    z.rcTop = {c.left + a, c.top, c.right - a, c.top + a};
    z.rcBottom = {c.left + a, b, c.right - a, c.bottom};
    z.nBottomTop = b - kBottomHitRaise;
    return z;
}

// The order decides overlaps: in a very low window the raised bottom hit area can reach into the
// top strip, and the top wins. Zones that were never computed are empty, so every point counts as
// the centre.
int EMapZoneAt(const TEMapEdgeZones& z, POINT p) {
    if (Inside(z.rcLeft, p)) return EMAP_ZONE_LEFT;
    if (Inside(z.rcRight, p)) return EMAP_ZONE_RIGHT;
    if (Inside(z.rcTop, p)) return EMAP_ZONE_TOP;
    RECT bottom = z.rcBottom;
    bottom.top = z.nBottomTop;
    if (Inside(bottom, p)) return EMAP_ZONE_BOTTOM;
    return EMAP_ZONE_CENTRE;
}

// In a 508 by 254 client, a drag from (100,50) to (200,100) gives w = 100 * 254 / 508 = 50 and h =
// 50. The box centre lies 104 left of the middle, so x = -52, which Byte turns into 204, and y =
// 127 - 75 = 52. The params are 204, 52, 254, 102. They are left untouched when 0 is returned.
uint8_t EMapDragZoom(const RECT& c, POINT from, POINT to, int32_t params[4]) {
    const int x0 = std::min(from.x, to.x), x1 = std::max(from.x, to.x);
    const int y0 = std::min(from.y, to.y), y1 = std::max(from.y, to.y);
    // Only a drag that starts at the top-left corner of its box zooms in; the other three starting
    // corners zoom out.
    const bool forward = from.x == x0 && from.y == y0;
    // At least 1, so that an empty client rectangle does not divide by zero.
    const int W = std::max(1, int(c.right - c.left)), H = std::max(1, int(c.bottom - c.top));
    const int32_t y = Byte(((c.top + c.bottom) / 2 - (y0 + y1) / 2) * kPtzScale / H);
    int32_t w = Byte((x1 - x0) * kPtzScale / W);
    if (w < kSmallestDrag) return 0;
    if (w <= kLargestSmallDrag) w = kSmallDragRaised;
    int32_t h = Byte((y1 - y0) * kPtzScale / H);
    if (h < kSmallestDrag) return 0;
    if (h <= kLargestSmallDrag) h = kSmallDragRaised;
    const int32_t x = Byte(((x0 + x1) / 2 - (c.left + c.right) / 2) * kPtzScale / W);
    params[0] = x;
    params[1] = y;
    params[2] = x + w;
    params[3] = y + h;
    return forward ? EMAP_PTZ_ZOOM_RECT_IN : EMAP_PTZ_ZOOM_RECT_OUT;
}

// The offset from the middle of the client, positive to the right and upwards. In a 508 by 254
// client the point (381,63) gives 127 * 254 / 508 = 63 and 127 - 63 = 64; the middle itself gives
// 0, 0.
void EMapPointCentre(const RECT& c, POINT p, int32_t params[2]) {
    const int W = std::max(1, int(c.right - c.left)), H = std::max(1, int(c.bottom - c.top));
    params[0] = Byte((p.x - (c.left + c.right) / 2) * kPtzScale / W);
    params[1] = Byte(((c.top + c.bottom) / 2 - p.y) * kPtzScale / H);
}

// The corners are sorted first, so a drag in any direction draws the same frame.
void EMapDrawDragBox(corvane::draw::DrawContext* dc, POINT from, POINT to) {
    if (!dc || !dc->pixels) return;
    const int l = std::min(from.x, to.x), r = std::max(from.x, to.x);
    const int t = std::min(from.y, to.y), b = std::max(from.y, to.y);
    for (int x = l; x <= r; x += kDragBoxDotStep) {
        Dot(dc, x, t);
        Dot(dc, x, b);
    }
    for (int y = t; y <= b; y += kDragBoxDotStep) {
        Dot(dc, l, y);
        Dot(dc, r, y);
    }
}

CEMapMediaCtrlUI::~CEMapMediaCtrlUI() {
    // The decoder draws no more over the pictures of a window that goes.
    if (m_pAdapter) m_pAdapter->SetDrawCallBack(nullptr);
    EndCall();
}

void CEMapMediaCtrlUI::SetChannel(uint8_t nvr, uint8_t dev, uint8_t chn, uint16_t view) {
    m_byNvr = nvr;
    m_byDev = dev;
    m_byChn = chn;
    m_wView = view;
    // The call keeps a plain pointer to its environment, so a call made on another environment is
    // ended and rebuilt. Otherwise the existing call is kept and only its target changes.
    if (!m_pCall || m_pCall->Env() != m_pCallEnv.get()) {
        EndCall();
        m_pCallEnv = m_env.callEnv ? m_env.callEnv(this) : nullptr;
        m_pCall = std::make_unique<CPaneVoiceCall>(m_pCallEnv.get(), view);
    }
    m_pCall->SetTarget(nvr, dev, chn);
    if (m_pOwner) m_pOwner->UpdateHover();
}

// Compares window numbers, not pointers; without a manager no window counts as selected.
bool CEMapMediaCtrlUI::Selected() const { return m_pManager && m_pManager->m_nActivePlayWnd == int32_t(m_wView); }

// The single way out for PTZ commands, addressed to the camera of the last SetChannel. Without the
// hook nothing is sent.
void CEMapMediaCtrlUI::Ptz(uint8_t cmd, const int32_t* params, int count) {
    if (m_env.ptz) m_env.ptz(m_byNvr, m_byDev, m_byChn, cmd, params, count);
}

LPCSTR CEMapMediaCtrlUI::PtzCursor() const {
    if (!PtzReady()) return IDC_ARROW;
    // The zone under the pointer: the way the camera turns from an edge, the box of a zoom in
    // the middle (the system's own shapes stand for the program's cursor pictures).
    static const LPCSTR kZoneCursor[] = {IDC_CROSS, IDC_SIZEWE, IDC_SIZEWE, IDC_SIZENS, IDC_SIZENS};
    POINT p{};
    ::GetCursorPos(&p);
    ::ScreenToClient(m_hWnd, &p);
    const int zone = EMapZoneAt(m_tZones, p);
    return zone >= 0 && zone < int(std::size(kZoneCursor)) ? kZoneCursor[zone] : IDC_ARROW;
}

// Works only on the first move after the pointer enters. TrackMouseEvent reports one leave per
// request, so it is asked again on each entry, once OnLeave has cleared m_bHover. The focus is
// taken because wheel messages go to the focused window.
void CEMapMediaCtrlUI::OnPointerMove() {
    if (m_bHover) return;
    ::SetFocus(m_hWnd);
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = m_hWnd;
    ::TrackMouseEvent(&tme);
    m_bHover = 1;
    if (m_pManager) {
        m_pManager->m_nHoverPlayWnd = m_wView;
        m_pManager->NotifyObservers(nullptr, HINT_EMAP_PLAYWND_HOVER, m_wView, 0);
    }
    if (m_pOwner) m_pOwner->UpdateHover();
}

// Takes the capture even outside PTZ mode, so that the release arrives here wherever the pointer
// is by then. In PTZ mode a press on an edge turns the camera until the release, and a press in
// the centre starts a zoom box.
void CEMapMediaCtrlUI::OnButtonDown(POINT pt) {
    if (!Selected() && m_pOwner && m_pManager) m_pManager->SetActivePlayWindow(m_pOwner, m_wView);
    ::SetCapture(m_hWnd);
    if (!m_bPtzMode) return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // Indexed by EEMapZone, whose order differs from the command numbers. The centre's 0 is never
    // sent, as the centre takes the other branch.
    static constexpr uint8_t kZoneCommand[] = {0, EMAP_PTZ_LEFT, EMAP_PTZ_RIGHT, EMAP_PTZ_UP, EMAP_PTZ_DOWN};
    if (const int zone = EMapZoneAt(m_tZones, pt); zone != EMAP_ZONE_CENTRE) {
        // A second press without a release between sends no second move command.
        if (!m_bMoving) {
            m_bMoving = 1;
            Ptz(kZoneCommand[zone]);
        }
        return;
    }
    m_nDragStartX = pt.x;
    m_nDragStartY = pt.y;
    // The cursor is held inside the window for the length of the drag. OnButtonUp or OnCaptureLost
    // sets it free again.
    RECT screen{};
    ::GetWindowRect(m_hWnd, &screen);
    ::ClipCursor(&screen);
    // Set last, so that a drawing thread that sees the flag also sees this drag's start and not
    // the previous one's.
    m_bDragging = 1;
}

// If PTZ mode was switched off during the gesture, both branches are skipped. Releasing the
// capture then brings WM_CAPTURECHANGED, and OnCaptureLost stops the camera and frees the cursor.
void CEMapMediaCtrlUI::OnButtonUp(POINT pt) {
    // The gesture ends before the capture goes, so that the loss of the capture finds nothing
    // left to stop.
    if (m_bPtzMode && m_bMoving) {
        m_bMoving = 0;
        Ptz(EMAP_PTZ_STOP);
    }
    if (m_bPtzMode && m_bDragging) {
        m_bDragging = 0;
        ::ClipCursor(nullptr);
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        int32_t params[4];
        const POINT start{m_nDragStartX.load(), m_nDragStartY.load()};
        // A result of 0 means the drag was too small, and no command goes out.
        if (const uint8_t cmd = EMapDragZoom(client, start, pt, params)) Ptz(cmd, params, 4);
    }
    ::ReleaseCapture();
}

void CEMapMediaCtrlUI::OnCaptureLost() {
    // The button's release will not come here (a box opened, another window took the mouse):
    // the camera stops and the cursor is free, as the release would have done.
    if (m_bMoving) {
        m_bMoving = 0;
        Ptz(EMAP_PTZ_STOP);
    }
    if (m_bDragging) {
        m_bDragging = 0;
        ::ClipCursor(nullptr);
    }
}

// The zoom state lets one command through per direction, while each notch restarts the 400 ms
// timer. Three quick notches up send one zoom in, and the stop follows 400 ms after the last. A
// turn the other way sends its command at once.
void CEMapMediaCtrlUI::OnWheel(int delta) {
    if (!m_bPtzMode) return;
    if (delta <= 0 && m_byZoomState != EMAP_ZOOM_OUT_SENT) {
        m_byZoomState = EMAP_ZOOM_OUT_SENT;
        Ptz(EMAP_PTZ_ZOOM_OUT);
    } else if (delta > 0 && m_byZoomState != EMAP_ZOOM_IN_SENT) {
        m_byZoomState = EMAP_ZOOM_IN_SENT;
        Ptz(EMAP_PTZ_ZOOM_IN);
    }
    ::SetTimer(m_hWnd, kTimerWheel, kWheelStopMs, nullptr);
}

void CEMapMediaCtrlUI::OnLeave() {
    ::KillTimer(m_hWnd, kTimerWheel);
    // The pending timer was just cancelled, so its zoom stop has to be sent from here.
    if (m_bPtzMode) Ptz(EMAP_PTZ_ZOOM_STOP);
    m_bHover = 0;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    if (m_pOwner) m_pOwner->UpdateHover();
}

void CEMapMediaCtrlUI::OnVideoDraw(uintptr_t value) {
    // On the decoder's drawing thread, after each picture: while the operator drags a zoom
    // box, it is drawn from the press to the pointer over the picture.
    if (!m_bDragging || !m_hWnd) return;
    POINT p{};
    ::GetCursorPos(&p);
    ::ScreenToClient(m_hWnd, &p);
    m_ptDragNow = p;
    // Read after the drag flag was seen set, matching the order in which OnButtonDown writes them.
    const POINT start{m_nDragStartX.load(), m_nDragStartY.load()};
    if (auto* dc = reinterpret_cast<corvane::draw::DrawContext*>(value)) return EMapDrawDragBox(dc, start, p);
    // Without the decoder's drawing context the window's own surface is taken and given back.
    const CLockedSurface surface(m_hWnd);
    if (!surface.Locked()) return;
    corvane::draw::DrawContext own = surface.Context();
    EMapDrawDragBox(&own, start, p);
}

LRESULT CEMapMediaCtrlUI::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Client coordinates for the button messages only; the wheel case asks for the cursor's
    // position itself.
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (uMsg) {
        case WM_SIZE: {
            RECT client{};
            ::GetClientRect(m_hWnd, &client);
            // The zones follow the client size from here alone; the message still goes on to the
            // base class.
            m_tZones = EMapEdgeZones(client);
            break;
        }
        case WM_SETCURSOR: ::SetCursor(::LoadCursor(nullptr, PtzCursor())); return 1;
        case WM_MOUSEMOVE: OnPointerMove(); break;
        case WM_LBUTTONDOWN:
            // A press taken as part of a double click must not also start a move or a drag.
            if (EmulateDoubleClick(uMsg, wParam, lParam)) return 0;
            OnButtonDown(pt);
            return 1;
        case WM_LBUTTONUP: OnButtonUp(pt); return 1;
        case WM_CAPTURECHANGED:
            // lParam is the window that gains the capture; this window taking it again is no loss.
            if (reinterpret_cast<HWND>(lParam) != m_hWnd) OnCaptureLost();
            return 0;
        case WM_LBUTTONDBLCLK:
            if (PtzReady()) {
                RECT client{};
                ::GetClientRect(m_hWnd, &client);
                int32_t params[2];
                EMapPointCentre(client, pt, params);
                Ptz(EMAP_PTZ_CENTRE, params, 2);
            }
            return 1;
        case WM_MOUSEWHEEL: {
            RECT screen{};
            ::GetWindowRect(m_hWnd, &screen);
            POINT cursor{};
            ::GetCursorPos(&cursor);
            // The wheel message follows the focus, not the pointer, so a turn made with the
            // pointer outside this window is dropped.
            if (Inside(screen, cursor)) OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
            return 1;
        }
        case WM_TIMER:
            if (wParam == kTimerWheel) {
                ::KillTimer(m_hWnd, kTimerWheel);
                if (m_bPtzMode) Ptz(EMAP_PTZ_ZOOM_STOP);
                // Back to no zoom, so that the next notch in either direction sends its command
                // again.
                m_byZoomState = EMAP_ZOOM_NONE;
                return 0;
            }
            break;
        case WM_MOUSELEAVE: OnLeave(); return 0;
        case WM_VIDEO_RESOLUTION_CHANGED:
            if (reinterpret_cast<HWND>(wParam) == m_hWnd) SetVideoSize(uint32_t(lParam));
            return 0;
        default: break;
    }
    return CWndBase::HandleMessage(uMsg, wParam, lParam);
}
