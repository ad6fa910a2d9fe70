#include "camsdk/cgi/cgi_network.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/cgi/xml_rw.h"
#include "camsdk/charconv.h"

namespace camsdk {
namespace cginetwork {

namespace {

#define F(Rec, m, name, kind) CAMSDK_FIELD(Rec, m, name, kind)

const TField kPort[] = {F(TIpcNetPort, httpport, "httpport", Num), F(TIpcNetPort, httpsport, "httpsport", Num),
                        F(TIpcNetPort, rtspport, "rtspport", Num), F(TIpcNetPort, multicastport, "multicastport", Num)};
const TField kDdns[] = {F(TIpcDdns, enabled, "enabled", Bool), F(TIpcDdns, devurl, "devurl", Str),
                        F(TIpcDdns, provider, "provider", Str), F(TIpcDdns, username, "username", Str),
                        F(TIpcDdns, password, "password", Str)};
const char* const kDdnsTags[] = {"provider"};
const TField kDdnsState[] = {F(TIpcDdnsState, state, "state", Str)};
const TField kPppoe[] = {F(TIpcPppoe, enabled, "enabled", Bool), F(TIpcPppoe, dynamicip, "dynamicip", Ip4),
                         F(TIpcPppoe, username, "username", Str), F(TIpcPppoe, password, "password", Str)};
const TField kQos[] = {F(TIpcQos, enabled, "enabled", Bool), F(TIpcQos, videodscpvalue, "videodscpvalue", Num),
                       F(TIpcQos, managerdscpvalue, "managerdscpvalue", Num)};
const TField kSnmpRead[] = {F(TIpcSnmp, svrport, "svrport", Num),     F(TIpcSnmp, cpuvpt, "cpuvpt", Num),
                            F(TIpcSnmp, memeryvpt, "memeryvpt", Num), F(TIpcSnmp, lostvpt, "lostvpt", Num),
                            F(TIpcSnmp, devadress, "devadress", Str), F(TIpcSnmp, svrip, "svrip", Ip4)};
const TField kSnmpWrite[] = {F(TIpcSnmp, svrip, "svrip", Ip4),         F(TIpcSnmp, svrport, "svrport", Num),
                             F(TIpcSnmp, devadress, "devadress", Str), F(TIpcSnmp, cpuvpt, "cpuvpt", Num),
                             F(TIpcSnmp, memeryvpt, "memeryvpt", Num), F(TIpcSnmp, lostvpt, "lostvpt", Num)};
const TField k8021x[] = {F(TIpc8021x, enabled, "enabled", Bool), F(TIpc8021x, eapolversion, "eapolversion", Str),
                         F(TIpc8021x, protocoltype, "protocoltype", Str), F(TIpc8021x, username, "username", Str),
                         F(TIpc8021x, password, "password", Str)};
const char* const k8021xTags[] = {"protocoltype", "eapolversion"};
const TField kVsipRead[] = {F(TIpcVsip, enabled, "enabled", Bool),
                            F(TIpcVsip, sendnatpac, "sendnatpac", Bool),
                            F(TIpcVsip, selfnetwork, "selfnetwork", Bool),
                            F(TIpcVsip, addresstype, "addresstype", Num),
                            F(TIpcVsip, url, "url", Str),
                            F(TIpcVsip, uuid, "uuid", Str),
                            F(TIpcVsip, netpassword, "netpassword", Str),
                            F(TIpcVsip, ipport, "ipport", Num),
                            F(TIpcVsip, ipaddrv4, "ipaddrv4", Ip4)};
const TField kVsipWriteTail[] = {F(TIpcVsip, url, "url", Str),
                                 F(TIpcVsip, ipaddrv4, "ipaddrv4", Ip4),
                                 F(TIpcVsip, ipport, "ipport", Num),
                                 F(TIpcVsip, sendnatpac, "sendnatpac", Bool),
                                 F(TIpcVsip, selfnetwork, "selfnetwork", Bool),
                                 F(TIpcVsip, uuid, "uuid", Str),
                                 F(TIpcVsip, netpassword, "netpassword", Str)};
const TField kOnvif[] = {F(TIpcOnvif, enabled, "enabled", Bool), F(TIpcOnvif, url, "url", Str)};
const TField kDpssRead[] = {F(TIpcDpss, enable, "enable", Bool), F(TIpcDpss, ipaddrv4, "ipaddrv4", Ip4),
                            F(TIpcDpss, ipport, "ipport", Num), F(TIpcDpss, ipaddrv6, "ipaddrv6", Str),
                            F(TIpcDpss, uuid, "uuid", Str)};
const TField kDpssWrite[] = {F(TIpcDpss, enable, "enable", Bool), F(TIpcDpss, ipaddrv4, "ipaddrv4", Ip4),
                             F(TIpcDpss, ipport, "ipport", Num), F(TIpcDpss, uuid, "uuid", Str)};
const TField kWlanRead[] = {F(TIpcWlan, mode, "mode", Str),
                            F(TIpcWlan, ssid, "ssid", Str),
                            F(TIpcWlan, encrypttype, "encrypttype", Str),
                            F(TIpcWlan, securitytype, "securitytype", Str),
                            F(TIpcWlan, password, "password", Str),
                            F(TIpcWlan, channel, "channel", Num)};
const TField kWlanWrite[] = {F(TIpcWlan, mode, "mode", Str),
                             F(TIpcWlan, ssid, "ssid", Str),
                             F(TIpcWlan, securitytype, "securitytype", Str),
                             F(TIpcWlan, encrypttype, "encrypttype", Str),
                             F(TIpcWlan, password, "password", Str),
                             F(TIpcWlan, channel, "channel", Num)};
const TField kGps[] = {F(TIpcGps, enable, "enable", Bool),          F(TIpcGps, posmode, "posmode", Str),
                       F(TIpcGps, ewindicador, "ewindicador", Str), F(TIpcGps, nsindicador, "nsindicador", Str),
                       F(TIpcGps, location, "location", Str),       F(TIpcGps, spdunit, "spdunit", Str),
                       F(TIpcGps, rptinterval, "rptinterval", Num), F(TIpcGps, speedmile, "speedmile", Num),
                       F(TIpcGps, speedkm, "speedkm", Num)};
const TField kV4[] = {F(TIpcTcpIp, v4ipaddress, "ipaddress", Ip4), F(TIpcTcpIp, v4subnetmask, "subnetmask", Ip4),
                      F(TIpcTcpIp, v4defaultgateway, "defaultgateway", Ip4)};
const TField kV4Tail[] = {F(TIpcTcpIp, v4dnsserver1, "dnsserver1", Str), F(TIpcTcpIp, v4dnsserver2, "dnsserver2", Str),
                          F(TIpcTcpIp, v4multicast, "multicast", Str)};
const TField kV6[] = {F(TIpcTcpIp, v6ipaddress, "ipaddress", Str),
                      F(TIpcTcpIp, v6subnetmask, "subnetmask", Num),
                      F(TIpcTcpIp, v6defaultgateway, "defaultgateway", Num),
                      F(TIpcTcpIp, v6autodns, "autodns", Bool),
                      F(TIpcTcpIp, v6dnsserver1, "dnsserver1", Str),
                      F(TIpcTcpIp, v6dnsserver2, "dnsserver2", Str),
                      F(TIpcTcpIp, v6multicast, "multicast", Str)};
const TField kWifiFlags[] = {
    F(TIpcWifiProbe, enable, "enable", Bool), F(TIpcWifiProbe, reportplatform, "reportplatform", Bool),
    F(TIpcWifiProbe, macenable, "macenable", Bool), F(TIpcWifiProbe, signalenable, "signalenable", Bool),
    F(TIpcWifiProbe, timenable, "timenable", Bool)};
const TField kWifiCodes[] = {F(TIpcWifiProbe, provincecode, "provincecode", Str),
                             F(TIpcWifiProbe, citycode, "citycode", Str), F(TIpcWifiProbe, areacode, "areacode", Str)};

#undef F

struct TNetSetting {
    const char* element;
    TFieldList read;
    TFieldList write;
    const char* const* tags;
    size_t tagCount;
    size_t recSize;
};

bool ReadSetting(const TNetSetting& s, const char* szReply, void* rec, char* tag, size_t tagCap) {
    if (!rec) return false;
    memset(rec, 0, s.recSize);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, s.element);
    if (!e) return false;
    ReadFields(e, rec, s.read);
    if (s.tagCount) TagsInto(e, s.tags, s.tagCount, tag, tagCap, nullptr, false);
    return true;
}

bool WriteSetting(const TNetSetting& s, const char* seg, const void* rec, char* pBlock, size_t cap,
                  const std::string& auc) {
    if (!rec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, s.element);
    if (!e) return false;
    WriteFields(doc, e, rec, s.write);
    return FinishRequest(doc, NetPath(seg).c_str(), pBlock, cap);
}

#define TAGS(t) t, sizeof(t) / sizeof(t[0])
const TNetSetting kNetPortSet{"networkportinfo", Fields(kPort), Fields(kPort), nullptr, 0, sizeof(TIpcNetPort)};
const TNetSetting kDdnsSet{"ddnsinfo", Fields(kDdns), Fields(kDdns), TAGS(kDdnsTags), sizeof(TIpcDdns)};
const TNetSetting kDdnsStateSet{"ddnsstateinfo", Fields(kDdnsState), {nullptr, 0}, nullptr, 0, sizeof(TIpcDdnsState)};
const TNetSetting kPPPoESet{"pppoeinfo", Fields(kPppoe), Fields(kPppoe), nullptr, 0, sizeof(TIpcPppoe)};
const TNetSetting kQosSet{"qosinfo", Fields(kQos), Fields(kQos), nullptr, 0, sizeof(TIpcQos)};
const TNetSetting kKSnmpSet{"norvsnmpinfo", Fields(kSnmpRead), Fields(kSnmpWrite), nullptr, 0, sizeof(TIpcSnmp)};
const TNetSetting k8021xSet{"x8021info", Fields(k8021x), Fields(k8021x), TAGS(k8021xTags), sizeof(TIpc8021x)};
const TNetSetting kOnvifSet{"onvifinfo", Fields(kOnvif), Fields(kOnvif), nullptr, 0, sizeof(TIpcOnvif)};
const TNetSetting kDpssSet{"dpssinfo", Fields(kDpssRead), Fields(kDpssWrite), nullptr, 0, sizeof(TIpcDpss)};
const TNetSetting kWlanInfoSet{"wlanconfiginfo", Fields(kWlanRead), Fields(kWlanWrite), nullptr, 0, sizeof(TIpcWlan)};
const TNetSetting kGpsInfoSet{"gpsinfo", Fields(kGps), {nullptr, 0}, nullptr, 0, sizeof(TIpcGps)};
const TNetSetting kVsipSet{"norvvsipinfo", Fields(kVsipRead), {nullptr, 0}, nullptr, 0, sizeof(TIpcVsip)};
const TNetSetting kIpInfoSet{"tcpipinfo", {nullptr, 0}, {nullptr, 0}, nullptr, 0, sizeof(TIpcTcpIp)};

}  // namespace

std::string NetPath(const char* seg) { return std::string("//vxsapi//network//1//") + seg; }

#define CAMSDK_NET_SIMPLE(Thing, Rec, seg, elem)                                          \
    bool Analvze_Get##Thing(const char* szReply, Rec* pRec, char* szTag, size_t tagCap) { \
        return ReadSetting(k##Thing##Set, szReply, pRec, szTag, tagCap);                  \
    }
#define CAMSDK_NET_WRITE(Thing, Rec, seg, elem)                                                        \
    bool Build_SendXml_Set##Thing(const Rec* pRec, char* pBlock, size_t cap, const std::string& auc) { \
        return WriteSetting(k##Thing##Set, seg, pRec, pBlock, cap, auc);                               \
    }
CAMSDK_NET_SIMPLE(NetPort, TIpcNetPort, "port", "")
CAMSDK_NET_WRITE(NetPort, TIpcNetPort, "port", "")
CAMSDK_NET_SIMPLE(Ddns, TIpcDdns, "ddns", "")
CAMSDK_NET_WRITE(Ddns, TIpcDdns, "ddns", "")
CAMSDK_NET_SIMPLE(DdnsState, TIpcDdnsState, "ddns//state", "")
CAMSDK_NET_SIMPLE(PPPoE, TIpcPppoe, "pppoe", "")
CAMSDK_NET_WRITE(PPPoE, TIpcPppoe, "pppoe", "")
CAMSDK_NET_SIMPLE(Qos, TIpcQos, "qos", "")
CAMSDK_NET_WRITE(Qos, TIpcQos, "qos", "")
CAMSDK_NET_SIMPLE(KSnmp, TIpcSnmp, "norvsnmp", "")
CAMSDK_NET_WRITE(KSnmp, TIpcSnmp, "norvsnmp", "")
CAMSDK_NET_SIMPLE(8021x, TIpc8021x, "8021x", "")
CAMSDK_NET_WRITE(8021x, TIpc8021x, "8021x", "")
CAMSDK_NET_SIMPLE(Vsip, TIpcVsip, "norvvsip", "")
CAMSDK_NET_SIMPLE(Onvif, TIpcOnvif, "onvif", "")
CAMSDK_NET_WRITE(Onvif, TIpcOnvif, "onvif", "")
CAMSDK_NET_SIMPLE(Dpss, TIpcDpss, "dpss", "")
CAMSDK_NET_WRITE(Dpss, TIpcDpss, "dpss", "")
CAMSDK_NET_SIMPLE(WlanInfo, TIpcWlan, "wlan//config", "")
CAMSDK_NET_WRITE(WlanInfo, TIpcWlan, "wlan//config", "")
CAMSDK_NET_SIMPLE(GpsInfo, TIpcGps, "gps", "")
#undef CAMSDK_NET_SIMPLE
#undef CAMSDK_NET_WRITE

bool Build_SendXml_SetVsip(const TIpcVsip* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "norvvsipinfo");
    if (!e) return false;
    AddNode_Bool(doc, "enabled", e, pRec->enabled);
    AddNode_Str(pRec->addresstype ? "url" : "ip", doc, e, "addresstype");
    WriteFields(doc, e, pRec, Fields(kVsipWriteTail));
    return FinishRequest(doc, NetPath("norvvsip").c_str(), pBlock, cap);
}

