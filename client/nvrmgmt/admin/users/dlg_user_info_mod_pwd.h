// CDlgUserInfoModPwd: the logged-in operator changes the password of his own NVR account:
// the old password, the new one with the NVR's password rules and strength meter, and the
// confirmation. The NVR checks the old password; a refusal keeps the dialog open. The client
// also runs it in a forced mode after logging in to an NVR that still has its factory password.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/uikit/dialog_base.h"
#include "nvrlink/core/msg/user_records.h"

class CNvrAsker;
class IDispEvent;
class IUserDisp;

class CDlgUserInfoModPwd : public CDialogBase {
public:
    enum : UINT { RESULT_OK = 1, RESULT_CANCEL = 2 };
    // The NVR's answer when the old password is wrong.
    static constexpr int kWrongOldPwd = 48005;
    static constexpr size_t kPwdEditMax = 31, kNameEditMax = 32;

    CDlgUserInfoModPwd(std::function<IUserDisp*()> userDisp, std::function<IDispEvent*()> events);
    ~CDlgUserInfoModPwd() override;
    const char* GetWindowClassName() const override { return "DlgUserInfoModPwd"; }
    LPCSTR GetSkinFile() override { return "dlguserinfomodpwd.xml"; }
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // In the forced mode Escape and Enter do nothing.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    bool CheckPwdStrength();
    void OnOK();
    // True while the NVR's answer to the change is awaited.
    bool Changing() const;

    uint8_t m_byInsId = 255;
    std::string m_strUserName;
    TNvrUserInfo m_tUserInfo;
    // The NVR's factory default password (a client setting), refused as a new password.
    std::string m_strFactoryPwd;
    // The forced mode right after logging in with the factory password: no title-bar close,
    // and only Cancel leaves without a new password.
    BYTE m_bDefaultPwdMode = 0;
    // The message boxes over the dialog; empty: the client's box.
    std::function<void(const std::string& text)> m_fnTell;

private:
    void Tell(int text, UINT flags, const char* focus);
    std::function<IUserDisp*()> m_userDisp;
    std::function<IDispEvent*()> m_events;
    HWND m_hRegistered = nullptr;
    std::unique_ptr<CNvrAsker> m_pAsker;
    void ShowChanging(bool changing);
    void OnChanged(int rc);
};
