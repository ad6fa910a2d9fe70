// The viewer's main window on its real skin and map page: the wheel over the map zooms it
// and elsewhere does not, the window buttons follow the maximised state, Escape and Enter
// leave the window alone, and its close button ends the message loop.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "compat/uitk/uitk_automation.h"
#include "compat/webview/web_view.h"
#include "mapdesk/app/main_frame.h"

namespace ua = corvane::uitk;

namespace {

bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ua::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

int Zoom(mapdesk::CMainFrame* frame) {
    Json::Value z;
    return frame->Browser()->GetWebView()->Evaluate("map.getZoom()", &z) && z.isNumeric() ? z.asInt() : -100;
}

TEST(EmapMainFrame, MapWheelWindowButtonsAndClose) {
    ASSERT_TRUE(corvane::win32::SelectBackend("headless"));
    CPaintManagerUI::SetResourcePath(MAPDESK_BIN_DIR "/skin/");
    auto* frame = new mapdesk::CMainFrame(MAPDESK_BIN_DIR "/");
    ASSERT_TRUE(frame->Create(nullptr, "EMap", WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW, 0, 0, 1024, 768));
    const HWND hwnd = frame->GetHWND();
    ASSERT_NE(frame->Browser(), nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] { return frame->Browser()->GetWebView() && frame->Browser()->GetWebView()->HasFunction("mapZoomIn"); },
        30000));

    const int zoom = Zoom(frame);
    ASSERT_TRUE(ua::Wheel(hwnd, "ie", 120));
    EXPECT_TRUE(PumpUntil([&] { return Zoom(frame) == zoom + 1; })) << Zoom(frame);
    ASSERT_TRUE(ua::Wheel(hwnd, "ie", -120));
    EXPECT_TRUE(PumpUntil([&] { return Zoom(frame) == zoom; })) << Zoom(frame);
    // Over the alarm list the wheel is the list's.
    ASSERT_TRUE(ua::Wheel(hwnd, "AlarmList", 120));
    ua::PumpMessages();
    EXPECT_EQ(Zoom(frame), zoom);

    // Restored at start: maximise shows the restore button, restore the maximise button.
    EXPECT_TRUE(ua::IsVisible(hwnd, "maxbtn"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "restorebtn"));
    ASSERT_TRUE(ua::Click(hwnd, "maxbtn"));
    ua::PumpMessages();
    EXPECT_TRUE(IsZoomed(hwnd));
    EXPECT_FALSE(ua::IsVisible(hwnd, "maxbtn"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "restorebtn"));
    ASSERT_TRUE(ua::Click(hwnd, "restorebtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsZoomed(hwnd));
    EXPECT_TRUE(ua::IsVisible(hwnd, "maxbtn"));

    SetFocus(hwnd);
    ua::PressKey(VK_ESCAPE);
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    ASSERT_TRUE(IsWindow(hwnd));

    // The close button: the window goes and the loop is told to end.
    ASSERT_TRUE(ua::Click(hwnd, "closebtn"));
    bool quit = false;
    EXPECT_TRUE(PumpUntil([&] {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) quit = true;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        return quit && !IsWindow(hwnd);
    }));
}

}  // namespace
