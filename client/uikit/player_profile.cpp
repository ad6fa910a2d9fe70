#include "client/uikit/player_profile.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "compat/win32/win32.h"

namespace localplayer {
namespace {

constexpr char kSectionPlayer[] = "nvrplayer";
constexpr char kSectionWindow[] = "localplayerwindowpos";
constexpr char kSectionDecoder[] = "DecoderInfo";
constexpr char kDefaultBkImage[] = "file='bg0.jpg' corner='4,4,4,4'";
constexpr DWORD kValueBuffer = 1000;

struct TLocaleLanguage {
    const char* prefix;
    const char* language;
};
// Most specific first: the traditional regions before the plain "zh".
constexpr TLocaleLanguage kLocaleLanguages[] = {
    {"zh_TW", "Chinese.cht"}, {"zh_HK", "Chinese.cht"}, {"zh_MO", "Chinese.cht"},
    {"zh_CN", "Chinese"},     {"zh_SG", "Chinese"},
};
constexpr const char* kLanguageNames[] = {"Chinese", "Chinese.cht", "English.en"};

}  // namespace

CNcDataProfile::CNcDataProfile() : m_strPath(DefaultPath()) {}

std::string CNcDataProfile::DefaultPath() {
    std::string dir;
    const char* xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) {
        dir = xdg;
    } else {
        const char* home = getenv("HOME");
        dir = std::string(home && *home ? home : ".") + "/.config";
    }
    mkdir(dir.c_str(), 0700);
    return dir + "/localplayer.ini";
}

std::string CNcDataProfile::GetString(const char* section, const char* key, const char* def) const {
    char buf[kValueBuffer] = {};
    GetPrivateProfileStringA(section, key, def, buf, kValueBuffer, m_strPath.c_str());
    return buf;
}

int CNcDataProfile::GetInt(const char* section, const char* key, int def) const {
    return int(GetPrivateProfileIntA(section, key, def, m_strPath.c_str()));
}

void CNcDataProfile::SetString(const char* section, const char* key, const char* value) const {
    WritePrivateProfileStringA(section, key, value, m_strPath.c_str());
}

std::string CNcDataProfile::UserLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = getenv(name);
        if (v && *v) return v;
    }
    return std::string();
}

std::string CNcDataProfile::GetDefaultLanguage(const std::string& locale) {
    for (const TLocaleLanguage& l : kLocaleLanguages)
        if (locale.compare(0, strlen(l.prefix), l.prefix) == 0) return l.language;
    return "English.en";
}

std::string CNcDataProfile::GetLanguage() const {
    return GetString(kSectionPlayer, "language", GetDefaultLanguage(UserLocale()).c_str());
}

std::string CNcDataProfile::GetBkImage() const { return GetBkImage(kDefaultBkImage); }

std::string CNcDataProfile::GetBkImage(const char* def) const { return GetString(kSectionPlayer, "bkimage", def); }

void CNcDataProfile::SetWindowPos(const char* key, int value) const {
    char text[16];
    snprintf(text, sizeof text, "%i", value);
    SetString(kSectionWindow, key, text);
}

int CNcDataProfile::GetDecoderBuf(int* vStart, int* vPlay, int* aStart, int* aPlay) const {
    *vStart = GetInt(kSectionDecoder, "VStartPlayBufNum", 4);
    *vPlay = GetInt(kSectionDecoder, "VPlayBufNum", 10);
    *aStart = GetInt(kSectionDecoder, "AStartPlayBufNum", 3);
    *aPlay = GetInt(kSectionDecoder, "APlayBufNum", 8);
    return 1;
}

int PlayerLanguageNumber(const std::string& name) {
    for (int i = 0; i < 3; ++i)
        if (name == kLanguageNames[i]) return i + 1;
    return 0;
}

bool EditionSwitchSet(const std::string& cfgIni) {
    static constexpr const char* kEditionKeys[] = {"EditionA", "EditionB", "EditionC", "EditionD"};
    for (const char* key : kEditionKeys)
        if (GetPrivateProfileIntA("stream", key, 0, cfgIni.c_str()) == 1) return true;
    return false;
}

std::string TrimSpaces(const std::string& text) {
    size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    size_t e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

}  // namespace localplayer
