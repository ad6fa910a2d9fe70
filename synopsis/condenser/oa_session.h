// The session record of an open synopsis handle: the part shared by the exported
// operations and the two worker threads, and the records of the filter pass, the
// start-play pass and the four query operations.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>
#include <cstdint>

#include "oa_datfile.h"
#include "oa_pass.h"
#include "oa_present.h"
#include "oa_records.h"
#include "synopsis/condenser/condenser.h"

namespace condenser {

constexpr int32_t OA_THREAD_RUN = 0x1113;
constexpr int32_t OA_THREAD_QUIT = 0x1112;
constexpr uint32_t OA_STATE_OPENED = 0x1;
constexpr uint32_t OA_STATE_FILTERED = 0x10;
constexpr uint32_t OA_STATE_PLANNED = 0x100;
constexpr int32_t OA_MAX_WIDTH = 1920;
constexpr int32_t OA_MAX_HEIGHT = 1088;
constexpr int32_t OA_TMP_DIR_LEN = 160;

struct TOAThreadCommon {
    char* ps8DataDir;  // l32InDirNum paths of 150 bytes
    int32_t l32InDirNum;
    char as8TmpDir[OA_TMP_DIR_LEN];  // ends with "/"
    int32_t l32MaxWidth, l32MaxHeight;
    std::atomic<uint32_t> u32StateFlags;
    void* pvSemStartPlayOn;
    void* pvSemStartPlayStart;
    int32_t l32SPStarted;
    std::atomic<int32_t> l32FilterDone;
    std::atomic<int32_t> l32FilterRestart;
    int32_t al32ErrCode[6];
    std::atomic<int32_t> l32TotalObjNum;
    std::atomic<int64_t> s64FirstTime, s64LastTime;
    std::atomic<int32_t> l32CurPlayLen;
    std::atomic<int32_t> l32SegNum;
    std::atomic<int32_t> l32FailedSegs;
    std::atomic<int32_t> l32SPFailSegNum;
    // Segments whose result files are all written; set before the start-play post.
    std::atomic<int32_t> l32SegFinished;
    std::atomic<int64_t> s64PlayFloorSum, s64PlayCeilSum;
};

// A buffer taken from the system at open, with its size.
struct TOABuf {
    uint8_t* pu8;
    int32_t l32Size;
};

// What a filter run works with: taken from the latest request when the run starts, so a
// request arriving during a run does not change the run under way.
struct TOAFilterRun {
    TOAGetObjNumFunc pfGetObjNumFunc;
    void* pvGetObjNumContext;
    TOAGetDirInfoFunc pfGetDirInfoFunc;
    void* pvGetDirInfoContext;
    TOAFilterTerms tTerms;
    int32_t l32SaveVideoObjNums;
    char as8VideoIdx[OA_DATA_DIR_LEN];
};

struct TOAFilter {
    TOAThreadCommon* ptCommon;
    std::mutex tRequestLock;  // guards the request fields below against the run's copy
    TOAFilterRun tRun;
    TOAMemPool* ptPool;
    TOAFilterData tData;
    TOAPass tPass;
    TOAList* aptList[10];
    TOAVector* aptVector[4];
    uint8_t* pu8WorkBuf;  // from the filter pool
    TOABuf tFrameBuf;
    void* pvSemFilterOn;
    void* pvFilterThread;
    std::atomic<int32_t> l32ThreadCmd;
    std::atomic<int32_t> l32Restart;
    std::atomic<int32_t> l32ErrCode;
    std::atomic<int32_t> l32SegIdx;
    std::atomic<int32_t> l32SegDone;
    TOAGetObjNumFunc pfGetObjNumFunc;
    void* pvGetObjNumContext;
    TOAGetDirInfoFunc pfGetDirInfoFunc;
    void* pvGetDirInfoContext;
    TOAFilterTerms tTerms;
    int32_t l32SaveVideoObjNums;
    char as8VideoIdx[OA_DATA_DIR_LEN];
};

// What the start-play pass knows of the segment it plans.
struct TOASPSegInfo {
    TOACurSegInfo tInfo;
    int32_t l32PlayFloorNum, l32PlayTopNum;
    int32_t l32SPStartFrame, l32SPEndFrame;
    int32_t l32HistBinLen;
    int32_t l32CodedPic;
};

struct TOAStartPlay {
    TOAThreadCommon* ptCommon;
    TOAMemPool* ptPool;
    TOAVector* aptVector[5];
    TOAList* ptList;
    void* pvThread;
    std::atomic<int32_t> l32ThreadCmd;
    std::atomic<int32_t> l32Restart;
    std::atomic<int32_t> ePlayLevel;
    std::atomic<int32_t> l32Finished;
    std::atomic<int32_t> l32ErrCode;
    std::atomic<int32_t> l32SegCnt;
    TOABuf tFileBuf;  // read buffer of the segments' group files, from ptPool
    TOAGetSPRetFunc pfGetSPRetFunc;
    void* pvSPRetContext;
    int32_t l32SegIndex;
    TOASPSegInfo tCurSegInfo;
    TOAStartPlayStatus tSPStatus;
    // The request's level and callback, guarded against the pass's copy taken when it starts.
    std::mutex tRequestLock;
    int32_t l32RunLevel;
    TOAGetSPRetFunc pfRunFunc;
    void* pvRunContext;
};

struct TOAPlayFrame {
    TOAThreadCommon* ptCommon;
    TOAMemPool* pvSynopMemPool;
    TOAVector* aptVector[3];
    TOAList* aptList[2];
    TOABuf atFrameBuf[8];
    TOABuf atObjTableBuf[4];
    int32_t l32PixelCapacity;
    int32_t l32CurBgIdx;
    std::atomic<int32_t> l32Reload;
    int32_t l32CurSeg;
    TOASPSegInfo tCurSegInfo;
    TOAFileOpera tFileOpera;
    TSeamlessClonBuf* ptClonBuf;
    TOABuf tFgReadBuf;  // read buffer of the segments' group files, from pvSynopMemPool
};

// A filtered object as its object-information record gives it, with its items.
struct TOAPageObj {
    TOASynopFilterObjInfo tInfo;
    std::vector<TOAVehInfo> vVeh;
    std::vector<int32_t> vColor, vPair;
};

struct TOAGetFilterObj {
    TOAMemPool* ptPool;
    TOAList* ptList;
    TOABuf tSelectObjInfo;
    TOABuf tObjTypeInfo;
    std::atomic<int32_t> l32Reload;
    std::vector<TOAPageObj> vCache;  // sorted objects of the file read last
    int32_t l32CacheKey = -1, l32CacheFirst = -1, l32CacheLast = -1;
};

struct TOASavePic {
    TOAThreadCommon* ptCommon;
    std::vector<std::array<uint8_t, 64>> vBestPics;  // records of the loaded segment
    TOACurSegInfo tCurSegInfo;
    int32_t l32FirstDir, l32LastDir, l32FirstId, l32LastId;
    TOAFilterData tGroups;  // the loaded all-groups file: data files and segment header
    TOAMemPool* ptPool;
    TOAList* ptDataFileList;
    TOAList* pt3DSSavePicGroupsList;
    TAlgFrame* ptFrame;
    TOABuf tFramePicture;
    TOABuf atBuf[2];
    int32_t l32PixelCapacity;
    std::atomic<int32_t> l32Reload;
};

struct TOAGetInfo {
    TOAThreadCommon* ptCommon;
    TOAMemPool* ptPool;
    TImage* ptBgImg;
    TOABuf tPicture;
};

struct TOASynop {
    int32_t l32SynopMemSize;
    TOAThreadCommon tThreadCommon;
    TOAFilter* ptFilter;
    TOAStartPlay* ptStartPlay;
    TOAPlayFrame* ptPlayFrame;
    TOAGetFilterObj* ptGetFilterObj;
    TOASavePic* ptSavePic;
    TOAGetInfo* ptGetInfo;
};

// The start-play pass: plans the next segment; the per-segment reset.
void StartPlaySegment(TOAStartPlay* sp);
int32_t InitSPInfo(TOAStartPlay* sp);
int32_t StartPlayProcess(TOAStartPlay* sp);
void PlaceSPGroups(TOAStartPlay* sp);
int32_t OAWriteSPFile(TOAStartPlay* sp);

// Object pages and best pictures from the segment files of the filter pass.
int32_t OAGetFilterObjPage(TOASynop* s, const TOAGetFilterObjIn* ptIn, TOAGetFilterObjOut* ptOut);
int32_t OASavePicture(TOASynop* s, const TOASavePicIn* ptIn, TOASavePicOut* ptOut);

// Frame retrieval: background, instances and object table of synopsis frame F.
int32_t OAPlayFrame(TOASynop* s, int32_t l32FrameNum, TOASynopOut* ptOut);

// Builds a session from checked open arguments; 0 and the session, or a result code.
int32_t OASessionBuild(const TOASynopOpenIn* ptIn, TOASynop** pptSynop);
// Stops the threads and frees whatever of the session exists.
void OASessionTearDown(TOASynop* ptSynop);
// Fills the directory information of data directory l32DirNo; a result code.
int32_t OAGetDirInfo(TOASynop* ptSynop, int32_t l32DirNo, TOASynopGetDirInfoOut* ptOut);
// Waits on a semaphore with time-out 0 until a wait times out.
void OADrainSem(void* pvSem);
// The temporary directory name for a temporary path and a counter value: the lower-case
// hexadecimal digest bytes, or the fixed name when the digest cannot be made.
int32_t OAGenerate2ParaUUID(uint8_t* pu8Out, int32_t l32OutLen, uint8_t* pu8Tmp, int32_t l32TmpLen,
                            const char* ps8First, int32_t l32FirstLen, const char* ps8Second, int32_t l32SecondLen);

}  // namespace condenser
