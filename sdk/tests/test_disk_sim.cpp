// The NVR's disks, disk groups, quotas and partitions through the SDK against the NVR
// simulator in this process.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/serial_frame.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/nvrsim/sim_disks.h"
#include "testing/support/test_support.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;
using sdktest::Sent;

namespace {

// Fixture with one logged-in NVR session per test. SetUp logs in to the simulator and keeps the
// handle in id; a test passes it to the NET_NVR_ calls, then checks the structure filled in, the
// request bodies the simulator received (Sent), or the callback (WaitCall). SetHandler and
// SetFault change what the simulator answers to one request code, so they must be called before
// the SDK call they are meant for.
class Disks : public sdktest::SdkSim {
protected:
    void SetUp() override {
        SdkSim::SetUp();
        id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with an
        // invalid handle.
        ASSERT_GE(id, 1);
    }
    // The callback of context `ctx`, once it came.
    sdktest::TCall WaitCall(uintptr_t ctx) {
        // The first recorded call with a matching context wins, so each asynchronous call in a
        // test needs a context of its own. If none comes in time, the expectation fails and this
        // value-initialised record is returned; EXPECT is used because ASSERT cannot be used in a
        // function that returns a value.
        sdktest::TCall got{};
        EXPECT_TRUE(corvane_test::WaitUntil([&] {
            for (const sdktest::TCall& c : sdktest::Calls())
                if (c.ctx == ctx) {
                    got = c;
                    return true;
                }
            return false;
        }));
        return got;
    }
    int id = 0;
};

}  // namespace

TEST_F(Disks, TablesFromTheCache) {
    TSDK_NVRDiskTable disks;
    ASSERT_EQ(NET_NVR_GetDiskTable(id, &disks), 0);
    // The simulator's four disks; the records past them are empty.
    const std::vector<uint8_t> simDisks = nvrsim::SimDiskTable();
    EXPECT_EQ(disks.byDiskNum, simDisks[0]);
    EXPECT_EQ(disks.byMaxDisk, 8);  // model 40
    EXPECT_EQ(disks.atDisk[31].achText44[63], 0);
    TSDK_NVRPartitionTable parts;
    ASSERT_EQ(NET_NVR_GetPartitionTable(id, &parts), 0);
    EXPECT_EQ(parts.byAttr0, nvrsim::SimPartitionTable()[0]);
    EXPECT_EQ(+parts.atPartition[63].dwAttr147, 0u);
    EXPECT_EQ(parts.abyAttr9666[63], 0);
    EXPECT_EQ(NET_NVR_GetDiskTable(id, nullptr), SDK_ERR_BAD_ARG);
    // Only one login was made, so id + 1 is a handle without a session.
    EXPECT_EQ(NET_NVR_GetPartitionTable(id + 1, &parts), SDK_ERR_NOT_LOGIN);
}

// Models 30 and 116 hold 16 disks, model 10 eight.
class DiskModels : public Disks, public ::testing::WithParamInterface<std::pair<uint8_t, uint8_t>> {
protected:
    // Calls the SdkSim set-up directly and not that of Disks, which would log in at once: the
    // model has to be configured before the login.
    void SetUp() override {
        sdktest::SdkSim::SetUp();
        nvrsim::TSimConfig cfg;
        cfg.byTypeCode = GetParam().first;
        CNvrSim::Instance().Configure(cfg);
        id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
        ASSERT_GE(id, 1);
    }
};

TEST_P(DiskModels, DiskCountOfTheModel) {
    TSDK_NVRDiskTable disks;
    ASSERT_EQ(NET_NVR_GetDiskTable(id, &disks), 0);
    EXPECT_EQ(disks.byMaxDisk, GetParam().second);
}
INSTANTIATE_TEST_SUITE_P(Models, DiskModels,
                         ::testing::Values(std::make_pair(uint8_t{30}, uint8_t{16}),
                                           std::make_pair(uint8_t{116}, uint8_t{16}),
                                           std::make_pair(uint8_t{10}, uint8_t{8})));

