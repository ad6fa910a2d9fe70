// The main window's Playback tab clicked, and the wait for the page it makes: the page is
// made from the window's queue after the click, on a busy machine some turns later.
#pragma once

#include "client/app/main_frame.h"
#include "client/playback/playback_main_page.h"
#include "client/playback/playback_page_wnd.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/support/test_support.h"

namespace frametest {

// The playback page shown after the tab's click, or null when the click did not land or the
// page (with its tab) was not made within 30 s.
inline CPlaybackPageWnd* OpenPlaybackPage(CMainFrame* frame, HWND hwnd) {
    if (!corvane::uitk::Click(hwnd, "playbackfunc")) return nullptr;
    CPlaybackPageWnd* page = nullptr;
    corvane_test::WaitUntil(
        [&] {
            corvane::uitk::PumpMessages();
            CPlaybackPage* host = frame->PlaybackPage();
            page = host && host->Tab() ? host->PageWnd() : nullptr;
            return page != nullptr;
        },
        30000);
    return page;
}

}  // namespace frametest
