/* The records of NVR user accounts and their privileges, of the NVR's log, of one NVR alarm
 * and of a statistics event. Packed to one byte; the layout is the interface. */
#ifndef SDK_RECORDS_SDK_USER_RECORDS_H
#define SDK_RECORDS_SDK_USER_RECORDS_H

#include "sdk/records/sdk_records.h"

#ifdef __cplusplus
namespace NORV_RECSDK {
#define RECSDK_CTOR_USER(T) T();
#else
#define RECSDK_CTOR_USER(T)
#endif

#pragma pack(push, 1)

/* One device's privileges: bit 0 PTZ, bit 1 live view, bit 2 playback. */
typedef struct RECSDK_RECORD TSDK_NvrDevicePri {
    uint8_t byDvsId;
    uint8_t byChnId;
    uint16_t wPri;
#ifdef __cplusplus
    int HasPriPtz() const;
    void SetPriPtz(int on);
    int HasPriMonitor() const;
    void SetPriMonitor(int on);
    int HasPriPlayer() const;
    void SetPriPlayer(int on);
    uint8_t GetDvsId() const { return byDvsId; }
    void SetDvsId(uint8_t id) { byDvsId = id; }
    uint8_t GetChnId() const { return byChnId; }
    void SetChnId(uint8_t id) { byChnId = id; }
#endif
} TSDK_NvrDevicePri;

typedef struct RECSDK_RECORD TSDK_NvrUserPri {
    uint16_t wPri;
    TSDK_NvrDevicePri atDevPri[128];
#ifdef __cplusplus
    /* Bit 0 recording and snapshot, 1 device, 2 alarm, 3 TV wall, 4 configuration, 5 user and
     * 6 log management. */
    int HasPriRecSnap() const;
    void SetPriRecSnap(int on);
    int HasPriDevMgr() const;
    void SetPriDevMgr(int on);
    int HasPriAlarmMgr() const;
    void SetPriAlarmMgr(int on);
    int HasPriTvWall() const;
    void SetPriTvWall(int on);
    int HasPriCfgMgr() const;
    void SetPriCfgMgr(int on);
    int HasPriUserMgr() const;
    void SetPriUserMgr(int on);
    int HasPriLogMgr() const;
    void SetPriLogMgr(int on);
#endif
} TSDK_NvrUserPri;

/* One account. The login password of a listed account is never filled in. */
typedef struct RECSDK_RECORD TSDK_NvrUserInfo {
    uint8_t byUserId;
    char achUserName[33];
    char achLoginPwd[33];
    uint32_t dwIpRestrict; /* 0xFFFFFFFF by default */
    char achAllowedIp[33];
    TSDK_NvrUserPri tUserPri;
    uint8_t byUserType; /* 2 by default */
    uint8_t byUserOnline;
    uint8_t byIsStoped;
    uint32_t dwValidTime;
    RECSDK_RECORD_METHODS(TSDK_NvrUserInfo)
#ifdef __cplusplus
    /* Name and password move as 32-byte blocks (the caller's buffer holds 32 bytes); the
     * field's last byte stays. A null pointer does nothing. */
    void SetUserName(const char* name);
    void GetUserName(char* out) const;
    int IsUserNameIdentical(const char* name) const;
    void SetLoginPwd(const char* pwd);
    void GetLoginPwd(char* out) const;
    int IsLoginPwdIdentical(const char* pwd) const;
    void SetIpRestrict(uint8_t value);
    uint8_t GetIpRestrict() const;
    void SetAllowedIp(const char* ip);
    const char* GetAllowedIp() const { return achAllowedIp; }
    void SetUserPri(TSDK_NvrUserPri pri);
    const TSDK_NvrUserPri* GetUserPri() const { return &tUserPri; }
    uint8_t GetUserId() const { return byUserId; }
    void SetUserId(uint8_t id) { byUserId = id; }
    uint8_t GetUserType() const { return byUserType; }
    void SetUserType(uint8_t type) { byUserType = type; }
    uint8_t GetUserOnline() const { return byUserOnline; }
    void SetUserOnline(uint8_t online) { byUserOnline = online; }
    uint8_t GetIsStoped() const { return byIsStoped; }
    void SetIsStoped(uint8_t stopped) { byIsStoped = stopped; }
    uint32_t GetValidTime() const { return dwValidTime; }
    void SetValidTime(uint32_t t) { dwValidTime = t; }
#endif
} TSDK_NvrUserInfo;

/* A log query: time range, selection flags (bit 0 by time, 1 by type, 2 by user, 3 ascending,
 * 4 by platform user), the first entry and the number wanted, the language of the texts. */
typedef struct RECSDK_RECORD TSDK_NvrLogQuery {
    TSDK_NVRTime tStartTime;
    TSDK_NVRTime tEndTime;
    uint8_t byQueryFlag;
    uint8_t byLogType;
    uint8_t byUserId;
    char achUserName[33];
    uint32_t dwQueryIndex;
    uint32_t dwQueryCount;
    uint8_t byLogLangType;
    RECSDK_RECORD_METHODS(TSDK_NvrLogQuery)
#ifdef __cplusplus
    int IsQuerybyTime() const;
    void SetQuerybyTime(int on);
    int IsQuerybyLogType() const;
    void SetQuerybyLogType(int on);
    int IsQuerybyUser() const;
    void SetQuerybyUser(int on);
    int IsQueryOrderbyAsc() const;
    void SetQueryOrderbyAsc(int on);
    int IsQuerybyPlatFormUser() const;
    void SetQuerybyPlatFormUser(int on);
    uint8_t GetQueryFlag() const { return byQueryFlag; }
    void SetQueryFlag(uint8_t flag) { byQueryFlag = flag; }
    void SetUserName(const char* name);
    const char* GetUserName() const { return achUserName; }
    uint8_t GetLogType() const { return byLogType; }
    void SetLogyType(uint8_t type) { byLogType = type; }
    uint8_t GetUserId() const { return byUserId; }
    void SetUserId(uint8_t id) { byUserId = id; }
    uint32_t GetQueryIndex() const { return dwQueryIndex; }
    void SetQueryIndex(uint32_t index) { dwQueryIndex = index; }
    uint32_t GetQueryCount() const { return dwQueryCount; }
    void SetQueryCount(uint32_t count) { dwQueryCount = count; }
    uint8_t GetLogLangType() const { return byLogLangType; }
    void SetLogLangType(uint8_t lang) { byLogLangType = lang; }
#endif
} TSDK_NvrLogQuery;

typedef struct RECSDK_RECORD TSDK_NvrLogDetail {
    uint32_t dwLogIndex;
    uint8_t byUserId;
    uint8_t byLogLevel;
    uint8_t byLogType;
    uint32_t dwLogTime;
    char achLogContent[256];
    char achUserName[33];
    RECSDK_CTOR_USER(TSDK_NvrLogDetail)
#ifdef __cplusplus
    void SetLogContent(const char* text);
    const char* GetLogContent() const { return achLogContent; }
    void SetUserName(const char* name);
    void GetUserName(char* out) const;
    uint32_t GetLogIndex() const { return dwLogIndex; }
    void SetLogIndex(uint32_t index) { dwLogIndex = index; }
    uint8_t GetUserId() const { return byUserId; }
    void SetUserId(uint8_t id) { byUserId = id; }
    uint8_t GetLogLevel() const { return byLogLevel; }
    void SetLogLevel(uint8_t level) { byLogLevel = level; }
    uint8_t GetLogType() const { return byLogType; }
    void SetLogType(uint8_t type) { byLogType = type; }
    uint32_t GetLogTime() const { return dwLogTime; }
    void SetLogTime(uint32_t t) { dwLogTime = t; }
#endif
} TSDK_NvrLogDetail;

/* A log page: its entries, the number of pages, the total (each 0xFFFFFFFF by default). */
typedef struct RECSDK_RECORD TSDK_NvrLogStatistic {
    uint32_t dwPageCount;
    uint32_t dwPages;
    uint32_t dwTotal;
    RECSDK_CTOR_USER(TSDK_NvrLogStatistic)
} TSDK_NvrLogStatistic;

/* One alarm: end flag, type, origin device and detail, start and end (seconds, UTC). */
typedef struct RECSDK_RECORD TSDK_NVRAlarmData {
    uint8_t byAlarmEnd;
    uint8_t byAttr1;
    uint32_t dwAlarmType;
    uint32_t dwAttr6;
    uint8_t byAlarmOrigin;
    uint8_t byOriginDetail;
    uint8_t byAttr12;
    uint32_t dwStartTime;
    uint32_t dwEndTime;
    uint32_t dwAttr21;
    uint32_t dwAttr25;
    uint32_t dwAttr29;
    char achText[33];
    RECSDK_CTOR_USER(TSDK_NVRAlarmData)
} TSDK_NVRAlarmData;

/* The NVR's alarm inputs 1 to 18: bit n - 1 for input n. */
typedef struct RECSDK_RECORD TSDK_NVRAlarmInput {
    uint32_t dwAlarmMask;
#ifdef __cplusplus
    TSDK_NVRAlarmInput() : dwAlarmMask(0) {}
    void SetAlarm(int input, bool on) {
        if (input < 1 || input > 18) return;
        const uint32_t bit = 1u << (input - 1);
        dwAlarmMask = on ? (dwAlarmMask | bit) : (dwAlarmMask & ~bit);
    }
    bool GetAlarm(int input) const { return input >= 1 && input <= 18 && ((dwAlarmMask >> (input - 1)) & 1) != 0; }
#endif
} TSDK_NVRAlarmInput;

/* One of the NVR's nine system alarm settings; the limit is used by alarm type 11 only. */
typedef struct RECSDK_RECORD TSDK_NVRSystemAlarmSetting {
    uint32_t dwAlarmType;
    uint32_t dwValue;
    uint16_t wValue;
    uint32_t dwLimit;
    RECSDK_CTOR_USER(TSDK_NVRSystemAlarmSetting)
} TSDK_NVRSystemAlarmSetting;

/* A statistics event: its number and the picture's network path. */
typedef struct RECSDK_RECORD TSDK_TrackeNtyInfo {
    uint32_t dwNumber;
    char achPath[260];
    RECSDK_CTOR_USER(TSDK_TrackeNtyInfo)
} TSDK_TrackeNtyInfo;

#pragma pack(pop)

enum { SDK_TYPE_NVRLOGQUERY = 11, SDK_TYPE_NVRUSERINFO = 18 };

#ifdef __cplusplus
static_assert(sizeof(TSDK_NVRSystemAlarmSetting) == 14, "system alarm setting is 14 bytes");
static_assert(sizeof(TSDK_NvrUserPri) == 514, "user privileges are 514 bytes");
static_assert(sizeof(TSDK_NvrUserInfo) == 625 && __builtin_offsetof(TSDK_NvrUserInfo, tUserPri) == 104 &&
                  __builtin_offsetof(TSDK_NvrUserInfo, dwValidTime) == 621,
              "user record layout");
static_assert(sizeof(TSDK_NVRAlarmData) == 66 && __builtin_offsetof(TSDK_NVRAlarmData, dwAttr25) == 25,
              "alarm record layout");
static_assert(sizeof(TSDK_NvrLogQuery) == 59 && __builtin_offsetof(TSDK_NvrLogQuery, dwQueryIndex) == 50, "log query");
static_assert(sizeof(TSDK_NvrLogDetail) == 300 && __builtin_offsetof(TSDK_NvrLogDetail, achUserName) == 267,
              "log entry");
static_assert(sizeof(TSDK_NvrLogStatistic) == 12, "log page counts");
static_assert(sizeof(TSDK_TrackeNtyInfo) == 264, "statistics event is 264 bytes");
}  // namespace NORV_RECSDK
#endif

#endif
