// CNvrPwdDlg: what the NVR account dialogs that send a password share: the NVR's user
// dispatcher and their window's registration for its notices, the asker that puts the request
// to the NVR away from the window thread, the message boxes over the dialog, the password box
// text selected when it takes the focus, and the close when the NVR goes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/uikit/dialog_base.h"

class CNvrAsker;
class IDispEvent;
class IUserDisp;

class CNvrPwdDlg : public CDialogBase {
public:
    enum : UINT { RESULT_OK = 1, RESULT_CANCEL = 2 };

    ~CNvrPwdDlg() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // The message boxes over the dialog; empty: the client's box.
    // no owner: empty, the dialog shows the client's message box over itself
    std::function<void(const std::string& text)> m_fnTell;
    uint8_t m_byInsId;

protected:
    CNvrPwdDlg(std::function<IUserDisp*()> userDisp, std::function<IDispEvent*()> events, uint8_t insId);
    // Selects an edit box's text when it takes the focus.
    void SelectTextOnFocus();
    // Registers the window for the NVR's notices; OnDestroy takes it back.
    void RegisterForNotices();
    void Tell(const char* text, UINT flags, const char* focus);
    // True while the NVR's answer is awaited.
    bool Asking() const;
    // The asker of this dialog's NVR, made at the first question.
    CNvrAsker& Asker();
    IUserDisp* UserDisp() const { return m_userDisp ? m_userDisp() : nullptr; }

private:
    std::function<IUserDisp*()> m_userDisp;
    std::function<IDispEvent*()> m_events;
    HWND m_hRegistered = nullptr;
    std::unique_ptr<CNvrAsker> m_pAsker;
};
