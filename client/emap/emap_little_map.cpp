/*
 * Shows the top map's picture at a small size and turns mouse input on it into zoom or map
 * selection requests to the manager. SetMapId starts a short timer; when it fires, the picture is
 * loaded and the control laid out and shown. Manager events arrive in Update, which repaints or
 * starts the blink and ripple timers that OnTimer steps. Positions are fractions of the top map's
 * picture from 0 to 1, and zones of nested maps are converted into that space before they are
 * drawn or hit.
 */
#include "client/emap/emap_little_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "client/emap/emap_map_file.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/uitk/button.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr DWORD kCollapsedColour = 0xFF4D97DE, kBorderColour = 0xFF4D97DE, kRippleColour = 0xFFFF4041;
constexpr DWORD kZoneFill = 0x400000FF, kZoneOutline = 0xFF000040, kZoneName = 0xFFFFFF00;
constexpr DWORD kVisibleFill = 0x40FFFF00, kVisibleOutline = 0xFF404000;
constexpr DWORD kHoverOutline = 0xFF000080, kHoverName = 0xFF19C4C4, kDragColour = 0xFFC4C4C4;
constexpr int kLineWidth = 3, kRippleSteps = 5, kHoverFont = 4;
// Periods in milliseconds. The load and repaint timers act as one-shots, because their handlers
// kill them on the first tick; the others repeat until their work ends or an event stops them.
constexpr UINT kBlinkFirstMs = 40, kBlinkMs = 300, kZoomMs = 10, kRippleMs = 200, kRepaintMs = 100, kLoadMs = 10;
constexpr const char* kHideButton = "emapex_little_body_hide";
// The fold button's tips, in the language shown (they follow a language change).
constexpr const char* kTipHide = "StrNum='41204'";
constexpr const char* kTipShow = "StrNum='41205'";
constexpr const char* kCollapsedImage = "emapex_little_body_btn_hide.png";
constexpr const char* kCollapsedOverImage = "emapex_little_body_btn_hide_over.png";
constexpr int kMaxIds = 256;

// Edges less than 0.001 apart count as equal, so that rounding in the fraction arithmetic does not
// make a full view look like a partial one.
bool NearlyEqual(const TEMapRect& a, const TEMapRect& b) {
    return std::fabs(a.left - b.left) < 0.001f && std::fabs(a.right - b.right) < 0.001f &&
           std::fabs(a.top - b.top) < 0.001f && std::fabs(a.bottom - b.bottom) < 0.001f;
}
bool IsWhole(const TEMapRect& r) { return NearlyEqual(r, TEMapRect{}); }
bool In(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A rectangle of the unit square moved back inside it, its size kept where it fits.
TEMapRect KeptInside(TEMapRect r) {
    // Sizes above 1 are cut to 1 first, so after a shift both edges fit. A span from -0.2 to 0.3
    // has width 0.5 and becomes 0 to 0.5; one from 0.8 to 1.2 becomes 0.6 to 1.
    const float w = std::min(1.0f, r.right - r.left), h = std::min(1.0f, r.bottom - r.top);
    if (r.left < 0) r.left = 0, r.right = w;
    if (r.right > 1) r.right = 1, r.left = 1 - w;
    if (r.top < 0) r.top = 0, r.bottom = h;
    if (r.bottom > 1) r.bottom = 1, r.top = 1 - h;
    return r;
}

// A rectangle of a map's picture expressed in the picture of the map whose zone is z.
TEMapRect IntoZone(const TEMapRect& r, const TEMapRect& z) {
    // For a zone from 0.5 to 1, the span 0.6 to 0.8 becomes 0.2 to 0.6 of the zone's own picture.
    // The result may leave 0 to 1 when r reaches beyond the zone. A zone without width or height
    // cannot be divided by, so r comes back unchanged.
    const float w = std::fabs(z.right - z.left), h = std::fabs(z.bottom - z.top);
    if (w <= 0 || h <= 0) return r;
    return {(r.left - z.left) / w, (r.right - z.left) / w, (r.top - z.top) / h, (r.bottom - z.top) / h};
}

}  // namespace

CEMapLittleMapUI::CEMapLittleMapUI(CNCDataEMapManagerEx* manager,
                                   std::function<bool(uint8_t, uint8_t, uint8_t)> cameraShown)
    : m_pManager(manager), m_fnCameraShown(std::move(cameraShown)) {
    SetVisible(false);
    if (m_pManager) m_pManager->Attach(this);
}

