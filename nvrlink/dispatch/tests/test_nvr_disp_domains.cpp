// Replies and notifications of the NVR settings dispatcher's storage, system, status,
// iSCSI, output and channel domains, fed as crafted messages: the records the windows get
// and what the cache keeps.
#include <algorithm>
#include <string>

#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/dispatch/nvr_disp.h"
#include "nvrlink/dispatch/tests/disp_unit_fixture.h"

using NvrDomains = DispUnit<CNVRDisp>;
using Bytes = std::vector<uint8_t>;

namespace {

// The values count up from first and wrap modulo 256, so the starting value also sets byte 0 of a
// record. Seq(108, 4) is thus a record whose first byte, the id, is 4.
Bytes Seq(size_t n, uint8_t first = 0) {
    Bytes b(n);
    for (size_t i = 0; i < n; i++) b[i] = (uint8_t)(first + i);
    return b;
}

}  // namespace

// Got() collects the messages in feed order and is not cleared here, so an index such as Got()[3]
// depends on the number of messages posted before it. Adding a feed in the middle shifts the later
// indices.
TEST_F(NvrDomains, DiskNotificationsKeepTheCacheTables) {
    // A disk table of one disk (count byte, then 32 entries of 108 bytes) and a change of it.
    Bytes table(1 + 32 * 108, 0);
    table[0] = 1;
    table[1] = 4;  // disk id 4
    Feed(NVR_NC_CHANGED_HDSTATUS_NTY, table);
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_MOD_DISK_TAB_NTY);
    // A message with sent false is checked by its lParam and not by a record; the table itself is
    // then read back from the cache.
    EXPECT_FALSE(Got()[0].sent);
    EXPECT_EQ(data->GetDiskTable(), table);

    // The record starts with id 4, which matches the entry cached above. That entry takes bytes 1
    // to 108 of the table, after the count byte, and is replaced as a whole.
    Bytes disk = Seq(108, 4);
    Feed(NVR_NC_CHANGED_DISKINFO_NTY, disk);
    EXPECT_EQ(Got()[1].msg, WM_NCLIB_MOD_DISK_INFO_NTY);
    EXPECT_EQ(Got()[1].lParam, 4u);
    const Bytes kept = data->GetDiskTable();
    EXPECT_EQ(Bytes(kept.begin() + 1, kept.begin() + 109), disk);
    // A short record is not half-applied to the cached entry.
    Feed(NVR_NC_CHANGED_DISKINFO_NTY, {4, 0xEE, 0xEE});
    EXPECT_EQ(data->GetDiskTable(), kept);
    // The window is still told about disk 4, since the id comes from byte 0 and is present even in
    // the three-byte record.
    EXPECT_EQ(Got()[2].lParam, 4u);

    Bytes parts(9730, 0);
    // The partition table has the count in byte 0 and its first entry at byte 2, one byte later
    // than in the disk table.
    parts[0] = 1;
    parts[2] = 7;  // partition id 7
    Feed(NVR_NC_CHANGED_PARTITIONTABLE_NTY, parts);
    EXPECT_EQ(Got()[3].msg, WM_NCLIB_NVR_PAT_CHA_NTY);
    EXPECT_EQ(Got()[3].rec, parts);
    Bytes part = Seq(151, 7);
    Feed(NVR_NC_CHANGED_PARTITIONINFO_NTY, part);
    EXPECT_EQ(Got()[4].msg, WM_NCLIB_NVR_PAT_INFO_CHA_NTY);
    uint8_t got[151];
    ASSERT_TRUE(data->GetPartitionInfo(7, got));
    EXPECT_EQ(Bytes(got, got + 151), part);
    // Id 7 is known, but two bytes are no whole entry. A partial copy would put 1 into byte 1,
    // where the cached record holds 8.
    Feed(NVR_NC_CHANGED_PARTITIONINFO_NTY, {7, 1});
    ASSERT_TRUE(data->GetPartitionInfo(7, got));
    EXPECT_EQ(Bytes(got, got + 151), part);
}

