// XMLGetParamValue: typed parameters of a parameter document.
//
//   <node>
//     <BaseInfo>     <ParaInfo name="..." type="Int|List|Double"><Value>...</Value></ParaInfo> ...
//     <AdvancedInfo> ... the same ...
//   </node>
// The messages are GBK-encoded like the rest of the system's console output.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scriptlog/scriptlog.h"
#include "scriptlog/xml_node.h"

using namespace scriptlog;

namespace {

constexpr const char kBadArgs[] = "\xca\xe4\xc8\xeb\xb2\xce\xca\xfd\xb4\xed\xce\xf3.\n";  // 输入参数错误.
constexpr const char kNoSection[] =
    "\xce\xb4\xd5\xd2\xb5\xbd"
    "BaseInfo\xb1\xea\xc7\xa9.\n";                                                           // 未找到BaseInfo标签.
constexpr const char kNoValue[] = "Value\xb1\xea\xc7\xa9\xce\xb4\xd5\xd2\xb5\xbd\n";         // Value标签未找到
constexpr const char kBadType[] = "\xb2\xbb\xd6\xa7\xb3\xd6\xb5\xc4\xc0\xe0\xd0\xcd'%s'\n";  // 不支持的类型'%s'

constexpr const char* kSections[] = {"BaseInfo", "AdvancedInfo"};

enum class EFind { Found, Missing, NoSection };

// The first element from the section's first "ParaInfo" on whose "name" is pchName.
EFind FindParam(TiXmlNode* ptNode, const char* pchName, TiXmlElement*& ptMatch) {
    for (const char* pchSection : kSections) {
        TiXmlElement* ptSection = ptNode->FirstChildElement(pchSection);
        if (ptSection == nullptr) return EFind::NoSection;
        for (TiXmlElement* p = ptSection->FirstChildElement("ParaInfo"); p != nullptr; p = p->NextSiblingElement()) {
            const char* pchParamName = p->Attribute("name");  // none: not a match
            if (pchParamName != nullptr && std::strcmp(pchParamName, pchName) == 0) {
                ptMatch = p;
                return EFind::Found;
            }
        }
    }
    return EFind::Missing;
}

}  // namespace

extern "C" SCRIPTLOG_API s32 XMLGetParamValue(void* pvNode, const char* pchName, f64* pf64Value) {
    if (pvNode == nullptr || pchName == nullptr || pf64Value == nullptr) {
        std::printf("%s", kBadArgs);
        return 0;
    }
    TiXmlElement* ptParam = nullptr;
    switch (FindParam(AsNode(pvNode), pchName, ptParam)) {
        case EFind::NoSection: std::printf("%s", kNoSection); return 0;
        case EFind::Missing: return 1;  // the caller's preset value stays
        case EFind::Found: break;
    }
    const char* pchType = ptParam->Attribute("type");
    TiXmlElement* ptValue = ptParam->FirstChildElement("Value");
    if (ptValue == nullptr) {
        std::printf("%s", kNoValue);
        return 0;
    }
    const char* pchText = ptValue->GetText();
    if (pchText == nullptr) pchText = "";  // an empty value reads as 0
    if (pchType != nullptr && (std::strcmp(pchType, "List") == 0 || std::strcmp(pchType, "Int") == 0)) {
        s32 l32Value = static_cast<s32>(std::strtol(pchText, nullptr, 10));
        std::memcpy(pf64Value, &l32Value, sizeof l32Value);  // first four bytes; the rest stay
        return 1;
    }
    if (pchType != nullptr && std::strcmp(pchType, "Double") == 0) {
        *pf64Value = std::strtod(pchText, nullptr);
        return 1;
    }
    std::printf(kBadType, pchType != nullptr ? pchType : "");
    return 0;
}
