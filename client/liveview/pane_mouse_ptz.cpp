/*
 * Turns mouse input over a pane into PTZ commands. CPaneMousePtz sorts a press into an edge zone,
 * which starts a move that the release stops, or the centre, where a drag draws a rectangle that
 * the release sends. Its commands go through CPanePtzSender::PtzControl, which checks target and
 * rights and packs the bytes. The rectangle lives in the overlay state and is touched only inside
 * Update. SetClientRect must run before pointer events, since zones and scaling come from it.
 */
#include "client/liveview/pane_mouse_ptz.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "client/liveview/ptz_cam_addr.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr uint16_t kOwnRightsVersion = 5120;
constexpr uint32_t kMoveSpacingMs = 200;
constexpr uint32_t kTaskModal = 0x2000;
constexpr UINT kWheelStopMs = 400;

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// The target is the focus pane reported by the environment. `params` may be null and then reads as
// zeros; otherwise it must hold one value for code 15, two for 45 and four for 46 and 47. True
// means that CamCtrl returned 0.
bool CPanePtzSender::PtzControl(bool playing, uint8_t code, const int32_t* params) {
    if (!playing) return false;
    NcLogDebug("PTZ PtzControl playing\n");
    TPtzFocus target;
    uint16_t version = 0;
    if (!m_pEnv->GetFocusPanePlayInfo(&target) || target.wIns < 1 || target.wIns > 128 ||
        !m_pEnv->GetNvrVersion(target.wIns, &version))
        return false;
    const bool oldNvr = version < kOwnRightsVersion;
    if (!m_pEnv->CheckChnRight(target.wIns, target.byDev, target.byChn, oldNvr, true)) return false;
    TPtzCmdBytes cmd{code};
    auto p = [params](int i) { return params ? params[i] : 0; };
    if (code == 15) {
        const int n = p(0), max = oldNvr ? 16 : 255;
        if (n > max) {
            m_pEnv->ShowBox(m_pEnv->LangText(TextNo(168)),
                            CPTZCtrl::FormatInts(m_pEnv->LangText(TextNo(9321)), {n, 1, max}), kTaskModal);
            return false;
        }
        cmd[1] = (uint8_t)n;
    } else if (code == 45) {
        // A negative offset keeps its low byte: -63 is sent as 193.
        cmd[1] = (uint8_t)p(0);
        cmd[2] = (uint8_t)p(1);
    } else if (code == 46 || code == 47) {
        cmd[1] = (uint8_t)p(0);
        cmd[2] = (uint8_t)p(1);
        // The corners become width and height: {10, 20, 60, 50} gives 50 and 30.
        cmd[3] = (uint8_t)(p(2) - p(0));
        cmd[4] = (uint8_t)(p(3) - p(1));
    } else {
        cmd[1] = cmd[2] = m_pEnv->PtzSpeed();
    }
    const bool move = code >= 1 && code <= 4;
    // Only codes 1 to 4 are spaced out; a stop must get through at once. The tick is stored before
    // sending, so a failed move also delays the next.
    if (move) {
        const uint32_t now = m_fnTick();
        if (now - m_dwPtzLastMoveTick <= kMoveSpacingMs) {
            NcLogDebug("PTZ ControlCamera GetTickCount() - m_dwPtzLastMoveTick < 200\n");
            return false;
        }
        NcLogDebug("PTZ ControlCamera GetTickCount() - m_dwPtzLastMoveTick > 200\n");
        m_dwPtzLastMoveTick = now;
    }
    const TNcCamAddr cam = PtzCamAddr(target.byDev, target.byChn);
    TNcPtzCmd rec;
    // The length comes from the command array, so TNcPtzCmd must be at least that large.
    memcpy(&rec, cmd.data(), cmd.size());
    if (m_pEnv->CamCtrl(target.wIns, cam, rec, false) == 0) return true;
    m_pEnv->ShowBox(m_pEnv->LangText(TextNo(168)), m_pEnv->LangText(TextNo(9322)), kTaskModal);
    if (move) NcLogDebug("PTZ ControlCamera GetTickCount() - m_dwPtzLastMoveTick < 200\n");
    return false;
}

void CPaneMousePtz::SetClientRect(const RECT& rc) {
    m_rcClient = rc;
    // The edge strips are a twentieth of the width, within limits: 400 gives 20, 1000 gives 24.
    // The left and right strips own the corners.
    const int m = std::clamp((int)((rc.right - rc.left) / 20), 12, 24);
    m_rcZone[0] = RECT{rc.left, rc.top, rc.left + m, rc.bottom};
    m_rcZone[1] = RECT{rc.right - m, rc.top, rc.right, rc.bottom};
    m_rcZone[2] = RECT{rc.left + m, rc.top, rc.right - m, rc.top + m};
    m_rcZone[3] = RECT{rc.left + m, rc.bottom - m, rc.right - m, rc.bottom};
}

