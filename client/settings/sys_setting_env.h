// What the client settings window and its pages ask of the client: the profile, the data
// centre's folders and receive port, the main window's timers and lists, and the monitor
// windows they apply changes to. The main window fills it when it opens the window; tests
// fill it with lambdas.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compat/win32/win32.h"

class CNcDataProfile;
struct TNcStoredUser;
class IMonitorKeyOwner;
class CNCDataEMapManagerEx;

struct TSysSettingEnv {
    CNcDataProfile* profile = nullptr;
    bool hosted = false;  // started through the hosting export
    std::function<std::string()> getPicPath;
    std::function<bool(const std::string&)> setPicPath;
    std::function<std::string()> getRecPath;
    std::function<bool(const std::string&)> setRecPath;
    std::function<bool(uint32_t*)> getRcvPort;
    std::function<bool(uint32_t)> setRcvPort;
    std::function<uint16_t()> rcvPortInUse;
    std::function<std::string()> programPath;    // the running program
    std::function<std::string()> programFolder;  // the folder of the client's own module
    std::function<void()> restartLockTimer;
    std::function<void()> killLockTimer;
    std::function<void()> stopAllBrowse;
    std::function<void(bool)> applyBrowsePage;
    std::function<void()> applyStreamSelect;
    std::function<std::string()> alarmAudioFile;
    std::function<bool(const char*)> exportDeviceList;
    std::function<void(const char*)> importDeviceList;
    std::function<bool(const char*)> exportAssetList;
    std::function<std::string()> userName;  // the logged-in local user
    // The group data: the logged-in user's rows as stored (called on the worker thread, a
    // local database result code), their replacement (on the window's thread), and the NVR
    // connections an import drops: the ones dropped are given back to be connected again.
    std::function<int(TNcStoredUser*)> readUserData;
    std::function<int(const TNcStoredUser&)> replaceUserData;
    std::function<std::vector<uint16_t>()> disconnectAllNvrs;
    std::function<void(const std::vector<uint16_t>&)> reconnectNvrs;
    std::function<void(bool)> enableMainWnd;
    std::function<void()> exitClient;  // after an import the client ends and reads the new data at its next start
    IMonitorKeyOwner* keyOwner = nullptr;
    // The e-map data manager whose settings the e-map page edits (null: the page shows nothing).
    CNCDataEMapManagerEx* emap = nullptr;
    // The client's message box with caption 37999 over the settings window (6 OK or Yes).
    std::function<int(HWND owner, const char* text, UINT flags)> messageBox;
    std::function<void()> closed;
};
