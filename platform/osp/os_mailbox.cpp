// Mailboxes of the OS layer: a byte ring in the process carrying fixed-size records, with
// a reading and a writing handle. Records move with one copy under the mailbox's lock; a
// reader sleeps only while the mailbox is empty and a writer only while it is full, and
// neither end needs a system call otherwise. A reader that may take its records a little
// late (the log task) lingers for a while on an empty mailbox before it asks to be woken:
// what is written meanwhile is read when the while is over, without a wake-up per record. Closing the writing end wakes a blocked
// reader with a failed read once what was written is read; closing the reading end makes
// writes fail.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/osp/osp_internal.h"

namespace {

// Handles: the slot, the end (bit 0: writing) and the slot's generation, so that the
// handle of a closed mailbox never reaches a later one in the same slot.
constexpr u32 kSlots = 4096;
constexpr u32 kSlotBits = 12;

struct Mailbox {
    std::mutex m;
    std::condition_variable readable, writable;
    std::unique_ptr<u8[]> ring;
    u32 capacity = 0, head = 0;
    std::atomic<u32> size{0};  // written under the lock; read without it by a reader about to wait
    u32 gen = 0;
    bool open = false, readOpen = false, writeOpen = false;
    u32 readersWaiting = 0, writersWaiting = 0;
    u32 readersLingering = 0;  // readers that are not to be woken before their while is over
};

// A slot's mailbox is made when the slot is first used and lives as long as the process
// (never destroyed, since tasks may still wait on it at exit), so a handle lookup needs no
// lock of the table.
std::atomic<Mailbox*>* const g_boxes = new std::atomic<Mailbox*>[kSlots]();
std::mutex g_tableLock;
std::vector<u32>* g_free = nullptr;
u32 g_nextSlot = 1;  // slot 0 is never used: no handle is 0

constexpr int kSpinRounds = 200;
inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

MAILBOXID MakeId(u32 slot, u32 gen, bool write) {
    return static_cast<MAILBOXID>(((gen & 0x3FFFF) << (kSlotBits + 1)) | (slot << 1) | (write ? 1u : 0u));
}

// The mailbox of a handle with its lock held, or null when the handle names no open end.
Mailbox* Lock(MAILBOXID id, bool write, std::unique_lock<std::mutex>* lk) {
    if (id <= 0) return nullptr;
    u32 v = static_cast<u32>(id);
    if (((v & 1u) != 0) != write) return nullptr;
    u32 slot = (v >> 1) & (kSlots - 1);
    if (slot == 0) return nullptr;
    Mailbox* box = g_boxes[slot].load(std::memory_order_acquire);
    if (!box) return nullptr;
    Mailbox& b = *box;
    *lk = std::unique_lock<std::mutex>(b.m);
    if (!b.open || MakeId(slot, b.gen, write) != id || !(write ? b.writeOpen : b.readOpen)) {
        lk->unlock();
        return nullptr;
    }
    return &b;
}

// The capacity a system pipe of the wanted size gets: whole pages, a power of two of them;
// the system's default when the size is zero or above what it grants.
u32 PipeLikeCapacity(u64 want) {
    constexpr u64 kPage = 4096, kDefault = 65536, kMax = 1u << 20;
    if (want == 0 || want > kMax) return static_cast<u32>(kDefault);
    u64 c = kPage;
    while (c < want) c <<= 1;
    return static_cast<u32>(c);
}

// Copies n bytes out of the ring (lock held).
void Take(Mailbox& b, void* out, u32 n) {
    u32 first = std::min(n, b.capacity - b.head);
    memcpy(out, b.ring.get() + b.head, first);
    memcpy(static_cast<u8*>(out) + first, b.ring.get(), n - first);
    b.head = (b.head + n) % b.capacity;
    b.size.store(b.size.load(std::memory_order_relaxed) - n, std::memory_order_relaxed);
    if (b.writersWaiting) b.writable.notify_all();
}

// Frees the slot once both ends are closed (table lock not held; mailbox lock held).
void ReleaseIfClosed(Mailbox& b, u32 slot) {
    if (b.readOpen || b.writeOpen) return;
    b.open = false;
    b.ring.reset();
    b.gen++;
    std::lock_guard<std::mutex> t(g_tableLock);
    g_free->push_back(slot);
}

}  // namespace

namespace osp {
bool MailboxRcvLingering(MAILBOXID rcvid, u32 lingerMs, void* buf, u32 len, u32* lenrcv) {
    if (!buf) return false;
    std::unique_lock<std::mutex> lk;
    Mailbox* b = Lock(rcvid, false, &lk);
    if (!b) return false;
    u32 gen = b->gen;
    auto stop = [&] { return b->size != 0 || !b->writeOpen || !b->readOpen || b->gen != gen; };
    if (lingerMs && !stop()) {
        // Writers leave a lingering reader be (unless the mailbox fills up); closing either
        // end still wakes it.
        b->readersLingering++;
        b->readable.wait_for(lk, std::chrono::milliseconds(lingerMs), stop);
        b->readersLingering--;
    } else if (b->size.load(std::memory_order_relaxed) == 0 && b->writeOpen) {
        // Records usually follow one another closely: look again for a few microseconds
        // before sleeping, which saves the writer a wake-up and this task a switch.
        lk.unlock();
        for (int i = 0; i < kSpinRounds && b->size.load(std::memory_order_acquire) == 0; ++i) SpinPause();
        lk.lock();
    }
    b->readersWaiting++;
    while (b->size == 0 && b->writeOpen && b->readOpen && b->gen == gen) b->readable.wait(lk);
    b->readersWaiting--;
    if (b->gen != gen || !b->readOpen || b->size == 0 || len == 0) {
        if (lenrcv) *lenrcv = 0;
        return false;
    }
    u32 n = std::min(len, b->size.load(std::memory_order_relaxed));
    Take(*b, buf, n);
    if (lenrcv) *lenrcv = n;
    return true;
}

bool MailboxTryRead(MAILBOXID rcvid, void* buf, u32 len, u32* lenrcv) {
    std::unique_lock<std::mutex> lk;
    Mailbox* b = Lock(rcvid, false, &lk);
    if (!b || !buf || b->size == 0) return false;
    u32 n = std::min(len, b->size.load(std::memory_order_relaxed));
    Take(*b, buf, n);
    if (lenrcv) *lenrcv = n;
    return true;
}
}  // namespace osp

