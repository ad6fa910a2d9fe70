/*
 * Points the UI toolkit at a skin folder and loads its language tables, and separately sends
 * window output to a chosen X display with real timers.
 */
#include "testing/support/window_skins.h"

#include <cstdlib>

#include "compat/uitk/uitk.h"
#include "compat/win32/win32_automation.h"

namespace corvane_test {

bool UseBuiltSkins(int language) {
    const char* bin = std::getenv("CORVANE_BINARY_DIR");
    const std::string skin = std::string(bin ? bin : ".") + "/bin/skin/";
    CPaintManagerUI::SetResourcePath(skin.c_str());
    CPaintManagerUI::SetResourceZip("");
    CPaintManagerUI::FreeLangStrings();
    CPaintManagerUI::SetLanguage(language);
    return CPaintManagerUI::LoadLangStrings();
}

bool UseXDisplay(const std::string& display) {
    // SDL reads DISPLAY when its video starts, so this comes before the back end is selected.
    setenv("DISPLAY", display.c_str(), 1);
    if (!corvane::win32::SelectBackend("sdl")) return false;
    corvane::win32::UseRealClock();
    return true;
}

}  // namespace corvane_test
