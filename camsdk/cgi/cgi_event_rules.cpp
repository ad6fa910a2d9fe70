// Line and area rules: warning lines, area detection, objects left or taken, people gathering.
#include <cstring>
#include <type_traits>

#include "camsdk/cgi/cgi_event_settings.h"
#include "camsdk/cgi/event_link.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/cgi/xml_rw.h"

namespace camsdk {
namespace cgievent {

namespace {

void ReadU32(const TXmlNode* e, const char* name, void* field) {
    uint32_t v = LoadNum(field, 4);
    Analvze_XmlU32(e, &v, name);
    StoreNum(field, 4, v);
}

void ReadIndex(const TXmlNode* e, void* field) {
    uint16_t v = uint16_t(LoadNum(field, 2));
    Analvze_XmlU16(e, &v, "index");
    StoreNum(field, 2, v);
}

void ReadMediaMode(const TXmlNode* e, uint8_t* flag, char* text, size_t width) {
    const TXmlNode* m = CCamXml::Child(e, "mediamode");
    const auto* second = m && m->first_attribute() ? m->first_attribute()->next_attribute() : nullptr;
    *flag = second && std::string(second->value(), second->value_size()) != "false" ? 1 : 0;
    Analvze_XmlStr(e, "mediamode", text, width);
}

void ReadRatioArea(const TXmlNode* e, TIpcPoint* p1, TIpcPoint* p2) {
    const TXmlNode* area = CCamXml::Child(e, "ratioarea");
    if (const TXmlNode* n = CCamXml::Child(area, "point1")) ReadPoint(n, p1);
    if (const TXmlNode* n = CCamXml::Child(area, "point2")) ReadPoint(n, p2);
}

void ReadPointList(const TXmlNode* e, void* count, TIpcPoint* points) {
    const TXmlNode* list = CCamXml::Child(e, "pointlist");
    if (!list) return;
    const uint32_t n = uint32_t(AttrNumberAt(list, 0));
    StoreNum(count, 4, n);
    const TXmlNode* pt = CCamXml::Child(list, "point");
    for (uint32_t i = 0; pt && i < n && i < 6; ++i, pt = pt->next_sibling()) ReadPoint(pt, &points[i]);
}

void WriteRatioArea(CCamXml& doc, TXmlNode* e, const TIpcPoint& p1, const TIpcPoint& p2) {
    TXmlNode* area = doc.AddElement(e, "ratioarea");
    WritePoint(doc, area, "point1", p1);
    WritePoint(doc, area, "point2", p2);
}

void WritePointList(CCamXml& doc, TXmlNode* e, const void* count, const TIpcPoint* points) {
    uint32_t n = LoadNum(count, 4);
    if (n > 6) n = 6;
    TXmlNode* list = doc.AddElement(e, "pointlist");
    doc.AddAttr(list, "size", std::to_string(n));
    for (uint32_t i = 0; i < n; ++i) WritePoint(doc, list, "point", points[i]);
}

void WriteNum(CCamXml& doc, TXmlNode* e, const char* name, const void* field, size_t size) {
    AddNode_U32(LoadNum(field, size), doc, e, name);
}

// One rule element of each kind.
void ReadRule(const TXmlNode* r, TIpcWarningLineRule* w, bool) {
    ReadIndex(r, &w->index);
    ReadU32(r, "level", &w->level);
    ReadU32(r, "ratio", &w->ratio);
    Analvze_XmlStr(r, "direction", w->direction, sizeof w->direction);
    ReadMediaMode(r, &w->mediamodeflag, w->mediamode, sizeof w->mediamode);
    ReadRatioArea(r, &w->ratiopoint1, &w->ratiopoint2);
    const char* names[] = {"pt1", "pt2", "pta", "ptb"};
    TIpcPoint* pts[] = {&w->pt1, &w->pt2, &w->pta, &w->ptb};
    for (int i = 0; i < 4; ++i)
        if (const TXmlNode* n = CCamXml::Child(r, names[i])) ReadPoint(n, pts[i]);
    ReadAlarmLink(r, &w->link, ELinkKind::Rule);
}

void ReadRule(const TXmlNode* r, TIpcAreaRule* a, bool threshold) {
    ReadIndex(r, &a->index);
    ReadU32(r, "level", &a->level);
    ReadU32(r, "ratio", &a->ratio);
    if (threshold) ReadU32(r, "threshold", &a->threshold);
    ReadMediaMode(r, &a->mediamodeflag, a->mediamode, sizeof a->mediamode);
    ReadRatioArea(r, &a->ratiopoint1, &a->ratiopoint2);
    ReadPointList(r, &a->pointcount, a->points);
    ReadAlarmLink(r, &a->link, ELinkKind::Rule);
}

void ReadRule(const TXmlNode* r, TIpcThingsArea* a, bool threshold) {
    ReadIndex(r, &a->index);
    ReadU32(r, "level", &a->level);
    ReadU32(r, "ratio", &a->ratio);
    if (threshold) ReadU32(r, "threshold", &a->threshold);
    ReadRatioArea(r, &a->ratiopoint1, &a->ratiopoint2);
    ReadPointList(r, &a->pointcount, a->points);
    ReadAlarmLink(r, &a->link, ELinkKind::Rule);
}

void ReadRule(const TXmlNode* r, TIpcAggregateArea* a, bool) {
    ReadIndex(r, &a->index);
    ReadU32(r, "ratio", &a->ratio);
    ReadPointList(r, &a->pointcount, a->points);
    ReadAlarmLink(r, &a->link, ELinkKind::Rule);
}

void WriteRule(CCamXml& doc, TXmlNode* r, const TIpcWarningLineRule& w) {
    WriteNum(doc, r, "index", &w.index, 2);
    WriteNum(doc, r, "level", &w.level, 4);
    AddNode_Str(FieldText(w.mediamode, sizeof w.mediamode).c_str(), doc, r, "mediamode ");
    WriteNum(doc, r, "ratio", &w.ratio, 4);
    WriteRatioArea(doc, r, w.ratiopoint1, w.ratiopoint2);
    AddNode_Str(FieldText(w.direction, sizeof w.direction).c_str(), doc, r, "direction ");
    WritePoint(doc, r, "pt1", w.pt1);
    WritePoint(doc, r, "pt2", w.pt2);
    WritePoint(doc, r, "pta", w.pta);
    WritePoint(doc, r, "ptb", w.ptb);
    WriteAlarmLink(doc, r, w.link, ELinkKind::Rule);
}

void WriteRule(CCamXml& doc, TXmlNode* r, const TIpcAreaRule& a) {
    WriteNum(doc, r, "index", &a.index, 2);
    WriteNum(doc, r, "level", &a.level, 4);
    if (LoadNum(&a.threshold, 4)) WriteNum(doc, r, "threshold", &a.threshold, 4);
    AddNode_Str(FieldText(a.mediamode, sizeof a.mediamode).c_str(), doc, r, "mediamode ");
    WriteNum(doc, r, "ratio", &a.ratio, 4);
    WriteRatioArea(doc, r, a.ratiopoint1, a.ratiopoint2);
    WritePointList(doc, r, &a.pointcount, a.points);
    WriteAlarmLink(doc, r, a.link, ELinkKind::Rule);
}

void WriteRule(CCamXml& doc, TXmlNode* r, const TIpcThingsArea& a) {
    WriteNum(doc, r, "index", &a.index, 2);
    WriteNum(doc, r, "level", &a.level, 4);
    if (LoadNum(&a.threshold, 4)) WriteNum(doc, r, "threshold", &a.threshold, 4);
    WriteNum(doc, r, "ratio", &a.ratio, 4);
    WriteRatioArea(doc, r, a.ratiopoint1, a.ratiopoint2);
    WritePointList(doc, r, &a.pointcount, a.points);
    WriteAlarmLink(doc, r, a.link, ELinkKind::Rule);
}

void WriteRule(CCamXml& doc, TXmlNode* r, const TIpcAggregateArea& a) {
    WriteNum(doc, r, "index", &a.index, 2);
    WriteNum(doc, r, "ratio", &a.ratio, 4);
    WritePointList(doc, r, &a.pointcount, a.points);
    WriteAlarmLink(doc, r, a.link, ELinkKind::Rule);
}

// A range field from the n-th attribute of "cap"/name.
struct TRange {
    const char* name;
    int pos;
    size_t offset;
};

template <typename Rec, typename Rule, size_t N>
bool ReadRules(const char* szReply, const char* element, const char* listName, const char* ruleName, Rec* rec,
               uint32_t recLen, const TRange (&ranges)[N], Rule (Rec::*rules)[4], bool threshold(const Rec&)) {
    if (!rec) return false;
    memset(rec, 0, recLen < sizeof(Rec) ? recLen : sizeof(Rec));
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, element);
    if (!e) return false;
    Analvze_XmlBool(e, &rec->enabled, "enabled");
    ReadU32(e, "vgawidth", &rec->vgawidth);
    ReadU32(e, "vgaheight", &rec->vgaheight);
    const TXmlNode* cap = CCamXml::Child(e, "cap");
    for (const TRange& r : ranges)
        StoreNum(reinterpret_cast<char*>(rec) + r.offset, 4,
                 uint32_t(AttrNumberAt(CCamXml::Child(cap, r.name), r.pos)));
    const TXmlNode* list = CCamXml::Child(e, listName);
    const uint32_t select = uint32_t(AttrNumberAt(list, 1));
    StoreNum(&rec->select, 4, select);
    const TXmlNode* rule = CCamXml::Child(list, ruleName);
    for (uint32_t i = 0; rule && i < select && i < 4; ++i, rule = rule->next_sibling())
        ReadRule(rule, &(rec->*rules)[i], threshold(*rec));
    return true;
}

template <typename Rec, typename Rule>
bool WriteRules(const Rec* rec, const char* element, const char* listName, const char* ruleName, Rule (Rec::*rules)[4],
                const std::string& pathBase, bool indexInPath, const std::string& auc, char* pBlock, size_t cap) {
    if (!rec) return false;
    const uint32_t select = LoadNum(&rec->select, 4);
    if (select < 1 || select > 4) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, element);
    if (!e) return false;
    AddNode_Bool(doc, "enabled", e, rec->enabled);
    WriteNum(doc, e, "vgawidth", &rec->vgawidth, 4);
    WriteNum(doc, e, "vgaheight", &rec->vgaheight, 4);
    TXmlNode* list = doc.AddElement(e, listName);
    doc.AddAttr(list, "max", "4");
    doc.AddAttr(list, "select", std::to_string(select));
    const Rule& rule = (rec->*rules)[select - 1];
    WriteRule(doc, doc.AddElement(list, ruleName), rule);
    const std::string path = indexInPath ? pathBase + "//" + std::to_string(LoadNum(&rule.index, 2)) : pathBase;
    return FinishRequest(doc, path.c_str(), pBlock, cap);
}

const TRange kLineRanges[] = {{"level", 1, offsetof(TIpcWarningLine, levelrange2)},
                              {"level", 0, offsetof(TIpcWarningLine, levelrange1)},
                              {"ratio", 1, offsetof(TIpcWarningLine, ratiorange2)},
                              {"ratio", 0, offsetof(TIpcWarningLine, ratiorange1)}};
const TRange kAreaRanges[] = {{"level", 1, offsetof(TIpcAreaDetect, levelrange2)},
                              {"level", 0, offsetof(TIpcAreaDetect, levelrange1)},
                              {"ratio", 1, offsetof(TIpcAreaDetect, ratiorange2)},
                              {"ratio", 0, offsetof(TIpcAreaDetect, ratiorange1)},
                              {"threshold", 1, offsetof(TIpcAreaDetect, thresholdrange2)},
                              {"threshold", 0, offsetof(TIpcAreaDetect, thresholdrange1)}};
const TRange kThingsRanges[] = {{"level", 1, offsetof(TIpcThingsEvt, levelrange2)},
                                {"level", 0, offsetof(TIpcThingsEvt, levelrange1)},
                                {"ratio", 2, offsetof(TIpcThingsEvt, ratiorange3)},
                                {"ratio", 1, offsetof(TIpcThingsEvt, ratiorange2)},
                                {"threshold", 2, offsetof(TIpcThingsEvt, thresholdrange3)},
                                {"threshold", 1, offsetof(TIpcThingsEvt, thresholdrange2)}};
const TRange kAggregateRanges[] = {{"ratio", 1, offsetof(TIpcPersonAggregate, ratiorange2)},
                                   {"ratio", 2, offsetof(TIpcPersonAggregate, ratiorange3)}};

bool NoThreshold(const TIpcWarningLine&) { return false; }
bool AreaThreshold(const TIpcAreaDetect& r) {
    return LoadNum(&r.thresholdrange1, 4) != 0 && LoadNum(&r.thresholdrange2, 4) != 0;
}
bool ThingsThreshold(const TIpcThingsEvt& r) {
    return LoadNum(&r.thresholdrange2, 4) != 0 && LoadNum(&r.thresholdrange3, 4) != 0;
}
bool NoAggregateThreshold(const TIpcPersonAggregate&) { return false; }

}  // namespace

