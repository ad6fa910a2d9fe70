// The front-end device dispatcher's device list upkeep and device configuration: replies
// fed as crafted messages, and requests against the simulated NVR with their bytes, the
// older item layouts and the notifications that follow.
#include <cstring>
#include <string>
#include <vector>

#include "nvrlink/dispatch/pu_disp.h"
#include "nvrlink/dispatch/tests/disp_unit_fixture.h"
#include "nvrlink/dispatch/tests/pu_disp_sim_fixture.h"
#include "testing/nvrsim/replies_pu.h"

using namespace disptest;
using Bytes = std::vector<uint8_t>;

namespace {

using PuListUnit = DispUnit<CPUDisp>;

// An NVR that keeps the current layout of every item (version 12822).
class PuSimNew : public PuSim {
protected:
    void SetUp() override {
        nvrsim::ResetSimDeviceItems();
        m_tConfig.wVersion = 12822;
        PuSim::SetUp();
    }
};

// An NVR of version 12821, the last with the older layout of items 8, 10 and 11.
class PuSimOldItems : public PuSim {
protected:
    void SetUp() override {
        nvrsim::ResetSimDeviceItems();
        m_tConfig.wVersion = 12821;
        PuSim::SetUp();
    }
};

// An NVR of version 10242, whose audio item is the 11-byte record of the first audio NVRs.
class PuSimFirstAudio : public PuSim {
protected:
    void SetUp() override {
        nvrsim::ResetSimDeviceItems();
        m_tConfig.wVersion = 10242;
        PuSim::SetUp();
    }
};

const uint8_t kChn[8] = {1, 2, 0, 0, 1, 3, 0, 0};

}  // namespace

TEST_F(PuListUnit, ResultsWithoutTheNvrsCode) {
    Feed(NVR_NC_RECOVERY_ALL_DEV_NACK, {}, 9);
    Feed(NVR_NC_RENAMECHN_NACK, {}, 9);
    Feed(NVR_NC_RENAMECHN_ACK, {1, 2});
    Feed(NVR_NC_DEL_DEV_NACK, {}, 6);  // nobody waits: to the windows
    Feed(NVR30_NC_REPLACE_DEV_NTY, {17});
    Timeout(NVR_NC_DEL_DEV_ACK_BATCH);
    ASSERT_EQ(Got().size(), 6u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_RECOVERY_ALL_DEV_RES);
    EXPECT_EQ(Got()[0].result, 51);
    EXPECT_EQ(Got()[0].lParam, 0u);
    EXPECT_EQ(Got()[1].result, 51);
    EXPECT_EQ(Got()[1].lParam, 0u);
    EXPECT_EQ(Got()[2].rec, (Bytes{1, 2}));
    EXPECT_EQ(Got()[3].msg, WM_NCLIB_DEL_DEV_RES);
    EXPECT_EQ(Got()[3].lParam, 6u);
    EXPECT_EQ(Got()[4].lParam, 17u);
    EXPECT_EQ(Got()[5].msg, WM_NCLIB_BATCH_DEL_ALLDEVICE_RES);
    EXPECT_EQ(Got()[5].result, 1);
}

TEST_F(PuListUnit, NotificationsTheCacheRefuses) {
    // The decoder-configuration notice only at its own size; a state of an unknown device
    // and a device record too short for the cache reach no window.
    Feed(NVR30_NC_GET_DVS_DEC_CFG_NTY, Bytes(85, 1));
    Feed(NVR_NC_DVS_REFRESH_STATUS_NTY, Bytes(sizeof(TDevChnList), 0x82));
    Feed(NVR_NC_DEVBASEPARAM_NTY, {1, 2});
    EXPECT_TRUE(Got().empty());
    Feed(NVR30_NC_GET_DVS_DEC_CFG_NTY, Bytes(86, 1));
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_DEV_INF_CHA_NTY);
}

