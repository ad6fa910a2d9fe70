// Shared helpers of the playback tests: record items built from times, and UTC as the
// local zone so that day boundaries are fixed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "client/playback/playback_records.h"
#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32_automation.h"

inline TNvrRecItem Rec(uint32_t start, uint32_t end, uint32_t task = 1, uint32_t size = 0, uint32_t id = 1) {
    TNvrRecItem r;
    r.dwId = id;
    r.dwValue8 = task;
    r.dwStart = start;
    r.dwEnd = end;
    r.dwValue20 = size;
    return r;
}

inline TNvrRecEvent Event(uint32_t start, uint32_t end, uint8_t kind = 0) {
    TNvrRecEvent e;
    e.m_dwKind = kind;
    e.m_dwStartTime = start;
    e.m_dwEndTime = end;
    return e;
}

inline TRecTagInfo Tag(uint32_t t) {
    TRecTagInfo g;
    SetTagTime(&g, t);
    return g;
}

struct UtcZone {
    UtcZone() {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

// 2026-12-01 00:00:00 UTC.
constexpr uint32_t kDay = 1796083200;

// The skin folder of the build and the English texts.
inline void LoadPlaybackSkinTexts() {
    const std::string skin = std::string(getenv("CORVANE_BINARY_DIR")) + "/bin/skin/";
    CPaintManagerUI::SetResourcePath(skin.c_str());
    CPaintManagerUI::SetResourceZip("");
    CPaintManagerUI::SetLanguage(3);
    ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
}

// Headless windows on the test clock, with the skin folder and the English texts.
inline void UseHeadlessPlaybackUi() {
    corvane::win32::SelectBackend("headless");
    corvane::win32::UseTestClock();
    LoadPlaybackSkinTexts();
}
