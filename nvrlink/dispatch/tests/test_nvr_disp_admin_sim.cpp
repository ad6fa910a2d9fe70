// The NVR settings dispatcher's administration requests against the simulated NVR: request
// bytes written from the protocol's layouts, the copy rules of the synchronous reads, and
// the window messages and cache updates that replies and notifications bring.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/dispatch/tests/nvr_disp_sim_fixture.h"
#include "testing/nvrsim/sim_face.h"

using namespace disptest;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Seq(size_t n, uint8_t first = 1) {
    Bytes b(n);
    for (size_t i = 0; i < n; i++) b[i] = (uint8_t)(first + i);
    return b;
}

// A 64-output decoder model (type code 181).
class NvrDispSimQ8x : public NvrDispSim {
protected:
    void SetUp() override {
        m_tConfig.byTypeCode = 181;
        NvrDispSim::SetUp();
    }
};

// A 16-output decoder model (type code 65).
class NvrDispSimQ7x : public NvrDispSim {
protected:
    void SetUp() override {
        m_tConfig.byTypeCode = 65;
        NvrDispSim::SetUp();
    }
};

}  // namespace

TEST_F(NvrDispSim, DecoderRequestBytes) {
    // Channel switch: bytes 0, 4, 5, 8 and 9 of the record at 0, 1, 2, 5 and 6.
    const Bytes rec = Seq(10);
    ASSERT_EQ(nvr->SwitchChannel(rec.data()), 0);
    EXPECT_EQ(LastBody(NC_Q7XF_START_MPUCHNSWITCH_REQ), (Bytes{1, 5, 6, 0, 0, 9, 10, 0, 0}));
    // Second output: mode, then four u32.
    const uint32_t v[4] = {1, 0x0200, 0x030000, 0x04000000};
    ASSERT_EQ(nvr->SetSecshow30(1, v), 0);
    EXPECT_EQ(LastBody(NC_NVR30_SET_SECSHOW_REQ), (Bytes{1, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4}));
    EXPECT_EQ(WaitWm(WM_NCLIB_SETSECSHOW_30).result, 0);
    // Output mode of the 64-output family: the output in the body and as caller value.
    ASSERT_EQ(nvr->Q8XfGetOutputModeInfo(2), 0);
    EXPECT_EQ(LastBody(NC_Q8XF_GET_OUTPUTMODE_INFO_REQ), (Bytes{2}));
    EXPECT_EQ(LastValue(NC_Q8XF_GET_OUTPUTMODE_INFO_REQ), 2);
    EXPECT_EQ(WaitWm(WM_NCLIB_Q8XF_VIDOUT_NTY).lParam, 2u);
    // Virtual channel of the decoder: type, u16 length, data.
    uint32_t out = 0;
    const Bytes data = {0xA, 0xB};
    ASSERT_EQ(nvr->SetQ7XFVirtualChnCfg(4, data.data(), 2, &out), 0);
    EXPECT_EQ(LastBody(NC_Q7XF_SET_VIRTUAL_CHN_CFG_REQ), (Bytes{4, 2, 0, 0xA, 0xB}));
    EXPECT_EQ(out, 5u);
}

