#include "camsdk/cgi/cgi_storage.h"

#include <cstring>

#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/cgi/xml_rw.h"

namespace camsdk {
namespace cgistorage {

namespace {

#define F(Rec, m, name, kind) CAMSDK_FIELD(Rec, m, name, kind)
const TField kDisk[] = {F(TIpcDisk, sn, "sn", Num),
                        F(TIpcDisk, diskcapacity, "diskcapacity", Num),
                        F(TIpcDisk, risidual, "risidual", Num),
                        F(TIpcDisk, state, "state", Str),
                        F(TIpcDisk, type, "type", Str),
                        F(TIpcDisk, attribute, "attribute", Str)};
const TField kSchedule[] = {F(TIpcRecSchedule, enabled, "enabled", Bool),
                            F(TIpcRecSchedule, preparetime, "preparetime", Str),
                            F(TIpcRecSchedule, delaytime, "delaytime", Str),
                            F(TIpcRecSchedule, rectype, "rectype", Str), F(TIpcRecSchedule, esps, "esps", Str)};
const char* const kScheduleTags[] = {"preparetime", "delaytime", "rectype", "esps"};
const TField kSnapPic[] = {F(TIpcSnapPicCfg, type, "type", Str), F(TIpcSnapPicCfg, resolution, "resolution", Str),
                           F(TIpcSnapPicCfg, quality, "quality", Str)};
const char* const kSnapPicTags[] = {"type", "resolution", "quality"};
const TField kSnapEventRead[] = {F(TIpcSnapEvent, enable, "enable", Bool),
                                 F(TIpcSnapEvent, snapspeed, "snapspeed", Num),
                                 F(TIpcSnapEvent, eventsnapnum, "eventsnapnum", Num)};
const TField kSnapEventWrite[] = {F(TIpcSnapEvent, enable, "enabletimesnap", Bool),
                                  F(TIpcSnapEvent, snapspeed, "snapspid", Num),
                                  F(TIpcSnapEvent, eventsnapnum, "eventsnapnum", Num)};
const TField kSnapTimeRead[] = {F(TIpcSnapTime, enable, "enable", Bool), F(TIpcSnapTime, snaptype, "snaptype", Str),
                                F(TIpcSnapTime, snapspeed, "snapspeed", Num), F(TIpcSnapTime, snapnum, "snapnum", Num)};
const TField kSnapTimeWrite[] = {F(TIpcSnapTime, enable, "enable", Bool), F(TIpcSnapTime, snaptype, "snaptype", Str),
                                 F(TIpcSnapTime, snapspeed, "snapspid", Num), F(TIpcSnapTime, snapnum, "snapnum", Num)};
#undef F

std::string StoragePath(const char* seg) { return std::string("//vxsapi//storage//") + seg; }

// A flat read: `clear` bytes of the record cleared first (0 for reads that keep the record).
TXmlNode* ReadFlat(CCamXml& doc, const char* szReply, const char* element, void* rec, size_t clear, TFieldList f) {
    if (!rec) return nullptr;
    if (clear) memset(rec, 0, clear);
    TXmlNode* e = ReplyElement(doc, szReply, element);
    if (e) ReadFields(e, rec, f);
    return e;
}

bool WriteFlat(const char* element, const char* seg, const void* rec, TFieldList f, char* pBlock, size_t cap,
               const std::string& auc) {
    if (!rec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, element);
    if (!e) return false;
    WriteFields(doc, e, rec, f);
    return FinishRequest(doc, StoragePath(seg).c_str(), pBlock, cap);
}

template <typename Rec>
size_t Bounded(uint32_t recLen) {
    return recLen < sizeof(Rec) ? recLen : sizeof(Rec);
}

}  // namespace

bool Analvze_GetStorageState(const char* szReply, TIpcStorageState* pRec, uint32_t recLen, char* szTag, size_t tagCap) {
    if (!pRec) return false;
    const size_t width = Bounded<TIpcStorageState>(recLen);
    memset(pRec, 0, width);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "storagestateinfo");
    if (!e) return false;
    if (width) Analvze_XmlStr(e, "state", pRec->state, width);
    const char* const tags[] = {"state"};
    TagsInto(e, tags, 1, szTag, tagCap, nullptr, false);
    return true;
}

bool Analvze_GetStorageNum(const char* szReply, uint32_t* pCount) {
    CCamXml doc;
    TXmlNode* disks = CCamXml::Child(ReplyElement(doc, szReply, "storagemanagerinfo"), "disks");
    if (!disks) return false;
    if (pCount) *pCount = uint32_t(AttrNumberAt(disks, 0));
    return true;
}

bool Analvze_GetStorageMgr(const char* szReply, TIpcStorageMgr* pRec, uint32_t recLen, char* szTag, size_t tagCap,
                           uint32_t* pTagLen) {
    if (!pRec || recLen < offsetof(TIpcStorageMgr, disks)) return false;
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "storagemanagerinfo");
    if (!e) return false;
    Analvze_XmlStr(e, "fullmode", pRec->fullmode, sizeof pRec->fullmode);
    const TXmlNode* disks = CCamXml::Child(e, "disks");
    const auto* first = disks ? disks->first_attribute() : nullptr;
    if (first && std::string(first->name(), first->name_size()).find("size") != std::string::npos)
        StoreNum(&pRec->disknum, 4, uint32_t(AttrNumberAt(disks, 0)));
    const uint32_t fit = uint32_t((recLen - offsetof(TIpcStorageMgr, disks)) / sizeof(TIpcDisk));
    const uint32_t count = LoadNum(&pRec->disknum, 4);
    char tag[kTagTextCap] = "";
    const TXmlNode* d = CCamXml::Child(disks, "disk");
    for (uint32_t i = 0; d && i < count && i < fit && i < 8; ++i, d = d->next_sibling()) {
        ReadFields(d, &pRec->disks[i], Fields(kDisk));
        const char* const tags[] = {"type", "attribute", "state"};
        TagsInto(d, tags, 3, tag, sizeof tag, nullptr, false);
    }
    AppendStartTag(e, "fullmode", tag, sizeof tag);
    if (szTag && tagCap) snprintf(szTag, tagCap, "%s", tag);
    if (pTagLen) *pTagLen = uint32_t(szTag ? strlen(szTag) : strlen(tag));
    return true;
}

