#include "camsdk/cgi/event_link.h"

#include <cstdlib>
#include <cstring>

#include "camsdk/cgi/rec_fields.h"
#include "camsdk/cgi/xml_rw.h"

namespace camsdk {
namespace cgievent {

namespace {

struct TFlag {
    const char* name;
    size_t offset;
};
#define FLAG(m) \
    TFlag { #m, offsetof(TIpcAlarmLink, m) }
const TFlag kMotionOrder[] = {FLAG(uploadcenter), FLAG(showosd), FLAG(audioout), FLAG(rec), FLAG(snap)};
const TFlag kShieldOrder[] = {FLAG(uploadcenter), FLAG(audioout), FLAG(snap), FLAG(showosd), FLAG(rec)};
const TFlag kRuleOrder[] = {FLAG(uploadcenter), FLAG(showosd), FLAG(audioout), FLAG(rec), FLAG(snap), FLAG(smtp)};
const TFlag kExceptionOrder[] = {FLAG(uploadcenter), FLAG(audioout), FLAG(snap), FLAG(showosd), FLAG(rec), FLAG(smtp)};
#undef FLAG

struct TOrder {
    const TFlag* flags;
    size_t count;
};

TOrder WriteOrder(ELinkKind kind) {
    switch (kind) {
        case ELinkKind::Motion: return {kMotionOrder, 5};
        case ELinkKind::Shield:
        case ELinkKind::AlarmIn: return {kShieldOrder, 5};
        case ELinkKind::Rule: return {kRuleOrder, 6};
        case ELinkKind::Exception: return {kExceptionOrder, 6};
    }
    return {kRuleOrder, 6};
}

uint8_t* Byte(TIpcAlarmLink* link, size_t offset) { return reinterpret_cast<uint8_t*>(link) + offset; }

}  // namespace

void ReadPoint(const TXmlNode* n, TIpcPoint* p) {
    uint32_t v = LoadNum(&p->x, 4);
    Analvze_XmlU32(n, &v, "x");
    StoreNum(&p->x, 4, v);
    v = LoadNum(&p->y, 4);
    Analvze_XmlU32(n, &v, "y");
    StoreNum(&p->y, 4, v);
}

void WritePoint(CCamXml& doc, TXmlNode* parent, const char* name, const TIpcPoint& p) {
    TXmlNode* n = doc.AddElement(parent, name);
    AddNode_U32(LoadNum(&p.x, 4), doc, n, "x");
    AddNode_U32(LoadNum(&p.y, 4), doc, n, "y");
}

void ReadAlarmLink(const TXmlNode* parent, TIpcAlarmLink* link, ELinkKind kind) {
    const TXmlNode* modes = CCamXml::Child(parent, "linkmodes");
    for (const TFlag& f : kRuleOrder) {
        if (kind == ELinkKind::Motion && strcmp(f.name, "smtp") == 0) continue;
        Analvze_XmlBool(modes, Byte(link, f.offset), f.name);
    }
    const TXmlNode* other = CCamXml::Child(parent, "otherlinkmode");
    if (kind == ELinkKind::Motion) {
        Analvze_XmlBool(other, &link->otherptzenable, "ptz");
        Analvze_XmlU8(other, &link->otherptzpreset, "preset");
    } else if (kind == ELinkKind::Shield || kind == ELinkKind::AlarmIn) {
        const TXmlNode* ptz = CCamXml::Child(modes, "ptz");
        Analvze_XmlBool(ptz, &link->linkptzenable, "enable");
        Analvze_XmlU8(ptz, &link->linkptzpreset, "preset");
    } else if (kind == ELinkKind::Rule) {
        const TXmlNode* ptz = CCamXml::Child(other, "ptz");
        Analvze_XmlBool(ptz, &link->otherptzenable, "enable");
        Analvze_XmlU8(ptz, &link->otherptzpreset, "preset");
    }
    // Each record keeps the count its own camera announced; writes send that record's links.
    const TXmlNode* list = CCamXml::Child(other, "a1list");
    if (!list) return;
    const uint32_t count = uint32_t(AttrNumberAt(list, 0));
    StoreNum(&link->a1count, 4, count);
    const TXmlNode* a1 = CCamXml::Child(list, "a1");
    for (uint32_t i = 0; a1 && i < count && i < 5; ++i, a1 = a1->next_sibling()) {
        Analvze_XmlBool(a1, &link->a1[i].enable, "enable");
        uint16_t index = 0;
        Analvze_XmlU16(a1, &index, "index");
        StoreNum(&link->a1[i].index, 2, index);
    }
}

void WriteAlarmLink(CCamXml& doc, TXmlNode* parent, const TIpcAlarmLink& link, ELinkKind kind) {
    TXmlNode* modes = doc.AddElement(parent, "linkmodes");
    const TOrder order = WriteOrder(kind);
    auto* bytes = reinterpret_cast<const uint8_t*>(&link);
    for (size_t i = 0; i < order.count; ++i)
        AddNode_Bool(doc, order.flags[i].name, modes, bytes[order.flags[i].offset]);
    if (kind == ELinkKind::AlarmIn) {
        TXmlNode* ptz = doc.AddElement(modes, "ptz");
        AddNode_Bool(doc, "enable", ptz, link.linkptzenable);
        AddNode_U32(link.linkptzpreset, doc, ptz, "preset");
    }
    TXmlNode* list = doc.AddElement(doc.AddElement(parent, "otherlinkmode"), "a1list");
    uint32_t count = LoadNum(&link.a1count, 4);
    if (count > 5) count = 5;
    doc.AddAttr(list, "size", std::to_string(count));
    for (uint32_t i = 0; i < count; ++i) {
        TXmlNode* a1 = doc.AddElement(list, "a1");
        AddNode_Bool(doc, "enable", a1, link.a1[i].enable);
        AddNode_U32(LoadNum(&link.a1[i].index, 2), doc, a1, "index");
    }
}

}  // namespace cgievent
}  // namespace camsdk
