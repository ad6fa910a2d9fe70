#include "client/core/nc_sink_slot.h"

#include "client/core/nc_nvr_gone.h"
#include "client/core/nc_page_msgs.h"
#include "compat/win32/win32_constants.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct ISink {
    virtual ~ISink() = default;
};
struct CSink : ISink {};
using Slot = CNcSinkSlot<ISink>;

TEST(SinkSlot, RegistrationFillsAndEmptiesTheSlotAndNestsInOrder) {
    CSink a, b;
    EXPECT_EQ(nullptr, Slot::Get());
    {
        Slot::Registration ra(&a);
        EXPECT_EQ(&a, Slot::Get());
        {
            Slot::Registration rb(&b);
            EXPECT_EQ(&b, Slot::Get());
        }
        EXPECT_EQ(&a, Slot::Get());
    }
    EXPECT_EQ(nullptr, Slot::Get());
}

TEST(SinkSlot, LateFillAndEarlyClearAsAPageStartsAndEnds) {
    CSink a, b;
    Slot::Registration ra;  // made empty, filled when the page starts
    EXPECT_EQ(nullptr, Slot::Get());
    ra.Set(&a);
    ra.Set(&a);  // a second start replaces the first fill
    EXPECT_EQ(&a, Slot::Get());
    ra.Clear();
    ra.Clear();
    EXPECT_EQ(nullptr, Slot::Get());

    // Registrations that end out of order never leave an ended sink in the slot.
    {
        auto first = std::make_unique<Slot::Registration>(&a);
        auto second = std::make_unique<Slot::Registration>(&b);
        first.reset();
        EXPECT_EQ(&b, Slot::Get());
        ra.Set(nullptr);
        EXPECT_EQ(&b, Slot::Get());
        second.reset();
        EXPECT_EQ(nullptr, Slot::Get());
    }
    {
        auto first = std::make_unique<Slot::Registration>(&a);
        auto second = std::make_unique<Slot::Registration>(&b);
        second.reset();
        EXPECT_EQ(&a, Slot::Get());
    }
    EXPECT_EQ(nullptr, Slot::Get());
}

// The window's messages of a page go to the newest registration alive with a row for them;
// one nobody takes stays with the window.
TEST(PageMsgs, TheNewestRowOfAMessageTakesItAndAnEndedOneNoMore) {
    std::vector<std::string> got;
    auto rows = [&got](const std::string& who, UINT msg) {
        return std::vector<CNcPageMsgs::TRow>{{msg, [&got, who](UINT m, WPARAM w, LPARAM l) {
                                                   got.push_back(who + ":" + std::to_string(m) + "/" +
                                                                 std::to_string(w) + "/" + std::to_string(l));
                                               }}};
    };
    EXPECT_FALSE(CNcPageMsgs::Route(7001, 1, 2));
    {
        CNcPageMsgs::Registration first(rows("first", 7001));
        {
            CNcPageMsgs::Registration second(rows("second", 7001));
            CNcPageMsgs::Registration other(rows("other", 7002));
            EXPECT_TRUE(CNcPageMsgs::Route(7001, 1, 2));
            EXPECT_TRUE(CNcPageMsgs::Route(7002, 3, 4));
            EXPECT_FALSE(CNcPageMsgs::Route(7003, 0, 0));
        }
        EXPECT_TRUE(CNcPageMsgs::Route(7001, 5, 6));
        EXPECT_FALSE(CNcPageMsgs::Route(7002, 0, 0));
    }
    EXPECT_FALSE(CNcPageMsgs::Route(7001, 0, 0));
    EXPECT_EQ(got, (std::vector<std::string>{"second:7001/1/2", "other:7002/3/4", "first:7001/5/6"}));
}

// A row that names its wParam (a page's own timer) takes that one only.
TEST(PageMsgs, ARowOfOneTimerTakesThatTimerOnly) {
    std::vector<WPARAM> fired;
    CNcPageMsgs::Registration timers(
        {{WM_TIMER, [&fired](UINT, WPARAM id, LPARAM) { fired.push_back(id); }, WPARAM(4001)}});
    EXPECT_FALSE(CNcPageMsgs::Route(WM_TIMER, 1016, 0));
    EXPECT_TRUE(CNcPageMsgs::Route(WM_TIMER, 4001, 0));
    EXPECT_EQ(fired, (std::vector<WPARAM>{4001}));
}

// Every window's hook hears the NVR; a hook whose window another hook closed first is not run.
TEST(NvrGoneHooks, EachLiveHookHearsTheNvrAndOneEndedMeanwhileIsSkipped) {
    std::vector<std::string> heard;
    auto hook = [&heard](const char* who) {
        return [&heard, who](uint16_t ins) { heard.push_back(std::string(who) + ":" + std::to_string(ins)); };
    };
    std::unique_ptr<CNcNvrGoneHooks::Registration> victim;
    CNcNvrGoneHooks::Registration closer([&](uint16_t ins) {
        heard.push_back("closer:" + std::to_string(ins));
        victim.reset();
    });
    victim = std::make_unique<CNcNvrGoneHooks::Registration>(hook("victim"));
    {
        CNcNvrGoneHooks::Registration other(hook("other"));
        CNcNvrGoneHooks::Run(3);
    }
    CNcNvrGoneHooks::Run(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"closer:3", "other:3", "closer:4"}));
}

}  // namespace
