/* The records with which a caller reads and writes the settings of one front-end device
 * through the NVR, and the resolution sets of a stream. Packed to one byte; the layout is the
 * interface. Fields given only by their place carry the NVR's values unchanged. */
#ifndef SDK_RECORDS_SDK_DEVSET_RECORDS_H
#define SDK_RECORDS_SDK_DEVSET_RECORDS_H

#include "sdk/records/sdk_dev_records.h"

#ifdef __cplusplus
namespace NORV_RECSDK {
#define RECSDK_ZERO_CTOR_SET(T) T();
#else
#define RECSDK_ZERO_CTOR_SET(T)
#endif

#pragma pack(push, 1)

typedef struct RECSDK_RECORD TSDK_DeviceBasicSetting {
    uint8_t byAliasValid;
    uint8_t byExtTextValid;
    uint8_t abyFlag[5]; /* bytes 2 to 6 */
    uint8_t byCamExtValid;
    uint8_t abySetting8[2];
    char achDevName[33];
    uint16_t wSetting43;
    char achText45[65];
    uint8_t abySetting110[2];
    char achExtText[129];
    uint8_t byCamExt;
    char achProtocol[33];
    char achChnAlias[33];
    RECSDK_RECORD_METHODS(TSDK_DeviceBasicSetting)
} TSDK_DeviceBasicSetting;

typedef struct RECSDK_RECORD TSDK_NetPPPoESetting {
    uint8_t byEnable;
    char achUserName[32];
    char achPassword[32];
    uint32_t adwAddr[4];
    uint16_t awValue[3];
    uint8_t byValue;
} TSDK_NetPPPoESetting;

typedef struct RECSDK_RECORD TSDK_DeviceNetSetting {
    uint8_t abyFlag[3];
    uint8_t byValue3;
    uint32_t adwValue4[5]; /* bytes 4 to 23 */
    uint32_t dwValue24;
    uint32_t dwValue28;
    TSDK_NetPPPoESetting tPPPoE;
    RECSDK_RECORD_METHODS(TSDK_DeviceNetSetting)
} TSDK_DeviceNetSetting;

typedef struct RECSDK_RECORD TSDK_DeviceAudioType {
    uint8_t abyValue[10];
} TSDK_DeviceAudioType;

typedef struct RECSDK_RECORD TSDK_DeviceAudioSetting {
    uint8_t abyFlag[5];
    uint8_t abyValue[5];
    TSDK_DeviceAudioType tAudioType;
    RECSDK_RECORD_METHODS(TSDK_DeviceAudioSetting)
} TSDK_DeviceAudioSetting;

typedef struct RECSDK_RECORD TSDK_DeviceSerialPort {
    uint8_t byValue0;
    uint8_t byValue1;
    uint32_t dwValue2;
} TSDK_DeviceSerialPort;

typedef struct RECSDK_RECORD TSDK_DeviceSerialPortSetting {
    uint8_t byPortNum;
    TSDK_DeviceSerialPort atPort[7];
    RECSDK_RECORD_METHODS(TSDK_DeviceSerialPortSetting)
} TSDK_DeviceSerialPortSetting;

typedef struct RECSDK_RECORD TSDK_DeviceDomeSetting {
    uint8_t byFlag;
    uint8_t byCameraNum;
    uint8_t byPortNum;
    TSDK_DeviceCameraInfo atCamera[16];
    RECSDK_RECORD_METHODS(TSDK_DeviceDomeSetting)
} TSDK_DeviceDomeSetting;

typedef struct RECSDK_RECORD TSDK_DeviceCameraParam {
    uint8_t byValue0;
    uint32_t dwValue1;
    uint8_t abyValue5[3];
    uint32_t dwValue8;
    RECSDK_ZERO_CTOR_SET(TSDK_DeviceCameraParam)
} TSDK_DeviceCameraParam;

/* The resolutions a stream supports, one flag bit each (byte 0: automatic, 0 or 1). */
typedef struct RECSDK_RECORD TSDK_DeviceResolution {
    uint8_t abyFlag[7];
#ifdef __cplusplus
    TSDK_DeviceResolution();
#define RECSDK_RESOLUTION(name, at, bit)                                                                     \
    int bSupport##name() const { return (abyFlag[at] >> (bit)) & 1; }                                        \
    void SetSupport##name(int on) {                                                                          \
        abyFlag[at] = on ? (uint8_t)(abyFlag[at] | (1u << (bit))) : (uint8_t)(abyFlag[at] & ~(1u << (bit))); \
    }
    int bSupportAUTO() const { return abyFlag[0]; }
    void SetSupportAUTO(int on) { abyFlag[0] = on ? 1 : 0; }
    // clang-format off
    RECSDK_RESOLUTION(QCIF, 1, 0)
    RECSDK_RESOLUTION(QCIF2, 1, 1)
    RECSDK_RESOLUTION(WQXGA, 1, 2)
    RECSDK_RESOLUTION(SXGA, 1, 3)
    RECSDK_RESOLUTION(SXGA2, 1, 4)
    RECSDK_RESOLUTION(SXGAPLUS, 1, 5)
    RECSDK_RESOLUTION(2K, 1, 6)
    RECSDK_RESOLUTION(QSXGA, 1, 7)
    RECSDK_RESOLUTION(CIF, 2, 0)
    RECSDK_RESOLUTION(CIF2, 2, 1)
    RECSDK_RESOLUTION(CIF3, 2, 2)
    RECSDK_RESOLUTION(CGA, 2, 3)
    RECSDK_RESOLUTION(WQVGA, 2, 4)
    RECSDK_RESOLUTION(WSXGAPLUS, 2, 5)
    RECSDK_RESOLUTION(WUXGA, 2, 6)
    RECSDK_RESOLUTION(SQVGA, 2, 7)
    RECSDK_RESOLUTION(2CIF, 3, 0)
    RECSDK_RESOLUTION(2CIF2, 3, 1)
    RECSDK_RESOLUTION(WQXGA2, 3, 2)
    RECSDK_RESOLUTION(WXGA, 3, 3)
    RECSDK_RESOLUTION(WXGA2, 3, 4)
    RECSDK_RESOLUTION(WXGAPLUS, 3, 5)
    RECSDK_RESOLUTION(WXGAPLUS2, 3, 6)
    RECSDK_RESOLUTION(4CIF, 4, 0)
    RECSDK_RESOLUTION(4CIF2, 4, 1)
    RECSDK_RESOLUTION(NTSC, 4, 2)
    RECSDK_RESOLUTION(PAL, 4, 3)
    RECSDK_RESOLUTION(VGA, 5, 0)
    RECSDK_RESOLUTION(720P2, 5, 1)
    RECSDK_RESOLUTION(1080P2, 5, 2)
    RECSDK_RESOLUTION(WVGA, 5, 3)
    RECSDK_RESOLUTION(WSVGA, 5, 4)
    RECSDK_RESOLUTION(WSVGA2, 5, 5)
    RECSDK_RESOLUTION(QQCIF, 6, 0)
    RECSDK_RESOLUTION(720P, 6, 1)
    RECSDK_RESOLUTION(1080P, 6, 2)
    RECSDK_RESOLUTION(QVGA, 6, 3)
    RECSDK_RESOLUTION(QXGA, 6, 4)
    RECSDK_RESOLUTION(XGA, 6, 5)
    RECSDK_RESOLUTION(SVGA, 6, 6)
    // clang-format on
#undef RECSDK_RESOLUTION
#endif
} TSDK_DeviceResolution;

