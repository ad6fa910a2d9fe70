// The process-wide frame timer: argument checks, the registration table and which tick
// each registered thread is woken on, driven by the test clock.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "media/codec/thread_mailbox.h"
#include "media/codec/video_timer.h"

namespace {

// A thread with a mailbox that counts decode ticks. Count() posts a marker behind the
// ticks already posted and returns the number seen before it.
class TickCounter {
public:
    TickCounter() {
        m_thread = std::thread([this] {
            CThreadMailbox box;
            {
                std::lock_guard<std::mutex> g(m_lock);
                m_id = box.ThreadId();
            }
            m_cv.notify_all();
            uint32_t msg = 0;
            while (box.Get(&msg)) {
                std::lock_guard<std::mutex> g(m_lock);
                if (msg == WM_VXV_DECODE_TICK) ++m_ticks;
                if (msg == kMarker) {
                    m_seen = m_ticks;
                    ++m_markers;
                    m_cv.notify_all();
                }
            }
        });
        std::unique_lock<std::mutex> g(m_lock);
        m_cv.wait(g, [&] { return m_id != 0; });
    }
    ~TickCounter() {
        CThreadMailbox::Post(m_id, CThreadMailbox::kQuit);
        m_thread.join();
    }
    uint32_t Id() const { return m_id; }
    int Count() {
        std::unique_lock<std::mutex> g(m_lock);
        const int want = m_markers + 1;
        if (!CThreadMailbox::Post(m_id, kMarker)) return -1;
        m_cv.wait(g, [&] { return m_markers >= want; });
        return m_seen;
    }

private:
    static constexpr uint32_t kMarker = 0x7777;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_cv;
    uint32_t m_id = 0;
    int m_ticks = 0;
    int m_seen = 0;
    int m_markers = 0;
};

class VideoTimerTest : public ::testing::Test {
protected:
    void SetUp() override { corvane::win32::UseTestClock(5000); }
    void TearDown() override {
        CvxvVideoTimer::Instance().Stop();
        corvane::win32::UseRealClock();
    }
    // One tick of the 2 ms base period per step.
    void Run(int ms) {
        for (int t = 0; t < ms; t += 2) corvane::win32::AdvanceTestClock(2);
    }
};

TEST_F(VideoTimerTest, StartChecksPeriodAndResolution) {
    CvxvVideoTimer& timer = CvxvVideoTimer::Instance();
    struct Case {
        int period, resolution, result;
    } cases[] = {{3, 2, 0}, {2, 0, 0}, {2, -1, 0}, {1, 2, 0}, {2, 1, 1}, {2, 1, 1}, {4, 2, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(timer.Start(c.period, c.resolution), c.result) << c.period << "/" << c.resolution;
}

TEST_F(VideoTimerTest, RegistrationTable) {
    CvxvVideoTimer& timer = CvxvVideoTimer::Instance();
    ASSERT_EQ(timer.Start(2, 1), 1);
    EXPECT_EQ(timer.Register(500, 1.5), 0) << "below the base period";
    for (uint32_t id = 1000; id < 1000 + CvxvVideoTimer::kMaxEntries; ++id) ASSERT_EQ(timer.Register(id, 40), 1) << id;
    EXPECT_EQ(timer.Register(2000, 40), 0) << "the 73rd thread";
    EXPECT_EQ(timer.Register(1000, 80), 1) << "a registered thread takes a new interval";
    EXPECT_EQ(timer.Unregister(2000), 0);
    EXPECT_EQ(timer.Unregister(1005), 1);
    EXPECT_EQ(timer.Unregister(1005), 0);
    EXPECT_EQ(timer.Register(2000, 40), 1) << "room again";
    // A later start with the same values keeps the table; other values empty it.
    ASSERT_EQ(timer.Start(2, 1), 1);
    EXPECT_EQ(timer.Unregister(2000), 1);
    ASSERT_EQ(timer.Start(4, 2), 1);
    EXPECT_EQ(timer.Unregister(1000), 0);
}

TEST_F(VideoTimerTest, EachThreadIsWokenOnItsOwnInterval) {
    CvxvVideoTimer& timer = CvxvVideoTimer::Instance();
    ASSERT_EQ(timer.Start(2, 1), 1);
    TickCounter fast, slow, odd;
    ASSERT_EQ(timer.Register(fast.Id(), 40), 1);
    ASSERT_EQ(timer.Register(slow.Id(), 750), 1);
    ASSERT_EQ(timer.Register(odd.Id(), 187.5), 1);
    struct Step {
        int elapsed;  // ms of timer time after the step
        int fast, slow, odd;
    } steps[] = {
        {38, 0, 0, 0},  {40, 1, 0, 0},   {120, 3, 0, 0},  {186, 4, 0, 0},  {188, 4, 0, 1},   {374, 9, 0, 1},
        {376, 9, 0, 2}, {564, 14, 0, 3}, {748, 18, 0, 3}, {750, 18, 1, 4}, {1500, 37, 2, 8},
    };
    int elapsed = 0;
    for (const auto& s : steps) {
        Run(s.elapsed - elapsed);
        elapsed = s.elapsed;
        EXPECT_EQ(fast.Count(), s.fast) << "at " << elapsed;
        EXPECT_EQ(slow.Count(), s.slow) << "at " << elapsed;
        EXPECT_EQ(odd.Count(), s.odd) << "at " << elapsed;
    }
    // Registering again counts from the time already elapsed.
    ASSERT_EQ(timer.Register(fast.Id(), 100), 1);
    Run(98);  // 1598: 15 x 100 = 1500 already passed at registration
    EXPECT_EQ(fast.Count(), 37);
    Run(2);
    EXPECT_EQ(fast.Count(), 38);
    timer.Stop();
}

// The timer's thread woken late (a busy machine) runs one tick for all the periods it missed:
// the elapsed time follows the clock, so each thread still gets one message per interval of
// real time and falls no further behind.
TEST_F(VideoTimerTest, ALateTickCatchesUpWithTheClock) {
    CvxvVideoTimer& timer = CvxvVideoTimer::Instance();
    ASSERT_EQ(timer.Start(2, 1), 1);
    TickCounter fast, slow;
    ASSERT_EQ(timer.Register(fast.Id(), 40), 1);
    ASSERT_EQ(timer.Register(slow.Id(), 750), 1);
    corvane::win32::AdvanceTestClock(1000);  // one late tick
    EXPECT_EQ(fast.Count(), 1) << "at most one message per tick";
    EXPECT_EQ(slow.Count(), 1);
    Run(40);  // 1040: the fast thread's 26th interval
    EXPECT_EQ(fast.Count(), 2);
    Run(460);  // 1500
    EXPECT_EQ(fast.Count(), 13);
    EXPECT_EQ(slow.Count(), 2);
    timer.Stop();
}

}  // namespace