bool Analvze_GetWarningLine(const char* szReply, TIpcWarningLine* pRec, uint32_t recLen) {
    return ReadRules(szReply, "warninglineinfo", "linelist", "line", pRec, recLen, kLineRanges, &TIpcWarningLine::line,
                     NoThreshold);
}

bool Build_SendXml_SetWarningLine(const TIpcWarningLine* pRec, const std::string& auc, char* pBlock, size_t cap) {
    return WriteRules(pRec, "warninglineinfo", "linelist", "line", &TIpcWarningLine::line,
                      "//vxsapi//event//1//warningline", false, auc, pBlock, cap);
}

bool Analvze_AreaDetect(const char* szReply, TIpcAreaDetect* pRec, uint32_t recLen) {
    return ReadRules(szReply, "areadetectinfo", "areas", "area", pRec, recLen, kAreaRanges, &TIpcAreaDetect::area,
                     AreaThreshold);
}

bool Build_SendXml_AreaDetect(const TIpcAreaDetect* pRec, const std::string& auc, char* pBlock, size_t cap, int kind) {
    static const char* const kPaths[] = {"areadetectenter", "areadetect", "areadetectout"};
    if (kind < 0 || kind > 2) return false;
    return WriteRules(pRec, "areadetectinfo", "areas", "area", &TIpcAreaDetect::area,
                      std::string("//vxsapi//event//1//") + kPaths[kind], true, auc, pBlock, cap);
}

