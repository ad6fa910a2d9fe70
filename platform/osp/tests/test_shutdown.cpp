// Shut-down and application quits free what is queued, whatever the timing: a handler
// that hangs past the quit's wait, and posts that race an application's quit. The
// sanitizer build's leak check at exit is what sees a message left behind.
#include <atomic>
#include <thread>
#include <vector>

#include "platform/osp/tests/osp_test_support.h"

using namespace osptest;

namespace {

enum : u16 { kHang = 1, kCount = 2 };
// Each racing round takes an id of its own: a quit's close may still be finishing when
// the round's posters see the application gone, and a new application of the same id
// would wait behind it.
constexpr u16 kHungApp = 230, kRaceApps[] = {234, 235, 236};
std::atomic<bool> g_inHandler{false};
std::atomic<int> g_exits{0};
std::atomic<int> g_counted{0};

class ShutIns : public CInstance {
public:
    void InstanceEntry(CMessage* m) override {
        if (m->event == kHang) {
            g_inHandler = true;
            OspTaskDelay(120000);  // far longer than the quit waits
        } else if (m->event == kCount) {
            g_counted++;
        }
    }
    void InstanceExit() override { g_exits++; }
};
using ShutApp = zTemplate<ShutIns, 2, CAppNoData, 0>;

}  // namespace

TEST(Shutdown, HungApplicationIsTerminatedAndItsQueueFreed) {
    ShutApp* app = Keep(new ShutApp());
    ASSERT_EQ(app->CreateApp("hung", kHungApp, 100, 100), 0);
    g_exits = 0;
    ASSERT_EQ(OspPost(MAKEIID(kHungApp, 1), kHang), 0);
    ASSERT_TRUE(WaitFor([] { return g_inHandler.load(); }));
    // Messages queued behind the hung handler, with bodies and a pending reply.
    std::vector<u8> body(3000, 'q');
    for (int i = 0; i < 20; i++) ASSERT_EQ(OspPost(MAKEIID(kHungApp, 2), kCount, body.data(), 3000), 0) << i;
    OspQuit();
    EXPECT_FALSE(IsOspInitd());
    // The terminated task still quit its application: instances told, mailbox gone.
    EXPECT_EQ(g_exits.load(), 3);  // the daemon and both instances
    EXPECT_EQ(SendQueIdFind(kHungApp), 0);
    EXPECT_EQ(g_counted.load(), 0);
    // The platform starts again and the id is free for a new application.
    ASSERT_TRUE(OspInit(0, 0, nullptr, 64, 1024));
    ShutApp* again = Keep(new ShutApp());
    ASSERT_EQ(again->CreateApp("hung2", kHungApp, 100, 100), 0);
    ASSERT_EQ(OspPost(MAKEIID(kHungApp, 1), kCount), 0);
    EXPECT_TRUE(WaitFor([] { return g_counted.load() == 1; }));
    OspPost(MAKEIID(kHungApp, 0), OSP_QUIT);
    EXPECT_TRUE(WaitFor([] { return SendQueIdFind(kHungApp) == 0; }));
}

TEST(Shutdown, PostsRacingAQuitAreQueuedOrRefused) {
    for (u16 kRaceApp : kRaceApps) {
        ShutApp* app = Keep(new ShutApp());
        ASSERT_EQ(app->CreateApp("race", kRaceApp, 100, 1000), 0);
        g_counted = 0;
        std::atomic<int> accepted{0};
        std::vector<std::thread> posters;
        for (int t = 0; t < 4; t++) {
            posters.emplace_back([&accepted, kRaceApp] {
                // Posts until the application is gone; each post lands or is refused.
                for (;;) {
                    if (OspPost(MAKEIID(kRaceApp, 1 + accepted % 2), kCount, "racing", 6) == 0)
                        accepted++;
                    else if (SendQueIdFind(kRaceApp) == 0)
                        return;
                }
            });
        }
        ASSERT_TRUE(WaitFor([] { return g_counted.load() > 50; }));
        // The quit goes in whatever the queue holds (no limit).
        ASSERT_EQ(OspPostMsg(MAKEIID(kRaceApp, 0), OSP_QUIT, nullptr, 0, 0, 0, 0, 0, MSG_TYPE_ASYNC, 20000), 0);
        for (auto& p : posters) p.join();
        EXPECT_EQ(SendQueIdFind(kRaceApp), 0);
        EXPECT_LE(g_counted.load(), accepted.load());
        EXPECT_EQ(OspPost(MAKEIID(kRaceApp, 1), kCount), 1);  // refused once gone
    }
}
