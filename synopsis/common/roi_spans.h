// The geometry of the region mask, shared by the engine and the composer: each polygon becomes
// one span of columns per row of the mask, from its leftmost to its rightmost crossing with
// the row (so a notch between two arms of a region is filled).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace roispans {

struct TRoiPoint {
    int32_t l32X, l32Y;
};

// A half-open run of columns: start .. end - 1.
struct TRoiSpan {
    int32_t l32Start = 0, l32End = 0;
};

// The crossings of row j with the closed polygon's edges: the first two distinct points are
// kept, a further one replaces the kept point it lies beyond. False with fewer than two.
inline bool RoiRowCrossings(const std::vector<TRoiPoint>& p, double j, double* pLo, double* pHi) {
    int32_t n = 0;
    double a = 0, b = 0;
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        const double x1 = p[k].l32X, y1 = p[k].l32Y, x2 = p[k + 1].l32X, y2 = p[k + 1].l32Y;
        if (std::fabs(y2 - y1) <= 1e-6) continue;  // parallel to the row
        if (j < std::min(y1, y2) || j > std::max(y1, y2)) continue;
        const double x = x1 + (j - y1) * (x2 - x1) / (y2 - y1);
        if (n == 0) {
            a = x, n = 1;
        } else if (n == 1) {
            if (std::fabs(x - a) > 1e-4) b = x, n = 2;
        } else {
            const double lo = std::min(a, b), hi = std::max(a, b);
            if (x < lo - 1e-4) {
                (a < b ? a : b) = x;
            } else if (x > hi + 1e-4) {
                (a > b ? a : b) = x;
            }
        }
    }
    if (n < 2) return false;
    *pLo = std::min(a, b), *pHi = std::max(a, b);
    return true;
}

// The spans of one polygon of n vertices (mask pixels) on the rows of a W x H mask: vertices
// within 3.0 of one already kept are dropped; a row's span runs from its leftmost crossing
// (at least 0) to its rightmost one (at most W - 1, never set itself). Rows without two
// crossings, and every row when fewer than two vertices are kept, get an empty span.
inline std::vector<TRoiSpan> RoiRegionSpans(const TRoiPoint* pt, int32_t n, int32_t W, int32_t H) {
    std::vector<TRoiSpan> spans(static_cast<size_t>(std::max(H, 0)));
    std::vector<TRoiPoint> kept;
    for (int32_t i = 0; i < n; ++i) {
        const TRoiPoint v = pt[i];
        const bool near = std::any_of(kept.begin(), kept.end(), [&](const TRoiPoint& q) {
            return std::hypot(double(v.l32X - q.l32X), double(v.l32Y - q.l32Y)) < 3.0;
        });
        if (!near) kept.push_back(v);
    }
    if (kept.size() < 2) return spans;
    kept.push_back(kept.front());
    for (int32_t j = 0; j < H; ++j) {
        double lo = 0, hi = 0;
        if (!RoiRowCrossings(kept, j, &lo, &hi)) continue;
        spans[size_t(j)] = {int32_t(std::max(lo, 0.0)), int32_t(std::min(hi, double(W - 1)))};
    }
    return spans;
}

}  // namespace roispans