bool Build_SendXml_SetStorageMgr(const TIpcStorageMgr* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "storagemanagerinfo");
    if (!e) return false;
    AddNode_Str(FieldText(pRec->fullmode, sizeof pRec->fullmode).c_str(), doc, e, "fullmode");
    const uint32_t count = LoadNum(&pRec->disknum, 4);
    TXmlNode* disks = doc.AddElement(e, "disks");
    doc.AddAttr(disks, "size", std::to_string(count));
    for (uint32_t i = 0; i < count && i < 8; ++i)
        WriteFields(doc, doc.AddElement(disks, "disk"), &pRec->disks[i], Fields(kDisk));
    return FinishRequest(doc, StoragePath("manager").c_str(), pBlock, cap);
}

bool Build_SendXml_DiskFomat(const uint8_t* pDisk, char* pBlock, size_t cap, const std::string& auc) {
    if (!pDisk) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "storageformatinfo");
    if (!e) return false;
    AddNode_U32(*pDisk, doc, e, "disksn");
    return FinishRequest(doc, StoragePath("format").c_str(), pBlock, cap);
}

bool Build_SendXml_GetFomatProgress(char* pBlock, size_t cap, const std::string& auc) {
    return BuildAucBody(auc, StoragePath("formatstatus").c_str(), pBlock, cap);
}

