// The pause after repeated wrong local passwords.
#include <gtest/gtest.h>

#include "client/core/nc_pwd_throttle.h"

// The time is passed in as milliseconds, so the test never sleeps. Two failures leave no pause;
// the third starts one of 1000.
TEST(PwdThrottle, ThreeFailuresAreFreeThenThePauseDoublesUpToHalfAMinute) {
    CNcPwdThrottle t;
    uint64_t now = 5000;
    for (int i = 0; i < 2; ++i) {
        t.Failed(now);
        EXPECT_FALSE(t.Waiting(now));
    }
    const uint64_t pauses[] = {1000, 2000, 4000, 8000, 16000, 30000, 30000};
    for (uint64_t pause : pauses) {
        t.Failed(now);
        // A pause is over at exactly now + pause, and the next failure falls on that very moment.
        EXPECT_TRUE(t.Waiting(now + pause - 1)) << pause;
        EXPECT_FALSE(t.Waiting(now + pause)) << pause;
        now += pause;
    }
    // Many more failures stay at the longest pause.
    for (int i = 0; i < 40; ++i) t.Failed(now);
    EXPECT_TRUE(t.Waiting(now + 29999));
    EXPECT_FALSE(t.Waiting(now + 30000));
    t.Succeeded();
    EXPECT_FALSE(t.Waiting(now));
    EXPECT_EQ(t.Failures(), 0u);
    // The success cleared the count, so this is a first failure again.
    t.Failed(now);
    EXPECT_FALSE(t.Waiting(now));
}