bool Analvze_ThingsEvt(const char* szReply, TIpcThingsEvt* pRec, uint32_t recLen) {
    return ReadRules(szReply, "thingsevtinfo", "areas", "area", pRec, recLen, kThingsRanges, &TIpcThingsEvt::area,
                     ThingsThreshold);
}

bool Build_SendXml_ThingsEvt(const TIpcThingsEvt* pRec, const std::string& auc, char* pBlock, size_t cap, int kind) {
    static const char* const kPaths[] = {"leaveover", "take"};
    if (kind < 0 || kind > 1) return false;
    return WriteRules(pRec, "thingsevtinfo", "areas", "area", &TIpcThingsEvt::area,
                      std::string("//vxsapi//event//1//thingsevt//") + kPaths[kind], true, auc, pBlock, cap);
}

bool Analvze_GetPersonAggregate(const char* szReply, TIpcPersonAggregate* pRec, uint32_t recLen) {
    return ReadRules(szReply, "personevtinfo", "areas", "area", pRec, recLen, kAggregateRanges,
                     &TIpcPersonAggregate::area, NoAggregateThreshold);
}

bool Build_SendXml_SetPersonAggregate(const TIpcPersonAggregate* pRec, const std::string& auc, char* pBlock,
                                      size_t cap) {
    return WriteRules(pRec, "personevtinfo", "areas", "area", &TIpcPersonAggregate::area,
                      "//vxsapi//event//1//personevt//aggregate", true, auc, pBlock, cap);
}

}  // namespace cgievent
}  // namespace camsdk
