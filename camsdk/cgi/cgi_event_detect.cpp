// Motion detection, lens masking, focus loss, scene change, abnormal sound and faces.
#include <cstring>

#include "camsdk/cgi/cgi_event_settings.h"
#include "camsdk/cgi/event_link.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/cgi/xml_rw.h"

namespace camsdk {
namespace cgievent {

namespace {

// The head both area events share: enabled, the coordinate space and the sensitivity.
struct THead {
    uint8_t* enabled;
    void* vgawidth;
    void* vgaheight;
    uint8_t* alllevel;
    TIpcAlarmLink* link;
};

bool ReadAreaEvent(const char* szReply, const char* element, void* rec, uint32_t recLen, size_t recSize, THead head,
                   ELinkKind kind, TIpcDetectArea* pAreas, uint32_t slots, char* szTag, size_t tagCap,
                   uint32_t* pTagLen) {
    if (!rec) return false;
    memset(rec, 0, recLen < recSize ? recLen : recSize);
    if (pAreas) memset(pAreas, 0, sizeof(TIpcDetectArea) * slots);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, element);
    if (!e) return false;
    Analvze_XmlBool(e, head.enabled, "enabled");
    uint32_t v = 0;
    if (Analvze_XmlU32(e, &v, "vgawidth")) StoreNum(head.vgawidth, 4, v);
    if (Analvze_XmlU32(e, &v, "vgaheight")) StoreNum(head.vgaheight, 4, v);
    Analvze_XmlU8(e, head.alllevel, "alllevel");
    const TXmlNode* area = CCamXml::Child(CCamXml::Child(e, "areas"), "area");
    for (uint32_t i = 0; area && pAreas && i < slots && i < 4; ++i, area = area->next_sibling()) {
        const TXmlNode* pt = CCamXml::Child(area, "point");
        for (int k = 0; pt && k < 4; ++k, pt = pt->next_sibling()) {
            TIpcPoint p{0, 0};
            ReadPoint(pt, &p);
            StoreNum(&pAreas[i].x[k], 4, p.x);
            StoreNum(&pAreas[i].y[k], 4, p.y);
        }
    }
    ReadAlarmLink(e, head.link, kind);
    char tag[kTagTextCap] = "";
    AppendStartTag(e, "alllevel", tag, sizeof tag);
    AppendStartTag(e, "areas", tag, sizeof tag);
    AppendStartTag(CCamXml::Child(e, "otherlinkmode"), "a1list", tag, sizeof tag);
    if (szTag && tagCap) snprintf(szTag, tagCap, "%s", tag);
    if (pTagLen) *pTagLen = uint32_t(szTag && tagCap ? strlen(szTag) : 0);
    return true;
}

bool WriteAreaEvent(const char* element, const char* path, const THead& head, ELinkKind kind,
                    const TIpcDetectArea* pAreas, uint32_t count, const std::string& auc, char* pBlock, size_t cap) {
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, element);
    if (!e) return false;
    AddNode_Bool(doc, "enabled", e, *head.enabled);
    AddNode_U32(*head.alllevel, doc, e, "alllevel");
    AddNode_U32(LoadNum(head.vgawidth, 4), doc, e, "vgawidth");
    AddNode_U32(LoadNum(head.vgaheight, 4), doc, e, "vgaheight");
    TXmlNode* areas = doc.AddElement(e, "areas");
    doc.AddAttr(areas, "size", pAreas ? std::to_string(int32_t(count)) : "1");
    doc.AddAttr(areas, "max", "4");
    for (uint32_t i = 0; pAreas && i < count; ++i) {
        TXmlNode* area = doc.AddElement(areas, "area");
        doc.AddAttr(area, "size", "4");
        doc.AddAttr(area, "type", "rect");
        for (int k = 0; k < 4; ++k)
            WritePoint(doc, area, "point", TIpcPoint{LoadNum(&pAreas[i].x[k], 4), LoadNum(&pAreas[i].y[k], 4)});
    }
    WriteAlarmLink(doc, e, *head.link, kind);
    return FinishRequest(doc, path, pBlock, cap);
}

template <typename Rec>
THead HeadOf(Rec* r) {
    return {&r->enabled, &r->vgawidth, &r->vgaheight, &r->alllevel, &r->link};
}

// Focus loss, scene change and abnormal sound: a value element whose first two attributes
// are the announced range.
bool ReadLevelEvent(const char* szReply, const char* element, const char* valueName, void* rec, uint32_t recLen,
                    size_t recSize, uint8_t* enabled, void* range1, void* range2, void* value, TIpcAlarmLink* link,
                    char* chkmode, size_t chkCap) {
    if (!rec) return false;
    memset(rec, 0, recLen < recSize ? recLen : recSize);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, element);
    if (!e) return false;
    Analvze_XmlBool(e, enabled, "enabled");
    if (chkmode) Analvze_XmlStr(e, "chkmode", chkmode, chkCap);
    const TXmlNode* v = CCamXml::Child(e, valueName);
    StoreNum(range1, 4, uint32_t(AttrNumberAt(v, 0)));
    StoreNum(range2, 4, uint32_t(AttrNumberAt(v, 1)));
    uint32_t n = 0;
    Analvze_XmlU32(e, &n, valueName);
    StoreNum(value, 4, n);
    ReadAlarmLink(e, link, ELinkKind::Rule);
    return true;
}

