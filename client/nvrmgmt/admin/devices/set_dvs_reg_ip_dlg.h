// CSetDvsRegIpDlg: tells an NVR the address at which one of its found devices shall
// register. It shows the device's name and address, takes the registration address and
// posts both to the NVR in one request, without waiting for the answer.
#pragma once

#include <cstdint>
#include <functional>

#include "client/uikit/dialog_base.h"
#include "nvrlink/core/msg/dev_records.h"

class IManagerDisp;

// The 42-byte request: the device's stored address, bytes 82 to 114 of its record, the
// registration address (network order) and a 0.
constexpr size_t kRegIpBodyLen = 42;
void PackRegisterIp(const TDevInfo& dev, uint32_t regIp, uint8_t out[kRegIpBodyLen]);

class CSetDvsRegIpDlg : public CDialogBase {
public:
    enum : UINT { RESULT_NVR_GONE = 0, RESULT_OK = 1, RESULT_CANCEL = 2 };

    // `manager` gives the NVR's manager dispatcher (null while it is gone).
    explicit CSetDvsRegIpDlg(std::function<IManagerDisp*()> manager) : m_manager(std::move(manager)) {}
    const char* GetWindowClassName() const override { return "setdvsregip"; }
    LPCSTR GetSkinFile() override { return "setdvsregip.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // Escape cancels: only a valid OK gives result 1.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    // Sends the request; false (with its message, the focus on the address) when no
    // registration address was entered.
    bool Apply();

    TDevInfo m_tDevInfo;
    uint8_t m_byNvrInsId = 128;

private:
    std::function<IManagerDisp*()> m_manager;
    HWND m_hRegistered = nullptr;
};
