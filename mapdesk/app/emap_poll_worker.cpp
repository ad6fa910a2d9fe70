/*
 * Runs each reading on its own thread and joins finished ones at the next Start or, for the rest,
 * in the destructor.
 */
#include "mapdesk/app/emap_poll_worker.h"

namespace mapdesk {

CEmapPollWorker::~CEmapPollWorker() {
    for (auto& [id, job] : m_jobs)
        if (job->thread.joinable()) job->thread.join();
}

void CEmapPollWorker::Reap() {
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        if (!it->second->bFinished.load(std::memory_order_acquire)) {
            ++it;
            continue;
        }
        it->second->thread.join();
        it = m_jobs.erase(it);
    }
}

bool CEmapPollWorker::Start(int nvrId) {
    Reap();
    if (m_jobs.count(nvrId)) return false;
    auto job = std::make_unique<TJob>();
    TJob* j = job.get();
    m_jobs[nvrId] = std::move(job);
    j->thread = std::thread([this, j, nvrId] {
        m_done(std::make_unique<TEmapPollResult>(m_read(nvrId)));
        // Set last, after the done hook: Reap joins on this flag, so it waits only for the
        // thread's exit, not for a slow control call.
        j->bFinished.store(true, std::memory_order_release);
    });
    return true;
}

}  // namespace mapdesk
