// The dispatchers against the NVR simulator: request bodies on the wire (golden bytes
// written from the protocol's layouts), replies reaching the windows, paged searches,
// playback control, response time-outs, NACKs and the busy synchronous call.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <string>

#include "base/byte_order.h"
#include "nvrlink/dispatch/audio_disp.h"
#include "nvrlink/dispatch/camera_disp.h"
#include "nvrlink/dispatch/nvr_record.h"
#include "nvrlink/dispatch/pic_disp.h"
#include "nvrlink/dispatch/tests/gui_log_dir.h"
#include "nvrlink/dispatch/video_disp.h"
#include "nvrlink/dispatch/tests/disp_sim_fixture.h"
#include "testing/nvrsim/replies_nvr.h"
#include "testing/nvrsim/replies_user.h"
#include "testing/support/test_support.h"

using namespace disptest;

TEST_F(DispSimTest, MonitorStartSwitchStop) {
    const TBrowseParam v = View();
    ASSERT_EQ(video->StartMonitor(v, 0), 0);
    // Golden: source 01 02 00 00 | 01 00 00 00 | 0 ip | 0 port ..., destination type 2, channel 7,
    // address 127.0.0.1 port 30000, mode 3.
    const std::vector<uint8_t> golden = {1, 2, 0, 0, 1, 0, 0,    0, 0, 0, 0,    0,    0, 0, 0, 0, 0, 2,
                                         0, 0, 0, 7, 0, 0, 0x7F, 0, 0, 1, 0x30, 0x75, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(LastBody(NC_NVR_START_MONITOR_REQ), golden);
    TWm res = WaitWm(WM_NCLIB_BEG_VIEW_RES);
    EXPECT_EQ(res.result, 0);
    EXPECT_EQ(res.lParam, 7u);
    TWm nty = WaitWm(WM_NCLIB_BEG_VIEW_NTY);
    EXPECT_EQ(nty.result, 0);
    ASSERT_EQ(RecsOf(WM_NCLIB_BEG_VIEW_NTY).size(), 1u);
    EXPECT_EQ(RecsOf(WM_NCLIB_BEG_VIEW_NTY)[0], golden);  // the TBrowseParam echo

    TBrowseParam sw = v;
    sw.tSrc.ChnIdx = 1;
    ASSERT_EQ(video->SwitchMonitor(sw, 0), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_SWITCH_VIEW_RES).lParam, 7u);
    WaitWm(WM_NCLIB_SWITCH_VIEW_NTY);
    ASSERT_EQ(RecsOf(WM_NCLIB_SWITCH_VIEW_NTY).size(), 1u);
    EXPECT_EQ(RecsOf(WM_NCLIB_SWITCH_VIEW_NTY)[0][5], 1);

    ASSERT_EQ(video->StopMonitor(sw, 0), 0);
    TWm end = WaitWm(WM_NCLIB_END_VIEW_RES);
    EXPECT_EQ(end.result, 0);
    EXPECT_EQ(end.lParam, 7u);
    // Extra data that does not fit the 200-byte body is refused, nothing sent.
    uint8_t extra[165] = {};
    EXPECT_EQ(video->StartMonitorEx(v, extra, sizeof(extra), 0), NCLIB_ERROR);
    EXPECT_EQ(video->StartMonitorEx(v, extra, 164, 0), 0);
    EXPECT_EQ(LastBody(NC_NVR_START_MONITOR_REQ).size(), 200u);
}

TEST_F(DispSimTest, NackAndTimeoutReachTheWindows) {
    nvrsim::CNvrSim::Instance().SetFault(NC_NVR_STOP_MONITOR_REQ, {nvrsim::EFault::Nack, 7, 0, 1});
    ASSERT_EQ(video->StopMonitor(View(), 0), 0);
    TWm nack = WaitWm(WM_NCLIB_END_VIEW_RES);
    EXPECT_EQ(nack.result, 51);
    // The refusal carries the view record back: its destination channel (7) names the pane.
    EXPECT_EQ(nack.lParam, 7u << 16 | 7u);
    // No reply at all: the response timer ends the wait and the result says so.
    Cfg()->m_dwRspTimeout = 300;
    ASSERT_EQ(video->Stop3mPlayBack(3), 0);
    EXPECT_EQ(LastBody(NC_NVR_STOP_3MPLAYBACK_REQ), (std::vector<uint8_t>{3, 0, 0, 0, 0xB4, 0, 0, 0}));
    TWm to = WaitWm(WM_NCLIB_VIEW_STOP_3MPLAYBACK_RES);
    EXPECT_EQ(to.result, 1);
    EXPECT_EQ(to.lParam, 0u);
    // The wait slot is free again: the next awaited request goes out.
    ASSERT_EQ(video->StopMonitor(View(), 0), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_END_VIEW_RES).result, 0);
}

