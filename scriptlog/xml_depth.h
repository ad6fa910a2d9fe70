// Nesting limit for XML texts from outside. TinyXML parses, copies, prints and frees a
// tree recursively, so a text nested deeply enough would exhaust the thread's stack; such
// a text is refused as a parse error before TinyXML sees it.
#ifndef SCRIPTLOG_XML_DEPTH_H
#define SCRIPTLOG_XML_DEPTH_H

#include <string_view>

namespace scriptlog {

constexpr int kXmlMaxDepth = 1000;
constexpr const char kXmlTooDeep[] = "Elements nested too deeply";

// False when the text opens more than kXmlMaxDepth elements without closing them. The scan
// skips comments, CDATA sections, declarations, processing instructions and quoted
// attribute values, so it never counts less deeply than the parser nests.
bool XmlDepthWithin(std::string_view text, int nMaxDepth = kXmlMaxDepth);

}  // namespace scriptlog

#endif  // SCRIPTLOG_XML_DEPTH_H
