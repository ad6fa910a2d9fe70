// A disk with little room left, for the test that runs while the object lives: the process's
// file-size limit is lowered to the room (and given back at the end), so that a write that
// does not fit fails as it would on a full disk.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace rectest {

class CDiskRoom {
public:
    explicit CDiskRoom(rlim_t bytes) {
        m_oldSignal = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        const rlimit room{bytes, m_old.rlim_max};
        m_ok = setrlimit(RLIMIT_FSIZE, &room) == 0;
    }
    ~CDiskRoom() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldSignal);
    }
    CDiskRoom(const CDiskRoom&) = delete;
    CDiskRoom& operator=(const CDiskRoom&) = delete;
    bool Ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = nullptr;
    bool m_ok = false;
};

}  // namespace rectest
