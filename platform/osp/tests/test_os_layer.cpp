// The OS layer: semaphores, tasks and priorities, mailboxes, ticks.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <new>
#include <thread>
#include <vector>

#include "platform/osp/osp_internal.h"

#include "platform/osp/tests/osp_test_support.h"

using namespace osptest;

TEST(OspOsLayer, SemaphoreTakeByTimeZeroOnTakenAndFree) {
    SEMHANDLE s = nullptr;
    ASSERT_TRUE(OspSemBCreate(&s));
    EXPECT_EQ(OspSemTakeByTime(s, 0), 1);  // free at creation
    EXPECT_EQ(OspSemTakeByTime(s, 0), 0);  // now taken
    EXPECT_EQ(OspSemGive(s), 1);
    EXPECT_EQ(OspSemGive(s), 0);  // above the maximum
    EXPECT_TRUE(OspSemDelete(s));
    EXPECT_EQ(OspSemBCreate(nullptr), 0);
}

TEST(OspOsLayer, CountingSemaphoreWakesWaiter) {
    SEMHANDLE s = nullptr;
    ASSERT_TRUE(OspSemCCreate(&s, 0, 3));
    std::atomic<int> got{0};
    std::thread t([&] { got = OspSemTakeByTime(s, 10000); });
    OspTaskDelay(50);
    OspSemGive(s);
    t.join();
    EXPECT_EQ(got.load(), 1);
    OspSemDelete(s);
}

static void* Sleeper(void* p) {
    OspTaskDelay(static_cast<u32>(reinterpret_cast<uintptr_t>(p)));
    return nullptr;
}

TEST(OspOsLayer, TaskPriorityBandsReadBackLowerBound) {
    const struct {
        u8 asked, reported;
    } cases[] = {{49, 0},    {50, 50},   {99, 50},   {100, 100}, {119, 100}, {120, 120},
                 {149, 120}, {150, 150}, {199, 150}, {200, 200}, {255, 200}};
    for (auto c : cases) {
        // Urgent bands need privileges: the task starts anyway.
        TASKHANDLE t = OspTaskCreate(Sleeper, "prio", c.asked, 0, 10, 0, nullptr);
        ASSERT_NE(t, nullptr) << int(c.asked);
        u8 p = 0;
        EXPECT_EQ(OspTaskGetPriority(t, &p), 1);
        EXPECT_EQ(p, c.reported) << int(c.asked);
        EXPECT_EQ(OspSemTakeByTime(t, 10000), 1);  // waiting on a task waits for its end
        EXPECT_EQ(OspTaskHandleVerify(t), 0);
        OspTaskHandleClose(t);
    }
    EXPECT_EQ(OspTaskGetPriority(nullptr, nullptr), 0);
}

namespace {

struct TNiceProbe {
    std::atomic<pid_t> tid{0};
    std::atomic<bool> stop{false};
};

void* RunNiceProbe(void* p) {
    auto* probe = static_cast<TNiceProbe*>(p);
    probe->tid = static_cast<pid_t>(syscall(SYS_gettid));
    while (!probe->stop) OspTaskDelay(5);
    return nullptr;
}

// Whether this process may make a thread more urgent again (a privilege or a nice limit).
bool MayRaisePriority() {
    bool may = false;
    std::thread([&] {
        const id_t self = static_cast<id_t>(syscall(SYS_gettid));
        may = setpriority(PRIO_PROCESS, self, 10) == 0 && setpriority(PRIO_PROCESS, self, 0) == 0;
    }).join();
    return may;
}

}  // namespace

