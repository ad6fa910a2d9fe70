// The visible region of every source of the mosaic, the automatic cutting to the target
// resolution and the video-area records sent to the NVR.
//
// Units: the composite-unit fields (nDst*) hold the region in composite units, relative to
// the source's rectangle; the source fields (nSrc*, wSrc*) hold the same region in the
// source's own pixels. The cutting works in composite units and the conversion runs once,
// after it, so a resized source gets source pixels in the source fields too.
#include <algorithm>
#include <numeric>

#include "client/settings/virtual/video_drag_model.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/msg/model_codes.h"

namespace {

// Right and bottom are exclusive, so width is r - l and height b - t.
struct TRect {
    int l = 0, t = 0, r = 0, b = 0;
};

// The comparisons are strict, so rectangles that merely touch do not intersect: 0..100 and
// 100..200 share no unit.
bool Intersect(const TRect& a, const TRect& b) {
    return std::max(a.l, b.l) < std::min(a.r, b.r) && std::max(a.t, b.t) < std::min(a.b, b.b);
}

struct TSpan {
    int lo, hi;
};

// The extent on one axis that `self` keeps against one neighbour.
TSpan ExtentAgainst(const TRect& self, int selfRank, const TRect& nb, int nbRank, bool horizontal) {
    const int s0 = horizontal ? self.l : self.t, s1 = horizontal ? self.r : self.b;
    const int n0 = horizontal ? nb.l : nb.t, n1 = horizontal ? nb.r : nb.b;
    // The source with the higher rank gives way. Without an overlap, or with a lower or equal
    // rank, it keeps its full extent, so two overlapping sources of equal rank both stay whole.
    if (!Intersect(self, nb) || selfRank < nbRank || selfRank == nbRank) return {s0, s1};
    const int o0 = std::max(s0, n0), o1 = std::min(s1, n1);
    // The part before the neighbour is kept if there is one, otherwise the part after it. With the
    // higher rank, 0..100 against 80..180 keeps 0..80, and 80..180 against 0..100 keeps 100..180.
    if (s0 < n0) return {s0, o0};
    return {o1, s1};
}

// The extents along a sequence of neighbours (a row or a column); false where the two sides
// leave nothing in common.
void ExtentsAlong(const std::vector<TRect>& rc, const std::vector<int>& rank, bool horizontal, std::vector<TSpan>* out,
                  std::vector<bool>* ok) {
    const size_t n = rc.size();
    out->assign(n, {0, 0});
    ok->assign(n, true);
    for (size_t i = 0; i < n; ++i) {
        const TSpan full = horizontal ? TSpan{rc[i].l, rc[i].r} : TSpan{rc[i].t, rc[i].b};
        TSpan a = full, b = full;
        // Only the direct neighbours in the sequence are compared; an overlap with a source
        // further along cuts nothing here.
        if (i > 0) a = ExtentAgainst(rc[i], rank[i], rc[i - 1], rank[i - 1], horizontal);
        if (i + 1 < n) b = ExtentAgainst(rc[i], rank[i], rc[i + 1], rank[i + 1], horizontal);
        // What survives both sides. A source at 50..150 that gives way to 0..100 and 120..220
        // keeps 100..150 and 50..120, so 100..120 remains. Had the second neighbour begun at 90,
        // 100..90 would be left and the source marked as failed. An empty span with lo equal to hi
        // still passes.
        const TSpan s{std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
        if (s.lo > s.hi) {
            NcLogError("GetSingleVideoEffRect Error  \n");
            (*ok)[i] = false;
            continue;
        }
        (*out)[i] = s;
    }
}

// Turns an absolute region into one relative to its source: a source starting at 200 with a region
// starting at 250 gets nDstX 50. The window size is that of the whole source, not of the region.
void StoreRegion(TMosaicWindowArea& a, const TRect& source, const TRect& region) {
    a.wWinWidth = uint16_t(source.r - source.l);
    a.wWinHeight = uint16_t(source.b - source.t);
    a.nDstX = region.l - source.l;
    a.nDstY = region.t - source.t;
    a.nDstWidth = region.r - region.l;
    a.nDstHeight = region.b - region.t;
}

// A row (horizontal) or column of sources: the common band on the other axis, the extent by
// neighbours along it.
void LineRegions(const std::vector<TRect>& rc, const std::vector<int>& rank, bool horizontal,
                 TMosaicWindowArea* areas) {
    if (rc.empty()) return;
    int bandLo = horizontal ? rc[0].t : rc[0].l, bandHi = horizontal ? rc[0].b : rc[0].r;
    for (const TRect& r : rc) {
        // The band is what all sources of the line share across it: tops 0 and 10 with bottoms 100
        // and 90 give 10..90. Sources that share nothing get a negative size, which OuterRect
        // counts as empty.
        bandLo = std::max(bandLo, horizontal ? r.t : r.l);
        bandHi = std::min(bandHi, horizontal ? r.b : r.r);
    }
    std::vector<TSpan> ext;
    std::vector<bool> ok;
    ExtentsAlong(rc, rank, horizontal, &ext, &ok);
    for (size_t i = 0; i < rc.size(); ++i) {
        // A failed source keeps the zeroed area that CalcMosaicAreas gave it at the start.
        if (!ok[i]) continue;
        const TRect region =
            horizontal ? TRect{ext[i].lo, bandLo, ext[i].hi, bandHi} : TRect{bandLo, ext[i].lo, bandHi, ext[i].hi};
        StoreRegion(areas[i], rc[i], region);
        NcLogDebug("nWindowID = %d  rc1.left = [%d], rc1.top = %d, rc1.right = %d, rc1.bottom = %d \n", int(i + 1),
                   region.l, region.t, region.r, region.b);
    }
}

// Four sources in two rows and two columns.
void GridRegions(const std::vector<TRect>& rc, const std::vector<int>& rank, TMosaicWindowArea* areas) {
    // Positions are 0 and 1 in the upper row, 2 and 3 in the lower. The tables give each one its
    // partner in the row, in the column and across the diagonal: for 0 these are 1, 2 and 3.
    constexpr int kRowN[4] = {1, 0, 3, 2}, kColN[4] = {2, 3, 0, 1}, kDiagN[4] = {3, 2, 1, 0};
    for (int p = 0; p < 4 && p < int(rc.size()); ++p) {
        TRect r = rc[p];
        // A source is trimmed against a partner only if they overlap and its rank is not the lower
        // one. Equal ranks pass too; ExtentAgainst then leaves the full extent, but the cross axis
        // still shrinks to the common band.
        auto below = [&](int n) { return Intersect(rc[p], rc[n]) && rank[p] >= rank[n]; };
        const int rn = kRowN[p], cn = kColN[p], dn = kDiagN[p];
        if (below(rn)) {
            const TSpan s = ExtentAgainst(rc[p], rank[p], rc[rn], rank[rn], true);
            r.l = s.lo, r.r = s.hi;
            r.t = std::max(rc[p].t, rc[rn].t), r.b = std::min(rc[p].b, rc[rn].b);
        }
        if (below(cn)) {
            const TSpan s = ExtentAgainst(rc[p], rank[p], rc[cn], rank[cn], false);
            r.t = s.lo, r.b = s.hi;
            r.l = std::max(rc[p].l, rc[cn].l);
            r.r = std::min(rc[cn].r, r.r);
        }
        if (below(dn)) {
            // A diagonal overlap is removed by width alone: a left source ends where the overlap
            // begins, a right one starts where it ends. Source 0 at 0..110 against source 3
            // starting at 100 ends at 100.
            const int o0 = std::max(rc[p].l, rc[dn].l), o1 = std::min(rc[p].r, rc[dn].r);
            if (p == 0 || p == 2)
                r.r = std::min(r.r, o0);
            else
                r.l = std::max(r.l, o1);
        }
        StoreRegion(areas[p], rc[p], r);
    }
}

void Convert(TMosaicWindowArea& a, const TDragWindowInfo& w) {
    // Source pixels per composite unit. A source 1920 wide shown at 960 gives 2, so an offset of
    // 100 becomes 200 and a width of 800 becomes 1600. A shown size of zero falls back to 1 to
    // avoid the division.
    const double fx = w.wShowWidth ? double(w.nWidth) / w.wShowWidth : 1.0;
    const double fy = w.wShowHeight ? double(w.nHeight) / w.wShowHeight : 1.0;
    a.nSrcX = int32_t(a.nDstX * fx);
    a.nSrcY = int32_t(a.nDstY * fy);
    // Clamped before the cast, since a negative size would wrap to a large uint16_t.
    a.wSrcWidth = uint16_t(std::max(0, int(a.nDstWidth * fx)));
    a.wSrcHeight = uint16_t(std::max(0, int(a.nDstHeight * fy)));
}

// Takes `excess` off a sequence of regions along one axis: half from the start of the first,
// the rest from the end of the last, emptying regions that are too small on the way.
void Split(std::vector<TMosaicWindowArea*> seq, int excess, bool horizontal) {
    if (seq.empty() || excess <= 0) return;
    auto size = [&](TMosaicWindowArea* a) -> int32_t& { return horizontal ? a->nDstWidth : a->nDstHeight; };
    auto offset = [&](TMosaicWindowArea* a) -> int32_t& { return horizontal ? a->nDstX : a->nDstY; };
    // Sizes 30, 100, 100 with an excess of 80: the first 40 empties the first region and takes 10
    // off the second, the other 40 comes off the third, leaving 0, 90, 60. Trimming at the start
    // moves the offset along with the size, so the far edge stays put.
    int left = excess / 2;
    for (TMosaicWindowArea* a : seq) {
        if (left <= 0) break;
        if (size(a) < left) {
            offset(a) += size(a);
            left -= size(a);
            size(a) = 0;
        } else {
            offset(a) += left;
            size(a) -= left;
            left = 0;
        }
    }
    // Not simply excess / 2 again, so an odd excess is removed in full: 81 is split into 40 and
    // 41.
    left = excess - excess / 2;
    for (auto it = seq.rbegin(); it != seq.rend() && left > 0; ++it) {
        if (size(*it) < left) {
            left -= size(*it);
            size(*it) = 0;
        } else {
            size(*it) -= left;
            left = 0;
        }
    }
}

bool IsColumnType(int t) { return t >= 2 && t <= 4; }
// Row types carry their source count as type minus 30, which AutoCut relies on.
bool IsRowType(int t) { return t >= 32 && t <= 36; }

}  // namespace

// Returns 1 when the regions are calculated and the NVR is connected, otherwise 0. Both callbacks
// run with m_mutex held, so they must not call a method of this object that locks it, such as Area
// or BuildAreaRecords.
int CVideoDragPixelMgrSubject::CalcMosaicAreas(const TDevInfoLookup& devInfo, const std::function<bool()>& connected) {
    std::lock_guard<std::mutex> g(m_mutex);
    // Old regions go first, so a return before the region step leaves empty areas and not those of
    // the previous layout.
    for (TMosaicWindowArea& a : m_aAreas) a = TMosaicWindowArea{};
    const TMosaicGrid grid = GetGrid(byMosaicType);
    const int n = grid.cols * grid.rows;
    if (n > kMosaicSourceKeys) return 0;
    std::vector<TRect> rc(n);
    std::vector<int> rank(n);
    std::vector<const TDragWindowInfo*> src(n);
    for (int p = 1; p <= n; ++p) {
        const TDragWindowInfo* w = nullptr;
        for (const TDragWindowInfo& s : m_vSources)
            if (s.nPosition == p) {
                w = &s;
                break;
            }
        // Each position of the grid needs a source; a single gap ends the calculation. Positions
        // count from 1, the arrays from 0.
        if (!w) return 0;
        rc[p - 1] = {w->nX, w->nY, w->nX + w->wShowWidth, w->nY + w->wShowHeight};
        rank[p - 1] = w->nZOrder;
        src[p - 1] = w;
    }
    // Tested before the general grid case, which would otherwise take this layout too and handle
    // just four sources. Each row is worked out as a line of its own, areas 0 to 5 and 6 to 11,
    // with no trimming between the rows.
    if (grid.cols == 6 && grid.rows == 2) {
        for (int row = 0; row < 2; ++row) {
            std::vector<TRect> r(rc.begin() + row * 6, rc.begin() + row * 6 + 6);
            std::vector<int> k(rank.begin() + row * 6, rank.begin() + row * 6 + 6);
            LineRegions(r, k, true, m_aAreas + row * 6);
        }
    } else if (grid.rows == 1 && grid.cols >= 2) {
        LineRegions(rc, rank, true, m_aAreas);
    } else if (grid.cols == 1 && grid.rows >= 2) {
        LineRegions(rc, rank, false, m_aAreas);
    } else if (grid.cols >= 2 && grid.rows >= 2) {
        GridRegions(rc, rank, m_aAreas);
    } else {
        NcLogError("错误的值 \n");
        return 0;
    }
    if (byFillMode == kFillAutoCut) AutoCut();
    for (int i = 0; i < n; ++i) Convert(m_aAreas[i], *src[i]);
    // The regions are complete by now and stay readable through Area even though the result is 0;
    // only the device numbers are not filled in.
    if (byNvrIndex < 1 || byNvrIndex > 128 || !connected || !connected()) return 0;
    for (int i = 0; i < n; ++i) {
        TMosaicWindowArea& a = m_aAreas[i];
        // The device id sits in bits 8 to 15 of the key: 0x0503 gives 5.
        const uint8_t devId = uint8_t(src[i]->dwKey >> 8);
        TDevInfo rec;
        if (!devInfo || !devInfo(devId, &rec)) {
            NcLogError("获取设备信息失败 设备Id %d \n", devId);
            // The source keeps its region with a default device number, and the result is still 1.
            continue;
        }
        a.tDevInfo.tDevNo.byDevId = rec.tDevNo.byDevId;
        a.tDevInfo.tDevNo.byDevType = rec.tDevNo.byDevType;
        SetDevNoByModelCode(a.tDevInfo.tDevNo, rec.tDevNo.byModelIdx);
        NcLogDebug("i = %d x = %d y = %d  width = %d height = %d \n", i, a.nSrcX, a.nSrcY, a.wSrcWidth, a.wSrcHeight);
    }
    return 1;
}

// Compares the visible outer rectangle with the target, works out how much width and height is too
// much, and takes it off the outer edges in the way the layout allows. It calls OuterRect directly
// because GetMosaicOuterRect would lock the held mutex again.
void CVideoDragPixelMgrSubject::AutoCut() {
    // The outer rectangle, unscaled; the lock is held by the caller.
    int l = 0, t = 0, r = 0, b = 0;
    if (!OuterRect(false, &l, &t, &r, &b)) return;
    const int W = r - l, H = b - t, tw = wTargetWidth, th = wTargetHeight;
    if (W <= 0 || H <= 0 || tw <= 0 || th <= 0) return;
    // The target ratio in lowest terms: 1920 by 1080 has the divisor 120 and gives 16 to 9.
    const int g = std::gcd(tw, th), uW = tw / g, uH = th / g;
    int exH = 0, exW = 0;
    if (W >= tw && H >= th) {
        // Large enough both ways, so the picture is cut to the exact target: 2000 by 1200 for 1920
        // by 1080 loses 80 and 120.
        exH = H - th, exW = W - tw;
    } else {
        // hp is the height that fits the ratio at full width, wp the width that fits at full
        // height. For 2000 by 900 and a 1920 by 1080 target they are 1125 and 1600; as 1125
        // exceeds 1080 the height is kept, and 400 of width goes.
        const int hp = W * uH / uW, wp = uW * H / uH;
        bool keepHeight;
        if (hp >= th || wp >= tw)
            keepHeight = hp > th;
        else
            keepHeight = double(th) / H < double(tw) / W;
        if (keepHeight)
            exW = W - wp;
        else
            exH = H - hp;
    }
    exH = std::max(0, exH), exW = std::max(0, exW);
    const int type = byMosaicType;
    if (type == 2 || type == 3) {
        const int n = type;
        std::vector<TMosaicWindowArea*> seq;
        for (int i = 0; i < n; ++i) {
            m_aAreas[i].nDstX += exW / 2;
            m_aAreas[i].nDstWidth = m_aAreas[i].wWinWidth - exW;
            seq.push_back(&m_aAreas[i]);
        }
        Split(seq, exH, false);
    } else if (IsRowType(type)) {
        const int n = type - 30;
        std::vector<TMosaicWindowArea*> seq;
        for (int i = 0; i < n; ++i) {
            // The sources lie side by side, so each one loses the whole height excess, half of it
            // at the top: 120 takes 120 off the height and moves the region down by 60. The width
            // excess is shared along the row from its two ends.
            m_aAreas[i].nDstHeight -= exH;
            m_aAreas[i].nDstY += exH / 2;
            seq.push_back(&m_aAreas[i]);
        }
        Split(seq, exW, true);
    } else if (type == 7) {
        // Both rows lose the same width and both columns the same height, each pair taking the
        // full excess between its two members.
        Split({&m_aAreas[0], &m_aAreas[1]}, exW, true);
        Split({&m_aAreas[2], &m_aAreas[3]}, exW, true);
        Split({&m_aAreas[0], &m_aAreas[2]}, exH, false);
        Split({&m_aAreas[1], &m_aAreas[3]}, exH, false);
    }
}

bool CVideoDragPixelMgrSubject::GetMosaicOuterRect(bool scaled, int* l, int* t, int* r, int* b) const {
    std::lock_guard<std::mutex> g(m_mutex);
    return OuterRect(scaled, l, t, r, b);
}

// The caller must hold m_mutex. False means that position 1 has no source; if every region is
// empty the result is true with a rectangle of zeros.
bool CVideoDragPixelMgrSubject::OuterRect(bool scaled, int* l, int* t, int* r, int* b) const {
    auto placeOf = [&](int p, const TDragWindowInfo** w) {
        for (const TDragWindowInfo& s : m_vSources)
            if (s.nPosition == p) {
                *w = &s;
                return true;
            }
        return false;
    };
    const TDragWindowInfo* first = nullptr;
    if (!placeOf(1, &first)) return false;
    const TMosaicGrid grid = GetGrid(byMosaicType);
    const int n = std::min(grid.cols * grid.rows, kMosaicSourceKeys);
    auto empty = [&](int i) { return m_aAreas[i].nDstWidth <= 0 || m_aAreas[i].nDstHeight <= 0; };
    auto absRect = [&](int i, TRect* out) {
        const TDragWindowInfo* w = nullptr;
        if (!placeOf(i + 1, &w)) return false;
        const TMosaicWindowArea& a = m_aAreas[i];
        *out = {w->nX + a.nDstX, w->nY + a.nDstY, w->nX + a.nDstX + a.nDstWidth, w->nY + a.nDstY + a.nDstHeight};
        return true;
    };
    int firstIdx = -1, lastIdx = -1;
    // Emptied regions are passed over, so the outer edges come from the first and last source that
    // still show something.
    for (int i = 0; i < n; ++i)
        if (!empty(i)) {
            if (firstIdx < 0) firstIdx = i;
            lastIdx = i;
        }
    TRect out;
    if (firstIdx >= 0) {
        TRect fr, lr;
        absRect(firstIdx, &fr);
        absRect(lastIdx, &lr);
        out.l = fr.l, out.t = fr.t;
        const int type = byMosaicType;
        if (IsColumnType(type)) {
            out.r = fr.r, out.b = lr.b;
        } else if (IsRowType(type)) {
            out.r = lr.r, out.b = fr.b;
        } else if (type == 7) {
            TRect p2, p34;
            absRect(1, &p2);
            // The bottom edge comes from position 3, or from position 4 when 3 has been emptied.
            absRect(empty(2) ? 3 : 2, &p34);
            out.r = p2.r, out.b = p34.b;
        }
    }
    // Composite units unless scaled is set; scaled edges are truncated to whole numbers one by
    // one.
    const float s = scaled ? m_fScale : 1.0f;
    *l = int(out.l * s), *t = int(out.t * s), *r = int(out.r * s), *b = int(out.b * s);
    return true;
}

TMosaicWindowArea CVideoDragPixelMgrSubject::Area(int position) const {
    std::lock_guard<std::mutex> g(m_mutex);
    // Positions count from 1; one outside the range gives a default area.
    return position >= 1 && position <= kMosaicSourceKeys ? m_aAreas[position - 1] : TMosaicWindowArea{};
}

// Copies the stored areas without calculating anything, so CalcMosaicAreas has to run first. There
// is one record per grid cell, empty regions included, and the window index in it counts from 1.
std::vector<TVideoMosaicArea> CVideoDragPixelMgrSubject::BuildAreaRecords() const {
    std::lock_guard<std::mutex> g(m_mutex);
    const TMosaicGrid grid = GetGrid(byMosaicType);
    const int n = std::min(grid.cols * grid.rows, kMosaicSourceKeys);
    std::vector<TVideoMosaicArea> out(n);
    for (int i = 0; i < n; ++i) {
        TVideoMosaicArea& r = out[i];
        r = TVideoMosaicArea{};
        const TMosaicWindowArea& a = m_aAreas[i];
        r.byDevId = a.tDevInfo.tDevNo.byDevId;
        r.wWinWidth = a.wWinWidth, r.wWinHeight = a.wWinHeight;
        r.nSrcX = a.nSrcX, r.nSrcY = a.nSrcY, r.wSrcWidth = a.wSrcWidth, r.wSrcHeight = a.wSrcHeight;
        r.byFillMode = byFillMode;
        r.nDstX = a.nDstX, r.nDstY = a.nDstY, r.nDstWidth = a.nDstWidth, r.nDstHeight = a.nDstHeight;
        r.byWindowIndex = uint8_t(i + 1);
    }
    return out;
}
