// CCamXml: the XML documents of camera requests and replies over RapidXML. Parsing keeps its
// own copy of the text, refuses malformed and too deeply nested documents; printing uses the
// printer's default indentation and writes texts with entity references for markup.
#ifndef CAMSDK_CGI_CAM_XML_H
#define CAMSDK_CGI_CAM_XML_H

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace camsdk {

using TXmlNode = rapidxml::xml_node<char>;

class CCamXml {
public:
    CCamXml() = default;
    CCamXml(const CCamXml&) = delete;
    CCamXml& operator=(const CCamXml&) = delete;

    // False for a malformed document or one nested deeper than 64 elements.
    bool Parse(std::string_view text);
    // The first top-level element of that name (any name when null), or null.
    TXmlNode* Root(const char* name = nullptr) const;
    static TXmlNode* Child(const TXmlNode* parent, const char* name);
    static std::string Text(const TXmlNode* node);
    // The text of parent/name, empty when missing.
    static std::string ChildText(const TXmlNode* parent, const char* name);

    TXmlNode* AddElement(TXmlNode* parent, const char* name, std::string_view value = {});
    void AddAttr(TXmlNode* node, const char* name, std::string_view value);
    // An element whose content is one CDATA section holding the text.
    TXmlNode* AddCdata(TXmlNode* parent, const char* name, std::string_view text);
    // The text of the element's first child node (a CDATA section or text), else its text.
    static std::string FirstChildText(const TXmlNode* node);
    TXmlNode* AddRoot(const char* name);
    std::string Print() const;

private:
    std::vector<char> m_buf;
    rapidxml::xml_document<char> m_doc;
};

// The body of an HTTP reply: the text after its first blank line, empty when it has none.
std::string_view ReplyBody(const char* reply);

}  // namespace camsdk

#endif