typedef struct RECSDK_RECORD TSDK_DeviceResolutionAll {
    TSDK_DeviceResolution atResolution[5];
} TSDK_DeviceResolutionAll;

typedef struct RECSDK_RECORD TSDK_DeviceVideoType {
    uint8_t abyValue[5];
} TSDK_DeviceVideoType;

/* One video channel of the video setting. */
typedef struct RECSDK_RECORD TSDK_DeviceInfo {
    uint8_t abyRange[8];
    uint8_t bySetting8;
    uint8_t bySetting9;
    uint16_t wSetting10;
    uint16_t wSetting12;
    uint8_t abySetting14[9];
    uint32_t dwStreamIp; /* an ONVIF device's stream address, 0 when none */
    uint32_t dwStreamPort;
    uint32_t dwSetting31;
    uint8_t bySetting35;
    TSDK_DeviceResolutionAll tResolution;
    uint32_t adwSetting71[3];
} TSDK_DeviceInfo;

typedef struct RECSDK_RECORD TSDK_DeviceVideoSetting {
    uint8_t abyFlag[5];
    uint8_t byChnNum;
    TSDK_DeviceInfo atStream[7];
    RECSDK_RECORD_METHODS(TSDK_DeviceVideoSetting)
} TSDK_DeviceVideoSetting;

