/*
 * Sends one firmware package to an NVR over FTP in a background task and reports to the upgrade
 * window by posted messages. StartUpgradeUpload hands a heap copy of the job to UploadTask, which
 * runs RunUpgradeUpload on it. That function connects, clears the older package, waits, writes the
 * blocks and closes the remote file, in that order. The steps share no global state: the job, the
 * FTP client and the byte counts belong to the one run.
 */
#include "client/nvrmgmt/upgrade/nvr_upgrade_upload.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "client/ftp/ftp_cmd.h"
#include "client/ftp/ftp_session.h"
#include "client/ftp/upgrade_log.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr u8 kTaskPriority = 110;
constexpr uint32_t kEndWaitMs = 50;
constexpr DWORD kResponseMax = 1023;

// Posting does not wait for the window's thread, so a busy window cannot stall the upload. A job
// without a window runs silently.
void Post(const TUpgradeUpload& job, UINT msg, WPARAM w, LPARAM l) {
    if (job.hWnd) ::PostMessageA(job.hWnd, msg, w, l);
}

std::string Dotted(uint32_t ip) {
    in_addr a{};
    a.s_addr = ip;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

std::string LastResponse(DWORD* code) {
    char text[kResponseMax + 1] = {};
    DWORD len = kResponseMax;
    *code = 0;
    if (!InternetGetLastResponseInfoA(code, text, &len)) return {};
    // The length is capped at 1023, so the string never reads past the buffer whatever length came
    // back.
    return std::string(text, len < kResponseMax ? len : kResponseMax);
}

// Removes the older packages of the family, or the remote file itself; false when the
// remote file exists and cannot be deleted.
bool RemoveOlder(CNcFtpImp& ftp, const TUpgradeUpload& job) {
    if (!job.olderPattern.empty()) {
        if (ftp.FindFileMulti(job.olderPattern, INTERNET_FLAG_RELOAD)) {
            do {
                WIN32_FIND_DATAA found{};
                if (ftp.GetFindData(&found)) {
                    const std::string name = PackageFileNameOnly(found.cFileName);
                    if (!name.empty()) ftp.DeleteFile(("/home/admin/" + name).c_str());
                }
            } while (ftp.FindNextFile());
        }
        ftp.CloseFileMulti();
        return true;
    }
    // A remote file that is not found counts as success, because the delete is tried only after a
    // find. Only a found file that resists deletion stops the upgrade.
    if (ftp.FindFile(job.remotePath, INTERNET_FLAG_RELOAD) && !ftp.DeleteFile(job.remotePath.c_str())) {
        NcLogError("UpLoadFile: the old package on the NVR could not be deleted, the upgrade stops\n");
        NcUpgradeLog("%sDelete Remote File failed, error = %d\n", job.retry ? "[Ex]" : "", errno);
        return false;
    }
    if (job.retry) ftp.CloseFileMulti();
    return true;
}

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct TFileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// The task owns the job from here and frees it when the upload returns, on success and failure
// alike.
void* UploadTask(void* param) {
    std::unique_ptr<TUpgradeUpload> job(static_cast<TUpgradeUpload*>(param));
    RunUpgradeUpload(*job);
    return nullptr;
}

}  // namespace

// The base name of a listed entry: a server's listing may not carry a folder into the delete.
std::string PackageFileNameOnly(const char* name) {
    std::string s(name ? name : "");
    if (s.empty() || s == "." || s == ".." || s.find('/') != std::string::npos) return {};
    return s;
}

