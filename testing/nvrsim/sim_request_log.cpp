/*
 * Appends requests to a text file, with a mutex keeping lines from concurrent callers whole.
 */
#include "testing/nvrsim/sim_request_log.h"

#include "testing/nvrsim/sim_hex.h"

namespace nvrsim {

CSimRequestLog::~CSimRequestLog() {
    if (m_pFile) fclose(m_pFile);
}

bool CSimRequestLog::Open(const std::string& path) {
    std::lock_guard<std::mutex> g(m_mutex);
    if (m_pFile) fclose(m_pFile);
    m_pFile = fopen(path.c_str(), "w");
    return m_pFile != nullptr;
}

void CSimRequestLog::Write(const TSimRequest& req) {
    // Formatted before locking, so the mutex is held just for the file work.
    const std::string body = SimHex(req.body);
    std::lock_guard<std::mutex> g(m_mutex);
    // Without an open file, requests are dropped silently.
    if (!m_pFile) return;
    fprintf(m_pFile, "%u %u %s\n", (unsigned)req.wEvent, (unsigned)req.wValue, body.c_str());
    fflush(m_pFile);
}

}  // namespace nvrsim
