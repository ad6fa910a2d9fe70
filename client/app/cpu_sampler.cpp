/*
 * Computes the processor load from the differences between readings of /proc/stat. The constructor
 * takes the first reading, and a thread compares each later one with its predecessor. One mutex
 * guards the load and the quit flag shared with that thread.
 */
#include "client/app/cpu_sampler.h"

#include <cstdio>

int NextCpuLoad(const TCpuTimes& before, const TCpuTimes& now, int stored) {
    uint64_t total = (now.kernel - before.kernel) + (now.user - before.user);
    uint64_t busy = total - (now.idle - before.idle);
    if (total == 0) return stored;
    // With a total of 400 and an idle difference of 300, busy is 100 and 25.5 is cut to 25; the
    // added 0.5 makes the cut a rounding.
    double load = double(busy) / double(total) * 100.0 + 0.5;
    int whole = int(load);
    if (whole == 0) return stored;
    if (whole > 100) return 100;
    if (whole < 0) return 1;
    return whole;
}

bool ReadCpuTimes(TCpuTimes* out) {
    FILE* f = fopen("/proc/stat", "r");
    if (!f) return false;
    unsigned long long user = 0, nice = 0, sys = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    int n = fscanf(f, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &user, &nice, &sys, &idle, &iowait, &irq, &softirq,
                   &steal);
    fclose(f);
    if (n < 4) return false;
    out->idle = idle + iowait;
    // Idle is added to kernel because NextCpuLoad subtracts it from the sum again.
    out->kernel = sys + irq + softirq + steal + out->idle;
    out->user = user + nice;
    return true;
}

CCpuSampler::CCpuSampler() {
    TCpuTimes first;
    if (!ReadCpuTimes(&first)) return;  // no readings: no sampler, the load stays 0
    m_thread = std::thread([this, first] {
        TCpuTimes before = first;
        std::unique_lock<std::mutex> lock(m_mutex);
        // The wait gives up the mutex, so Load can get in; a timeout yields false and runs the
        // body.
        while (!m_cv.wait_for(lock, std::chrono::milliseconds(1000), [this] { return m_bQuit; })) {
            TCpuTimes now;
            if (!ReadCpuTimes(&now)) return;
            m_nLoad = NextCpuLoad(before, now, m_nLoad);
            before = now;
        }
    });
}

CCpuSampler::~CCpuSampler() {
    {
        // Setting the flag under the mutex keeps the wake-up from falling between the thread's
        // test and its wait.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bQuit = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

int CCpuSampler::Load() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nLoad;
}
