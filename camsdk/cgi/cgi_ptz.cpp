#include "camsdk/cgi/cgi_ptz.h"

#include <cctype>
#include <cstring>

#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/cgi/xml_rw.h"

namespace camsdk {
namespace cgiptz {

namespace {

const char kPtzPath[] = "//vxsapi//video//ptz";

bool In(const std::string& s, std::initializer_list<const char*> list) {
    for (const char* w : list)
        if (s == w) return true;
    return false;
}

// A command: "ptzparam" with "ptzevent" first; `fill` adds the parameters.
template <typename Fill>
bool Command(const std::string& event, const std::string& auc, char* pBlock, size_t cap, Fill fill,
             const char* path = kPtzPath) {
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "ptzparam");
    if (!e) return false;
    AddNode_Str(event.c_str(), doc, e, "ptzevent");
    fill(doc, e);
    return FinishRequest(doc, path, pBlock, cap);
}

#define EVENT(r) FieldText((r)->ptzevent, sizeof(r)->ptzevent)

std::string PtzPath(const std::string& seg) { return std::string(kPtzPath) + seg; }

}  // namespace

bool Build_SendXml_PtzMove(const TIpcPtzMove* pRec, const std::string& auc, char* pBlock, size_t cap) {
    if (!pRec) return false;
    const std::string ev = EVENT(pRec);
    const uint32_t speed = LoadNum(&pRec->speed, 2);
    return Command(ev, auc, pBlock, cap, [&](CCamXml& doc, TXmlNode* e) {
        if (In(ev, {"moveup", "movedown", "moveleft", "moveright", "move_rightup", "move_rightdown", "move_leftup",
                    "move_leftdown"})) {
            AddNode_U32(speed, doc, e, "panspeed");
            AddNode_U32(speed, doc, e, "tilspeed");
        }
        if (In(ev, {"zoomtele", "zoomwide", "zoomstop", "focusnear", "focusfar", "focusstop"}))
            AddNode_U32(speed, doc, e, "ispspeed");
    });
}

bool Build_SendXml_PtzZoneZoom(const TIpcPtzZoneZoom* pRec, const std::string& auc, char* pBlock, size_t cap) {
    if (!pRec) return false;
    return Command(EVENT(pRec), auc, pBlock, cap, [&](CCamXml& doc, TXmlNode* e) {
        const TField f[] = {CAMSDK_FIELD(TIpcPtzZoneZoom, zoomwidth, "zoomwidth", Num),
                            CAMSDK_FIELD(TIpcPtzZoneZoom, zoomheight, "zoomheight", Num),
                            CAMSDK_FIELD(TIpcPtzZoneZoom, x, "x", Num), CAMSDK_FIELD(TIpcPtzZoneZoom, y, "y", Num)};
        WriteFields(doc, e, pRec, Fields(f));
    });
}

bool Build_SendXml_PtzGotoPoint(const TIpcPtzGotoPoint* pRec, const std::string& auc, char* pBlock, size_t cap) {
    if (!pRec) return false;
    return Command(EVENT(pRec), auc, pBlock, cap, [&](CCamXml& doc, TXmlNode* e) {
        AddNode_U32(pRec->x, doc, e, "x");
        AddNode_U32(pRec->y, doc, e, "y");
    });
}

bool Build_SendXml_SetPtzWiper(const uint8_t* pFlag, const std::string& auc, char* pBlock, size_t cap) {
    if (!pFlag) return false;
    return Command("wiper_set", auc, pBlock, cap,
                   [&](CCamXml& doc, TXmlNode* e) { AddNode_Str(*pFlag ? "open" : "close", doc, e, "mode"); });
}

bool Build_SendXml_SetPtzRefactory(const char* szEvent, const std::string& auc, char* pBlock, size_t cap) {
    if (!szEvent) return false;
    return Command(szEvent, auc, pBlock, cap, [](CCamXml&, TXmlNode*) {});
}

bool Build_SendXml_SetPtzPreset(const TIpcPtzPreset* pRec, const std::string& auc, char* pBlock, size_t cap) {
    if (!pRec) return false;
    const std::string ev = EVENT(pRec);
    return Command(ev, auc, pBlock, cap, [&](CCamXml& doc, TXmlNode* e) {
        AddNode_U32(LoadNum(&pRec->presetsn, 2), doc, e, "preset");
        if (ev == "preset_set") AddNode_Str(FieldText(pRec->name, sizeof pRec->name).c_str(), doc, e, "name");
    });
}

bool Build_SendXml_SetPtzLimit(const TIpcPtzLimit* pRec, const std::string& auc, char* pBlock, size_t cap) {
    if (!pRec) return false;
    const std::string ev = EVENT(pRec);
    return Command(ev, auc, pBlock, cap, [&](CCamXml& doc, TXmlNode* e) {
        if (ev == "manuallimitswitch_set")
            AddNode_Str(pRec->keylimit == 1 ? "open" : "close", doc, e, "mode");
        else if (ev == "scanlimitswitch_set")
            AddNode_Str(pRec->scanlimit == 1 ? "open" : "close", doc, e, "mode");
    });
}

bool Build_SendXml_SetPtzPathCruiseEvent(const TIpcPtzCruiseCmd* pRec, const std::string& auc, char* pBlock,
                                         size_t cap) {
    if (!pRec) return false;
    return Command(EVENT(pRec), auc, pBlock, cap, [&](CCamXml& doc, TXmlNode* e) {
        AddNode_U32(LoadNum(&pRec->cruisepath, 2), doc, e, "cruisepath");
    });
}

bool Build_SendXml_SetPtzCoorDinateEvt(const TIpcPtzCoordinate* pRec, const std::string& auc, char* pBlock,
                                       size_t cap) {
    if (!pRec) return false;
    const std::string ev = EVENT(pRec);
    const std::string mutiple = std::to_string(pRec->mutiple);
    return Command(ev, auc, pBlock, cap, [&](CCamXml& doc, TXmlNode* e) {
        auto axis = [&](const char* name, const void* v) {
            TXmlNode* n = AddNode_Int(int32_t(LoadNum(v, 4)), doc, e, name);
            doc.AddAttr(n, "mutiple", mutiple);
        };
        if (ev == "panposion_set" || ev == "ptposion_set") axis("x", &pRec->x);
        if (ev == "tiltposion_set" || ev == "ptposion_set") axis("y", &pRec->y);
    });
}

bool Build_SendXml_SetPtzRatio(const TIpcPtzZoomRatio* pRec, const std::string& auc, char* pBlock, size_t cap) {
    if (!pRec) return false;
    return Command(EVENT(pRec), auc, pBlock, cap, [&](CCamXml& doc, TXmlNode* e) {
        AddNode_Int(int32_t(LoadNum(&pRec->zoomratio, 4)), doc, e, "zoomratio");
    });
}

bool Build_SendXml_SetPtzPatternEvt(const TIpcPtzPatternCmd* pRec, const std::string& auc, char* pBlock, size_t cap) {
    if (!pRec) return false;
    const std::string ev = EVENT(pRec);
    const bool stare = ev == "syncscan_rec" || ev == "syncscan_stoprec";
    if (!stare && !In(ev, {"syncscan_delete", "syncscan_preview", "syncscan_stoppreview"})) return false;
    const std::string path = stare ? PtzPath("//patterns//stare") : std::string(kPtzPath);
    return Command(
        ev, auc, pBlock, cap, [&](CCamXml& doc, TXmlNode* e) { AddNode_U32(pRec->scanpath, doc, e, "scanpath"); },
        path.c_str());
}

namespace {

#define F(Rec, m, name, kind) CAMSDK_FIELD(Rec, m, name, kind)
const TField kBase[] = {F(TIpcPtzBase, ptzversion, "ptzversion", Str), F(TIpcPtzBase, scanrate, "scanrate", Num),
                        F(TIpcPtzBase, enabledepth, "enabledepth", Bool)};
const TField kMaintain[] = {
    F(TIpcPtzMaintain, outagememery, "outagememery", Str), F(TIpcPtzMaintain, outagetime, "outagetime", Num),
    F(TIpcPtzMaintain, preset, "preset", Num), F(TIpcPtzMaintain, enableoutage, "enableoutage", Bool)};
const TField kWatchOn[] = {F(TIpcPtzWatchOn, mode, "mode", Str),
                           F(TIpcPtzWatchOn, waittime, "waittime", Num),
                           F(TIpcPtzWatchOn, preset, "preset", Num),
                           F(TIpcPtzWatchOn, syncscan, "syncscan", Num),
                           F(TIpcPtzWatchOn, pathcruise, "pathcruise", Num),
                           F(TIpcPtzWatchOn, enable, "enable", Bool)};
const TField kSlot[] = {F(TIpcPtzTimeSlot, enable, "enable", Bool),   F(TIpcPtzTimeSlot, starttime, "starttime", Str),
                        F(TIpcPtzTimeSlot, endtime, "endtime", Str),  F(TIpcPtzTimeSlot, mode, "mode", Str),
                        F(TIpcPtzTimeSlot, preset, "preset", Num),    F(TIpcPtzTimeSlot, pathcruise, "pathcruise", Num),
                        F(TIpcPtzTimeSlot, syncscan, "syncscan", Num)};
#undef F

bool WriteFlat(const char* element, const char* seg, const void* rec, TFieldList f, const std::string& auc,
               char* pBlock, size_t cap) {
    if (!rec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, element);
    if (!e) return false;
    WriteFields(doc, e, rec, f);
    return FinishRequest(doc, PtzPath(seg).c_str(), pBlock, cap);
}

}  // namespace

bool Analvze_GetPtzBase(const char* szReply, TIpcPtzBase* pRec) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "ptzbaseinfo", pRec, sizeof *pRec);
    if (e) ReadFields(e, pRec, Fields(kBase));
    return e != nullptr;
}

