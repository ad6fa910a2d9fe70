// A window a test did not expect (a warning box, a question) runs its own message loop
// inside the test's click, and nobody answers it: the test would wait until the test
// runner kills it, with nothing said. The guard closes every such window once the test has
// run for a long time, and the test then fails naming the windows it closed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "compat/win32/win32_automation.h"

namespace frametest {

class CUnansweredWindowGuard {
public:
    // Windows other than `main` still open and answerable after `after` are closed.
    explicit CUnansweredWindowGuard(HWND main, std::chrono::seconds after = std::chrono::seconds(200))
        : m_hMain(main), m_thread([this, after] { Run(after); }) {}
    CUnansweredWindowGuard(const CUnansweredWindowGuard&) = delete;
    CUnansweredWindowGuard& operator=(const CUnansweredWindowGuard&) = delete;
    ~CUnansweredWindowGuard() {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            m_bStop = true;
        }
        m_cv.notify_all();
        m_thread.join();
        if (!m_closed.empty())
            ADD_FAILURE() << "windows stayed open with nobody to answer them and were closed: " << m_closed;
    }

private:
    void Run(std::chrono::seconds after) {
        std::unique_lock<std::mutex> g(m_mutex);
        if (m_cv.wait_for(g, after, [this] { return m_bStop; })) return;
        // Each round closes what is open now; a window closed opens the way to the next.
        while (!m_cv.wait_for(g, std::chrono::seconds(2), [this] { return m_bStop; })) {
            for (HWND w : corvane::win32::TopLevelWindows()) {
                if (w == m_hMain || !IsWindowVisible(w) || !IsWindowEnabled(w)) continue;
                char title[128] = {};
                GetWindowTextA(w, title, sizeof title);
                m_closed += std::string("\"") + title + "\" ";
                PostMessageA(w, WM_CLOSE, 0, 0);
            }
        }
    }

    HWND m_hMain;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bStop = false;
    std::string m_closed;
    std::thread m_thread;
};

}  // namespace frametest
