// Light-change filter: clears foreground pixels whose 9 x 9 neighbourhood is flat in the
// current picture or keeps the background's edge pattern (lighting, shadow, reflection).
#pragma once

#include "synopsis/motionscan/motcut.h"

// The record and its ten planes are blocks of osbase memory, zeroed at open and given back by
// the close.
struct TLighChangedFilter {
    s16 *ps16CurVerGradient, *ps16CurHorGradient, *ps16BGVerGradient, *ps16BGHorGradient;
    l32 *pl32VecData, *pl32ModData, *pl32CurModData;
    u32 *pl32VecDataSum, *pl32ModDataSum, *pl32CurModDataSum;  // (W + 1) x (H + 1), wrapping
    l32 l32Width, l32Height;
};

// 0, VS_ERR_PARAM for a null address or size, VS_ERR_MEMORY after logging the record or the
// plane that osbase memory refused (what was taken is given back); *pl32MemSize gets the
// bytes the planes take.
u32 VSLighChangedFilterOpen(TLighChangedFilter** pptFilter, l32 l32Width, l32 l32Height, l32* pl32MemSize);
u32 VSLighChangedFilterClose(TLighChangedFilter* ptFilter);
// Filters pu8Map in place (only ever clearing) after copying it to pu8Copy. 0, or VS_ERR_PARAM
// for a null filter.
u32 VSLighChangedFilterProcess(TLighChangedFilter* ptFilter, const u8* pu8CurImg, const u8* pu8BgImg, u8* pu8Map,
                               u8* pu8Copy);
