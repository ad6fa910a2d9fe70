/*
 * Parses XML text in one pass into a flat vector of elements linked by index, and gives read
 * access to it through light CMarkupNode handles. The loaders first release the old tree; file and
 * memory input is converted from UTF-8 to a code page and then parsed, while Load parses its text
 * as given. A failure empties the tree and keeps a message, so a half-built tree is never exposed.
 * Handles hold the owner and an index, so they must not be used after the markup is released or
 * loaded again.
 */
#include "compat/uitk/markup.h"

#include <cstring>

#include "compat/uitk/resource_reader.h"

namespace {

// Bytes from 0x80 up are accepted so that names may hold non-ASCII text in any encoding. The cast
// matters where char is signed, as such bytes would be negative there.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.' || (unsigned char)c >= 0x80;
}
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Replaces the five predefined entities and numeric references (written as UTF-8 is not
// possible in a code-page text, so numeric references above 0x7F stay as they are).
std::string DecodeEntities(const std::string& s) {
    static const struct {
        const char* entity;
        char ch;
    } kTable[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '&') {
            bool done = false;
            for (auto& e : kTable) {
                size_t n = strlen(e.entity);
                // Output is not scanned again, so "&amp;lt;" becomes the text "&lt;" and not "<".
                if (s.compare(i, n, e.entity) == 0) {
                    out += e.ch;
                    i += n;
                    done = true;
                    break;
                }
            }
            if (!done && i + 2 < s.size() && s[i + 1] == '#') {
                size_t end = s.find(';', i);
                // Limits how far the semicolon may be, so a stray "&#" does not pair with one much
                // later in the text.
                if (end != std::string::npos && end - i < 10) {
                    bool hex = s[i + 2] == 'x' || s[i + 2] == 'X';
                    long v = strtol(s.c_str() + i + (hex ? 3 : 2), nullptr, hex ? 16 : 10);
                    // "&#65;" and "&#x41;" both give 'A', while "&#200;" is copied as written.
                    // Zero is refused because it would cut short the strings handed out through
                    // c_str().
                    if (v > 0 && v < 0x80) {
                        out += char(v);
                        i = end + 1;
                        done = true;
                    }
                }
            }
            if (done) continue;
        }
        // An ampersand that starts nothing known lands here too and is kept as ordinary text.
        out += s[i++];
    }
    return out;
}

}  // namespace

CMarkupNode CMarkupNode::GetParent() const {
    if (!IsValid()) return {};
    return CMarkupNode(m_owner, m_owner->m_elements[size_t(m_pos)].parent);
}
CMarkupNode CMarkupNode::GetSibling() const {
    if (!IsValid()) return {};
    int next = m_owner->m_elements[size_t(m_pos)].next;
    return next < 0 ? CMarkupNode() : CMarkupNode(m_owner, next);
}
CMarkupNode CMarkupNode::GetChild() const {
    if (!IsValid()) return {};
    int c = m_owner->m_elements[size_t(m_pos)].child;
    return c < 0 ? CMarkupNode() : CMarkupNode(m_owner, c);
}
// Searches direct children only and returns the first exact match; the name must not be null.
CMarkupNode CMarkupNode::GetChild(const char* name) const {
    for (CMarkupNode n = GetChild(); n.IsValid(); n = n.GetSibling())
        if (strcmp(n.GetName(), name) == 0) return n;
    return {};
}
// The pointer refers to the markup's own string, so copy it if it has to outlive the tree. An
// invalid node gives an empty string, not null.
const char* CMarkupNode::GetName() const { return IsValid() ? m_owner->m_elements[size_t(m_pos)].name.c_str() : ""; }
const char* CMarkupNode::GetValue() const { return IsValid() ? m_owner->m_elements[size_t(m_pos)].value.c_str() : ""; }
int CMarkupNode::GetAttributeCount() const {
    return IsValid() ? int(m_owner->m_elements[size_t(m_pos)].attributes.size()) : 0;
}
const char* CMarkupNode::GetAttributeName(int i) const {
    // Covers an invalid node as well, whose count is 0.
    if (i < 0 || i >= GetAttributeCount()) return "";
    return m_owner->m_elements[size_t(m_pos)].attributes[size_t(i)].first.c_str();
}
const char* CMarkupNode::GetAttributeValue(int i) const {
    if (i < 0 || i >= GetAttributeCount()) return "";
    return m_owner->m_elements[size_t(m_pos)].attributes[size_t(i)].second.c_str();
}
// Null means the attribute is absent, while an attribute written as a=\"\" gives an empty string.
// If a name occurs twice, the first one wins.
const char* CMarkupNode::GetAttributeValue(const char* name) const {
    if (!IsValid()) return nullptr;
    for (auto& a : m_owner->m_elements[size_t(m_pos)].attributes)
        if (a.first == name) return a.second.c_str();
    return nullptr;
}