bool Analvze_GetIpInfo(const char* szReply, TIpcTcpIp* pRec, char*, size_t) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "tcpipinfo", pRec);
    if (!e) return false;
    Analvze_XmlStr(e, "mac", pRec->mac, sizeof pRec->mac);
    uint32_t mtu = 0;
    Analvze_XmlU32(e, &mtu, "mtu");
    pRec->mtu = mtu;
    const TXmlNode* v4 = CCamXml::Child(e, "v4");
    if (const TXmlNode* type = CCamXml::Child(v4, "addresstype")) {
        const std::string t = CCamXml::Text(type);
        pRec->v4addresstype = t == "dynamic" ? 1 : 0;
        ReadFields(v4, pRec, Fields(kV4));
        Analvze_XmlBool(v4, &pRec->v4autodns, "autodns");
        if (pRec->v4autodns == 1) {
            Analvze_XmlStr(v4, "dnsserver1", pRec->v4dnsserver1, sizeof pRec->v4dnsserver1);
            Analvze_XmlStr(v4, "dnsserver2", pRec->v4dnsserver2, sizeof pRec->v4dnsserver2);
        }
        Analvze_XmlStr(v4, "multicast", pRec->v4multicast, sizeof pRec->v4multicast);
    }
    const TXmlNode* v6 = CCamXml::Child(e, "v6");
    if (const TXmlNode* mode = CCamXml::Child(v6, "ipmode")) {
        const std::string m = CCamXml::Text(mode);
        pRec->v6mode = m == "manual" ? 1 : m == "route" ? 2 : 0;
        ReadFields(v6, pRec, Fields(kV6));
    }
    return true;
}