bool Analvze_GetFomatProgress(const char* szReply, TIpcFormatState* pRec, uint32_t recLen) {
    const TField f[] = {CAMSDK_FIELD(TIpcFormatState, isformating, "isformating", Bool),
                        CAMSDK_FIELD(TIpcFormatState, progress, "progress", Num)};
    CCamXml doc;
    return ReadFlat(doc, szReply, "formatstateinfo", pRec, Bounded<TIpcFormatState>(recLen), Fields(f)) != nullptr;
}

bool Analvze_GetRecSchedule(const char* szReply, TIpcRecSchedule* pRec, uint32_t recLen, char* szTag, size_t tagCap,
                            uint32_t* pTagLen) {
    CCamXml doc;
    TXmlNode* e = ReadFlat(doc, szReply, "recscheduleinfo", pRec, Bounded<TIpcRecSchedule>(recLen), Fields(kSchedule));
    if (!e) return false;
    TagsInto(e, kScheduleTags, 4, szTag, tagCap, pTagLen, false);
    return true;
}

bool Build_SendXml_SetRecSchedule(const TIpcRecSchedule* pRec, char* pBlock, size_t cap, const std::string& auc) {
    return WriteFlat("recscheduleinfo", "recordschedule", pRec, Fields(kSchedule), pBlock, cap, auc);
}

bool Analvze_GetSnapPicCfg(const char* szReply, TIpcSnapPicCfg* pRec, char* szTag, size_t tagCap, uint32_t* pTagLen) {
    CCamXml doc;
    TXmlNode* e = ReadFlat(doc, szReply, "snappiccfginfo", pRec, 0, Fields(kSnapPic));
    if (!e) return false;
    TagsInto(e, kSnapPicTags, 3, szTag, tagCap, pTagLen, false);
    return true;
}

bool Build_SendXml_SetSnapPicCfg(const TIpcSnapPicCfg* pRec, char* pBlock, size_t cap, const std::string& auc) {
    return WriteFlat("snappiccfginfo", "snappicconfigex", pRec, Fields(kSnapPic), pBlock, cap, auc);
}

bool Analvze_GetSnapEvent(const char* szReply, TIpcSnapEvent* pRec) {
    CCamXml doc;
    return ReadFlat(doc, szReply, "snappiceventinfo", pRec, 0, Fields(kSnapEventRead)) != nullptr;
}

bool Build_SendXml_SetSnapEvent(const TIpcSnapEvent* pRec, char* pBlock, size_t cap, const std::string& auc) {
    return WriteFlat("snappiceventinfo", "snappicevent", pRec, Fields(kSnapEventWrite), pBlock, cap, auc);
}

bool Analvze_GetSnapTime(const char* szReply, TIpcSnapTime* pRec) {
    CCamXml doc;
    return ReadFlat(doc, szReply, "snappiccfginfo", pRec, 0, Fields(kSnapTimeRead)) != nullptr;
}

bool Build_SendXml_SetSnapTime(const TIpcSnapTime* pRec, char* pBlock, size_t cap, const std::string& auc) {
    return WriteFlat("snappiccfginfo", "snappictime", pRec, Fields(kSnapTimeWrite), pBlock, cap, auc);
}

bool Build_SendXml_PuSnapShot(char* pBlock, size_t cap, const std::string& auc, uint32_t num) {
    return BuildAucBody(auc, ("//vxsapi//storage//1//snappic//" + std::to_string(num & 0xFF)).c_str(), pBlock, cap);
}

bool Analvze_PuSnapShot(const char* szReply, char szUrl[260]) {
    szUrl[0] = 0;
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "snapinfo");
    if (!e) return false;
    Analvze_XmlStr(e, "picurl", szUrl, 260);
    return szUrl[0] != 0;
}

bool Build_SendXml_PuPicData(const char* szUrl, char* pBlock, size_t cap) {
    // The picture's path starts one character before the URL's first "s" ("/snappic/...").
    const char* s = szUrl ? strchr(szUrl, 's') : nullptr;
    if (!s || s == szUrl) return false;
    return cginormal::Build_HttpHeader(s - 1, pBlock, cap, "GET", 0);
}

}  // namespace cgistorage
}  // namespace camsdk
