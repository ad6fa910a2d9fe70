// Recordings on the camera: month view, search, playback and its control.
#include <arpa/inet.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "camsdk/cgi/cgi_live.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/cgi/xml_rw.h"

namespace camsdk {
namespace cgirec {

namespace {

const char kCtrlPath[] = "//vxsapi//rec//1//recplayctrl";
const char kFixedTime[] = "2014-08-08T09:51:12";

bool Control(uint32_t playId, const char* type, const char* rate, const char* time, char* pBlock, size_t cap,
             const std::string& auc) {
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "recplayctrlparam");
    if (!e) return false;
    AddNode_U32(playId, doc, e, "playid");
    AddNode_Str(type, doc, e, "ctrltype");
    if (rate) AddNode_Str(rate, doc, e, "rate");
    if (time) AddNode_Str(time, doc, e, "time");
    return FinishRequest(doc, kCtrlPath, pBlock, cap);
}

int32_t RecType(const std::string& t) {
    static const char* const kAlarm[] = {
        "alarm",       "pinalarm",       "motivealarm",   "externalarm", "coverimage", "linealarm",    "defocusalarm",
        "scenechange", "regioninvasion", "regionleaving", "objecttake",  "objectleft", "peoplegather", "audioabnormal"};
    for (const char* a : kAlarm)
        if (t == a) return 0;
    if (t == "timer" || t == "weekly") return 1;
    if (t == "manual") return 2;
    return 0;
}

uint32_t Ulong(const std::string& t) { return uint32_t(strtoul(t.c_str(), nullptr, 0)); }

}  // namespace

bool Build_SendXml_GetRecMonthInfo(uint32_t year, uint32_t month, char* pBlock, size_t cap, const std::string& auc) {
    CCamXml doc;
    if (!doc.Parse(auc)) return false;
    TXmlNode* root = doc.Root("contentroot");
    if (!root) return false;
    TXmlNode* e = doc.AddElement(root, "monthviewparam");
    AddNode_U32(year, doc, e, "year");
    AddNode_U32(uint16_t(month), doc, e, "month");
    return FinishRequest(doc, "//vxsapi//rec//1//getmonthview", pBlock, cap);
}

bool Analvze_GetRecMonthInfo(const char* szReply, TIpcRecMonth* pRec, uint32_t* pSize) {
    if (!pRec) return false;
    memset(pRec, 0, sizeof *pRec);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "monthviewinfo");
    const TXmlNode* day = CCamXml::Child(e, "hadrec");
    if (!day) return false;
    for (int i = 0; day && i < 31; ++i, day = day->next_sibling()) {
        std::string t = CCamXml::Text(day).substr(0, 63);
        for (char& c : t) c = char(tolower(static_cast<unsigned char>(c)));
        pRec->day[i] = t == "true" ? 1 : 0;
    }
    if (pSize) *pSize = sizeof *pRec;
    return true;
}

bool Build_SendXml_PreLoadRecordList(const TIpcRecQuery* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "preparerecdataparam");
    if (!e) return false;
    AddNode_Str(FieldText(pRec->begintime, sizeof pRec->begintime).c_str(), doc, e, "begintime");
    AddNode_Str(FieldText(pRec->endtime, sizeof pRec->endtime).c_str(), doc, e, "endtime");
    const char* type = LoadNum(&pRec->all, 4) == 1      ? "all"
                       : LoadNum(&pRec->alarm, 4) == 1  ? "alarm"
                       : LoadNum(&pRec->time, 4) == 1   ? "time"
                       : LoadNum(&pRec->manual, 4) == 1 ? "manual"
                                                        : "all";
    AddNode_Str(type, doc, e, "rectype");
    AddNode_U32(0, doc, e, "recstartnum");
    AddNode_U32(40, doc, e, "reqlenmax");
    return FinishRequest(doc, "//vxsapi//rec/1//preparegetrecdata", pBlock, cap);
}

bool Analvze_PreLoadRecordList(const char* szReply, uint32_t* pId) {
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "preparerecdatainfo");
    if (!e) return false;
    if (pId) *pId = Ulong(CCamXml::ChildText(e, "id"));
    return true;
}

bool Build_SendXml_GetRecordNext(uint32_t id, uint32_t start, uint32_t max, char* pBlock, size_t cap,
                                 const std::string& auc) {
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "recdataparam");
    if (!e) return false;
    AddNode_U32(id, doc, e, "id");
    AddNode_U32(start, doc, e, "start");
    AddNode_U32(max, doc, e, "reqlenmax");
    return FinishRequest(doc, "//vxsapi//rec//1//getrecdata", pBlock, cap);
}

bool Analvze_GetRecordNext(const char* szReply, TIpcRecItem* pItems, uint32_t max, uint8_t* pFinished,
                           uint32_t* pCount) {
    if (pItems) memset(pItems, 0, sizeof(TIpcRecItem) * max);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "recdatainfo");
    if (!e) return false;
    const TXmlNode* list = CCamXml::Child(e, "recdatalist");
    const uint32_t count = uint32_t(AttrNumberAt(list, 0));
    if (pFinished) Analvze_XmlBool(e, pFinished, "isfinished");
    const TXmlNode* r = CCamXml::Child(list, "recdata");
    for (uint32_t i = 0; r && pItems && i < count && i < max; ++i, r = r->next_sibling()) {
        TIpcRecItem& it = pItems[i];
        uint32_t sn = 0;
        Analvze_XmlU32(r, &sn, "sn");
        StoreNum(&it.sn, 4, sn);
        Analvze_XmlStr(r, "begintime", it.begintime, sizeof it.begintime);
        Analvze_XmlStr(r, "endtime", it.endtime, sizeof it.endtime);
        StoreNum(&it.rectype, 4, uint32_t(RecType(CCamXml::ChildText(r, "rectype"))));
        StoreNum(&it.id, 4, Ulong(CCamXml::ChildText(r, "id")));
    }
    if (pCount) *pCount = count;
    return true;
}

