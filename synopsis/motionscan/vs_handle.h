// The extraction handle and the tracking records shared by the engine's modules.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "synopsis/motionscan/motcut.h"
#include "synopsis/motionscan/vs_gmm.h"
#include "synopsis/motionscan/vs_guided.h"

struct TObjTrack;
struct TVSContourProcess;

#define VS_ERR_PARAM 0x80000001u
#define VS_ERR_MEMORY 0x80000002u
#define VS_ERR_WAIT 0x80000004u
#define VS_ERR_FILE 0x80000005u
#define VS_MAX_FILE_NAME 255u  // longest path of an output file

#define VS_VERSION 300
#define VS_PROCESS_TAG "200,0,0,006,tmp"

// One sighting of a tracklet: time, box (working pixels), pixel and border counts.
struct TTrackInst {
    s64 s64Time;
    l32 l32FrameNo;
    l32 l32X, l32Y, l32W, l32H;
    l32 l32Area;
    l32 l32Perimeter;
    s64 s64DataOffset;  // blob picture data in the .dat file of part l32DataPart
    l32 l32DataPart;
    l32 l32SaveX, l32SaveY, l32SaveW, l32SaveH;  // rectangle of the blob data, saving pixels
    float af32Grad[4];                           // gradient-direction histogram, bins of 45 degrees
};

// A velocity and its length.
struct TVSVelocity {
    float fX = 0, fY = 0, fLen = 1.0f;
};

struct TVSTrackMotion {
    l32 l32FirstArea = 0, l32LastArea = 0;
    TVSVelocity tStart, tEnd, tAvg;
    l32 l32StartFlag = 0;  // 1 when start and end velocity were measured
};

// The chain of blobs that one moving thing leaves in consecutive frames.
struct TTracklet {
    l32 l32ObjID;           // tracking key of its object: the tracklets of one object share it
    l32 l32ReportID = -1;   // the number its object was reported with (-1: not yet)
    l32 l32TrackletID = 0;  // creation order within the task
    l32 l32StartFrame;
    bool bCarried;           // continues an object of the previous part
    bool bReported;          // its object has been reported in this part
    l32 l32Successors = 0;   // 2: ended by a part switch
    l32 l32Continued = 0;    // earlier tracklets of its object that it continues
    l32 l32Group = 0;        // 0: dropped or rejected
    l32 l32Inside = 0;       // 1: appeared inside the picture, not at its border
    TVSTrackMotion tMotion;  // filled when the tracklet ends
    std::vector<TTrackInst> vInsts;
    // best sighting: the one touching the fewest borders, then the largest
    l32 l32BestScore;
    l32 l32PicGrade = 4;  // frame borders the best sighting touches (0..4, lower is better)
    s64 s64BestTime;
    bool bBestSighting = false;        // without the picture buffer: a best sighting is chosen
    TAlgFrame* ptBestFrame = nullptr;  // with the picture buffer: the kept frame of the best sighting
    l32 l32BestWorkX = 0, l32BestWorkY = 0, l32BestWorkW = 0, l32BestWorkH = 0;  // its box, working pixels
    l32 al32ColorHist[16] = {};                                                  // colour classes of the best sighting
    l32 al32AccHist[16] = {};                                                    // colour classes of all its sightings
    l32 l32RelationCnt = 0;  // split and merge records written for it by the matcher
    // earlier tracklets it may continue (-1: cleared; flag 0: not for re-identification), and
    // the tracklets it split from with the sighting index of the split
    std::vector<l32> vLinks, vLinkFlags;
    std::vector<l32> vSplits, vSplitInsts;
};

// A best picture is either a copied crop or, with the picture buffer, a kept frame.
inline bool VSHasBestPicture(const TTracklet& t) { return t.bBestSighting || t.ptBestFrame; }

// What the debug dump keeps of an archived tracklet.
struct TVSDebugTracklet {
    l32 l32Len;
    s64 s64StartTime;
    l32 al32Hist[16];
    float fVx, fVy;
};
// The tracklets of the earlier pieces of one object, piece by piece ("cracks").
struct TVSDebugEntry {
    l32 l32ObjID;
    std::vector<std::vector<TVSDebugTracklet>> vCracks;
};

