#include "client/uikit/lang_str.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "client/uikit/uikit_host.h"
#include "compat/uitk/uitk.h"

const char* LangStr(int number) {
    if (const char* text = CPaintManagerUI::GetLangString(number)) return text;
    UikitLogError("language tables lack text %d\n", number);
    return "";
}

const char* LangStrOf(CTextNo text) { return text ? LangStr(text.Number()) : ""; }

const char* LangStrOfStored(const char* stored) {
    const char* a = std::strchr(stored, '\'');
    const char* b = std::strrchr(stored, '\'');
    if (!a || b <= a) return "";
    return LangStr(std::atoi(std::string(a + 1, b).c_str()));
}
