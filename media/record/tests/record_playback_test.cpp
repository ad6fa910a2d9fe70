// Timed delivery: the timer managers, and readers handing their frames to the callback at
// the pace of their time stamps.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>

#include "media/record/asf_file_reader.h"
#include "media/record/asf_file_writer.h"
#include "media/record/mp4_file_reader.h"
#include "media/record/mp4_file_writer.h"
#include "media/record/file_facade.h"
#include "media/record/record_debug.h"
#include "media/record/record_timer.h"
#include "media/record/tests/record_test_util.h"
#include "media/record/tests/screen_capture.h"

using namespace rectest;

namespace {

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override { File_VxmFileStartUp(); }
    void TearDown() override { File_VxmFileCleanUp(); }
};

// What the timers' callbacks recorded, in firing order: written on the timer thread, read by
// the test.
std::mutex g_orderLock;
std::vector<int> g_order;
void Record(uintptr_t context, u32) {
    std::lock_guard<std::mutex> g(g_orderLock);
    g_order.push_back(static_cast<int>(context));
}
std::vector<int> Order() {
    std::lock_guard<std::mutex> g(g_orderLock);
    return g_order;
}
void ClearOrder() {
    std::lock_guard<std::mutex> g(g_orderLock);
    g_order.clear();
}

TEST_F(PlaybackTest, TimersFireInOrderAndAreBounded) {
    // A second start-up starts nothing new; its clean-up stops nothing.
    File_VxmFileStartUp();
    File_VxmFileCleanUp();
    CRecordTimerMgr& mgr = AsfTimerMgr();
    ClearOrder();
    // Held back by a later first timer, the three fire in due order, equal ones as added.
    ASSERT_TRUE(mgr.Add(50, &Record, 3));
    ASSERT_TRUE(mgr.Add(20, &Record, 1));
    ASSERT_TRUE(mgr.Add(20, &Record, 2));
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Order().size() == 3; }, 30000, 5));
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(mgr.Count(3), 0u);
    for (u32 i = 0; i < CRecordTimerMgr::kMaxTimers; ++i) ASSERT_TRUE(mgr.Add(100000, &Record, 7));
    EXPECT_FALSE(mgr.Add(0, &Record, 8));
    EXPECT_EQ(mgr.Count(7), CRecordTimerMgr::kMaxTimers);
    EXPECT_EQ(mgr.Kill(7), CRecordTimerMgr::kMaxTimers);
    EXPECT_EQ(mgr.Kill(7), 0u);
}

// With its debug switches the layer names what it creates and how often it was started, and the
// file-layer timer traces its adds and deletes; each manager refuses a timer in its own words.
TEST_F(PlaybackTest, TheLayerTracesWhatItCreatesAndRefuses) {
    CScreen screen;
    CTempDir dir;
    const std::string mp4 = dir.File("traced.mp4"), asf = dir.File("traced.asf");
    vxmfiledebugon();
    VXMFILEREADER r = nullptr;
    ASSERT_EQ(File_Create_Read(mp4.c_str(), &r), 0);
    EXPECT_TRUE(screen.Has("IVxmFileReader CreateNew from path: " + mp4 + "\n"));
    VXMFILEWRITER w = nullptr;
    ASSERT_EQ(VxmFile_Open(asf.c_str(), 0, 0, &w), 0);
    EXPECT_TRUE(screen.Has("IVxmFileWriter CreateNew from path: " + asf + "\n"));
    File_VxmFileStartUp();  // the fixture's start-up came first
    EXPECT_TRUE(screen.Has("[vxmfileinterface]vxm timer thread refernce:[2]\n"));
    File_VxmFileCleanUp();
    vxmfiledebugoff();
    EXPECT_EQ(File_Close(w), 0);
    EXPECT_EQ(File_Release_Read(r), 0);

    EXPECT_FALSE(VxmTimerMgr().Add(0, nullptr, 1));
    EXPECT_TRUE(screen.Has("[vxmfileinterface] AddTimer Handler is null!\n"));
    EXPECT_FALSE(AsfTimerMgr().Add(0, nullptr, 1));
    EXPECT_TRUE(screen.Has("AddTimer failed.\n"));
    vxmfiletimeron();
    ASSERT_TRUE(VxmTimerMgr().Add(100000, &Record, 0x1234));
    EXPECT_TRUE(screen.Has("[vxmfile]add param timer 0x00001234\n"));
    EXPECT_EQ(VxmTimerMgr().Kill(0x1234), 1u);
    EXPECT_TRUE(screen.Has("[vxmfile]delete param timer 0x00001234\n"));
    vxmfiletimeroff();
    for (u32 i = 0; i < CRecordTimerMgr::kMaxTimers; ++i) ASSERT_TRUE(VxmTimerMgr().Add(100000, &Record, 9));
    EXPECT_FALSE(VxmTimerMgr().Add(0, &Record, 9));
    EXPECT_TRUE(screen.Has("[vxmfileinterface]exist timer[400] more than the max count[400]\n"));
    EXPECT_EQ(VxmTimerMgr().Kill(9), CRecordTimerMgr::kMaxTimers);
}

