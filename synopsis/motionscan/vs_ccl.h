// Connected components of a two-level mask: the bounding rectangles of its 4-connected
// regions, with at most 600 provisional regions a call.
#pragma once

#include <vector>

#include "synopsis/motionscan/motcut.h"

struct TVSRect {
    l32 l32Left, l32Top, l32Width, l32Height;
};

#define VS_CCL_MAX_REGIONS 600

// Labels the foreground (non-zero) of the rectangle of interest of a W x H mask into
// pl32Label (W x H: -1 for all background, the region's root label 0..599 inside the
// rectangle, 0 for foreground outside it) and appends one rectangle per region, the region
// created last first. 0, or 0x80000002 when a 601st provisional region would be needed (the
// list is then left as it was), also when the two tables cannot be taken from osbase memory.
u32 VSConnectedComponentLabel(const u8* pu8Mask, std::vector<TVSRect>& vRects, const TVSRect& tRoi, l32* pl32Label,
                              l32 l32W, l32 l32H);
