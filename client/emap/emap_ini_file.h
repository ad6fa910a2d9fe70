// An INI file of the e-map read once and written once: the companion of a map data file,
// and the per-user map configuration. Values are read as the private-profile calls read them.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "compat/win32/profile_file.h"

class CEMapIniFile {
public:
    // Reads the file; a missing file is empty. An empty path holds nothing and saves nothing.
    explicit CEMapIniFile(std::string path);

    // The leading decimal number (with its sign), or the default.
    int GetInt(const std::string& section, const char* key, int defaultValue = 0) const;
    // The leading decimal number of the text; 0 when there is none.
    float GetFloat(const std::string& section, const char* key) const;
    std::string GetText(const std::string& section, const char* key, size_t maxLen = 260) const;
    std::vector<std::string> SectionNames() const { return m_file.SectionNames(); }

    void SetInt(const std::string& section, const char* key, int value);
    // "%f" of the value.
    void SetFloat(const std::string& section, const char* key, float value);
    void SetText(const std::string& section, const char* key, const char* text);
    void RemoveSection(const std::string& section) { m_file.RemoveSection(section); }
    // Writes a section anew at the end of the file: its old lines go, and the keys added
    // next follow its header. Quick for the hundreds of sections of a map's points.
    void NewSection(const std::string& section);
    void Add(const char* key, const std::string& value);

    bool Save() const;

private:
    std::string m_strPath;
    corvane::win32::ProfileFile m_file;
    std::string m_strAppended;
    std::set<std::string> m_setReplaced;
};

// The leading decimal number of a text as the C library's conversion reads it; 0 for none.
float EMapTextToFloat(const std::string& text);
