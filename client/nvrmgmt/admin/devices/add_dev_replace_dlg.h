// CAddDevReplaceDlg: the operator picks the channel of the NVR whose device a found device
// shall replace. The dialog only gives the chosen device's record (result 1; its device
// number 0 when there was nothing to choose); the add page sends the replacement.
#pragma once

#include <cstdint>
#include <functional>

#include "client/uikit/dialog_base.h"
#include "nvrlink/core/msg/dev_records.h"

class IManagerDisp;

class CAddDevReplaceDlg : public CDialogBase {
public:
    enum : UINT { RESULT_OK = 1, RESULT_CANCEL = 2 };
    static constexpr size_t kNameSize = 32;

    // `manager` gives the manager dispatcher of the NVR (null when it is gone).
    explicit CAddDevReplaceDlg(std::function<IManagerDisp*()> manager);
    const char* GetWindowClassName() const override { return "adddevreplacedlg"; }
    LPCSTR GetSkinFile() override { return "adddevreplace.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    // Escape cancels: only a valid OK gives result 1.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    // The channels of the NVR's devices in channel order, virtual cameras left out.
    void FillChannels();
    // The chosen device into m_tReplacedDev; false when the NVR is gone.
    bool CollectChoice();

    uint8_t m_byInsId = 255;
    char m_szNewDevName[kNameSize] = {};
    TDevInfo m_tReplacedDev;  // all zero until confirmed

private:
    void Register(bool on);

    std::function<IManagerDisp*()> m_manager;
    HWND m_hRegistered = nullptr;
};
