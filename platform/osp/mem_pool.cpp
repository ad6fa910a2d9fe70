// Memory pools: 19 stacks of free blocks of one size each. A block's header names its
// pool, so OspFreeMem needs no size and refuses a foreign or damaged pointer.
//
// Blocks of the small pools (messages, timer records) also pass through a short stack of
// each thread's own: a task that frees many blocks and another that takes many (a poster
// and the application that reads its messages) meet at the pool's lock once per batch
// instead of on every message.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/osp/osp_internal.h"

namespace {

struct BlockHead {
    u32 flag;
    u32 state;  // 1 free (in the pool's stack or a thread's), 0 handed out; read and set atomically
    BlockHead* prev;
    BlockHead* next;
};

// A block changes hands through these: a free of a block already free, even by two tasks
// at once, is seen and ignored.
bool MarkFree(BlockHead* b) { return __atomic_exchange_n(&b->state, 1u, __ATOMIC_ACQ_REL) == 0; }
void MarkTaken(BlockHead* b) { __atomic_store_n(&b->state, 0u, __ATOMIC_RELEASE); }

// A thread's own free blocks of one pool, and the pool generation they belong to.
constexpr u32 kCacheMax = 32;         // a thread keeps at most this many blocks of one pool
constexpr u32 kCacheMove = 16;        // blocks moved between a thread and its pool at once
constexpr u32 kCacheableSize = 8192;  // pools of larger blocks are not cached
struct ThreadCache {
    std::atomic<u32> gen{0};
    std::atomic<u32> n{0};  // written by the owning thread; read by the pool show
    BlockHead* items[kCacheMax];
};
struct ThreadCaches;
ThreadCache& CacheOf(int pool);
u32 CachedFree(int pool, u32 gen);

struct TimerRecordSize {
    // Size of one timer record and one instance timer entry (timer.cpp); kept generous.
    static constexpr u32 kTimer = 64;
    static constexpr u32 kEntry = 32;
};

class COspStack {
public:
    COspStack(int index, u32 size, u32 flag, const char* label)
        : index_(index), size_(size), flag_(flag), label_(label) {}

    int CreateStack(u32 count) {
        {
            std::lock_guard<std::mutex> lk(m_);
            live_ = true;
            free_ = total_ = 0;
            top_ = bottom_ = nullptr;
        }
        for (u32 i = 0; i < count; i++) {
            auto* b = static_cast<BlockHead*>(calloc(1, sizeof(BlockHead) + size_));
            if (!b) {
                OspLog(1, "COspStack::CreateStack malloc error!\n");
                DestroyStack();
                return 0;
            }
            b->flag = flag_;
            {
                std::lock_guard<std::mutex> lk(m_);
                total_++;
            }
            ReturnStack(b + 1);
        }
        return 1;
    }

    void* GetStack() {
        if (Cacheable()) {
            ThreadCache& c = OwnCache();
            if (c.n.load(std::memory_order_relaxed) == 0) Refill(c);
            u32 n = c.n.load(std::memory_order_relaxed);
            if (n > 0) {
                BlockHead* b = c.items[n - 1];
                c.n.store(n - 1, std::memory_order_relaxed);
                MarkTaken(b);
                return b + 1;
            }
        }
        std::unique_lock<std::mutex> lk(m_);
        if (!live_) return nullptr;
        if (!top_) {
            auto* b = static_cast<BlockHead*>(calloc(1, sizeof(BlockHead) + size_));
            if (!b) {
                lk.unlock();
                OspLog(1, "GetStack() malloc failure\n");
                return nullptr;
            }
            b->flag = flag_;
            total_++;
            return b + 1;
        }
        BlockHead* b = top_;
        top_ = b->next;
        if (top_)
            top_->prev = nullptr;
        else
            bottom_ = nullptr;
        if (b->flag == flag_) {
            b->prev = b->next = nullptr;
            MarkTaken(b);
            free_--;
            return b + 1;
        }
        // A damaged top block: rebuild the stack from the bottom up to the damage.
        free_ = 0;
        top_ = bottom_;
        if (bottom_ && bottom_->flag == flag_) {
            free_ = 1;
            while (top_->prev && top_->prev->flag == flag_) {
                top_ = top_->prev;
                free_++;
            }
            top_->prev = nullptr;
        } else {
            top_ = bottom_ = nullptr;
        }
        lk.unlock();
        OspLog(1, "GetStack() TopNode's header.flag is illegal\n");
        return nullptr;
    }

    void ReturnStack(void* block) {
        if (!block) return;
        BlockHead* b = static_cast<BlockHead*>(block) - 1;
        if (Cacheable() && live_.load(std::memory_order_acquire)) {
            if (b->flag != flag_) {
                OspLog(1, "ReturnStack() header.flag is illegal\n");
                return;
            }
            if (!MarkFree(b)) return;
            ThreadCache& c = OwnCache();
            u32 n = c.n.load(std::memory_order_relaxed);
            c.items[n] = b;
            c.n.store(n + 1, std::memory_order_relaxed);
            if (n + 1 == kCacheMax) Flush(c, kCacheMove);
            return;
        }
        std::unique_lock<std::mutex> lk(m_);
        if (!live_) return;
        if (b->flag != flag_) {
            lk.unlock();
            OspLog(1, "ReturnStack() header.flag is illegal\n");
            return;
        }
        if (!MarkFree(b)) return;
        Push(b);
    }

