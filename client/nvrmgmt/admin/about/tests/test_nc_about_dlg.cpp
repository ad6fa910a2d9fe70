// The about box: the version part of a label and the build date, and the box shown headless.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "client/nvrmgmt/admin/about/nc_about_dlg.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

TEST(AboutText, VersionPartEndsBeforeTheThirdDotAndLosesOneCharacter) {
    const struct {
        const char* label;
        const char* part;
    } cases[] = {
        {"V5R1B3(i).", "5R1B3(i)"},  // one dot: the part ends before it, the "V" goes
        {"V1.2.3.4", "V1.23"},       // before the third dot, less the last dot left
        {"a.b.c", ""},               // two dots: the search starts again and stops at the first
        {"V7", "7"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NcAboutVersionPart(c.label), c.part) << c.label;
}

TEST(AboutText, BuildDateTakesMonthNamesAndPadsTheDay) {
    const struct {
        const char* compiler;
        const char* shown;
    } cases[] = {
        {"Jul 17 2019", "2019.07.17"},
        {"Jul  7 2019", "2019.07.07"},
        {"December 1 2020", "2020.12.01"},
        {"Xyz 3 2021", "2021.Xyz.03"},
    };
    for (const auto& c : cases) EXPECT_EQ(NcAboutBuildDate(c.compiler), c.shown) << c.compiler;
}

TEST(AboutBox, ShowsVersionAndBuildDateAndClosesOnOk) {
    corvane::win32::SelectBackend("headless");
    corvane::win32::UseTestClock();
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
    bool closed = false;
    auto* box = new CNcAboutDlg;
    box->SetClosed([&closed] { closed = true; });
    HWND h = box->Create(nullptr, "NcAboutDlgWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
    ASSERT_NE(h, nullptr);
    ua::PumpMessages();
    // The library's build date, as the box shows it. This source and the library's may be
    // compiled on different days (a compiler cache may give either from an earlier build), so the
    // shown date is checked for its form; the case table above ties it to the compiler's date.
    const std::string prefix = std::string(LangStr(30303)) + ":V5R1B3(i) " + LangStr(30304) + ":";
    const std::string shown = ua::GetText(h, "Version");
    ASSERT_EQ(shown.substr(0, prefix.size()), prefix) << shown;
    EXPECT_TRUE(std::regex_match(shown.substr(prefix.size()), std::regex("[0-9]{4}\\.[0-9]{2}\\.[0-9]{2}"))) << shown;
    ASSERT_TRUE(ua::Click(h, "OKBtn"));
    ua::PumpMessages();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(IsWindow(h));
}

}  // namespace
