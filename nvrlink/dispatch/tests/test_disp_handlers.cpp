// Reply handlers fed with crafted messages: the window messages and records they produce,
// the NVR-version forms, and bad input (short bodies, counts beyond the body, unknown
// events) that must never read past a body.
#include <cstring>

#include "nvrlink/dispatch/audio_disp.h"
#include "nvrlink/dispatch/camera_disp.h"
#include "nvrlink/dispatch/nvr_record.h"
#include "nvrlink/dispatch/pic_disp.h"
#include "nvrlink/dispatch/pu_disp.h"
#include "nvrlink/dispatch/tests/disp_unit_fixture.h"
#include "nvrlink/dispatch/tests/gui_log_dir.h"
#include "nvrlink/dispatch/video_disp.h"

namespace {

std::vector<uint8_t> View(uint8_t dstType, uint8_t dstChn, size_t len = 36) {
    std::vector<uint8_t> v(36, 0);
    v[17] = dstType;
    v[21] = dstChn;
    v.resize(len, 0);
    return v;
}

using VideoUnit = DispUnit<CVideoDisp>;
using AudioUnit = DispUnit<CAudioDisp>;
using RecordUnit = DispUnit<CNVRRecord>;
using PuUnit = DispUnit<CPUDisp>;

}  // namespace

TEST_F(VideoUnit, MonitorResultsPackTheDestinationChannel) {
    ASSERT_EQ(Feed(NVR_NC_START_MONITOR_NACK, View(2, 9), 7), 1);
    ASSERT_EQ(Feed(NVR_NC_SWITCH_MONITOR_ACK, View(2, 5)), 1);
    ASSERT_EQ(Timeout(NVR_NC_STOP_MONITOR_ACK), 1);
    ASSERT_EQ(Got().size(), 3u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_BEG_VIEW_RES);
    EXPECT_EQ(Got()[0].result, 51);
    EXPECT_EQ(Got()[0].lParam, (7u << 16) | 9u);
    EXPECT_EQ(Got()[1].msg, WM_NCLIB_SWITCH_VIEW_RES);
    EXPECT_EQ(Got()[1].lParam, 5u);
    EXPECT_EQ(Got()[2].msg, WM_NCLIB_END_VIEW_RES);
    EXPECT_EQ(Got()[2].result, 1);
    EXPECT_EQ(Got()[2].lParam, 0u);
}

TEST_F(VideoUnit, ViewNotificationsFilteredAndSized) {
    Feed(NVR_NC_START_MONITOR_NTY, View(1, 4));  // the NVR's own output: logged only
    Feed(NVR_NC_STOP_MONITOR_NTY, View(2, 4));   // ignored
    Feed(NVR_NC_START_MONITOR_FAIL_NTY, View(2, 4, 40));
    Feed(NVR_NC_SWITCH_MONITOR_NTY, View(2, 6, 40), 7);
    Feed(NVR_NC_SWITCH_MONITOR_NTY, View(2, 6, 3));  // short: padded to the record
    ASSERT_EQ(Got().size(), 3u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_BEG_VIEW_NTY);
    EXPECT_EQ(Got()[0].result, NCLIB_FAIL);
    EXPECT_EQ(Got()[0].rec.size(), 40u);
    EXPECT_EQ(Got()[1].msg, WM_NCLIB_SWITCH_VIEW_NTY);
    EXPECT_EQ(Got()[1].result, 51);
    EXPECT_EQ(Got()[1].rec.size(), 36u);
    EXPECT_EQ(Got()[2].rec.size(), 36u);
}

TEST_F(VideoUnit, OutputStatusAndStyle) {
    Feed(NVR_NC_DISTINCT_MPUSTATUS_NTY, {4});
    Feed(NVR_NC_CHANGE_MPUSTYLE_ACK, {9, 0, 0, 0});
    Feed(NVR_NC_ADD_MPUCYCLEPLAN_ACK, {0, 2});
    Feed(NVR_NC_ADD_MPUCYCLEPLAN_ACK, {0, 1});
    ASSERT_EQ(Got().size(), 4u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_MUP_STATUS_CHANGED);
    EXPECT_EQ(Got()[0].lParam, 4u);
    EXPECT_EQ(data->Outputs().GetMpuStyle(), 9u);
    EXPECT_EQ(Got()[2].lParam, 0u);
    EXPECT_EQ(Got()[3].lParam, 1u);
}

