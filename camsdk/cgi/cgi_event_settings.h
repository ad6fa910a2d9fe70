// Event detection settings with their alarm linkage: motion, lens masking, focus loss, scene
// change, abnormal sound, faces; line and area rules; alarm inputs, outputs and exceptions.
#ifndef CAMSDK_CGI_CGI_EVENT_SETTINGS_H
#define CAMSDK_CGI_CGI_EVENT_SETTINGS_H

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TIpcA1Link {
    uint8_t enable;
    uint16_t index;
};
// The actions an event is linked to.
struct TIpcAlarmLink {
    uint8_t uploadcenter;
    uint8_t showosd;
    uint8_t audioout;
    uint8_t rec;
    uint8_t snap;
    uint8_t smtp;
    uint8_t linkptzenable;
    uint8_t linkptzpreset;
    TIpcA1Link a1[5];
    uint32_t a1count;  // the alarm-output links the camera announced; a write sends at most 5
    uint8_t otherptzenable;
    uint8_t otherptzpreset;
};
struct TIpcDetectArea {
    uint32_t x[4];
    uint32_t y[4];
};
struct TIpcDetect {
    uint8_t enabled;
    uint32_t vgawidth;
    uint32_t vgaheight;
    uint8_t alllevel;
    TIpcAlarmLink link;
};
struct TIpcShieldAlarm {
    uint8_t enabled;
    uint32_t vgawidth;
    uint32_t vgaheight;
    uint8_t alllevel;
    uint8_t reserved;
    TIpcAlarmLink link;
};
struct TIpcEventLevel {
    uint8_t enabled;
    uint32_t range2;
    uint32_t range1;
    uint32_t value;
    TIpcAlarmLink link;
};
struct TIpcSightChange {
    uint8_t enabled;
    uint32_t range2;
    uint32_t range1;
    uint32_t alllevel;
    char chkmode[16];
    TIpcAlarmLink link;
};
struct TIpcFaceDetect {
    uint8_t enabled;
};
struct TIpcPoint {
    uint32_t x;
    uint32_t y;
};
struct TIpcWarningLineRule {
    uint16_t index;
    uint32_t level;
    uint32_t ratio;
    TIpcPoint ratiopoint1, ratiopoint2;
    char direction[5];
    uint8_t mediamodeflag;
    char mediamode[5];
    TIpcPoint pt1, pt2, pta, ptb;
    TIpcAlarmLink link;
};
struct TIpcWarningLine {
    uint8_t enabled;
    uint32_t vgawidth, vgaheight;
    uint32_t levelrange2, levelrange1;
    uint32_t ratiorange2, ratiorange1;
    uint32_t select;
    TIpcWarningLineRule line[4];
};
struct TIpcAreaRule {
    uint16_t index;
    uint32_t level;
    uint32_t ratio;
    uint32_t threshold;
    TIpcPoint ratiopoint1, ratiopoint2;
    uint8_t mediamodeflag;
    char mediamode[5];
    uint32_t pointcount;
    TIpcPoint points[6];
    TIpcAlarmLink link;
};
struct TIpcAreaDetect {
    uint8_t enabled;
    uint32_t vgawidth, vgaheight;
    uint32_t levelrange2, levelrange1;
    uint32_t ratiorange2, ratiorange1;
    uint32_t thresholdrange2, thresholdrange1;
    uint32_t select;
    TIpcAreaRule area[4];
};
struct TIpcThingsArea {
    uint16_t index;
    uint32_t level;
    uint32_t ratio;
    uint32_t threshold;
    TIpcPoint ratiopoint1, ratiopoint2;
    uint32_t pointcount;
    TIpcPoint points[6];
    TIpcAlarmLink link;
};
struct TIpcThingsEvt {
    uint8_t enabled;
    uint32_t vgawidth, vgaheight;
    uint32_t levelrange2, levelrange1;
    uint32_t ratiorange3, ratiorange2;
    uint32_t thresholdrange3, thresholdrange2;
    uint32_t select;
    TIpcThingsArea area[4];
};
struct TIpcAggregateArea {
    uint16_t index;
    uint32_t ratio;
    uint32_t pointcount;
    TIpcPoint points[6];
    TIpcAlarmLink link;
};
struct TIpcPersonAggregate {
    uint8_t enabled;
    uint32_t vgawidth, vgaheight;
    uint32_t ratiorange2, ratiorange3;
    uint32_t select;
    TIpcAggregateArea area[4];
};
struct TIpcAlarmIn {
    uint8_t enabled;
    uint32_t alarmnum;
    char alarmname[33];
    char alarmtype[17];
    char copyto[4];
    TIpcAlarmLink link;
};
struct TIpcAlarmOut {
    char type[4];
    char delay[60];
};
struct TIpcException {
    uint8_t enabled;
    char type[32];
    TIpcAlarmLink link;
};
#pragma pack(pop)
static_assert(sizeof(TIpcAlarmLink) == 29 && sizeof(TIpcDetect) == 39 && sizeof(TIpcShieldAlarm) == 40 &&
                  sizeof(TIpcEventLevel) == 42 && sizeof(TIpcSightChange) == 58 && sizeof(TIpcWarningLine) == 421 &&
                  sizeof(TIpcAreaDetect) == 505 && sizeof(TIpcThingsEvt) == 481 && sizeof(TIpcPersonAggregate) == 369 &&
                  sizeof(TIpcAlarmIn) == 88 && sizeof(TIpcException) == 62,
              "event records are part of the interface");

