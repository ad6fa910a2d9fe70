// Walking a tree and reading names, texts and attributes.
#include <cfloat>
#include <cstdlib>
#include <limits>

#include "scriptlog/scriptlog.h"
#include "scriptlog/xml_node.h"

using namespace scriptlog;

namespace {

// Standard text-to-number conversions; text that does not begin with a number reads 0.
l32 ToL32(const char* pchText) { return static_cast<l32>(std::strtol(pchText, nullptr, 10)); }
f64 ToF64(const char* pchText) { return std::strtod(pchText, nullptr); }

// A double narrowed to float, out-of-range values becoming infinities as in IEEE rounding.
f32 ToF32(f64 f64Value) {
    // The range is tested before the cast because converting a double outside float's range is
    // undefined in C++. 1e50 becomes infinity here; a NaN fails both comparisons and goes through
    // the cast.
    if (f64Value > FLT_MAX) return std::numeric_limits<f32>::infinity();
    if (f64Value < -FLT_MAX) return -std::numeric_limits<f32>::infinity();
    return static_cast<f32>(f64Value);
}

// Gives null alike for a null handle, a node that is not an element, a null name and an absent
// attribute, so the getters test a single pointer. The text belongs to the element and is not to
// be freed by the caller.
const char* Attribute(void* pvElement, const char* pchName) {
    TiXmlElement* ptElement = AsElement(pvElement);
    return ptElement != nullptr && pchName != nullptr ? ptElement->Attribute(pchName) : nullptr;
}

}  // namespace

extern "C" {

// Searches direct children only. It works on a document as well as on an element, which is why one
// function can serve under both names.
SCRIPTLOG_API void* XMLGetRootElement(void* pvNode, const char* pchName) {
    if (pvNode == nullptr) return nullptr;
    TiXmlNode* ptNode = AsNode(pvNode);
    return AsHandle(pchName != nullptr ? ptNode->FirstChildElement(pchName) : ptNode->FirstChildElement());
}

// The same function under its second name.
SCRIPTLOG_API void* XMLGetFirstChildElement(void* pvNode, const char* pchName)
    __attribute__((alias("XMLGetRootElement")));

SCRIPTLOG_API void* XMLGetNextSiblingElement(void* pvElement) {
    return pvElement != nullptr ? AsHandle(AsNode(pvElement)->NextSiblingElement()) : nullptr;
}

SCRIPTLOG_API const char* XMLGetEleName(void* pvNode) { return pvNode != nullptr ? AsNode(pvNode)->Value() : nullptr; }

// Looks at the first child alone: if that is an element or a comment, the result is null even when
// text follows.
SCRIPTLOG_API const char* XMLGetElementText(void* pvElement) {
    if (pvElement == nullptr) return nullptr;
    TiXmlNode* ptFirst = AsNode(pvElement)->FirstChild();
    TiXmlText* ptText = ptFirst != nullptr ? ptFirst->ToText() : nullptr;  // plain or CDATA
    return ptText != nullptr ? ptText->Value() : nullptr;
}

SCRIPTLOG_API const char* XMLGetElementAttributes8(void* pvElement, const char* pchName) {
    return Attribute(pvElement, pchName);
}

// Returns 1 whenever the attribute exists, even if its text is no number; on 0 the caller's value
// is untouched, so it can be preset as a default.
SCRIPTLOG_API s32 XMLGetElementAttributel32(void* pvElement, const char* pchName, l32* pl32Value) {
    const char* pchText = Attribute(pvElement, pchName);
    if (pchText == nullptr || pl32Value == nullptr) return 0;
    *pl32Value = ToL32(pchText);
    return 1;
}

SCRIPTLOG_API s32 XMLGetElementAttributef32(void* pvElement, const char* pchName, f32* pf32Value) {
    const char* pchText = Attribute(pvElement, pchName);
    if (pchText == nullptr || pf32Value == nullptr) return 0;
    *pf32Value = ToF32(ToF64(pchText));
    return 1;
}

SCRIPTLOG_API s32 XMLGetElementAttributed64(void* pvElement, const char* pchName, f64* pf64Value) {
    // The pointer is checked first because the store below also happens when the attribute is
    // missing. A default preset by the caller therefore does not survive, unlike with the l32 and
    // f32 getters.
    if (pf64Value == nullptr) return 0;
    const char* pchText = Attribute(pvElement, pchName);
    *pf64Value = pchText != nullptr ? ToF64(pchText) : 0.0;
    return pchText != nullptr ? 1 : 0;
}

}  // extern "C"
