// The pause that follows repeated wrong local passwords: the first three failures cost
// nothing, each further one makes the next check wait, one second at first, twice as long
// after every failure, at most half a minute. A check asked for during the pause is refused
// unseen. A right password ends the count.
#pragma once

#include <algorithm>
#include <cstdint>

class CNcPwdThrottle {
public:
    static constexpr unsigned kFreeFailures = 3;
    static constexpr uint64_t kFirstPauseMs = 1000;
    static constexpr uint64_t kLongestPauseMs = 30000;

    // True while a check must not run (`now` in milliseconds of the process clock).
    bool Waiting(uint64_t now) const { return now < m_until; }
    void Failed(uint64_t now) {
        ++m_failures;
        if (m_failures < kFreeFailures) return;
        const unsigned doublings = std::min(m_failures - kFreeFailures, 16u);
        m_until = now + std::min(kFirstPauseMs << doublings, kLongestPauseMs);
    }
    void Succeeded() {
        m_failures = 0;
        m_until = 0;
    }
    unsigned Failures() const { return m_failures; }

private:
    unsigned m_failures = 0;
    uint64_t m_until = 0;
};

// The process's count for the local users' passwords, shared by the login and the unlock
// check so that opening the window again does not start it afresh.
inline CNcPwdThrottle& LocalPwdThrottle() {
    static CNcPwdThrottle s_throttle;
    return s_throttle;
}
