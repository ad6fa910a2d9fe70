/* The records that name and describe the front-end devices behind an NVR and their
 * channels. Packed to one byte; the layout is the interface. */
#ifndef SDK_RECORDS_SDK_DEV_RECORDS_H
#define SDK_RECORDS_SDK_DEV_RECORDS_H

#include "sdk/records/sdk_records.h"

#ifdef __cplusplus
namespace NORV_RECSDK {
#define RECSDK_ZERO_CTOR_DEV(T) T();
#else
#define RECSDK_ZERO_CTOR_DEV(T)
#endif

#pragma pack(push, 1)

typedef struct RECSDK_RECORD TSDK_DevcieNo {
    uint8_t byId;
    uint8_t byType;
    uint8_t byNvrCode;
    uint8_t byNvrNum;
#ifdef __cplusplus
    TSDK_DevcieNo();
    explicit TSDK_DevcieNo(uint32_t globalId);
    TSDK_DevcieNo(uint8_t type, uint8_t id);
    bool IsNull() const { return byType == 0; }
    void SetNull() { byType = byId = 0; }
    uint32_t GetGlobalId() const { return (static_cast<uint32_t>(byType) << 24) + (static_cast<uint32_t>(byId) << 16); }
    uint8_t GetId() const { return byId; }
    void SetId(uint8_t id) { byId = id; }
    uint8_t GetType() const { return byType; }
    void SetType(uint8_t type) { byType = type; }
    uint8_t GetNvrCode() const { return byNvrCode; }
    uint8_t GetNvrNum() const { return byNvrNum; }
    void SetNvrCodebyCode(uint8_t code) { byNvrCode = code; }
    /* The NVR code and channel count of the NVR's device type number. */
    void SetNvrCode(uint16_t deviceType);
#endif
} TSDK_DevcieNo;

typedef struct RECSDK_RECORD TSDK_DevcieChannelNo {
    uint8_t byId;
    uint8_t byType;
    uint8_t byNvrCode;
    uint8_t byNvrNum;
    uint8_t byChnType;
    uint8_t byChnId;
    uint8_t byReserved1;
    uint8_t byReserved;
#ifdef __cplusplus
    TSDK_DevcieChannelNo();
    explicit TSDK_DevcieChannelNo(uint32_t n);
    bool IsNull() const { return byChnType == 0 && byType == 0; }
    uint32_t GetGlobalId() const {
        return (static_cast<uint32_t>(byType) << 24) + (static_cast<uint32_t>(byId) << 16) +
               (static_cast<uint32_t>(byChnType) << 8) + byChnId;
    }
    void SetNull();
    uint8_t GetChnId() const { return byChnId; }
    void SetChnId(uint8_t id) { byChnId = id; }
    uint8_t GetChnType() const { return byChnType; }
    void SetChnType(uint8_t type) { byChnType = type; }
    uint8_t GetReserved1() const { return byReserved1; }
    void SetReserved1(uint8_t value) { byReserved1 = value; }
#endif
} TSDK_DevcieChannelNo;

typedef struct RECSDK_RECORD TSDK_NvrTransAddress {
    uint32_t dwIpAddr;
    uint16_t wPort;
#ifdef __cplusplus
    uint32_t GetIpAddr() const { return dwIpAddr; }
    void SetIpAddr(uint32_t ip) { dwIpAddr = ip; }
    uint16_t GetPort() const { return wPort; }
    void SetPort(uint16_t port) { wPort = port; }
#endif
} TSDK_NvrTransAddress;

typedef struct RECSDK_RECORD TSDK_DevcieChannelBase {
    TSDK_DevcieChannelNo tChnNo;
    TSDK_NvrTransAddress tChnAddr;
    uint8_t bySecVideo;
    uint8_t byAudio;
#ifdef __cplusplus
    /* The device and channel numbers only: bytes 2, 3, 6 and 7 are 0. */
    TSDK_DevcieChannelNo GetChnNo() const;
    void SetChnNo(const TSDK_DevcieChannelBase* other);
    const TSDK_NvrTransAddress* GetChnAddr() const { return &tChnAddr; }
    void SetChnAddr(const TSDK_NvrTransAddress* addr);
    uint32_t GetChnIp() const { return tChnAddr.dwIpAddr; }
    void SetChnIp(uint32_t ip) { tChnAddr.dwIpAddr = ip; }
    uint16_t GetChnPort() const { return tChnAddr.wPort; }
    void SetChnPort(uint16_t port) { tChnAddr.wPort = port; }
    uint8_t GetSecVideo() const { return bySecVideo; }
    void SetSecVideo(uint8_t v) { bySecVideo = v; }
    uint8_t GetAudio() const { return byAudio; }
    void SetAudio(uint8_t v) { byAudio = v; }
#endif
} TSDK_DevcieChannelBase;

typedef struct RECSDK_RECORD TSDK_DeviceChannel {
    TSDK_DevcieChannelBase tDevChn;
    uint8_t abyAttr16[4];
    uint16_t wAttr20;
    uint16_t wAttr22;
    uint8_t byAttr24;
    uint8_t byAttr25;
    char achAlias[33];
    uint8_t abyAttr59[5];
    uint32_t dwReserved2;
#ifdef __cplusplus
    TSDK_DevcieChannelBase GetTDevChn() const;
    const char* GetAlias() const { return achAlias; }
    /* Half 0 is the low 16 bits, any other half the high 16 bits. */
    void SetReserved2(int half, uint32_t value);
    uint16_t GetReserved2(int half) const;
#endif
} TSDK_DeviceChannel;

typedef struct RECSDK_RECORD TSDK_NVRDeviceSearch {
    uint8_t byDevId;
    uint8_t abyAttr1[3];
    uint32_t dwDevIp;
    uint32_t dwAttr8;
    uint8_t byAttr12;
    char achProtocol[33];
    char achDevName[33];
    uint8_t abyAttr79[3];
    uint8_t abyGuid[33];
    uint32_t dwAttr115;
    uint32_t dwAttr119;
#ifdef __cplusplus
    TSDK_NVRDeviceSearch();
    /* The 16 GUID bytes as 32 lowercase hexadecimal digits and a zero (out holds 33 bytes);
     * 0 for a null out. */
    int GetGuIDString(char* out) const;
#endif
} TSDK_NVRDeviceSearch;

typedef struct RECSDK_RECORD TSDK_NVRDevice {
    TSDK_NVRDeviceSearch tSearch;
    uint32_t dwOnline;
    uint32_t dwStatus;
    uint32_t dwChnNum;
} TSDK_NVRDevice;

/* The request of adding a device: the account on the device, the device type used when the
 * device reports 255 in its type byte (2 after construction), and the device. */
typedef struct RECSDK_RECORD TSDK_NVRAddDevice {
    char achUserName[33];
    char achPassword[33];
    uint32_t dwDevType;
    uint32_t dwAttr70;
    TSDK_NVRDeviceSearch tDevice;
    RECSDK_RECORD_METHODS(TSDK_NVRAddDevice)
} TSDK_NVRAddDevice;

/* One encoder channel of the NVR in brief: attribute, alias, device, channel within the
 * device, and whether the device is known and visible to the login user. */
typedef struct RECSDK_RECORD TSDK_DeviceBasicInfo {
    uint8_t byAttr0;
    char achName[33];
    uint8_t byDevId;
    uint8_t byChnIndex;
    uint8_t byVisible;
    RECSDK_ZERO_CTOR_DEV(TSDK_DeviceBasicInfo)
} TSDK_DeviceBasicInfo;

typedef struct RECSDK_RECORD TSDK_DeviceCapability {
    uint8_t abyCap[7];
    RECSDK_ZERO_CTOR_DEV(TSDK_DeviceCapability)
} TSDK_DeviceCapability;

typedef struct RECSDK_RECORD TSDK_NVRDevCapability {
    uint8_t abyCap[8];
    RECSDK_ZERO_CTOR_DEV(TSDK_NVRDevCapability)
} TSDK_NVRDevCapability;

typedef struct RECSDK_RECORD TSDK_DeviceCameraInfo {
    uint8_t abyAttr[3];
    char achName[33];
    RECSDK_ZERO_CTOR_DEV(TSDK_DeviceCameraInfo)
} TSDK_DeviceCameraInfo;

typedef struct RECSDK_RECORD TSDK_ApplyVideoStream {
    uint32_t dwDvsId;
    uint32_t dwChnId;
    uint32_t dwStreamContent; /* 0 automatic, 1 video and audio, 2 audio only */
    uint32_t dwKeyFrame;
    uint32_t dwRcvIp;
    uint16_t wRcvPort;
    uint8_t bySecVideo;
    RECSDK_RECORD_METHODS(TSDK_ApplyVideoStream)
} TSDK_ApplyVideoStream;

/* The arguments of a PTZ command. */
typedef struct RECSDK_RECORD TSDK_DevicePtzParam {
    uint32_t adwParam[10];
    uint8_t byStep;
    uint8_t byPreset;
    RECSDK_RECORD_METHODS(TSDK_DevicePtzParam)
} TSDK_DevicePtzParam;

/* One user-defined PTZ command: number 0-7 (255 none), a note of up to 16 characters and
 * the command bytes. */
typedef struct RECSDK_RECORD TSDK_PtzUserDefineCommand {
    uint8_t byCmdId;
    char achCmdNote[17];
    uint8_t abyCmdData[32];
    RECSDK_RECORD_METHODS(TSDK_PtzUserDefineCommand)
#ifdef __cplusplus
    int SetCmdId(uint8_t id);
    uint8_t GetCmdId() const { return byCmdId; }
    /* Exactly length characters, no terminator written; refused when the text's length is
     * another or above 16. */
    int SetCmdNote(const char* text, uint8_t length);
    int SetCmdData(const uint8_t* data, uint8_t length);
    void ClearCmd();
    const char* GetCmdNote() const { return achCmdNote; }
    const uint8_t* GetCmdData() const { return abyCmdData; }
    static char* CommandCpy(char* destination, const char* source, unsigned count);
#endif
} TSDK_PtzUserDefineCommand;

/* A TV-wall projection: source device and channel, decoder device and channel. */
typedef struct RECSDK_RECORD TSDK_TVWallProj {
    uint8_t bySrcDvsId;
    uint8_t bySrcChnId;
    uint8_t byDecDvsId;
    uint8_t byDecChnId;
    RECSDK_RECORD_METHODS(TSDK_TVWallProj)
} TSDK_TVWallProj;

/* A search of the analysis pictures stored on the NVR, and one picture found. */
typedef struct RECSDK_RECORD TSDK_TrackeQuery {
    uint32_t dwQueryType;
    TSDK_NVRTime tStartTime;
    TSDK_NVRTime tEndTime;
    uint32_t adwValue[10];
    RECSDK_RECORD_METHODS(TSDK_TrackeQuery)
} TSDK_TrackeQuery;

typedef struct RECSDK_RECORD TSDK_TrackeItemInfo {
    char achPath[260];
    TSDK_NVRTime tTime;
    RECSDK_ZERO_CTOR_DEV(TSDK_TrackeItemInfo)
} TSDK_TrackeItemInfo;

/* One GPS fix of a front-end device, and the device's GPS report. */
typedef struct RECSDK_RECORD TSDK_DevGpsInfo {
    uint32_t dwTime;
    uint8_t byAvailability;
    char chNSIndicator;
    uint8_t byLatitudeHigh;
    uint32_t dwLatitudeLow;
    char chEWIndicator;
    uint8_t byLongitudeHigh;
    uint32_t dwLongitudeLow;
    uint16_t wSpeed;
    uint16_t wSpeedLow;
    uint16_t wDirectionHigh;
    uint16_t wDirectionLow;
    uint32_t dwAltitudeHigh;
    uint8_t byAltitudeLow;
    uint8_t bySatelliteNum;
    uint8_t abyReserved[13];
    RECSDK_ZERO_CTOR_DEV(TSDK_DevGpsInfo)
} TSDK_DevGpsInfo;

typedef struct RECSDK_RECORD TSDK_DevGpsParams {
    uint32_t eGpsDvsType;
    uint8_t byId;
    TSDK_DevGpsInfo devGpsInfo;
    RECSDK_ZERO_CTOR_DEV(TSDK_DevGpsParams)
} TSDK_DevGpsParams;

/* The GPS capability table: 65 values in the NVR's order. */
typedef struct RECSDK_RECORD TSDK_DevGPSCapability {
    uint8_t abyCapability[65];
    RECSDK_ZERO_CTOR_DEV(TSDK_DevGPSCapability)
} TSDK_DevGPSCapability;

/* One local or remote RTP address. The RTCP port is the RTP port + 1; with the NAT flag 1 the
 * NAT port and address replace the RTCP back address, and a local address behind a NAT sends
 * that peer an empty RTCP receiver report from its RTP and its RTCP port once bound, so that
 * the NAT lets the stream in. */
typedef struct RECSDK_RECORD TSDK_RtpNetDetail {
    uint16_t wRtpPort;
    uint32_t dwRtpIp;
    uint32_t dwRtcpBackIp;
    uint16_t wVideoRtcpBackPort;
    uint16_t wReserved12;
    uint16_t wAudioRtcpBackPort;
    uint16_t wReserved16;
} TSDK_RtpNetDetail;

typedef struct RECSDK_RECORD TSDK_RtpNetSetting {
    TSDK_RtpNetDetail tDetail;
    uint32_t dwNatFlag;
    uint16_t wNatPort;
    uint32_t dwNatIp;
    uint16_t wReserved28;
#ifdef __cplusplus
    TSDK_RtpNetSetting();
    /* Equal when all 30 bytes are equal; the order is that of the bytes, so that settings
     * can key a map. */
    bool operator==(const TSDK_RtpNetSetting& other) const;
    bool operator<(const TSDK_RtpNetSetting& other) const;
#endif
} TSDK_RtpNetSetting;

/* The RTP callback: the whole RTP packet, its length in bytes, the stream index. It runs on
 * the media transport's receive thread for every packet. */
typedef void (*NET_NVR_RtpPackCallBack)(const uint8_t* pack, uint32_t len, uint32_t ctx);

/* Callbacks for the RTP packets of a stream on its local ports. Content 0: video and audio,
 * 2: video only, 3: audio only, 1: neither. */
typedef struct RECSDK_RECORD TSDK_CBRtpStreamPackageForward {
    TSDK_RtpNetSetting tLocal;
    NET_NVR_RtpPackCallBack pfnVideo;
    NET_NVR_RtpPackCallBack pfnAudio;
    uint32_t dwReserved1;
    uint32_t dwStreamIndex;
    uint8_t byContent;
    uint32_t dwReserved2;
    RECSDK_RECORD_METHODS(TSDK_CBRtpStreamPackageForward)
} TSDK_CBRtpStreamPackageForward;

/* A relay: packets received on the source are re-sent to up to five destinations (the list
 * ends at the first destination whose RTP port is 0). */
typedef struct RECSDK_RECORD TSDK_NetRtpPackageForwardSetting {
    TSDK_RtpNetSetting tSrc;
    TSDK_RtpNetSetting atDst[5];
    uint32_t dwMaxFrameSize; /* 0x80000 after construction */
    uint8_t byMediaType;
    uint32_t dwReserved;
#ifdef __cplusplus
    bool operator==(const TSDK_NetRtpPackageForwardSetting& other) const;
#endif
    RECSDK_RECORD_METHODS(TSDK_NetRtpPackageForwardSetting)
} TSDK_NetRtpPackageForwardSetting;

/* The NVR's RTP package format: the fields keep the places and widths of the NVR's message,
 * which gives them their meaning. */
typedef struct RECSDK_RECORD TSDK_NVRRtpPackageFormat {
    uint8_t byValue0;
    uint8_t byValue1;
    uint8_t byValue2;
    uint8_t byValue3;
    uint32_t dwValue4;
    uint16_t wValue8;
    uint32_t dwValue10;
    uint32_t dwValue14;
    uint32_t dwValue18;
    uint32_t dwValue22;
    uint32_t dwValue26;
    uint32_t dwValue30;
    uint32_t dwValue34;
    uint16_t wValue38;
    uint32_t dwValue40;
    uint32_t dwValue44;
    RECSDK_ZERO_CTOR_DEV(TSDK_NVRRtpPackageFormat)
} TSDK_NVRRtpPackageFormat;

#pragma pack(pop)

enum {
    SDK_TYPE_NVRADDDEVICE = 5,
    SDK_TYPE_APPLYVIDEOSTREAM = 7,
    SDK_TYPE_DEVICEPTZPARAM = 12,
    SDK_TYPE_PTZUSERDEFINECOMMAND = 22,
    SDK_TYPE_TVWALLPROJ = 51,
    SDK_TYPE_TRACKEQUERY = 52
};
enum { SDK_TYPE_CBRTPSTREAMFORWARD = 16, SDK_TYPE_RTPFORWARDSETTING = 17 };

#ifdef __cplusplus
static_assert(sizeof(TSDK_DevcieChannelBase) == 16, "channel base is 16 bytes");
static_assert(sizeof(TSDK_PtzUserDefineCommand) == 50, "user-defined PTZ command is 50 bytes");
static_assert(sizeof(TSDK_DeviceChannel) == 68 && __builtin_offsetof(TSDK_DeviceChannel, achAlias) == 26,
              "channel record layout");
static_assert(sizeof(TSDK_NVRDeviceSearch) == 123 && __builtin_offsetof(TSDK_NVRDeviceSearch, abyGuid) == 82,
              "device search record layout");
static_assert(sizeof(TSDK_NVRDevice) == 135, "device record is 135 bytes");
static_assert(sizeof(TSDK_NVRAddDevice) == 197 && __builtin_offsetof(TSDK_NVRAddDevice, tDevice) == 74,
              "add-device request layout");
static_assert(sizeof(TSDK_DeviceBasicInfo) == 37 && sizeof(TSDK_DeviceCapability) == 7 &&
                  sizeof(TSDK_NVRDevCapability) == 8 && sizeof(TSDK_DeviceCameraInfo) == 36,
              "device brief records");
static_assert(sizeof(TSDK_ApplyVideoStream) == 23, "stream request is 23 bytes");
static_assert(sizeof(TSDK_DevicePtzParam) == 42, "PTZ arguments are 42 bytes");
static_assert(sizeof(TSDK_TVWallProj) == 4, "TV-wall projection is 4 bytes");
static_assert(sizeof(TSDK_TrackeQuery) == 58 && __builtin_offsetof(TSDK_TrackeQuery, adwValue) == 18, "tracking query");
static_assert(sizeof(TSDK_TrackeItemInfo) == 267, "tracking item is 267 bytes");
static_assert(sizeof(TSDK_DevGpsInfo) == 44 && __builtin_offsetof(TSDK_DevGpsInfo, bySatelliteNum) == 30, "GPS fix");
static_assert(sizeof(TSDK_DevGpsParams) == 49, "GPS report is 49 bytes");
static_assert(sizeof(TSDK_DevGPSCapability) == 65, "GPS capability is 65 bytes");
static_assert(sizeof(TSDK_RtpNetDetail) == 18 && sizeof(TSDK_RtpNetSetting) == 30 &&
                  __builtin_offsetof(TSDK_RtpNetSetting, dwNatIp) == 24,
              "RTP setting is 30 bytes");
/* The two callbacks are of native width: 51 bytes with 32-bit pointers, 59 with 64-bit. */
static_assert(sizeof(TSDK_CBRtpStreamPackageForward) == 43 + 2 * sizeof(void*) &&
                  __builtin_offsetof(TSDK_CBRtpStreamPackageForward, dwStreamIndex) == 34 + 2 * sizeof(void*),
              "RTP callback record layout");
static_assert(sizeof(TSDK_NVRRtpPackageFormat) == 48 && __builtin_offsetof(TSDK_NVRRtpPackageFormat, wValue38) == 38,
              "RTP package format is 48 bytes");
static_assert(sizeof(TSDK_NetRtpPackageForwardSetting) == 189 &&
                  __builtin_offsetof(TSDK_NetRtpPackageForwardSetting, dwMaxFrameSize) == 180,
              "RTP relay setting is 189 bytes");
}  // namespace NORV_RECSDK
#endif

#endif
