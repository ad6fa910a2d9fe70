#include "client/ftp/ftp_task.h"

#include <arpa/inet.h>
#include <cxxabi.h>

#include <cstdio>
#include <memory>

#include "nvrlink/core/debug/nclib_log.h"

TFtpTaskInfo::TFtpTaskInfo()
    : nState(0), pFtp(nullptr), dwNvrIp(0), pOwner(nullptr), hTask(nullptr), wFtpPort(0), lStop(0), hJoin(nullptr) {}

// The owner has stopped the task; only the handle's reference is left to give up.
TFtpTaskInfo::~TFtpTaskInfo() {
    if (hJoin) OspTaskHandleClose(hJoin);
}

namespace {

void PostToOwner(TFtpTaskInfo* info, WPARAM w, LPARAM l) {
    CWndBase* owner = info->pOwner.load();
    if (owner) ::PostMessage(owner->GetHWND(), WM_NC_FTP_TASK, w, l);
}

// The task marks the record idle when it ends by itself; its handle stays for the wait.
void ClearTaskHandle(TFtpTaskInfo* info) { info->hTask = nullptr; }

bool Stopping(const TFtpTaskInfo* info) { return info->lStop.load() != 0; }

// A pause that a stop cuts short.
void Pause(const TFtpTaskInfo* info, u32 ms) {
    for (u32 waited = 0; waited < ms && !Stopping(info); waited += 10) OspTaskDelay(10);
}

void DeleteSession(TFtpTaskInfo* info) {
    if (!info->pFtp) return;
    info->pFtp->Close();
    delete info->pFtp;
    info->pFtp = nullptr;
}

unsigned Ticks() { return static_cast<unsigned>(GetTickCount()); }

// Keeps what failed, with the server's last reply, for the owner to log once it is told
// (the message posted after it carries it across).
void SetError(TFtpTaskInfo* info, const char* what) {
    const DWORD error = GetLastError();
    DWORD code = 0;
    char reply[512] = {};
    DWORD len = sizeof reply - 1;
    if (!InternetGetLastResponseInfoA(&code, reply, &len)) reply[0] = 0;
    reply[len < sizeof reply ? len : sizeof reply - 1] = 0;
    char text[768];
    snprintf(text, sizeof text, "%s (%s, error %u)%s%s", what, info->strRemotePath.GetData(),
             static_cast<unsigned>(error), reply[0] ? ": " : "", reply);
    // One line: a reply's own line ends go.
    for (char* c = text; *c; ++c)
        if (*c == '\r' || *c == '\n') *c = ' ';
    info->strError = text;
}

// Ends the task with a failure the owner is told of.
void Fail(TFtpTaskInfo* info, LPARAM code, const char* what) {
    SetError(info, what);
    ClearTaskHandle(info);
    PostToOwner(info, FTP_MSG_FAILED, code);
}

bool ConnectStep(TFtpTaskInfo* info) {
    DeleteSession(info);
    auto* session = new (std::nothrow) CNcFtpSession("", "", "", info->wFtpPort, 0);
    info->pFtp = session;
    if (!session) {
        Fail(info, FTP_FAIL_CONNECT, "no FTP session");
        return false;
    }
    in_addr addr{};
    addr.s_addr = info->dwNvrIp;
    char ip[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &addr, ip, sizeof ip);
    NcLogInfo("调GetFtpConnection前时间：%d\n", static_cast<int>(Ticks()));
    session->SetCancelFlag(&info->lStop);
    info->pFtp->SetServerInfo(ip, info->strUser.GetData(), info->strPassword.GetData(), 1, info->wFtpPort, 0);
    NcLogInfo("GetFtpConnection返回后时间：%d\n", static_cast<int>(Ticks()));
    if (!info->pFtp->Connect(0, 0)) {
        Fail(info, FTP_FAIL_CONNECT, "the FTP server was not reached or refused the log-in");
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
            Fail(info, FTP_FAIL_REMOTE_FILE, "the remote file is not there");
            return;
        }
        info->strRemotePath = dotted;
    }
    NcLogInfo("服务器存在此文件，开始下载,时间：%d\n", static_cast<int>(Ticks()));
    // The file comes in beside the local one and replaces it only once it is complete, so
    // that a failed download keeps the earlier copy.
    const std::string local = info->strLocalPath.GetData();
    const std::string partial = local + ".part";
    std::remove(partial.c_str());
    if (!info->pFtp->GetFile(info->strRemotePath.GetData(), partial.c_str(), FALSE, 0, 1) ||
        std::rename(partial.c_str(), local.c_str()) != 0) {
        std::remove(partial.c_str());
        Fail(info, FTP_FAIL_DOWNLOAD, "the download failed");
        return;
    }
    NcLogInfo("下载文件成功,时间：%d\n", static_cast<int>(Ticks()));
    DeleteSession(info);
    Pause(info, 500);
    ClearTaskHandle(info);
    PostToOwner(info, FTP_MSG_PROGRESS, FTP_PROGRESS_DONE);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Ends a failed upload: the session is closed, the task idle, the owner told.
void FailUpload(TFtpTaskInfo* info, LPARAM code, const char* what) {
    SetError(info, what);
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
        FailUpload(info, FTP_FAIL_REMOTE_FILE, "the old remote file was not deleted");
        return;
    }
    NcLogInfo("开始上传文件: %s,\n远程文件: %s,\n时间: %u\n", info->strLocalPath.GetData(), remote, Ticks());
    std::unique_ptr<std::FILE, FileCloser> local(std::fopen(info->strLocalPath.GetData(), "rb"));
    // A file that cannot be opened on either side is a failed upload, not a complete one.
    if (!local) {
        FailUpload(info, FTP_FAIL_UPLOAD_IO, "the local file could not be opened");
        return;
    }
    if (!info->pFtp->OpenFileEx(remote, GENERIC_WRITE, FTP_TRANSFER_TYPE_BINARY, 1)) {
        FailUpload(info, FTP_FAIL_UPLOAD_IO, "the remote file could not be opened");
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
        if (Stopping(info)) {
            FailUpload(info, FTP_FAIL_UPLOAD_IO, "stopped");  // the owner has gone: nothing is posted
            return;
        }
        lastRead = std::fread(buf, 1, sizeof buf, local.get());
        if (lastRead > 0 && info->pFtp->WriteFile(buf, static_cast<DWORD>(lastRead)) != lastRead) {
            FailUpload(info, FTP_FAIL_UPLOAD_IO, "writing to the remote file failed");
            return;
        }
        sent += static_cast<long long>(lastRead);
        const long long percent = size > 0 ? sent * 100 / size : 0;
        if (percent < 100 && percent != lastPercent) PostToOwner(info, FTP_MSG_PROGRESS, static_cast<LPARAM>(percent));
        lastPercent = percent;
        Pause(info, 10);
    }
    if (sent < size) {
        FailUpload(info, FTP_FAIL_UPLOAD_IO, "the local file could not be read to its end");
        return;
    }
    // The server's answer to the end of the data says whether it kept the file.
    if (!info->pFtp->CloseFile()) {
        FailUpload(info, FTP_FAIL_UPLOAD_IO, "the server did not keep the file");
        return;
    }
    NcLogInfo("上传文件成功,时间：%u\n", Ticks());
    local.reset();
    DeleteSession(info);
    ClearTaskHandle(info);
    Pause(info, 100);
    PostToOwner(info, FTP_MSG_PROGRESS, FTP_PROGRESS_DONE);
}

