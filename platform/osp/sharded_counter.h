// A statistics counter that many threads bump on hot paths (every semaphore take and give):
// each thread adds to a slot of its own cache line, so the bumps of different threads do not
// contend for one line; reading sums the slots.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace osp {

class CShardedCounter {
public:
    void Add(uint32_t n = 1) { m_aSlots[Slot()].value.fetch_add(n, std::memory_order_relaxed); }
    uint32_t Load() const {
        uint32_t sum = 0;
        for (const TSlot& slot : m_aSlots) sum += slot.value.load(std::memory_order_relaxed);
        return sum;
    }

private:
    static constexpr size_t kSlots = 32;
    struct alignas(64) TSlot {
        std::atomic<uint32_t> value{0};
    };
    static size_t Slot() {
        static std::atomic<size_t> s_next{0};
        static thread_local size_t t_slot = s_next.fetch_add(1, std::memory_order_relaxed) % kSlots;
        return t_slot;
    }
    TSlot m_aSlots[kSlots];
};

}  // namespace osp