TEST_F(VideoUnit, SchemePartsAssembleOncePerTable) {
    std::vector<uint8_t> part(16 * 1155, 0);
    const uint16_t p[4] = {NVR30_NC_GET_MPUSCHEME1_ACK, NVR30_NC_GET_MPUSCHEME2_ACK, NVR30_NC_GET_MPUSCHEME3_ACK,
                           NVR30_NC_GET_MPUSCHEME4_ACK};
    for (uint16_t e : {p[0], p[1], p[2], p[3]}) Feed(e, std::vector<uint8_t>(100, 1), 6);
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_VIEW_ALL_PRO_LOAD_RES);
    EXPECT_EQ(Got()[0].result, 51);
    EXPECT_EQ(Got()[0].lParam, 6u);
    // Parts 1, 2, 4: the fourth is refused. The long form gives no message at all.
    for (uint16_t e : {p[0], p[1], p[3]}) Feed(e, {1});
    for (uint16_t e : {p[0], p[1], p[2], p[3]}) FeedEx(e, part);
    EXPECT_EQ(Got().size(), 1u);
    EXPECT_EQ(disp.TableCounter(CVideoDisp::TB_SCH_GET_EXT), 4);
}

TEST_F(VideoUnit, CyclePlanPartsGiveThePlanKind) {
    const uint16_t p[4] = {NVR30_NC_GET_MPUCYCLEPLAN1_ACK, NVR30_NC_GET_MPUCYCLEPLAN2_ACK,
                           NVR30_NC_GET_MPUCYCLEPLAN3_ACK, NVR30_NC_GET_MPUCYCLEPLAN4_ACK};
    Feed(p[0], {0, 2});  // first plan: a scheme cycle plan
    for (int i = 1; i < 4; i++) Feed(p[i], {});
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_VIE_ALL_CRU_PRO_LOA_RES);
    EXPECT_EQ(Got()[0].lParam, 1u);
}

TEST_F(AudioUnit, CallResultsAndVolumes) {
    Feed(NVR_NC_START_SENDAUDIOTODVS_NACK, {3, 1, 0, 0}, 7);
    Feed(NVR20_NC_DECVOLUME_CTRL_ACK, {0, 5, 0, 0, 0});  // not applied: nothing
    Feed(NVR20_NC_DECVOLUME_CTRL_ACK, {1, 5, 0, 0, 8});
    Feed(NVR40_NC_BROADCASTINFO_NTY, {1, 2});
    Feed(NVR_NC_STOP_SENDAUDIOTODVS_ACK, {3, 1, 2, 0, 9, 9});
    ASSERT_EQ(Got().size(), 4u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_AUDIO_START_CALLBROADCAST_RES);
    EXPECT_EQ(Got()[0].lParam, (7u << 16) | (1u << 8) | 3u);
    EXPECT_EQ(Got()[1].msg, WM_NCLIB_AUDIO_SET_LISTENVOLUMECTRL_REQ);
    uint32_t w = 0;
    uint8_t b = 0;
    data->Outputs().GetDecVolume(&w, &b);
    EXPECT_EQ(w, 0x0501u);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(Got()[2].result, NCLIB_FAIL);
    EXPECT_EQ(Got()[3].rec, (std::vector<uint8_t>{3, 1, 2, 0}));
}

// The configuration answer keeps the state word, the configuration word and the audio mode
// its second byte gives (2: 255, 0: 0, else unchanged); a refusal changes nothing.
TEST_F(AudioUnit, AudioConfigurationAnswerSetsWordAndMode) {
    const struct {
        uint16_t event;
        std::vector<uint8_t> body;
        uint16_t word;
        uint8_t mode;
    } cases[] = {{NVR20_NC_GET_AUDIOCONFIG_ACK, {0x34, 2}, 0x0234, 255},
                 {NVR20_NC_GET_AUDIOCONFIG_ACK, {0x10, 1}, 0x0110, 255},
                 {NVR20_NC_GET_AUDIOCONFIG_ACK, {0x10, 0}, 0x0010, 0},
                 {NVR20_NC_GET_AUDIOCONFIG_NACK, {0x55, 2}, 0x0010, 0}};
    for (const auto& c : cases) {
        Feed(c.event, c.body);
        EXPECT_EQ(data->GetAudioCfgWord(), c.word) << int(c.body[1]);
        EXPECT_EQ(data->GetAudioMode(), c.mode) << int(c.body[1]);
    }
    EXPECT_EQ(data->GetAudioStateConfig(), 0x0010);
    EXPECT_TRUE(Got().empty());
}

