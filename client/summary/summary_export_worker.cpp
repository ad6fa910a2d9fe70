// The export worker of the synopsis view.
#include "client/summary/summary_export_worker.h"

#include <chrono>

#include "client/ftp/ftp_session.h"
#include "client/summary/summary_export.h"
#include "client/summary/summary_loader.h"
#include "compat/win32/core.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace synview {

namespace {
// Runs queued exports one at a time on a thread of its own, so the caller never waits for a copy.
// Post queues a job, Run takes it out and Export tries the share first, then FTP; the result goes
// to the done hook on this same thread. The queue and the busy and quit marks are shared between
// threads and are touched only under m_lock, while m_wake signals both new jobs and the end.
constexpr DWORD kReload = 0x80000000;  // from the server, not from a cache
}

CSummaryExportWorker::CSummaryExportWorker(DoneFn done, FtpFactory ftp, int pauseMs)
    : m_done(std::move(done)), m_ftp(std::move(ftp)), m_nPauseMs(pauseMs) {
    // Filling an empty factory here lets ExportByFtp call it without a test.
    if (!m_ftp)
        m_ftp = [](const TSummaryExportJob& job) -> std::unique_ptr<CNcFtpImp> {
            return std::make_unique<CNcFtpSession>(job.address.c_str(), job.user.c_str(), job.password.c_str(),
                                                   job.port, 0);
        };
    // Started last, because Run uses the hooks, the lock and the queue at once.
    m_thread = std::thread([this] { Run(); });
}

// Jobs still queued are dropped. A copy or download in progress is waited for, not interrupted;
// only the pause between attempts is cut short.
CSummaryExportWorker::~CSummaryExportWorker() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bQuit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void CSummaryExportWorker::Post(TSummaryExportJob job) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

bool CSummaryExportWorker::Busy() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bBusy || !m_jobs.empty();
}

void CSummaryExportWorker::Run() {
    for (;;) {
        TSummaryExportJob job;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait(lock, [this] { return m_bQuit || !m_jobs.empty(); });
            // Quit is tested before the queue, so a waiting job does not delay the end.
            if (m_bQuit) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Marked under the same lock that empties the queue, so Busy() never sees a gap
            // between the two.
            m_bBusy = true;
        }
        // Runs without the lock, so Post and Busy do not wait for the copy.
        const int outcome = Export(job);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Cleared before the hook is called, so a receiver that asks Busy() learns whether
            // more work is left.
            m_bBusy = false;
            if (m_bQuit) return;
        }
        if (m_done) m_done(outcome);
    }
}

int CSummaryExportWorker::Export(const TSummaryExportJob& job) {
    // The choice is made once: a share copy that fails midway is not tried again by FTP.
    if (CSummaryLoader::FolderHasFile(job.share))
        return CopySummaryFolder(job.share, job.local) == 0 ? kExportDone : kExportFailed;
    return ExportByFtp(job);
}

bool CSummaryExportWorker::Pause() {
    std::unique_lock<std::mutex> lock(m_lock);
    // True after the full wait, false as soon as quit is set. A Post during the pause wakes the
    // wait, but the condition sends it back to sleep.
    return !m_wake.wait_for(lock, std::chrono::milliseconds(m_nPauseMs), [this] { return m_bQuit; });
}

int CSummaryExportWorker::ExportByFtp(const TSummaryExportJob& job) {
    std::unique_ptr<CNcFtpImp> ftp = m_ftp(job);
    // Connecting comes before the local folder is made, so a failed connection leaves no empty
    // folder.
    if (!ftp || !ftp->Connect(INTERNET_OPEN_TYPE_PRECONFIG, 0)) return kExportNoFtp;
    NcLogDebug("synopsis export by FTP from %s as %s: %s", job.address.c_str(), job.user.c_str(),
               job.nvrFolder.c_str());
    const std::string local = corvane::win32::detail::NativePath(job.local.c_str());
    if (local.empty() || !corvane::win32::detail::MakeDirs(local)) return kExportNoFolder;
    // Only a negative result is tried again. With 3 attempts and the default 5000 ms, a download
    // that keeps failing spends 15 seconds in pauses before it is reported.
    for (int attempt = 1; attempt <= kFtpAttempts; ++attempt) {
        const int rc = ftp->DownloadFolder(job.nvrFolder, job.local, kReload);
        if (rc == 0) return kExportDone;
        // A folder with nothing in it has exported nothing.
        if (rc > 0) return kExportFailed;
        // Each failed download is followed by the pause, the last one too.
        if (!Pause() || attempt == kFtpAttempts) break;
    }
    return kExportFailed;
}

}  // namespace synview
