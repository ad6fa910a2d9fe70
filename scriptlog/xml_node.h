// Conversions between the opaque XML handles of scriptlog and TinyXML objects.
#ifndef SCRIPTLOG_XML_NODE_H
#define SCRIPTLOG_XML_NODE_H

#include <string>

#include <tinyxml.h>

namespace scriptlog {

// Every node handle is a TiXmlNode* given out as void*.
inline TiXmlNode* AsNode(void* pvHandle) { return static_cast<TiXmlNode*>(pvHandle); }
inline void* AsHandle(TiXmlNode* ptNode) { return static_cast<void*>(ptNode); }

inline TiXmlElement* AsElement(void* pvHandle) { return pvHandle != nullptr ? AsNode(pvHandle)->ToElement() : nullptr; }

// The compact form: TinyXML's printer in stream mode (no indentation, no line breaks).
inline void AppendCompact(std::string& strOut, const TiXmlNode& tNode) { strOut << tNode; }

// A text-output handle of XMLSaveToStrOpen.
struct CXmlTextOut {
    std::string strText;
};

}  // namespace scriptlog

#endif  // SCRIPTLOG_XML_NODE_H