TEST_F(PuSim, GroupsAndChannelMoves) {
    uint8_t group[34] = {4};
    std::memcpy(group + 1, "hall", 4);
    ASSERT_EQ(pu->AddGroup(group), 0);
    EXPECT_EQ(LastBody(NC_NVR20_ADD_CHHGROUP_REQ), Bytes(group, group + 34));
    // The NVR's record comes back; a reply of another length leaves the caller's record.
    Bytes nvrs(34, 7);
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR20_ADD_CHHGROUP_REQ,
                                           nvrsim::ReplyWith(NVR20_NC_ADD_CHHGROUP_ACK, nvrs));
    ASSERT_EQ(pu->AddGroup(group), 0);
    EXPECT_EQ(Bytes(group, group + 34), nvrs);
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR20_ADD_CHHGROUP_REQ,
                                           nvrsim::ReplyWith(NVR20_NC_ADD_CHHGROUP_ACK, Bytes(30, 9)));
    EXPECT_EQ(pu->AddGroup(group), 51);
    EXPECT_EQ(Bytes(group, group + 34), nvrs);
    ASSERT_EQ(pu->ModGroup(group), 0);

    ASSERT_EQ(pu->MoveChnToGroup(kChn, 5), 0);
    EXPECT_EQ(LastBody(NC_NVR20_MOVETOGROUP_REQ), (Bytes{1, 2, 0, 0, 1, 3, 0, 0, 5}));
    ASSERT_EQ(pu->SetChnNum(kChn, 4, 0x100), 0);
    EXPECT_EQ(LastBody(NC_NVR20_SETCHNNUM_REQ), (Bytes{1, 2, 0, 0, 1, 3, 0, 0, 4, 1}));
    nvrsim::CNvrSim::Instance().SetFault(NC_NVR20_SETCHNNUM_REQ, {nvrsim::EFault::Nack, 8, 0, 1});
    EXPECT_EQ(pu->SetChnNum(kChn, 4, 0), 8);
}

TEST_F(PuSim, ChannelAliasTravelsWithItsLength) {
    const size_t sent = nvrsim::CNvrSim::Instance().Requests().size();
    EXPECT_EQ(pu->RenameChnAlias(1, 2, std::string(33, 'a').c_str(), 33), 51);
    EXPECT_EQ(nvrsim::CNvrSim::Instance().Requests().size(), sent);
    ASSERT_EQ(pu->RenameChnAlias(0x01020304, 5, "gate", 4), 0);
    EXPECT_EQ(LastBody(NC_NVR_RENAMECHN_REQ), (Bytes{4, 3, 2, 1, 5, 0, 0, 0, 4, 'g', 'a', 't', 'e'}));
    EXPECT_EQ(WaitWm(WM_NCLIB_CHN_REN_RES).result, 0);
}

TEST_F(PuSim, DeviceChangesStatesDeletionAndReplacement) {
    TDevInfo dev;
    dev.tDevNo.byDevId = 1;
    dev.tDevNo.byDevType = 2;
    std::strcpy(dev.achAlias, "porch");
    ASSERT_EQ(pu->ModifyDev(dev), 0);
    EXPECT_EQ(LastBody(NC_NVR_MODIFY_DEV_REQ),
              Bytes(reinterpret_cast<const uint8_t*>(&dev), reinterpret_cast<const uint8_t*>(&dev) + 123));
    EXPECT_EQ(WaitWm(WM_NCLIB_MOD_DEV_RES).result, 0);

    const uint8_t refresh[4] = {1, 2, 0, 0};
    ASSERT_EQ(pu->DvsRefreshStatus(refresh), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_REF_DEV_STA_RES).result, 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_REF_ENC_STA_NTY).lParam, 1u);

    // A waited delete reads the NVR's record back into the caller's.
    TDevInfo back = dev;
    std::strcpy(back.achAlias, "removed");
    nvrsim::CNvrSim::Instance().SetHandler(
        NC_NVR_DEL_DEV_REQ,
        nvrsim::ReplyWith(NVR_NC_DEL_DEV_ACK, Bytes(reinterpret_cast<const uint8_t*>(&back),
                                                    reinterpret_cast<const uint8_t*>(&back) + 123)));
    TDevInfo del = dev;
    ASSERT_EQ(pu->DeleteWorkingDevice(del, 1), 0);
    EXPECT_STREQ(del.achAlias, "removed");
    ASSERT_EQ(pu->DeleteWorkingDevice(del, 0), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_DEL_DEV_RES).result, 0);

    TDevInfo fresh = dev;
    fresh.tDevNo.byDevId = 9;
    ASSERT_EQ(pu->ReplaceDev30(dev, fresh), 0);
    const Bytes body = LastBody(NC_NVR30_REPLACE_DEV_REQ);
    ASSERT_EQ(body.size(), 246u);
    EXPECT_EQ(body[0], 1);
    EXPECT_EQ(body[123], 9);
    EXPECT_EQ(WaitWm(WM_NCLIB_DEV_REPLACE_NTY_30).lParam, 9u);
    ASSERT_EQ(pu->RecoveryAllDev(), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_RECOVERY_ALL_DEV_RES).result, 0);
    WaitWm(WM_NCLIB_RECOVERY_ALL_DEV_NTY);
}

