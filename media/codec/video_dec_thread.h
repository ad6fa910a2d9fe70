// One of the video part's worker threads: a 512 KiB stack, an optional processor mask, and
// a mailbox that exists before the first message is posted to it.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <functional>

class CThreadMailbox;

// How the worker threads are started; tests replace it to see a start fail.
using PVdThreadCreate = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
extern PVdThreadCreate g_pfVdThreadCreate;

class CVdThread {
public:
    static constexpr size_t kStackBytes = 512 * 1024;

    CVdThread() = default;
    ~CVdThread() { Stop(); }
    CVdThread(const CVdThread&) = delete;
    CVdThread& operator=(const CVdThread&) = delete;

    // Starts the thread running body(mailbox) until the mailbox gets its quit message.
    // dwCpuMask 0 = no affinity. False when the thread cannot be started.
    bool Start(std::function<void(CThreadMailbox&)> body, uint32_t dwCpuMask);
    // Takes the thread off the frame timer, asks it to quit (up to 50 times, 100 ms apart)
    // and waits for it.
    void Stop();
    bool Running() const { return m_bRunning; }
    uint32_t Id() const { return m_dwId.load(); }
    // Sets the processor mask; returns the previous one, 0 on failure or without a thread.
    uint32_t SetAffinity(uint32_t dwMask);

private:
    static void* Entry(void* pvSelf);

    pthread_t m_tThread{};
    bool m_bRunning = false;
    std::atomic<uint32_t> m_dwId{0};
    std::atomic<bool> m_bReady{false};
    std::function<void(CThreadMailbox&)> m_fnBody;
};
