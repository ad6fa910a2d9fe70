// Exports of the system and security operations.
#include <cstdio>
#include <cstring>

#include "camsdk/auc_manager.h"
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

namespace {

// A read of the system area: a GET of the path without body, then the analyser.
template <typename Analyse>
int32_t SystemRead(TIpcHandle* h, int32_t* err, const char* statusLine, const char* path, Analyse analyse) {
    return RunSystemOp(h, err, 3, statusLine, GetNoBody(path), [&](const char* r) { return analyse(r); });
}

// A write of the caller's record: Build(rec, block, cap, auc).
template <typename Rec, typename Build>
int32_t SystemWrite(TIpcHandle* h, int32_t* err, int sizeClass, const char* statusLine, const Rec* rec, Build build,
                    const char* buildLine = nullptr) {
    return RunSystemOp(
        h, err, sizeClass, statusLine,
        [&](char* block, size_t cap, const std::string& auc) { return build(rec, block, cap, auc); }, nullptr,
        buildLine);
}

// The device information read tells its progress on the screen, step by step.
int32_t ReadDeviceInfo(TIpcHandle* pHandle, TIpcDeviceInfo* pRec, int32_t* pnError) {
    if (!EnsureInterface()) return 4;
    CAucManager* auc = Auc();
    TIpcDevInfo dev{};
    if (!auc || !pHandle || !auc->FindDev(*pHandle, &dev)) return 0;
    auto fail = [pnError](int32_t code) {
        if (pnError) *pnError = code;
        return 0;
    };
    printf("Start GetRcvMen\n");
    CBlockPairGuard blocks(3, 3);
    if (!blocks.Send() || !blocks.Rcv()) {
        TraceError("CMemeryManager::GetRcvMem() == NULL");
        return fail(7);
    }
    printf("Start GetAuc , dwIP = %d, wport = %d\n", int(dev.dwIp), int(dev.wPort));
    std::string doc;
    if (!auc->FindLogin(dev.dwIp, &doc)) {
        printf("Get Auc Fail!");
        return fail(6);
    }
    printf("Start Build_HttpHeader\n");
    if (!cginormal::Build_HttpHeader("//vxsapi//system//deviceinfo", blocks.Send(), blocks.SendCap(), "GET", 0))
        return fail(8);
    printf("Start Send\n");
    CHttpSession session;
    if (!session.OneShot(blocks.Send(), dev.dwIp, dev.wPort, blocks.Rcv(), blocks.RcvCap())) {
        TraceError("CAucManager::Analvze_AucId failed");
        return fail(9);
    }
    const int status = cginormal::Check_ResponseStatus(blocks.Rcv());
    if (status != 1) {
        TraceError("CAucManager::analyze DeviceInfo failed");
        return fail(status);
    }
    printf("Start Analvze_DeviceInfo\n");
    Analvze_DeviceInfo(blocks.Rcv(), pRec);
    return 1;
}

}  // namespace

CAMSDK_API int32_t IPC_GetDeviceInfo(TIpcHandle* pHandle, TIpcDeviceInfo* pRec, uint32_t, int32_t* pnError) {
    return ReadDeviceInfo(pHandle, pRec, pnError);
}

CAMSDK_API int32_t IPC_SetDeviceInfo(TIpcHandle* pHandle, const TIpcDeviceInfo* pRec, uint32_t, int32_t* pnError) {
    return RunSystemOp(pHandle, pnError, 3, "CAucManager::analyze DeviceInfo failed",
                       [&](char* b, size_t c, const std::string& auc) {
                           if (!pRec) return false;
                           const std::string name(pRec->devicename, strnlen(pRec->devicename, sizeof pRec->devicename));
                           return Build_SendXml_SetDeviceInfo(name.c_str(), b, c, auc);
                       });
}

CAMSDK_API int32_t IPC_GetSystemTime(TIpcHandle* pHandle, TIpcSystemTime* pRec, uint32_t* pdwSize, int32_t* pnError) {
    return SystemRead(pHandle, pnError, nullptr, "//vxsapi//system//time//info",
                      [&](const char* r) { return Analvze_GetSystemTime(r, pRec, pdwSize); });
}

CAMSDK_API int32_t IPC_SetSystemTime(TIpcHandle* pHandle, const TIpcSystemTime* pRec, uint32_t, int32_t* pnError) {
    return SystemWrite(pHandle, pnError, 3, "CAucManager::Analyze System time failed", pRec,
                       Build_SendXml_SetSysTimeSynChronise);
}

