// Records described as tables of fields: which reply child fills which field, and which child
// a write makes from it. Most camera settings are a flat record read from and written to one
// element; their builders and analysers are these tables run by the functions below.
#ifndef CAMSDK_CGI_REC_FIELDS_H
#define CAMSDK_CGI_REC_FIELDS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "camsdk/cgi/cam_xml.h"

namespace camsdk {

enum class EField : uint8_t {
    Str,   // text field, NUL-terminated within its width
    Bool,  // one byte, "true"/"false" on the wire
    Num,   // unsigned number of the field's width (1, 2 or 4 bytes), "%lu" on the wire
    Int,   // signed 32-bit number, "%d" on the wire
    Ip4,   // IPv4 address, dotted text on the wire: read into network order in memory, written
           // from a host-order number (so a read record carries its addresses byte-swapped
           // from what a write expects; the caller converts)
};

struct TField {
    const char* name;  // the child element
    EField kind;
    uint16_t offset;
    uint16_t size;
};

#define CAMSDK_FIELD(Rec, member, name, kind)                                                                    \
    ::camsdk::TField {                                                                                           \
        name, ::camsdk::EField::kind, uint16_t(offsetof(Rec, member)), uint16_t(sizeof(((Rec*)nullptr)->member)) \
    }

struct TFieldList {
    const TField* fields;
    size_t count;
};

template <size_t N>
constexpr TFieldList Fields(const TField (&f)[N]) {
    return {f, N};
}

// Reads every field from the child of its name (missing children leave the readers' defaults).
void ReadFields(const TXmlNode* parent, void* rec, TFieldList list);
// Appends one child per field, in table order.
void WriteFields(CCamXml& doc, TXmlNode* parent, const void* rec, TFieldList list);
void ReadField(const TXmlNode* parent, void* rec, const TField& f);
void WriteField(CCamXml& doc, TXmlNode* parent, const void* rec, const TField& f);

// A record text field as a string, never reading past the field.
std::string FieldText(const char* field, size_t width);
// Numbers of a field's width, read and written without alignment.
uint32_t LoadNum(const void* p, size_t size);
void StoreNum(void* p, size_t size, uint32_t v);

// Attribute helpers: the value of the n-th attribute (0 = first), of the first attribute whose
// name contains `part`, and the runtime's atoi of those.
std::string AttrAt(const TXmlNode* n, int pos);
bool AttrContaining(const TXmlNode* n, const char* part, std::string* value);
int32_t AttrNumberAt(const TXmlNode* n, int pos);

// IPv4: dotted text to the address in network order in memory, as inet_addr gives it (0 for
// text that is no address); and a host-order number to dotted text.
uint32_t Ip4FromText(const std::string& text);
std::string Ip4Text(uint32_t hostOrder);

// The capability (options) text: the start tags of the named children of `parent`, each made
// as Analvze_XmlStartTag makes it, joined without separator behind what `text` already holds
// when `append` is set. The text is bounded by `cap`; its length goes to *pLen when given.
void AppendStartTag(const TXmlNode* parent, const char* name, char* text, size_t cap);
void TagsInto(const TXmlNode* parent, const char* const* names, size_t n, char* text, size_t cap, uint32_t* pLen,
              bool append);

// The width every options text handed to the library holds (the exports pass none).
constexpr size_t kTagTextCap = 1024;

// The operation element of the reply: the first top-level element of that name, or null.
TXmlNode* ReplyElement(CCamXml& doc, const char* szReply, const char* name);
bool HasReplyElement(const char* szReply, const char* name);

// The start of most analysers: null without a record; else the record's first `clear` bytes
// cleared and the reply's operation element (null when it has none).
template <typename Rec>
TXmlNode* ClearAndFind(CCamXml& doc, const char* szReply, const char* name, Rec* rec, size_t clear = sizeof(Rec)) {
    if (!rec) return nullptr;
    memset(rec, 0, clear < sizeof(Rec) ? clear : sizeof(Rec));
    return ReplyElement(doc, szReply, name);
}

}  // namespace camsdk

#endif
