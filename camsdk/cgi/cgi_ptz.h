// PTZ: the command family (one "ptzparam" element naming the command and its parameters)
// and the settings read and written as a whole.
#ifndef CAMSDK_CGI_CGI_PTZ_H
#define CAMSDK_CGI_CGI_PTZ_H

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TIpcPtzMove {
    char ptzevent[17];
    uint16_t speed;
};
struct TIpcPtzZoneZoom {
    char ptzevent[17];
    uint32_t zoomwidth, zoomheight, x, y;
};
struct TIpcPtzGotoPoint {
    char ptzevent[17];
    uint8_t x, y;
};
struct TIpcPtzPreset {
    uint16_t presetsn;
    uint8_t enable;
    char name[33];
    char ptzevent[33];
};
struct TIpcPtzLimit {
    uint8_t keylimit;
    uint8_t scanlimit;
    char ptzevent[33];
};
struct TIpcPtzCruiseCmd {
    uint16_t cruisepath;
    uint8_t reserved[2];
    char ptzevent[33];
};
struct TIpcPtzCoordinate {
    int32_t x;
    int32_t y;
    uint8_t mutiple;
    char ptzevent[33];
};
struct TIpcPtzZoomRatio {
    int32_t zoomratio;
    uint32_t range1;
    uint32_t range2;
    char ptzevent[33];
};
struct TIpcPtzPatternCmd {
    uint8_t scanpath;
    char ptzevent[33];
};
struct TIpcPtzBase {
    char ptzversion[32];
    uint16_t scanrate;
    uint8_t enabledepth;
};
struct TIpcPtzMaintain {
    uint8_t enableoutage;
    char outagememery[7];
    uint16_t outagetime;
    uint16_t preset;
};
struct TIpcPtzWatchOn {
    uint8_t enable;
    char mode[16];
    uint32_t waittime;
    uint16_t preset;
    uint8_t pathcruise;
    uint8_t syncscan;
};
struct TIpcPtzCruisePoint {
    uint32_t cruisenum;
    uint16_t staytime;
    uint8_t enable;
    char name[33];
};
struct TIpcPtzTimeTask {
    uint8_t enable;
    uint32_t waittime;
    uint8_t reserved[3];
};
struct TIpcPtzTimeSlot {
    uint8_t day;
    uint8_t slot;
    uint8_t enable;
    char starttime[32];
    char endtime[32];
    char mode[16];
    uint16_t preset;
    uint8_t pathcruise;
    uint8_t syncscan;
    uint8_t zero;
    uint8_t reserved[16];
};
struct TIpcPtzPatterns {
    char state[10];
    uint16_t scanindex;
    uint8_t pattern[4];
};
struct TIpcPtzViewAngle {
    uint32_t x, y;
    uint32_t xrange1, xrange2;
    uint32_t yrange1, yrange2;
};
#pragma pack(pop)
static_assert(sizeof(TIpcPtzMove) == 19 && sizeof(TIpcPtzZoneZoom) == 33 && sizeof(TIpcPtzPreset) == 69 &&
                  sizeof(TIpcPtzBase) == 35 && sizeof(TIpcPtzMaintain) == 12 && sizeof(TIpcPtzWatchOn) == 25 &&
                  sizeof(TIpcPtzCruisePoint) == 40 && sizeof(TIpcPtzTimeTask) == 8 && sizeof(TIpcPtzTimeSlot) == 104 &&
                  sizeof(TIpcPtzPatterns) == 16 && sizeof(TIpcPtzViewAngle) == 24,
              "PTZ records are part of the interface");

