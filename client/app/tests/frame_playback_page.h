// The main window's Playback tab clicked, and the wait for the page it makes: the page is
// made from the window's queue after the click, on a busy machine some turns later.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/app/main_frame.h"
#include "client/playback/playback_main_page.h"
#include "client/playback/playback_page_wnd.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/test_support.h"

namespace frametest {

// What stood at the tab when its click made no page: the window the click went to, the
// main window's state, and every top-level window over it.
inline std::string PlaybackTabScene(HWND hwnd) {
    std::string s;
    CControlUI* tab = corvane::uitk::FindControl(hwnd, "playbackfunc");
    POINT pt{};
    if (!tab || !corvane::uitk::ControlCenter(hwnd, tab, &pt)) return "no tab \"playbackfunc\"";
    auto name = [](HWND w) {
        char cls[64] = {}, text[64] = {};
        GetClassNameA(w, cls, sizeof cls);
        GetWindowTextA(w, text, sizeof text);
        RECT rc{};
        GetWindowRect(w, &rc);
        return std::string(cls) + " \"" + text + "\" (" + std::to_string(rc.left) + "," + std::to_string(rc.top) +
               ")-(" + std::to_string(rc.right) + "," + std::to_string(rc.bottom) + ")" +
               (IsWindowVisible(w) ? "" : " hidden") + (IsWindowEnabled(w) ? "" : " disabled");
    };
    HWND at = WindowFromPoint(pt);
    s += "tab at (" + std::to_string(pt.x) + "," + std::to_string(pt.y) + ")" + (tab->IsVisible() ? "" : " hidden") +
         (tab->IsEnabled() ? "" : " disabled") + "; window there: " + (at ? name(at) : "none") +
         "; main window: " + name(hwnd) + "; capture: " + (GetCapture() ? name(GetCapture()) : "none") +
         "; top-level windows:";
    for (HWND w : corvane::win32::TopLevelWindows()) s += " [" + name(w) + "]";
    return s;
}

// The playback page shown after the tab's click, or null (with the failed check saying what
// stood at the tab) when no page (with its tab) was made. A click that made no page within
// 10 s is told in the test's output with what stood at the tab, and given once more: the
// tests behind this fixture are about the page, not about the tab.
inline CPlaybackPageWnd* OpenPlaybackPage(CMainFrame* frame, HWND hwnd) {
    CPlaybackPageWnd* page = nullptr;
    auto made = [&] {
        corvane::uitk::PumpMessages();
        CPlaybackPage* host = frame->PlaybackPage();
        page = host && host->Tab() ? host->PageWnd() : nullptr;
        return page != nullptr;
    };
    std::string missed;
    for (int click = 0; click < 2 && !page; ++click) {
        if (corvane::uitk::Click(hwnd, "playbackfunc")) corvane_test::WaitUntil(made, click == 0 ? 10000 : 30000);
        if (page) break;
        missed += (click ? "; then: " : "") + PlaybackTabScene(hwnd);
        std::printf("the click on the Playback tab made no page: %s\n", missed.c_str());
    }
    if (!page) ADD_FAILURE() << "the clicks on the Playback tab made no page: " << missed;
    return page;
}

}  // namespace frametest