// A finished object's report: what the object list and the caller's report carry.
struct TObjReport {
    TOAObjInfo tInfo;
    l32 l32State;  // 1 certain, 2 uncertain
    bool bPiece;   // an earlier piece of an object that goes on in the next part: written, not handed out
    s64 s64BestOffset;
    l32 l32PicW, l32PicH;                        // stored picture, saving pixels
    l32 l32OrgX, l32OrgY, l32OrgW, l32OrgH;      // rectangle in the best frame, frame pixels
    l32 l32PartX, l32PartY, l32PartW, l32PartH;  // the object inside the stored picture
    TAlgFrame* ptPic;                            // with the picture buffer: one reference of its kept frame
    l32 l32ColorWeight;                          // best-picture count of the object's colour class
};

// One kept caller frame of the picture buffer and the number of its holders (> 0).
struct TVSPicEntry {
    TAlgFrame* ptFrame;
    l32 l32Refs;
};

struct TVSFile {
    l32 l32DataDirValid = 0;
    l32 l32DirChanged = 0;       // a new data directory waits for the next part
    std::string strDataDir;      // ends in "/"
    std::string strPartDataDir;  // the data directory of the part being written, ends in "/"
    std::string strPrefix;
    std::string strOutDir;  // current part sub-directory, ends in "/"
    l32 l32SubDirNo = 0;
    l32 l32PartNo = 0;
    u32 u32TaskID = 0;
    l32 l32SplitID = 0;
    TMotCutSplitInfo tSplitInfo{};
    FILE* fpIdx = nullptr;
    FILE* fpData = nullptr;
    FILE* fpXml = nullptr;
    u8 au8DirID[16] = {};
    // guided mode: a part opened by the file manager waits for its background record; an
    // object list may stay open for carried objects until the next part ends
    l32 l32NewPartBg = 0;
    l32 l32XmlPending = 0;
    l32 l32XmlRenamed = 0;
    std::string strPendXmlOld, strPendXmlNew;
};

