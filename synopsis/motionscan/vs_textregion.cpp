// Overlay text regions from the text map, its labelling and two Sobel edge maps.
#include "synopsis/motionscan/vs_textregion.h"

#include <algorithm>
#include <cstdlib>

#include "synopsis/motionscan/vs_textmap.h"
#include "synopsis/motionscan/vs_twomeans.h"

namespace {

// Runs over the plane twice, since the threshold depends on the mean of all squares, which is
// known only after the first pass; sq keeps the squares for the second.
void SobelEdgeMap(const u8* p, u8* edge, l32* sq, l32 W, l32 H, bool bX) {
    const size_t n = size_t(W) * H;
    std::fill(sq, sq + n, 0);
    std::fill(edge, edge + n, 0);
    if (W < 3 || H < 3) return;
    s64 S = 0;  // a frame of squares passes 32 bits
    for (l32 y = 1; y + 1 < H; ++y)
        for (l32 x = 1; x + 1 < W; ++x) {
            const u8* q = p + size_t(y) * W + x;
            const l32 g = bX ? (q[-W + 1] + 2 * q[1] + q[W + 1]) - (q[-W - 1] + 2 * q[-1] + q[W - 1])
                             : (q[W - 1] + 2 * q[W] + q[W + 1]) - (q[-W - 1] + 2 * q[-W] + q[-W + 1]);
            sq[size_t(y) * W + x] = g * g;
            S += g * g;
        }
    // The floor of 57600 is 240 squared, so even in a flat picture a response must exceed 240 to
    // count as an edge.
    const float T = std::max(57600.0f, 5.0f * float(S) / float(n));
    for (l32 y = 1; y + 1 < H; ++y)
        for (l32 x = 1; x + 1 < W; ++x) edge[size_t(y) * W + x] = float(sq[size_t(y) * W + x]) > T ? 1 : 0;
}

// Does no clipping; the rectangle must lie inside the map.
l32 CountSet(const u8* m, const TVSRect& r, l32 W) {
    l32 n = 0;
    for (l32 y = r.l32Top; y < r.l32Top + r.l32Height; ++y)
        for (l32 x = r.l32Left; x < r.l32Left + r.l32Width; ++x) n += m[size_t(y) * W + x] != 0;
    return n;
}

// Right and Bottom give the last column and row that still belong to the rectangle.
l32 Right(const TVSRect& r) { return r.l32Left + r.l32Width - 1; }
l32 Bottom(const TVSRect& r) { return r.l32Top + r.l32Height - 1; }

}  // namespace

l32 VSOverlayTextWindow(l32 W) { return W <= 352 ? 7 : W <= 704 ? 11 : W <= 1080 ? 15 : 19; }

void VSSobelXEdgeMap(const u8* p, u8* e, l32* s, l32 W, l32 H) { SobelEdgeMap(p, e, s, W, H, true); }
void VSSobelYEdgeMap(const u8* p, u8* e, l32* s, l32 W, l32 H) { SobelEdgeMap(p, e, s, W, H, false); }

// Counts the edge pixels of each row, then walks up and down from the busiest row until the text
// ends.
void VSRefineTextRows(const u8* gx, TVSRect& r, l32* P, l32 stride) {
    const l32 h = r.l32Height;
    l32 M = 0, j = 0;
    for (l32 k = 0; k < h; ++k) {
        P[k] = CountSet(gx, {r.l32Left, r.l32Top + k, r.l32Width, 1}, stride);
        // The strict comparison picks the topmost of equally busy rows.
        if (P[k] > M) M = P[k], j = k;
    }
    if (M <= 10) {
        r.l32Width = r.l32Height = 0;
        return;
    }
    // A row is quiet below a quarter of the peak, but never with 10 or more below a peak of 40: a
    // peak of 80 gives a limit of 20, a peak of 30 gives 10.
    const float t = std::max(10.0f, 0.25f * float(M));
    auto below = [&](l32 k) { return float(P[k]) < t; };
    auto above = [&](l32 k) { return float(P[k]) > t; };
    l32 top = r.l32Top + j, bottom = r.l32Top + j;
    if (h >= 2) {
        bool found = false;
        // Only two quiet rows in succession end the band, so a single thin row inside the text
        // does not cut it. The edge is set on the quiet row nearer to the peak.
        for (l32 k = j; k >= 1 && !found; --k)
            if (below(k) && below(k - 1)) top = r.l32Top + k, found = true;
        // Without such a pair the band reaches its old first row if one of the first two rows is
        // busy; otherwise the edge stays at the peak row. The lower edge is handled the same way.
        if (!found && (above(0) || (above(1) && !above(0)))) top = r.l32Top;
        found = false;
        for (l32 k = j; k <= h - 2 && !found; ++k)
            if (below(k) && below(k + 1)) bottom = r.l32Top + k, found = true;
        if (!found && (above(h - 1) || (above(h - 2) && !above(h - 1)))) bottom = r.l32Top + h - 1;
    }
    r.l32Top = top;
    r.l32Height = bottom - top + 1;
}