// Pages of 512 items: compact items (short messages) from version 12820, full items
// (long-format messages) from 12822; the windows always get full items.
class DispSimVersionTest : public DispSimTest, public ::testing::WithParamInterface<uint16_t> {
protected:
    void SetUp() override {
        nvrsim::TSimConfig c;
        c.wVersion = GetParam();
        m_tConfig = c;
        DispSimTest::SetUp();
    }
};
INSTANTIATE_TEST_SUITE_P(Versions, DispSimVersionTest, ::testing::Values(12820, 12822));

TEST_P(DispSimVersionTest, EventSearchPagesOf512) {
    // The day of the stored records (day 3): the simulator answers by the window asked.
    uint8_t req[15] = {1, 0, 0};
    StoreLe32(&req[3], 86400 * 3);
    StoreLe32(&req[7], 86400 * 4 - 1);
    ASSERT_EQ(record->QueryDvsEvent30(req, 9), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB30_QUERY_DVSEVENT_RES).result, 0);
    for (int i = 0; i < 3; i++) WaitWm(WM_NCLIB30_QUERY_DVSREC_NTY);
    std::vector<std::vector<uint8_t>> pages = RecsOf(WM_NCLIB30_QUERY_DVSREC_NTY);
    ASSERT_EQ(pages.size(), 3u);
    const uint32_t want[3] = {512, 512, 276};
    for (int i = 0; i < 3; i++) {
        const auto& p = pages[i];
        uint32_t count = p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
        EXPECT_EQ(count, want[i]);
        ASSERT_EQ(p.size(), count * 42 + 25);
        EXPECT_EQ(p[p.size() - 2], 9);  // caller value behind the items
        // The first item of the page is record 512 * i as the simulator stored it.
        std::vector<uint8_t> item(p.begin() + 23, p.begin() + 23 + 42);
        nvrsim::TSimRecord r{(uint8_t)((512 * i) % 4), 86400 * 3 + 512u * i * 60, 86400 * 3 + 512u * i * 60 + 59, 1,
                             1000u + 512 * i};
        std::vector<uint8_t> want = nvrsim::SimRecordItem(r, 512 * i);
        if (GetParam() <= 12821) std::fill(want.begin() + 24, want.end(), 0);
        EXPECT_EQ(item, want);
    }
    // The month list: day 3 has records; the cache keeps the map.
    uint8_t month[8] = {};
    ASSERT_EQ(record->GetRecMonthList30(month, 4), 0);
    WaitWm(WM_NCLIB30_GET_RECMONTHLIST_RES);
    EXPECT_EQ(Data()->GetMonthMap(), 1u << 3);
}

TEST_F(DispSimTest, PlaybackStartVcrStop) {
    TNvrRecPlayReq play;
    play.wTag = 0x0102;
    ASSERT_EQ(record->StartPlay(play), 0);
    std::vector<uint8_t> body = LastBody(NC_NVR_START_PLAY_REQ);
    ASSERT_EQ(body.size(), 605u);
    EXPECT_EQ(body[7], 255);
    EXPECT_EQ(body[23], 255);
    EXPECT_EQ(body[34], 2);
    EXPECT_EQ(body[35], 1);
    EXPECT_EQ(std::count(body.begin(), body.end(), 0), 601);
    EXPECT_EQ(WaitWm(WM_NCLIB_STA_NOR_PLA_RES).result, 0);
    WaitWm(WM_NCLIB_STA_NOR_PLA_NTY);

    TNcPtzCmd cmd{0x01020304, 0x0506, 7};
    ASSERT_EQ(record->PlayVcrCtrl(cmd), 0);
    EXPECT_EQ(LastBody(NC_NVR_PLAY_VCRCTRL_CMD), (std::vector<uint8_t>{4, 3, 2, 1, 6, 5, 7, 0, 0}));
    EXPECT_EQ(WaitWm(WM_NCLIB_NVR_CTRL_RES).result, 0);

    uint8_t vcr30[11] = {1, 0, 0, 0, 2, 0, 60, 0, 0, 0, 0};
    ASSERT_EQ(record->PlayRecVcrCtrl30(vcr30, 1), 0);
    std::vector<uint8_t> v = LastBody(NC_NVR30_PLAYREC_VCRCTRL_CMD);
    ASSERT_EQ(v.size(), 13u);
    EXPECT_EQ(v[11], 1);
    EXPECT_EQ(v[12], 1);

    nvrsim::CNvrSim::Instance().SetFault(NC_NVR_STOP_PLAY_REQ, {nvrsim::EFault::Nack, 5, 0, 1});
    ASSERT_EQ(record->StopPlay(play), 0);
    TWm stop = WaitWm(WM_NCLIB_END_NOR_PLA_RES);
    EXPECT_EQ(stop.result, 51);
    EXPECT_EQ(stop.lParam, 5u << 16);  // the NACK carries no echoed request
}

