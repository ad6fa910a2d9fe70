// The guided frame's steps on the handle's buffers: the background refresh of the saving-size
// background, the mask clean-up and refinement, the blob data, the object bookkeeping, and the
// background brought to the working size for the next frame's difference.
#pragma once

#include "synopsis/motionscan/vs_handle.h"

// First frame: the 16.16 accumulators of the refresh are seeded from the saving-size
// background just taken from the frame (each byte << 16).
void VSGuidedBgSeed(TVSHandle* h);

// Guided mode, after the frame difference of g.pu8NewLabel: refresh,
// clean-up, refinement against the working background pu8WorkBg and picture pu8WorkImg, the
// blob data of the detections from pu8SaveImg, then the objects.
void VSGuidedFrameStep(TVSHandle* h, TVSGuidedFrame& g, const u8* pu8SaveImg, const u8* pu8WorkImg,
                       const u8* pu8WorkBg);

// Guided mode: the saving-size background into the working-size background pu8WorkBg.
void VSBgToWorkSize(TVSHandle* h, u8* pu8WorkBg);
