/*
 * Runs a caller's function on a new pthread, with a mailbox that lives on that thread's own stack.
 * Entry publishes the thread id, raises the ready flag and then calls the body; Start spins on
 * that flag, so after a true return messages can be posted to Id(). Stop leaves the timer first,
 * then posts the quit message and joins.
 */
#include "media/codec/video_dec_thread.h"

#include <sched.h>

#include <chrono>
#include <thread>

#include "media/codec/thread_mailbox.h"
#include "media/codec/video_timer.h"

PVdThreadCreate g_pfVdThreadCreate = &pthread_create;

void* CVdThread::Entry(void* pvSelf) {
    auto* self = static_cast<CVdThread*>(pvSelf);
    CThreadMailbox mailbox;
    self->m_dwId = mailbox.ThreadId();
    self->m_bReady = true;
    self->m_fnBody(mailbox);
    return nullptr;
}

bool CVdThread::Start(std::function<void(CThreadMailbox&)> body, uint32_t dwCpuMask) {
    // On a running thread the new body and mask are dropped, and true is returned.
    if (m_bRunning) return true;
    m_fnBody = std::move(body);
    m_bReady = false;
    m_dwId = 0;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setstacksize(&attr, kStackBytes);
    const int rc = g_pfVdThreadCreate(&m_tThread, &attr, &CVdThread::Entry, this);
    pthread_attr_destroy(&attr);
    if (rc != 0) return false;
    m_bRunning = true;
    while (!m_bReady) std::this_thread::yield();
    if (dwCpuMask) SetAffinity(dwCpuMask);
    return true;
}

void CVdThread::Stop() {
    if (!m_bRunning) return;
    CvxvVideoTimer::Instance().Unregister(m_dwId);
    // The thread leaves its loop on the quit message, so the join below does not hang.
    for (int i = 0; i < 50 && !CThreadMailbox::Post(m_dwId, CThreadMailbox::kQuit); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pthread_join(m_tThread, nullptr);
    m_bRunning = false;
    m_dwId = 0;
}

uint32_t CVdThread::SetAffinity(uint32_t dwMask) {
    if (!m_bRunning || dwMask == 0) return 0;
    cpu_set_t old;
    CPU_ZERO(&old);
    if (pthread_getaffinity_np(m_tThread, sizeof old, &old) != 0) return 0;
    uint32_t previous = 0;
    // Bit i stands for processor i, so a mask of 5 means processors 0 and 2. Processors from 32 up
    // do not show in the result.
    for (int i = 0; i < 32; ++i)
        if (CPU_ISSET(i, &old)) previous |= 1u << i;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int i = 0; i < 32; ++i)
        if (dwMask & (1u << i)) CPU_SET(i, &set);
    if (pthread_setaffinity_np(m_tThread, sizeof set, &set) != 0) return 0;
    return previous;
}
