/*
 * Compares the calling thread with one stored id and, on a match, raises an atomic counter, files
 * the name under a lock and logs it. Calls from other threads return at once. The counter keeps
 * growing, while the list holds the last 64 names.
 */
#include "client/uikit/ui_thread_waits.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "client/uikit/uikit_host.h"

namespace {

constexpr size_t kNamesKept = 64;

// A default id equals no running thread, so nothing is counted before UikitSetUiThread is called.
std::atomic<std::thread::id> g_uiThread{};
std::atomic<unsigned> g_nWaits{0};
std::mutex g_namesLock;
std::vector<std::string> g_names;

}  // namespace

void UikitSetUiThread() { g_uiThread = std::this_thread::get_id(); }

bool UikitOnUiThread() { return g_uiThread.load() == std::this_thread::get_id(); }

void UikitNoteAwaitedRequest(const char* who) {
    if (!UikitOnUiThread()) return;
    ++g_nWaits;
    const std::string name = who && *who ? who : "(unnamed)";
    {
        std::lock_guard<std::mutex> g(g_namesLock);
        if (g_names.size() == kNamesKept) g_names.erase(g_names.begin());
        g_names.push_back(name);
    }
    // Logged after the lock is released, so a log sink may ask for the names without blocking
    // itself.
    UikitLogError("The window thread waits for an NVR's answer: %s\n", name.c_str());
}

unsigned UikitUiThreadWaits() { return g_nWaits.load(); }

std::vector<std::string> UikitUiThreadWaitNames() {
    std::lock_guard<std::mutex> g(g_namesLock);
    return g_names;
}

void UikitResetUiThreadWaits() {
    g_nWaits = 0;
    std::lock_guard<std::mutex> g(g_namesLock);
    g_names.clear();
}
