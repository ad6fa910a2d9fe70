#include "client/uikit/lang_str.h"

#include "client/uikit/uikit_host.h"
#include "compat/uitk/uitk.h"

const char* LangStr(int number) {
    if (const char* text = CPaintManagerUI::GetLangString(number)) return text;
    UikitLogError("language tables lack text %d\n", number);
    return "";
}
