/*
 * Keeps the client's local settings in one ini file: the recent logins, the tree state of each
 * user, decoder buffers, language and paths. Logins are a numbered list, newest first, that is
 * read whole, changed in memory and written back under new numbers. Each login also carries a
 * slot, which names its own tree-state section and stays with the user while the numbers shift.
 * Passwords are protected before they are written and opened on reading, with a second way in for
 * the scrambled blocks of older clients.
 */
#include "client/core/nc_data_profile.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "client/core/nc_secret.h"
#include "client/core/shared_records.h"
#include "compat/win32/win32_module.h"
#include "compat/win32/win32_profile.h"
#include "nvrlink/core/conn/nc_scramble.h"

namespace {

// Limits both the list length and the slots, which run from 0 to 7.
constexpr int kMaxLogins = 8;

// List numbers start at 1 and slots at 0, so the first login of a fresh list has Name1 and the
// section UIListInfo0.
std::string Numbered(const char* key, int n) { return key + std::to_string(n); }
std::string ListSection(int slot) { return "UIListInfo" + std::to_string(slot); }
std::string AreaKey(const char* area) { return std::string("Area") + area + "Expand"; }

// A kept password as stored: the protected form, or the scrambled block of an older client.
std::string OpenPassword(const std::string& stored) {
    std::string clear;
    if (NcSecretIsProtected(stored)) return NcSecretUnprotect(stored, &clear) ? clear : std::string();
    unsigned char block[32] = {};
    // Shorter data leaves the rest of the block zero and longer data is cut, since NcScramblePwd
    // is given a fixed 32 bytes.
    std::memcpy(block, stored.data(), std::min<size_t>(stored.size(), 32));
    unsigned char out[32];
    uint16_t cap = sizeof out;
    if (!NcScramblePwd(block, 32, out, &cap)) return {};
    // A password that fills all 32 bytes has no terminator, hence the bounded length.
    return std::string(reinterpret_cast<char*>(out), strnlen(reinterpret_cast<char*>(out), 32));
}

std::string ProtectPassword(const char* pwd) {
    std::string out;
    return NcSecretProtect(pwd ? pwd : "", &out) ? out : std::string();
}

struct TLcidLanguage {
    std::initializer_list<int> ids;
    const char* language;
};

const TLcidLanguage kLanguages[] = {
    {{1026, 1049, 1059, 1064, 1071, 1087, 1088, 1090, 1092, 1104, 1157, 2092, 2115, 7194, 8218}, "Russian.rus"},
    {{1028, 3076, 5124}, "Chinese.cht"},
    {{1029}, "Czechia.cze"},
    {{1036, 2060, 3084, 4108, 5132}, "Franch.fra"},
    {{1037}, "Hebrew.he"},
    {{1042}, "Korean.eku"},
    {{1054}, "Thai.tha"},
    {{1055}, "Turkish.tur"},
    {{2052, 4100}, "Chinese"},
};

// Locale names of the environment and their locale ids, for the languages of the table.
struct TLocaleId {
    const char* prefix;
    int lcid;
};
// The first matching prefix wins, so the zh_ entries must stand before plain zh: zh_TW.UTF-8 gives
// 1028, while zh_CN falls through to 2052.
const TLocaleId kLocales[] = {{"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_MO", 5124}, {"zh_SG", 4100},
                              {"zh", 2052},    {"ru", 1049},    {"bg", 1026},    {"uk", 1058},
                              {"be", 1059},    {"cs", 1029},    {"fr", 1036},    {"he", 1037},
                              {"ko", 1042},    {"th", 1054},    {"tr", 1055},    {"en", 1033}};

}  // namespace

CNcDataProfile::CNcDataProfile() {
    char dir[1024] = {};
    GetWindowsDirectoryA(dir, sizeof dir);
    m_strPath = std::string(dir) + "/dovivo.ini";
}

// Mind the argument order: GetInt, SetInt and SetString take the key first, GetString takes the
// section first. All are plain strings, so the compiler does not notice a swap.
int CNcDataProfile::GetInt(const char* key, const char* section, int defaultValue) const {
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, m_strPath.c_str()));
}

void CNcDataProfile::SetInt(const char* key, const char* section, int value) const {
    WritePrivateProfileStringA(section, key, std::to_string(value).c_str(), m_strPath.c_str());
}

std::string CNcDataProfile::GetString(const char* section, const char* key, const char* defaultValue) const {
    // A value longer than 999 characters comes back cut to the buffer.
    char buf[1000] = {};
    GetPrivateProfileStringA(section, key, defaultValue, buf, sizeof buf, m_strPath.c_str());
    return buf;
}

