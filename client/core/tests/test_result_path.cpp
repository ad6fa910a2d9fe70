// Results of the client library reach the windows through the result queue, the handler
// and the pump thread, on the headless window back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <set>
#include <string>
#include <vector>

#include "client/core/nc_monitor_rects.h"
#include "client/core/nc_monitors.h"
#include "client/core/nc_msg_handle.h"
#include "compat/win32/win32_automation.h"
#include "compat/win32/tests/test_support.h"
#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/core/nclib_wm.h"

using win32test::Handler;
using win32test::MakeWindow;
using win32test::PumpUntil;

namespace {

class ResultPath : public ::testing::Test {
protected:
    static void SetUpTestSuite() { OspInit(0, 0, nullptr, 512, 1024); }
    // The platform ends with the suite, so that nothing it still holds is left at exit.
    static void TearDownTestSuite() { OspQuit(); }
    void TearDown() override {
        corvane::win32::SetPostQueueLimit(10000);
        for (HWND h : m_wnds) {
            SetWindowLongPtrA(h, GWLP_USERDATA, 0);
            if (IsWindow(h)) DestroyWindow(h);
        }
    }
    HWND Make(Handler* h) {
        HWND w = MakeWindow(h);
        m_wnds.push_back(w);
        return w;
    }
    // A result for the windows, as the library's tasks hand it to the sink.
    static void Push(std::initializer_list<HWND> wnds, uint16_t msg, uint32_t wParam, const void* record = nullptr,
                     uint16_t len = 0) {
        TMsgItemNode item{};
        int i = 0;
        for (HWND w : wnds) item.ahWnd[i++] = reinterpret_cast<uintptr_t>(w);
        item.wMsgId = msg;
        item.dwWParam = wParam;
        item.dwLParam = reinterpret_cast<uintptr_t>(record);
        item.wBufLen = len;
        item.wSendMode = record ? MSG_MODE_SEND : MSG_MODE_POST;
        ASSERT_NE(NcLibMsgSink, nullptr);
        ASSERT_EQ(NcLibMsgSink.load()(&item), 0);
    }
    std::vector<HWND> m_wnds;
};

TEST_F(ResultPath, ResultsArriveInOrderThroughFullQueuesAndRecordsAreFreedOnce) {
    std::vector<uint32_t> gotA, gotB;
    std::vector<std::string> records;
    std::multiset<LPARAM> freed;
    Handler target = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_NCLIB_LOGIN_RES) {
            (hwnd == m_wnds[0] ? gotA : gotB).push_back(static_cast<uint32_t>(wp));
            if (lp && hwnd == m_wnds[0]) records.emplace_back(reinterpret_cast<const char*>(lp));
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    Handler mainProc = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_NC_FREE_MSG_BUF) {
            freed.insert(lp);
            NcFreeMsgBuf(lp);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND a = Make(&target);
    HWND b = Make(&target);
    HWND gone = Make(&target);
    HWND mainWnd = Make(&mainProc);
    DestroyWindow(gone);
    CNcResultPath path(mainWnd);
    ASSERT_TRUE(path.IsValid());
    // A window queue of two messages: most posts of the pump find it full at first.
    corvane::win32::SetPostQueueLimit(2);
    const int kCount = 300;
    int sent = 0;
    for (int i = 0; i < kCount; ++i) {
        if (i % 3 == 0) {
            std::string text = "record " + std::to_string(i);
            Push({a, gone, b}, 5051, static_cast<uint32_t>(i), text.c_str(), static_cast<uint16_t>(text.size() + 1));
            ++sent;
        } else {
            Push({a, gone, b}, 5051, static_cast<uint32_t>(i));
        }
    }
    ASSERT_TRUE(PumpUntil([&] {
        return gotA.size() == kCount && gotB.size() == kCount && freed.size() == size_t(sent);
    })) << gotA.size()
        << " " << gotB.size() << " " << freed.size();
    std::vector<uint32_t> expect(kCount);
    for (int i = 0; i < kCount; ++i) expect[i] = static_cast<uint32_t>(i);
    EXPECT_EQ(gotA, expect);
    EXPECT_EQ(gotB, expect);
    ASSERT_EQ(records.size(), size_t(sent));
    EXPECT_EQ(records[1], "record 3");
    // Every record was released once, and nothing more arrives.
    EXPECT_EQ(std::set<LPARAM>(freed.begin(), freed.end()).size(), freed.size());
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(gotA.size(), size_t(kCount));
    EXPECT_EQ(freed.size(), size_t(sent));
}

// The library's tasks go on handing in results while the main window takes its path down
// and puts up a new one: no result wakes a pump or handler that is gone (the sanitizer
// builds see a wake that outlives them).
TEST_F(ResultPath, ResultsHandedInWhileThePathGoesAndComesBack) {
    std::atomic<int> handedIn{0}, delivered{0};
    Handler target = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_NCLIB_LOGIN_RES) ++delivered;
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND w = Make(&target);
    std::atomic<bool> stop{false};
    std::vector<std::thread> tasks;
    for (int t = 0; t < 3; ++t) {
        tasks.emplace_back([&] {
            TMsgItemNode item{};
            item.ahWnd[0] = reinterpret_cast<uintptr_t>(w);
            item.wMsgId = WM_NCLIB_LOGIN_RES;
            while (!stop) {
                // As fast as the pump takes them, a few dozen ahead at most.
                TNcLibMsgSink sink = NcLibMsgSink.load();
                if (!sink || handedIn - delivered > 48) {
                    std::this_thread::yield();
                    continue;
                }
                if (sink(&item) == 0) ++handedIn;
            }
        });
    }
    for (int round = 0; round < 40; ++round) {
        auto path = std::make_unique<CNcResultPath>(w);
        ASSERT_TRUE(path->IsValid());
        const int before = delivered;
        PumpUntil([&] { return delivered > before + 6; }, 2000);
        path.reset();
    }
    stop = true;
    for (std::thread& t : tasks) t.join();
    EXPECT_GT(delivered.load(), 40 * 6);
    // What was left in the queue goes out through the next path.
    CNcResultPath last(w);
    EXPECT_TRUE(PumpUntil([&] { return delivered == handedIn; })) << delivered << " of " << handedIn;
}