TEST_F(RecordUnit, SearchPagesAndCounts) {
    Feed(NVR_NC_QUERY_RECORD_NTY, std::vector<uint8_t>(4 + 3 * 708, 0));
    Feed(NVR_NC_QUERY_RECORD_NTY, std::vector<uint8_t>(4 + 25 * 708, 0));  // cut to 20 files
    Feed(NVR_NC_QUERY_RECORD_NTY, {1, 2});                                 // shorter than its head
    ASSERT_EQ(Got().size(), 3u);
    EXPECT_EQ(U32At(Got()[0].rec, 0), 3u);
    EXPECT_EQ(Got()[0].rec.size(), 2132u);
    EXPECT_EQ(U32At(Got()[1].rec, 0), 20u);
    EXPECT_EQ(Got()[1].rec.size(), 14172u);
    EXPECT_EQ(U32At(Got()[2].rec, 0), 0u);
}

TEST_F(RecordUnit, EventSearchItemFormsByVersion) {
    // Version 12800: 24-byte items widened to 42 bytes.
    data->SetVersion(12800);
    std::vector<uint8_t> body(19 + 48, 0xAA);
    FeedEx(NVR30_NC_QUERY_DVSREC_NTY, body, 5);
    ASSERT_EQ(Got().size(), 1u);
    const auto& r = Got()[0].rec;
    ASSERT_EQ(r.size(), 109u);
    EXPECT_EQ(U32At(r, 0), 2u);
    for (size_t i = 0; i < 2; i++) {
        const size_t item = 4 + 19 + i * 42;
        EXPECT_EQ(r[item], 0xAA);
        for (size_t k = 24; k < 42; k++) EXPECT_EQ(r[item + k], 0) << i << "/" << k;
    }
    EXPECT_EQ(r[107] | r[108] << 8, 5);
    // Version 12822: full items; a page of 600 is cut to the 512 items a record holds.
    data->SetVersion(12822);
    FeedEx(NVR30_NC_QUERY_DVSREC_NTY, std::vector<uint8_t>(19 + 600 * 42, 1));
    EXPECT_EQ(U32At(Got()[1].rec, 0), 512u);
    EXPECT_EQ(Got()[1].rec.size(), 512u * 42 + 25);
    Feed(NVR30_NC_QUERY_TAG_NTY, std::vector<uint8_t>(10, 0));
    EXPECT_EQ(U32At(Got()[2].rec, 0), 0u);
}

TEST_F(RecordUnit, TaggedNackRecords) {
    Feed(NVR30_NC_GET_RECMONTHLIST_NACK, {}, 9, 3);
    std::vector<uint8_t> start(60, 0);
    start[0] = 1;
    start[1] = 2, start[3] = 1;  // play task id (1 << 16) | 2
    start[1 + 25] = 3;           // device
    start[1 + 33] = 6000 & 0xFF, start[1 + 34] = 6000 >> 8;
    Feed(NVR30_NC_START_PLAYREC_NACK, start, 5, 11);
    ASSERT_EQ(Got().size(), 2u);
    EXPECT_EQ(Got()[0].rec, (std::vector<uint8_t>{9, 0, 3, 0}));
    const auto& r = Got()[1].rec;
    ASSERT_EQ(r.size(), 14u);
    EXPECT_EQ(U32At(r, 0), 1u);
    EXPECT_EQ(U32At(r, 4), (3u << 16) | 2u);
    EXPECT_EQ(U32At(r, 8), (6000u << 16) | 5u);
    EXPECT_EQ(r[12], 11);
}

