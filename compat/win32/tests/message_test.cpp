// Message queues across threads, bounded posting, destruction, timers on the test clock and
// nested modal loops. Built twice: once for the headless and once for the SDL2 back end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <shared_mutex>
#include <thread>
#include <vector>

#include "compat/win32/core.h"
#include "compat/win32/tests/test_support.h"

using namespace corvane::win32;
using win32test::Handler;
using win32test::MakeWindow;
using win32test::PumpUntil;

namespace {

// Private message numbers shared by the tests. Two tests add WM_APP + 5 and WM_APP + 6 of their
// own, so a further shared number has to avoid those as well.
const UINT kWork = WM_APP + 1;
const UINT kEnterModal = WM_APP + 2;
const UINT kQuery = WM_APP + 3;
const UINT kLeaveModal = WM_APP + 4;

// Puts back what the tests change for the whole process, namely the clock, the post limit and the
// message box provider, and then destroys the windows a test left behind. Clock and limit are
// reset first, so the destruction runs under normal settings.
class MessageTestBase : public ::testing::Test {
protected:
    void TearDown() override {
        UseRealClock();
        SetPostQueueLimit(10000);
        SetMessageBoxProvider(nullptr);
        for (HWND h : created_) {
            if (!IsWindow(h)) continue;
            SetWindowLongPtrA(h, GWLP_USERDATA, 0);  // the test's handler has gone
            DestroyWindow(h);
        }
    }
    // Remembers the window for TearDown, which skips those already destroyed. Tests that create a
    // window on another thread call MakeWindow directly, because only the owning thread may
    // destroy it.
    HWND Make(Handler* h, DWORD style = WS_POPUP | WS_VISIBLE, HWND parent = nullptr) {
        HWND hwnd = MakeWindow(h, style, parent);
        created_.push_back(hwnd);
        return hwnd;
    }
    std::vector<HWND> created_;
};

// One name per back end, so that both runs stand apart in the test list.
class WIN32_TEST_FIXTURE : public MessageTestBase {};

TEST_F(WIN32_TEST_FIXTURE, PostsFromWorkerThreadsAreDispatchedOnTheOwningThread) {
    const DWORD ui = GetCurrentThreadId();
    std::atomic<int> count{0};
    std::atomic<long> sum{0};
    std::atomic<bool> wrongThread{false};
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == kWork) {
            if (GetCurrentThreadId() != ui) wrongThread = true;
            sum += long(wp) + long(lp);
            ++count;
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND hwnd = Make(&h);
    const int kThreads = 4, kEach = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            // A refused post is tried again with the same value, so each value arrives exactly
            // once and the sum below can be exact.
            for (int i = 0; i < kEach; ++i)
                while (!PostMessageA(hwnd, kWork, WPARAM(i), LPARAM(t))) std::this_thread::yield();
        });
    EXPECT_TRUE(PumpUntil([&] { return count == kThreads * kEach; }));
    for (auto& w : workers) w.join();
    EXPECT_FALSE(wrongThread);
    // Each thread posts 0 to 499, which add up to 124750, so four threads give 499000. The thread
    // numbers add 500 times 6, or 3000, for 502000 in all.
    EXPECT_EQ(sum, long(kThreads) * (kEach * (kEach - 1) / 2) + long(kEach) * (0 + 1 + 2 + 3));
}