TEST_F(PuSimNew, ItemsReadAndWrittenInTheCurrentLayout) {
    // The read head: device, type, valid flag, channel index, item.
    Bytes buf(60, 0xEE);
    ASSERT_EQ(pu->GetDvsConfiguration(kChn, 8, buf.data(), 60), 0);
    EXPECT_EQ(LastBody(NC_NVR_DVS_GET_CONFIG_REQ), (Bytes{1, 2, 0, 0, 1, 3, 0, 0, 8}));
    EXPECT_EQ(buf[59], (uint8_t)(8 + 59));  // the caller's size governs the 70-byte block
    // Written and read back.
    const Bytes data = {9, 8, 7, 6, 5};
    ASSERT_EQ(pu->SetDvsConfiguration(kChn, 12, 5, data.data()), 0);
    EXPECT_EQ(LastBody(NC_NVR_DVS_SET_CONFIG_REQ), (Bytes{1, 2, 0, 0, 1, 3, 0, 0, 12, 5, 0, 9, 8, 7, 6, 5}));
    Bytes got(5, 0);
    ASSERT_EQ(pu->GetDvsConfiguration(kChn, 12, got.data(), 5), 0);
    EXPECT_EQ(got, data);
    // A resolution list: the entry count, then the entries.
    Bytes res(64, 0);
    ASSERT_EQ(pu->GetDvsConfiguration(kChn, 33, res.data(), 64), 0);
    EXPECT_EQ(res[0], 5);
    EXPECT_EQ(res[1], 0);
    EXPECT_EQ(res[2], 33);
    EXPECT_EQ(res[51], (uint8_t)(33 + 49));
    // A reply without data is no success.
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR_DVS_GET_CONFIG_REQ,
                                           nvrsim::ReplyWith(NVR_NC_DVS_GET_CONFIG_ACK, Bytes(11, 0)));
    EXPECT_EQ(pu->GetDvsConfiguration(kChn, 8, buf.data(), 100), 10);
    nvrsim::CNvrSim::Instance().SetFault(NC_NVR_DVS_GET_CONFIG_REQ, {nvrsim::EFault::Nack, 3, 0, 1});
    EXPECT_EQ(pu->GetDvsConfiguration(kChn, 8, buf.data(), 100), 51);

    char web[16] = {};
    ASSERT_EQ(pu->GetDvsWebConfiguration(kChn, 6, web, sizeof(web)), 0);
    EXPECT_STREQ(web, "web");
    EXPECT_EQ(LastBody(NC_NVR_DVS_IEOPEN_REQ).back(), 6);
    // The raw forms: waiting, and posting without a wait.
    const Bytes raw = {1, 2, 0, 0, 1, 3, 0, 0, 12, 1, 0, 4};
    EXPECT_EQ(pu->DvsSetConfig(raw.data(), (uint32_t)raw.size()), 0);
    EXPECT_EQ(pu->DvsSetConfigEx(raw.data(), (uint32_t)raw.size(), 0), 0);
    EXPECT_EQ(LastBody(NC_NVR_DVS_SET_CONFIG_REQ), raw);
    EXPECT_EQ(LastBody(NC_NVR_DVS_SET_CONFIG_REQ), raw);
}

TEST_F(PuSimOldItems, OlderLayoutOfItemsEightAndEleven) {
    // Item 8: 66 bytes received and exactly 66 copied.
    Bytes buf(100, 0xEE);
    ASSERT_EQ(pu->GetDvsConfiguration(kChn, 8, buf.data(), 100), 0);
    EXPECT_EQ(buf[65], (uint8_t)(8 + 65));
    EXPECT_EQ(buf[66], 0xEE);
    // Item 11: the 15-byte record widened, its first byte becoming the first u32.
    Bytes old = {1, 2, 0, 0, 1, 3, 0, 0, 11, 0, 0, 5, 0xA1, 0xA2, 0xA3, 0xA4, 1, 0, 0, 0, 2, 0, 0, 0, 0x34, 0x12};
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR_DVS_GET_CONFIG_REQ,
                                           nvrsim::ReplyWith(NVR_NC_DVS_GET_CONFIG_ACK, old));
    uint8_t wide[20];
    std::memset(wide, 0xEE, sizeof(wide));
    ASSERT_EQ(pu->GetDvsConfiguration(kChn, 11, wide, 20), 0);
    EXPECT_EQ(Bytes(wide, wide + 20),
              (Bytes{5, 0, 0, 0, 0xA1, 0xA2, 0xA3, 0xA4, 1, 0, 0, 0, 2, 0, 0, 0, 0x34, 0x12, 0, 0}));
    // Written in the older 26-byte form; the length field keeps the caller's length.
    const Bytes rec = {7, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0, 6, 0, 0, 0, 8, 9, 0xFF, 0xFF};
    ASSERT_EQ(pu->SetDvsConfiguration(kChn, 11, 20, rec.data()), 0);
    EXPECT_EQ(LastBody(NC_NVR_DVS_SET_CONFIG_REQ),
              (Bytes{1, 2, 0, 0, 1, 3, 0, 0, 11, 20, 0, 7, 1, 2, 3, 4, 5, 0, 0, 0, 6, 0, 0, 0, 8, 9}));
    // The older item 8 takes the first 66 bytes; a shorter record is refused.
    const Bytes big(80, 3);
    ASSERT_EQ(pu->SetDvsConfiguration(kChn, 8, 80, big.data()), 0);
    EXPECT_EQ(LastBody(NC_NVR_DVS_SET_CONFIG_REQ).size(), 77u);
    EXPECT_EQ(pu->SetDvsConfiguration(kChn, 8, 10, big.data()), 10);
}

