// Exports of the event and alarm operations.
#include <cstdint>

#include "camsdk/camsdk_export.h"
#include "camsdk/camsdk_ops.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/lib_state.h"
#include "camsdk/op_forms.h"

using namespace camsdk;
using namespace camsdk::cgievent;

namespace {

std::string EventPath(const char* seg) { return std::string("//vxsapi//event//") + seg; }

// Event builders take the authentication text before the block.
template <typename Rec, typename Build>
int32_t EventWrite(TIpcHandle* h, int32_t* err, int cls, const char* name, const Rec* rec, Build build) {
    return RunSettingOp(
        h, err, cls, name, [&](char* b, size_t c, const std::string& auc) { return build(rec, auc, b, c); }, nullptr,
        kLooped);
}

}  // namespace

CAMSDK_API int32_t IPC_GetDetect(TIpcHandle* pHandle, TIpcDetect* pRec, uint32_t dwSize, TIpcDetectArea* pAreas,
                                 uint32_t dwAreaCount, char* szTag, uint32_t* pdwTagLen, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 1, "Detect State", EventPath("detect//1"), [&](const char* r) {
        return Analvze_GetDetect(r, pRec, dwSize, pAreas, dwAreaCount, szTag, szTag ? kTagTextCap : 0, pdwTagLen);
    });
}

CAMSDK_API int32_t IPC_SetDetect(TIpcHandle* pHandle, const TIpcDetect* pRec, uint32_t, const TIpcDetectArea* pAreas,
                                 uint32_t dwAreaCount, int32_t* pnError) {
    return RunSettingOp(
        pHandle, pnError, 2, "Detect",
        [&](char* b, size_t c, const std::string& auc) {
            return Build_SendXml_SetDetect(pRec, pAreas, dwAreaCount, auc, b, c);
        },
        nullptr, kLooped);
}

CAMSDK_API int32_t IPC_GetShieldAlarm(TIpcHandle* pHandle, TIpcShieldAlarm* pRec, uint32_t dwSize,
                                      TIpcDetectArea* pAreas, uint32_t dwAreaCount, char* szTag, uint32_t* pdwTagLen,
                                      int32_t* pnError) {
    return SettingRead(pHandle, pnError, 2, "ShieldAlarm State", EventPath("shieldalarm//1"), [&](const char* r) {
        return Analvze_GetShieldAlarm(r, pRec, dwSize, pAreas, dwAreaCount, szTag, szTag ? kTagTextCap : 0, pdwTagLen);
    });
}

CAMSDK_API int32_t IPC_SetShieldAlarm(TIpcHandle* pHandle, const TIpcShieldAlarm* pRec, uint32_t,
                                      const TIpcDetectArea* pAreas, uint32_t dwAreaCount, int32_t* pnError) {
    return RunSettingOp(
        pHandle, pnError, 2, "ShieldAlarm",
        [&](char* b, size_t c, const std::string& auc) {
            return Build_SendXml_SetShieldAlarm(pRec, pAreas, dwAreaCount, auc, b, c);
        },
        nullptr, kLooped);
}

// The read's words are `name` " State", the write's `setName`.
#define EVENT_PAIR(Export, Rec, seg, getCls, name, setName, Analyse, Build, ...)                                    \
    CAMSDK_API int32_t IPC_Get##Export(TIpcHandle* pHandle, Rec* pRec, uint32_t dwSize, int32_t* pnError) {         \
        return SettingRead(pHandle, pnError, getCls, name " State", EventPath(seg),                                 \
                           [&](const char* r) { return Analyse(r, pRec, dwSize); });                                \
    }                                                                                                               \
    CAMSDK_API int32_t IPC_Set##Export(TIpcHandle* pHandle, const Rec* pRec, uint32_t, int32_t* pnError) {          \
        return RunSettingOp(                                                                                        \
            pHandle, pnError, 2, setName,                                                                           \
            [&](char* b, size_t c, const std::string& auc) { return Build(pRec, auc, b, c __VA_ARGS__); }, nullptr, \
            kLooped);                                                                                               \
    }

EVENT_PAIR(VirtualFocus, TIpcEventLevel, "1//virtualfocus", 3, "virtual focus take", "virtual focus take",
           Analvze_GetVirtualFocus, Build_SendXml_SetVirtualFocus)
EVENT_PAIR(SightChange, TIpcSightChange, "1//sightchange", 3, "Sight Change take", "Sight Change take",
           Analvze_GetSightChange, Build_SendXml_SetSightChange)
EVENT_PAIR(AudioExcept, TIpcEventLevel, "1//audioexception", 3, "Audio Except take", "Audio Except take",
           Analvze_GetAudioExcept, Build_SendXml_SetAudioExcept)
EVENT_PAIR(FaceDetect, TIpcFaceDetect, "1//facedetect", 3, "Face Detect take", "Face Detect take",
           Analvze_GetFaceDetect, Build_SendXml_SetFaceDetect)
