// Readers and writers of request and reply elements shared by the builders and analysers.
#ifndef CAMSDK_CGI_XML_RW_H
#define CAMSDK_CGI_XML_RW_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "camsdk/cgi/cam_xml.h"

#pragma pack(push, 1)
// One time range of a camera schedule.
struct TIpcTimeRange {
    char starttime[17];
    char endtime[17];
    uint8_t enable;
};
#pragma pack(pop)
static_assert(sizeof(TIpcTimeRange) == 35, "TIpcTimeRange is part of the interface");

namespace camsdk {

// The namespace of the operation elements, and the second one of the login and system elements.
extern const char* const kCamSchemaUri;
extern const char* const kLoginSchemaUri;

// Readers: true when the child was found (defaults as each says when it is not).
bool Analvze_XmlStr(const TXmlNode* parent, const char* name, char* dst, size_t cap);
bool Analvze_XmlBool(const TXmlNode* parent, uint8_t* flag, const char* name);
bool Analvze_XmlU8(const TXmlNode* parent, uint8_t* v, const char* name);
bool Analvze_XmlU16(const TXmlNode* parent, uint16_t* v, const char* name);
bool Analvze_XmlU32(const TXmlNode* parent, uint32_t* v, const char* name);
// The child's start tag with all its attributes, as text ("<name a=\"v\" >").
bool Analvze_XmlStartTag(const TXmlNode* parent, const char* name, char* dst, size_t cap);

// The value of the child's first attribute (empty, with a log line, when the child or the
// attribute is missing).
bool Analvze_XmlStrAttribute(const TXmlNode* parent, const char* name, char* dst, size_t cap);
// Schedules: "fixedtime" read as one whole-week range (kind holding "all") or seven day ranges.
bool Analvze_XmlFixedTime(const char* kind, const TXmlNode* parent, TIpcTimeRange* ranges);
bool Analvze_XmlTimeRange(TIpcTimeRange* range, const TXmlNode* parent, const char* name);
bool Analvze_XmlWeekRanges(const TXmlNode* parent, const char* name, TIpcTimeRange* ranges);

// Writers: the operation's element under "contentroot" (null, with a log line, when the
// document has none), and children appended as the last child of their parent.
TXmlNode* AddNode_First(CCamXml& doc, const char* name);
TXmlNode* AddNode_U32(uint32_t v, CCamXml& doc, TXmlNode* parent, const char* name);
TXmlNode* AddNode_Int(int32_t v, CCamXml& doc, TXmlNode* parent, const char* name);
TXmlNode* AddNode_Bool(CCamXml& doc, const char* name, TXmlNode* parent, uint8_t flag);
TXmlNode* AddNode_Str(const char* text, CCamXml& doc, TXmlNode* parent, const char* name);
// "weekday" with "index" and "enable" attributes and the range's start and end times.
TXmlNode* AddNode_Weekday(CCamXml& doc, TXmlNode* parent, const char* index, const TIpcTimeRange& range);

// The authentication text with the operation's element: parses auc into doc and adds it.
TXmlNode* BeginBody(CCamXml& doc, const std::string& auc, const char* element);
// The element appended under "contentroot" without attributes, and with the login namespace
// first and "version" second (the form of the system and security writes). Null without
// "contentroot" in the parsed authentication text.
TXmlNode* BeginPlainBody(CCamXml& doc, const std::string& auc, const char* element);
TXmlNode* BeginLoginBody(CCamXml& doc, const std::string& auc, const char* element);
// The authentication text parsed and printed again as the whole body.
bool BuildAucBody(const std::string& auc, const char* szPath, char* pBlock, size_t cap, const char* szMethod = "POST");
// Header with the printed document as its body, into the send block.
bool FinishRequest(const CCamXml& doc, const char* szPath, char* pBlock, size_t cap, const char* szMethod = "POST");

}  // namespace camsdk

#endif