TEST_F(Disks, GroupsAndQuotasWrittenAndReadBack) {
    // Before anything is written the NVR answers a zeroed table; the request carries the
    // prepared table (byte 1 of every device entry 255).
    TSDK_NVRDiskGroupTable groups;
    // A non-zero start value, so that the 0 read below proves the answer overwrote it.
    groups.dwStorMode = 7;
    ASSERT_EQ(NET_NVR_GetDiskGroupTable(id, &groups), 0);
    EXPECT_EQ(+groups.dwStorMode, 0u);

    TSDK_NVRDiskQuotaTable quotas;
    TSDK_NVRDiskQuotaInfo q;
    // Entries are placed by device number less one: device 5 goes to entry 4, which at 23 bytes an
    // entry starts at byte 92.
    q.byDvsId = 5;
    q.dwAttr19 = 0xABCD;
    ASSERT_EQ(quotas.SetQuotaInfo(q), 1);
    quotas.dwAttr2944 = 9;
    ASSERT_EQ(NET_NVR_SetDiskQuotaTable(id, quotas.SerializeParam()), 0);
    auto sent = Sent(NC_NVR_SET_QUOTA_TABLE_REQ);
    ASSERT_EQ(sent.size(), 1u);
    // 128 entries of 23 bytes make 2944, and the two 32-bit words behind them bring the body to
    // 2952.
    ASSERT_EQ(sent[0].size(), 2952u);
    EXPECT_EQ(sent[0][4 * 23], 5);  // device 5 in entry 4
    // Byte 19 within the entry, so 92 + 19 = 111 in the body.
    EXPECT_EQ(LoadLe32(&sent[0][4 * 23 + 19]), 0xABCDu);
    EXPECT_EQ(sent[0][1], 0);  // the caller's entries, not the prepared 255
    EXPECT_EQ(LoadLe32(&sent[0][2944]), 9u);
    EXPECT_EQ(LoadLe32(&sent[0][2948]), 1u);
    TSDK_NVRDiskQuotaTable back;
    // Cleared first, so that the whole-table comparison below passes only if the read brings the 1
    // back from the NVR.
    back.dwAttr2948 = 0;
    ASSERT_EQ(NET_NVR_GetDiskQuotaTable(id, &back), 0);
    EXPECT_EQ(0, memcmp(&back, &quotas, sizeof(back)));

    TSDK_NVRDiskGroupInfo g;
    g.byGroupId = 2;
    // Disk 3 becomes bit 2 of the group's mask, which is the 4 expected in dwDiskMask after the
    // read.
    g.SetDskGrpDskList(3, 1);
    TSDK_NVRDiskDevice dev;
    dev.byDvsId = 7;
    g.AddDvsToDvsTab(dev);
    ASSERT_EQ(groups.AddEleToDskGrpTab(g), 1);
    groups.SetStorMode(2);
    ASSERT_EQ(NET_NVR_SetDiskGroupTable(id, groups.SerializeParam()), 0);
    TSDK_NVRDiskGroupTable gback;
    ASSERT_EQ(NET_NVR_GetDiskGroupTable(id, &gback), 0);
    // Groups and their devices are also stored by number less one: group 2 is at index 1 and
    // device 7 at index 6.
    EXPECT_EQ(+gback.atGroup[1].dwDiskMask, 4u);
    EXPECT_EQ(gback.atGroup[1].atDvs[6].byDvsId, 7);
    EXPECT_EQ(+gback.dwStorMode, 2u);

    EXPECT_EQ(NET_NVR_SetDiskGroupTable(id, nullptr), SDK_ERR_BAD_ARG);
    // A frame carries the kind of structure it was made from, so a group table handed to the quota
    // call is refused.
    EXPECT_EQ(NET_NVR_SetDiskQuotaTable(id, groups.SerializeParam()), SDK_ERR_SERIAL_FRAME);
    CNvrSim::Instance().SetFault(NC_NVR_GET_DISKGRP_TABLE_REQ, {nvrsim::EFault::Nack, 3});
    EXPECT_EQ(NET_NVR_GetDiskGroupTable(id, &gback), SDK_ERR_NVR_FAILED);
    CNvrSim::Instance().SetFault(NC_NVR_SET_QUOTA_TABLE_REQ, {nvrsim::EFault::Nack, 3});
    EXPECT_EQ(NET_NVR_SetDiskQuotaTable(id, quotas.SerializeParam()), SDK_ERR_NVR_FAILED);
    // The set calls give their frame back to the pool on failure too, including the frame of the
    // wrong kind and the one the NVR refused.
    EXPECT_EQ(recsdk::BusySerialFrames(), 0u);
}

