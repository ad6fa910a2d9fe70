#include "webctl/webctl_param.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

#include "compat/json/json_read.h"
#include "compat/win32/win32_codepage.h"

namespace webctl {

bool CWebctlParam::Parse(const OLECHAR* text, size_t bound) {
    m_root = Json::Value();
    if (!text) return false;
    int wide = 0;
    while (text[wide]) wide++;
    if (wide == 0) return false;
    const int need = WideCharToMultiByte(CP_ACP, 0, text, wide, nullptr, 0, nullptr, nullptr);
    if (need <= 0 || (bound && static_cast<size_t>(need) >= bound)) return false;
    std::string ansi(static_cast<size_t>(need), '\0');
    if (WideCharToMultiByte(CP_ACP, 0, text, wide, ansi.data(), need, nullptr, nullptr) != need) return false;
    return Parse(ansi, 0);
}

bool CWebctlParam::Parse(const std::string& ansi, size_t bound) {
    m_root = Json::Value();
    if (bound && ansi.size() >= bound) return false;
    Json::Value root;
    if (!json::JsonRead(ansi, &root, {.allowComments = true}) || !root.isObject()) return false;
    m_root = root;
    return true;
}

bool CWebctlParam::Has(const char* key) const { return m_root.isObject() && !m_root.get(key, Json::Value()).isNull(); }

bool CWebctlParam::Int(const char* key, int* out) const {
    if (!Has(key)) return false;
    const Json::Value& v = m_root[key];
    if (!v.isInt() || (v.isDouble() && v.asDouble() != static_cast<double>(v.asInt()))) return false;
    *out = v.asInt();
    return true;
}

bool CWebctlParam::Text(const char* key, std::string* out, size_t maxBytes) const {
    if (!Has(key)) return false;
    const Json::Value& v = m_root[key];
    if (!v.isString()) return false;
    std::string s = v.asString();
    if (s.size() > maxBytes) return false;
    *out = std::move(s);
    return true;
}

std::string Format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list again;
    va_copy(again, ap);
    const int n = vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<size_t>(n) + 1);
        vsnprintf(out.data(), out.size(), fmt, again);
        out.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

std::string JsonEscape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            out += Format("\\u%04x", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

BSTR ResultBstr(const std::string& ansi) {
    if (ansi.empty()) return SysAllocString(u"");
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    if (n <= 0) return nullptr;
    std::vector<OLECHAR> wide(static_cast<size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), n);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(n));
}

bool ParseTimeText(const std::string& text, NORV_RECSDK::TSDK_NVRTime* t) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return false;
    t->wYear = static_cast<uint16_t>(y);
    t->byMonth = static_cast<uint8_t>(mo);
    t->byDay = static_cast<uint8_t>(d);
    t->byHour = static_cast<uint8_t>(h);
    t->byMinute = static_cast<uint8_t>(mi);
    t->bySecond = static_cast<uint8_t>(s);
    return true;
}

std::string RetCode(int code) { return Format("{\"retcode\":%d}", code); }

std::string WriteCompact(const Json::Value& value) {
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    return Json::writeString(w, value) + "\n";
}

}  // namespace webctl
