// Applications started and quit again and again while their timers fire and other tasks
// post to them, quit from their own task (OSP_QUIT) and from another thread in turn: each
// quit ends with the application gone and refusing posts, and the next one starts clean.
#include <atomic>
#include <thread>
#include <vector>

#include "platform/osp/tests/osp_test_support.h"

using namespace osptest;

namespace {

enum : u16 { kArm = 10, kTick = 11 };
constexpr u16 kChurnApp = 233;
std::atomic<int> g_ticks{0};

class ChurnIns : public CInstance {
public:
    void InstanceEntry(CMessage* m) override {
        if (m->event == kArm) {
            if (!armed_) SetTimer(kTick, 1 + GetInsID() % 3);  // posts keep coming; the timer runs on
            armed_ = true;
        } else if (m->event == kTick) {
            g_ticks++;
            SetTimer(kTick, 2);
        }
    }

private:
    bool armed_ = false;
};
using ChurnApp = zTemplate<ChurnIns, 4, CAppNoData, 0>;

}  // namespace

TEST(AppChurn, StartAndQuitWithTimersAndPostsInFlight) {
    for (int round = 0; round < 12; round++) {
        ChurnApp* app = Keep(new ChurnApp());
        ASSERT_EQ(app->CreateApp("churn", kChurnApp, 100, 200), 0) << round;
        std::atomic<bool> stop{false};
        std::vector<std::thread> posters;
        for (u16 t = 1; t <= 3; t++)
            posters.emplace_back([&stop, t] {
                while (!stop) {
                    OspPost(MAKEIID(kChurnApp, t), kArm);
                    OspTaskDelay(1);
                }
            });
        const int before = g_ticks;
        ASSERT_TRUE(WaitFor([before] { return g_ticks.load() > before + 3; })) << round;
        if (round % 2 == 0) {
            app->QuitApp();  // from this thread while the application's task runs
        } else {
            ASSERT_EQ(OspPost(MAKEIID(kChurnApp, 0), OSP_QUIT), 0) << round;
            ASSERT_TRUE(WaitFor([] { return SendQueIdFind(kChurnApp) == 0; })) << round;
        }
        stop = true;
        for (auto& p : posters) p.join();
        EXPECT_EQ(SendQueIdFind(kChurnApp), 0) << round;
        EXPECT_EQ(OspPost(MAKEIID(kChurnApp, 1), kArm), 1) << "refused once gone, round " << round;
    }
}
