// The upload tasks of the NVR firmware upgrade: the package goes to the NVR's FTP server in
// 4096-byte blocks in a task of its own. A task works on its own copy of what it needs,
// taken when it starts, and keeps only the window's handle: the window may close (the NVR
// disconnects) while the task runs, and the task's messages then find no window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "compat/win32/win32_types.h"
#include "platform/osp/osp.h"

// Messages of the tasks to the upgrade window.
constexpr UINT WM_UPGRADE_UPLOAD_STATE = 2550;     // wParam phase, lParam result
constexpr UINT WM_UPGRADE_UPLOAD_PROGRESS = 2551;  // wParam bytes sent, lParam block size
constexpr WPARAM kUpgPhaseConnected = 0, kUpgPhaseEnded = 1;
constexpr LPARAM kUpgFailed = 0, kUpgSent = 1, kUpgWriteFailed = 2;
constexpr uint32_t kUpgBlock = 4096;

struct TUpgradeUpload {
    HWND hWnd = nullptr;
    uint32_t dwNvrIp = 0;  // network order
    uint16_t wPort = 0;
    std::string user, password;
    std::string localPath, remotePath;
    std::string olderPattern;  // the older packages to remove first ("" for the remote file)
    bool throttle = false;
    bool mapped = false;       // through a port mapping: the first attempt uses the plain-socket client
    bool retry = false;        // the second attempt
    uint32_t settleMs = 1000;  // the wait between the removal and the upload
};

// Starts "UpLoadFile" (or "UpLoadFileEx" for a retry) on a copy of the job; null when the
// task could not be made.
TASKHANDLE StartUpgradeUpload(const TUpgradeUpload& job, uint32_t stackSize);
// A listed name usable as a base name, "" for ".", "..", a path or nothing.
std::string PackageFileNameOnly(const char* name);
// The body of a task, run on the caller's thread (the tests call it directly).
void RunUpgradeUpload(const TUpgradeUpload& job);