bool Build_SendXml_SetIpInfo(const TIpcTcpIp* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "tcpipinfo");
    if (!e) return false;
    TXmlNode* v4 = doc.AddElement(e, "v4");
    WriteFields(doc, v4, pRec, Fields(kV4));
    AddNode_Bool(doc, "autodns", v4, pRec->v4autodns);
    AddNode_Str(pRec->v4addresstype ? "dynamic" : "static", doc, v4, "addresstype");
    WriteFields(doc, v4, pRec, Fields(kV4Tail));
    AddNode_U32(LoadNum(&pRec->mtu, 4), doc, e, "mtu");
    AddNode_Str(FieldText(pRec->mac, sizeof pRec->mac).c_str(), doc, e, "mac");
    return FinishRequest(doc, NetPath("tcpip").c_str(), pBlock, cap);
}

bool Build_SendXml_GetDpss(char* pBlock, size_t cap, const std::string& auc) {
    return BuildAucBody(auc, NetPath("dpss").c_str(), pBlock, cap);
}

bool Build_SendXml_GetAuthMode(char* pBlock, size_t cap, const std::string& auc) {
    return BuildAucBody(auc, NetPath("authmode").c_str(), pBlock, cap);
}

bool Analvze_GetAuthMode(const char* szReply, TIpcAuthMode* pRec) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "authmode", pRec);
    if (!e) return false;
    Analvze_XmlStr(e, "authentication", pRec->authentication, sizeof pRec->authentication);
    return true;
}