CEMapLittleMapUI::~CEMapLittleMapUI() {
    if (m_pManager) m_pManager->Detach(this);
    if (GetManager()) GetManager()->KillTimer(this);
}

// For a manager that goes away before this control does: after this call the pointer is null, so
// the destructor does not detach a second time and Update returns at once.
void CEMapLittleMapUI::ReleaseManager() {
    StopTimers();
    if (m_pManager) m_pManager->Detach(this);
    m_pManager = nullptr;
    m_pPicture.reset();
    m_byMapId = 0;
}

LPVOID CEMapLittleMapUI::GetInterface(const char* name) {
    if (strcmp(name, "EMapLittleMap") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CEMapLittleMapUI::DoInit() {
    CContainerUI::DoInit();
    if (!m_pHideButton && GetManager())
        m_pHideButton = dynamic_cast<CButtonUI*>(GetManager()->FindSubControlByName(this, kHideButton));
}

void CEMapLittleMapUI::SetPos(RECT rc, bool needInvalidate) {
    CContainerUI::SetPos(rc, needInvalidate);
    // The fold button keeps to the top right corner, clear of the alarm panel at the body's
    // lower left.
    if (m_pHideButton)
        m_pHideButton->SetPos(
            RECT{rc.right - kCollapsedSize, rc.top + kMargin, rc.right - kMargin, rc.top + kCollapsedSize},
            needInvalidate);
}

void CEMapLittleMapUI::SetBounds(int left, int top, int right, int bottom) {
    m_rcBounds = {left, top, right, bottom};
    Relayout();
}

// Relies on the timer ids running without a gap from kTimerLoad to kTimerRepaint; a new id has to
// lie within that range to be stopped here.
void CEMapLittleMapUI::StopTimers() {
    if (!GetManager()) return;
    for (UINT id = kTimerLoad; id <= kTimerRepaint; ++id) GetManager()->KillTimer(this, id);
}

// Id 0 means no map and hides the control. Any other new id drops the old picture and ripples at
// once, so nothing of the former map is painted, and leaves the reading to the load timer. The
// same id again only repaints, without a reload.
void CEMapLittleMapUI::SetMapId(uint8_t id) {
    if (id == m_byMapId) {
        Invalidate();
        return;
    }
    StopTimers();
    m_pPicture.reset();
    m_mapRipple.clear();
    m_nZoomStep = 0;
    m_byMapId = id;
    if (id) {
        if (GetManager()) GetManager()->SetTimer(this, kTimerLoad, kLoadMs);
    } else if (IsVisible()) {
        SetVisible(false);
    }
}

// Runs from the load timer and kills it first, so one SetMapId leads to one attempt. On failure
// the picture stays empty and PaintStatusImage draws nothing.
void CEMapLittleMapUI::LoadPicture() {
    if (GetManager()) GetManager()->KillTimer(this, kTimerLoad);
    m_pPicture.reset();
    TEMapInfo map;
    if (!m_pManager || !m_pManager->GetEMapInfo(m_byMapId, &map)) return;
    std::string bytes;
    if (ReadPictureItem(map.EMapConfigFile, &bytes))
        m_pPicture = CRenderEngine::LoadImageFromMemory(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    // A picture without width or height is refused because Relayout divides by both numbers.
    if (!m_pPicture || m_pPicture->nX < 1 || m_pPicture->nY < 1) {
        m_pPicture.reset();
        NcLogWarning("CEMapLittleMapUI: the picture of map %d cannot be loaded", m_byMapId);
        Invalidate();
        return;
    }
    m_nPicWidth = m_pPicture->nX, m_nPicHeight = m_pPicture->nY;
    if (m_byMapId) {
        Relayout();
        if (!IsVisible()) SetVisible(true);
    }
    Invalidate();
}

// Anchors the body to the lower right corner of the bounds, with the picture's proportions when
// unfolded. In bounds of 300 by 200, a 2:1 picture takes the full width and a height of 150, while
// a square one takes the full height and a width of 200.
void CEMapLittleMapUI::Relayout() {
    if (!m_pHideButton) return;
    const RECT& b = m_rcBounds;
    RECT at{b.right - kCollapsedSize, b.bottom - kCollapsedSize, b.right, b.bottom};
    if (!m_bCollapsed) {
        const float a = float(m_nPicWidth) / float(m_nPicHeight);
        const int w = b.right - b.left, h = std::max<int>(1, b.bottom - b.top);
        if (float(w) / float(h) >= a)
            at.left = b.right - int(a * float(h)), at.top = b.top;
        else
            at.left = b.left, at.top = b.bottom - int(float(w) / a);
        at.right = b.right - at.left < kMinSize ? at.left + kMinSize : b.right;
        at.bottom = b.bottom - at.top < kMinSize ? at.top + kMinSize : b.bottom;
    }
    SetPos(at);
    Invalidate();
}

// Expects to be called once for each change of m_bCollapsed, as Notify does. Folding saves the
// button's images and unfolding puts them back, so a second call while folded would save the
// folded images over the original ones.
void CEMapLittleMapUI::UpdateHideButton() {
    if (!m_pHideButton) return;
    if (m_bCollapsed) {
        m_strSavedBk = m_pHideButton->GetBkImage();
        m_strSavedNormal = m_pHideButton->GetNormalImage();
        m_strSavedHot = m_pHideButton->GetHotImage();
        m_strSavedPushed = m_pHideButton->GetPushedImage();
        if (m_strSavedBk != kCollapsedImage) m_pHideButton->SetBkImage(kCollapsedImage);
        m_pHideButton->SetNormalImage(kCollapsedImage);
        m_pHideButton->SetHotImage(kCollapsedOverImage);
        m_pHideButton->SetPushedImage(kCollapsedOverImage);
    } else {
        m_pHideButton->SetBkImage(m_strSavedBk.c_str());
        m_pHideButton->SetNormalImage(m_strSavedNormal.c_str());
        m_pHideButton->SetHotImage(m_strSavedHot.c_str());
        m_pHideButton->SetPushedImage(m_strSavedPushed.c_str());
    }
    // The tip says what a click does now.
    m_pHideButton->SetToolTip(m_bCollapsed ? kTipShow : kTipHide);
    m_pHideButton->Invalidate();
}

bool CEMapLittleMapUI::Notify(TNotifyUI& msg) {
    if (!msg.pSender || msg.pSender->GetName() != kHideButton ||
        strcasecmp(msg.sType.GetData(), uinotify::kBnClick) != 0)
        return false;
    m_bCollapsed = !m_bCollapsed;
    UpdateHideButton();
    Relayout();
    return true;
}

void CEMapLittleMapUI::Update(CObserver*, uint32_t event, uint32_t value, uint32_t) {
    if (!m_pManager) return;
    switch (event) {
        // Stops a zoom under way: the zoom timer's next tick finds step 0 and kills the timer, so
        // steps computed for the former map are not applied.
        case HINT_EMAP_SELECT: m_nZoomStep = 0; break;
        case HINT_EMAP_ADD:
        case HINT_EMAP_DELETE:
        case HINT_EMAP_MODIFY:
        case HINT_EMAP_CAMERA_DEL:
        case HINT_EMAP_CAMERA_MODIFY:
        case HINT_EMAP_CAMERA_LOCATE:
        case HINT_EMAP_ALARM_CLEAR:
        case HINT_EMAP_LITTLEMAP_AREA:
        case HINT_EMAP_VIEW: Invalidate(); break;
        case HINT_EMAP_CAMERA_DEVSTATE:
        case HINT_EMAP_ALARM_NVRCLEAR:
            if (GetManager()) GetManager()->SetTimer(this, kTimerRepaint, kRepaintMs);
            break;
        case HINT_EMAP_ALARM_ADD: OnAlarmAdded(value); break;
        case HINT_EMAP_ALARM_DEL: {
            const uint8_t m = m_pManager->GetAlarmMapId(value);
            TEMapCameraInfoEx c;
            if (m && m == m_byMapId && m_pManager->GetMonitorPoint(uint32_t(m) << 24 | value, &c))
                m_mapRipple.erase(uint32_t(m) << 24 | value);
            Invalidate();
            break;
        }
        case HINT_EMAP_ALARM_SHOW:
            if (!GetManager()) break;
            if (value) {
                m_nBlink = 1;
                GetManager()->SetTimer(this, kTimerBlink, kBlinkFirstMs);
            } else {
                m_nBlink = 0;
                GetManager()->KillTimer(this, kTimerBlink);
            }
            break;
        default: break;
    }
}

// Only alarms whose top map is the shown one ripple, and only when their point exists. The key
// holds the map id in its top byte: map 3 with alarm 0x010203 gives 0x03010203.
void CEMapLittleMapUI::OnAlarmAdded(uint32_t alarmId) {
    const uint8_t m = m_pManager->GetAlarmMapId(alarmId);
    if (!m || m_pManager->GetTopMapId(m) != m_byMapId) return;
    const uint32_t key = uint32_t(m) << 24 | alarmId;
    TEMapCameraInfoEx c;
    if (!m_pManager->GetMonitorPoint(key, &c)) return;
    m_mapRipple[key] = kRippleSteps;
    // With two or more entries the timer is already running, so it is started only for a lone one.
    if (m_mapRipple.size() < 2 && GetManager()) GetManager()->SetTimer(this, kTimerRipple, kRippleMs);
}

bool CEMapLittleMapUI::ZoneInTop(uint8_t id, TEMapRect* out) const {
    *out = TEMapRect{};
    return id == m_byMapId || m_pManager->GetMapRectInAncestor(m_byMapId, out, id);
}

bool CEMapLittleMapUI::PointUnderShownMap(const TEMapCameraInfoEx& c) const {
    return m_byMapId && m_pManager->GetTopMapId(c.byEMapId) == m_byMapId;
}

void CEMapLittleMapUI::OnTimer(UINT id) {
    switch (id) {
        case kTimerLoad: LoadPicture(); break;
        case kTimerBlink:
            if (!IsVisible() || m_bCollapsed) break;
            // The counter goes from 1 to 8 at the fast period, where the timer is set again with
            // the slow one, and then circles through 9, 10, 11 and 12. The step from 12 back to 9
            // still switches between even and odd, which is what MarkerImage alternates on. While
            // hidden or folded the counter stands still.
            if (++m_nBlink > 12) m_nBlink = 9;
            if (m_nBlink == 8 && GetManager()) GetManager()->SetTimer(this, kTimerBlink, kBlinkMs);
            Invalidate();
            break;
        case kTimerZoom:
            // Plays steps 1 to 4; ZoomAnimated has already applied step 0. At 5, or at 0 after a
            // map selection, the timer ends.
            if (m_nZoomStep >= 1 && m_nZoomStep <= 4 && m_pManager) {
                const TEMapRect& s = m_aZoomSteps[m_nZoomStep++];
                m_pManager->ZoomToRect(s.left, s.right, s.top, s.bottom);
            } else if (GetManager()) {
                GetManager()->KillTimer(this, kTimerZoom);
            }
            break;
        case kTimerRipple:
            // Each tick takes a ring off an entry, and after 0 it starts again at 5, a cycle of
            // six ticks. Entries go when their point is gone, belongs to another top map or is no
            // longer in alarm; erase gives the next iterator, so the loop does not use a dead one.
            for (auto it = m_mapRipple.begin(); it != m_mapRipple.end();) {
                TEMapCameraInfoEx c;
                if (m_pManager && m_pManager->GetMonitorPoint(it->first, &c) && PointUnderShownMap(c) &&
                    c.nAlarmState != 0) {
                    it->second = it->second == 0 ? kRippleSteps : it->second - 1;
                    ++it;
                } else {
                    it = m_mapRipple.erase(it);
                }
                Invalidate();
            }
            if (m_mapRipple.empty() && GetManager()) GetManager()->KillTimer(this, kTimerRipple);
            break;
        case kTimerRepaint:
            if (GetManager()) GetManager()->KillTimer(this, kTimerRepaint);
            Invalidate();
            break;
        default: break;
    }
}

void CEMapLittleMapUI::DoEvent(TEventUI& event) {
    const bool mouse = (event.Type >= UIEVENT_MOUSEMOVE && event.Type <= UIEVENT_MOUSEHOVER) ||
                       (event.Type >= UIEVENT_BUTTONDOWN && event.Type <= UIEVENT_SCROLLWHEEL);
    if (mouse && !IsMouseEnabled()) {
        if (GetParent())
            GetParent()->DoEvent(event);
        else
            CContainerUI::DoEvent(event);
        return;
    }
    const bool inside = In(m_rcItem, event.ptMouse);
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            if (inside) OnButtonDown(event.ptMouse);
            return;
        case UIEVENT_BUTTONUP:
            if (m_bDragging) OnButtonUp(event.ptMouse);
            if (inside) Invalidate();
            return;
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE:
            if (IsEnabled()) Invalidate();
            return;
        case UIEVENT_MOUSEMOVE:
            if (m_bDragging) {
                m_ptDragEnd = {std::clamp<LONG>(event.ptMouse.x, m_rcItem.left, m_rcItem.right - 1),
                               std::clamp<LONG>(event.ptMouse.y, m_rcItem.top, m_rcItem.bottom - 1)};
                Invalidate();
                return;
            }
            if (inside) {
                OnMouseMove(event.ptMouse);
                return;
            }
            break;
        case UIEVENT_CONTEXTMENU:
            if (m_bDragging) {
                m_bDragging = false;
                Invalidate();
                return;
            }
            break;
        case UIEVENT_DBLCLICK:
            if (inside && IsEnabled()) {
                OnDblClick(event.ptMouse);
                Invalidate();
            }
            break;
        case UIEVENT_TIMER: OnTimer(UINT(event.wParam)); return;  // its own timers notify nobody
        default: break;
    }
    CContainerUI::DoEvent(event);
}

RECT CEMapLittleMapUI::FractionRectToPixels(const TEMapRect& f) const {
    const int w = GetWidth(), h = GetHeight();
    return {m_rcItem.left + int(float(w) * f.left), m_rcItem.top + int(float(h) * f.top),
            m_rcItem.left + int(float(w) * f.right), m_rcItem.top + int(float(h) * f.bottom)};
}

// The margin is taken off both sides: at a width of 206, fx 0.5 gives 200 * 0.5 + 3, so 103 pixels
// from the left edge.
POINT CEMapLittleMapUI::ToPixel(float fx, float fy) const {
    return {m_rcItem.left + int(float(GetWidth() - 2 * kMargin) * fx + kMargin),
            m_rcItem.top + int(float(GetHeight() - 2 * kMargin) * fy + kMargin)};
}

// Finds the deepest sub-map under a point given in pixels from the control's corner, or 0 when no
// child holds it. l, r, t and b are the place of map id in the top picture, and a child's own
// fractions are scaled into it: in a parent from 0.5 to 1, a child starting at 0.2 starts at 0.6.
// Where children overlap, the first one in the manager's list wins.
uint8_t CEMapLittleMapUI::HitTestZone(uint8_t id, float l, float r, float t, float b, int px, int py) {
    uint8_t ids[kMaxIds];
    int n = 0;
    m_pManager->GetChildIds(id, ids, &n);
    const int w = GetWidth(), h = GetHeight();
    for (int i = 0; i < n; ++i) {
        TEMapInfo c;
        if (!m_pManager->GetEMapInfo(ids[i], &c)) continue;
        const float cl = l + std::fabs(r - l) * c.LeftPos, cr = l + std::fabs(r - l) * c.RightPos;
        const float ct = t + std::fabs(b - t) * c.TopPos, cb = t + std::fabs(b - t) * c.BottomPos;
        const RECT rc{int(float(w) * cl), int(float(h) * ct), int(float(w) * cr), int(float(h) * cb)};
        if (!In(rc, POINT{px, py})) continue;
        const uint8_t deeper = HitTestZone(ids[i], cl, cr, ct, cb, px, py);
        return deeper ? deeper : ids[i];
    }
    return 0;
}

void CEMapLittleMapUI::OnMouseMove(POINT pt) {
    if (!m_pManager) return;
    uint8_t hit = HitTestZone(m_byMapId, 0, 1, 0, 1, pt.x - m_rcItem.left, pt.y - m_rcItem.top);
    if (!hit) hit = m_byMapId;
    if (hit == m_byHoverId) return;
    m_byHoverId = hit;
    Invalidate();
}

void CEMapLittleMapUI::OnButtonDown(POINT pt) {
    const int d = GetBorderSize();
    // The start is pulled inside the border, and both corners begin there, so a click without a
    // move makes an empty box that OnButtonUp ignores.
    pt.x = std::max<LONG>(std::min<LONG>(pt.x, m_rcItem.right - d), m_rcItem.left + d);
    pt.y = std::max<LONG>(std::min<LONG>(pt.y, m_rcItem.bottom - d), m_rcItem.top + d);
    m_bDragging = true;
    m_ptDragStart = m_ptDragEnd = pt;
}

void CEMapLittleMapUI::OnButtonUp(POINT pt) {
    m_bDragging = false;
    Invalidate();
    if (!m_pManager || !m_byMapId) return;
    const int d = GetBorderSize();
    pt.x = std::clamp<LONG>(pt.x, m_rcItem.left + d, m_rcItem.right - d);
    pt.y = std::clamp<LONG>(pt.y, m_rcItem.top + d, m_rcItem.bottom - d);
    int bl = m_ptDragStart.x - m_rcItem.left, bt = m_ptDragStart.y - m_rcItem.top;
    int br = pt.x - m_rcItem.left, bb = pt.y - m_rcItem.top;
    // A box dragged up and to the left fits the map body to its view.
    if (br < bl && bb < bt) {
        // A drag from (100, 80) to (70, 60) is 30 wide and 20 high and fits the view; one not more
        // than 20 wide or not more than 10 high is ignored.
        if (bl - br > 20 && bt - bb > 10) m_pManager->FitToView();
        return;
    }
    if (br < bl) std::swap(bl, br);
    if (bb < bt) std::swap(bt, bb);
    if (br - bl <= kMinBox || bb - bt <= kMinBox) return;
    const float iw = float(GetWidth() - 2 * kMargin), ih = float(GetHeight() - 2 * kMargin);
    TEMapRect box{float(bl) / iw, float(br) / iw, float(bt) / ih, float(bb) / ih};
    const uint8_t cur = m_pManager->m_byCurMapId;
    const uint8_t g = m_pManager->HitTestArea(m_byMapId, box.left, box.right, box.top, box.bottom);
    // While the body shows the top map, the box is already in its fractions and zooms it, even
    // when it lies within a sub-map's zone.
    if (cur == m_byMapId) {
        ZoomAnimated(box);
        return;
    }
    TEMapRect zone;
    // Otherwise the box is first expressed in the picture of the map found under it. If the body
    // shows that map it zooms there; if not, the rectangle is handed over and the map is opened.
    if (g && g != m_byMapId && m_pManager->GetMapRectInAncestor(m_byMapId, &zone, g)) box = IntoZone(box, zone);
    if (g == cur) {
        ZoomAnimated(box);
    } else if (g) {
        m_pManager->SetVisibleRect(&box);
        m_pManager->SelectMap(g);
    }
}

void CEMapLittleMapUI::OnDblClick(POINT pt) {
    if (!m_pManager || !m_byMapId) return;
    const int a = pt.x - m_rcItem.left - kMargin, b = pt.y - m_rcItem.top - kMargin;
    const float fx = float(a) / float(GetWidth() - 2 * kMargin), fy = float(b) / float(GetHeight() - 2 * kMargin);
    uint8_t g = HitTestZone(m_byMapId, 0, 1, 0, 1, a, b);
    if (!g) g = m_byMapId;
    if (g != m_pManager->m_byCurMapId) {
        StopTimers();
        m_pManager->SelectMap(g);
        return;
    }
    TEMapRect v = m_pManager->GetVisibleRect();
    // Moves the visible part without changing its size: with 0.2 to 0.4 visible, a click at 0.7
    // shifts it by 0.4, to 0.6 to 0.8.
    const float dx = fx - (v.left + v.right) / 2, dy = fy - (v.top + v.bottom) / 2;
    v = {v.left + dx, v.right + dx, v.top + dy, v.bottom + dy};
    TEMapRect zone;
    // When the body shows a sub-map, the rectangle has to be in that map's fractions before it is
    // kept inside 0 to 1.
    if (g != m_byMapId && m_pManager->GetMapRectInAncestor(m_byMapId, &zone, g)) v = KeptInside(IntoZone(v, zone));
    if (IsWhole(v)) return;
    ZoomAnimated(KeptInside(v));
}

void CEMapLittleMapUI::ZoomAnimated(TEMapRect t) {
    if (!m_pManager->m_bAnimation || !GetManager()) {
        m_pManager->ZoomToRect(t.left, t.right, t.top, t.bottom);
        return;
    }
    const TEMapRect c = m_pManager->GetViewRect();
    const TEMapRect d{t.left - c.left, t.right - c.right, t.top - c.top, t.bottom - c.bottom};
    // The shares add up to 0.975, and the fifth step is the target itself, so rounding leaves no
    // remainder. A left edge going from 0 to 0.4 passes 0.01, 0.03, 0.07 and 0.39 before it
    // reaches 0.4.
    const float share[4] = {0.025f, 0.05f, 0.1f, 0.8f};
    TEMapRect s = c;
    for (int i = 0; i < 4; ++i) {
        s = {s.left + share[i] * d.left, s.right + share[i] * d.right, s.top + share[i] * d.top,
             s.bottom + share[i] * d.bottom};
        m_aZoomSteps[i] = s;
    }
    m_aZoomSteps[4] = t;
    m_nZoomStep = 1;
    m_pManager->ZoomToRect(m_aZoomSteps[0].left, m_aZoomSteps[0].right, m_aZoomSteps[0].top, m_aZoomSteps[0].bottom);
    GetManager()->SetTimer(this, kTimerZoom, kZoomMs);
}

// An alarm takes precedence over the offline mark. During blinking an odd counter picks the first
// alarm image and an even one the second.
std::string CEMapLittleMapUI::MarkerImage(const TEMapCameraInfoEx& c) const {
    if (c.nAlarmState > 0) return m_nBlink % 2 ? "emap_lm_camera_alarm1.png" : "emap_lm_camera_alarm2.png";
    return c.dwImgID ? "emap_lm_camera_offline.png" : "emap_lm_camera_normal.png";
}

// The helpers use the manager and the picture without testing them, so this check has to come
// first. The order is the stacking order: zones lie over the cameras, and the border and the drag
// box come last. Folded, the background is a plain fill and the helpers for map content return at
// once.
void CEMapLittleMapUI::PaintStatusImage(CUiCanvas* dc) {
    if (!m_pPicture || !m_pManager) return;
    CRenderClip clip(dc, m_rcItem);
    PaintBackground(dc);
    PaintRipple(dc);
    PaintCameras(dc);
    PaintChildZones(dc);
    PaintVisibleRect(dc);
    PaintHoveredZone(dc, m_byHoverId ? m_byHoverId : m_byMapId);
    CRenderEngine::DrawRect(dc, m_rcItem, kLineWidth, kBorderColour);
    if (m_bDragging) {
        const RECT box{std::min(m_ptDragStart.x, m_ptDragEnd.x), std::min(m_ptDragStart.y, m_ptDragEnd.y),
                       std::max(m_ptDragStart.x, m_ptDragEnd.x), std::max(m_ptDragStart.y, m_ptDragEnd.y)};
        CRenderEngine::DrawRect(dc, box, 1, kDragColour);
    }
}

void CEMapLittleMapUI::PaintBackground(CUiCanvas* dc) {
    if (m_bCollapsed) {
        CRenderEngine::DrawColor(dc, m_rcItem, kCollapsedColour);
        return;
    }
    const RECT dest{m_rcItem.left - kMargin, m_rcItem.top - kMargin, m_rcItem.right - kMargin,
                    m_rcItem.bottom - kMargin};
    CRenderEngine::DrawImage(dc, m_pPicture.get(), dest, m_rcPaint, RECT{0, 0, m_pPicture->nX, m_pPicture->nY}, RECT{});
}

// Draws the rings of one alarm per paint: entries are tried in key order, those that no longer
// qualify are erased, and the first good one is drawn and ends the loop. A count of 2 gives
// squares of 32 and 20 pixels, and a count of 0 none.
void CEMapLittleMapUI::PaintRipple(CUiCanvas* dc) {
    if (m_bCollapsed) return;
    for (auto it = m_mapRipple.begin(); it != m_mapRipple.end();) {
        TEMapCameraInfoEx c;
        if (!m_pManager->GetMonitorPoint(it->first, &c) || !PointUnderShownMap(c) ||
            (m_fnCameraShown && !m_fnCameraShown(c.byNvrId, c.byDevId, c.byChnId))) {
            it = m_mapRipple.erase(it);
            continue;
        }
        TEMapRect z;
        ZoneInTop(c.byEMapId, &z);
        const POINT p =
            ToPixel(z.left + std::fabs(z.right - z.left) * c.fXPos, z.top + std::fabs(z.bottom - z.top) * c.fYPos);
        for (int k = it->second; k >= 1; --k) {
            const int s = 6 * k + 4;
            CRenderEngine::DrawRect(dc, RECT{p.x - s, p.y - s, p.x + s, p.y + s}, kLineWidth, kRippleColour);
        }
        return;
    }
}

void CEMapLittleMapUI::PaintCameras(CUiCanvas* dc) {
    if (!m_pManager->m_bLittlemapShowCamera || m_bCollapsed) return;
    uint8_t ids[kMaxIds];
    int n = 0;
    m_pManager->GetDescendantIds(m_byMapId, ids, &n);
    // The shown map's own id goes last, so its markers lie above those of the sub-maps.
    ids[n++] = m_byMapId;
    for (int i = 0; i < n; ++i) {
        TEMapRect z;
        if (!ZoneInTop(ids[i], &z)) continue;
        for (const TEMapCameraInfoEx& c : m_pManager->MapPoints(ids[i])) {
            if (m_fnCameraShown && !m_fnCameraShown(c.byNvrId, c.byDevId, c.byChnId)) continue;
            const POINT p =
                ToPixel(z.left + std::fabs(z.right - z.left) * c.fXPos, z.top + std::fabs(z.bottom - z.top) * c.fYPos);
            const std::string image = MarkerImage(c);
            const TImageInfo* info = GetManager()->GetImageEx(image.c_str());
            if (!info) continue;
            const int w = info->nX, h = info->nY;
            // The dest text takes positions relative to the control's corner, and the marker is
            // centred on its point.
            const int l = p.x - m_rcItem.left - w / 2, t = p.y - m_rcItem.top - h / 2;
            char dest[96];
            snprintf(dest, sizeof dest, "dest='%d,%d,%d,%d'", l, t, l + w, t + h);
            CRenderEngine::DrawImageString(dc, GetManager(), m_rcItem, m_rcPaint, image.c_str(), dest);
        }
    }
}

void CEMapLittleMapUI::PaintZone(CUiCanvas* dc, const RECT& rc, DWORD fill, DWORD outline) {
    CRenderEngine::DrawColor(dc, rc, fill);
    CRenderEngine::DrawRect(dc, rc, kLineWidth, outline);
}

void CEMapLittleMapUI::PaintChildZones(CUiCanvas* dc) {
    if (!m_pManager->m_bLittlemapShowChildArea || m_bCollapsed) return;
    uint8_t ids[kMaxIds];
    int n = 0;
    m_pManager->GetDescendantIds(m_byMapId, ids, &n);
    for (int i = 0; i < n; ++i) {
        TEMapInfo m;
        TEMapRect z;
        if (!m_pManager->GetEMapInfo(ids[i], &m) || !m_pManager->GetMapRectInAncestor(m_byMapId, &z, ids[i])) continue;
        RECT rc = FractionRectToPixels(z);
        PaintZone(dc, rc, kZoneFill, kZoneOutline);
        CRenderEngine::DrawText(dc, GetManager(), rc, m.EMapName, kZoneName, -1,
                                DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void CEMapLittleMapUI::PaintVisibleRect(CUiCanvas* dc) {
    if (m_bCollapsed) return;
    const TEMapRect v = m_pManager->GetVisibleRect();
    PaintZone(dc, IsWhole(v) ? m_rcItem : FractionRectToPixels(v), kVisibleFill, kVisibleOutline);
}

void CEMapLittleMapUI::PaintHoveredZone(CUiCanvas* dc, uint8_t id) {
    if (m_bCollapsed) return;
    TEMapRect z;
    if (!ZoneInTop(id, &z)) return;
    RECT rc = FractionRectToPixels(z);
    // A zone can shrink to nothing when its fractions are cut to pixels.
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    CRenderEngine::DrawRect(dc, rc, kLineWidth, kHoverOutline);
    TEMapInfo m;
    if (m_pManager->GetEMapInfo(id, &m))
        CRenderEngine::DrawText(dc, GetManager(), rc, m.EMapName, kHoverName, kHoverFont,
                                DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
