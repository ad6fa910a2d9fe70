// Threads, the thread table and semaphores of the OS layer.
#include "platform/osapi/osapi_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace {

// Checks tasks, the thread table and semaphores through their public calls, judging them by return
// values and by side effects on local variables. Task bodies report through an atomic counter
// whose address or reference they are given, so a test waits for the task before it reads the
// count or lets the variable go. The semaphore test also pairs a waiting thread with a giving one,
// and the table test reads the records back from captured standard output.
void* Entry(void* pv) {
    ++*static_cast<std::atomic<int>*>(pv);
    return nullptr;
}

TEST(OsApiTask, TasksRunAndAreWaitedFor) {
    std::atomic<int> n{0};
    uint32_t dwId = 0;
    TASKHANDLE h = OsApi_TaskCreate(Entry, "t", 150, 0x20000, &n, 0, &dwId);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(dwId, 0u);
    EXPECT_EQ(OsApi_TaskResume(h), 1);
    EXPECT_EQ(OsApi_TaskWaitEnd(h), 1);
    EXPECT_EQ(n.load(), 1);
    EXPECT_EQ(OsApi_TaskWaitEnd(nullptr), 0);
    // A missing entry function gives a null handle even though the name is valid.
    EXPECT_EQ(OsApi_TaskCreate(nullptr, "t", 0, 0, nullptr, 0, nullptr), nullptr);
    {
        // The inner block ends the object's life before the count is read: one run of Entry plus
        // one of the lambda makes 2.
        COsApiTask t;
        ASSERT_TRUE(t.Start("t", 50, 0, [&n] { ++n; }));
        EXPECT_FALSE(t.Start("t", 50, 0, [] {}));  // one function per task
    }
    EXPECT_EQ(n.load(), 2);  // the object waited for its task
}

TEST(OsApiTask, ThreadTableKeepsOneRecordPerId) {
    // Both records carry id 4242, so adding the second replaces the first and a single delete
    // empties the id.
    TOsApiThreadInfo a{}, b{};
    snprintf(a.szName, sizeof(a.szName), "first");
    snprintf(b.szName, sizeof(b.szName), "second");
    a.dwId = b.dwId = 4242;
    EXPECT_EQ(OsApi_AddThreadInfo(&a), 1);
    EXPECT_EQ(OsApi_AddThreadInfo(&b), 1);
    EXPECT_EQ(OsApi_AddThreadInfo(nullptr), 0);
    testing::internal::CaptureStdout();
    OsApi_PrintThreadInfo();
    const std::string s = testing::internal::GetCapturedStdout();
    EXPECT_NE(s.find("  4242            second\n"), std::string::npos) << s;
    EXPECT_EQ(s.find("first"), std::string::npos) << s;
    ASSERT_TRUE(OsApi_Init(0, 0));
    EXPECT_EQ(OsApi_DelThreadInfo(4242), 1);
    EXPECT_EQ(OsApi_DelThreadInfo(4242), 0);
    OsApi_Quit();
}

TEST(OsApiTask, SemaphoresCountAndTimeOut) {
    SEMHANDLE hB = nullptr, hC = nullptr;
    ASSERT_EQ(OsApi_SemBCreate(&hB), 1);
    // The count goes 1 to 0 here, the timed take then fails after its 10 ms, and one give brings
    // it back to 1.
    EXPECT_EQ(OsApi_SemTake(hB), 1);  // binary: available once
    EXPECT_EQ(OsApi_SemTakeByTime(hB, 10), 0);
    EXPECT_EQ(OsApi_SemGive(hB), 1);
    EXPECT_EQ(OsApi_SemGive(hB), 0);  // not above its maximum of 1
    ASSERT_EQ(OsApi_SemCCreate(&hC, 0, 2), 1);
    EXPECT_EQ(OsApi_SemTakeByTime(hC, 1), 0);
    std::atomic<int> n{0};
    COsApiTask t;
    // The lambda uses n and hC by reference, so Join has to come before hC is deleted.
    ASSERT_TRUE(t.Start("giver", 120, 0, [&] {
        ++n;
        OsApi_SemGive(hC);
    }));
    EXPECT_EQ(OsApi_SemTake(hC), 1);  // released by the other task
    t.Join();
    EXPECT_EQ(n.load(), 1);
    EXPECT_EQ(OsApi_SemCCreate(&hC, 3, 2), 0);
    EXPECT_EQ(OsApi_SemTake(nullptr), 0);
    EXPECT_EQ(OsApi_SemGive(nullptr), 0);
    EXPECT_EQ(OsApi_SemTakeByTime(nullptr, 1), 0);
    OsApi_SemDelete(hB);
    OsApi_SemDelete(hC);
    EXPECT_EQ(OsApi_ClkRateGet(), 1000u);
    const uint32_t t0 = OsApi_TickGet();
    // Unsigned subtraction gives the right distance even if the tick counter wraps between the two
    // reads.
    EXPECT_LT(OsApi_TickGet() - t0, 1000u);
}

}  // namespace

// A thread's own handle is not its creator's: waiting on it does not join the thread.
TEST(OsApiTask, SelfHandleAndTheCallsThatDoNothing) {
    TASKHANDLE hSelf = nullptr;
    TASKHANDLE h = OsApi_TaskCreate(
        [](void* pv) -> void* {
            *static_cast<TASKHANDLE*>(pv) = OsApi_TaskSelfHandle();
            return nullptr;
        },
        "self", 100, 0, &hSelf, 0, nullptr);
    ASSERT_NE(h, nullptr);
    // The task writes hSelf, so it may be read only after this wait.
    ASSERT_EQ(OsApi_TaskWaitEnd(h), 1);
    ASSERT_NE(hSelf, nullptr);
    EXPECT_EQ(OsApi_TaskWaitEnd(hSelf), 0);
    OsApi_TaskSafe();
    OsApi_TaskUnsafe();
    EXPECT_EQ(OsApi_SemEffectiveGive(), 1);
    EXPECT_EQ(OsApi_SemEffectiveTake(), 1);
}
