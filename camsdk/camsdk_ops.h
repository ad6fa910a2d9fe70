/* The operation exports of the camera SDK, one camera request (or a short sequence) each.
 * Conventions as camsdk.h says: 1 on success, 0 with the error code written once, 4 when the
 * interface object cannot be made. Reads clear the caller's record and fill it from the reply;
 * a reply without the operation's element fails the read with error 0. Options texts (the
 * start tags of chosen reply elements with the camera's announced ranges) hold at least
 * IPC_TAG_TEXT_SIZE bytes. Channel numbers travel as 8-bit values. */
#ifndef CAMSDK_CAMSDK_OPS_H
#define CAMSDK_CAMSDK_OPS_H

#include <stdint.h>

#include "camsdk/cgi/cgi_assist.h"
#include "camsdk/cgi/cgi_image.h"
#include "camsdk/cgi/cgi_network.h"
#include "camsdk/cgi/cgi_security.h"
#include "camsdk/cgi/cgi_storage.h"
#include "camsdk/cgi/cgi_system.h"
#include "camsdk/ipc_types.h"

#define IPC_TAG_TEXT_SIZE 1024

#ifdef __cplusplus
extern "C" {
#endif

/* Image settings. */
int32_t IPC_GetColor(TIpcHandle* pHandle, uint32_t dwChn, TIpcColor* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetFocus(TIpcHandle* pHandle, uint32_t dwChn, TIpcFocus* pRec, uint32_t dwIgnored, char* szTag,
                     uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_GetWhiteBlance(TIpcHandle* pHandle, uint32_t dwChn, TIpcWhiteBlance* pRec, uint32_t dwIgnored, char* szTag,
                           uint32_t dwIgnored2, int32_t* pnError);
int32_t IPC_GetIrcutFilter(TIpcHandle* pHandle, uint32_t dwChn, TIpcIrcutFilter* pRec, uint32_t dwIgnored,
                           char* szTag, uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_GetIris(TIpcHandle* pHandle, uint32_t dwChn, TIpcIris* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetShutter(TIpcHandle* pHandle, uint32_t dwChn, TIpcShutter* pRec, uint32_t dwIgnored, char* szTag,
                       uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_GetGain(TIpcHandle* pHandle, uint32_t dwChn, TIpcGain* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetInfrared(TIpcHandle* pHandle, uint32_t dwChn, TIpcInfrared* pRec, uint32_t dwIgnored, char* szTag,
                        uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_GetLaser(TIpcHandle* pHandle, uint32_t dwChn, TIpcLaser* pRec, uint32_t dwIgnored, char* szTag,
                     uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_GetCorridorMode(TIpcHandle* pHandle, uint32_t dwChn, TIpcCorridorMode* pRec, uint32_t dwIgnored,
                            char* szTag, uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_GetImageMode(TIpcHandle* pHandle, uint32_t dwChn, TIpcImageMode* pRec, uint32_t dwIgnored, char* szTag,
                         uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_Get2DDenoise(TIpcHandle* pHandle, uint32_t dwChn, TIpcNoiseReduce* pRec, uint32_t dwIgnored, char* szTag,
                         uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_Get3DDenoise(TIpcHandle* pHandle, uint32_t dwChn, TIpcNoiseReduce* pRec, uint32_t dwIgnored, char* szTag,
                         uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_GetLocalEcho(TIpcHandle* pHandle, uint32_t dwChn, TIpcLocalEcho* pRec, uint32_t dwIgnored, char* szTag,
                         uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_GetPowerLineFrequency(TIpcHandle* pHandle, uint32_t dwChn, TIpcPowerLineFrequency* pRec,
                                  uint32_t dwIgnored, char* szTag, uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_GetWDR(TIpcHandle* pHandle, uint32_t dwChn, TIpcDynamicMode* pRec, uint32_t* pdwValue, int32_t* pnError);
int32_t IPC_GetHLC(TIpcHandle* pHandle, uint32_t dwChn, TIpcDynamicMode* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetFogThrough(TIpcHandle* pHandle, uint32_t dwChn, TIpcDynamicMode* pRec, uint32_t* pdwValue,
                          int32_t* pnError);
int32_t IPC_GetGamma(TIpcHandle* pHandle, uint32_t dwChn, TIpcDynamicMode* pRec, uint32_t* pdwValue, int32_t* pnError);
int32_t IPC_GetSmartIR(TIpcHandle* pHandle, uint32_t dwChn, TIpcDynamicMode* pRec, uint32_t* pdwValue,
                       int32_t* pnError);
int32_t IPC_GetBLC(TIpcHandle* pHandle, uint32_t dwChn, TIpcDynamicMode* pRec, uint32_t* pdwValue, char* szTag,
                   uint32_t* pdwTagLen, int32_t* pnError);
#define CAMSDK_IMAGE_SET_EXPORT(Thing, Rec) \
    int32_t IPC_Set##Thing(TIpcHandle* pHandle, const TIpcChn##Rec* pRec, uint32_t dwIgnored, int32_t* pnError);
CAMSDK_IMAGE_SETTINGS(CAMSDK_IMAGE_SET_EXPORT)
#undef CAMSDK_IMAGE_SET_EXPORT
int32_t IPC_Img_Def(TIpcHandle* pHandle, const TIpcImgDef* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetColorSize(TIpcHandle* pHandle, TIpcColorize* pRec, uint32_t dwSize, char* szChoices,
                         uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetColorSize(TIpcHandle* pHandle, const char* szValue, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GethotPointState(TIpcHandle* pHandle, TIpcHotPoint* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_SethotPointState(TIpcHandle* pHandle, const char* szValue, uint32_t dwIgnored, int32_t* pnError);

/* Assist, MTCF and fill light. */
int32_t IPC_GetAssTeleZoomInfo(TIpcHandle* pHandle, TIpcAssTeleZoom* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_AssTeleZoomInfo(TIpcHandle* pHandle, const TIpcAssTeleZoom* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetAssMalfInfo(TIpcHandle* pHandle, TIpcAssMalf* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_AssMalfInfo(TIpcHandle* pHandle, const TIpcAssMalf* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetMTCF(TIpcHandle* pHandle, uint8_t* pbyMode, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetMTCF(TIpcHandle* pHandle, const uint8_t* pbyMode, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetFillLight(TIpcHandle* pHandle, TIpcFillLight* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetFillLight(TIpcHandle* pHandle, const TIpcFillLight* pRec, uint32_t dwIgnored, int32_t* pnError);

/* System and security. */
int32_t IPC_GetDeviceInfo(TIpcHandle* pHandle, TIpcDeviceInfo* pRec, uint32_t dwSpare, int32_t* pnError);
int32_t IPC_SetDeviceInfo(TIpcHandle* pHandle, const TIpcDeviceInfo* pRec, uint32_t dwSpare, int32_t* pnError);
int32_t IPC_GetSystemTime(TIpcHandle* pHandle, TIpcSystemTime* pRec, uint32_t* pdwSize, int32_t* pnError);
int32_t IPC_SetSystemTime(TIpcHandle* pHandle, const TIpcSystemTime* pRec, uint32_t dwSpare, int32_t* pnError);
int32_t IPC_SetSysTimeSynChronise(TIpcHandle* pHandle, const TIpcSystemTime* pRec, uint32_t dwSpare,
                                  int32_t* pnError);
int32_t IPC_GetTimeAuto(TIpcHandle* pHandle, TIpcTimeAuto* pRec, uint32_t dwSpare, int32_t* pnError);
int32_t IPC_SetTimeAuto(TIpcHandle* pHandle, const TIpcTimeAuto* pRec, uint32_t dwSpare, int32_t* pnError);
int32_t IPC_GetDST(TIpcHandle* pHandle, TIpcDst* pRec, uint32_t dwSpare, int32_t* pnError);
int32_t IPC_SetDST(TIpcHandle* pHandle, const TIpcDst* pRec, uint32_t dwSpare, int32_t* pnError);
int32_t IPC_GetRSInfo(TIpcHandle* pHandle, TIpcRsInfo* pRec, uint32_t dwSpare1, uint32_t dwSpare2, uint32_t dwSpare3,
                      int32_t* pnError);
int32_t IPC_SetRSInfo(TIpcHandle* pHandle, const TIpcRsInfo* pRec, uint32_t dwSpare, int32_t* pnError);
int32_t IPC_LedFind(TIpcHandle* pHandle, const TIpcLedFind* pRec, uint32_t dwSpare1, uint32_t dwSpare2,
                    uint32_t dwSpare3, int32_t* pnError);
int32_t IPC_SystemReboot(TIpcHandle* pHandle, int32_t* pnError);
int32_t IPC_RecoverFactory(TIpcHandle* pHandle, const char* szText, int32_t* pnError);
int32_t IPC_GetAdvanced(TIpcHandle* pHandle, TIpcAdvanced* pRec, uint32_t dwSpare1, uint32_t dwSpare2,
                        uint32_t dwSpare3, int32_t* pnError);
int32_t IPC_SetAdvanced(TIpcHandle* pHandle, const TIpcAdvanced* pRec, uint32_t dwSpare, int32_t* pnError);
int32_t IPC_SetDynPluginState(TIpcHandle* pHandle, const uint8_t* pbyOn, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetBatteryStatus(TIpcHandle* pHandle, uint16_t* pwValue, uint32_t dwSpare, int32_t* pnError);
int32_t IPC_SetSSH(TIpcHandle* pHandle, uint32_t dwOn, int32_t* pnError);
/* *pdwBytes holds the user array's size in bytes on entry (no more records are written) and
 * the camera's count x 284 after the call. */
int32_t IPC_GetUserInfo(TIpcHandle* pHandle, TIpcUserInfo* pUsers, uint32_t* pdwCount, uint32_t* pdwBytes,
                        int32_t* pnError);
int32_t IPC_SetUserInfo(TIpcHandle* pHandle, const TIpcUserInfo* pUser, uint32_t dwSpare, int32_t* pnError);
int32_t IPC_AddUser(TIpcHandle* pHandle, const TIpcUserInfo* pUser, uint32_t dwSpare, int32_t* pnError);
int32_t IPC_DelUser(TIpcHandle* pHandle, const TIpcUserDel* pUser, uint32_t dwSpare, int32_t* pnError);
int32_t IPC_UpdateUser(TIpcHandle* pHandle, const TIpcUserUpdate* pUser, uint32_t dwSpare, int32_t* pnError);
int32_t IPC_UserActive(uint32_t dwIp, uint32_t dwPort, const TIpcUserActive* pUser, int32_t* pnError);

/* Network. */
int32_t IPC_GetNetPort(TIpcHandle* pHandle, TIpcNetPort* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetNetPort(TIpcHandle* pHandle, const TIpcNetPort* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetIpInfo(TIpcHandle* pHandle, TIpcTcpIp* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetIpInfo(TIpcHandle* pHandle, const TIpcTcpIp* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetWlanInfo(TIpcHandle* pHandle, TIpcWlan* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetWlanInfo(TIpcHandle* pHandle, const TIpcWlan* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetDdns(TIpcHandle* pHandle, TIpcDdns* pRec, uint32_t dwIgnored, char* szTag, uint32_t dwIgnored2,
                    int32_t* pnError);
int32_t IPC_SetDdns(TIpcHandle* pHandle, const TIpcDdns* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetDdnsState(TIpcHandle* pHandle, TIpcDdnsState* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetPPPoE(TIpcHandle* pHandle, TIpcPppoe* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetPPPoE(TIpcHandle* pHandle, const TIpcPppoe* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetQos(TIpcHandle* pHandle, TIpcQos* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetQos(TIpcHandle* pHandle, const TIpcQos* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetNSnmp(TIpcHandle* pHandle, TIpcSnmp* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetNSnmp(TIpcHandle* pHandle, const TIpcSnmp* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_Get8021x(TIpcHandle* pHandle, TIpc8021x* pRec, uint32_t dwIgnored, char* szTag, uint32_t dwIgnored2,
                     int32_t* pnError);
int32_t IPC_Set8021x(TIpcHandle* pHandle, const TIpc8021x* pRec, uint32_t dwIgnored, int32_t* pnError);
/* *pdwMapBytes: the port-map array's size in bytes (no more is written). */
int32_t IPC_GetUPnP(TIpcHandle* pHandle, TIpcUpnp* pRec, uint32_t dwSize, TIpcUpnpPortMap* pMaps, uint32_t dwWanted,
                    uint32_t* pdwMapBytes, int32_t* pnError);
int32_t IPC_SetUPnP(TIpcHandle* pHandle, const TIpcUpnp* pRec, uint32_t dwIgnored, const TIpcUpnpPortMap* pMaps,
                    uint32_t dwCount, uint32_t* pdwMapBytes, int32_t* pnError);
int32_t IPC_GetVsip(TIpcHandle* pHandle, TIpcVsip* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetVsip(TIpcHandle* pHandle, const TIpcVsip* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetOnvif(TIpcHandle* pHandle, TIpcOnvif* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetOnvif(TIpcHandle* pHandle, const TIpcOnvif* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetDpss(TIpcHandle* pHandle, TIpcDpss* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetDpss(TIpcHandle* pHandle, const TIpcDpss* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetAuthMode(TIpcHandle* pHandle, char szMode[8], uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetAuthMode(TIpcHandle* pHandle, const char* szMode, uint32_t dwIgnored, int32_t* pnError);
/* *pdwEncCount and *pdwAlarmCount hold the arrays' capacity on entry, the camera's numbers after. */
int32_t IPC_GetGB28181(TIpcHandle* pHandle, const char* szSuffix, TIpcGb28181* pRec, uint32_t dwSize,
                       TIpcGbEncChn* pEnc, uint32_t* pdwEncCount, TIpcGbAlarmChn* pAlarm, uint32_t* pdwAlarmCount,
                       char* szTag, int32_t* pnError);
int32_t IPC_SetGB28181(TIpcHandle* pHandle, const char* szSuffix, const TIpcGb28181* pRec, uint32_t dwIgnored,
                       const TIpcGbEncChn* pEnc, uint32_t dwEncCount, const TIpcGbAlarmChn* pAlarm,
                       uint32_t dwAlarmCount, int32_t* pnError);
int32_t IPC_GetWifiProbe(TIpcHandle* pHandle, TIpcWifiProbe* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetWifiProbe(TIpcHandle* pHandle, const TIpcWifiProbe* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetWifiProbeList(TIpcHandle* pHandle, TIpcWifiProbeDevice* pDevices, uint32_t dwBytes, int32_t* pnError);
int32_t IPC_GetGpsInfo(TIpcHandle* pHandle, TIpcGps* pRec, uint32_t dwSize, int32_t* pnError);

/* Storage and snapshots. */
int32_t IPC_GetStorageState(TIpcHandle* pHandle, TIpcStorageState* pRec, uint32_t dwSize, char* szTag,
                            uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetStorageNum(TIpcHandle* pHandle, uint32_t* pdwCount, int32_t* pnError);
int32_t IPC_GetStorageMgr(TIpcHandle* pHandle, TIpcStorageMgr* pRec, uint32_t dwSize, char* szTag,
                          uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_SetStorageMgr(TIpcHandle* pHandle, const TIpcStorageMgr* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_DiskFomat(TIpcHandle* pHandle, const uint8_t* pbyDisk, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetFomatProgress(TIpcHandle* pHandle, TIpcFormatState* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_GetRecSchedule(TIpcHandle* pHandle, TIpcRecSchedule* pRec, uint32_t dwSize, char* szTag,
                           uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_SetRecSchedule(TIpcHandle* pHandle, const TIpcRecSchedule* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetSnapPicCfg(TIpcHandle* pHandle, TIpcSnapPicCfg* pRec, uint32_t dwIgnored, char* szTag,
                          uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_SetSnapPicCfg(TIpcHandle* pHandle, const TIpcSnapPicCfg* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetSnapEvent(TIpcHandle* pHandle, TIpcSnapEvent* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetSnapEvent(TIpcHandle* pHandle, const TIpcSnapEvent* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetSnapTime(TIpcHandle* pHandle, TIpcSnapTime* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetSnapTime(TIpcHandle* pHandle, const TIpcSnapTime* pRec, uint32_t dwIgnored, int32_t* pnError);
/* The camera's picture `dwNum` into a new file at szPath. */
int32_t IPC_PuSnapShot(TIpcHandle* pHandle, uint32_t dwNum, const char* szPath, int32_t* pnError);

#ifdef __cplusplus
}
#endif

#endif
