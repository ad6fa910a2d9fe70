// The intelligent-tracking page searched as it opens, against a tracking NVR that has no
// pictures: the query asks for today from its first second to its last, and the page says
// that there are no pictures; its search works again once the box is answered.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"
#include "testing/support/test_support.h"

namespace acceptance {
namespace {

// After the synopsis tab, which shows while an NVR with synopsis tasks is logged in.
constexpr int kTrackingTabX = 912, kSearchX = 450, kSearchY = 524;
const TRect kBigPicture{700, 70, 500, 940};
// The message box's caption and its OK from the box's bottom-right corner.
constexpr char kBoxTitle[] = "Information";
constexpr int kBoxOkDx = 50, kBoxOkDy = 25;
// The query record's start and end times: a 16-bit year, then month, day, hour, minute, second.
constexpr size_t kStartAt = 4, kEndAt = 11;

bool WaitBox(CDeskSession& s, TWindow* box) {
    return corvane_test::WaitUntil(
        [&] {
            for (const TWindow& w : s.Screen().Windows())
                if (w.title == kBoxTitle && w.rect.w < 1000) {
                    *box = w;
                    return true;
                }
            return false;
        },
        30000, 50);
}

std::vector<int> TimeAt(const std::vector<uint8_t>& body, size_t at) {
    if (body.size() < at + 7) return {};
    return {body[at] | (body[at + 1] << 8), body[at + 2], body[at + 3], body[at + 4], body[at + 5], body[at + 6]};
}

TEST(Tracking, ASearchOfTheLastTwoDaysThatFindsNothingSaysSo) {
    corvane_test::CTempDir tmp("tracknone");
    const std::string log = (tmp / "requests.log").string();
    CDeskSession s;
    TSimSpec sim;
    sim.devices = {"1:Gate:online:127.0.0.1:1", "2:Yard:online:127.0.0.1:1"};
    sim.args = {"--nvr-version", "12841", "--type-code", "115", "--request-log", log};
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const TShot live = s.Screen().Shot();
    s.Screen().Click(kTrackingTabX, kTitleY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(live, kBigPicture) > 0.5; }, 30000, 100))
        << "the tracking page does not show";

    for (int round = 0; round < 2; ++round) {
        s.Screen().Click(kSearchX, kSearchY);
        TWindow box;
        const bool told = WaitBox(s, &box);
        s.Keep("tracking_no_pictures_" + std::to_string(round));
        ASSERT_TRUE(told) << "a search that finds nothing says nothing (round " << round << ")";
        s.Screen().Click(box.rect.x + box.rect.w - kBoxOkDx, box.rect.y + box.rect.h - kBoxOkDy);
        ASSERT_TRUE(s.Screen().WaitNoWindow(kBoxTitle, 30000)) << "the box's OK does not close it";
    }

    const auto queries = corvane_test::SimRequestsOf(log, NC_NVR_QUERY_IPCINTELLE_JPEGS_REQ);
    ASSERT_EQ(queries.size(), 2u) << "the search does not work again after the box";
    // The form starts on the day before, set as the client started, and ends today.
    const time_t now = time(nullptr), before = now - 86400;
    struct tm today {
    }, dayBefore{};
    localtime_r(&now, &today);
    localtime_r(&before, &dayBefore);
    EXPECT_EQ(TimeAt(queries[0].body, kStartAt),
              (std::vector<int>{dayBefore.tm_year + 1900, dayBefore.tm_mon + 1, dayBefore.tm_mday, 0, 0, 0}));
    EXPECT_EQ(TimeAt(queries[0].body, kEndAt),
              (std::vector<int>{today.tm_year + 1900, today.tm_mon + 1, today.tm_mday, 23, 59, 59}));
}

}  // namespace
}  // namespace acceptance