void VSSelectTextBands(const std::vector<TVSRect>& labelled, const u8* gx, const u8* gy, const u8* T, l32 W, l32 H,
                       std::vector<TVSRect>& list) {
    std::vector<TVSRect> cands;
    std::vector<l32> rows(size_t(std::max(H, 1)));
    // Taken by value, because refining changes the rectangle and the labelled list must stay as it
    // is.
    for (TVSRect r : labelled) {
        if (r.l32Width < 9 || r.l32Height < 7) continue;
        if (!(4 * r.l32Top < H || 4 * r.l32Top > 3 * H)) continue;
        VSRefineTextRows(gx, r, rows.data(), W);
        cands.push_back(r);
    }
    for (TVSRect R : cands) {
        l32 A = 0, B = 0, C = 0;
        const bool bQuarter = 4 * Bottom(R) < H || 4 * R.l32Top > 3 * H;
        // Size and position are tested again, as refining may have shrunk or emptied the band. A
        // band that fails keeps zero counts and is turned down by the density test below.
        if (R.l32Width >= 9 && R.l32Height >= 7 && R.l32Width > R.l32Height && bQuarter) {
            A = CountSet(gx, R, W);
            B = CountSet(gy, R, W);
            C = CountSet(T, R, W);
        }
        const float area = float(R.l32Width) * float(R.l32Height);
        // More than 10% of the area must be x edges, and in addition either more than 10% y edges
        // or more than 80% text map pixels.
        if (!(float(A) > 0.1f * area && (float(B) > 0.1f * area || float(C) > 0.8f * area))) continue;
        const l32 l = std::max(0, R.l32Left - 2), t = std::max(0, R.l32Top - 3);
        // These are inclusive ends held inside the frame: a band with left 10 and width 100
        // becomes columns 8 to 112, a width of 105.
        const l32 rr = std::min(W - 1, R.l32Left + R.l32Width + 2), bb = std::min(H - 1, R.l32Top + R.l32Height + 3);
        R = {l, t, rr - l + 1, bb - t + 1};
        for (size_t i = 0; i < list.size() && R.l32Width > 0; ++i) {
            TVSRect& E = list[i];
            const l32 ox = std::min(Right(E), Right(R)) - std::max(E.l32Left, R.l32Left);
            const l32 oy = std::min(Bottom(E), Bottom(R)) - std::max(E.l32Top, R.l32Top);
            if (ox < 1 || oy < 1) continue;
            const float I = float(ox) * float(oy);
            // A new band that covers at least 90% of a listed one takes its place. Otherwise, if
            // 90% of the new band is already covered, it is dropped. Zero size marks it as dealt
            // with and ends the loop. The list may already hold bands from before this call.
            if (I >= float(0.9 * double(E.l32Width) * E.l32Height)) {
                E = R;
                R.l32Width = R.l32Height = 0;
            } else if (I >= float(0.9 * double(R.l32Width) * R.l32Height)) {
                R.l32Width = R.l32Height = 0;
            }
        }
        if (R.l32Width > 0) list.push_back(R);
    }
}

// One scratch buffer serves the Laplacian, the integral image, the labelling and both Sobel maps
// in turn, so it has the size of the largest, the integral image with its extra row and column.
l32 VSDetectOverlayText(const u8* luma, std::vector<TVSRect>& list, l32 W, l32 H) {
    if (!luma || W <= 0 || H <= 0) return 0;
    const size_t n = size_t(W) * H;
    const l32 s = VSOverlayTextWindow(W);
    std::vector<l32> contrast(n), scratch(std::max(n, (size_t(W) + 1) * (size_t(H) + 1)));
    std::vector<u8> text(n), gx(n), gy(n);
    VSLaplaceRange(luma, contrast.data(), s, scratch.data(), W, H);
    VSTwoMeansBinarize(contrast.data(), text.data(), l32(n));
    // The band filling works in place and asks for more than s / 2 set pixels, for example at
    // least 4 of 7.
    VSRowWindowFill(text.data(), text.data(), scratch.data(), W, H, s, 1, s / 2);
    VSRemoveShortRuns(text.data(), W, H);
    std::vector<TVSRect> labelled;
    if (VSConnectedComponentLabel(text.data(), labelled, {0, 0, W, H}, scratch.data(), W, H) != 0) return 0;
    VSSobelXEdgeMap(luma, gx.data(), scratch.data(), W, H);
    VSSobelYEdgeMap(luma, gy.data(), scratch.data(), W, H);
    VSSelectTextBands(labelled, gx.data(), gy.data(), text.data(), W, H, list);
    return 0;
}
