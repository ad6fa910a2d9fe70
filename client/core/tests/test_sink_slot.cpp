#include "client/core/nc_sink_slot.h"

#include <memory>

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

}  // namespace
