// Readers and writers of request and reply elements shared by the builders and analysers.
#ifndef CAMSDK_CGI_XML_RW_H
#define CAMSDK_CGI_XML_RW_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "camsdk/cgi/cam_xml.h"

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

// Writers: the operation's element under "contentroot" (null, with a log line, when the
// document has none), and children appended as the last child of their parent.
TXmlNode* AddNode_First(CCamXml& doc, const char* name);
TXmlNode* AddNode_U32(uint32_t v, CCamXml& doc, TXmlNode* parent, const char* name);
TXmlNode* AddNode_Int(int32_t v, CCamXml& doc, TXmlNode* parent, const char* name);
TXmlNode* AddNode_Bool(CCamXml& doc, const char* name, TXmlNode* parent, uint8_t flag);
TXmlNode* AddNode_Str(const char* text, CCamXml& doc, TXmlNode* parent, const char* name);

// The authentication text with the operation's element: parses auc into doc and adds it.
TXmlNode* BeginBody(CCamXml& doc, const std::string& auc, const char* element);
// Header with the printed document as its body, into the send block.
bool FinishRequest(const CCamXml& doc, const char* szPath, char* pBlock, size_t cap, const char* szMethod = "POST");

}  // namespace camsdk

#endif
