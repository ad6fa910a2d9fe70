// Exports of the PTZ commands and settings.
#include "camsdk/camsdk_export.h"
#include "camsdk/camsdk_ops.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/op_forms.h"

using namespace camsdk;
using namespace camsdk::cgiptz;

namespace {

std::string PtzPath(const char* seg) { return std::string("//vxsapi//video//ptz") + seg; }

template <typename Rec, typename Build>
int32_t PtzWrite(TIpcHandle* h, int32_t* err, int cls, const char* name, const Rec* rec, Build build) {
    return RunSettingOp(
        h, err, cls, name, [&](char* b, size_t c, const std::string& auc) { return build(rec, auc, b, c); }, nullptr,
        kLooped);
}

}  // namespace

#define PTZ_WRITE(Export, Rec, Build, cls, name)                                                        \
    CAMSDK_API int32_t IPC_##Export(TIpcHandle* pHandle, const Rec* pRec, uint32_t, int32_t* pnError) { \
        return PtzWrite(pHandle, pnError, cls, name, pRec, Build);                                      \
    }
PTZ_WRITE(PtzMove, TIpcPtzMove, Build_SendXml_PtzMove, 3, "PtzMove")
PTZ_WRITE(PtzZoneZoom, TIpcPtzZoneZoom, Build_SendXml_PtzZoneZoom, 3, "Ptz Zone Zoom")
PTZ_WRITE(PtzGotoPoint, TIpcPtzGotoPoint, Build_SendXml_PtzGotoPoint, 3, "Ptz Goto Point")
PTZ_WRITE(SetPtzWiper, uint8_t, Build_SendXml_SetPtzWiper, 3, "Set Ptz Wiper")
PTZ_WRITE(SetPtzRefactory, char, Build_SendXml_SetPtzRefactory, 3, "PtzRefactory")
PTZ_WRITE(SetPtzPreset, TIpcPtzPreset, Build_SendXml_SetPtzPreset, 3, "PtzPreset")
PTZ_WRITE(SetPtzLimit, TIpcPtzLimit, Build_SendXml_SetPtzLimit, 3, "PtzLimit")
PTZ_WRITE(SetPtzPathCruiseEvent, TIpcPtzCruiseCmd, Build_SendXml_SetPtzPathCruiseEvent, 3, "PtzPathCruiseEvent")
PTZ_WRITE(SetPtzCoorDinateEvt, TIpcPtzCoordinate, Build_SendXml_SetPtzCoorDinateEvt, 2, "PtzCoorDinateEvt")
PTZ_WRITE(SetPtzRatio, TIpcPtzZoomRatio, Build_SendXml_SetPtzRatio, 3, "PtzRatio")
PTZ_WRITE(SetPtzPatternEvt, TIpcPtzPatternCmd, Build_SendXml_SetPtzPatternEvt, 3, "PtzPatternEvt")
PTZ_WRITE(SetPtzBase, TIpcPtzBase, Build_SendXml_SetPtzBase, 3, "PtzBase")
PTZ_WRITE(SetPtzMainTain, TIpcPtzMaintain, Build_SendXml_SetPtzMainTain, 3, "PtzMainTain")
PTZ_WRITE(SetPtzWatchOn, TIpcPtzWatchOn, Build_SendXml_SetPtzWatchOn, 3, "PtzWatchOn")

CAMSDK_API int32_t IPC_GetPtzBase(TIpcHandle* pHandle, TIpcPtzBase* pRec, uint32_t, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "PtzBase", PtzPath("//base"),
                       [&](const char* r) { return Analvze_GetPtzBase(r, pRec); });
}

CAMSDK_API int32_t IPC_GetPtzMainTain(TIpcHandle* pHandle, TIpcPtzMaintain* pRec, uint32_t, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "PtzMainTain", PtzPath("//maintain"),
                       [&](const char* r) { return Analvze_GetPtzMainTain(r, pRec); });
}

CAMSDK_API int32_t IPC_GetPtzWatchOn(TIpcHandle* pHandle, TIpcPtzWatchOn* pRec, uint32_t, char* szTag,
                                     uint32_t* pdwTagLen, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "PtzWatchOn", PtzPath("//watchon"), [&](const char* r) {
        return Analvze_GetPtzWatchOn(r, pRec, szTag, szTag ? kTagTextCap : 0, pdwTagLen);
    });
}