void CMarkup::Release() {
    m_elements.clear();
    m_error.clear();
    m_errorLocation.clear();
}

// Start tags are stored in document order, so the root is element 0.
CMarkupNode CMarkup::GetRoot() { return m_elements.empty() ? CMarkupNode() : CMarkupNode(this, 0); }

bool CMarkup::Load(const char* xml) {
    Release();
    if (!xml) return Fail("Error parsing markup: no text", 0);
    return Parse(xml);
}

// Takes UTF-8 with or without a byte order mark and converts it by way of UTF-16 to the given code
// page, so names and values come out in that encoding. Each conversion runs twice, first to learn
// the length and then to fill the buffer. Empty input goes to Parse as empty text and fails there
// for lack of an element.
bool CMarkup::LoadFromMem(const BYTE* data, DWORD size, int codePage) {
    Release();
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        data += 3;
        size -= 3;
    }
    std::string text;
    if (size > 0) {
        int wlen = MultiByteToWideChar(CP_UTF8, 0, (LPCSTR)data, int(size), nullptr, 0);
        std::u16string wide(size_t(std::max(wlen, 0)), u'\0');
        if (wlen > 0) MultiByteToWideChar(CP_UTF8, 0, (LPCSTR)data, int(size), wide.data(), wlen);
        int mlen = WideCharToMultiByte(UINT(codePage), 0, wide.data(), wlen, nullptr, 0, nullptr, nullptr);
        text.resize(size_t(std::max(mlen, 0)));
        if (mlen > 0) WideCharToMultiByte(UINT(codePage), 0, wide.data(), wlen, text.data(), mlen, nullptr, nullptr);
    }
    return Parse(text);
}

bool CMarkup::LoadFromFile(const char* fileName) {
    Release();
    std::vector<BYTE> bytes;
    std::string error;
    if (!UiReadResourceFile(fileName ? fileName : "", &bytes, &error)) {
        // The reader's message is kept as it is; the error location stays empty, as there is no
        // text to quote.
        m_error = error;
        return false;
    }
    return LoadFromMem(bytes.data(), DWORD(bytes.size()), CodePageOfFileName(fileName));
}

// The comparison is exact, including case. For example, "lang/LangStringCn.xml" gives 936, and a
// name not in the table gives 0, which is CP_ACP in Win32.
int CMarkup::CodePageOfFileName(const char* fileName) {
    static const struct {
        const char* name;
        int codePage;
    } kTable[] = {{"LangStringHe.xml", 1255},  {"LangStringEku.xml", 949},  {"LangStringTw.xml", 950},
                  {"LangStringCn.xml", 936},   {"LangStringTur.xml", 1254}, {"LangStringThai.xml", 874},
                  {"LangStringCze.xml", 1250}, {"LangStringRus.xml", 1251}, {"LangStringFran.xml", 863}};
    if (!fileName) return 0;
    // The table's file wherever it lies: its name after the last folder.
    const char* base = fileName;
    for (const char* c = fileName; *c; ++c)
        if (*c == '/' || *c == '\\') base = c + 1;
    for (auto& e : kTable)
        if (strcmp(e.name, base) == 0) return e.codePage;
    return 0;
}

// Returns false so that callers can end with "return Fail(...)". The location is up to 50 bytes of
// text from the failing position; a position at or past the end leaves it empty.
bool CMarkup::Fail(const char* message, size_t at) {
    m_elements.clear();
    m_error = message;
    m_errorLocation = m_text && at < m_text->size() ? m_text->substr(at, 50) : std::string();
    m_text = nullptr;
    return false;
}

