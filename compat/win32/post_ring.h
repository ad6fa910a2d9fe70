// The posted-message intake of a thread queue: a bounded ring that any thread posts into
// without a lock and the owning thread takes from, in the order the posts claimed places.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "compat/win32/win32.h"

namespace corvane::win32::detail {

class PostRing {
public:
    // Room for the largest posting limit; pages are zero until a post first reaches them.
    static constexpr size_t kCapacity = 16384;

    // calloc leaves the pages untouched until used; the cells start on a cache line of their
    // own, so posters filling neighbouring places do not write to the same line.
    PostRing() : block_(std::calloc(1, kCapacity * sizeof(Cell) + kLine)) {
        if (!block_) throw std::bad_alloc();
        cells_ = reinterpret_cast<Cell*>((reinterpret_cast<uintptr_t>(block_) + kLine - 1) & ~uintptr_t(kLine - 1));
    }
    ~PostRing() { std::free(block_); }
    PostRing(const PostRing&) = delete;
    PostRing& operator=(const PostRing&) = delete;

    // Any thread. Posts unless `limit` messages are in the queue already: those in the ring
    // and those the owner moved out and has not yet reported taken (Taken). The limit is
    // exact while posters race, and with limit <= kCapacity a claimed place is always one
    // the owner has read out.
    bool TryPush(const MSG& msg, size_t limit) {
        uint64_t pos = tail_.load(std::memory_order_relaxed);
        for (;;) {
            // The owner's count is read only near the limit; the hint is an older value of
            // it, so it can only overstate what is in the queue.
            uint64_t taken = takenHint_.load(std::memory_order_acquire);
            if (pos - taken >= limit) {
                uint64_t now = taken_.load(std::memory_order_acquire);
                // Written only when it moves: the line is the one posters claim places on.
                if (now != taken) takenHint_.store(now, std::memory_order_release);
                taken = now;
                pos = tail_.load(std::memory_order_relaxed);
                if (pos - taken >= limit) return false;
            }
            if (tail_.compare_exchange_weak(pos, pos + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) break;
        }
        Cell& cell = cells_[pos & kMask];
        cell.msg = msg;
        // Sequentially consistent: a poster that then finds no waiter is seen by the
        // owner's check that follows its announcement (ThreadQueue::Wait).
        std::atomic_ref<uint32_t>(cell.turn).store(Lap(pos) + 1, std::memory_order_seq_cst);
        return true;
    }

    // Owning thread only: moves the oldest message out once its poster has filled it.
    bool Pop(MSG* out) {
        if (!Peek(out)) return false;
        ++head_;
        return true;
    }

    // Owning thread only: copies the oldest message, which stays the oldest.
    bool Peek(MSG* out) {
        if (!HasReady()) return false;
        *out = cells_[head_ & kMask].msg;
        return true;
    }

    // Owning thread only: the oldest message is filled and can be moved out.
    bool HasReady() {
        return std::atomic_ref<uint32_t>(cells_[head_ & kMask].turn).load(std::memory_order_seq_cst) == Lap(head_) + 1;
    }

    // Owning thread only: `n` of the messages moved out have left the queue, which makes
    // room for as many posts.
    void Taken(uint64_t n) { taken_.store(taken_.load(std::memory_order_relaxed) + n, std::memory_order_release); }
    // Owning thread only: everything moved out so far has left the queue.
    void AllTaken() { taken_.store(head_, std::memory_order_release); }

    // Messages posted and not yet taken, counting posts that are filling their place.
    size_t Count() const {
        uint64_t taken = taken_.load(std::memory_order_acquire);
        return size_t(tail_.load(std::memory_order_acquire) - taken);
    }

private:
    // turn is lap + 1 once the post of that lap has filled the place (zero: never filled).
    static constexpr size_t kLine = 64;
    struct alignas(kLine) Cell {
        uint32_t turn;
        MSG msg;
    };
    static constexpr uint64_t kMask = kCapacity - 1;
    static uint32_t Lap(uint64_t pos) { return uint32_t(pos / kCapacity); }

    void* block_;
    Cell* cells_;                       // read by every post: nothing written per message shares its line
    alignas(kLine) uint64_t head_ = 0;  // places moved out by the owner
    // Posters claim places here; the hint shares their line, so reading it costs nothing.
    alignas(kLine) std::atomic<uint64_t> tail_{0};
    std::atomic<uint64_t> takenHint_{0};
    alignas(kLine) std::atomic<uint64_t> taken_{0};  // written by the owner only
};

}  // namespace corvane::win32::detail
