// Message queues of the decoder library's own threads (decode tick, clear window, quit),
// addressed by thread id as thread messages are. Each thread owns its mailbox for its life.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

class CThreadMailbox {
public:
    static constexpr uint32_t kQuit = 0x0012;  // the value of WM_QUIT
    static constexpr size_t kLimit = 10000;    // posts beyond this are refused

    // Registers the mailbox under the calling thread's id; unregisters it on destruction.
    CThreadMailbox();
    ~CThreadMailbox();
    CThreadMailbox(const CThreadMailbox&) = delete;
    CThreadMailbox& operator=(const CThreadMailbox&) = delete;

    uint32_t ThreadId() const { return m_dwThreadId; }
    // Waits for the next message; false once kQuit arrives.
    bool Get(uint32_t* pMsg);

    // Posts to the mailbox of a thread; false when it has none or it is full.
    static bool Post(uint32_t dwThreadId, uint32_t msg);

private:
    bool Push(uint32_t msg);

    uint32_t m_dwThreadId;
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::deque<uint32_t> m_queue;
};