TEST_F(DispSimTest, DownloadScramblesACopy) {
    TNvrDownloadHead head;
    std::strcpy(head.achUser, "admin");
    std::strcpy(head.achPassword, "admin123");
    TNvrRecFile file;
    ASSERT_EQ(record->StopDownload(head), 0);
    std::vector<uint8_t> first = LastBody(NC_NVR_STOP_DOWNLOAD_REQ);
    EXPECT_STREQ(head.achPassword, "admin123");  // the caller's record stays clear
    ASSERT_EQ(first.size(), 74u);
    EXPECT_EQ(std::search(first.begin(), first.end(), head.achPassword, head.achPassword + 8), first.end());
    EXPECT_EQ(WaitWm(WM_NCLIB_NVR_END_LOA_REC_RES).result, 0);
    // Sent twice with the same record: the same scrambled fields.
    ASSERT_EQ(record->StopDownload(head), 0);
    EXPECT_EQ(LastBody(NC_NVR_STOP_DOWNLOAD_REQ), first);
    WaitWm(WM_NCLIB_NVR_END_LOA_REC_RES);
    // The NVR-30 backup returns the post's code, with the item form of version 12821.
    Data()->SetVersion(12821);
    TNvrRecItem item;
    item.dwStart = 5;
    EXPECT_EQ(record->StartBackUp30(1, &item, 2, 3), 0);
    EXPECT_EQ(LastBody(NC_NVR30_START_BACKUP_REQ).size(), 45u);
}

TEST_F(DispSimTest, SecondSynchronousCallIsBusy) {
    // The save's reply is held back; a load on the same dispatcher meanwhile is refused.
    nvrsim::CNvrSim::Instance().SetFault(NVR_NC_PTZ_DEFCMD_SAVE_ACK, {nvrsim::EFault::Delay, 0, 800, 1});
    uint8_t set[400] = {1, 2, 3};
    auto save = std::async(std::launch::async, [&] { return camera->SavePtzDefCmd(set); });
    ASSERT_GE(nvrsim::CNvrSim::Instance().WaitRequest(NC_NVR_PTZ_DEFCMD_SAVE, 30000), 1);
    uint8_t out[400] = {};
    EXPECT_EQ(camera->LoadPtzDefCmd(out), NCLIB_ERROR);
    EXPECT_EQ(nvrsim::CNvrSim::Instance().WaitRequest(NC_NVR_PTZ_DEFCMD_LOAD, 0), 0);
    EXPECT_EQ(save.get(), 0);
    // Afterwards the load goes out and fills the buffer from the reply.
    ASSERT_EQ(camera->LoadPtzDefCmd(out), 0);
    EXPECT_EQ(out[1], 7);
    EXPECT_EQ(out[399], (uint8_t)(399 * 7));
}

TEST_F(DispSimTest, SnapshotSynchronousForms) {
    TNvrPicRec p;
    std::memset(p.abyData, 0xFF, 4);
    p.abyData[523] = 0x22;
    // The grab result reaches the windows while the call waits; the ACK fills the record with
    // the NVR's: the new picture's id and folder.
    ASSERT_EQ(pic->SnapSyn(p), 0);
    EXPECT_NE(LoadLe32(p.abyData), 0xFFFFFFFFu);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p.abyData[17])), "/snapshots/");
    EXPECT_EQ(p.abyData[523], 0x22);
    EXPECT_EQ(WaitWm(WM_NCLIB_FIN_SNA_PIC_RES).result, 0);
    EXPECT_TRUE(WmLog::Get().Of(ins, WM_NCLIB_BEG_SNA_PIC_RES).empty());  // the ACK went to the caller
    // An ACK one size short: 51, the record unchanged.
    nvrsim::CNvrSim::Instance().SetHandler(
        NC_NVR_START_GRABP_REQ, [](nvrsim::CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
            std::vector<uint8_t> shortPic(500, 0x55);
            sim.Reply(s, NVR_NC_START_GRABP_ACK, shortPic.data(), 500, r.wValue);
        });
    const TNvrPicRec kept = p;
    EXPECT_EQ(pic->SnapSyn(p), NCLIB_ERROR);
    EXPECT_EQ(std::memcmp(p.abyData, kept.abyData, sizeof p.abyData), 0);
    // A NACK gives the NVR's error code.
    nvrsim::CNvrSim::Instance().SetFault(NC_NVR_START_GRABP_REQ, {nvrsim::EFault::Nack, 8, 0, 1});
    EXPECT_EQ(pic->SnapSyn(p), 8);
    // Deleting all pictures sends an empty body; a failed download is told with its own event.
    ASSERT_EQ(pic->DelGrabPic(&p, 1, true), 0);
    EXPECT_TRUE(LastBody(NC_NVR_DEL_GRABP_REQ).empty());
    ASSERT_EQ(pic->PicDownloadSuc20(0), 0);
    EXPECT_TRUE(LastBody(NC_NVR20_PIC_DOWNLOAD_FAIL_NTY).empty());
}

