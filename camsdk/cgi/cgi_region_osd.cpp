// Privacy masks, region of interest, encoding cut and the on-screen display.
#include <cctype>
#include <cstring>

#include "camsdk/cgi/cgi_video.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/cgi/xml_rw.h"

namespace camsdk {
namespace cgivideo {

namespace {

std::string ChnPath(const char* fmt, unsigned chn) {
    char p[128];
    snprintf(p, sizeof p, fmt, chn);
    return p;
}

const TField kHead[] = {
    CAMSDK_FIELD(TIpcRegionHead, enabled, "enabled", Bool), CAMSDK_FIELD(TIpcRegionHead, vgawidth, "vgawidth", Num),
    CAMSDK_FIELD(TIpcRegionHead, vgaheight, "vgaheight", Num), CAMSDK_FIELD(TIpcRegionHead, widthmin, "widthmin", Num),
    CAMSDK_FIELD(TIpcRegionHead, heightmin, "heightmin", Num)};

uint16_t ReadU16(const TXmlNode* n, const char* name) {
    uint16_t v = 0;
    Analvze_XmlU16(n, &v, name);
    return v;
}

void Store16(uint16_t* field, uint16_t v) { StoreNum(field, 2, v); }

// "points" with count and type from its attributes, then the first count "point" children.
void ReadPoints(const TXmlNode* points, uint8_t* count, char* type, size_t typeCap, uint16_t* xs, uint16_t* ys,
                size_t max) {
    std::string v;
    if (AttrContaining(points, "size", &v)) *count = uint8_t(atoi(v.c_str()));
    if (AttrContaining(points, "type", &v)) snprintf(type, typeCap, "%s", v.c_str());
    const TXmlNode* pt = CCamXml::Child(points, "point");
    for (size_t i = 0; pt && i < *count && i < max; ++i, pt = pt->next_sibling()) {
        Store16(&xs[i], ReadU16(pt, "x"));
        Store16(&ys[i], ReadU16(pt, "y"));
    }
}

void WritePoints(CCamXml& doc, TXmlNode* area, uint8_t count, const char* type, const uint16_t* xs, const uint16_t* ys,
                 size_t max) {
    TXmlNode* points = doc.AddElement(area, "points");
    doc.AddAttr(points, "size", std::to_string(count));
    doc.AddAttr(points, "type", type);
    for (size_t i = 0; i < count && i < max; ++i) {
        TXmlNode* pt = doc.AddElement(points, "point");
        AddNode_U32(LoadNum(&xs[i], 2), doc, pt, "x");
        AddNode_U32(LoadNum(&ys[i], 2), doc, pt, "y");
    }
}

}  // namespace

bool Build_SendXml_GetVideoShield(char* pBlock, size_t cap, const std::string& auc, uint8_t chn) {
    return BuildAucBody(auc, ChnPath("//vxsapi//video//%u//shield", chn).c_str(), pBlock, cap);
}

bool Analvze_GetVideoShield(const char* szReply, TIpcVideoShield* pRec, uint32_t* pSize, char* szTag, size_t tagCap,
                            uint32_t* pTagLen) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "shieldinfo", pRec);
    if (!e) return false;
    ReadFields(e, &pRec->head, Fields(kHead));
    Analvze_XmlStr(e, "allcolor", pRec->allcolor, sizeof pRec->allcolor);
    const TXmlNode* list = CCamXml::Child(e, "arealist");
    std::string v;
    if (AttrContaining(list, "size", &v)) pRec->areacount = uint8_t(atoi(v.c_str()));
    const TXmlNode* area = CCamXml::Child(list, "area");
    for (int i = 0; area && i < pRec->areacount && i < 4; ++i, area = area->next_sibling()) {
        TIpcShieldArea& a = pRec->areas[i];
        Analvze_XmlStr(area, "name", a.name, sizeof a.name);
        Analvze_XmlStr(area, "color", a.color, sizeof a.color);
        ReadPoints(CCamXml::Child(area, "points"), &a.count, a.type, sizeof a.type, a.x, a.y, 8);
    }
    const char* const tags[] = {"allcolor"};
    TagsInto(e, tags, 1, szTag, tagCap, pTagLen, false);
    if (pSize) *pSize = sizeof *pRec;
    return true;
}

