// CNvrAddArea: the window that adds an area, a named folder of the device tree, for the
// client's logged-in local user. A refused name stays with its error for two seconds.
#pragma once

#include <functional>
#include <string>

#include "client/uikit/dialog_base.h"

class CNcLocalDataCenter;

// What the window works with: the data centre (the logged-in user and its areas), the new
// area's node in every monitor window's device tree, and the end of the window.
struct TNvrAddAreaEnv {
    CNcLocalDataCenter* center = nullptr;
    std::function<void(const std::string& area)> addAreaNode;
    std::function<void()> closed;
};

class CNvrAddArea : public CDialogBase {
public:
    explicit CNvrAddArea(TNvrAddAreaEnv env);
    const char* GetWindowClassName() const override { return "NvrAddArea"; }
    LPCSTR GetSkinFile() override { return "NcAddArea.xml"; }
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;
    void SetClosed(std::function<void()> fn) { m_tEnv.closed = std::move(fn); }

    enum : UINT {
        TIMER_HIDE_NO_USER = 1201,
        TIMER_HIDE_EXISTS = 1202,
        TIMER_HIDE_FULL = 1203,
        TIMER_HIDE_EMPTY = 1204,
        TIMER_HIDE_FAILED = 1205,
        TIMER_FOCUS = 1206,
    };

private:
    void OnWindowInit();
    void OnOk();
    void ShowError(const char* label, UINT timer);
    TNvrAddAreaEnv m_tEnv;
};