bool Build_SendXml_SetPtzBase(const TIpcPtzBase* pRec, const std::string& auc, char* pBlock, size_t cap) {
    return WriteFlat("ptzbaseinfo", "//base", pRec, Fields(kBase), auc, pBlock, cap);
}

bool Analvze_GetPtzMainTain(const char* szReply, TIpcPtzMaintain* pRec) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "ptzweihuinfo", pRec, sizeof *pRec);
    if (e) ReadFields(e, pRec, Fields(kMaintain));
    return e != nullptr;
}

bool Build_SendXml_SetPtzMainTain(const TIpcPtzMaintain* pRec, const std::string& auc, char* pBlock, size_t cap) {
    return WriteFlat("ptzweihuinfo", "//maintain", pRec, Fields(kMaintain), auc, pBlock, cap);
}

bool Analvze_GetPtzWatchOn(const char* szReply, TIpcPtzWatchOn* pRec, char* szTag, size_t tagCap, uint32_t* pTagLen) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "watchoninfo", pRec, sizeof *pRec);
    if (!e) return false;
    ReadFields(e, pRec, Fields(kWatchOn));
    const char* const tags[] = {"mode"};
    TagsInto(e, tags, 1, szTag, tagCap, pTagLen, false);
    return true;
}

bool Build_SendXml_SetPtzWatchOn(const TIpcPtzWatchOn* pRec, const std::string& auc, char* pBlock, size_t cap) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "watchoninfo");
    if (!e) return false;
    AddNode_Bool(doc, "enable", e, pRec->enable);
    const std::string mode = FieldText(pRec->mode, sizeof pRec->mode);
    const bool scan = In(mode, {"hscan", "vscan", "framescan", "randscan", "fullviewscan"});
    const bool known = scan || In(mode, {"preset", "pathcruise", "syncscan"});
    if (known) AddNode_Str(mode.c_str(), doc, e, "mode");
    if (known && mode != "syncscan") AddNode_U32(LoadNum(&pRec->waittime, 4), doc, e, "waittime");
    if (mode == "preset") AddNode_U32(LoadNum(&pRec->preset, 2), doc, e, "preset");
    if (mode == "syncscan") AddNode_U32(pRec->syncscan, doc, e, "syncscan");
    if (mode == "pathcruise" || mode == "syncscan") AddNode_U32(pRec->pathcruise, doc, e, "pathcruise");
    return FinishRequest(doc, PtzPath("//watchon").c_str(), pBlock, cap);
}