typedef struct RECSDK_RECORD TSDK_ResolutionListItem {
    uint16_t wValue0;
    uint16_t wValue2;
    uint16_t wValue4;
    uint32_t dwValue6;
    RECSDK_RECORD_METHODS(TSDK_ResolutionListItem)
} TSDK_ResolutionListItem;

/* The current setting and up to 32 choices; dwCount is the number of choices. */
typedef struct RECSDK_RECORD TSDK_ResolutionList {
    TSDK_ResolutionListItem atItem[33];
    uint32_t dwCount;
    RECSDK_ZERO_CTOR_SET(TSDK_ResolutionList)
} TSDK_ResolutionList;

typedef struct RECSDK_RECORD TSDK_DeviceNat {
    uint8_t abyValue[3];
    uint16_t awValue[6];
    RECSDK_ZERO_CTOR_SET(TSDK_DeviceNat)
} TSDK_DeviceNat;

/* A device's recording mode: its low two bits are significant. */
typedef struct RECSDK_RECORD TSDK_DeviceRecordMode {
    uint8_t byDvsId;
    uint8_t byRecMode;
    RECSDK_RECORD_METHODS(TSDK_DeviceRecordMode)
} TSDK_DeviceRecordMode;

#pragma pack(pop)

enum {
    SDK_TYPE_DEVICERECORDMODE = 14,
    SDK_TYPE_DEVICEBASICSETTING = 39,
    SDK_TYPE_DEVICENETSETTING = 40,
    SDK_TYPE_DEVICEAUDIOSETTING = 41,
    SDK_TYPE_DEVICESERIALPORTSETTING = 42,
    SDK_TYPE_DEVICEDOMESETTING = 43,
    SDK_TYPE_DEVICEVIDEOSETTING = 44,
    SDK_TYPE_RESOLUTIONLISTITEM = 45
};

#ifdef __cplusplus
static_assert(sizeof(TSDK_DeviceBasicSetting) == 308 &&
                  __builtin_offsetof(TSDK_DeviceBasicSetting, achExtText) == 112 &&
                  __builtin_offsetof(TSDK_DeviceBasicSetting, achChnAlias) == 275,
              "basic setting layout");
static_assert(sizeof(TSDK_NetPPPoESetting) == 88 && sizeof(TSDK_DeviceNetSetting) == 120, "net setting layout");
static_assert(sizeof(TSDK_DeviceAudioSetting) == 20, "audio setting is 20 bytes");
static_assert(sizeof(TSDK_DeviceSerialPortSetting) == 43, "serial port setting is 43 bytes");
static_assert(sizeof(TSDK_DeviceDomeSetting) == 579, "dome setting is 579 bytes");
static_assert(sizeof(TSDK_DeviceCameraParam) == 12 && sizeof(TSDK_DeviceNat) == 15, "small device records");
static_assert(sizeof(TSDK_DeviceResolutionAll) == 35 && sizeof(TSDK_DeviceInfo) == 83 &&
                  __builtin_offsetof(TSDK_DeviceInfo, tResolution) == 36,
              "video channel entry layout");
static_assert(sizeof(TSDK_DeviceVideoSetting) == 587, "video setting is 587 bytes");
static_assert(sizeof(TSDK_ResolutionListItem) == 10 && sizeof(TSDK_ResolutionList) == 334, "resolution list");
}  // namespace NORV_RECSDK
#endif

#endif
