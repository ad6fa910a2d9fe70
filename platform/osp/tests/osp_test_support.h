// Shared helpers of the platform's tests: one started platform per test program, a
// capture of the screen log and waiting with a generous limit.
#ifndef PLATFORM_OSP_TESTS_OSP_TEST_SUPPORT_H
#define PLATFORM_OSP_TESTS_OSP_TEST_SUPPORT_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/osp/osp.h"
#include "testing/support/test_support.h"

namespace osptest {

// Everything the log task wrote to the screen.
class ScreenCapture {
public:
    static ScreenCapture& Get() {
        static ScreenCapture c;
        return c;
    }
    void Install() { OspSetScreenSink(&ScreenCapture::Sink, this); }
    std::string Text() {
        std::lock_guard<std::mutex> lk(m_);
        return text_;
    }
    void Clear() {
        std::lock_guard<std::mutex> lk(m_);
        text_.clear();
    }
    bool Contains(const std::string& s) { return Text().find(s) != std::string::npos; }

private:
    static void Sink(const char* t, u32 n, void* ctx) {
        auto* self = static_cast<ScreenCapture*>(ctx);
        std::lock_guard<std::mutex> lk(self->m_);
        self->text_.append(t, n);
    }
    std::mutex m_;
    std::string text_;
};

// Waits for a condition with the shared helper's loop.
inline bool WaitFor(const std::function<bool()>& cond, int ms = 10000) { return corvane_test::WaitUntil(cond, ms, 5); }

// Keeps a test's application objects for the whole program: an application's task may
// still be ending after its test, so the object is never freed.
template <class T>
T* Keep(T* app) {
    static std::mutex m;
    static auto* kept = new std::vector<CApp*>();  // never destroyed, so never freed
    std::lock_guard<std::mutex> lk(m);
    kept->push_back(app);
    return app;
}

inline u32 Loopback() { return htonl(INADDR_LOOPBACK); }

// Starts the platform once for the whole test program.
class PlatformEnv : public ::testing::Environment {
public:
    void SetUp() override {
        ScreenCapture::Get().Install();
        ASSERT_TRUE(OspInit(0, 0, nullptr, 64, 1024));
    }
    void TearDown() override { OspQuit(); }
};

}  // namespace osptest

#endif
