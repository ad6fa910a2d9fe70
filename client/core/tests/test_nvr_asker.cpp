// The asker: questions run away from the window thread one after the other in the order
// asked, their answers are handled on the window thread in that order, and an asker that
// ends before its answers come drops them without touching what it was asked for.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "client/core/nvr_asker.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"

namespace {

namespace ua = corvane::uitk;

using NvrAsker = uikittest::UikitTest;

bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ua::PumpMessages();
        std::this_thread::yield();
    }
    return true;
}

TEST_F(NvrAsker, QuestionsRunInTurnAwayFromTheWindowThreadAndAnswersComeBackInOrder) {
    const std::thread::id window = std::this_thread::get_id();
    CNvrAsker asker;
    std::mutex lock;
    std::vector<int> asked, answered;
    std::atomic<int> running{0}, mostRunning{0};
    bool askedOnWindowThread = false, answeredElsewhere = false;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(asker.Ask([&, i]() -> CNvrAsker::Answer {
            const int now = ++running;
            mostRunning = std::max(mostRunning.load(), now);
            if (std::this_thread::get_id() == window) askedOnWindowThread = true;
            {
                std::lock_guard<std::mutex> g(lock);
                asked.push_back(i);
            }
            --running;
            return [&, i] {
                if (std::this_thread::get_id() != window) answeredElsewhere = true;
                answered.push_back(i);
            };
        }));
    EXPECT_TRUE(asker.Busy());
    ASSERT_TRUE(PumpUntil([&] { return !asker.Busy(); }));
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(answered, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(mostRunning.load(), 1);
    EXPECT_FALSE(askedOnWindowThread);
    EXPECT_FALSE(answeredElsewhere);
}

TEST_F(NvrAsker, AnAskerThatEndsFirstDropsTheAnswerStillToCome) {
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    bool handled = false;
    {
        auto owner = std::make_unique<int>(7);  // what the answer would touch
        CNvrAsker asker;
        ASSERT_TRUE(asker.Ask([release, started, finished, &handled, p = owner.get()]() -> CNvrAsker::Answer {
            *started = true;
            while (!*release) std::this_thread::yield();
            *finished = true;
            return [&handled, p] { handled = *p == 7; };
        }));
        // The question is under way, waiting as for a silent NVR, when its asker ends.
        ASSERT_TRUE(PumpUntil([&] { return started->load(); }));
    }
    *release = true;
    ASSERT_TRUE(PumpUntil([&] { return finished->load(); }));
    // Whatever the message loop still holds for the ended asker finds nobody.
    for (int i = 0; i < 20; ++i) ua::PumpMessages();
    EXPECT_FALSE(handled);
}

// A request made outside the askers takes its lane's turn: it waits for the question of that
// lane under way, and a question asked while it holds the turn waits for it in return; another
// lane and kNoLane are not held up.
TEST_F(NvrAsker, TheLanesTurnWaitsForTheQuestionUnderWayAndHoldsTheNextBack) {
    constexpr int kLane = 41;
    CNvrAsker asker(kLane);
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto started = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(asker.Ask([release, started]() -> CNvrAsker::Answer {
        *started = true;
        while (!*release) std::this_thread::yield();
        return nullptr;
    }));
    ASSERT_TRUE(PumpUntil([&] { return started->load(); }));
    EXPECT_TRUE(CNvrAsker::TakeTurn(kLane + 1).owns_lock());
    EXPECT_FALSE(CNvrAsker::TakeTurn(CNvrAsker::kNoLane).owns_lock());
    std::atomic<bool> turnTaken{false};
    std::thread save([&] {
        const auto turn = CNvrAsker::TakeTurn(kLane);
        turnTaken = true;
    });
    for (int i = 0; i < 50; ++i) std::this_thread::yield();
    EXPECT_FALSE(turnTaken.load()) << "the turn was taken while the lane's question ran";
    *release = true;
    save.join();
    EXPECT_TRUE(turnTaken.load());
    ASSERT_TRUE(PumpUntil([&] { return !asker.Busy(); }));

    // Held, the turn keeps the lane's next question back until it is let go.
    std::atomic<bool> ran{false};
    {
        const auto turn = CNvrAsker::TakeTurn(kLane);
        ASSERT_TRUE(asker.Ask([&ran]() -> CNvrAsker::Answer {
            ran = true;
            return nullptr;
        }));
        for (int i = 0; i < 50; ++i) std::this_thread::yield();
        EXPECT_FALSE(ran.load());
    }
    ASSERT_TRUE(PumpUntil([&] { return !asker.Busy(); }));
    EXPECT_TRUE(ran.load());

    // A question whose request takes its own lane's turn (an NVR adapter's call inside a read)
    // goes on, and so does a turn taken inside a turn.
    std::atomic<bool> inner{false};
    ASSERT_TRUE(asker.Ask([&inner]() -> CNvrAsker::Answer {
        const auto turn = CNvrAsker::TakeTurn(kLane);
        inner = turn.owns_lock();
        return nullptr;
    }));
    ASSERT_TRUE(PumpUntil([&] { return !asker.Busy(); }));
    EXPECT_TRUE(inner.load());
    {
        const auto outer = CNvrAsker::TakeTurn(kLane);
        EXPECT_TRUE(CNvrAsker::TakeTurn(kLane).owns_lock());
    }
}

}  // namespace
