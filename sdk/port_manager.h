// The stream-port table shared by every process that loads the SDK: 1,279 slots of 32 bits
// in the named mapping "recsdk_portfilemap", guarded by the named mutex "recsdk_portmutex".
// Slot i stands for the four UDP ports from base + 4 * i on; 0 is free, 1..127 a stream
// index, 132 a download, 134 an audio call, 135 handed out and not yet bound, 263 a group
// its holder may hand out again. Each process keeps its own copy of the slots it holds.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "compat/win32/win32_types.h"

namespace recsdk {

class CPortManager {
public:
    static constexpr int kSlots = 1279;
    static constexpr int kBasePort = 21000;
    static constexpr uint32_t kMaxValue = 263;

    // The port of slot 0: kBasePort, or RECSDK_PORT_BASE where it names one (test processes
    // side by side, each with ports of its own); the table's groups must end below 65536.
    static int FirstPort();

    static CPortManager* Get();  // creates on first use
    static CPortManager* Peek();
    static void Destroy();

    // The names of the shared objects; tests give their own.
    explicit CPortManager(std::string mutexName = "recsdk_portmutex", std::string mapName = "recsdk_portfilemap");
    virtual ~CPortManager();
    CPortManager(const CPortManager&) = delete;
    CPortManager& operator=(const CPortManager&) = delete;

    // Each returns 0, or 1 bad argument, 2 no mutex, 4 mutex wait failed, 3 no mapping,
    // 5 no view, 6 no free group, 7 the table could not be restored.
    int GetIdlePort(uint32_t value, uint32_t* port);
    int SetPortVaule(uint32_t port, uint32_t value);
    int ReleasePort(uint32_t port);
    int ReleasePortByValue(uint32_t value);
    // True when a UDP socket binds to the group's base port on all local addresses.
    virtual bool isIdlePort(int slot);

    void SetBase(int base) { m_nBase = base; }
    uint32_t OwnValue(int slot) const { return slot >= 0 && slot < kSlots ? m_adwOwn[slot].load() : 0; }

private:
    template <class Fn>
    int WithTable(Fn fn);
    int SlotOf(uint32_t port) const;

    uint32_t* m_pView = nullptr;
    // Written under the table lock; atomic because OwnValue reads it without the lock.
    std::array<std::atomic<uint32_t>, kSlots> m_adwOwn{};
    int m_nHint = 0;
    int m_nHighest = 0;
    int m_nBase = 0;
    bool m_bCreatedMapping = false;
    HANDLE m_hMutex = nullptr;
    HANDLE m_hMapping = nullptr;
    HANDLE m_hOwnMapping = nullptr;
    std::string m_strMutex;
    std::string m_strMap;
};

}  // namespace recsdk
