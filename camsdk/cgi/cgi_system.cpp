#include "camsdk/cgi/cgi_system.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "camsdk/cgi/rec_fields.h"
#include "camsdk/cgi/xml_rw.h"
#include "camsdk/trace.h"

namespace camsdk {
namespace cgisystem {

namespace {

#define F(Rec, m, name, kind) CAMSDK_FIELD(Rec, m, name, kind)

const TField kDevice[] = {F(TIpcDeviceInfo, devicename, "devicename", Str),
                          F(TIpcDeviceInfo, devicetype, "devicetype", Str),
                          F(TIpcDeviceInfo, deviceserial, "deviceserial", Str),
                          F(TIpcDeviceInfo, firmwareversion, "firmwareversion", Str),
                          F(TIpcDeviceInfo, softversion, "softversion", Str),
                          F(TIpcDeviceInfo, videosourcenum, "videosourcenum", Num),
                          F(TIpcDeviceInfo, cardnum, "cardnum", Num),
                          F(TIpcDeviceInfo, slotnum, "slotnum", Num),
                          F(TIpcDeviceInfo, casenum, "casenum", Num)};
const TField kAdvancedRead[] = {F(TIpcAdvanced, norvvsiptimestamp, "norvvsiptimestamp", Str),
                                F(TIpcAdvanced, norvvsipavalive, "norvvsipavalive", Str),
                                F(TIpcAdvanced, onvifavalive, "onvifavalive", Str),
                                F(TIpcAdvanced, gb28181avalive, "gb28181avalive", Str),
                                F(TIpcAdvanced, cgiavalive, "cgiavalive", Str),
                                F(TIpcAdvanced, osdpicsource, "osdpicsource", Str),
                                F(TIpcAdvanced, osdpicfont, "osdpicfont", Str),
                                F(TIpcAdvanced, tccontrol, "tccontrol", Bool)};
const TField kAdvancedWrite[] = {
    F(TIpcAdvanced, norvvsipavalive, "norvvsipavalive", Str), F(TIpcAdvanced, onvifavalive, "onvifavalive", Str),
    F(TIpcAdvanced, gb28181avalive, "gb28181avalive", Str),   F(TIpcAdvanced, osdpicsource, "osdpicsource", Str),
    F(TIpcAdvanced, osdpicfont, "osdpicfont", Str),           F(TIpcAdvanced, tccontrol, "tccontrol", Bool)};
const TField kDstStart[] = {F(TIpcDst, startmonth, "month", Num), F(TIpcDst, startweekindex, "weekindex", Num),
                            F(TIpcDst, startweekday, "weekday", Num), F(TIpcDst, starthour, "hour", Num)};
const TField kDstEnd[] = {F(TIpcDst, endmonth, "month", Num), F(TIpcDst, endweekindex, "weekindex", Num),
                          F(TIpcDst, endweekday, "weekday", Num), F(TIpcDst, endhour, "hour", Num)};
const TField kRs[] = {F(TIpcRsInfo, mode, "mode", Str),
                      F(TIpcRsInfo, baudrate, "baudrate", Num),
                      F(TIpcRsInfo, databit, "databit", Num),
                      F(TIpcRsInfo, stopbit, "stopbit", Num),
                      F(TIpcRsInfo, paritybit, "paritybit", Str),
                      F(TIpcRsInfo, streamcontrol, "streamcontrol", Str),
                      F(TIpcRsInfo, addressnum, "addressnum", Num),
                      F(TIpcRsInfo, controlprotocol, "controlprotocol", Str)};

#undef F

// A write of one element with one text child.
bool BuildOneChild(TXmlNode* (*begin)(CCamXml&, const std::string&, const char*), const char* element,
                   const char* child, const char* value, const char* path, char* pBlock, size_t cap,
                   const std::string& auc) {
    if (!value) return false;
    CCamXml doc;
    TXmlNode* e = begin(doc, auc, element);
    if (!e) return false;
    AddNode_Str(value, doc, e, child);
    return FinishRequest(doc, path, pBlock, cap);
}

void DstNumber(CCamXml& doc, TXmlNode* parent, const char* name, uint8_t v) { AddNode_Int(v, doc, parent, name); }

}  // namespace

bool Analvze_DeviceInfo(const char* szReply, TIpcDeviceInfo* pRec) {
    if (!pRec) return false;
    memset(pRec, 0, 4);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "deviceinfo");
    if (!e) return false;
    ReadFields(e, pRec, Fields(kDevice));
    return true;
}

bool Build_SendXml_SetDeviceInfo(const char* szName, char* pBlock, size_t cap, const std::string& auc) {
    return BuildOneChild(BeginBody, "deviceinfo", "devicename", szName, "//vxsapi//system//deviceinfo", pBlock, cap,
                         auc);
}

bool Analvze_GetAdvanced(const char* szReply, TIpcAdvanced* pRec) {
    if (!pRec) return false;
    memset(pRec, 0, 4);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "advanceinfo");
    if (!e) return false;
    ReadFields(e, pRec, Fields(kAdvancedRead));
    return true;
}

