#include "nvrlink/p2p/p2p_text.h"

#include <cstdlib>
#include <cstring>

bool TextBetweenLast(const std::string& doc, const char* open, const char* close, std::string* out) {
    size_t a = doc.find(open);
    if (a == std::string::npos) return false;
    a += strlen(open);
    size_t b = doc.rfind(close);
    if (b == std::string::npos || b < a) return false;
    if (out) *out = doc.substr(a, b - a);
    return true;
}

bool TextBetweenFirst(const std::string& doc, const char* open, const char* close, std::string* out) {
    size_t a = doc.find(open);
    if (a == std::string::npos) return false;
    a += strlen(open);
    size_t b = doc.find(close, a);
    if (b == std::string::npos) return false;
    if (out) *out = doc.substr(a, b - a);
    return true;
}

bool XmlTagText(const char* tag, const std::string& doc, std::string* out) {
    std::string open = std::string("<") + tag + ">";
    std::string close = std::string("</") + tag + ">";
    return TextBetweenLast(doc, open.c_str(), close.c_str(), out);
}

void CopyText(char* dst, size_t cap, const std::string& src) {
    if (!dst || cap == 0) return;
    size_t n = src.size() < cap - 1 ? src.size() : cap - 1;
    memcpy(dst, src.data(), n);
    dst[n] = 0;
}

void SplitNumbers(const std::string& text, long* a, long* b) {
    size_t colon = text.find(':');
    *a = strtol(text.substr(0, colon).c_str(), nullptr, 10);
    *b = colon == std::string::npos ? 0 : strtol(text.c_str() + colon + 1, nullptr, 10);
}

bool IsPlainId(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                  c == '-' || c == '@';
        if (!ok) return false;
    }
    return true;
}
