// The connect task of an NVR against SOCKS5 peers on the loopback: one task per NVR at a time.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_settings.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/msg/nclib_defs.h"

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