struct TDelivery {
    std::mutex lock;
    std::condition_variable done;
    std::vector<TStreamDataPayload> frames;
    std::vector<u16> states;
    bool ended = false;
};

void OnFrame(uintptr_t context, u16 state, u32, TStreamDataPayload* frame) {
    auto* d = reinterpret_cast<TDelivery*>(context);
    std::lock_guard<std::mutex> guard(d->lock);
    d->frames.push_back(*frame);
    d->states.push_back(state);
    if (state == VXMFILE_STATE_END) {
        d->ended = true;
        d->done.notify_all();
    }
}

bool WaitForEnd(TDelivery& d) {
    std::unique_lock<std::mutex> guard(d.lock);
    return d.done.wait_for(guard, std::chrono::seconds(20), [&] { return d.ended; });
}

// The file-layer manager takes an interval past 1,000,000,000 ms as 0; the ASF one keeps it.
TEST_F(PlaybackTest, AFileTimerBeyondABillionMillisecondsFiresAtOnce) {
    ClearOrder();
    ASSERT_TRUE(VxmTimerMgr().Add(2000000000u, &Record, 5));
    EXPECT_TRUE(corvane_test::WaitUntil([] { return !Order().empty(); }, 30000, 5));
    EXPECT_EQ(Order(), std::vector<int>{5});
    EXPECT_EQ(VxmTimerMgr().Count(5), 0u);
    ASSERT_TRUE(AsfTimerMgr().Add(2000000000u, &Record, 6));
    EXPECT_EQ(AsfTimerMgr().Count(6), 1u);
    EXPECT_EQ(AsfTimerMgr().Kill(6), 1u);
}

struct TPauser {
    CVxmMp4FileReader* reader = nullptr;
    std::atomic<int> frames{0};
    std::promise<void> paused;
};

void PauseOnThirdFrame(uintptr_t context, u16, u32, TStreamDataPayload*) {
    auto* p = reinterpret_cast<TPauser*>(context);
    if (++p->frames != 3) return;
    p->reader->Pause();
    p->paused.set_value();
}

// A frame callback that pauses its own reader returns, and no frame follows.
TEST_F(PlaybackTest, AFrameCallbackMayPauseItsMp4Reader) {
    CTempDir dir;
    const std::string path = dir.File("pause.mp4");
    {
        CVxmMp4FileWriter w;
        ASSERT_EQ(w.Open(path.c_str(), nullptr, 0), 0);
        TStreamProperty v = VideoStream(1, FourCC('M', 'J', 'P', 'G'));
        ASSERT_EQ(w.AddStream(&v), 0);
        std::vector<u8> data(300, 0xFF);
        for (u32 i = 0; i < 25; ++i) ASSERT_EQ(w.WriteSample(1, data.data(), 300, true, i * 20, 20, nullptr), 0);
        ASSERT_EQ(w.EndWriting(), 0);
    }
    TPauser p;
    CVxmMp4FileReader r;
    p.reader = &r;
    ASSERT_EQ(r.Open(path.c_str(), &PauseOnThirdFrame, reinterpret_cast<uintptr_t>(&p), nullptr), 0);
    std::future<void> done = p.paused.get_future();
    ASSERT_EQ(r.Start(0, true, false), 0);
    if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // The timer thread is stuck in the callback: nothing can be cleaned up.
        ADD_FAILURE() << "the pause inside the frame callback did not return";
        std::fflush(nullptr);
        std::_Exit(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(p.frames.load(), 3);
    r.Close();
}

// An MP4 file opened through the facade without a callback still plays, saying at each frame
// that no one takes it.
TEST_F(PlaybackTest, AnMp4ReaderWithoutCallbackSaysSoAtEachFrame) {
    CScreen screen;
    CTempDir dir;
    const std::string path = dir.File("nocallback.mp4");
    {
        CVxmMp4FileWriter w;
        ASSERT_EQ(w.Open(path.c_str(), nullptr, 0), 0);
        TStreamProperty v = VideoStream(1, FourCC('M', 'J', 'P', 'G'));
        ASSERT_EQ(w.AddStream(&v), 0);
        std::vector<u8> data(300, 0xFF);
        for (u32 i = 0; i < 5; ++i) ASSERT_EQ(w.WriteSample(1, data.data(), 300, true, i * 20, 20, nullptr), 0);
        ASSERT_EQ(w.EndWriting(), 0);
    }
    VXMFILEREADER r = nullptr;
    ASSERT_EQ(File_Create_Read(path.c_str(), &r), 0);
    ASSERT_EQ(File_Open_Read(path.c_str(), nullptr, 0, nullptr, r), 0);
    ASSERT_EQ(File_Start(0, r, true, false), 0);
    EXPECT_TRUE(screen.Has("[vxmfileinterface]call back function is null, why?\n"));
    u32 state = 0;
    TStreamDataPayload* frame = nullptr;
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return File_GetNextFrame(&state, &frame, r) == 18; }, 30000, 10));
    EXPECT_EQ(state, static_cast<u32>(VXMFILE_STATE_END));
    EXPECT_EQ(File_Release_Read(r), 0);
}

