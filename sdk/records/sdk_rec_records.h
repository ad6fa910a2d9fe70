/* The records of record searches, their results, tags, playback, backup and download.
 * Packed to one byte; the layout is the interface. */
#ifndef SDK_RECORDS_SDK_REC_RECORDS_H
#define SDK_RECORDS_SDK_REC_RECORDS_H

#include "sdk/records/sdk_records.h"

#ifdef __cplusplus
namespace NORV_RECSDK {
#define RECSDK_ZERO_CTOR(T) T();
#else
#define RECSDK_ZERO_CTOR(T)
#endif

#pragma pack(push, 1)

/* A search over one time range; the device is an argument of the call. */
typedef struct RECSDK_RECORD TSDK_NvrRecordQuery {
    uint8_t byQueryKinds;
    TSDK_NVRTime tStartTime;
    TSDK_NVRTime tEndTime;
    RECSDK_RECORD_METHODS(TSDK_NvrRecordQuery)
} TSDK_NvrRecordQuery;

typedef struct RECSDK_RECORD TSDK_NVRRecordItemInfo {
    uint8_t byDvsId;
    uint8_t byChnId;
    uint8_t byRecType;
    uint8_t byReserved;
    TSDK_NVRTime tStartTime;
    TSDK_NVRTime tEndTime;
    uint32_t dwSize;
    RECSDK_ZERO_CTOR(TSDK_NVRRecordItemInfo)
} TSDK_NVRRecordItemInfo;

typedef struct RECSDK_RECORD TSDK_NVRRecordAlarmInfo {
    uint8_t byDvsId;
    uint8_t byChnId;
    uint8_t byAlarmType;
    uint8_t byReserved;
    TSDK_NVRTime tStartTime;
    TSDK_NVRTime tEndTime;
    RECSDK_ZERO_CTOR(TSDK_NVRRecordAlarmInfo)
} TSDK_NVRRecordAlarmInfo;

/* What a backup on the NVR covers: the target disk, two flags and the range. */
typedef struct RECSDK_RECORD TSDK_NvrRecordBackUp {
    uint8_t byDiskId;
    uint8_t byFlag1;
    uint8_t byFlag2;
    TSDK_NvrRecordQuery tQuery;
    RECSDK_RECORD_METHODS(TSDK_NvrRecordBackUp)
} TSDK_NvrRecordBackUp;

/* A tag: 32 characters of text and a terminating byte. */
typedef struct RECSDK_RECORD TSDK_NVRRecordTag {
    uint8_t byDvsId;
    uint8_t byReserved;
    TSDK_NVRTime tTagTime;
    char achTagName[33];
    RECSDK_RECORD_METHODS(TSDK_NVRRecordTag)
} TSDK_NVRRecordTag;

typedef struct RECSDK_RECORD TNVRRecTagInfo {
    uint8_t byValue0;
    uint8_t byValue1;
    TSDK_NVRTime tTagTime;
    char achTagName[32];
#ifdef __cplusplus
    TNVRRecTagInfo(); /* clears only the tag time */
#endif
} TNVRRecTagInfo;

/* The year and month of the time select the month. */
typedef struct RECSDK_RECORD TSDK_NVRMonthRecordStatusQuery {
    uint8_t byReserved;
    TSDK_NVRTime tMonth;
    RECSDK_RECORD_METHODS(TSDK_NVRMonthRecordStatusQuery)
} TSDK_NVRMonthRecordStatusQuery;

typedef struct RECSDK_RECORD TSDK_NVRRecordPlayback {
    uint8_t byDvsId;
    uint8_t byReserved;
    uint32_t dwRcvIp;
    uint16_t wRcvPort;
    TSDK_NVRTime tStartTime;
    TSDK_NVRTime tEndTime;
    uint8_t byAttr22;
    uint32_t dwAttr23;
    uint32_t dwAttr27;
    uint32_t dwAttr31;
    RECSDK_RECORD_METHODS(TSDK_NVRRecordPlayback)
} TSDK_NVRRecordPlayback;

typedef struct RECSDK_RECORD TSDK_NVRGroupRecordPlaybackItem {
    uint8_t byDvsId;
    uint8_t byChnId;
    uint8_t abyReserved[4];
    uint32_t dwRcvIp;
    uint16_t wRcvPort;
    RECSDK_ZERO_CTOR(TSDK_NVRGroupRecordPlaybackItem)
} TSDK_NVRGroupRecordPlaybackItem;

typedef struct RECSDK_RECORD TSDK_NVRGroupRecordPlayback {
    uint32_t dwAttr0;
    uint8_t byAttr4;
    TSDK_NVRTime tStartTime;
    TSDK_NVRTime tEndTime;
    TSDK_NVRGroupRecordPlaybackItem atItem[4];
    uint32_t dwAttr67;
    uint32_t dwAttr71;
    uint32_t dwAttr75;
    RECSDK_RECORD_METHODS(TSDK_NVRGroupRecordPlayback)
} TSDK_NVRGroupRecordPlayback;

typedef struct RECSDK_RECORD TSDK_NVRRecFileInfo {
    uint8_t abyValue[3];
    uint32_t dwValue3;
    TSDK_NVRTime tStartTime;
    TSDK_NVRTime tEndTime;
    uint32_t dwValue21;
    RECSDK_ZERO_CTOR(TSDK_NVRRecFileInfo)
} TSDK_NVRRecFileInfo;

/* One command for a running playback. */
typedef struct RECSDK_RECORD TSDK_RecordPlaybackControl {
    uint32_t dwStreamIndex;
    uint8_t byCtrlType;
    uint8_t byCtrlParam;
    uint8_t bySpeed;
    uint32_t dwCtrlValue;
    RECSDK_RECORD_METHODS(TSDK_RecordPlaybackControl)
} TSDK_RecordPlaybackControl;

typedef struct RECSDK_RECORD TSDK_NVRPlayProgress {
    uint32_t dwValue0;
    uint32_t dwValue4;
    uint8_t byValue8;
    RECSDK_ZERO_CTOR(TSDK_NVRPlayProgress)
} TSDK_NVRPlayProgress;

typedef struct RECSDK_RECORD TSDK_NVRRecordPlaybackTaskState {
    uint8_t abyValue[4];
    uint32_t dwValue4;
    uint32_t dwValue8;
    RECSDK_ZERO_CTOR(TSDK_NVRRecordPlaybackTaskState)
} TSDK_NVRRecordPlaybackTaskState;

/* The complex-data, download-data and camera command blocks of the newer NVRs: their inner
 * fields are the NVR's, copied as a whole. */
typedef struct RECSDK_RECORD TNVRComplexData {
    uint8_t abyData[84];
} TNVRComplexData;

typedef struct RECSDK_RECORD TNVRDownData {
    uint8_t abyData[15122];
    RECSDK_ZERO_CTOR(TNVRDownData)
} TNVRDownData;

typedef struct RECSDK_RECORD TNVRSendCmdIPCParam {
    uint8_t abyData[515];
    RECSDK_ZERO_CTOR(TNVRSendCmdIPCParam)
} TNVRSendCmdIPCParam;

/* A complex-data query; its keys are bits of wQueryKey. */
typedef struct RECSDK_RECORD TNVRComplexDataQuery {
    uint8_t abyHead[85];
    uint16_t wQueryKey;
    uint8_t abyTail[16];
#ifdef __cplusplus
    enum EOp : int { OP_SET = 0, OP_CLEAR = 1 };  // other values are refused
    enum EQueryKey : int {};
    TNVRComplexDataQuery();
    /* 1 when the key was set (op 0) or cleared (op 1); 0 for a key of 65 or more or another op. */
    int SetQueryKey(EOp op, EQueryKey key);
    int HasQueryKey(EQueryKey key) const;
#endif
} TNVRComplexDataQuery;

/* The package name of a complex-data download. */
typedef struct RECSDK_RECORD TNVRDownComplexData {
    char achPkgName[256];
#ifdef __cplusplus
    TNVRDownComplexData();
    /* Clears the record and takes up to 255 characters of name; 0 for a null name. */
    int SetComplexDataPkgName(const char* name);
    /* Copies the 255 bytes of the name to out; 0 for a null out. */
    int GetComplexDataPkgName(char* out) const;
#endif
} TNVRDownComplexData;

#pragma pack(pop)

enum {
    SDK_TYPE_RECORDPLAYBACK = 19,
    SDK_TYPE_RECORDPLAYBACKCONTROL = 21,
    SDK_TYPE_RECORDQUERY = 24,
    SDK_TYPE_RECORDBACKUP = 30,
    SDK_TYPE_MONTHRECORDQUERY = 31,
    SDK_TYPE_GROUPRECORDPLAYBACK = 32,
    SDK_TYPE_RECORDTAG = 33
};

#ifdef __cplusplus
static_assert(sizeof(TSDK_NvrRecordQuery) == 15, "record query is 15 bytes");
static_assert(sizeof(TSDK_NVRRecordItemInfo) == 22, "record item is 22 bytes");
static_assert(sizeof(TSDK_NVRRecordAlarmInfo) == 18, "alarm item is 18 bytes");
static_assert(sizeof(TSDK_NvrRecordBackUp) == 18, "backup record is 18 bytes");
static_assert(sizeof(TSDK_NVRRecordTag) == 42 && __builtin_offsetof(TSDK_NVRRecordTag, achTagName) == 9, "tag record");
static_assert(sizeof(TNVRRecTagInfo) == 41, "tag of a search result is 41 bytes");
static_assert(sizeof(TSDK_NVRMonthRecordStatusQuery) == 8, "month query is 8 bytes");
static_assert(sizeof(TSDK_NVRRecordPlayback) == 35 && __builtin_offsetof(TSDK_NVRRecordPlayback, byAttr22) == 22,
              "playback record");
static_assert(sizeof(TSDK_NVRGroupRecordPlaybackItem) == 12, "group member is 12 bytes");
static_assert(sizeof(TSDK_NVRGroupRecordPlayback) == 79 &&
                  __builtin_offsetof(TSDK_NVRGroupRecordPlayback, atItem) == 19,
              "group playback record");
static_assert(sizeof(TSDK_NVRRecFileInfo) == 25, "record file information is 25 bytes");
static_assert(sizeof(TSDK_RecordPlaybackControl) == 11, "playback control is 11 bytes");
static_assert(sizeof(TNVRComplexData) == 84 && sizeof(TNVRDownData) == 15122 && sizeof(TNVRSendCmdIPCParam) == 515,
              "complex-data, download-data and command blocks");
static_assert(sizeof(TNVRComplexDataQuery) == 103 && __builtin_offsetof(TNVRComplexDataQuery, wQueryKey) == 85,
              "complex-data query");
static_assert(sizeof(TNVRDownComplexData) == 256, "complex-data package name");
static_assert(sizeof(TSDK_NVRPlayProgress) == 9 && sizeof(TSDK_NVRRecordPlaybackTaskState) == 12, "progress records");
}  // namespace NORV_RECSDK
#endif

#endif