// Racing posters: each poster's messages arrive in its own order, none is lost over many
// rounds of the queue's storage, and a full queue lets in exactly the limit.
TEST_F(WIN32_TEST_FIXTURE, RacingPostersKeepTheirOrderAndTheExactLimit) {
    const int kThreads = 4;
    // The next value expected from each poster, indexed by the thread number in LPARAM. The
    // handler and the reset between the two phases both run on the owner's thread, so it needs no
    // lock.
    std::vector<WPARAM> next(kThreads, 0);
    std::atomic<int> count{0};
    std::atomic<bool> outOfOrder{false};
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == kWork) {
            if (wp != next[size_t(lp)]) outOfOrder = true;
            next[size_t(lp)] = wp + 1;
            ++count;
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    // Hidden, so that no paint message joins the posts that are counted below.
    HWND hwnd = Make(&h, WS_POPUP);
    {
        SetPostQueueLimit(64);
        std::atomic<int> accepted{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < kThreads; ++t)
            workers.emplace_back([&, t] {
                // Nobody takes messages in this phase, so the first refusal is final and ends the
                // poster. The refused value was never queued, which leaves no gap in that poster's
                // order.
                for (WPARAM i = 0; PostMessageA(hwnd, kWork, i, LPARAM(t)); ++i) ++accepted;
            });
        for (auto& w : workers) w.join();
        EXPECT_EQ(accepted, 64);
        // The result is read as the number of waiting messages, so it must equal the limit
        // exactly.
        EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 64u);
        EXPECT_TRUE(PumpUntil([&] { return count == 64; }));
        EXPECT_FALSE(outOfOrder);
    }
    SetPostQueueLimit(10000);
    // Every poster starts again from 0, so the expected values must too; the earlier workers have
    // been joined and the queue drained by now.
    std::fill(next.begin(), next.end(), 0);
    count = 0;
    const int kEach = 20000;  // several rounds of the storage in all
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                while (!PostMessageA(hwnd, kWork, WPARAM(i), LPARAM(t))) std::this_thread::yield();
        });
    // Pumping has to come before the join: the 80000 posts exceed the limit of 10000, so joining
    // first would leave the workers retrying against a full queue for ever.
    EXPECT_TRUE(PumpUntil([&] { return count == kThreads * kEach; }, 60000));
    for (auto& w : workers) w.join();
    EXPECT_FALSE(outOfOrder);
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
}

// One message in flight at a time: the worker posts, the owner sleeps in GetMessage until it
// comes, the worker posts the next once it was handled. Every post must wake the sleeping
// owner; a lost wake-up leaves both waiting, which the worker's guard breaks with a sent
// message (that wakes the owner by another path) and counts.
TEST_F(WIN32_TEST_FIXTURE, EveryPostWakesAnOwnerAsleepInGetMessage) {
    const UINT kNudge = WM_APP + 5;
    std::atomic<int> handled{0};
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == kWork) {
            ++handled;
            return 0;
        }
        if (msg == kNudge) return 0;
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND hwnd = Make(&h);
    const int kRounds = 20000;
    std::atomic<int> lost{0};
    std::thread worker([&] {
        for (int i = 0; i < kRounds; ++i) {
            PostMessageA(hwnd, kWork, 0, 0);
            const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Round i is done once the count has passed i: after the first post, with i at 0, the
            // worker waits for a count of 1.
            while (handled.load() <= i) {
                if (std::chrono::steady_clock::now() < guard) {
                    std::this_thread::yield();
                    continue;
                }
                ++lost;
                // A separate message, so that breaking a stall does not raise the handled count
                // and hide the loss.
                SendMessageA(hwnd, kNudge, 0, 0);
                break;
            }
            while (handled.load() <= i) std::this_thread::yield();
        }
    });
    MSG msg;
    while (handled.load() < kRounds && GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    worker.join();
    EXPECT_EQ(lost, 0);
}

