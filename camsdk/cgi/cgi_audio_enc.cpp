// Audio decoder and encoder settings, video encoder settings and the multi-video mode.
#include <cstring>

#include "camsdk/cgi/cgi_video.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/cgi/xml_rw.h"

namespace camsdk {

namespace {

std::string Path2(const char* fmt, unsigned a, unsigned b) {
    char p[128];
    snprintf(p, sizeof p, fmt, a, b);
    return p;
}

#define F(Rec, m, name, kind) CAMSDK_FIELD(Rec, m, name, kind)
const TField kDecRead[] = {F(TIpcAudioDec, volume, "volume", Num), F(TIpcAudioDec, mixerrec, "mixerrec", Bool),
                           F(TIpcAudioDec, audoutputmode, "audoutputmode", Str)};
const TField kEncRead[] = {F(TIpcAudioEnc, volume, "volume", Num), F(TIpcAudioEnc, aec, "aec", Bool),
                           F(TIpcAudioEnc, type, "type", Str), F(TIpcAudioEnc, inputmode, "inputmode", Str),
                           F(TIpcAudioEnc, samprate, "samprate", Str)};
const TField kEncWrite[] = {F(TIpcAudioEnc, volume, "volume", Num), F(TIpcAudioEnc, type, "type", Str),
                            F(TIpcAudioEnc, aec, "aec", Bool), F(TIpcAudioEnc, inputmode, "inputmode", Str),
                            F(TIpcAudioEnc, samprate, "samprate", Str)};
const TField kVideoWrite[] = {F(TIpcVideoEncParam, resolution, "resolution", Str),
                              F(TIpcVideoEncParam, dataratetype, "dataratetype", Str),
                              F(TIpcVideoEncParam, maxdatarate, "maxdatarate", Num),
                              F(TIpcVideoEncParam, quality, "quality", Str),
                              F(TIpcVideoEncParam, framerate, "framerate", Num),
                              F(TIpcVideoEncParam, videocodetype, "videocodetype", Str),
                              F(TIpcVideoEncParam, encordercomplexity, "encordercomplexity", Str),
                              F(TIpcVideoEncParam, iframespeed, "iframespeed", Num)};
#undef F

}  // namespace

namespace cgiaudio {

bool Build_SendXml_GetAudioDec(char* pBlock, size_t cap, const std::string& auc, uint8_t chn, uint8_t index) {
    return BuildAucBody(auc, Path2("//vxsapi//audio//%u//dec//%u", chn, index).c_str(), pBlock, cap);
}

bool Analvze_GetAudioDec(const char* szReply, TIpcAudioDec* pRec, uint32_t* pSize) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "audiodecinfo", pRec);
    if (!e) return false;
    ReadFields(e, pRec, Fields(kDecRead));
    const TXmlNode* mode = CCamXml::Child(e, "audoutputmode");
    if (mode && mode->first_attribute()) {
        pRec->outputflag = AttrAt(mode, 0).substr(0, 15).find("true") != std::string::npos ? 1 : 0;
        if (mode->first_attribute()->next_attribute())
            snprintf(pRec->outputattr, sizeof pRec->outputattr, "%s", AttrAt(mode, 1).c_str());
    }
    if (pSize) *pSize = sizeof *pRec;
    return true;
}

bool Build_SendXml_SetAudioDec(const TIpcAudioDecSet* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "audiodecinfo");
    if (!e) return false;
    AddNode_U32(pRec->tInfo.volume, doc, e, "volume");
    AddNode_Bool(doc, "mixerrec", e, pRec->tInfo.mixerrec);
    if (pRec->tInfo.outputflag == 1)
        AddNode_Str(FieldText(pRec->tInfo.audoutputmode, 17).c_str(), doc, e, "audoutputmode");
    return FinishRequest(doc, Path2("//vxsapi//audio//%u//dec//%u", pRec->channel, pRec->index).c_str(), pBlock, cap);
}

bool Build_SendXml_GetAudioEnc(char* pBlock, size_t cap, const std::string& auc, uint8_t chn, uint8_t index) {
    return BuildAucBody(auc, Path2("//vxsapi//audio//%u//enc//%u", chn, index).c_str(), pBlock, cap);
}

bool Analvze_GetAudioEnc(const char* szReply, TIpcAudioEnc* pRec, uint32_t* pSize, char* szTag, size_t tagCap,
                         uint32_t* pTagLen) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "audioencinfo", pRec);
    if (!e) return false;
    ReadFields(e, pRec, Fields(kEncRead));
    const char* const tags[] = {"type", "inputmode"};
    TagsInto(e, tags, 2, szTag, tagCap, pTagLen, true);
    if (pSize) *pSize = sizeof *pRec;
    return true;
}

