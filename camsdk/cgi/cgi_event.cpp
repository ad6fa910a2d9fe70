#include "camsdk/cgi/cgi_event.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "camsdk/cgi/cam_xml.h"
#include "camsdk/cgi/xml_rw.h"

namespace camsdk {

namespace {

// The child that carries the index text: "alarmnum" for alarm inputs, "index" for the
// line and area rules, none for other event types.
const char* IndexChild(const char* type) {
    static const char* const kIndexed[] = {"warningline",     "areadetectenter", "areadetect", "areadetectout",
                                           "thingsleaveover", "thingstake",      "aggregate"};
    if (!type) return nullptr;
    if (strcmp(type, "alarmin") == 0) return "alarmnum";
    for (const char* t : kIndexed)
        if (strcmp(type, t) == 0) return "index";
    return nullptr;
}

void AddTypeAndIndex(CCamXml& doc, TXmlNode* parent, const char* type, const char* index) {
    AddNode_Str(type, doc, parent, "eventtype");
    if (const char* child = IndexChild(type)) AddNode_Str(index, doc, parent, child);
}

TXmlNode* AddNode_Numbered(CCamXml& doc, TXmlNode* parent, const char* name, int index) {
    TXmlNode* n = doc.AddElement(parent, name, "information");
    doc.AddAttr(n, "index", std::to_string(index));
    return n;
}

int FirstAttrNumber(const TXmlNode* n) {
    const auto* a = n ? n->first_attribute() : nullptr;
    return a ? atoi(std::string(a->value(), a->value_size()).c_str()) : 0;
}

}  // namespace

namespace cgievent {

bool Build_SendXml_GetEventTime(char* pBlock, size_t cap, const std::string& auc, const char* szType,
                                const char* szIndex) {
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "eventtimeparam");
    if (!e) return false;
    AddTypeAndIndex(doc, e, szType, szIndex);
    return FinishRequest(doc, "//vxsapi//event//time//1", pBlock, cap);
}

bool Build_SendXml_SetEventTime(char* pBlock, size_t cap, const std::string& auc, const char* szType,
                                const char* szIndex, const TIpcEventTimeItem* items, uint32_t count) {
    if (!items || count == 0) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "eventtimeinfo");
    if (!e) return false;
    AddTypeAndIndex(doc, e, szType, szIndex);
    TXmlNode* list = doc.AddElement(e, "timelist");
    const uint32_t perDay = count / 7;
    for (int d = 1; d <= 7; ++d) {
        TXmlNode* week = AddNode_Numbered(doc, list, "week", d);
        for (uint32_t j = 1; j <= perDay; ++j) {
            const TIpcEventTimeItem& it = items[(d - 1) * perDay + (j - 1)];
            TXmlNode* slot = AddNode_Numbered(doc, week, "time", int(j));
            AddNode_Bool(doc, "enable", slot, it.byEnable);
            AddNode_Str(std::string(it.achStartTime, strnlen(it.achStartTime, 32)).c_str(), doc, slot, "starttime");
            AddNode_Str(std::string(it.achEndTime, strnlen(it.achEndTime, 32)).c_str(), doc, slot, "endtime");
        }
    }
    return FinishRequest(doc, "//vxsapi//event//time//1", pBlock, cap);
}

bool Analvze_GetEventTime(const char* szReply, TIpcEventTimeItem* items, uint32_t count, char* szTypeTag, size_t tagCap,
                          uint32_t* pTagLen) {
    if (items) memset(items, 0, sizeof(TIpcEventTimeItem) * count);
    if (!szReply) return false;
    CCamXml doc;
    if (!doc.Parse(ReplyBody(szReply))) return false;
    TXmlNode* info = doc.Root("eventtimeinfo");
    if (!info) return false;
    const uint32_t perDay = count / 7;
    TXmlNode* week = CCamXml::Child(CCamXml::Child(info, "timelist"), "week");
    uint32_t at = 0;
    for (int d = 0; d < 7 && week && items; ++d, week = week->next_sibling()) {
        int day = FirstAttrNumber(week);
        TXmlNode* slot = CCamXml::Child(week, "time");
        for (uint32_t j = 0; j < perDay && slot; ++j, slot = slot->next_sibling()) {
            TIpcEventTimeItem& it = items[at++];
            it.byDay = uint8_t(day);
            it.byIndex = uint8_t(FirstAttrNumber(slot));
            Analvze_XmlBool(slot, &it.byEnable, "enable");
            Analvze_XmlStr(slot, "starttime", it.achStartTime, sizeof it.achStartTime);
            Analvze_XmlStr(slot, "endtime", it.achEndTime, sizeof it.achEndTime);
        }
        at = uint32_t(d + 1) * perDay;  // the next day starts at its own place
    }
    Analvze_XmlStartTag(info, "eventtype", szTypeTag, tagCap);
    if (pTagLen) *pTagLen = szTypeTag ? uint32_t(strlen(szTypeTag)) : 0;
    return true;
}

}  // namespace cgievent

namespace cginormal {

bool Build_SendXml_SendTransData(char* pBlock, size_t cap, const std::string& auc, const char* szType,
                                 const char* szBody) {
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "transparentinfo");
    if (!e) return false;
    AddNode_Str(szType, doc, e, "eventtype");
    AddNode_Str(szBody, doc, e, "body");
    return FinishRequest(doc, "//vxsapi//transparent ", pBlock, cap);
}

bool Analvze_SendTransData(const char* szReply, char* szType, size_t typeCap, char* szBody, size_t bodyCap,
                           uint32_t* pBodyLen) {
    if (!szReply) return false;
    CCamXml doc;
    if (!doc.Parse(ReplyBody(szReply))) return false;
    TXmlNode* info = doc.Root("transparentinfo");
    if (!info) return false;
    Analvze_XmlStr(info, "eventtype", szType, typeCap);
    Analvze_XmlStr(info, "body", szBody, bodyCap);
    if (pBodyLen) *pBodyLen = szBody ? uint32_t(strlen(szBody)) : 0;
    return true;
}

}  // namespace cginormal
}  // namespace camsdk