TEST_F(ResultPath, HandlerSkipsGoneWindowsAndRetriesFullQueues) {
    Handler none = [](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); };
    HWND w = Make(&none);
    CNcMsgHandle h(w, WM_NC_FREE_MSG_BUF);
    EXPECT_EQ(h.m_hWnd, reinterpret_cast<uintptr_t>(w));
    EXPECT_EQ(h.m_wFreeMsg, WM_NC_FREE_MSG_BUF);
    corvane::win32::SetPostQueueLimit(1);
    EXPECT_EQ(h.Send(reinterpret_cast<uintptr_t>(w), 5001, 1, 0), 1);
    EXPECT_EQ(h.Send(reinterpret_cast<uintptr_t>(w), 5001, 2, 0), 0);  // full after three tries
    EXPECT_EQ(h.Send(0, 5001, 2, 0), 0);
    HWND gone = Make(&none);
    DestroyWindow(gone);
    EXPECT_EQ(h.IsWndValid(reinterpret_cast<uintptr_t>(gone)), 0);
    EXPECT_EQ(h.Send(reinterpret_cast<uintptr_t>(gone), 5001, 1, 0), 0);
    NcLibRegWmNames();
    EXPECT_STREQ(h.GetMsgName(4999), "Unknow WM_XXX message id");
    EXPECT_STREQ(h.GetMsgName(5051), "WM_NCLIB_LOGIN_RES");
}

TEST(Monitors, AllMonitorsAndTheOneNearestAWindowWithItsWholeArea) {
    // Two monitors; the first has a task bar at its bottom (its work area is smaller).
    corvane::win32::MonitorDesc a{}, b{};
    a.bounds = {0, 0, 1920, 1080};
    a.work = {0, 0, 1920, 1040};
    b.bounds = {1920, 0, 3200, 1024};
    b.work = b.bounds;
    corvane::win32::SetHeadlessMonitors({a, b});
    CMonitors all;
    ASSERT_EQ(all.m_vecMonitors.size(), 2u);
    HWND w = MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 2000, 100, 200, 100);
    CMonitor near;
    CMonitor::FromWindow(w, &near);
    RECT r{};
    ASSERT_TRUE(near.GetMonitorRect(&r));
    EXPECT_EQ(r.left, 1920);
    HWND v = MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 10, 10, 100, 100);
    CMonitor::FromWindow(v, &near);
    ASSERT_TRUE(near.GetMonitorRect(&r));
    EXPECT_EQ(r.bottom, 1080);
    ASSERT_TRUE(near.GetWorkRect(&r));
    EXPECT_EQ(r.bottom, 1040);
    DestroyWindow(w);
    DestroyWindow(v);
    corvane::win32::SetHeadlessMonitors({corvane::win32::MonitorDesc{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}});
}

// The displays additional windows go to: the one at the origin is the primary display and is
// not listed; the others go from left to right, of two with the same left edge the upper first.
TEST(Monitors, TheOtherDisplaysFromLeftToRightAndThePrimaryForAnyOtherNumber) {
    namespace cw = corvane::win32;
    const RECT primary{0, 0, 1920, 1080}, lowRight{1920, 1080, 3200, 2104}, left{-1280, 0, 0, 1024},
        highRight{1920, 0, 3200, 1024};
    const struct {
        const char* what;
        std::vector<RECT> system;  // in the system's order
        std::vector<RECT> listed;  // monitors 1, 2, ... as given out
        RECT virtualScreen;
    } cases[] = {
        {"one display", {primary}, {}, primary},
        {"four displays", {primary, lowRight, left, highRight}, {left, highRight, lowRight}, {-1280, 0, 3200, 2104}},
        // Two screens laid over each other at the origin: none of them is another display.
        {"two at the origin", {primary, primary}, {}, primary},
    };
    for (const auto& c : cases) {
        std::vector<cw::MonitorDesc> descs;
        for (const RECT& r : c.system) descs.push_back(cw::MonitorDesc{r, r});
        cw::SetHeadlessMonitors(descs);
        CMonitorRects rects;
        rects.InitMonitorRects();
        EXPECT_EQ(rects.MonitorCount(), int(c.system.size())) << c.what;
        EXPECT_EQ(rects.Empty(), c.listed.empty()) << c.what;
        EXPECT_TRUE(EqualRect(&rects.PrimaryMonitor(), &primary)) << c.what;
        EXPECT_TRUE(EqualRect(&rects.VirtualScreen(), &c.virtualScreen)) << c.what;
        for (size_t n = 0; n < c.listed.size(); ++n) {
            const RECT got = rects.GetMonitorRect(int(n + 1));
            EXPECT_TRUE(EqualRect(&got, &c.listed[n]))
                << c.what << ", monitor " << n + 1 << " at " << got.left << "," << got.top;
        }
        // Monitor 0, a number past the list and one at or past the monitor count: the primary.
        for (int n : {0, int(c.listed.size()) + 1, int(c.system.size()), -1}) {
            const RECT got = rects.GetMonitorRect(n);
            EXPECT_TRUE(EqualRect(&got, &primary)) << c.what << ", monitor " << n;
        }
    }
    cw::SetHeadlessMonitors({cw::MonitorDesc{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}});
}

}  // namespace
