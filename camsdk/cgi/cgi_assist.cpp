#include "camsdk/cgi/cgi_assist.h"

#include <cstring>

#include "camsdk/cgi/rec_fields.h"
#include "camsdk/cgi/xml_rw.h"

namespace camsdk {

namespace {

const char kTeleZoomPath[] = "//vxsapi//assist//telezoom//1";
const char kMalfPath[] = "//vxsapi//assist//malf//1";
const char kMtcfPath[] = "//vxsapi//video//1//mtcf";
const char kFillLightPath[] = "//vxsapi//ext//plugin//filllight";

bool TextHas(const TXmlNode* e, const char* name, const char* word) {
    return CCamXml::ChildText(e, name).find(word) != std::string::npos;
}

const char* const kLevelWords[] = {"high", "middle", "low", "custom"};

const TField kTeleNumbers[] = {
    CAMSDK_FIELD(TIpcAssTeleZoom, adjhigh, "adjhigh", Num),
    CAMSDK_FIELD(TIpcAssTeleZoom, telezoominratio, "telezoominratio", Num),
    CAMSDK_FIELD(TIpcAssTeleZoom, telecurlevel, "telecurlevel", Num),
    CAMSDK_FIELD(TIpcAssTeleZoom, telemultval, "telemultval", Num),
    CAMSDK_FIELD(TIpcAssTeleZoom, wideratio, "wideratio", Num),
    CAMSDK_FIELD(TIpcAssTeleZoom, midwidth, "midwidth", Num),
    CAMSDK_FIELD(TIpcAssTeleZoom, midheight, "midheight", Num),
};

}  // namespace

namespace cgiassist {

bool Build_SendXml_GetAssTeleZoomInfo(char* pBlock, size_t cap, const std::string& auc) {
    return BuildAucBody(auc, kTeleZoomPath, pBlock, cap);
}

bool Analvze_GetAssTeleZoomInfo(const char* szReply, TIpcAssTeleZoom* pRec) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "asstelezoominfo", pRec);
    if (!e) return false;
    pRec->mode = TextHas(e, "mode", "open") ? 1 : 0;
    for (uint8_t i = 0; i < 4; ++i) {
        if (TextHas(e, "level", kLevelWords[i])) {
            pRec->level = i;
            break;
        }
    }
    ReadFields(e, pRec, Fields(kTeleNumbers));
    uint32_t scale = 0;
    Analvze_XmlU32(e, &scale, "widescale");
    pRec->widescale = float(scale) / 100.0f;
    return true;
}

bool Build_AssTeleZoomInfo(const TIpcAssTeleZoom* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "asstelezoominfo");
    if (!e) return false;
    AddNode_Str(pRec->mode ? "open" : "close", doc, e, "mode");
    AddNode_Str(kLevelWords[pRec->level < 3 ? pRec->level : 3], doc, e, "level");
    WriteFields(doc, e, pRec, Fields(kTeleNumbers));
    float scale;
    memcpy(&scale, &pRec->widescale, sizeof scale);
    TXmlNode* s = AddNode_U32(uint32_t(int64_t(double(scale) * 100.0 + 0.5)), doc, e, "widescale");
    doc.AddAttr(s, "mutiple", "2");
    return FinishRequest(doc, kTeleZoomPath, pBlock, cap);
}

bool Build_SendXml_GetAssMalfInfo(char* pBlock, size_t cap, const std::string& auc) {
    return BuildAucBody(auc, kMalfPath, pBlock, cap);
}

bool Analvze_GetAssMalfInfo(const char* szReply, TIpcAssMalf* pRec) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "assmalfinfo", pRec);
    if (!e) return false;
    pRec->mode = TextHas(e, "mode", "open") ? 1 : 0;
    const TField params[] = {CAMSDK_FIELD(TIpcAssMalf, param1, "param1", Num),
                             CAMSDK_FIELD(TIpcAssMalf, param2, "param2", Num)};
    ReadFields(e, pRec, Fields(params));
    return true;
}

bool Build_AssMalfInfo(const TIpcAssMalf* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "assmalfinfo");
    if (!e) return false;
    AddNode_Str(pRec->mode ? "open" : "close", doc, e, "mode");
    AddNode_U32(LoadNum(&pRec->param1, 4), doc, e, "param1");
    AddNode_U32(LoadNum(&pRec->param2, 4), doc, e, "param2");
    return FinishRequest(doc, kMalfPath, pBlock, cap);
}

}  // namespace cgiassist

namespace cgivideo {

bool Build_SendXml_GetMTCF(char* pBlock, size_t cap, const std::string& auc) {
    return BuildAucBody(auc, kMtcfPath, pBlock, cap);
}

bool Analvze_GetMTCF(const char* szReply, uint8_t* pMode) {
    if (!pMode) return false;
    *pMode = 0;
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "mtcfinfo");
    if (!e) return false;
    if (!TextHas(e, "mode", "stream2") && TextHas(e, "mode", "ldc")) *pMode = 1;
    return true;
}

bool Build_SetMTCF(const uint8_t* pMode, char* pBlock, size_t cap, const std::string& auc) {
    if (!pMode) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "mtcfinfo");
    if (!e) return false;
    if (*pMode == 0)
        AddNode_Str("stream2", doc, e, "mode");
    else if (*pMode == 1)
        AddNode_Str("ldc", doc, e, "mode");
    return FinishRequest(doc, kMtcfPath, pBlock, cap);
}

}  // namespace cgivideo

namespace cgiext {

namespace {
const TField kFill[] = {CAMSDK_FIELD(TIpcFillLight, mode, "mode", Str),
                        CAMSDK_FIELD(TIpcFillLight, brightness, "brightness", Num),
                        CAMSDK_FIELD(TIpcFillLight, threshold, "threshold", Num)};
}  // namespace

bool Build_SendXml_GetFillLight(char* pBlock, size_t cap, const std::string& auc) {
    return BuildAucBody(auc, kFillLightPath, pBlock, cap);
}

bool Analvze_GetFillLight(const char* szReply, TIpcFillLight* pRec) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "filllightinfo", pRec);
    if (!e) return false;
    ReadFields(e, pRec, Fields(kFill));
    return true;
}

bool Build_SendXml_SetFillLight(const TIpcFillLight* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "filllightinfo");
    if (!e) return false;
    const std::string mode = FieldText(pRec->mode, sizeof pRec->mode);
    if (mode == "auto" || mode == "close")
        WriteField(doc, e, pRec, kFill[0]);
    else
        WriteFields(doc, e, pRec, Fields(kFill));
    return FinishRequest(doc, (std::string(kFillLightPath) + " ").c_str(), pBlock, cap);
}

}  // namespace cgiext
}  // namespace camsdk