namespace {
// Every event of a dispatcher with bodies that are empty, one byte, or longer than any
// record: handled without reading past the body (checked under ASan).
template <class F>
void FeedAll(F& f, std::span<const typename decltype(f.disp)::Row> rows) {
    for (const auto& row : rows)
        for (size_t len : {0u, 1u, 18u, 60u, 16000u}) {
            f.Feed(row.wEvent, std::vector<uint8_t>(len, 0xFF), 3, 1);
            f.FeedEx(row.wEvent, std::vector<uint8_t>(len + 16400, 0xFF), 1);
            f.Timeout(row.wEvent);
        }
    EXPECT_EQ(f.Feed(1, {1, 2, 3}), 0);  // not an event of this dispatcher
}
}  // namespace

TEST_F(VideoUnit, BadInputNeverCrashes) { FeedAll(*this, CVideoDisp::Events()); }
TEST_F(AudioUnit, BadInputNeverCrashes) { FeedAll(*this, CAudioDisp::Events()); }
TEST_F(RecordUnit, BadInputNeverCrashes) {
    for (uint16_t v : {12800, 12822}) {
        data->SetVersion(v);
        FeedAll(*this, CNVRRecord::Events());
    }
}

namespace {
using PicUnit = DispUnit<CPicDisp>;
}

TEST_F(PicUnit, PicturePagesAndDeletion) {
    Feed(NVR_NC_QUERYGRABP_RESULT, std::vector<uint8_t>(4 + 2 * 524, 0));
    Feed(NVR_NC_DEL_GRABP_ACK, {});
    Feed(NVR_NC_DEL_GRABP_NTY, {});
    Feed(NVR20_NC_STOP_GRPBACKUP_NACK, {}, 4);
    ASSERT_EQ(Got().size(), 4u);
    EXPECT_EQ(U32At(Got()[0].rec, 0), 2u);
    EXPECT_EQ(Got()[0].rec.size(), 1056u);
    EXPECT_FALSE(Got()[1].sent);
    EXPECT_EQ(Got()[1].msg, WM_NCLIB_DEL_PIC_RES);
    EXPECT_EQ(Got()[1].lParam, 0u);
    EXPECT_FALSE(Got()[2].sent);
    EXPECT_EQ(Got()[3].result, 51);
    EXPECT_EQ(Got()[3].lParam, 0u);
}

TEST_F(PicUnit, BadInputNeverCrashes) { FeedAll(*this, CPicDisp::Events()); }

TEST_F(RecordUnit, BackupNotifications) {
    // Progress of another client's backup (byte 1 is not our connection byte) is dropped.
    std::vector<uint8_t> progress(600, 0);
    progress[1] = (uint8_t)(data->GetConnByte() + 1);
    Feed(NVR_NC_BACKUP_PROGGRESS_NTY, progress);
    progress[1] = data->GetConnByte();
    progress[531] = 1;
    Feed(NVR_NC_BACKUP_PROGGRESS_NTY, progress);
    Feed(NVR30_NC_GET_RESTORESTATE_NTY, {0, 5});
    Feed(NVR30_NC_GET_RESTORESTATE_NTY, {1, 5});
    data->SetVersion(12821);
    Feed(NVR_NC_DVD_BURN_FAILED_NTY, std::vector<uint8_t>(24, 0xAB), 6);
    ASSERT_EQ(Got().size(), 4u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_BAC_PRO_NTY);
    EXPECT_FALSE(Got()[1].sent);
    EXPECT_EQ(Got()[1].lParam, 0u);
    EXPECT_EQ(Got()[2].rec, (std::vector<uint8_t>{1, 5}));
    const auto& r = Got()[3].rec;
    ASSERT_EQ(r.size(), 44u);
    EXPECT_EQ(r[23], 0xAB);
    EXPECT_EQ(r[24], 0);
    EXPECT_EQ(r[42], 6);
}

TEST_F(RecordUnit, RecordingNoticesAndParameterChanges) {
    Feed(NVR_NC_START_RECORD_NTY, {9, 0, 0});  // a device the cache does not hold
    std::vector<uint8_t> change(8 + 145, 0);
    change[8] = 4;
    change[9] = 2;
    change[20] = 0x5A;
    Feed(NVR_NC_CHANGE_RECORD_CONFIG_NTY, change);
    Feed(NVR_NC_CHANGE_RECORD_CONFIG_NTY, {4, 2});  // too short for the cache: still told
    ASSERT_EQ(Got().size(), 2u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_NVR_REC_PAR_CHA_NTY);
    EXPECT_EQ(Got()[0].lParam, 4u | 2u << 16);
    uint8_t entry[145] = {};
    ASSERT_TRUE(data->FindRecParam(4, 2, entry));
    EXPECT_EQ(entry[12], 0x5A);
}