TEST_F(PlaybackTest, AsfReaderPlaysAtTheFramesPaceAndBridgesGaps) {
    CTempDir dir;
    const std::string path = dir.File("play.asf");
    std::vector<u32> times;
    for (u32 i = 0; i < 10; ++i) times.push_back(i * 40);
    times.push_back(1700);  // a gap of 1.34 s
    times.push_back(1740);
    {
        CVxvASFFileWriter w;
        ASSERT_EQ(w.Open(path.c_str(), nullptr, 0), 0);
        TStreamProperty v = VideoStream(1, FourCC('V', 'X', 'H', '4'));
        ASSERT_EQ(w.AddStream(&v), 0);
        ASSERT_EQ(w.BeginWriting(), 0);
        std::vector<u8> data(500, 7);
        for (u32 t : times) ASSERT_EQ(w.WriteSample(1, data.data(), 500, t == 0, t, 40, nullptr), 0);
        ASSERT_EQ(w.EndWriting(), 0);
    }
    TDelivery d;
    CVxvASFFileReader r;
    ASSERT_EQ(r.Open(path.c_str(), &OnFrame, reinterpret_cast<uintptr_t>(&d), nullptr), 0);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(r.Start(0, true, false), 0);
    ASSERT_TRUE(WaitForEnd(d));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    r.Close();
    std::vector<u32> delivered;
    size_t empty = 0;
    for (size_t i = 0; i + 1 < d.frames.size(); ++i) {
        if (d.frames[i].dwFrameSize == 0) {
            ++empty;
            EXPECT_GT(+d.frames[i].dwTimeStamp, 360u);
            EXPECT_LT(+d.frames[i].dwTimeStamp, 1700u);
        } else {
            delivered.push_back(+d.frames[i].dwTimeStamp);
        }
    }
    EXPECT_EQ(delivered, times);
    EXPECT_GT(empty, 5u);  // the gap is bridged with empty frames
    EXPECT_EQ(d.states.back(), VXMFILE_STATE_END);
    // Played in real time: not all at once.
    EXPECT_GE(elapsed, std::chrono::milliseconds(1500));
}

TEST_F(PlaybackTest, Mp4ReaderPlaysAndCanBePausedAndResumed) {
    CTempDir dir;
    const std::string path = dir.File("play.mp4");
    {
        CVxmMp4FileWriter w;
        ASSERT_EQ(w.Open(path.c_str(), nullptr, 0), 0);
        TStreamProperty v = VideoStream(1, FourCC('M', 'J', 'P', 'G'));
        ASSERT_EQ(w.AddStream(&v), 0);
        std::vector<u8> data(300, 0xFF);
        for (u32 i = 0; i < 25; ++i) ASSERT_EQ(w.WriteSample(1, data.data(), 300, true, i * 20, 20, nullptr), 0);
        ASSERT_EQ(w.EndWriting(), 0);
    }
    TDelivery d;
    CVxmMp4FileReader r;
    ASSERT_EQ(r.Open(path.c_str(), &OnFrame, reinterpret_cast<uintptr_t>(&d), nullptr), 0);
    ASSERT_EQ(r.Start(0, true, false), 0);
    ASSERT_EQ(r.Pause(), 0);
    size_t paused;
    {
        std::lock_guard<std::mutex> guard(d.lock);
        paused = d.frames.size();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // a slow machine only lets this pass
    {
        std::lock_guard<std::mutex> guard(d.lock);
        EXPECT_EQ(d.frames.size(), paused);  // nothing delivered while paused
    }
    ASSERT_EQ(r.Resume(), 0);
    ASSERT_TRUE(WaitForEnd(d));
    r.Close();
    ASSERT_EQ(d.frames.size(), 26u);  // every frame, the last one again with the end
    for (size_t i = 0; i < 25; ++i) EXPECT_EQ(+d.frames[i].dwTimeStamp, i * 20) << i;
}

}  // namespace