EVENT_PAIR(WarningLine, TIpcWarningLine, "1//warningline", 2, "WarningLine", "WarningLine", Analvze_GetWarningLine,
           Build_SendXml_SetWarningLine)
EVENT_PAIR(AreaDetectEnter, TIpcAreaDetect, "1//areadetectenter", 2, "area detect enter",
           "Area Detect enter|Detect enter", Analvze_AreaDetect, Build_SendXml_AreaDetect, , 0)
EVENT_PAIR(AreaDetectEntry, TIpcAreaDetect, "1//areadetect", 2, "area detect entry", "Area Detect entry",
           Analvze_AreaDetect, Build_SendXml_AreaDetect, , 1)
EVENT_PAIR(AreaDetectExit, TIpcAreaDetect, "1//areadetectout", 2, "area detect out", "Area Detect out",
           Analvze_AreaDetect, Build_SendXml_AreaDetect, , 2)
EVENT_PAIR(ObjectLeft, TIpcThingsEvt, "1//thingsevt//leaveover", 2, "object detect left", "Area Detect left",
           Analvze_ThingsEvt, Build_SendXml_ThingsEvt, , 0)
EVENT_PAIR(ObjectRemoval, TIpcThingsEvt, "1//thingsevt//take", 2, "object detect take", "Area Detect take",
           Analvze_ThingsEvt, Build_SendXml_ThingsEvt, , 1)
EVENT_PAIR(PersonAggregate, TIpcPersonAggregate, "1//personevt//aggregate", 2, "person aggregate", "person aggregate",
           Analvze_GetPersonAggregate, Build_SendXml_SetPersonAggregate)

CAMSDK_API int32_t IPC_GetAlarmIn(TIpcHandle* pHandle, const char* szNum, TIpcAlarmIn* pRec, uint32_t dwSize,
                                  char* szTag, uint32_t* pdwTagLen, int32_t* pnError) {
    return RunSettingOp(
        pHandle, pnError, 2, "AlarmIn State",
        [&](char* b, size_t c, const std::string& auc) { return Build_SendXml_GetAlarmIn(szNum, auc, b, c); },
        [&](const char* r) { return Analvze_GetAlarmIn(r, pRec, dwSize, szTag, szTag ? kTagTextCap : 0, pdwTagLen); });
}

CAMSDK_API int32_t IPC_SetAlarmIn(TIpcHandle* pHandle, const TIpcAlarmIn* pRec, uint32_t, int32_t* pnError) {
    return EventWrite(pHandle, pnError, 2, "AlarmIn", pRec, Build_SendXml_SetAlarmIn);
}

CAMSDK_API int32_t IPC_GetAlarmOut(TIpcHandle* pHandle, TIpcAlarmOut* pRec, uint32_t dwSize, int32_t* pnError) {
    return RunSettingOp(
        pHandle, pnError, 3, "AlarmOut",
        [&](char* b, size_t c, const std::string& auc) { return Build_SendXml_GetAlarmOut(auc, b, c); },
        [&](const char* r) { return Analvze_GetAlarmOut(r, pRec, dwSize); });
}

CAMSDK_API int32_t IPC_SetAlarmOut(TIpcHandle* pHandle, const TIpcAlarmOut* pRec, uint32_t, int32_t* pnError) {
    return EventWrite(pHandle, pnError, 3, "AlarmOut", pRec, Build_SendXml_SetAlarmOut);
}

CAMSDK_API int32_t IPC_GetExceptType(TIpcHandle* pHandle, char* szTypes, uint32_t dwSize, int32_t* pnError) {
    return SettingRead(pHandle, pnError, 3, "ExceptType", EventPath("exception//type"),
                       [&](const char* r) { return Analvze_GetExceptType(r, szTypes, dwSize); });
}

CAMSDK_API int32_t IPC_GetExcept(TIpcHandle* pHandle, const char* szType, TIpcException* pRec, uint32_t dwSize,
                                 char* szTag, uint32_t* pdwTagLen, int32_t* pnError) {
    return RunSettingOp(
        pHandle, pnError, 1, "Except",
        [&](char* b, size_t c, const std::string& auc) { return Build_SendXml_GetExcept(szType, auc, b, c); },
        [&](const char* r) {
            return Analvze_GetExcept(r, szType, pRec, dwSize, szTag, szTag ? kTagTextCap : 0, pdwTagLen);
        });
}

CAMSDK_API int32_t IPC_SetExcept(TIpcHandle* pHandle, const TIpcException* pRec, uint32_t, int32_t* pnError) {
    constexpr int32_t kUnset = INT32_MIN;  // an unknown handle writes no code
    int32_t err = kUnset;
    const int32_t rc = EventWrite(pHandle, &err, 1, "Except", pRec, Build_SendXml_SetExcept);
    if (rc != 1 && err != kUnset && pnError) *pnError = err == 9 ? 10 : err;
    return rc;
}
