// Threads, sleep and the atomic add.
//
// A thread runs detached and releases its own resources when it ends, so a caller that
// never closes the handle leaks nothing but the handle box. OSCloseThread waits until the
// entry function has returned, then frees the box; the box is shared by the thread and the
// handle and goes with whichever lets go last. An exception that leaves the entry function
// is logged and ends that thread only, never the process.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include <cxxabi.h>
#include <pthread.h>

#include "osbase/osbase.h"

namespace {

class CThreadBox {
public:
    CThreadBox(TOSThreadFunc pfEntry, void* pvArg) : m_pfEntry(pfEntry), m_pvArg(pvArg) {}

    static void* Run(void* pvBox) {
        auto* ptBox = static_cast<CThreadBox*>(pvBox);
        RunEntry(ptBox->m_pfEntry, ptBox->m_pvArg);
        {
            std::lock_guard<std::mutex> lock(ptBox->m_mutex);
            ptBox->m_bEnded = true;
        }
        ptBox->m_cond.notify_all();
        ptBox->Release();
        return nullptr;
    }

    static void RunEntry(TOSThreadFunc pfEntry, void* pvArg) {
        try {
            pfEntry(pvArg);
        } catch (abi::__forced_unwind&) {
            throw;  // pthread_exit and cancellation unwind through here
        } catch (const std::exception& e) {
            AVPrintf(AV_PRINT_ERR, "os_thread", __LINE__, __func__, "thread %p ended by an exception: %s\n", pvArg,
                     e.what());
        } catch (...) {
            AVPrintf(AV_PRINT_ERR, "os_thread", __LINE__, __func__, "thread %p ended by an exception\n", pvArg);
        }
    }

    void WaitEnd() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cond.wait(lock, [this] { return m_bEnded; });
    }

    void Release() {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

private:
    TOSThreadFunc m_pfEntry;
    void* m_pvArg;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_bEnded = false;
    std::atomic<int> m_refs{2};  // the thread and the handle
};

}  // namespace

extern "C" {

OSBASE_API void* OSCreateThread(TOSThreadFunc pfEntry, void* pvArg) {
    if (pfEntry == nullptr) return nullptr;
    auto* ptBox = new (std::nothrow) CThreadBox(pfEntry, pvArg);
    if (ptBox == nullptr) return nullptr;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        delete ptBox;
        return nullptr;
    }
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, &CThreadBox::Run, ptBox);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete ptBox;
        return nullptr;
    }
    return ptBox;
}

OSBASE_API void OSCloseThread(void* pvThread) {
    if (pvThread == nullptr) return;
    auto* ptBox = static_cast<CThreadBox*>(pvThread);
    ptBox->WaitEnd();
    ptBox->Release();
}

OSBASE_API void OSSleep(s32 l32Ms) {
    // A negative time sleeps not at all.
    std::this_thread::sleep_for(std::chrono::milliseconds(l32Ms > 0 ? l32Ms : 0));
}

OSBASE_API s32 OSAtomicAddl32(s32* pl32Value, s32 l32Add) {
    if (pl32Value == nullptr) return 0;
    return std::atomic_ref<s32>(*pl32Value).fetch_add(l32Add);
}

}  // extern "C"
