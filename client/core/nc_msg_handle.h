// The path of the client library's results to the windows: the handler that posts each
// queued result to its window, the pump thread that drives the result queue, and the
// release of result records (message 6060).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "compat/win32/win32_types.h"
#include "nvrlink/core/dispatch/msg_queue.h"

constexpr uint16_t WM_NC_FREE_MSG_BUF = 6060;

// Posts results to windows. A full window queue is retried twice at once; a 0 result keeps
// the item in the result queue for the pump's next call.
class CNcMsgHandle : public CMsgHandler {
public:
    CNcMsgHandle(HWND mainWnd, uint16_t msgId);

    int Send(uintptr_t hWnd, uint32_t msg, uintptr_t wParam, uintptr_t lParam) override;
    const char* GetMsgName(uint32_t msg) override;
    int IsWndValid(uintptr_t hWnd) override;
    // Wakes the pump thread, when one is attached, for the new result.
    void Wake(CMsgQueue* queue) override;

    void AttachPump(class CNcResultPump* pump) { m_pPump = pump; }

    HWND m_hMainWnd;
    uint16_t m_wMsgId;

private:
    std::atomic<class CNcResultPump*> m_pPump{nullptr};
};

// The result pump: calls GetNvrMessage until it has nothing to do, then waits for the next
// result, at most 10 ms (the polling period); after every third delivery it rests 2 ms.
class CNcResultPump {
public:
    explicit CNcResultPump(CMsgQueue* queue);
    CNcResultPump(const CNcResultPump&) = delete;
    CNcResultPump& operator=(const CNcResultPump&) = delete;
    ~CNcResultPump();

    void Wake();

private:
    void Run();

    CMsgQueue* m_pQueue;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bWoken = false;
    std::atomic<bool> m_bQuit{false};
    std::thread m_thread;
};

// Installs a handler for the main window in the result queue, routes the library's results
// into the queue and starts the pump. Uninstalls all of it again on destruction.
class CNcResultPath {
public:
    CNcResultPath(HWND mainWnd, uint16_t freeMsgId = WM_NC_FREE_MSG_BUF);
    CNcResultPath(const CNcResultPath&) = delete;
    CNcResultPath& operator=(const CNcResultPath&) = delete;
    ~CNcResultPath();

    bool IsValid() const { return m_pQueue != nullptr; }
    CNcMsgHandle& Handler() { return m_handler; }

private:
    CMsgQueue* m_pQueue;
    CNcMsgHandle m_handler;
    CNcResultPump* m_pPump = nullptr;
};

// The main window's handling of message 6060: returns a delivered result record to the
// queue's allocator.
void NcFreeMsgBuf(LPARAM record);
// Gives back the records of the release messages still posted on this thread (to a main
// window that is going, or gone): a message left in the queue would lose its record.
void NcFreePostedMsgBufs(uint16_t freeMsgId = WM_NC_FREE_MSG_BUF);