bool Build_SendXml_SetVideoShield(const TIpcVideoShieldSet* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    const TIpcVideoShield& r = pRec->tInfo;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "shieldinfo");
    if (!e) return false;
    AddNode_Bool(doc, "enabled", e, r.head.enabled);
    AddNode_Str(FieldText(r.allcolor, sizeof r.allcolor).c_str(), doc, e, "allcolor");
    WriteFields(doc, e, &r.head, {kHead + 1, 4});
    TXmlNode* list = doc.AddElement(e, "arealist");
    doc.AddAttr(list, "max", "4");
    doc.AddAttr(list, "size", std::to_string(r.areacount));
    for (int i = 0; i < r.areacount && i < 4; ++i) {
        const TIpcShieldArea& a = r.areas[i];
        WritePoints(doc, doc.AddElement(list, "area"), a.count, FieldText(a.type, sizeof a.type).c_str(), a.x, a.y, 8);
    }
    return FinishRequest(doc, ChnPath("//vxsapi//video//%u//shield", pRec->channel).c_str(), pBlock, cap);
}

bool Build_SendXml_GetVideoRoi(char* pBlock, size_t cap, const std::string& auc, uint8_t chn) {
    return BuildAucBody(auc, ChnPath("//vxsapi//video//%u//roi", chn).c_str(), pBlock, cap);
}

bool Analvze_GetVideoRoi(const char* szReply, TIpcVideoRoi* pRec, uint32_t* pSize) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "roiinfo", pRec);
    if (!e) return false;
    ReadFields(e, &pRec->head, Fields(kHead));
    Analvze_XmlStr(e, "codelevel", pRec->codelevel, sizeof pRec->codelevel);
    const TXmlNode* list = CCamXml::Child(e, "arealist");
    if (AttrNumberAt(list, 1) != 0) {
        const TXmlNode* points = CCamXml::Child(CCamXml::Child(list, "area"), "points");
        ReadPoints(points, &pRec->count, pRec->type, sizeof pRec->type, pRec->x, pRec->y, 4);
    } else {
        snprintf(pRec->type, sizeof pRec->type, "0");
    }
    if (pSize) *pSize = sizeof *pRec;
    return true;
}

bool Build_SendXml_SetVideoRoi(const TIpcVideoRoiSet* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    const TIpcVideoRoi& r = pRec->tInfo;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "roiinfo");
    if (!e) return false;
    AddNode_Bool(doc, "enabled", e, r.head.enabled);
    AddNode_Str(FieldText(r.codelevel, sizeof r.codelevel).c_str(), doc, e, "codelevel");
    WriteFields(doc, e, &r.head, {kHead + 1, 4});
    TXmlNode* list = doc.AddElement(e, "arealist");
    doc.AddAttr(list, "max", "1");
    doc.AddAttr(list, "size", r.count ? "1" : "0");
    if (r.count && r.head.enabled == 1)
        WritePoints(doc, doc.AddElement(list, "area"), r.count, FieldText(r.type, sizeof r.type).c_str(), r.x, r.y, 4);
    return FinishRequest(doc, ChnPath("//vxsapi//video//%u//roi", pRec->channel).c_str(), pBlock, cap);
}

bool Build_SendXml_GetVideoEncCut(char* pBlock, size_t cap, const std::string& auc, uint8_t chn) {
    return BuildAucBody(auc, ChnPath("//vxsapi//video//%u//enccut", chn).c_str(), pBlock, cap);
}

