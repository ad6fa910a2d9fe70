/* The records of NVR settings kept as numbered configuration items: platform access,
 * GB/T 28181 access and its encoder channels, e-mail servers. Packed to one byte; the
 * layout is the interface. */
#ifndef SDK_RECORDS_SDK_CFG_RECORDS_H
#define SDK_RECORDS_SDK_CFG_RECORDS_H

#include "sdk/records/sdk_records.h"

#ifdef __cplusplus
namespace NORV_RECSDK {
#define RECSDK_CTOR_CFG(T) T();
#else
#define RECSDK_CTOR_CFG(T)
#endif

#pragma pack(push, 1)

typedef struct RECSDK_RECORD TSDK_NVRPlatformSetting {
    uint8_t abyValue[6];
    uint16_t wValue6;
    uint16_t wValue8;
    uint32_t dwValue10;
    uint32_t dwValue14;
    char achText18[256];
    char achText274[32];
    char achText306[32];
    RECSDK_RECORD_METHODS(TSDK_NVRPlatformSetting)
} TSDK_NVRPlatformSetting;

/* The GB/T 28181 configuration, in the layout of the NVR's item. */
typedef struct RECSDK_RECORD TSDK_NVRGbCfg {
    char achText0[16];
    uint16_t wValue16;
    char achText18[16];
    uint16_t wValue34;
    char achText36[257];
    uint16_t wValue293;
    uint16_t wValue295;
    char achText297[65];
    char achText362[129];
    uint32_t dwValue491;
    char achText495[21];
    uint8_t byValue516;
    uint16_t wValue517;
    uint32_t adwValue519[4];
    char achText535[21];
    uint8_t byValue556;
    uint16_t wValue557;
    uint32_t adwValue559[4];
    char achText575[257];
    char achText832[257];
    uint32_t adwValue1089[4];
    RECSDK_CTOR_CFG(TSDK_NVRGbCfg)
} TSDK_NVRGbCfg;

typedef struct RECSDK_RECORD TSDK_NVRGbEncCfg {
    char achGbId[21];
    uint8_t byValue21;
    uint16_t wValue22;
    uint32_t adwValue24[4];
    RECSDK_CTOR_CFG(TSDK_NVRGbEncCfg)
} TSDK_NVRGbEncCfg;

typedef struct RECSDK_RECORD TSDK_EMailInfo {
    char achText0[128];
    char achText128[128];
    char achText256[128];
    uint16_t wValue384;
    uint32_t dwValue386;
    uint32_t dwValue390;
    uint32_t dwValue394;
    RECSDK_CTOR_CFG(TSDK_EMailInfo)
} TSDK_EMailInfo;

typedef struct RECSDK_RECORD TSDK_EMailServer {
    TSDK_EMailInfo atMail[9];
    RECSDK_RECORD_METHODS(TSDK_EMailServer)
} TSDK_EMailServer;

/* One serial port: bytes 0 and 1, a word at 2, bytes 6 to 9 as the NVR keeps them; byte 10
 * says whether the port exists, byte 11 the serial mode. */
typedef struct RECSDK_RECORD TSDK_NVRSerialPort {
    uint8_t abyValue0[2];
    uint32_t dwValue2;
    uint8_t abyValue6[4];
    uint8_t byPresent;
    uint8_t byMode;
    RECSDK_RECORD_METHODS(TSDK_NVRSerialPort)
} TSDK_NVRSerialPort;

/* The NVR's clock; the word at 7 is not sent. */
typedef struct RECSDK_RECORD TSDK_NVRSystemTime {
    TSDK_NVRTime tTime;
    uint32_t dwValue7;
    RECSDK_RECORD_METHODS(TSDK_NVRSystemTime)
} TSDK_NVRSystemTime;

#pragma pack(pop)

enum { SDK_TYPE_PLATFORMSETTING = 15, SDK_TYPE_SERIALPORT = 47, SDK_TYPE_SYSTEMTIME = 48, SDK_TYPE_EMAILSERVER = 53 };

#ifdef __cplusplus
static_assert(sizeof(TSDK_NVRPlatformSetting) == 338 && __builtin_offsetof(TSDK_NVRPlatformSetting, achText306) == 306,
              "platform setting layout");
static_assert(sizeof(TSDK_NVRGbCfg) == 1105 && __builtin_offsetof(TSDK_NVRGbCfg, achText495) == 495 &&
                  __builtin_offsetof(TSDK_NVRGbCfg, achText832) == 832,
              "GB configuration layout");
static_assert(sizeof(TSDK_NVRGbEncCfg) == 40, "GB encoder channel is 40 bytes");
static_assert(sizeof(TSDK_NVRSerialPort) == 12, "serial port record is 12 bytes");
static_assert(sizeof(TSDK_NVRSystemTime) == 11, "system time record is 11 bytes");
static_assert(sizeof(TSDK_EMailInfo) == 398 && sizeof(TSDK_EMailServer) == 3582, "e-mail records");
}  // namespace NORV_RECSDK
#endif

#endif