bool Build_SendXml_GetPtzPreset(uint32_t num, char* pBlock, size_t cap) {
    return cginormal::Build_HttpHeader(PtzPath("//preset//" + std::to_string(num & 0xFF)).c_str(), pBlock, cap, "GET",
                                       0);
}

bool Analvze_GetPtzPreset(const char* szReply, TIpcPtzPreset* pRec) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "presetinfo", pRec, sizeof *pRec);
    if (!e) return false;
    const TXmlNode* info = CCamXml::Child(CCamXml::Child(e, "presetlist"), "info");
    const TField f[] = {CAMSDK_FIELD(TIpcPtzPreset, presetsn, "presetsn", Num),
                        CAMSDK_FIELD(TIpcPtzPreset, enable, "enable", Bool),
                        CAMSDK_FIELD(TIpcPtzPreset, name, "name", Str)};
    if (info) ReadFields(info, pRec, Fields(f));
    return true;
}

bool Analvze_GetPtzLimit(const char* szReply, TIpcPtzLimit* pRec, uint32_t recLen) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "ptzlimitinfo", pRec, recLen);
    if (!e) return false;
    Analvze_XmlBool(e, &pRec->keylimit, "keylimit");
    Analvze_XmlBool(e, &pRec->scanlimit, "scanlimit");
    return true;
}

