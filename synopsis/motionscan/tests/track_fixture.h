// Hand-made sightings for the tracklet stage tests.
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_handle.h"

namespace motionscan_test {

// n sightings 40 ms apart; box k is (x + k dx, y + k dy) with size (w + k dw, h + k dh).
inline std::vector<TTrackInst> Track(int n, int x, int y, int dx, int dy, int w = 10, int h = 10, int dw = 0,
                                     int dh = 0) {
    std::vector<TTrackInst> v;
    for (int k = 0; k < n; ++k) {
        TTrackInst i{};
        i.s64Time = 40 * k;
        i.l32X = x + k * dx, i.l32Y = y + k * dy, i.l32W = w + k * dw, i.l32H = h + k * dh;
        i.l32Area = i.l32W * i.l32H;
        v.push_back(i);
    }
    return v;
}

}  // namespace motionscan_test