bool Analvze_GetVideoEncCut(const char* szReply, TIpcVideoEncCut* pRec, uint32_t* pSize) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "enccutinfo", pRec);
    if (!e) return false;
    ReadFields(e, &pRec->head, Fields(kHead));
    if (pRec->head.enabled == 1) {
        const TXmlNode* a = CCamXml::Child(CCamXml::Child(e, "regioncoordinateslist"), "area");
        Store16(&pRec->x, ReadU16(a, "x"));
        Store16(&pRec->y, ReadU16(a, "y"));
        Store16(&pRec->width, ReadU16(a, "width"));
        Store16(&pRec->height, ReadU16(a, "height"));
    }
    if (pSize) *pSize = sizeof *pRec;
    return true;
}

bool Build_SendXml_SetVideoEncCut(const TIpcVideoEncCutSet* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    const TIpcVideoEncCut& r = pRec->tInfo;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "enccutinfo");
    if (!e) return false;
    WriteFields(doc, e, &r.head, Fields(kHead));
    TXmlNode* list = doc.AddElement(e, "regioncoordinateslist");
    doc.AddAttr(list, "max", "1");
    doc.AddAttr(list, "size", "1");
    if (r.head.enabled == 1) {
        TXmlNode* a = doc.AddElement(list, "area");
        AddNode_U32(LoadNum(&r.x, 2), doc, a, "x");
        AddNode_U32(LoadNum(&r.y, 2), doc, a, "y");
        AddNode_U32(LoadNum(&r.width, 2), doc, a, "width");
        AddNode_U32(LoadNum(&r.height, 2), doc, a, "height");
    }
    return FinishRequest(doc, ChnPath("//vxsapi//video//%u//enccut", pRec->channel).c_str(), pBlock, cap);
}

bool Build_SendXml_OsdData(char* pBlock, size_t cap, const std::string& auc, uint8_t chn) {
    return BuildAucBody(auc, ChnPath("//vxsapi//video//%u//osd//data", chn).c_str(), pBlock, cap);
}

bool Analvze_GetOsdCap(const char* szReply, TIpcOsdCap* pRec, uint32_t* pSize) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "osdinfo", pRec);
    if (!e) return false;
    const TXmlNode* comm = CCamXml::Child(e, "commparam");
    const TXmlNode* font = CCamXml::Child(comm, "font");
    Analvze_XmlStrAttribute(CCamXml::Child(comm, "time"), "format", pRec->timeformat, sizeof pRec->timeformat);
    Analvze_XmlStrAttribute(font, "name", pRec->fontname, sizeof pRec->fontname);
    Analvze_XmlStrAttribute(font, "color", pRec->fontcolor, sizeof pRec->fontcolor);
    Analvze_XmlStrAttribute(font, "bkcolor", pRec->fontbkcolor, sizeof pRec->fontbkcolor);
    std::string caps;
    for (const TXmlNode* c = CCamXml::Child(CCamXml::Child(e, "osdcaps"), "cap"); c; c = c->next_sibling()) {
        std::string t = CCamXml::Text(c).substr(0, 15);
        for (char& ch : t) ch = char(tolower(static_cast<unsigned char>(ch)));
        if (t == "true") caps += AttrAt(c, 0).substr(0, 15) + " ";
    }
    snprintf(pRec->caps, sizeof pRec->caps, "%s", caps.c_str());
    if (pSize) *pSize = sizeof *pRec;
    return true;
}

