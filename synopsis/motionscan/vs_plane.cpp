/*
 * Resamples byte planes by nearest neighbour, labels the connected regions of a mask, and turns
 * region polygons into a byte mask. The three jobs share no state and can run in any order.
 * Scaling works out a step per axis, then copies pixels through a column table. Labelling goes
 * from provisional labels to final ones with boxes and areas, and then counts perimeters. The
 * polygon work is handed to VSRoiOpen, whose finished mask is moved out to the caller.
 */
#include "synopsis/motionscan/vs_plane.h"

#include <algorithm>

#include "synopsis/motionscan/vs_roi.h"

namespace {

// Step and start of one axis.
void AxisStep(l32 l32Src, l32 l32Dst, u32* pu32Step, u32* pu32Start) {
    // The step is (src - 1) / (dst - 1) in 16.16, so the last target pixel lands on the last
    // source pixel. VSScalePlane rejects targets below 2, which would divide by zero here.
    u32 step = ((static_cast<u32>(l32Src) << 16) - 0x10000u) / static_cast<u32>(l32Dst - 1);
    u32 start = 0;
    // A fraction below 1/32 selects a second form that starts half a pixel in and spans src - 2.
    // For 640 to 320 the first step is about 2.003, so it becomes exactly 2.0 and source pixels 1,
    // 3, ... 639 are taken.
    if ((step & 0xF800u) == 0) {
        step = ((static_cast<u32>(l32Src) << 16) - 0x20000u) / static_cast<u32>(l32Dst - 1);
        start = 0x8000;
    }
    *pu32Step = step;
    *pu32Start = start;
}

u32 SourceIndex(u32 u32Pos, l32 l32Limit) {
    u32 i = (u32Pos >> 16) + ((u32Pos >> 15) & 1u);
    // With a one-pixel source the subtraction in AxisStep wraps, and this clamp is what still
    // sends every index to 0.
    return std::min<u32>(i, static_cast<u32>(l32Limit - 1));
}

}  // namespace

void VSScalePlane(const u8* pu8Src, u8* pu8Dst, l32 l32SrcW, l32 l32SrcH, l32 l32SrcPitch, l32 l32DstW, l32 l32DstH,
                  l32 l32DstPitch) {
    if (l32DstW < 2 || l32DstH < 2 || l32SrcW < 1 || l32SrcH < 1) return;
    u32 sx, x0, sy, y0;
    AxisStep(l32SrcW, l32DstW, &sx, &x0);
    AxisStep(l32SrcH, l32DstH, &sy, &y0);
    std::vector<u32> cols(static_cast<size_t>(l32DstW));
    for (l32 c = 0; c < l32DstW; ++c) cols[c] = SourceIndex(x0 + static_cast<u32>(c) * sx, l32SrcW);
    for (l32 r = 0; r < l32DstH; ++r) {
        const u8* src = pu8Src + static_cast<size_t>(SourceIndex(y0 + static_cast<u32>(r) * sy, l32SrcH)) * l32SrcPitch;
        u8* dst = pu8Dst + static_cast<size_t>(r) * l32DstPitch;
        for (l32 c = 0; c < l32DstW; ++c) dst[c] = src[cols[c]];
    }
}

void VSLabelRegions(const u8* pu8Mask, l32 l32W, l32 l32H, u8 u8Value, std::vector<l32>& vLabels,
                    std::vector<TVSRegion>& vRegions) {
    const size_t area = static_cast<size_t>(l32W) * l32H;
    vLabels.assign(area, 0);
    vRegions.clear();
    // First pass with union-find over provisional labels.
    std::vector<l32> parent(1, 0);
    auto find = [&](l32 a) {
        while (parent[a] != a) a = parent[a] = parent[parent[a]];
        return a;
    };
    auto unite = [&](l32 a, l32 b) {
        a = find(a);
        b = find(b);
        // The smaller root becomes the parent, so links point to lower labels and cannot form a
        // cycle.
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    };
    for (l32 y = 0; y < l32H; ++y)
        for (l32 x = 0; x < l32W; ++x) {
            const size_t i = static_cast<size_t>(y) * l32W + x;
            if (pu8Mask[i] != u8Value) continue;
            l32 best = 0;
            // West, north-west, north and north-east are the neighbours that raster order has
            // already labelled.
            const l32 nb[4][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
            for (const auto& d : nb) {
                const l32 nx = x + d[0], ny = y + d[1];
                if (nx < 0 || ny < 0 || nx >= l32W) continue;
                const l32 l = vLabels[static_cast<size_t>(ny) * l32W + nx];
                if (!l) continue;
                if (!best)
                    best = l;
                else
                    unite(best, l);
            }
            if (!best) {
                best = static_cast<l32>(parent.size());
                parent.push_back(best);
            }
            vLabels[i] = best;
        }
    // Second pass: final labels in order of first appearance, boxes and counts.
    std::vector<l32> final(parent.size(), 0);
    for (size_t i = 0; i < area; ++i) {
        if (!vLabels[i]) continue;
        const l32 root = find(vLabels[i]);
        if (!final[root]) {
            // The box starts inverted, so the first pixel sets all four sides.
            vRegions.push_back(TVSRegion{static_cast<l32>(vRegions.size() + 1), l32W, l32H, -1, -1, 0, 0});
            final[root] = static_cast<l32>(vRegions.size());
        }
        const l32 lab = final[root];
        vLabels[i] = lab;
        TVSRegion& r = vRegions[lab - 1];
        const l32 x = static_cast<l32>(i % l32W), y = static_cast<l32>(i / l32W);
        r.l32MinX = std::min(r.l32MinX, x);
        r.l32MaxX = std::max(r.l32MaxX, x);
        r.l32MinY = std::min(r.l32MinY, y);
        r.l32MaxY = std::max(r.l32MaxY, y);
        ++r.l32Area;
    }
    for (l32 y = 0; y < l32H; ++y)
        for (l32 x = 0; x < l32W; ++x) {
            const l32 l = vLabels[static_cast<size_t>(y) * l32W + x];
            if (!l) continue;
            // This needs final labels on all sides, hence a pass of its own. The edge tests come
            // first so that no neighbour outside the map is read. A solid 3 x 3 region has area 9
            // and perimeter 8.
            const bool border = x == 0 || y == 0 || x == l32W - 1 || y == l32H - 1 ||
                                vLabels[static_cast<size_t>(y) * l32W + x - 1] != l ||
                                vLabels[static_cast<size_t>(y) * l32W + x + 1] != l ||
                                vLabels[static_cast<size_t>(y - 1) * l32W + x] != l ||
                                vLabels[static_cast<size_t>(y + 1) * l32W + x] != l;
            if (border) ++vRegions[l - 1].l32Perimeter;
        }
}

u32 VSRoiBuild(const TVSRoi* ptRois, l32 l32Num, l32 l32FrameW, l32 l32FrameH, l32 l32W, l32 l32H,
               std::vector<u8>& vMask) {
    // VSRoiOpen paints nothing for zero regions, so the all-1 mask has to be made here.
    if (l32Num <= 0) {
        vMask.assign(static_cast<size_t>(l32W) * l32H, 1);
        return 0;
    }
    for (l32 k = 0; k < l32Num && k < MOTCUT_MAX_ROI; ++k)
        if (ptRois[k].l32Type != 0) return 0x80000001;
    std::unique_ptr<TVSRoiMask> r;
    if (u32 rc = VSRoiOpen(&r, l32FrameW, l32FrameH, l32W, l32H, l32Num, ptRois, false, nullptr)) return rc;
    vMask = std::move(r->vMask);
    return 0;
}
