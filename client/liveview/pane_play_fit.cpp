/*
 * Computes a window rectangle in integer arithmetic. FitPlayRect first turns away sizes that are
 * not positive, so AspectFit may divide by the video size unchecked, and then chooses by mode and
 * by whether the picture fits at its own size.
 */
#include "client/liveview/pane_play_fit.h"

namespace {

RECT AspectFit(const RECT& r, int vw, int vh) {
    const int W = r.right - r.left, H = r.bottom - r.top;
    // Cross-multiplied in 64 bits, so no fraction is lost: 1920 x 1080 in 800 x 600 gives 1152000
    // > 864000, so the full width stays, h is 450 and 75 rows remain above.
    if ((long long)vw * H > (long long)W * vh) {
        const int h = (int)((long long)vh * W / vw);
        const int top = r.top + (H - h) / 2;
        return RECT{r.left, top, r.right, top + h};
    }
    const int w = (int)((long long)H * vw / vh);
    const int left = r.left + (W - w) / 2;
    return RECT{left, r.top, left + w, r.bottom};
}

}  // namespace

RECT FitPlayRect(const RECT& region, int mode, int videoW, int videoH, bool fourPanes) {
    const int W = region.right - region.left, H = region.bottom - region.top;
    // A picture without a size (or an empty region) cannot be fitted: the window covers
    // the region rather than divide by zero.
    if (videoW <= 0 || videoH <= 0 || W <= 0 || H <= 0) return region;
    if (mode == PANE_DISPLAY_ASPECT) return AspectFit(region, videoW, videoH);
    if (mode == PANE_DISPLAY_NATIVE) {
        if (videoW <= W && videoH <= H) {
            const int left = region.left + (W - videoW) / 2, top = region.top + (H - videoH) / 2;
            return RECT{left, top, left + videoW, top + videoH};
        }
        return fourPanes ? AspectFit(region, videoW, videoH) : region;
    }
    return region;
}
