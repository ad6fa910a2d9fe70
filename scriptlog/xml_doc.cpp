// Opening, closing and saving XML documents.
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "scriptlog/scriptlog.h"
#include "scriptlog/xml_depth.h"
#include "scriptlog/xml_node.h"

using namespace scriptlog;

namespace {

constexpr const char kOpenFailed[] = "Failed to open file";  // the parser's own text for it
constexpr const char kOutOfMemory[] = "Out of memory";

// Reads a whole file; false when it cannot be read.
bool ReadFile(const char* pchPath, std::string& strText) {
    std::FILE* pFile = std::fopen(pchPath, "rb");
    if (pFile == nullptr) return false;
    char achBuf[65536];
    size_t n;
    while ((n = std::fread(achBuf, 1, sizeof achBuf, pFile)) > 0) strText.append(achBuf, n);
    bool bOk = std::ferror(pFile) == 0;
    std::fclose(pFile);
    return bOk;
}

// Line ends as the parser's own file loading leaves them: CR LF and a lone CR become LF.
std::string NormaliseLineEnds(const std::string& strText) {
    std::string strOut;
    strOut.reserve(strText.size());
    for (size_t i = 0; i < strText.size(); ++i) {
        if (strText[i] != '\r') {
            strOut += strText[i];
            continue;
        }
        strOut += '\n';
        if (i + 1 < strText.size() && strText[i + 1] == '\n') ++i;
    }
    return strOut;
}

// TinyXML steps over a UTF-8 character by the length its lead byte gives, without looking
// for the end of the text: a lead byte among the last bytes would carry it past the text's
// terminating NUL into memory that is not the text. The text is parsed from a copy with
// as many NULs after it as the longest step, so every step ends on a NUL of the copy.
constexpr size_t kLongestUtf8Step = 4;

void ParseText(TiXmlDocument& tDoc, std::string strText, TiXmlEncoding eEncoding) {
    strText.append(kLongestUtf8Step, '\0');
    tDoc.Parse(strText.c_str(), nullptr, eEncoding);
}

void* OpenFromFile(const char* pchPath) {
    if (pchPath == nullptr) return nullptr;
    auto ptDoc = std::make_unique<TiXmlDocument>(pchPath);
    std::string strText;
    const char* pchError = nullptr;
    // The file is read once: the text whose nesting was checked is the text parsed.
    if (!ReadFile(pchPath, strText)) {
        pchError = kOpenFailed;  // missing, unreadable or a folder
    } else if (strText = NormaliseLineEnds(strText); !XmlDepthWithin(strText)) {
        pchError = kXmlTooDeep;
    } else {
        ParseText(*ptDoc, std::move(strText), TIXML_DEFAULT_ENCODING);
        if (ptDoc->Error()) pchError = ptDoc->ErrorDesc();
    }
    if (pchError != nullptr) {
        std::printf("Could not load test file. Error='%s'. Exiting.\n", pchError);
        return nullptr;
    }
    return AsHandle(ptDoc.release());
}

void* OpenFromStr(const char* pchText) {
    if (pchText == nullptr) return nullptr;
    auto ptDoc = std::make_unique<TiXmlDocument>();
    const char* pchError = nullptr;
    if (!XmlDepthWithin(pchText)) {
        pchError = kXmlTooDeep;
    } else {
        ParseText(*ptDoc, pchText, TIXML_DEFAULT_ENCODING);
        if (ptDoc->Error()) pchError = ptDoc->ErrorDesc();
    }
    if (pchError != nullptr) {
        std::printf("Error in %s: %s\n", ptDoc->Value(), pchError);
        return nullptr;
    }
    return AsHandle(ptDoc.release());
}

}  // namespace

extern "C" {

// The parser allocates as it goes; running out of memory is a failed parse, not an
// exception thrown at the caller.
SCRIPTLOG_API void* XMLParseOpenFromFile(const char* pchPath) {
    try {
        return OpenFromFile(pchPath);
    } catch (...) {
        std::printf("Could not load test file. Error='%s'. Exiting.\n", kOutOfMemory);
        return nullptr;
    }
}

SCRIPTLOG_API void* XMLParseOpenFromStr(const char* pchText) {
    try {
        return OpenFromStr(pchText);
    } catch (...) {
        std::printf("Error in %s: %s\n", "", kOutOfMemory);
        return nullptr;
    }
}

SCRIPTLOG_API void XMLParseClose(void** ppvDoc) {
    if (ppvDoc == nullptr || *ppvDoc == nullptr) return;
    delete AsNode(*ppvDoc);
    *ppvDoc = nullptr;
}

SCRIPTLOG_API void XMLSaveContentToFile(void* pvDoc, const char* pchPath) {
    if (pvDoc == nullptr || pchPath == nullptr) return;
    TiXmlDocument* ptDoc = AsNode(pvDoc)->ToDocument();
    if (ptDoc != nullptr) ptDoc->SaveFile(pchPath);
}

SCRIPTLOG_API void* XMLSaveToStrOpen(void) { return new (std::nothrow) CXmlTextOut; }

SCRIPTLOG_API const char* XMLSaveToStrProcess(void* pvNode, void* pvOut) {
    if (pvOut == nullptr || pvNode == nullptr) return nullptr;
    auto* ptOut = static_cast<CXmlTextOut*>(pvOut);
    AppendCompact(ptOut->strText, *AsNode(pvNode));
    return ptOut->strText.c_str();
}

SCRIPTLOG_API void XMLSaveToStrClose(void* pvOut) { delete static_cast<CXmlTextOut*>(pvOut); }

}  // extern "C"
