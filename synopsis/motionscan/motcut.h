// motionscan: the object extraction library libmotionscan.so.
//
// One handle serves one recording task: it is opened with parameters (a record or a
// configuration XML text), given the decoded 4:2:0 frames of the recording one by one, and
// in the end hands out the objects still open and is closed. Every record that crosses the
// interface begins with u32StructSize, checked against sizeof before anything else is read.
// Pointer fields hold native-width pointers; all other fields keep their documented layout.
#pragma once

#include <cstddef>

#include "osbase/osbase.h"

#define MOTCUT_API extern "C" __attribute__((visibility("default")))

// Result codes of the exports.
#define MOTCUT_OK 0u
#define MOTCUT_ERR_PARAM 0x85100002u
#define MOTCUT_ERR_MEMORY 0x85100003u
#define MOTCUT_ERR_PROCESS 0x85100004u

typedef struct tagAlgFrame {
    s64 s64TimeStamp;
    TImage tImg;
} TAlgFrame;

typedef struct tagVSPoint {
    l32 l32X;
    l32 l32Y;
} TVSPoint;

#define MOTCUT_MAX_ROI 10
#define MOTCUT_MAX_ROI_POINTS 64

typedef struct tagVSRoi {
    l32 l32Type;
    l32 l32PointNum;
    TVSPoint atPoint[MOTCUT_MAX_ROI_POINTS];
} TVSRoi;

typedef struct tagOAExtraParam {
    u32 u32StructSize;
    char as8DataDir[150];
    char as8FilePrefix[50];
    l32 l32Width;
    l32 l32Height;
    l32 l32ProcessWidth;
    l32 l32ProcessHeight;
    l32 l32ROINum;
    TVSRoi atROI[MOTCUT_MAX_ROI];
    l32 l32SkipFrameNums;
    l32 l32IsSavePicBuf;
    l32 l32MaxPicBufSize;
    l32 l32MaxPicReportNumPerSecond;
    l32 l32BestImgMinW;
    l32 l32BestImgMinH;
    l32 l32Sensitive;
    u8 au8Reserved[4];
} TOAExtraParam;
static_assert(sizeof(TVSRoi) == 520);
static_assert(sizeof(TOAExtraParam) == 0x1550);
static_assert(offsetof(TOAExtraParam, l32Width) == 0xCC);
static_assert(offsetof(TOAExtraParam, atROI) == 0xE0);
static_assert(offsetof(TOAExtraParam, l32SkipFrameNums) == 0x1530);
static_assert(offsetof(TOAExtraParam, l32Sensitive) == 0x1548);

typedef struct tagMotCutInfo {
    l32 l32BuffSize;
    s8* ps8DetObjs;
} TMotCutInfo;

typedef struct tagOAExtraIn {
    u32 u32StructSize;
    TAlgFrame* ptFrame;
    TMotCutInfo* ptMotCutInfo;
} TOAExtraIn;

// One object report handed to the caller.
typedef struct tagOAObjInfo {
    s64 s64StartTime;
    s64 s64EndTime;
    s64 s64BestTime;
    TAlgFrame* ptBestFrame;  // the caller frame that holds the best picture, or null
    l32 l32BestLeft;
    l32 l32BestTop;
    l32 l32BestWidth;
    l32 l32BestHeight;
    l32 l32ObjID;
    l32 l32Color;
    l32 l32Size;       // 1 small, 2 medium, 4 large
    l32 l32Direction;  // 1 up, 2 down, 4 left, 8 right, 0x10000000 none
    l32 l32Type;       // 1, 2 or 4
    u8 au8Reserved[8];
} TOAObjInfo;

#define MOTCUT_REPORT_MAX 10

typedef struct tagOAExtraOut {
    u32 u32StructSize;
    l32 l32ObjNum;
    TOAObjInfo* ptObjInfo;
    l32 l32UnUsedImgNum;
    TAlgFrame** pptUnUsedImg;
    l32 l32PartDone;
} TOAExtraOut;

typedef struct tagOAExtraRemainsOut {
    u32 u32StructSize;
    TOAExtraOut tExtraOut;
    l32 l32RemainsEnd;
} TOAExtraRemainsOut;

typedef struct tagOAPreProcessIn {
    u32 u32StructSize;
    TAlgFrame* ptFrame;
} TOAPreProcessIn;

typedef struct tagOAPreProcessOut {
    u32 u32StructSize;
    l32 l32BgState;  // 1 settled, 2 still learning, 3 learning limit reached
} TOAPreProcessOut;

// One time slice of a recording, extracted as a task of its own.
typedef struct tagMotCutSplitInfo {
    u32 u32StructSize;
    u32 u32Reserved;
    s64 s64SplitStartTime;
    s64 s64SplitEndTime;  // the next slice starts at this same time
    u32 u32TaskID;
    l32 l32SplitID;     // from 1, counted over the splitter's life
    l32 l32ObjStartID;  // (l32SplitID - 1) * 1048576, at least 1
    u32 u32Reserved2;
} TMotCutSplitInfo;
static_assert(sizeof(TMotCutSplitInfo) == 40);
static_assert(offsetof(TMotCutSplitInfo, u32TaskID) == 0x18);

typedef struct tagMotCutSplitParam {
    u32 u32StructSize;
    l32 l32SplitType;  // > 0
} TMotCutSplitParam;

typedef struct tagMotCutSplitIn {
    u32 u32StructSize;
    u32 u32Reserved;
    s64 s64VideoStartTime;
    s64 s64VideoEndTime;
    u32 u32TaskID;       // not 0
    l32 l32SplitEnable;  // 0 one slice, 1 slices of at most 30 minutes within a day
} TMotCutSplitIn;
static_assert(sizeof(TMotCutSplitIn) == 32);

