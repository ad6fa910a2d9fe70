// The connect task of an NVR against SOCKS5 peers on the loopback: one task per NVR at a time,
// and the proxy's control connections never outlive the connection they were made for.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <errno.h>
#include <netinet/in.h>
#include <pthread.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_settings.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/msg/nclib_defs.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CONNECT_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CONNECT_TEST_SANITIZED 1
#endif

namespace {
// The connect task's stack; the next n threads of that size are refused while n > 0.
constexpr size_t kConnectTaskStack = 1048576;
std::atomic<int> g_nRefuseConnectTasks{0};
}  // namespace

// The sanitizers keep their own thread creation: there the test that needs it is skipped.
#ifndef CONNECT_TEST_SANITIZED
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*entry)(void*), void* arg) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    size_t stack = 0;
    if (attr && pthread_attr_getstacksize(attr, &stack) == 0 && stack == kConnectTaskStack) {
        int n = g_nRefuseConnectTasks.load();
        while (n > 0 && !g_nRefuseConnectTasks.compare_exchange_weak(n, n - 1)) {
        }
        if (n > 0) return EAGAIN;
    }
    return real(thread, attr, entry, arg);
}
#endif

namespace {

using Clock = std::chrono::steady_clock;

int ListenOnLoopback(uint16_t* port) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t alen = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 64) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &alen) != 0) {
        close(s);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return s;
}

TNcSock5Block ProxyAt(uint16_t port) {
    TNcSock5Block b{};
    b.dwUseProxy = 1;
    b.dwProxyIp = htonl(INADDR_LOOPBACK);
    b.wProxyPort = port;
    return b;
}

bool TaskRuns(CNCInsCfg* cfg) {
    std::lock_guard<CInsLock> lk(cfg->InsLock());
    return cfg->m_ptConInfo->hConnectTask != nullptr;
}

bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (!cond()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The connect event comes round quickly while a task runs; restored at the end.
class CShortRetry {
public:
    CShortRetry() : m_tSaved(NcLibGetTimings()) {
        TNcLibTimings t = m_tSaved;
        t.dwConnectRetryMs = 100;
        NcLibSetTimings(t);
    }
    ~CShortRetry() { NcLibSetTimings(m_tSaved); }

private:
    TNcLibTimings m_tSaved;
};

// A SOCKS5 proxy without authentication that grants every request (CONNECT without reaching
// anyone) and counts the connections it accepted that its client has not closed. The greeting
// of the `holdAt`-th connection is answered only after Release().
class CAnsweringSocks5 {
public:
    explicit CAnsweringSocks5(int holdAt) : m_nHoldAt(holdAt) {
        m_nListen = ListenOnLoopback(&m_wPort);
        if (m_nListen >= 0) m_thread = std::thread([this] { Run(); });
    }
    ~CAnsweringSocks5() {
        m_bStop = true;
        if (m_thread.joinable()) m_thread.join();
        for (const TClient& c : m_vecClients) close(c.fd);
        if (m_nListen >= 0) close(m_nListen);
    }
    bool Ok() const { return m_nListen >= 0; }
    uint16_t Port() const { return m_wPort; }
    int Open() const { return m_nOpen.load(); }
    bool Holding() const { return m_bHolding.load(); }
    void Release() { m_bRelease = true; }

private:
    struct TClient {
        int fd;
        int stage;  // 0 greeting, 1 request, 2 granted
        bool held;
        std::vector<uint8_t> buf;
    };

    void Answer(TClient& c) {
        if (c.stage == 0 && c.buf.size() >= 2 && c.buf.size() >= 2u + c.buf[1]) {
            if (c.held) return;
            const uint8_t choice[2] = {5, 0};
            (void)!send(c.fd, choice, sizeof choice, MSG_NOSIGNAL);
            c.buf.erase(c.buf.begin(), c.buf.begin() + 2 + c.buf[1]);
            c.stage = 1;
        }
        if (c.stage == 1 && c.buf.size() >= 10) {
            const uint8_t grant[10] = {5, 0, 0, 1, 127, 0, 0, 1, 0x75, 0x30};
            (void)!send(c.fd, grant, sizeof grant, MSG_NOSIGNAL);
            c.stage = 2;
        }
        if (c.stage == 2) c.buf.clear();  // what the node sends afterwards is dropped
    }

    void Run() {
        int accepted = 0;
        while (!m_bStop) {
            std::vector<pollfd> fds{{m_nListen, POLLIN, 0}};
            for (const TClient& c : m_vecClients) fds.push_back({c.fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), 20) < 0) continue;
            if (fds[0].revents & POLLIN) {
                int fd = accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    const bool held = ++accepted == m_nHoldAt;
                    m_vecClients.push_back({fd, 0, held, {}});
                    m_nOpen++;
                    if (held) m_bHolding = true;
                }
            }
            for (size_t i = m_vecClients.size(); i-- > 0;) {
                TClient& c = m_vecClients[i];
                if (c.held && m_bRelease) {
                    c.held = false;
                    Answer(c);
                }
                if (i + 1 >= fds.size() || !(fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                uint8_t in[512];
                ssize_t n = recv(c.fd, in, sizeof in, 0);
                if (n <= 0) {
                    close(c.fd);
                    m_vecClients.erase(m_vecClients.begin() + (long)i);
                    m_nOpen--;
                    continue;
                }
                c.buf.insert(c.buf.end(), in, in + n);
                Answer(c);
            }
        }
    }

    const int m_nHoldAt;
    int m_nListen = -1;
    uint16_t m_wPort = 0;
    std::vector<TClient> m_vecClients;  // the proxy's thread only
    std::atomic<int> m_nOpen{0};
    std::atomic<bool> m_bHolding{false};
    std::atomic<bool> m_bRelease{false};
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

}  // namespace

// A connect asked for again while the first connect's task still dials (a silent SOCKS5 peer
// holds the dial), with and without a disconnect between: no second task dials beside it, and
// once it ends a fresh connect follows.
TEST(ConnectTask, ReconnectWhileATaskDialsWaitsForIt) {
    CShortRetry retry;
    uint16_t port = 0;
    int silent = ListenOnLoopback(&port);
    ASSERT_GE(silent, 0);
    const TNcSock5Block proxy = ProxyAt(port);
    auto nextDial = [&](int ms) {
        pollfd p{silent, POLLIN, 0};
        return poll(&p, 1, ms) == 1 ? accept(silent, nullptr, nullptr) : -1;
    };
    for (bool disconnectBetween : {false, true}) {
        SCOPED_TRACE(disconnectBetween ? "disconnect between" : "connect again");
        uint16_t ins = g_cNcLibApp.NewNvrInstance();
        ASSERT_NE(ins, NCLIB_INVALID_INS);
        CNCInsCfg* cfg = NcLibGetInsCfg(ins);
        ASSERT_EQ(g_cNcLibApp.ConnectNVR(ins, "127.0.0.1", 1730, 0, &proxy), 1);
        int first = nextDial(20000);
        ASSERT_GE(first, 0) << "the connect task never reached the proxy";
        if (disconnectBetween) NcLibDisconnectNvr(ins);
        ASSERT_EQ(g_cNcLibApp.ConnectNVR(ins, "127.0.0.1", 1730, 0, &proxy), 1);
        EXPECT_TRUE(TaskRuns(cfg));
        // Many turns of the connect event pass while the first task dials.
        int second = nextDial(1500);
        EXPECT_LT(second, 0) << "a second connect task dialed beside the first";
        if (second >= 0) close(second);
        close(first);  // the first dial fails: its result is stale, a fresh task dials
        int fresh = nextDial(20000);
        EXPECT_GE(fresh, 0) << "no connect followed the stale result";
        if (fresh >= 0) close(fresh);
        EXPECT_TRUE(
            WaitFor([&] { return !TaskRuns(cfg) && cfg->GetState() == NCSTATE_IDLE; }, std::chrono::seconds(20)));
        NcLibReleaseInstance(ins);
    }
    close(silent);
}

// A disconnect after a second connect that waits for the dialing task: nobody asks for a
// connect any more, so no task dials once the first one has ended (a task then would reach
// the NVR directly, the disconnect having cleared the proxy block).
TEST(ConnectTask, ADisconnectCancelsAConnectWaitingForTheDialingTask) {
    CShortRetry retry;
    uint16_t proxyPort = 0, nvrPort = 0;
    int silent = ListenOnLoopback(&proxyPort);
    int nvr = ListenOnLoopback(&nvrPort);
    ASSERT_GE(silent, 0);
    ASSERT_GE(nvr, 0);
    const TNcSock5Block proxy = ProxyAt(proxyPort);
    uint16_t ins = g_cNcLibApp.NewNvrInstance();
    ASSERT_NE(ins, NCLIB_INVALID_INS);
    CNCInsCfg* cfg = NcLibGetInsCfg(ins);
    ASSERT_EQ(g_cNcLibApp.ConnectNVR(ins, "127.0.0.1", nvrPort, 0, &proxy), 1);
    pollfd atProxy{silent, POLLIN, 0};
    ASSERT_EQ(poll(&atProxy, 1, 20000), 1) << "the connect task never reached the proxy";
    int first = accept(silent, nullptr, nullptr);
    ASSERT_EQ(g_cNcLibApp.ConnectNVR(ins, "127.0.0.1", nvrPort, 0, &proxy), 1);
    // The second connect's event reaches the instance before the disconnect's notice does
    // (one queue): it finds the first task dialing and re-arms the connect event.
    ASSERT_TRUE(WaitFor([&] { return TaskRuns(cfg); }, std::chrono::seconds(5)));
    NcLibDisconnectNvr(ins);
    close(first);  // the first dial fails; its result is stale
    EXPECT_TRUE(WaitFor([&] { return !TaskRuns(cfg); }, std::chrono::seconds(20)));
    // Many turns of the short connect event.
    pollfd atNvr{nvr, POLLIN, 0};
    EXPECT_EQ(poll(&atNvr, 1, 1500), 0) << "a connect task dialed the NVR after the disconnect";
    EXPECT_EQ(cfg->GetState(), uint32_t(NCSTATE_IDLE));
    NcLibDisconnectNvr(ins);
    NcLibReleaseInstance(ins);
    close(silent);
    close(nvr);
}

// A disconnect while the connect task is inside the SOCKS5 UDP associations (the proxy holds
// the greeting of one control connection): every control connection, those opened after the
// disconnect as well, and the node's connection are closed once the task ends.
TEST(ConnectTask, DisconnectDuringTheAssociationsLeavesNoProxyConnectionOpen) {
    // The proxy and the client each hold one socket per associated port here.
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < 4096 && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max < 4096 ? lim.rlim_max : 4096;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur < 2 * CSock5Proxy::kPorts + 256)
        GTEST_SKIP() << "too few file handles for the associations";
    CAnsweringSocks5 socks(12);  // the node's connection, then the 11th control connection
    ASSERT_TRUE(socks.Ok());
    const TNcSock5Block proxy = ProxyAt(socks.Port());
    uint16_t ins = g_cNcLibApp.NewNvrInstance();
    ASSERT_NE(ins, NCLIB_INVALID_INS);
    CNCInsCfg* cfg = NcLibGetInsCfg(ins);
    ASSERT_EQ(g_cNcLibApp.ConnectNVR(ins, "127.0.0.1", 1730, 0, &proxy), 1);
    ASSERT_TRUE(WaitFor([&] { return socks.Holding(); }, std::chrono::seconds(20))) << "the associations never began";
    NcLibDisconnectNvr(ins);
    socks.Release();  // the task goes on with the remaining associations
    EXPECT_TRUE(WaitFor([&] { return !TaskRuns(cfg); }, std::chrono::seconds(30)));
    EXPECT_TRUE(WaitFor([&] { return socks.Open() == 0; }, std::chrono::seconds(10)))
        << socks.Open() << " proxy connections outlived the connection";
    NcLibReleaseInstance(ins);
}

