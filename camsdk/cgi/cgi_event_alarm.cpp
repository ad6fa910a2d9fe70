// Alarm inputs, alarm outputs and device exceptions.
#include <cstring>

#include "camsdk/cgi/cgi_event_settings.h"
#include "camsdk/cgi/event_link.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/cgi/xml_rw.h"

namespace camsdk {
namespace cgievent {

namespace {

const char kAlarmInPath[] = "//vxsapi//event//alarmin//1";
const char kAlarmOutPath[] = "//vxsapi//event//alarmout//1";
const char kExceptPath[] = "//vxsapi//event//exception";

bool AskWith(const char* element, const char* child, const char* value, const char* path, const std::string& auc,
             char* pBlock, size_t cap) {
    if (!value) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, element);
    if (!e) return false;
    AddNode_Str(value, doc, e, child);
    return FinishRequest(doc, path, pBlock, cap);
}

void Tags(const char* tag, char* szTag, size_t tagCap, uint32_t* pTagLen) {
    if (szTag && tagCap) snprintf(szTag, tagCap, "%s", tag);
    if (pTagLen) *pTagLen = uint32_t(szTag && tagCap ? strlen(szTag) : 0);
}

}  // namespace

bool Build_SendXml_GetAlarmIn(const char* szNum, const std::string& auc, char* pBlock, size_t cap) {
    return AskWith("alarminparam", "alarmnum", szNum, kAlarmInPath, auc, pBlock, cap);
}

bool Analvze_GetAlarmIn(const char* szReply, TIpcAlarmIn* pRec, uint32_t recLen, char* szTag, size_t tagCap,
                        uint32_t* pTagLen) {
    if (!pRec) return false;
    memset(pRec, 0, recLen < sizeof *pRec ? recLen : sizeof *pRec);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "alarmininfo");
    if (!e) return false;
    const TField f[] = {
        CAMSDK_FIELD(TIpcAlarmIn, enabled, "enabled", Bool), CAMSDK_FIELD(TIpcAlarmIn, alarmnum, "alarmnum", Num),
        CAMSDK_FIELD(TIpcAlarmIn, alarmname, "alarmname", Str), CAMSDK_FIELD(TIpcAlarmIn, alarmtype, "alarmtype", Str)};
    ReadFields(e, pRec, Fields(f));
    ReadAlarmLink(e, &pRec->link, ELinkKind::AlarmIn);
    char tag[kTagTextCap] = "";
    AppendStartTag(e, "alarmnum", tag, sizeof tag);
    AppendStartTag(e, "alarmtype", tag, sizeof tag);
    AppendStartTag(CCamXml::Child(e, "otherlinkmode"), "a1list", tag, sizeof tag);
    Tags(tag, szTag, tagCap, pTagLen);
    return true;
}

bool Build_SendXml_SetAlarmIn(const TIpcAlarmIn* pRec, const std::string& auc, char* pBlock, size_t cap) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "alarmininfo");
    if (!e) return false;
    AddNode_Bool(doc, "enabled", e, pRec->enabled);
    AddNode_U32(LoadNum(&pRec->alarmnum, 4), doc, e, "alarmnum");
    const std::string copyto = FieldText(pRec->copyto, sizeof pRec->copyto);
    if (!copyto.empty()) AddNode_Str(copyto.c_str(), doc, e, "copyto");
    AddNode_Str(FieldText(pRec->alarmname, sizeof pRec->alarmname).c_str(), doc, e, "alarmname");
    AddNode_Str(FieldText(pRec->alarmtype, sizeof pRec->alarmtype).c_str(), doc, e, "alarmtype");
    WriteAlarmLink(doc, e, pRec->link, ELinkKind::AlarmIn);
    return FinishRequest(doc, kAlarmInPath, pBlock, cap);
}

bool Build_SendXml_GetAlarmOut(const std::string& auc, char* pBlock, size_t cap) {
    return AskWith("alarmoutparam", "type", "all", kAlarmOutPath, auc, pBlock, cap);
}

bool Analvze_GetAlarmOut(const char* szReply, TIpcAlarmOut* pRec, uint32_t recLen) {
    if (!pRec) return false;
    const size_t width = recLen < sizeof *pRec ? recLen : sizeof *pRec;
    memset(pRec, 0, width);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "alarmoutinfo");
    if (!e) return false;
    if (width >= sizeof pRec->type) {
        Analvze_XmlStr(e, "type", pRec->type, sizeof pRec->type);
        if (width > sizeof pRec->type) Analvze_XmlStr(e, "delay", pRec->delay, width - sizeof pRec->type);
    }
    return true;
}

bool Build_SendXml_SetAlarmOut(const TIpcAlarmOut* pRec, const std::string& auc, char* pBlock, size_t cap) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "alarmoutinfo");
    if (!e) return false;
    AddNode_Str(FieldText(pRec->type, sizeof pRec->type).c_str(), doc, e, "type");
    AddNode_Str(FieldText(pRec->delay, sizeof pRec->delay).c_str(), doc, e, "delay");
    return FinishRequest(doc, kAlarmOutPath, pBlock, cap);
}

bool Analvze_GetExceptType(const char* szReply, char* szTypes, uint32_t recLen) {
    if (!szTypes) return false;
    memset(szTypes, 0, recLen);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "exceptiontypeinfo");
    if (!e) return false;
    if (recLen) Analvze_XmlStr(e, "type", szTypes, recLen);
    return true;
}

bool Build_SendXml_GetExcept(const char* szType, const std::string& auc, char* pBlock, size_t cap) {
    return AskWith("exceptionparam", "type", szType, kExceptPath, auc, pBlock, cap);
}

bool Analvze_GetExcept(const char* szReply, const char* szType, TIpcException* pRec, uint32_t recLen, char* szTag,
                       size_t tagCap, uint32_t* pTagLen) {
    if (!pRec) return false;
    memset(pRec, 0, recLen < sizeof *pRec ? recLen : sizeof *pRec);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "exceptioninfo");
    if (!e) return false;
    Analvze_XmlBool(e, &pRec->enabled, "enabled");
    snprintf(pRec->type, sizeof pRec->type, "%s", szType ? szType : "");
    ReadAlarmLink(e, &pRec->link, ELinkKind::Exception);
    char tag[kTagTextCap] = "";
    AppendStartTag(CCamXml::Child(e, "otherlinkmode"), "a1list", tag, sizeof tag);
    Tags(tag, szTag, tagCap, pTagLen);
    return true;
}

bool Build_SendXml_SetExcept(const TIpcException* pRec, const std::string& auc, char* pBlock, size_t cap) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "exceptioninfo");
    if (!e) return false;
    AddNode_Bool(doc, "enabled", e, pRec->enabled);
    AddNode_Str(FieldText(pRec->type, sizeof pRec->type).c_str(), doc, e, "type");
    WriteAlarmLink(doc, e, pRec->link, ELinkKind::Exception);
    return FinishRequest(doc, kExceptPath, pBlock, cap);
}

}  // namespace cgievent
}  // namespace camsdk
