// The own-mode tracking step of one analysed frame: the frame's foreground becomes blobs,
// which are matched against the blobs of the frame before. The tracklets live in the
// handle's active and ended lists between frames and are moved into the tracker state,
// indexed by id, for the step.
#pragma once

#include "synopsis/motionscan/vs_handle.h"
#include "synopsis/motionscan/vs_match.h"

// What the step reads of the analysed frame (working size, 4:2:0 pictures). A null mask
// gives no blob: every tracklet still tracked ends.
struct TVSTrackFrame {
    const u8* pu8Mask = nullptr;     // foreground of the model (non-zero)
    const u8* pu8CurImg = nullptr;   // the analysed frame
    const u8* pu8PrevImg = nullptr;  // the frame before it
    const u8* pu8NewImg = nullptr;   // the frame after it; null: no static-blob check
    const u8* pu8CurBg = nullptr;    // the background of the analysed frame
    const u8* pu8SaveImg = nullptr;  // the analysed frame at the saving size; null: no refresh of it
    s64 s64Time = 0;
    l32 l32FrameNo = 0;
};

// The tracker state of the handle with its light-change filter, contour finder and label
// maps, made at open (or on first use). Null when one of them cannot be made.
TObjTrack* VSTracker(TVSHandle* h);
// Moves the active and ended tracklets into the tracker state, each at its id.
void VSTrackTake(TVSHandle* h);
// Blob extraction and matching of the analysed frame: fills the current blobs (their
// tracklet ids set; ids from the tracker's count on are new tracklets, whose records are
// added zeroed), ends the lost tracklets and moves the references of dropped tracklets'
// pictures to the handle's release list. Returns 1.
l32 VSObjTrackProcess(TVSHandle* h, const TVSTrackFrame& f);
// A tracklet started by a split or merge may continue the tracklets of its relation group:
// each of them, and the tracklets they may continue in turn, join its link list.
void VSFillRelationLinks(TObjTrack* t);
// Moves the tracklets back: those of the current blobs stay active, the others end (kept
// ones in the end order, largest first area first; dropped ones go). The current blobs become
// the previous ones, unless bKeepPrevBlobs: then the frame's step goes on after a pause on
// the handle's lists and gives the tracklets back once more at its end.
void VSTrackGive(TVSHandle* h, bool bKeepPrevBlobs = false);
// Label map of the analysed frame (working size).
const u8* VSCurLabel(const TVSHandle* h, l32 l32FrameNo);