// A channel's record mode set on a newer NVR (device, channel, mode): the NVR takes it for
// that channel and answers at once; a channel it does not have or an unknown mode is refused
// with its cause, and the modes already set stay.
TEST_F(DispSimTest, TheNvrTakesOrRefusesAChannelsRecordMode) {
    const struct {
        uint8_t dev, chn, mode;
        int result;
        int number;  // the channel number whose mode it sets (1 the first device's)
    } cases[] = {{1, 0, 2, 0, 1}, {2, 0, 1, 0, 2}, {1, 0, 0, 0, 1}, {9, 0, 1, 2, 0}, {1, 1, 1, 2, 0}, {2, 0, 3, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.dev) << "/" << int(c.chn) << " mode " << int(c.mode));
        EXPECT_EQ(record->SetChnRecMode30(c.dev, c.chn, c.mode), c.result);
        if (c.number) {
            EXPECT_EQ(nvrsim::SimRecModeOf(c.number), c.mode);
        }
    }
    EXPECT_EQ(nvrsim::SimRecModeOf(1), 0);
    EXPECT_EQ(nvrsim::SimRecModeOf(2), 1);
    nvrsim::ResetSimRecModes();
}

TEST_F(DispSimTest, RecordParameterWrites) {
    auto& sim = nvrsim::CNvrSim::Instance();
    for (uint16_t req : {NC_NVR_SET_RECORD_CONFIG_REQ, NC_NVR_SET_CHNRECMODE_REQ})
        sim.SetHandler(req, [req](nvrsim::CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
            sim.Reply(s, (uint16_t)(req + 1), nullptr, 0, r.wValue);
        });
    uint8_t rec[20] = {1, 2, 3};
    // Waiting: the reply is the result, and the windows hear of it too.
    EXPECT_EQ(record->SetRecordParam(rec, sizeof(rec), true), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_SET_RECORD_CONFIG_RES).result, 0);
    EXPECT_EQ(LastBody(NC_NVR_SET_RECORD_CONFIG_REQ).size(), 20u);
    EXPECT_EQ(record->SetRecordParam(rec, sizeof(rec), false), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_SET_RECORD_CONFIG_RES).result, 0);
    // The channel record mode goes in 16 bytes to an NVR below version 12820.
    TNcChnRecMode mode;
    mode.abyData[31] = 9;
    EXPECT_EQ(record->SetChnRecMode(mode), 0);
    EXPECT_EQ(LastBody(NC_NVR_SET_CHNRECMODE_REQ).size(), 32u);
    Data()->SetVersion(12819);
    EXPECT_EQ(record->SetChnRecMode(mode), 0);
    EXPECT_EQ(LastBody(NC_NVR_SET_CHNRECMODE_REQ).size(), 16u);
    // Recording notices of a device the cache holds (device 1 from the synchronisation).
    sim.SetHandler(NC_NVR_START_RECORD_REQ,
                   [](nvrsim::CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
                       sim.Reply(s, NVR_NC_START_RECORD_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
                       std::vector<uint8_t> other = r.body;
                       other[0] = 99;  // a device of another client's NVR view: filtered
                       sim.Reply(s, NVR_NC_START_RECORD_NTY, other.data(), (uint32_t)other.size(), r.wValue);
                       sim.Reply(s, NVR_NC_START_RECORD_NTY, r.body.data(), (uint32_t)r.body.size(), r.wValue);
                   });
    uint8_t ctl[16] = {1};
    ASSERT_EQ(record->StartRecord(ctl), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_NVR_BEGIN_REC_RES).result, 0);
    WaitWm(WM_NCLIB_NVR_BEGIN_REC_NTY);
    ASSERT_EQ(RecsOf(WM_NCLIB_NVR_BEGIN_REC_NTY).size(), 1u);
    EXPECT_EQ(RecsOf(WM_NCLIB_NVR_BEGIN_REC_NTY)[0][0], 1);
}

TEST_F(DispSimTest, SynopsisTasks) {
    TSummaryTaskInfo task;
    task.dwTaskId = 77;
    EXPECT_EQ(record->DeleteSummaryTask(task), 0);
    EXPECT_EQ(LastBody(NC_NVR_DELETE_EXTRACT_TASK_REQ).size(), 721u);
    nvrsim::CNvrSim::Instance().SetFault(NC_NVR_DELETE_EXTRACT_TASK_REQ, {nvrsim::EFault::Nack, 21, 0, 1});
    EXPECT_EQ(record->DeleteSummaryTask(task), 21);
    // The list page arrives after the ACK in the long format and reaches the windows whole.
    uint8_t query[38] = {};
    EXPECT_EQ(record->QueryExtractTask(query), 0);
    WaitWm(WM_NCLIB_QUERY_EXTRACT_TASK_NTY);
    auto pages = RecsOf(WM_NCLIB_QUERY_EXTRACT_TASK_NTY);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 38u + 25 * 721);
    EXPECT_EQ(pages[0][38 + 24 * 721], 124);
}