TEST(VideoTables, PartCountersArePerDispatcher) {
    // Two NVRs delivering their scheme tables at the same time do not disturb each other.
    TNcConInfo info{};
    CNCInsCfg cfg(&info);
    CNCLibData data(&cfg);
    CVideoDisp a, b;
    for (CVideoDisp* d : {&a, &b}) d->m_pLibData = &data;
    const uint16_t p[4] = {NVR30_NC_MPUSCHEME_CHANGED1_NTY, NVR30_NC_MPUSCHEME_CHANGED2_NTY,
                           NVR30_NC_MPUSCHEME_CHANGED3_NTY, NVR30_NC_MPUSCHEME_CHANGED4_NTY};
    for (int i = 0; i < 4; i++)
        for (CVideoDisp* d : {&a, &b}) {
            CNvrMsg m;
            m.SetEvent(p[i]);
            EXPECT_EQ(d->HandleEvent(p[i], &m), 1);
        }
    EXPECT_EQ(a.TableCounter(CVideoDisp::TB_SCH_CHG), 3);  // the fourth part does not advance it
    EXPECT_EQ(b.TableCounter(CVideoDisp::TB_SCH_CHG), 3);
}

// Counts the NVR gives for items after a head are cut to the items the body holds, so the
// windows, which get only the record, never read past it.
TEST_F(RecordUnit, AnnouncedItemCountsAreCutToTheBody) {
    auto withCount = [](size_t len, uint32_t countOff, uint32_t count) {
        std::vector<uint8_t> b(len, 0);
        std::memcpy(&b[countOff], &count, 4);
        return b;
    };
    auto countIn = [](const std::vector<uint8_t>& rec, uint32_t off) {
        uint32_t n = 0;
        std::memcpy(&n, &rec[off], 4);
        return n;
    };
    FeedEx(NVR_NC_QUERY_EXTRA_NTY, withCount(30 + 2 * 14 + 5, 22, 1000));  // two spans and a part
    FeedEx(NVR_NC_QUERY_MOTION_OBJ_NTY, withCount(30 + 31, 22, 1));        // one object, count right
    Feed(NVR_NC_INTELLIGENT_QUERY_RECORD_NTY, withCount(17 + 3 * 12, 1, 70000));
    FeedEx(NVR_NC_QUERY_EXTRACT_TASK_NTY, withCount(38 + 721, 30, 25));
    FeedEx(NVR_NC_UNFINISHED_EXTRACTTASK_NTY, std::vector<uint8_t>(20, 7));  // no room for the count
    ASSERT_EQ(Got().size(), 5u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_QUERY_RECSUMMARY_EXTINFO_NTY);
    EXPECT_EQ(countIn(Got()[0].rec, 22), 2u);
    EXPECT_EQ(countIn(Got()[1].rec, 22), 1u);
    EXPECT_EQ(Got()[2].msg, WM_NCLIB30_START_INTELLIGENT_QUERY_NTY);
    EXPECT_EQ(countIn(Got()[2].rec, 1), 3u);
    EXPECT_EQ(Got()[3].msg, WM_NCLIB_QUERY_EXTRACT_TASK_NTY);
    EXPECT_EQ(countIn(Got()[3].rec, 30), 1u);
    EXPECT_EQ(Got()[4].rec.size(), 20u);
}

