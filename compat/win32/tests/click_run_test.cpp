// The count of a run of clicks by the presses' own times and places.
#include <gtest/gtest.h>

#include "compat/win32/x11_click_pairing.h"

using corvane::win32::detail::ClickRun;

namespace {

// Each table of timed, placed presses is run through a ClickRun of its own, and the count that
// every Press call returns is compared with the one in the table.
struct TPress {
    uint32_t time;
    int x, y;
    int clicks;  // expected
};

struct TRunCase {
    const char* name;
    std::vector<TPress> presses;
};

TEST(ClickRun, PressesArePairedByTheirOwnTimesAndPlaces) {
    // Distance is measured per axis from the press before: (14, 6) is 4 from (10, 10) both ways,
    // then x 19 is 5 from 14. In the wrap case 0x10 minus 0xFFFFFF00 in 32 unsigned bits is 0x110,
    // or 272 ms.
    const TRunCase cases[] = {
        {"a double click, then a third press", {{1000, 10, 10, 1}, {1200, 10, 10, 2}, {1300, 10, 10, 3}}},
        {"the double-click time itself still pairs", {{1000, 10, 10, 1}, {1500, 10, 10, 2}}},
        {"one millisecond more does not", {{1000, 10, 10, 1}, {1501, 10, 10, 1}}},
        {"four pixels away pairs, five do not", {{1000, 10, 10, 1}, {1100, 14, 6, 2}, {1200, 19, 6, 1}}},
        {"a late press starts a new run", {{1000, 10, 10, 1}, {1100, 10, 10, 2}, {2000, 10, 10, 1}, {2100, 10, 10, 2}}},
        {"the server's clock wraps between the presses", {{0xFFFFFF00u, 10, 10, 1}, {0x10u, 10, 10, 2}}},
    };
    for (const TRunCase& c : cases) {
        ClickRun run;
        for (size_t i = 0; i < c.presses.size(); ++i) {
            const TPress& p = c.presses[i];
            EXPECT_EQ(run.Press(p.time, p.x, p.y), p.clicks) << c.name << ", press " << i + 1;
        }
    }
}

}  // namespace
