#include "camsdk/cgi/rec_fields.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>

#include "camsdk/cgi/xml_rw.h"

namespace camsdk {

std::string FieldText(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

uint32_t LoadNum(const void* p, size_t size) {
    if (size == 1) return *static_cast<const uint8_t*>(p);
    if (size == 2) {
        uint16_t v;
        memcpy(&v, p, 2);
        return v;
    }
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

void StoreNum(void* p, size_t size, uint32_t v) {
    if (size == 1) {
        *static_cast<uint8_t*>(p) = uint8_t(v);
    } else if (size == 2) {
        uint16_t w = uint16_t(v);
        memcpy(p, &w, 2);
    } else {
        memcpy(p, &v, 4);
    }
}

void ReadField(const TXmlNode* parent, void* rec, const TField& f) {
    char* p = static_cast<char*>(rec) + f.offset;
    switch (f.kind) {
        case EField::Str: Analvze_XmlStr(parent, f.name, p, f.size); break;
        case EField::Bool: Analvze_XmlBool(parent, reinterpret_cast<uint8_t*>(p), f.name); break;
        case EField::Num:
        case EField::Int: {
            uint32_t v = LoadNum(p, f.size);
            if (f.size == 1) {
                uint8_t b = 0;
                Analvze_XmlU8(parent, &b, f.name);
                v = b;
            } else if (f.size == 2) {
                uint16_t w = uint16_t(v);
                Analvze_XmlU16(parent, &w, f.name);
                v = w;
            } else {
                Analvze_XmlU32(parent, &v, f.name);
            }
            StoreNum(p, f.size, v);
            break;
        }
        case EField::Ip4: {
            char text[18];
            if (Analvze_XmlStr(parent, f.name, text, sizeof text)) StoreNum(p, 4, Ip4FromText(text));
            break;
        }
    }
}

void WriteField(CCamXml& doc, TXmlNode* parent, const void* rec, const TField& f) {
    const char* p = static_cast<const char*>(rec) + f.offset;
    switch (f.kind) {
        case EField::Str: AddNode_Str(FieldText(p, f.size).c_str(), doc, parent, f.name); break;
        case EField::Bool: AddNode_Bool(doc, f.name, parent, uint8_t(*p)); break;
        case EField::Num: AddNode_U32(LoadNum(p, f.size), doc, parent, f.name); break;
        case EField::Int: AddNode_Int(int32_t(LoadNum(p, 4)), doc, parent, f.name); break;
        case EField::Ip4: AddNode_Str(Ip4Text(LoadNum(p, 4)).c_str(), doc, parent, f.name); break;
    }
}

void ReadFields(const TXmlNode* parent, void* rec, TFieldList list) {
    for (size_t i = 0; i < list.count; ++i) ReadField(parent, rec, list.fields[i]);
}

void WriteFields(CCamXml& doc, TXmlNode* parent, const void* rec, TFieldList list) {
    for (size_t i = 0; i < list.count; ++i) WriteField(doc, parent, rec, list.fields[i]);
}

std::string AttrAt(const TXmlNode* n, int pos) {
    if (!n) return {};
    const auto* a = n->first_attribute();
    for (int i = 0; a && i < pos; ++i) a = a->next_attribute();
    return a ? std::string(a->value(), a->value_size()) : std::string();
}

bool AttrContaining(const TXmlNode* n, const char* part, std::string* value) {
    for (const auto* a = n ? n->first_attribute() : nullptr; a; a = a->next_attribute()) {
        if (std::string(a->name(), a->name_size()).find(part) != std::string::npos) {
            *value = std::string(a->value(), a->value_size());
            return true;
        }
    }
    return false;
}

int32_t AttrNumberAt(const TXmlNode* n, int pos) { return int32_t(atoi(AttrAt(n, pos).c_str())); }

uint32_t Ip4FromText(const std::string& text) {
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return 0;
    return a.s_addr;
}

std::string Ip4Text(uint32_t hostOrder) {
    in_addr a{};
    a.s_addr = htonl(hostOrder);
    char t[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &a, t, sizeof t);
    return t;
}

void AppendStartTag(const TXmlNode* parent, const char* name, char* text, size_t cap) {
    if (!text || cap == 0) return;
    char tag[256];
    Analvze_XmlStartTag(parent, name, tag, sizeof tag);
    size_t have = strnlen(text, cap - 1);
    size_t n = strlen(tag);
    if (n > cap - 1 - have) n = cap - 1 - have;
    memcpy(text + have, tag, n);
    text[have + n] = 0;
}

void TagsInto(const TXmlNode* parent, const char* const* names, size_t n, char* text, size_t cap, uint32_t* pLen,
              bool append) {
    if (!text || cap == 0) return;
    if (!append) text[0] = 0;
    for (size_t i = 0; i < n; ++i) AppendStartTag(parent, names[i], text, cap);
    if (pLen) *pLen = uint32_t(strnlen(text, cap));
}

TXmlNode* ReplyElement(CCamXml& doc, const char* szReply, const char* name) {
    if (!szReply) return nullptr;
    if (!doc.Parse(ReplyBody(szReply))) return nullptr;
    return doc.Root(name);
}

bool HasReplyElement(const char* szReply, const char* name) {
    CCamXml doc;
    return ReplyElement(doc, szReply, name) != nullptr;
}

}  // namespace camsdk
