// Start-up and shut-down of the library, the stand-alone exports, and the exports of
// handles, login, connection detection and the capability request.
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "camsdk/auc_manager.h"
#include "camsdk/camsdk.h"
#include "camsdk/camsdk_export.h"
#include "camsdk/cgi/cgi_event.h"
#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/cgi_version.h"
#include "camsdk/connect_mgr.h"
#include "camsdk/lib_state.h"
#include "camsdk/mem_manager.h"
#include "camsdk/request_cycle.h"
#include "camsdk/trace.h"
#include "camsdk/rtsp/rs_session.h"
#include "camsdk/rtsp/rtsp_wrapper.h"
#include "camsdk/upgrade.h"
#include "platform/osapi/osapi.h"
#include "base/build_stamp.h"

namespace camsdk {
namespace {

// The stateless interface object: it only has to exist for the operation exports.
struct CInterfaceNormal {};

struct TLibState {
    std::mutex lock;  // start-up and shut-down only; the exports read the pointers
    bool bInit = false;
    bool bOsApi = false;
    bool bRtsp = false;
    std::unique_ptr<CInterfaceNormal> pInterface;
    std::unique_ptr<CAucManager> pAuc;
    std::unique_ptr<CConnectMgr> pConnect;
};

TLibState& State() {
    static TLibState* s = new TLibState();  // lives to the process end
    return *s;
}

}  // namespace

bool EnsureInterface() {
    TLibState& s = State();
    for (int attempt = 0; attempt < 2 && !s.pInterface; ++attempt)
        s.pInterface.reset(new (std::nothrow) CInterfaceNormal);
    return s.pInterface != nullptr;
}

CAucManager* Auc() { return State().pAuc.get(); }

namespace {

void RegisterDebugCommands() {
    OsApi_RegCommand(
        "sdkver", [](intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { sdkver(); },
        "show the camera SDK version");
    OsApi_RegCommand(
        "sdkhelp", [](intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { sdkhelp(); },
        "camera SDK debug help");
    OsApi_RegCommand(
        "sdklogon", [](intptr_t a, intptr_t b, intptr_t, intptr_t, intptr_t, intptr_t) { sdklogon(a, b); },
        "sdklogon nLevel: trace level");
    OsApi_RegCommand(
        "sdklogoff", [](intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { sdklogoff(); }, "trace off");
}

}  // namespace
}  // namespace camsdk

using namespace camsdk;

CAMSDK_API int32_t IPC_InitDll(uint32_t dwShellPort, uint8_t byOpenShell, int32_t* pnError) {
    TLibState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    if (s.bInit) {
        printf("IPC_InitDll success\n");
        return 1;
    }
    printf("CMemeryManager Init\n");
    TraceInfo("CMemeryManager Init");
    CMemeryManager::Instance().Create();
    printf("CHttpPro Init\n");
    printf("CInterfaceNormal Init\n");
    if (!EnsureInterface()) {
        if (pnError) *pnError = 4;
        return 0;
    }
    printf("CAucManager Init\n");
    if (!s.pAuc) s.pAuc = std::make_unique<CAucManager>();
    s.pAuc->Removeall();
    printf("CConnectMgr Init\n");
    s.pConnect.reset();
    s.pConnect = std::make_unique<CConnectMgr>(s.pAuc.get());
    if (!OsApi_IsInit()) s.bOsApi = OsApi_Init(byOpenShell, uint16_t(dwShellPort)) == 1;
    OsApi_RegistModule("camsdk.dll");
    RegisterDebugCommands();
    OsApi_SetPrompt("camsdk");
    // The RTSP stack (its receive thread and debug commands) lives from here to the release.
    s.bRtsp = rtsp_init() == RTSP_OK;
    s.bInit = true;
    printf("IPC_InitDll success\n");
    return 1;
}

CAMSDK_API int32_t IPC_ReleaseDll(void) {
    TLibState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    if (!s.bInit) return 1;
    CUpgradeTable::Instance().StopAll();
    rtspwrap::StopAll();
    if (s.pConnect) s.pConnect->Stop();
    s.pConnect.reset();
    if (s.pAuc) s.pAuc->Removeall();
    s.pAuc.reset();
    s.pInterface.reset();
    CMemeryManager::Instance().Free();
    CgiVersionClear();
    // Its receive thread must be gone before a caller unloads the library.
    if (s.bRtsp) rtsp_release();
    s.bRtsp = false;
    if (s.bOsApi) OsApi_Quit();
    s.bOsApi = false;
    s.bInit = false;
    return 1;
}

CAMSDK_API int32_t IPC_GetVersion(char* szVersion, uint32_t dwSize) {
    if (!szVersion || dwSize < 15) return 8;
    memcpy(szVersion, "7.1(2015-07-3)", 15);
    return 1;
}

CAMSDK_API int32_t IPC_GetCompileTime(char* szText) {
    if (!szText) return 0;
    snprintf(szText, 36, "Compile Time:(%s %s)", BuildStampDate(), BuildStampTime());
    return 1;
}

static int32_t PowerInfo(TIpcHandle* pHandle) {
    if (!EnsureInterface()) return 4;
    CAucManager* auc = Auc();
    return (auc && pHandle && auc->FindDev(*pHandle, nullptr)) ? 1 : 0;
}

CAMSDK_API int32_t IPC_GetPowerInfo(TIpcHandle* pHandle) { return PowerInfo(pHandle); }
CAMSDK_API int32_t IPC_SetPowerInfo(TIpcHandle* pHandle) { return PowerInfo(pHandle); }

CAMSDK_API TIpcHandle IPC_CreateHandle(uint32_t dwIp, uint32_t dwPort, const char* szUser, const char* szPwd) {
    CAucManager* auc = Auc();
    if (!auc) return 0;
    return auc->CreateHandle(dwIp, uint16_t(dwPort), szUser, szPwd);
}

CAMSDK_API int32_t IPC_GetInfoFromHandle(TIpcHandle hHandle, TIpcDevInfo* pInfo) {
    CAucManager* auc = Auc();
    if (!auc || !pInfo) return 0;
    if (!auc->FindDev(hHandle, pInfo)) return 0;
    // The caller gave the password; it is not handed out again.
    memset(pInfo->szPwd, 0, sizeof pInfo->szPwd);
    return 1;
}

CAMSDK_API int32_t IPC_DestroyHandle(void) {
    if (CAucManager* auc = Auc()) auc->DestroyAll();
    return 1;
}

CAMSDK_API int32_t IPC_Login(TIpcHandle* pHandle, const char* szUser, const char* szPwd, int32_t* pnError) {
    if (!pHandle) return 0;
    CAucManager* auc = Auc();
    if (!auc) {
        CgiVersionFill(nullptr, *pHandle);
        return 1;
    }
    if (!auc->Login(*pHandle, szUser, szPwd, pnError)) return 0;
    CgiVersionFill(auc, *pHandle);
    return 1;
}

CAMSDK_API int32_t IPC_Logout(TIpcHandle* pHandle, int32_t* pnError) {
    if (!pHandle) return 0;
    CAucManager* auc = Auc();
    if (!auc) {
        CgiVersionClear();
        return 1;
    }
    if (!auc->Logout(*pHandle, pnError)) return 0;
    CgiVersionClear();
    return 1;
}

CAMSDK_API int32_t IPC_AddConnectDetect(TIpcHandle* pHandle, uint32_t dwOfflineTime, int32_t nOfflineLimit,
                                        TIpcConnectCB pfCB, uintptr_t dwContext) {
    CConnectMgr* c = State().pConnect.get();
    if (!c) return 1;
    if (!pHandle) return 0;
    return c->Add(*pHandle, dwOfflineTime, nOfflineLimit, pfCB, dwContext);
}

CAMSDK_API int32_t IPC_DelConnectDetect(TIpcHandle* pHandle) {
    CConnectMgr* c = State().pConnect.get();
    if (!c) return 1;
    if (!pHandle) return 0;
    return c->Del(*pHandle);
}

CAMSDK_API int32_t IPC_IsConnect(TIpcHandle hHandle, uint8_t* pbyState) {
    CConnectMgr* c = State().pConnect.get();
    if (!c) return 1;
    return c->IsConnect(hHandle, pbyState);
}

CAMSDK_API int32_t IPC_GetCap(TIpcHandle* pHandle, uint16_t wCount, const char* const* pszNames, int32_t* pnValues,
                              int32_t* pnError) {
    if (!EnsureInterface()) return 4;
    TCycleOp op{3, ECycleForm::First, false, nullptr, nullptr, "CAucManager::analyze Cap failed"};
    return RunRequestCycle(
        Auc(), pHandle, pnError, op,
        [&](char* block, size_t cap, const std::string& auc) {
            return cginormal::Build_SendXml_GetCap(block, cap, auc, wCount, pszNames);
        },
        [&](const char* reply) { return cginormal::Analvze_GetCap(pszNames, reply, wCount, pnValues); });
}

CAMSDK_API int32_t IPC_GetEventTime(TIpcHandle* pHandle, const char* szType, const char* szIndex,
                                    TIpcEventTimeItem* pItems, uint32_t dwCount, uint32_t /*dwIgnored*/,
                                    char* szTypeTag, uint32_t* pdwTagLen, int32_t* pnError) {
    if (!EnsureInterface()) return 4;
    TCycleOp op{1, ECycleForm::First, false, nullptr, nullptr, "CAucManager::analyze EventTime failed"};
    return RunRequestCycle(
        Auc(), pHandle, pnError, op,
        [&](char* block, size_t cap, const std::string& auc) {
            return cgievent::Build_SendXml_GetEventTime(block, cap, auc, szType, szIndex);
        },
        [&](const char* reply) {
            // The tag text is the caller's; 512 bytes is the width the start tag is made in.
            return cgievent::Analvze_GetEventTime(reply, pItems, dwCount, szTypeTag, szTypeTag ? 512 : 0, pdwTagLen);
        });
}

CAMSDK_API int32_t IPC_SetEventTime(TIpcHandle* pHandle, const char* szType, const char* szIndex,
                                    const TIpcEventTimeItem* pItems, uint32_t dwCount, uint32_t /*dwIgnored*/,
                                    int32_t* pnError) {
    if (!EnsureInterface()) return 4;
    TCycleOp op{1, ECycleForm::EventTimeWrite, true, nullptr, nullptr, nullptr};
    return RunRequestCycle(
        Auc(), pHandle, pnError, op,
        [&](char* block, size_t cap, const std::string& auc) {
            return cgievent::Build_SendXml_SetEventTime(block, cap, auc, szType, szIndex, pItems, dwCount);
        },
        nullptr);
}

CAMSDK_API int32_t IPC_SendTransData(TIpcHandle* pHandle, char* szType, const char* szBody, uint32_t /*dwIgnored*/,
                                     char** ppszReplyBody, uint32_t* pdwReplyLen, int32_t* pnError) {
    if (!EnsureInterface()) return 4;
    // The request is built from the caller's type before the reply may overwrite it.
    const std::string type = szType ? szType : "";
    TCycleOp op{3, ECycleForm::First, false, nullptr, nullptr, "CAucManager::analyze TransData failed"};
    return RunRequestCycle(
        Auc(), pHandle, pnError, op,
        [&](char* block, size_t cap, const std::string& auc) {
            return cginormal::Build_SendXml_SendTransData(block, cap, auc, type.c_str(), szBody);
        },
        [&](const char* reply) {
            char* body = ppszReplyBody ? *ppszReplyBody : nullptr;
            return cginormal::Analvze_SendTransData(reply, szType, szType ? type.size() + 1 : 0, body, body ? 64 : 0,
                                                    pdwReplyLen);
        });
}
