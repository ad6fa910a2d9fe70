// Records of the camera SDK's RTSP client: requests, the header set shared by requests and
// replies, parsed replies, the session description and the event records.
#ifndef CAMSDK_RTSP_RS_TYPES_H
#define CAMSDK_RTSP_RS_TYPES_H

#include <cstdint>

namespace camsdk {

enum ERsMethod : uint32_t {
    RS_DESCRIBE = 0,
    RS_SETUP = 1,
    RS_PLAY = 2,
    RS_PAUSE = 3,
    RS_TEARDOWN = 4,
    RS_SET_PARAMETER = 5,
    RS_GET_PARAMETER = 6,
    RS_OPTIONS = 7,
};
const char* RsMethodName(uint32_t method);

// Bits of the header set's presence mask.
enum ERsHeader : uint32_t {
    RSH_ACCEPT = 0,
    RSH_AUTHORIZATION,
    RSH_BANDWIDTH,
    RSH_CONTENT_LENGTH,
    RSH_CONTENT_TYPE,
    RSH_CONTENT_BASE,
    RSH_CSEQ,
    RSH_LOCATION,
    RSH_PUBLIC,
    RSH_RANGE,
    RSH_RTP_INFO,
    RSH_SCALE,
    RSH_SESSION,
    RSH_TRANSPORT,
    RSH_WWW_AUTHENTICATE,
};

enum : uint8_t { RS_AUTH_BASIC = 1, RS_AUTH_DIGEST = 2 };

struct TRsHead {
    uint32_t dwCSeq;
    uint32_t dwMask;
    char achAccept[16];
    struct {
        char achUser[18];
        char achRealm[32];
        char achNonce[64];
        char achUri[256];
        char achResponse[64];
    } tAuthorization;
    int32_t nBandwidth;
    uint16_t wContentLength;
    char achContentType[16];
    char achContentBase[40];
    char achPublic[64];
    struct {
        int32_t nStartSec, nStartFrac, nEndSec, nEndFrac;
    } tRange;
    struct {
        char achUrl1[256];
        uint32_t dwSeq1, dwRtpTime1;
        char achUrl2[256];
        uint32_t dwSeq2, dwRtpTime2;
    } tRtpInfo;
    struct {
        int32_t nSign, nInt, nFrac;
    } tScale;
    char tSessionID[128];
    struct {
        char achCast[10];
        char achDest[16];
        char achSource[16];
        uint16_t wClientPort[2];
        uint16_t wServerPort[2];
        char achSsrc[10];
        uint16_t wInterleaved;
    } tTransport;
    struct {
        char achRealm[32];
        char achNonce[64];
        uint8_t byType;
    } tWwwAuth;
    uint32_t dwTransMode;
    char achuser[128];
    char achpass[128];
    char achDigestUri[128];

    bool Has(uint32_t bit) const { return (dwMask >> bit) & 1u; }
    void Set(uint32_t bit) { dwMask |= 1u << bit; }
};

struct TRsReq {
    uint32_t dwMethType;
    struct {
        char achMethod[16];
        char achUrl[256];
        char achVersion[8];
    } tReqLine;
    TRsHead tRsHead;
    struct {
        uint32_t dwParmType;  // only type 0 (the keep-alive's title lines) is ever filled
        uint8_t byOn;
        int32_t nX, nY;
        char achTitle[64];
    } tParm;
};

struct TRsSdpMedia {
    uint32_t dwReserved;
    uint32_t dwMediaType;  // 1 video, 2 audio, 3 application, 0 other
    uint32_t dwPort;
    char achProto[12];
    uint32_t dwPayload;
    struct TAttr {
        uint32_t dwKind;  // 3 rtpmap, 4 control
        uint32_t dwReserved[2];
        uint32_t dwRtpmapPayload;
        char achEncodingName[12];
        uint32_t dwClockRate;
        char achControl[56];  // at most 55 characters
        uint8_t abySps[16];
        uint8_t bySpsLen;
        uint8_t abyPps[4];
    } tA;
};

struct TRsSdp {
    uint8_t byVersion;
    char achSession[32];
    uint32_t dwSession[2];
    TRsSdpMedia::TAttr tA;  // the attribute part of the last video description
    uint32_t dwMediaNum;
    TRsSdpMedia atMedia[4];
};

struct TRsRsp {
    uint32_t dwSdpFlag;
    struct {
        char achVersion[4];
        uint32_t stat_code;
        char achReason[36];
    } tRsStateLine;
    TRsHead tRsHead;
    TRsSdp tSdp;
};

struct TRsDescribeMedia {
    uint32_t dwMediaType;
    uint32_t dwPayLoad;
    uint32_t dwClockRate;
    char achEncodingName[12];
    uint32_t dwReserved[9];
    char achControl[128];
};
static_assert(sizeof(TRsDescribeMedia) == 188);

struct TRsDescribeInfo {
    char achSession[32];
    uint32_t dwSession[2];
    uint32_t dwMediaNum;
    TRsDescribeMedia atMedia[4];
};

struct TRsSetupInfo {
    uint16_t wClientPort[2];
    uint16_t wServerPort[2];
    uint32_t dwMulticast;
    uint32_t dwDest;
    uint32_t dwSource;
    uint32_t dwSsrc;
};

struct TRsRtpInfo {
    char achUrl1[256];
    uint32_t dwSeq1, dwRtpTime1;
    char achUrl2[256];
    uint32_t dwSeq2, dwRtpTime2;
};

}  // namespace camsdk

#endif
