// The planar image record: UtiSetTImage fills it, UtiIsTImageLegal checks it.
#include <cstdint>
#include <cstring>

#include "osbase/osbase.h"

namespace {

// How planes 1 and 2 follow from plane 0's width and height.
enum class EChroma { None, HalfBoth, HalfHeight, HalfWidth, Full };

struct TFormatInfo {
    u32 u32Format;
    int nPlanes;           // planes used (and checked)
    l32 l32BytesPerPixel;  // default stride of plane 0 in bytes per pixel
    EChroma eChroma;
};

constexpr TFormatInfo kFormats[] = {
    {UTI_FMT_PACKED24, 1, 3, EChroma::None},   {UTI_FMT_PACKED32, 1, 4, EChroma::None},
    {UTI_FMT_I420, 3, 1, EChroma::HalfBoth},   {UTI_FMT_YV12, 3, 1, EChroma::HalfBoth},
    {UTI_FMT_NV12, 2, 1, EChroma::HalfHeight}, {UTI_FMT_YV16, 3, 1, EChroma::HalfWidth},
    {UTI_FMT_Y444, 3, 1, EChroma::Full},       {UTI_FMT_Y422, 1, 1, EChroma::None},
    {UTI_FMT_UYVY, 1, 1, EChroma::None},       {UTI_FMT_YUYV, 1, 1, EChroma::None},
    {UTI_FMT_YVYU, 1, 1, EChroma::None},
};

constexpr u32 kMaxPlaneSize = 102400;

const TFormatInfo* FindFormat(u32 u32Format) {
    for (const auto& info : kFormats) {
        if (info.u32Format == u32Format) return &info;
    }
    return nullptr;
}

// The plane that follows `base` in one contiguous buffer. A null base stays null rather
// than turning into an address that points nowhere.
void* After(const TImagePlane& base) {
    if (base.pvBuffer == nullptr) return nullptr;
    intptr_t offset = static_cast<intptr_t>(base.l32Stride) * base.l32Height;
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(base.pvBuffer) + static_cast<uintptr_t>(offset));
}

void SetPlane(TImagePlane& plane, l32 l32Width, l32 l32Height, l32 l32Stride) {
    plane.l32Width = l32Width;
    plane.l32Height = l32Height;
    plane.l32Stride = l32Stride != 0 ? l32Stride : l32Width;
}

s32 PlaneFaults(const TImagePlane& plane, int nPlane, l32 l32WidthMul, l32 l32HeightMul, l32 l32Align) {
    s32 faults = 0;
    if (plane.pvBuffer == nullptr) faults |= UTI_FAULT_BUFFER_NULL(nPlane);
    if (l32Align > 1 && (reinterpret_cast<uintptr_t>(plane.pvBuffer) & static_cast<uintptr_t>(l32Align - 1)) != 0) {
        faults |= UTI_FAULT_ALIGN(nPlane);
    }
    if (static_cast<u32>(plane.l32Width) > kMaxPlaneSize || static_cast<u32>(plane.l32Height) > kMaxPlaneSize ||
        (l32WidthMul != 0 && plane.l32Width % l32WidthMul != 0) ||
        (l32HeightMul != 0 && plane.l32Height % l32HeightMul != 0)) {
        faults |= UTI_FAULT_SIZE(nPlane);
    }
    if (plane.l32Stride < plane.l32Width) faults |= UTI_FAULT_STRIDE(nPlane);
    return faults;
}

}  // namespace

extern "C" {

OSBASE_API TImage* UtiSetTImage(TImage* ptImage, u32 u32Reserved, u32 u32Format, l32 l32Width, l32 l32Height,
                                void* pvBuf0, void* pvBuf1, void* pvBuf2, void* /*pvBuf3*/, l32 l32Stride,
                                l32 /*l32Rsv0*/, l32 /*l32Rsv1*/, l32 /*l32Rsv2*/) {
    if (ptImage == nullptr) return nullptr;
    const TFormatInfo* ptInfo = FindFormat(u32Format);
    ptImage->u32Reserved = u32Reserved;
    ptImage->u32Format = u32Format;
    std::memset(&ptImage->atPlane[1], 0, sizeof(TImagePlane) * 3);

    TImagePlane& plane0 = ptImage->atPlane[0];
    l32 l32BytesPerPixel = ptInfo ? ptInfo->l32BytesPerPixel : 1;
    l32 l32Default = static_cast<l32>(static_cast<u32>(l32BytesPerPixel) * static_cast<u32>(l32Width));
    SetPlane(plane0, l32Width, l32Height, l32Stride != 0 ? l32Stride : l32Default);
    plane0.pvBuffer = pvBuf0;

    l32 l32HalfW = l32Width >> 1;
    l32 l32HalfH = l32Height >> 1;
    switch (ptInfo ? ptInfo->eChroma : EChroma::None) {
        case EChroma::None: return ptImage;
        case EChroma::HalfBoth: SetPlane(ptImage->atPlane[1], l32HalfW, l32HalfH, l32Stride); break;
        case EChroma::HalfHeight: SetPlane(ptImage->atPlane[1], l32Width, l32HalfH, l32Stride); break;
        case EChroma::HalfWidth: SetPlane(ptImage->atPlane[1], l32HalfW, l32Height, l32Stride); break;
        case EChroma::Full: SetPlane(ptImage->atPlane[1], l32Width, l32Height, l32Stride); break;
    }
    ptImage->atPlane[1].pvBuffer = pvBuf1 != nullptr ? pvBuf1 : After(plane0);
    if (ptInfo->nPlanes > 2) {
        ptImage->atPlane[2] = ptImage->atPlane[1];
        ptImage->atPlane[2].pvBuffer = pvBuf2 != nullptr ? pvBuf2 : After(ptImage->atPlane[1]);
    }
    return ptImage;
}

OSBASE_API s32 UtiIsTImageLegal(const TImage* ptImage, l32 l32WidthMul0, l32 l32HeightMul0, l32 l32WidthMul123,
                                l32 l32HeightMul123, l32 l32Align0, l32 l32Align1, l32 l32Align2, l32 /*l32Align3*/) {
    if (ptImage == nullptr) return UTI_FAULT_FORMAT;  // no record: nothing to check against
    const TFormatInfo* ptInfo = FindFormat(ptImage->u32Format);
    if (ptInfo == nullptr) return UTI_FAULT_FORMAT;
    const l32 al32Align[3] = {l32Align0, l32Align1, l32Align2};
    s32 faults = PlaneFaults(ptImage->atPlane[0], 0, l32WidthMul0, l32HeightMul0, l32Align0);
    for (int n = 1; n < ptInfo->nPlanes; ++n) {
        faults |= PlaneFaults(ptImage->atPlane[n], n, l32WidthMul123, l32HeightMul123, al32Align[n]);
    }
    return faults;
}

}  // extern "C"
