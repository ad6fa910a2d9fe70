// The view state of the map body and the zones of child maps on their parents' pictures.
#include <algorithm>
#include <cmath>

#include "client/emap/nc_data_emap_manager_ex.h"

namespace {

// A rectangle measured on a map, expressed on the picture of the map's parent.
TEMapRect Compose(const TEMapRect& r, const TEMapRect& zone) {
    // Scales by the zone's size and shifts by its corner: 0.5 to 1 inside a zone from 0.2 to 0.6
    // becomes 0.2 + 0.4 * 0.5 = 0.4 to 0.6.
    const float w = std::fabs(zone.right - zone.left), h = std::fabs(zone.bottom - zone.top);
    return {zone.left + w * r.left, zone.left + w * r.right, zone.top + h * r.top, zone.top + h * r.bottom};
}

bool Inside(float v, float lo, float hi) { return v >= lo && v <= hi; }

bool CornerIn(float x, float y, float l, float r, float t, float b) { return Inside(x, l, r) && Inside(y, t, b); }

// The centre `c` along one side of a picture `size` long, drawn from `origin` in a view
// `view` long: the middle when the picture is shorter than the view, else moved so that no
// view is left uncovered at either end.
float HeldCentre(float c, int32_t size, int32_t view, int32_t origin) {
    if (size < view) return 0.5f;
    // t is half a view as a fraction of the picture. For a picture of 1000 and a view of 400 it is
    // 0.2, so a centre of 0.1 (origin 100) is moved to 0.2 and one of 0.95 (origin -750) to 0.8.
    const float t = float(view) * 0.5f / float(size);
    if (origin > 0) return t;
    if (origin + size < view) return 1.0f - t;
    return c;
}

}  // namespace

// Places the zoomed picture so that its centre point falls on the middle of the view. A picture
// 1000 wide at zoom 0.5 in a view of 400, centred at 0.5, runs from 200 - 250 = -50 to 450.
TEMapPixRect CNCDataEMapManagerEx::GetPictureRect() const {
    const int32_t w = int32_t(float(m_nPicWidth) * m_fZoom), h = int32_t(float(m_nPicHeight) * m_fZoom);
    const int32_t dx = int32_t(float(m_nViewWidth / 2) - m_fCenterX * float(w));
    const int32_t dy = int32_t(float(m_nViewHeight / 2) - m_fCenterY * float(h));
    return {dx, dy, dx + w, dy + h};
}

// Limits the zoom, works out where the picture would lie, and corrects the centre from that. The
// comparison uses the corrected values, so a request beyond the limits that ends in the present
// view sends no notification.
void CNCDataEMapManagerEx::SetView(float cx, float cy, float z) {
    z = std::clamp(z, 0.1f, 5.0f);
    const int32_t w = int32_t(float(m_nPicWidth) * z), h = int32_t(float(m_nPicHeight) * z);
    const int32_t left = int32_t(float(m_nViewWidth / 2) - cx * float(w));
    const int32_t top = int32_t(float(m_nViewHeight / 2) - cy * float(h));
    cx = HeldCentre(cx, w, m_nViewWidth, left);
    cy = HeldCentre(cy, h, m_nViewHeight, top);
    if (cx == m_fCenterX && cy == m_fCenterY && z == m_fZoom) return;
    m_fCenterX = cx, m_fCenterY = cy, m_fZoom = z;
    Notify(HINT_EMAP_VIEW, 1);
}

float CNCDataEMapManagerEx::FitZoom(int32_t vw, int32_t vh, int32_t w, int32_t h) {
    // The smaller ratio keeps the whole picture in view: 1600x600 in 800x600 gives min(1, 0.5) =
    // 0.5. The picture's sides must not be zero.
    return std::min(float(vh) / float(h), float(vw) / float(w));
}

void CNCDataEMapManagerEx::SetZoom(float zoom) {
    if (zoom != m_fZoom) SetView(m_fCenterX, m_fCenterY, zoom);
}