CAMSDK_API int32_t IPC_SetSysTimeSynChronise(TIpcHandle* pHandle, const TIpcSystemTime* pRec, uint32_t,
                                             int32_t* pnError) {
    return SystemWrite(pHandle, pnError, 3, "CAucManager::Analyze System Time SynChronise failed", pRec,
                       Build_SendXml_SetSysTimeSynChronise);
}

CAMSDK_API int32_t IPC_GetTimeAuto(TIpcHandle* pHandle, TIpcTimeAuto* pRec, uint32_t, int32_t* pnError) {
    return SystemRead(pHandle, pnError, nullptr, "//vxsapi//system//time//auto",
                      [&](const char* r) { return Analvze_GetTimeAuto(r, pRec); });
}

CAMSDK_API int32_t IPC_SetTimeAuto(TIpcHandle* pHandle, const TIpcTimeAuto* pRec, uint32_t, int32_t* pnError) {
    return SystemWrite(pHandle, pnError, 3, "CAucManager::Analyze Time Auto failed", pRec, Build_SendXml_SetTimeAuto);
}

CAMSDK_API int32_t IPC_GetDST(TIpcHandle* pHandle, TIpcDst* pRec, uint32_t, int32_t* pnError) {
    return SystemRead(pHandle, pnError, "CAucManager::Analvze_GetDST failed", "//vxsapi//system//time//summer",
                      [&](const char* r) { return Analvze_GetDST(pRec, r); });
}

CAMSDK_API int32_t IPC_SetDST(TIpcHandle* pHandle, const TIpcDst* pRec, uint32_t, int32_t* pnError) {
    return RunSystemOp(
        pHandle, pnError, 3, "CAucManager::Analyze DST failed",
        [&](char* b, size_t c, const std::string& auc) { return Build_SendXml_SetDST(b, c, auc, pRec); });
}

CAMSDK_API int32_t IPC_GetRSInfo(TIpcHandle* pHandle, TIpcRsInfo* pRec, uint32_t, uint32_t, uint32_t,
                                 int32_t* pnError) {
    return SystemRead(pHandle, pnError, nullptr, "//vxsapi//system//rs",
                      [&](const char* r) { return Analvze_GetRSInfo(r, pRec); });
}

CAMSDK_API int32_t IPC_SetRSInfo(TIpcHandle* pHandle, const TIpcRsInfo* pRec, uint32_t, int32_t* pnError) {
    return SystemWrite(pHandle, pnError, 3, "CAucManager::Analyze RS Info failed", pRec, Build_SendXml_SetRSInfo);
}

CAMSDK_API int32_t IPC_LedFind(TIpcHandle* pHandle, const TIpcLedFind* pRec, uint32_t, uint32_t, uint32_t,
                               int32_t* pnError) {
    return SystemWrite(pHandle, pnError, 3, "CAucManager::analyze SetLedFind failed", pRec, Build_SendXml_LedFind);
}

CAMSDK_API int32_t IPC_SystemReboot(TIpcHandle* pHandle, int32_t* pnError) {
    return RunSystemOp(pHandle, pnError, 3, "CAucManager::analyze SystemReboot failed", Build_SendXml_SystemReboot);
}

CAMSDK_API int32_t IPC_RecoverFactory(TIpcHandle* pHandle, const char* szText, int32_t* pnError) {
    return SystemWrite(pHandle, pnError, 3, "CAucManager::analyze RecoverFactory failed", szText,
                       Build_SendXml_RecoverFactory);
}

CAMSDK_API int32_t IPC_GetAdvanced(TIpcHandle* pHandle, TIpcAdvanced* pRec, uint32_t, uint32_t, uint32_t,
                                   int32_t* pnError) {
    return SystemRead(pHandle, pnError, "CAucManager::analyze Advance failed", "//vxsapi//system//advanced",
                      [&](const char* r) { return Analvze_GetAdvanced(r, pRec); });
}

CAMSDK_API int32_t IPC_SetAdvanced(TIpcHandle* pHandle, const TIpcAdvanced* pRec, uint32_t, int32_t* pnError) {
    return SystemWrite(pHandle, pnError, 3, "CAucManager::Analyze Advance failed", pRec, Build_SendXml_SetAdvanced);
}

