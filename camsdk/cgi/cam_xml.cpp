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

TXmlNode* CCamXml::AddRoot(const char* name) { return AddElement(nullptr, name); }

namespace {

// The cameras read texts and attribute values as they stand (a text may carry its own
// markup, such as a CDATA section), so nothing is turned into entity references.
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
        out.append(v);
        out += q;
    }
    const TXmlNode* child = n->first_node();
    if (!child) {
        if (n->value_size() == 0) {
            out += "/>\n";
        } else {
            out += '>';
            out.append(n->value(), n->value_size());
            out += "</";
            out.append(n->name(), n->name_size());
            out += ">\n";
        }
        return;
    }
    bool hasElements = false;
    for (const TXmlNode* c = child; c; c = c->next_sibling()) {
        if (c->type() == rapidxml::node_element) hasElements = true;
    }
    if (!hasElements) {
        out += '>';
        out.append(n->value(), n->value_size());
        out += "</";
        out.append(n->name(), n->name_size());
        out += ">\n";
        return;
    }
    out += ">\n";
    for (const TXmlNode* c = child; c; c = c->next_sibling()) {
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
