// A sample of the generated name tables, copied by hand from the protocol's tables.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "nvrlink/core/msg/name_table.h"
#include "platform/osp/osp.h"

TEST(NameTables, EventRowsMatchTheProtocol) {
    EXPECT_EQ(g_atNvrEventCount + g_atNvrInnerEventCount, 3803u);
    struct Row {
        uint16_t id;
        const char* name;
    } rows[] = {
        {13000, "NC_NVR_REGISTER_REQ"},           {13001, "NVR_NC_REGISTER_ACK"},
        {13155, "NVR_NC_LIST_DEVINFO_NTY"},       {14145, "NVR_NC_REFRESH_MPUSTATUS_NTY"},
        {16120, "NVR30_NC_GET_CUTLINE_ACK"},      {16991, "NVR_NC_DETECT_MAP_PORT_NTY"},
        {45004, "EV_NCLIB_RSPMSG_TIMER_TIMEOUT"}, {45010, "EV_NCLIB_CONNECT_RESULT"},
        {10000, "NVR_INIT_DELAY_TIMMER"},         {10115, "NVR_NVR_RESTORE_DVS_PIC_TIMER"},
    };
    for (const Row& r : rows) {
        EXPECT_STREQ(NcLibEventName(r.id), r.name);
        EXPECT_STREQ(OspEventDesc(r.id), r.name);
    }
    // 45001 has two rows; the later one stays.
    EXPECT_STREQ(NcLibEventName(45001), "EV_NCLIB_NATMSG_TIMER");
    EXPECT_STREQ(NcLibEventName(45002), "Unknown event");
}

TEST(NameTables, WindowMessages) {
    EXPECT_EQ(g_atNcLibWmCount, 494u);
    std::set<uint16_t> ids;
    for (unsigned i = 0; i < g_atNcLibWmCount; i++) {
        ids.insert(g_atNcLibWm[i].wId);
        EXPECT_GE(g_atNcLibWm[i].wId, 5001);
        EXPECT_LE(g_atNcLibWm[i].wId, 5854);
    }
    EXPECT_EQ(ids.size(), 494u);
    EXPECT_STREQ(NcLibGetWmName(5001), "WM_NCLIB_CONNECTNVR_NTY");
    EXPECT_STREQ(NcLibGetWmName(5051), "WM_NCLIB_LOGIN_RES");
    EXPECT_STREQ(NcLibGetWmName(5053), "WM_NCLIB_SYNCDATA_STATE_NTY");
    EXPECT_STREQ(NcLibGetWmName(5055), "WM_NCLIB_DISC_OSP_NTY");
    EXPECT_STREQ(NcLibGetWmName(5057), "WM_NCLIB_LOGOUT_RES");
    EXPECT_STREQ(NcLibGetWmName(5149), "WM_NCLIB_AUTO_ADD_DEV_RES");
    EXPECT_STREQ(NcLibGetWmName(5000), "Unknow WM_XXX message id");
}

// A fill reports a second row of one number and keeps the number's first name; each fill
// starts afresh, and the product's table fills without a report.
TEST(NameTables, WindowMessageFillReportsADuplicateAndKeepsTheFirstName) {
    const TNameRow rows[] = {{5001, "WM_FIRST"}, {5002, "WM_OTHER"}, {5001, "WM_SECOND"}};
    testing::internal::CaptureStdout();
    NcLibRegWmNames(rows, 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "消息ID重复: WM_SECOND=5001\n");
    EXPECT_STREQ(NcLibGetWmName(5001), "WM_FIRST");
    EXPECT_STREQ(IsWmNclibIdRegistered(5002), "WM_OTHER");
    EXPECT_EQ(IsWmNclibIdRegistered(5003), nullptr);
    testing::internal::CaptureStdout();
    NcLibRegWmNames();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_STREQ(NcLibGetWmName(5001), "WM_NCLIB_CONNECTNVR_NTY");
    EXPECT_STREQ(NcLibGetWmName(5003), "Unknow WM_XXX message id");
}