TEST_F(NvrDispSim, DecoderRecordsReadAndWrittenInPlace) {
    uint8_t effect[26];
    std::memcpy(effect, Seq(26, 40).data(), 26);
    ASSERT_EQ(nvr->SetQ7XFDisplayEffect(effect), 0);
    uint8_t got[26] = {};
    ASSERT_EQ(nvr->GetQ7XFDisplayEffect(got), 0);
    EXPECT_EQ(Bytes(got, got + 26), Seq(26, 40));
    // The set-style replies must echo what was sent.
    const uint8_t enc[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(nvr->SetQ7XAudioEncChnParamsEx(enc), 0);
    nvrsim::CNvrSim::Instance().SetHandler(NC_Q7XF_SET_AUDIO_ENC_REQ,
                                           nvrsim::ReplyWith(Q7XF_NC_SET_AUDIO_ENC_ACK, {1, 2, 3}));
    EXPECT_EQ(nvr->SetQ7XAudioEncChnParamsEx(enc), 10);
    // The newer NVR's output-style status is 1,155 bytes long.
    Bytes status(1155, 0);
    ASSERT_EQ(nvr->GetQ7XFMpuChnStatus(status.data()), 0);
    EXPECT_EQ(LastBody(NC_Q7XF_GET_MPUCHNSTATUS_REQ).size(), 1155u);
    // Audio channel status: u16 length, then the data.
    uint8_t audio[8] = {};
    ASSERT_EQ(nvr->GetQ7XFAudioChnStatus(audio, sizeof(audio)), 0);
    EXPECT_EQ(Bytes(audio, audio + 4), (Bytes{1, 0, 1, 0}));
    uint8_t sd = 0, adaptive = 0;
    ASSERT_EQ(nvr->GetQ7XFSdDis(&sd), 0);
    ASSERT_EQ(nvr->GetSecResAdaptive(&adaptive), 0);
    EXPECT_EQ(sd, 1);
    EXPECT_EQ(adaptive, 1);
    nvrsim::CNvrSim::Instance().SetFault(NC_Q7XF_SET_SDDIS_REQ, {nvrsim::EFault::Nack, 4, 0, 1});
    EXPECT_EQ(nvr->SetQ7XFSdDis(&sd), 10);
    nvrsim::CNvrSim::Instance().SetFault(NC_NVR_SET_SEC_RES_ADAPTIVE_REQ, {nvrsim::EFault::Nack, 4, 0, 1});
    EXPECT_EQ(nvr->SetSecResAdaptive(1), 51);
}

TEST_F(NvrDispSimOld, OutputStyleStatusInTheCompactSize) {
    Bytes status(1155, 0);
    ASSERT_EQ(nvr->GetQ7XFMpuChnStatus(status.data()), 0);
    EXPECT_EQ(LastBody(NC_Q7XF_GET_MPUCHNSTATUS_REQ).size(), 595u);
}

TEST_F(NvrDispSimQ8x, VideoChannelsAndParametersOfTheWideFamily) {
    // 70 channels reported: the list takes 64, the count form at most 16.
    Bytes list(64 * 65, 0);
    uint32_t count = 0;
    ASSERT_EQ(nvr->Q7XfGetVideoChnStatus(list.data(), &count), 0);
    EXPECT_EQ(count, 64u);
    EXPECT_EQ(list[63 * 65], 64);
    ASSERT_EQ(nvr->Q7XfGetVideoChnCount(&count), 0);
    EXPECT_EQ(count, 16u);
    // Retransmission (24 entries) and decoding parameters (20 entries) are kept whole.
    ASSERT_EQ(nvr->GetQ7XRetransParams(), 0);
    Bytes map(64 * 16);
    Data()->GetDecOutputMap(map.data());
    EXPECT_EQ(map[23 * 16], 24);
    EXPECT_EQ(map[24 * 16], 0);
    ASSERT_EQ(nvr->GetQ7XEncodecChnParams(), 0);
    Bytes attr(64 * 14);
    Data()->GetDecOutputAttr(attr.data());
    EXPECT_EQ(attr[19 * 14], 20);
}

TEST_F(NvrDispSimQ7x, VideoChannelsAndRetransmissionOfTheNarrowFamily) {
    Bytes list(64 * 65, 0xEE);
    uint32_t count = 0;
    ASSERT_EQ(nvr->Q7XfGetVideoChnStatus(list.data(), &count), 0);
    EXPECT_EQ(count, 16u);
    EXPECT_EQ(list[16 * 65], 0xEE);  // nothing written past the family's entries
    ASSERT_EQ(nvr->GetQ7XRetransParams(), 0);
    Bytes map(16 * 16);
    Data()->GetDecOutputMap(map.data());
    EXPECT_EQ(map[15 * 16], 16);
}

TEST_F(NvrDispSim, OutputModesOfTheThreeScreens) {
    ASSERT_EQ(nvr->GetOutputModeInfo30(), 0);
    WaitWm(WM_NCLIB_NVR_MAINSCRMODE_NTY30);
    WaitWm(WM_NCLIB_NVR_MINORSCRMODE_NTY30);
    WaitWm(WM_NCLIB_NVR_MINORTHIRDMODE_NTY30);
    TNcScreenInfo main{};
    Data()->GetMainScreenInfo(&main, nullptr, nullptr);
    EXPECT_EQ(main.wWidth, 1920);
    TNcAuxScreenInfo second{}, third{};
    Data()->GetAuxScreenInfo(&second, nullptr, nullptr);
    Data()->GetAuxScreen2Info(&third, nullptr, nullptr);
    EXPECT_EQ(second.dwResolution & 0xFFFF, 1280u);
    EXPECT_EQ(third.wRate, 60);
}

TEST_F(NvrDispSim, StorageRecordsAndTheirNotifications) {
    Bytes disk(108, 0);
    disk[0] = 2;
    ASSERT_EQ(nvr->ModifyDiskInfo(disk.data()), 0);
    EXPECT_EQ(LastBody(NC_NVR_MODIFY_DISKINFO_REQ), disk);
    EXPECT_EQ(WaitWm(WM_NCLIB_MOD_DISK_RES).result, 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_MOD_DISK_INFO_NTY).lParam, 2u);
    Bytes part = Seq(151);
    ASSERT_EQ(nvr->ModifyPartition(part.data(), 0x0102), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_MODIFY_PARTITION_RES).result, 0);
    const auto recs = RecsOf(WM_NCLIB_MODIFY_PARTITION_RES);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0][151], 0x02);
    EXPECT_EQ(recs[0][152], 0x01);
    // The space policy's value does not travel.
    ASSERT_EQ(nvr->SetSpacepolicy(3), 0);
    EXPECT_TRUE(LastBody(NC_NVR_SET_SPACEPOLICY_REQ).empty());
    EXPECT_EQ(WaitWm(WM_NCLIB_SET_DISK_TACTICS_RES).result, 0);
    // The lite model's backup query: 1,072 bytes out, two back into the record.
    Bytes query(1072, 9);
    ASSERT_EQ(nvr->QueryLiteBakup(query.data()), 0);
    EXPECT_EQ(LastBody(NC_NVR_LITE_QUERY_BAKUP_REQ), Bytes(1072, 9));
    EXPECT_EQ(query[0], 1);
    EXPECT_EQ(query[1], 2);
    EXPECT_EQ(query[2], 9);
    ASSERT_EQ(nvr->GetPtCapacity(1), 0);
    EXPECT_EQ(LastBody(NC_NVR_GET_PTCAPACITY_REQ), (Bytes{1}));
    EXPECT_EQ(WaitWm(WM_NCLIB_GET_PTCAPACITY_RES).lParam, 1u);
}

