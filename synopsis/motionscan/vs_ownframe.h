// The own mode's saving-size planes on the handle: the frame store of every call, the float
// background seeded by the first frame and refreshed outside the analysed frame's blobs, and
// the refresh record both modes fill from the handle.
#pragma once

#include "synopsis/motionscan/vs_handle.h"
#include "synopsis/motionscan/vs_refresh.h"

// The plane scaler in the form of the plane moves' callback (the user data is not used).
void VSScalePlaneCb(void* pvUser, const u8* pu8Src, u8* pu8Dst, l32 l32SrcW, l32 l32SrcH, l32 l32SrcStride, l32 l32DstW,
                    l32 l32DstH, l32 l32DstStride);

// Own mode: stores the caller's frame at the saving size into the buffer of the frame
// counter's parity and points pu8WorkImg at it and pu8WorkPrevImg at the analysed frame's.
void VSOwnStoreFrame(TVSHandle* h, const TAlgFrame* ptFrame);

// Own mode, first frame: the saving-size background and its floats from the stored frame.
// False when the floats cannot be allocated (the refresh then leaves the background alone).
bool VSOwnBgSeed(TVSHandle* h);

// The refresh record over the handle's saving-size background (model size = saving size) and
// scratch buffer, for the given mode; the caller adds the source picture and the blobs.
TVSBgRefresh VSBgRefreshOf(TVSHandle* h, l32 l32GuidedMode);