TEST_F(WIN32_TEST_FIXTURE, ATimerSetByAnotherThreadWakesAnOwnerAsleepInGetMessage) {
    HWND hwnd = Make(nullptr);
    // Takes away what creating the window left in the queue, so that the owner has nothing to do
    // and really falls asleep.
    win32test::DrainMessages();
    // Fetched on the owner's thread, because the call gives the queue of whichever thread makes
    // it; the setter needs the owner's queue, not its own.
    const auto queue = detail::CurrentQueue();
    // Set only once the owner sleeps with nothing due: its wait has no deadline to end it.
    std::thread setter([&] {
        corvane_test::WaitUntil([&] { return queue->Sleeping(); }, 20000, 1);
        // The timer belongs to the thread that owns the window, not to the one that sets it, so
        // its message must turn up in the loop below.
        SetTimer(hwnd, 3, 10, nullptr);
    });
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageA(&msg);
        // The timer is periodic and would keep the loop running, so the first tick for this window
        // ends it.
        if (msg.hwnd == hwnd && msg.message == WM_TIMER) break;
    }
    setter.join();
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_EQ(msg.wParam, WPARAM(3));
    KillTimer(hwnd, 3);
}

// Whether the owner's idle work has taken up the last change of a top-level window.
bool ChangeTakenUp(HWND top) {
    // Held for the whole look, because the window record is reached through a bare pointer and
    // other threads may change or remove it. A window that has gone gives null and counts as not
    // taken up.
    std::shared_lock<std::shared_mutex> lock(detail::TableLock());
    const detail::Window* w = detail::PeekLocked(top);
    return w && !w->nativeDirty && !w->presentDue;
}

// Changes another thread makes to a window of the owner, or to a window of its own inside
// it, while the owner sleeps in GetMessage with nothing posted and no timer due.
TEST_F(WIN32_TEST_FIXTURE, AWindowChangedByAnotherThreadWakesTheOwnerOfItsTopLevel) {
    // Each case is one change, run on the other thread. The pane passed in belongs to that thread,
    // the top-level to the test thread.
    struct Case {
        const char* name;
        std::function<void(HWND top, HWND pane)> change;
    };
    const Case cases[] = {
        {"style of the top-level",
         [](HWND top, HWND) {
             SetWindowLongPtrA(top, GWL_STYLE, GetWindowLongPtrA(top, GWL_STYLE) | WS_CLIPCHILDREN);
         }},
        {"its own pane shown", [](HWND, HWND pane) { ShowWindow(pane, SW_SHOW); }},
        {"its own pane moved", [](HWND, HWND pane) { SetWindowPos(pane, nullptr, 5, 5, 40, 30, SWP_NOZORDER); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND top = Make(nullptr);
        const auto queue = detail::CurrentQueue();
        // A plain bool is enough: the other thread writes it and this one reads it only after the
        // join.
        bool takenUp = false;
        std::thread other([&] {
            // Made hidden, so that showing it later is a real change, and made on this thread,
            // which therefore has to destroy it too.
            HWND p = MakeWindow(nullptr, WS_CHILD, top, 0, 0, 20, 20);
            // Both conditions matter. Creating the pane changes the top-level as well, and if that
            // were still pending, its wake-up could pass for the one being tested.
            corvane_test::WaitUntil([&] { return queue->Sleeping() && ChangeTakenUp(top); }, 20000, 1);
            c.change(top, p);
            // Checked before anything is posted, as the post that ends the loop would wake the
            // owner by itself and cover up a missing wake-up.
            takenUp = corvane_test::WaitUntil([&] { return ChangeTakenUp(top); }, 20000, 1);
            PostMessageA(top, kWork, 0, 0);
            DestroyWindow(p);
        });
        MSG msg{};
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageA(&msg);
            if (msg.hwnd == top && msg.message == kWork) break;
        }
        other.join();
        EXPECT_TRUE(takenUp);
        DestroyWindow(top);
    }
}

// The handler runs a message loop of its own inside one dispatch, and a worker then sends and
// posts to the same window. Both kinds have to be handled by that inner loop, on the owner's
// thread.
TEST_F(WIN32_TEST_FIXTURE, SendAndPostReachAWindowInsideItsNestedModalLoop) {
    const DWORD ui = GetCurrentThreadId();
    std::atomic<bool> inModal{false}, leave{false};
    std::atomic<int> postsInModal{0};
    std::atomic<DWORD> queryThread{0};
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        switch (msg) {
            case kEnterModal: {
                inModal = true;
                MSG m;
                // The leave message is dispatched by this loop into the same handler, one level
                // deeper; that call sets the flag, and the loop ends when it tests the flag again.
                while (!leave && GetMessageA(&m, nullptr, 0, 0) > 0) {
                    TranslateMessage(&m);
                    DispatchMessageA(&m);
                }
                inModal = false;
                return 0;
            }
            case kWork:
                if (inModal) ++postsInModal;
                return 0;
            // The answer is computed from the argument, so 20 must come back as 41, which shows
            // that the reply belongs to this very send.
            case kQuery: queryThread = GetCurrentThreadId(); return LRESULT(wp * 2 + 1);
            case kLeaveModal: leave = true; return 0;
            default: return DefWindowProcA(hwnd, msg, wp, lp);
        }
    };
    HWND hwnd = Make(&h);
    LRESULT sent = 0;
    std::thread worker([&] {
        corvane_test::WaitUntil([&] { return inModal.load(); }, 30000, 1);
        sent = SendMessageA(hwnd, kQuery, 20, 0);  // answered by the nested loop
        for (int i = 0; i < 10; ++i) PostMessageA(hwnd, kWork, 0, 0);
        corvane_test::WaitUntil([&] { return postsInModal >= 10; }, 30000, 1);
        PostMessageA(hwnd, kLeaveModal, 0, 0);
    });
    // Posted and not sent, so the handler enters its inner loop from the dispatch within
    // PumpUntil.
    PostMessageA(hwnd, kEnterModal, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return leave && !inModal; }));
    worker.join();
    EXPECT_EQ(sent, 41);
    EXPECT_EQ(queryThread, ui);
    EXPECT_EQ(postsInModal, 10);
}