CAMSDK_API int32_t IPC_SetDynPluginState(TIpcHandle* pHandle, const uint8_t* pbyOn, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 3, "SetFillLight", pbyOn, Build_SendXml_SetDynPluginState);
}

CAMSDK_API int32_t IPC_GetBatteryStatus(TIpcHandle* pHandle, uint16_t* pwValue, uint32_t, int32_t* pnError) {
    return SystemRead(pHandle, pnError, "CAucManager::analyze Battery Status failed",
                      "//vxsapi//system//batterystatus//info",
                      [&](const char* r) { return Analvze_GetBatteryStatus(r, pwValue); });
}

CAMSDK_API int32_t IPC_SetSSH(TIpcHandle* pHandle, uint32_t dwOn, int32_t* pnError) {
    return RunSystemOp(
        pHandle, pnError, 3, "CAucManager::Analyze set SSH failed",
        [&](char* b, size_t c, const std::string& auc) { return cgisecurity::Build_SendXml_SetSSH(dwOn, b, c, auc); });
}

CAMSDK_API int32_t IPC_GetUserInfo(TIpcHandle* pHandle, TIpcUserInfo* pUsers, uint32_t* pdwCount, uint32_t* pdwBytes,
                                   int32_t* pnError) {
    const uint32_t capacity = pdwBytes ? *pdwBytes / uint32_t(sizeof(TIpcUserInfo)) : 0;
    return RunSystemOp(
        pHandle, pnError, 2, "cgisecurity::Analvze_GetUsers failed", PostAuc("//vxsapi//security//users"),
        [&](const char* r) { return cgisecurity::Analvze_GetUsers(pUsers, capacity, pdwCount, r, pdwBytes); });
}

CAMSDK_API int32_t IPC_SetUserInfo(TIpcHandle* pHandle, const TIpcUserInfo* pUser, uint32_t, int32_t* pnError) {
    return SystemWrite(pHandle, pnError, 2, "CAucManager::Analyze Set User Info failed", pUser,
                       cgisecurity::Build_SendXml_SetUsers, "cgisecurity::Build_SendXml_SetUsers failed");
}

CAMSDK_API int32_t IPC_AddUser(TIpcHandle* pHandle, const TIpcUserInfo* pUser, uint32_t, int32_t* pnError) {
    return SystemWrite(pHandle, pnError, 3, "CAucManager::Analyze add user failed", pUser,
                       cgisecurity::Build_SendXml_AddUser);
}

CAMSDK_API int32_t IPC_DelUser(TIpcHandle* pHandle, const TIpcUserDel* pUser, uint32_t, int32_t* pnError) {
    return SystemWrite(pHandle, pnError, 3, "CAucManager::Analyze delete user failed", pUser,
                       cgisecurity::Build_SendXml_DelUser);
}

CAMSDK_API int32_t IPC_UpdateUser(TIpcHandle* pHandle, const TIpcUserUpdate* pUser, uint32_t, int32_t* pnError) {
    return SystemWrite(pHandle, pnError, 3, "CAucManager::Analyze update user failed", pUser,
                       cgisecurity::Build_SendXml_UpdateUser);
}

CAMSDK_API int32_t IPC_UserActive(uint32_t dwIp, uint32_t dwPort, const TIpcUserActive* pUser, int32_t* pnError) {
    if (!EnsureInterface()) return 4;
    auto fail = [pnError](int32_t code) {
        if (pnError) *pnError = code;
        return 0;
    };
    CBlockPairGuard blocks(3, 3);
    if (!blocks.Send() || !blocks.Rcv()) {
        TraceError("CMemeryManager::GetRcvMem() == NULL");
        return fail(7);
    }
    if (!cgisecurity::Build_SendXml_UserActive(pUser, blocks.Send(), blocks.SendCap())) return fail(8);
    CHttpSession session;
    if (!session.OneShot(blocks.Send(), dwIp, uint16_t(dwPort), blocks.Rcv(), blocks.RcvCap())) {
        TraceError("CAucManager::Analvze_AucId failed");
        return fail(9);
    }
    const int status = cginormal::Check_ResponseStatus(blocks.Rcv());
    if (status != 1) {
        TraceError("CAucManager::analyze User Active failed");
        return fail(status);
    }
    return 1;
}