namespace camsdk {
namespace cgiptz {

// Commands, all posted to "//vxsapi//video//ptz" (recording patterns to its "patterns//stare").
bool Build_SendXml_PtzMove(const TIpcPtzMove* pRec, const std::string& auc, char* pBlock, size_t cap);
bool Build_SendXml_PtzZoneZoom(const TIpcPtzZoneZoom* pRec, const std::string& auc, char* pBlock, size_t cap);
bool Build_SendXml_PtzGotoPoint(const TIpcPtzGotoPoint* pRec, const std::string& auc, char* pBlock, size_t cap);
bool Build_SendXml_SetPtzWiper(const uint8_t* pFlag, const std::string& auc, char* pBlock, size_t cap);
bool Build_SendXml_SetPtzRefactory(const char* szEvent, const std::string& auc, char* pBlock, size_t cap);
bool Build_SendXml_SetPtzPreset(const TIpcPtzPreset* pRec, const std::string& auc, char* pBlock, size_t cap);
bool Build_SendXml_SetPtzLimit(const TIpcPtzLimit* pRec, const std::string& auc, char* pBlock, size_t cap);
bool Build_SendXml_SetPtzPathCruiseEvent(const TIpcPtzCruiseCmd* pRec, const std::string& auc, char* pBlock,
                                         size_t cap);
bool Build_SendXml_SetPtzCoorDinateEvt(const TIpcPtzCoordinate* pRec, const std::string& auc, char* pBlock, size_t cap);
bool Build_SendXml_SetPtzRatio(const TIpcPtzZoomRatio* pRec, const std::string& auc, char* pBlock, size_t cap);
bool Build_SendXml_SetPtzPatternEvt(const TIpcPtzPatternCmd* pRec, const std::string& auc, char* pBlock, size_t cap);

// Settings.
bool Analvze_GetPtzBase(const char* szReply, TIpcPtzBase* pRec);
bool Build_SendXml_SetPtzBase(const TIpcPtzBase* pRec, const std::string& auc, char* pBlock, size_t cap);
bool Analvze_GetPtzMainTain(const char* szReply, TIpcPtzMaintain* pRec);
bool Build_SendXml_SetPtzMainTain(const TIpcPtzMaintain* pRec, const std::string& auc, char* pBlock, size_t cap);
bool Analvze_GetPtzWatchOn(const char* szReply, TIpcPtzWatchOn* pRec, char* szTag, size_t tagCap, uint32_t* pTagLen);
bool Build_SendXml_SetPtzWatchOn(const TIpcPtzWatchOn* pRec, const std::string& auc, char* pBlock, size_t cap);
bool Build_SendXml_GetPtzPreset(uint32_t num, char* pBlock, size_t cap);
bool Analvze_GetPtzPreset(const char* szReply, TIpcPtzPreset* pRec);
bool Analvze_GetPtzLimit(const char* szReply, TIpcPtzLimit* pRec, uint32_t recLen);
bool Build_SendXml_GetPtzPathCruise(uint32_t num, char* pBlock, size_t cap);
// Up to 32 points; their number into *pCount.
bool Analvze_GetPtzPathCruise(const char* szReply, uint32_t num, TIpcPtzCruisePoint* pPoints, uint32_t* pCount);
bool Build_SendXml_SetPtzPathCruise(uint32_t num, const TIpcPtzCruisePoint* pPoints, uint32_t count,
                                    const std::string& auc, char* pBlock, size_t cap);
bool Analvze_GetTimeTask(const char* szReply, TIpcPtzTimeTask* pRec, TIpcPtzTimeSlot* pSlots, uint32_t slotCount,
                         char* szTag, size_t tagCap, uint32_t* pTagLen);
bool Build_SendXml_SetTimeTask(const TIpcPtzTimeTask* pRec, const TIpcPtzTimeSlot* pSlots, uint32_t slotCount,
                               const std::string& auc, char* pBlock, size_t cap);
bool Analvze_GetPtzCoorDinate(const char* szReply, TIpcPtzCoordinate* pRec, uint32_t recLen, char* szTag, size_t tagCap,
                              uint32_t* pTagLen);
bool Analvze_GetPtzRatio(const char* szReply, TIpcPtzZoomRatio* pRec, uint32_t recLen);
bool Analvze_GetPtzPatternsInfo(const char* szReply, TIpcPtzPatterns* pRec, uint32_t* pCount);
bool Analvze_GetPtzHVangle(const char* szReply, TIpcPtzViewAngle* pRec);

}  // namespace cgiptz
}  // namespace camsdk

#endif