bool Build_SendXml_SetAdvanced(const TIpcAdvanced* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginLoginBody(doc, auc, "advanceinfo");
    if (!e) return false;
    WriteFields(doc, e, pRec, Fields(kAdvancedWrite));
    return FinishRequest(doc, "//vxsapi//system//advanced", pBlock, cap);
}

bool Build_SendXml_SetDynPluginState(const uint8_t* pFlag, char* pBlock, size_t cap, const std::string& auc) {
    if (!pFlag) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "advanceinfo");
    if (!e) return false;
    AddNode_Bool(doc, "dynamicosdsupport", e, *pFlag);
    return FinishRequest(doc, "//vxsapi//system//advanced", pBlock, cap);
}

bool Analvze_GetBatteryStatus(const char* szReply, uint16_t* pValue) {
    if (!pValue) return false;
    *pValue = 0;
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "batterystatusinfo");
    if (!e) return false;
    Analvze_XmlU16(e, pValue, "batterystatus");
    return true;
}

bool Analvze_GetSystemTime(const char* szReply, TIpcSystemTime* pRec, uint32_t* pSize) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "systemtimeinfo", pRec);
    if (!e) return false;
    Analvze_XmlStr(e, "timezone", pRec->timezone, sizeof pRec->timezone);
    int v[6] = {0, 0, 0, 0, 0, 0};
    sscanf(CCamXml::ChildText(e, "time").c_str(), "%d-%d-%dT%d:%d:%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    pRec->year = v[0], pRec->month = v[1], pRec->day = v[2];
    pRec->hour = v[3], pRec->minute = v[4], pRec->second = v[5];
    if (pSize) *pSize = sizeof *pRec;
    return true;
}

bool Build_SendXml_SetSysTimeSynChronise(const TIpcSystemTime* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    TIpcSystemTime t;
    memcpy(&t, pRec, sizeof t);
    if (t.year < 1900 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 ||
        t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
        return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "timesyninfo");
    if (!e) return false;
    const std::string zone = FieldText(t.timezone, sizeof t.timezone);
    AddNode_Str(zone.c_str(), doc, e, "timezone");
    // The zone's sign counts: "-03:00" lies three hours behind universal time.
    char sign = 0;
    int hours = 0, minutes = 0;
    long offset = 0;
    if (sscanf(zone.c_str(), "%c%d:%d", &sign, &hours, &minutes) >= 2 && (sign == '+' || sign == '-'))
        offset = (sign == '-' ? -1L : 1L) * (hours * 3600L + minutes * 60L);
    struct tm local {};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    local.tm_sec = t.second;
    local.tm_isdst = -1;
    time_t instant = mktime(&local);
    if (instant == time_t(-1)) return false;
    instant -= offset;
    struct tm out {};
    if (!localtime_r(&instant, &out)) return false;
    char text[80];
    snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", out.tm_year + 1900, out.tm_mon + 1, out.tm_mday,
             out.tm_hour, out.tm_min, out.tm_sec);
    AddNode_Str(text, doc, e, "time");
    return FinishRequest(doc, "/vxsapi/system/time/synchronise", pBlock, cap);
}

