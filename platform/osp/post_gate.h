// The gate in front of a mailbox that many tasks post into and one task reads.
//
// Posting passes the gate shared; closing passes it alone. A post therefore either lands
// before the close, and the close frees it with everything else still queued, or is
// refused and stays the poster's to free. No post lands in a mailbox that is already
// closed (its descriptor may by then belong to something else), and nothing queued is
// lost when the reader ends, however the tasks' timing falls.
#ifndef PLATFORM_OSP_POST_GATE_H
#define PLATFORM_OSP_POST_GATE_H

#include <atomic>
#include <shared_mutex>

#include "platform/osp/osp_internal.h"

namespace osp {

class CPostGate {
public:
    // Runs put() inside the gate and returns its result; false without running it while
    // the mailbox is being closed.
    template <class Put>
    bool Pass(Put&& put) {
        std::shared_lock<std::shared_mutex> lk(m_);
        if (closers_.load() != 0) return false;
        return put();
    }

    // Refuses new posts, lets the posts inside finish (drain() empties the mailbox, so a
    // post waiting for room in a full one completes), then runs close() alone. Not
    // interrupted by a task termination: a half-closed mailbox would leak what it holds.
    template <class Drain, class Close>
    void Shut(Drain&& drain, Close&& close) {
        NoCancelScope hold;
        closers_++;
        while (!m_.try_lock()) {
            drain();
            OspTaskDelay(1);
        }
        close();
        closers_--;
        m_.unlock();
    }

private:
    std::shared_mutex m_;
    std::atomic<u32> closers_{0};
};

}  // namespace osp

#endif
