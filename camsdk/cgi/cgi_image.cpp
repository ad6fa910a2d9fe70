#include "camsdk/cgi/cgi_image.h"

#include <cstring>

#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/cgi/rec_fields.h"

namespace camsdk {
namespace cgiimage {

namespace {

using FReadMore = void (*)(const TXmlNode* e, void* rec, char* tag, size_t tagCap, uint32_t* pTagLen);
using FWriteMore = void (*)(CCamXml& doc, TXmlNode* e, const void* rec);

struct TImageSetting {
    const char* readSeg;  // path after "//vxsapi//image//%d//"
    const char* writeSeg;
    const char* readElem;
    const char* writeElem;
    const char* fixedMode;  // a fixed "mode" word the write sends first
    TFieldList read;
    TFieldList write;
    const char* const* tags;
    size_t tagCount;
    uint32_t size;  // the size handed out by the read, 0 for none
    size_t recSize;
    FReadMore readMore;
    FWriteMore writeMore;
};

#define F(Rec, m, name, kind) CAMSDK_FIELD(Rec, m, name, kind)

const TField kColor[] = {
    F(TIpcColor, brightnesslevel, "brightnesslevel", Num), F(TIpcColor, contrastlevel, "contrastlevel", Num),
    F(TIpcColor, saturationlevel, "saturationlevel", Num), F(TIpcColor, huelevel, "huelevel", Num)};
const TField kFocus[] = {F(TIpcFocus, focusstyle, "focusstyle", Str), F(TIpcFocus, focusmin, "focusmin", Str),
                         F(TIpcFocus, focusmax, "focusmax", Str)};
const char* const kFocusTags[] = {"focusstyle", "focusmin", "focusmax"};
const TField kWhite[] = {F(TIpcWhiteBlance, whiteblancestyle, "whiteblancestyle", Str),
                         F(TIpcWhiteBlance, whiteblancered, "whiteblancered", Num),
                         F(TIpcWhiteBlance, whiteblanceblue, "whiteblanceblue", Num)};
const char* const kWhiteTags[] = {"whiteblancestyle"};
const TField kIrcut[] = {
    F(TIpcIrcutFilter, ircutfiltertype, "ircutfiltertype", Str), F(TIpcIrcutFilter, trigger, "trigger", Str),
    F(TIpcIrcutFilter, daytonightlevel, "daytonightlevel", Str),
    F(TIpcIrcutFilter, daytonighttime, "daytonighttime", Str), F(TIpcIrcutFilter, photolevel, "photolevel", Num)};
const char* const kIrcutTags[] = {"ircutfiltertype"};
const TField kIris[] = {F(TIpcIris, irismode, "irismode", Str), F(TIpcIris, irissize, "irissize", Num),
                        F(TIpcIris, irislevel, "irislevel", Num)};
const TField kShutterRead[] = {F(TIpcShutter, shutermode, "shutermode", Str),
                               F(TIpcShutter, shutermin, "shutermin", Str),
                               F(TIpcShutter, shutterlevel, "shutterlevel", Str)};
const TField kShutterWrite[] = {F(TIpcShutter, shutermode, "shutermode", Str),
                                F(TIpcShutter, shutermin, "shutermin", Str),
                                F(TIpcShutter, shutterlevel, "level", Str)};
const char* const kShutterTags[] = {"shutermode", "shutermin", "shutterlevel"};
const TField kGain[] = {F(TIpcGain, gainmode, "gainmode", Str), F(TIpcGain, gainmax, "gainmax", Num),
                        F(TIpcGain, gainlevel, "gainlevel", Num)};
const TField kInfrared[] = {F(TIpcInfrared, controlmode, "controlmode", Str), F(TIpcInfrared, level, "level", Num)};
const char* const kControlTags[] = {"controlmode"};
const TField kLaser[] = {F(TIpcLaser, controlmode, "controlmode", Str), F(TIpcLaser, level, "level", Num),
                         F(TIpcLaser, spotmode, "spotmode", Str)};
const char* const kSpotTags[] = {"spotmode"};
const TField kCorridor[] = {F(TIpcCorridorMode, corridormode, "corridormode", Str)};
const char* const kCorridorTags[] = {"corridormode"};
const TField kImageMode[] = {F(TIpcImageMode, mode, "mode", Str)};
const char* const kModeTags[] = {"mode"};
const TField kNoise[] = {F(TIpcNoiseReduce, mode, "mode", Str), F(TIpcNoiseReduce, level, "level", Num)};
const TField kEcho[] = {F(TIpcLocalEcho, enable, "enable", Str)};
const char* const kEnableTags[] = {"enable"};
const TField kPower[] = {F(TIpcPowerLineFrequency, mode, "mode", Str)};
const TField kWdr[] = {F(TIpcDynamicMode, level, "wdrlevel", Num)};
const TField kHlc[] = {F(TIpcDynamicMode, level, "hlclevel", Num)};
const TField kFog[] = {F(TIpcDynamicMode, level, "fogthroughlevel", Num)};
const TField kGamma[] = {F(TIpcDynamicMode, level, "gammalevel", Num)};
const TField kSmartIr[] = {F(TIpcDynamicMode, level, "smartirlevel", Num)};
const TField kBlc[] = {F(TIpcDynamicMode, mode, "mode", Str), F(TIpcDynamicMode, level, "blclevel", Num)};

#undef F

// IR-cut filter: the day-night values by the filter type, and the switching schedule.
void ReadIrcut(const TXmlNode* e, void* rec, char*, size_t, uint32_t*) {
    auto* r = static_cast<TIpcIrcutFilter*>(rec);
    Analvze_XmlFixedTime("all", e, &r->tAll);
    Analvze_XmlFixedTime("weekday", e, r->atDay);
}

void WriteIrcut(CCamXml& doc, TXmlNode* e, const void* rec) {
    const auto* r = static_cast<const TIpcIrcutFilter*>(rec);
    const std::string type = FieldText(r->ircutfiltertype, sizeof r->ircutfiltertype);
    AddNode_Str(type.c_str(), doc, e, "ircutfiltertype");
    if (type.find("day") != std::string::npos && type.find("night") != std::string::npos) {
        for (size_t i = 1; i < 5; ++i) WriteField(doc, e, rec, kIrcut[i]);
    }
    if (type.find("time") == std::string::npos) return;
    TXmlNode* fixed = doc.AddElement(e, "fixedtime");
    if (r->tAll.enable == 1) {
        TXmlNode* all = doc.AddElement(fixed, "all");
        doc.AddAttr(all, "enable", "true");
        AddNode_Str(FieldText(r->tAll.starttime, sizeof r->tAll.starttime).c_str(), doc, all, "starttime");
        AddNode_Str(FieldText(r->tAll.endtime, sizeof r->tAll.endtime).c_str(), doc, all, "endtime");
    } else {
        for (int d = 0; d < 7; ++d) AddNode_Weekday(doc, fixed, std::to_string(d + 1).c_str(), r->atDay[d]);
    }
}

// Backlight compensation: the area of the "regionblc" mode.
void ReadBlc(const TXmlNode* e, void* rec, char* tag, size_t tagCap, uint32_t* pTagLen) {
    auto* r = static_cast<TIpcDynamicMode*>(rec);
    if (!strstr(FieldText(r->mode, sizeof r->mode).c_str(), "regionblc")) return;
    const TXmlNode* area = CCamXml::Child(e, "hlcarea");
    if (!area) return;
    Analvze_XmlStr(area, "sel", r->sel, sizeof r->sel);
    const char* const selTag[] = {"sel"};
    TagsInto(area, selTag, 1, tag, tagCap, pTagLen, false);
    const TXmlNode* region = CCamXml::Child(area, "blcregion");
    if (!region) return;
    std::string v;
    for (const auto* a = region->first_attribute(); a; a = a->next_attribute()) {
        std::string name(a->name(), a->name_size());
        std::string value(a->value(), a->value_size());
        if (name.find("size") != std::string::npos)
            r->regionsize = uint8_t(atoi(value.c_str()));
        else if (name.find("type") != std::string::npos)
            snprintf(r->regiontype, sizeof r->regiontype, "%s", value.c_str());
    }
    const TXmlNode* first = CCamXml::Child(region, "point");
    if (!first) return;
    const TXmlNode* last = region->last_node("point");
    uint16_t v16 = 0;
    Analvze_XmlU16(first, &v16, "x"), r->x[0] = v16;
    v16 = 0, Analvze_XmlU16(first, &v16, "y"), r->y[0] = v16;
    v16 = 0, Analvze_XmlU16(last, &v16, "x"), r->x[1] = v16;
    v16 = 0, Analvze_XmlU16(last, &v16, "y"), r->y[1] = v16;
}

void WriteBlc(CCamXml& doc, TXmlNode* e, const void* rec) {
    const auto* r = static_cast<const TIpcDynamicMode*>(rec);
    const std::string sel = FieldText(r->sel, sizeof r->sel);
    if (sel.find("custom") == std::string::npos) return;
    TXmlNode* area = doc.AddElement(e, "hlcarea");
    AddNode_Str(sel.c_str(), doc, area, "sel");
    AddNode_U32(r->vgawidth, doc, area, "vgawidth");
    AddNode_U32(r->vgaheight, doc, area, "vgaheight");
    AddNode_U32(r->widthmin, doc, area, "widthmin");
    AddNode_U32(r->heightmin, doc, area, "heightmin");
    TXmlNode* region = doc.AddElement(area, "blcregion");
    doc.AddAttr(region, "size", "2");
    doc.AddAttr(region, "type", "rect");
    for (int i = 0; i < 2; ++i) {
        TXmlNode* pt = doc.AddElement(region, "point");
        AddNode_U32(r->x[i], doc, pt, "x");
        AddNode_U32(r->y[i], doc, pt, "y");
    }
}

#define TAGS(t) t, sizeof(t) / sizeof(t[0])
#define NOTAGS nullptr, 0

const TImageSetting kColorSet{"color",        "color", "colorinfo", "colorinfo",       nullptr, Fields(kColor),
                              Fields(kColor), NOTAGS,  4,           sizeof(TIpcColor), nullptr, nullptr};
const TImageSetting kFocusSet{"focus",        "focus",          "focus", "focus",           nullptr, Fields(kFocus),
                              Fields(kFocus), TAGS(kFocusTags), 51,      sizeof(TIpcFocus), nullptr, nullptr};
const TImageSetting kWhiteBlanceSet{"whiteblance",           "whiteblance",    "whiteblance",
                                    "whiteblance",           nullptr,          Fields(kWhite),
                                    Fields(kWhite),          TAGS(kWhiteTags), 19,
                                    sizeof(TIpcWhiteBlance), nullptr,          nullptr};
const TImageSetting kIrcutFilterSet{"ircutfilter", "ircutfilter",           "ircutfilter", "ircutfilter",
                                    nullptr,       Fields(kIrcut),          {nullptr, 0},  TAGS(kIrcutTags),
                                    349,           sizeof(TIpcIrcutFilter), ReadIrcut,     WriteIrcut};
const TImageSetting kIrisSet{"iris",        "iris", "irisinfo", "irisinfo",       nullptr, Fields(kIris),
                             Fields(kIris), NOTAGS, 19,         sizeof(TIpcIris), nullptr, nullptr};
const TImageSetting kShutterSet{"shutter",
                                "shutter",
                                "shutterinfo",
                                "shutterinfo",
                                nullptr,
                                Fields(kShutterRead),
                                Fields(kShutterWrite),
                                TAGS(kShutterTags),
                                51,
                                sizeof(TIpcShutter),
                                nullptr,
                                nullptr};
const TImageSetting kGainSet{"gain",        "gain", "gaininfo", "gaininfo",       nullptr, Fields(kGain),
                             Fields(kGain), NOTAGS, 19,         sizeof(TIpcGain), nullptr, nullptr};
const TImageSetting kInfraredSet{"infrared", "infrared",           "infraredinfo",    "ininfraredinfo",
                                 nullptr,    Fields(kInfrared),    Fields(kInfrared), TAGS(kControlTags),
                                 18,         sizeof(TIpcInfrared), nullptr,           nullptr};
const TImageSetting kLaserSet{"laser",        "laser",         "laserinfo", "laserinfo",       nullptr, Fields(kLaser),
                              Fields(kLaser), TAGS(kSpotTags), 35,          sizeof(TIpcLaser), nullptr, nullptr};
const TImageSetting kCorridorModeSet{"corridormode",
                                     "corridormode",
                                     "corridormodeinfo",
                                     "corridormodeinfo",
                                     nullptr,
                                     Fields(kCorridor),
                                     Fields(kCorridor),
                                     TAGS(kCorridorTags),
                                     17,
                                     sizeof(TIpcCorridorMode),
                                     nullptr,
                                     nullptr};
const TImageSetting kImageModeSet{"imagemode",           "imagemode",     "imagemodeinfo",
                                  "imagemodeinfo",       nullptr,         Fields(kImageMode),
                                  Fields(kImageMode),    TAGS(kModeTags), 17,
                                  sizeof(TIpcImageMode), nullptr,         nullptr};
const TImageSetting k2DDenoiseSet{"noisereduce2d",         "noisereduce2d", "noisereduce2dinfo",
                                  "noisereduce2dinfo",     nullptr,         Fields(kNoise),
                                  Fields(kNoise),          TAGS(kModeTags), 18,
                                  sizeof(TIpcNoiseReduce), nullptr,         nullptr};
const TImageSetting k3DDenoiseSet{"noisereduce3d",         "noisereduce3d", "noisereduce3dinfo",
                                  "noisereduce3dinfo",     nullptr,         Fields(kNoise),
                                  Fields(kNoise),          TAGS(kModeTags), 18,
                                  sizeof(TIpcNoiseReduce), nullptr,         nullptr};
const TImageSetting kLocalEchoSet{"localecho", "localecho",           "localechoinfo", "localechoinfo",
                                  nullptr,     Fields(kEcho),         Fields(kEcho),   TAGS(kEnableTags),
                                  17,          sizeof(TIpcLocalEcho), nullptr,         nullptr};
const TImageSetting kPowerLineFrequencySet{"powerlinefrequency",
                                           "powerlinefrequency",
                                           "powerlinefrequencyinfo",
                                           "powerlinefrequencyinfo",
                                           nullptr,
                                           Fields(kPower),
                                           Fields(kPower),
                                           TAGS(kModeTags),
                                           17,
                                           sizeof(TIpcPowerLineFrequency),
                                           nullptr,
                                           nullptr};
const TImageSetting kWDRSet{"imageenhance//wdr",
                            "imageenhance//wdr",
                            "dynamicmodeInfo",
                            "dynamicmodeInfo",
                            "wdr",
                            Fields(kWdr),
                            Fields(kWdr),
                            NOTAGS,
                            125,
                            sizeof(TIpcDynamicMode),
                            nullptr,
                            nullptr};
const TImageSetting kHLCSet{"dynamicmode//hlc",
                            "dynamicmode",
                            "dynamicmodeInfo",
                            "dynamicmodeInfo",
                            "hlc",
                            Fields(kHlc),
                            Fields(kHlc),
                            NOTAGS,
                            0,
                            sizeof(TIpcDynamicMode),
                            nullptr,
                            nullptr};
const TImageSetting kFogThroughSet{"imageenhance//fogthrough",
                                   "imageenhance//fogthrough",
                                   "dynamicmodeInfo",
                                   "dynamicmodeInfo",
                                   "fogthrough",
                                   Fields(kFog),
                                   Fields(kFog),
                                   NOTAGS,
                                   125,
                                   sizeof(TIpcDynamicMode),
                                   nullptr,
                                   nullptr};
const TImageSetting kGammaSet{"imageenhance//gamma",
                              "imageenhance//gamma",
                              "dynamicmodeInfo",
                              "dynamicmodeInfo",
                              "gamma",
                              Fields(kGamma),
                              Fields(kGamma),
                              NOTAGS,
                              125,
                              sizeof(TIpcDynamicMode),
                              nullptr,
                              nullptr};
const TImageSetting kSmartIRSet{"imageenhance//smartir",
                                "imageenhance//smartir",
                                "dynamicmodeInfo",
                                "dynamicmodeInfo",
                                "smartir",
                                Fields(kSmartIr),
                                Fields(kSmartIr),
                                NOTAGS,
                                125,
                                sizeof(TIpcDynamicMode),
                                nullptr,
                                nullptr};
const TImageSetting kBLCSet{
    "dynamicmode", "dynamicmode", "dynamicmodeInfo",       "dynamicmodeInfo", nullptr, Fields(kBlc), Fields(kBlc),
    NOTAGS,        125,           sizeof(TIpcDynamicMode), ReadBlc,           WriteBlc};

std::string ImagePath(const char* seg, uint8_t chn) { return "//vxsapi//image//" + std::to_string(chn) + "//" + seg; }

bool BuildGet(const TImageSetting& s, char* pBlock, size_t cap, const std::string& auc, uint8_t chn) {
    return BuildAucBody(auc, ImagePath(s.readSeg, chn).c_str(), pBlock, cap);
}

bool Analyse(const TImageSetting& s, const char* szReply, void* rec, uint32_t* pSize, char* tag, size_t tagCap,
             uint32_t* pTagLen) {
    if (!szReply || !rec) return false;
    memset(rec, 0, s.recSize);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, s.readElem);
    if (!e) return false;
    ReadFields(e, rec, s.read);
    if (s.readMore) s.readMore(e, rec, tag, tagCap, pTagLen);
    if (s.tagCount) TagsInto(e, s.tags, s.tagCount, tag, tagCap, pTagLen, false);
    if (pSize && s.size) *pSize = s.size;
    return true;
}

bool BuildSet(const TImageSetting& s, const void* chnRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!chnRec) return false;
    const uint8_t chn = *static_cast<const uint8_t*>(chnRec);
    const void* rec = static_cast<const uint8_t*>(chnRec) + 1;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, s.writeElem);
    if (!e) return false;
    if (s.fixedMode) AddNode_Str(s.fixedMode, doc, e, "mode");
    WriteFields(doc, e, rec, s.write);
    if (s.writeMore) s.writeMore(doc, e, rec);
    return FinishRequest(doc, ImagePath(s.writeSeg, chn).c_str(), pBlock, cap);
}

}  // namespace

