// The built skin archive holds the ten language files, and they load from it as they do from
// the skin folder: every language shows the same texts both ways.
#include <gtest/gtest.h>

#include <string>

#include "compat/uitk/uitk.h"
#include "compat/win32/win32_automation.h"

namespace {

std::string Text(int language, int number) {
    CPaintManagerUI::SetLanguage(language);
    const char* t = CPaintManagerUI::GetLangString(number);
    return t ? t : "";
}

TEST(SkinArchive, LanguageFilesLoadFromTheArchiveAsFromTheFolder) {
    corvane::win32::SelectBackend("headless");
    const std::string folder = std::string(SKIN_BUILD_DIR) + "/";
    const int numbers[] = {78, 191, 212, 38182, 60326};

    CPaintManagerUI::SetResourcePath(folder.c_str());
    CPaintManagerUI::SetResourceZip("");
    ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
    std::string fromFolder[11][5];
    for (int lang = 1; lang <= 10; ++lang)
        for (int i = 0; i < 5; ++i) fromFolder[lang][i] = Text(lang, numbers[i]);
    CPaintManagerUI::FreeLangStrings();

    CPaintManagerUI::SetResourceZip("nc.zip");
    ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
    for (int lang = 1; lang <= 10; ++lang)
        for (int i = 0; i < 5; ++i) {
            EXPECT_FALSE(fromFolder[lang][i].empty()) << lang << " " << numbers[i];
            EXPECT_EQ(Text(lang, numbers[i]), fromFolder[lang][i]) << lang << " " << numbers[i];
        }
    // A language's text is held in its own code page: the Russian OK button is two bytes of
    // code page 1251, the Chinese one four bytes of code page 936.
    EXPECT_EQ(Text(9, 78), "\xce\xca");
    EXPECT_EQ(Text(1, 78), "\xc8\xb7\xb6\xa8");
    CPaintManagerUI::FreeLangStrings();
    CPaintManagerUI::SetResourceZip("");
    CPaintManagerUI::SetLanguage(0);
}

}  // namespace