TEST_F(NvrDomains, DiskRepliesToTheWindows) {
    // Partition capacity: the cache entry's sizes, lParam the partition id.
    Bytes parts(9730, 0);
    parts[0] = 1;
    parts[2] = 7;
    // The capacity reply updates an existing entry, so partition 7 has to be in the cache before
    // the ACK is fed.
    data->SetPartitionTable(parts.data(), (uint32_t)parts.size());
    Feed(NVR_NC_GET_PTCAPACITY_ACK, {7, 1, 2, 3, 4, 5, 6, 7, 8});
    uint8_t part[151];
    ASSERT_TRUE(data->GetPartitionInfo(7, part));
    // Byte 0 of the reply selects the partition; the eight bytes after it land at offsets 133 to
    // 140 of the 151-byte entry.
    EXPECT_EQ(Bytes(part + 133, part + 141), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    Feed(NVR_NC_GET_PTCAPACITY_NACK, {}, 9);
    Timeout(NVR_NC_GET_PTCAPACITY_ACK);
    ASSERT_EQ(Got().size(), 3u);
    EXPECT_EQ(Got()[0].lParam, 7u);
    EXPECT_EQ(Got()[1].result, 51);
    // The NVR's result word 9 is not passed on: the refusal gives result 51 with lParam 0, and the
    // time-out gives result 1.
    EXPECT_EQ(Got()[1].lParam, 0u);
    EXPECT_EQ(Got()[2].result, 1);
    Got().clear();

    // Modify partition: the 153-byte result, the 4-byte failure, the caller value on time-out.
    Feed(NVR_NC_MODIFY_PARTITION_ACK, Seq(151, 1), 0, 0x0605);
    Feed(NVR_NC_MODIFY_PARTITION_NACK, {}, 7, 3);
    Feed(NVR_NC_MODIFY_PARTITION_ACK, {}, 0, 9, EV_NCLIB_RSPMSG_TIMER_TIMEOUT);
    ASSERT_EQ(Got().size(), 3u);
    ASSERT_EQ(Got()[0].rec.size(), 153u);
    // Seq(151, 1) ends at 1 + 150 = 151. The caller value 0x0605 follows the 151 record bytes, low
    // byte first, which makes 153.
    EXPECT_EQ(Got()[0].rec[150], 151);
    EXPECT_EQ(Got()[0].rec[151], 0x05);
    EXPECT_EQ(Got()[0].rec[152], 0x06);
    EXPECT_EQ(Got()[1].result, 51);
    // The failure record is two little-endian u16: the NVR's result word 7, then the caller value
    // 3.
    EXPECT_EQ(Got()[1].rec, (Bytes{7, 0, 3, 0}));
    EXPECT_EQ(Got()[2].result, 1);
    EXPECT_EQ(Got()[2].lParam, 9u);
    Got().clear();

    // Notifications with the NVR's result word as the message's result.
    Feed(NVR_NC_DISK_INFO_REPEAT_NTY, {1, 2}, 4);
    Feed(NVR_NC_ACTIVE_WAIT_NTY, {9, 8, 7}, 6);
    Feed(NVR_NC_RAID_DELPT_PREPARE_ACK, {3, 9});
    Feed(NVR_NC_MODIFY_DISKSPACEPOLICY_NACK, {5}, 2);
    Feed(NVR_NC_CREATE_PTFAIL_NTY, {2, 1});
    ASSERT_EQ(Got().size(), 5u);
    EXPECT_EQ(Got()[0].result, 4);
    EXPECT_EQ(Got()[0].rec, (Bytes{1, 2}));
    EXPECT_EQ(Got()[1].result, 6);
    // This record gains a u16 length in front of the body: three bytes become 3, 0, 9, 8, 7. The
    // disk notice before it is handed over without such a prefix.
    EXPECT_EQ(Got()[1].rec, (Bytes{3, 0, 9, 8, 7}));
    EXPECT_EQ(Got()[2].msg, WM_NCLIB_DEL_DLV);
    // Only byte 0 of the body {3, 9} shows in lParam.
    EXPECT_EQ(Got()[2].lParam, 3u);
    EXPECT_EQ(Got()[3].result, 51);
    EXPECT_EQ(Got()[3].rec, (Bytes{5}));
    EXPECT_EQ(Got()[4].msg, WM_NCLIB_CRE_DISK_PAR_FAIL_NTY);
}

TEST_F(NvrDomains, UpgradeAndDatabaseReplies) {
    // The first four fields are what is fed and the last three what is expected. The rows show how
    // results are mapped: a DOWNPKG refusal with 7 becomes result 10 with 7 in lParam, while 55363
    // becomes result 55371 with lParam 0. The upload notice's bytes 0x10, 0x27, 0, 0 are a
    // little-endian u32, 0x2710 = 10000.
    struct {
        uint16_t ev, result, value;
        Bytes body;
        uint16_t wm;
        int wParam;
        uintptr_t lParam;
    } cases[] = {
        {NVR_NC_GET_PTMOUNT_DBPATH_ACK, 0, 1, {'/', 'a'}, WM_NCLIB_GET_PTMOUNT_DBPATH_RES_IMPORT, 0, 0},
        {NVR_NC_GET_PTMOUNT_DBPATH_ACK, 0, 2, {'/', 'b'}, WM_NCLIB_GET_PTMOUNT_DBPATH_RES, 0, 0},
        {NVR_NC_GET_PTMOUNT_DBPATH_NACK, 5, 2, {}, WM_NCLIB_GET_PTMOUNT_DBPATH_RES, 51, 5},
        {NVR_NC_DOWNPKG_NACK, 55363, 0, {1, 2}, WM_NCLIB_UPDATE_THROUGHT_URL_RES, 55371, 0},
        {NVR_NC_DOWNPKG_NACK, 7, 0, {}, WM_NCLIB_UPDATE_THROUGHT_URL_RES, 10, 7},
        {NVR_NC_DOWNPKG_ACK, 3, 0, {}, WM_NCLIB_UPDATE_THROUGHT_URL_RES, 0, 3},
        {NVR_NC_DOWNPKG_PROGGRESS_NTY, 0, 0, {40}, WM_NCLIB_UPDATE_THROUGHT_URL_RES, 152, 0},
        {NVR_NC_UPDATE_STATE_NTY, 0, 0, {2, 0, 0, 0, 0}, WM_NCLIB_UPDATE_HISI_UPDATE_FAILED_NTY, 10, 0},
        {NVR_NC_BEGIN_UPLOAD_PKG_NACK, 8, 0, {}, WM_NCLIB_UPDATE_BEGIN_RES, 10, 8},
        {NVR_NC_BEGIN_UPLOAD_PKG_NTY, 0, 0, {0x10, 0x27, 0, 0}, WM_NCLIB_UPDATE_HISI_UPLOAD_NTY, 0, 10000},
        {NC_NVR_REBOOT_NTY, 0, 0, {1}, WM_NCLIB_RES_NVR_NTY, 51, 0},
        {NVR_NC_SHUTDOWN_NACK, 4, 0, {}, WM_NCLIB_SHU_NVR_RES, 51, 0},
        {NVR_NC_MSP_UPGRATE_NTY, 0, 0, {66}, WM_NCLIB_UPGRATE_NTY, 0, 66},
        {NVR_NC_RECOVER_FACTORY_SET_ACK, 0, 0, {1}, WM_NCLIB_REC_NVR_SET_RES, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NcLibGetWmName(c.wm));
        // Cleared per row, so that the size check below proves exactly one message for this event.
        Got().clear();
        Feed(c.ev, c.body, c.result, c.value);
        ASSERT_EQ(Got().size(), 1u);
        EXPECT_EQ(Got()[0].msg, c.wm);
        EXPECT_EQ(Got()[0].result, (uint16_t)c.wParam);
        // A message sent with a record must carry the fed body unchanged; the row's lParam column
        // is compared only for the other kind.
        if (Got()[0].sent)
            EXPECT_EQ(Got()[0].rec, c.body);
        else
            EXPECT_EQ(Got()[0].lParam, c.lParam);
    }
    // Nothing for another purpose, another update state or value, or the download notice.
    Got().clear();
    // Caller values 1 and 2 choose between the two path messages in the table above; 3 matches
    // neither.
    Feed(NVR_NC_GET_PTMOUNT_DBPATH_ACK, {1}, 0, 3);
    // Byte 0 is the state and the four bytes after it the value. Only state 2 with value 0 was
    // reported above, so 2 with 5 and 1 with 0 both stay silent.
    Feed(NVR_NC_UPDATE_STATE_NTY, {2, 5, 0, 0, 0});
    Feed(NVR_NC_UPDATE_STATE_NTY, {1, 0, 0, 0, 0});
    Feed(NVR_NC_DOWNPKG_NTY, {1});
    EXPECT_TRUE(Got().empty());
}

TEST_F(NvrDomains, TrackingPicturesAndPingStatistics) {
    Bytes found = {1, 0, 0, 0};
    // The path is added without a terminating zero, so its end is given by the body length alone,
    // and the cached string has to be terminated on the receiving side.
    for (char c : std::string("/mnt/track")) found.push_back((uint8_t)c);
    Feed(NVR_NC_QUERY_IPCINTELLE_JPEGS_RESULT_NTY, found, 0, 0);
    EXPECT_STREQ(data->GetTrackJpegPath(), "/mnt/track");
    // A leading u32 other than 1 is a failure: the window gets result 10 with the NVR's result
    // word 3 in lParam, and the text 'x' does not replace the cached path.
    Feed(NVR_NC_QUERY_IPCINTELLE_JPEGS_RESULT_NTY, {2, 0, 0, 0, 'x'}, 3);
    EXPECT_STREQ(data->GetTrackJpegPath(), "/mnt/track");
    Feed(NVR_NC_QUERY_IPCINTELLE_JPEGS_PROGRESS_NTY, {50, 0, 0, 0});
    Feed(NVR_NC_QUERY_IPCINTELLE_JPEGS_ACK, {});
    Feed(NVR_NC_QUERY_IPCINTELLE_JPEGS_NACK, {}, 6);
    // Five messages were fed but four arrive: the plain ACK of the query posts nothing, so the
    // refusal is at index 3.
    ASSERT_EQ(Got().size(), 4u);
    EXPECT_EQ(Got()[0].result, 0);
    EXPECT_EQ(Got()[1].result, 10);
    EXPECT_EQ(Got()[1].lParam, 3u);
    EXPECT_EQ(Got()[2].msg, WM_NCLIB_ITQUERY_PROGRESS_NTY);
    EXPECT_EQ(Got()[2].lParam, 50u);
    EXPECT_EQ(Got()[3].result, 10);
    EXPECT_EQ(Got()[3].lParam, 6u);
    Got().clear();

    Feed(NVR_NC_PING_DECETRESULTSTAT_NTY, {3, 0, 0, 0, 5, 0, 0, 0});
    ASSERT_EQ(Got().size(), 1u);
    // The two u32 change places: the NVR sends time-outs (3) before reachable (5), and the
    // window's record has reachable first.
    EXPECT_EQ(Got()[0].rec, (Bytes{5, 0, 0, 0, 3, 0, 0, 0}));
    uint32_t reachable = 0, timeouts = 0;
    data->GetPingResult(&reachable, &timeouts);
    EXPECT_EQ(reachable, 5u);
    EXPECT_EQ(timeouts, 3u);
    Feed(NVR_NC_SUPPORT_MULP2P_NTY, {1});
    EXPECT_EQ(Got()[1].lParam, 1u);
    Feed(NVR_NC_MONITOR_IPCINTELLE_JPEGS_NACK, {}, 2);
    EXPECT_EQ(Got()[2].msg, WM_NCLIB_ITMONITOR_RESULT_NTY);
    EXPECT_EQ(Got()[2].result, 10);
}

TEST_F(NvrDomains, IscsiListsCountAndCapEntries) {
    // The body holds no count. It is worked out from the length, 3 * 1072 / 1072 = 3, and put in
    // front as a u32, giving 4 + 3216 = 3220 bytes.
    Feed(NVR30_NC_GET_PORTALTABLE_ACK, Bytes(3 * 1072, 1));
    Feed(NVR30_NC_GET_TARGETSTABLE_ACK, {});
    FeedEx(NVR30_NC_REFRESH_TARGETSTABLE_NTY, Bytes(120 * 174, 2));
    Feed(NVR30_NC_REFRESH_PORTALTABLE_ACK, {}, 0, 0x55);
    ASSERT_EQ(Got().size(), 4u);
    ASSERT_EQ(Got()[0].rec.size(), 3220u);
    EXPECT_EQ(U32At(Got()[0].rec, 0), 3u);
    // An empty list still reaches the window, as a record with just the zero count.
    EXPECT_EQ(Got()[1].rec, (Bytes{0, 0, 0, 0}));
    ASSERT_EQ(Got()[2].rec.size(), 4u + 100 * 174);
    EXPECT_EQ(U32At(Got()[2].rec, 0), 100u);
    EXPECT_EQ(Got()[3].msg, WM_NCLIB_REFRESH_TARGETPORTAL_LIST_RES);
    EXPECT_EQ(Got()[3].lParam, 0x55u);
}

TEST_F(NvrDomains, OutputsAndOutputModes) {
    Feed(NVR30_NC_SET_FULLSCREEN_NACK, {1}, 3);
    Feed(NVR30_NC_SET_FULLSCREEN_ACK, {1});
    ASSERT_EQ(Got().size(), 2u);
    EXPECT_EQ(Got()[0].result, 51);
    // The result word is in the high half and the body byte in the low half: 3 * 65536 + 1 =
    // 196609. The ACK has result 0, which leaves 1.
    EXPECT_EQ(Got()[0].lParam, 196609u);
    EXPECT_EQ(Got()[1].lParam, 1u);

    // The main screen's modes, kept by the cache when the body is whole.
    Bytes main(1179, 0);
    main[20] = 0x80, main[21] = 0x07, main[22] = 0x38, main[23] = 0x04;  // 1920 x 1080
    Feed(NVR30_NC_OUTPUTMODE_INFO_NTY, main);
    TNcScreenInfo got{};
    data->GetMainScreenInfo(&got, nullptr, nullptr);
    EXPECT_EQ(got.wWidth, 1920);
    EXPECT_EQ(got.wHeight, 1080);
    // Filled with 0xFF so that a partial copy would show at once as a width of 0xFFFF. The window
    // message is posted all the same, as Got()[3] confirms.
    Bytes shorter(100, 0xFF);
    Feed(NVR30_NC_OUTPUTMODE_INFO_NTY, shorter);
    data->GetMainScreenInfo(&got, nullptr, nullptr);
    EXPECT_EQ(got.wWidth, 1920);
    EXPECT_EQ(Got()[2].msg, WM_NCLIB_NVR_MAINSCRMODE_NTY30);
    EXPECT_EQ(Got()[3].msg, WM_NCLIB_NVR_MAINSCRMODE_NTY30);

    // The 64-output decoder's output mode: the record from byte 1, lParam the caller value.
    data->SetTypeCode(181);
    Bytes q8(349, 0);
    // Byte 0 stays 0 and bytes 1 to 26 carry their own index, so a copy starting one byte off
    // would not compare equal.
    for (size_t i = 1; i < 27; i++) q8[i] = (uint8_t)i;
    Feed(Q8XF_NC_OUTPUTMODE_INFO_NTY, q8, 0, 2);
    EXPECT_EQ(Got()[4].lParam, 2u);
    uint8_t rec[26];
    data->GetDecOutputCfg(rec, nullptr);
    EXPECT_EQ(Bytes(rec, rec + 26), Bytes(q8.begin() + 1, q8.begin() + 27));
}

TEST_F(NvrDomains, RetransmissionEntriesByDecoderFamily) {
    // 24 entries from a 16-output decoder: 16 are kept, the rest dropped.
    data->SetTypeCode(65);
    Bytes body(24 * 16);
    // The bytes of an entry hold its one-based number, for example bytes 16 to 31 are 2, so
    // entries that are kept, dropped or shifted can be told apart.
    for (size_t i = 0; i < body.size(); i++) body[i] = (uint8_t)(i / 16 + 1);
    Feed(NVR_NC_DECODER_RETRANS_CHG_NTY, body);
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_Q7XF_RETRANS_PARAM_NTY);
    Bytes map(16 * 16);
    data->GetDecOutputMap(map.data());
    EXPECT_EQ(map, Bytes(body.begin(), body.begin() + 256));
    // A 64-output decoder gets its own message; other NVRs nothing.
    data->SetTypeCode(70);
    Feed(NVR_NC_DECODER_RETRANS_CHG_NTY, body);
    EXPECT_EQ(Got()[1].msg, WM_NCLIB_Q8XF_RETRANS_PARAM_NTY);
    Bytes wide(64 * 16);
    // The call takes no size, so the buffer must fit the decoder family set by the type code: 64
    // entries here, 16 above.
    data->GetDecOutputMap(wide.data());
    EXPECT_EQ(Bytes(wide.begin(), wide.begin() + body.size()), body);
    // 24 entries fill 384 of the 1024 bytes; the 640 bytes of the other 40 entries must read as
    // zero.
    EXPECT_EQ(Bytes(wide.begin() + body.size(), wide.end()), Bytes(wide.size() - body.size(), 0));
    data->SetTypeCode(40);
    Feed(NVR_NC_DECODER_RETRANS_CHG_NTY, body);
    EXPECT_EQ(Got().size(), 2u);
}

