// A playback page window of its own, headless, over a tab with the test's environment: what
// the tests of the page's floating parts, animations and detached window start from.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "client/playback/playback_page_wnd.h"
#include "client/playback/playback_tab.h"
#include "client/playback/tests/playback_fixture.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_window.h"

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// `Env` is the tab's environment (an IPlaybackTabEnv). Each test gets a fresh page of
// 1270 x 760; it goes at the end of the test unless the test ended it itself.
template <class Env>
class PlaybackPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseHeadlessPlaybackUi(); }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenPage());
        corvane::uitk::PumpMessages();
    }
    void TearDown() override {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        corvane::uitk::PumpMessages();
    }
    // Makes the page window, without running its first messages yet.
    void OpenPage() {
        page = std::make_unique<CPlaybackPageWnd>(&tab);
        ASSERT_NE(page->Create(nullptr, "Playback", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1270, 760), nullptr);
        hwnd = page->GetHWND();
    }
    // Pane `i` holds task 7 of camera i + 1 of instance 1 in `state`, play type 11 at speed
    // step 50, nothing pending.
    void Plays(int i, uint8_t state) {
        TNcRecPlayView& v = tab.View(i);
        v.wInsId = 1, v.byChnType = 1, v.byChn = static_cast<uint8_t>(i + 1), v.byState = state;
        v.abyStartInfo[0] = 7;
        v.byPending = 0;
        v.adwProgress[0] = 11 | 50u << 16;
    }
    Env env;
    CPlaybackTab tab{&env};
    std::unique_ptr<CPlaybackPageWnd> page;
    HWND hwnd = nullptr;
};
