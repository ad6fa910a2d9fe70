// The settings file "localplayer.ini" in the user's configuration folder, section "nvrplayer",
// shared by the local player and the e-map viewer, and its typed reads. Its names are kept
// apart from the main client's own profile of the same class name.
#pragma once

#include <string>

namespace localplayer {

class CNcDataProfile {
public:
    CNcDataProfile();
    explicit CNcDataProfile(std::string path) : m_strPath(std::move(path)) {}
    virtual ~CNcDataProfile() = default;

    const std::string& Path() const { return m_strPath; }
    std::string GetString(const char* section, const char* key, const char* def) const;
    int GetInt(const char* section, const char* key, int def) const;
    void SetString(const char* section, const char* key, const char* value) const;
    std::string GetLanguage() const;
    // The skin image; `def` when the profile has none (each program has its own default).
    std::string GetBkImage() const;
    std::string GetBkImage(const char* def) const;
    void SetWindowPos(const char* key, int value) const;
    int GetDecoderBuf(int* vStart, int* vPlay, int* aStart, int* aPlay) const;

    // The language of the user's locale ("zh_CN.UTF-8" and the like): simplified Chinese,
    // traditional Chinese (Taiwan, Hong Kong, Macao) or English.
    static std::string GetDefaultLanguage(const std::string& locale);
    // The locale the user runs under (LC_ALL, LC_MESSAGES, then LANG).
    static std::string UserLocale();
    // "<configuration folder>/localplayer.ini": $XDG_CONFIG_HOME, else ~/.config.
    static std::string DefaultPath();

private:
    std::string m_strPath;
};

// The toolkit's language number of a profile language name: 1, 2, 3, else 0.
int PlayerLanguageNumber(const std::string& name);
// True when one of the four edition switches of "cfg.ini" section "stream" is 1 (such an
// edition shows English only); a missing file or section sets none.
bool EditionSwitchSet(const std::string& cfgIni);
// The path the command line hands over: the first argument without its outer blanks.
std::string TrimSpaces(const std::string& text);

}  // namespace localplayer
