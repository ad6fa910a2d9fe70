#include "client/core/nc_msg_handle.h"

#include <chrono>

#include "compat/win32/win32_window.h"
#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/core/data/slot_alloc.h"

namespace {

// The library's result sink while a result path is installed.
int QueueSink(TMsgItemNode* item) {
    CMsgQueue* q = CMsgQueue::Instance();
    return q ? q->MessageProc(item) : -1;
}

}  // namespace

CNcMsgHandle::CNcMsgHandle(HWND mainWnd, uint16_t msgId) : m_hMainWnd(mainWnd), m_wMsgId(msgId) {
    m_hWnd = reinterpret_cast<uintptr_t>(mainWnd);
    m_wFreeMsg = msgId;
}

int CNcMsgHandle::Send(uintptr_t hWnd, uint32_t msg, uintptr_t wParam, uintptr_t lParam) {
    HWND target = reinterpret_cast<HWND>(hWnd);
    if (!target || !IsWindow(target)) return 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (PostMessageA(target, msg, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam))) return 1;
    }
    return 0;
}

const char* CNcMsgHandle::GetMsgName(uint32_t msg) { return NcLibGetWmName(msg); }

int CNcMsgHandle::IsWndValid(uintptr_t hWnd) { return IsWindow(reinterpret_cast<HWND>(hWnd)) ? 1 : 0; }

void CNcMsgHandle::Wake(CMsgQueue*) {
    if (CNcResultPump* pump = m_pPump.load()) pump->Wake();
}

CNcResultPump::CNcResultPump(CMsgQueue* queue) : m_pQueue(queue), m_thread([this] { Run(); }) {}

CNcResultPump::~CNcResultPump() {
    m_bQuit = true;
    Wake();
    if (m_thread.joinable()) m_thread.join();
}

void CNcResultPump::Wake() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bWoken = true;
    }
    m_cv.notify_one();
}

void CNcResultPump::Run() {
    int handled = 0;
    while (!m_bQuit) {
        if (GetNvrMessage(m_pQueue)) {
            if (++handled == 3) {
                handled = 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            continue;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_bWoken || m_bQuit.load(); });
        m_bWoken = false;
    }
}

CNcResultPath::CNcResultPath(HWND mainWnd, uint16_t freeMsgId)
    : m_pQueue(CMsgQueue::Instance()), m_handler(mainWnd, freeMsgId) {
    if (!m_pQueue) return;
    NcLibRegWmNames();
    // The handler is in place before the pump that reads it starts.
    m_pQueue->SetHandler(&m_handler);
    m_pPump = new CNcResultPump(m_pQueue);
    m_handler.AttachPump(m_pPump);
    NcLibMsgSink = QueueSink;
}

CNcResultPath::~CNcResultPath() {
    if (!m_pQueue) return;
    NcLibMsgSink = nullptr;
    // No writer wakes the pump once the handler is out of the queue; the pump, which finds
    // no handler, stops next.
    m_pQueue->SetHandler(nullptr);
    m_handler.AttachPump(nullptr);
    delete m_pPump;
    // Releases the pump posted that the main window did not handle before it went.
    NcFreePostedMsgBufs(m_handler.m_wFreeMsg);
}

void NcFreeMsgBuf(LPARAM record) {
    if (!record) return;
    if (CSlotAlloc* alloc = CSlotAlloc::Instance()) alloc->Free(reinterpret_cast<void*>(record));
}

void NcFreePostedMsgBufs(uint16_t freeMsgId) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, freeMsgId, freeMsgId, PM_REMOVE)) NcFreeMsgBuf(msg.lParam);
}
