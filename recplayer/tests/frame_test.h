// The base of the tests that drive a main frame on the headless back end: the build's skin
// and English texts, a profile of the test's own, the frame, and a pump that waits for the
// playing libraries' messages.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "compat/win32/win32.h"
#include "recplayer/app/main_frame.h"

namespace recplayertest {

class CFrameTest : public ::testing::Test {
protected:
    void StartFrame(const std::string& iniPath) {
        CPaintManagerUI::SetResourcePath(RECPLAYER_SKIN_DIR "/");
        CPaintManagerUI::SetResourceZip("");
        CPaintManagerUI::SetLanguage(3);
        CPaintManagerUI::LoadLangStrings();
        profile_ = std::make_unique<CNcDataProfile>(iniPath);
        OpenFrame();
    }
    void OpenFrame() {
        frame_ = new CMainFrame(profile_.get());
        frame_->Create(nullptr, "Local Player", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 800, 600);
        ASSERT_TRUE(IsWindow(frame_->GetHWND()));
        hwnd_ = frame_->GetHWND();
    }
    void TearDown() override {
        if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
        // The frame's end posts the quit of the message loop: drop it with the rest.
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Pumps the window's messages until `done` holds, at most `seconds`. Every pending message
    // is dispatched, as before any check, but `done` is asked after each one: a thread that was
    // kept from running finds its queue full, and a state that one message shows and the next
    // replaces still counts.
    template <class F>
    bool PumpUntil(F done, int seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            MSG m;
            bool bSeen = false;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&m);
                if (done()) bSeen = true;
            }
            if (bSeen) return true;
            Sleep(10);
        }
        return true;
    }

    std::unique_ptr<CNcDataProfile> profile_;
    CMainFrame* frame_ = nullptr;
    HWND hwnd_ = nullptr;
};

}  // namespace recplayertest
