// Weekly time schedules of alarm events, and transparent data passed through the camera.
#ifndef CAMSDK_CGI_CGI_EVENT_H
#define CAMSDK_CGI_CGI_EVENT_H

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
// One time slot of an event schedule; arrays are ordered day by day.
struct TIpcEventTimeItem {
    uint8_t byDay;
    uint8_t byIndex;
    uint8_t byEnable;
    uint16_t awReserved1[3];
    char achStartTime[32];
    uint16_t awReserved2[3];
    char achEndTime[32];
    uint8_t byReserved;
    uint8_t abyReserved[16];
};
#pragma pack(pop)
static_assert(sizeof(TIpcEventTimeItem) == 96, "TIpcEventTimeItem is part of the interface");

namespace camsdk {
namespace cgievent {
bool Build_SendXml_GetEventTime(char* pBlock, size_t cap, const std::string& auc, const char* szType,
                                const char* szIndex);
bool Build_SendXml_SetEventTime(char* pBlock, size_t cap, const std::string& auc, const char* szType,
                                const char* szIndex, const TIpcEventTimeItem* items, uint32_t count);
bool Analvze_GetEventTime(const char* szReply, TIpcEventTimeItem* items, uint32_t count, char* szTypeTag, size_t tagCap,
                          uint32_t* pTagLen);
}  // namespace cgievent

namespace cginormal {
bool Build_SendXml_SendTransData(char* pBlock, size_t cap, const std::string& auc, const char* szType,
                                 const char* szBody);
// The reply's event type and body, each at most `typeCap`/`bodyCap` bytes with the NUL.
bool Analvze_SendTransData(const char* szReply, char* szType, size_t typeCap, char* szBody, size_t bodyCap,
                           uint32_t* pBodyLen);
}  // namespace cginormal
}  // namespace camsdk

#endif