void CNCDataEMapManagerEx::SetCentre(float cx, float cy) { SetView(cx, cy, m_fZoom); }

void CNCDataEMapManagerEx::FitToView() {
    m_fCenterX = m_fCenterY = 0.5f;
    const float z = FitZoom(m_nViewWidth, m_nViewHeight, m_nPicWidth, m_nPicHeight);
    if (z != m_fZoom) SetView(0.5f, 0.5f, z);
}

// The edges are fractions of the picture, and the smaller zoom keeps the whole rectangle visible.
// For a view of 800x600, a picture of 1000x1000 and a rectangle half as wide and high, the choice
// is between 1.6 and 1.2, so 1.2. SetView may still limit the zoom and move the centre.
void CNCDataEMapManagerEx::ZoomToRect(float left, float right, float top, float bottom) {
    const float zh = float(m_nViewHeight) / (std::fabs(bottom - top) * float(m_nPicHeight));
    const float zw = float(m_nViewWidth) / (std::fabs(right - left) * float(m_nPicWidth));
    SetView((left + right) * 0.5f, (top + bottom) * 0.5f, std::min(zh, zw));
}

// Half the view is turned into a fraction of the picture: view 400, picture 1000, zoom 1 and
// centre 0.5 give 0.3 to 0.7. The result is cut to 0 to 1 where the view reaches past the picture.
TEMapRect CNCDataEMapManagerEx::GetViewRect() const {
    const float hw = float(m_nViewWidth) / (float(m_nPicWidth) * m_fZoom) * 0.5f;
    const float hh = float(m_nViewHeight) / (float(m_nPicHeight) * m_fZoom) * 0.5f;
    return {std::max(0.0f, m_fCenterX - hw), std::min(1.0f, m_fCenterX + hw), std::max(0.0f, m_fCenterY - hh),
            std::min(1.0f, m_fCenterY + hh)};
}

TEMapRect CNCDataEMapManagerEx::GetVisibleRect() const {
    TEMapRect out;
    const uint8_t top = GetTopMapId(0);
    if (m_nPicWidth || m_nPicHeight) {
        const TEMapPixRect p = GetPictureRect();
        const float w = float(p.right - p.left), h = float(p.bottom - p.top);
        const float vl = float(-p.left), vr = float(m_nViewWidth - p.left);
        const float vt = float(-p.top), vb = float(m_nViewHeight - p.top);
        // Only a side longer than the view is narrowed; the other keeps its default. A picture
        // 1000 wide drawn from -100 in a view of 400 shows 0.1 to 0.5.
        if (float(m_nViewWidth) < w) out.left = vl / w, out.right = vr / w;
        if (float(m_nViewHeight) < h) out.top = vt / h, out.bottom = vb / h;
        if (m_byCurMapId != top) {
            uint8_t m = m_byCurMapId;
            // Climbs from the current map towards the top one, converting the rectangle to the
            // parent's scale at each step. The counter ends the climb if the parent IDs form a
            // ring.
            for (int guard = 0; guard <= EMAP_MAX_MAPS; ++guard) {
                auto it = m_mapMaps.find(m);
                if (it == m_mapMaps.end()) break;
                out = Compose(out, it->second.Zone());
                if (it->second.ParentEMapID == top) break;
                m = it->second.ParentEMapID;
            }
        }
        return out;
    }
    const TEMapRect base = m_bFitView ? TEMapRect{} : m_tVisibleRect;
    if (m_byCurMapId == top) return base;
    auto it = m_mapMaps.find(m_byCurMapId);
    return it == m_mapMaps.end() ? base : Compose(base, it->second.Zone());
}

void CNCDataEMapManagerEx::SetVisibleRect(const TEMapRect* rect) {
    // A null rectangle still turns the fitted view off, but keeps the last stored rectangle.
    m_bFitView = 0;
    if (rect) m_tVisibleRect = *rect;
}