bool Build_SendXml_StartRecordPlay(const TIpcRecPlayParam* pRec, uint32_t startStream, char* pBlock, size_t cap,
                                   const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "recplayparam");
    if (!e) return false;
    AddNode_Str(Ip4Text(ntohl(LoadNum(&pRec->desip, 4))).c_str(), doc, e, "desip");
    AddNode_U32(LoadNum(&pRec->rtpvideoport, 2), doc, e, "rtpvideoport");
    AddNode_U32(LoadNum(&pRec->rtcpvideoport, 2), doc, e, "rtcpvideoport");
    AddNode_U32(LoadNum(&pRec->rtpaudioport, 2), doc, e, "rtpaudioport");
    AddNode_U32(LoadNum(&pRec->rtcpaudioport, 2), doc, e, "rtcpaudioport");
    AddNode_Str(FieldText(pRec->starttime, 32).c_str(), doc, e, "starttime");
    AddNode_Str(FieldText(pRec->endtime, 32).c_str(), doc, e, "endtime");
    AddNode_Str(FieldText(pRec->playtime, 32).c_str(), doc, e, "playtime");
    AddNode_U32(LoadNum(&pRec->id, 4), doc, e, "id");
    AddNode_Bool(doc, "isstartstream", e, startStream ? 1 : 0);
    return FinishRequest(doc, "//vxsapi//rec//1//recstartplay", pBlock, cap);
}

bool Analvze_StartRecordPlay(const char* szReply, TIpcRecPlayResult* pRes, uint32_t* pPlayId) {
    if (pRes) memset(pRes, 0, sizeof *pRes);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "recplayinfo");
    if (!e) return false;
    uint32_t id = 0;
    Analvze_XmlU32(e, &id, "playid");
    uint16_t v = 0, a = 0;
    Analvze_XmlU16(e, &v, "rtcpvideoport");
    Analvze_XmlU16(e, &a, "rtcpaudioport");
    if (pRes) {
        StoreNum(&pRes->playid, 4, id);
        StoreNum(&pRes->rtcpvideoport, 2, v);
        StoreNum(&pRes->rtcpaudioport, 2, a);
    }
    if (pPlayId) *pPlayId = id;
    return true;
}

bool Build_SendXml_StartStream(uint32_t playId, char* pBlock, size_t cap, const std::string& auc) {
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "startstreamparam");
    if (!e) return false;
    AddNode_U32(playId, doc, e, "playid");
    return FinishRequest(doc, "//vxsapi//rec//startstream", pBlock, cap);
}

bool Build_SendXml_StopRecordPlay(uint32_t playId, char* pBlock, size_t cap, const std::string& auc) {
    return Control(playId, "stop", "rate1", nullptr, pBlock, cap, auc);
}

bool Build_SendXml_PauseRecordPlay(uint32_t playId, char* pBlock, size_t cap, const std::string& auc) {
    return Control(playId, "pause", "rate_1", kFixedTime, pBlock, cap, auc);
}

bool Build_SendXml_ResumeRecordPlay(uint32_t playId, char* pBlock, size_t cap, const std::string& auc) {
    return Control(playId, "continue", "rate_1", kFixedTime, pBlock, cap, auc);
}

bool Build_SendXml_MoveRecordPlay(uint32_t playId, const char* szTime, char* pBlock, size_t cap,
                                  const std::string& auc) {
    if (!szTime) return false;
    return Control(playId, "pos", "rate1", szTime, pBlock, cap, auc);
}

bool Build_SendXml_SetRecordPlayRate(uint32_t playId, uint32_t rate, char* pBlock, size_t cap, const std::string& auc) {
    static const char* const kRates[] = {"rate1", "rate2", "rate4", "rate8", "rate16", "rate1_2", "rate1_4", "rate1_8"};
    return Control(playId, "rate", rate < 8 ? kRates[rate] : nullptr, kFixedTime, pBlock, cap, auc);
}

bool Build_SendXml_Getrecplaystate(uint32_t playId, char* pBlock, size_t cap, const std::string& auc) {
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "recplaystateparam");
    if (!e) return false;
    AddNode_U32(playId, doc, e, "playid");
    return FinishRequest(doc, "//vxsapi//rec//1//recplaystate", pBlock, cap);
}

bool Analvze_Getrecplaystate(const char* szReply, TIpcRecPlayState* pRec, uint32_t* pSize) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "recplaystateinfo", pRec);
    if (!e) return false;
    Analvze_XmlStr(e, "state", pRec->state, sizeof pRec->state);
    Analvze_XmlStr(e, "time", pRec->time, sizeof pRec->time);
    uint32_t ts = 0;
    Analvze_XmlU32(e, &ts, "timestamp");
    StoreNum(&pRec->timestamp, 4, ts);
    if (pSize) *pSize = sizeof *pRec;
    return true;
}

bool Build_SendXml_Setrecdownloadspeed(char* pBlock, size_t cap, const std::string& auc) {
    return BuildAucBody(auc, "//vxsapi//rec//1//downloadspeed", pBlock, cap);
}

}  // namespace cgirec
}  // namespace camsdk