TEST_F(WIN32_TEST_FIXTURE, SendsBetweenTwoThreadsBlockedOnEachOtherDoNotDeadlock) {
    // The worker's window, asked by the UI thread, asks the UI thread's window in turn
    // while the UI thread is still waiting for its own send.
    Handler uiHandler = [](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        return msg == kQuery ? LRESULT(wp + 100) : DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND uiWindow = Make(&uiHandler);
    std::atomic<HWND> workerWindow{nullptr};
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            // The UI thread is blocked in its own send when this one reaches it, so the chain
            // finishes only if a thread waiting for a reply still answers incoming sends.
            if (msg == kQuery) return SendMessageA(uiWindow, kQuery, wp + 1, 0) + 1000;
            return DefWindowProcA(hwnd, msg, wp, lp);
        };
        HWND w = MakeWindow(&h, WS_POPUP);
        // Published after creation; the UI thread waits for it to be set before it sends anything.
        // The window stays with this thread, which pumps for it and destroys it.
        workerWindow = w;
        PumpUntil([&] { return stop.load(); }, 60000);
        DestroyWindow(w);
    });
    corvane_test::WaitUntil([&] { return workerWindow.load() != nullptr; }, 30000, 1);
    // The 1 travels on as 2, the UI handler answers 102 and the worker adds 1000, giving 1102.
    EXPECT_EQ(SendMessageA(workerWindow, kQuery, 1, 0), 1102);
    DWORD_PTR result = 0;
    // Here the return value tells only whether an answer came in time, and the answer itself lands
    // in result: 5 goes on as 6, comes back as 106 and ends as 1106.
    EXPECT_NE(SendMessageTimeoutA(workerWindow, kQuery, 5, 0, SMTO_NORMAL, 10000, &result), 0);
    EXPECT_EQ(result, 1106u);
    stop = true;
    worker.join();
    EXPECT_FALSE(IsWindow(workerWindow.load()));
}