bool Analvze_GetOsd(const char* szReply, TIpcOsd* pRec, uint32_t* pSize, char* szTag, size_t tagCap,
                    uint32_t* pTagLen) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "osdinfo", pRec);
    if (!e) return false;
    const TXmlNode* comm = CCamXml::Child(e, "commparam");
    const TField top[] = {CAMSDK_FIELD(TIpcOsd, isuploadosdpic, "isuploadosdpic", Bool),
                          CAMSDK_FIELD(TIpcOsd, resolutionwidth, "resolutionwidth", Num),
                          CAMSDK_FIELD(TIpcOsd, resolutionheight, "resolutionheight", Num)};
    const TField time[] = {CAMSDK_FIELD(TIpcOsd, timeformat, "format", Str),
                           CAMSDK_FIELD(TIpcOsd, singlerow, "singlerow", Bool)};
    const TField font[] = {CAMSDK_FIELD(TIpcOsd, fontname, "name", Str), CAMSDK_FIELD(TIpcOsd, fontcolor, "color", Str),
                           CAMSDK_FIELD(TIpcOsd, fontbkcolor, "bkcolor", Str),
                           CAMSDK_FIELD(TIpcOsd, transparent, "transparent", Bool),
                           CAMSDK_FIELD(TIpcOsd, edge, "edge", Bool)};
    const TField gauge[] = {CAMSDK_FIELD(TIpcOsd, top, "top", Num), CAMSDK_FIELD(TIpcOsd, left, "left", Num),
                            CAMSDK_FIELD(TIpcOsd, right, "right", Num), CAMSDK_FIELD(TIpcOsd, bottom, "bottom", Num)};
    ReadFields(comm, pRec, Fields(top));
    ReadFields(CCamXml::Child(comm, "time"), pRec, Fields(time));
    ReadFields(CCamXml::Child(comm, "font"), pRec, Fields(font));
    ReadFields(CCamXml::Child(comm, "gauge"), pRec, Fields(gauge));
    const char* const tags[] = {"name"};
    TagsInto(CCamXml::Child(comm, "font"), tags, 1, szTag, tagCap, pTagLen, false);
    if (pSize) *pSize = sizeof *pRec;
    return true;
}

bool Build_SendXml_SetOsd(const TIpcOsdSet* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "osdinfo");
    if (!e) return false;
    TXmlNode* comm = doc.AddElement(e, "commparam");
    TXmlNode* time = doc.AddElement(comm, "time");
    AddNode_Bool(doc, "singlerow", time, pRec->singlerow);
    AddNode_Str(FieldText(pRec->timeformat, sizeof pRec->timeformat).c_str(), doc, time, "format");
    TXmlNode* font = doc.AddElement(comm, "font");
    AddNode_Str(FieldText(pRec->fontname, 17).c_str(), doc, font, "name");
    AddNode_Str(FieldText(pRec->fontcolor, 17).c_str(), doc, font, "color");
    AddNode_Str(FieldText(pRec->fontbkcolor, 17).c_str(), doc, font, "bkcolor");
    AddNode_Bool(doc, "transparent", font, pRec->transparent);
    AddNode_Bool(doc, "edge", font, pRec->edge);
    TXmlNode* gauge = doc.AddElement(comm, "gauge");
    AddNode_U32(pRec->top, doc, gauge, "top");
    AddNode_U32(pRec->left, doc, gauge, "left");
    AddNode_U32(pRec->right, doc, gauge, "right");
    AddNode_U32(pRec->bottom, doc, gauge, "bottom");
    return FinishRequest(doc, ChnPath("//vxsapi//video//%u//osd//data", pRec->channel).c_str(), pBlock, cap);
}

bool Analvze_GetOsdList(const char* szReply, TIpcOsdList* pRec, uint32_t* pSize) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "osdinfo", pRec);
    if (!e) return false;
    const TField f[] = {CAMSDK_FIELD(TIpcOsdItem, visiable, "visiable", Bool),
                        CAMSDK_FIELD(TIpcOsdItem, sn, "sn", Num),
                        CAMSDK_FIELD(TIpcOsdItem, x, "x", Num),
                        CAMSDK_FIELD(TIpcOsdItem, y, "y", Num),
                        CAMSDK_FIELD(TIpcOsdItem, width, "width", Num),
                        CAMSDK_FIELD(TIpcOsdItem, height, "height", Num)};
    const TXmlNode* osd = CCamXml::Child(CCamXml::Child(e, "osdlist"), "osd");
    for (int i = 0; osd && i < 16; ++i, osd = osd->next_sibling()) {
        TIpcOsdItem& it = pRec->items[i];
        snprintf(it.type, sizeof it.type, "%s", AttrAt(osd, 0).c_str());
        ReadFields(osd, &it, Fields(f));
        snprintf(it.context, sizeof it.context, "%s", CCamXml::FirstChildText(CCamXml::Child(osd, "context")).c_str());
    }
    if (pSize) *pSize = sizeof *pRec;
    return true;
}