typedef struct tagMotCutSplitOut {
    u32 u32StructSize;
    l32 l32SplitInfoNum;
    TMotCutSplitInfo* ptSplitInfo;  // owned by the splitter until its next call
} TMotCutSplitOut;

// One extracted slice to combine: its split record and the data directory it was given.
typedef struct tagMotCutCombineItem {
    TMotCutSplitInfo tSplitInfo;
    char as8DataDir[150];
    u8 au8Reserved[2];
} TMotCutCombineItem;
static_assert(sizeof(TMotCutCombineItem) == 192);

typedef struct tagMotCutCombineIn {
    u32 u32StructSize;
    l32 l32SplitInfoNum;
    TMotCutCombineItem* ptSplitInfo;  // in slice order
} TMotCutCombineIn;

typedef struct tagMotCutCombineOut {
    u32 u32StructSize;
} TMotCutCombineOut;

typedef struct tagOAExtraSetParam {
    u32 u32StructSize;
    char as8DataDir[150];
    char as8FilePrefix[50];
    l32* pl32ExtraVer;
    TMotCutSplitInfo* ptSplitInfo;
} TOAExtraSetParam;

typedef struct tagOAExtraGetStatusOut {
    u32 u32StructSize;
    l32 l32ProcFrameNum;
    l32 l32HeldImgNum;
    l32 l32ObjTotalNum;
    l32 l32SaveWidth;
    l32 l32SaveHeight;
    l32 l32ImgWidth;
    l32 l32ImgHeight;
    f32 f32AvgProcTime;  // milliseconds per frame, cut to three decimals
} TOAExtraGetStatusOut;
static_assert(sizeof(TOAExtraGetStatusOut) == 0x24);

typedef u32 (*TMotCutXMLOpenFunc)(void** ppvHandle, const char* pchXml);
typedef u32 (*TMotCutOpenFunc)(void** ppvHandle, const TOAExtraParam* ptParam);
typedef u32 (*TMotCutSetParamFunc)(void* pvHandle, const TOAExtraSetParam* ptParam);
typedef u32 (*TMotCutXMLSetParamFunc)(void* pvHandle, const char* pchXml);
typedef u32 (*TMotCutPreProcessFunc)(void* pvHandle, const TOAPreProcessIn* ptIn, TOAPreProcessOut* ptOut);
typedef u32 (*TMotCutProcessFunc)(void* pvHandle, const TOAExtraIn* ptIn, TOAExtraOut* ptOut);
typedef u32 (*TMotCutGetRemainsRstFunc)(void* pvHandle, TOAExtraRemainsOut* ptOut);
typedef u32 (*TMotCutCloseFunc)(void* pvHandle);
typedef u32 (*TMotCutGenericFunc)(void);

typedef struct tagMotCutFuncPtr {
    u32 u32StructSize;
    TMotCutXMLOpenFunc pfXMLOpen;
    TMotCutOpenFunc pfOpen;
    TMotCutSetParamFunc pfSetParam;
    TMotCutXMLSetParamFunc pfXMLSetParam;
    TMotCutPreProcessFunc pfPreProcess;
    TMotCutProcessFunc pfProcess;
    TMotCutGetRemainsRstFunc pfGetRemainsRst;
    TMotCutCloseFunc pfClose;
    void* pfDebug;
    void* pfGetVersion;
    void* pfSplitXMLOpen;
    void* pfSplitOpen;
    void* pfSplitProcess;
    void* pfSplitClose;
    void* pfCombine;
    u8 au8Reserved[12];
} TMotCutFuncPtr;

MOTCUT_API u32 MotCutOpen(void** ppvHandle, const TOAExtraParam* ptParam);
MOTCUT_API u32 MotCutXMLOpen(void** ppvHandle, const char* pchXml);
MOTCUT_API u32 MotCutSetParam(void* pvHandle, const TOAExtraSetParam* ptParam);
MOTCUT_API u32 MotCutXMLSetParam(void* pvHandle, const char* pchXml);
MOTCUT_API u32 MotCutPreProcess(void* pvHandle, const TOAPreProcessIn* ptIn, TOAPreProcessOut* ptOut);
MOTCUT_API u32 MotCutProcess(void* pvHandle, const TOAExtraIn* ptIn, TOAExtraOut* ptOut);
MOTCUT_API u32 MotCutGetRemainsRst(void* pvHandle, TOAExtraRemainsOut* ptOut);
MOTCUT_API u32 MotCutClose(void* pvHandle);
MOTCUT_API u32 MotCutGetStatus(void* pvHandle, TOAExtraGetStatusOut* ptOut);
MOTCUT_API u32 MotCutGetMemSize(void* ptParam, void* ptOut);
MOTCUT_API u32 MotCutDebug(void* pvHandle, char* pchParam);  // changes the text in place
MOTCUT_API u32 MotCutGetVersion(void* pvBuffer, l32 l32BufLen, l32* pl32Len);
MOTCUT_API u32 MotCutAnalyzeErrCode(void* pvBuffer, l32 l32BufLen, u32 u32Code);
MOTCUT_API u32 MotCutFuncPtr(TMotCutFuncPtr* ptTable);
MOTCUT_API u32 MotCutSplitOpen(void** ppvHandle, const void* ptParam);
MOTCUT_API u32 MotCutSplitXMLOpen(void** ppvHandle, const char* pchXml);
MOTCUT_API u32 MotCutSplitProcess(void* pvHandle, const void* ptIn, void* ptOut);
MOTCUT_API u32 MotCutSplitClose(void* pvHandle);
MOTCUT_API u32 MotCutCombine(const void* ptIn, void* ptOut);