struct TVSHandle {
    // sizes
    l32 l32Width = 0, l32Height = 0;
    l32 l32SaveW = 0, l32SaveH = 0;
    l32 l32WorkW = 0, l32WorkH = 0;
    l32 l32LargeLimit = 0, l32SmallLimit = 0;
    // parameter copies
    TOAExtraParam tParam{};
    l32 l32IsSavePicBuf = 0;
    l32 l32MaxPicBufSize = 0;
    l32 l32BestImgMinW = 0, l32BestImgMinH = 0;
    // output
    TVSFile tFile;
    // frame ring (working size) and saving-size pictures
    std::vector<u8> avImg[3], avFG[3], avBG[2];
    l32 l32CurImg = 2, l32PrevImg = 1, l32OldImg = 0;
    l32 l32CurFG = 2, l32PrevFG = 1, l32OldFG = 0;
    l32 l32CurBG = 0, l32PrevBG = 1;
    std::vector<u8> vSaveBg;       // saving-size background
    std::vector<u8> avSaveImg[2];  // saving-size frames by parity
    std::vector<u8> avUpdateFlag[2];
    std::vector<u8> vRoiMask;
    std::vector<u8> vPreBg;  // background of the last pre-process call
    TVSGmmModel* ptGmm = nullptr;
    // tracking
    std::vector<TTracklet> vActive;
    std::vector<TTracklet> vEnded;  // tracklets of the current part that ended, reported or waiting
    std::vector<TObjReport> vPartReports;
    std::vector<TObjReport> vQueue;      // reports waiting for the caller
    std::vector<l32> vCarriedIDs;        // numbers of the objects carried into the current part
    std::map<l32, TObjReport> mCarried;  // tracking key of an object carried in -> its report of the part before
    l32 l32NextObjID = 1;                // tracking key of the next new tracklet's object
    l32 l32NextReportID = 1;             // number of the next new object reported
    l32 l32NextGroup = 1;                // group of the next new tracklet
    l32 l32NextTrackletID = 0;
    // the blob tracker of the own mode: its state (the tracklets are moved into it for each
    // frame's step), the contour finder and the label maps of the last two analysed frames
    std::shared_ptr<TObjTrack> ptObjTrack;
    std::shared_ptr<TVSContourProcess> ptCnturPrcss;
    std::vector<u8> avLabel[2];
    std::vector<float> vBackupBg;  // backup background, working size, 4:2:0 layout
    std::vector<u8> vGmmFG;        // the model's foreground of the analysed frame before the light filter
    std::vector<u8> vTreeArea;     // 255 where the first frame shows vegetation (working size)
    l32 l32TaskEnd = 0;            // 1 while the task's last tracking step runs
    // reports and hand-back arrays owned by the handle
    TOAObjInfo atActObj[MOTCUT_REPORT_MAX] = {};
    std::vector<TAlgFrame*> vUnUsed;
    // picture buffer: kept frames, references to release at the next frame, references of
    // reports handed out in this call (released in the next one, so that a report never
    // names a frame handed back with it), and the frame of the previous call
    std::vector<TVSPicEntry> vPicStore;
    std::vector<TAlgFrame*> vReleaseList;
    std::vector<TAlgFrame*> vReleaseNext;
    TAlgFrame* ptHeldCandFrame = nullptr;  // the frame before the analysed one, candidate of the best-picture step
    TAlgFrame* ptHeldNewFrame = nullptr;   // the frame handed in last, waiting for its analysis
    std::map<l32, l32> mObjBestTrack;      // object id -> the ended member tracklet that keeps its picture
    // background and activity of the current part
    struct TBgEntry {
        s64 s64Offset;
        l32 l32First, l32Last, l32Part;
    } tCurBg{};
    std::vector<TBgEntry> vBgList;
    std::vector<u32> vAreaHist;
    u32 u32AreaSum = 0;
    u32 u32BgCounter = 0;   // managed frames since the output location was prepared
    u32 u32LastBgMean = 0;  // mean luma of the last stored background
    // counters and times
    l32 l32FrameCnt = 0;
    l32 l32PreCnt = 0;
    l32 l32Finished = 0;
    l32 l32PartDone = 0;
    l32 l32ObjTotal = 0;
    l32 l32ReportedTotal = 0;
    s64 s64DirStart = 0, s64PartStart = 0, s64T0 = 0, s64T1 = 0, s64T2 = 0;
    s64 s64PartLen = 300000, s64ObjTimeout = 30000, s64DirLen = 7200000;
    s64 s64Bytes = 0;
    u64 u64ProcNs = 0;
    l32 l32DebugLevel = 0;  // > 0 asks for debug information  // time spent in MotCutProcess, steady-clock nanoseconds
    u8 au8ProcessID[47] = {};
    std::vector<TVSDebugEntry> vDebugArchive;
    std::vector<u8> vTmp;
    // guided mode: objects come from the caller's detection buffer of each frame
    l32 l32ExtDet = 0;
    l32 l32ExtVer = 0;
    TVSGuidedTrack tGuided;
    std::vector<TVSReportObj> vCarry;  // reports of objects going on into the next part
    // guided mode: the saving-size background as 16.16 accumulators of its refresh, seeded by
    // the first frame
    std::vector<u32> vBgTemp;
    // own mode: the saving-size background as the floats of its refresh, seeded by the first
    // frame, and the saving-size pictures of the newest and of the analysed frame
    std::vector<float> vBgF32;
    u8* pu8WorkImg = nullptr;
    u8* pu8WorkPrevImg = nullptr;
};

#define VS_LOG_ERR(mod, ...) AVPrintf(1, mod, __LINE__, __func__, __VA_ARGS__)
#define VS_LOG_INFO(mod, ...) AVPrintf(4, mod, __LINE__, __func__, __VA_ARGS__)

// vs_open: every buffer of the handle, allocated at open in one pass with sizes from the
// frame, saving and working sizes and the picture-buffer setting (the sizes must be set).
// 0, or 0x85100003 after logging which allocation failed; what was taken stays in the
// handle for its release.
u32 VSOpenBuffers(TVSHandle* h);

// vs_manage: tracking of the analysed frame's mask, reporting and part switching.
// pu8Mask, pu8WorkImg and pu8WorkBg are the analysed frame's foreground, working picture and
// background, pu8PrevImg and pu8NewImg the working pictures of the frames before and after it
// (null after the last frame).
u32 VSObjManageProcess(TVSHandle* h, TOAExtraOut* ptOut, s64 s64Time, l32 l32FrameNo, const u8* pu8Mask,
                       const u8* pu8SaveImg, const u8* pu8WorkImg, const u8* pu8PrevImg, const u8* pu8NewImg,
                       const u8* pu8WorkBg);
