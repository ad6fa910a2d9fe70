// CDlgResolutionRestore: the question that follows a change of an NVR's output modes
// ("ResolutionRestore.xml"). It counts down from 20 seconds and ends with 2 (restore the
// previous modes) unless the operator keeps the new ones in time, so that a mode the
// monitor cannot show is undone without anyone having to see it.
#pragma once

#include "client/uikit/dialog_base.h"

class CDlgResolutionRestore : public CDialogBase {
public:
    static constexpr UINT kKeep = 1, kRestore = 2;
    static constexpr int kSeconds = 20;

    // `minorTip`: the row that tells the operator the minor screen's display stops.
    explicit CDlgResolutionRestore(bool minorTip);
    const char* GetWindowClassName() const override { return "DlgResolutionRestore"; }
    LPCSTR GetSkinFile() override { return "ResolutionRestore.xml"; }
    void InitWindow() override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    // Opens the window centred over `owner` and runs it: kKeep or kRestore.
    UINT Run(HWND owner);
    // Ends a running countdown as a restore (its owner is going away).
    void End();
    int Remaining() const { return m_nRemaining; }

private:
    void OnCountdownTimer(UINT timer);

    bool m_bMinorTip;
    int m_nRemaining = kSeconds;
};