// Starts with the map's zone on its direct parent and composes it with each zone above until the
// ancestor is reached. For an unknown id it returns 0 and leaves the output untouched.
int CNCDataEMapManagerEx::GetMapRectInAncestor(uint8_t ancestor, TEMapRect* out, uint8_t id) const {
    auto it = m_mapMaps.find(id);
    if (it == m_mapMaps.end()) return 0;
    TEMapRect r = it->second.Zone();
    uint8_t p = it->second.ParentEMapID;
    if (p != ancestor) {
        for (int guard = 0; guard <= EMAP_MAX_MAPS; ++guard) {
            auto pit = m_mapMaps.find(p);
            if (pit == m_mapMaps.end()) break;
            r = Compose(r, pit->second.Zone());
            if (pit->second.ParentEMapID == ancestor) break;
            p = pit->second.ParentEMapID;
        }
    }
    *out = r;
    return 1;
}

uint8_t CNCDataEMapManagerEx::HitTestArea(uint8_t start, float bl, float br, float bt, float bb) {
    // The deepest map below m whose zone holds the box, or 0.
    auto search = [&](auto& self, uint8_t m, int depth) -> uint8_t {
        // Bounds the recursion even if the map tree loops back on itself.
        if (depth > EMAP_MAX_MAPS) return 0;
        uint8_t ids[EMAP_MAX_MAPS];
        int n = 0;
        GetDescendantIds(m, ids, &n);
        for (int i = 0; i < n; ++i) {
            auto it = m_mapMaps.find(ids[i]);
            if (it == m_mapMaps.end()) continue;
            const TEMapInfo& d = it->second;
            if (!Inside(bl, d.LeftPos, d.RightPos) || !Inside(br, d.LeftPos, d.RightPos) ||
                !Inside(bt, d.TopPos, d.BottomPos) || !Inside(bb, d.TopPos, d.BottomPos))
                continue;
            const uint8_t deeper = self(self, ids[i], depth + 1);
            // The first map that holds the box decides: a hit below it is preferred, else the map
            // itself is returned, and later ones in the list are not tried.
            return deeper ? deeper : ids[i];
        }
        return 0;
    };
    const uint8_t hit = search(search, start, 0);
    return hit ? hit : GetTopMapId(0);
}

int CNCDataEMapManagerEx::CheckNewZone(uint8_t parent, float l, float r, float t, float b) {
    // 0x100 is above every 8-bit map ID, so no existing child is left out of the comparison.
    return CheckZone(parent, 0x100, l, r, t, b);
}

// Returns 1 when the zone is free and 0 when it overlaps a child of the parent; a parent that is
// not in the tree counts as free. Passing the map's own id lets it be moved across its old zone.
// Touching edges do not overlap: 0 to 0.5 beside 0.5 to 1 gives 0.5 < 0.5, which is false.
int CNCDataEMapManagerEx::CheckZone(uint8_t parent, uint32_t id, float l, float r, float t, float b) {
    EMapDataTree* node = EMapDataTree::Find(&m_tDataTree, parent);
    if (!node) return 1;
    for (auto& [cid, child] : node->mapChildren) {
        if (cid == id) continue;
        auto it = m_mapMaps.find(cid);
        if (it == m_mapMaps.end()) continue;
        const TEMapInfo& c = it->second;
        if (std::max(l, c.LeftPos) < std::min(r, c.RightPos) && std::max(t, c.TopPos) < std::min(b, c.BottomPos))
            return 0;
    }
    return 1;
}

