/* The operation exports of the camera SDK, one camera request (or a short sequence) each.
 * Conventions as camsdk.h says: 1 on success, 0 with a non-zero error code written once, 4
 * when the interface object cannot be made. A reply "HTTP/1.1 200 OK" is a success whatever
 * its body says, and so is any reply whose responsestatus/statuscode is 1; another reply fails
 * with that statuscode, or with the reply's HTTP status number when the camera names none (or
 * names 0). Reads clear the caller's record and fill it from the reply; a reply of status 200
 * without the operation's element leaves it cleared and succeeds. Options texts (the start
 * tags of chosen reply elements with the camera's announced ranges) hold at least
 * IPC_TAG_TEXT_SIZE bytes. Channel numbers travel as 8-bit values.
 *
 * Handles and login (camsdk.h): IPC_GetInfoFromHandle copies the record out with its password
 * field empty, so a camera's password is never handed back. A camera that answers the request
 * for its authentication id with a web page is still sent the login, with an empty id. The
 * login's "loginparam" and the elements the security and system requests add themselves carry
 * a namespace of their own that, like every request's, ends in "/ver10/XMLSchema". */
#ifndef CAMSDK_CAMSDK_OPS_H
#define CAMSDK_CAMSDK_OPS_H

#include <stdint.h>

#include "camsdk/cgi/cgi_assist.h"
#include "camsdk/cgi/cgi_event_settings.h"
#include "camsdk/cgi/cgi_image.h"
#include "camsdk/cgi/cgi_live.h"
#include "camsdk/cgi/cgi_network.h"
#include "camsdk/cgi/cgi_ptz.h"
#include "camsdk/cgi/cgi_security.h"
#include "camsdk/cgi/cgi_storage.h"
#include "camsdk/cgi/cgi_system.h"
#include "camsdk/cgi/cgi_video.h"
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
int32_t IPC_GetIrcutFilter(TIpcHandle* pHandle, uint32_t dwChn, TIpcIrcutFilter* pRec, uint32_t dwIgnored, char* szTag,
                           uint32_t* pdwTagLen, int32_t* pnError);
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
int32_t IPC_GetPowerLineFrequency(TIpcHandle* pHandle, uint32_t dwChn, TIpcPowerLineFrequency* pRec, uint32_t dwIgnored,
                                  char* szTag, uint32_t* pdwTagLen, int32_t* pnError);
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
int32_t IPC_GetColorSize(TIpcHandle* pHandle, TIpcColorize* pRec, uint32_t dwSize, char* szChoices, uint32_t dwIgnored,
                         int32_t* pnError);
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
int32_t IPC_SetSysTimeSynChronise(TIpcHandle* pHandle, const TIpcSystemTime* pRec, uint32_t dwSpare, int32_t* pnError);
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

