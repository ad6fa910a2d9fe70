/* The records of the start-up, login, version and status calls and the small value records
 * that others embed. Packed to one byte: the byte layout is the interface (the payload of a
 * serialised frame and what the calls copy into the caller's memory). A field that holds a
 * callback lies at native width. */
#ifndef SDK_RECORDS_SDK_RECORDS_H
#define SDK_RECORDS_SDK_RECORDS_H

#include <stdint.h>

#ifdef __cplusplus
#define RECSDK_RECORD __attribute__((visibility("default")))
/* Constructors zero the record; both SerializeParam forms frame it with its type id. */
#define RECSDK_RECORD_METHODS(T)        \
    T();                                \
    const char* SerializeParam() const; \
    static const char* SerializeParam(const T* record);
namespace NORV_RECSDK {
#else
#define RECSDK_RECORD
#define RECSDK_RECORD_METHODS(T)
#endif

#pragma pack(push, 1)

typedef struct RECSDK_RECORD TSDK_CallBackInfo {
    int32_t nNvrId;
    int32_t nDeviceId;
    int32_t nChannel;
    int32_t nErrorCode;
    int32_t nMsgCode;
    int32_t nReserved1;
    int32_t nReserved2;
#ifdef __cplusplus
    TSDK_CallBackInfo();
#endif
} TSDK_CallBackInfo;

/* The user callback: information, result word 1, result word 2, the caller's context. */
/* The result words may carry the address of a record, so they are of native width. */
typedef void (*NET_NVR_MsgCallBack)(TSDK_CallBackInfo* info, intptr_t word1, intptr_t word2, uintptr_t ctx);

typedef struct RECSDK_RECORD TSDK_Init {
    NET_NVR_MsgCallBack pfnMsgCallBack;
    RECSDK_RECORD_METHODS(TSDK_Init)
} TSDK_Init;

typedef struct RECSDK_RECORD TSDK_NVRLogin {
    uint32_t dwIp;
    uint16_t wPort;
    char achUserName[33];
    char achPassword[32];
    uint8_t byUseDomain;
    char achDomain[250];
    uint8_t byReserved1;
    uint32_t dwReserved2;
    uint16_t wReserved3;
    char achReserved4[32];
    char achReserved5[32];
    RECSDK_RECORD_METHODS(TSDK_NVRLogin)
} TSDK_NVRLogin;

typedef struct RECSDK_RECORD TSDK_NVRTime {
    uint16_t wYear;
    uint8_t byMonth;
    uint8_t byDay;
    uint8_t byHour;
    uint8_t byMinute;
    uint8_t bySecond;
    RECSDK_RECORD_METHODS(TSDK_NVRTime)
} TSDK_NVRTime;

typedef struct RECSDK_RECORD TSDK_Point {
    uint32_t x;
    uint32_t y;
#ifdef __cplusplus
    TSDK_Point();
    TSDK_Point(uint32_t px, uint32_t py);
#endif
} TSDK_Point;

typedef struct RECSDK_RECORD TSDK_Rect {
    uint32_t left;
    uint32_t top;
    uint32_t right;
    uint32_t bottom;
#ifdef __cplusplus
    TSDK_Rect();
    uint32_t width() const;
    uint32_t height() const;
    TSDK_Point CenterPoint() const;
#endif
} TSDK_Rect;

typedef struct RECSDK_RECORD TSDK_NVRVersion {
    char achVersionText1[16];
    uint32_t dwVersionValue1;
    uint32_t dwDeviceType;
    char achVersionText2[16];
    uint32_t dwVersionValue2;
    char achVersionText3[8];
    char achVersionText4[16];
    char achModelName[64];
#ifdef __cplusplus
    TSDK_NVRVersion();
#endif
} TSDK_NVRVersion;

typedef struct RECSDK_RECORD TSDK_NvrSystemInfo {
    uint8_t abyValue[6];
    uint32_t adwValue[9];
#ifdef __cplusplus
    TSDK_NvrSystemInfo();
#endif
} TSDK_NvrSystemInfo;

typedef struct RECSDK_RECORD TSDK_NVRStatus {
    uint32_t adwStatus[4];
    char achModelName[64];
    TSDK_NvrSystemInfo tSystemInfo;
    RECSDK_RECORD_METHODS(TSDK_NVRStatus)
} TSDK_NVRStatus;

typedef struct RECSDK_RECORD TSDK_NvrRecoverList {
    uint8_t abySwitch[8];
    RECSDK_RECORD_METHODS(TSDK_NvrRecoverList)
} TSDK_NvrRecoverList;

/* A network test that the NVR runs towards an address. */
typedef struct RECSDK_RECORD TSDK_NvrPing {
    uint32_t dwStart; /* non-zero starts a test, zero stops it */
    uint32_t dwPingIp;
    uint32_t dwOptions;
    uint32_t dwTimeOutSec;
    uint8_t byPingTimes;
    RECSDK_RECORD_METHODS(TSDK_NvrPing)
#ifdef __cplusplus
    uint32_t GetPingIp() const { return dwPingIp; }
    void SetPingIp(uint32_t ip) { dwPingIp = ip; }
    uint32_t GetOptions() const { return dwOptions; }
    void SetOptions(uint32_t options) { dwOptions = options; }
    uint32_t GetTimeOutSec() const { return dwTimeOutSec; }
    void SetTimeOutSec(uint32_t seconds) { dwTimeOutSec = seconds; }
    uint8_t GetDectimes() const { return byPingTimes; }
    void SetPingTimes(uint8_t times) { byPingTimes = times; }
#endif
} TSDK_NvrPing;

typedef struct RECSDK_RECORD TSDK_NvrPingResult {
    uint32_t adwValue[6];
} TSDK_NvrPingResult;

#pragma pack(pop)

/* Type ids of the serialised records. */
enum {
    SDK_TYPE_INIT = 1,
    SDK_TYPE_NVRLOGIN = 2,
    SDK_TYPE_NVRSTATUS = 9,
    SDK_TYPE_NVRPING = 10,
    SDK_TYPE_NVRRECOVERLIST = 13,
    SDK_TYPE_NVRTIME = 23
};

#ifdef __cplusplus
static_assert(sizeof(TSDK_CallBackInfo) == 28, "callback information is 28 bytes");
static_assert(sizeof(TSDK_Init) == sizeof(void*), "the start-up record holds one callback");
static_assert(sizeof(TSDK_NVRLogin) == 393, "login record is 393 bytes");
static_assert(__builtin_offsetof(TSDK_NVRLogin, achDomain) == 72, "login record layout");
static_assert(__builtin_offsetof(TSDK_NVRLogin, achReserved5) == 361, "login record layout");
static_assert(sizeof(TSDK_NVRTime) == 7, "time record is 7 bytes");
static_assert(sizeof(TSDK_Rect) == 16, "rectangle is 16 bytes");
static_assert(sizeof(TSDK_NVRVersion) == 132, "version record is 132 bytes");
static_assert(__builtin_offsetof(TSDK_NVRVersion, achModelName) == 68, "version record layout");
static_assert(sizeof(TSDK_NvrSystemInfo) == 42, "system information is 42 bytes");
static_assert(sizeof(TSDK_NVRStatus) == 122, "status record is 122 bytes");
static_assert(sizeof(TSDK_NvrRecoverList) == 8, "recover list is 8 bytes");
static_assert(sizeof(TSDK_NvrPing) == 17 && sizeof(TSDK_NvrPingResult) == 24, "network test records");
}  // namespace NORV_RECSDK
#endif

#endif