bool Build_SendXml_SetAuthMode(const char* szMode, char* pBlock, size_t cap, const std::string& auc) {
    if (!szMode) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "authmode");
    if (!e) return false;
    AddNode_Str(szMode, doc, e, "authentication");
    return FinishRequest(doc, NetPath("authmode").c_str(), pBlock, cap);
}

namespace {
const TField kUpnp[] = {CAMSDK_FIELD(TIpcUpnp, enabled, "enabled", Bool), CAMSDK_FIELD(TIpcUpnp, name, "name", Str),
                        CAMSDK_FIELD(TIpcUpnp, portmapmode, "portmapmode", Str)};
const TField kPortMapRead[] = {CAMSDK_FIELD(TIpcUpnpPortMap, enabled, "enabled", Bool),
                               CAMSDK_FIELD(TIpcUpnpPortMap, protocolname, "protocolname", Str),
                               CAMSDK_FIELD(TIpcUpnpPortMap, mode, "mode", Str),
                               CAMSDK_FIELD(TIpcUpnpPortMap, state, "state", Str),
                               CAMSDK_FIELD(TIpcUpnpPortMap, port, "port", Num),
                               CAMSDK_FIELD(TIpcUpnpPortMap, ip, "ip", Ip4)};
const TField kPortMapWrite[] = {
    CAMSDK_FIELD(TIpcUpnpPortMap, enabled, "enabled", Bool),
    CAMSDK_FIELD(TIpcUpnpPortMap, protocolname, "protocolname", Str), CAMSDK_FIELD(TIpcUpnpPortMap, mode, "mode", Str),
    CAMSDK_FIELD(TIpcUpnpPortMap, ip, "ip", Ip4), CAMSDK_FIELD(TIpcUpnpPortMap, port, "port", Num)};
}  // namespace

