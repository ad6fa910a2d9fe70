// The module's start when its poll task cannot be started: the thread library refuses the
// poll task's thread (the one task of the start with a 1 MiB stack) while it is told to.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>

#include <atomic>

#include "nvrlink/p2p/p2p_api.h"
#include "platform/osp/osp.h"
#include "platform/osp/osp_ice.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define P2P_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define P2P_TEST_SANITIZED 1
#endif

namespace {
std::atomic<bool> g_bRefusePollStack{false};
constexpr size_t kPollStack = 0x100000;
}  // namespace

// The sanitizers keep their own thread creation: there the test is skipped.
#ifndef P2P_TEST_SANITIZED
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*entry)(void*), void* arg) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    size_t stack = 0;
    if (g_bRefusePollStack && attr && pthread_attr_getstacksize(attr, &stack) == 0 && stack == kPollStack)
        return EAGAIN;
    return real(thread, attr, entry, arg);
}
#endif

TEST(P2PModuleStart, PollTaskThatCannotStartFailsTheStartUntilItDoes) {
#ifdef P2P_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizers create the threads";
#else
    OspSetIceProxyPort(0);  // tests run side by side: each its own ICE proxy port
    g_bRefusePollStack = true;
    EXPECT_EQ(P2PModuleInit(), -1001);
    g_bRefusePollStack = false;
    EXPECT_EQ(P2PModuleInit(), 0);
    // The channels start as usual: one can be created.
    int channel = P2PChannelCreate(1);
    EXPECT_GE(channel, 0);
    if (channel >= 0) {
        EXPECT_EQ(P2PChannelDestroy(channel), 0);
    }
    P2PModuleUninit();
#endif
}
