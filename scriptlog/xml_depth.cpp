// The nesting scan in front of the XML parser.
#include "scriptlog/xml_depth.h"

namespace scriptlog {

namespace {

// Position just after `end` searched from `from`, or npos.
size_t After(std::string_view text, size_t from, std::string_view end) {
    size_t pos = text.find(end, from);
    return pos == std::string_view::npos ? pos : pos + end.size();
}

// The first character of an element name as the parser reads it: an ASCII letter, '_',
// or any byte from 127 up (the start of a multi-byte character).
bool StartsElement(unsigned char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_' || ch >= 127;
}

}  // namespace

bool XmlDepthWithin(std::string_view text, int nMaxDepth) {
    int nDepth = 0;
    size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        std::string_view rest = text.substr(pos);
        if (rest.starts_with("<!--")) {
            pos = After(text, pos + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            pos = After(text, pos + 9, "]]>");
        } else if (rest.starts_with("<!") || rest.starts_with("<?")) {
            pos = After(text, pos + 2, ">");
        } else if (rest.starts_with("</")) {
            if (nDepth > 0) --nDepth;
            pos = After(text, pos + 2, ">");
        } else if (pos + 1 < text.size() && StartsElement(static_cast<unsigned char>(text[pos + 1]))) {
            // An element's opening tag: find its end outside quoted attribute values.
            size_t i = pos + 1;
            char quote = 0;
            for (; i < text.size(); ++i) {
                char ch = text[i];
                if (quote != 0) {
                    if (ch == quote) quote = 0;
                } else if (ch == '"' || ch == '\'') {
                    quote = ch;
                } else if (ch == '>') {
                    break;
                }
            }
            bool bEmptyTag = i < text.size() && text[i - 1] == '/';
            if (!bEmptyTag && ++nDepth > nMaxDepth) return false;
            pos = i < text.size() ? i + 1 : std::string_view::npos;
        } else {
            pos = After(text, pos + 1, ">");  // not markup the parser nests
        }
        if (pos == std::string_view::npos) break;
    }
    return true;
}

}  // namespace scriptlog