bool Build_SendXml_SetAudioEnc(const TIpcAudioEncSet* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "audioencinfo");
    if (!e) return false;
    WriteFields(doc, e, &pRec->tInfo, Fields(kEncWrite));
    return FinishRequest(doc, Path2("//vxsapi//audio//%u//enc//%u", pRec->channel, pRec->index).c_str(), pBlock, cap);
}

bool Build_SendXml_SetAudioEncExt(const TIpcAudioEncSet* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "audiosourelistinfo");
    if (!e) return false;
    const bool line = FieldText(pRec->tInfo.inputmode, 17).find("linein") != std::string::npos;
    AddNode_Str(line ? "LINE-IN" : "MIC-IN", doc, doc.AddElement(e, "select"), "name");
    return FinishRequest(doc, "//vxsapi//audio//enc//sourcelist", pBlock, cap);
}

}  // namespace cgiaudio

namespace cgivideo {

bool Build_SendXml_GetVideoEnc(char* pBlock, size_t cap, const std::string& auc, uint8_t chn, uint8_t index) {
    return BuildAucBody(auc, Path2("//vxsapi//video//%u//enc//%u", chn, index).c_str(), pBlock, cap);
}

bool Analvze_GetVideoEnc(const char* szReply, TIpcVideoEnc* pRec, uint32_t* pSize, char* szTag, size_t tagCap,
                         uint32_t* pTagLen) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "videoencinfo", pRec);
    if (!e) return false;
    ReadFields(e, &pRec->param, Fields(kVideoWrite));
    const char* const tags[] = {"quality", "videocodetype", "maxdatarate", "iframespeed"};
    TagsInto(e, tags, 4, szTag, tagCap, pTagLen, true);
    const TXmlNode* c = CCamXml::Child(CCamXml::Child(e, "caplist"), "cap");
    for (int i = 0; c && i < 10; ++i, c = c->next_sibling()) {
        TIpcVideoEncCap& cap = pRec->cap[i];
        std::string v;
        for (const auto* a = c->first_attribute(); a; a = a->next_attribute()) {
            const std::string name(a->name(), a->name_size());
            const int n = atoi(std::string(a->value(), a->value_size()).c_str());
            if (name.find("steamtype") != std::string::npos)
                cap.streamtype = uint8_t(n);
            else if (name.find("streamid") != std::string::npos)
                cap.streamid = uint8_t(n);
        }
        Analvze_XmlStartTag(c, "resolutioncap", cap.resolutioncap, sizeof cap.resolutioncap);
        Analvze_XmlStartTag(c, "encordercomplexitycap", cap.encordercomplexitycap, sizeof cap.encordercomplexitycap);
        const TXmlNode* f = CCamXml::Child(CCamXml::Child(c, "frameratelist"), "frameratecap");
        for (int k = 0; f && k < 5; ++k, f = f->next_sibling()) {
            snprintf(cap.framerate[k].text, sizeof cap.framerate[k].text, "%s", AttrAt(f, 0).c_str());
            Analvze_XmlU8(f, &cap.framerate[k].min, "min");
            Analvze_XmlU8(f, &cap.framerate[k].max, "max");
            Analvze_XmlU8(f, &cap.framerate[k].def, "def");
        }
    }
    if (pSize) *pSize = sizeof *pRec;
    return true;
}

bool Build_SendXml_SetVideoEnc(const TIpcVideoEncSet* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "videoencinfo");
    if (!e) return false;
    WriteFields(doc, e, &pRec->param, Fields(kVideoWrite));
    return FinishRequest(doc, Path2("//vxsapi//video//%u//enc//%u", pRec->channel, pRec->index).c_str(), pBlock, cap);
}

bool Build_SendXml_GetMultiVideoMode(char* pBlock, size_t cap, const std::string& auc, uint8_t chn) {
    return BuildAucBody(auc, Path2("//vxsapi//video//%u//multivideo", chn, 0).c_str(), pBlock, cap);
}

bool Analvze_GetMultiVideoMode(const char* szReply, TIpcMultiVideo* pRec, uint32_t* pSize) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "multivideoinfo", pRec);
    if (!e) return false;
    Analvze_XmlStr(e, "multivideo", pRec->multivideo, sizeof pRec->multivideo);
    if (pSize) *pSize = sizeof *pRec;
    return true;
}

bool Build_SendXml_SetMultiVideoMode(const TIpcMultiVideoSet* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "multivideoinfo");
    if (!e) return false;
    AddNode_Str(FieldText(pRec->multivideo, sizeof pRec->multivideo).c_str(), doc, e, "multivideo");
    return FinishRequest(doc, Path2("//vxsapi//video//%u//multivideo", pRec->channel, 0).c_str(), pBlock, cap);
}

}  // namespace cgivideo
}  // namespace camsdk
