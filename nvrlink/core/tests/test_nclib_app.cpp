// Instance numbers, presence checks and the entry functions' refusals.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "nvrlink/core/data/map_ptr_ptr.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/msg/nclib_defs.h"

TEST(NcLibApp, InstanceNumbersAndReclaim) {
    std::vector<uint16_t> got;
    for (;;) {
        uint16_t i = g_cNcLibApp.NewNvrInstance();
        if (i == NCLIB_INVALID_INS) break;
        got.push_back(i);
        ASSERT_LE(got.size(), 128u);
    }
    ASSERT_EQ(got.size(), 128u);
    EXPECT_EQ(got.front(), 1);
    EXPECT_EQ(got.back(), 128);
    CNCInsCfg* old = NcLibGetInsCfg(5);
    ASSERT_NE(old, nullptr);
    NcLibReleaseInstance(5);
    EXPECT_EQ(NcLibGetInsCfg(5), nullptr);  // closing counts as absent
    EXPECT_EQ(NcLibGetManagerDisp(5), nullptr);
    EXPECT_EQ(g_cNcLibApp.NewNvrInstance(), 5);  // reclaimed with fresh objects
    EXPECT_NE(NcLibGetInsCfg(5), nullptr);
    for (uint16_t i : got) NcLibReleaseInstance(i);
}

// A connect that reaches a slot just after the client released it (its worker was already
// on the way) leaves the slot released: the next NVR gets it.
TEST(NcLibApp, ConnectOfAReleasedSlotKeepsItReclaimable) {
    const std::function<int(uint16_t)> connects[] = {
        [](uint16_t ins) { return g_cNcLibApp.ConnectNVR(ins, "127.0.0.1", 1730, 0, nullptr); },
        [](uint16_t ins) { return g_cNcLibApp.ConnectNVRByP2P(ins, "nvr-account", 1730, "nvr-password"); },
    };
    for (size_t i = 0; i < 2; i++) {
        uint16_t ins = g_cNcLibApp.NewNvrInstance();
        ASSERT_NE(ins, NCLIB_INVALID_INS);
        NcLibReleaseInstance(ins);
        connects[i](ins);
        EXPECT_EQ(NcLibGetInsCfg(ins), nullptr) << i;
        EXPECT_EQ(g_cNcLibApp.NewNvrInstance(), ins) << i;
        NcLibReleaseInstance(ins);
    }
}

// A wait that lets go of the instance lock frees every level its thread holds, so another
// thread gets in, and takes them all back afterwards.
TEST(NcLibApp, InstanceLockLetsGoOfAllLevelsForAWait) {
    CInsLock lock;
    auto otherGetsIn = [&] {
        bool got = false;
        std::thread([&] {
            got = lock.try_lock();
            if (got) lock.unlock();
        }).join();
        return got;
    };
    lock.lock();
    lock.lock();
    {
        CInsLock::CLetGo letGo(lock);
        EXPECT_FALSE(lock.HeldHere());
        EXPECT_TRUE(otherGetsIn());
    }
    EXPECT_TRUE(lock.HeldHere());
    lock.unlock();
    EXPECT_FALSE(otherGetsIn());  // one level is still held
    lock.unlock();
    EXPECT_TRUE(otherGetsIn());
    {
        CInsLock::CLetGo notHeld(lock);  // a thread that holds nothing lets go of nothing
    }
    EXPECT_TRUE(otherGetsIn());
    // Whoever is about to delete the guarded object waits for a thread inside a let-go wait.
    std::atomic<bool> waitEnded{false};
    std::atomic<bool> sawEnded{false};
    std::atomic<bool> deleterRuns{false};
    lock.lock();
    std::thread deleter;
    {
        CInsLock::CLetGo letGo(lock);
        deleter = std::thread([&] {
            deleterRuns = true;
            lock.LockWhenIdle();
            sawEnded = waitEnded.load();
            lock.unlock();
        });
        // The deleter must not get in while the wait lasts: give it time to try once it runs.
        while (!deleterRuns.load()) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        waitEnded = true;
    }
    lock.unlock();
    deleter.join();
    EXPECT_TRUE(sawEnded.load());
}