TEST_F(NvrDispSim, PowerAndUpgradeSteps) {
    // The shutdown account travels scrambled; the caller's record is left as given.
    Bytes auth(74, 0);
    std::memcpy(&auth[8], "admin", 5);
    std::memcpy(&auth[41], "secret1", 7);
    const Bytes clear = auth;
    ASSERT_EQ(nvr->Shutdown(auth.data()), 0);
    EXPECT_EQ(auth, clear);
    Bytes expect = clear;
    ScrambleUserPwdRec(expect.data());
    const Bytes sent = LastBody(NC_NVR_SHUTDOWN_REQ);
    EXPECT_EQ(sent, expect);
    EXPECT_NE(Bytes(sent.begin() + 41, sent.begin() + 48), Bytes(clear.begin() + 41, clear.begin() + 48));
    EXPECT_EQ(WaitWm(WM_NCLIB_SHU_NVR_RES).result, 0);
    Bytes kept = clear;
    ASSERT_EQ(nvr->ScrambleShutdownAuth(kept.data()), 0);
    EXPECT_EQ(kept, expect);

    const uint32_t list[2] = {1, 0x01020304};
    ASSERT_EQ(nvr->GetVersion(list, 2), 0);
    EXPECT_EQ(LastBody(NC_NVR_GET_VERSION_REQ), (Bytes{1, 0, 0, 0, 4, 3, 2, 1}));
    EXPECT_EQ(WaitWm(WM_NCLIB_GET_VERSION_RES).result, 0);
    WaitWm(WM_NCLIB_GET_VERSION_NTY);
    ASSERT_EQ(nvr->SysUpgRate(list, 1), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_UPGRATE_NTY).lParam, 100u);
    ASSERT_EQ(nvr->BeginUploadPkg(7u), 0);
    EXPECT_EQ(LastBody(NC_NVR_BEGIN_UPLOAD_PKG_REQ), (Bytes{7, 0, 0, 0}));
    EXPECT_EQ(WaitWm(WM_NCLIB_UPDATE_BEGIN_RES).result, 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_UPDATE_HISI_UPLOAD_NTY).lParam, 40u);
    // A package download: 1,041 bytes of the caller's record; none without a record.
    const Bytes pkg = Seq(1041);
    ASSERT_EQ(nvr->DownPkg(pkg.data()), 0);
    EXPECT_EQ(LastBody(NC_NVR_DOWNPKG_REQ), pkg);
    EXPECT_EQ(WaitWm(WM_NCLIB_UPDATE_THROUGHT_URL_RES).result, 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_UPDATE_THROUGHT_URL_RES).result, 152);
    const size_t sent0 = nvrsim::CNvrSim::Instance().Requests().size();
    EXPECT_EQ(nvr->DownPkg(nullptr), 51);
    EXPECT_EQ(nvrsim::CNvrSim::Instance().Requests().size(), sent0);
    // The database path by purpose.
    const Bytes want = {1, 2, 3};
    ASSERT_EQ(nvr->GetPtmountDbPath(want.data(), 3, 1), 0);
    EXPECT_EQ(LastBody(NC_NVR_GET_PTMOUNT_DBPATH_REQ), want);
    EXPECT_EQ(LastValue(NC_NVR_GET_PTMOUNT_DBPATH_REQ), 1);
    EXPECT_EQ(WaitWm(WM_NCLIB_GET_PTMOUNT_DBPATH_RES_IMPORT).result, 0);
    ASSERT_EQ(nvr->Sleep(), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_NVR_SLEEP_RES).result, 0);
    WaitWm(WM_NCLIB_NVR_SLEEP_NTY);
    ASSERT_EQ(nvr->CtrlPrimalSetting(), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_REC_NVR_SET_RES).result, 0);
    WaitWm(WM_NCLIB_REC_NVR_SET_NTY);
}