TEST_F(PuSimFirstAudio, TheShortAudioRecordIsCarriedAsItIs) {
    const Bytes reply = {1, 2, 0, 0, 1, 3, 0, 0, 11, 0, 0, 2, 1, 1, 12, 0, 1, 1, 0, 0, 1, 1};
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR_DVS_GET_CONFIG_REQ,
                                           nvrsim::ReplyWith(NVR_NC_DVS_GET_CONFIG_ACK, reply));
    uint8_t rec[11];
    std::memset(rec, 0xEE, sizeof rec);
    ASSERT_EQ(pu->GetDvsConfiguration(kChn, 11, rec, sizeof rec), 0);
    EXPECT_EQ(Bytes(rec, rec + 11), (Bytes{2, 1, 1, 12, 0, 1, 1, 0, 0, 1, 1}));
    const Bytes out = {3, 0, 1, 9, 1, 1, 1, 1, 0, 0, 0};
    ASSERT_EQ(pu->SetDvsConfiguration(kChn, 11, 11, out.data()), 0);
    EXPECT_EQ(LastBody(NC_NVR_DVS_SET_CONFIG_REQ),
              (Bytes{1, 2, 0, 0, 1, 3, 0, 0, 11, 11, 0, 3, 0, 1, 9, 1, 1, 1, 1, 0, 0, 0}));
}

TEST_F(PuSimOld, CompactUpgradeRecordToAnOlderNvr) {
    Bytes rec(611);
    for (size_t i = 0; i < rec.size(); i++) rec[i] = (uint8_t)(i * 7);
    ASSERT_EQ(pu->DvsUpdateNtyEx30(rec.data()), 0);
    const Bytes body = LastBody(NC_NVR30_DVS_UPDATE_NTY);
    ASSERT_EQ(body.size(), 355u);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 256), Bytes(rec.begin(), rec.begin() + 256));
    EXPECT_EQ(Bytes(body.begin() + 256, body.end()), Bytes(rec.begin() + 512, rec.end()));
}

TEST_F(PuSimNew, MaintenanceRequests) {
    Bytes rec(611, 1);
    ASSERT_EQ(pu->DvsUpdateNtyEx30(rec.data()), 0);
    EXPECT_EQ(LastBody(NC_NVR30_DVS_UPDATE_NTY).size(), 611u);
    const uint8_t upd[69] = {5};
    ASSERT_EQ(pu->DvsUpdateNty30(2, upd), 0);
    const Bytes u = LastBody(NC_NVR30_DVS_UPDATE_NTY);
    ASSERT_EQ(u.size(), 70u);
    EXPECT_EQ(u[0], 2);
    EXPECT_EQ(u[1], 5);
    ASSERT_EQ(pu->DvsUpdate30(), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_DVS_UPGRADE_RES).result, 0);
    const uint32_t rates[2] = {1, 2};
    ASSERT_EQ(pu->DvsGetAllBitRate(rates, 2), 0);
    EXPECT_EQ(LastBody(NC_NVR_DVS_GET_ALLBITRATE_REQ), (Bytes{1, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(WaitWm(WM_NCLIB_GET_ALL_BITRATE_RES).result, 0);
    const uint8_t bmp[1055] = {9};
    ASSERT_EQ(pu->DvsSetBmpOsdEx(kChn, bmp), 0);
    const Bytes b = LastBody(NC_NVR_DVS_SET_BMPOSD_REQ);
    ASSERT_EQ(b.size(), 1063u);
    EXPECT_EQ(b[8], 9);
    ASSERT_EQ(pu->DvsReboot(kChn), 0);
    EXPECT_EQ(LastBody(NC_NVR_DVS_REBOOT_CMD), Bytes(kChn, kChn + 8));
    const uint8_t disk[4] = {1, 0, 0, 0};
    ASSERT_EQ(pu->DvsFormatDisk(disk), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_FOR_DIS_RES).result, 0);
}
