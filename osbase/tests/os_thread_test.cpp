/*
 * Starts threads through OSCreateThread and checks that OSCloseThread waits for their end, and
 * also covers sleeping and the atomic add. The entry functions get a pointer to an object on the
 * test's stack or a semaphore handle, so a test closes its threads before that object goes away or
 * the semaphore is closed. Semaphores also tell the test that a thread has really started.
 */
#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "osbase/osbase.h"
#include "osbase/tests/test_support.h"

namespace {

struct Work {
    std::atomic<bool> done{false};
    void* started = nullptr;  // semaphore set when the thread runs
    int value = 0;
};

// Signals first and works afterwards, so the test calls OSCloseThread while the thread is still in
// its pause. A close that did not wait would find done still false.
u32 SlowEntry(void* pv) {
    auto* work = static_cast<Work*>(pv);
    OSSetSem(work->started);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    work->value = 42;
    work->done = true;
    return 7;
}

TEST(OSThread, RunsWithItsArgumentAndCloseWaitsForTheEnd) {
    Work work;
    work.started = OSCreateSem();
    void* thread = OSCreateThread(SlowEntry, &work);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(OSWaitSem(work.started, OS_WAIT_FOREVER), OS_WAIT_OK);
    OSCloseThread(thread);
    EXPECT_TRUE(work.done.load());
    EXPECT_EQ(work.value, 42);
    OSCloseSem(work.started);
}

u32 QuickEntry(void* pv) {
    OSSetSem(pv);
    return 0;
}

TEST(OSThread, CloseAfterTheThreadEndedReturns) {
    void* sem = OSCreateSem();
    void* thread = OSCreateThread(QuickEntry, sem);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(OSWaitSem(sem, OS_WAIT_FOREVER), OS_WAIT_OK);
    // Gives the thread time to end, so the close meets a finished thread instead of a running one.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    OSCloseThread(thread);
    OSCloseSem(sem);
}

TEST(OSThread, ManyThreadsRunAtOnce) {
    void* sem = OSCreateSem();
    std::vector<void*> threads;
    for (int i = 0; i < 32; ++i) threads.push_back(OSCreateThread(QuickEntry, sem));
    // One wait per thread: all 32 return only if each thread ran and set the semaphore.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(OSWaitSem(sem, OS_WAIT_FOREVER), OS_WAIT_OK);
    for (void* thread : threads) OSCloseThread(thread);
    OSCloseSem(sem);
}

// Chooses by the number passed in: 0 and 1 throw standard exceptions, which carry a text, and
// other values throw an int, which has none.
u32 ThrowingEntry(void* pv) {
    if (*static_cast<int*>(pv) == 0) throw std::bad_alloc();
    if (*static_cast<int*>(pv) == 1) throw std::runtime_error("bad index");
    throw 5;
}

// An exception out of a thread body ends that thread, is logged, and the process goes on.
TEST(OSThread, AnExceptionEndsOnlyItsThread) {
    osbase_test::PrintCapture capture;
    for (int kind : {0, 1, 2}) {
        void* thread = OSCreateThread(ThrowingEntry, &kind);
        ASSERT_NE(thread, nullptr);
        // Must come before the next round, because the thread reads the loop variable through its
        // pointer. It also ensures that the thread has ended before the captured text is read.
        OSCloseThread(thread);
    }
    const std::string text = capture.Text();
    EXPECT_NE(text.find("ended by an exception: std::bad_alloc"), std::string::npos) << text;
    EXPECT_NE(text.find("ended by an exception: bad index"), std::string::npos) << text;
    // The line feed directly after the word tells the int's message from the other two, which go
    // on with a colon.
    EXPECT_NE(text.find("ended by an exception\n"), std::string::npos) << text;
}

TEST(OSThread, NullArgumentsAndHandles) {
    EXPECT_EQ(OSCreateThread(nullptr, nullptr), nullptr);
    OSCloseThread(nullptr);
}

TEST(OSSleep, SleepsAtLeastItsTime) {
    auto start = std::chrono::steady_clock::now();
    OSSleep(20);
    // Leaves 2 ms of tolerance for clock differences.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(18));
    OSSleep(0);
    OSSleep(-5);  // a negative time does not sleep
}

TEST(OSAtomicAddl32, ReturnsThePreviousValue) {
    s32 value = 5;
    EXPECT_EQ(OSAtomicAddl32(&value, -2), 5);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(OSAtomicAddl32(&value, 0), 3);
    // The largest s32: adding 1 must give the smallest one, and the result is still the old value.
    s32 top = 0x7FFFFFFF;
    EXPECT_EQ(OSAtomicAddl32(&top, 1), 0x7FFFFFFF);  // wraps as a 32-bit register does
    EXPECT_EQ(top, static_cast<s32>(0x80000000u));
}

TEST(OSAtomicAddl32, IsAtomicAcrossThreads) {
    // A plain s32, so only the call makes the additions atomic: 8 * 10000 = 80000 if none is lost.
    s32 value = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&value] {
            for (int i = 0; i < 10000; ++i) OSAtomicAddl32(&value, 1);
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(value, 80000);
}

}  // namespace