// Blocks its thread until the transfer is over. Each way out posts kUpgPhaseEnded once, after the
// connection is closed, so the window can take that message as the end of the job.
void RunUpgradeUpload(const TUpgradeUpload& job) {
    const std::string host = Dotted(job.dwNvrIp);
    std::unique_ptr<CNcFtpImp> ftp;
    // Only the first attempt through a port mapping takes CNcFtpCmd. A retry uses the passive
    // session even when the job is mapped.
    if (job.mapped && !job.retry)
        ftp = std::make_unique<CNcFtpCmd>(host.c_str(), job.user.c_str(), job.password.c_str(), job.wPort);
    else
        ftp = std::make_unique<CNcFtpSession>(host.c_str(), job.user.c_str(), job.password.c_str(), job.wPort,
                                              INTERNET_FLAG_PASSIVE);
    const bool connected = ftp->Connect(INTERNET_OPEN_TYPE_PRECONFIG, 0);
    NcUpgradeLog("ftpip = %s, ftpport = %d\n", host.c_str(), job.wPort);
    if (!connected) {
        NcLogError("UpLoadFile: the FTP connection failed, the upgrade stops\n");
        NcUpgradeLog(job.retry ? "[Ex]OpenSession Failed, error = %d\n" : "OpenSession Failed, error = %d\n", errno);
        ftp->Close();
        return Post(job, WM_UPGRADE_UPLOAD_STATE, kUpgPhaseEnded, kUpgFailed);
    }
    Post(job, WM_UPGRADE_UPLOAD_STATE, kUpgPhaseConnected, kUpgSent);
    if (!RemoveOlder(*ftp, job)) {
        ftp->Close();
        return Post(job, WM_UPGRADE_UPLOAD_STATE, kUpgPhaseEnded, kUpgFailed);
    }
    if (job.settleMs) OspTaskDelay(job.settleMs);
    ftp->OpenFileEx(job.remotePath.c_str(), GENERIC_WRITE, FTP_TRANSFER_TYPE_BINARY, 1);
    std::unique_ptr<FILE, TFileCloser> file(std::fopen(job.localPath.c_str(), "rb"));
    if (!file && !job.retry) {
        NcUpgradeLog("CreateFile failed dwErr = %d\n", errno);
        NcLogDebug("CreateFile failed dwErr = %d\n", errno);
    }
    uint64_t size = 0;
    if (file && std::fseek(file.get(), 0, SEEK_END) == 0) {
        const long end = std::ftell(file.get());
        size = end > 0 ? uint64_t(end) : 0;
        std::rewind(file.get());
    }
    NcLogDebug("UpLoadFile: the upload of the package starts\n");
    if (job.retry) NcUpgradeLog("[Ex]upload starts, %llu bytes\n", (unsigned long long)size);
    std::vector<char> block(kUpgBlock);
    uint64_t sent = 0;
    // Starts as a full block so that the loop is entered. A package of 13288 bytes goes as three
    // blocks of 4096 and one of 1000, and the short read ends the loop. One of 8192 bytes ends
    // after two blocks because sent equals size.
    size_t last = kUpgBlock;
    // A package that did not open fails as its first block would: nothing of it was sent.
    bool failed = !file;
    while (!failed && last == kUpgBlock && sent != size) {
        last = std::fread(block.data(), 1, kUpgBlock, file.get());
        if (job.throttle) OspTaskDelay(1);
        // A read that yields nothing before the size is reached counts as a failed write and ends
        // the loop.
        const DWORD written = last ? ftp->WriteFile(block.data(), DWORD(last)) : 0;
        if (written == 0) {
            failed = true;
            break;
        }
        // Counts what the client accepted, not what was read, so a partly written block leaves the
        // total short and the job cannot end as sent.
        sent += written;
        Post(job, WM_UPGRADE_UPLOAD_PROGRESS, WPARAM(sent), LPARAM(kUpgBlock));
    }
    if (!failed && sent != size) {
        // The package could not be read to its end: what went is not the package.
        NcLogError("UpLoadFile: the package was read only to byte %llu of %llu, the upgrade stops\n",
                   (unsigned long long)sent, (unsigned long long)size);
        NcUpgradeLog("%sRead failed at %llu of %llu bytes\n", job.retry ? "[Ex]" : "", (unsigned long long)sent,
                     (unsigned long long)size);
        ftp->Close();
        return Post(job, WM_UPGRADE_UPLOAD_STATE, kUpgPhaseEnded, kUpgFailed);
    }
    // The server's answer to the end of the data says whether it kept the package.
    if (!failed && !ftp->CloseFile()) failed = true;
    if (failed) {
        DWORD code = 0;
        const std::string text = LastResponse(&code);
        NcLogError("UpLoadFile: writing to the NVR failed (%u, %s), the upgrade stops\n", unsigned(code), text.c_str());
        NcUpgradeLog(job.retry ? "[Ex]Write failed, dwErr= %d, %s\n" : "Write error = %d, %s\n", int(code),
                     text.c_str());
        ftp->Close();
        // The first attempt reports a write failure with its own code, which sets it apart from a
        // failed connection, removal or read. A retry reports the plain failure.
        return Post(job, WM_UPGRADE_UPLOAD_STATE, kUpgPhaseEnded, job.retry ? kUpgFailed : kUpgWriteFailed);
    }
    if (!job.retry) OspTaskDelay(kEndWaitMs);
    NcLogDebug("UpLoadFile: the upload ended\n");
    NcUpgradeLog("%supload ended, %llu bytes\n", job.retry ? "[Ex]" : "", (unsigned long long)sent);
    ftp->Close();
    Post(job, WM_UPGRADE_UPLOAD_STATE, kUpgPhaseEnded, kUpgSent);
}

TASKHANDLE StartUpgradeUpload(const TUpgradeUpload& job, uint32_t stackSize) {
    auto* copy = new TUpgradeUpload(job);
    TASKHANDLE h = OspTaskCreate(UploadTask, job.retry ? "UpLoadFileEx" : "UpLoadFile", kTaskPriority, stackSize,
                                 reinterpret_cast<uintptr_t>(copy), 0);
    // Without a task nobody else would free the copy. Once the task exists, the copy must not be
    // touched here.
    if (!h) delete copy;
    return h;
}
