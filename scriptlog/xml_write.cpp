// Writing attributes, building elements and changing a tree.
#include <cstdio>
#include <new>
#include <string>

#include "scriptlog/scriptlog.h"
#include "scriptlog/xml_node.h"

using namespace scriptlog;

namespace {

constexpr int kMaxPrecision = 340;  // beyond this every further digit of a double is 0

// The attribute setters all end here, so a null handle, a null name or a node that is not an
// element is ignored in one place. An existing attribute keeps its position and gets the new
// value; a new one goes last.
void SetAttribute(void* pvElement, const char* pchName, const std::string& strValue) {
    TiXmlElement* ptElement = AsElement(pvElement);
    if (ptElement != nullptr && pchName != nullptr) ptElement->SetAttribute(pchName, strValue.c_str());
}

std::string Fixed(f64 f64Value, int nDecimals) {
    // The longest text needs 1 + 309 + 1 + 340 characters and a NUL, 652 in all, and the buffer
    // has 660. This holds only while nDecimals stays within kMaxPrecision, as the callers ensure.
    char achText[kMaxPrecision + 320];  // sign, 309 integer digits, point and the decimals
    std::snprintf(achText, sizeof achText, "%.*f", nDecimals, f64Value);
    return achText;
}

// The parent's child after which to insert, or null for "at the end"; false when pvAfter
// is given but is not a child of this parent.
bool InsertPlace(TiXmlNode* ptParent, void* pvAfter, TiXmlNode*& ptAfter) {
    ptAfter = pvAfter != nullptr ? AsNode(pvAfter) : nullptr;
    // Only a direct child qualifies; a deeper descendant is turned down like a node of another
    // tree.
    return ptAfter == nullptr || ptAfter->Parent() == ptParent;
}

// Both TinyXML calls insert a clone, so tNode stays with the caller and can be inserted again.
void InsertCopy(TiXmlNode* ptParent, TiXmlNode* ptAfter, const TiXmlNode& tNode) {
    if (ptAfter != nullptr) {
        ptParent->InsertAfterChild(ptAfter, tNode);
    } else {
        ptParent->InsertEndChild(tNode);
    }
}

}  // namespace

extern "C" {

SCRIPTLOG_API void XMLSetElementAttributes8(void* pvElement, const char* pchName, const char* pchValue) {
    // The null test has to come before the call, since building a std::string from a null pointer
    // is undefined.
    if (pchValue != nullptr) SetAttribute(pvElement, pchName, pchValue);
}

SCRIPTLOG_API void XMLSetElementAttributel32(void* pvElement, const char* pchName, l32 l32Value) {
    SetAttribute(pvElement, pchName, std::to_string(l32Value));
}

SCRIPTLOG_API void XMLSetElementAttributef32(void* pvElement, const char* pchName, f32 f32Value) {
    SetAttribute(pvElement, pchName, Fixed(f32Value, 6));
}

SCRIPTLOG_API void XMLSetElementAttributef32Prs(void* pvElement, const char* pchName, f32 f32Value, l32 l32Precision) {
    // 0 means the default six decimals (not none); a negative precision is taken the same way.
    int nDecimals = l32Precision > 0 ? (l32Precision < kMaxPrecision ? l32Precision : kMaxPrecision) : 6;
    // For 1.5, precision 2 gives "1.50", 0 or -3 gives "1.500000", and 100000 is cut to 340
    // decimals.
    SetAttribute(pvElement, pchName, Fixed(f32Value, nDecimals));
}

SCRIPTLOG_API void XMLSetElementAttributed64(void* pvElement, const char* pchName, f64 f64Value) {
    // Six fixed decimals lose small magnitudes: 0.0000001 is written as "0.000000".
    SetAttribute(pvElement, pchName, Fixed(f64Value, 6));
}

// The new element has no parent and belongs to the caller until XMLDelElementPtr. Inserting it
// does not hand it over, as the tree takes a copy.
SCRIPTLOG_API void* XMLNewElementPtr(const char* pchName, const char* pchText) {
    if (pchName == nullptr) return nullptr;
    auto* ptElement = new (std::nothrow) TiXmlElement(pchName);
    if (ptElement != nullptr && pchText != nullptr) ptElement->LinkEndChild(new TiXmlText(pchText));
    return AsHandle(ptElement);
}

// Meant for elements without a parent, since deleting a node does not unlink it from a tree. The
// caller's pointer keeps its old value and must not be used again.
SCRIPTLOG_API void XMLDelElementPtr(void** ppvElement) {
    if (ppvElement == nullptr || *ppvElement == nullptr) return;
    delete AsNode(*ppvElement);
}

SCRIPTLOG_API void XMLInsertElement(void* pvParent, void* pvAfter, void* pvElement) {
    if (pvParent == nullptr || pvElement == nullptr) return;
    TiXmlNode* ptParent = AsNode(pvParent);
    TiXmlNode* ptElement = AsNode(pvElement);
    TiXmlNode* ptAfter = nullptr;
    // A document cannot be a child node, so it is turned away before the insertion.
    if (ptElement->ToDocument() != nullptr || !InsertPlace(ptParent, pvAfter, ptAfter)) return;
    InsertCopy(ptParent, ptAfter, *ptElement);
}

SCRIPTLOG_API void XMLInsertElementAsCDATA(void* pvParent, void* pvAfter, void* pvNode) {
    if (pvParent == nullptr || pvNode == nullptr) return;
    TiXmlNode* ptParent = AsNode(pvParent);
    TiXmlNode* ptAfter = nullptr;
    if (!InsertPlace(ptParent, pvAfter, ptAfter)) return;
    std::string strText;
    // The node is only printed, not linked, so a document is accepted here too.
    AppendCompact(strText, *AsNode(pvNode));
    TiXmlText tCData(strText);
    // Without this flag the printer would escape the markup characters instead of writing the text
    // as it is.
    tCData.SetCDATA(true);
    InsertCopy(ptParent, ptAfter, tCData);
}

// Afterwards pvOld and handles to nodes below it are dangling, while pvNew still belongs to the
// caller.
SCRIPTLOG_API void XMLReplaceChildElement(void* pvParent, void* pvOld, void* pvNew) {
    if (pvParent == nullptr || pvOld == nullptr || pvNew == nullptr) return;
    TiXmlNode* ptParent = AsNode(pvParent);
    TiXmlNode* ptOld = AsNode(pvOld);
    if (ptOld->Parent() != ptParent) return;
    ptParent->ReplaceChild(ptOld, *AsNode(pvNew));  // copies the new element, frees the old child
}

SCRIPTLOG_API void XMLRemoveChildElement(void* pvParent, void* pvChild) {
    if (pvParent == nullptr || pvChild == nullptr) return;
    TiXmlNode* ptParent = AsNode(pvParent);
    TiXmlNode* ptChild = AsNode(pvChild);
    // RemoveChild frees the child with its whole subtree, so pvChild must not be used afterwards.
    if (ptChild->Parent() == ptParent) ptParent->RemoveChild(ptChild);
}

}  // extern "C"