bool Analvze_GetTimeAuto(const char* szReply, TIpcTimeAuto* pRec) {
    if (!pRec) return false;
    memset(pRec, 0, 4);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "systemtimeautoinfo");
    if (!e) return false;
    Analvze_XmlBool(e, &pRec->enable, "enable");
    pRec->mode = CCamXml::ChildText(e, "timemode") == "ntp" ? 0 : 1;
    if (pRec->mode == 0) {
        const TField f[] = {CAMSDK_FIELD(TIpcTimeAuto, url, "url", Str), CAMSDK_FIELD(TIpcTimeAuto, port, "port", Num),
                            CAMSDK_FIELD(TIpcTimeAuto, timespeed, "timespeed", Num)};
        ReadFields(e, pRec, Fields(f));
    }
    return true;
}

bool Build_SendXml_SetTimeAuto(const TIpcTimeAuto* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "systemtimeautoinfo");
    if (!e) return false;
    AddNode_Bool(doc, "enable", e, pRec->enable);
    AddNode_Str(pRec->mode == 1 ? "inputprotocol" : "ntp", doc, e, "timemode");
    if (pRec->mode != 1) {
        AddNode_Str(FieldText(pRec->url, sizeof pRec->url).c_str(), doc, e, "url");
        AddNode_Int(int32_t(LoadNum(&pRec->port, 2)), doc, e, "port");
        AddNode_Int(int32_t(LoadNum(&pRec->timespeed, 2)), doc, e, "timespeed");
    }
    return FinishRequest(doc, "/vxsapi/system/time/auto", pBlock, cap);
}

bool Analvze_GetDST(TIpcDst* pRec, const char* szReply) {
    if (!pRec) return false;
    memset(pRec, 0, 4);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "summertimeinfo");
    if (!e) return false;
    Analvze_XmlBool(e, &pRec->enable, "enabledaylighttime");
    const TXmlNode* start = CCamXml::Child(CCamXml::Child(e, "enabledaylighttime"), "daylighttimestart");
    if (!start) start = CCamXml::Child(e, "daylighttimestart");
    if (!start) return false;
    ReadFields(start, pRec, Fields(kDstStart));
    const TXmlNode* end = CCamXml::Child(e, "daylighttimeend");
    if (!end) return false;
    ReadFields(end, pRec, Fields(kDstEnd));
    Analvze_XmlU8(e, &pRec->offset, "daylighttimeoffset");
    return true;
}

bool Build_SendXml_SetDST(char* pBlock, size_t cap, const std::string& auc, const TIpcDst* pRec) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginLoginBody(doc, auc, "summertimeinfo");
    if (!e) return false;
    AddNode_Bool(doc, "enabledaylighttime", e, pRec->enable);
    TXmlNode* start = doc.AddElement(e, "daylighttimestart");
    DstNumber(doc, start, "month", pRec->startmonth);
    DstNumber(doc, start, "weekindex", pRec->startweekindex);
    DstNumber(doc, start, "weekday", pRec->startweekday);
    DstNumber(doc, start, "hour", pRec->starthour);
    TXmlNode* end = doc.AddElement(e, "daylighttimeend");
    DstNumber(doc, end, "month", pRec->endmonth);
    DstNumber(doc, end, "weekindex", pRec->endweekindex);
    DstNumber(doc, end, "weekday", pRec->endweekday);
    DstNumber(doc, end, "hour", pRec->endhour);
    DstNumber(doc, e, "daylighttimeoffset", pRec->offset);
    return FinishRequest(doc, "//vxsapi//system//time/summer", pBlock, cap);
}

bool Analvze_GetRSInfo(const char* szReply, TIpcRsInfo* pRec) {
    if (!pRec) return false;
    memset(pRec, 0, 4);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "rsinfo");
    if (!e) return false;
    ReadFields(e, pRec, Fields(kRs));
    return true;
}

bool Build_SendXml_SetRSInfo(const TIpcRsInfo* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginLoginBody(doc, auc, "rsinfo");
    if (!e) return false;
    WriteFields(doc, e, pRec, Fields(kRs));
    return FinishRequest(doc, "//vxsapi//system//rs", pBlock, cap);
}

bool Build_SendXml_LedFind(const TIpcLedFind* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    const char* speed;
    memcpy(&speed, &pRec->szSpeed, sizeof speed);
    return BuildOneChild(BeginLoginBody, "ledfindinfo", "speed", speed, "//vxsapi//system//rs", pBlock, cap, auc);
}