// A null text removes the key, which the deleting methods rely on; an empty text keeps the key
// with an empty value.
void CNcDataProfile::SetString(const char* key, const char* section, const char* text) const {
    WritePrivateProfileStringA(section, key, text, m_strPath.c_str());
}

std::vector<CNcDataProfile::TEntry> CNcDataProfile::ReadEntries() const {
    std::vector<TEntry> entries;
    // The stored number is capped at 8, and a missing or negative one gives an empty list.
    int number = std::min(GetInt("Number", "LoginUsers", 0), kMaxLogins);
    for (int n = 1; n <= number; ++n) {
        TEntry e;
        e.name = GetString("LoginUsers", Numbered("Name", n).c_str(), "");
        e.password = GetString("LoginUsers", Numbered("Password", n).c_str(), "");
        e.keep = GetInt(Numbered("KeepPassword", n).c_str(), "LoginUsers", 0);
        e.slot = GetInt(Numbered("UserId", n).c_str(), "LoginUsers", 0);
        entries.push_back(std::move(e));
    }
    return entries;
}

void CNcDataProfile::WriteEntry(int n, const TEntry& e) const {
    SetString(Numbered("Name", n).c_str(), "LoginUsers", e.name.c_str());
    SetInt(Numbered("UserId", n).c_str(), "LoginUsers", e.slot);
    // An entry not marked to be kept has its password overwritten with an empty text, which also
    // clears what an earlier entry left under this number.
    SetString(Numbered("Password", n).c_str(), "LoginUsers", e.keep ? e.password.c_str() : "");
    SetInt(Numbered("KeepPassword", n).c_str(), "LoginUsers", e.keep);
}

// Returns false for an unknown name and then leaves keep and pwd untouched. A known user whose
// password is not kept gives true with an empty pwd.
bool CNcDataProfile::GetLoginUser(const char* name, bool* keep, std::string* pwd) const {
    for (const TEntry& e : ReadEntries()) {
        if (e.name != name) continue;
        if (keep) *keep = e.keep != 0;
        if (pwd) *pwd = e.keep ? OpenPassword(e.password) : std::string();
        return true;
    }
    return false;
}

bool CNcDataProfile::GetUserListIndex(const char* name, int* slot) const {
    for (const TEntry& e : ReadEntries()) {
        if (e.name != name) continue;
        if (slot) *slot = e.slot;
        return true;
    }
    return false;
}

// Puts the user at the front of the list. A known user keeps the slot, and so the tree state; a
// new one gets a free slot.
void CNcDataProfile::SaveLoginUser(const char* name, const char* pwd, bool keep, bool autoLogin) const {
    std::vector<TEntry> entries = ReadEntries();
    TEntry front;
    front.name = name;
    front.keep = keep ? 1 : 0;
    front.password = keep ? ProtectPassword(pwd) : std::string();
    bool found = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name != name) continue;
        front.slot = entries[i].slot;
        entries.erase(entries.begin() + static_cast<long>(i));
        found = true;
        break;
    }
    if (!found) {
        // The last entry is the one whose login lies furthest back. It must go before the slots
        // are counted, or all 8 would look used.
        if (static_cast<int>(entries.size()) == kMaxLogins) entries.pop_back();
        // The lowest slot no kept entry uses: count - 1 while entries were only added, the
        // dropped entry's slot once the list is full, so no two entries share a section.
        bool used[kMaxLogins] = {};
        for (const TEntry& e : entries)
            if (e.slot >= 0 && e.slot < kMaxLogins) used[e.slot] = true;
        // With slots 0, 1 and 3 in use, the new user gets 2.
        front.slot = 0;
        while (front.slot < kMaxLogins - 1 && used[front.slot]) ++front.slot;
        SetInt("RootExpand", ListSection(front.slot).c_str(), 0);
    }
    SetInt("Number", "LoginUsers", static_cast<int>(entries.size()) + 1);
    WriteEntry(1, front);
    int n = 2;
    for (TEntry& e : entries) {
        // Passwords written by an older client take the protected form here.
        if (e.keep && !NcSecretIsProtected(e.password)) e.password = ProtectPassword(OpenPassword(e.password).c_str());
        WriteEntry(n++, e);
    }
    // One flag for the whole list, set by the latest login.
    SetInt("AutoLogin", "LoginUsers", autoLogin ? 1 : 0);
}

