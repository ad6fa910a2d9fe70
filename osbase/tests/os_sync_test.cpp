/*
 * Checks the semaphores, events and critical sections of the library, mostly through their opaque
 * void* handles. A wait with time 0 serves as a probe: it takes a count if one is there and
 * otherwise times out at once, which lets the tests read the state without blocking. Threads that
 * use a handle are joined before it is closed.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "osbase/osbase.h"
#include "osbase/sem_box.h"

namespace {

using Clock = std::chrono::steady_clock;

// A new semaphore starts at 0. The count then goes 0, 1, 0, 2, 0, and a probe at each 0 must time
// out.
TEST(OSSem, CountsSetsAndTimesOut) {
    void* sem = OSCreateSem();
    ASSERT_NE(sem, nullptr);
    EXPECT_EQ(OSWaitSem(sem, 0), OS_WAIT_TIMEOUT);
    EXPECT_EQ(OSSetSem(sem), 1);
    EXPECT_EQ(OSWaitSem(sem, 0), OS_WAIT_OK);
    EXPECT_EQ(OSWaitSem(sem, 0), OS_WAIT_TIMEOUT);
    EXPECT_EQ(OSSetSem(sem), 1);
    EXPECT_EQ(OSSetSem(sem), 1);
    EXPECT_EQ(OSWaitSem(sem, 0), OS_WAIT_OK);
    EXPECT_EQ(OSWaitSem(sem, OS_WAIT_FOREVER), OS_WAIT_OK);  // a count is there: no wait
    EXPECT_EQ(OSWaitSem(sem, 0), OS_WAIT_TIMEOUT);
    OSCloseSem(sem);
}

TEST(OSSem, NullHandles) {
    EXPECT_EQ(OSWaitSem(nullptr, 0), OS_WAIT_FAILED);
    EXPECT_EQ(OSWaitSem(nullptr, OS_WAIT_FOREVER), OS_WAIT_FAILED);
    EXPECT_EQ(OSSetSem(nullptr), 0);
    OSCloseSem(nullptr);
}

TEST(OSSem, TimedWaitWaitsAtLeastItsTime) {
    void* sem = OSCreateSem();
    auto start = Clock::now();
    EXPECT_EQ(OSWaitSem(sem, 50), OS_WAIT_TIMEOUT);
    // Allows 5 ms less than asked for, as the wait and the steady clock need not measure exactly
    // alike.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(45));
    OSCloseSem(sem);
}

TEST(OSSem, SetFromAnotherThreadWakesAWaiter) {
    void* sem = OSCreateSem();
    std::thread setter([sem] {
        // The pause makes it likely that the main thread is already waiting. If the set comes
        // first, its count is kept and the wait still succeeds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        OSSetSem(sem);
    });
    EXPECT_EQ(OSWaitSem(sem, OS_WAIT_FOREVER), OS_WAIT_OK);
    setter.join();
    std::thread late([sem] { OSSetSem(sem); });
    EXPECT_EQ(OSWaitSem(sem, 60000), OS_WAIT_OK);  // a long limit is not waited out
    late.join();
    OSCloseSem(sem);
}

TEST(OSSem, EachSetReleasesExactlyOneOfSeveralWaiters) {
    void* sem = OSCreateSem();
    std::atomic<int> woken{0};
    std::thread waiters[4];
    for (auto& w : waiters)
        w = std::thread([sem, &woken] {
            if (OSWaitSem(sem, OS_WAIT_FOREVER) == OS_WAIT_OK) ++woken;
        });
    for (int i = 0; i < 4; ++i) EXPECT_EQ(OSSetSem(sem), 1);
    // The waiters have no time limit, so a lost wake-up shows as a hang here and not as a failed
    // check.
    for (auto& w : waiters) w.join();
    EXPECT_EQ(woken.load(), 4);
    EXPECT_EQ(OSWaitSem(sem, 0), OS_WAIT_TIMEOUT);  // nothing left over
    OSCloseSem(sem);
}

TEST(OSSem, SetFailsAtTheMaximumCount) {
    // Reaching the real maximum would take over a billion sets. With 2, the third Post is refused
    // and one Wait makes room for exactly one more.
    osbase::CSemBox sem(2);  // the same class as OSCreateSem's, with a small maximum
    EXPECT_TRUE(sem.Post());
    EXPECT_TRUE(sem.Post());
    EXPECT_FALSE(sem.Post());
    EXPECT_EQ(sem.Wait(0), OS_WAIT_OK);
    EXPECT_TRUE(sem.Post());
    EXPECT_EQ(OS_SEM_MAX_COUNT, 0x40000000);
}

// Two sets need two waits, so an event does not collapse repeated sets into one signal, and the
// semaphore calls work on its handle.
TEST(OSEvent, IsTheSameCountingSemaphore) {
    void* event = OSCreateEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(OSSetEvent(event), 1);
    EXPECT_EQ(OSSetSem(event), 1);  // sets accumulate
    EXPECT_EQ(OSWaitSem(event, 0), OS_WAIT_OK);
    EXPECT_EQ(OSWaitEvent(event, 0), OS_WAIT_OK);
    EXPECT_EQ(OSWaitEvent(event, 0), OS_WAIT_TIMEOUT);
    EXPECT_EQ(OSWaitEvent(nullptr, 0), OS_WAIT_FAILED);
    EXPECT_EQ(OSSetEvent(nullptr), 0);
    OSCloseEvent(event);
    OSCloseEvent(nullptr);
}

TEST(OSCritiSec, IsReentrantAndExcludesOtherThreads) {
    void* cs = OSCreateCritiSec();
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(OSLockCritiSec(cs), 1);
    EXPECT_EQ(OSLockCritiSec(cs), 1);  // the owner enters again
    std::atomic<bool> entered{false};
    std::thread other([cs, &entered] {
        OSLockCritiSec(cs);
        entered = true;
        OSUnlockCritiSec(cs);
    });
    EXPECT_EQ(OSUnlockCritiSec(cs), 1);
    // The pause gives the other thread time to enter wrongly. A slow start of that thread cannot
    // fail the test, since the lock is still held once.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(entered.load());  // still held once
    EXPECT_EQ(OSUnlockCritiSec(cs), 1);
    other.join();
    EXPECT_TRUE(entered.load());
    OSCloseCritiSec(cs);
}

// A null handle returns 1, the same as a successful lock, unlike the semaphore calls, which report
// failure.
TEST(OSCritiSec, NullHandlesAreIgnored) {
    EXPECT_EQ(OSLockCritiSec(nullptr), 1);
    EXPECT_EQ(OSUnlockCritiSec(nullptr), 1);
    OSCloseCritiSec(nullptr);
}

TEST(OSCritiSec, GuardsACounterAcrossThreads) {
    void* cs = OSCreateCritiSec();
    // A plain long on purpose of the check: only the critical section keeps the increments from
    // racing, and a lost one leaves less than 4 * 5000 = 20000.
    long counter = 0;
    std::thread threads[4];
    for (auto& t : threads) {
        t = std::thread([cs, &counter] {
            for (int i = 0; i < 5000; ++i) {
                OSLockCritiSec(cs);
                ++counter;
                OSUnlockCritiSec(cs);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 20000);
    OSCloseCritiSec(cs);
}

}  // namespace