TEST_F(NvrDomains, ChannelNotifications) {
    Feed(NVR30_NC_SET_CUTLINE_NTY, Bytes(16, 1), 0, 0x21);
    Feed(NVR30_NC_SET_CUTLINE_NACK, {}, 4, 0x22);
    Feed(NVR_NC_REDUCE_VIDEORATE_NACK, {}, 4);
    Feed(NVR_NC_SET_VIRTUAL_CHN_CFG_NTY, {}, 17);
    Feed(NVR_NC_SET_ENCCHANNELBASEINFO_NITY, {1, 2, 3});
    ASSERT_EQ(Got().size(), 5u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB30_SET_CUTLINE_NTY);
    EXPECT_EQ(Got()[0].lParam, 0x21u);
    EXPECT_EQ(Got()[1].result, 51);
    EXPECT_EQ(Got()[1].lParam, 0x22u);
    EXPECT_EQ(Got()[2].result, 10);
    EXPECT_EQ(Got()[2].lParam, 0u);
    EXPECT_EQ(Got()[3].msg, WM_NCLIB_VIRTUAL_CHN_NOT_ENOUGH_NTY);
    // The body is empty here, and the 17 in lParam is the notification's result word.
    EXPECT_EQ(Got()[3].lParam, 17u);
    EXPECT_EQ(Got()[4].rec, (Bytes{1, 2, 3}));
}