TEST_F(NvrDispSim, StatusPingAndTrackingPictures) {
    uint8_t status[42] = {};
    ASSERT_EQ(nvr->GetNvrStatus(status), 0);
    EXPECT_EQ(Bytes(status, status + 42), Seq(42));
    char hw[16] = {};
    ASSERT_EQ(nvr->GetHardwareVersion(hw, sizeof(hw)), 0);
    EXPECT_STREQ(hw, "HW-2.1");
    // P2P status: the double form with a double reply; one record with one.
    Bytes doubled(652);
    for (size_t i = 0; i < doubled.size(); ++i) doubled[i] = uint8_t(3 + i);
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR_GET_P2P_STATUS_REQ,
                                           nvrsim::ReplyWith(NVR_NC_GET_P2P_STATUS_ACK, doubled));
    Bytes two(652, 0);
    ASSERT_EQ(nvr->GetNvrQRCode(two.data(), 652), 0);
    EXPECT_EQ(two[651], (uint8_t)(3 + 651));
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR_GET_P2P_STATUS_REQ,
                                           nvrsim::ReplyWith(NVR_NC_GET_P2P_STATUS_ACK, Bytes(326, 1)));
    Bytes untouched(652, 0xEE);
    EXPECT_NE(nvr->GetNvrQRCode(untouched.data(), 652), 0);
    EXPECT_EQ(untouched, Bytes(652, 0xEE));

    const Bytes target = {10, 0, 0, 1};
    ASSERT_EQ(nvr->PingDecet(target.data(), 4), 0);
    const auto stat = [&] {
        WaitWm(WM_NCLIB_PING_DEC_STAT_NTY);
        return RecsOf(WM_NCLIB_PING_DEC_STAT_NTY);
    }();
    ASSERT_EQ(stat.size(), 1u);
    EXPECT_EQ(stat[0], (Bytes{5, 0, 0, 0, 3, 0, 0, 0}));

    // A text of 300 characters: only the first 255 travel.
    const std::string text(300, 'p');
    uint8_t pic[29] = {};
    ASSERT_EQ(nvr->IntelligentTrackingQueryImageDuery(9, text.c_str(), pic), 0);
    const Bytes q = LastBody(NC_NVR_SINGLE_JPEG_QUERY_REQ);
    ASSERT_EQ(q.size(), 260u);
    EXPECT_EQ(Bytes(q.begin(), q.begin() + 4), (Bytes{9, 0, 0, 0}));
    EXPECT_EQ(q[4 + 254], 'p');
    EXPECT_EQ(q[4 + 255], 0);
    EXPECT_EQ(Bytes(pic, pic + 29), Seq(29));

    // The tracking query body: 56 + 2 bytes of the query record, five u32 of the second.
    const Bytes query = Seq(58);
    const uint32_t second[5] = {1, 2, 3, 4, 0x05060708};
    ASSERT_EQ(nvr->IntelligentTrackingQuery(query.data(), second), 0);
    const Bytes tb = LastBody(NC_NVR_QUERY_IPCINTELLE_JPEGS_REQ);
    ASSERT_EQ(tb.size(), 78u);
    EXPECT_EQ(Bytes(tb.begin(), tb.begin() + 58), query);
    EXPECT_EQ(Bytes(tb.end() - 4, tb.end()), (Bytes{8, 7, 6, 5}));
    EXPECT_EQ(WaitWm(WM_NCLIB_ITQUERY_PROGRESS_NTY).lParam, 50u);
    EXPECT_EQ(WaitWm(WM_NCLIB_ITQUERY_RESULT_NTY).result, 0);
    EXPECT_STREQ(Data()->GetTrackJpegPath(), "/ramdisk/track/1");
    // The monitor body: the byte as u32, 58 bytes of the record, two zero bytes.
    ASSERT_EQ(nvr->IntelligentTrackingMonitor(query.data(), 3), 0);
    const Bytes mb = LastBody(NC_NVR_MONITOR_IPCINTELLE_JPEGS_REQ);
    ASSERT_EQ(mb.size(), 64u);
    EXPECT_EQ(Bytes(mb.begin(), mb.begin() + 4), (Bytes{3, 0, 0, 0}));
    EXPECT_EQ(Bytes(mb.begin() + 4, mb.begin() + 62), query);
    EXPECT_EQ(Bytes(mb.begin() + 62, mb.end()), (Bytes{0, 0}));
    WaitWm(WM_NCLIB_ITMONITOR_RESULT_NTY);
}

