// CDlgDefaultPasswordTips: after logging in to an NVR that still has its factory password, the
// operator is told so and asked to change it now (result 1) or not (result 2, and the client
// lets the NVR go). Only its buttons close it: keys do nothing, and it stays when the NVR goes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "client/uikit/dialog_base.h"
#include "nvrlink/core/msg/user_records.h"

class CDlgDefaultPasswordTips : public CDialogBase {
public:
    enum : UINT { RESULT_CHANGE = 1, RESULT_DECLINE = 2 };
    static constexpr int kOkWidthChinese = 69;

    // `remoteAddr` gives the NVR's remote address from its connection record; none when the
    // NVR is gone.
    explicit CDlgDefaultPasswordTips(std::function<std::optional<std::string>()> remoteAddr)
        : m_remoteAddr(std::move(remoteAddr)) {}
    ~CDlgDefaultPasswordTips() override;
    const char* GetWindowClassName() const override { return "DlgDefaultPasswordTips"; }
    LPCSTR GetSkinFile() override { return "DefaultPasswordTips.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    uint8_t m_byInsId = 255;
    TNvrUserInfo m_tUserInfo;  // the logged-in account, kept for the opener

private:
    std::function<std::optional<std::string>()> m_remoteAddr;
};