bool Build_SendXml_SetOsdList(const TIpcOsdListSet* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "osdinfo");
    if (!e) return false;
    doc.AddElement(e, "commparam");
    TXmlNode* list = doc.AddElement(e, "osdlist");
    doc.AddAttr(list, "size", std::to_string(pRec->count));
    for (int i = 0; i < pRec->count && i < 16; ++i) {
        const TIpcOsdItem& it = pRec->items[i];
        TXmlNode* osd = doc.AddElement(list, "osd", "information");
        doc.AddAttr(osd, "type", FieldText(it.type, sizeof it.type));
        AddNode_Bool(doc, "visiable", osd, it.visiable);
        AddNode_U32(LoadNum(&it.x, 2), doc, osd, "x");
        AddNode_U32(LoadNum(&it.y, 2), doc, osd, "y");
        AddNode_U32(LoadNum(&it.width, 2), doc, osd, "width");
        AddNode_U32(LoadNum(&it.height, 2), doc, osd, "height");
        AddNode_U32(it.sn, doc, osd, "sn");
        AddNode_U32(it.dynindex, doc, osd, "dynindex");
        doc.AddCdata(osd, "context", FieldText(it.context, sizeof it.context));
    }
    return FinishRequest(doc, ChnPath("//vxsapi//video//%u//osd//data", pRec->channel).c_str(), pBlock, cap);
}

bool Build_SendXml_GetOsdStateQuery(char* pBlock, size_t cap, const std::string& auc, uint8_t chn) {
    return BuildAucBody(auc, ChnPath("//vxsapi//video//%u//osd//upload//statequery", chn).c_str(), pBlock, cap);
}

bool Analvze_GetOsdStateQuery(const char* szReply, TIpcOsdUploadState* pRec, uint32_t* pSize, char* szTag,
                              size_t tagCap, uint32_t* pTagLen) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "uploadstateinfo", pRec);
    if (!e) return false;
    Analvze_XmlStr(e, "state", pRec->state, sizeof pRec->state);
    Analvze_XmlU8(e, &pRec->progress, "progress");
    const char* const tags[] = {"state"};
    TagsInto(e, tags, 1, szTag, tagCap, pTagLen, false);
    if (pSize) *pSize = sizeof *pRec;
    return true;
}

bool Build_SendXml_SetOsdPrepare(const TIpcOsdPrepare* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "prepareuploadinfo");
    if (!e) return false;
    AddNode_Str(FieldText(pRec->picid, sizeof pRec->picid).c_str(), doc, e, "picid");
    AddNode_Bool(doc, "isalarmin", e, pRec->isalarmin);
    AddNode_U32(pRec->sn, doc, e, "sn");
    AddNode_U32(LoadNum(&pRec->filelength, 2), doc, e, "filelength");
    AddNode_U32(LoadNum(&pRec->sendlenmax, 2), doc, e, "sendlenmax");
    return FinishRequest(doc, ChnPath("//vxsapi//video//%u//osd//upload//prepare", pRec->channel).c_str(), pBlock, cap);
}

bool Build_SendXml_SetOsdUploadFile(const TIpcOsdUploadFile* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    const char* data;
    memcpy(&data, &pRec->data, sizeof data);
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "uploadinfo");
    if (!e) return false;
    AddNode_U32(LoadNum(&pRec->startpos, 2), doc, e, "startpos");
    AddNode_U32(LoadNum(&pRec->datalen, 2), doc, e, "datalen");
    AddNode_Str(data ? data : "", doc, e, "data");
    return FinishRequest(doc, ChnPath("//vxsapi//video//%u//osd//upload//uploadfile", pRec->channel).c_str(), pBlock,
                         cap);
}

}  // namespace cgivideo
}  // namespace camsdk
