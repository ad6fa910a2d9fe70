// Starts the messaging platform once per test process and gathers its screen output, so that
// the tests can read what the debug commands print.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "platform/osp/osp.h"

namespace mntest {

class ScreenCapture {
public:
    static ScreenCapture& Get() {
        static ScreenCapture* c = new ScreenCapture;
        return *c;
    }
    // Waits until the output printed since the last Clear holds the text.
    bool WaitFor(const std::string& text, int ms = 10000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (Text().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Waits until the text is there, then gives all output gathered so far.
    std::string After(const std::string& text) {
        WaitFor(text);
        return Text();
    }
    std::string Text() {
        std::lock_guard<std::mutex> g(m_);
        return text_;
    }
    void Clear() {
        std::lock_guard<std::mutex> g(m_);
        text_.clear();
    }

private:
    ScreenCapture() {
        if (!IsOspInitd()) OspInit(0, 0, "medianet_tests");
        OspSetScreenSink(&Sink, this);
    }
    static void Sink(const char* text, u32 length, void* ctx) {
        auto* self = static_cast<ScreenCapture*>(ctx);
        std::lock_guard<std::mutex> g(self->m_);
        self->text_.append(text, length);
    }
    std::mutex m_;
    std::string text_;
};

}  // namespace mntest
