// CRtspPwdDlg: asked modally while the add-device window adds its ticked devices. In address
// mode it takes the RTSP address of a found RTSP source; in kind mode it asks whether a
// device of unknown kind is an encoder or a decoder. It closes with 1 after OK, 2 after
// Cancel and 0 when its NVR goes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/uikit/dialog_base.h"
#include "nvrlink/core/msg/dev_records.h"

class IManagerDisp;

class CRtspPwdDlg : public CDialogBase {
public:
    enum : UINT { RESULT_NVR_GONE = 0, RESULT_OK = 1, RESULT_CANCEL = 2 };
    static constexpr UINT kAddressMax = 256;

    // `manager` gives the manager dispatcher of the NVR (null when it is gone).
    explicit CRtspPwdDlg(std::function<IManagerDisp*()> manager) : m_manager(std::move(manager)) {}
    ~CRtspPwdDlg() override;
    const char* GetWindowClassName() const override { return "RTSPPwdDlg"; }
    LPCSTR GetSkinFile() override { return "adddevpwd.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    // Escape cancels: only a valid OK gives result 1.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    // Takes the typed address without its surrounding spaces; false (message shown, focus
    // on the field) when nothing is left.
    bool CheckInput();

    uint8_t m_byInsId = 255;
    TDevInfo m_tDevInfo;
    // The address after OK; it may carry the device's login, so it is wiped with the dialog.
    std::string m_strText;
    BOOL m_bPwdMode = TRUE;
    BOOL m_bDecoder = FALSE;

private:
    void Register(bool on);

    std::function<IManagerDisp*()> m_manager;
    HWND m_hRegistered = nullptr;
};

// The text without leading and trailing space characters (other blanks stay).
std::string TrimSpaces(const std::string& text);