EPtzZone CPaneMousePtz::ZoneOf(POINT pt) const {
    if (!Inside(m_rcClient, pt)) return ZONE_NONE;
    static const EPtzZone kZones[] = {ZONE_LEFT, ZONE_RIGHT, ZONE_TOP, ZONE_BOTTOM};
    for (int i = 0; i < 4; i++)
        if (Inside(m_rcZone[i], pt)) return kZones[i];
    return ZONE_CENTRE;
}

void CPaneMousePtz::ButtonDown(POINT pt, bool playing) {
    static const uint8_t kMove[] = {0, 3, 4, 1, 2};  // by zone: left 3, right 4, top 1, bottom 2
    const EPtzZone z = ZoneOf(pt);
    if (z >= ZONE_LEFT && z <= ZONE_BOTTOM && !m_bMoving) {
        // Set even if the command is refused, so the release still sends the stop. The capture
        // lets a release outside the pane arrive here.
        m_bMoving = true;
        m_fnCapture(true);
        m_pSender->PtzControl(playing, kMove[z], nullptr);
        return;
    }
    if (z == ZONE_NONE) return;
    bool started = false;
    m_pOverlay->Update([&](TPaneOverlayState& s) {
        if (s.bRectDrawing) return;
        s.bRectDrawing = true;
        s.ptStart = s.ptNow = pt;
        started = true;
    });
    // Taken after Update has returned, and only if this press began the rectangle.
    if (started) m_fnCapture(true);
}

void CPaneMousePtz::MouseMove(POINT pt) {
    // On or beyond the border the rectangle keeps its last inner corner.
    if (pt.x <= m_rcClient.left || pt.x >= m_rcClient.right || pt.y <= m_rcClient.top || pt.y >= m_rcClient.bottom)
        return;
    m_pOverlay->Update([&](TPaneOverlayState& s) {
        if (s.bRectDrawing) s.ptNow = pt;
    });
}

void CPaneMousePtz::ButtonUp(POINT pt, bool playing) {
    if (m_bMoving) {
        m_bMoving = false;
        m_fnCapture(false);
        m_pSender->PtzControl(playing, 6, nullptr);
    }
    bool ended = false;
    POINT a{}, b{};
    m_pOverlay->Update([&](TPaneOverlayState& s) {
        if (!s.bRectDrawing) return;
        s.bRectDrawing = false;
        s.ptNow = pt;
        a = s.ptStart;
        b = s.ptNow;
        ended = true;
    });
    if (!ended) return;
    m_fnCapture(false);
    const int W = m_rcClient.right - m_rcClient.left, H = m_rcClient.bottom - m_rcClient.top;
    if (W <= 0 || H <= 0) return;
    const int cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
    const int w = std::abs(b.x - a.x), h = std::abs(b.y - a.y);
    // Offsets from the centre on a scale of 254 to the full width, up and right positive: in a
    // pane 400 wide, a centre 100 pixels to the right gives 63.
    const uint8_t X = (uint8_t)((cx - (m_rcClient.left + W / 2)) * 254 / W);
    const uint8_t Y = (uint8_t)(((m_rcClient.top + H / 2) - cy) * 254 / H);
    uint8_t SW = (uint8_t)(w * 254 / W), SH = (uint8_t)(h * 254 / H);
    // Tiny drags count as clicks: at width 400, 7 pixels scale to 4 and are dropped, while 8 scale
    // to 5 and are raised to 11.
    if (SW < 5 || SH < 5) return;
    SW = std::max<uint8_t>(SW, 11);
    SH = std::max<uint8_t>(SH, 11);
    // The sums may pass 255, but PtzControl subtracts X and Y again before cutting to bytes.
    const int32_t rect[4] = {X, Y, X + SW, Y + SH};
    // Only a drag to the right and down sends 46; other directions send 47.
    const bool forward = b.x >= a.x && b.y >= a.y;
    m_pSender->PtzControl(playing, forward ? 46 : 47, rect);
}

void CPaneMousePtz::DoubleClick(POINT pt, bool playing) {
    if (ZoneOf(pt) != ZONE_CENTRE) return;
    const int W = m_rcClient.right - m_rcClient.left, H = m_rcClient.bottom - m_rcClient.top;
    if (W <= 0 || H <= 0) return;
    const int32_t xy[2] = {(pt.x - m_rcClient.left - W / 2) * 254 / W, (m_rcClient.top + H / 2 - pt.y) * 254 / H};
    m_pSender->PtzControl(playing, 45, xy);
}

// The wheel has no release event, so the timer set here leads to WheelStop, which sends the stop.
void CPaneMousePtz::Wheel(int delta, bool playing) {
    m_pSender->PtzControl(playing, delta > 0 ? 7 : 8, nullptr);
    m_fnTimer(kWheelStopMs);
}

void CPaneMousePtz::WheelStop(bool playing) {
    m_fnTimer(0);
    m_pSender->PtzControl(playing, 9, nullptr);
}

// Clears flags only: no stop is sent and the capture is not released. A later ButtonUp finds
// nothing to end.
void CPaneMousePtz::Reset() {
    m_bMoving = false;
    m_pOverlay->Update([](TPaneOverlayState& s) { s.bRectDrawing = false; });
}
