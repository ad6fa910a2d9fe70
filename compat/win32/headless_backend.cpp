// The headless back end: windows live only in memory; monitors, cursor and clipboard are
// what the test set.
#include <mutex>

#include "compat/win32/backend.h"
#include "compat/win32/core.h"

namespace corvane::win32::detail {
namespace {

// Drawing and window calls do nothing here, so the window state kept elsewhere is all there is.
// Only the monitor list is held in this object, under its own mutex.
class HeadlessBackend : public Backend {
public:
    const char* Name() const override { return "headless"; }
    void Sync(HWND, const NativeState&) override {}
    void Destroy(HWND) override {}
    bool Shows() const override { return false; }
    void Present(HWND, const Image&, const std::vector<RECT>&) override {}
    int MessageBox(const std::string&, const std::string&, UINT) override { return 0; }

    std::vector<MonitorDesc> Monitors() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return monitors_;
    }
    // Reads the position that input delivery recorded. The setter below can stay empty because the
    // global SetCursorPos also calls DeliverMouseMove, which stores the point.
    POINT CursorPos() override { return LastCursor(); }
    void SetCursorPos(POINT) override {}
    bool SetClipboardText(const std::string&) override { return true; }
    bool GetClipboardText(std::string*) override { return false; }

    void SetMonitors(const std::vector<MonitorDesc>& m) {
        std::lock_guard<std::mutex> lock(mutex_);
        monitors_ = m;
    }

private:
    std::mutex mutex_;
    std::vector<MonitorDesc> monitors_{MonitorDesc{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}};
};

HeadlessBackend* g_headless = nullptr;
std::mutex g_headlessMutex;

HeadlessBackend* Instance() {
    std::lock_guard<std::mutex> lock(g_headlessMutex);
    // Created under the lock, so there is one object: monitors set before MakeHeadlessBackend is
    // called are seen by the back end it returns.
    if (!g_headless) g_headless = new HeadlessBackend;  // lives to the end of the process
    return g_headless;
}

}  // namespace

Backend* MakeHeadlessBackend() { return Instance(); }

}  // namespace corvane::win32::detail

namespace corvane::win32 {

void SetHeadlessMonitors(const std::vector<MonitorDesc>& monitors) {
    // An empty list is ignored and the previous monitors stay, so callers of Monitors find at
    // least one.
    if (!monitors.empty()) detail::Instance()->SetMonitors(monitors);
}

}  // namespace corvane::win32