// A handler that found the connection object just before the client released the NVR is
// still inside it while a new NVR takes the slot: the old object must outlive it.
TEST(NcLibApp, ReclaimedSlotKeepsTheOldObjectsForAHandlerStillInside) {
    uint16_t ins = g_cNcLibApp.NewNvrInstance();
    CNCInsCfg* old = NcLibGetInsCfg(ins);
    ASSERT_NE(old, nullptr);
    std::atomic<bool> inside{false}, reclaimed{false};
    // The release waits for a handler inside; this one found the object just before it.
    NcLibReleaseInstance(ins);
    std::thread handler([&] {
        std::lock_guard<CInsLock> lk(old->InsLock());
        inside = true;
        while (!reclaimed) std::this_thread::yield();
        old->SetState(NCSTATE_IDLE);  // the sanitizer build sees a freed object here
        EXPECT_EQ(old->GetState(), (uint32_t)NCSTATE_IDLE);
    });
    while (!inside) std::this_thread::yield();
    EXPECT_EQ(g_cNcLibApp.NewNvrInstance(), ins);
    EXPECT_NE(NcLibGetInsCfg(ins), old);
    reclaimed = true;
    handler.join();
    // A second reclaim frees the first generation, once nobody holds it.
    NcLibReleaseInstance(ins);
    EXPECT_EQ(g_cNcLibApp.NewNvrInstance(), ins);
    NcLibReleaseInstance(ins);
}

namespace {

int ThreadCount() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

}  // namespace

// A slot released and reclaimed twice while its connect task still dials (here a SOCKS5 proxy
// that takes the connection and never answers): the task's objects stay alive until it is
// done with them, and its late result answers nobody (the sanitizer builds see a freed object
// or a race here).
TEST(NcLibApp, SlotReclaimedWhileItsConnectDialsKeepsTheObjectsForTheTask) {
    int silent = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t alen = sizeof a;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&a), &alen), 0);
    const int threadsBefore = ThreadCount();

    uint16_t ins = g_cNcLibApp.NewNvrInstance();
    ASSERT_NE(ins, NCLIB_INVALID_INS);
    TNcSock5Block proxy{};
    proxy.dwUseProxy = 1;
    proxy.dwProxyIp = htonl(INADDR_LOOPBACK);
    proxy.wProxyPort = ntohs(a.sin_port);
    ASSERT_EQ(g_cNcLibApp.ConnectNVR(ins, "127.0.0.1", 1730, 0, &proxy), 1);
    pollfd p{silent, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 20000), 1) << "the connect task never reached the proxy";
    int held = accept(silent, nullptr, nullptr);
    ASSERT_GE(held, 0);
    // The task now waits for the proxy's greeting answer.
    NcLibReleaseInstance(ins);
    EXPECT_EQ(g_cNcLibApp.NewNvrInstance(), ins);
    CNCInsCfg* next = NcLibGetInsCfg(ins);
    NcLibReleaseInstance(ins);
    EXPECT_EQ(g_cNcLibApp.NewNvrInstance(), ins);  // the dialing generation's objects are retired for good
    CNCInsCfg* now = NcLibGetInsCfg(ins);
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, next);
    close(held);  // the proxy goes away: the dial fails and the task ends
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ThreadCount() > threadsBefore && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_LE(ThreadCount(), threadsBefore) << "the connect task did not end";
    // The slot's present object took nothing of the late result.
    EXPECT_EQ(now->GetState(), (uint32_t)NCSTATE_IDLE);
    EXPECT_EQ(now->m_ptConInfo->hConnectTask, nullptr);
    close(silent);
    NcLibReleaseInstance(ins);
    EXPECT_EQ(g_cNcLibApp.NewNvrInstance(), ins);
    NcLibReleaseInstance(ins);
}

