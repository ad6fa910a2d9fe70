/*
 * Shows a time of day in a small window placed above a given point. The object deletes itself with
 * its window, so it must be made with new and not be used once the window is destroyed.
 */
#include "recplayer/app/rec_scale_tip_wnd.h"

#include <cstdio>
#include <ctime>

#include "compat/win32/win32.h"

namespace localplayer {

namespace {
constexpr char kTipLabel[] = "playbacktimetip";
// Half of kWidth, which centres the tip: x = 100 gives a window from 67 to 133.
constexpr int kLeftOfPoint = 33;
}  // namespace

void CRecScaleTimeTipWnd::OnFinalMessage(HWND hWnd) {
    CWndBase::OnFinalMessage(hWnd);
    delete this;
}

void CRecScaleTimeTipWnd::ShowTime(uint32_t time, int x, int y) {
    const time_t tt = time;
    std::tm tm{};
    localtime_r(&tt, &tm);
    char text[16];
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    ::MoveWindow(m_hWnd, x - kLeftOfPoint, y - kHeight, kWidth, kHeight, TRUE);
    if (CControlUI* label = m_PaintManager.FindControl(kTipLabel)) label->SetText(text);
    // Showing without activation leaves the keyboard focus where it was.
    if (!::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CRecScaleTimeTipWnd::Hide() {
    if (::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_HIDE);
}

}  // namespace localplayer