bool Build_SendXml_GetPtzPathCruise(uint32_t num, char* pBlock, size_t cap) {
    return cginormal::Build_HttpHeader(PtzPath("//pathcruise//" + std::to_string(num & 0xFF)).c_str(), pBlock, cap,
                                       "GET", 0);
}

bool Analvze_GetPtzPathCruise(const char* szReply, uint32_t num, TIpcPtzCruisePoint* pPoints, uint32_t* pCount) {
    if (!pPoints) return false;
    memset(pPoints, 0, sizeof(TIpcPtzCruisePoint) * 32);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "pathcruiseinfo");
    if (!e) return false;
    const TXmlNode* p = CCamXml::Child(CCamXml::Child(CCamXml::Child(e, "cruiselist"), "cruisepath"), "preset");
    uint32_t n = 0;
    const TField f[] = {CAMSDK_FIELD(TIpcPtzCruisePoint, staytime, "staytime", Num),
                        CAMSDK_FIELD(TIpcPtzCruisePoint, enable, "enable", Bool),
                        CAMSDK_FIELD(TIpcPtzCruisePoint, name, "name", Str)};
    for (; p && n < 32; ++n, p = p->next_sibling()) {
        StoreNum(&pPoints[n].cruisenum, 4, num);
        ReadFields(p, &pPoints[n], Fields(f));
    }
    if (pCount) *pCount = n;
    return true;
}

bool Build_SendXml_SetPtzPathCruise(uint32_t num, const TIpcPtzCruisePoint* pPoints, uint32_t count,
                                    const std::string& auc, char* pBlock, size_t cap) {
    if (!pPoints) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "pathcruiseinfo");
    if (!e) return false;
    TXmlNode* list = doc.AddElement(e, "cruiselist");
    doc.AddAttr(list, "size", "1");
    TXmlNode* path = doc.AddElement(list, "cruisepath");
    doc.AddAttr(path, "index", std::to_string(num & 0xFF));
    for (uint32_t k = 0; k < count; ++k) {
        TXmlNode* p = doc.AddElement(path, "preset");
        doc.AddAttr(p, "index", std::to_string(k + 1));
        AddNode_U32(LoadNum(&pPoints[k].staytime, 2), doc, p, "staytime");
    }
    return FinishRequest(doc, PtzPath("//pathcruise").c_str(), pBlock, cap);
}

bool Analvze_GetTimeTask(const char* szReply, TIpcPtzTimeTask* pRec, TIpcPtzTimeSlot* pSlots, uint32_t slotCount,
                         char* szTag, size_t tagCap, uint32_t* pTagLen) {
    if (!pRec) return false;
    memset(pRec, 0, sizeof *pRec);
    if (pSlots) memset(pSlots, 0, sizeof(TIpcPtzTimeSlot) * slotCount);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "timetaskinfo");
    if (!e) return false;
    Analvze_XmlBool(e, &pRec->enable, "enable");
    uint32_t wait = 0;
    Analvze_XmlU32(e, &wait, "waittime");
    StoreNum(&pRec->waittime, 4, wait);
    const uint32_t perDay = slotCount / 7;
    const TXmlNode* lastTime = nullptr;
    const TXmlNode* week = CCamXml::Child(CCamXml::Child(e, "timeList"), "week");
    for (uint32_t d = 0; week && pSlots && d < 7; ++d, week = week->next_sibling()) {
        const TXmlNode* t = CCamXml::Child(week, "time");
        for (uint32_t j = 0; t && j < perDay; ++j, t = t->next_sibling()) {
            TIpcPtzTimeSlot& s = pSlots[d * perDay + j];
            s.day = uint8_t(AttrNumberAt(week, 0));
            s.slot = uint8_t(AttrNumberAt(t, 0));
            ReadFields(t, &s, Fields(kSlot));
            s.zero = 0;
            lastTime = t;
        }
    }
    const char* const tags[] = {"mode"};
    if (lastTime) TagsInto(lastTime, tags, 1, szTag, tagCap, pTagLen, false);
    return true;
}