// Another task's priority reaches its thread; a level the system refuses, or a task that has
// ended, is reported as a failure and leaves the priority read back as it was.
TEST(OspOsLayer, PriorityOfAnotherTaskReachesItsThread) {
    TNiceProbe probe;
    TASKHANDLE t = OspTaskCreate(RunNiceProbe, "nice", 120, 0, reinterpret_cast<uintptr_t>(&probe), 0, nullptr);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(WaitFor([&] { return probe.tid.load() != 0; }));
    u8 p = 0;
    EXPECT_EQ(OspTaskSetPriority(t, 200), 1);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(probe.tid.load())), 10);
    EXPECT_EQ(OspTaskGetPriority(t, &p), 1);
    EXPECT_EQ(p, 200);
    const bool may = MayRaisePriority();
    EXPECT_EQ(OspTaskSetPriority(t, 120), may ? 1 : 0);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(probe.tid.load())), may ? 0 : 10);
    EXPECT_EQ(OspTaskGetPriority(t, &p), 1);
    EXPECT_EQ(p, may ? 120 : 200);
    probe.stop = true;
    EXPECT_EQ(OspSemTakeByTime(t, 10000), 1);
    EXPECT_EQ(OspTaskSetPriority(t, 150), 0);
    OspTaskHandleClose(t);
}

// A start priority the system refuses leaves the task at the level it has, and that level is
// what is read back; a root run checks it in a child that has given up root.
TEST(OspOsLayer, ARefusedStartPriorityReadsBackWhatTheSystemApplied) {
    if (geteuid() == 0) {
        if (getenv("OSP_TEST_CHILD")) GTEST_SKIP() << "still root in the child";
        if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "root, and no setpriv to give it up";
        char exe[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
        ASSERT_GT(n, 0);
        const std::string cmd = std::string(
                                    "OSP_TEST_CHILD=1 /usr/bin/setpriv --reuid 65534 --regid 65534 "
                                    "--clear-groups ") +
                                exe +
                                " --gtest_filter=OspOsLayer.ARefusedStartPriorityReadsBackWhatTheSystemApplied 2>&1";
        FILE* f = popen(cmd.c_str(), "r");
        ASSERT_NE(f, nullptr);
        std::string out;
        char buf[512];
        while (fgets(buf, sizeof(buf), f)) out += buf;
        const int rc = pclose(f);
        if (out.find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << "the child may raise priorities";
        EXPECT_EQ(rc, 0) << out;
        EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
        return;
    }
    if (getenv("OSP_TEST_CHILD")) {
        const rlimit none{0, 0};  // no nice allowance either
        ASSERT_EQ(setrlimit(RLIMIT_NICE, &none), 0);
    }
    if (MayRaisePriority()) GTEST_SKIP() << "this process may raise priorities";
    TNiceProbe probe;
    TASKHANDLE t = OspTaskCreate(RunNiceProbe, "urgent", 40, 0, reinterpret_cast<uintptr_t>(&probe), 0, nullptr);
    ASSERT_NE(t, nullptr);  // the task starts at the level it has
    ASSERT_TRUE(WaitFor([&] { return probe.tid.load() != 0; }));
    u8 p = 0;
    EXPECT_EQ(OspTaskGetPriority(t, &p), 1);
    EXPECT_EQ(p, 120);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(probe.tid.load())), 0);
    probe.stop = true;
    EXPECT_EQ(OspSemTakeByTime(t, 10000), 1);
    OspTaskHandleClose(t);
}

namespace {
// Notes the system id of the application's task as it handles a message.
std::atomic<pid_t> g_appTid{0};
class PrioIns : public CInstance {
public:
    void InstanceEntry(CMessage*) override { g_appTid = static_cast<pid_t>(syscall(SYS_gettid)); }
};
using PrioApp = zTemplate<PrioIns, 1, CAppNoData, 20>;
}  // namespace

