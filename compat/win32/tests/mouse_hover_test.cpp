// Hover tracking: WM_MOUSEHOVER after the hover time when the pointer rests on the window.
#include <gtest/gtest.h>

#include <vector>

#include "compat/win32/backend.h"
#include "test_support.h"

namespace {

using namespace corvane::win32;
using namespace win32test;

class MouseHoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SelectBackend("headless"));
        UseTestClock();
        handler_ = [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_MOUSEHOVER) hovers_.push_back(lp);
            return DefWindowProcA(h, m, wp, lp);
        };
        hwnd_ = MakeWindow(&handler_, WS_POPUP | WS_VISIBLE, nullptr, 10, 10, 200, 150);
        ASSERT_NE(hwnd_, nullptr);
        Move(50, 50);
    }
    void TearDown() override {
        DestroyWindow(hwnd_);
        UseRealClock();
    }
    static void Move(int x, int y) {
        InjectMouseMove(x, y);
        DrainMessages();
    }
    static void Wait(uint64_t ms) {
        AdvanceTestClock(ms);
        DrainMessages();
    }
    bool Track(DWORD flags, DWORD time) {
        TRACKMOUSEEVENT tme{sizeof tme, flags, hwnd_, time};
        return TrackMouseEvent(&tme);
    }
    Handler handler_;
    HWND hwnd_ = nullptr;
    std::vector<LPARAM> hovers_;
};

TEST_F(MouseHoverTest, ARestingPointerHoversOnceAfterTheHoverTime) {
    ASSERT_TRUE(Track(TME_HOVER, 100));
    Wait(60);
    EXPECT_TRUE(hovers_.empty());
    Move(51, 49);  // within the hover rectangle
    Wait(60);
    ASSERT_EQ(hovers_.size(), 1u);
    EXPECT_EQ(hovers_[0], MAKELPARAM(41, 39));
    Wait(500);
    EXPECT_EQ(hovers_.size(), 1u);  // tracking ended with the message

    ASSERT_TRUE(Track(TME_HOVER, HOVER_DEFAULT));  // the system's 400 ms
    Wait(300);
    EXPECT_EQ(hovers_.size(), 1u);
    Wait(150);
    EXPECT_EQ(hovers_.size(), 2u);
}

TEST_F(MouseHoverTest, MovingOnWaitsAgainLeavingOrCancellingEndsTracking) {
    ASSERT_TRUE(Track(TME_HOVER, 100));
    Wait(80);
    Move(70, 70);
    Wait(40);  // the check finds the pointer moved: the wait starts again from there
    EXPECT_TRUE(hovers_.empty());
    Wait(100);
    ASSERT_EQ(hovers_.size(), 1u);
    EXPECT_EQ(hovers_[0], MAKELPARAM(60, 60));

    ASSERT_TRUE(Track(TME_HOVER, 100));
    Move(400, 400);  // off the window
    Wait(300);
    EXPECT_EQ(hovers_.size(), 1u);

    Move(50, 50);
    ASSERT_TRUE(Track(TME_HOVER, 100));
    ASSERT_TRUE(Track(TME_HOVER | TME_CANCEL, 0));
    Wait(300);
    EXPECT_EQ(hovers_.size(), 1u);

    TRACKMOUSEEVENT none{sizeof none, TME_HOVER, nullptr, 100};
    EXPECT_FALSE(TrackMouseEvent(&none));
}

// A child that lets the mouse through (hit-transparent, or disabled) leaves the input, and
// so the hover, with its parent.
TEST_F(MouseHoverTest, ChildThatPassesInputOnKeepsTheParentsHover) {
    Handler through = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_NCHITTEST) return HTTRANSPARENT;
        return DefWindowProcA(h, m, wp, lp);
    };
    struct Case {
        const char* name;
        Handler* handler;
        DWORD style;
    } cases[] = {
        {"hit-transparent", &through, WS_CHILD | WS_VISIBLE},
        {"disabled", nullptr, WS_CHILD | WS_VISIBLE | WS_DISABLED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hovers_.clear();
        HWND child = MakeWindow(c.handler, c.style, hwnd_, 20, 20, 100, 80);
        ASSERT_NE(child, nullptr);
        Move(60, 60);  // over the child
        ASSERT_TRUE(Track(TME_HOVER, 100));
        Wait(150);
        ASSERT_EQ(hovers_.size(), 1u);
        EXPECT_EQ(hovers_[0], MAKELPARAM(50, 50));
        DestroyWindow(child);
    }
}

// The pointer leaving for the desktop (the back end sees no window under it) ends a
// tracked window's stay as a move off it does.
TEST_F(MouseHoverTest, PointerLeavingEveryWindowSendsTheLeave) {
    int leaves = 0;
    handler_ = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_MOUSELEAVE) ++leaves;
        return DefWindowProcA(h, m, wp, lp);
    };
    ASSERT_TRUE(Track(TME_LEAVE, 0));
    corvane::win32::detail::DeliverMouseLeave();
    DrainMessages();
    EXPECT_EQ(leaves, 1);
    corvane::win32::detail::DeliverMouseLeave();  // tracking ended with the message
    DrainMessages();
    EXPECT_EQ(leaves, 1);
}

}  // namespace
