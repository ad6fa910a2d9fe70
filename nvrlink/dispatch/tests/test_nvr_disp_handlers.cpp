// Notifications and unsolicited replies of the NVR settings dispatcher fed as crafted
// messages, and bad bodies from the NVR on every event it registers.
#include "nvrlink/dispatch/nvr_disp.h"
#include "nvrlink/dispatch/tests/disp_unit_fixture.h"

using NvrUnit = DispUnit<CNVRDisp>;
using Bytes = std::vector<uint8_t>;

TEST_F(NvrUnit, ConfigChangeRecordsBySize) {
    // Item 44: a 718-byte record with the result word behind the 10-byte body.
    Bytes body = {44, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(Feed(NCEV(NVR_NC_SET_CONFIG_NTY), body, 0x0B0A, 0x0302), 1);
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].msg, NCWM(WM_NCLIB_NVR_PAR_CHA_NTY));
    ASSERT_EQ(Got()[0].rec.size(), 718u);
    EXPECT_EQ(Got()[0].rec[9], 9);
    EXPECT_EQ(Got()[0].rec[10], 0x0A);
    EXPECT_EQ(Got()[0].rec[11], 0x0B);
    // Item 43: 75 bytes with the caller value behind the body.
    body[0] = 43;
    Feed(NCEV(NVR_NC_SET_CONFIG_NTY), body, 0x0B0A, 0x0302);
    ASSERT_EQ(Got().size(), 2u);
    ASSERT_EQ(Got()[1].rec.size(), 75u);
    EXPECT_EQ(Got()[1].rec[10], 0x02);
    EXPECT_EQ(Got()[1].rec[11], 0x03);
    // Any other item: the body itself.
    body[0] = 5;
    Feed(NCEV(NVR_NC_SET_CONFIG_NTY), body);
    EXPECT_EQ(Got()[2].rec, body);
    // A 75-byte body of item 43 fills the record; the word has no room and is left out.
    Bytes full(75, 43);
    Feed(NCEV(NVR_NC_SET_CONFIG_NTY), full, 1, 2);
    EXPECT_EQ(Got()[3].rec, full);
}

TEST_F(NvrUnit, UnsolicitedVideoItemReplyReleasesNobody) {
    Bytes body(30, 0);
    body[0] = 4;
    EXPECT_EQ(Feed(NCEV(NVR_NC_SET_CONFIG_ACK), body), 1);
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].msg, NCWM(WM_NCLIB_GET_VIDEOCONFIG_RES));
    EXPECT_EQ(Got()[0].result, 0);
    EXPECT_EQ(disp.m_bIsUserReq, 0u);
    Feed(NCEV(NVR_NC_SET_CONFIG_NACK), body, 12);
    EXPECT_EQ(Got()[1].result, 51);
    EXPECT_EQ(Got()[1].lParam, 12u);
}

TEST_F(NvrUnit, OwnNotifications) {
    Feed(NCEV(NVR_NC_GBSPACE_FULL_NTY), {});
    Feed(NCEV(NVR_NC_ERROR_INFO_NTY), {1, 2, 3});
    Feed(NCEV(NVR_NC_GB_REG_CM_STATE_NTY), {5, 0, 0, 0, 9, 9});
    Feed(NCEV(NVR30_NC_GET_RUNTIME_ACK), {0x10, 0x20, 0, 0});
    Feed(NCEV(NVR30_NC_GET_RUNTIME_NACK), {}, 3);
    ASSERT_EQ(Got().size(), 3u);
    EXPECT_EQ(Got()[0].msg, NCWM(WM_NCLIB_GBSPACE_FULL_NTY));
    EXPECT_EQ(Got()[0].lParam, 0u);
    EXPECT_EQ(Got()[1].msg, NCWM(WM_NCLIB_GB_REG_CM_STATE_NTY));
    EXPECT_EQ(Got()[1].rec, (Bytes{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Got()[2].msg, NCWM(WM_NCLIB_NVR_RUNTIME_NTY));
    EXPECT_EQ(Got()[2].lParam, 0x2010u);
    // The time-out message on the space-full event is not the notification.
    Timeout(NCEV(NVR_NC_GBSPACE_FULL_NTY));
    EXPECT_EQ(Got().size(), 3u);
}

TEST_F(NvrUnit, BadBodiesOnEveryEventNeverCrash) {
    const Bytes bodies[] = {{}, {32}, {2, 0xFF, 0xFF}, {49, 1, 0xFF}, Bytes(3, 0xFF), Bytes(720, 44)};
    for (const auto& row : CNVRDisp::Events()) {
        for (const Bytes& b : bodies) {
            Feed(row.wEvent, b);
            if (row.eForm != DISP_SHORT) FeedEx(row.wEvent, b);
        }
        Timeout(row.wEvent);
    }
    EXPECT_EQ(disp.m_bIsUserReq, 0u);
}

TEST_F(NvrUnit, TimeNotificationsInSixteenByteRecords) {
    Feed(NCEV(NVR_NC_ONVIF_TIME_SYNC_CHG_NTY), {1, 9, 9});
    Feed(NCEV(NVR_NC_DST_TIMECHANGE_NTY), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_EQ(Got().size(), 2u);
    EXPECT_EQ(Got()[0].rec, (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Got()[1].rec, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0}));
}
