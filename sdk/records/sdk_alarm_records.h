/* The records of the NVR's service alarm handling (linkage of an alarm kind to devices and
 * time sections, and its name) and of the alarm query with its result page. Packed to one
 * byte; the layout is the interface. Fields named dwAttrN / byAttrN / wAttrN carry the NVR's
 * values at offset N unchanged. */
#ifndef SDK_RECORDS_SDK_ALARM_RECORDS_H
#define SDK_RECORDS_SDK_ALARM_RECORDS_H

#include "sdk/records/sdk_records.h"
#include "sdk/records/sdk_user_records.h"

#ifdef __cplusplus
namespace NORV_RECSDK {
#define RECSDK_CTOR_ALARM(T) T();
#else
#define RECSDK_CTOR_ALARM(T)
#endif

#pragma pack(push, 1)

/* One device linked to an alarm. */
typedef struct RECSDK_RECORD TSDK_NVRServiceAlarmDevice {
    uint8_t byAttr0;
    uint8_t byAttr1;
    uint16_t wAttr2;
    uint8_t byAttr4;
    uint8_t byAttr5;
    uint16_t wAttr6;
    RECSDK_CTOR_ALARM(TSDK_NVRServiceAlarmDevice)
} TSDK_NVRServiceAlarmDevice;

typedef struct RECSDK_RECORD TSDK_NVRServiceAlarmNVR {
    uint16_t wAttr0;
    uint16_t wAttr2;
    RECSDK_CTOR_ALARM(TSDK_NVRServiceAlarmNVR)
} TSDK_NVRServiceAlarmNVR;

/* One time section. */
typedef struct RECSDK_RECORD TSDK_NVRServiceAlarmTime {
    uint8_t abyValue[5];
    RECSDK_CTOR_ALARM(TSDK_NVRServiceAlarmTime)
} TSDK_NVRServiceAlarmTime;

/* One linkage entry: a byte, a word and 128 linked devices (1,024 bytes). */
typedef struct RECSDK_RECORD TSDK_NVRServiceAlarmLinkDetail {
    uint8_t byAttr0;
    uint32_t dwAttr1;
    TSDK_NVRServiceAlarmDevice atDevice[128];
    RECSDK_CTOR_ALARM(TSDK_NVRServiceAlarmLinkDetail)
} TSDK_NVRServiceAlarmLinkDetail;

/* The handling of one service alarm kind: kinds 0 (alarm input) and 3 (motion) use all 28
 * linkage entries (seven groups of four) and the 28 time sections, the other kinds (1
 * shade, 2 video lost) the first entry only. */
typedef struct RECSDK_RECORD TSDK_NVRServiceAlarmSetting {
    uint32_t dwAttr0;
    uint32_t dwAlarmKind;
    uint8_t byAttr8;
    uint8_t byAttr9;
    char achName[32];
    TSDK_NVRServiceAlarmLinkDetail atLink[28];
    TSDK_NVRServiceAlarmTime atTime[28];
    RECSDK_RECORD_METHODS(TSDK_NVRServiceAlarmSetting)
} TSDK_NVRServiceAlarmSetting;

/* An alarm query: mode 0 plain, mode 1 with the conditions at 5 to 23. */
typedef struct RECSDK_RECORD TSDK_TNVRAlarmQuery {
    uint8_t byQueryMode;
    uint32_t dwQueryStart;
    uint16_t wCond5;
    uint8_t byCond7;
    uint8_t byCond8;
    uint32_t dwCond9;
    uint32_t dwCond13;
    uint8_t byCond17;
    uint8_t byCond18;
    uint32_t dwCond19;
    uint32_t dwCond23;
    RECSDK_RECORD_METHODS(TSDK_TNVRAlarmQuery)
} TSDK_TNVRAlarmQuery;

/* One page of an alarm query: the total found, the alarms on this page, at most 20. */
typedef struct RECSDK_RECORD TSDK_NVRAlarmQueryResult {
    uint32_t dwTotal;
    uint32_t dwCount;
    TSDK_NVRAlarmData atAlarm[20];
    RECSDK_CTOR_ALARM(TSDK_NVRAlarmQueryResult)
} TSDK_NVRAlarmQueryResult;

#pragma pack(pop)

enum { SDK_TYPE_ALARMQUERY = 29, SDK_TYPE_SERVICEALARMSETTING = 34 };

#ifdef __cplusplus
static_assert(sizeof(TSDK_NVRServiceAlarmDevice) == 8 && sizeof(TSDK_NVRServiceAlarmNVR) == 4 &&
                  sizeof(TSDK_NVRServiceAlarmTime) == 5 && sizeof(TSDK_NVRServiceAlarmLinkDetail) == 1029,
              "service alarm parts");
static_assert(sizeof(TSDK_NVRServiceAlarmSetting) == 28994 &&
                  __builtin_offsetof(TSDK_NVRServiceAlarmSetting, atLink) == 42 &&
                  __builtin_offsetof(TSDK_NVRServiceAlarmSetting, atTime) == 28854,
              "service alarm setting layout");
static_assert(sizeof(TSDK_TNVRAlarmQuery) == 27 && __builtin_offsetof(TSDK_TNVRAlarmQuery, dwCond23) == 23,
              "alarm query layout");
static_assert(sizeof(TSDK_NVRAlarmQueryResult) == 1328, "alarm query page");
}  // namespace NORV_RECSDK
#endif

#endif
