#include "client/app/ftp_task.h"

#include <arpa/inet.h>

#include <cstdio>
#include <memory>

#include "nvrlink/core/debug/nclib_log.h"

TFtpTaskInfo::TFtpTaskInfo() : nState(0), pFtp(nullptr), dwNvrIp(0), pOwner(nullptr), hTask(nullptr), wFtpPort(0) {}

namespace {

void PostToOwner(TFtpTaskInfo* info, WPARAM w, LPARAM l) {
    CWndBase* owner = info->pOwner.load();
    if (owner) ::PostMessage(owner->GetHWND(), WM_NC_FTP_TASK, w, l);
}

// The task gives up the record's handle when it ends by itself.
void ClearTaskHandle(TFtpTaskInfo* info) {
    TASKHANDLE h = info->hTask.exchange(nullptr);
    if (h) OspTaskHandleClose(h);
}

void DeleteSession(TFtpTaskInfo* info) {
    if (!info->pFtp) return;
    info->pFtp->Close();
    delete info->pFtp;
    info->pFtp = nullptr;
}

unsigned Ticks() { return static_cast<unsigned>(GetTickCount()); }

bool ConnectStep(TFtpTaskInfo* info) {
    DeleteSession(info);
    info->pFtp = new (std::nothrow) CNcFtpSession("", "", "", info->wFtpPort, 0);
    if (!info->pFtp) {
        PostToOwner(info, FTP_MSG_FAILED, FTP_FAIL_CONNECT);
        ClearTaskHandle(info);
        return false;
    }
    in_addr addr{};
    addr.s_addr = info->dwNvrIp;
    char ip[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &addr, ip, sizeof ip);
    NcLogInfo("调GetFtpConnection前时间：%d\n", static_cast<int>(Ticks()));
    info->pFtp->SetServerInfo(ip, info->strUser.GetData(), info->strPassword.GetData(), 1, info->wFtpPort, 0);
    NcLogInfo("GetFtpConnection返回后时间：%d\n", static_cast<int>(Ticks()));
    if (!info->pFtp->Connect(0, 0)) {
        PostToOwner(info, FTP_MSG_FAILED, FTP_FAIL_CONNECT);
        ClearTaskHandle(info);
        return false;
    }
    info->pFtp->SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, 5000, 0);
    info->pFtp->SetOption(INTERNET_OPTION_CONNECT_BACKOFF, 1000, 0);
    info->pFtp->SetOption(INTERNET_OPTION_CONNECT_RETRIES, 2, 0);
    return true;
}

