// One filter pass over the data directories of a session: segment reading, the working
// files of a segment, the object filter, the play length of a segment and the placement
// of its groups. Everything here runs on the filter thread and uses the filter pool.
#pragma once

#include <cstdint>

#include "oa_files.h"
#include "oa_records.h"
#include "synopsis/condenser/condenser.h"

namespace condenser {

constexpr int32_t OA_SEG_MAX_OBJS = 1500;
constexpr int32_t OA_TASK_TEXT_LEN = 128;
constexpr int32_t OA_MANY_GROUPS = 500;

constexpr int32_t OA_E_CLEAR = static_cast<int32_t>(0x8540000A);
constexpr int32_t OA_E_NO_CTRL = static_cast<int32_t>(0x8540001B);
constexpr int32_t OA_E_TASK_CHANGED = static_cast<int32_t>(0x8540001C);
constexpr int32_t OA_E_EMPTY_SUBDIRS = static_cast<int32_t>(0x8540000B);
constexpr int32_t OA_E_FILTER_GROUP_ALLOC = static_cast<int32_t>(0x85400010);
constexpr int32_t OA_E_ELEMENT = static_cast<int32_t>(0x85400014);
constexpr int32_t OA_E_VECTOR = static_cast<int32_t>(0x85400015);
constexpr int32_t OA_E_BUILDMAP = static_cast<int32_t>(0x85400034);
constexpr int32_t OA_E_AG_RENAME = static_cast<int32_t>(0x85400035);
constexpr int32_t OA_E_FG_RENAME = static_cast<int32_t>(0x85400036);
constexpr int32_t OA_E_AG_OPEN = static_cast<int32_t>(0x8540003C);
constexpr int32_t OA_E_AG_READ = static_cast<int32_t>(0x8540003D);
constexpr int32_t OA_E_FG_OPEN = static_cast<int32_t>(0x8540003E);
constexpr int32_t OA_E_FG_READ = static_cast<int32_t>(0x8540003F);
constexpr int32_t OA_E_OCC_BUFFER = static_cast<int32_t>(0x85400094);
constexpr int32_t OA_E_ROI = static_cast<int32_t>(0x85400096);

// Element of the read-file list and record of the ".sgvm" file (516 bytes).
#pragma pack(push, 1)
struct TOAReadFileInfo {
    int32_t l32DirNo;
    char as8IdxPath[255];
    char as8XmlPath[257];
};
#pragma pack(pop)
static_assert(sizeof(TOAReadFileInfo) == 516);

// Element of the video index list: a data directory and its time list.
struct TOAVideoIdxDir {
    int32_t l32DirNo;
    TOAList* ptTimeList;
};

// The state of a filter pass beyond what the readers use.
struct TOAPass {
    TOAFilterData* ptData;
    const char* ps8TmpDir;    // ends with "/"
    const char* ps8DataDirs;  // l32DataDirNum paths of 150 bytes
    int32_t l32DataDirNum;
    const TOAFilterTerms* ptTerms;
    int32_t l32SaveVideo;
    const char* ps8VideoIdx;
    int32_t l32SegIdx;
    // Scan position across calls of ReadOriDataFile.
    int32_t l32SubDirCursor, l32IdxCursor, l32SubDirsWithIdx, l32TaskChanges;
    int32_t l32SegObjNum;  // objects taken into the segment
    int32_t l32SegNumKnown;
    int32_t l32SegNum;
    char as8TaskText[OA_TASK_TEXT_LEN];
    TOADirInfo tDirInfo;
    TOAList* ptSubDirList;    // 255-byte paths
    TOAList* ptIdxFileList;   // 255-byte paths
    TOAList* ptReadFileList;  // TOAReadFileInfo
    // Filter results.
    TOAList* pt3DFilterGroupsList;  // TOAGroup
    int32_t l32FilterGroupCnt;
    int32_t l32SelObjNum;     // selected objects ending in this segment
    int32_t l32CrossSelNum;   // selected objects continuing in the next segment
    TOAList* ptVideoIdxList;  // TOAVideoIdxDir
    // Play length and placement.
    TOAVector* pl32BMBgIdsList;      // i32 per synopsis frame
    TOAVector* pl32BMShowFrameList;  // i32 per filtered group, units of ten frames
    int32_t l32ShowFrameNum;
    int32_t l32PlayFloorNum, l32PlayCeilNum;
    uint8_t* pu8OccBuf;
    int32_t l32OccCap;
    int32_t l32OccOwned;  // 1 once grown past the buffer taken at open
    uint32_t u32RandState;
};

// Makes the lists and vectors of a pass in the data's pool; 0 or an error code.
int32_t OAPassInit(TOAPass* ptPass, TOAFilterData* ptData);
// Empties a list (groups with their objects when bGroups), or one that cannot be emptied is
// made anew from the pool; false only when no list could be had.
bool OAResetList(TOAList** pptList, TOAMemPool* ptPool, bool bGroups);
// Empties a vector; a missing one is made anew with its element size.
bool OAResetVector(TOAVector** pptVector, TOAMemPool* ptPool, int32_t l32ElementSize);
// Segment set-up before each segment; 1 on success.
int32_t OAInitSegment(TOAPass* ptPass);
// The segment directory "<tmp><segment>"; false when it does not fit.
bool OASegDir(const TOAPass* ptPass, char* ps8Out, int32_t l32OutLen);

// Segment reading.
int32_t ReadOriDataFile(TOAPass* ptPass);
int32_t CheckCtrlDir(TOACurSegInfo* ptSeg, TOAList* ptSubDirList, char* ps8TaskText, char* ps8EndText);
bool CompareSubDirName(const char* ps8A, const char* ps8B);
void OAWriteReadFileList(TOAPass* ptPass);

// All-groups file; the group section is shared with the filter-groups file.
int32_t OAWriteAllGroupFile(TOAPass* ptPass, char* ps8FinalPath, int32_t l32PathLen);
int32_t OAReadAllGroupFile(TOAFilterData* ptData, const char* ps8Path);
void CalBgAvgBrightness(TOAFilterData* ptData);
int32_t OAWriteFilterGroupFile(TOAPass* ptPass);

// Filter-groups file read back by the composition side.
struct TOAFilterGroups {
    TOACurSegInfo tSeg;
    int32_t l32PlayFloorNum, l32PlayTopNum;  // from the file name
    TOAList* ptDatFileList;
    TOAVector* pl32ShowFrameList;
    TOAVector* ptBgInfoVector;
    TOAVector* pu32ActHistVector;
    TOAList* ptGroupList;
    // The caller's read buffer, taken from its pool and kept between reads (grown when a file
    // is larger); none: a buffer is taken and given back for this read only.
    uint8_t** ppu8ReadBuf = nullptr;
    int32_t* pl32ReadBufSize = nullptr;
};
int32_t OAReadFilterGroupFile(TOAFilterGroups* ptOut, TOAMemPool* ptPool, const char* ps8Path);

// Object filter: the filtered groups and the ".oivm" and ".bpvm" files.
int32_t FilterProcess(TOAPass* ptPass, const char* ps8AllGroupsPath, int32_t l32InMemory);
// Region mask of l32W x l32H bytes: 1 inside any region (all 1 without regions).
int32_t OARoiMask(const TOAFilterTerms* ptTerms, int32_t l32W, int32_t l32H, uint8_t* pu8Mask);

// Play length of a filtered segment and the placement of its groups.
int32_t BuildmapProcess(TOAPass* ptPass);
int32_t OASampleBgIds(TOAVector* ptBgInfo, TOAVector* ptHist, int32_t l32FramesPerBin, int32_t l32N, TOAVector* ptOut);
void OptimizeGroupSegment(TOAPass* ptPass, int32_t l32GroupIdStart, int32_t l32GroupIdEnd, int32_t l32W0, int32_t l32W1,
                          int32_t l32Iterations);
void OptimizeManyGroups(TOAPass* ptPass, int32_t l32A);
float GroupOverlapCost(const TOAGroup* ptV, const TOAGroup* ptI, int32_t l32D, TOAVector* ptBoxesV,
                       TOAVector* ptBoxesI);

// Video index and directory reports after each segment.
void OACollectVideoIdx(TOAPass* ptPass, const TOAObj* ptObj);
void OAReportVideoIdx(TOAPass* ptPass, bool bLastSegment, bool bQuitting, TOAGetDirInfoFunc pfReport, void* pvContext);
void OADeleteTmpFile(TOAMemPool* ptPool, const char* ps8TmpDir, int32_t l32KindNum, const char* ps8Kinds);
void OADeleteVideoFile(TOAPass* ptPass);

// Destroys every group of a list with its objects and pops it; the list record stays.
int32_t OAEmptyGroups(TOAList* ptGroupList);

}  // namespace condenser
