// CMarkup: the toolkit's XML reader for skins and language files. The document is parsed
// once into a flat table of elements; CMarkupNode is a light handle into that table.
#pragma once

#include <string>
#include <vector>

#include "compat/uitk/ui_base.h"

class CMarkup;

class CMarkupNode {
public:
    CMarkupNode() = default;
    CMarkupNode(CMarkup* owner, int pos) : m_owner(owner), m_pos(pos) {}
    bool IsValid() const { return m_owner != nullptr && m_pos >= 0; }
    CMarkupNode GetParent() const;
    CMarkupNode GetSibling() const;
    CMarkupNode GetChild() const;
    CMarkupNode GetChild(const char* name) const;
    bool HasSiblings() const { return GetSibling().IsValid(); }
    bool HasChildren() const { return GetChild().IsValid(); }
    const char* GetName() const;
    const char* GetValue() const;
    bool HasAttributes() const { return GetAttributeCount() > 0; }
    bool HasAttribute(const char* name) const { return GetAttributeValue(name) != nullptr; }
    int GetAttributeCount() const;
    const char* GetAttributeName(int index) const;
    const char* GetAttributeValue(int index) const;
    const char* GetAttributeValue(const char* name) const;  // the first attribute of that name

private:
    CMarkup* m_owner = nullptr;
    int m_pos = -1;
};

class CMarkup {
public:
    // Parses XML text unchanged.
    bool Load(const char* xml);
    // Decodes UTF-8 bytes (an optional byte-order mark skipped), converts them to the code
    // page and parses the result.
    bool LoadFromMem(const BYTE* data, DWORD size, int codePage = 0);
    // Reads a file from the resource archive or folder; the code page follows the file name.
    bool LoadFromFile(const char* fileName);
    void Release();
    bool IsValid() const { return !m_elements.empty(); }
    CMarkupNode GetRoot();
    const char* GetLastErrorMessage() const { return m_error.c_str(); }
    const char* GetLastErrorLocation() const { return m_errorLocation.c_str(); }

    // The code page that belongs to a language file name (0 for any other name).
    static int CodePageOfFileName(const char* fileName);

private:
    friend class CMarkupNode;
    struct Element {
        std::string name;
        std::string value;
        std::vector<std::pair<std::string, std::string>> attributes;
        int parent = -1, child = -1, next = -1;
    };
    bool Parse(const std::string& text);
    bool Fail(const char* message, size_t at);

    std::vector<Element> m_elements;
    std::string m_error, m_errorLocation;
    const std::string* m_text = nullptr;
};
