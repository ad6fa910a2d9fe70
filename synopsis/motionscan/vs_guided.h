// Guided mode: the caller's detections of every frame become blobs, objects, tracklets and
// output records; objects whose detections touch the same moving pixels in two consecutive
// frames are united.
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_blobs.h"

#define VS_DET_MAX_ENTRIES 50
#define VS_DET_BLOB_BYTES 12
#define VS_DET_OBJ_BYTES 30

// One attribute record of the detection buffer.
struct TVSDetAttr {
    s64 s64BaseTime, s64StartTime, s64BestTime;
    l32 l32Left, l32Top, l32Width, l32Height;
    l32 l32ID, l32Size, l32Dir, l32Color, l32Type, l32Spare;
};

struct TVSDetections {
    l32 l32Version = 0;
    std::vector<TVSBlob> vBlobs;     // box in input pixels, label 15, chain id = detection id
    std::vector<TVSDetAttr> vAttrs;  // attributes by object id
    std::vector<l32> vIDs;           // ended object ids
};

// Reads a detection buffer (little-endian, packed): an optional u16 version (buffers of 3
// bytes or more), then up to three lists, each a u8 count and its entries, read while two
// bytes remain and accepted when a byte follows the list. 0, or MOTCUT_ERR_PARAM for a version
// other than l32Version, a list that does not fit, or more than 50 entries in a list.
u32 AnalyzeProcessIn(const s8* ps8Buf, l32 l32BuffSize, l32 l32Version, TVSDetections& tOut);

struct TVSReportObj {
    s64 s64StartTime = 0;
    s64 s64BestTime = 0;
    s64 s64EndTime = 0;
    TVSRect tOrgRect{};
    l32 l32ID = 0;
    l32 l32Size = 0, l32Dir = 0, l32Type = 0, l32Color = 0;
    l32 l32State = 0;
    l32 l32Listed = 0;
    l32 l32AttrSet = 0;
    // A carried object's last sighting of its part: best time and rectangle for an object
    // whose attributes had not arrived when its part was written.
    s64 s64BestTime2 = 0;
    TVSRect tOrgRect2{};
};

// A sighting: the blob's time, its three words and box, then six zero words.
struct TVSGuidedInst {
    s64 s64Time;
    l32 al32Reserved[3];
    TVSRect tRect;
    l32 al32Zero[6];
};

struct TVSGuidedTracklet {
    l32 l32ObjID = 0;
    l32 l32TrackletID = 0;
    l32 l32GroupID = 0;  // the detection id
    l32 l32StartFrame = 0;
    std::vector<TVSGuidedInst> tInsts;
};

struct TVSGuidedObject {
    l32 l32ObjID = 0;
    l32 l32GroupID = 0;  // the detection id
    std::vector<l32> tTrackletIDs;
};

struct TVSGuidedTrack {
    l32 l32NextObjID = 0;
    l32 l32NextTrackletID = 0;
    std::vector<TVSGuidedTracklet> tTracklets;
    std::vector<TVSBlob> tCurBlobs, tPrevBlobs;
    std::vector<TVSGuidedObject> tObjects;
    std::vector<TVSReportObj> tReportObjs;
    std::vector<TVSReportObj> tPendingObjs;
};

// What the guided steps read of the handle for one frame.
struct TVSGuidedFrame {
    l32 l32Width = 0, l32Height = 0;                // input size
    l32 l32ProcessWidth = 0, l32ProcessHeight = 0;  // processing size
    l32 l32FrameCnt = 0;
    s64 s64FrameTime = 0;
    const u8* pu8CurLabel = nullptr;  // foreground mask of the frame before
    u8* pu8NewLabel = nullptr;        // foreground mask of this frame
    void* pvTmpBuffer = nullptr;
    l32 l32TmpBufSize = 0;
};

// Cleans the current mask in place: 1 where more than 5 of a 3 x 5 window were set.
void VSGuidedCleanMask(TVSGuidedFrame& f);
// 1 and the intersection when it is not empty, else 0.
l32 VSIntersectRect(const TVSRect& a, const TVSRect& b, TVSRect* ptOut);
// 1 when some pixel of the rectangle is set in both maps.
l32 VSShareForeground(const u8* pu8A, const u8* pu8B, l32 l32Stride, const TVSRect& tRect);
void VSRenameObject(TVSGuidedTrack& t, l32 l32New, l32 l32Old);
// Objects, tracklets and sightings of the current detections, then the uniting of objects.
void VSGuidedObjManage(TVSGuidedTrack& t, const TVSGuidedFrame& f);
// The frame's guided steps: background refresh (not at the task end), mask clean-up, edge
// refinement into the mask, the blob data (pfSaveBlobData with pvUser, when given) and the
// object bookkeeping.
void VSGuidedPostProcess(TVSGuidedTrack& t, TVSGuidedFrame& f, struct TVSBgRefresh* ptRefresh,
                         struct TVSBlobMaps* ptRefine, l32 l32TaskEnd, void (*pfSaveBlobData)(void*) = nullptr,
                         void* pvUser = nullptr);
// The attribute records and the id list of the detections applied to the output records.
void VSApplyDetAttrs(TVSGuidedTrack& t, const TVSDetections& d);