bool Analvze_GetUPnP(const char* szReply, TIpcUpnp* pRec, TIpcUpnpPortMap* pMaps, uint32_t wanted, uint32_t mapBytes) {
    if (!pRec) return false;
    memset(pRec, 0, sizeof *pRec);
    if (pMaps) memset(pMaps, 0, mapBytes);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "upnpinfo");
    if (!e) return false;
    ReadFields(e, pRec, Fields(kUpnp));
    const uint32_t fit = mapBytes / uint32_t(sizeof(TIpcUpnpPortMap));
    TXmlNode* m = CCamXml::Child(CCamXml::Child(e, "portmaplist"), "portmap");
    for (uint32_t i = 0; m && pMaps && i < wanted && i < fit; ++i, m = m->next_sibling())
        ReadFields(m, &pMaps[i], Fields(kPortMapRead));
    return true;
}

bool Build_SendXml_SetUPnP(const TIpcUpnp* pRec, const TIpcUpnpPortMap* pMaps, uint32_t count, uint32_t* pBytes,
                           char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "upnpinfo");
    if (!e) return false;
    AddNode_Bool(doc, "enabled", e, pRec->enabled);
    AddNode_Str(FieldText(pRec->name, sizeof pRec->name).c_str(), doc, e, "name");
    AddNode_Str(FieldText(pRec->portmapmode, sizeof pRec->portmapmode).c_str(), doc, e, "portmapmode ");
    TXmlNode* list = doc.AddElement(e, "portmaplist", "information");
    for (uint32_t i = 0; pMaps && i < count; ++i)
        WriteFields(doc, doc.AddElement(list, "portmap"), &pMaps[i], Fields(kPortMapWrite));
    if (pBytes) *pBytes = (pMaps ? count : 0) * uint32_t(sizeof(TIpcUpnpPortMap));
    return FinishRequest(doc, NetPath("upnp").c_str(), pBlock, cap);
}

