// Notifications and unsolicited replies of the NVR settings dispatcher fed as crafted
// messages, and bad bodies from the NVR on every event it registers.
#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/dispatch/nvr_disp.h"
#include "nvrlink/dispatch/tests/disp_unit_fixture.h"

using NvrUnit = DispUnit<CNVRDisp>;
using Bytes = std::vector<uint8_t>;

TEST_F(NvrUnit, ConfigChangeRecordsBySize) {
    // Item 44: a 718-byte record with the result word behind the 10-byte body.
    Bytes body = {44, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(Feed(NVR_NC_SET_CONFIG_NTY, body, 0x0B0A, 0x0302), 1);
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_NVR_PAR_CHA_NTY);
    ASSERT_EQ(Got()[0].rec.size(), 718u);
    EXPECT_EQ(Got()[0].rec[9], 9);
    EXPECT_EQ(Got()[0].rec[10], 0x0A);
    EXPECT_EQ(Got()[0].rec[11], 0x0B);
    // Item 43: 75 bytes with the caller value behind the body.
    body[0] = 43;
    Feed(NVR_NC_SET_CONFIG_NTY, body, 0x0B0A, 0x0302);
    ASSERT_EQ(Got().size(), 2u);
    ASSERT_EQ(Got()[1].rec.size(), 75u);
    EXPECT_EQ(Got()[1].rec[10], 0x02);
    EXPECT_EQ(Got()[1].rec[11], 0x03);
    // Any other item: the body itself.
    body[0] = 5;
    Feed(NVR_NC_SET_CONFIG_NTY, body);
    EXPECT_EQ(Got()[2].rec, body);
    // A 75-byte body of item 43 fills the record; the word has no room and is left out.
    Bytes full(75, 43);
    Feed(NVR_NC_SET_CONFIG_NTY, full, 1, 2);
    EXPECT_EQ(Got()[3].rec, full);
}

TEST_F(NvrUnit, UnsolicitedVideoItemReplyReleasesNobody) {
    Bytes body(30, 0);
    body[0] = 4;
    EXPECT_EQ(Feed(NVR_NC_SET_CONFIG_ACK, body), 1);
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_GET_VIDEOCONFIG_RES);
    EXPECT_EQ(Got()[0].result, 0);
    EXPECT_EQ(disp.m_bIsUserReq, 0u);
    Feed(NVR_NC_SET_CONFIG_NACK, body, 12);
    EXPECT_EQ(Got()[1].result, 51);
    EXPECT_EQ(Got()[1].lParam, 12u);
}

