// What the window foundation needs of the client core, installed by the core at start-up.
// Until a service is installed the windows behave as the core says for a missing object:
// no NVR, no main window, no log.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "compat/win32/win32.h"

// The NVR requests the configuration pages and the message box use, for one NVR.
class IUikitNvr {
public:
    virtual ~IUikitNvr() = default;
    // Registers or removes a window that receives the NVR's notifications.
    virtual void SetWnd(HWND hwnd) = 0;
    virtual void UnSetWnd(HWND hwnd) = 0;
    virtual uint16_t GetSystemParam(uint32_t type, void* buf, uint32_t size) = 0;
    virtual uint16_t SetSystemParam(uint32_t type, const void* buf, uint32_t len) = 0;
    virtual uint16_t Reboot() = 0;
    virtual uint16_t GetCmsiExtparam(void* record) = 0;
    virtual uint16_t SetCmsiExtparam(void* record) = 0;
    virtual uint32_t GetNvrVersion() const = 0;
};

struct TUikitHost {
    // The NVR of an instance number (1 to 128), or null when there is none.
    std::function<IUikitNvr*(int nvrIndex)> nvr;
    // The client's main window, or null.
    std::function<HWND()> mainWindow;
    // The main window's embedded-run switch.
    std::function<bool()> embeddedRun;
    // The error text of an NVR result code.
    std::function<std::string(uint32_t code)> errorText;
    // The shared balloon tip: shows a text beside its anchor control.
    std::function<void(const char* text)> showBalloon;
    // The client profile: writes one value.
    std::function<void(const char* section, const char* key, const char* value)> writeProfile;
    // The client's information-level log.
    std::function<void(const char* line)> logInfo;
};

void SetUikitHost(const TUikitHost& host);
const TUikitHost& UikitHost();

// Helpers over the host that fall back to "nothing there".
IUikitNvr* UikitNvr(int nvrIndex);
HWND UikitMainWindow();
void UikitLogInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Saves the enabled state of every top-level window of the process.
void SaveProcessWindowStates(std::map<HWND, bool>& states);
