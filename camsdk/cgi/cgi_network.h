// Network requests: ports and addressing, network services, GB28181 platform access, the
// wireless client, the Wi-Fi probe and GPS. IPv4 address fields hold host-order numbers in
// both directions, so a record read from the camera can be written back unchanged.
#ifndef CAMSDK_CGI_CGI_NETWORK_H
#define CAMSDK_CGI_CGI_NETWORK_H

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TIpcNetPort {
    uint16_t httpport, httpsport, rtspport, multicastport;
};
struct TIpcTcpIp {
    char mac[18];
    uint32_t mtu;
    uint8_t v4addresstype;  // 0 "static", 1 "dynamic"
    uint8_t v4autodns;
    uint32_t v4subnetmask;
    uint32_t v4defaultgateway;
    uint32_t v4ipaddress;
    char v4multicast[260];
    char v4dnsserver1[260];
    char v4dnsserver2[260];
    uint8_t v6mode;  // 0 "auto", 1 "manual", 2 "route"
    uint8_t v6autodns;
    uint32_t v6subnetmask;
    uint32_t v6defaultgateway;
    char v6ipaddress[260];
    char v6multicast[260];
    char v6dnsserver1[260];
    char v6dnsserver2[260];
};
struct TIpcDdns {
    uint8_t enabled;
    char provider[8];
    char devurl[260];
    char username[65];
    char password[65];
};
struct TIpcDdnsState {
    char state[12];
};
struct TIpcPppoe {
    uint8_t enabled;
    uint32_t dynamicip;
    char username[65];
    char password[65];
};
struct TIpcQos {
    uint8_t enabled;
    uint32_t videodscpvalue;
    uint32_t managerdscpvalue;
    uint8_t reserved[3];
};
struct TIpcSnmp {
    uint16_t svrport;
    uint32_t svrip;
    uint32_t cpuvpt, memeryvpt, lostvpt;
    char devadress[33];
};
struct TIpc8021x {
    uint8_t enabled;
    char protocoltype[17];
    char eapolversion[17];
    char username[65];
    char password[65];
};
struct TIpcUpnp {
    uint8_t enabled;
    char name[64];
    char portmapmode[8];
};
struct TIpcUpnpPortMap {
    uint8_t enabled;
    char protocolname[17];
    char state[17];
    char mode[5];
    uint16_t port;
    uint32_t ip;
};
struct TIpcVsip {
    uint8_t enabled;
    uint8_t sendnatpac;
    uint8_t selfnetwork;
    uint8_t addresstype;  // 0 address, other URL
    uint16_t ipport;
    uint8_t reserved[2];
    uint32_t ipaddrv4;
    char uuid[33];
    char netpassword[33];
    char url[520];
};
struct TIpcOnvif {
    uint8_t enabled;
    char url[260];
};
struct TIpcDpss {
    uint8_t enable;
    uint16_t ipport;
    uint32_t ipaddrv4;
    char uuid[35];
    char ipaddrv6[260];
};
struct TIpcAuthMode {
    char authentication[8];
};
struct TIpcGb28181 {
    uint8_t enable;
    uint16_t localport;
    uint16_t platport;
    uint32_t relettime;
    uint32_t heartbeat;
    uint32_t plataddrv4;
    char platid[33];
    char netid[33];
    char owner[33];
    char civilcode[33];
    char policergn[33];
    char setupaddress[33];
    char expand[1024];
    char plataddrv6[260];
    char devname[64];
    char username[64];
    char userpassword[64];
};
struct TIpcGbEncChn {
    uint32_t index;
    uint8_t streamtype;
    char id[33];
    char name[33];
};
struct TIpcGbAlarmChn {
    uint32_t index;
    char id[33];
    char name[33];
};
struct TIpcWlan {
    char mode[5];
    char ssid[33];
    char securitytype[5];
    char encrypttype[5];
    char password[17];
    uint16_t channel;
};
struct TIpcWifiProbe {
    uint8_t enable;
    uint8_t reportplatform;
    uint8_t maccap;
    uint8_t macenable;
    uint8_t signalenable;
    uint8_t timenable;
    int32_t longitude;  // the camera's number as read; a write sends it times a million
    int32_t longituderange1;
    int32_t longituderange2;
    int32_t latitude;
    int32_t latituderange1;
    int32_t latituderange2;
    char provincecode[260];
    char citycode[260];
    char areacode[260];
    char address[260];  // GBK
    uint32_t devicenum;
};
struct TIpcWifiProbeDevice {
    char mac[260];
    char signal[260];
    char time[260];
};
struct TIpcGps {
    uint8_t enable;
    char posmode[32];
    uint32_t rptinterval;
    char ewindicador[32];
    char nsindicador[32];
    char spdunit[8];
    char location[32];
    uint32_t speedmile;
    uint32_t speedkm;
};
#pragma pack(pop)
static_assert(sizeof(TIpcTcpIp) == 1866 && sizeof(TIpcDdns) == 399 && sizeof(TIpcVsip) == 598 &&
                  sizeof(TIpcDpss) == 302 && sizeof(TIpcUpnpPortMap) == 46 && sizeof(TIpcGbEncChn) == 71 &&
                  sizeof(TIpcGbAlarmChn) == 70 && sizeof(TIpcWlan) == 67 && sizeof(TIpcWifiProbe) == 1074 &&
                  sizeof(TIpcGps) == 149 && sizeof(TIpcSnmp) == 51 && sizeof(TIpc8021x) == 165,
              "network records are part of the interface");

