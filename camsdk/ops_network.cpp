// Exports of the network operations.
#include "camsdk/camsdk_export.h"
#include "camsdk/camsdk_ops.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/lib_state.h"
#include "camsdk/op_forms.h"

using namespace camsdk;
using namespace camsdk::cginetwork;

#define NET_READ(Export, Thing, Rec, seg, cls, name)                                                 \
    CAMSDK_API int32_t IPC_Get##Export(TIpcHandle* pHandle, Rec* pRec, uint32_t, int32_t* pnError) { \
        return SettingRead(pHandle, pnError, cls, name, NetPath(seg),                                \
                           [&](const char* r) { return Analvze_Get##Thing(r, pRec, nullptr, 0); });  \
    }
#define NET_WRITE(Export, Thing, Rec, cls, name)                                                           \
    CAMSDK_API int32_t IPC_Set##Export(TIpcHandle* pHandle, const Rec* pRec, uint32_t, int32_t* pnError) { \
        return SettingWrite(pHandle, pnError, cls, name, pRec, Build_SendXml_Set##Thing, kLooped);         \
    }

NET_READ(NetPort, NetPort, TIpcNetPort, "port", 3, "NetPort")
NET_WRITE(NetPort, NetPort, TIpcNetPort, 3, "NetPort")
NET_READ(IpInfo, IpInfo, TIpcTcpIp, "tcpip", 2, "Ip")
NET_WRITE(IpInfo, IpInfo, TIpcTcpIp, 2, "Ip")
NET_READ(WlanInfo, WlanInfo, TIpcWlan, "wlan//config", 2, "Wlan")
NET_WRITE(WlanInfo, WlanInfo, TIpcWlan, 2, "Wlan")
NET_WRITE(Ddns, Ddns, TIpcDdns, 3, "Ddns")
NET_READ(DdnsState, DdnsState, TIpcDdnsState, "ddns//state", 3, "Ddns State")
NET_READ(PPPoE, PPPoE, TIpcPppoe, "pppoe", 3, "Pppoe")
NET_WRITE(PPPoE, PPPoE, TIpcPppoe, 3, "PPPoE")
NET_READ(Qos, Qos, TIpcQos, "qos", 3, "Qos")
NET_WRITE(Qos, Qos, TIpcQos, 3, "Qos")
NET_READ(NSnmp, KSnmp, TIpcSnmp, "norvsnmp", 3, "NSnmp")
NET_WRITE(NSnmp, KSnmp, TIpcSnmp, 3, "NSnmp")
// The same operations under the names programs bind them by.
NET_READ(KSnmp, KSnmp, TIpcSnmp, "norvsnmp", 3, "NSnmp")
NET_WRITE(KSnmp, KSnmp, TIpcSnmp, 3, "NSnmp")
NET_WRITE(8021x, 8021x, TIpc8021x, 3, "8021x")
NET_READ(Vsip, Vsip, TIpcVsip, "norvvsip", 3, "Vsip")
NET_WRITE(Vsip, Vsip, TIpcVsip, 3, "Vsip")
NET_READ(Onvif, Onvif, TIpcOnvif, "onvif", 3, "Onvif")
NET_WRITE(Onvif, Onvif, TIpcOnvif, 3, "Onvif")
NET_WRITE(Dpss, Dpss, TIpcDpss, 3, "Dpss")

CAMSDK_API int32_t IPC_GetDdns(TIpcHandle* pHandle, TIpcDdns* pRec, uint32_t, char* szTag, uint32_t, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "Ddns", NetPath("ddns"),
                       [&](const char* r) { return Analvze_GetDdns(r, pRec, szTag, szTag ? kTagTextCap : 0); });
}

CAMSDK_API int32_t IPC_Get8021x(TIpcHandle* pHandle, TIpc8021x* pRec, uint32_t, char* szTag, uint32_t,
                                int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "8021x", NetPath("8021x"),
                       [&](const char* r) { return Analvze_Get8021x(r, pRec, szTag, szTag ? kTagTextCap : 0); });
}

CAMSDK_API int32_t IPC_GetDpss(TIpcHandle* pHandle, TIpcDpss* pRec, uint32_t, int32_t* pnError) {
    return RunSettingOp(pHandle, pnError, 3, "Dpss", Build_SendXml_GetDpss,
                        [&](const char* r) { return Analvze_GetDpss(r, pRec, nullptr, 0); });
}

CAMSDK_API int32_t IPC_GetAuthMode(TIpcHandle* pHandle, char szMode[8], uint32_t, int32_t* pnError) {
    return RunSettingOp(pHandle, pnError, 3, "AuthMode", Build_SendXml_GetAuthMode,
                        [&](const char* r) { return Analvze_GetAuthMode(r, reinterpret_cast<TIpcAuthMode*>(szMode)); });
}

CAMSDK_API int32_t IPC_SetAuthMode(TIpcHandle* pHandle, const char* szMode, uint32_t, int32_t* pnError) {
    return SettingWrite(pHandle, pnError, 3, "AuthMode", szMode, Build_SendXml_SetAuthMode, kLooped);
}

