#include "camsdk/cgi/xml_rw.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/trace.h"

namespace camsdk {

const char* const kCamSchemaUri = "http://www.corvane.com/ver10/XMLSchema";
// The login's namespace differs from the operations' one but names the same schema version,
// its path ending in "/ver10/XMLSchema" as well.
const char* const kLoginSchemaUri = "http://www.corvane.com/security/ver10/XMLSchema";

namespace {

void CopyBounded(char* dst, size_t cap, const std::string& text) {
    if (!dst || cap == 0) return;
    size_t n = text.size() < cap - 1 ? text.size() : cap - 1;
    memcpy(dst, text.data(), n);
    dst[n] = 0;
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
    return s;
}

// The runtime's atoi on the lower-cased text: a leading sign and digits, 0 without any.
long long AtoI(const std::string& s) { return atoll(Lower(s).c_str()); }

}  // namespace

bool Analvze_XmlStr(const TXmlNode* parent, const char* name, char* dst, size_t cap) {
    const TXmlNode* n = CCamXml::Child(parent, name);
    if (!n) {
        if (dst && cap) dst[0] = 0;
        TraceError("Node not find --- Analvze_XmlStr node :%s", name);
        return false;
    }
    // The destination's width bounds what is stored.
    CopyBounded(dst, cap, CCamXml::Text(n));
    return true;
}

bool Analvze_XmlBool(const TXmlNode* parent, uint8_t* flag, const char* name) {
    const TXmlNode* n = CCamXml::Child(parent, name);
    if (!n) return false;
    *flag = Lower(CCamXml::Text(n).substr(0, 63)) == "true" ? 1 : 0;
    return true;
}

bool Analvze_XmlU8(const TXmlNode* parent, uint8_t* v, const char* name) {
    *v = 0;
    const TXmlNode* n = CCamXml::Child(parent, name);
    if (!n) {
        TraceError("Node not find Analvze_XmlU8 --- node :%s", name);
        return false;
    }
    *v = uint8_t(AtoI(CCamXml::Text(n)));
    return true;
}

bool Analvze_XmlU16(const TXmlNode* parent, uint16_t* v, const char* name) {
    const TXmlNode* n = CCamXml::Child(parent, name);
    if (!n) {
        TraceError("Node not find Analvze_XmlU16 --- node :%s", name);
        return false;
    }
    *v = uint16_t(AtoI(CCamXml::Text(n)));
    return true;
}

bool Analvze_XmlU32(const TXmlNode* parent, uint32_t* v, const char* name) {
    const TXmlNode* n = CCamXml::Child(parent, name);
    if (!n) {
        TraceError("Node not find Analvze_XmlU32 --- node :%s", name);
        return false;
    }
    *v = uint32_t(AtoI(CCamXml::Text(n)));
    return true;
}

bool Analvze_XmlStartTag(const TXmlNode* parent, const char* name, char* dst, size_t cap) {
    if (dst && cap) dst[0] = 0;
    const TXmlNode* n = CCamXml::Child(parent, name);
    if (!n) {
        TraceError("Node not find --- Analvze_XmlStr Attribute :%s", name);
        return false;
    }
    std::string tag = "<" + std::string(n->name(), n->name_size()) + " ";
    for (const auto* a = n->first_attribute(); a; a = a->next_attribute()) {
        tag += std::string(a->name(), a->name_size()) + "=\"" + std::string(a->value(), a->value_size()) + "\" ";
    }
    tag += ">";
    CopyBounded(dst, cap, tag);
    return true;
}

bool Analvze_XmlStrAttribute(const TXmlNode* parent, const char* name, char* dst, size_t cap) {
    if (dst && cap) dst[0] = 0;
    const TXmlNode* n = CCamXml::Child(parent, name);
    const auto* a = n ? n->first_attribute() : nullptr;
    if (!a) {
        TraceError("Node not find --- Analvze_XmlStr Attribute :%s", name);
        return false;
    }
    CopyBounded(dst, cap, std::string(a->value(), a->value_size()));
    return true;
}

namespace {

void ReadRangeTimes(const TXmlNode* n, TIpcTimeRange* r) {
    Analvze_XmlStr(n, "starttime", r->starttime, sizeof r->starttime);
    Analvze_XmlStr(n, "endtime", r->endtime, sizeof r->endtime);
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

bool Analvze_XmlTimeRange(TIpcTimeRange* range, const TXmlNode* parent, const char* name) {
    memset(range, 0, sizeof *range);
    const TXmlNode* n = CCamXml::Child(parent, name);
    if (!n) {
        TraceError("Node not find --- Analvze_XmlStr Attribute :%s", name);
        return false;
    }
    const auto* a = n->first_attribute();
    range->enable = a && Contains(std::string(a->value(), a->value_size()), "true") ? 1 : 0;
    ReadRangeTimes(n, range);
    return true;
}

bool Analvze_XmlWeekRanges(const TXmlNode* parent, const char* name, TIpcTimeRange* ranges) {
    memset(ranges, 0, sizeof(TIpcTimeRange) * 7);
    int used = 0;
    for (const TXmlNode* n = CCamXml::Child(parent, name); n && used < 7; n = n->next_sibling()) {
        for (const auto* a = n->first_attribute(); a && used < 7; a = a->next_attribute()) {
            if (!Contains(std::string(a->name(), a->name_size()), "enable")) continue;
            TIpcTimeRange& r = ranges[used++];
            r.enable = Contains(std::string(a->value(), a->value_size()), "true") ? 1 : 0;
            ReadRangeTimes(n, &r);
        }
    }
    return true;
}

bool Analvze_XmlFixedTime(const char* kind, const TXmlNode* parent, TIpcTimeRange* ranges) {
    const TXmlNode* fixed = CCamXml::Child(parent, "fixedtime");
    if (!fixed) {
        TraceError("Node not find --- Analvze_XmlStr Attribute :%s", "fixedtime");
        return false;
    }
    if (strstr(kind, "all"))
        Analvze_XmlTimeRange(ranges, fixed, kind);
    else
        Analvze_XmlWeekRanges(fixed, kind, ranges);
    return true;
}

TXmlNode* AddNode_Weekday(CCamXml& doc, TXmlNode* parent, const char* index, const TIpcTimeRange& range) {
    TXmlNode* n = doc.AddElement(parent, "weekday");
    doc.AddAttr(n, "index", index);
    doc.AddAttr(n, "enable", range.enable == 1 ? "true" : "false");
    AddNode_Str(std::string(range.starttime, strnlen(range.starttime, sizeof range.starttime)).c_str(), doc, n,
                "starttime");
    AddNode_Str(std::string(range.endtime, strnlen(range.endtime, sizeof range.endtime)).c_str(), doc, n, "endtime");
    return n;
}

TXmlNode* AddNode_First(CCamXml& doc, const char* name) {
    TXmlNode* root = doc.Root("contentroot");
    if (!root) {
        TraceError("AddNode_First faild --- node :%s", name);
        return nullptr;
    }
    TXmlNode* n = doc.AddElement(root, name);
    doc.AddAttr(n, " version", "1.0");
    doc.AddAttr(n, "xmlns", kCamSchemaUri);
    return n;
}

TXmlNode* AddNode_U32(uint32_t v, CCamXml& doc, TXmlNode* parent, const char* name) {
    return doc.AddElement(parent, name, std::to_string(v));
}

TXmlNode* AddNode_Int(int32_t v, CCamXml& doc, TXmlNode* parent, const char* name) {
    return doc.AddElement(parent, name, std::to_string(v));
}

TXmlNode* AddNode_Bool(CCamXml& doc, const char* name, TXmlNode* parent, uint8_t flag) {
    return doc.AddElement(parent, name, flag ? "true" : "false");
}

TXmlNode* AddNode_Str(const char* text, CCamXml& doc, TXmlNode* parent, const char* name) {
    return doc.AddElement(parent, name, text ? text : "");
}

TXmlNode* BeginBody(CCamXml& doc, const std::string& auc, const char* element) {
    if (!doc.Parse(auc)) return nullptr;
    return AddNode_First(doc, element);
}

TXmlNode* BeginPlainBody(CCamXml& doc, const std::string& auc, const char* element) {
    if (!doc.Parse(auc)) return nullptr;
    TXmlNode* root = doc.Root("contentroot");
    return root ? doc.AddElement(root, element) : nullptr;
}

TXmlNode* BeginLoginBody(CCamXml& doc, const std::string& auc, const char* element) {
    TXmlNode* n = BeginPlainBody(doc, auc, element);
    if (n) {
        doc.AddAttr(n, "xmlns", kLoginSchemaUri);
        doc.AddAttr(n, "version", "1.0");
    }
    return n;
}

bool BuildAucBody(const std::string& auc, const char* szPath, char* pBlock, size_t cap, const char* szMethod) {
    CCamXml doc;
    if (!doc.Parse(auc)) return false;
    return FinishRequest(doc, szPath, pBlock, cap, szMethod);
}

bool FinishRequest(const CCamXml& doc, const char* szPath, char* pBlock, size_t cap, const char* szMethod) {
    std::string body = doc.Print();
    return cginormal::Build_HttpHeader(szPath, body.c_str(), pBlock, cap, szMethod, int(body.size()));
}

}  // namespace camsdk
