// Border following on a byte map: the outer and hole borders of its foreground regions as
// point lists, carved from one storage block that every search reuses from its start.
#pragma once

#include <memory>

#include "synopsis/motionscan/motcut.h"

#define VS_ERR_STORAGE 0x80000003u

struct TSeqPoint {
    l32 l32X, l32Y;
    TSeqPoint* ptNext;
};

struct TVSContour {
    l32 l32Reserved;
    TSeqPoint* ptSeqPt;
    l32 l32PtTotal;
    l32 l32IsOuter;  // 1 outer border, 0 hole border
    TVSContour *ptPrev, *ptNext;
};

// The storage counts its use in the record sizes of the 32-bit layout (12 bytes a point, 24 a
// contour), so its capacity rules are the same on every build; the block holds twice the
// counted bytes, so that the wider 64-bit records fit at offset 2 x used. The record and its
// block are osbase memory.
struct TVSMemStorage {
    u64* pBuff;
    l32 l32Capacity;
    l32 l32Used;
};

// The finder state and its maps are osbase memory, given back by VSFindContoursClose.
struct TVSContourProcess {
    TVSMemStorage* ptStorage;
    u8* pu8Label;       // marks: 180 traced border, 127 background looked at
    u8* pu8BinImgData;  // the map as 0 / 255 with a cleared one-pixel frame
    l32 l32Width, l32Height, l32Stride;
};

void VSFindContoursClose(TVSContourProcess* ptProcess);
struct TVSContourClose {
    void operator()(TVSContourProcess* p) const { VSFindContoursClose(p); }
};
using TVSContourHandle = std::unique_ptr<TVSContourProcess, TVSContourClose>;

// A storage of l32Capacity counted bytes, or null after logging the block that osbase memory
// refused; ReleaseMemStorage gives it back.
TVSMemStorage* CreateMemStorage(l32 l32Capacity);
void ReleaseMemStorage(TVSMemStorage* ptStorage);
// A new point (next = null), or null when the storage is full.
TSeqPoint* MallocSeqPt(TVSMemStorage* ptStorage);
// The finder state for one map size with a storage of 10 x W x H bytes, or null (after
// logging the block that osbase memory refused, what was taken given back).
TVSContourHandle VSFindContoursOpen(l32 l32Width, l32 l32Height, l32 l32Stride);

// Tracers: follow one border clockwise over the 8-neighbourhood from its start pixel, storing
// a point per step until they would repeat their first step.
void VSTraceOuterBorder(const u8* pu8Bin, l32 l32Width, l32 l32Height, l32 l32Stride, u8* pu8Label,
                        TVSContour* ptContour, l32 l32X, l32 l32Y, TVSMemStorage* ptStorage);
void VSTraceHoleBorder(const u8* pu8Bin, l32 l32Width, l32 l32Height, l32 l32Stride, u8* pu8Label,
                       TVSContour* ptContour, l32 l32X, l32 l32Y, TVSMemStorage* ptStorage);

// Finds the borders of the non-zero regions of pu8Src into the list at *pptContour (the
// caller sets it to null), in the raster order of their start pixels. 0, VS_ERR_PARAM for a
// null list address or state, VS_ERR_STORAGE when the storage ran out (the list is null then).
u32 VSFindContoursProcess(TVSContourProcess* ptProcess, const u8* pu8Src, TVSContour** pptContour, l32 l32Width,
                          l32 l32Height, l32 l32Stride);
