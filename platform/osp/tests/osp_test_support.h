// Shared helpers of the platform's tests: one started platform per test program, a
// capture of the screen log, free loopback ports and waiting with a generous limit.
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

inline bool WaitFor(const std::function<bool()>& cond, int ms = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return cond();
}

// A port that was free a moment ago on 127.0.0.1.
inline u16 FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t l = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
    close(s);
    return ntohs(a.sin_port);
}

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
