// CConOnvifDevInfo: the login of an ONVIF device that the NVR is to add, asked modally for
// one device. In login mode the operator may also choose the same login for the further
// devices of the run; in device-id mode the operator gives the id within the NVR's range.
// The dialog only collects the values (result 1 after a valid OK, 2 otherwise).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/uikit/dialog_base.h"
#include "nvrlink/core/msg/dev_records.h"

class IManagerDisp;

class CConOnvifDevInfo : public CDialogBase {
public:
    enum : UINT { RESULT_OK = 1, RESULT_CANCEL = 2 };

    // `manager` gives the manager dispatcher of the NVR (null when it is gone).
    explicit CConOnvifDevInfo(std::function<IManagerDisp*()> manager) : m_manager(std::move(manager)) {}
    ~CConOnvifDevInfo() override;
    const char* GetWindowClassName() const override { return "cononvifdevinfo"; }
    LPCSTR GetSkinFile() override { return "cononvifdevinfo.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    // Escape cancels: only a valid OK gives result 1.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    void SetDevInfo(const TDevInfo* dev) {
        if (dev) m_tDevInfo = *dev;
    }
    // Reads the edits; false (its message shown, the focus on the edit) when one is refused.
    bool OnOK();

    uint8_t m_byInsId = 255;
    BOOL m_bDevIdMode = FALSE;
    std::string m_strUser;
    std::string m_strPwd;
    BOOL m_bSamePwd = FALSE;
    uint8_t m_byDevId = 0;

private:
    void Register(bool on);

    std::function<IManagerDisp*()> m_manager;
    TDevInfo m_tDevInfo;
    HWND m_hRegistered = nullptr;
};

// The text of an IPv4 address held with its first octet in the lowest byte.
std::string OnvifDevAddressText(uint32_t ip);
