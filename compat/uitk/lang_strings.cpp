// The process-wide language tables, current language and skin image of the paint manager.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "compat/uitk/markup.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/resource_reader.h"

namespace {

// Row i describes language i + 1, and both the code page lookup and LoadLangStrings depend on that
// order.
struct LanguageRow {
    const char* file;
    int codePage;
};
// Language numbers 1 to 10.
const LanguageRow kLanguages[10] = {
    {"LangStringCn.xml", 936},   {"LangStringTw.xml", 950},   {"LangStringEn.xml", 0},     {"LangStringHe.xml", 1255},
    {"LangStringEku.xml", 949},  {"LangStringTur.xml", 1254}, {"LangStringThai.xml", 874}, {"LangStringCze.xml", 1250},
    {"LangStringRus.xml", 1251}, {"LangStringFran.xml", 863}};

// tables[i] belongs to language i + 1. One loaded flag covers all ten tables, and codePage is kept
// apart from language because SetLangCodePage can change it alone.
struct LangState {
    std::map<int, std::string> tables[10];
    bool loaded = false;
    int language = 0;
    int codePage = 0;
    std::vector<HWND> langWindows, skinWindows;
    std::string skinImage;
};
LangState& State() {
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static LangState s;
    return s;
}

void AddWindow(std::vector<HWND>& list, HWND h) {
    // Null and repeated handles are ignored, so a window gets one message per change and a single
    // RemoveWindow undoes repeated adds.
    if (!h || std::find(list.begin(), list.end(), h) != list.end()) return;
    list.push_back(h);
}
void RemoveWindow(std::vector<HWND>& list, HWND h) {
    if (!h) return;
    auto it = std::find(list.begin(), list.end(), h);
    if (it != list.end()) list.erase(it);
}

}  // namespace

int CPaintManagerUI::CodePageOfLanguage(int language) {
    // Language 2 reads row 1 and gives 950; 0 or 11 gives 0.
    return language >= 1 && language <= 10 ? kLanguages[language - 1].codePage : 0;
}

bool CPaintManagerUI::LoadLangFile(const char* source, int language) {
    CMarkup xml;
    bool ok = false;
    // This test must come first: a resource number is a small integer in a pointer, and reading
    // source[0] through it would crash. Null also passes as a resource number and is turned away
    // below. Otherwise a leading '<' marks markup text, and anything else is a file name.
    if (IS_INTRESOURCE(source)) {
        // A resource of type "xml" in the resource module, converted from UTF-8 to the code
        // page of the language it is read for.
        const BYTE* data = nullptr;
        DWORD size = 0;
        std::string error;
        if (!source || !UiFindProgramResource(source, "xml", &data, &size, &error)) return false;
        ok = xml.LoadFromMem(data, size, CodePageOfLanguage(language));
    } else if (source[0] == '<')
        ok = xml.Load(source);
    else
        ok = xml.LoadFromFile(source);
    if (!ok || !xml.IsValid()) return false;
    CMarkupNode root = xml.GetRoot();
    for (CMarkupNode n = root.GetChild(); n.IsValid(); n = n.GetSibling()) {
        if (strcmp(n.GetName(), "String") != 0) continue;
        const char* num = nullptr;
        const char* text = nullptr;
        for (int i = 0; i < n.GetAttributeCount(); ++i) {
            if (strcmp(n.GetAttributeName(i), "num") == 0)
                num = n.GetAttributeValue(i);
            else if (strcmp(n.GetAttributeName(i), "text") == 0)
                text = n.GetAttributeValue(i);
        }
        if (!num || !text) continue;
        // A repeated number overwrites the earlier text, and a "num" that is not numeric lands
        // under 0. A language outside 1 to 10 is parsed but stores nothing, and the result is
        // still true.
        if (language >= 1 && language <= 10) State().tables[language - 1][atoi(num)] = text;
    }
    return true;
}

bool CPaintManagerUI::LoadLangStrings() {
    LangState& s = State();
    if (s.loaded) return true;
    // The first failure ends the loop with loaded still false, so a later call reads all ten again
    // over what is already there.
    for (int i = 0; i < 10; ++i)
        if (!LoadLangFile(kLanguages[i].file, i + 1)) return false;
    s.loaded = true;
    return true;
}