bool Build_SendXml_SystemReboot(char* pBlock, size_t cap, const std::string& auc) {
    return BuildAucBody(auc, "//vxsapi//system//reboot", pBlock, cap);
}

bool Build_SendXml_RecoverFactory(const char* szText, char* pBlock, size_t cap, const std::string& auc) {
    return BuildOneChild(BeginLoginBody, "factorydefaultinfo", "speed", szText, "//vxsapi//system//factorydefault",
                         pBlock, cap, auc);
}

bool Build_SendXml_ConfigPrepareUpload(char* pBlock, size_t cap, const std::string& auc, const TIpcConfigFile* pRec) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginPlainBody(doc, auc, "prepareuploadinfo");
    if (!e) return false;
    AddNode_U32(LoadNum(&pRec->filelength, 4), doc, e, "filelength");
    AddNode_U32(LoadNum(&pRec->sendlenmax, 4), doc, e, "sendlenmax");
    return FinishRequest(doc, "//vxsapi//system//configfile//prepareupload", pBlock, cap);
}

bool Build_SendXml_ConfigUpload(const char* szBase64, char* pBlock, size_t cap, const std::string& auc,
                                uint32_t dwStart, uint32_t dwLen) {
    if (!szBase64) return false;
    CCamXml doc;
    TXmlNode* e = BeginLoginBody(doc, auc, "uploadinfo");
    if (!e) return false;
    AddNode_U32(dwStart, doc, e, "startpos");
    AddNode_U32(dwLen, doc, e, "datalen");
    AddNode_Str(szBase64, doc, e, "data");
    return FinishRequest(doc, "//vxsapi//system//configfile//upload", pBlock, cap);
}

bool Analvze_ConfigPrepareDownload(uint32_t* pTotal, const char* szReply) {
    if (!pTotal) return false;
    *pTotal = 0;
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "preparedownloadinfo");
    if (!e) return false;
    Analvze_XmlU32(e, pTotal, "upgradefilelength");
    return true;
}

bool Analvze_ConfigDownload(uint32_t* pLen, char* szData, size_t dataCap, const char* szReply, uint32_t* pStart) {
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "downloadinfo");
    if (!e) return false;
    if (pStart) Analvze_XmlU32(e, pStart, "startpos");
    if (pLen) Analvze_XmlU32(e, pLen, "datalen");
    if (szData && dataCap) {
        const TXmlNode* d = CCamXml::Child(e, "data");
        if (!d) TraceError("Node not find --- Analvze_XmlStr node :%s", "data");
        std::string t = CCamXml::Text(d);
        size_t n = t.size() < dataCap - 1 ? t.size() : dataCap - 1;
        memcpy(szData, t.data(), n);
        szData[n] = 0;
    }
    return true;
}

bool Build_SendXml_PrepareUpgrade(const char* szCheck, char* pBlock, size_t cap, const std::string& auc,
                                  uint32_t dwFileLen) {
    if (!szCheck) return false;
    CCamXml doc;
    TXmlNode* e = BeginPlainBody(doc, auc, "prepareupgradeinfo");
    if (!e) return false;
    AddNode_U32(dwFileLen, doc, e, "upgradefilelength");
    AddNode_U32(41984, doc, e, "sendlenmax");
    AddNode_Str(szCheck, doc, e, "checkdata");
    return FinishRequest(doc, "/vxsapi/system/upgrade/prepareupgrade", pBlock, cap);
}

bool Analvze_GetUploadState(int32_t* pProgress, char* szState, size_t stateCap, const char* szReply) {
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "upgradestateinfo");
    if (!e) return false;
    char state[64];
    Analvze_XmlStr(e, "state", state, sizeof state);
    if (szState && stateCap) snprintf(szState, stateCap, "%s", state);
    // The progress may sit unaligned in a caller's packed record.
    uint32_t progress = pProgress ? LoadNum(pProgress, 4) : 0;
    Analvze_XmlU32(e, &progress, "progress");
    if (pProgress) StoreNum(pProgress, 4, progress);
    return strcmp(state, "uploading") == 0;
}

}  // namespace cgisystem
}  // namespace camsdk