namespace {
const TField kGbRead[] = {CAMSDK_FIELD(TIpcGb28181, enable, "enable", Bool),
                          CAMSDK_FIELD(TIpcGb28181, relettime, "relettime", Num),
                          CAMSDK_FIELD(TIpcGb28181, heartbeat, "heartbeat", Num),
                          CAMSDK_FIELD(TIpcGb28181, plataddrv4, "plataddrv4", Ip4),
                          CAMSDK_FIELD(TIpcGb28181, localport, "localport", Num),
                          CAMSDK_FIELD(TIpcGb28181, platport, "platport", Num),
                          CAMSDK_FIELD(TIpcGb28181, netid, "netid", Str),
                          CAMSDK_FIELD(TIpcGb28181, devname, "devname", Str),
                          CAMSDK_FIELD(TIpcGb28181, platid, "platid", Str),
                          CAMSDK_FIELD(TIpcGb28181, plataddrv6, "plataddrv6", Str),
                          CAMSDK_FIELD(TIpcGb28181, username, "username", Str),
                          CAMSDK_FIELD(TIpcGb28181, userpassword, "userpassword", Str),
                          CAMSDK_FIELD(TIpcGb28181, civilcode, "civilcode", Str),
                          CAMSDK_FIELD(TIpcGb28181, policergn, "policergn", Str),
                          CAMSDK_FIELD(TIpcGb28181, expand, "expand", Str)};
const TField kEncRead[] = {CAMSDK_FIELD(TIpcGbEncChn, streamtype, "streamtype", Num),
                           CAMSDK_FIELD(TIpcGbEncChn, index, "index", Num),
                           CAMSDK_FIELD(TIpcGbEncChn, name, "name", Str), CAMSDK_FIELD(TIpcGbEncChn, id, "id", Str)};
const TField kEncWrite[] = {CAMSDK_FIELD(TIpcGbEncChn, index, "index", Num), CAMSDK_FIELD(TIpcGbEncChn, id, "id", Str),
                            CAMSDK_FIELD(TIpcGbEncChn, name, "name", Str),
                            CAMSDK_FIELD(TIpcGbEncChn, streamtype, "streamtype", Num)};
const TField kAlarmRead[] = {CAMSDK_FIELD(TIpcGbAlarmChn, index, "index", Num),
                             CAMSDK_FIELD(TIpcGbAlarmChn, name, "name", Str),
                             CAMSDK_FIELD(TIpcGbAlarmChn, id, "id", Str)};
const TField kAlarmWrite[] = {CAMSDK_FIELD(TIpcGbAlarmChn, index, "index", Num),
                              CAMSDK_FIELD(TIpcGbAlarmChn, id, "id", Str),
                              CAMSDK_FIELD(TIpcGbAlarmChn, name, "name", Str)};

template <typename Chn>
void ReadChannels(const TXmlNode* list, Chn* out, uint32_t* pCount, TFieldList fields) {
    const uint32_t capacity = pCount ? *pCount : 0;
    const uint32_t announced = uint32_t(AttrNumberAt(list, 0));
    if (pCount) *pCount = announced;
    if (!out) return;
    const uint32_t n = announced < capacity ? announced : capacity;
    memset(out, 0, sizeof(Chn) * n);
    const TXmlNode* c = CCamXml::Child(list, "chn");
    for (uint32_t i = 0; c && i < n; ++i, c = c->next_sibling()) ReadFields(c, &out[i], fields);
}

void CopyInto(char* dst, size_t width, const std::string& text) {
    size_t n = text.size() < width - 1 ? text.size() : width - 1;
    memcpy(dst, text.data(), n);
    dst[n] = 0;
}
}  // namespace

bool Build_SendXml_GetGB28181(const char* szSuffix, char* pBlock, size_t cap) {
    const std::string path = NetPath("gb28181//") + (szSuffix ? szSuffix : "");
    if (path.size() > 259) return false;
    return cginormal::Build_HttpHeader(path.c_str(), pBlock, cap, "GET", 0);
}

