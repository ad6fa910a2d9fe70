#include "webctl/webctl_lang.h"

#include <dlfcn.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "compat/uitk/paint_manager.h"

namespace webctl {
namespace {

constexpr char kLangFolder[] = "webctl_lang";
constexpr char kEnglishFile[] = "LangStringEn.xml";

struct TLocaleRow {
    const char* prefix;  // language, or language and territory
    const char* file;
};
// Longer prefixes first: Chinese of Taiwan, Hong Kong and Macao is written in the
// traditional script.
constexpr TLocaleRow kLocales[] = {
    {"zh_TW", "LangStringTw.xml"}, {"zh_HK", "LangStringTw.xml"}, {"zh_MO", "LangStringTw.xml"},
    {"zh", "LangStringCn.xml"},    {"en", kEnglishFile},          {"he", "LangStringHe.xml"},
    {"iw", "LangStringHe.xml"},    {"ko", "LangStringEku.xml"},   {"tr", "LangStringTur.xml"},
    {"th", "LangStringThai.xml"},  {"cs", "LangStringCze.xml"},   {"ru", "LangStringRus.xml"},
    {"fr", "LangStringFran.xml"},
};

std::string Unescape(const std::string& s) {
    struct TEntity {
        const char* name;
        char c;
    } const entities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#x27;", '\''}};
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        bool done = false;
        for (const TEntity& e : entities)
            if (s.compare(i, strlen(e.name), e.name) == 0) {
                out.push_back(e.c);
                i += strlen(e.name) - 1;
                done = true;
                break;
            }
        if (!done) out.push_back(s[i]);
    }
    return out;
}

// The strings of a file: lines <String num="N" text="T"/>.
std::map<int, std::string> ReadTable(const std::string& path) {
    std::map<int, std::string> table;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t num = line.find("<String num=\""), text = line.find(" text=\""), end = line.rfind("\"/>");
        if (num == std::string::npos || text == std::string::npos || end == std::string::npos || end < text + 7)
            continue;
        const int n = atoi(line.c_str() + num + 13);
        if (n > 0) table[n] = Unescape(line.substr(text + 7, end - text - 7));
    }
    return table;
}

std::string LibraryFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&LibraryFolder), &info) || !info.dli_fname) return ".";
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string UserLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = getenv(name); v && *v) return v;
    return "";
}

struct TTables {
    std::once_flag once;
    std::map<int, std::string> chosen, english;
};
TTables& Tables() {
    static TTables* t = new TTables();
    return *t;
}

// The toolkit's language numbers 1 to 10, by file.
constexpr const char* kToolkitLanguages[] = {
    "LangStringCn.xml",  "LangStringTw.xml",   "LangStringEn.xml",  "LangStringHe.xml",  "LangStringEku.xml",
    "LangStringTur.xml", "LangStringThai.xml", "LangStringCze.xml", "LangStringRus.xml", "LangStringFran.xml"};

}  // namespace

void UseLangTablesInToolkit() {
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string folder = LibraryFolder() + "/" + kLangFolder + "/";
        const std::string chosen = LangFileOfLocale(UserLocale());
        std::vector<std::pair<int, std::string>> files;
        int language = 0;
        for (int i = 0; i < 10; i++) {
            files.emplace_back(i + 1, folder + kToolkitLanguages[i]);
            if (chosen == kToolkitLanguages[i]) language = i + 1;
        }
        CPaintManagerUI::LoadLangFiles(files);
        CPaintManagerUI::SetLanguage(language);
    });
}

const char* LangFileOfLocale(const std::string& locale) {
    for (const TLocaleRow& r : kLocales) {
        const size_t n = strlen(r.prefix);
        if (locale.compare(0, n, r.prefix) == 0 && (locale.size() == n || !isalpha((unsigned char)locale[n])))
            return r.file;
    }
    return kEnglishFile;
}

bool ReadLangFile(const std::string& path, int number, std::string* text) {
    const std::map<int, std::string> table = ReadTable(path);
    auto it = table.find(number);
    if (it == table.end()) return false;
    *text = it->second;
    return true;
}

std::string LangText(int number) {
    TTables& t = Tables();
    std::call_once(t.once, [&t] {
        const std::string folder = LibraryFolder() + "/" + kLangFolder + "/";
        t.chosen = ReadTable(folder + LangFileOfLocale(UserLocale()));
        t.english = ReadTable(folder + kEnglishFile);
    });
    for (const auto* table : {&t.chosen, &t.english})
        if (auto it = table->find(number); it != table->end()) return it->second;
    return "";
}

}  // namespace webctl