void CNcDataProfile::DelLoginUser(const char* name) const {
    std::vector<TEntry> entries = ReadEntries();
    // The old length is needed after the erase: with 3 entries and the second deleted, the third
    // is rewritten as number 2 and the keys numbered 3 are removed.
    size_t old = entries.size();
    size_t i = 0;
    while (i < entries.size() && entries[i].name != name) ++i;
    if (i == entries.size()) return;
    int slot = entries[i].slot;
    entries.erase(entries.begin() + static_cast<long>(i));
    SetInt("Number", "LoginUsers", static_cast<int>(entries.size()));
    int n = 1;
    for (const TEntry& e : entries) WriteEntry(n++, e);
    for (const char* key : {"Name", "UserId", "Password", "KeepPassword"})
        SetString(Numbered(key, static_cast<int>(old)).c_str(), "LoginUsers", nullptr);
    // A null key removes the whole section, so the next user given this slot starts with no tree
    // state from this one.
    WritePrivateProfileStringA(ListSection(slot).c_str(), nullptr, nullptr, m_strPath.c_str());
}

// Each key falls back to its own default, so a partly filled section works. The pointers are
// written unchecked and must not be null.
void CNcDataProfile::GetDecoderBuf(int* vStart, int* vPlay, int* aStart, int* aPlay) const {
    *vStart = GetInt("VStartPlayBufNum", "DecoderInfo", 4);
    *vPlay = GetInt("VPlayBufNum", "DecoderInfo", 10);
    *aStart = GetInt("AStartPlayBufNum", "DecoderInfo", 3);
    *aPlay = GetInt("APlayBufNum", "DecoderInfo", 8);
}

void CNcDataProfile::SetDecoderBuf(int vStart, int vPlay, int aStart, int aPlay) const {
    SetInt("VStartPlayBufNum", "DecoderInfo", vStart);
    SetInt("VPlayBufNum", "DecoderInfo", vPlay);
    SetInt("AStartPlayBufNum", "DecoderInfo", aStart);
    SetInt("APlayBufNum", "DecoderInfo", aPlay);
}

const char* CNcDataProfile::LanguageOfLcid(int lcid) {
    for (const TLcidLanguage& l : kLanguages)
        for (int id : l.ids)
            if (id == lcid) return l.language;
    // Reached by each id the table does not list, 1033 among them.
    return "English.en";
}

int CNcDataProfile::SystemLcid() const {
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* v : vars) {
        const char* value = std::getenv(v);
        // An empty variable counts as unset. The first one with a value decides alone: LC_ALL=C
        // gives 1033 even if LANG names Russian.
        if (!value || !*value) continue;
        for (const TLocaleId& l : kLocales)
            if (std::strncmp(value, l.prefix, std::strlen(l.prefix)) == 0) return l.lcid;
        return 1033;
    }
    return 1033;
}

std::string CNcDataProfile::GetLanguage() const {
    std::string lang = GetString("dirirer", "language", "");
    // A stored language wins. Otherwise the system's is worked out anew on each call; only its
    // LCID is written back, not the language.
    if (!lang.empty()) return lang;
    int lcid = SystemLcid();
    SetInt("LCID", "Set", lcid);
    return LanguageOfLcid(lcid);
}

std::string CNcDataProfile::GetBkImage() const {
    return GetString("dirirer", "bkimage", "file='bg0.jpg' corner='1920,1200,1,1'");
}

void CNcDataProfile::DelAreaExpand(const char* user, const char* area) const {
    int slot = 0;
    if (!GetUserListIndex(user, &slot)) return;
    SetString(AreaKey(area).c_str(), ListSection(slot).c_str(), nullptr);
}

void CNcDataProfile::RenameAreaExpand(const char* user, const char* oldArea, const char* newArea) const {
    int slot = 0;
    if (!GetUserListIndex(user, &slot)) return;
    std::string section = ListSection(slot);
    // The value is read before its key is removed, and the new key is written last, so renaming an
    // area to the same name keeps its state. A missing old key gives 0.
    int value = GetInt(AreaKey(oldArea).c_str(), section.c_str(), 0);
    SetString(AreaKey(oldArea).c_str(), section.c_str(), nullptr);
    SetInt(AreaKey(newArea).c_str(), section.c_str(), value);
}

std::string CNcDataProfile::GetPathKey(const char* key, const char* file) const {
    char exe[1024] = {};
    DWORD n = GetModuleFileNameA(GetOwnModuleHandle(), exe, sizeof exe);
    // A length that reaches the buffer size means a cut path, whose folder could be wrong, so the
    // result is empty as on failure.
    if (n == 0 || n >= sizeof exe) return {};
    std::string dir(exe);
    size_t slash = dir.find_last_of('/');
    // The slash is kept: for /opt/nc/client and the file a.db the default is /opt/nc/a.db. A value
    // under System-Config takes its place.
    dir = slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
    return GetString("System-Config", key, (dir + file).c_str());
}