// Each synopsis-task reply reports its own line: the handler's name and what came, none for a
// stop's time-out or for the batch operation.
TEST_F(RecordUnit, SynopsisTaskRepliesReportTheirLines) {
    const disptest::CGuiLogDir log("synopsis_lines", disptest::CGuiLogDir::TInfo{});
    struct Case {
        uint16_t event;
        bool timeout;
        const char* line;
    };
    const Case cases[] = {
        {NVR_NC_CREATE_EXTRACT_TASK_ACK, false, "OnCreateSummaryTask ACK\n"},
        {NVR_NC_CREATE_EXTRACT_TASK_NACK, false, "OnCreateSummaryTask NACK\n"},
        {NVR_NC_CREATE_EXTRACT_TASK_ACK, true, "OnCreateSummaryTask EV_NCLIB_RSPMSG_TIMER_TIMEOUT\n"},
        {NVR_NC_RESTART_EXTRACT_TASK_NACK, false, "OnRestartSummaryTask NVR_NC_RESTART_EXTRACT_TASK_NACK\n"},
        {NVR_NC_DELETE_EXTRACT_TASK_ACK, true, "OnDeleteSummaryTask EV_NCLIB_RSPMSG_TIMER_TIMEOUT\n"},
        {NVR_NC_GET_EXTRACT_TASK_NACK, false, "OnGetSingleSummaryTask NVR_NC_GET_EXTRACT_TASK_NACK\n"},
        {NVR_NC_EXTRACT_STOP_ALL_NACK, false, "OnStopAllSummaryTask NVR_NC_STOP_EXTRACT_TASK_NACK\n"},
        {NVR_NC_EXTRACT_STOP_ALL_ACK, true, "OnStopAllSummaryTask EV_NCLIB_RSPMSG_TIMER_TIMEOUT\n"},
    };
    for (const Case& c : cases) {
        if (c.timeout)
            Timeout(c.event);
        else
            Feed(c.event, {}, 4);
        EXPECT_TRUE(log.Has(c.line)) << c.line;
    }
    EXPECT_EQ(FeedEx(NVR_NC_QUERY_EXTRACT_TASK_NACK, {}), 1);
    EXPECT_TRUE(log.Has("OnQuerySummaryTask NVR_NC_QUERY_EXTRACT_TASK_NACK\n"));
    // Silent ones: a stop's time-out, the batch operation's replies, the plain ACKs.
    const auto infoLines = [&] {
        std::string all = log.Text(), info;
        for (size_t at = 0, end; at < all.size(); at = end + 1) {
            end = all.find('\n', at);
            if (end == std::string::npos) end = all.size();
            if (all.compare(at, end - at, "[Info]") != 0 &&
                all.substr(at, end - at).find("[Info]") != std::string::npos)
                info += all.substr(at, end - at) + "\n";
        }
        return info;
    };
    const std::string before = infoLines();
    Timeout(NVR_NC_STOP_EXTRACT_TASK_ACK);
    Feed(NVR_NC_BAT_OPER_EXTRA_TASK_NACK, {}, 4);
    Timeout(NVR_NC_BAT_OPER_EXTRA_TASK_ACK);
    Feed(NVR_NC_DELETE_EXTRACT_TASK_ACK, {});
    EXPECT_EQ(infoLines(), before);
}

// The all-status notice says which form it came in, then the windows hear of it.
TEST_F(PuUnit, AllStatusNoticeIsReportedInEachForm) {
    const disptest::CGuiLogDir log("pu_all_status", disptest::CGuiLogDir::TInfo{});
    ASSERT_EQ(Feed(NVR_NC_ALLDVS_STATUS_NTY, std::vector<uint8_t>(8, 0)), 1);
    EXPECT_TRUE(log.Has(" CPUDisp::OnUpdateAllDvsStatus ---> 收到刷新全部前端设备状态通知 NVR_NC_ALLDVS_STATUS_NTY\n"));
    EXPECT_FALSE(log.Has("OnUpdateAllDvsStatusExt"));
    ASSERT_EQ(FeedEx(NVR_NC_ALLDVS_STATUS_NTY, std::vector<uint8_t>(8, 0)), 1);
    EXPECT_TRUE(
        log.Has(" CPUDisp::OnUpdateAllDvsStatusExt ---> 收到刷新全部前端设备状态通知 NVR_NC_ALLDVS_STATUS_NTY\n"));
    ASSERT_EQ(Got().size(), 2u);
    for (const TGot& g : Got()) {
        EXPECT_EQ(g.msg, WM_NCLIB_REF_ALL_DEV_STA_NTY);
        EXPECT_EQ(g.lParam, 255u);
    }
}
