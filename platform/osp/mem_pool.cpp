// Memory pools: 19 stacks of free blocks of one size each. A block's header names its
// pool, so OspFreeMem needs no size and refuses a foreign or damaged pointer.
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/osp/osp_internal.h"

namespace {

struct BlockHead {
    u32 flag;
    u32 state;  // 1 lying in the free stack, 0 handed out
    BlockHead* prev;
    BlockHead* next;
};

struct TimerRecordSize {
    // Size of one timer record and one instance timer entry (timer.cpp); kept generous.
    static constexpr u32 kTimer = 64;
    static constexpr u32 kEntry = 32;
};

class COspStack {
public:
    COspStack(u32 size, u32 flag, const char* label) : size_(size), flag_(flag), label_(label) {}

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
            b->state = 0;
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
        std::unique_lock<std::mutex> lk(m_);
        if (!live_) return;
        if (b->flag != flag_) {
            lk.unlock();
            OspLog(1, "ReturnStack() header.flag is illegal\n");
            return;
        }
        if (b->state == 1) return;
        b->state = 1;
        b->prev = nullptr;
        b->next = top_;
        if (top_)
            top_->prev = b;
        else
            bottom_ = b;
        top_ = b;
        free_++;
    }

    void DestroyStack() {
        std::lock_guard<std::mutex> lk(m_);
        if (!live_) return;
        live_ = false;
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
    u32 freeCount() const {
        std::lock_guard<std::mutex> lk(m_);
        return free_;
    }
    u32 totalCount() const {
        std::lock_guard<std::mutex> lk(m_);
        return total_;
    }
    const char* label() const { return label_; }

private:
    u32 size_, flag_;
    const char* label_;
    u32 free_ = 0, total_ = 0;
    BlockHead* top_ = nullptr;
    BlockHead* bottom_ = nullptr;
    // The lock lives as long as the program: a block may be returned by a task that
    // outlived the platform's stop; the stack itself exists from CreateStack to DestroyStack.
    mutable std::mutex m_;
    bool live_ = false;
};

// In the order of creation, show and destruction.
COspStack g_stacks[] = {
    {TimerRecordSize::kTimer, 0xAEEFAEEF, "TimerStackNum"},
    {TimerRecordSize::kEntry, 0xDEEFDEEF, "InstTimeStackNum"},
    {64, 0x1FFD1FFD, "64BYTEStackNum"},
    {128, 0x2FFD2FFD, "128BYTEStackNum"},
    {256, 0x3FFD3FFD, "256BYTEStackNum"},
    {512, 0x4FFD4FFD, "512BYTEStackNum"},
    {1024, 0x5FFD5FFD, "1KBYTEStackNum"},
    {2048, 0x6FFD6FFD, "2KBYTEStackNum"},
    {4096, 0x7FFD7FFD, "4KBYTEStackNum"},
    {8192, 0x8FFD8FFD, "8KBYTEStackNum"},
    {16384, 0x9FFD9FFD, "16KBYTEStackNum"},
    {32768, 0xAFFDAFFD, "32KBYTEStackNum"},
    {65536, 0xBFFDBFFD, "64KBYTEStackNum"},
    {131072, 0xCFFDCFFD, "128KBYTEStackNum"},
    {262144, 0xDFFDDFFD, "256KBYTEStackNum"},
    {524288, 0xEFFDEFFD, "512KBYTEStackNum"},
    {1048576, 0xFFFDFFFD, "1MBYTEStackNum"},
    {2097152, 0x1DDF1DDF, "2MBYTEStackNum"},
    {4194304, 0x2DDF2DDF, "4MBYTEStackNum"},
};
constexpr int kStacks = sizeof(g_stacks) / sizeof(g_stacks[0]);
constexpr int kFirstSized = 2;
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