bool Analvze_GetGB28181(const char* szReply, TIpcGb28181* pRec, TIpcGbEncChn* pEnc, uint32_t* pEncCount,
                        TIpcGbAlarmChn* pAlarm, uint32_t* pAlarmCount, char* szTag, size_t tagCap) {
    if (!pRec) return false;
    memset(pRec, 0, sizeof *pRec);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "gb28181info");
    if (!e) return false;
    ReadFields(e, pRec, Fields(kGbRead));
    CopyInto(pRec->owner, sizeof pRec->owner, CCamXml::FirstChildText(CCamXml::Child(e, "owner")));
    CopyInto(pRec->setupaddress, sizeof pRec->setupaddress, CCamXml::FirstChildText(CCamXml::Child(e, "setupaddress")));
    const char* const tags[] = {"expand"};
    TagsInto(e, tags, 1, szTag, tagCap, nullptr, false);
    ReadChannels(CCamXml::Child(e, "encchns"), pEnc, pEncCount, Fields(kEncRead));
    ReadChannels(CCamXml::Child(e, "alarmchns"), pAlarm, pAlarmCount, Fields(kAlarmRead));
    return true;
}

bool Build_SendXml_SetGB28181(const char* szSuffix, const TIpcGb28181* pRec, const TIpcGbEncChn* pEnc,
                              uint32_t encCount, const TIpcGbAlarmChn* pAlarm, uint32_t alarmCount, char* pBlock,
                              size_t cap, const std::string& auc) {
    if (!pRec) return false;
    const std::string path = NetPath("gb28181//") + (szSuffix ? szSuffix : "");
    if (path.size() > 259) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "gb28181info");
    if (!e) return false;
    auto text = [&](const char* name, const char* field, size_t width) {
        AddNode_Str(FieldText(field, width).c_str(), doc, e, name);
    };
    AddNode_Bool(doc, "enable", e, pRec->enable);
    AddNode_U32(LoadNum(&pRec->localport, 2), doc, e, "localport");
    text("netid", pRec->netid, sizeof pRec->netid);
    text("devname", pRec->devname, sizeof pRec->devname);
    text("platid", pRec->platid, sizeof pRec->platid);
    AddNode_Str(Ip4Text(LoadNum(&pRec->plataddrv4, 4)).c_str(), doc, e, "plataddrv4");
    AddNode_Str("", doc, e, "plataddrv6");
    AddNode_U32(LoadNum(&pRec->platport, 2), doc, e, "platport");
    TXmlNode* enc = doc.AddElement(e, "encchns");
    doc.AddAttr(enc, "size", std::to_string(pEnc ? encCount : 0));
    for (uint32_t i = 0; pEnc && i < encCount; ++i)
        WriteFields(doc, doc.AddElement(enc, "chn"), &pEnc[i], Fields(kEncWrite));
    text("username", pRec->username, sizeof pRec->username);
    text("userpassword", pRec->userpassword, sizeof pRec->userpassword);
    TXmlNode* alarm = doc.AddElement(e, "alarmchns", "information");
    doc.AddAttr(alarm, "size", std::to_string(pAlarm ? alarmCount : 0));
    for (uint32_t i = 0; pAlarm && i < alarmCount; ++i)
        WriteFields(doc, doc.AddElement(alarm, "chn"), &pAlarm[i], Fields(kAlarmWrite));
    AddNode_U32(LoadNum(&pRec->relettime, 4), doc, e, "relettime");
    AddNode_U32(LoadNum(&pRec->heartbeat, 4), doc, e, "heartbeat");
    doc.AddCdata(e, "owner", FieldText(pRec->owner, sizeof pRec->owner));
    text("civilcode", pRec->civilcode, sizeof pRec->civilcode);
    text("policergn", pRec->policergn, sizeof pRec->policergn);
    doc.AddCdata(e, "setupaddress", FieldText(pRec->setupaddress, sizeof pRec->setupaddress));
    text("expand", pRec->expand, sizeof pRec->expand);
    return FinishRequest(doc, path.c_str(), pBlock, cap);
}

