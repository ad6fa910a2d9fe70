/*
 * Shows one map at a time: its picture, the cameras placed on it and the zones of its child maps,
 * and turns mouse input into pans, camera moves, zone edits and jumps between maps. The manager
 * owns the records, the centre and the zoom; its hints arrive in Update and mostly lead to a
 * repaint or a timer. ShowMap only notes the map, and the load timer fetches the picture. A drag
 * is begun by OnButtonDown, followed by OnMouseMove and stored by OnButtonUp. Positions are kept
 * as fractions of the picture, while view pixels start inside a one-pixel border.
 */
#include "client/emap/emap_body.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "client/emap/emap_alarm_ui.h"
#include "client/emap/emap_camera_info.h"
#include "client/emap/emap_little_map.h"
#include "client/emap/emap_body_map_pane_view.h"
#include "client/emap/emap_map_file.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// The icons of a single camera, by the index the icon choice gives.
const char* const kIcons[] = {
    "emap_camera_view.png",
    "emap_camera_view_offline.png",
    "emap_camera_view_alarm.png",
    "emap_camera_view_alarm1.png",
    "emap_camera_view_alarm2.png",
    "emap_camera_view_alarm3.png",
    "emap_camera_view_alarm_offline.png",
    "emap_camera_view_alarm_offline1.png",
    "emap_camera_view_alarm_offline2.png",
    "emap_camera_view_alarm_offline3.png",
    "emap_camera_drop.png",
    "emap_camera_offline_drop.png",
    "emap_camera_edit.png",
    "emap_camera_edit_alarm1.png",
    "emap_camera_edit_alarm2.png",
    "emap_camera_edit_alarm3.png",
    "emap_camera_edit_offline.png",
    "emap_camera_offline_edit_alarm1.png",
    "emap_camera_offline_edit_alarm2.png",
    "emap_camera_offline_edit_alarm3.png",
};
// The drawn size only; the area of a camera that answers the mouse is larger, see HitTestCamera.
constexpr int kIconSize = 32;
// A zone's name, in edit and view mode.
constexpr DWORD kZoneNameColour = 0xFFC4C419;
// The zones: filled; the hovered one in view mode also framed, in edit mode also ringed.
constexpr DWORD kHoverFill = 0x400000FF, kHoverFrame = 0x58000080, kHoverRing = 0xC4FFFF00;
constexpr int kHoverFrameSize = 3;
// A moved or resized zone smaller than this (as a fraction of the picture) is refused.
constexpr float kMinZoneSize = 0.02f;
// OnButtonUp shows the first for a zone that is free but too small, the second when FitZone finds
// no place for it.
constexpr int kTextZoneTooSmall = 41129, kTextZoneNoRoom = 41130;

// The handle a resize continues with when the rectangle turns over: both ways, only
// horizontally, only vertically (index: the handle 0 to 8).
constexpr int kMirrorBoth[9] = {0, 4, 3, 2, 1, 5, 6, 7, 8};
// Handles 1 to 4 are the corners top left, top right, bottom left and bottom right; 5 to 8 are the
// left, top, right and bottom edges; 0 is the inside. A horizontal turn therefore swaps 1 with 2,
// 3 with 4 and 5 with 7.
constexpr int kMirrorHorizontal[9] = {0, 2, 1, 4, 3, 7, 6, 5, 8};
// Swaps 1 with 3, 2 with 4 and 6 with 8. The three tables must agree with the handle numbers that
// ZoneAt returns and with kHandleCursors.
constexpr int kMirrorVertical[9] = {0, 3, 4, 1, 2, 5, 8, 7, 6};
// The cursor over each handle.
const char* const kHandleCursors[9] = {IDC_ARROW,  IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENESW, IDC_SIZENWSE,
                                       IDC_SIZEWE, IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZENS};

// The label font: its weight by height, its face cut to the length of a font record's name.
constexpr uint32_t kSmallFontHeight = 10, kLargeFontHeight = 40;
constexpr int kSmallWeight = 0, kLargeWeight = 800, kMiddleWeight = 600, kBoldWeight = 600;
constexpr size_t kMaxFaceLength = 31;
constexpr DWORD kOpaque = 0xFF000000, kRgbMask = 0xFFFFFF;
// A label line taller than this starts higher beside the icon.
constexpr int kTallLabel = 20, kLabelShift = 6;

// Height 10 gives 0, height 40 gives 800 and every other height 600, so against kBoldWeight only
// labels of height 10 are not bold.
int NameFontWeight(uint32_t height) {
    return height == kSmallFontHeight ? kSmallWeight : height == kLargeFontHeight ? kLargeWeight : kMiddleWeight;
}

