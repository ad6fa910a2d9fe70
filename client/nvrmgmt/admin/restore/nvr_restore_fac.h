// CNvrRestoreFac: returns chosen groups of an NVR's settings to their factory values. It
// opens over the password confirmation, sends one restore request of eight yes/no bytes
// after asking, and waits: the NVR's refusal shows its error text, a time-out ends the
// window, and a restore that goes through ends it when the NVR drops the connection (or
// after 12 seconds).
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "client/nvrmgmt/confirm/restart_wait_dialog.h"

class CNvrRestoreFac;
class CWindowWnd;
class IManagerDisp;
class INVRDisp;

// The model families whose factory restore has no decoder-output group.
bool NvrLacksMpuReset(int32_t typeCode);

// The eight bytes of the request, from the boxes: all 1 under "select all", otherwise one
// per box, the decoder-output box only while it is offered.
std::array<uint8_t, 8> FactoryRestoreRecord(bool selectAll, const std::array<bool, 8>& checked, bool mpuShown);

// What the window asks of its opener.
struct TRestoreFacEnv {
    std::function<IManagerDisp*()> manager;
    std::function<INVRDisp*()> nvrDisp;
    // The NVR's device-type code (0 when unknown).
    std::function<int32_t()> nvrType;
    // The password confirmation behind this window, closed with it by the cancel buttons.
    std::function<void(WPARAM)> closeAdmin;
    // The window is going; the opener forgets its pointer.
    std::function<void(CNvrRestoreFac*)> closed;
};

class CNvrRestoreFac : public CRestartWaitDialog {
public:
    static constexpr UINT kTimerGiveUp = 1301, kTimerNoneTip = 1303;
    static constexpr UINT kGiveUpMs = 12000, kWaitFrameMs = 200, kNoneTipMs = 2000;
    // The group boxes, in the order of the request's bytes.
    static constexpr const char* kGroupBoxes[8] = {"UserCheck", "RecCheck",    "AlarmCheck",  "MpuCheck",
                                                   "NetCheck",  "TvWallCheck", "DeviceCheck", "AlarmDataCheck"};
    static constexpr int kMpuBox = 3;

    CNvrRestoreFac(uint8_t insId, TRestoreFacEnv env);

    const char* GetWindowClassName() const override { return "CNvrRestoreFac"; }
    LPCSTR GetSkinFile() override { return "NvrRestoreFactory.xml"; }
    void InitWindow() override;
    bool OnPreClose() override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    uint8_t InsId() const { return m_byNvrInsId; }

private:
    void OnStart();
    void OnSelectAll();
    void OnRestoreResult(WPARAM wParam, LPARAM lParam);
    void OnDisconnect(WPARAM wParam);
    void EnableControls(bool enable);
    void StopWait();
    bool Checked(const char* name);
    bool IsVisibleCtl(const char* name);
    void Check(const char* name, bool on);

    uint8_t m_byNvrInsId;
    TRestoreFacEnv m_env;
    uintptr_t m_hManagerReg = 0, m_hNvrReg = 0;
};
