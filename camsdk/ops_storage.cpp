// Exports of the storage and snapshot operations.
#include "camsdk/camsdk_export.h"
#include "camsdk/camsdk_ops.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/http_session.h"
#include "camsdk/trace.h"
#include "camsdk/lib_state.h"
#include "camsdk/op_forms.h"

using namespace camsdk;
using namespace camsdk::cgistorage;

namespace {
std::string StoragePath(const char* seg) { return std::string("//vxsapi//storage//") + seg; }
}  // namespace

CAMSDK_API int32_t IPC_GetStorageState(TIpcHandle* pHandle, TIpcStorageState* pRec, uint32_t dwSize, char* szTag,
                                       uint32_t, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "StorageState", StoragePath("state"), [&](const char* r) {
        return Analvze_GetStorageState(r, pRec, dwSize, szTag, szTag ? kTagTextCap : 0);
    });
}

CAMSDK_API int32_t IPC_GetStorageNum(TIpcHandle* pHandle, uint32_t* pdwCount, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "StorageManager", StoragePath("manager"),
                       [&](const char* r) { return Analvze_GetStorageNum(r, pdwCount); });
}

CAMSDK_API int32_t IPC_GetStorageMgr(TIpcHandle* pHandle, TIpcStorageMgr* pRec, uint32_t dwSize, char* szTag,
                                     uint32_t* pdwTagLen, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "StorageManager", StoragePath("manager"), [&](const char* r) {
        return Analvze_GetStorageMgr(r, pRec, dwSize, szTag, szTag ? kTagTextCap : 0, pdwTagLen);
    });
}

CAMSDK_API int32_t IPC_SetStorageMgr(TIpcHandle* pHandle, const TIpcStorageMgr* pRec, uint32_t, int32_t* pnError) {
    return SettingWrite(pHandle, pnError, 2, "StorageManager", pRec, Build_SendXml_SetStorageMgr, kLooped);
}

CAMSDK_API int32_t IPC_DiskFomat(TIpcHandle* pHandle, const uint8_t* pbyDisk, uint32_t, int32_t* pnError) {
    constexpr TStepLines kLines{"CAucManager::build StorageFomat failed", "CAucManager::Analvze_AucId failed",
                                "CAucManager::Analyze Disk Format failed"};
    return RunOpLines(
        pHandle, pnError, 3, kLines,
        [&](char* b, size_t c, const std::string& auc) { return Build_SendXml_DiskFomat(pbyDisk, b, c, auc); }, nullptr,
        kLooped);
}

CAMSDK_API int32_t IPC_GetFomatProgress(TIpcHandle* pHandle, TIpcFormatState* pRec, uint32_t dwSize, int32_t* pnError) {
    return RunSettingOp(pHandle, pnError, 3, "Format Progress", Build_SendXml_GetFomatProgress,
                        [&](const char* r) { return Analvze_GetFomatProgress(r, pRec, dwSize); });
}

CAMSDK_API int32_t IPC_GetRecSchedule(TIpcHandle* pHandle, TIpcRecSchedule* pRec, uint32_t dwSize, char* szTag,
                                      uint32_t* pdwTagLen, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "RecSchedule", StoragePath("recordschedule"), [&](const char* r) {
        return Analvze_GetRecSchedule(r, pRec, dwSize, szTag, szTag ? kTagTextCap : 0, pdwTagLen);
    });
}

CAMSDK_API int32_t IPC_SetRecSchedule(TIpcHandle* pHandle, const TIpcRecSchedule* pRec, uint32_t, int32_t* pnError) {
    return SettingWrite(pHandle, pnError, 3, "RecSchedule", pRec, Build_SendXml_SetRecSchedule, kLooped);
}

CAMSDK_API int32_t IPC_GetSnapPicCfg(TIpcHandle* pHandle, TIpcSnapPicCfg* pRec, uint32_t, char* szTag,
                                     uint32_t* pdwTagLen, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "SnapPicConfig", StoragePath("snappicconfigex"), [&](const char* r) {
        return Analvze_GetSnapPicCfg(r, pRec, szTag, szTag ? kTagTextCap : 0, pdwTagLen);
    });
}

CAMSDK_API int32_t IPC_SetSnapPicCfg(TIpcHandle* pHandle, const TIpcSnapPicCfg* pRec, uint32_t, int32_t* pnError) {
    return SettingWrite(pHandle, pnError, 3, "SnapPicConfig", pRec, Build_SendXml_SetSnapPicCfg, kLooped);
}

CAMSDK_API int32_t IPC_GetSnapEvent(TIpcHandle* pHandle, TIpcSnapEvent* pRec, uint32_t, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "SnapEvent", StoragePath("snappicevent"),
                       [&](const char* r) { return Analvze_GetSnapEvent(r, pRec); });
}

CAMSDK_API int32_t IPC_SetSnapEvent(TIpcHandle* pHandle, const TIpcSnapEvent* pRec, uint32_t, int32_t* pnError) {
    return SettingWrite(pHandle, pnError, 3, "SnapEvent", pRec, Build_SendXml_SetSnapEvent, kLooped);
}

CAMSDK_API int32_t IPC_GetSnapTime(TIpcHandle* pHandle, TIpcSnapTime* pRec, uint32_t, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "SnapTime", StoragePath("snappictime"),
                       [&](const char* r) { return Analvze_GetSnapTime(r, pRec); });
}

CAMSDK_API int32_t IPC_SetSnapTime(TIpcHandle* pHandle, const TIpcSnapTime* pRec, uint32_t, int32_t* pnError) {
    return SettingWrite(pHandle, pnError, 3, "SnapTime", pRec, Build_SendXml_SetSnapTime, kLooped);
}

CAMSDK_API int32_t IPC_PuSnapShot(TIpcHandle* pHandle, uint32_t dwNum, const char* szPath, int32_t* pnError) {
    if (!EnsureInterface()) return 4;
    return RunRequestSequence(Auc(), pHandle, pnError, 1, "PuSnapShot", [&](TCycleCtx& ctx) {
        const int rc = ctx.Step(
            [&](char* b, size_t c, const std::string& auc) { return Build_SendXml_PuSnapShot(b, c, auc, dwNum); },
            TStepLines{"CAucManager::Build PuSnapShop failed", "CAucManager::Analvze_AucId failed",
                       "CAucManager::analyze PuSnapShop failed"});
        if (rc != 1) return rc;
        char url[260];
        if (!Analvze_PuSnapShot(ctx.rcv, url) || !szPath) return 0;
        ctx.traced = true;  // the picture's steps have lines of their own
        if (!Build_SendXml_PuPicData(url, ctx.send, ctx.sendCap)) {
            TraceError("CAucManager::Build PuPicData failed");
            return 8;
        }
        CHttpSession session;
        if (session.RcvResponse(ctx.send, ctx.ip, ctx.port, ctx.rcv, ctx.rcvCap, szPath)) return 1;
        TraceError("CAucManager::Analvze_AucId failed");
        return 9;
    });
}
