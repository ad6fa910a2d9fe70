// Configuration texts: the parsed document, closed on every way out, and its root element.
#pragma once

#include "scriptlog/scriptlog.h"

struct TVSXmlDoc {
    void* pvDoc = nullptr;
    TVSXmlDoc() = default;
    TVSXmlDoc(const TVSXmlDoc&) = delete;
    TVSXmlDoc& operator=(const TVSXmlDoc&) = delete;
    ~TVSXmlDoc() {
        if (pvDoc) XMLParseClose(&pvDoc);
    }
};

// Parses the text into doc and returns its root element of the given name, or null after
// logging "Open XML failed." or "XMLGetRootElement[...] failed." for the export pchFunc.
inline void* VSParseRoot(TVSXmlDoc* doc, const char* pchXml, const char* pchRoot, const char* pchFunc) {
    doc->pvDoc = XMLParseOpenFromStr(pchXml);
    if (!doc->pvDoc) {
        AVPrintf(1, "vs_extra", __LINE__, pchFunc, "Open XML failed.\n");
        return nullptr;
    }
    void* root = XMLGetRootElement(doc->pvDoc, pchRoot);
    if (!root) AVPrintf(1, "vs_extra", __LINE__, pchFunc, "XMLGetRootElement[%s] failed.\n", pchRoot);
    return root;
}