extern "C" {

BOOL32 OspCreateMailbox(const char* name, u32 msgnum, u32 msgsize, MAILBOXID* rcvid, MAILBOXID* sndid) {
    (void)name;
    if (!rcvid || !sndid) return 0;
    u32 slot = 0;
    {
        std::lock_guard<std::mutex> t(g_tableLock);
        if (!g_free) g_free = new std::vector<u32>;
        if (!g_free->empty()) {
            slot = g_free->back();
            g_free->pop_back();
        } else if (g_nextSlot < kSlots) {
            slot = g_nextSlot++;
            g_boxes[slot].store(new Mailbox, std::memory_order_release);
        } else {
            return 0;  // as many mailboxes open as the table holds
        }
    }
    Mailbox& b = *g_boxes[slot].load(std::memory_order_acquire);
    std::lock_guard<std::mutex> lk(b.m);
    // Room for msgnum records of (size + 24) bytes, rounded as a system pipe rounds it.
    b.capacity = PipeLikeCapacity(static_cast<u64>(msgnum) * (msgsize + 24));
    b.ring.reset(new (std::nothrow) u8[b.capacity]);
    if (!b.ring) {
        std::lock_guard<std::mutex> t(g_tableLock);
        g_free->push_back(slot);
        return 0;
    }
    b.head = b.size = 0;
    b.open = b.readOpen = b.writeOpen = true;
    *rcvid = MakeId(slot, b.gen, false);
    *sndid = MakeId(slot, b.gen, true);
    return 1;
}

BOOL32 OspCloseMailbox(MAILBOXID rcvid, MAILBOXID sndid) {
    std::unique_lock<std::mutex> lk;
    if (Mailbox* b = Lock(sndid, true, &lk)) {
        b->writeOpen = false;
        b->readable.notify_all();
        ReleaseIfClosed(*b, (static_cast<u32>(sndid) >> 1) & (kSlots - 1));
        lk.unlock();
    }
    Mailbox* b = Lock(rcvid, false, &lk);
    if (!b) return 0;
    b->readOpen = false;
    b->readable.notify_all();
    b->writable.notify_all();
    ReleaseIfClosed(*b, (static_cast<u32>(rcvid) >> 1) & (kSlots - 1));
    return 1;
}

BOOL32 OspSndMsg(MAILBOXID sndid, const void* data, u32 len, int timeout) {
    if (!data) return 0;
    std::unique_lock<std::mutex> lk;
    Mailbox* b = Lock(sndid, true, &lk);
    if (!b || len > b->capacity) return 0;
    // A full mailbox waits for room at most for the time-out; a write that goes through at
    // once reads no clock.
    if (b->size + len > b->capacity) {
        if (timeout <= 0) return 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
        u32 gen = b->gen;
        b->writersWaiting++;
        while (b->readOpen && b->gen == gen && b->size + len > b->capacity)
            if (b->writable.wait_until(lk, deadline) == std::cv_status::timeout) break;
        b->writersWaiting--;
        if (!b->readOpen || b->gen != gen || b->size + len > b->capacity) return 0;
    }
    if (!b->readOpen) return 0;
    u32 tail = (b->head + b->size) % b->capacity;
    u32 first = std::min(len, b->capacity - tail);
    memcpy(b->ring.get() + tail, data, first);
    memcpy(b->ring.get(), static_cast<const u8*>(data) + first, len - first);
    b->size.store(b->size.load(std::memory_order_relaxed) + len, std::memory_order_release);
    // Woken after the lock is given up, so the reader does not wake only to wait for it. A
    // lingering reader is woken only once the mailbox is half full.
    const bool wake = b->readersWaiting != 0 || (b->readersLingering != 0 && b->size * 2 >= b->capacity);
    lk.unlock();
    if (wake) b->readable.notify_one();
    return 1;
}

BOOL32 OspRcvMsg(MAILBOXID rcvid, u32 timeout, void* buf, u32 len, u32* lenrcv) {
    (void)timeout;
    return osp::MailboxRcvLingering(rcvid, 0, buf, len, lenrcv) ? 1 : 0;
}

u32 OspMBAvailMsgs(MAILBOXID rcvid, u32 msgsize) {
    if (msgsize == 0) return 0;
    std::unique_lock<std::mutex> lk;
    Mailbox* b = Lock(rcvid, false, &lk);
    if (!b) return 0;
    return b->size / (msgsize + 24);
}

}  // extern "C"
