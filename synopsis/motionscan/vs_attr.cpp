// Object attributes: direction of motion, type and colour.
#include "synopsis/motionscan/vs_attr.h"

#include <algorithm>
#include <cmath>

// Direction from the steps between every second sighting five apart.
l32 VSCalcObjDirection(const std::vector<TTrackInst>& v) {
    const size_t n = v.size();
    l32 up = 0, down = 0, left = 0, right = 0;
    if (n > 5) {
        l32 px = 1, py = 1;
        s64 q = 1;
        // The windows overlap, so the totals exceed the path: 12 sightings moving right by 2 give
        // four steps of 10 and right = 40, for 22 pixels travelled.
        for (size_t i = 5; i < n; i += 2) {
            const TTrackInst& a = v[i - 5];
            const TTrackInst& b = v[i];
            const l32 dx = (b.l32X + b.l32W / 2) - (a.l32X + a.l32W / 2);
            const l32 dy = (b.l32Y + b.l32H / 2) - (a.l32Y + a.l32H / 2);
            const s64 len2 = s64(dx) * dx + s64(dy) * dy;
            if (len2 <= 0) continue;
            const float c = float(s64(px) * dx + s64(py) * dy) / std::sqrt(float(q) * float(len2));
            // The step is remembered even when it is not counted, so after a turn the next step is
            // compared with the new direction.
            px = dx;
            py = dy;
            q = len2;
            if (c >= 0.96f) {
                if (dx > 1) right += dx;
                if (dx < -1) left -= dx;
                if (dy > 1) down += dy;
                if (dy < -1) up -= dy;
            }
        }
    }
    if (up + down + left + right <= 5) return 0x10000000;
    const l32 vals[4] = {up, down, left, right};
    const l32 bits[4] = {1, 2, 4, 8};
    int best = 0;
    // On a tie the earlier of up, down, left and right stays.
    for (int k = 1; k < 4; ++k)
        if (vals[k] > vals[best]) best = k;
    return bits[best];
}

// Type from the sightings' shapes, nearest to the track's mean position counting most.
l32 VSClassifyObjType(const std::vector<TTrackInst>& v) {
    if (v.back().s64Time - v.front().s64Time <= 160) return 4;
    double mx = 0, my = 0;
    for (const auto& i : v) {
        mx += i.l32X + 0.5 * i.l32W;
        my += i.l32Y + 0.5 * i.l32H;
    }
    mx /= double(v.size());
    my /= double(v.size());
    float v1 = 0, v2 = 0;
    for (const auto& i : v) {
        const double per = i.l32Perimeter > 0 ? i.l32Perimeter : 1;
        // Gives 1 for a circle and less for long or ragged outlines: area 400 yields 0.79 with
        // perimeter 80 but 0.50 with 100, which is below 0.7 and makes class 1 whatever the fill.
        const double circ = 12.56637 * i.l32Area / (per * per);
        const double fill = double(i.l32Area) / (double(i.l32W) * i.l32H);
        const int cls = circ < 0.7 ? 1 : fill > 0.7 ? 2 : 1;
        const double cx = i.l32X + 0.5 * i.l32W, cy = i.l32Y + 0.5 * i.l32H;
        // The 1 in the divisor keeps the weight finite at the mean position: a sighting there
        // weighs 1, one 3 pixels away 0.1.
        const float wgt = float(1.0 / ((cx - mx) * (cx - mx) + 1 + (cy - my) * (cy - my)));
        (cls == 1 ? v1 : v2) += wgt;
    }
    if (v1 < 0.001f && v2 < 0.001f) return 4;
    if (v1 > v2) return 1;
    if (v2 > v1) return 2;
    return 4;
}

l32 VSColorIndexToBit(l32 l32Class) {
    static const l32 kBits[15] = {0x10000000, 1, 2, 4, 4, 4, 8, 16, 8, 32, 64, 128, 256, 512, 8};
    return l32Class >= 0 && l32Class < 15 ? kBits[l32Class] : 0x10000000;
}

l32 VSObjColor(const l32 h[16], l32* pl32Class) {
    l32 S = 0;
    // Class 15 adds to the total, and so raises the thresholds below, but cannot be chosen itself.
    for (int k = 0; k < 16; ++k) S += h[k];
    *pl32Class = 0;
    if (S == 0) return 0x10000000;
    // The five largest of classes 0..14, the lowest class first on a tie; unfilled ranks hold 0.
    l32 work[15], rank[5] = {};
    std::copy(h, h + 15, work);
    for (int r = 0; r < 5; ++r) {
        const l32* m = std::max_element(work, work + 15);
        if (*m == 0) break;
        rank[r] = l32(m - work);
        work[rank[r]] = 0;
    }
    l32 k = -1;
    // A class from 6 up wins with a twentieth of the total, even over a larger low class: h[2] =
    // 90 and h[9] = 10 choose 9.
    for (l32 c : rank)
        if (c >= 6 && h[c] >= l32(S * 0.05)) {
            k = c;
            break;
        }
    const auto ranked = [&rank](l32 c) { return std::find(rank, rank + 5, c) != rank + 5; };
    // Class 2 is tried before class 1, so 60 in class 0 with 20 each in 1 and 2 gives 2.
    if (k < 0) {
        if (ranked(2) && h[2] >= S * 0.15)
            k = 2;
        else if (ranked(1) && h[1] >= S * 0.15)
            k = 1;
        else
            k = rank[0];
    }
    // Class 8 is never reported; it becomes 6 or, ties included, 1.
    if (k == 8) k = h[6] > h[1] ? 6 : 1;
    *pl32Class = k;
    return VSColorIndexToBit(k);
}