TEST_F(WIN32_TEST_FIXTURE, AFullQueueRefusesAPostUntilItIsDrained) {
    SetPostQueueLimit(8);
    std::atomic<int> got{0};
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == kWork) ++got;
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND hwnd = Make(&h);
    int accepted = 0;
    DWORD error = 0;
    std::thread worker([&] {
        while (PostMessageA(hwnd, kWork, 0, 0)) ++accepted;
        // Read inside the worker, since the last error is kept for each thread and the test thread
        // would see its own.
        error = GetLastError();
    });
    worker.join();
    EXPECT_EQ(accepted, 8);
    EXPECT_EQ(error, DWORD(ERROR_NOT_ENOUGH_QUOTA));
    // Handling the eight messages frees the queue, which the single post after it then proves.
    EXPECT_TRUE(PumpUntil([&] { return got == 8; }));
    std::thread again([&] { EXPECT_TRUE(PostMessageA(hwnd, kWork, 0, 0)); });
    again.join();
    EXPECT_TRUE(PumpUntil([&] { return got == 9; }));
}

TEST_F(WIN32_TEST_FIXTURE, EachMessageTakenFromAFullQueueMakesRoomForOnePost) {
    SetPostQueueLimit(8);
    HWND hwnd = Make(nullptr, WS_POPUP);  // hidden: no WM_PAINT among the messages
    // Posts until refused and returns how many fitted. It therefore leaves the queue full each
    // time, and its result is the room there was before the call.
    auto postAll = [&] {
        int accepted = 0;
        std::thread worker([&] {
            while (PostMessageA(hwnd, kWork, 0, 0)) ++accepted;
        });
        worker.join();
        return accepted;
    };
    ASSERT_EQ(postAll(), 8);
    MSG msg;
    for (int taken = 1; taken <= 3; ++taken) {
        ASSERT_TRUE(PeekMessageA(&msg, hwnd, kWork, kWork, PM_REMOVE));
        // One message taken from eight leaves room for one, and the call fills it again, so the
        // next turn starts from a full queue.
        EXPECT_EQ(postAll(), 1) << "after taking message " << taken;
    }
    // Taken unfiltered as well: the queue still holds exactly the limit.
    int left = 0;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == kWork) ++left;
    EXPECT_EQ(left, 8);
}

// Filtered and unfiltered takes, removing or not, mixed: the posts still come in posting
// order, a peek without PM_REMOVE leaves the message first, and the count follows.
TEST_F(WIN32_TEST_FIXTURE, MixedTakesKeepPostingOrder) {
    const UINT kOther = WM_APP + 6;
    HWND hwnd = Make(nullptr, WS_POPUP);
    std::thread([&] {
        // The second message gets the other number, so the queue holds work 0, other 1, work 2,
        // work 3. The immediate join makes sure that all four are in before the first look.
        for (WPARAM i = 0; i < 4; ++i) EXPECT_TRUE(PostMessageA(hwnd, i == 1 ? kOther : kWork, i, 0));
    }).join();
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 0u);
    // The filter skips message 0, which stays first in line; the take leaves a hole between 0 and
    // 2 that must not disturb the order.
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, kOther, kOther, PM_REMOVE));  // from the middle
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 3u);
    std::thread([&] { EXPECT_TRUE(PostMessageA(hwnd, kWork, 4, 0)); }).join();
    std::vector<WPARAM> order;
    for (;;) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) break;
        WPARAM first = msg.wParam;
        // The same unfiltered look, now removing, has to return the message that was just peeked;
        // otherwise peeking would have changed the order.
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        ASSERT_EQ(msg.wParam, first);
        if (msg.message == kWork) order.push_back(msg.wParam);
    }
    // Value 1 was taken earlier and 4 was posted after that, so it has to come last and not fill
    // the hole.
    EXPECT_EQ(order, (std::vector<WPARAM>{0, 2, 3, 4}));
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
}

