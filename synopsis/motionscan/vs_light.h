// Light-change filter: clears foreground pixels whose 9 x 9 neighbourhood is flat in the
// current picture or keeps the background's edge pattern (lighting, shadow, reflection).
#pragma once

#include <vector>

#include "synopsis/motionscan/motcut.h"

struct TLighChangedFilter {
    std::vector<s16> ps16CurVerGradient, ps16CurHorGradient, ps16BGVerGradient, ps16BGHorGradient;
    std::vector<l32> pl32VecData, pl32ModData, pl32CurModData;
    std::vector<u32> pl32VecDataSum, pl32ModDataSum, pl32CurModDataSum;  // (W + 1) x (H + 1), wrapping
    l32 l32Width = 0, l32Height = 0;
};

// 0, VS_ERR_PARAM for a null address or size; *pl32MemSize gets the bytes the planes take.
u32 VSLighChangedFilterOpen(TLighChangedFilter** pptFilter, l32 l32Width, l32 l32Height, l32* pl32MemSize);
u32 VSLighChangedFilterClose(TLighChangedFilter* ptFilter);
// Filters pu8Map in place (only ever clearing) after copying it to pu8Copy. 0, or VS_ERR_PARAM
// for a null filter.
u32 VSLighChangedFilterProcess(TLighChangedFilter* ptFilter, const u8* pu8CurImg, const u8* pu8BgImg, u8* pu8Map,
                               u8* pu8Copy);
