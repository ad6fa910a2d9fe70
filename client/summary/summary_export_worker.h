// The export worker of the synopsis view: one thread that copies a finished task's folder to
// a local folder, from the NVR's share when it can be listed, else by FTP from the NVR, one
// export after the other. Each result goes to the `done` hook on the worker's thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CNcFtpImp;

namespace synview {

struct TSummaryExportJob {
    std::string share;      // the task's folder on the share
    std::string nvrFolder;  // the same folder as the NVR's FTP service names it
    std::string local;      // the full local path
    std::string address;    // the NVR's address
    std::string user, password;
    uint16_t port = 21;
};

// The outcome of an export: 0 done, else the number of the text that says what failed.
constexpr int kExportDone = 0;
constexpr int kExportNoFtp = 60100;
constexpr int kExportNoFolder = 60099;
constexpr int kExportFailed = 50223;

class CSummaryExportWorker {
public:
    using FtpFactory = std::function<std::unique_ptr<CNcFtpImp>(const TSummaryExportJob&)>;
    using DoneFn = std::function<void(int outcome)>;
    static constexpr int kFtpAttempts = 3;
    static constexpr int kFtpPauseMs = 5000;

    // `ftp` makes the FTP client of a job (the internet layer's session when empty);
    // `pauseMs` is the wait after a failed download.
    CSummaryExportWorker(DoneFn done, FtpFactory ftp = {}, int pauseMs = kFtpPauseMs);
    ~CSummaryExportWorker();
    CSummaryExportWorker(const CSummaryExportWorker&) = delete;
    CSummaryExportWorker& operator=(const CSummaryExportWorker&) = delete;

    void Post(TSummaryExportJob job);
    bool Busy() const;

private:
    void Run();
    int Export(const TSummaryExportJob& job);
    int ExportByFtp(const TSummaryExportJob& job);
    bool Pause();

    DoneFn m_done;
    FtpFactory m_ftp;
    int m_nPauseMs;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<TSummaryExportJob> m_jobs;
    bool m_bBusy = false;
    bool m_bQuit = false;
    std::thread m_thread;
};

}  // namespace synview