void DownloadBody(TFtpTaskInfo* info) {
    NcLogInfo("进入DownloadFile时间：%d\n", static_cast<int>(Ticks()));
    if (!ConnectStep(info)) return;
    if (info->strRemotePath.IsEmpty()) {
        ClearTaskHandle(info);
        return;
    }
    NcLogInfo("开始确认服务器文件,时间：%d\n", static_cast<int>(Ticks()));
    if (!info->pFtp->FindFile(info->strRemotePath.GetData(), INTERNET_FLAG_RELOAD)) {
        CDuiString dotted = ".";
        dotted += info->strRemotePath.GetData();
        if (!info->pFtp->FindFile(dotted.GetData(), INTERNET_FLAG_RELOAD)) {
            ClearTaskHandle(info);
            PostToOwner(info, FTP_MSG_FAILED, FTP_FAIL_REMOTE_FILE);
            return;
        }
        info->strRemotePath = dotted;
    }
    NcLogInfo("服务器存在此文件，开始下载,时间：%d\n", static_cast<int>(Ticks()));
    std::remove(info->strLocalPath.GetData());
    if (!info->pFtp->GetFile(info->strRemotePath.GetData(), info->strLocalPath.GetData(), FALSE, 0, 1)) {
        PostToOwner(info, FTP_MSG_FAILED, FTP_FAIL_DOWNLOAD);
        ClearTaskHandle(info);
        return;
    }
    NcLogInfo("下载文件成功,时间：%d\n", static_cast<int>(Ticks()));
    DeleteSession(info);
    OspTaskDelay(500);
    ClearTaskHandle(info);
    PostToOwner(info, FTP_MSG_PROGRESS, FTP_PROGRESS_DONE);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Ends a failed upload: the session is closed, the task idle, the owner told.
void FailUpload(TFtpTaskInfo* info, LPARAM code) {
    DeleteSession(info);
    ClearTaskHandle(info);
    PostToOwner(info, FTP_MSG_FAILED, code);
}

void UploadBody(TFtpTaskInfo* info) {
    if (!ConnectStep(info)) return;
    if (info->strRemotePath.IsEmpty()) {
        ClearTaskHandle(info);
        return;
    }
    NcLogInfo("检查服务器是否存在此文件,予以删除,时间：%u\n", Ticks());
    const char* remote = info->strRemotePath.GetData();
    if (info->pFtp->FindFile(remote, INTERNET_FLAG_RELOAD) && !info->pFtp->DeleteFile(remote)) {
        FailUpload(info, FTP_FAIL_REMOTE_FILE);
        return;
    }
    NcLogInfo("开始上传文件: %s,\n远程文件: %s,\n时间: %u\n", info->strLocalPath.GetData(), remote, Ticks());
    std::unique_ptr<std::FILE, FileCloser> local(std::fopen(info->strLocalPath.GetData(), "rb"));
    // A file that cannot be opened on either side is a failed upload, not a complete one.
    if (!local || !info->pFtp->OpenFileEx(remote, GENERIC_WRITE, FTP_TRANSFER_TYPE_BINARY, 1)) {
        FailUpload(info, FTP_FAIL_UPLOAD_IO);
        return;
    }
    std::fseek(local.get(), 0, SEEK_END);
    const long long size = std::ftell(local.get());
    std::fseek(local.get(), 0, SEEK_SET);

    char buf[4096];
    size_t lastRead = sizeof buf;
    long long sent = 0;
    long long lastPercent = -1;
    while (lastRead == sizeof buf && sent < size) {
        lastRead = std::fread(buf, 1, sizeof buf, local.get());
        if (lastRead < sizeof buf && std::ferror(local.get())) NcLogInfo("123");
        if (lastRead > 0 && info->pFtp->WriteFile(buf, static_cast<DWORD>(lastRead)) != lastRead) {
            FailUpload(info, FTP_FAIL_UPLOAD_IO);
            return;
        }
        sent += static_cast<long long>(lastRead);
        const long long percent = size > 0 ? sent * 100 / size : 0;
        if (percent < 100 && percent != lastPercent) PostToOwner(info, FTP_MSG_PROGRESS, static_cast<LPARAM>(percent));
        lastPercent = percent;
        OspTaskDelay(10);
    }
    if (sent < size) {  // the file could not be read to its end
        FailUpload(info, FTP_FAIL_UPLOAD_IO);
        return;
    }
    NcLogInfo("上传文件成功,时间：%u\n", Ticks());
    local.reset();
    DeleteSession(info);
    ClearTaskHandle(info);
    OspTaskDelay(100);
    PostToOwner(info, FTP_MSG_PROGRESS, FTP_PROGRESS_DONE);
}

// A task starts its work once its handle is in the record, so that it can clear it.
void WaitForHandle(TFtpTaskInfo* info) {
    while (!info->hTask.load()) OspTaskDelay(1);
}

void* DownloadFileTask(void* param) {
    auto* info = static_cast<TFtpTaskInfo*>(param);
    WaitForHandle(info);
    try {
        DownloadBody(info);
    } catch (...) {
        ClearTaskHandle(info);
        PostToOwner(info, FTP_MSG_FAILED, FTP_FAIL_DOWNLOAD_EXCEPTION);
    }
    return nullptr;
}

void* UploadFileTask(void* param) {
    auto* info = static_cast<TFtpTaskInfo*>(param);
    WaitForHandle(info);
    try {
        UploadBody(info);
    } catch (...) {
        ClearTaskHandle(info);
        PostToOwner(info, FTP_MSG_FAILED, FTP_FAIL_UPLOAD_EXCEPTION);
    }
    return nullptr;
}

bool StartTask(const char* name, LINUXFUNC body, const char* user, TFtpTaskInfo* info, uint32_t nvrIp,
               const char* password, const char* remotePath, const char* localPath, CWndBase* owner) {
    if (info->hTask.load()) return false;
    info->dwNvrIp = nvrIp;
    info->strUser = user ? user : "";
    info->strPassword = password ? password : "";
    info->strRemotePath = remotePath ? remotePath : "";
    info->strLocalPath = localPath ? localPath : "";
    info->pOwner = owner;
    info->strError.Empty();
    TASKHANDLE h = OspTaskCreate(body, name, 110, 65536, reinterpret_cast<uintptr_t>(info), 0);
    if (!h) return false;
    info->hTask = h;
    return true;
}

void StopTask(TFtpTaskInfo* info) {
    info->pOwner = nullptr;
    TASKHANDLE h = info->hTask.exchange(nullptr);
    if (h) {
        OspTaskTerminate(h);
        OspTaskHandleClose(h);
        OspTaskDelay(30);
    }
    DeleteSession(info);
}

}  // namespace

bool StartFtpDownload(const char* user, TFtpTaskInfo* info, uint32_t nvrIp, const char* password,
                      const char* remotePath, const char* localPath, CWndBase* owner) {
    return StartTask("_DownloadFile", DownloadFileTask, user, info, nvrIp, password, remotePath, localPath, owner);
}

bool StartFtpUpload(const char* user, TFtpTaskInfo* info, uint32_t nvrIp, const char* password, const char* remotePath,
                    const char* localPath, CWndBase* owner) {
    return StartTask("_UploadFile", UploadFileTask, user, info, nvrIp, password, remotePath, localPath, owner);
}

void StopFtpUpload(TFtpTaskInfo* info) { StopTask(info); }

void StopFtpDownload(TFtpTaskInfo* info) {
    StopTask(info);
    info->nState = 0;
}

CDuiString GetFtpTaskError(const TFtpTaskInfo* info) { return info->strError; }
