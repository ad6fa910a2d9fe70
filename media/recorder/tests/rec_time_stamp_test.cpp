// The file-relative time stamps of the writer: gaps taken out, late frames dropped or held
// at the last time, frames before the file start, and the 32-bit millisecond wrap.
#include <gtest/gtest.h>

#include <vector>

#include "media/recorder/rec_time_stamp.h"

namespace {

struct TStep {
    u64 time;
    bool dropOld;
    bool write;
    u32 stamp;  // what the writer puts into the file: file time - gaps + 1000
    u32 events;
};

struct TCase {
    const char* name;
    u64 fileStart;
    std::vector<TStep> steps;
};

TEST(RecFrameTimeStamp, FollowsTheFileTimeLine) {
    constexpr u64 kNearWrap = 0xFFFFF000ull;  // 4096 ms before the wrap
    const TCase cases[] = {
        {"a 5 s gap writes the next frame at the time of the one before",
         10000,
         {{10000, false, true, 1000, 0},
          {10040, false, true, 1040, 0},
          {15040, false, true, 1040, RECTS_GAP},
          {15080, false, true, 1080, 0}}},
        {"a gap of exactly 3 s is kept",
         0,
         {{0, false, true, 1000, 0}, {40, false, true, 1040, 0}, {3040, false, true, 4040, 0}}},
        {"older audio is dropped, older video takes the last time",
         1000,
         {{1000, false, true, 1000, 0},
          {1200, false, true, 1200, 0},
          {1100, true, false, 0, RECTS_DROPPED},
          {1100, false, true, 1200, RECTS_ADJUSTED},
          {1240, true, true, 1240, 0}}},
        {"a frame before the file start is written at the start",
         5000,
         {{4000, false, true, 1000, RECTS_BEFORE_START}, {5040, false, true, 1040, 0}}},
        {"the clock wraps within the file",
         kNearWrap,
         {{kNearWrap, false, true, 1000, 0},
          {kNearWrap + 4000, false, true, 5000, 0},
          {40, false, true, 1000 + 0xFFFFFFFFu - u32(kNearWrap) + 40, RECTS_WRAPPED}}},
    };
    for (const TCase& c : cases) {
        TRecFileTimeLine line;
        line.qwFileStart = c.fileStart;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const TStep& s = c.steps[i];
            const TRecFrameTs r = RecFrameTimeStamp(line, s.time, s.dropOld);
            EXPECT_EQ(r.bWrite, s.write) << c.name << ", frame " << i;
            EXPECT_EQ(r.dwEvents, s.events) << c.name << ", frame " << i;
            if (s.write) {
                EXPECT_EQ(r.dwFileTs - line.dwInterval + 1000, s.stamp) << c.name << ", frame " << i;
            }
        }
    }
}

}  // namespace
