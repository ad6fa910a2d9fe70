// The processor load sampler of the main window: once a second it reads the system's idle,
// kernel and user times and keeps the load in percent for the status display.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

struct TCpuTimes {
    uint64_t idle = 0, kernel = 0, user = 0;  // kernel includes idle, as the system reports it
};

// The next stored load from two readings and the value stored before: unchanged when the
// integer part of the load is 0, else clamped to 1..100. The differences are taken on the
// full 64-bit counters, so a counter that passes 2^32 does not give a wrong load.
int NextCpuLoad(const TCpuTimes& before, const TCpuTimes& now, int stored);
// Reads the times from /proc/stat; false when it cannot be read.
bool ReadCpuTimes(TCpuTimes* out);

class CCpuSampler {
public:
    CCpuSampler();
    ~CCpuSampler();  // stops the thread and waits for it
    CCpuSampler(const CCpuSampler&) = delete;
    CCpuSampler& operator=(const CCpuSampler&) = delete;
    bool IsRunning() const { return m_thread.joinable(); }
    int Load() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bQuit = false;
    int m_nLoad = 0;
    std::thread m_thread;
};
