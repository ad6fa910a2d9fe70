// The partition watch: a task over 32 partition slots that tells the caller when a watched
// partition stops answering or answers again.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "media/recorder/rp_types.h"

// What a watched partition shows of itself: a counter that changes while it answers.
struct CDiskCheck {
    std::atomic<u32> m_dwProgress{0};
    std::string m_strPartition;
};

class CDiskStateCheck {
public:
    static constexpr int kSlots = 32;
    virtual ~CDiskStateCheck();
    u16 Create(PFDISKSTATECB callback, u32 context);
    void Stop();
    u16 RemovePartition(const char* name);
    void Print();

private:
    void Task();
    std::thread m_task;
    std::atomic<bool> m_bStop{false};
    std::mutex m_lock;
    std::string m_astrName[kSlots];
    u32 m_adwState[kSlots] = {};
    u32 m_adwTimeOut[kSlots] = {};
    CDiskCheck* m_apcCheck[kSlots] = {};
    PFDISKSTATECB m_pfCallback = nullptr;
    u32 m_dwContext = 0;
};

void RpResetPartitions();
void RpDiskCheckStart(PFDISKSTATECB callback, u32 context);
void RpDiskCheckStop();
// Debug commands: the watched partitions, the partition tables, and the online test of one
// partition's checker (0 online, 2058 offline, 2057 no such partition).
void diskmgr();
void RpPrintPartitions();
u16 diskstate(const char* partition, u32 timeoutMs);
