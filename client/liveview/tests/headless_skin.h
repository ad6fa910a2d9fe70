// The headless windowing with this folder's skins and the client's English language table,
// as the window tests use it.
#pragma once

#include <gtest/gtest.h>

#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32_automation.h"

inline void UseHeadlessSkin() {
    corvane::win32::SelectBackend("headless");
    corvane::win32::UseTestClock();
    CPaintManagerUI::SetResourcePath(LIVEVIEW_SKIN_DIR "/");
    CPaintManagerUI::SetResourceZip("");
    CPaintManagerUI::FreeLangStrings();
    ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
    CPaintManagerUI::SetLanguage(3);
}