TEST_F(WIN32_TEST_FIXTURE, IsWindowIsFalseAfterDestroyForTheWindowAndItsChildren) {
    std::vector<std::pair<HWND, UINT>> order;
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_DESTROY || msg == WM_NCDESTROY) order.emplace_back(hwnd, msg);
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND top = MakeWindow(&h);
    HWND child = MakeWindow(&h, WS_CHILD | WS_VISIBLE, top);
    ASSERT_TRUE(IsWindow(top) && IsWindow(child));
    std::thread other([&] { EXPECT_FALSE(DestroyWindow(top)); });  // only the owning thread may
    other.join();
    EXPECT_TRUE(IsWindow(top));
    EXPECT_TRUE(DestroyWindow(top));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(PostMessageA(top, kWork, 0, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    // A send to a destroyed window reaches no handler and gives 0.
    EXPECT_EQ(SendMessageA(child, kQuery, 0, 0), 0);
    // WM_DESTROY goes from the parent down to the child, while WM_NCDESTROY comes from the child
    // up, so the parent's is the last message.
    std::vector<std::pair<HWND, UINT>> expected = {
        {top, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(DestroyWindow(top));
}

TEST_F(WIN32_TEST_FIXTURE, WindowAndThreadTimersFollowTheTestClock) {
    // From here time moves only when the test moves it, which makes the exact ticks below
    // possible.
    UseTestClock(5000);
    std::vector<UINT_PTR> fired;
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_TIMER) fired.push_back(wp);
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND hwnd = Make(&h);
    EXPECT_EQ(SetTimer(hwnd, 7, 100, nullptr), UINT_PTR(7));
    // The callback captures nothing, so its counter has to be static. It is set to zero separately
    // because a static keeps its value when the test is repeated in one process.
    static std::atomic<int> threadTimer{0};
    threadTimer = 0;
    // A timer without a window gets its id from the call, and that returned id is the one to use
    // for ending it.
    UINT_PTR tid = SetTimer(nullptr, 0, 250, [](HWND, UINT, UINT_PTR, DWORD) { ++threadTimer; });
    EXPECT_NE(tid, 0u);
    auto drain = [] {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    };
    drain();
    EXPECT_TRUE(fired.empty());
    // One short of the period of 100, so nothing may fire yet; the single step after it reaches
    // the period exactly.
    AdvanceTestClock(99);
    drain();
    EXPECT_TRUE(fired.empty());
    AdvanceTestClock(1);
    drain();
    EXPECT_EQ(fired, std::vector<UINT_PTR>{7});
    // Ten periods of the window timer pass in this step, yet it adds one message. The thread timer
    // of 250 falls due in the same step and also runs once.
    AdvanceTestClock(1000);  // a late timer arrives once, not once per missed period
    drain();
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_EQ(threadTimer, 1);
    // The clock began at 5000 and was moved by 99, 1 and 1000, which makes 6100.
    EXPECT_EQ(GetTickCount(), 6100u);
    Sleep(40);  // under the test clock, sleeping moves the clock on
    EXPECT_EQ(GetTickCount(), 6140u);
    EXPECT_TRUE(KillTimer(hwnd, 7));
    EXPECT_FALSE(KillTimer(hwnd, 7));
    AdvanceTestClock(500);
    drain();
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_TRUE(KillTimer(nullptr, tid));

    static std::atomic<int> mm{0};
    mm = 0;
    UINT id = timeSetEvent(
        50, 1,
        [](UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) { *reinterpret_cast<std::atomic<int>*>(user) += 1; },
        DWORD_PTR(&mm), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    // Each step is one whole period, so four steps must give four calls.
    for (int i = 0; i < 4; ++i) AdvanceTestClock(50);  // each advance runs the due callback first
    EXPECT_EQ(mm, 4);
    EXPECT_EQ(timeKillEvent(id), UINT(TIMERR_NOERROR));
    AdvanceTestClock(500);
    EXPECT_EQ(mm, 4);
}

TEST_F(WIN32_TEST_FIXTURE, AMessageBoxKeepsTimersAndPostsFlowingUntilItIsAnswered) {
    UseTestClock(1000);
    std::atomic<int> posts{0}, timers{0};
    std::atomic<HWND> box{nullptr};
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == kWork) ++posts;
        if (msg == WM_TIMER) {
            ++timers;
            // Answered from inside the timer handler, which runs only because the box's own loop
            // keeps dispatching the owner's messages. The box then closes with this answer.
            if (timers == 3) AnswerMessageBox(box, IDNO);
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    };
    HWND owner = Make(&h);
    // Publishing the box's handle is also the worker's signal to start, so its posts and clock
    // steps come while the box is open.
    SetMessageBoxProvider([&](HWND o, const std::string& text, const std::string&, UINT type, HWND b) {
        EXPECT_EQ(o, owner);
        EXPECT_EQ(text, "Delete the device?");
        EXPECT_EQ(type & MB_TYPEMASK, UINT(MB_YESNO));
        EXPECT_FALSE(IsWindowEnabled(owner));  // modal to its owner
        box = b;
        return 0;  // stays open
    });
    // Set before the box opens, because MessageBoxA does not return until it is answered.
    SetTimer(owner, 1, 100, nullptr);
    std::thread worker([&] {
        corvane_test::WaitUntil([&] { return box.load() != nullptr; }, 30000, 1);
        for (int i = 0; i < 5; ++i) PostMessageA(owner, kWork, 0, 0);
        corvane_test::WaitUntil([&] { return posts >= 5; }, 30000, 1);
        // The pauses give the box's loop time to take each tick. A late timer arrives once however
        // many periods passed, so three quick steps could yield fewer than three ticks.
        for (int i = 0; i < 3; ++i) {
            AdvanceTestClock(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Makes up for ticks that merged all the same; without the third one the box would stay
        // open and the test would hang.
        while (timers < 3) {
            AdvanceTestClock(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    int answer = MessageBoxA(owner, "Delete the device?", "Devices", MB_YESNO | MB_ICONQUESTION);
    worker.join();
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(posts, 5);
    EXPECT_GE(timers, 3);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(box.load()));
}

TEST_F(WIN32_TEST_FIXTURE, ThreadMessagesAndQuitEndAWorkerLoop) {
    std::atomic<DWORD> tid{0};
    std::atomic<bool> ready{false};
    std::vector<UINT> seen;
    int exitCode = -1;
    std::thread worker([&] {
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // creates this thread's queue
        tid = GetCurrentThreadId();
        // Set after the id, so whoever sees it true also finds a valid thread id and a queue that
        // can take posts.
        ready = true;
        while (GetMessageA(&m, nullptr, 0, 0) > 0) seen.push_back(m.message);
        // GetMessageA returns 0 for WM_QUIT but still fills in the message, whose WPARAM carries
        // the exit code, here 3. The quit message itself never enters the list.
        exitCode = int(m.wParam);
    });
    corvane_test::WaitUntil([&] { return ready.load(); }, 30000, 1);
    EXPECT_TRUE(PostThreadMessageA(tid, kWork, 0, 0));
    EXPECT_TRUE(PostThreadMessageA(tid, kQuery, 0, 0));
    EXPECT_TRUE(PostThreadMessageA(tid, WM_QUIT, 3, 0));
    worker.join();
    EXPECT_EQ(seen, (std::vector<UINT>{kWork, kQuery}));
    EXPECT_EQ(exitCode, 3);
    EXPECT_FALSE(PostThreadMessageA(tid, kWork, 0, 0));  // the thread and its queue are gone
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_THREAD_ID));

    // PostQuitMessage: WM_QUIT comes after what was already posted.
    PostMessageA(nullptr, kWork, 0, 0);
    // The message posted just before must come out first, and only the next call reports the quit
    // with its code 9.
    PostQuitMessage(9);
    MSG m;
    EXPECT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, kWork);
    EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 9u);
}

}  // namespace
