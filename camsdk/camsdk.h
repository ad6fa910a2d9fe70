/* The camera SDK: direct work with IP cameras over HTTP with XML bodies.
 *
 * A caller starts the library once (IPC_InitDll), creates one handle per camera
 * (IPC_CreateHandle), logs in (IPC_Login), runs operations, logs out, destroys the handles
 * (IPC_DestroyHandle takes them all) and releases the library (IPC_ReleaseDll). Exports
 * return 1 on success and 0 on failure with a code written once through the caller's error
 * cell: 6 never logged in, 7 no free buffer, 8 request not built, 9 exchange failed, 10 a reply
 * of status 200 without what the operation reads, 12 logout without login, otherwise the
 * camera's own status code; an unknown handle returns 0 and
 * leaves the cell alone; 4 is returned when the interface object cannot be made.
 *
 * Programs load libcamsdk.so by name and bind these symbols; this header is for programs
 * (and tests) that link it. Files: camsdk_if.cpp (start-up, shut-down, stand-alone exports),
 * auc_manager (handles and login), mem_manager (buffers), http_session (exchanges),
 * request_cycle (the operation cycle), connect_mgr (connection detection), cgi_version,
 * trace (trace levels and debug commands), cgi/ (request builders and reply analysers),
 * charconv and digest (text helpers). */
#ifndef CAMSDK_CAMSDK_H
#define CAMSDK_CAMSDK_H

#include <stdint.h>

#include "camsdk/camsdk_ops.h"
#include "camsdk/cgi/cgi_event.h"
#include "camsdk/ipc_types.h"

#ifdef __cplusplus
extern "C" {
#endif

int32_t IPC_InitDll(uint32_t dwShellPort, uint8_t byOpenShell, int32_t* pnError);
int32_t IPC_ReleaseDll(void);
int32_t IPC_GetVersion(char* szVersion, uint32_t dwSize);
int32_t IPC_GetCompileTime(char* szText);
int32_t IPC_GetPowerInfo(TIpcHandle* pHandle);
int32_t IPC_SetPowerInfo(TIpcHandle* pHandle);

TIpcHandle IPC_CreateHandle(uint32_t dwIp, uint32_t dwPort, const char* szUser, const char* szPwd);
int32_t IPC_GetInfoFromHandle(TIpcHandle hHandle, TIpcDevInfo* pInfo);
int32_t IPC_DestroyHandle(void);
int32_t IPC_Login(TIpcHandle* pHandle, const char* szUser, const char* szPwd, int32_t* pnError);
int32_t IPC_Logout(TIpcHandle* pHandle, int32_t* pnError);

int32_t IPC_AddConnectDetect(TIpcHandle* pHandle, uint32_t dwOfflineTime, int32_t nOfflineLimit, TIpcConnectCB pfCB,
                             uintptr_t dwContext);
int32_t IPC_DelConnectDetect(TIpcHandle* pHandle);
int32_t IPC_IsConnect(TIpcHandle hHandle, uint8_t* pbyState);

int32_t IPC_GetCap(TIpcHandle* pHandle, uint16_t wCount, const char* const* pszNames, int32_t* pnValues,
                   int32_t* pnError);

// The weekly schedule of an alarm event: `dwCount` items, day by day (count / 7 a day); the
// reply's event type start tag goes into szTypeTag, which holds at least 512 bytes.
int32_t IPC_GetEventTime(TIpcHandle* pHandle, const char* szType, const char* szIndex, TIpcEventTimeItem* pItems,
                         uint32_t dwCount, uint32_t dwIgnored, char* szTypeTag, uint32_t* pdwTagLen, int32_t* pnError);
int32_t IPC_SetEventTime(TIpcHandle* pHandle, const char* szType, const char* szIndex, const TIpcEventTimeItem* pItems,
                         uint32_t dwCount, uint32_t dwIgnored, int32_t* pnError);
// Passes a text through the camera; the reply's event type comes back in szType (never longer
// than the text it held) and its body (at most 63 characters) in *ppszReplyBody.
int32_t IPC_SendTransData(TIpcHandle* pHandle, char* szType, const char* szBody, uint32_t dwIgnored,
                          char** ppszReplyBody, uint32_t* pdwReplyLen, int32_t* pnError);

#ifdef __cplusplus
}
#endif

#endif
