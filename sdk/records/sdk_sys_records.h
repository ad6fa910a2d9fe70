/* The records of the NVR's own system settings: basic settings, network ports, NAT,
 * timed recording with snapshot settings, and user-defined data. Packed to one byte; the
 * layout is the interface. */
#ifndef SDK_RECORDS_SDK_SYS_RECORDS_H
#define SDK_RECORDS_SDK_SYS_RECORDS_H

#include "sdk/records/sdk_devset_records.h"
#include "sdk/records/sdk_records.h"

#ifdef __cplusplus
namespace NORV_RECSDK {
#define RECSDK_CTOR_SYS(T) T();
#else
#define RECSDK_CTOR_SYS(T)
#endif

#pragma pack(push, 1)

typedef struct RECSDK_RECORD TSDK_NVRBasicSetting {
    uint8_t byValue0;
    char achNvrName[33];
    uint8_t abyValue34[6];
    uint32_t dwValue40;
    uint8_t byValue44;
    uint8_t byValue45;
    RECSDK_RECORD_METHODS(TSDK_NVRBasicSetting)
} TSDK_NVRBasicSetting;

/* The address block of one network port. */
typedef struct RECSDK_RECORD TSDK_NetPortAddress {
    uint32_t adwValue[4];
    uint16_t wValue16;
    uint8_t byValue18;
    uint8_t byValue19;
    RECSDK_CTOR_SYS(TSDK_NetPortAddress)
} TSDK_NetPortAddress;

typedef struct RECSDK_RECORD TSDK_NVRNetPortSpeed {
    uint8_t abyValue[2];
    uint32_t dwValue2;
    RECSDK_CTOR_SYS(TSDK_NVRNetPortSpeed)
} TSDK_NVRNetPortSpeed;

typedef struct RECSDK_RECORD TSDK_NVRNetSetting {
    uint8_t byValue0;
    uint16_t wValue1;
    uint8_t byValue3;
    TSDK_NetPortAddress atPortAddr[9];
    TSDK_NVRNetPortSpeed atPortSpeed[3];
    uint32_t dwValue202;
    uint32_t dwValue206;
    uint32_t dwValue210;
    uint16_t wValue214;
    uint32_t dwValue216;
    uint16_t wValue220;
    uint16_t wValue222;
    uint16_t wValue224;
    uint8_t byValue226;
    uint8_t byValue227;
    uint32_t dwValue228;
    uint8_t byValue232;
    RECSDK_RECORD_METHODS(TSDK_NVRNetSetting)
} TSDK_NVRNetSetting;

typedef struct RECSDK_RECORD TSDK_NVRNat {
    uint8_t byValue0;
    uint16_t awValue1[4];
    uint8_t byValue9;
    uint16_t awValue10[6];
    RECSDK_CTOR_SYS(TSDK_NVRNat)
} TSDK_NVRNat;

/* The NVR's NAT settings and one port mapping per device number. */
typedef struct RECSDK_RECORD TSDK_NVRNatSetting {
    TSDK_NVRNat tNvrNat;
    TSDK_DeviceNat atDevNat[128];
    RECSDK_RECORD_METHODS(TSDK_NVRNatSetting)
} TSDK_NVRNatSetting;

typedef struct RECSDK_RECORD TSDK_NVRRecordScheduleTime {
    uint8_t abyValue[5];
    RECSDK_CTOR_SYS(TSDK_NVRRecordScheduleTime)
} TSDK_NVRRecordScheduleTime;

typedef struct RECSDK_RECORD TSDK_NVRTimingRecordSetting {
    uint8_t byValue0;
    uint8_t byValue1;
    TSDK_NVRRecordScheduleTime atSchedule[28];
    RECSDK_CTOR_SYS(TSDK_NVRTimingRecordSetting)
} TSDK_NVRTimingRecordSetting;

typedef struct RECSDK_RECORD TSDK_NVRRecordOverlayStrategy {
    uint16_t wValue0;
    uint32_t dwValue2;
    uint8_t byValue6;
    RECSDK_CTOR_SYS(TSDK_NVRRecordOverlayStrategy)
} TSDK_NVRRecordOverlayStrategy;

typedef struct RECSDK_RECORD TSDK_NVRGrabSetting {
    uint32_t dwValue0;
    uint32_t dwValue4;
    uint16_t wValue8;
    uint16_t wValue10;
    RECSDK_CTOR_SYS(TSDK_NVRGrabSetting)
} TSDK_NVRGrabSetting;

/* Timed recording of 128 channels, the overlay strategy and the snapshot settings. */
typedef struct RECSDK_RECORD TSDK_NVRRecordGrabSetting {
    TSDK_NVRTimingRecordSetting atTiming[128];
    TSDK_NVRRecordOverlayStrategy tOverlay;
    TSDK_NVRGrabSetting tGrab;
    RECSDK_RECORD_METHODS(TSDK_NVRRecordGrabSetting)
} TSDK_NVRRecordGrabSetting;

/* A block of data the NVR stores by name; it travels unchanged. */
typedef struct RECSDK_RECORD TSDK_NVRUserDefineData {
    uint16_t wValue0;
    char achName[33];
    char achContent[256];
    RECSDK_RECORD_METHODS(TSDK_NVRUserDefineData)
} TSDK_NVRUserDefineData;

#pragma pack(pop)

enum {
    SDK_TYPE_NVRNETSETTING = 37,
    SDK_TYPE_NVRNATSETTING = 38,
    SDK_TYPE_NVRBASICSETTING = 46,
    SDK_TYPE_NVRRECORDGRABSETTING = 49,
    SDK_TYPE_NVRUSERDEFINEDATA = 50
};

#ifdef __cplusplus
static_assert(sizeof(TSDK_NVRBasicSetting) == 46 && __builtin_offsetof(TSDK_NVRBasicSetting, dwValue40) == 40,
              "basic setting layout");
static_assert(sizeof(TSDK_NetPortAddress) == 20 && sizeof(TSDK_NVRNetPortSpeed) == 6, "port records");
static_assert(sizeof(TSDK_NVRNetSetting) == 233 && __builtin_offsetof(TSDK_NVRNetSetting, atPortSpeed) == 184 &&
                  __builtin_offsetof(TSDK_NVRNetSetting, dwValue228) == 228,
              "network setting layout");
static_assert(sizeof(TSDK_NVRNat) == 22 && sizeof(TSDK_NVRNatSetting) == 1942, "NAT records");
static_assert(sizeof(TSDK_NVRTimingRecordSetting) == 142 && sizeof(TSDK_NVRRecordOverlayStrategy) == 7 &&
                  sizeof(TSDK_NVRGrabSetting) == 12,
              "recording records");
static_assert(sizeof(TSDK_NVRRecordGrabSetting) == 18195 &&
                  __builtin_offsetof(TSDK_NVRRecordGrabSetting, tOverlay) == 18176 &&
                  __builtin_offsetof(TSDK_NVRRecordGrabSetting, tGrab) == 18183,
              "record and grab layout");
static_assert(sizeof(TSDK_NVRUserDefineData) == 291 && __builtin_offsetof(TSDK_NVRUserDefineData, achContent) == 35,
              "user-defined data layout");
}  // namespace NORV_RECSDK
#endif

#endif