// Each pair holds a language number and a source. The loaded flag is shared with LoadLangStrings:
// once either succeeds, both do nothing until FreeLangStrings. An empty list counts as success.
bool CPaintManagerUI::LoadLangFiles(const std::vector<std::pair<int, std::string>>& files) {
    LangState& s = State();
    if (s.loaded) return true;
    for (const auto& f : files)
        if (!LoadLangFile(f.second.c_str(), f.first)) return false;
    s.loaded = true;
    return true;
}

const char* CPaintManagerUI::GetLangString(int number) {
    LangState& s = State();
    // The pointer returned below leads into the table's own string and is good until that entry is
    // overwritten or the tables are freed.
    if (!s.loaded || s.language < 1 || s.language > 10) return nullptr;
    auto& t = s.tables[s.language - 1];
    auto it = t.find(number);
    return it == t.end() ? nullptr : it->second.c_str();
}

const char* CPaintManagerUI::GetLangStringIn(int language, int number) {
    if (language < 1 || language > 10) return nullptr;
    // Languages 3 to 10 all read the third table: language 9 gets the same text as language 3. The
    // loaded flag plays no part here.
    int table = language == 1 ? 0 : language == 2 ? 1 : 2;
    auto& t = State().tables[table];
    auto it = t.find(number);
    return it == t.end() ? nullptr : it->second.c_str();
}

// Language and code page stay as they are; clearing the flag lets either loader run again.
bool CPaintManagerUI::FreeLangStrings() {
    LangState& s = State();
    if (s.loaded) {
        for (auto& t : s.tables) t.clear();
        s.loaded = false;
    }
    return false;
}

bool CPaintManagerUI::IsLangLoaded() { return State().loaded; }

void CPaintManagerUI::SetLanguage(int language) {
    LangState& s = State();
    // Set before the early return, so choosing the current language again still restores its code
    // page after a separate SetLangCodePage.
    SetLangCodePage(language);
    if (language == s.language) return;
    s.language = language;
    // Messages are posted, not sent, so no handler runs inside this loop to change the window
    // list.
    for (size_t i = 0; i < s.langWindows.size(); ++i) {
        HWND h = s.langWindows[i];
        ::PostMessageA(h, UIMSG_LANGUAGE_CHANGED, 0, 0);
        InvalidateRect(h, nullptr, TRUE);
    }
}

int CPaintManagerUI::GetLanguage() { return State().language; }
void CPaintManagerUI::SetLangCodePage(int language) { State().codePage = CodePageOfLanguage(language); }
// Follows the language, not the last page set: after SetLanguage(1) and SetLangCodePage(2) this
// gives 936 and GetCurrentCodePage gives 950.
int CPaintManagerUI::GetLangCodePage() { return CodePageOfLanguage(State().language); }
int CPaintManagerUI::GetCurrentCodePage() { return State().codePage; }
void CPaintManagerUI::AddLangWindow(HWND hwnd) { AddWindow(State().langWindows, hwnd); }
void CPaintManagerUI::RemoveLangWindow(HWND hwnd) { RemoveWindow(State().langWindows, hwnd); }
void CPaintManagerUI::AddSkinWindow(HWND hwnd) { AddWindow(State().skinWindows, hwnd); }
void CPaintManagerUI::RemoveSkinWindow(HWND hwnd) { RemoveWindow(State().skinWindows, hwnd); }

void CPaintManagerUI::SetSkinImage(const char* image) {
    // Null changes nothing; an empty name is what removes the image, as GetSkinImage then returns
    // null.
    if (!image) return;
    LangState& s = State();
    s.skinImage = image;
    for (size_t i = 0; i < s.skinWindows.size(); ++i) ::PostMessageA(s.skinWindows[i], UIMSG_SKIN_CHANGED, 0, 0);
}

const char* CPaintManagerUI::GetSkinImage() { return State().skinImage.empty() ? nullptr : State().skinImage.c_str(); }
