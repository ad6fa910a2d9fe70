// The view animations: the flight's steps and the squeeze's strips as tables, and both
// animations in a window, their frames taken on the UI thread and their clocks stopped at
// once when the animation is cut short.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/emap/emap_dynamic_ui.h"
#include "client/emap/emap_wait_thread.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/container.h"

namespace {

namespace ua = corvane::uitk;

class CHost : public uikittest::TestWnd {
public:
    CHost() : TestWnd("<Window size=\"400,300\"><VerticalLayout name=\"box\" /></Window>") {}
    CPaintManagerUI* Manager() { return &m_PaintManager; }
    CContainerUI* Box() { return static_cast<CContainerUI*>(m_PaintManager.FindControl("box")); }
};

struct CEndRecorder : CEmapDynamicEnd {
    void OnDynamicEnd(uint32_t value, uint32_t second) override {
        ends.push_back(value);
        seconds.push_back(second);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<uint32_t> ends, seconds;
    std::vector<std::thread::id> threads;
};

template <typename Done>
bool PumpUntil(Done done, int ms = 30000) {
    for (int waited = 0; waited < ms; waited += 2) {
        ua::PumpMessages();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

class EMapDynamicTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        host = std::make_unique<CHost>();
        ASSERT_TRUE(host->Open());
        ua::PumpMessages();
    }
    void TearDown() override {
        CEMapDynamicUI::Remove();
        host.reset();
        UikitTest::TearDown();
    }
    std::unique_ptr<CHost> host;
};

TEST(EMapFlight, StepsMoveEachEdgeByItsFractionAndEndOnTheTarget) {
    const RECT start{0, 0, 100, 100}, target{200, 100, 600, 500};
    // Travels 200, 100, 500 and 400; each move truncated.
    struct Case {
        int step;
        RECT after;
    } cases[] = {
        {0, {5, 2, 112, 110}},    // 5, 2.5, 12.5, 10
        {1, {15, 7, 137, 130}},   // 10, 5, 25, 20
        {7, {55, 27, 237, 210}},  // the 0.2 step: 40, 20, 100, 80
    };
    RECT now = start;
    for (const Case& c : cases) {
        now = EMapFlightStep(now, start, target, c.step);
        EXPECT_EQ(std::vector<LONG>({now.left, now.top, now.right, now.bottom}),
                  std::vector<LONG>({c.after.left, c.after.top, c.after.right, c.after.bottom}))
            << "step " << c.step;
    }
    // All ten steps land within the truncation of the target; a step past the end is the target.
    now = start;
    for (int k = 0; k < EMAP_FLIGHT_STEPS; ++k) now = EMapFlightStep(now, start, target, k);
    EXPECT_LE(target.left - now.left, 10);
    EXPECT_LE(target.bottom - now.bottom, 10);
    const RECT past = EMapFlightStep(now, start, target, EMAP_FLIGHT_STEPS);
    EXPECT_EQ(past.right, target.right);

    // With no edge as far from the target as its move, the rectangle jumps onto it.
    const RECT near{199, 100, 600, 500};
    const RECT jumped = EMapFlightStep(near, start, target, 7);
    EXPECT_EQ(jumped.left, target.left);
    EXPECT_EQ(jumped.right, target.right);

    float sum = 0;
    for (float f : g_afEMapFlightStep) sum += f;
    EXPECT_NEAR(sum, 1.0f, 1e-5);
    for (auto [elapsed, steps] : {std::pair{0u, 1}, {10u, 1}, {199u, 1}, {200u, 2}, {650u, 4}})
        EXPECT_EQ(EMapFlightStepsFor(elapsed), steps) << elapsed;
}

TEST(EMapSqueeze, StripsNarrowByDoublingStepsDownToAFifth) {
    RECT rc{0, 0, 100, 50};
    int step = 2;
    std::vector<std::pair<LONG, LONG>> strips;
    for (bool more = true; more;) {
        more = CEMapDynamicSwitchwnd::SqueezeStep(&rc, 20, &step);
        strips.emplace_back(rc.left, rc.right);
    }
    const std::vector<std::pair<LONG, LONG>> expected{{2, 98}, {6, 94}, {14, 86}, {30, 70}, {40, 60}};
    EXPECT_EQ(strips, expected);
    RECT empty{10, 0, 10, 50};
    step = 2;
    EXPECT_FALSE(CEMapDynamicSwitchwnd::SqueezeStep(&empty, 0, &step));
    EXPECT_EQ(empty.left, 10);
}

TEST_F(EMapDynamicTest, AFlightEndsOnTheUiThreadAtItsTarget) {
    CEndRecorder end;
    TImageInfo picture;
    picture.nX = picture.nY = 2;
    picture.pixels.assign(4, 0xFF00FF00u);
    const RECT target{100, 80, 300, 240};
    ASSERT_EQ(CEMapDynamicUI::Start(7, host->Box(), &end, &picture, RECT{0, 0, 400, 300}, target, RECT{0, 0, 40, 30}),
              1);
    EXPECT_TRUE(CEMapDynamicUI::IsRunning());
    // A second run of the busy instance is refused.
    EXPECT_EQ(CEMapDynamicUI::Current()->Run(8, &end, &picture, RECT{}, target, RECT{}), 0);
    ASSERT_TRUE(PumpUntil([&] { return !end.ends.empty(); }));
    EXPECT_EQ(end.ends, std::vector<uint32_t>{7});
    EXPECT_EQ(end.seconds, std::vector<uint32_t>{0});
    EXPECT_EQ(end.threads.front(), std::this_thread::get_id());
    EXPECT_FALSE(CEMapDynamicUI::IsRunning());
    EXPECT_LE(target.right - CEMapDynamicUI::CurrentPictureRect().right, 10);
    EXPECT_EQ(CEMapDynamicUI::Start(1, nullptr, &end, &picture, RECT{}, target, RECT{}), 0);
}

TEST_F(EMapDynamicTest, ANewFlightReplacesTheRunningOneAndStopsItsClockAtOnce) {
    CEndRecorder first, second;
    TImageInfo picture;
    const RECT target{100, 80, 300, 240};
    ASSERT_EQ(CEMapDynamicUI::Start(1, host->Box(), &first, &picture, RECT{}, target, RECT{}), 1);
    CEMapDynamicUI* old = CEMapDynamicUI::Current();
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(CEMapDynamicUI::Start(2, host->Box(), &second, &picture, RECT{}, target, RECT{}), 1);
    // The old clock's thread wakes at once: the start does not sit out the stop's bound.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(CEMapFrameClock::kStopBoundMs / 2));
    EXPECT_NE(CEMapDynamicUI::Current(), old);
    EXPECT_EQ(host->Box()->GetCount(), 1);
    EXPECT_EQ(first.ends, std::vector<uint32_t>{1}) << "the cut flight still ends once";
    ASSERT_TRUE(PumpUntil([&] { return !second.ends.empty(); }));
    // Ticks of the removed flight that were still queued reach nobody (a quiet spell: what
    // would arrive was queued before the second flight's end).
    PumpUntil([] { return false; }, 40);
    EXPECT_EQ(first.ends.size(), 1u);
    EXPECT_EQ(second.ends, std::vector<uint32_t>{2});
}

class CSwitcher : public CEMapDynamicSwitchwnd {
public:
    void OnBackToFirst(uint32_t a, uint32_t b) override { back.emplace_back(a, b); }
    std::vector<std::pair<uint32_t, uint32_t>> back;
};

TEST_F(EMapDynamicTest, TheSwitcherSqueezesOneViewAwayAndShowsTheOther) {
    auto* first = new CControlUI;
    auto* second = new CControlUI;
    host->Box()->Add(first);
    host->Box()->Add(second);
    CSwitcher sw;
    sw.SetViews(first, second);
    sw.SetViewRect(RECT{0, 0, 200, 100});
    EXPECT_EQ(sw.State(), CEMapDynamicSwitchwnd::STATE_FIRST);
    EXPECT_FALSE(second->IsVisible());

    sw.SwitchToSecond(3, 4);
    EXPECT_EQ(sw.State(), CEMapDynamicSwitchwnd::STATE_TO_SECOND);
    EXPECT_FALSE(first->IsEnabled());
    EXPECT_FALSE(IsWindowEnabled(host->GetHWND())) << "the window takes input during the squeeze";
    sw.SwitchToFirst(5, 6);  // dropped while switching
    ASSERT_TRUE(PumpUntil([&] { return sw.State() == CEMapDynamicSwitchwnd::STATE_SECOND; }));
    EXPECT_TRUE(second->IsVisible());
    EXPECT_FALSE(first->IsVisible());
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_TRUE(IsWindowEnabled(host->GetHWND()));

    sw.SwitchToFirst(8, 9);
    ASSERT_TRUE(PumpUntil([&] { return sw.State() == CEMapDynamicSwitchwnd::STATE_FIRST; }));
    EXPECT_EQ(sw.back, (std::vector<std::pair<uint32_t, uint32_t>>{{8, 9}}));
    EXPECT_TRUE(first->IsVisible());

    // A switcher that goes mid-squeeze ends its clock with it and gives the window back.
    {
        CSwitcher gone;
        gone.SetViews(first, second);
        gone.SetViewRect(RECT{0, 0, 200, 100});
        gone.SwitchToSecond(0, 0);
        EXPECT_TRUE(gone.IsAnimating());
    }
    EXPECT_TRUE(IsWindowEnabled(host->GetHWND()));
}

TEST_F(EMapDynamicTest, TheWaitPictureTurnsThroughEightImagesCentredOnItsOwnerAndEndsWhenStopped) {
    CContainerUI* box = host->Box();
    auto* image = new CControlUI;
    box->Add(image);
    ua::PumpMessages();
    CEMapWaitThread wait(7);
    EXPECT_EQ(wait.StartWait(nullptr, image), 0) << "no owner, nothing to wait over";
    ASSERT_EQ(wait.StartWait(box, image), 1);
    EXPECT_TRUE(image->IsVisible());
    EXPECT_TRUE(image->IsFloat());
    const RECT at = image->GetPos();
    EXPECT_EQ(at.left, 400 / 2 - 17);
    EXPECT_EQ(at.top, 300 / 2 - 17);
    EXPECT_EQ(at.right - at.left, CEMapWaitThread::kImageSize);
    EXPECT_STREQ(image->GetBkImage(), "corvanedesk_wait1.png");
    // Frame after frame, back to the first after the eighth, each one's image shown.
    bool sawEighth = false, imagesFollow = true;
    ASSERT_TRUE(PumpUntil([&] {
        imagesFollow &= CEMapWaitThread::FrameImage(wait.Frame()) == image->GetBkImage();
        sawEighth |= wait.Frame() == CEMapWaitThread::kFrames;
        return sawEighth && wait.Frame() == 1;
    }));
    EXPECT_TRUE(imagesFollow);
    EXPECT_EQ(wait.StartWait(box, image), 1) << "a second start while waiting changes nothing";
    wait.StopWait();
    ASSERT_TRUE(PumpUntil([&] { return !image->IsVisible(); }));
    EXPECT_EQ(wait.LastEnd(), EMAP_WAIT_STOPPED);
    EXPECT_STREQ(image->GetBkImage(), "");
    EXPECT_FALSE(wait.IsWaiting());
    ASSERT_EQ(wait.StartWait(box, image), 1) << "it starts again";
    EXPECT_TRUE(PumpUntil([&] { return wait.Frame() == 3; }));
    // Stopped and started again before the clock's next tick (a pane given its next map): the
    // new wait goes on.
    wait.StopWait();
    ASSERT_EQ(wait.StartWait(box, image), 1);
    EXPECT_TRUE(PumpUntil([&] { return wait.Frame() == 3; }));
    EXPECT_TRUE(wait.IsWaiting());
    EXPECT_TRUE(image->IsVisible());
}

}  // namespace