namespace {

// A value truncated to a signed 32-bit number, held at the ends of the range when it lies
// outside (no value at all is 0).
int32_t ClampToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

// A range attribute scaled by the element's decimal exponent (its third attribute).
int32_t ScaledRange(const TXmlNode* n, int pos) {
    const double v = double(strtoll(AttrAt(n, pos).c_str(), nullptr, 10));
    const double e = double(strtol(AttrAt(n, 2).c_str(), nullptr, 10));
    return ClampToInt32(v / std::pow(10.0, e));
}

// The record holds the camera's number as it stands; a write sends millionths of it.
constexpr double kPositionScale = 1000000.0;

void ReadPosition(const TXmlNode* e, const char* name, int32_t* value, int32_t* r1, int32_t* r2) {
    const TXmlNode* n = CCamXml::Child(e, name);
    if (!n) return;
    int32_t v = ClampToInt32(double(strtoll(CCamXml::Text(n).c_str(), nullptr, 10)));
    int32_t a = ScaledRange(n, 0), b = ScaledRange(n, 1);
    memcpy(value, &v, 4);
    memcpy(r1, &a, 4);
    memcpy(r2, &b, 4);
}

}  // namespace

bool Analvze_GetWifiProbe(const char* szReply, TIpcWifiProbe* pRec) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "wifiprobeinfo", pRec);
    if (!e) return false;
    const TXmlNode* mac = CCamXml::Child(e, "macenable");
    pRec->maccap = mac && mac->first_attribute() && AttrAt(mac, 0) == "true" ? 1 : 0;
    ReadFields(e, pRec, Fields(kWifiFlags));
    ReadPosition(e, "longitude", &pRec->longitude, &pRec->longituderange1, &pRec->longituderange2);
    ReadPosition(e, "latitude", &pRec->latitude, &pRec->latituderange1, &pRec->latituderange2);
    ReadFields(e, pRec, Fields(kWifiCodes));
    std::string address = CCamXml::ChildText(e, "address");
    if (address.size() > 259) address.resize(259);
    ConvertStringUtf8ToGbk(address);  // a text that does not convert stays as read
    CopyInto(pRec->address, sizeof pRec->address, address);
    return true;
}

bool Analvze_GetWifiProbeCount(const char* szReply, TIpcWifiProbe* pRec) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "wifiprobelistinfo");
    if (!e) return false;
    uint32_t n = 0;
    Analvze_XmlU32(e, &n, "devicenum");
    pRec->devicenum = n;
    return true;
}

bool Build_SendXml_SetWifiProbe(const TIpcWifiProbe* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "wifiprobeinfo");
    if (!e) return false;
    WriteFields(doc, e, pRec, Fields(kWifiFlags));
    WriteFields(doc, e, pRec, Fields(kWifiCodes));
    std::string address = FieldText(pRec->address, sizeof pRec->address);
    ConvertStringGbkToUtf8(address);
    AddNode_Str(address.c_str(), doc, e, "address");
    int32_t lon, lat;
    memcpy(&lon, &pRec->longitude, 4);
    memcpy(&lat, &pRec->latitude, 4);
    AddNode_Int(ClampToInt32(double(lon) * kPositionScale), doc, e, "longitude");
    AddNode_Int(ClampToInt32(double(lat) * kPositionScale), doc, e, "latitude");
    return FinishRequest(doc, NetPath("wifiprobe").c_str(), pBlock, cap);
}

bool Analvze_GetWifiProbeList(const char* szReply, TIpcWifiProbeDevice* pDevices, uint32_t bytes) {
    if (pDevices) memset(pDevices, 0, bytes);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "wifiprobelistinfo");
    if (!e) return false;
    uint32_t n = 0;
    Analvze_XmlU32(e, &n, "devicenum");
    const uint32_t fit = bytes / uint32_t(sizeof(TIpcWifiProbeDevice));
    const TField dev[] = {CAMSDK_FIELD(TIpcWifiProbeDevice, mac, "mac", Str),
                          CAMSDK_FIELD(TIpcWifiProbeDevice, signal, "signal", Str),
                          CAMSDK_FIELD(TIpcWifiProbeDevice, time, "time", Str)};
    TXmlNode* d = CCamXml::Child(CCamXml::Child(e, "deviceinfo"), "list");
    for (uint32_t i = 0; d && pDevices && i < n && i < fit; ++i, d = d->next_sibling())
        ReadFields(d, &pDevices[i], Fields(dev));
    return true;
}

}  // namespace cginetwork
}  // namespace camsdk