#define CAMSDK_IMAGE_DEFINE(Thing, Rec)                                                                         \
    bool Build_SendXml_Get##Thing(char* pBlock, size_t cap, const std::string& auc, uint8_t byChn) {            \
        return BuildGet(k##Thing##Set, pBlock, cap, auc, byChn);                                                \
    }                                                                                                           \
    bool Analvze_Get##Thing(const char* szReply, TIpc##Rec* pRec, uint32_t* pSize, char* szTag, size_t tagCap,  \
                            uint32_t* pTagLen) {                                                                \
        return Analyse(k##Thing##Set, szReply, pRec, pSize, szTag, tagCap, pTagLen);                            \
    }                                                                                                           \
    bool Build_SendXml_Set##Thing(const TIpcChn##Rec* pRec, char* pBlock, size_t cap, const std::string& auc) { \
        return BuildSet(k##Thing##Set, pRec, pBlock, cap, auc);                                                 \
    }
CAMSDK_IMAGE_SETTINGS(CAMSDK_IMAGE_DEFINE)
#undef CAMSDK_IMAGE_DEFINE

bool Build_SendXml_Img_Def(char* pBlock, size_t cap, const std::string& auc, const TIpcImgDef* pRec) {
    if (!pRec) return false;
    const std::string path =
        "//vxsapi//image//" + std::to_string(pRec->byChn) + "//def//" + FieldText(pRec->szGroup, sizeof pRec->szGroup);
    return BuildAucBody(auc, path.c_str(), pBlock, cap);
}

namespace {

bool BuildOneText(const char* element, const char* child, const char* value, const char* path, char* pBlock, size_t cap,
                  const std::string& auc) {
    if (!value) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, element);
    if (!e) return false;
    AddNode_Str(value, doc, e, child);
    return FinishRequest(doc, path, pBlock, cap);
}

}  // namespace

bool Analvze_GetColorSize(const char* szReply, TIpcColorize* pRec, char* szChoices, size_t choicesCap) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "colorizeinfo", pRec);
    if (!e) return false;
    Analvze_XmlStr(e, "colorize", pRec->colorize, sizeof pRec->colorize);
    Analvze_XmlStrAttribute(e, "colorize", szChoices, choicesCap);
    return true;
}

bool Build_SendXml_SetColorSize(const char* szValue, char* pBlock, size_t cap, const std::string& auc) {
    return BuildOneText("colorizeinfo", "colorize", szValue, "//vxsapi//image//1//colorize", pBlock, cap, auc);
}

bool Analvze_GethotPointState(const char* szReply, TIpcHotPoint* pRec) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "hotpointinfo", pRec);
    if (!e) return false;
    Analvze_XmlStr(e, "enable", pRec->enable, sizeof pRec->enable);
    return true;
}

bool Build_SendXml_SethotPointState(const char* szValue, char* pBlock, size_t cap, const std::string& auc) {
    return BuildOneText("hotpointinfo", "enable", szValue, "//vxsapi//image//1//hotpointswitch", pBlock, cap, auc);
}

}  // namespace cgiimage
}  // namespace camsdk
