// libcondenser: the synopsis composer's exported interface. Every record crosses by
// pointer and starts with u32StructSize, which must equal sizeof of the record here.
// Pointers and callback contexts are native width.
#pragma once

#include <cstdint>

#include "osbase/osbase.h"

extern "C" {

#define OASYNOP_API __attribute__((visibility("default")))

// Result codes.
#define OA_ERR_PARAM static_cast<int32_t>(0x85200002)
#define OA_ERR_NOMEM static_cast<int32_t>(0x85200003)
#define OA_ERR_NO_OBJECT_IN_FRAME static_cast<int32_t>(0x85200004)
#define OA_ERR_PICTURE_TOO_SMALL static_cast<int32_t>(0x85200005)
#define OA_ERR_ORDER static_cast<int32_t>(0x85200006)
#define OA_ERR_INTERNAL static_cast<int32_t>(0x85200007)
#define OA_ERR_NO_INDEX static_cast<int32_t>(0x85200008)
#define OA_ERR_POOL_CREATE static_cast<int32_t>(0x85400046)
#define OA_ERR_TEMP_PATH static_cast<int32_t>(0x85400047)
#define OA_ERR_BUFFER_GROW static_cast<int32_t>(0x85400094)

#define OA_DATA_DIR_LEN 150

typedef struct {
    uint32_t u32StructSize;
    int32_t l32DataDirNum;
    char* ps8DataDir;  // l32DataDirNum consecutive 150-byte paths
    uint8_t au8Reserved[36];
} TOASynopOpenIn;

typedef struct {
    int32_t l32X, l32Y;
} TOAPoint;

typedef struct {
    int32_t eRoiType;  // 0 or 1
    int32_t l32PointNum;
    TOAPoint atPoint[64];
} TOAROI;

typedef struct {
    TOAPoint tStart, tEnd;
} TOACrossLine;

typedef struct {
    int64_t s64StartTime;  // -1: open
    int64_t s64EndTime;    // -1: open
    int32_t l32ObjSizeFilter;
    int32_t l32ObjDirectionFilter;
    int32_t l32ObjColorFilter;
    int32_t l32ObjTypeFilter;
    int32_t l32Reserved0;
    int32_t l32ROIFilterNum;
    TOAROI atOAROI[10];
    int32_t l32CrossLineNum;
    TOACrossLine atCrossLine[20];
    int32_t l32Reserved1;
} TOAFilterTerms;
static_assert(sizeof(TOAFilterTerms) == 5568);

typedef struct {
    uint32_t u32StructSize;
    int32_t l32ErrCode;
    int32_t l32ObjNum;
    int32_t l32Reserved0;
    int64_t s64FirstTime;
    int64_t s64LastTime;
    int32_t l32Finished;
    int32_t l32Reserved1;
} TOAFilterStatus;
static_assert(sizeof(TOAFilterStatus) == 40);

typedef struct {
    uint32_t u32StructSize;  // 24
    int32_t l32DirNo;
    int32_t l32IndexFlag;
    int32_t l32DirStatus;
    uint8_t au8AttrFlags[8];
} TOADirReport;
static_assert(sizeof(TOADirReport) == 24);

typedef void (*TOAGetObjNumFunc)(TOAFilterStatus* ptStatus, void* pvContext);
typedef void (*TOAGetDirInfoFunc)(TOADirReport* ptReport, void* pvContext);

typedef struct {
    uint32_t u32StructSize;
    int32_t l32FilterMode;  // 1: start a pass; else ask for the status
    TOAFilterTerms tFilterTerms;
    int32_t l32SaveVideoObjNums;
    char as8VideoIdx[OA_DATA_DIR_LEN];
    TOAGetObjNumFunc pfGetObjNumFunc;
    void* pvGetObjNumContext;
    TOAGetDirInfoFunc pfGetDirInfoFunc;
    void* pvGetDirInfoContext;
    uint32_t u32Reserved;
} TOAFilterIn;

enum {
    EM_CONDENSER_ASCEND_SORT_OBJ_ENDTIME = 0,
    EM_CONDENSER_ASCEND_SORT_OBJ_BEGINTIME = 1,
    EM_CONDENSER_ASCEND_SORT_OBJ_BESTTIME = 2,
};

typedef struct {
    uint32_t u32StructSize;
    int32_t l32ObjInfoStartNo;
    int32_t l32ObjInfoNum;
    int32_t eSortKeyWord;
} TOAGetFilterObjIn;

// One filtered object of a page (the entries that ptObjInfo of TOAGetFilterObjOut points at).
typedef struct {
    int64_t s64StartTime, s64EndTime, s64BestTime;
    int32_t al32Rect[4];  // best-picture box in video pixels
    int32_t l32ObjID;
    int32_t l32VehNum;  // vehicle records (56 bytes each) at ptVeh
    void* ptVeh;
    int32_t l32ColorNum;  // 1: pl32Color holds the colour
    int32_t* pl32Color;
    int32_t l32PairNum;  // 1: pl32Pair holds colour and size class
    int32_t* pl32Pair;
    int32_t l32Reserved0;
    int32_t l32DirNo;
    int32_t l32Reserved1;
} TOASynopFilterObjInfo;

typedef struct {
    uint32_t u32StructSize;
    int32_t l32ObjNum;
    void* ptObjInfo;
} TOAGetFilterObjOut;

enum {
    EM_CONDENSER_PLAY_MORE_DENSE_LEVEL = 1,
    EM_CONDENSER_PLAY_MORE_SPARSE_LEVEL = 5,
};

typedef struct {
    uint32_t u32StructSize;
    int32_t l32ErrCode;
    int32_t l32PlayLen;
    int32_t l32Finished;
} TOAStartPlayStatus;
static_assert(sizeof(TOAStartPlayStatus) == 16);

typedef void (*TOAGetSPRetFunc)(TOAStartPlayStatus* ptStatus, void* pvContext);

typedef struct {
    uint32_t u32StructSize;
    int32_t ePlayLevel;
    TOAGetSPRetFunc pfGetSPRetFunc;
    void* pvSPRetContext;
} TOASynopSPIn;

typedef struct {
    uint32_t u32StructSize;
    int32_t l32FrameNum;
} TOASynopIn;

// One object shown in a synopsis frame (the table that ptObjInfo of TOASynopOut points at).
typedef struct {
    int32_t l32X, l32Y, l32Width, l32Height;  // instance box in background pixels
    int64_t s64InstTime, s64StartTime, s64EndTime, s64BestTime;
    int32_t al32VideoRect[4];  // the box in video pixels
    int32_t l32ObjId;
    int32_t l32ItemNum;  // vehicle records at ptItems (56 bytes each)
    void* ptItems;
    int32_t l32HasWord;  // 1: pl32Word holds the colour
    int32_t* pl32Word;
    int32_t l32HasPair;  // 1: pl32Pair holds colour and size class
    int32_t* pl32Pair;
    int32_t l32Reserved0;
    int32_t l32DirNo;
    int32_t l32Reserved1;
} TOASynopObjInfo;

typedef struct {
    uint32_t u32StructSize;
    TImage tSynopImg;
    uint32_t u32Reserved;
    int32_t l32ObjNum;
    void* ptObjInfo;
} TOASynopOut;

typedef struct {
    int64_t s64TimeStamp;  // milliseconds
    TImage tImg;
    uint8_t au8Reserved[8];
} TAlgFrame;

typedef struct {
    uint32_t u32StructSize;
    int32_t l32DirNo;
    int32_t l32ObjID;
} TOASavePicIn;

typedef struct {
    uint32_t u32StructSize;
    TAlgFrame* ptPicFrame;
    int32_t al32ObjRect[4];    // x, y, width, height in the video
    int32_t al32InnerRect[4];  // x, y, width, height inside the picture
} TOASavePicOut;

typedef struct {
    uint32_t u32StructSize;
    int32_t l32DirNo;
} TOASynopGetDirInfoIn;

typedef struct {
    uint32_t u32StructSize;
    TImage* ptBgImg;
    int32_t l32VideoWidth;
    int32_t l32VideoHeight;
    uint8_t au8DirFlags[8];
} TOASynopGetDirInfoOut;

typedef struct {
    uint32_t u32StructSize;
    uint8_t au8Reserved[20];
} TOASynopDebugIn;

typedef struct {
    uint32_t u32StructSize;
    uint8_t au8Reserved[4];
} TOASynopDebugOut;

OASYNOP_API int32_t OASynopOpen(void** ppvOASynopHandle, TOASynopOpenIn* ptOASynopOpenIn);
OASYNOP_API int32_t OASynopFilter(void* pvOASynopHandle, TOAFilterIn* ptOAFilterIn);
OASYNOP_API int32_t OASynopGetFilterObj(void* pvOASynopHandle, TOAGetFilterObjIn* ptIn, TOAGetFilterObjOut* ptOut);
OASYNOP_API int32_t OASynopStartPlay(void* pvOASynopHandle, TOASynopSPIn* ptOASynopSPIn);
OASYNOP_API int32_t OASynopPlay(void* pvOASynopHandle, TOASynopIn* ptOASynopIn, TOASynopOut* ptOASynopOut);
OASYNOP_API int32_t OASynopSavePic(void* pvOASynopHandle, TOASavePicIn* ptIn, TOASavePicOut* ptOut);
OASYNOP_API int32_t OASynopGetInfo(void* pvOASynopHandle, TOASynopGetDirInfoIn* ptIn, TOASynopGetDirInfoOut* ptOut);
OASYNOP_API int32_t OASynopGetVersion(void* pvBuffer, int32_t l32BufLen, int32_t* pl32VerLen);
OASYNOP_API int32_t OASynopGetMemSize(void* pvOASynopHandle, int32_t* pl32SynopMemSize);
OASYNOP_API int32_t OASynopDebug(void* pvOASynopHandle, TOASynopDebugIn* ptIn, TOASynopDebugOut* ptOut);
OASYNOP_API void OASynopReload(void);
OASYNOP_API int32_t OASynopAnalyzeErrCode(void* pvOASynopHandle, void* pvBuffer, int32_t l32BufLen);
OASYNOP_API int32_t OASynopClose(void* pvOASynopHandle);

}  // extern "C"
