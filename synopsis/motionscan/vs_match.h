// Frame-to-frame matching of blobs into tracklets: blobs that touch across two frames form
// groups; a group of one blob on each side of similar size is linked at once, every other
// group is resolved by colour appearance and area. Splits and merges leave relation
// records for the object management.
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_blobs.h"
#include "synopsis/motionscan/vs_handle.h"

// An overlap of a split or merge that did not become a link.
struct TTrackletRelation {
    l32 l32TrackletID;  // tracklet of the previous blob
    l32 l32InstIdx;     // that blob's last sighting index
    l32 l32BlobIdx;     // the current blob's position after the frame's compaction
    l32 l32PredCnt;     // 0: the current blob started a tracklet, 1: it continues one
};

// A (previous, current) pair of one group and its score: -1 may not be linked, otherwise a
// colour similarity of at least 0.8.
struct TMatchCand {
    l32 l32PrevIdx;
    l32 l32CurIdx;
    double f64Similarity;
};

// The tracker state: tracklets by id, the two frames' blob lists and this frame's relations.
// The matcher hands out ids; the engine creates the records of new tracklets.
struct TObjTrack {
    l32 l32NextTrackletID = 0;
    std::vector<TTracklet> tTracklets;
    std::vector<std::vector<TTrackletRelation>> tRelations;
    std::vector<TVSBlob> tCurBlobs, tPrevBlobs;
    std::vector<TAlgFrame*> vReleaseList;  // best-picture references of dropped tracklets
};

// What the matcher reads of the extraction handle: 4:2:0 pictures and label maps of the
// analysed frame and the frame before (stride l32ProcessWidth) and the work buffer, which
// holds the disjoint-set forest (8 bytes a blob) and then the colour models (128 KB each).
struct TVSMatchFrames {
    const u8* pu8CurImg;
    const u8* pu8PrevImg;
    const u8* pu8CurLabel;
    const u8* pu8PrevLabel;
    l32 l32ProcessWidth, l32ProcessHeight;
    void* pvTmpBuffer;
    l32 l32TmpBufSize;
};

#define VS_COLOR_MODEL_BYTES 131072

// Links the current blobs to the previous ones, compacts the current list and ends the
// tracklets whose blob found no successor. Returns 0.
l32 VSMatchObjs(TObjTrack* ptObjTrack, const TVSMatchFrames* ptFrames);
// Hands a tracklet from a previous blob to a current one; with only a current blob a new
// tracklet id is handed out; with only a previous blob its tracklet ends.
void VSLinkBlob(TObjTrack* ptObjTrack, TVSBlob* ptCur, TVSBlob* ptPrev);
// Resolves one group (positions in the blob lists, increasing) by colour and area. The
// overlap lists are per previous blob; vRejected are the rejected-before counts.
void VSAssignGroup(TObjTrack* ptObjTrack, const TVSMatchFrames* ptFrames, const std::vector<l32>& vPrev,
                   const std::vector<l32>& vCur, const std::vector<std::vector<l32>>& vOverlaps,
                   const std::vector<l32>& vRejected, u8* pu8Models, l32 l32ModelBytes);

// Ends the tracklets whose previous blob found no successor (vs_link.cpp). Returns 0.
l32 VSEndLostTracklets(TObjTrack* ptObjTrack);
