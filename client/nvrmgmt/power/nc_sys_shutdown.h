// CNcSysShutdown: an administrator shuts one NVR down or restarts it ("NcSysShutdownOrRestart",
// skin "NcSysShutdown.xml"), confirming with the password of the NVR account the client is
// logged in with. The typed password is compared in its scrambled form, in constant time,
// and wiped from the window once compared.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "client/uikit/dialog_base.h"

class CNCLibData;
class IManagerDisp;

struct TNcShutdownEnv {
    std::function<IManagerDisp*()> manager;
    std::function<CNCLibData*()> lib;
    std::function<void(const std::string& text)> message;
    std::function<void()> closed;
};

// Whether a typed password (at most 32 characters) scrambles to the stored 33 bytes; the
// comparison takes the same time whatever bytes differ.
bool ShutdownPasswordMatches(const std::string& typed, const uint8_t stored[33]);
constexpr size_t kShutdownPasswordMax = 32;

class CNcSysShutdown : public CDialogBase {
public:
    static constexpr UINT kTimerFocus = 2001, kFocusMs = 200, kTimerError = 2000, kErrorMs = 2000;
    enum EAction : uint8_t { kShutDown = 0, kRestart = 1 };

    CNcSysShutdown(TNcShutdownEnv env, uint8_t insId);
    ~CNcSysShutdown() override;
    const char* GetWindowClassName() const override { return "NcSysShutdownOrRestart"; }
    LPCSTR GetSkinFile() override { return "NcSysShutdown.xml"; }
    void InitWindow() override;
    bool OnPreClose() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;

    void RunChoice();
    void OnNvrDisconnected(uint8_t insId);
    uint8_t Choice() const { return m_byChoice; }

private:
    void FillActions(int select);
    void Register(bool on);

    TNcShutdownEnv m_env;
    uint8_t m_byInsId;
    uint8_t m_byChoice = kShutDown;
    std::array<uint8_t, 33> m_abyStored{};
    IManagerDisp* m_pRegManager = nullptr;
};