TEST_F(DispSimTest, VersionFormsOfRequests) {
    // Schemes: compact below 12820, full from 12820.
    TMpuScheme scheme;
    scheme.atChn[69].byChnIdx = 7;
    scheme.atChn[70].byChnIdx = 9;
    Cfg()->m_dwRspTimeout = 200;  // the simulator does not answer these
    Data()->SetVersion(12819);
    ASSERT_EQ(video->AddMpuScheme(scheme), 0);
    std::vector<uint8_t> compact = LastBody(NC_NVR_ADD_MPUSCHEME_REQ);
    ASSERT_EQ(compact.size(), 595u);
    EXPECT_EQ(compact[35 + 69 * 8 + 5], 7);
    WaitWm(WM_NCLIB_VIEW_PRO_ADD_RES);
    Data()->SetVersion(12820);
    ASSERT_EQ(video->AddMpuScheme(scheme), 0);
    std::vector<uint8_t> full = LastBody(NC_NVR_ADD_MPUSCHEME_REQ);
    ASSERT_EQ(full.size(), 1155u);
    EXPECT_EQ(full[35 + 70 * 8 + 5], 9);
    WaitWm(WM_NCLIB_VIEW_PRO_ADD_RES);
    // NVR-30 downloads: the compact item up to 12821, the full one above.
    TNvrDownloadHead head;
    TNvrRecItem item;
    item.dwEnd = 0x01020304;
    Data()->SetVersion(12821);
    ASSERT_EQ(record->StartDownload30(head, &item, 3), 0);
    EXPECT_EQ(LastBody(NC_NVR30_START_DOWNLOAD_REQ).size(), 98u);
    WaitWm(WM_NCLIB30_NVR_BEG_LOA_REC_RES);
    Data()->SetVersion(12822);
    ASSERT_EQ(record->StartDownload30(head, &item, 3), 0);
    std::vector<uint8_t> dl = LastBody(NC_NVR30_START_DOWNLOAD_REQ);
    ASSERT_EQ(dl.size(), 116u);
    EXPECT_EQ(dl[74 + 16], 4);
    // The time-out reaches the download window as a 4-byte record (code 0, caller value).
    TWm to = WaitWm(WM_NCLIB30_NVR_BEG_LOA_REC_RES);
    EXPECT_EQ(to.result, 1);
    auto recs = RecsOf(WM_NCLIB30_NVR_BEG_LOA_REC_RES);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs.back().size(), 4u);
}

namespace {
std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
    std::vector<uint8_t> b;
    for (int x : v) b.push_back((uint8_t)x);
    return b;
}
}  // namespace

