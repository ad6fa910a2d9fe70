// The reply tables that source files add: found by request event, and one event in two
// tables is refused at start rather than left to the order of construction.
#include <gtest/gtest.h>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"

TEST(SimReplyTables, RowsOfTheFilesAreFoundByRequestEvent) {
    EXPECT_TRUE(nvrsim::FindTableHandler(NC_NVR_REGISTER_REQ));
    EXPECT_TRUE(nvrsim::FindTableHandler(NC_NVR_GET_DEVINFO_REQ));
    EXPECT_FALSE(nvrsim::FindTableHandler(NVR_NC_REGISTER_ACK));
}

TEST(SimReplyTablesDeathTest, AnEventInTwoTablesStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(nvrsim::CSimReplyTable({{NC_NVR_LOGOUT_REQ, nvrsim::ReplyWith(NVR_NC_LOGOUT_ACK)}}),
                 "request event 13005 stands in two reply tables");
}
