// Result queue from the library's tasks to the windows: items are copied in by the
// library's message sink and delivered one window message at a time by the pump thread
// through the handler the main window installs.
#ifndef NVRLINK_CORE_MSG_QUEUE_H
#define NVRLINK_CORE_MSG_QUEUE_H

#include <atomic>
#include <cstdint>

#include "platform/osp/osp.h"

constexpr int NCLIB_MAX_WNDS = 32;
constexpr uint16_t MSG_MODE_POST = 0;
constexpr uint16_t MSG_MODE_SEND = 1;
constexpr uint8_t SLOT_TAG_ITEM = 161;
constexpr uint8_t SLOT_TAG_BUFFER = 190;
// The copy of a SEND buffer that the windows receive is never shorter than this, and zero past
// the body: a window reads its fixed-size record of a reply or notice without learning how
// much the NVR sent, so a short or empty body must read as zeros, never past its end. It is the
// most a buffer can carry (a 16-bit length) plus a short head, so it covers every fixed record,
// and a head followed by a part counted by a 16-bit length of the record itself.
constexpr uint32_t NCLIB_GUI_RECORD_MIN = 0x10000 + 16;

struct TMsgItemNode {
    uintptr_t ahWnd[NCLIB_MAX_WNDS];  // window handles at native width; 0 = none or served
    uint16_t wCtxValue;
    uint16_t wMsgId;
    uint32_t dwWParam;
    uintptr_t dwLParam;  // a value, or in SEND mode the buffer's address
    uint16_t wBufLen;    // SEND mode: the body's length (the copy is padded, NCLIB_GUI_RECORD_MIN)
    uint16_t wSendMode;
    uint16_t wCtxResult;
    uint32_t dwReserved;
};

class CMsgQueue;

class CMsgHandler {
public:
    virtual ~CMsgHandler() = default;
    virtual int Send(uintptr_t hWnd, uint32_t msg, uintptr_t wParam, uintptr_t lParam) = 0;
    virtual const char* GetMsgName(uint32_t msg) = 0;
    virtual int IsWndValid(uintptr_t hWnd) = 0;
    // Called by a writer holding the queue's lock: it must not touch the queue.
    virtual void Wake(CMsgQueue* queue) = 0;

    uintptr_t m_hWnd = 0;        // the handler's own window (release of SEND buffers)
    uint16_t m_wFreeMsg = 6060;  // WM_NC_FREE_MSG_BUF
};

class CMsgQueue {
public:
    struct TQueued {
        TMsgItemNode tItem;
        // Written once by the writer that links a node behind it, read by the pump.
        std::atomic<TQueued*> pNext;
    };

    static CMsgQueue* Instance();
    static void Destroy();
    virtual ~CMsgQueue();

    int MessageProc(TMsgItemNode* item);
    void PushBack(TQueued* node);
    // Called by the pump only (and the destructor): one thread removes items.
    TQueued* PopFront();
    bool IsEmpty() const { return m_pHead.load(std::memory_order_acquire) == nullptr; }

    // Installs or removes the handler under the writers' lock: once it returns, no writer is
    // still waking the handler it replaced.
    void SetHandler(CMsgHandler* handler);

    std::atomic<CMsgHandler*> m_pHandler{nullptr};

private:
    CMsgQueue();
    friend int GetNvrMessage(CMsgQueue* queue);

    // The head is only ever replaced by the pump that pops it, so the pump reads it without
    // the lock: once it sees a node, that node stays the head. Writers append one at a time
    // under m_hSafeLock by swapping the tail and then linking the old tail to the new node.
    // The pump unlinks without the lock; it takes the lock only to wait for a writer that has
    // swapped the tail but not linked yet. Head and tail lie on cache lines of their own, so
    // the pump's reads of the head do not meet the writers' stores to the tail.
    alignas(64) std::atomic<TQueued*> m_pHead{nullptr};
    int m_iNextWnd = 0;  // pump only: entries of the head item before this one are served
    alignas(64) std::atomic<TQueued*> m_pTail{nullptr};
    SEMHANDLE m_hSafeLock = nullptr;
};

// One delivery step of the pump thread: 0 nothing to do, 1 a step was made or attempted.
int GetNvrMessage(CMsgQueue* queue);

// Where results go; set by the main window, empty means results are dropped. Read by the
// library's threads while the window thread sets or clears it.
typedef int (*TNcLibMsgSink)(TMsgItemNode* item);
extern std::atomic<TNcLibMsgSink> NcLibMsgSink;

#endif