    // Gives the oldest k blocks of a thread's stack back to the pool (all of them when the
    // pool was destroyed since, in which case they are released).
    void Flush(ThreadCache& c, u32 k) {
        u32 n = c.n.load(std::memory_order_relaxed);
        k = std::min(k, n);
        {
            std::lock_guard<std::mutex> lk(m_);
            if (live_ && c.gen.load(std::memory_order_relaxed) == gen_.load(std::memory_order_relaxed)) {
                for (u32 i = 0; i < k; i++) Push(c.items[i]);
                memmove(c.items, c.items + k, (n - k) * sizeof c.items[0]);
                c.n.store(n - k, std::memory_order_relaxed);
                return;
            }
        }
        Drop(c);
    }

    // The thread's own stack of this pool, emptied first when it holds blocks of a pool
    // generation destroyed since.
    ThreadCache& OwnCache() {
        ThreadCache& c = CacheOf(index_);
        const u32 gen = gen_.load(std::memory_order_acquire);
        if (c.gen.load(std::memory_order_relaxed) != gen) {
            Drop(c);
            c.gen.store(gen, std::memory_order_relaxed);
        }
        return c;
    }

private:
    bool Cacheable() const { return size_ <= kCacheableSize; }

    // Takes up to kCacheMove sound blocks off the pool's stack into the thread's.
    void Refill(ThreadCache& c) {
        std::lock_guard<std::mutex> lk(m_);
        if (!live_) return;
        u32 n = c.n.load(std::memory_order_relaxed);
        while (n < kCacheMove && top_ && top_->flag == flag_) {
            BlockHead* b = top_;
            top_ = b->next;
            if (top_)
                top_->prev = nullptr;
            else
                bottom_ = nullptr;
            b->prev = b->next = nullptr;
            free_--;
            c.items[n++] = b;
        }
        c.n.store(n, std::memory_order_relaxed);
    }

    // Releases what a thread holds of a destroyed pool generation: the pool freed its own
    // blocks when it was destroyed, and these would otherwise be lost.
    static void Drop(ThreadCache& c) {
        u32 n = c.n.load(std::memory_order_relaxed);
        for (u32 i = 0; i < n; i++) {
            c.items[i]->flag = 0;
            free(c.items[i]);
        }
        c.n.store(0, std::memory_order_relaxed);
    }

    // Puts a free block on top of the pool's stack (lock held).
    void Push(BlockHead* b) {
        b->prev = nullptr;
        b->next = top_;
        if (top_)
            top_->prev = b;
        else
            bottom_ = b;
        top_ = b;
        free_++;
    }

public:
    void DestroyStack() {
        std::lock_guard<std::mutex> lk(m_);
        if (!live_) return;
        live_ = false;
        gen_.fetch_add(1, std::memory_order_acq_rel);
        BlockHead* b = top_;
        while (b && b->flag == flag_) {
            BlockHead* n = b->next;
            b->flag = 0;
            free(b);
            b = n;
        }
        free_ = total_ = 0;
        top_ = bottom_ = nullptr;
    }