TEST_F(NvrDispSim, IscsiPortalsAndTargets) {
    uint8_t name[64] = {};
    ASSERT_EQ(nvr->GetInitiatorName(name), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(name), "iqn.2026-12.lan.nvr:disk");
    ASSERT_EQ(nvr->GetPortalTable30(), 0);
    WaitWm(WM_NCLIB_GET_TARGETPORTAL_LIST_RES);
    // The simulator's two portals, counted by the client.
    auto portals = RecsOf(WM_NCLIB_GET_TARGETPORTAL_LIST_RES);
    ASSERT_EQ(portals.size(), 1u);
    EXPECT_EQ(portals[0].size(), 4u + 2 * 1072);
    EXPECT_EQ(portals[0][0], 2);
    // A refresh returns at once: its ACK, then the list in a notification, here one of 120
    // targets.
    nvrsim::CNvrSim::Instance().SetHandler(
        NC_NVR30_REFRESH_TARGETSTABLE_REQ,
        [](nvrsim::CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
            const Bytes many(120 * 174, 1);
            sim.Reply(s, NVR30_NC_REFRESH_TARGETSTABLE_ACK, nullptr, 0, r.wValue);
            sim.Reply(s, NVR30_NC_REFRESH_TARGETSTABLE_NTY, many.data(), (uint32_t)many.size(), r.wValue);
        });
    ASSERT_EQ(nvr->RefreshTargetsTable30(), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_REFRESH_TARGETSTABLE_LIST_RES).result, 0);
    WaitWm(WM_NCLIB_REFRESH_TARGETSTABLE_LIST_NTY);
    auto targets = RecsOf(WM_NCLIB_REFRESH_TARGETSTABLE_LIST_NTY);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].size(), 4u + 100 * 174);  // 120 reported, 100 kept
    EXPECT_EQ(targets[0][0], 100);
    uint8_t target[174] = {5}, detail[206] = {};
    ASSERT_EQ(nvr->GetTargetsDetail(target, detail), 0);
    EXPECT_EQ(LastBody(NC_NVR30_GET_TARGETSDETAIL_REQ), Bytes(target, target + 174));
    // The details name the target asked about and the disk it serves as.
    EXPECT_EQ(detail[0], 5);
    EXPECT_EQ(detail[198], 5);
    // Logging on one of the simulator's targets, by its name.
    const char store[] = "iqn.2026-01.lan.san:store2";
    std::memcpy(target, store, sizeof store);
    ASSERT_EQ(nvr->TargetLogon(target), 0);
    WaitWm(WM_NCLIB_TARGET_LOGON_NTY);
    uint8_t portal[1072] = {1, 2};
    ASSERT_EQ(nvr->AddTargetPortal(portal), 0);
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR30_ADD_TARGETPORTAL_REQ,
                                           nvrsim::ReplyWith(NVR30_NC_ADD_TARGETPORTAL_ACK, {1}));
    EXPECT_EQ(nvr->AddTargetPortal(portal), 51);
}