// A request leaving from a client's thread while the window thread connects the same NVR
// again, and disconnects it: the sender never meets a half-cleared record (the sanitizer
// build sees a plain clear of what it reads).
TEST(NcLibApp, RequestsLeaveWhileTheNvrIsConnectedAgain) {
    uint16_t ins = g_cNcLibApp.NewNvrInstance();
    CNCInsCfg* cfg = NcLibGetInsCfg(ins);
    ASSERT_NE(cfg, nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread sender([&] {
        const uint8_t body[4] = {1, 2, 3, 4};
        while (!stop) {
            cfg->PostNvrMsg(sizeof body, NC_NVR_REGISTER_REQ, body, 0);
            ++sent;
        }
    });
    while (sent == 0) std::this_thread::yield();
    for (int i = 0; i < 4; ++i) {
        // Nothing listens on port 1 of the loopback: the connect fails at once.
        g_cNcLibApp.ConnectNVR(ins, "127.0.0.1", 1, 0, nullptr);
        NcLibDisconnectNvr(ins);
    }
    stop = true;
    sender.join();
    NcLibReleaseInstance(ins);
}

TEST(NcLibApp, EntryFunctionsOnAbsentInstances) {
    TNcLoginInfo l{};
    EXPECT_EQ(NcLibTryNat(255, l), NCLIB_ERROR);
    EXPECT_EQ(NcLibTryNat(200, l), NCLIB_ERROR);
    EXPECT_EQ(NcLibGetManagerDisp(255), nullptr);
    EXPECT_EQ(NcLibDisconnectNvr(200), 0);
    EXPECT_EQ(NcLibSyncLibData(200), 0);
    EXPECT_EQ(g_cNcLibApp.ConnectNVR(200, "127.0.0.1", 1, 1, nullptr), 0);
    EXPECT_EQ(NcLibInit(21000), NCLIB_APP_FAILED);  // the application exists already
}

TEST(NcLibApp, RequestsNeedAConnection) {
    uint16_t ins = g_cNcLibApp.NewNvrInstance();
    CNCInsCfg* cfg = NcLibGetInsCfg(ins);
    ASSERT_NE(cfg, nullptr);
    cfg->SetState(NCSTATE_CONN);
    const uint16_t awaited[3] = {NVR_NC_REGISTER_ACK, NVR_NC_REGISTER_NACK, 0};
    EXPECT_EQ(cfg->PostRequest(2, awaited, NC_NVR_REGISTER_REQ, 0, nullptr, 0), NCLIB_NOT_CONNECTED);
    EXPECT_FALSE(cfg->IsWaiting());
    const uint16_t four[4] = {1, 2, 3, 4};
    cfg->SetState(NCSTATE_NORMAL);
    EXPECT_EQ(cfg->BeginWaiting(4, four), 1);  // cut to three
    EXPECT_TRUE(cfg->IsWaitingFor(3));
    EXPECT_FALSE(cfg->IsWaitingFor(4));
    cfg->EndWaiting();
    cfg->SetState(NCSTATE_IDLE);
    NcLibReleaseInstance(ins);
}

TEST(MapPtrPtr, SetLookupRemoveAll) {
    CMapPtrPtr m(17, 4);
    void* v = nullptr;
    EXPECT_EQ(m.Lookup(reinterpret_cast<void*>(1), v), 0);
    for (uintptr_t k = 1; k <= 40; k++) m.SetAt(reinterpret_cast<void*>(k)) = reinterpret_cast<void*>(k * 10);
    void*& slot = m.SetAt(reinterpret_cast<void*>(7));
    EXPECT_EQ(slot, reinterpret_cast<void*>(70));
    EXPECT_EQ(m.GetCount(), 40u);
    ASSERT_EQ(m.Lookup(reinterpret_cast<void*>(33), v), 1);
    EXPECT_EQ(v, reinterpret_cast<void*>(330));
    m.RemoveAll();
    EXPECT_EQ(m.Lookup(reinterpret_cast<void*>(33), v), 0);
    m.SetAt(reinterpret_cast<void*>(2), reinterpret_cast<void*>(5));
    EXPECT_EQ(m.GetCount(), 1u);
}
