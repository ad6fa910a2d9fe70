// The request log of the standalone simulator (--request-log FILE): one line per request
// a session sent, in the order they came in, written and flushed as each arrives:
//
//     EVENT VALUE BODY
//
// EVENT and VALUE are the message's event number and caller value in decimal, BODY the
// bytes after the message header in lowercase hexadecimal ("-" for none). A reset through
// the control channel does not empty the file. testing/support/sim_request_log_reader.h
// reads it back.
#ifndef TESTING_NVRSIM_SIM_REQUEST_LOG_H
#define TESTING_NVRSIM_SIM_REQUEST_LOG_H

#include <cstdio>
#include <mutex>
#include <string>

#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

class CSimRequestLog {
public:
    CSimRequestLog() = default;
    ~CSimRequestLog();
    CSimRequestLog(const CSimRequestLog&) = delete;
    CSimRequestLog& operator=(const CSimRequestLog&) = delete;

    // Creates or empties the file; false when it cannot be written.
    bool Open(const std::string& path);
    void Write(const TSimRequest& req);

private:
    std::mutex m_mutex;
    FILE* m_pFile = nullptr;
};

}  // namespace nvrsim

#endif
