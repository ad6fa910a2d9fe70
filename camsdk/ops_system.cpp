// Exports of the system and security operations.
#include <cstring>

#include "camsdk/camsdk_export.h"
#include "camsdk/camsdk_ops.h"
#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/http_session.h"
#include "camsdk/lib_state.h"
#include "camsdk/mem_manager.h"
#include "camsdk/op_forms.h"
#include "camsdk/trace.h"

using namespace camsdk;
using namespace camsdk::cgisystem;

CAMSDK_API int32_t IPC_GetDeviceInfo(TIpcHandle* pHandle, TIpcDeviceInfo* pRec, uint32_t, int32_t* pnError) {
    return ReadOp(pHandle, pnError, 3, "DeviceInfo", "//vxsapi//system//deviceinfo",
                  [&](const char* r) { return Analvze_DeviceInfo(r, pRec); });
}

CAMSDK_API int32_t IPC_SetDeviceInfo(TIpcHandle* pHandle, const TIpcDeviceInfo* pRec, uint32_t, int32_t* pnError) {
    return RunOp(pHandle, pnError, 3, "DeviceInfo", [&](char* b, size_t c, const std::string& auc) {
        if (!pRec) return false;
        const std::string name(pRec->devicename, strnlen(pRec->devicename, sizeof pRec->devicename));
        return Build_SendXml_SetDeviceInfo(name.c_str(), b, c, auc);
    });
}

CAMSDK_API int32_t IPC_GetSystemTime(TIpcHandle* pHandle, TIpcSystemTime* pRec, uint32_t* pdwSize, int32_t* pnError) {
    return ReadOp(pHandle, pnError, 3, "System time", "//vxsapi//system//time//info",
                  [&](const char* r) { return Analvze_GetSystemTime(r, pRec, pdwSize); });
}

CAMSDK_API int32_t IPC_SetSystemTime(TIpcHandle* pHandle, const TIpcSystemTime* pRec, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 3, "System time", pRec, Build_SendXml_SetSysTimeSynChronise);
}

CAMSDK_API int32_t IPC_SetSysTimeSynChronise(TIpcHandle* pHandle, const TIpcSystemTime* pRec, uint32_t,
                                             int32_t* pnError) {
    return WriteOp(pHandle, pnError, 3, "System Time SynChronise", pRec, Build_SendXml_SetSysTimeSynChronise);
}

CAMSDK_API int32_t IPC_GetTimeAuto(TIpcHandle* pHandle, TIpcTimeAuto* pRec, uint32_t, int32_t* pnError) {
    return ReadOp(pHandle, pnError, 3, "Time Auto", "//vxsapi//system//time//auto",
                  [&](const char* r) { return Analvze_GetTimeAuto(r, pRec); });
}

CAMSDK_API int32_t IPC_SetTimeAuto(TIpcHandle* pHandle, const TIpcTimeAuto* pRec, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 3, "Time Auto", pRec, Build_SendXml_SetTimeAuto);
}

CAMSDK_API int32_t IPC_GetDST(TIpcHandle* pHandle, TIpcDst* pRec, uint32_t, int32_t* pnError) {
    return ReadOp(pHandle, pnError, 3, "DST", "//vxsapi//system//time//summer",
                  [&](const char* r) { return Analvze_GetDST(pRec, r); });
}

CAMSDK_API int32_t IPC_SetDST(TIpcHandle* pHandle, const TIpcDst* pRec, uint32_t, int32_t* pnError) {
    return RunOp(pHandle, pnError, 3, "DST",
                 [&](char* b, size_t c, const std::string& auc) { return Build_SendXml_SetDST(b, c, auc, pRec); });
}

CAMSDK_API int32_t IPC_GetRSInfo(TIpcHandle* pHandle, TIpcRsInfo* pRec, uint32_t, uint32_t, uint32_t,
                                 int32_t* pnError) {
    return ReadOp(pHandle, pnError, 3, "RSInfo", "//vxsapi//system//rs",
                  [&](const char* r) { return Analvze_GetRSInfo(r, pRec); });
}

CAMSDK_API int32_t IPC_SetRSInfo(TIpcHandle* pHandle, const TIpcRsInfo* pRec, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 3, "RSInfo", pRec, Build_SendXml_SetRSInfo);
}

CAMSDK_API int32_t IPC_LedFind(TIpcHandle* pHandle, const TIpcLedFind* pRec, uint32_t, uint32_t, uint32_t,
                               int32_t* pnError) {
    return WriteOp(pHandle, pnError, 3, "SetLedFind", pRec, Build_SendXml_LedFind);
}

