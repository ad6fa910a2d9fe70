// CDlgUserInfoStop: how long an NVR user is to be suspended, asked modally for one user.
// Only OK takes the chosen time; Escape, Cancel, the close button and the NVR's loss end
// the dialog with result 2.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/uikit/dialog_base.h"

class IDispEvent;

// The seconds of each of the dialog's suspension times, in the combo's order.
constexpr uint32_t kUserStopSeconds[] = {900, 1800, 3600, 7200, 14400, 28800, 57600, 86400};

class CDlgUserInfoStop : public CDialogBase {
public:
    enum : UINT { RESULT_OK = 1, RESULT_CANCEL = 2 };

    // `events` gives the NVR's dispatcher that reports its loss (null while it is gone).
    explicit CDlgUserInfoStop(std::function<IDispEvent*()> events) : m_events(std::move(events)) {}
    const char* GetWindowClassName() const override { return "DlgUserInfoStop"; }
    LPCSTR GetSkinFile() override { return "dlguserinfostop.xml"; }
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    uint8_t m_byInsId = 0;
    std::string m_strUserName;
    uint8_t m_byStopTimeIndex = 0;

private:
    std::function<IDispEvent*()> m_events;
    HWND m_hRegistered = nullptr;
};
