// The control's own texts by string number, in the language of the user's locale, from the
// language files in the folder "webctl_lang" beside the library (UTF-8).
#pragma once

#include <string>

namespace webctl {

// The title of a window that shows no camera.
constexpr int kStrNoCamera = 1;

// The property page: its caption, the note that the control has none, its OK button.
constexpr int kStrPropPageCaption = 200;
constexpr int kStrPropPageNote = 201;
constexpr int kStrPropPageOk = 202;

// The text of `number`; "" when neither the language's table nor the English one has it.
std::string LangText(int number);
// The language file of a locale name such as "zh_CN.UTF-8" ("LangStringCn.xml"); English
// for a locale of no table.
const char* LangFileOfLocale(const std::string& locale);
// The text of `number` in one language file; false when the file or the number is not there.
bool ReadLangFile(const std::string& path, int number, std::string* text);
// Gives the window toolkit the control's ten tables and the locale's language, once, so that
// the control's skinned windows show their texts by number.
void UseLangTablesInToolkit();

}  // namespace webctl
