#include "camsdk/cgi/cam_xml.h"

#include <cstring>

namespace camsdk {

namespace {

// Rough element depth of a text, enough to keep the recursive parser off a hostile reply.
bool DepthWithin(std::string_view t, int limit) {
    int depth = 0;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != '<') continue;
        char n = t[i + 1];
        if (n == '/') {
            --depth;
        } else if (n != '?' && n != '!') {
            size_t close = t.find('>', i);
            if (close == std::string_view::npos) return true;  // the parser reports it
            if (t[close - 1] != '/' && ++depth > limit) return false;
            i = close;
        }
    }
    return true;
}

}  // namespace

bool CCamXml::Parse(std::string_view text) {
    m_doc.clear();
    if (!DepthWithin(text, 64)) return false;
    m_buf.assign(text.begin(), text.end());
    m_buf.push_back(0);
    try {
        m_doc.parse<rapidxml::parse_default>(m_buf.data());
    } catch (const rapidxml::parse_error&) {
        m_doc.clear();
        return false;
    }
    return true;
}

TXmlNode* CCamXml::Root(const char* name) const { return m_doc.first_node(name); }

TXmlNode* CCamXml::Child(const TXmlNode* parent, const char* name) {
    return parent ? parent->first_node(name) : nullptr;
}

std::string CCamXml::Text(const TXmlNode* node) {
    if (!node) return {};
    return std::string(node->value(), node->value_size());
}

std::string CCamXml::ChildText(const TXmlNode* parent, const char* name) { return Text(Child(parent, name)); }

TXmlNode* CCamXml::AddElement(TXmlNode* parent, const char* name, std::string_view value) {
    char* n = m_doc.allocate_string(name);
    char* v = value.empty() ? nullptr : m_doc.allocate_string(value.data(), value.size());
    TXmlNode* node = m_doc.allocate_node(rapidxml::node_element, n, v, 0, v ? value.size() : 0);
    (parent ? parent : &m_doc)->append_node(node);
    return node;
}

void CCamXml::AddAttr(TXmlNode* node, const char* name, std::string_view value) {
    char* n = m_doc.allocate_string(name);
    char* v = m_doc.allocate_string(value.data(), value.size());
    node->append_attribute(m_doc.allocate_attribute(n, v, 0, value.size()));
}

TXmlNode* CCamXml::AddCdata(TXmlNode* parent, const char* name, std::string_view text) {
    TXmlNode* node = AddElement(parent, name);
    char* v = m_doc.allocate_string(text.data(), text.size());
    node->append_node(m_doc.allocate_node(rapidxml::node_cdata, nullptr, v, 0, text.size()));
    return node;
}

std::string CCamXml::FirstChildText(const TXmlNode* node) {
    if (!node) return {};
    const TXmlNode* c = node->first_node();
    if (c && (c->type() == rapidxml::node_cdata || c->type() == rapidxml::node_data))
        return std::string(c->value(), c->value_size());
    return Text(node);
}

TXmlNode* CCamXml::AddRoot(const char* name) { return AddElement(nullptr, name); }

namespace {

// Texts and attribute values are written with the five markup characters as entity references,
// so a caller's text never adds elements of its own; CDATA sections are written as sections,
// with any "]]>" inside split over two sections.
void AppendEscaped(std::string& out, std::string_view v, char quote) {
    for (char c : v) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += quote == '"' ? "&quot;" : "\""; break;
            case '\'': out += quote == '\'' ? "&apos;" : "'"; break;
            default: out += c;
        }
    }
}

void AppendCdata(std::string& out, std::string_view v) {
    out += "<![CDATA[";
    for (size_t at = 0;;) {
        size_t end = v.find("]]>", at);
        if (end == std::string_view::npos) {
            out.append(v.substr(at));
            break;
        }
        out.append(v.substr(at, end + 2 - at));
        out += "]]><![CDATA[";
        at = end + 2;
    }
    out += "]]>";
}

void AppendContent(std::string& out, const TXmlNode* n) {
    bool any = false;
    for (const TXmlNode* c = n->first_node(); c; c = c->next_sibling()) {
        if (c->type() == rapidxml::node_cdata) {
            AppendCdata(out, std::string_view(c->value(), c->value_size()));
            any = true;
        } else if (c->type() == rapidxml::node_data) {
            AppendEscaped(out, std::string_view(c->value(), c->value_size()), 0);
            any = true;
        }
    }
    if (!any) AppendEscaped(out, std::string_view(n->value(), n->value_size()), 0);
}

bool HasContent(const TXmlNode* n) {
    if (n->value_size()) return true;
    for (const TXmlNode* c = n->first_node(); c; c = c->next_sibling()) {
        if (c->type() == rapidxml::node_cdata || (c->type() == rapidxml::node_data && c->value_size())) return true;
    }
    return false;
}

void PrintNode(std::string& out, const TXmlNode* n, int depth) {
    out.append(size_t(depth), '\t');
    out += '<';
    out.append(n->name(), n->name_size());
    for (auto* a = n->first_attribute(); a; a = a->next_attribute()) {
        std::string_view v(a->value(), a->value_size());
        char q = v.find('"') == std::string_view::npos ? '"' : '\'';
        out += ' ';
        out.append(a->name(), a->name_size());
        out += '=';
        out += q;
        AppendEscaped(out, v, q);
        out += q;
    }
    bool hasElements = false;
    for (const TXmlNode* c = n->first_node(); c; c = c->next_sibling()) {
        if (c->type() == rapidxml::node_element) hasElements = true;
    }
    if (!hasElements) {
        if (!HasContent(n)) {
            out += "/>\n";
            return;
        }
        out += '>';
        AppendContent(out, n);
        out += "</";
        out.append(n->name(), n->name_size());
        out += ">\n";
        return;
    }
    out += ">\n";
    for (const TXmlNode* c = n->first_node(); c; c = c->next_sibling()) {
        if (c->type() == rapidxml::node_element) PrintNode(out, c, depth + 1);
    }
    out.append(size_t(depth), '\t');
    out += "</";
    out.append(n->name(), n->name_size());
    out += ">\n";
}

}  // namespace

std::string CCamXml::Print() const {
    std::string out;
    for (const TXmlNode* n = m_doc.first_node(); n; n = n->next_sibling()) {
        if (n->type() == rapidxml::node_element) PrintNode(out, n, 0);
    }
    return out;
}

std::string_view ReplyBody(const char* reply) {
    if (!reply) return {};
    const char* p = strstr(reply, "\r\n\r\n");
    if (!p) return {};
    return std::string_view(p + 4);
}

}  // namespace camsdk
