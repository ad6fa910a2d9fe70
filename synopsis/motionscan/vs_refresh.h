// Background refresh outside the blob boxes, and the moves of 4:2:0 pictures between the
// engine's input, model and processing sizes.
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_blobs.h"

// The buffers one refresh reads and writes. Pictures are 4:2:0 (luma, then U and V of a
// quarter each); model-size planes are a x b, the backup is W x H.
struct TVSBgRefresh {
    l32 l32GuidedMode = 0;
    l32 l32FrameCnt = 0;
    l32 l32BgWidth = 0, l32BgHeight = 0;            // a x b
    l32 l32ProcessWidth = 0, l32ProcessHeight = 0;  // W x H: reference size of own blobs
    l32 l32Width = 0, l32Height = 0;                // input size: reference size of guided blobs
    float* pf32Bg = nullptr;
    u8* pu8Bg = nullptr;
    u32* pu32BgTemp = nullptr;  // guided mode, 16.16 fixed point
    float* pf32BackupBg = nullptr;
    const u8* pu8GmmFG = nullptr;
    const u8* pu8WorkPrevImg = nullptr;  // own mode source, a x b
    const u8* pu8WorkImg = nullptr;      // guided mode source, a x b
    const u8* pu8CurImg = nullptr;       // backup source, W x H
    u8* pvTmpBuffer = nullptr;           // max(a x b, W x H) bytes of update mask
    l32 l32TmpBufSize = 0;
    const std::vector<TVSBlob>* ptCurBlobs = nullptr;
};

void VSUpdateBackground(TVSBgRefresh& r);
void VSUpdateBackupBackground(TVSBgRefresh& r);

// One plane: source, destination, source w, h, stride, destination w, h, stride.
typedef void (*TVSScaleFunc)(void* pvUser, const u8* pu8Src, u8* pu8Dst, l32 l32SrcW, l32 l32SrcH, l32 l32SrcStride,
                             l32 l32DstW, l32 l32DstH, l32 l32DstStride);

struct TVSPlaneSet {
    l32 l32Width = 0, l32Height = 0;                // input size W0 x H0
    l32 l32BgWidth = 0, l32BgHeight = 0;            // model size W2 x H2
    l32 l32ProcessWidth = 0, l32ProcessHeight = 0;  // processing size W1 x H1
    l32 l32GuidedMode = 0, l32FrameCnt = 0;
    u8* pauImgForSave[2] = {nullptr, nullptr};  // model-size frames
    u8* pu8WorkImg = nullptr;
    u8* pu8WorkPrevImg = nullptr;
    const u8* pu8Bg = nullptr;  // model size
    u8* pu8NewBg = nullptr;     // processing size
    TVSScaleFunc pfScaleFunc = nullptr;
    void* pvTmpBuffer = nullptr;  // the callback's user data
};

// Stores the input picture at the model size into this frame's buffer.
void VSStoreFrame(TVSPlaneSet& s, const TAlgFrame& tIn);
// Guided mode: the model-size background brought to the processing size.
void VSScaleBackground(TVSPlaneSet& s);