CAMSDK_API int32_t IPC_SystemReboot(TIpcHandle* pHandle, int32_t* pnError) {
    return RunOp(pHandle, pnError, 3, "SystemReboot", Build_SendXml_SystemReboot);
}

CAMSDK_API int32_t IPC_RecoverFactory(TIpcHandle* pHandle, const char* szText, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 3, "RecoverFactory", szText, Build_SendXml_RecoverFactory);
}

CAMSDK_API int32_t IPC_GetAdvanced(TIpcHandle* pHandle, TIpcAdvanced* pRec, uint32_t, uint32_t, uint32_t,
                                   int32_t* pnError) {
    return ReadOp(pHandle, pnError, 3, "Advance", "//vxsapi//system//advanced",
                  [&](const char* r) { return Analvze_GetAdvanced(r, pRec); });
}

CAMSDK_API int32_t IPC_SetAdvanced(TIpcHandle* pHandle, const TIpcAdvanced* pRec, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 3, "Advance", pRec, Build_SendXml_SetAdvanced);
}

CAMSDK_API int32_t IPC_SetDynPluginState(TIpcHandle* pHandle, const uint8_t* pbyOn, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 3, "DynPluginState", pbyOn, Build_SendXml_SetDynPluginState);
}

CAMSDK_API int32_t IPC_GetBatteryStatus(TIpcHandle* pHandle, uint16_t* pwValue, uint32_t, int32_t* pnError) {
    return ReadOp(pHandle, pnError, 3, "Battery Status", "//vxsapi//system//batterystatus//info",
                  [&](const char* r) { return Analvze_GetBatteryStatus(r, pwValue); });
}

CAMSDK_API int32_t IPC_SetSSH(TIpcHandle* pHandle, uint32_t dwOn, int32_t* pnError) {
    return RunOp(pHandle, pnError, 3, "set SSH", [&](char* b, size_t c, const std::string& auc) {
        return cgisecurity::Build_SendXml_SetSSH(dwOn, b, c, auc);
    });
}

CAMSDK_API int32_t IPC_GetUserInfo(TIpcHandle* pHandle, TIpcUserInfo* pUsers, uint32_t* pdwCount, uint32_t* pdwBytes,
                                   int32_t* pnError) {
    const uint32_t capacity = pdwBytes ? *pdwBytes / uint32_t(sizeof(TIpcUserInfo)) : 0;
    return RunOp(pHandle, pnError, 2, "Get User Info", PostAuc("//vxsapi//security//users"), [&](const char* r) {
        // A list without users is a valid answer: only a reply without the list fails.
        cgisecurity::Analvze_GetUsers(pUsers, capacity, pdwCount, r, pdwBytes);
        return HasReplyElement(r, "userlist");
    });
}

CAMSDK_API int32_t IPC_SetUserInfo(TIpcHandle* pHandle, const TIpcUserInfo* pUser, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 2, "set user info", pUser, cgisecurity::Build_SendXml_SetUsers);
}

CAMSDK_API int32_t IPC_AddUser(TIpcHandle* pHandle, const TIpcUserInfo* pUser, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 3, "add user", pUser, cgisecurity::Build_SendXml_AddUser);
}

CAMSDK_API int32_t IPC_DelUser(TIpcHandle* pHandle, const TIpcUserDel* pUser, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 3, "delete user", pUser, cgisecurity::Build_SendXml_DelUser);
}

CAMSDK_API int32_t IPC_UpdateUser(TIpcHandle* pHandle, const TIpcUserUpdate* pUser, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 3, "update user", pUser, cgisecurity::Build_SendXml_UpdateUser);
}

CAMSDK_API int32_t IPC_UserActive(uint32_t dwIp, uint32_t dwPort, const TIpcUserActive* pUser, int32_t* pnError) {
    if (!EnsureInterface()) return 4;
    auto fail = [pnError](int32_t code) {
        if (pnError) *pnError = code;
        return 0;
    };
    CBlockPairGuard blocks(3, 3);
    if (!blocks.Send() || !blocks.Rcv()) return fail(7);
    if (!cgisecurity::Build_SendXml_UserActive(pUser, blocks.Send(), blocks.SendCap())) return fail(8);
    CHttpSession session;
    if (!session.OneShot(blocks.Send(), dwIp, uint16_t(dwPort), blocks.Rcv(), blocks.RcvCap())) return fail(9);
    const int status = cginormal::Check_ResponseStatus(blocks.Rcv());
    if (status != 1) {
        TraceError("CAucManager::analyze User Active failed");
        return fail(status);
    }
    return 1;
}