CAMSDK_API int32_t IPC_GetUPnP(TIpcHandle* pHandle, TIpcUpnp* pRec, uint32_t, TIpcUpnpPortMap* pMaps, uint32_t dwWanted,
                               uint32_t* pdwMapBytes, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "Upnp", NetPath("upnp "), [&](const char* r) {
        return Analvze_GetUPnP(r, pRec, pMaps, dwWanted, pdwMapBytes ? *pdwMapBytes : 0);
    });
}

CAMSDK_API int32_t IPC_SetUPnP(TIpcHandle* pHandle, const TIpcUpnp* pRec, uint32_t, const TIpcUpnpPortMap* pMaps,
                               uint32_t dwCount, uint32_t* pdwMapBytes, int32_t* pnError) {
    constexpr TStepLines kLines{"CAucManager::build Upnp State failed", "CAucManager::Analvze_AucId failed",
                                "CAucManager::Analyze Upnp failed"};
    return RunOpLines(
        pHandle, pnError, 2, kLines,
        [&](char* b, size_t c, const std::string& auc) {
            return Build_SendXml_SetUPnP(pRec, pMaps, dwCount, pdwMapBytes, b, c, auc);
        },
        nullptr, kLooped);
}

CAMSDK_API int32_t IPC_GetGB28181(TIpcHandle* pHandle, const char* szSuffix, TIpcGb28181* pRec, uint32_t,
                                  TIpcGbEncChn* pEnc, uint32_t* pdwEncCount, TIpcGbAlarmChn* pAlarm,
                                  uint32_t* pdwAlarmCount, char* szTag, int32_t* pnError) {
    return RunSettingOp(
        pHandle, pnError, 2, "GB28181",
        [&](char* b, size_t c, const std::string&) { return Build_SendXml_GetGB28181(szSuffix, b, c); },
        [&](const char* r) {
            return Analvze_GetGB28181(r, pRec, pEnc, pdwEncCount, pAlarm, pdwAlarmCount, szTag,
                                      szTag ? kTagTextCap : 0);
        });
}

CAMSDK_API int32_t IPC_SetGB28181(TIpcHandle* pHandle, const char* szSuffix, const TIpcGb28181* pRec, uint32_t,
                                  const TIpcGbEncChn* pEnc, uint32_t dwEncCount, const TIpcGbAlarmChn* pAlarm,
                                  uint32_t dwAlarmCount, int32_t* pnError) {
    return RunSettingOp(
        pHandle, pnError, 2, "GB28181",
        [&](char* b, size_t c, const std::string& auc) {
            return Build_SendXml_SetGB28181(szSuffix, pRec, pEnc, dwEncCount, pAlarm, dwAlarmCount, b, c, auc);
        },
        nullptr, kLooped);
}

CAMSDK_API int32_t IPC_GetWifiProbe(TIpcHandle* pHandle, TIpcWifiProbe* pRec, uint32_t, int32_t* pnError) {
    if (!EnsureInterface()) return 4;
    return RunRequestSequence(Auc(), pHandle, pnError, 1, "WifiProbe", [&](TCycleCtx& ctx) {
        int rc = ctx.Step(GetNoBody(NetPath("wifiprobe")), TStepLines{nullptr, "CAucManager::Analvze_AucId failed",
                                                                      "CAucManager::analyze WifiProbe failed"});
        if (rc != 1) return rc;
        Analvze_GetWifiProbe(ctx.rcv, pRec);
        rc = ctx.Step(GetNoBody(NetPath("wifiprobelist")), TStepLines{nullptr, "CAucManager::Analvze_AucId failed",
                                                                      "CAucManager::analyze WifiProbe list failed"});
        if (rc != 1) return rc;
        Analvze_GetWifiProbeCount(ctx.rcv, pRec);
        return 1;
    });
}

CAMSDK_API int32_t IPC_SetWifiProbe(TIpcHandle* pHandle, const TIpcWifiProbe* pRec, uint32_t, int32_t* pnError) {
    return SettingWrite(pHandle, pnError, 2, "Set WifiProbe", pRec, Build_SendXml_SetWifiProbe, kLooped);
}

CAMSDK_API int32_t IPC_GetWifiProbeList(TIpcHandle* pHandle, TIpcWifiProbeDevice* pDevices, uint32_t dwBytes,
                                        int32_t* pnError) {
    return SettingRead(pHandle, pnError, 1, "WifiProbe List", NetPath("wifiprobelist"),
                       [&](const char* r) { return Analvze_GetWifiProbeList(r, pDevices, dwBytes); });
}

CAMSDK_API int32_t IPC_GetGpsInfo(TIpcHandle* pHandle, TIpcGps* pRec, uint32_t, int32_t* pnError) {
    constexpr TStepLines kLines{nullptr, "CAucManager::Analvze_AucId failed", "CAucManager::Gps failed"};
    return RunOpLines(pHandle, pnError, 3, kLines, GetNoBody(NetPath("gps")),
                      [&](const char* r) { return Analvze_GetGpsInfo(r, pRec, nullptr, 0); });
}
