// The frame's blobs become the newest sightings of their tracklets.
#pragma once

#include <optional>
#include <vector>

#include "synopsis/motionscan/vs_handle.h"
#include "synopsis/motionscan/vs_match.h"

// vHeads holds one sighting per current blob (time, blob data and rectangles filled), or
// nothing for a blob that adds none. A blob that starts a tracklet (no blob of the frame
// before linked to it) gives its new tracklet record a group, an object and start frame
// l32FrameNo.
void VSAppendBlobsToTracklets(TVSHandle* h, TObjTrack* ptObjTrack, l32 l32FrameNo,
                              const std::vector<std::optional<TTrackInst>>& vHeads);