// Expects m_elements to be empty on entry, since indices are taken from its size; the loaders see
// to that through Release. The text must stay alive during the call because m_text points to it
// for Fail.
bool CMarkup::Parse(const std::string& text) {
    m_text = &text;
    const size_t n = text.size();
    size_t i = 0;
    std::vector<int> open;  // elements whose closing tag is pending
    int lastAtDepth0 = -1;
    // Runs parallel to open: the two are pushed and popped together, and -1 means no child yet.
    std::vector<int> lastChild;  // per open element: its last child
    auto skipSpace = [&] {
        while (i < n && IsSpace(text[i])) ++i;
    };
    bool haveRoot = false;
    while (i < n) {
        if (text[i] != '<') {
            size_t end = text.find('<', i);
            if (end == std::string::npos) end = n;
            std::string chunk = text.substr(i, end - i);
            bool blank = chunk.find_first_not_of(" \t\r\n") == std::string::npos;
            // Drops the line breaks and indentation between tags. A run with other characters
            // keeps its surrounding blanks.
            if (!blank) {
                if (open.empty()) return Fail("Error parsing element value", i);
                // Appends, because child elements split the text into pieces: in <a>x<b/>y</a> the
                // value of a is "xy".
                m_elements[size_t(open.back())].value += DecodeEntities(chunk);
            }
            i = end;
            continue;
        }
        // Comments and CDATA have to be tested before the general "<!" case, which would end them
        // at the first '>'.
        if (text.compare(i, 4, "<!--") == 0) {
            size_t end = text.find("-->", i + 4);
            if (end == std::string::npos) return Fail("Unterminated comment", i);
            i = end + 3;
            continue;
        }
        if (text.compare(i, 2, "<?") == 0) {
            size_t end = text.find("?>", i + 2);
            if (end == std::string::npos) return Fail("Unterminated processing instruction", i);
            i = end + 2;
            continue;
        }
        if (text.compare(i, 9, "<![CDATA[") == 0) {
            size_t end = text.find("]]>", i + 9);
            if (end == std::string::npos || open.empty()) return Fail("Error parsing CDATA section", i);
            // Taken literally, without decoding entities.
            m_elements[size_t(open.back())].value += text.substr(i + 9, end - i - 9);
            i = end + 3;
            continue;
        }
        if (text.compare(i, 2, "<!") == 0) {
            size_t end = text.find('>', i);
            if (end == std::string::npos) return Fail("Unterminated declaration", i);
            i = end + 1;
            continue;
        }
        if (text.compare(i, 2, "</") == 0) {
            size_t start = i;
            i += 2;
            size_t nameStart = i;
            while (i < n && IsNameChar(text[i])) ++i;
            std::string name = text.substr(nameStart, i - nameStart);
            skipSpace();
            if (i >= n || text[i] != '>') return Fail("Expected end of closing tag", i);
            ++i;
            // Tags must close in reverse order of opening: in <a><b></a> the innermost open
            // element is b, so the closing a fails.
            if (open.empty() || m_elements[size_t(open.back())].name != name)
                return Fail("Unmatched closing tag", start);
            open.pop_back();
            lastChild.pop_back();
            continue;
        }
        // Start tag.
        size_t tagStart = i;
        ++i;
        size_t nameStart = i;
        while (i < n && IsNameChar(text[i])) ++i;
        if (i == nameStart) return Fail("Error parsing element name", tagStart);
        if (open.empty() && haveRoot) return Fail("Multiple root elements", tagStart);
        // Also keeps indices well within int, which the links use.
        if (m_elements.size() >= 1000000) return Fail("Too many elements", tagStart);
        Element e;
        e.name = text.substr(nameStart, i - nameStart);
        e.parent = open.empty() ? -1 : open.back();
        bool selfClosed = false;
        for (;;) {
            skipSpace();
            if (i >= n) return Fail("Unexpected end of data", tagStart);
            if (text[i] == '/') {
                if (i + 1 >= n || text[i + 1] != '>') return Fail("Expected end of tag", i);
                i += 2;
                // Such an element is never put on the open stack, so no closing tag is expected
                // for it.
                selfClosed = true;
                break;
            }
            if (text[i] == '>') {
                ++i;
                break;
            }
            size_t an = i;
            while (i < n && IsNameChar(text[i])) ++i;
            if (i == an) return Fail("Error parsing attribute name", an);
            std::string attrName = text.substr(an, i - an);
            skipSpace();
            if (i >= n || text[i] != '=') return Fail("Error while parsing attribute: expected '='", i);
            ++i;
            skipSpace();
            if (i >= n || (text[i] != '"' && text[i] != '\'')) return Fail("Expected attribute value", i);
            char quote = text[i++];
            // The closing quote is sought in the raw text and decoding comes after, so a &quot;
            // inside the value does not end it. The other kind of quote may appear as it is.
            size_t end = text.find(quote, i);
            if (end == std::string::npos) return Fail("Error parsing attribute value: missing quote", an);
            e.attributes.emplace_back(attrName, DecodeEntities(text.substr(i, end - i)));
            i = end + 1;
        }
        int idx = int(m_elements.size());
        m_elements.push_back(std::move(e));
        if (open.empty()) {
            if (lastAtDepth0 >= 0) m_elements[size_t(lastAtDepth0)].next = idx;
            lastAtDepth0 = idx;
            haveRoot = true;
        } else {
            // Links the new element to its parent or to the sibling before it. In <r><a/><b/></r>
            // the indices are 0, 1 and 2: r gets child 1, then a gets next 2. The reference is
            // finished with before the push_back below can move the vector's storage.
            int& last = lastChild.back();
            if (last < 0)
                m_elements[size_t(open.back())].child = idx;
            else
                m_elements[size_t(last)].next = idx;
            last = idx;
        }
        if (!selfClosed) {
            open.push_back(idx);
            lastChild.push_back(-1);
        }
    }
    if (!open.empty()) return Fail("Expected closing tag", n);
    // Reached when the text holds nothing but blanks, comments or declarations.
    if (m_elements.empty()) return Fail("Error parsing markup: no element", 0);
    // The text belongs to the caller and may be gone once this returns.
    m_text = nullptr;
    return true;
}
