// One-shot timers of the OS layer: order, re-arming from a callback, stop and delete,
// handle checks and the pool's limits.
#include "platform/osapi/osapi_task.h"
#include "platform/osapi/osapi_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::mutex g_mtx;
std::vector<uint32_t> g_vecFired;
std::atomic<int> g_nRearm{0};

void Record(TIMERHANDLE, uint32_t dwUser) {
    std::lock_guard<std::mutex> lk(g_mtx);
    g_vecFired.push_back(dwUser);
}

// Sets its own timer again until it has run three times.
void Rearm(TIMERHANDLE h, uint32_t) {
    if (++g_nRearm < 3) OsApi_TimerSet(h, 5, Rearm, 0);
}

size_t Fired() {
    std::lock_guard<std::mutex> lk(g_mtx);
    return g_vecFired.size();
}

template <class F>
bool WaitFor(F&& fn) {
    for (int i = 0; i < 3000 && !fn(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return fn();
}

TEST(OsApiTimer, FireOnceInOrderAndRearm) {
    TIMERHANDLE h = nullptr;
    EXPECT_EQ(OsApi_TimerNew(&h), OSAPI_TIMER_NOT_STARTED);
    ASSERT_EQ(OsApi_TimerInit(8), 0);
    EXPECT_EQ(OsApi_TimerInit(8), 0);  // started already
    TIMERHANDLE a = nullptr, b = nullptr, c = nullptr, d = nullptr;
    ASSERT_EQ(OsApi_TimerNew(&a), 0);
    ASSERT_EQ(OsApi_TimerNew(&b), 0);
    ASSERT_EQ(OsApi_TimerNew(&c), 0);
    ASSERT_EQ(OsApi_TimerNew(&d), 0);
    g_vecFired.clear();
    // Timers of the same interval fire in the order they were set; interval 0 fires on
    // the thread's next pass, ahead of them.
    ASSERT_EQ(OsApi_TimerSet(a, 200, Record, 1), 0);
    ASSERT_EQ(OsApi_TimerSet(b, 200, Record, 2), 0);
    ASSERT_EQ(OsApi_TimerSet(c, 0, Record, 3), 0);
    ASSERT_EQ(OsApi_TimerSet(d, 100, Record, 4), 0);
    ASSERT_EQ(OsApi_TimerDelete(d), 0);  // a running timer is stopped first and never fires
    // The deleted timer was due before the two 200 ms ones: had it fired, it would be listed.
    ASSERT_TRUE(WaitFor([] { return Fired() >= 3; }));
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        EXPECT_EQ(g_vecFired, (std::vector<uint32_t>{3, 1, 2}));
    }
    uint32_t dwMs = 0, dwUser = 0;
    TOsApiTimerFunc pf = nullptr;
    ASSERT_EQ(OsApi_TimerInfo(a, &dwMs, &pf, &dwUser), 0);
    EXPECT_EQ(dwMs, 200u);
    EXPECT_EQ(pf, &Record);
    EXPECT_EQ(dwUser, 1u);
    // A fired timer is allocated again: stopping it changes nothing; a callback re-arms.
    EXPECT_EQ(OsApi_TimerStop(a), 0);
    g_nRearm = 0;
    ASSERT_EQ(OsApi_TimerSet(a, 5, Rearm, 0), 0);
    ASSERT_TRUE(WaitFor([] { return g_nRearm.load() >= 3; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(g_nRearm.load(), 3);
    EXPECT_GT(OsApi_TimerRunCount(), 0u);
    EXPECT_EQ(OsApi_TimerEnd(), 0);
}

TEST(OsApiTimer, HandlesAndPoolLimits) {
    ASSERT_EQ(OsApi_TimerInit(2), 0);
    TIMERHANDLE a = nullptr, b = nullptr, c = nullptr;
    ASSERT_EQ(OsApi_TimerNew(&a), 0);
    ASSERT_EQ(OsApi_TimerNew(&b), 0);
    EXPECT_EQ(OsApi_TimerNew(&c), OSAPI_TIMER_NONE_FREE);
    EXPECT_EQ(OsApi_TimerNew(nullptr), OSAPI_TIMER_NULL);
    EXPECT_EQ(OsApi_TimerSet(nullptr, 1, Record, 0), OSAPI_TIMER_NULL);
    TOsApiTimer* pOutside = reinterpret_cast<TOsApiTimer*>(&c);
    EXPECT_EQ(OsApi_TimerSet(pOutside, 1, Record, 0), OSAPI_TIMER_INVALID);
    EXPECT_EQ(OsApi_TimerDelete(b), 0);
    EXPECT_EQ(OsApi_TimerDelete(b), OSAPI_TIMER_DELETE_FREE);
    EXPECT_EQ(OsApi_TimerSet(b, 1, Record, 0), OSAPI_TIMER_FREE);
    EXPECT_EQ(OsApi_TimerStop(b), OSAPI_TIMER_FREE);
    ASSERT_EQ(OsApi_TimerNew(&c), 0);  // the freed record is taken again
    EXPECT_EQ(c, b);
    ASSERT_EQ(OsApi_TimerSet(a, 60000, Record, 9), 0);
    testing::internal::CaptureStdout();
    OsApi_PrintTimerStatus();
    const std::string s = testing::internal::GetCapturedStdout();
    EXPECT_NE(s.find("60000"), std::string::npos) << s;
    EXPECT_NE(s.find("The total timers in running is 1"), std::string::npos) << s;
    EXPECT_EQ(OsApi_TimerEnd(), 0);
    EXPECT_EQ(OsApi_TimerSet(a, 1, Record, 0), OSAPI_TIMER_NOT_STARTED);
}

}  // namespace