TEST_F(Disks, RunningTimeAndSmartData) {
    uint32_t hours = 0;
    ASSERT_EQ(NET_NVR_GetDiskRunningTime(id, 3, &hours), 0);
    // 91 x 24 = 2184 hours.
    EXPECT_EQ(hours, 2184u);  // bay 3 has run 91 days
    auto asked = Sent(NC_NVR_GET_DISK_HOURS_REQ);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::vector<uint8_t>{3});
    CNvrSim::Instance().SetFault(NC_NVR_GET_DISK_HOURS_REQ, {nvrsim::EFault::Nack, 3});
    // A refusal here gives a different code from the table calls above, which return
    // SDK_ERR_NVR_FAILED.
    EXPECT_EQ(NET_NVR_GetDiskRunningTime(id, 3, &hours), SDK_ERR_INVALID_PARAM);

    // Byte 0 comes before the record, so each field sits one byte later in the reply than in the
    // structure: reply byte 34 is achText33, and byte 68 is dwAttr67.
    std::vector<uint8_t> reply(108, 0);
    reply[0] = 4;
    memcpy(&reply[1], "model-x", 7);
    memcpy(&reply[34], "serial-y", 8);
    reply[67] = 0x67;
    StoreLe32(&reply[68], 0x68686868);
    StoreLe32(&reply[72], 0x72727272);
    memcpy(&reply[76], "/dev/sdb", 8);
    CNvrSim::Instance().SetHandler(NC_NVR_GET_SMARTINFO_REQ, nvrsim::ReplyWith(NVR_NC_GET_SMARTINFO_ACK, reply));
    TSDK_NVRDiskSmartInfo smart;
    ASSERT_EQ(NET_NVR_GetDiskSmartInfo(id, 2, &smart), 0);
    EXPECT_STREQ(smart.achText0, "model-x");
    EXPECT_STREQ(smart.achText33, "serial-y");
    EXPECT_EQ(smart.byAttr66, 0x67);
    EXPECT_EQ(+smart.dwAttr67, 0x68686868u);
    EXPECT_EQ(+smart.dwAttr71, 0x72727272u);
    EXPECT_EQ(Sent(NC_NVR_GET_SMARTINFO_REQ).back(), std::vector<uint8_t>{2});

    // A refused request still answers 0 with nothing filled.
    CNvrSim::Instance().SetHandler(NC_NVR_GET_SMARTINFO_REQ, nullptr);
    CNvrSim::Instance().SetFault(NC_NVR_GET_SMARTINFO_REQ, {nvrsim::EFault::Nack, 3});
    TSDK_NVRDiskSmartInfo none;
    // Set beforehand to show that the call clears the caller's record even when the NVR refuses.
    none.byAttr66 = 9;
    ASSERT_EQ(NET_NVR_GetDiskSmartInfo(id, 2, &none), 0);
    EXPECT_EQ(none.byAttr66, 0);
    EXPECT_EQ(NET_NVR_GetDiskSmartInfo(id, 2, nullptr), SDK_ERR_BAD_ARG);
}