TEST_F(NvrDispSim, ChannelSettingsAndVirtualChannels) {
    // User-defined data saved, then read back whole.
    uint8_t rec[291] = {};
    rec[0] = 1;
    std::memcpy(rec + 2, "layout", 6);
    std::memcpy(rec + 35, "four panes", 10);
    ASSERT_EQ(nvr->SaveUserDefineData(rec), 0);
    uint8_t back[291] = {1};
    ASSERT_EQ(nvr->GetUserDefineData(back), 0);
    EXPECT_EQ(Bytes(back, back + 291), Bytes(rec, rec + 291));
    uint8_t cyc[562];
    std::memcpy(cyc, Seq(562 % 256).data(), 562 % 256);
    std::memset(cyc + 562 % 256, 0x42, 562 - 562 % 256);
    ASSERT_EQ(nvr->SetCustomCycCfg(cyc), 0);
    uint8_t cycBack[562] = {};
    ASSERT_EQ(nvr->GetCustomCycCfg(cycBack), 0);
    EXPECT_EQ(Bytes(cycBack, cycBack + 562), Bytes(cyc, cyc + 562));

    // Set: type, u16 length, the data, two zero bytes; the outputs from the ACK.
    const Bytes ten = Seq(10);
    uint32_t out = 0;
    uint8_t outByte = 0;
    ASSERT_EQ(nvr->SetVirtualChnCfg(1, ten.data(), 10, &out, &outByte), 0);
    const Bytes vb = LastBody(NC_NVR_SET_VIRTUAL_CHN_CFG_REQ);
    ASSERT_EQ(vb.size(), 15u);
    EXPECT_EQ(Bytes(vb.begin(), vb.begin() + 3), (Bytes{1, 10, 0}));
    EXPECT_EQ(Bytes(vb.end() - 2, vb.end()), (Bytes{0, 0}));
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(outByte, 1);
    // The NVR answers the get with what was set.
    uint8_t kind = 0;
    uint16_t len = 0;
    uint8_t data[16] = {};
    ASSERT_EQ(nvr->GetVirtualChnCfg(&kind, data, sizeof(data), &len), 0);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(len, 10);
    EXPECT_EQ(Bytes(data, data + 10), ten);
    // Picture in picture: one channel (here the second) and the common bytes are written;
    // the NVR answers all four channels and the common bytes.
    Bytes pip(429, 0);
    pip[0] = 2, pip[1] = 'P', pip[418] = 0x34, pip[428] = 0x77;
    ASSERT_EQ(nvr->SetVirtualChnCfg(3, pip.data(), uint16_t(pip.size()), &out, &outByte), 0);
    Bytes all(2048, 0);
    ASSERT_EQ(nvr->GetVirtualChnCfg(&kind, all.data(), uint32_t(all.size()), &len), 0);
    EXPECT_EQ(kind, 3);
    ASSERT_EQ(len, 4 * 418 + 11);
    EXPECT_EQ(all[0], 1);
    EXPECT_EQ(Bytes(all.begin() + 418, all.begin() + 836), Bytes(pip.begin(), pip.begin() + 418));
    EXPECT_EQ(all[2 * 418], 3);
    EXPECT_EQ(Bytes(all.begin() + 4 * 418, all.begin() + len), Bytes(pip.begin() + 418, pip.end()));
    uint8_t cap[8] = {};
    ASSERT_EQ(nvr->GetVirtualChnCapability(cap, sizeof(cap)), 0);
    EXPECT_EQ(cap[0], 4);
    EXPECT_EQ(cap[1], 16);

    // Resource list: the one channel of the online camera (704 x 576) fits ten; twelve do not.
    Bytes res(10 * 14, 0xEE);
    uint16_t count = 10;
    ASSERT_EQ(nvr->GetPuResList(res.data(), &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Bytes(res.begin(), res.begin() + 14), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0xC0, 2, 0x40, 2, 0, 0}));
    EXPECT_EQ(res[1 * 14], 0xEE);
    Bytes twelve = {12, 0};
    twelve.resize(2 + 12 * 14, 1);
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR_GET_PU_RES_LIST_REQ,
                                           nvrsim::ReplyWith(NVR_NC_GET_PU_RES_LIST_ACK, twelve));
    Bytes small(10 * 14, 0xEE);
    count = 10;
    EXPECT_EQ(nvr->GetPuResList(small.data(), &count), 51);
    EXPECT_EQ(small, Bytes(10 * 14, 0xEE));
    EXPECT_EQ(count, 0);

    const uint32_t rate[2] = {1, 0x0A0B0C0D};
    ASSERT_EQ(nvr->ReduceVideoRate(rate), 0);
    EXPECT_EQ(LastBody(NC_NVR_REDUCE_VIDEORATE_REQ), (Bytes{1, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(WaitWm(WM_NCLIB_SET_REDUCE_VIDEORATE_RES).result, 0);
    const uint8_t cut[16] = {1, 0, 0, 0, 2};
    ASSERT_EQ(nvr->SetCutLine30(cut), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB30_SET_CUTLINE_RES).result, 0);
    nvrsim::CNvrSim::Instance().SetFault(NC_NVR_SET_VIDEO_AREA_REQ, {nvrsim::EFault::Nack, 6, 0, 1});
    EXPECT_EQ(nvr->SetVideoMosaicArea(cut, 16), 10);
}

// The face NVR: starts and stops per camera, captures announced from its share folder.
TEST_F(NvrDispSim, FaceMonitorCapturesReachTheWindowsWithTheirBody) {
    corvane_test::CTempDir dir("facenvr");
    const std::string share = (dir.Path() / "faces").string();
    nvrsim::SetSimShareDir(share);
    nvrsim::ResetSimFaceMonitor();
    const size_t before = RecsOf(WM_NCLIB_ITMONITOR_RESULT_NTY).size();
    Bytes query(58, 0);
    for (auto [camera, flag] : {std::pair{7, 1}, {9, 1}, {9, 0}}) {
        query[18] = uint8_t(camera);
        ASSERT_EQ(nvr->IntelligentTrackingMonitor(query.data(), uint8_t(flag)), 0);
        LastBody(NC_NVR_MONITOR_IPCINTELLE_JPEGS_REQ);
    }
    EXPECT_EQ(nvrsim::SimMonitoredCameras(), (std::vector<uint32_t>{7}));
    EXPECT_EQ(RecsOf(WM_NCLIB_ITMONITOR_RESULT_NTY).size(), before);  // nothing before a capture

    const std::string picture = (dir.Path() / "cap1.jpg").string();
    std::ofstream(picture) << "jpeg bytes";
    EXPECT_EQ(nvrsim::SimFaceCapture(nvrsim::CNvrSim::Instance(), {picture}), "ok 1");
    EXPECT_EQ(WaitWm(WM_NCLIB_ITMONITOR_RESULT_NTY).result, 0);
    const auto recs = RecsOf(WM_NCLIB_ITMONITOR_RESULT_NTY);
    ASSERT_EQ(recs.size(), before + 1);
    Bytes want(512 + 5 * 1024, 0);
    const std::string folder = "\\faces\\capture\\", entry = "cap1.jpg#7";
    std::copy(folder.begin(), folder.end(), want.begin());
    std::copy(entry.begin(), entry.end(), want.begin() + 512);
    EXPECT_EQ(recs.back(), want);
    std::ifstream copy(share + "/capture/cap1.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "jpeg bytes");
    nvrsim::SetSimShareDir("");
    nvrsim::ResetSimFaceMonitor();
}