// The shell's application priority says what happened to the application's task.
TEST(OspOsLayer, AppPriorityReportsWhatTheSystemDid) {
    constexpr u16 kApp = 231;
    PrioApp* app = Keep(new PrioApp());
    ASSERT_EQ(app->CreateApp("prio231", kApp, 120, 20), 0);
    ASSERT_EQ(OspPost(MAKEIID(kApp, 1), 20001, nullptr, 0), OSP_OK);
    ASSERT_TRUE(WaitFor([] { return g_appTid.load() != 0; }));
    u8 p = 0;
    EXPECT_EQ(OspSetAppPriority(kApp, 200), 1);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(g_appTid.load())), 10);
    EXPECT_EQ(OspGetAppPriority(kApp, &p), 1);
    EXPECT_EQ(p, 200);
    const bool may = MayRaisePriority();
    EXPECT_EQ(OspSetAppPriority(kApp, 120), may ? 1 : 0);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(g_appTid.load())), may ? 0 : 10);
    EXPECT_EQ(OspGetAppPriority(kApp, &p), 1);
    EXPECT_EQ(p, may ? 120 : 200);
    EXPECT_EQ(OspSetAppPriority(kApp + 1, 120), 0);  // no such application
    app->QuitApp();
}

static void* Thrower(void* p) {
    if (p) throw std::bad_alloc();
    OspTaskExit();  // unwinds through the task's guard and still ends the task
    return nullptr;
}

// A task body that throws ends its task, not the process; OspTaskExit still works.
TEST(OspOsLayer, AnExceptionEndsOnlyItsTask) {
    for (uintptr_t throws : {1, 0}) {
        TASKHANDLE t = OspTaskCreate(Thrower, "thrower", 120, 0, throws, 0, nullptr);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(OspSemTakeByTime(t, 10000), 1) << throws;
        OspTaskHandleClose(t);
    }
}

TEST(OspOsLayer, AffinityRefusesCpuAbove31) { EXPECT_EQ(OspTaskSetAffinity(nullptr, 32, 1), 0); }

TEST(OspOsLayer, MailboxCountsRecordsAndWakesReaderOnClose) {
    MAILBOXID r = 0, w = 0;
    ASSERT_TRUE(OspCreateMailbox("t", 10, 8, &r, &w));
    u8 rec[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 3; i++) ASSERT_TRUE(OspSndMsg(w, rec, 8, 0));
    EXPECT_EQ(OspMBAvailMsgs(r, 8), 0u);  // 24 bytes / 32: whole records of size + 24
    ASSERT_TRUE(OspSndMsg(w, rec, 8, 0));
    u8 big[96] = {};
    for (int i = 0; i < 8; i++) ASSERT_TRUE(OspSndMsg(w, rec, 8, 0));
    EXPECT_EQ(OspMBAvailMsgs(r, 8), 3u);  // 96 bytes waiting
    u32 got = 0;
    ASSERT_TRUE(OspRcvMsg(r, 0, big, 96, &got));
    EXPECT_EQ(got, 96u);
    // A reader blocked on an empty mailbox wakes with a failure when it is closed.
    std::atomic<int> res{-1};
    std::thread t([&] {
        u8 b[8];
        res = OspRcvMsg(r, 0, b, 8, nullptr);
    });
    OspTaskDelay(50);
    EXPECT_TRUE(OspCloseMailbox(0, w) == 0);  // the writing end only
    t.join();
    EXPECT_EQ(res.load(), 0);
    EXPECT_TRUE(OspCloseMailbox(r, 0));
}