/* Network. IPv4 address fields: a read stores them as inet_addr gives them (network order in
 * memory, ready for a socket address); a write takes them as host-order numbers, so a read
 * record handed back unchanged to a write sends its addresses byte-swapped. */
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
// IPC_GetNSnmp and IPC_SetNSnmp under their other names.
int32_t IPC_GetKSnmp(TIpcHandle* pHandle, TIpcSnmp* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetKSnmp(TIpcHandle* pHandle, const TIpcSnmp* pRec, uint32_t dwIgnored, int32_t* pnError);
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
int32_t IPC_GetStorageMgr(TIpcHandle* pHandle, TIpcStorageMgr* pRec, uint32_t dwSize, char* szTag, uint32_t* pdwTagLen,
                          int32_t* pnError);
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

/* Events and alarms. Area buffers hold `dwAreaCount` areas (at most 4 are read). */
int32_t IPC_GetDetect(TIpcHandle* pHandle, TIpcDetect* pRec, uint32_t dwSize, TIpcDetectArea* pAreas,
                      uint32_t dwAreaCount, char* szTag, uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_SetDetect(TIpcHandle* pHandle, const TIpcDetect* pRec, uint32_t dwIgnored, const TIpcDetectArea* pAreas,
                      uint32_t dwAreaCount, int32_t* pnError);
int32_t IPC_GetShieldAlarm(TIpcHandle* pHandle, TIpcShieldAlarm* pRec, uint32_t dwSize, TIpcDetectArea* pAreas,
                           uint32_t dwAreaCount, char* szTag, uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_SetShieldAlarm(TIpcHandle* pHandle, const TIpcShieldAlarm* pRec, uint32_t dwIgnored,
                           const TIpcDetectArea* pAreas, uint32_t dwAreaCount, int32_t* pnError);
int32_t IPC_GetVirtualFocus(TIpcHandle* pHandle, TIpcEventLevel* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_SetVirtualFocus(TIpcHandle* pHandle, const TIpcEventLevel* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetSightChange(TIpcHandle* pHandle, TIpcSightChange* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_SetSightChange(TIpcHandle* pHandle, const TIpcSightChange* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetAudioExcept(TIpcHandle* pHandle, TIpcEventLevel* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_SetAudioExcept(TIpcHandle* pHandle, const TIpcEventLevel* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetFaceDetect(TIpcHandle* pHandle, TIpcFaceDetect* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_SetFaceDetect(TIpcHandle* pHandle, const TIpcFaceDetect* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetWarningLine(TIpcHandle* pHandle, TIpcWarningLine* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_SetWarningLine(TIpcHandle* pHandle, const TIpcWarningLine* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetAreaDetectEnter(TIpcHandle* pHandle, TIpcAreaDetect* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_SetAreaDetectEnter(TIpcHandle* pHandle, const TIpcAreaDetect* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetAreaDetectEntry(TIpcHandle* pHandle, TIpcAreaDetect* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_SetAreaDetectEntry(TIpcHandle* pHandle, const TIpcAreaDetect* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetAreaDetectExit(TIpcHandle* pHandle, TIpcAreaDetect* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_SetAreaDetectExit(TIpcHandle* pHandle, const TIpcAreaDetect* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetObjectLeft(TIpcHandle* pHandle, TIpcThingsEvt* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_SetObjectLeft(TIpcHandle* pHandle, const TIpcThingsEvt* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetObjectRemoval(TIpcHandle* pHandle, TIpcThingsEvt* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_SetObjectRemoval(TIpcHandle* pHandle, const TIpcThingsEvt* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetPersonAggregate(TIpcHandle* pHandle, TIpcPersonAggregate* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_SetPersonAggregate(TIpcHandle* pHandle, const TIpcPersonAggregate* pRec, uint32_t dwIgnored,
                               int32_t* pnError);
int32_t IPC_GetAlarmIn(TIpcHandle* pHandle, const char* szNum, TIpcAlarmIn* pRec, uint32_t dwSize, char* szTag,
                       uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_SetAlarmIn(TIpcHandle* pHandle, const TIpcAlarmIn* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetAlarmOut(TIpcHandle* pHandle, TIpcAlarmOut* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_SetAlarmOut(TIpcHandle* pHandle, const TIpcAlarmOut* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetExceptType(TIpcHandle* pHandle, char* szTypes, uint32_t dwSize, int32_t* pnError);
int32_t IPC_GetExcept(TIpcHandle* pHandle, const char* szType, TIpcException* pRec, uint32_t dwSize, char* szTag,
                      uint32_t* pdwTagLen, int32_t* pnError);
/* A failed exchange is error 10 here. */
int32_t IPC_SetExcept(TIpcHandle* pHandle, const TIpcException* pRec, uint32_t dwIgnored, int32_t* pnError);

/* PTZ commands and settings. */
int32_t IPC_PtzMove(TIpcHandle* pHandle, const TIpcPtzMove* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_PtzZoneZoom(TIpcHandle* pHandle, const TIpcPtzZoneZoom* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_PtzGotoPoint(TIpcHandle* pHandle, const TIpcPtzGotoPoint* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetPtzWiper(TIpcHandle* pHandle, const uint8_t* pbyOn, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetPtzRefactory(TIpcHandle* pHandle, const char* szEvent, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetPtzPreset(TIpcHandle* pHandle, const TIpcPtzPreset* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetPtzLimit(TIpcHandle* pHandle, const TIpcPtzLimit* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetPtzPathCruiseEvent(TIpcHandle* pHandle, const TIpcPtzCruiseCmd* pRec, uint32_t dwIgnored,
                                  int32_t* pnError);
int32_t IPC_SetPtzCoorDinateEvt(TIpcHandle* pHandle, const TIpcPtzCoordinate* pRec, uint32_t dwIgnored,
                                int32_t* pnError);
int32_t IPC_SetPtzRatio(TIpcHandle* pHandle, const TIpcPtzZoomRatio* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetPtzPatternEvt(TIpcHandle* pHandle, const TIpcPtzPatternCmd* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetPtzBase(TIpcHandle* pHandle, TIpcPtzBase* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_SetPtzBase(TIpcHandle* pHandle, const TIpcPtzBase* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetPtzMainTain(TIpcHandle* pHandle, TIpcPtzMaintain* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_SetPtzMainTain(TIpcHandle* pHandle, const TIpcPtzMaintain* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetPtzWatchOn(TIpcHandle* pHandle, TIpcPtzWatchOn* pRec, uint32_t dwSize, char* szTag, uint32_t* pdwTagLen,
                          int32_t* pnError);
int32_t IPC_SetPtzWatchOn(TIpcHandle* pHandle, const TIpcPtzWatchOn* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetPtzPreset(TIpcHandle* pHandle, uint32_t dwNum, TIpcPtzPreset* pRec, uint32_t dwIgnored,
                         int32_t* pnError);
int32_t IPC_GetPtzLimit(TIpcHandle* pHandle, TIpcPtzLimit* pRec, uint32_t dwSize, int32_t* pnError);
/* pPoints holds 32 points. */
int32_t IPC_GetPtzPathCruise(TIpcHandle* pHandle, uint32_t dwNum, TIpcPtzCruisePoint* pPoints, uint32_t* pdwCount,
                             int32_t* pnError);
int32_t IPC_SetPtzPathCruise(TIpcHandle* pHandle, uint32_t dwNum, const TIpcPtzCruisePoint* pPoints, uint32_t dwCount,
                             int32_t* pnError);
int32_t IPC_GetTimeTask(TIpcHandle* pHandle, TIpcPtzTimeTask* pRec, uint32_t dwIgnored, TIpcPtzTimeSlot* pSlots,
                        uint32_t dwCount, uint32_t dwIgnored2, char* szTag, uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_SetTimeTask(TIpcHandle* pHandle, const TIpcPtzTimeTask* pRec, uint32_t dwIgnored,
                        const TIpcPtzTimeSlot* pSlots, uint32_t dwCount, uint32_t dwIgnored2, int32_t* pnError);
int32_t IPC_GetPtzCoorDinate(TIpcHandle* pHandle, TIpcPtzCoordinate* pRec, uint32_t dwSize, char* szTag,
                             uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_GetPtzRatio(TIpcHandle* pHandle, TIpcPtzZoomRatio* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_GetPtzPatternsInfo(TIpcHandle* pHandle, TIpcPtzPatterns* pRec, uint32_t* pdwCount, int32_t* pnError);
int32_t IPC_GetPtzHVangle(TIpcHandle* pHandle, TIpcPtzViewAngle* pRec, uint32_t dwSize, int32_t* pnError);

/* Video, audio and OSD. Options texts of the encoder reads are appended to. */
int32_t IPC_GetMultiVideoMode(TIpcHandle* pHandle, uint32_t dwChn, TIpcMultiVideo* pRec, uint32_t* pdwSize,
                              int32_t* pnError);
int32_t IPC_SetMultiVideoMode(TIpcHandle* pHandle, const TIpcMultiVideoSet* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetAudioDec(TIpcHandle* pHandle, uint32_t dwChn, uint32_t dwIndex, TIpcAudioDec* pRec, uint32_t* pdwSize,
                        int32_t* pnError);
int32_t IPC_SetAudioDec(TIpcHandle* pHandle, const TIpcAudioDecSet* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetAudioEnc(TIpcHandle* pHandle, uint32_t dwChn, uint32_t dwIndex, TIpcAudioEnc* pRec, uint32_t* pdwSize,
                        char* szTag, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetAudioEnc(TIpcHandle* pHandle, const TIpcAudioEncSet* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetAudioEncExt(TIpcHandle* pHandle, const char* szSource, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetVideoEnc(TIpcHandle* pHandle, uint32_t dwChn, uint32_t dwIndex, TIpcVideoEnc* pRec, uint32_t* pdwSize,
                        char* szTag, uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_SetVideoEnc(TIpcHandle* pHandle, const TIpcVideoEncSet* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetVideoShield(TIpcHandle* pHandle, uint32_t dwChn, TIpcVideoShield* pRec, uint32_t* pdwSize, char* szTag,
                           uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_SetVideoShield(TIpcHandle* pHandle, const TIpcVideoShieldSet* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetVideoRoi(TIpcHandle* pHandle, uint32_t dwChn, TIpcVideoRoi* pRec, uint32_t* pdwSize, int32_t* pnError);
int32_t IPC_SetVideoRoi(TIpcHandle* pHandle, const TIpcVideoRoiSet* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetVideoEncCut(TIpcHandle* pHandle, uint32_t dwChn, TIpcVideoEncCut* pRec, uint32_t* pdwSize,
                           int32_t* pnError);
int32_t IPC_SetVideoEncCut(TIpcHandle* pHandle, const TIpcVideoEncCutSet* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetOsdCap(TIpcHandle* pHandle, uint32_t dwChn, TIpcOsdCap* pRec, uint32_t* pdwSize, int32_t* pnError);
int32_t IPC_GetOsd(TIpcHandle* pHandle, uint32_t dwChn, TIpcOsd* pRec, uint32_t* pdwSize, char* szTag,
                   uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_SetOsd(TIpcHandle* pHandle, const TIpcOsdSet* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetOsdList(TIpcHandle* pHandle, uint32_t dwChn, TIpcOsdList* pRec, uint32_t* pdwSize, int32_t* pnError);
int32_t IPC_SetOsdList(TIpcHandle* pHandle, const TIpcOsdListSet* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_GetOsdStateQuery(TIpcHandle* pHandle, uint32_t dwChn, TIpcOsdUploadState* pRec, uint32_t* pdwSize,
                             char* szTag, uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_SetOsdPrepare(TIpcHandle* pHandle, const TIpcOsdPrepare* pRec, uint32_t dwIgnored, int32_t* pnError);
int32_t IPC_SetOsdUploadFile(TIpcHandle* pHandle, const TIpcOsdUploadFile* pRec, uint32_t dwIgnored, int32_t* pnError);

/* Live video, talk and recordings on the camera. Mode 0 of the live exports is the HTTP
 * request form; mode 1 is the RTSP client's, whose id is the RTSP session handle plus one, so
 * the first id of a process is 1, not 0: 0 is the failure result (a session that does not
 * start writes error 9). The start exports return the id the camera gives (play id, call id),
 * 0 on failure.
 *
 * The RTSP client asks DESCRIBE for "application/sdp". Once a camera has answered 401 it sends
 * the credentials (Basic, or Digest made with each request's own method) with every request,
 * SETUP, PLAY, TEARDOWN and the keep-alive included, as RTSP servers such as GStreamer's ask
 * for them on each request; and it answers one challenge only: a second 401 ends the attempt
 * instead of repeating DESCRIBE for as long as the camera refuses. */
uint32_t IPC_StartRealPlay(TIpcHandle* pHandle, uint32_t dwMode, const TIpcRealPlayParam* pParam, uint32_t dwIgnored,
                           TIpcRealPlayResult* pResult, uint32_t* pdwSize, int32_t* pnError);
int32_t IPC_StopRealPlay(TIpcHandle* pHandle, uint32_t dwMode, uint32_t dwPlayId, int32_t* pnError);
/* A metadata RTSP session (with the media too when byMedia is not 0): its session id, -1 when
 * it cannot start (error 9). */
int32_t IPC_SetRtspMetaPort(TIpcHandle* pHandle, uint32_t dwIgnored, uint8_t byMedia, const TIpcRealPlayParam* pParam,
                            uint32_t dwIgnored2, uint32_t dwIgnored3, uint32_t dwIgnored4, int32_t* pnError);
int32_t IPC_RemoveRtspMetaPort(uint32_t dwIgnored, int32_t nSessionId);
int32_t IPC_SendKeyFrame(TIpcHandle* pHandle, uint32_t dwPlayId, int32_t* pnError);
int32_t IPC_GetRtspUrl(TIpcHandle* pHandle, uint32_t dwIgnored, const TIpcStreamId* pId, uint32_t dwIgnored2,
                       TIpcRtspInfo* pInfo, uint32_t* pdwSize, int32_t* pnError, uint32_t dwShortPath);
int32_t IPC_GetVideoInfo(TIpcHandle* pHandle, uint32_t dwMode, const TIpcStreamId* pId, uint32_t dwIgnored,
                         TIpcRtspInfo* pInfo, uint32_t* pdwSize, int32_t* pnError);
int32_t IPC_GetVideoVolume_RTCP(TIpcHandle* pHandle, TIpcVolume* pRec, uint32_t dwSize, int32_t* pnError);
int32_t IPC_SetVideoVolume_RTCP(TIpcHandle* pHandle, const TIpcVolume* pRec, uint32_t dwIgnored, int32_t* pnError);
uint32_t IPC_StartVoiceCall(TIpcHandle* pHandle, uint32_t dwStreamKind, TIpcCallPort* pPort, uint32_t* pdwSize,
                            int32_t* pnError);
int32_t IPC_StopVoiceCall(TIpcHandle* pHandle, uint32_t dwCallId, int32_t* pnError);
int32_t IPC_VoiceCallState(TIpcHandle* pHandle, uint8_t* pbyState, uint32_t* pdwSize, int32_t* pnError);
/* The days of `dwMonth` that hold recordings, in the latest year in which that month has begun. */
int32_t IPC_GetRecMonthInfo(TIpcHandle* pHandle, uint32_t dwMonth, TIpcRecMonth* pRec, uint32_t* pdwSize,
                            int32_t* pnError);
uint32_t IPC_PreLoadRecordList(TIpcHandle* pHandle, const TIpcRecQuery* pQuery, uint32_t dwIgnored, int32_t* pnError);
/* Returns the number of results the camera announces; at most dwMax are written. */
uint32_t IPC_GetRecordNext(TIpcHandle* pHandle, uint32_t dwId, uint32_t dwStart, uint8_t* pbyFinished,
                           TIpcRecItem* pItems, uint32_t dwMax, int32_t* pnError);
uint32_t IPC_StartRecordPlay(TIpcHandle* pHandle, const TIpcRecPlayParam* pParam, uint32_t dwIgnored,
                             TIpcRecPlayResult* pResult, uint32_t dwIgnored2, uint32_t dwStartStream, int32_t* pnError);
int32_t IPC_StopRecordPlay(TIpcHandle* pHandle, uint32_t dwPlayId, int32_t* pnError);
int32_t IPC_PauseRecordPlay(TIpcHandle* pHandle, uint32_t dwPlayId, int32_t* pnError);
int32_t IPC_ResumeRecordPlay(TIpcHandle* pHandle, uint32_t dwPlayId, int32_t* pnError);
int32_t IPC_MoveRecordPlay(TIpcHandle* pHandle, uint32_t dwPlayId, const char* szTime, uint32_t dwIgnored,
                           int32_t* pnError);
int32_t IPC_SetRecordPlayRate(TIpcHandle* pHandle, uint32_t dwPlayId, uint32_t dwRate, int32_t* pnError);
int32_t IPC_Getrecplaystate(TIpcHandle* pHandle, uint32_t dwPlayId, TIpcRecPlayState* pRec, uint32_t* pdwSize,
                            int32_t* pnError);
int32_t IPC_Setrecdownloadspeed(TIpcHandle* pHandle, int32_t* pnError);
/* Asks the record-data path with the login alone and fills nothing; 1 when the camera answers. */
int32_t IPC_GetRecordData(TIpcHandle* pHandle, uint32_t dwIgnored1, uint32_t dwIgnored2, uint32_t dwIgnored3,
                          uint32_t dwIgnored4, int32_t* pnError);

/* Configuration file transfer in Base64 pieces, and the firmware upgrade, which runs on a
 * thread of its own (IPC_SysUploadState reads the camera's upgrade state). */
int32_t IPC_ConfigUpload(TIpcHandle* pHandle, const TIpcConfigFile* pRec, uint32_t dwSpare, int32_t* pnError);
int32_t IPC_ConfigDownload(TIpcHandle* pHandle, const TIpcConfigFile* pRec, uint32_t dwSpare, int32_t* pnError);
int32_t IPC_SysUpload(TIpcHandle* pHandle, const TIpcConfigFile* pRec);
int32_t IPC_SysUploadState(TIpcHandle* pHandle, TIpcUploadState* pRec, uint32_t dwSpare, int32_t* pnError);

#ifdef __cplusplus
}
#endif

#endif
