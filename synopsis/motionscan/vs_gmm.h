// Per-pixel Gaussian mixture background over luma and the pixel's chroma sample, in integer
// fixed point (Q15 weights and rates, means and variances scaled by 256), and the worker
// thread that runs it one frame ahead of the analysis.
#pragma once

#include <atomic>
#include <vector>

#include "osbase/osbase.h"

#define VS_GMM_IDLE 0x1111
#define VS_GMM_EXIT 0x1112
#define VS_GMM_BUSY 0x1113
#define VS_GMM_MODES 5

struct TVSGmmMode {
    u32 u32MeanY;
    u32 u32MeanU;
    u32 u32MeanV;
    u32 u32Var;
    u32 u32Weight;
};

struct TVSGmmModel {
    l32 l32Width = 0;
    l32 l32Height = 0;
    l32 l32Learned = 0;
    u32 u32Alpha = 1638;
    u32 u32T1 = 9830;
    u32 u32T2 = 19660;
    u32 u32MatchFactor = 2304;
    u32 u32ClassFactor = 3136;
    u32 u32PruneFactor = 12;
    std::vector<u8> vBg;                // 4:2:0 model background
    std::vector<u8> vMask;              // 0 background, 255 foreground, light-change value
    std::vector<u8> vModeCnt;           // modes in use per pixel
    std::vector<TVSGmmMode> vModes;     // VS_GMM_MODES per pixel, strongest first
    const u8* pu8UpdateFlag = nullptr;  // read view; null = learn normally
    // worker
    void* pvThread = nullptr;
    void* pvSemStart = nullptr;
    void* pvSemFinish = nullptr;
    std::atomic<l32> l32State{VS_GMM_IDLE};
    l32 l32LumaOffset = 0;
    s64 s64LightCnt = 0;
    s64 s64LightSum = 0;
    l32 l32Reruns = 0;
    // per-frame worker parameters
    const u8* pu8In = nullptr;
    u8* pu8OutBg = nullptr;
    u8* pu8OutMask = nullptr;
    u8 u8LightValue = 150;
    u8 u8FgValue = 255;
};

// 0, or 0x80000001 for a bad size or destination; *pl32Bytes grows by the bytes held.
u32 VSBgGmm2C3Open(TVSGmmModel** pptModel, l32 l32Width, l32 l32Height, s64* ps64Bytes);
void VSBgGmm2C3Close(TVSGmmModel* ptModel);
// Counts a learned pass and sets the learning rate for it.
void VSBgGmmNextPass(TVSGmmModel* ptModel);
// Synchronous: at most three passes over the frame, without update flags. Returns 0 or
// 0x80000001; the mask and background returned are the model's own buffers.
u32 VSBgGmm2C3Process(TVSGmmModel* ptModel, const u8* pu8Image, const u8** ppu8Mask, const u8** ppu8Bg,
                      l32 l32LightSwitch);
// Worker: starts the thread with its two semaphores (0 or 0x80000002), and ends it.
u32 VSBgGmmStartWorker(TVSGmmModel* ptModel);
void VSBgGmmStopWorker(TVSGmmModel* ptModel);