// Request bodies on the wire for a representative set of operations, written by hand from
// the layouts of their requests (fields little-endian, records copied unchanged).
TEST_F(DispSimTest, GoldenRequestBodies) {
    Cfg()->m_dwRspTimeout = 200;  // most of these get no answer from the simulator
    IAudioDisp* audio = Cfg()->m_pcManager->GetAudioDisp();
    TNcCamAddr cam;
    for (int i = 0; i < 8; i++) cam.abyData[i] = (uint8_t)(0x10 + i);
    uint8_t serial[200];
    for (int i = 0; i < 200; i++) serial[i] = (uint8_t)i;
    uint8_t snap[12] = {9, 9, 9, 9, 1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t dl[2][520] = {};
    for (int k = 0; k < 2; k++)
        for (int i = 0; i < 520; i++) dl[k][i] = (uint8_t)(k + 1);
    const uint32_t ids[2] = {0x01020304, 7};
    TNvrRecQueryCond cond;
    cond.abyCond[0] = 0xC1;
    struct TCase {
        const char* what;
        std::function<int()> call;
        uint16_t event;
        uint16_t value;
        std::function<void(const std::vector<uint8_t>&)> check;
    };
    const TCase cases[] = {
        {"SetAudioConfig20", [&] { return audio->SetAudioConfig20(0xAB1234); }, NC_NVR20_SET_AUDIOCONFIG_REQ, 0,
         [](const auto& b) {
             EXPECT_EQ(b, Bytes({0x34, 0x12}));
         }},
        {"StartSendAudioToDvs",
         [&] {
             return audio->StartSendAudioToDvs(TNcCallRec{3, 1, 5, 0}, 12);
         },
         NC_NVR_START_SENDAUDIOTODVS_REQ, 12,
         [](const auto& b) {
             EXPECT_EQ(b, Bytes({3, 1, 5, 0}));
         }},
        {"DvsSelectCamera", [&] { return camera->DvsSelectCamera(cam, 0x1FE); }, NC_NVR_DVS_SELECT_CAMERA_REQ, 0,
         [](const auto& b) {
             EXPECT_EQ(b, Bytes({0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0xFE}));
         }},
        {"CamCtrl",
         [&] {
             return camera->CamCtrl(cam, TNcPtzCmd{0x0A0B0C0D, 0x0E0F, 0x42});
         },
         NC_NVR_CAMCTRL_CMD, 0,
         [](const auto& b) {
             EXPECT_EQ(
                 b, Bytes({0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x0D, 0x0C, 0x0B, 0x0A, 0x0F, 0x0E, 0x42}));
         }},
        {"DvsSendSerialData form 2", [&] { return camera->DvsSendSerialData(0x0201C8, 2, 200, serial, 0, 2); },
         NC_NVR_DVS_SEND_SERIALDATA_CMD, 2,
         [](const auto& b) {
             ASSERT_EQ(b.size(), 211u);
             EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 11), Bytes({0xC8, 1, 2, 0, 2, 0, 0, 0, 0, 200, 0}));
             EXPECT_EQ(b[210], 199);
         }},
        {"DvsSendSerialData fixed", [&] { return camera->DvsSendSerialData(1, 2, 200, serial, 5, 1); },
         NC_NVR_DVS_SEND_SERIALDATA_CMD, 0,
         [](const auto& b) {
             ASSERT_EQ(b.size(), 139u);
             EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 11), Bytes({1, 0, 0, 0, 2, 0, 0, 0, 5, 128, 0}));
             EXPECT_EQ(b[138], 127);
         }},
        {"Start3mPlayBack", [&] { return video->Start3mPlayBack(5, 0x01020304); }, NC_NVR_START_3MPLAYBACK_REQ, 0,
         [](const auto& b) {
             EXPECT_EQ(b, Bytes({5, 0, 0, 0, 4, 3, 2, 1}));
         }},
        {"ChangeMpuStyle", [&] { return video->ChangeMpuStyle(0x105); }, NC_NVR_CHANGE_MPUSTYLE_REQ, 0,
         [](const auto& b) { EXPECT_EQ(b, Bytes({5})); }},
        {"StartMpuChnSwitch", [&] { return video->StartMpuChnSwitch(2, 1, 0x100, 0x10000, 0x1000000); },
         NC_NVR_START_MPUCHNSWITCH_REQ, 0,
         [](const auto& b) {
             EXPECT_EQ(b, Bytes({2, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
         }},
        {"GetMpuCyclePlan kind 5", [&] { return video->GetMpuCyclePlan(5); }, NC_NVR_GET_MPUCYCLEPLAN_REQ, 0,
         [](const auto& b) { EXPECT_EQ(b, Bytes({2})); }},
        {"QueryRecord", [&] { return record->QueryRecord(cond); }, NC_NVR_QUERY_RECORD_REQ, 0,
         [](const auto& b) {
             ASSERT_EQ(b.size(), 90u);
             EXPECT_EQ(b[0], 0xC1);
             EXPECT_EQ(std::vector<uint8_t>(b.begin() + 86, b.end()), Bytes({20, 0, 0, 0}));
         }},
        {"QueryDetailRecord", [&] { return record->QueryDetailRecord(ids, 2); }, NC_NVR_QUERY_DETAILRECORD_REQ, 0,
         [](const auto& b) {
             EXPECT_EQ(b, Bytes({4, 3, 2, 1, 7, 0, 0, 0}));
         }},
        {"StopPlayRec30", [&] { return record->StopPlayRec30(0x0A0B0C0D, 5003); }, NC_NVR30_STOP_PLAYREC_REQ, 5003,
         [](const auto& b) {
             EXPECT_EQ(b, Bytes({0x0D, 0x0C, 0x0B, 0x0A}));
         }},
        {"QueryDvsRec", [&] { return record->QueryDvsRec(0x0403, cond); }, NC_NVR_QUERY_DVSREC_REQ, 0,
         [](const auto& b) {
             ASSERT_EQ(b.size(), 94u);
             EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 5), Bytes({3, 4, 0, 0, 0xC1}));
         }},
        {"SetChnRecMode30", [&] { return record->SetChnRecMode30(0x101, 0x200, 2); }, NC_NVR30_SET_CHNRECMODE_REQ, 0,
         [](const auto& b) {
             EXPECT_EQ(b, Bytes({1, 0, 2}));
         }},
        {"GetSnapParam", [&] { return pic->GetSnapParam(snap); }, NC_NVR_GET_GRABP_CONFIG_REQ, 0,
         [](const auto& b) {
             EXPECT_EQ(b, Bytes({1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}));
         }},
        {"DownloadGrabPic", [&] { return pic->DownloadGrabPic(dl[0], dl[1]); }, NC_NVR_DOWNLOAD_GRABP_REQ, 0,
         [](const auto& b) {
             ASSERT_EQ(b.size(), 1036u);
             EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 14),
                       Bytes({1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1}));
             EXPECT_EQ(b[517], 1);
             EXPECT_EQ(std::vector<uint8_t>(b.begin() + 518, b.begin() + 532),
                       Bytes({2, 2, 2, 2, 2, 2, 0, 0, 2, 2, 0, 0, 2, 2}));
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Requests of this event so far (the synchronisation after login sends some of them).
        int n = 1;
        for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests()) n += r.wEvent == c.event;
        int rc = c.call();
        EXPECT_TRUE(rc == 0 || rc == NCLIB_TIMEOUT) << rc;  // the synchronous ones time out
        nvrsim::TSimRequest got{};
        ASSERT_GE(nvrsim::CNvrSim::Instance().WaitRequest(c.event, 30000, n), n);
        int k = 0;
        for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
            if (r.wEvent == c.event && ++k == n) got = r;
        EXPECT_EQ(got.wValue, c.value);
        c.check(got.body);
    }
}