TEST_F(NvrUnit, OwnNotifications) {
    Feed(NVR_NC_GBSPACE_FULL_NTY, {});
    Feed(NVR_NC_ERROR_INFO_NTY, {1, 2, 3});
    Feed(NVR_NC_GB_REG_CM_STATE_NTY, {5, 0, 0, 0, 9, 9});
    Feed(NVR30_NC_GET_RUNTIME_ACK, {0x10, 0x20, 0, 0});
    Feed(NVR30_NC_GET_RUNTIME_NACK, {}, 3);
    ASSERT_EQ(Got().size(), 3u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_GBSPACE_FULL_NTY);
    EXPECT_EQ(Got()[0].lParam, 0u);
    EXPECT_EQ(Got()[1].msg, WM_NCLIB_GB_REG_CM_STATE_NTY);
    EXPECT_EQ(Got()[1].rec, (Bytes{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Got()[2].msg, WM_NCLIB_NVR_RUNTIME_NTY);
    EXPECT_EQ(Got()[2].lParam, 0x2010u);
    // The time-out message on the space-full event is not the notification.
    Timeout(NVR_NC_GBSPACE_FULL_NTY);
    EXPECT_EQ(Got().size(), 3u);
}

// The decoders' notices that only repeat a request's answer are taken and go nowhere.
TEST_F(NvrUnit, DecoderNoticesBesideTheirAnswersAreTakenAndIgnored) {
    for (uint16_t ev : {Q7XF_NC_SET_DISPLAY_EFFECT_NTY, Q7XF_NC_GET_AUDIO_CHN_STATUS_NTY, Q7XF_NC_GET_AUDIO_DEC_NTY,
                        Q7XF_NC_GET_AUDIO_ENC_NTY, Q7XF_NC_GET_VIDEO_CHN_STATUS_NTY, Q7XF_NC_SET_AUDIO_DEC_NTY,
                        Q7XF_NC_SET_AUDIO_ENC_NTY, Q7XF_NC_SET_BASEPARAMS_DEC_NTY, Q7X_NC_GET_P2P_STATUS_NTY,
                        Q8XF_NC_GET_AUDIO_DEC_NTY, Q8XF_NC_REFRESH_MPUCHNSTATUS_NTY, Q8XF_NC_SET_AUDIO_DEC_NTY})
        EXPECT_EQ(Feed(ev, {1, 2, 3, 4}), 1) << NcLibEventName(ev);
    EXPECT_TRUE(Got().empty());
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
    Feed(NVR_NC_ONVIF_TIME_SYNC_CHG_NTY, {1, 9, 9});
    Feed(NVR_NC_DST_TIMECHANGE_NTY, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_EQ(Got().size(), 2u);
    EXPECT_EQ(Got()[0].rec, (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Got()[1].rec, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0}));
}

namespace {

// A compact (413-byte) alarm entry: head bytes, 64 linked cameras and the two closing u32.
Bytes CompactAlarm(uint8_t seed) {
    Bytes e(413);
    for (size_t i = 0; i < e.size(); i++) e[i] = (uint8_t)(seed + i);
    return e;
}

}  // namespace

TEST_F(NvrUnit, AlarmDataListsOfBothLayouts) {
    // First generation: u32 count of 121-byte entries after a 4-byte head.
    Bytes raw(4 + 2 * 121, 7);
    Feed(NVR_NC_QUERY_ALARM_DATA_NTY, raw);
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_ALA_DAT_NTY);
    ASSERT_EQ(Got()[0].rec.size(), raw.size() + 4);
    EXPECT_EQ(U32At(Got()[0].rec, 0), 2u);

    // Second generation, old layout: each compact entry is widened to 797 bytes.
    data->SetVersion(12819);
    Bytes body(4, 0xA1);
    const Bytes e0 = CompactAlarm(1), e1 = CompactAlarm(50);
    body.insert(body.end(), e0.begin(), e0.end());
    body.insert(body.end(), e1.begin(), e1.end());
    body.insert(body.end(), 820, 0xC3);
    Feed(NVR20_NC_QUERY_ALARM_DATA_NTY, body, 0, 0x0605);
    ASSERT_EQ(Got().size(), 2u);
    const Bytes& rec = Got()[1].rec;
    ASSERT_EQ(rec.size(), 2u * 797 + 830);
    EXPECT_EQ(U32At(rec, 0), 2u);
    EXPECT_EQ(rec[4], 0xA1);
    const uint8_t* w1 = &rec[8 + 797];
    EXPECT_EQ(Bytes(w1, w1 + 21 + 384), Bytes(e1.begin(), e1.begin() + 21 + 384));
    EXPECT_EQ(Bytes(w1 + 405, w1 + 789), Bytes(384, 0));  // the further 64 cameras
    EXPECT_EQ(Bytes(w1 + 789, w1 + 797), Bytes(e1.begin() + 405, e1.end()));
    EXPECT_EQ(rec[8 + 2 * 797], 0xC3);
    EXPECT_EQ(rec[rec.size() - 2], 0x05);
    EXPECT_EQ(rec[rec.size() - 1], 0x06);

    // New layout from the long format: the body as received, count by 797-byte entries.
    data->SetVersion(12820);
    Bytes full(4 + 3 * 797 + 820, 1);
    FeedEx(NVR20_NC_QUERY_ALARM_DATA_NTY, full, 9);
    ASSERT_EQ(Got().size(), 3u);
    EXPECT_EQ(Got()[2].rec.size(), full.size() + 6);
    EXPECT_EQ(U32At(Got()[2].rec, 0), 3u);

    // A body without room for head and tail counts no entry, in either layout, and is padded
    // to both so that the caller's value follows the alias block.
    for (uint16_t v : {12819, 12820}) {
        SCOPED_TRACE(v);
        data->SetVersion(v);
        Feed(NVR20_NC_QUERY_ALARM_DATA_NTY, Bytes(823, 2), 0, 0x0201);
        const Bytes& r = Got().back().rec;
        EXPECT_EQ(U32At(r, 0), 0u);
        ASSERT_EQ(r.size(), 824u + 6);
        EXPECT_EQ(r[828], 0x01);
        EXPECT_EQ(r[829], 0x02);
    }
}

TEST_F(NvrUnit, AlarmRepliesToTheWindows) {
    struct Case {
        uint16_t ev;
        EDispEvKind kind;
        uint16_t wm;
        uint32_t result;
    } const cases[] = {
        {NVR_NC_SET_ALARM_EXT_DEV_ACK, DISP_EV_ACK, WM_NCLIB_NC_SAVE_ALARM3TO18_RES, 0},
        {NVR_NC_SET_ALARM_EXT_DEV_NACK, DISP_EV_NACK, WM_NCLIB_NC_SAVE_ALARM3TO18_RES, 51},
        {NVR_NC_QUERY_ALARM_DATA_ACK, DISP_EV_ACK, WM_NCLIB_ALA_DAT_RES, 0},
        {NVR20_NC_QUERY_ALARM_DATA_NACK, DISP_EV_NACK, WM_NCLIB_ALA_DAT_RES, 51},
        {NVR_NC_SET_ALLDEVALARM_HANDLE_ACK, DISP_EV_ACK, WM_NCLIB_SET_ALLDEVALARM_RES, 0},
        {NVR20_NC_SET_ALARMALIAS_NACK, DISP_EV_NACK, WM_NCLIB_SET_SRVALARMNAME_RES, 51},
    };
    disp.m_bSynMode = 0;  // the alias set of mode 0 reports to the windows
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ev);
        Got().clear();
        Feed(c.ev, {1, 2, 3, 4}, c.kind == DISP_EV_NACK ? 33 : 0);
        ASSERT_EQ(Got().size(), 1u);
        EXPECT_EQ(Got()[0].msg, c.wm);
        EXPECT_EQ(Got()[0].result, c.result);
        // The query and extended-input ACKs carry no data: lParam 0.
        if (c.kind == DISP_EV_ACK && c.wm != WM_NCLIB_SET_ALLDEVALARM_RES) {
            EXPECT_EQ(Got()[0].lParam, 0u);
        }
        Got().clear();
        Timeout(c.ev);
        ASSERT_EQ(Got().size(), 1u);
        EXPECT_EQ(Got()[0].result, 1u);
    }
    // Alarm states and linkage go to the windows with their bodies.
    Got().clear();
    Feed(NVR_NC_ALL_ALARM_NTY, {5, 6});
    FeedEx(NVR_NC_ALL_ALARM_NTY, {7});
    Feed(NVR_NC_ALARMLINKNC_NTY, {8, 9, 10});
    ASSERT_EQ(Got().size(), 3u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_ALL_ALARM_NTY);
    EXPECT_EQ(Got()[1].rec, (Bytes{7}));
    EXPECT_EQ(Got()[2].msg, WM_NCLIB_NVR_ALARMLINKAGE_NTY);
    EXPECT_EQ(Got()[2].rec, (Bytes{8, 9, 10}));
}

