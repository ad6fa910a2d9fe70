// Two-pass connected component labelling with a table of provisional regions.
#include "synopsis/motionscan/vs_ccl.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Labels the 4-connected foreground of a clipped rectangle in two raster passes and turns the
// regions into bounding rectangles. The first pass hands out provisional labels, gathers box and
// pixel count per record, and joins records through father links where two labels meet. The
// fathers are then flattened to roots, the second pass rewrites the map with root labels, and
// joined records are folded into their roots and unlinked. A label indexes both the record array
// and the pointer table.
struct TObjectRegion {
    l32 l32MinX, l32MinY, l32MaxX, l32MaxY;
    l32 l32Label, l32Father;
    l32 l32PixelCnt;
    TObjectRegion *ptPrev, *ptNext;
};

// The minima start high and the maxima low so that the first pixel sets the box, which holds for
// coordinates up to 10000. A new record is its own father, and that is what marks a root.
void VSInitObjectRegion(TObjectRegion* r, l32 n, TObjectRegion** pptTable) {
    *r = TObjectRegion{10000, 10000, -999, -999, n, n, 0, nullptr, nullptr};
    pptTable[n] = r;
}

// A zeroed table of n records from osbase memory, given back when it goes out of scope.
struct TAVFreeDeleter {
    void operator()(void* p) const { AVFree(p); }
};
template <typename T>
std::unique_ptr<T[], TAVFreeDeleter> TakeTable(size_t n) {
    std::unique_ptr<T[], TAVFreeDeleter> p(static_cast<T*>(AVMalloc(u32(n * sizeof(T)))));
    if (p) std::memset(static_cast<void*>(p.get()), 0, n * sizeof(T));
    return p;
}

// Ends because a join hangs one root under another root that stays its own father, so no cycle can
// form.
l32 Root(TObjectRegion* const* t, l32 l) {
    while (t[l]->l32Father != t[l]->l32Label) l = t[l]->l32Father;
    return l;
}

}  // namespace

u32 VSConnectedComponentLabel(const u8* pu8Mask, std::vector<TVSRect>& vRects, const TVSRect& roi, l32* map, l32 W,
                              l32 H) {
    const auto regions = TakeTable<TObjectRegion>(VS_CCL_MAX_REGIONS);
    if (!regions) {
        AVPrintf(1, "vs_mgd", __LINE__, "VSConnectedComponentLabel", "ptObjectRegion = NULL\n");
        return 0x80000002u;
    }
    const auto table = TakeTable<TObjectRegion*>(VS_CCL_MAX_REGIONS);
    if (!table) {
        AVPrintf(1, "vs_mgd", __LINE__, "VSConnectedComponentLabel", "pptObjectHashTable = NULL\n");
        return 0x80000002u;
    }
    const size_t n = size_t(W) * size_t(H);
    // 0 means both foreground not yet reached and label 0, so the first pass may rely only on
    // neighbours inside the rectangle that the raster scan has already passed.
    for (size_t i = 0; i < n; ++i) map[i] = pu8Mask[i] ? 0 : -1;
    // The rectangle is clipped to the frame.
    const l32 x0 = std::max(roi.l32Left, 0), y0 = std::max(roi.l32Top, 0);
    const l32 x1 = std::min(roi.l32Left + roi.l32Width, W), y1 = std::min(roi.l32Top + roi.l32Height, H);
    l32 cnt = 0;
    TObjectRegion* head = nullptr;
    for (l32 y = y0; y < y1; ++y)
        for (l32 x = x0; x < x1; ++x) {
            l32& v = map[size_t(y) * W + x];
            if (v < 0) continue;
            const bool bLeft = x - 1 >= roi.l32Left && map[size_t(y) * W + x - 1] >= 0;
            const bool bUp = y - 1 >= roi.l32Top && map[size_t(y - 1) * W + x] >= 0;
            TObjectRegion* r;
            if (bLeft || bUp) {
                const l32 E = bLeft ? map[size_t(y) * W + x - 1] : map[size_t(y - 1) * W + x];
                if (bLeft && bUp) {
                    const l32 F = map[size_t(y - 1) * W + x];
                    // The left label wins. With rows 101 and 111, the last pixel sees 0 on its
                    // left and 1 above, so record 1 gets father 0.
                    if (F != E) table[size_t(Root(table.get(), F))]->l32Father = Root(table.get(), E);
                }
                r = table[size_t(E)];
            } else {
                if (cnt == VS_CCL_MAX_REGIONS) {
                    AVPrintf(1, "vs_mgd", __LINE__, "VSConnectedComponentLabel",
                             "Need Too Many Objects Memory, l32ObjCnt = %d\n", cnt);
                    return 0x80000002u;
                }
                r = &regions[size_t(cnt)];
                VSInitObjectRegion(r, cnt, table.get());
                r->ptNext = head;
                if (head) head->ptPrev = r;
                head = r;
                ++cnt;
            }
            r->l32MinX = std::min(r->l32MinX, x), r->l32MaxX = std::max(r->l32MaxX, x);
            r->l32MinY = std::min(r->l32MinY, y), r->l32MaxY = std::max(r->l32MaxY, y);
            ++r->l32PixelCnt;
            v = r->l32Label;
        }
    // Flattening first lets the second pass and the folding reach the root in one lookup.
    for (TObjectRegion* r = head; r; r = r->ptNext) r->l32Father = Root(table.get(), r->l32Label);
    for (l32 y = y0; y < y1; ++y)
        for (l32 x = x0; x < x1; ++x) {
            l32& v = map[size_t(y) * W + x];
            if (v >= 0) v = table[size_t(v)]->l32Father;
        }
    l32 roots = 0;
    for (TObjectRegion* r = head; r;) {
        // Saved now because unlinking clears the record's own links.
        TObjectRegion* next = r->ptNext;
        if (r->l32Father == r->l32Label) {
            ++roots;
        } else {
            TObjectRegion* root = table[size_t(r->l32Father)];
            root->l32MinX = std::min(root->l32MinX, r->l32MinX), root->l32MinY = std::min(root->l32MinY, r->l32MinY);
            root->l32MaxX = std::max(root->l32MaxX, r->l32MaxX), root->l32MaxY = std::max(root->l32MaxY, r->l32MaxY);
            root->l32PixelCnt += r->l32PixelCnt;
            if (r->ptPrev) r->ptPrev->ptNext = r->ptNext;
            if (r->ptNext) r->ptNext->ptPrev = r->ptPrev;
            if (head == r) head = r->ptNext;
            r->ptPrev = r->ptNext = nullptr;
        }
        r = next;
    }
    // Both box ends are inclusive, hence the + 1: columns 3 to 5 give width 3.
    if (roots > 0)
        for (TObjectRegion* r = head; r; r = r->ptNext)
            vRects.push_back(TVSRect{r->l32MinX, r->l32MinY, r->l32MaxX - r->l32MinX + 1, r->l32MaxY - r->l32MinY + 1});
    return 0;
}