namespace {
// Every operation that awaits a reply, sent through the NVR's instance to the simulator,
// which answers with the operation's ACK: the reply is routed to the dispatcher that
// registered it, and the wait slot is free again at once (no caller waits the time-out).
template <class D>
void AwaitEveryOperation(IDispEvent* disp, IManagerDisp* manager, CNCInsCfg* cfg) {
    CDispCore probe(disp);
    for (const TDispOpDef& op : D::Ops()) {
        if (op.eMode != DISP_OP_TRACKED && op.eMode != DISP_OP_WAITS && op.eMode != DISP_OP_FLAG) continue;
        SCOPED_TRACE(op.Name());
        for (uint16_t ev : op.awWait) EXPECT_EQ(manager->FindDispByEvent(ev), disp) << ev;
        const uint16_t ack = op.awWait[0];
        nvrsim::CNvrSim::Instance().SetHandler(
            op.wReq, [ack](nvrsim::CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
                sim.Reply(s, ack, nullptr, 0, r.wValue);
            });
        ASSERT_EQ(probe.Awaited(op, nullptr, 0, 0), 0);
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return !cfg->IsWaiting(); }, 30000));
    }
}
}  // namespace

TEST_F(DispSimTest, EveryAwaitedOperationIsAnswered) {
    IManagerDisp* m = Cfg()->m_pcManager;
    AwaitEveryOperation<CAudioDisp>(m->GetAudioDisp(), m, Cfg());
    AwaitEveryOperation<CCameraDisp>(camera, m, Cfg());
    AwaitEveryOperation<CVideoDisp>(video, m, Cfg());
    AwaitEveryOperation<CNVRRecord>(record, m, Cfg());
    AwaitEveryOperation<CPicDisp>(pic, m, Cfg());
}

// The details of one synopsis motion object: the question leaves the NVR without holding the
// wait of the awaited requests, so an NVR that never answers it keeps nobody waiting; its
// details reach the windows as one whole 531-byte object record.
TEST_F(DispSimTest, AnUnansweredObjectQuestionHoldsNoWaitAndItsDetailsComeWhole) {
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.SetFault(NC_NVR_GET_SINGLE_MONTION_OBJ_REQ, {nvrsim::EFault::Silent, 0, 0, 1});
    uint8_t ask[531] = {1, 2};
    StoreLe32(ask + 2, 100);
    StoreLe32(ask + 6, 3);
    ASSERT_EQ(record->GetSingleMontionObj(ask), 0);
    ASSERT_EQ(LastBody(NC_NVR_GET_SINGLE_MONTION_OBJ_REQ).size(), 531u);
    EXPECT_FALSE(Cfg()->IsWaiting()) << "the question waits for " << NcLibEventName(Cfg()->FirstWaiting());
    // The next awaited request goes out and is answered.
    uint8_t day[15] = {0, 1, 31};
    StoreLe32(day + 3, 86400 * 3);
    StoreLe32(day + 7, 86400 * 4 - 1);
    StoreLe16(day + 13, 512);
    ASSERT_EQ(record->QueryDvsEvent30(day, 7), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB30_QUERY_DVSEVENT_RES).result, 0);

    // An NVR that sends less than a record: the rest is zeros; more: cut to the record.
    for (const uint32_t len : {40u, 600u}) {
        sim.SetHandler(NC_NVR_GET_SINGLE_MONTION_OBJ_REQ,
                       [len](nvrsim::CNvrSim& s, nvrsim::TSimSession& session, const nvrsim::TSimRequest& r) {
                           std::vector<uint8_t> body(len, 0x5A);
                           s.Reply(session, NVR_NC_GET_SINGLE_MONTION_OBJ_ACK, nullptr, 0, r.wValue);
                           s.Reply(session, NVR_NC_QUERY_MOTION_OBJ_DETAIL_NTY, body.data(), len, r.wValue);
                       });
        ASSERT_EQ(record->GetSingleMontionObj(ask), 0);
        WaitWm(WM_NCLIB_GET_SINGLE_MONTION_OBJ_NTY);
        const std::vector<std::vector<uint8_t>> recs = RecsOf(WM_NCLIB_GET_SINGLE_MONTION_OBJ_NTY);
        ASSERT_FALSE(recs.empty());
        const std::vector<uint8_t>& rec = recs.back();
        ASSERT_EQ(rec.size(), 531u) << len;
        EXPECT_EQ(std::count(rec.begin(), rec.end(), 0x5A), std::min<long>(len, 531)) << len;
        {
            std::lock_guard<std::mutex> g(Recs().m);
            Recs().recs.clear();
        }
    }
}

namespace {

// The user-management right of the cache's logged-in record as it stood when the change
// notice reached the windows; -1 until then.
constexpr uint16_t kUserMgrRight = 1u << 5;
std::atomic<int> g_nLoginPriAtNotice{-1};
CNCLibData* g_pNoticeData = nullptr;
int LoginPriSink(TMsgItemNode* item) {
    if (item->wMsgId == WM_NCLIB_USERBASEINFO_CHANGED_NTY && g_pNoticeData)
        g_nLoginPriAtNotice = g_pNoticeData->GetLoginUserInfo().wNvrPri & kUserMgrRight;
    return RecSink(item);
}

}  // namespace