    u32 size() const { return size_; }
    u32 flag() const { return flag_; }
    // The blocks free in the pool's stack and in the threads' own.
    u32 freeCount() const {
        std::lock_guard<std::mutex> lk(m_);
        return free_ + (Cacheable() ? CachedFree(index_, gen_.load(std::memory_order_relaxed)) : 0);
    }
    u32 totalCount() const {
        std::lock_guard<std::mutex> lk(m_);
        return total_;
    }
    const char* label() const { return label_; }

private:
    int index_;
    u32 size_, flag_;
    const char* label_;
    u32 free_ = 0, total_ = 0;
    BlockHead* top_ = nullptr;
    BlockHead* bottom_ = nullptr;
    // The lock lives as long as the program: a block may be returned by a task that
    // outlived the platform's stop; the stack itself exists from CreateStack to DestroyStack.
    mutable std::mutex m_;
    std::atomic<bool> live_{false};  // set under the lock; read without it by the threads' stacks
    std::atomic<u32> gen_{0};        // counts destructions, so threads drop blocks of an earlier pool
};

// In the order of creation, show and destruction.
COspStack g_stacks[] = {
    {0, TimerRecordSize::kTimer, 0xAEEFAEEF, "TimerStackNum"},
    {1, TimerRecordSize::kEntry, 0xDEEFDEEF, "InstTimeStackNum"},
    {2, 64, 0x1FFD1FFD, "64BYTEStackNum"},
    {3, 128, 0x2FFD2FFD, "128BYTEStackNum"},
    {4, 256, 0x3FFD3FFD, "256BYTEStackNum"},
    {5, 512, 0x4FFD4FFD, "512BYTEStackNum"},
    {6, 1024, 0x5FFD5FFD, "1KBYTEStackNum"},
    {7, 2048, 0x6FFD6FFD, "2KBYTEStackNum"},
    {8, 4096, 0x7FFD7FFD, "4KBYTEStackNum"},
    {9, 8192, 0x8FFD8FFD, "8KBYTEStackNum"},
    {10, 16384, 0x9FFD9FFD, "16KBYTEStackNum"},
    {11, 32768, 0xAFFDAFFD, "32KBYTEStackNum"},
    {12, 65536, 0xBFFDBFFD, "64KBYTEStackNum"},
    {13, 131072, 0xCFFDCFFD, "128KBYTEStackNum"},
    {14, 262144, 0xDFFDDFFD, "256KBYTEStackNum"},
    {15, 524288, 0xEFFDEFFD, "512KBYTEStackNum"},
    {16, 1048576, 0xFFFDFFFD, "1MBYTEStackNum"},
    {17, 2097152, 0x1DDF1DDF, "2MBYTEStackNum"},
    {18, 4194304, 0x2DDF2DDF, "4MBYTEStackNum"},
};
constexpr int kStacks = sizeof(g_stacks) / sizeof(g_stacks[0]);
constexpr int kFirstSized = 2;

// Every thread's own stacks, listed so that the pool show can count their blocks as free.
// A thread that ends gives its blocks back to their pools.
std::mutex g_cacheListLock;
ThreadCaches* g_cacheList = nullptr;

struct ThreadCaches {
    ThreadCache pools[kStacks];
    ThreadCaches* next = nullptr;
    ThreadCaches() {
        std::lock_guard<std::mutex> lk(g_cacheListLock);
        next = g_cacheList;
        g_cacheList = this;
    }
    ~ThreadCaches() {
        for (int i = 0; i < kStacks; i++)
            if (pools[i].n.load(std::memory_order_relaxed) != 0) g_stacks[i].Flush(pools[i], kCacheMax);
        std::lock_guard<std::mutex> lk(g_cacheListLock);
        for (ThreadCaches** p = &g_cacheList; *p; p = &(*p)->next)
            if (*p == this) {
                *p = next;
                break;
            }
    }
};

ThreadCache& CacheOf(int pool) {
    static thread_local ThreadCaches t_caches;
    return t_caches.pools[pool];
}

u32 CachedFree(int pool, u32 gen) {
    std::lock_guard<std::mutex> lk(g_cacheListLock);
    u32 sum = 0;
    for (ThreadCaches* c = g_cacheList; c; c = c->next)
        if (c->pools[pool].gen.load(std::memory_order_relaxed) == gen)
            sum += c->pools[pool].n.load(std::memory_order_relaxed);
    return sum;
}
std::atomic<u32> g_allocs{0}, g_frees{0};

}  // namespace

namespace osp {
void PoolsCreate() {
    for (auto& s : g_stacks) s.CreateStack(0);
}
void PoolsDestroy() {
    for (auto& s : g_stacks) s.DestroyStack();
}
void* TimerRecordAlloc() { return g_stacks[0].GetStack(); }
void TimerRecordFree(void* p) { g_stacks[0].ReturnStack(p); }
u32 TimerRecordFreeCount() { return g_stacks[0].freeCount(); }
void* InstTimerEntryAlloc() { return g_stacks[1].GetStack(); }
void InstTimerEntryFree(void* p) { g_stacks[1].ReturnStack(p); }
}  // namespace osp

extern "C" {

void* OspAllocMem(size_t size) {
    if (size > 4194304) return nullptr;
    for (int i = kFirstSized; i < kStacks; i++) {
        if (size <= g_stacks[i].size()) {
            void* p = g_stacks[i].GetStack();
            if (p) g_allocs++;
            return p;
        }
    }
    return nullptr;
}

void OspFreeMem(void* block) {
    if (!block) return;
    g_frees++;
    u32 flag = (static_cast<BlockHead*>(block) - 1)->flag;
    for (int i = kFirstSized; i < kStacks; i++) {
        if (g_stacks[i].flag() == flag) {
            g_stacks[i].ReturnStack(block);
            return;
        }
    }
    g_frees--;
    OspTrcPrintf(1, 1, "MemError : OspFreeMem Find no stack !");
}

void OspMemShow() {
    OspPrintf(1, 0, "Osp System Stack Info\n");
    OspPrintf(1, 0, "  TimerStackNum Free %d, Total %d\n", g_stacks[0].freeCount(), g_stacks[0].totalCount());
    OspPrintf(1, 0, "  InstTimeStackNum Free %d, Total %d\n", g_stacks[1].freeCount(), g_stacks[1].totalCount());
    OspPrintf(1, 0, "Osp: call <OspAllocMem> times %d <OspFreeMem> times %d\n", g_allocs.load(), g_frees.load());
    for (int i = kFirstSized; i < kStacks; i++)
        OspPrintf(1, 0, "  %s Free %d, Total %d\n", g_stacks[i].label(), g_stacks[i].freeCount(),
                  g_stacks[i].totalCount());
}

BOOL32 OspSetMemCheck(u32 flag) { return flag != 0; }

}  // extern "C"