// The flat network settings: Thing, record, path segment after "//vxsapi//network//1//", element.
#define CAMSDK_NET_SETTINGS(X)                         \
    X(NetPort, TIpcNetPort, "port", "networkportinfo") \
    X(IpInfo, TIpcTcpIp, "tcpip", "tcpipinfo")         \
    X(Ddns, TIpcDdns, "ddns", "ddnsinfo")              \
    X(PPPoE, TIpcPppoe, "pppoe", "pppoeinfo")          \
    X(Qos, TIpcQos, "qos", "qosinfo")                  \
    X(KSnmp, TIpcSnmp, "norvsnmp", "norvsnmpinfo")     \
    X(8021x, TIpc8021x, "8021x", "x8021info")          \
    X(Vsip, TIpcVsip, "norvvsip", "norvvsipinfo")      \
    X(Onvif, TIpcOnvif, "onvif", "onvifinfo")          \
    X(Dpss, TIpcDpss, "dpss", "dpssinfo")              \
    X(WlanInfo, TIpcWlan, "wlan//config", "wlanconfiginfo")

namespace camsdk {
namespace cginetwork {

// Analysers (record cleared; the options text where the setting has one, at most tagCap
// bytes) and builders of the flat settings.
#define CAMSDK_NET_DECLARE(Thing, Rec, seg, elem)                                        \
    bool Analvze_Get##Thing(const char* szReply, Rec* pRec, char* szTag, size_t tagCap); \
    bool Build_SendXml_Set##Thing(const Rec* pRec, char* pBlock, size_t cap, const std::string& auc);
CAMSDK_NET_SETTINGS(CAMSDK_NET_DECLARE)
#undef CAMSDK_NET_DECLARE

bool Analvze_GetDdnsState(const char* szReply, TIpcDdnsState* pRec, char* szTag, size_t tagCap);
bool Analvze_GetGpsInfo(const char* szReply, TIpcGps* pRec, char* szTag, size_t tagCap);

// The path of a setting ("//vxsapi//network//1//" and the segment).
std::string NetPath(const char* seg);

bool Build_SendXml_GetDpss(char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_GetAuthMode(char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GetAuthMode(const char* szReply, TIpcAuthMode* pRec);
bool Build_SendXml_SetAuthMode(const char* szMode, char* pBlock, size_t cap, const std::string& auc);

// UPnP with its port mappings: at most `wanted` mappings, and no more than `mapBytes` holds.
bool Analvze_GetUPnP(const char* szReply, TIpcUpnp* pRec, TIpcUpnpPortMap* pMaps, uint32_t wanted, uint32_t mapBytes);
bool Build_SendXml_SetUPnP(const TIpcUpnp* pRec, const TIpcUpnpPortMap* pMaps, uint32_t count, uint32_t* pBytes,
                           char* pBlock, size_t cap, const std::string& auc);

// GB28181: *pEncCount and *pAlarmCount hold the arrays' capacity on entry and the camera's
// announced numbers after the call; no more entries than the capacity are written.
bool Build_SendXml_GetGB28181(const char* szSuffix, char* pBlock, size_t cap);
bool Analvze_GetGB28181(const char* szReply, TIpcGb28181* pRec, TIpcGbEncChn* pEnc, uint32_t* pEncCount,
                        TIpcGbAlarmChn* pAlarm, uint32_t* pAlarmCount, char* szTag, size_t tagCap);
bool Build_SendXml_SetGB28181(const char* szSuffix, const TIpcGb28181* pRec, const TIpcGbEncChn* pEnc,
                              uint32_t encCount, const TIpcGbAlarmChn* pAlarm, uint32_t alarmCount, char* pBlock,
                              size_t cap, const std::string& auc);

bool Analvze_GetWifiProbe(const char* szReply, TIpcWifiProbe* pRec);
bool Analvze_GetWifiProbeCount(const char* szReply, TIpcWifiProbe* pRec);
bool Build_SendXml_SetWifiProbe(const TIpcWifiProbe* pRec, char* pBlock, size_t cap, const std::string& auc);
// Devices into the buffer of `bytes` bytes.
bool Analvze_GetWifiProbeList(const char* szReply, TIpcWifiProbeDevice* pDevices, uint32_t bytes);

}  // namespace cginetwork
}  // namespace camsdk

#endif