// The NVR changes the user-management right of the account this client is logged in with:
// the windows get the notice while the cache still holds the right as it was, so they can
// tell the change, and the cache holds the new record after it.
TEST_F(DispSimTest, LoggedInUserChangeReachesTheWindowsBeforeTheCacheTakesIt) {
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    const TNvrUserInfo before = Data()->GetLoginUserInfo();
    std::vector<uint8_t> rec;
    ASSERT_TRUE(nvrsim::SimTableUser(sim, before.UserId, &rec));
    ASSERT_GE(rec.size(), 326u);
    const int oldPri = before.wNvrPri & kUserMgrRight;
    g_pNoticeData = Data();
    g_nLoginPriAtNotice = -1;
    NcLibMsgSink = &LoginPriSink;
    struct TRestore {
        ~TRestore() {
            NcLibMsgSink = &RecSink;
            g_pNoticeData = nullptr;
        }
    } restore;
    // The NVR's change 7 gives or takes the right in its table and tells the sessions.
    ASSERT_GT(nvrsim::SimUserChange(sim, 7, before.UserId), 0);
    ASSERT_TRUE(WaitFor([] { return g_nLoginPriAtNotice.load() >= 0; }));
    EXPECT_EQ(g_nLoginPriAtNotice.load(), oldPri);
    EXPECT_TRUE(WaitFor([&] { return (Data()->GetLoginUserInfo().wNvrPri & kUserMgrRight) != oldPri; }));
}

// A task operation refused while another synchronous call runs reports its own one line.
TEST_F(DispSimTest, RefusedSynopsisTaskCallsReportTheirLine) {
    const CGuiLogDir log("synopsis_busy_lines");
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.SetFault(NVR_NC_DELETE_EXTRACT_TASK_ACK, {nvrsim::EFault::Delay, 0, 3000, 1});
    TSummaryTaskInfo task;
    auto first = std::async(std::launch::async, [&] { return record->DeleteSummaryTask(task); });
    ASSERT_GE(sim.WaitRequest(NC_NVR_DELETE_EXTRACT_TASK_REQ, 30000), 1);
    uint8_t query[38] = {};
    EXPECT_EQ(record->QueryExtractTask(query), NCLIB_ERROR);
    EXPECT_EQ(record->StopAllSummaryTask(1), NCLIB_ERROR);
    uint8_t batch[8] = {};
    EXPECT_EQ(record->BatOperExtRaTask(batch, sizeof(batch)), NCLIB_ERROR);
    EXPECT_EQ(record->StopSummaryTask(task), NCLIB_ERROR);
    const std::string text = log.Text();
    EXPECT_EQ(first.get(), 0);
    for (const char* line :
         {"NC_NVR_QUERY_EXTRACT_TASK_REQ!", "CNVRRecord::Stop All SummaryTask failed!",
          "NC_NVR_BAT_OPER_EXTRA_TASK_REQ failed!", "CNVRRecord::StopSummaryTask failed: m_pStructBuf NOT NULL!"})
        EXPECT_NE(text.find(std::string("[Error] ") + line + "\n"), std::string::npos) << line;
    EXPECT_EQ(text.find("同步接口内存检测失败"), std::string::npos);
    EXPECT_EQ(sim.WaitRequest(NC_NVR_QUERY_EXTRACT_TASK_REQ, 0), 0);
}

// The record lock names itself when refused; the unlock gives the common line alone.
TEST_F(DispSimTest, RefusedRecordLocksReportTheirLines) {
    const CGuiLogDir log("record_lock_busy_lines");
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.SetFault(NVR_NC_DELETE_EXTRACT_TASK_ACK, {nvrsim::EFault::Delay, 0, 3000, 1});
    TSummaryTaskInfo task;
    auto first = std::async(std::launch::async, [&] { return record->DeleteSummaryTask(task); });
    ASSERT_GE(sim.WaitRequest(NC_NVR_DELETE_EXTRACT_TASK_REQ, 30000), 1);
    const uint8_t lock[15] = {};
    EXPECT_EQ(record->StartRecFileLock(lock), NCLIB_ERROR);
    const size_t locked = log.Text().size();
    EXPECT_EQ(record->StopRecFileLock(lock), NCLIB_ERROR);
    const std::string text = log.Text();
    EXPECT_EQ(first.get(), 0);
    EXPECT_NE(text.find("[Error] CNVRRecord::StartRecFileLock failed: m_pStructBuf NOT NULL!\n"), std::string::npos);
    const std::string unlock = text.substr(locked);
    EXPECT_NE(unlock.find("[Error] 同步接口内存检测失败\n"), std::string::npos) << unlock;
    EXPECT_EQ(unlock.find("StopRecFileLock"), std::string::npos) << unlock;
}
