// The record manager tasks: each task drives the writing cycle of the writers bound to it
// at a fixed period and executes the commands their recorders post.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/recorder/rp_types.h"

class CRecAsf;

// The library's millisecond clock: starts near 0 at the first call and never wraps.
u64 AsfGetSysTime();

class CRecAsfMgr {
public:
    explicit CRecAsfMgr(int index);
    ~CRecAsfMgr();
    u16 Start();
    void Stop();
    u16 Bind(CRecAsf* writer, u32 timeoutMs);
    u16 Remove(CRecAsf* writer);
    int UsedNum() const;
    u64 Clock() const { return m_qwClock.load(); }
    int Index() const { return m_nIndex; }
    void Signal();
    std::vector<u8>& FrameBuf() { return m_frameBuf; }
    u32 MaxDelay() const { return m_dwMaxDelay.exchange(0); }
    u32 PeekMaxDelay() const { return m_dwMaxDelay.load(); }
    // Calls fn with the writer of a slot under the slot lock; false for an empty slot.
    template <class F>
    bool WithWriter(int slot, F fn) const {
        std::lock_guard<std::mutex> g(m_slotLock);
        if (slot < 0 || static_cast<size_t>(slot) >= m_slots.size() || !m_slots[static_cast<size_t>(slot)])
            return false;
        fn(*m_slots[static_cast<size_t>(slot)]);
        return true;
    }

private:
    void Task();
    void SysCmdProcess();

    int m_nIndex;
    std::thread m_task;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bPending{false};
    std::atomic<u64> m_qwClock{0};
    mutable std::atomic<u32> m_dwMaxDelay{0};
    mutable std::mutex m_slotLock;  // the slots, changed by the task only, read by SelectManager
    std::vector<CRecAsf*> m_slots;
    // The bind command and its acknowledgement.
    std::mutex m_cmdLock;
    std::condition_variable m_ack;
    CRecAsf* m_pBindWriter = nullptr;
    bool m_bBindPending = false;
    bool m_bBindDone = false;
    u16 m_wBindResult = 0;
    std::vector<u8> m_frameBuf;
};

// The folder managers: at most 50, each with its folder (empty: every path) and its task.
u16 RpCreateManagers(const TRPSysParam& param);
void RpDestroyManagers();
CRecAsfMgr* RpSelectManager(const char* recordFolder, std::string* folderOut);
u32 RpMaxTaskDelay();
// The folder managers in order, for the debug commands (null and empty past the last).
CRecAsfMgr* RpManager(int index);
std::string RpManagerFolder(int index);
