// The tracklets' best pictures: each frame the sightings of the frame before the analysed
// one compete for their tracklet's picture, and an object keeps only its best member's.
#pragma once

#include "synopsis/motionscan/vs_handle.h"

// Runs after the tracking step of the analysed frame, before its sightings are appended. The
// previous blobs' last sightings lie on the frame before the analysed one: pu8PrevImg is its
// working picture (4:2:0), pu8PrevLabel its label map, h->ptHeldCandFrame its caller record
// (with the picture buffer; kept by the takers or handed back, then cleared).
void VSBestPicProcess(TVSHandle* h, TOAExtraOut* ptOut, const u8* pu8PrevImg, const u8* pu8PrevLabel);
// Colour classes of the tracklet's last sighting, where the label map is set.
void VSCalcColorHist(const TVSHandle* h, TTracklet& t, const u8* pu8PrevImg, const u8* pu8PrevLabel);
// The frame of the analysed call becomes the candidate of the next step; a candidate left over
// goes back to the caller.
void VSShiftHeldFrames(TVSHandle* h, TOAExtraOut* ptOut);
