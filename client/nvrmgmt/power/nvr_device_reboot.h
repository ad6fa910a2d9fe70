// CNvrDeviceReboot: before a camera or encoder registered on an NVR is rebooted, the
// operator types the password of the NVR user the client is logged in as. A match sends the
// reboot command through the NVR and waits twelve seconds for the device to restart; a
// mismatch shows an error tip, every third one after a wait. The NVR checks the right
// again when the command arrives; this guards an unlocked desk.
#pragma once

#include <cstdint>
#include <functional>

#include "client/nvrmgmt/confirm/restart_wait_dialog.h"
#include "client/nvrmgmt/confirm/sys_admin_login.h"

class CNCLibData;
class IManagerDisp;
class IPUDisp;
class CNvrDeviceReboot;

struct TDeviceRebootEnv {
    // The NVR's cache and dispatchers, null while the NVR is not there.
    std::function<CNCLibData*()> lib;
    std::function<IManagerDisp*()> manager;
    std::function<IPUDisp*()> pu;
    // The window is going; the opener forgets its pointer.
    std::function<void(CNvrDeviceReboot*)> closed;
};

// The 8-byte device of the reboot command: the device id, 255, six zero bytes.
void DeviceRebootTarget(uint8_t devId, uint8_t out[8]);

class CNvrDeviceReboot : public CRestartWaitDialog {
public:
    static constexpr UINT kTimerErrorTip = 1301, kTimerRebootEnd = 1303, kTimerRebootHold = 1304;
    static constexpr UINT kTimerLockout = 1305;
    static constexpr UINT kErrorTipMs = 2000, kWaitFrameMs = 100, kRebootEndMs = 12000, kRebootHoldMs = 18000;
    static constexpr UINT kLockoutMs = 10000;

    CNvrDeviceReboot(uint8_t insId, uint8_t devId, TDeviceRebootEnv env);

    const char* GetWindowClassName() const override { return "NvrDeviceReboot"; }
    LPCSTR GetSkinFile() override { return "DeviceReboot.xml"; }
    void InitWindow() override;
    bool OnPreClose() override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) override;

    uint8_t m_byNvrInsId;
    uint8_t m_byDevId;
    uint32_t m_uRebootTimer = 0;

private:
    void OnReboot();
    void StartWaiting();
    void ShowError(bool shown);
    void Unregister();

    TDeviceRebootEnv m_env;
    TSysAdminLogin m_tLogin;
    bool m_bHasLogin = false;
    uintptr_t m_hRegistered = 0;
};
