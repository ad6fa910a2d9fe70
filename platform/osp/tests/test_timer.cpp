// Timers: relative and absolute, replacement, cadence, and no expiry after the quit.
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "platform/osp/tests/osp_test_support.h"

using namespace osptest;

namespace {

struct Fire {
    u16 ins, timer;
    u32 param;
    u32 tick;
};
std::mutex g_m;
std::vector<Fire> g_fired;

std::vector<Fire> Fired() {
    std::lock_guard<std::mutex> lk(g_m);
    return g_fired;
}

// Commands posted to the instance; the body carries the arguments.
enum : u16 { kSet = 100, kKill = 101, kSetAbs = 102, kCadence = 103 };
struct Args {
    u32 timer;
    s32 ms;
    u32 param;
    s32 result;
};
std::atomic<int> g_lastResult{-100};

class TimerIns : public CInstance {
public:
    void InstanceEntry(CMessage* m) override {
        Args a{};
        if (m->length >= sizeof(Args)) memcpy(&a, m->content, sizeof a);
        switch (m->event) {
            case kSet: g_lastResult = SetTimer(a.timer, a.ms, a.param); return;
            case kKill: g_lastResult = KillTimer(a.timer); return;
            case kSetAbs: {
                time_t t = time(nullptr) + a.ms;
                struct tm tmv;
                localtime_r(&t, &tmv);
                g_lastResult =
                    SetAbsTimer(a.timer, static_cast<u16>(tmv.tm_year + 1900), static_cast<u8>(tmv.tm_mon + 1),
                                static_cast<u8>(tmv.tm_mday), static_cast<u8>(tmv.tm_hour), static_cast<u8>(tmv.tm_min),
                                static_cast<u8>(tmv.tm_sec), a.param);
                return;
            }
            default: break;
        }
        if (m->type == MSG_TYPE_TIMEOUT) {
            u32 p = 0;
            memcpy(&p, m->content, 4);
            {
                std::lock_guard<std::mutex> lk(g_m);
                g_fired.push_back({GetInsID(), m->event, p, OspTickGet()});
            }
            if (m->event == kCadence) SetTimer(kCadence, 200, p + 1);
        }
    }
};
using TimerApp = zTemplate<TimerIns, 2, CAppNoData, 0>;

struct Timers : ::testing::Test {
    TimerApp* app = Keep(new TimerApp());
    void SetUp() override {
        {
            std::lock_guard<std::mutex> lk(g_m);
            g_fired.clear();
        }
        ASSERT_EQ(app->CreateApp("timers", 210, 100, 100), 0);
    }
    void TearDown() override {
        OspPost(MAKEIID(210, 0), OSP_QUIT);
        WaitFor([] { return SendQueIdFind(210) == 0; });
    }
    int Do(u16 cmd, u32 timer, s32 ms, u32 param = 0) {
        g_lastResult = -100;
        Args a{timer, ms, param, 0};
        OspPost(MAKEIID(210, 1), cmd, &a, sizeof a);
        WaitFor([] { return g_lastResult != -100; });
        return g_lastResult;
    }
};

}  // namespace

TEST_F(Timers, RelativeTimerFiresWithItsParameterInTolerance) {
    u32 t0 = OspTickGet();
    ASSERT_EQ(Do(kSet, 5, 250, 7), 0);
    ASSERT_TRUE(WaitFor([] { return Fired().size() == 1; }));
    Fire f = Fired()[0];
    EXPECT_EQ(f.timer, 5);
    EXPECT_EQ(f.param, 7u);
    EXPECT_GE(f.tick - t0, 250u - 1u);
    EXPECT_LE(f.tick - t0, 250u + 3000u);  // slot of 100 ms plus a loaded machine
    EXPECT_EQ(Do(kKill, 5, 0), 1);         // fired: no longer known
    EXPECT_EQ(Do(kKill, 77, 0), 1);        // never set
}

TEST_F(Timers, SettingAgainReplacesAndKillStops) {
    ASSERT_EQ(Do(kSet, 6, 300, 1), 0);
    ASSERT_EQ(Do(kSet, 6, 300, 2), 0);
    ASSERT_EQ(Do(kSet, 8, 300, 3), 0);
    ASSERT_EQ(Do(kKill, 8, 0), 0);
    ASSERT_TRUE(WaitFor([] { return Fired().size() >= 1; }));
    OspTaskDelay(600);
    auto f = Fired();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].param, 2u);
}

TEST_F(Timers, ZeroDelayFiresAtTheNextSlot) {
    ASSERT_EQ(Do(kSet, 9, 0, 0), 0);
    EXPECT_TRUE(WaitFor([] { return Fired().size() == 1; }, 2000));
}

TEST_F(Timers, CadenceOfARearmedTimer) {
    ASSERT_EQ(Do(kSet, kCadence, 200, 0), 0);
    ASSERT_TRUE(WaitFor([] { return Fired().size() >= 6; }, 20000));
    auto f = Fired();
    u32 span = f[5].tick - f[0].tick;
    // Five periods of 200 ms, each rounded up to the 100 ms slot, plus what a loaded
    // machine adds.
    EXPECT_GE(span, 5u * 200u - 5u);
    EXPECT_LE(span, 5u * 300u + 2500u);
}

TEST_F(Timers, AbsoluteTimer) {
    EXPECT_EQ(Do(kSetAbs, 11, -1, 0), 1);  // a second in the past
    u32 t0 = OspTickGet();
    ASSERT_EQ(Do(kSetAbs, 11, 2, 42), 0);
    ASSERT_TRUE(WaitFor([] { return Fired().size() == 1; }, 10000));
    EXPECT_EQ(Fired()[0].param, 42u);
    EXPECT_GE(Fired()[0].tick - t0, 900u);
}

TEST_F(Timers, InstanceTimersAreGoneAfterTheQuit) {
    ASSERT_EQ(Do(kSet, 12, 400, 0), 0);
    OspPost(MAKEIID(210, 0), OSP_QUIT);
    ASSERT_TRUE(WaitFor([] { return SendQueIdFind(210) == 0; }));
    // A new application under the same id does not receive the old timer.
    TimerApp* again = Keep(new TimerApp());
    ASSERT_EQ(again->CreateApp("timers2", 210, 100, 100), 0);
    OspTaskDelay(900);
    EXPECT_TRUE(Fired().empty());
}