TEST_F(NvrUnit, DiskOperationResultRecords) {
    struct Case {
        const char* what;
        uint16_t ev;
        Bytes body;
        uint16_t result, value;
        bool timeout;
        uint16_t wm;
        uint32_t wantResult;
        Bytes wantRec;
    } const cases[] = {
        {"unmount NACK: code, disk id",
         NVR_NC_UNMOUNT_DISK_NACK,
         {3, 0, 0},
         7,
         0,
         false,
         WM_NCLIB_UNM_DISK_RES,
         51,
         {7, 0, 3, 0}},
        {"unmount ACK", NVR_NC_UNMOUNT_DISK_ACK, {4}, 0, 0, false, WM_NCLIB_UNM_DISK_RES, 0, {0, 0, 4, 0}},
        {"SMART time-out: 0, caller value",
         NVR_NC_GET_SMARTINFO_ACK,
         {},
         0,
         9,
         true,
         WM_NCLIB_GET_DISK_SMARTINFO_RES,
         1,
         {0, 0, 9, 0}},
        {"SMART NACK", NVR_NC_GET_SMARTINFO_NACK, {}, 12, 9, false, WM_NCLIB_GET_DISK_SMARTINFO_RES, 51, {12, 0, 9, 0}},
        {"fdisk ACK: first body word, caller value",
         NVR_NC_FDISK_PARTITION_ACK,
         {2, 1, 5},
         0,
         0x0304,
         false,
         WM_NCLIB_FOR_NVR_PAT_RES,
         0,
         {2, 1, 4, 3}},
        {"fdisk NACK", NVR_NC_FDISK_PARTITION_NACK, {}, 6, 0x0304, false, WM_NCLIB_FOR_NVR_PAT_RES, 51, {6, 0, 4, 3}},
        {"create NACK: code, first u32",
         NVR_NC_CREATE_PARTITION_NACK,
         {0x11, 0x22, 0x33, 0x44},
         5,
         0,
         false,
         WM_NCLIB_CRE_DISK_PAR_RES,
         51,
         {5, 0, 0x11, 0x22, 0x33, 0x44}},
        {"RAID prepared: u32 100",
         NVR_NC_RAID_PREPARE_SUCCESS_NTY,
         {9, 9},
         0,
         0,
         false,
         WM_NCLIB_RAID_PREPARE_SUCCESS_NTY,
         0,
         {100, 0, 0, 0}},
        {"RAID recovered",
         NVR_NC_RAID_RECOVER_NTY,
         {1, 0, 0, 0, 8},
         0,
         0,
         false,
         WM_NCLIB_RAID_RECOVER_RES,
         0,
         {1, 0, 0, 0, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Got().clear();
        Feed(c.ev, c.body, c.result, c.value, c.timeout ? EV_NCLIB_RSPMSG_TIMER_TIMEOUT : 0);
        ASSERT_EQ(Got().size(), 1u);
        EXPECT_EQ(Got()[0].msg, c.wm);
        EXPECT_EQ(Got()[0].result, c.wantResult);
        EXPECT_EQ(Got()[0].rec, c.wantRec);
    }
    // A SMART ACK: the body in 108 bytes, then the caller value.
    Got().clear();
    Feed(NVR_NC_GET_SMARTINFO_ACK, Bytes(108, 0x5A), 0, 0x0102);
    ASSERT_EQ(Got().size(), 1u);
    ASSERT_EQ(Got()[0].rec.size(), 110u);
    EXPECT_EQ(Got()[0].rec[107], 0x5A);
    EXPECT_EQ(Got()[0].rec[108], 0x02);
}

TEST_F(NvrUnit, PartitionFailuresAndRaidRecoveryStates) {
    // Up to 151 bytes: the failure record of 155 bytes ending in 42008.
    Feed(NVR_NC_FDISK_PTFAIL_NTY, Bytes(10, 1));
    ASSERT_EQ(Got().size(), 1u);
    ASSERT_EQ(Got()[0].rec.size(), 155u);
    EXPECT_EQ(Got()[0].result, 51);
    EXPECT_EQ(U32At(Got()[0].rec, 151), 42008u);
    EXPECT_EQ(Got()[0].rec[9], 1);
    EXPECT_EQ(Got()[0].rec[10], 0);
    // A longer body goes as it is.
    Feed(NVR_NC_FDISK_PTFAIL_NTY, Bytes(160, 2));
    EXPECT_EQ(Got()[1].rec, Bytes(160, 2));

    // Recovery state 0 is a failure with the result word; other states say nothing; the
    // recovery ACK itself reports nothing either.
    Got().clear();
    Feed(NVR_NC_RAID_RECOVER_NTY, {0, 0, 0, 0}, 23);
    Feed(NVR_NC_RAID_RECOVER_NTY, {2, 0, 0, 0});
    Feed(NVR_NC_RAID_RECOVER_ACK, {});
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].result, 51);
    EXPECT_EQ(Got()[0].lParam, 23u);
    // Disk notifications without a body are posted with result 0.
    Feed(NVR_NC_DISKSPACEFULL_NTY, {1, 2});
    ASSERT_EQ(Got().size(), 2u);
    EXPECT_EQ(Got()[1].msg, WM_NCLIB_DISK_FULL_NTY);
    EXPECT_FALSE(Got()[1].sent);
}
