#include "client/nvrmgmt/confirm/restart_wait_dialog.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kWaitFrames = 8;
constexpr char kWaitImage[] = "Progress%d.png";

}  // namespace

void CRestartWaitDialog::StartWaitSign() {
    if (m_bWaiting) return;
    SetShown("WaitMoment", true);
    SetShown("WaitLabel", true);
    m_nWaitFrame = 0;
    ::SetTimer(m_hWnd, kTimerWaitFrame, m_uFrameMs, nullptr);
    m_bWaiting = true;
}

void CRestartWaitDialog::StopWaitSign() {
    ::KillTimer(m_hWnd, kTimerWaitFrame);
    SetShown("WaitLabel", false);
    SetShown("WaitMoment", false);
    m_bWaiting = false;
}

void CRestartWaitDialog::NextWaitFrame() {
    if (++m_nWaitFrame > kWaitFrames) m_nWaitFrame = 1;
    char image[32];
    std::snprintf(image, sizeof image, kWaitImage, m_nWaitFrame);
    if (CControlUI* wait = m_PaintManager.FindControl("WaitMoment"))
        if (std::strcmp(wait->GetBkImage(), image) != 0) wait->SetBkImage(image);
}
