// The FTP worker tasks of the NVR administration windows: one file moved to or from an NVR
// in a task of its own; progress and outcome reach the owner window as message 8801. A stop
// asks the task to end, waits for it, and only then frees the session.
#pragma once

#include <atomic>
#include <cstdint>

#include "client/ftp/ftp_session.h"
#include "client/uikit/wnd_base.h"
#include "platform/osp/osp.h"

// Owner message: wParam 1 failure (lParam the code below), wParam 2 progress (0..99) or 100.
constexpr UINT WM_NC_FTP_TASK = 8801;
enum : LPARAM {
    FTP_FAIL_CONNECT = 1,
    FTP_FAIL_REMOTE_FILE = 2,  // download: not found; upload: the old file was not deleted
    FTP_FAIL_DOWNLOAD = 3,
    FTP_FAIL_DOWNLOAD_EXCEPTION = 4,
    FTP_FAIL_UPLOAD_IO = 5,  // upload: a file could not be opened, read or written
    FTP_FAIL_UPLOAD_EXCEPTION = 6,
};
constexpr WPARAM FTP_MSG_FAILED = 1;
constexpr WPARAM FTP_MSG_PROGRESS = 2;
constexpr LPARAM FTP_PROGRESS_DONE = 100;

struct TFtpTaskInfo {
    TFtpTaskInfo();
    ~TFtpTaskInfo();
    TFtpTaskInfo(const TFtpTaskInfo&) = delete;
    TFtpTaskInfo& operator=(const TFtpTaskInfo&) = delete;

    int32_t nState;
    CNcFtpImp* pFtp;
    uint32_t dwNvrIp;  // network byte order
    CDuiString strUser;
    CDuiString strPassword;
    CDuiString strRemotePath;
    CDuiString strLocalPath;
    std::atomic<CWndBase*> pOwner;
    std::atomic<TASKHANDLE> hTask;
    CDuiString strError;
    uint16_t wFtpPort;
    // Set by a stop, read by the transfer loop and inside the session's calls.
    std::atomic<LONG> lStop;
    // The last task's own handle, kept until the task has been waited for: the task clears
    // hTask when it is done, a stop or the next start waits on this one.
    TASKHANDLE hJoin;
};

// How long a stop waits for the task to end; its calls see the stop within about 100 ms.
constexpr u32 FTP_STOP_WAIT_MS = 10000;

bool StartFtpDownload(const char* user, TFtpTaskInfo* info, uint32_t nvrIp, const char* password,
                      const char* remotePath, const char* localPath, CWndBase* owner);
bool StartFtpUpload(const char* user, TFtpTaskInfo* info, uint32_t nvrIp, const char* password, const char* remotePath,
                    const char* localPath, CWndBase* owner);
void StopFtpUpload(TFtpTaskInfo* info);
void StopFtpDownload(TFtpTaskInfo* info);
CDuiString GetFtpTaskError(const TFtpTaskInfo* info);
