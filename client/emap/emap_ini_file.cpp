/*
 * Holds an INI file in memory as two parts: the parsed old content, which the getters read and the
 * setters change, and a text of sections written anew by NewSection and Add. Save joins them,
 * dropping the old version of each replaced section. Add writes no section name, so its NewSection
 * must come first, and added values are not visible to the getters.
 */
#include "client/emap/emap_ini_file.h"

#include <cstdio>
#include <cstdlib>

#include "compat/win32/core.h"

using corvane::win32::detail::NativePath;

CEMapIniFile::CEMapIniFile(std::string path) : m_strPath(std::move(path)) {
    std::string text;
    if (!m_strPath.empty() && corvane::win32::detail::ReadWholeFile(NativePath(m_strPath.c_str()), &text))
        m_file = corvane::win32::ProfileFile::Parse(text);
}

// The default is used only for a missing key: "12ab" gives 12 and "abc" gives 0.
int CEMapIniFile::GetInt(const std::string& section, const char* key, int defaultValue) const {
    auto v = m_file.Get(section, key);
    if (!v) return defaultValue;
    const char* p = v->c_str();
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t n = 0;
    while (*p >= '0' && *p <= '9') {
        n = n * 10 + (*p++ - '0');
        // The cap keeps a long run of digits from overflowing n; a value of 4294967295 or more
        // comes back as -1.
        if (n > 0xFFFFFFFFLL) n = 0xFFFFFFFFLL;
    }
    return int(uint32_t(negative ? -n : n));
}

// Text that does not start with a number gives 0.
float EMapTextToFloat(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

float CEMapIniFile::GetFloat(const std::string& section, const char* key) const {
    return EMapTextToFloat(GetText(section, key));
}

std::string CEMapIniFile::GetText(const std::string& section, const char* key, size_t maxLen) const {
    auto v = m_file.Get(section, key);
    if (!v) return {};
    if (v->size() > maxLen) v->resize(maxLen);
    return *v;
}

void CEMapIniFile::SetInt(const std::string& section, const char* key, int value) {
    m_file.Set(section, key, std::to_string(value));
}

void CEMapIniFile::SetFloat(const std::string& section, const char* key, float value) {
    char buf[64];
    // Six decimals are kept, so 0.0000001 is stored as 0.000000. The largest float needs 47
    // characters with its sign, which fits the buffer.
    snprintf(buf, sizeof buf, "%f", double(value));
    m_file.Set(section, key, buf);
}

// A value is one line: the line ends of a text from outside (a point name from the NVR)
// become spaces, or they would start lines of their own.
static std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

void CEMapIniFile::SetText(const std::string& section, const char* key, const char* text) {
    m_file.Set(section, key, OneLine(text ? text : ""));
}

void CEMapIniFile::NewSection(const std::string& section) {
    // Save drops the old section whole, including values put into it by the setters.
    m_setReplaced.insert(section);
    m_strAppended += "[" + section + "]\r\n";
}

void CEMapIniFile::Add(const char* key, const std::string& value) {
    m_strAppended += key;
    m_strAppended += "=" + OneLine(value) + "\r\n";
}

bool CEMapIniFile::Save() const {
    if (m_strPath.empty()) return true;
    // The kept text without the sections written anew, in one pass.
    const std::string old = m_file.Serialize();
    std::string kept;
    kept.reserve(old.size() + m_strAppended.size());
    bool skipping = false;
    for (size_t pos = 0; pos < old.size();) {
        size_t end = old.find('\n', pos);
        // The line keeps its line end, so kept lines are copied unchanged.
        end = end == std::string::npos ? old.size() : end + 1;
        std::string_view line(old.data() + pos, end - pos);
        if (!line.empty() && line.front() == '[') {
            const size_t close = line.find(']');
            // Decided anew at each header and held until the next one; lines before the first
            // header are kept.
            skipping = close != std::string_view::npos && m_setReplaced.count(std::string(line.substr(1, close - 1)));
        }
        if (!skipping) kept.append(line);
        pos = end;
    }
    return corvane::win32::detail::WriteFileAtomically(NativePath(m_strPath.c_str()), kept + m_strAppended);
}