// The right and bottom edges do not belong to the box, so of two boxes that share an edge only one
// takes the point.
bool In(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

// From here on the manager's hints reach Update, so ReleaseManager or the destructor has to detach
// again. The manager may be null, and the entry points that can run without one test for it.
CEMapBodyUI::CEMapBodyUI(CNCDataEMapManagerEx* manager, TEMapBodyEnv env) : m_pManager(manager), m_env(std::move(env)) {
    if (m_pManager) m_pManager->Attach(this);
}

// After ReleaseManager the video map is empty and the manager null, so those steps are not done
// twice. The flight is removed only while it is under way, because it was started with this
// control as its receiver.
CEMapBodyUI::~CEMapBodyUI() {
    if (m_bFlying) CEMapDynamicUI::Remove();
    for (auto& [key, v] : m_mapVideos) v.pWnd->ForgetCreator();
    if (m_pManager) m_pManager->Detach(this);
    if (GetManager()) GetManager()->KillTimer(this);
}

// Once this has run, m_pManager is null: DoEvent hands its events to the base class, and layout,
// loading and painting return early.
void CEMapBodyUI::ReleaseManager() {
    // The video windows and the alarm panel follow the manager: they go while it is there.
    for (auto& [key, v] : m_mapVideos) {
        // The window lets go of its creator before it is destroyed, since DestroyWindow sends its
        // messages before it returns and this loop is still walking m_mapVideos.
        v.pWnd->ForgetCreator();
        if (IsWindow(v.hWnd)) DestroyWindow(v.hWnd);
    }
    m_mapVideos.clear();
    m_pAlarm.reset();
    if (m_pLittleMap) m_pLittleMap->ReleaseManager();
    if (m_pManager) m_pManager->Detach(this);
    if (GetManager()) GetManager()->KillTimer(this);
    m_pManager = nullptr;
    m_pPicture.reset();
}

LPVOID CEMapBodyUI::GetInterface(const char* name) {
    if (strcmp(name, "EMapBody") == 0) return this;
    return CContainerUI::GetInterface(name);
}

// The view is two pixels smaller than the control each way, for the border. Setting the same
// centre and zoom again makes the manager apply them to the new size.
void CEMapBodyUI::SetPos(RECT rc, bool needInvalidate) {
    CContainerUI::SetPos(rc, needInvalidate);
    PlaceAlarmPanel();
    PlaceLittleMap();
    if (!m_pManager) return;
    m_pManager->SetViewSize(GetWidth() - 2, GetHeight() - 2);
    m_pManager->SetView(m_pManager->m_fCenterX, m_pManager->m_fCenterY, m_pManager->m_fZoom);
    // LoadMapPicture gives up while the control has no size, so a map chosen before the first
    // layout gets its load started here.
    if (m_byMapId && !m_pPicture && GetManager()) GetManager()->SetTimer(this, kTimerLoad, 10);
}

// Leaves the current map and starts the next; 0 empties the view. Selecting the map already shown
// does nothing, which keeps its picture, videos and drag, but 0 is carried out even when no map is
// shown.
void CEMapBodyUI::ShowMap(uint8_t id) {
    if (!m_pManager || (id == m_byMapId && id != 0)) return;
    // A load still waiting for the former map must not fire for the new one, so it is stopped
    // before anything else changes.
    if (GetManager()) {
        GetManager()->KillTimer(this, kTimerLoad);
        GetManager()->KillTimer(this, kTimerRepaint);
    }
    CloseFirstVideo();
    CloseAllVideos();
    m_pPicture.reset();
    m_eDrag = DRAG_NONE;
    m_byHoverZone = 0;
    m_byMapId = id;
    PlaceLittleMap();
    Invalidate();
    if (id && GetManager()) GetManager()->SetTimer(this, kTimerLoad, 10);
}

// Runs from the load timer and stops it first, which makes the timer fire once per request. The
// old picture is dropped before any check, so a failed load leaves no picture of an earlier state
// behind.
void CEMapBodyUI::LoadMapPicture() {
    if (GetManager()) GetManager()->KillTimer(this, kTimerLoad);
    m_pPicture.reset();
    TEMapInfo map;
    if (!m_pManager || GetWidth() < 1 || GetHeight() < 1 || !m_pManager->GetEMapInfo(m_byMapId, &map)) return;
    RefreshCameraStates();
    std::string bytes;
    // A data file that is damaged or holds no picture leaves the view empty.
    if (ReadPictureItem(map.EMapConfigFile, &bytes))
        m_pPicture = CRenderEngine::LoadImageFromMemory(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    if (!m_pPicture || m_pPicture->nX < 1 || m_pPicture->nY < 1) {
        m_pPicture.reset();
        NcLogWarning("CEMapBodyUI: the picture of map %d cannot be loaded", m_byMapId);
        // A finished flight is only hidden by OnDynamicEnd and its control stays until the next
        // load, which removes it here or on the successful path below. One that is still running
        // is left alone.
        if (!m_bFlying) CEMapDynamicUI::Remove();
        Invalidate();
        FocusPendingCamera();
        return;
    }
    const int vw = GetWidth() - 2, vh = GetHeight() - 2;
    // The zoom at which the whole picture is visible, at most 5. A 2000 by 1000 picture in a 1000
    // by 600 view gives 0.5 and 0.6, so 0.5; a 100 by 100 picture there gives 10 and 6 and is held
    // at 5.
    const float fit = std::min(5.0f, std::min(float(vw) / float(m_pPicture->nX), float(vh) / float(m_pPicture->nY)));
    m_pManager->SetPictureSize(m_pPicture->nX, m_pPicture->nY);
    m_pManager->SetViewSize(vw, vh);
    // With the flag off, this one load keeps the centre and zoom already set in the manager. The
    // flag is switched on again below, so it has to be cleared anew for each load that should keep
    // them.
    if (m_bFitOnLoad) {
        m_pManager->m_fZoom = fit;
        m_pManager->m_fCenterX = m_pManager->m_fCenterY = 0.5f;
    }
    m_bFitOnLoad = true;
    // Dates the last jump half a gap back, so GoToParentMap accepts a jump again only when the
    // other half has passed since this load. A held key thus cannot leave the map as soon as it
    // appears.
    m_dwLastJump = GetTickCount() - kParentJumpGapMs / 2;
    // FlyIntoZone hides the view for the flight; it comes back here, with the child's picture in
    // place.
    SetVisible(true);
    if (!m_bFlying) CEMapDynamicUI::Remove();
    Invalidate();
    FocusPendingCamera();
}

// The key is cleared before FocusCamera runs, so each request is used once and a key stored during
// that call is not wiped afterwards. A key of 0 means that nothing waits.
void CEMapBodyUI::FocusPendingCamera() {
    const uint32_t key = m_dwPendingCamera;
    if (!key) return;
    m_dwPendingCamera = 0;
    FocusCamera(key);
}

// Gives a point relative to the view inside the border, so callers that draw add the control's
// corner and 1. With the picture from -200 to 800 and fXPos 0.5 the x is -200 + 1000 * 0.5 = 300.
POINT CEMapBodyUI::CameraPoint(const TEMapCameraInfoEx& c) const {
    const TEMapPixRect p = m_pManager->GetPictureRect();
    return {int(float(p.left) + float(p.right - p.left) * c.fXPos),
            int(float(p.top) + float(p.bottom - p.top) * c.fYPos)};
}

// The same mapping as CameraPoint for a zone's four sides. The order is left, right, top, bottom,
// unlike that of a RECT, and the values stay floats until the caller cuts them to pixels.
TEMapRect CEMapBodyUI::ZoneInView(const TEMapInfo& m) const {
    const TEMapPixRect p = m_pManager->GetPictureRect();
    const float w = float(p.right - p.left), h = float(p.bottom - p.top);
    return {p.left + w * m.LeftPos, p.left + w * m.RightPos, p.top + h * m.TopPos, p.top + h * m.BottomPos};
}

// The way back from a view pixel to a fraction of the picture: the distance from the middle of the
// view, divided by the picture's drawn size, plus the centre. The result is held to 0 to 1, so a
// point beside the picture lands on its edge.
void CEMapBodyUI::ToFraction(int x, int y, float* fx, float* fy) const {
    const TEMapPixRect p = m_pManager->GetPictureRect();
    RECT r{0, 0, GetWidth() - 2, GetHeight() - 2};
    // A picture smaller than the view has a margin, taken as equal on both sides, and the sum is
    // then done within the picture alone. For a view 1000 wide and a picture 600 wide, left is
    // 200: x 500 becomes 300, the width 600, and (300 - 300) / 600 + 0.5 is 0.5.
    if (p.top > 0) r.bottom -= 2 * p.top, y -= p.top;
    if (p.left > 0) r.right -= 2 * p.left, x -= p.left;
    // At least 1, because both are divisors below.
    const int pw = std::max(1, p.right - p.left), ph = std::max(1, p.bottom - p.top);
    *fx = std::clamp(float(x - (r.right - r.left) / 2) / float(pw) + m_pManager->m_fCenterX, 0.0f, 1.0f);
    *fy = std::clamp(float(y - (r.bottom - r.top) / 2) / float(ph) + m_pManager->m_fCenterY, 0.0f, 1.0f);
}

// Asks the client for the state of each camera on the map and stores it in the manager. Without
// the cameraState callback every camera counts as offline and not shown. PaintStatusImage calls
// this before drawing, so the icons follow the state at each repaint.
void CEMapBodyUI::RefreshCameraStates() {
    if (!m_pManager) return;
    for (const TEMapCameraInfoEx& c : m_pManager->MapPoints(m_byMapId)) {
        bool online = false;
        const bool shown = m_env.cameraState && m_env.cameraState(c.byNvrId, c.byDevId, c.byChnId, &online);
        // An alarm is filed under the camera without its map: NVR 2, device 0, channel 5 gives
        // 0x020005. The point key c.Key() also carries the map in its top byte, so the two are not
        // interchangeable.
        const uint32_t alarmId = uint32_t(c.byNvrId) << 16 | uint32_t(c.byDevId) << 8 | c.byChnId;
        m_pManager->RefreshPointState(c.Key(), online ? 0 : 1, shown ? 1 : 0,
                                      m_pManager->GetAlarmData(alarmId, nullptr));
    }
}

// A hovered or dragged camera comes before an alarmed one, and that before a plain one; edit mode
// and the offline state pick within each group. The blink step must stay 0 to 2: an offline
// alarmed camera in edit mode at step 2 gives 17 + 2 = 19, the last icon.
std::string CEMapBodyUI::CameraIcon(const TEMapCameraInfoEx& c) const {
    const bool edit = m_pManager->m_byEditMode == 1, offline = c.dwImgID != 0;
    const bool hot = (m_eDrag == DRAG_CAMERA && m_dwDragKey == c.Key()) || m_dwHotKey == c.Key();
    const int p = m_nBlink;
    int index;
    if (hot)
        index = edit ? (offline ? 11 : 10) : (offline ? 6 : 2);
    else if (c.nAlarmState > 0)
        index = edit ? (offline ? 17 + p : 13 + p) : (offline ? 7 + p : 3 + p);
    else
        index = edit ? (offline ? 16 : 12) : (offline ? 1 : 0);
    return kIcons[index];
}

// In the coordinates of m_rcItem, not of the view. A key the manager does not know gives a
// rectangle of zeros.
RECT CEMapBodyUI::CameraBox(uint32_t key) const {
    TEMapCameraInfoEx c;
    if (!m_pManager->GetMonitorPoint(key, &c)) return {};
    const POINT pt = CameraPoint(c);
    const int x = m_rcItem.left + 1 + pt.x, y = m_rcItem.top + 1 + pt.y;
    return {x - kIconBox / 2, y - kIconBox / 2, x + kIconBox / 2, y + kIconBox / 2};
}

// The picture and what lies on it go under the view's own controls (the zoom panel).
void CEMapBodyUI::PaintStatusImage(CUiCanvas* dc) {
    // The manager may already have moved to another map while this view still holds the former
    // picture; nothing is drawn until both name the same map.
    if (!m_pManager || !m_pPicture || m_pManager->m_byCurMapId != m_byMapId) return;
    const RECT rcPaint = m_rcPaint;
    // A zoomed picture, its zones and the labels can reach past the control, so everything drawn
    // below is clipped to it.
    CRenderClip clip(dc, m_rcItem);
    DrawPicture(dc, rcPaint);
    RefreshCameraStates();
    DrawCameras(dc, rcPaint);
    if (m_pManager->m_byEditMode == 1)
        DrawZones(dc);
    else
        DrawHoveredZone(dc);
    DrawNewZone(dc);
    ShowZoom();
    if (m_pManager->m_byEditMode == 1) DrawGrid(dc);
}

// Writes up to two lines to the right of the icon, the NVR's name above the camera's, each only
// when its setting is on.
void CEMapBodyUI::DrawCameraLabels(CUiCanvas* dc, const TEMapCameraInfoEx& c, POINT pt) {
    // A language of another code page has its own list of fonts.
    if (m_nNameFontCodePage != CPaintManagerUI::GetLangCodePage()) BuildNameFont();
    // Here the point becomes window coordinates: the control's corner, the border pixel, then half
    // the icon box and one pixel of gap.
    const int x0 = m_rcItem.left + 1 + pt.x + kIconBox / 2 + 1, y0 = m_rcItem.top + 1 + pt.y - kIconBox / 2;
    int y = y0;
    if (m_pManager->m_bShowNvrName && m_env.nvrName) {
        const std::string nvr = m_env.nvrName(c.byNvrId);
        const SIZE size = CRenderEngine::GetTextSize(GetManager(), nvr.c_str(), m_iNameFont, DT_SINGLELINE);
        const int y1 = size.cy > kTallLabel ? y0 - kLabelShift : y0;
        RECT rc{x0, y1, x0 + size.cx, y1 + size.cy};
        CRenderEngine::DrawText(dc, GetManager(), rc, nvr.c_str(), m_dwNameColour, m_iNameFont,
                                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        y = rc.bottom + 1;
    } else {
        const SIZE size = CRenderEngine::GetTextSize(GetManager(), " ", m_iNameFont, DT_SINGLELINE);
        y = (size.cy < kTallLabel ? y0 + kLabelShift : y0 - kLabelShift) + 1;
    }
    if (m_pManager->m_bShowCameraName) {
        // The name the NVR gives the channel now (it follows a rename), else the one kept
        // when the camera was placed.
        std::string name = m_env.channelName ? m_env.channelName(c.byNvrId, c.byDevId, c.byChnId) : std::string();
        if (name.empty()) name = c.abyEleName;
        const SIZE size = CRenderEngine::GetTextSize(GetManager(), name.c_str(), m_iNameFont, DT_SINGLELINE);
        RECT rc{x0, y, x0 + size.cx, y + size.cy};
        CRenderEngine::DrawText(dc, GetManager(), rc, name.c_str(), m_dwNameColour, m_iNameFont,
                                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

// Scales the whole picture into the rectangle the manager gives, which can begin left of or above
// the view when zoomed in; the clip of PaintStatusImage cuts off the rest.
void CEMapBodyUI::DrawPicture(CUiCanvas* dc, const RECT& rcPaint) {
    const TEMapPixRect p = m_pManager->GetPictureRect();
    const RECT dest{m_rcItem.left + 1 + p.left, m_rcItem.top + 1 + p.top, m_rcItem.left + 1 + p.right,
                    m_rcItem.top + 1 + p.bottom};
    CRenderEngine::DrawImage(dc, m_pPicture.get(), dest, rcPaint, RECT{0, 0, m_pPicture->nX, m_pPicture->nY}, RECT{});
}

void CEMapBodyUI::DrawCameras(CUiCanvas* dc, const RECT& rcPaint) {
    bool alarmSeen = false;
    const int w = GetWidth() - 2, h = GetHeight() - 2;
    // A copy of each record, because a dragged camera gets a different position for drawing only.
    for (TEMapCameraInfoEx c : m_pManager->MapPoints(m_byMapId)) {
        // Counted before the tests below, so an alarmed camera that is hidden or outside the view
        // still keeps the alarm display going.
        if (c.nAlarmState > 0) alarmSeen = true;
        if (!c.bShow) continue;
        // During a drag the left and top of m_tDragRect hold the camera's position; the manager
        // keeps the old one until OnButtonUp.
        if (m_eDrag == DRAG_CAMERA && m_dwDragKey == c.Key()) c.fXPos = m_tDragRect.left, c.fYPos = m_tDragRect.top;
        const POINT pt = CameraPoint(c);
        // A camera is left out as soon as its point is outside the view, even if part of its icon
        // would reach in. HitTestCamera uses the same test, so a camera that is not drawn cannot
        // be hit.
        if (pt.x < 0 || pt.y < 0 || pt.x > w || pt.y > h) continue;
        const int shift = m_pManager->m_byEditMode == 1 ? 1 : 0;
        const int l = pt.x - kIconSize / 2 + shift, t = pt.y - kIconSize / 2 + shift;
        char dest[96];
        snprintf(dest, sizeof dest, "dest='%d,%d,%d,%d'", l + 1, t + 1, l + 1 + kIconSize, t + 1 + kIconSize);
        CRenderEngine::DrawImageString(dc, GetManager(), m_rcItem, rcPaint, CameraIcon(c).c_str(), dest);
        DrawCameraLabels(dc, c, pt);
    }
    // The alarm display starts with the first alarmed camera and ends with the last.
    if (alarmSeen != (m_pManager->m_bAlarmShow != 0)) {
        // The flag is set before the observers are told, so each change is announced once and not
        // at every repaint. The hint also comes back to this view's Update, which starts or resets
        // the blinking.
        m_pManager->m_bAlarmShow = alarmSeen ? 1 : 0;
        m_pManager->NotifyObservers(nullptr, HINT_EMAP_ALARM_SHOW, alarmSeen ? 1 : 0, 0);
    }
}

// Sets the label colour even without a paint manager, then finds or adds the font. It runs on the
// font hint and when a label is drawn after the language's code page has changed.
void CEMapBodyUI::BuildNameFont() {
    if (!m_pManager) return;
    // The settings keep the colour as 0xRRGGBB.
    m_dwNameColour = kOpaque | (m_pManager->m_dwCameraFontColor & kRgbMask);
    CPaintManagerUI* pm = GetManager();
    if (!pm) return;
    const uint32_t height = m_pManager->m_nCameraFontHeight;
    const std::string face = m_pManager->m_strCameraFontSet.substr(0, kMaxFaceLength);
    const bool bold = NameFontWeight(height) >= kBoldWeight;
    // A font of the same face and size made before is used again.
    const int cp = CPaintManagerUI::GetLangCodePage();
    // Noted before the search ends, so a font that cannot be made is not tried again for every
    // label, only on the next font hint or change of code page.
    m_nNameFontCodePage = cp;
    const int count = pm->GetFontCount(cp);
    for (int i = 0; i < count; ++i) {
        const TFontInfo* f = pm->GetFontInfo(i);
        if (f && f->sFontName == face.c_str() && f->iSize == int(height) && f->bBold == bold && !f->bUnderline &&
            !f->bItalic) {
            m_iNameFont = i;
            return;
        }
    }
    // A new font goes to the end of the list, so its index is the count taken before. On failure
    // the index is -1, the value the zone names are drawn with.
    m_iNameFont = pm->AddFont(face.c_str(), int(height), bold, false, false, cp) ? count : -1;
    if (m_iNameFont < 0)
        NcLogWarning("CEMapBodyUI: no font %s of height %u for the camera names", face.c_str(), height);
}

// Returns copies, so DrawZones can put a dragged rectangle into one without touching the manager.
// A child whose record cannot be read is left out.
std::vector<TEMapInfo> CEMapBodyUI::ChildMaps() const {
    uint8_t ids[EMAP_MAX_MAPS];
    int n = 0;
    m_pManager->GetChildIds(m_byMapId, ids, &n);
    std::vector<TEMapInfo> children;
    for (int i = 0; i < n; ++i)
        if (TEMapInfo child; m_pManager->GetEMapInfo(ids[i], &child)) children.push_back(child);
    return children;
}

void CEMapBodyUI::DrawZones(CUiCanvas* dc) {
    for (TEMapInfo child : ChildMaps()) {
        // The dragged zone is drawn from m_tDragRect, as its stored rectangle changes only when
        // the button is released.
        const bool dragged = (m_eDrag == DRAG_ZONE_MOVE || m_eDrag == DRAG_ZONE_RESIZE) && m_byDragZone == child.EMapID;
        if (dragged)
            child.LeftPos = m_tDragRect.left, child.RightPos = m_tDragRect.right, child.TopPos = m_tDragRect.top,
            child.BottomPos = m_tDragRect.bottom;
        const TEMapRect z = ZoneInView(child);
        const RECT rc{m_rcItem.left + 1 + int(z.left), m_rcItem.top + 1 + int(z.top), m_rcItem.left + 1 + int(z.right),
                      m_rcItem.top + 1 + int(z.bottom)};
        CRenderEngine::DrawColor(dc, rc, kHoverFill);
        if (dragged || child.EMapID == m_byHoverZone) {
            // The ring lies outside the zone: one from 100 to 200 gets a ring from 97 to 203.
            const RECT ring{rc.left - kHoverFrameSize, rc.top - kHoverFrameSize, rc.right + kHoverFrameSize,
                            rc.bottom + kHoverFrameSize};
            CRenderEngine::DrawRect(dc, ring, kHoverFrameSize, kHoverRing);
        }
        RECT text = rc;
        CRenderEngine::DrawText(dc, GetManager(), text, child.EMapName, kZoneNameColour, -1,
                                DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
}

void CEMapBodyUI::DrawHoveredZone(CUiCanvas* dc) {
    TEMapInfo child;
    // The hovered id dates from the last mouse move; the zone may have been deleted or put under
    // another map since, so both are checked again.
    if (!m_byHoverZone || !m_pManager->GetEMapInfo(m_byHoverZone, &child) || child.ParentEMapID != m_byMapId) return;
    const TEMapRect z = ZoneInView(child);
    const RECT rc{m_rcItem.left + 1 + int(z.left), m_rcItem.top + 1 + int(z.top), m_rcItem.left + 1 + int(z.right),
                  m_rcItem.top + 1 + int(z.bottom)};
    if (rc.right - rc.left < 1 || rc.bottom - rc.top < 1) return;
    // The fill stays three pixels inside each edge and leaves that strip to the frame; the colours
    // are translucent and would add up where they overlap.
    CRenderEngine::DrawColor(dc,
                             RECT{rc.left + kHoverFrameSize, rc.top + kHoverFrameSize, rc.right - kHoverFrameSize,
                                  rc.bottom - kHoverFrameSize},
                             kHoverFill);
    CRenderEngine::DrawRect(dc, rc, kHoverFrameSize, kHoverFrame);
    RECT text = rc;
    CRenderEngine::DrawText(dc, GetManager(), text, child.EMapName, kZoneNameColour, -1,
                            DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

// Takes view coordinates and returns the first camera in the manager's order whose 64-pixel box
// holds the point. The outputs are written only on a hit. In edit mode the top right corner means
// delete: for a camera at (100, 100) it spans x 110 to 129 and y 70 to 91, so a press at (115, 85)
// sets onDelete.
bool CEMapBodyUI::HitTestCamera(int x, int y, uint32_t* key, POINT* offset, bool* onDelete) const {
    const int w = GetWidth() - 2, h = GetHeight() - 2;
    for (const TEMapCameraInfoEx& c : m_pManager->MapPoints(m_byMapId)) {
        if (!c.bShow) continue;
        const POINT p = CameraPoint(c);
        if (p.x < 0 || p.y < 0 || p.x > w || p.y > h) continue;
        const bool del = m_pManager->m_byEditMode == 1 && In(RECT{p.x + 10, p.y - 30, p.x + 30, p.y - 8}, x, y);
        if (del || In(RECT{p.x - 34, p.y - 34, p.x + 30, p.y + 30}, x, y)) {
            *key = c.Key();
            *offset = {x - p.x, y - p.y};
            *onDelete = del;
            return true;
        }
    }
    return false;
}

// Returns the child map at a view point, or 0, and always sets the handle, 0 for the inside.
// Handles reach 5 pixels to either side of an edge, so a zone can be caught from just outside. For
// a zone from (100, 50) to (200, 100) the point (198, 97) gives handle 4. The first matching child
// wins.
uint8_t CEMapBodyUI::ZoneAt(int x, int y, int* handle) const {
    for (const TEMapInfo& child : ChildMaps()) {
        const TEMapRect z = ZoneInView(child);
        const int l = int(z.left), t = int(z.top), r = int(z.right), b = int(z.bottom);
        // The resize handles, in the order they are tested.
        const std::pair<int, RECT> handles[] = {
            {1, {l - 5, t - 5, l + 5, t + 5}}, {4, {r - 5, b - 5, r + 5, b + 5}}, {2, {r - 5, t - 5, r + 5, t + 5}},
            {3, {l - 5, b - 5, l + 5, b + 5}}, {6, {l + 5, t - 5, r - 5, t + 5}}, {8, {l + 5, b - 5, r - 5, b + 5}},
            {5, {l - 5, t + 5, l + 5, b - 5}}, {7, {r - 5, t + 5, r + 5, b - 5}},
        };
        *handle = 0;
        // Corners come before edges. In a zone only a few pixels wide the corner boxes overlap,
        // and then the order of the list decides.
        for (auto& [id, box] : handles)
            if (In(box, x, y)) {
                *handle = id;
                return child.EMapID;
            }
        if (In(RECT{l, t, r, b}, x, y)) return child.EMapID;
    }
    *handle = 0;
    return 0;
}

// Decides what the press starts, in this order: a camera, a zone, a new zone, and otherwise a pan
// of the picture. Outside edit mode only the pan is possible. Nothing is stored in the manager
// here except a confirmed delete.
void CEMapBodyUI::OnButtonDown(POINT v) {
    m_eDrag = DRAG_NONE;
    const bool edit = m_pManager->m_byEditMode == 1;
    uint32_t key = 0;
    POINT offset{};
    bool onDelete = false;
    if (edit && HitTestCamera(v.x, v.y, &key, &offset, &onDelete)) {
        TEMapCameraInfoEx c;
        m_pManager->GetMonitorPoint(key, &c);
        if (onDelete) {
            char text[600];
            snprintf(text, sizeof text, LangStr(41128), c.abyEleName);
            // Without a confirm callback nothing is deleted. In either case the method returns
            // with no drag set, so the release of the button has no effect.
            if (m_env.confirm && m_env.confirm(text, LangStr(41106))) m_pManager->DeleteMonitorPoint(key);
            return;
        }
        m_eDrag = DRAG_CAMERA;
        m_dwDragKey = key;
        // Keeping the distance from the pointer to the camera's point stops the camera from
        // jumping under the pointer when the drag begins.
        m_ptGrab = offset;
        ToFraction(v.x - offset.x, v.y - offset.y, &m_tDragRect.left, &m_tDragRect.top);
        SetMapCursor(ECursor::Drag);
        Invalidate();
        return;
    }
    int handle = 0;
    if (edit) {
        if (uint8_t zone = ZoneAt(v.x, v.y, &handle)) {
            TEMapInfo child;
            m_pManager->GetEMapInfo(zone, &child);
            m_eDrag = handle ? DRAG_ZONE_RESIZE : DRAG_ZONE_MOVE;
            m_nHandle = handle;
            m_byDragZone = zone;
            // The drag starts from the stored zone; a release without any move then puts back the
            // same rectangle.
            m_tDragRect = child.Zone();
            m_ptStart = v;
            if (!handle) SetMapCursor(ECursor::Drag);
            return;
        }
        // While a new zone may be drawn, a press beside the picture starts neither a band nor a
        // pan; the pointer is just let go again.
        if (CanDrawNewZone()) {
            HoldPointerInView(true);
            const TEMapPixRect p = m_pManager->GetPictureRect();
            if (v.x >= p.left && v.x < p.right && v.y >= p.top && v.y < p.bottom) {
                m_eDrag = DRAG_NEW_ZONE;
                m_rcBand = RECT{v.x, v.y, v.x, v.y};
            } else {
                HoldPointerInView(false);
            }
            return;
        }
    }
    SetMapCursor(ECursor::Drag);
    m_eDrag = DRAG_PICTURE;
    m_ptStart = v;
    m_fStartCx = m_pManager->m_fCenterX;
    m_fStartCy = m_pManager->m_fCenterY;
}

// Without a drag it only updates the cursor and what is hovered; with one it updates the drag's
// own state. Only the pan writes to the manager while the button is held.
void CEMapBodyUI::OnMouseMove(POINT v, bool leftDown) {
    if (!leftDown) {
        uint32_t key = 0;
        POINT offset{};
        bool onDelete = false;
        const uint32_t hot = HitTestCamera(v.x, v.y, &key, &offset, &onDelete) ? key : 0;
        int handle = 0;
        const bool zones = BelowZoneLevelLimit();
        // A camera under the pointer hides the zone below it, and zones are not looked for at all
        // where the level limit rules them out.
        const uint8_t zone = hot || !zones ? 0 : ZoneAt(v.x, v.y, &handle);
        if (m_pManager->m_byEditMode != 1)
            SetMapCursor(ECursor::Hand);
        else if (hot && !onDelete)
            SetMapCursor(ECursor::Hand);
        else if (hot || (zone && handle))
            ::SetCursor(::LoadCursorA(nullptr, hot ? IDC_ARROW : kHandleCursors[handle]));
        else if (!zone && zones && m_pManager->m_bChildMode)
            ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
        else
            SetMapCursor(ECursor::Hand);
        // Repaints only when the hovered camera or zone changes, not at every move of the mouse.
        if (hot != m_dwHotKey || zone != m_byHoverZone) {
            m_dwHotKey = hot;
            m_byHoverZone = zone;
            Invalidate();
        }
        return;
    }
    const TEMapPixRect p = m_pManager->GetPictureRect();
    const float pw = float(std::max(1, p.right - p.left)), ph = float(std::max(1, p.bottom - p.top));
    switch (m_eDrag) {
        case DRAG_CAMERA:
            ToFraction(v.x - m_ptGrab.x, v.y - m_ptGrab.y, &m_tDragRect.left, &m_tDragRect.top);
            Invalidate();
            break;
        case DRAG_ZONE_MOVE: {
            TEMapInfo child;
            if (!m_pManager->GetEMapInfo(m_byDragZone, &child)) break;
            // Worked out each time from the stored zone and the whole way since the press, so no
            // rounding adds up and a zone pushed against the edge follows the pointer again when
            // it comes back.
            TEMapRect r = child.Zone();
            const float dx = float(v.x - m_ptStart.x) / pw, dy = float(v.y - m_ptStart.y) / ph;
            r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
            // Pushed back inside the picture with its size kept.
            if (r.left < 0) r.right -= r.left, r.left = 0;
            // For 0.8 to 1.1 the excess of 0.1 also comes off the left side, which gives 0.7 to 1.
            if (r.right > 1) r.left -= r.right - 1, r.right = 1;
            if (r.top < 0) r.bottom -= r.top, r.top = 0;
            if (r.bottom > 1) r.top -= r.bottom - 1, r.bottom = 1;
            m_tDragRect = r;
            Invalidate();
            break;
        }
        case DRAG_ZONE_RESIZE: {
            float fx, fy;
            ToFraction(v.x, v.y, &fx, &fy);
            TEMapRect& r = m_tDragRect;
            // A corner handle moves two sides and an edge handle one; the others keep their value
            // from the last move.
            if (m_nHandle == 1 || m_nHandle == 3 || m_nHandle == 5) r.left = fx;
            if (m_nHandle == 2 || m_nHandle == 4 || m_nHandle == 7) r.right = fx;
            if (m_nHandle == 1 || m_nHandle == 2 || m_nHandle == 6) r.top = fy;
            if (m_nHandle == 3 || m_nHandle == 4 || m_nHandle == 8) r.bottom = fy;
            // A rectangle turned over goes on with the mirrored handle, the right way round.
            const bool flipX = r.right<r.left, flipY = r.top> r.bottom;
            if (flipX || flipY) {
                // If the right edge, handle 7, is pulled from 0.6 to 0.3 past a left side at 0.4,
                // the sides are swapped to 0.3 and 0.4 and the drag goes on with handle 5, the
                // left edge.
                m_nHandle = (flipX && flipY ? kMirrorBoth : flipX ? kMirrorHorizontal : kMirrorVertical)[m_nHandle];
                if (flipX) std::swap(r.left, r.right);
                if (flipY) std::swap(r.top, r.bottom);
                ::SetCursor(::LoadCursorA(nullptr, kHandleCursors[m_nHandle]));
            }
            Invalidate();
            break;
        }
        case DRAG_NEW_ZONE:
            m_rcBand.right = v.x, m_rcBand.bottom = v.y;
            Invalidate();
            break;
        case DRAG_PICTURE:
            // The centre moves against the pointer: 100 pixels to the right on a picture drawn
            // 1000 wide lowers it by 0.1. It is counted from the centre at the press, not from the
            // last move.
            m_pManager->SetCentre(m_fStartCx - float(v.x - m_ptStart.x) / pw,
                                  m_fStartCy - float(v.y - m_ptStart.y) / ph);
            Invalidate();
            break;
        case DRAG_NONE: break;
    }
}

void CEMapBodyUI::OnButtonUp(POINT v) {
    SetMapCursor(ECursor::Hand);
    if (m_eDrag == DRAG_NEW_ZONE) return EndNewZone(v, false);
    if (m_eDrag == DRAG_CAMERA) {
        TEMapCameraInfoEx c;
        if (m_pManager->GetMonitorPoint(m_dwDragKey, &c)) {
            const POINT old = CameraPoint(c);
            if (std::abs(old.x + m_ptGrab.x - v.x) > 1 && std::abs(old.y + m_ptGrab.y - v.y) > 1) {
                ToFraction(v.x - m_ptGrab.x, v.y - m_ptGrab.y, &c.fXPos, &c.fYPos);
                m_pManager->SetMonitorPoint(m_dwDragKey, c);
            }
        }
    } else if (m_eDrag == DRAG_ZONE_MOVE || m_eDrag == DRAG_ZONE_RESIZE) {
        TEMapRect r = m_tDragRect;
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
        TEMapInfo child;
        TEMapRect fitted;
        // The zone's map may have gone during the drag; then nothing is stored. A refused zone
        // also returns to its stored place, because the drag rectangle is no longer used once the
        // drag ends.
        if (!m_pManager->GetEMapInfo(m_byDragZone, &child)) {
        } else if (m_pManager->CheckZone(m_byMapId, m_byDragZone, r.left, r.right, r.top, r.bottom)) {
            // Free of the other zones: taken as it is, unless it became too small.
            if (r.right - r.left > kMinZoneSize && r.bottom - r.top > kMinZoneSize) {
                child.LeftPos = r.left, child.RightPos = r.right, child.TopPos = r.top, child.BottomPos = r.bottom;
                m_pManager->UpdateMap(m_byDragZone, child);
            } else if (m_env.message) {
                m_env.message(LangStr(kTextZoneTooSmall), "");
            }
        } else if (m_pManager->FitZone(m_byDragZone, r.left, r.right, r.top, r.bottom, &fitted)) {
            child.LeftPos = fitted.left, child.RightPos = fitted.right, child.TopPos = fitted.top,
            child.BottomPos = fitted.bottom;
            m_pManager->UpdateMap(m_byDragZone, child);
        } else if (m_env.message) {
            m_env.message(LangStr(kTextZoneNoRoom), "");
        }
    }
    m_eDrag = DRAG_NONE;
    Invalidate();
}

// Without a manager the base class gets every event, since the handlers below use it unchecked.
void CEMapBodyUI::DoEvent(TEventUI& event) {
    if (!m_pManager) return CContainerUI::DoEvent(event);
    switch (event.Type) {
        case UIEVENT_TIMER:
            if (event.wParam == kTimerLoad) {
                LoadMapPicture();
            } else if (event.wParam == kTimerBlink) {
                // The blink step goes 1, 2, 0 and stands still while the view is hidden.
                if (IsVisible()) {
                    m_nBlink = (m_nBlink + 1) % 3;
                    Invalidate();
                }
            } else if (event.wParam == kTimerRepaint) {
                GetManager()->KillTimer(this, kTimerRepaint);
                Invalidate();
            } else if (event.wParam == CEMapAlarmUI::kTimerLocateReady) {
                GetManager()->KillTimer(this, CEMapAlarmUI::kTimerLocateReady);
                if (m_pAlarm) m_pAlarm->ResetLocate();
            }
            return;
        case UIEVENT_BUTTONDOWN:
            if (IsEnabled()) OnButtonDown(ToView(event.ptMouse));
            return;
        case UIEVENT_MOUSEMOVE:
            // A held button with no drag counts as not pressed, so the move is treated as
            // hovering.
            OnMouseMove(ToView(event.ptMouse), (event.wKeyState & MK_LBUTTON) != 0 && m_eDrag != DRAG_NONE);
            return;
        case UIEVENT_BUTTONUP:
            if (m_eDrag != DRAG_NONE) OnButtonUp(ToView(event.ptMouse));
            return;
        // On a camera it opens the video and on a zone it flies into the child map; the delete
        // corner of a camera does neither.
        case UIEVENT_DBLCLICK: {
            int handle = 0;
            const POINT v = ToView(event.ptMouse);
            uint32_t key = 0;
            POINT offset{};
            bool onDelete = false;
            if (!HitTestCamera(v.x, v.y, &key, &offset, &onDelete)) {
                if (uint8_t zone = ZoneAt(v.x, v.y, &handle)) FlyIntoZone(zone);
            } else if (!onDelete && IsEnabled()) {
                OpenCameraVideo(key);
            }
            return;
        }
        case UIEVENT_SCROLLWHEEL:
            // HIWORD is unsigned; the cast to short brings back the sign, so 0xFF88 becomes -120.
            if (LOWORD(event.wParam) == 0) OnWheel(ToView(event.ptMouse), short(HIWORD(event.wParam)));
            return;
        case UIEVENT_CONTEXTMENU:
            if (m_eDrag == DRAG_NEW_ZONE) EndNewZone(ToView(event.ptMouse), true);
            return;
        case UIEVENT_KEYDOWN:
            if (event.chKey == VK_ESCAPE) GoToParentMap();
            return;
        default: CContainerUI::DoEvent(event);
    }
}

// Zooms the child's picture from its zone up to its fitted place in the view, then OnDynamicEnd
// selects the child. When no flight can be made, the child is selected directly.
void CEMapBodyUI::FlyIntoZone(uint8_t zone) {
    CControlUI* parent = GetParent();
    auto* container = parent ? static_cast<CContainerUI*>(parent->GetInterface(DUI_CTR_CONTAINER)) : nullptr;
    TEMapInfo child;
    std::string bytes;
    std::unique_ptr<TImageInfo> picture;
    // A flight under way, or a child without a readable picture: the child shows at once.
    if (!CEMapDynamicUI::IsRunning() && container && m_pManager->GetEMapInfo(zone, &child) &&
        ReadPictureItem(child.EMapConfigFile, &bytes))
        picture = CRenderEngine::LoadImageFromMemory(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    if (!picture || picture->nX < 1 || picture->nY < 1) {
        m_pManager->SelectMap(zone);
        return;
    }
    const TEMapRect z = ZoneInView(child);
    const RECT start{m_rcItem.left + 1 + int(z.left), m_rcItem.top + 1 + int(z.top), m_rcItem.left + 1 + int(z.right),
                     m_rcItem.top + 1 + int(z.bottom)};
    const RECT whole = m_rcItem;
    const RECT target = EMapFitRect(whole, picture->nX, picture->nY);
    SetVisible(false);
    // Set before Start, because LoadMapPicture and the destructor decide by this flag how to treat
    // the flight. If Start refuses, both steps are undone and the child map is selected at once.
    m_bFlying = true;
    if (!CEMapDynamicUI::Start(zone, container, this, picture.get(), whole, target, start)) {
        m_bFlying = false;
        SetVisible(true);
        m_pManager->SelectMap(zone);
    }
}

// The value is the child's map id. The flag is cleared first, so that the load which follows
// SelectMap may remove the flight's control.
void CEMapBodyUI::OnDynamicEnd(uint32_t value, uint32_t) {
    m_bFlying = false;
    // The flight's last frame gives way to the child map (the flight is still running its
    // end here; the next picture load removes it).
    if (CEMapDynamicUI* flight = CEMapDynamicUI::Current()) flight->SetVisible(false);
    if (m_pManager) m_pManager->SelectMap(uint8_t(value));
}

void CEMapBodyUI::GoToParentMap() {
    // One jump at a time: a held key or a quick second press does not skip a level.
    const DWORD now = GetTickCount();
    // The subtraction is unsigned, so it stays right when the tick count wraps. Only a real jump
    // or a finished load sets the time; pressing the key on a top map does not.
    if (now - m_dwLastJump < kParentJumpGapMs) return;
    TEMapInfo map;
    if (m_pManager && m_pManager->GetEMapInfo(m_byMapId, &map) && map.ParentEMapID) {
        m_dwLastJump = now;
        m_pManager->SelectMap(map.ParentEMapID);
    }
}

// The text is a decimal number with the kind in its top byte: 16909060 is 0x01020304, kind 1 with
// the bytes 2, 3 and 4. Empty text, trailing characters or a value beyond 32 bits are refused.
// True means that the drop was taken.
bool CEMapBodyUI::OnDrop(const char* text, POINT client) {
    char* end = nullptr;
    const unsigned long code = text ? strtoul(text, &end, 10) : 0;
    if (!m_pManager || !text || end == text || *end || code > 0xFFFFFFFFul) return false;
    const uint32_t kind = uint32_t(code) >> 24;
    // Only a drop over the view itself counts, wherever its window forwards it from.
    if (!IsVisible() || !IsEnabled() || !::PtInRect(&m_rcItem, client)) return false;
    if (kind == EMAP_DRAG_MAP) {
        TEMapInfo map;
        const uint8_t id = uint8_t(code);
        if (!m_pManager->GetEMapInfo(id, &map)) return false;
        m_pManager->SelectMap(id);
        return true;
    }
    if (kind != EMAP_DRAG_CAMERA || !m_byMapId) return false;
    // Dropping a camera switches to edit mode first; dropping a map above just selects it.
    if (m_pManager->m_byEditMode != 1) m_pManager->SetEditMode(1);
    PlaceDroppedCamera(uint32_t(code), client.x, client.y);
    return true;
}

// Places a camera at a point in window coordinates, which are turned into view coordinates first.
// A camera can be on one map only, so one that is already placed leads to a message instead.
void CEMapBodyUI::PlaceDroppedCamera(uint32_t code, int x, int y) {
    x -= m_rcItem.left + 1;
    y -= m_rcItem.top + 1;
    if (code >> 24 != EMAP_DRAG_CAMERA) {
        if (m_env.message) m_env.message(LangStr(41110), LangStr(41106));
        return;
    }
    const uint8_t ins = uint8_t(code >> 16), dev = uint8_t(code >> 8), chn = uint8_t(code);
    // Positions outside 1 to 128 and those the client cannot match to an NVR end the drop without
    // a message.
    const int nvr = ins >= 1 && ins <= 128 && m_env.nvrOfIns ? m_env.nvrOfIns(ins) : -1;
    if (nvr < 0) return;
    // The map byte is 0 here, as the search covers all maps; it is filled in only to locate the
    // camera on this one.
    const uint32_t camera = EMapPointKey(0, uint8_t(nvr), dev, chn);
    const uint8_t on = m_pManager->FindPointMap(camera);
    if (on == m_byMapId) {
        if (m_env.message) m_env.message(LangStr(41111), LangStr(41106));
        m_pManager->LocateCamera(camera | uint32_t(on) << 24);
        return;
    }
    if (on) {
        // The path of the other map, its top ancestor first.
        std::string path;
        TEMapInfo m;
        // Climbs from the found map to its top ancestor and puts each name in front, so a room in
        // a floor of a site reads Site_Floor_Room.
        for (uint8_t id = on; m_pManager->GetEMapInfo(id, &m) && m.Type != 0; id = m.ParentEMapID) {
            path = path.empty() ? std::string(m.EMapName) : std::string(m.EMapName) + "_" + path;
            if (!m.ParentEMapID) break;
        }
        char text[800];
        snprintf(text, sizeof text, LangStr(41112), path.c_str());
        if (m_env.message) m_env.message(text, LangStr(41106));
        return;
    }
    TEMapCameraInfoEx c;
    c.bShow = 1;
    c.byEMapId = m_byMapId;
    c.byRootEMapId = m_pManager->GetTopMapId(m_byMapId);
    c.byNvrId = uint8_t(nvr);
    c.byDevId = dev;
    c.byChnId = chn;
    // Counts as online unless the callback says otherwise; dwImgID is 0 for online and 1 for
    // offline, as CameraIcon reads it.
    bool online = true;
    if (m_env.cameraState) m_env.cameraState(uint8_t(nvr), dev, chn, &online);
    c.dwImgID = online ? 0 : 1;
    ToFraction(x, y, &c.fXPos, &c.fYPos);
    if (m_env.channelName) CopyEMapText(c.abyEleName, m_env.channelName(uint8_t(nvr), dev, chn).c_str());
    m_pManager->AddMonitorPoint(c);
}

// Receives the manager's hints. The meaning of the value depends on the hint: a map and a change
// code, a camera key or an on and off flag.
void CEMapBodyUI::Update(CObserver*, uint32_t event, uint32_t value, uint32_t) {
    switch (event) {
        case HINT_EMAP_RELEASE: ShowMap(0); break;
        case HINT_EMAP_SELECT:
        case HINT_EMAP_VIEWTYPE_CHANGE:
        case HINT_EMAP_VIEWTYPE: {
            TEMapInfo cur;
            // Only a map with a picture is shown; for another type, or with no current map, the
            // view is emptied.
            ShowMap(m_pManager->GetCurrentMap(&cur) && cur.Type == EMAP_TYPE_PICTURE ? cur.EMapID : 0);
            break;
        }
        // The low byte of the value is the map and the bits from 16 up are the kind of change.
        // Kind 1 needs only the repaint: 0x00010003 redraws map 3 without loading its picture
        // again.
        case HINT_EMAP_MODIFY:
            // A new picture of the map shown is loaded again.
            if ((value & 0xFF) == m_byMapId && (value >> 16) != 1 && GetManager())
                GetManager()->SetTimer(this, kTimerLoad, 10);
            Invalidate();
            break;
        case HINT_EMAP_ALARM_SHOW:
            if (value) {
                m_nBlink = 1;
                // Three alarm icons at 500 ms each make a cycle of 1.5 seconds. The flag keeps a
                // later alarm from asking for the same timer again.
                if (GetManager() && !m_bBlinkRunning) m_bBlinkRunning = GetManager()->SetTimer(this, kTimerBlink, 500);
            } else {
                m_nBlink = 0;
            }
            break;
        case HINT_EMAP_ADD:
        case HINT_EMAP_DELETE:
        case HINT_EMAP_VIEW:
        case HINT_EMAP_CAMERA_ADD:
        case HINT_EMAP_CAMERA_DEL:
        case HINT_EMAP_CAMERA_MODIFY: Invalidate(); break;
        case HINT_EMAP_CAMERA_LOCATE: {
            // Only a located camera moves the view; a placed or moved one leaves it where it is.
            TEMapCameraInfoEx c;
            if (EMapOfPointKey(value) == m_byMapId && m_pManager->GetMonitorPoint(value, &c) && c.byEMapId == m_byMapId)
                m_pManager->SetView(c.fXPos, c.fYPos, m_pManager->m_fZoom);
            Invalidate();
            break;
        }
        case HINT_EMAP_CAMERA_FONT:
            BuildNameFont();
            Invalidate();
            break;
        case HINT_EMAP_CAMERA_DEVSTATE:
        case HINT_EMAP_ALARM_NVRCLEAR: CloseStaleVideos(); break;
        case HINT_EMAP_ALARM_ADD:
        case HINT_EMAP_ALARM_DEL:
        case HINT_EMAP_ALARM_CLEAR: Invalidate(); break;
        default: break;
    }
}
