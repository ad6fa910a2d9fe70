#include "nvrlink/core/dispatch/msg_queue.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "nvrlink/core/data/slot_alloc.h"
#include "nvrlink/core/debug/nclib_log.h"

std::atomic<TNcLibMsgSink> NcLibMsgSink{nullptr};

namespace {
CMsgQueue* g_pQueue = nullptr;

void PrintBoth(const char* text) {
    printf("%s", text);
    OspPrintf(1, 0, "%s", text);
}
}  // namespace

CMsgQueue* CMsgQueue::Instance() {
    if (g_pQueue) return g_pQueue;
    if (!IsOspInitd()) {
        ShareLog("\nCMsgQueue::Instance: Osp 未初始化\n");
        return nullptr;
    }
    g_pQueue = new (std::nothrow) CMsgQueue();
    if (!g_pQueue) ShareLog("\nCMsgQueue::Instance: 申请内存失败\n");
    return g_pQueue;
}

void CMsgQueue::Destroy() {
    delete g_pQueue;
    g_pQueue = nullptr;
}

CMsgQueue::CMsgQueue() {
    if (!OspSemBCreate(&m_hSafeLock)) {
        m_hSafeLock = nullptr;
        PrintBoth("CMsgQueue::CMsgQueue error: OspSemBCreate(&m_hSafeLock) failed!\n");
    }
}

CMsgQueue::~CMsgQueue() {
    // Items still queued at shut-down are not delivered; their blocks go back to the pool.
    CSlotAlloc* alloc = CSlotAlloc::Instance();
    while (TQueued* node = PopFront()) {
        if (alloc) {
            if (node->tItem.wSendMode == MSG_MODE_SEND) alloc->Free(reinterpret_cast<void*>(node->tItem.dwLParam));
            alloc->Free(node);
        }
    }
    if (m_hSafeLock) OspSemDelete(m_hSafeLock);
}

int CMsgQueue::MessageProc(TMsgItemNode* item) {
    CSlotAlloc* alloc = CSlotAlloc::Instance();
    void* block = alloc ? alloc->Alloc(sizeof(TQueued), SLOT_TAG_ITEM) : nullptr;
    if (!block) {
        PrintBoth("CMsgQueue::MessageProc SlotAlloc TMsgItemNode failed.\n");
        return -1;
    }
    if (!m_hSafeLock) {
        PrintBoth("CMsgQueue::MessageProc SlotAlloc m_hSaveLock NOT inited.\n");
        alloc->Free(block);
        return -1;
    }
    auto* node = new (block) TQueued;
    node->tItem = *item;
    if (item->wSendMode == MSG_MODE_SEND) {
        if (item->wBufLen == 0) {
            OspPrintf(1, 0, "接受到SEND方式的消息，但是BufSize为0，直接改为POST方式.\n");
            item->wSendMode = MSG_MODE_POST;
            node->tItem.wSendMode = MSG_MODE_POST;
            // The address was the caller's, whose buffer is gone by the time a window runs.
            node->tItem.dwLParam = 0;
        } else {
            // Zeroed past the body up to the longest record a window reads (see the header).
            void* copy = alloc->Alloc(item->wBufLen < NCLIB_GUI_RECORD_MIN ? NCLIB_GUI_RECORD_MIN : item->wBufLen,
                                      SLOT_TAG_BUFFER);
            if (!copy) {
                // The item is not queued with a missing buffer: it is dropped.
                PrintBoth("CMsgQueue::MessageProc SlotAlloc SEND buffer failed, message dropped.\n");
                alloc->Free(node);
                return -1;
            }
            memcpy(copy, reinterpret_cast<const void*>(item->dwLParam), item->wBufLen);
            node->tItem.dwLParam = reinterpret_cast<uintptr_t>(copy);
        }
    }
    PushBack(node);
    return 0;
}

void CMsgQueue::PushBack(TQueued* node) {
    if (!m_hSafeLock) {
        PrintBoth("CMsgQueue::PushBack m_hSafeLock is NULL!\n");
        return;
    }
    node->pNext.store(nullptr, std::memory_order_relaxed);
    OspSemTake(m_hSafeLock);
    if (TQueued* prev = m_pTail.exchange(node, std::memory_order_acq_rel))
        prev->pNext.store(node, std::memory_order_release);
    else
        m_pHead.store(node, std::memory_order_release);
    // Woken under the lock, so that the handler and its pump outlive the wake.
    if (CMsgHandler* handler = m_pHandler.load(std::memory_order_acquire)) handler->Wake(this);
    OspSemGive(m_hSafeLock);
}

void CMsgQueue::SetHandler(CMsgHandler* handler) {
    if (!m_hSafeLock) {
        m_pHandler.store(handler, std::memory_order_release);
        return;
    }
    OspSemTake(m_hSafeLock);
    m_pHandler.store(handler, std::memory_order_release);
    OspSemGive(m_hSafeLock);
}

CMsgQueue::TQueued* CMsgQueue::PopFront() {
    if (!m_hSafeLock) return nullptr;
    TQueued* node = m_pHead.load(std::memory_order_acquire);
    if (!node) return nullptr;
    m_iNextWnd = 0;
    TQueued* next = node->pNext.load(std::memory_order_acquire);
    if (!next) {
        // The last node: the queue is emptied when the tail is still this node. A writer that
        // appends after that finds no tail and sets the head itself, which the pump then
        // leaves alone.
        TQueued* expected = node;
        if (m_pTail.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel)) {
            expected = node;
            m_pHead.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
            return node;
        }
        // A writer has swapped the tail and links behind this node under the lock.
        OspSemTake(m_hSafeLock);
        next = node->pNext.load(std::memory_order_acquire);
        OspSemGive(m_hSafeLock);
    }
    m_pHead.store(next, std::memory_order_release);
    return node;
}

int GetNvrMessage(CMsgQueue* queue) {
    CMsgHandler* h = queue ? queue->m_pHandler.load(std::memory_order_acquire) : nullptr;
    if (!h) return 0;
    // Writers append concurrently, but only link behind the tail; the item of the head is
    // complete once the head is seen.
    CMsgQueue::TQueued* head = queue->m_pHead.load(std::memory_order_acquire);
    if (!head) return 0;
    TMsgItemNode& item = head->tItem;
    // Entries before the cursor were served or dropped by earlier steps on this head.
    for (int& i = queue->m_iNextWnd; i < NCLIB_MAX_WNDS; i++) {
        uintptr_t& wnd = item.ahWnd[i];
        if (!wnd) continue;
        if (!h->IsWndValid(wnd)) {
            printf("GetNvrMessage: found invalid window handle 0x%08lx. \n", (unsigned long)wnd);
            wnd = 0;
            continue;
        }
        if (h->Send(wnd, item.wMsgId, item.dwWParam, item.dwLParam)) {
            wnd = 0;
            return 1;
        }
        OspPrintf(1, 0, "消息队列已满，下次发送消息.\n");
        return 1;
    }
    if (item.wSendMode == MSG_MODE_SEND) {
        if (!h->Send(h->m_hWnd, h->m_wFreeMsg, item.wBufLen, item.dwLParam)) {
            OspPrintf(1, 0, "消息队列已满，下次发送消息.\n");
            return 1;
        }
        item.wSendMode = MSG_MODE_POST;  // released: not sent twice if popping is retried
    }
    CMsgQueue::TQueued* node = queue->PopFront();
    if (!node)
        OspPrintf(1, 0, "\n 缓存为空! ---- pMSG=NULL! ----\n\n");
    else if (CSlotAlloc* alloc = CSlotAlloc::Instance())
        alloc->Free(node);
    return 1;
}