bool Build_SendXml_SetTimeTask(const TIpcPtzTimeTask* pRec, const TIpcPtzTimeSlot* pSlots, uint32_t slotCount,
                               const std::string& auc, char* pBlock, size_t cap) {
    if (!pRec || !pSlots) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "timetaskinfo");
    if (!e) return false;
    AddNode_Bool(doc, "enable", e, pRec->enable);
    AddNode_U32(LoadNum(&pRec->waittime, 4), doc, e, "waittime");
    TXmlNode* list = doc.AddElement(e, "timeList");
    const uint32_t perDay = slotCount / 7;
    for (uint32_t d = 1; d <= 7; ++d) {
        TXmlNode* week = doc.AddElement(list, "week");
        doc.AddAttr(week, "index", std::to_string(d));
        for (uint32_t j = 1; j <= perDay; ++j) {
            const TIpcPtzTimeSlot& s = pSlots[(d - 1) * perDay + j - 1];
            TXmlNode* t = doc.AddElement(week, "time");
            doc.AddAttr(t, "index", std::to_string(j));
            for (size_t k = 0; k < 4; ++k) WriteField(doc, t, &s, kSlot[k]);
            const std::string mode = FieldText(s.mode, sizeof s.mode);
            if (mode == "preset")
                AddNode_U32(LoadNum(&s.preset, 2), doc, t, "preset");
            else if (mode == "pathcruise")
                AddNode_U32(s.pathcruise, doc, t, "pathcruise");
            else if (mode == "syncscan")
                AddNode_U32(s.syncscan, doc, t, "syncscan");
        }
    }
    return FinishRequest(doc, PtzPath("//timetask").c_str(), pBlock, cap);
}

bool Analvze_GetPtzCoorDinate(const char* szReply, TIpcPtzCoordinate* pRec, uint32_t recLen, char* szTag, size_t tagCap,
                              uint32_t* pTagLen) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "ptzcoordinateinfo", pRec, recLen);
    if (!e) return false;
    uint32_t v = 0;
    if (Analvze_XmlU32(e, &v, "x")) StoreNum(&pRec->x, 4, v);
    if (Analvze_XmlU32(e, &v, "y")) StoreNum(&pRec->y, 4, v);
    pRec->mutiple = uint8_t(AttrNumberAt(CCamXml::Child(e, "x"), 2));
    const char* const tags[] = {"x", "y"};
    TagsInto(e, tags, 2, szTag, tagCap, pTagLen, false);
    return true;
}

bool Analvze_GetPtzRatio(const char* szReply, TIpcPtzZoomRatio* pRec, uint32_t recLen) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "ptzzoomratioinfo", pRec, recLen);
    if (!e) return false;
    uint32_t v = 0;
    if (Analvze_XmlU32(e, &v, "zoomratio")) StoreNum(&pRec->zoomratio, 4, v);
    const TXmlNode* r = CCamXml::Child(e, "zoomratio");
    StoreNum(&pRec->range1, 4, uint32_t(AttrNumberAt(r, 0)));
    StoreNum(&pRec->range2, 4, uint32_t(AttrNumberAt(r, 1)));
    return true;
}

bool Analvze_GetPtzPatternsInfo(const char* szReply, TIpcPtzPatterns* pRec, uint32_t* pCount) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "patternsinfo", pRec, sizeof *pRec);
    if (!e) return false;
    Analvze_XmlStr(e, "state", pRec->state, sizeof pRec->state);
    uint16_t idx = 0;
    Analvze_XmlU16(e, &idx, "scanindex");
    StoreNum(&pRec->scanindex, 2, idx);
    const TXmlNode* list = CCamXml::Child(e, "patternslist");
    const uint32_t count = uint32_t(AttrNumberAt(list, 0));
    if (pCount) *pCount = count;
    const TXmlNode* p = CCamXml::Child(list, "pattern");
    for (uint32_t i = 0; p && i < count && i < 4; ++i, p = p->next_sibling()) {
        std::string t = CCamXml::Text(p);
        for (char& c : t) c = char(tolower(static_cast<unsigned char>(c)));
        pRec->pattern[i] = t == "true" ? 1 : 0;
    }
    return true;
}

bool Analvze_GetPtzHVangle(const char* szReply, TIpcPtzViewAngle* pRec) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "ptzzoomangle", pRec, sizeof *pRec);
    if (!e) return false;
    uint32_t v = 0;
    if (Analvze_XmlU32(e, &v, "x")) StoreNum(&pRec->x, 4, v);
    if (Analvze_XmlU32(e, &v, "y")) StoreNum(&pRec->y, 4, v);
    const TXmlNode* x = CCamXml::Child(e, "x");
    const TXmlNode* y = CCamXml::Child(e, "y");
    StoreNum(&pRec->xrange1, 4, uint32_t(AttrNumberAt(x, 0)));
    StoreNum(&pRec->xrange2, 4, uint32_t(AttrNumberAt(x, 1)));
    StoreNum(&pRec->yrange1, 4, uint32_t(AttrNumberAt(y, 0)));
    StoreNum(&pRec->yrange2, 4, uint32_t(AttrNumberAt(y, 1)));
    return true;
}

}  // namespace cgiptz
}  // namespace camsdk
