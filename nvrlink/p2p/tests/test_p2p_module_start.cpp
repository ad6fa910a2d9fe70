// Starts that meet a thread the thread library refuses: the module's poll task (the one task
// of the module's start with a 1 MiB stack), and the ICE proxy's and the signalling client's
// tasks (counted from a mark).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

#include "nvrlink/p2p/p2p_api.h"
#include "nvrlink/p2p/p2p_signal.h"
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
// When set to n > 0, the n-th thread of that stack size from now on is refused.
std::atomic<int> g_nRefuseNthBigStack{0};
}  // namespace

// The sanitizers keep their own thread creation: there the test is skipped.
#ifndef P2P_TEST_SANITIZED
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*entry)(void*), void* arg) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    size_t stack = 0;
    if (attr && pthread_attr_getstacksize(attr, &stack) == 0 && stack == kPollStack) {
        if (g_bRefusePollStack) return EAGAIN;
        int n = g_nRefuseNthBigStack.load();
        if (n > 0 && g_nRefuseNthBigStack.fetch_sub(1) == 1) return EAGAIN;
    }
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

namespace {
// Channel services that connect nowhere: enough for the proxy's own start and its loopback side.
int g_nPollObject = 0;
const TOspIceChannelOps kNoChannels = {
    [](int) { return 0; },
    [](int, u32, u16, const char*, const char*) { return -1; },
    [](int, u32, u16, const char*) { return -1; },
    [](int) { return -1; },
    [](int) { return -1; },
    [](int, void*, int) { return 0; },
    [](int, const void*, int) { return -1; },
    [](int) { return 0; },
    [](int) -> void* { return &g_nPollObject; },
    [](void*) { return 0; },
    [](void*, int, u32) { return 0; },
    [](void*, int) { return 0; },
    [](void*, int*, u32*, int, int ms) {
        OspTaskDelay(static_cast<u32>(ms));
        return 0;
    },
};
}  // namespace

// The proxy's socket daemon cannot start after its channel daemon did: the start fails, gives
// its loopback port back, and the next start runs the proxy on that same port.
TEST(IceProxyStart, SocketDaemonThatCannotStartLeavesThePortForTheNextStart) {
#ifdef P2P_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizers create the threads";
#else
    OspSetIceProxyPort(0);
    ASSERT_TRUE(OspInit(0, 0, nullptr, 512, 1024));
    g_nRefuseNthBigStack = 2;  // the channel daemon starts, the socket daemon does not
    EXPECT_FALSE(OspSetIceChannelOps(&kNoChannels));
    g_nRefuseNthBigStack = 0;
    const u16 port = OspIceProxyPort();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(OspIceProxyStart());
    EXPECT_EQ(OspIceProxyPort(), port);
    // The socket daemon answers: a request that is not 264 bytes gets -1.
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(s, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    char shortReq[100] = {};
    ASSERT_EQ(send(s, shortReq, sizeof shortReq, MSG_NOSIGNAL), (ssize_t)sizeof shortReq);
    s32 reply = 0;
    EXPECT_EQ(recv(s, &reply, sizeof reply, MSG_WAITALL), (ssize_t)sizeof reply);
    EXPECT_EQ(reply, -1);
    close(s);
    OspQuit();
#endif
}

// One of the signalling client's tasks cannot start (the long poll's receiver, the POST task):
// the start fails and the next start runs the client, whose POST queue then takes requests.
TEST(SignalClientStart, TaskThatCannotStartFailsTheStartAndTheNextStartRuns) {
#ifdef P2P_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizers create the threads";
#else
    ASSERT_TRUE(OspInit(0, 0, nullptr, 512, 1024));
    for (int refused : {1, 2}) {  // the n-th of the client's big-stack tasks is refused
        SCOPED_TRACE(refused == 1 ? "the receiver" : "the POST task");
        g_nRefuseNthBigStack = refused;
        EXPECT_EQ(InitSignalClient(nullptr), -1);
        g_nRefuseNthBigStack = 0;
        EXPECT_EQ(QueuePost(SIGREQ_REPORT, "http://127.0.0.1:9/none", "", ""), 1);  // no task takes it
        ASSERT_EQ(InitSignalClient(nullptr), 0);
        EXPECT_EQ(QueuePost(SIGREQ_REPORT, "http://127.0.0.1:9/none", "", ""), 0);
        StopSignalClient();
    }
    OspQuit();
#endif
}

// The signalling client cannot start within the module's start: the start fails, and the next
// start runs it.
TEST(P2PModuleStart, SignalClientThatCannotStartFailsTheStartUntilItDoes) {
#ifdef P2P_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizers create the threads";
#else
    OspSetIceProxyPort(0);
    // The platform's own tasks start before the count.
    if (!IsOspInitd()) {
        ASSERT_TRUE(OspInit(0, 0, nullptr, 512, 1024));
    }
    g_nRefuseNthBigStack = 3;  // the poll task and the receiver start, the POST task does not
    EXPECT_EQ(P2PModuleInit(), -1001);
    g_nRefuseNthBigStack = 0;
    EXPECT_EQ(QueuePost(SIGREQ_REPORT, "http://127.0.0.1:9/none", "", ""), 1);  // no task takes it
    EXPECT_EQ(P2PModuleInit(), 0);
    EXPECT_EQ(QueuePost(SIGREQ_REPORT, "http://127.0.0.1:9/none", "", ""), 0);
    P2PModuleUninit();
#endif
}

// A start after a stop starts the signalling client again.
TEST(P2PModuleStart, StartAfterAStopRunsTheSignalClientAgain) {
    OspSetIceProxyPort(0);
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        ASSERT_EQ(P2PModuleInit(), 0);
        EXPECT_EQ(QueuePost(SIGREQ_REPORT, "http://127.0.0.1:9/none", "", ""), 0);
        P2PModuleUninit();
        EXPECT_EQ(QueuePost(SIGREQ_REPORT, "http://127.0.0.1:9/none", "", ""), 1);  // no task takes it
    }
}
