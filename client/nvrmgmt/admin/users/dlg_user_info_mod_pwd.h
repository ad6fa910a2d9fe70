// CDlgUserInfoModPwd: the logged-in operator changes the password of his own NVR account:
// the old password, the new one with the NVR's password rules and strength meter, and the
// confirmation. The NVR checks the old password; a refusal keeps the dialog open. The client
// also runs it in a forced mode after logging in to an NVR that still has its factory password.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/nvrmgmt/admin/users/nvr_pwd_dlg.h"
#include "nvrlink/core/msg/user_records.h"

class CDlgUserInfoModPwd : public CNvrPwdDlg {
public:
    // The NVR's answer when the old password is wrong.
    static constexpr int kWrongOldPwd = 48005;
    static constexpr size_t kPwdEditMax = 31, kNameEditMax = 32;

    CDlgUserInfoModPwd(std::function<IUserDisp*()> userDisp, std::function<IDispEvent*()> events);
    ~CDlgUserInfoModPwd() override;
    const char* GetWindowClassName() const override { return "DlgUserInfoModPwd"; }
    LPCSTR GetSkinFile() override { return "dlguserinfomodpwd.xml"; }
    void InitWindow() override;
    // In the forced mode Escape and Enter do nothing.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    bool CheckPwdStrength();
    void OnOK();
    // True while the NVR's answer to the change is awaited.
    bool Changing() const { return Asking(); }

    std::string m_strUserName;
    TNvrUserInfo m_tUserInfo;
    // The NVR's factory default password (a client setting), refused as a new password.
    std::string m_strFactoryPwd;
    // The forced mode right after logging in with the factory password: no title-bar close,
    // and only Cancel leaves without a new password.
    BYTE m_bDefaultPwdMode = 0;

private:
    void ShowChanging(bool changing);
    void OnChanged(int rc);
};
