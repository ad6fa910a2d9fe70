// What the window foundation needs of the client core, installed by the core at start-up.
// Until a service is installed the windows behave as the core says for a missing object:
// no NVR, no main window, no log.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "compat/win32/win32.h"

class INCLibData;
class INVRDisp;
class INVRRecord;
class IPicDisp;
class IPUDisp;

// The NVR requests the configuration pages and the message box use, for one NVR.
class IUikitNvr {
public:
    virtual ~IUikitNvr() = default;
    // Registers or removes a window that receives the NVR's notifications.
    virtual void SetWnd(HWND hwnd) = 0;
    virtual void UnSetWnd(HWND hwnd) = 0;
    // Registers or removes a window that is told when the NVR's connection ends: that notice
    // goes to the windows of the NVR's manager, not to those of its request dispatcher.
    virtual void SetLinkWnd(HWND hwnd) { (void)hwnd; }
    virtual void UnSetLinkWnd(HWND hwnd) { (void)hwnd; }
    // A number that changes each time the NVR's link is lost, and whether the link is up.
    virtual uint32_t LinkGeneration() const { return 0; }
    virtual bool Linked() const { return true; }
    virtual uint16_t GetSystemParam(uint32_t type, void* buf, uint32_t size) = 0;
    virtual uint16_t SetSystemParam(uint32_t type, const void* buf, uint32_t len) = 0;
    virtual uint16_t Reboot() = 0;
    virtual uint16_t GetCmsiExtparam(void* record) = 0;
    virtual uint16_t SetCmsiExtparam(void* record) = 0;
    virtual uint32_t GetNvrVersion() const = 0;
    // The NVR's device-type code and the channel capacity of that type (0 when unknown).
    virtual int GetNvrType() const { return 0; }
    virtual int GetMaxChnNum() const { return 0; }
    // The cache's flag for the NVRs of hardware revision C.
    virtual bool IsHwRevisionC() const { return false; }
    // The platform lock byte of the NVR's login answer (0 when unknown: any platform type).
    virtual uint8_t GetPlatformLock() const { return 0; }
    // The NVR's own requests for the pages that speak to it directly; null when none.
    virtual INVRDisp* Dispatcher() const { return nullptr; }
    // The NVR's record and picture requests and its data cache; null when none.
    virtual INVRRecord* RecordDispatcher() const { return nullptr; }
    virtual IPicDisp* PictureDispatcher() const { return nullptr; }
    // The NVR's front-end device dispatcher; null when none.
    virtual IPUDisp* FrontEndDispatcher() const { return nullptr; }
    virtual INCLibData* Cache() const { return nullptr; }
    // What the alarm window reads of the NVR's cache; the defaults stand for "no cache".
    virtual bool HasCache() const { return false; }
    virtual std::string GetName() const { return std::string(); }
    // The NVR saved a new name of its own: the client's entry and trees follow when they can.
    virtual void Renamed(const std::string&) {}
    virtual int GetTimeOffsetHours() const { return 0; }
    virtual bool IsLargeChannelModel() const { return false; }
    virtual bool IsFourChannelModel() const { return false; }
    // The name of the first encoder channel of front-end device n, or of device channel n;
    // false when none.
    virtual bool GetEncChnName(int n, std::string* name) const {
        (void)n, (void)name;
        return false;
    }
    virtual bool GetDecChnName(int n, std::string* name) const {
        (void)n, (void)name;
        return false;
    }
    // Every encoder channel of the cache in cache order: its device, its channel number and
    // its shown text (two-digit channel number and name).
    struct TEncChn {
        int device = 0, channel = 0;
        std::string text;
    };
    virtual std::vector<TEncChn> GetEncChnList() const { return {}; }
    // True when the NVR gives every channel record the device number as its channel
    // number; then the channel number of a device (encoder channel 0 of devices below 128,
    // else its extended channel), false when the device has no channel record.
    virtual bool HasChannelNumbers() const { return false; }
    virtual bool GetDeviceChannelNumber(int device, int* channel) const {
        (void)device, (void)channel;
        return false;
    }
    // Sends the client's alarm notice (the alarm record) to the NVR; 0 when sent.
    virtual uint16_t SendNvrAlarmNty(const uint8_t* record, size_t len) {
        (void)record, (void)len;
        return 56;
    }
};

// One alarm of the data centre's alarm list: the NVR's alarm record as it travels, and the
// NVR's instance number.
struct TUikitAlarm {
    std::vector<uint8_t> record;
    int nvrIndex = 0;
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
    // The client profile: writes one value.
    std::function<void(const char* section, const char* key, const char* value)> writeProfile;
    // The client's information-level and error-level log.
    std::function<void(const char* line)> logInfo;
    std::function<void(const char* line)> logError;
    // The data centre's alarm list (copied out under its lock) and the operator's rights.
    std::function<std::vector<uint32_t>()> alarmKeys;
    std::function<bool(uint32_t key, TUikitAlarm* out)> findAlarm;
    std::function<void(uint32_t key)> delAlarm;
    std::function<bool(int nvrIndex, int right)> checkNvrRight;
    std::function<void(const uint32_t keys[64])> applyAlarmScheme;
};

void SetUikitHost(const TUikitHost& host);
const TUikitHost& UikitHost();

// Helpers over the host that fall back to "nothing there".
IUikitNvr* UikitNvr(int nvrIndex);
HWND UikitMainWindow();
void UikitLogInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void UikitLogError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Saves the enabled state of every top-level window of the process.
void SaveProcessWindowStates(std::map<HWND, bool>& states);
