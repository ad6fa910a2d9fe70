#include "client/core/nc_error_text.h"

#include <cstdio>
#include <cstring>

#include "client/core/nc_data_profile.h"
#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32_resource.h"
#include "client/uikit/lang_str.h"

namespace {

// A lead byte of a double-byte character of the program's code page.
bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Each table is in its language's code page: the Chinese and Korean ones are double-byte.
struct TLangTable {
    const char* language;
    int resource;
    bool doubleByte;
};
const TLangTable kTables[] = {{"Chinese", 152, true},      {"Chinese.cht", 154, true}, {"Korean.eku", 611, true},
                              {"Turkish.tur", 622, false}, {"Thai.tha", 625, false},   {"Czechia.cze", 651, false},
                              {"Russian.rus", 689, false}};
constexpr int kEnglishTable = 153;

// Library codes with a language string of their own.
CTextNo LangStringFor(uint32_t code) {
    if (code == 1) return TextNo(220);
    if (code == 10) return TextNo(221);
    if (code >= 12 && code <= 22) return TextNoIn(222, 232, static_cast<int>(code - 12));
    if (code == 51) return TextNo(233);
    if (code == 53) return TextNo(234);
    if (code == 56) return TextNo(235);
    return CTextNo();
}

}  // namespace

int NcNextToken(const char* delimiters, int start, const char* buffer, int length, std::string* token,
                bool doubleByte) {
    auto isDelim = [delimiters](char c) { return c != '\0' && std::strchr(delimiters, c) != nullptr; };
    int i = start;
    while (i < length && isDelim(buffer[i])) ++i;
    if (i >= length) return -1;
    token->clear();
    while (i < length && !isDelim(buffer[i])) {
        if (doubleByte && IsLead(static_cast<unsigned char>(buffer[i])) && i + 1 < length) {
            token->append(buffer + i, 2);
            i += 2;
            continue;
        }
        token->push_back(buffer[i++]);
    }
    return i;
}

bool NcFindTxtInTable(std::string_view table, uint32_t code, std::string* text, bool doubleByte) {
    const std::string wanted = std::to_string(code);
    const int length = static_cast<int>(table.size());
    std::string line;
    for (int at = 0; (at = NcNextToken("\r\n", at, table.data(), length, &line, doubleByte)) >= 0;) {
        if (line.size() <= 8) continue;
        std::string first;
        int end = NcNextToken(" =", 0, line.data(), static_cast<int>(line.size()), &first, doubleByte);
        if (end < 5 || first != wanted) continue;
        size_t from = static_cast<size_t>(end) + 3;
        *text = from < line.size() ? line.substr(from) : std::string();
        return true;
    }
    return false;
}

int NcTxtTableFor(const std::string& language, bool customerEdition) {
    for (const TLangTable& t : kTables) {
        if (language != t.language) continue;
        if (customerEdition && (t.resource == 152 || t.resource == 154)) return kEnglishTable;
        return t.resource;
    }
    return kEnglishTable;
}

bool NcTxtTableIsDoubleByte(int resource) {
    for (const TLangTable& t : kTables)
        if (t.resource == resource) return t.doubleByte;
    return false;
}

std::string NcGetTxtResource(uint32_t code, const CNcDataProfile& profile, bool specialEdition, bool customerEdition) {
    if (specialEdition && ((code >= 53017 && code <= 53020) || code == 53027)) code = 53033;
    int id = NcTxtTableFor(profile.GetLanguage(), customerEdition);
    if (HRSRC res = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "TXT")) {
        HGLOBAL data = LoadResource(nullptr, res);
        const char* bytes = static_cast<const char*>(LockResource(data));
        std::string text;
        if (bytes && NcFindTxtInTable(std::string_view(bytes, SizeofResource(nullptr, res)), code, &text,
                                      NcTxtTableIsDoubleByte(id)))
            return text;
    }
    if (CTextNo lang = LangStringFor(code)) {
        if (const char* s = LangStrOf(lang); *s) return s;
    }
    const char* format = LangStr(236);
    if (!format || !*format) return {};
    // The language string is a format with one number; nothing else of it is interpreted.
    std::string out;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 'd') {
            out += std::to_string(code);
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out.substr(0, 511);
}