// Trims a proposed zone away from the map's siblings, one after another, each working on the edges
// the previous one left. The output first receives the proposal, so a caller that gets 0 still
// finds its own values there.
int CNCDataEMapManagerEx::FitZone(uint32_t id, float L, float R, float T, float B, TEMapRect* out) {
    *out = {L, R, T, B};
    auto self = m_mapMaps.find(id);
    if (self == m_mapMaps.end()) return 0;
    uint8_t ids[EMAP_MAX_MAPS];
    int n = 0;
    GetChildIds(self->second.ParentEMapID, ids, &n);
    for (int i = 0; i < n; ++i) {
        if (ids[i] == id) continue;
        auto it = m_mapMaps.find(ids[i]);
        if (it != m_mapMaps.end()) {
            const TEMapInfo& s = it->second;
            const float sL = s.LeftPos, sR = s.RightPos, sT = s.TopPos, sB = s.BottomPos;
            auto strictly = [](float lo, float v, float hi) { return lo < v && v < hi; };
            // Refused outright: the two zones cross like a plus sign, or one lies strictly within
            // the other.
            if ((strictly(sL, L, sR) && strictly(sL, R, sR) && T < sT && sB < B) ||
                (L < sL && sR < R && strictly(sT, T, sB) && strictly(sT, B, sB)) ||
                (sL < L && R < sR && sT < T && B < sB) || (L < sL && sR < R && T < sT && sB < B))
                return 0;
            const bool overlap = CornerIn(L, T, sL, sR, sT, sB) || CornerIn(R, T, sL, sR, sT, sB) ||
                                 CornerIn(L, B, sL, sR, sT, sB) || CornerIn(R, B, sL, sR, sT, sB) ||
                                 CornerIn(sL, sT, L, R, T, B) || CornerIn(sR, sT, L, R, T, B) ||
                                 CornerIn(sL, sB, L, R, T, B) || CornerIn(sR, sB, L, R, T, B);
            if (overlap) {
                const float oL = L, oR = R, oT = T, oB = B;
                auto pushVertical = [&] {
                    // A sibling starting at or above the zone pushes the top down, otherwise the
                    // bottom goes up. With a sibling from 0.2 to 0.5, a zone from 0.4 to 0.9
                    // starts at 0.501. The gap is needed because CornerIn counts touching edges as
                    // overlap.
                    if (sT <= oT)
                        T = std::min(oB, sB) + 0.001f;
                    else
                        B = sT - 0.001f;
                };
                auto pushHorizontal = [&] {
                    if (sL <= oL)
                        L = std::min(oR, sR) + 0.001f;
                    else
                        R = sL - 0.001f;
                };
                // If one zone's width lies strictly within the other's, moving a horizontal edge
                // is enough, and likewise the other way round; a corner overlap moves both.
                if ((oL < sL && sR < oR) || (sL < oL && oR < sR)) {
                    pushVertical();
                } else if ((oT < sT && sB < oB) || (sT < oT && oB < sB)) {
                    pushHorizontal();
                } else {
                    pushVertical();
                    pushHorizontal();
                }
            }
        }
        // A push can carry an edge past the opposite one or leave a sliver, so a side under 0.02
        // of the parent's picture fails.
        if (B < T || R < L || std::fabs(R - L) < 0.02f || std::fabs(B - T) < 0.02f) return 0;
    }
    *out = {L, R, T, B};
    return 1;
}

// Fills nine cells row by row. The last column and row take the remainder, and inner cells begin
// one pixel early to overlap their neighbour: a width of 100 gives 0-33, 32-66 and 65-100.
void CNCDataEMapManagerEx::SplitRect3x3(const TEMapPixRect& rect, TEMapPixRect* cells) {
    const int32_t w = (rect.right - rect.left) / 3, h = (rect.bottom - rect.top) / 3;
    const int32_t rw = (rect.right - rect.left) % 3, rh = (rect.bottom - rect.top) % 3;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            TEMapPixRect c{j * w, i * h, j * w + w, i * h + h};
            if (j == 2) c.right += rw;
            if (i == 2) c.bottom += rh;
            if (j > 0) c.left -= 1;
            if (i > 0) c.top -= 1;
            cells[i * 3 + j] = {c.left + rect.left, c.top + rect.top, c.right + rect.left, c.bottom + rect.top};
        }
}