TEST_F(NvrDomains, AlarmLinkageNoticeHandedOver) {
    CNvrMsg m;
    m.SetEvent(NVR_NC_ALARMLINKNC_NTY);
    const Bytes body = {4, 5, 6};
    m.SetMsgBody(body.data(), (uint32_t)body.size());
    // The handler is called directly with a hand-built message. A null message returns 10 and
    // posts nothing, hence the single entry below.
    EXPECT_EQ(disp.HandleAlarmLinkageNty(&m), 0);
    EXPECT_EQ(disp.HandleAlarmLinkageNty(nullptr), 10);
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_NVR_ALARMLINKAGE_NTY);
    EXPECT_EQ(Got()[0].rec, body);
}

TEST_F(NvrDomains, AlarmStatesAndLinkageReachTheCache) {
    data->SetVersion(12820);
    const Bytes states(797, 0x11);
    Feed(NVR_NC_ALL_ALARM_NTY, states);
    std::vector<uint8_t> all(NCLIB_ALLALARM_LEN);
    data->GetAllAlarmStatus(all.data());
    // The search accepts the 797 state bytes at any offset of the cached block, so the check does
    // not depend on where they are stored.
    EXPECT_NE(std::search(all.begin(), all.end(), states.begin(), states.end()), all.end());
    // 0x22 differs from the 0x11 fed before, so the first byte read back below can only come from
    // this linkage notice. The last byte is the count of linked entries.
    Bytes link(797 + 1, 0x22);
    link[797] = 0;  // no linked entries
    Feed(NVR_NC_ALARMLINKNC_NTY, link);
    const TNvrAlarmInfo info = data->GetAlarmLinkInfo();
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&info)[0], 0x22);
    ASSERT_EQ(Got().size(), 2u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_ALL_ALARM_NTY);
    EXPECT_EQ(Got()[1].rec, link);
}