// Ends every tracklet, reports every object not yet reported (handing out up to 5 in
// ptOut, queueing the rest) and closes the current part.
u32 VSFinishTask(TVSHandle* h, TOAExtraOut* ptOut);
// Size class of a new object (4 large, 2 medium, 1 small) from its object type and its
// average pixel area. A large type (bit 1) or small type (bit 0) decides alone and moves the
// handle's large or small area limit three tenths of the way towards the area; otherwise the
// area is compared with the limits, strictly.
l32 VSObjSizeClass(TVSHandle* h, l32 l32Type, s64 s64AvgArea);
// Takes queued reports until ptOut holds l32Max: those of state 1 are handed out, the
// others are dropped. Returns the number handed out.
l32 VSDrainReports(TVSHandle* h, TOAExtraOut* ptOut, l32 l32Max);
// Memory the tracking lists are estimated to need (64 bytes per object, 276 per tracklet,
// 60 per sighting); above VS_TRACK_MEM_LIMIT the part is cut early to empty them.
s64 VSTrackMemEstimate(const TVSHandle* h);
#define VS_TRACK_MEM_LIMIT 69905066

// vs_picstore: the picture buffer.
// Appends a frame to the call's hand-back list.
void VSHandBack(TVSHandle* h, TOAExtraOut* ptOut, TAlgFrame* ptFrame);
// Drops one reference of a kept frame; the last one hands the frame back. Frames not in the
// store (and null) are ignored.
void VSReleasePicRef(TVSHandle* h, TAlgFrame* ptFrame, TOAExtraOut* ptOut);
// Releases and empties a list of references.
void VSReleaseAll(TVSHandle* h, std::vector<TAlgFrame*>& vRefs, TOAExtraOut* ptOut);
// Stores the report's best picture (cut from its kept frame ptPic around the rectangle
// l32Org*) in the .dat file when the rules call for one, and fills the picture fields.
// 0, or 0x80000005 when the .dat file is not open or the picture cannot be written.
u32 VSSaveBestImgData(TVSHandle* h, TObjReport* ptReport);

// vs_writefile / vs_file: part files and directories.
u32 VSNewSubDir(TVSFile* f);
u32 VSOpenDataFile(TVSHandle* h);
u32 VSNewBGInfo(TVSHandle* h, l32 l32FrameNo);
// Activity of the managed frame (summed blob areas at the saving size, l32Activity) and a
// new background entry when the scene's brightness has changed. 0 or 0x80000005.
u32 VSSaveBGInfo(TVSHandle* h, l32 l32FrameNo, u32 u32Activity);
// Blob picture data of one sighting (its saving-size rectangle l32Save*) from the working-size
// label map and the model's foreground (null: none) of the managed frame l32FrameNo.
u32 VSSaveBlobData(TVSHandle* h, TTrackInst* ptInst, const u8* pu8SaveImg, const u8* pu8Label, const u8* pu8GmmFG,
                   u8 u8Label, l32 l32FrameNo);
// Writes the index and object list of the part and renames its files. 0 or 0x80000005;
// on a write failure the temporary files are left under their temporary names.
u32 VSClosePart(TVSHandle* h, s64 s64End, l32 l32FrameCount);
int VSMakeDir(const std::string& strPath);
// Prepares the output location: start marker, part sub-directory, temporary files and the
// directory identifier. 0, or the failing step's code (0x80000001 or 0x80000005).
u32 VSPrepareOutput(TVSHandle* h, const std::string& strDir, const std::string& strPrefix);
// Name pieces: "_td<T>_std<S>" of a split task (or nothing), "_rs_<W>x<H>" of the saving
// size, and bytes as "%x" each.
std::string VSSplitTag(const TVSFile& f);
std::string VSSizeTag(const TVSHandle* h);
std::string VSHexText(const u8* pu8, size_t n);
void VSCloseFiles(TVSFile* f);
// Index of the part into fpIdx: the closing background entry, then the records of the
// current lists (vCarriedIDs, vBgList, vAreaHist, vEnded) and the tail. 0 or 0x80000005.
u32 VSWritePartIndex(TVSHandle* h, l32 l32FrameCount);
// Lines of the object list: its root line with the object count, and one object element.
std::string VSObjXmlHead(const TVSHandle* h, l32 l32Count);
std::string VSObjXmlElement(const TObjReport& r);

// vs_guidedfile: the output parts of the guided mode.
// After every guided frame (and once with part length 0 at the close): background record of
// a new part, part switch by time, memory or directory change, writing, renaming, next part.
u32 VSManageFile(TVSHandle* h);
// Appends the carried objects to the object list held open, closes and renames it; with
// l32NoNew 0 opens the next part's object list. 0, 0x80000001 or 0x80000005.
u32 WriteLastXml(TVSHandle* h, l32 l32NoNew);