namespace camsdk {
namespace cgievent {

// Motion detection and lens masking: up to `slots` areas into the area buffer, the
// capability text (at most tagCap bytes) and its length.
bool Analvze_GetDetect(const char* szReply, TIpcDetect* pRec, uint32_t recLen, TIpcDetectArea* pAreas, uint32_t slots,
                       char* szTag, size_t tagCap, uint32_t* pTagLen);
bool Build_SendXml_SetDetect(const TIpcDetect* pRec, const TIpcDetectArea* pAreas, uint32_t count,
                             const std::string& auc, char* pBlock, size_t cap);
bool Analvze_GetShieldAlarm(const char* szReply, TIpcShieldAlarm* pRec, uint32_t recLen, TIpcDetectArea* pAreas,
                            uint32_t slots, char* szTag, size_t tagCap, uint32_t* pTagLen);
bool Build_SendXml_SetShieldAlarm(const TIpcShieldAlarm* pRec, const TIpcDetectArea* pAreas, uint32_t count,
                                  const std::string& auc, char* pBlock, size_t cap);
bool Analvze_GetVirtualFocus(const char* szReply, TIpcEventLevel* pRec, uint32_t recLen);
bool Build_SendXml_SetVirtualFocus(const TIpcEventLevel* pRec, const std::string& auc, char* pBlock, size_t cap);
bool Analvze_GetSightChange(const char* szReply, TIpcSightChange* pRec, uint32_t recLen);
bool Build_SendXml_SetSightChange(const TIpcSightChange* pRec, const std::string& auc, char* pBlock, size_t cap);
bool Analvze_GetAudioExcept(const char* szReply, TIpcEventLevel* pRec, uint32_t recLen);
bool Build_SendXml_SetAudioExcept(const TIpcEventLevel* pRec, const std::string& auc, char* pBlock, size_t cap);
bool Analvze_GetFaceDetect(const char* szReply, TIpcFaceDetect* pRec, uint32_t recLen);
bool Build_SendXml_SetFaceDetect(const TIpcFaceDetect* pRec, const std::string& auc, char* pBlock, size_t cap);

// Line and area rules: a read fills up to four rules; a write sends the rule in slot `select`.
bool Analvze_GetWarningLine(const char* szReply, TIpcWarningLine* pRec, uint32_t recLen);
bool Build_SendXml_SetWarningLine(const TIpcWarningLine* pRec, const std::string& auc, char* pBlock, size_t cap);
bool Analvze_AreaDetect(const char* szReply, TIpcAreaDetect* pRec, uint32_t recLen);
// kind 0 entering, 1 inside, 2 leaving.
bool Build_SendXml_AreaDetect(const TIpcAreaDetect* pRec, const std::string& auc, char* pBlock, size_t cap, int kind);
bool Analvze_ThingsEvt(const char* szReply, TIpcThingsEvt* pRec, uint32_t recLen);
// kind 0 left behind, 1 taken away.
bool Build_SendXml_ThingsEvt(const TIpcThingsEvt* pRec, const std::string& auc, char* pBlock, size_t cap, int kind);
bool Analvze_GetPersonAggregate(const char* szReply, TIpcPersonAggregate* pRec, uint32_t recLen);
bool Build_SendXml_SetPersonAggregate(const TIpcPersonAggregate* pRec, const std::string& auc, char* pBlock,
                                      size_t cap);

// Alarm inputs, outputs and exceptions.
bool Build_SendXml_GetAlarmIn(const char* szNum, const std::string& auc, char* pBlock, size_t cap);
bool Analvze_GetAlarmIn(const char* szReply, TIpcAlarmIn* pRec, uint32_t recLen, char* szTag, size_t tagCap,
                        uint32_t* pTagLen);
bool Build_SendXml_SetAlarmIn(const TIpcAlarmIn* pRec, const std::string& auc, char* pBlock, size_t cap);
bool Build_SendXml_GetAlarmOut(const std::string& auc, char* pBlock, size_t cap);
bool Analvze_GetAlarmOut(const char* szReply, TIpcAlarmOut* pRec, uint32_t recLen);
bool Build_SendXml_SetAlarmOut(const TIpcAlarmOut* pRec, const std::string& auc, char* pBlock, size_t cap);
bool Analvze_GetExceptType(const char* szReply, char* szTypes, uint32_t recLen);
bool Build_SendXml_GetExcept(const char* szType, const std::string& auc, char* pBlock, size_t cap);
bool Analvze_GetExcept(const char* szReply, const char* szType, TIpcException* pRec, uint32_t recLen, char* szTag,
                       size_t tagCap, uint32_t* pTagLen);
bool Build_SendXml_SetExcept(const TIpcException* pRec, const std::string& auc, char* pBlock, size_t cap);

}  // namespace cgievent
}  // namespace camsdk

#endif