TEST_F(Disks, ModifyPartitionChecksBusyOnlyWhenAsked) {
    TSDK_NVRPartitionInfo p;
    p.byPtId = 3;
    memset(p.achName, 'n', sizeof(p.achName));  // no terminating zero in the record
    // With 2 no busy query goes out and byte 145 is sent as 1; with 1, further down, the query
    // comes first and the byte is sent as 0.
    p.byAttr145 = 2;
    ASSERT_EQ(NET_NVR_ModifyPartitionSetting(id, p.SerializeParam()), 0);
    EXPECT_TRUE(Sent(NC_NVR_GET_PTISBUSY_REQ).empty());
    auto sent = Sent(NC_NVR_MODIFY_PARTITION_REQ);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 151u);
    // The name starts at byte 5 and is cut to 127 characters, leaving room for the terminating
    // zero that the caller's record lacked.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[0][5])), std::string(127, 'n'));
    EXPECT_EQ(sent[0][145], 1);

    // The NVR reports the partition busy.
    CNvrSim::Instance().SetHandler(NC_NVR_GET_PTISBUSY_REQ,
                                   nvrsim::ReplyWith(NVR_NC_GET_PTISBUSY_ACK, {0, 0, 0, 0, 1, 0, 0, 0}));
    p.byAttr145 = 1;
    EXPECT_EQ(NET_NVR_ModifyPartitionSetting(id, p.SerializeParam()), 60169);
    auto busy = Sent(NC_NVR_GET_PTISBUSY_REQ);
    ASSERT_EQ(busy.size(), 1u);
    // The partition number travels as a 32-bit little-endian value.
    EXPECT_EQ(busy[0], (std::vector<uint8_t>{3, 0, 0, 0}));
    EXPECT_EQ(Sent(NC_NVR_MODIFY_PARTITION_REQ).size(), 1u);  // no change sent

    CNvrSim::Instance().SetHandler(NC_NVR_GET_PTISBUSY_REQ,
                                   nvrsim::ReplyWith(NVR_NC_GET_PTISBUSY_ACK, {0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(NET_NVR_ModifyPartitionSetting(id, p.SerializeParam()), 0);
    EXPECT_EQ(Sent(NC_NVR_MODIFY_PARTITION_REQ).back()[145], 0);

    CNvrSim::Instance().SetFault(NC_NVR_MODIFY_PARTITION_REQ, {nvrsim::EFault::Nack, 3});
    // The handler answering "not busy" is still installed, so the query passes and this code stems
    // from the refused change itself, unlike 60169 for a busy partition.
    EXPECT_EQ(NET_NVR_ModifyPartitionSetting(id, p.SerializeParam()), 60170);
    EXPECT_EQ(NET_NVR_ModifyPartitionSetting(id, nullptr), SDK_ERR_BAD_ARG);
}

TEST_F(Disks, CreatePartitionSendsTheValuesItUses) {
    TSDK_NVRCreateDiskPartition c;
    c.byCount = 2;
    c.adwValue[0] = 0x100;
    c.adwValue[1] = 0x200;
    // Lies beyond byCount and must not appear in the request.
    c.adwValue[2] = 0x300;
    ASSERT_EQ(NET_NVR_CreateDiskPartition(id, 4, c.SerializeParam(), &sdktest::OnCall, 1), 0);
    // The call returns before the request has gone out, so the test waits for it before looking at
    // what was sent.
    ASSERT_EQ(CNvrSim::Instance().WaitRequest(NC_NVR_CREATE_PARTITION_REQ, 30000), 1);
    auto sent = Sent(NC_NVR_CREATE_PARTITION_REQ);
    ASSERT_EQ(sent.size(), 1u);
    // The disk number as a 32-bit value, then the two counted values, all little-endian: 4 + 2 x 4
    // = 12 bytes.
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{4, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0}));

    c.byCount = 7;  // more than six values: refused before anything is sent
    // The call itself still answers 0; the bad count is reported only through the callback.
    // Missing pointers, at the end of the test, are refused in the return value instead.
    ASSERT_EQ(NET_NVR_CreateDiskPartition(id, 4, c.SerializeParam(), &sdktest::OnCall, 2), 0);
    EXPECT_EQ(WaitCall(2).info.nErrorCode, SDK_ERR_NVR_FAILED);
    EXPECT_EQ(Sent(NC_NVR_CREATE_PARTITION_REQ).size(), 1u);

    CNvrSim::Instance().SetFault(NC_NVR_CREATE_PARTITION_REQ, {nvrsim::EFault::Nack, 3});
    c.byCount = 1;
    ASSERT_EQ(NET_NVR_CreateDiskPartition(id, 4, c.SerializeParam(), &sdktest::OnCall, 3), 0);
    EXPECT_EQ(WaitCall(3).info.nErrorCode, 65535);
    EXPECT_EQ(NET_NVR_CreateDiskPartition(id, 4, nullptr, &sdktest::OnCall, 0), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_CreateDiskPartition(id, 4, c.SerializeParam(), nullptr, 0), SDK_ERR_BAD_ARG);
}

TEST_F(Disks, FormatReportsTheNvrOutcome) {
    for (uint16_t outcome : {NVR_NC_FDISK_PTSUCCCESS_NTY, NVR_NC_FDISK_PTFAIL_NTY}) {
        CNvrSim::Instance().SetHandler(NC_NVR_FDISK_PARTITION_REQ,
                                       [outcome](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
                                           // The acknowledgement only accepts the request; the
                                           // outcome follows as a separate notification with a
                                           // 151-byte partition record, and both carry the
                                           // request's wValue.
                                           sim.Reply(s, NVR_NC_FDISK_PARTITION_ACK, nullptr, 0, r.wValue);
                                           std::vector<uint8_t> part(151, 0);
                                           sim.Reply(s, outcome, part.data(), (uint32_t)part.size(), r.wValue);
                                       });
        // The two outcome codes differ, so the second round cannot pick up the callback of the
        // first.
        const uintptr_t ctx = outcome;
        ASSERT_EQ(NET_NVR_FormatPatition(id, 3, 9, &sdktest::OnCall, ctx), 0);
        sdktest::TCall c = WaitCall(ctx);
        EXPECT_EQ(c.info.nMsgCode, 1012);
        EXPECT_EQ(c.w1, 3);
        EXPECT_EQ(c.info.nErrorCode, outcome == NVR_NC_FDISK_PTSUCCCESS_NTY ? 0 : 60187);
    }
    auto sent = Sent(NC_NVR_FDISK_PARTITION_REQ);
    ASSERT_EQ(sent.size(), 2u);
    // The call's last number, 9, goes first; the 6 is not among the arguments, and the 3 comes
    // back only in the callback's w1.
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{9, 6}));
    EXPECT_EQ(NET_NVR_FormatPatition(id, 3, 9, nullptr, 0), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_FormatPatition(129, 3, 9, &sdktest::OnCall, 0), SDK_ERR_BAD_ARG);
}