// The handles of a closed mailbox reach no mailbox made after it, and a full mailbox
// takes a record only within the writer's time-out.
TEST(OspOsLayer, MailboxHandlesEndWithItAndAFullOneWaitsForRoom) {
    MAILBOXID r = 0, w = 0;
    ASSERT_TRUE(OspCreateMailbox("old", 1, 8, &r, &w));
    ASSERT_TRUE(OspCloseMailbox(r, w));
    MAILBOXID r2 = 0, w2 = 0;
    ASSERT_TRUE(OspCreateMailbox("new", 1, 8, &r2, &w2));
    u8 rec[8] = {7};
    EXPECT_FALSE(OspSndMsg(w, rec, 8, 0));
    EXPECT_FALSE(OspCloseMailbox(r, w));
    EXPECT_EQ(OspMBAvailMsgs(r, 8), 0u);
    EXPECT_FALSE(OspSndMsg(r2, rec, 8, 0));  // the reading end does not write
    // Fill it: the room is whole pages, as a system pipe's.
    int n = 0;
    while (OspSndMsg(w2, rec, 8, 0)) n++;
    EXPECT_EQ(n, 4096 / 8);
    u32 t0 = OspTickGet();
    EXPECT_FALSE(OspSndMsg(w2, rec, 8, 50));
    EXPECT_GE(OspTickGet() - t0, 45u);
    std::thread reader([&] {
        OspTaskDelay(30);
        u8 b[8];
        OspRcvMsg(r2, 0, b, 8, nullptr);
    });
    EXPECT_TRUE(OspSndMsg(w2, rec, 8, 10000));  // room made by the reader
    reader.join();
    EXPECT_TRUE(OspCloseMailbox(r2, w2));
    EXPECT_FALSE(OspSndMsg(w2, rec, 8, 0));
}

// A reader that lingers on an empty mailbox (the log task) reads every record in order; a
// writer that fills the mailbox wakes it rather than waiting out its while, and closing the
// writing end ends its read. The while here is longer than the writer's time-out.
TEST(OspOsLayer, LingeringReaderGetsEveryRecordAndAFullMailboxWakesIt) {
    MAILBOXID r = 0, w = 0;
    ASSERT_TRUE(OspCreateMailbox("linger", 1, 8, &r, &w));  // one page of room
    constexpr u32 kRecords = 3 * 4096 / 8;
    std::vector<u64> got;
    bool endedByClose = false;
    std::thread reader([&] {
        u64 v = 0;
        u32 n = 0;
        while (osp::MailboxRcvLingering(r, 60000, &v, sizeof v, &n)) {
            if (n != sizeof v) break;
            got.push_back(v);
        }
        endedByClose = got.size() == kRecords;
    });
    u64 written = 0;
    while (written < kRecords && OspSndMsg(w, &written, sizeof written, 30000)) written++;
    EXPECT_TRUE(OspCloseMailbox(0, w) == 0);  // the writing end only
    reader.join();
    EXPECT_EQ(written, kRecords);
    EXPECT_TRUE(endedByClose);
    ASSERT_EQ(got.size(), kRecords);
    for (u64 i = 0; i < kRecords; i++) ASSERT_EQ(got[i], i);
    EXPECT_TRUE(OspCloseMailbox(r, 0));
}

TEST(OspOsLayer, TickAndTime) {
    EXPECT_EQ(OspClkRateGet(), 1000u);
    u64 a = OspTickGet64();
    OspTaskDelay(20);
    u64 b = OspTickGet64();
    EXPECT_GE(b - a, 15u);
    TOspTimeInfo t{};
    EXPECT_TRUE(OspGetTimeInfo(&t));
    EXPECT_GE(t.wYear, 2024);
    EXPECT_GE(t.wMonth, 1);
    EXPECT_EQ(OspGetTimeInfo(nullptr), 0);
}

TEST(OspOsLayer, SystemInformation) {
    TOspMemInfo m{};
    EXPECT_TRUE(OspGetMemInfo(&m));
    EXPECT_GT(m.dwTotalMem, 0u);
    TOspDiskInfo d{};
    EXPECT_TRUE(OspGetDiskInfo("/", &d));
    EXPECT_EQ(OspGetDiskInfo("", &d), 0);
    EXPECT_EQ(OspGetDiskInfo(std::string(256, 'a').c_str(), &d), 0);
    EXPECT_TRUE(OspIsLocalHost(htonl(INADDR_LOOPBACK)));
    EXPECT_EQ(OspSerialOpen(0), INVALID_SERIALHANDLE);
}
