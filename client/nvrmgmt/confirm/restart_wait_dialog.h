// CRestartWaitDialog: a dialog that turns the wait sign of its skin ("WaitMoment", eight
// frames, beside "WaitLabel") while an NVR or one of its devices restarts.
#pragma once

#include "client/uikit/dialog_base.h"

class CRestartWaitDialog : public CDialogBase {
public:
    static constexpr UINT kTimerWaitFrame = 1302;

    bool Waiting() const { return m_bWaiting; }

protected:
    explicit CRestartWaitDialog(UINT frameMs) : m_uFrameMs(frameMs) {}

    // Shows the sign and its label and starts turning it; a second call leaves it turning.
    void StartWaitSign();
    // Stops the turning and hides the sign and its label.
    void StopWaitSign();
    // The next frame, on each tick of kTimerWaitFrame.
    void NextWaitFrame();

private:
    UINT m_uFrameMs;
    bool m_bWaiting = false;
    int m_nWaitFrame = 0;
};