// A task starts its work once its handle is in the record, so that it can clear it.
void WaitForHandle(TFtpTaskInfo* info) {
    while (!info->hTask.load() && !Stopping(info)) OspTaskDelay(1);
}

void* DownloadFileTask(void* param) {
    auto* info = static_cast<TFtpTaskInfo*>(param);
    WaitForHandle(info);
    try {
        DownloadBody(info);
    } catch (abi::__forced_unwind&) {
        throw;  // a task ended by force must unwind to its end
    } catch (...) {
        Fail(info, FTP_FAIL_DOWNLOAD_EXCEPTION, "the download ended by an exception");
    }
    return nullptr;
}

void* UploadFileTask(void* param) {
    auto* info = static_cast<TFtpTaskInfo*>(param);
    WaitForHandle(info);
    try {
        UploadBody(info);
    } catch (abi::__forced_unwind&) {
        throw;  // a task ended by force must unwind to its end
    } catch (...) {
        Fail(info, FTP_FAIL_UPLOAD_EXCEPTION, "the upload ended by an exception");
    }
    return nullptr;
}

// Waits for the record's last task to end; false when it is still running after the wait.
bool JoinTask(TFtpTaskInfo* info) {
    if (!info->hJoin) return true;
    if (!OspSemTakeByTime(info->hJoin, FTP_STOP_WAIT_MS)) {
        NcLogError("FTP task did not end within %u ms\n", static_cast<unsigned>(FTP_STOP_WAIT_MS));
        return false;
    }
    OspTaskHandleClose(info->hJoin);
    info->hJoin = nullptr;
    return true;
}

bool StartTask(const char* name, LINUXFUNC body, const char* user, TFtpTaskInfo* info, uint32_t nvrIp,
               const char* password, const char* remotePath, const char* localPath, CWndBase* owner) {
    if (info->hTask.load()) return false;
    if (!JoinTask(info)) return false;  // the last task is still finishing its work
    info->dwNvrIp = nvrIp;
    info->strUser = user ? user : "";
    info->strPassword = password ? password : "";
    info->strRemotePath = remotePath ? remotePath : "";
    info->strLocalPath = localPath ? localPath : "";
    info->pOwner = owner;
    info->strError.Empty();
    info->lStop = 0;
    TASKHANDLE h = OspTaskCreate(body, name, 110, 65536, reinterpret_cast<uintptr_t>(info), 0);
    if (!h) return false;
    info->hJoin = h;
    info->hTask = h;
    return true;
}

// Asks the task to stop and waits for it; the session is freed only once the task has ended.
void StopTask(TFtpTaskInfo* info) {
    info->pOwner = nullptr;
    info->lStop = 1;
    info->hTask = nullptr;
    if (!JoinTask(info)) return;  // the session stays with the task that still uses it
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
