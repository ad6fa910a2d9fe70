// The map body's drawing of a new child-map zone with the rubber band, and the add map
// dialog it opens for the new map.
#include <algorithm>

#include "client/emap/emap_add_map_ui.h"
#include "client/emap/emap_body.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32.h"
#include "client/core/shared_records.h"

namespace {

constexpr DWORD kBandColour = 0x400000FF, kNewZoneFill = 0x40FFFF00;
constexpr int kHandCursor = 507, kDragCursor = 508;
// Zones nest at most this many levels below the root.
constexpr int kMaxZoneLevels = 8;
constexpr int kMinZoneSide = 20;
// A new zone waiting for its map is shown from this size (a fraction of the picture) on.
constexpr float kMinNewZone = 0.01f;

RECT Normalised(RECT r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

}  // namespace

bool CEMapBodyUI::BelowZoneLevelLimit() const {
    const EMapDataTree* node = EMapDataTree::Find(m_pManager->DataTree(), m_byMapId);
    return !node || node->nDepth - 1 < kMaxZoneLevels;
}

bool CEMapBodyUI::CanDrawNewZone() const { return m_pManager->m_bChildMode && m_pPicture && BelowZoneLevelLimit(); }

void CEMapBodyUI::SetMapCursor(ECursor which) {
    // The program's own cursors when it has them, else the nearest standard ones.
    const int resource = which == ECursor::Hand ? kHandCursor : kDragCursor;
    HCURSOR c = ::LoadCursorA(GetOwnModuleHandle(), MAKEINTRESOURCEA(resource));
    if (!c) c = ::LoadCursorA(nullptr, which == ECursor::Hand ? IDC_HAND : IDC_SIZEALL);
    ::SetCursor(c);
}

void CEMapBodyUI::HoldPointerInView(bool hold) {
    HWND wnd = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
    if (!hold || !wnd) {
        ::ClipCursor(nullptr);
        return;
    }
    POINT tl{m_rcItem.left, m_rcItem.top}, br{m_rcItem.right, m_rcItem.bottom};
    ::ClientToScreen(wnd, &tl);
    ::ClientToScreen(wnd, &br);
    const RECT screen{tl.x, tl.y, br.x, br.y};
    ::ClipCursor(&screen);
}

void CEMapBodyUI::DrawNewZone(CUiCanvas* dc) {
    RECT rc{};
    if (m_eDrag == DRAG_NEW_ZONE) {
        rc = Normalised(m_rcBand);
    } else if (m_tNewZone.right - m_tNewZone.left >= kMinNewZone && m_tNewZone.bottom - m_tNewZone.top >= kMinNewZone) {
        // The zone stays drawn while the add map dialog asks for its map.
        const TEMapPixRect p = m_pManager->GetPictureRect();
        const float w = float(p.right - p.left), h = float(p.bottom - p.top);
        rc = RECT{p.left + int(w * m_tNewZone.left), p.top + int(h * m_tNewZone.top),
                  p.left + int(w * m_tNewZone.right), p.top + int(h * m_tNewZone.bottom)};
    } else {
        return;
    }
    OffsetRect(&rc, m_rcItem.left, m_rcItem.top);
    // The band is a frame while it is drawn; the zone waiting for its map is filled.
    if (m_eDrag == DRAG_NEW_ZONE)
        CRenderEngine::DrawRect(dc, rc, 2, kBandColour);
    else
        CRenderEngine::DrawColor(dc, rc, kNewZoneFill);
}

void CEMapBodyUI::EndNewZone(POINT v, bool cancelled) {
    m_eDrag = DRAG_NONE;
    HoldPointerInView(false);
    const RECT r = cancelled ? RECT{v.x, v.y, v.x, v.y} : Normalised(RECT{m_rcBand.left, m_rcBand.top, v.x, v.y});
    Invalidate();
    // Where the dialog appears: the top-right corner of the zone on the screen.
    POINT screen{m_rcItem.left + r.right, m_rcItem.top + r.top};
    if (GetManager()) ::ClientToScreen(GetManager()->GetPaintWindow(), &screen);
    const TEMapPixRect p = m_pManager->GetPictureRect();
    RECT clipped{std::max<LONG>(r.left, p.left), std::max<LONG>(r.top, p.top), std::min<LONG>(r.right, p.right),
                 std::min<LONG>(r.bottom, p.bottom)};
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int cw = std::max<int>(0, clipped.right - clipped.left), ch = std::max<int>(0, clipped.bottom - clipped.top);
    if (ch < h / 2 || cw < w / 2) {
        if (m_env.message) m_env.message(LangStr(41131), "");
        return;
    }
    if (w <= kMinZoneSide || h <= kMinZoneSide) {
        if (w > 0 && h > 0 && m_env.message) m_env.message(LangStr(41129), "");
        return;
    }
    const float pw = float(std::max(1, p.right - p.left)), ph = float(std::max(1, p.bottom - p.top));
    TEMapRect zone{std::max(0.0f, float(r.left - p.left) / pw), std::min(1.0f, float(r.right - p.left) / pw),
                   std::max(0.0f, float(r.top - p.top) / ph), std::min(1.0f, float(r.bottom - p.top) / ph)};
    if (!m_pManager->CheckNewZone(m_byMapId, zone.left, zone.right, zone.top, zone.bottom)) {
        if (m_env.message) m_env.message(LangStr(41130), "");
        return;
    }
    m_tNewZone = zone;
    Invalidate();
    if (m_env.addMap) {
        m_env.addMap(m_byMapId, screen, zone);
    } else {
        // The dialog's refusals are its own boxes, over the dialog, not the page's.
        RunEMapAddMapDialog(GetManager() ? GetManager()->GetPaintWindow() : nullptr, m_pManager, m_byMapId, screen,
                            zone, TEMapDlgEnv{});
    }
    m_tNewZone = TEMapRect{0, 0, 0, 0};
    Invalidate();
}