bool WriteLevelEvent(const char* element, const char* path, const char* valueName, uint8_t enabled, const char* chkmode,
                     uint32_t value, const TIpcAlarmLink& link, const std::string& auc, char* pBlock, size_t cap) {
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, element);
    if (!e) return false;
    AddNode_Bool(doc, "enabled", e, enabled);
    if (chkmode) AddNode_Str(chkmode, doc, e, "chkmode");
    AddNode_U32(value, doc, e, valueName);
    WriteAlarmLink(doc, e, link, ELinkKind::Rule);
    return FinishRequest(doc, path, pBlock, cap);
}

}  // namespace

bool Analvze_GetDetect(const char* szReply, TIpcDetect* pRec, uint32_t recLen, TIpcDetectArea* pAreas, uint32_t slots,
                       char* szTag, size_t tagCap, uint32_t* pTagLen) {
    return pRec && ReadAreaEvent(szReply, "detectinfo", pRec, recLen, sizeof *pRec, HeadOf(pRec), ELinkKind::Motion,
                                 pAreas, slots, szTag, tagCap, pTagLen);
}

bool Build_SendXml_SetDetect(const TIpcDetect* pRec, const TIpcDetectArea* pAreas, uint32_t count,
                             const std::string& auc, char* pBlock, size_t cap) {
    if (!pRec) return false;
    TIpcDetect r;
    memcpy(&r, pRec, sizeof r);
    return WriteAreaEvent("detectinfo", "//vxsapi//event/detect//1", HeadOf(&r), ELinkKind::Motion, pAreas, count, auc,
                          pBlock, cap);
}

bool Analvze_GetShieldAlarm(const char* szReply, TIpcShieldAlarm* pRec, uint32_t recLen, TIpcDetectArea* pAreas,
                            uint32_t slots, char* szTag, size_t tagCap, uint32_t* pTagLen) {
    return pRec && ReadAreaEvent(szReply, "shieldalarminfo", pRec, recLen, sizeof *pRec, HeadOf(pRec),
                                 ELinkKind::Shield, pAreas, slots, szTag, tagCap, pTagLen);
}

bool Build_SendXml_SetShieldAlarm(const TIpcShieldAlarm* pRec, const TIpcDetectArea* pAreas, uint32_t count,
                                  const std::string& auc, char* pBlock, size_t cap) {
    if (!pRec) return false;
    TIpcShieldAlarm r;
    memcpy(&r, pRec, sizeof r);
    return WriteAreaEvent("shieldalarminfo", "//vxsapi//event//shieldalarm//1", HeadOf(&r), ELinkKind::Shield, pAreas,
                          count, auc, pBlock, cap);
}

bool Analvze_GetVirtualFocus(const char* szReply, TIpcEventLevel* pRec, uint32_t recLen) {
    return pRec && ReadLevelEvent(szReply, "virtualfocusinfo", "level", pRec, recLen, sizeof *pRec, &pRec->enabled,
                                  &pRec->range1, &pRec->range2, &pRec->value, &pRec->link, nullptr, 0);
}

bool Build_SendXml_SetVirtualFocus(const TIpcEventLevel* pRec, const std::string& auc, char* pBlock, size_t cap) {
    return pRec && WriteLevelEvent("virtualfocusinfo", "//vxsapi//event//1//virtualfocus", "level", pRec->enabled,
                                   nullptr, LoadNum(&pRec->value, 4), pRec->link, auc, pBlock, cap);
}

bool Analvze_GetSightChange(const char* szReply, TIpcSightChange* pRec, uint32_t recLen) {
    return pRec && ReadLevelEvent(szReply, "sightchangeinfo", "alllevel", pRec, recLen, sizeof *pRec, &pRec->enabled,
                                  &pRec->range1, &pRec->range2, &pRec->alllevel, &pRec->link, pRec->chkmode,
                                  sizeof pRec->chkmode);
}

bool Build_SendXml_SetSightChange(const TIpcSightChange* pRec, const std::string& auc, char* pBlock, size_t cap) {
    return pRec && WriteLevelEvent("sightchangeinfo", "//vxsapi//event//1//sightchange", "alllevel", pRec->enabled,
                                   FieldText(pRec->chkmode, sizeof pRec->chkmode).c_str(), LoadNum(&pRec->alllevel, 4),
                                   pRec->link, auc, pBlock, cap);
}

bool Analvze_GetAudioExcept(const char* szReply, TIpcEventLevel* pRec, uint32_t recLen) {
    return pRec && ReadLevelEvent(szReply, "audioexception", "threshold", pRec, recLen, sizeof *pRec, &pRec->enabled,
                                  &pRec->range1, &pRec->range2, &pRec->value, &pRec->link, nullptr, 0);
}

bool Build_SendXml_SetAudioExcept(const TIpcEventLevel* pRec, const std::string& auc, char* pBlock, size_t cap) {
    return pRec && WriteLevelEvent("audioexception", "//vxsapi//event//1//audioexception", "threshold", pRec->enabled,
                                   nullptr, LoadNum(&pRec->value, 4), pRec->link, auc, pBlock, cap);
}

bool Analvze_GetFaceDetect(const char* szReply, TIpcFaceDetect* pRec, uint32_t recLen) {
    if (!pRec) return false;
    if (recLen) pRec->enabled = 0;
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "facedetectinfo");
    if (!e) return false;
    Analvze_XmlBool(e, &pRec->enabled, "enabled");
    return true;
}

bool Build_SendXml_SetFaceDetect(const TIpcFaceDetect* pRec, const std::string& auc, char* pBlock, size_t cap) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "facedetectinfo");
    if (!e) return false;
    AddNode_Bool(doc, "enabled", e, pRec->enabled);
    return FinishRequest(doc, "//vxsapi//event//1//facedetect", pBlock, cap);
}

}  // namespace cgievent
}  // namespace camsdk