CAMSDK_API int32_t IPC_GetPtzPreset(TIpcHandle* pHandle, uint32_t dwNum, TIpcPtzPreset* pRec, uint32_t,
                                    int32_t* pnError) {
    return RunSettingOp(
        pHandle, pnError, 3, "PtzPreset",
        [&](char* b, size_t c, const std::string&) { return Build_SendXml_GetPtzPreset(dwNum, b, c); },
        [&](const char* r) { return Analvze_GetPtzPreset(r, pRec); });
}

CAMSDK_API int32_t IPC_GetPtzLimit(TIpcHandle* pHandle, TIpcPtzLimit* pRec, uint32_t dwSize, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "PtzLimit", PtzPath("//limit"),
                       [&](const char* r) { return Analvze_GetPtzLimit(r, pRec, dwSize); });
}

CAMSDK_API int32_t IPC_GetPtzPathCruise(TIpcHandle* pHandle, uint32_t dwNum, TIpcPtzCruisePoint* pPoints,
                                        uint32_t* pdwCount, int32_t* pnError) {
    return RunSettingOp(
        pHandle, pnError, 2, "PtzPathCruise",
        [&](char* b, size_t c, const std::string&) { return Build_SendXml_GetPtzPathCruise(dwNum, b, c); },
        [&](const char* r) { return Analvze_GetPtzPathCruise(r, dwNum, pPoints, pdwCount); });
}

CAMSDK_API int32_t IPC_SetPtzPathCruise(TIpcHandle* pHandle, uint32_t dwNum, const TIpcPtzCruisePoint* pPoints,
                                        uint32_t dwCount, int32_t* pnError) {
    return RunSettingOp(
        pHandle, pnError, 2, "PtzPathCruise",
        [&](char* b, size_t c, const std::string& auc) {
            return Build_SendXml_SetPtzPathCruise(dwNum, pPoints, dwCount, auc, b, c);
        },
        nullptr, kLooped);
}

CAMSDK_API int32_t IPC_GetTimeTask(TIpcHandle* pHandle, TIpcPtzTimeTask* pRec, uint32_t, TIpcPtzTimeSlot* pSlots,
                                   uint32_t dwCount, uint32_t, char* szTag, uint32_t* pdwTagLen, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 1, "TimeTask", PtzPath("//timetask"), [&](const char* r) {
        return Analvze_GetTimeTask(r, pRec, pSlots, dwCount, szTag, szTag ? kTagTextCap : 0, pdwTagLen);
    });
}

CAMSDK_API int32_t IPC_SetTimeTask(TIpcHandle* pHandle, const TIpcPtzTimeTask* pRec, uint32_t,
                                   const TIpcPtzTimeSlot* pSlots, uint32_t dwCount, uint32_t, int32_t* pnError) {
    return RunSettingOp(
        pHandle, pnError, 1, "TimeTask",
        [&](char* b, size_t c, const std::string& auc) {
            return Build_SendXml_SetTimeTask(pRec, pSlots, dwCount, auc, b, c);
        },
        nullptr, kLooped);
}

CAMSDK_API int32_t IPC_GetPtzCoorDinate(TIpcHandle* pHandle, TIpcPtzCoordinate* pRec, uint32_t dwSize, char* szTag,
                                        uint32_t* pdwTagLen, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "PtzCoorDinate", PtzPath("//coordinate"), [&](const char* r) {
        return Analvze_GetPtzCoorDinate(r, pRec, dwSize, szTag, szTag ? kTagTextCap : 0, pdwTagLen);
    });
}

CAMSDK_API int32_t IPC_GetPtzRatio(TIpcHandle* pHandle, TIpcPtzZoomRatio* pRec, uint32_t dwSize, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "PtzRatio", PtzPath("//zoomratio "),
                       [&](const char* r) { return Analvze_GetPtzRatio(r, pRec, dwSize); });
}

CAMSDK_API int32_t IPC_GetPtzPatternsInfo(TIpcHandle* pHandle, TIpcPtzPatterns* pRec, uint32_t* pdwCount,
                                          int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "PtzPatterns", PtzPath("//patterns//info "),
                       [&](const char* r) { return Analvze_GetPtzPatternsInfo(r, pRec, pdwCount); });
}

CAMSDK_API int32_t IPC_GetPtzHVangle(TIpcHandle* pHandle, TIpcPtzViewAngle* pRec, uint32_t, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "PtzHVangle", PtzPath("//zoomangle"),
                       [&](const char* r) { return Analvze_GetPtzHVangle(r, pRec); });
}