namespace {

// An NVR's port on the loopback that refuses connects until it is back (then the kernel
// completes every connect; nobody needs to accept them for the node to come up).
class CComingBackPeer {
public:
    CComingBackPeer() {
        m_nSock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t alen = sizeof a;
        if (m_nSock < 0 || bind(m_nSock, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            getsockname(m_nSock, reinterpret_cast<sockaddr*>(&a), &alen) != 0) {
            if (m_nSock >= 0) close(m_nSock);
            m_nSock = -1;
            return;
        }
        m_wPort = ntohs(a.sin_port);
    }
    ~CComingBackPeer() {
        if (m_nSock >= 0) close(m_nSock);
    }
    bool Ok() const { return m_nSock >= 0; }
    uint16_t Port() const { return m_wPort; }
    bool Back() { return listen(m_nSock, 64) == 0; }

private:
    int m_nSock = -1;
    uint16_t m_wPort = 0;
};

bool Connected(CNCInsCfg* cfg) { return cfg->GetState() == NCSTATE_LOGOUT; }

bool Idle(CNCInsCfg* cfg) { return !TaskRuns(cfg) && cfg->GetState() == NCSTATE_IDLE; }

}  // namespace

// However the connects before it went (refused, superseded by a new connect, cut by a
// disconnect), the last connect asked ends connected once the NVR is back, without being
// asked again.
TEST(ConnectTask, TheLastConnectAskedEndsConnectedOnceTheNvrIsBack) {
    uint16_t silentPort = 0;
    int silent = ListenOnLoopback(&silentPort);
    ASSERT_GE(silent, 0);
    const TNcSock5Block held = ProxyAt(silentPort);  // a SOCKS5 dial that stays open
    auto heldDial = [&] {
        pollfd p{silent, POLLIN, 0};
        return poll(&p, 1, 20000) == 1 ? accept(silent, nullptr, nullptr) : -1;
    };
    // What went before the last connect; a dial it holds open is let go (fails) only after
    // the last connect was asked.
    struct TCase {
        const char* name;
        std::function<int(uint16_t ins, uint16_t port)> before;
    };
    const TCase cases[] = {
        {"refused, then back",
         [&](uint16_t ins, uint16_t port) {
             EXPECT_EQ(g_cNcLibApp.ConnectNVR(ins, "127.0.0.1", port, 0, nullptr), 1);
             EXPECT_TRUE(WaitFor([&] { return Idle(NcLibGetInsCfg(ins)); }, std::chrono::seconds(20)));
             return -1;
         }},
        {"connects in quick succession",
         [&](uint16_t ins, uint16_t port) {
             for (int i = 0; i < 3; i++) EXPECT_EQ(g_cNcLibApp.ConnectNVR(ins, "127.0.0.1", port, 0, nullptr), 1);
             return -1;
         }},
        {"a connect while a dial is held",
         [&](uint16_t ins, uint16_t) {
             EXPECT_EQ(g_cNcLibApp.ConnectNVR(ins, "127.0.0.1", 1730, 0, &held), 1);
             return heldDial();
         }},
        {"a disconnect while a dial is held",
         [&](uint16_t ins, uint16_t) {
             EXPECT_EQ(g_cNcLibApp.ConnectNVR(ins, "127.0.0.1", 1730, 0, &held), 1);
             int fd = heldDial();
             NcLibDisconnectNvr(ins);
             return fd;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CComingBackPeer peer;
        ASSERT_TRUE(peer.Ok());
        uint16_t ins = g_cNcLibApp.NewNvrInstance();
        ASSERT_NE(ins, NCLIB_INVALID_INS);
        CNCInsCfg* cfg = NcLibGetInsCfg(ins);
        const int heldFd = c.before(ins, peer.Port());
        ASSERT_TRUE(peer.Back());
        EXPECT_EQ(g_cNcLibApp.ConnectNVR(ins, "127.0.0.1", peer.Port(), 0, nullptr), 1);
        if (heldFd >= 0) close(heldFd);
        EXPECT_TRUE(WaitFor([&] { return Connected(cfg); }, std::chrono::seconds(30)))
            << "state " << cfg->GetState() << ", a task " << (TaskRuns(cfg) ? "runs" : "does not run");
        NcLibDisconnectNvr(ins);
        NcLibReleaseInstance(ins);
    }
    close(silent);
}

// No thread can be had for the connect task when the connect event comes: the connect stays
// asked and its task starts on a later turn of the event.
TEST(ConnectTask, AConnectWhoseTaskCannotStartIsTriedAgain) {
#ifdef CONNECT_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizers create the threads";
#else
    CShortRetry retry;
    CComingBackPeer peer;
    ASSERT_TRUE(peer.Ok());
    ASSERT_TRUE(peer.Back());
    uint16_t ins = g_cNcLibApp.NewNvrInstance();
    ASSERT_NE(ins, NCLIB_INVALID_INS);
    CNCInsCfg* cfg = NcLibGetInsCfg(ins);
    g_nRefuseConnectTasks = 2;
    ASSERT_EQ(g_cNcLibApp.ConnectNVR(ins, "127.0.0.1", peer.Port(), 0, nullptr), 1);
    EXPECT_TRUE(WaitFor([&] { return Connected(cfg); }, std::chrono::seconds(20)))
        << "state " << cfg->GetState() << ", a task " << (TaskRuns(cfg) ? "runs" : "does not run");
    EXPECT_EQ(g_nRefuseConnectTasks.load(), 0);
    g_nRefuseConnectTasks = 0;
    NcLibDisconnectNvr(ins);
    NcLibReleaseInstance(ins);
#endif
}
