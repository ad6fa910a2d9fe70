// The debug commands that ask the NVR for its device information and states, and the
// record-parameter fetch through the record dispatcher, with stand-in dispatchers made by
// the domain factory.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_debug_cmd.h"
#include "nvrlink/core/tests/null_record.h"
#include "nvrlink/core/tests/sim_fixture.h"

namespace {

// The front-end dispatcher's requests as the library core uses them: tracked, no body.
class CStandInPUDisp : public IPUDisp {
public:
    int HandleEvent(uint16_t, CNvrMsg*) override { return 0; }
    void RegAllEvent() override {}
    int GetDevInfo() override {
        return Tracked(NC_NVR_GET_DEVINFO_REQ, NVR_NC_GET_DEVINFO_ACK, NVR_NC_GET_DEVINFO_NACK);
    }
    int AllDvsRefreshStatus() override {
        return Tracked(NC_NVR_ALLDVS_REFRESH_STATUS_CMD, NVR_NC_ALLDVS_REFRESH_STATUS_ACK,
                       NVR_NC_ALLDVS_REFRESH_STATUS_NACK);
    }
    int GetChhGroupList20() override {
        return Tracked(NC_NVR20_GET_CHHGROUPLIST_REQ, NVR20_NC_GET_CHHGROUPLIST_ACK, NVR20_NC_GET_CHHGROUPLIST_NACK);
    }
    // Discovery and adding are not used by the library core.
    int SetDvsIp(const uint8_t*) override { return 0; }
    int SetDvsIpEx(const uint8_t*, const uint8_t*) override { return 0; }
    int DiscovDev(uint32_t, uint16_t, uint32_t) override { return 0; }
    int DiscovDevOnvif(uint32_t, uint16_t, uint32_t, uint32_t) override { return 0; }
    int SetRegisterIp(const uint8_t*) override { return 0; }
    int AddWorkingDevice(const TDevInfo&, uint32_t) override { return 0; }
    int AddDev(const TDevInfo&, const uint8_t*) override { return 0; }
    int AddDevNoAuth(const TDevInfo&, const uint8_t*) override { return 0; }
    int AddVtcpDev30(const uint8_t*) override { return 0; }
    int AutoAddDev() override { return 0; }
    int AddDevId(const TDevInfo&, const uint8_t*, uint8_t) override { return 0; }
    int AddRtspDvs40(uint8_t, const uint8_t*) override { return 0; }
    int AddDevReqBatch(const void*, uint32_t) override { return 0; }
    // Nor are the device list upkeep and the device configuration.
    int AddGroup(uint8_t*) override { return 0; }
    int DelGroup(uint8_t*) override { return 0; }
    int ModGroup(const uint8_t*) override { return 0; }
    int MoveChnToGroup(const uint8_t*, uint8_t) override { return 0; }
    int SetChnNum(const uint8_t*, uint8_t, uint32_t) override { return 0; }
    int DeleteWorkingDevice(TDevInfo&, uint32_t) override { return 0; }
    int DelDevReqBatch() override { return 0; }
    int GetDevInfoExt() override { return 0; }
    int RecoveryAllDev() override { return 0; }
    int ModifyDev(const TDevInfo&) override { return 0; }
    int DvsRefreshStatus(const uint8_t*) override { return 0; }
    int SetRegIp(const TDevInfo&) override { return 0; }
    int GetDevCapability(const TDevInfo&) override { return 0; }
    int RenameChn(const void*, uint32_t) override { return 0; }
    int RenameChnAlias(uint32_t, uint32_t, const char*, uint32_t) override { return 0; }
    int ReplaceDev30(const TDevInfo&, const TDevInfo&) override { return 0; }
    int GetDvsConfiguration(const uint8_t*, uint8_t, void*, uint32_t) override { return 0; }
    int GetDvsWebConfiguration(const uint8_t*, uint8_t, void*, uint32_t) override { return 0; }
    int SetDvsConfiguration(const uint8_t*, uint8_t, uint16_t, const void*) override { return 0; }
    int DvsSetConfig(const void*, uint32_t) override { return 0; }
    int DvsSetConfigEx(const void*, uint32_t, uint32_t) override { return 0; }
    int DvsSaveConfig(const uint8_t*) override { return 0; }
    int DvsSaveConfigEx(const void*, uint32_t) override { return 0; }
    int DvsReboot(const uint8_t*) override { return 0; }
    int DvsRebootEx(const uint8_t*) override { return 0; }
    int DvsLoadDefaultSettings20(const uint8_t*) override { return 0; }
    int DvsFormatDisk(const uint8_t*) override { return 0; }
    int DvsGetAllBitRate(const uint32_t*, uint32_t) override { return 0; }
    int DvsSetBmpOsd(const uint8_t*, const uint8_t*) override { return 0; }
    int DvsSetBmpOsdEx(const uint8_t*, const uint8_t*) override { return 0; }
    int DvsUpdate30() override { return 0; }
    int DvsUpdateNty30(uint8_t, const uint8_t*) override { return 0; }
    int DvsUpdateNtyEx30(const uint8_t*) override { return 0; }

private:
    int Tracked(uint16_t event, uint16_t ack, uint16_t nack) {
        const uint16_t awaited[3] = {ack, nack, 0};
        return m_pInsCfg->PostRequest(2, awaited, event, 0, nullptr, 0);
    }
};

std::atomic<int> g_nRecCalls{0};
std::atomic<int> g_nRecResult{0};
uint8_t g_abyRecHead[8];

// Answers the record-configuration request itself: the entry behind the 8-byte head.
class CStandInRecord : public CNullRecord {
public:
    int HandleEvent(uint16_t, CNvrMsg*) override { return 0; }
    void RegAllEvent() override {}
    int GetRecordParamEx(uint8_t* buf, uint32_t size) override {
        g_nRecCalls++;
        if (size != 153) return 99;
        memcpy(g_abyRecHead, buf, 8);
        buf[8] = buf[0];
        buf[9] = buf[5];
        buf[10] = 3;  // record mode
        buf[152] = 0x5E;
        return g_nRecResult.load();
    }
};

IDispEvent* Factory(int slot, IManagerDisp*) {
    if (slot == DISP_PU) return new CStandInPUDisp;
    if (slot == DISP_NVRRECORD) return new CStandInRecord;
    return nullptr;
}

class StandInDispTest : public SimTest {
protected:
    void SetUp() override {
        NcLibSetDomainDispFactory(&Factory);
        SimTest::SetUp();
    }
    void TearDown() override {
        SimTest::TearDown();
        NcLibSetDomainDispFactory(nullptr);
    }
    static int Requests(uint16_t event, int atLeast = 0, int ms = 0) {
        return nvrsim::CNvrSim::Instance().WaitRequest(event, ms, atLeast);
    }
};

}  // namespace

TEST_F(StandInDispTest, UdAndUdsAskTheNvr) {
    ASSERT_TRUE(ToNormal());
    ASSERT_NE(Cfg()->m_pcManager->GetPUDisp(), nullptr);
    EXPECT_EQ(Cfg()->m_pcManager->GetAudioDisp(), nullptr);  // the factory made none
    const uint16_t events[] = {NC_NVR_GET_DEVINFO_REQ, NC_NVR_ALLDVS_REFRESH_STATUS_CMD};
    void (*const cmds[])(int) = {ud, uds};
    for (int i = 0; i < 2; i++) {
        int before = Requests(events[i]);
        cmds[i](ins);
        EXPECT_EQ(Requests(events[i], before + 1, 10000), before + 1) << events[i];
        // The reply ends the wait; the connection takes the next request.
        EXPECT_TRUE(WaitFor([&] { return !Cfg()->IsWaiting(); }, 10000));
    }

    // Closing: no request.
    int before = Requests(NC_NVR_GET_DEVINFO_REQ);
    NcLibDisconnectNvr(ins);
    ud(ins);
    uds(ins);
    ud(300);
    EXPECT_EQ(Requests(NC_NVR_GET_DEVINFO_REQ, before + 1, 300), before);
}

TEST_F(StandInDispTest, MissingRecordParameterIsFetchedThroughTheRecordDispatcher) {
    CNCLibData* d = Data();
    ASSERT_NE(d, nullptr);
    g_nRecCalls = 0;
    g_nRecResult = 0;
    uint8_t out[145] = {};
    ASSERT_EQ(d->GetRecParam(99, 9, out), 1);
    const uint8_t head[8] = {99, 2, 0, 0, 1, 9, 0, 0};
    EXPECT_EQ(memcmp(g_abyRecHead, head, 8), 0);
    EXPECT_EQ(out[0], 99);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(out[144], 0x5E);
    memset(out, 0, sizeof(out));
    ASSERT_EQ(d->GetRecParam(99, 9, out), 1);  // kept: not asked again
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(g_nRecCalls.load(), 1);
    g_nRecResult = 13;
    EXPECT_EQ(d->GetRecParam(98, 9, out), 0);  // the wait failed
    EXPECT_EQ(g_nRecCalls.load(), 2);

    // A full table: a changed entry for a channel without a slot is dropped, and asking for
    // it goes to the NVR every time.
    g_nRecResult = 0;
    std::vector<uint8_t> full(129 * 145, 0);
    for (int i = 0; i < 129; i++) {
        full[i * 145] = (uint8_t)(i + 1);
        full[i * 145 + 1] = 1;
    }
    ASSERT_EQ(d->UpdateRecParamList(full.data(), (uint32_t)full.size()), 1);
    std::vector<uint8_t> change(8 + 145, 0);
    change[8] = 200;
    change[9] = 4;
    EXPECT_EQ(d->UpdateRecParam(change.data(), (uint32_t)change.size()), 0);
    EXPECT_EQ(d->GetRecParamCount(), 129u);
    ASSERT_EQ(d->GetRecParam(200, 4, out), 1);
    ASSERT_EQ(d->GetRecParam(200, 4, out), 1);
    EXPECT_EQ(g_nRecCalls.load(), 4);
    ASSERT_EQ(d->GetRecParam(5, 1, out), 1);  // in the table: not asked
    EXPECT_EQ(g_nRecCalls.load(), 4);
}

// Extended capabilities and the NVR information that arrive during the synchronisation
// reach the cache; a capability block of a number past the encoders is dropped.
TEST_F(StandInDispTest, SyncTakesExtendedCapabilitiesAndNvrInformation) {
    nvrsim::CNvrSim::Instance().SetHandler(
        NC_NVR_ALLDVS_REFRESH_STATUS_CMD,
        [](nvrsim::CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
            nvrsim::TSimConfig c = sim.Config();
            sim.Reply(s, NVR_NC_ALLDVS_REFRESH_STATUS_ACK, nullptr, 0, r.wValue);
            std::vector<uint8_t> cap(64, 0);
            cap[0] = 1;
            cap[2] = 3;     // privacy masks of device 1
            cap[32] = 200;  // not an encoder number
            cap[34] = 9;
            sim.Reply(s, NVR30_NC_DVS_EXTCAP_NTY, cap.data(), (uint32_t)cap.size());
            std::vector<uint8_t> info(649, 0);
            memcpy(info.data(), "SIM-NVR", 7);
            memcpy(info.data() + 65, "sim-pkg", 7);
            sim.Reply(s, NVR_NC_NVRINFO_NTY, info.data(), (uint32_t)info.size());
            std::vector<uint8_t> st(c.devices.size() * 140, 0);
            for (size_t k = 0; k < c.devices.size(); k++) {
                st[k * 140] = c.devices[k].byId;
                st[k * 140 + 1] = c.devices[k].byType;
            }
            sim.Reply(s, NVR_NC_ALLDVS_STATUS_NTY, st.data(), (uint32_t)st.size());
        });
    ASSERT_TRUE(ToNormal());
    TDevFullInfo full;
    ASSERT_EQ(Data()->GetDvsInfo(1, &full), 1);
    EXPECT_EQ(full.abyExtCap[0], 1);
    EXPECT_EQ(full.abyExtCap[2], 3);
    ASSERT_EQ(Data()->GetDvsInfo(2, &full), 1);
    EXPECT_EQ(full.abyExtCap[2], 0);
    uint8_t info[649];
    ASSERT_EQ(Data()->GetNvrInfo(info), 1);
    EXPECT_STREQ(reinterpret_cast<char*>(info), "SIM-NVR");
    EXPECT_STREQ(reinterpret_cast<char*>(info + 65), "sim-pkg");
}

// The connection values that the cache reads from its connection and the library's table.
TEST_F(StandInDispTest, ConnectionValuesOfTheCache) {
    ASSERT_TRUE(ToNormal());
    CNCLibData* d = Data();
    EXPECT_EQ(d->GetInsId(), ins);
    EXPECT_EQ(d->GetConnState(), NCSTATE_NORMAL);
    EXPECT_EQ(d->GetNvrIp(), htonl(INADDR_LOOPBACK));
    EXPECT_EQ(d->GetNvrPort(), port);
    EXPECT_EQ(d->GetP2pFlag(), 0u);
    EXPECT_EQ(d->GetConnByte(), Cfg()->m_tNcConnect.byConnByte);
    TNcConInfo info;
    ASSERT_EQ(d->GetConnInfo(&info), 1);
    EXPECT_EQ(info.wInsId, ins);
    TNcSock5Block proxy;
    ASSERT_EQ(d->GetConnProxyBlock(&proxy), 1);
    EXPECT_EQ(proxy.dwUseProxy, 0u);
    TNcChnPort chn;
    EXPECT_EQ(d->GetChnMediaAddr(23, &chn), 1);
    EXPECT_EQ(d->GetChnMediaAddr(127, &chn), 1);
    EXPECT_EQ(d->GetChnMediaAddr(128, &chn), 0);
    // Without a proxy no channel has relay ports.
    uint16_t ports[4] = {9, 9, 9, 9};
    EXPECT_EQ(d->GetChnRelayPorts(1, ports), 1);
    EXPECT_EQ(ports[0], 0);
    EXPECT_EQ(ReadChnRelayPorts(148, Cfg()->m_cSock5, ports), 0);  // past the port map

    SetInsConnValue(ins, 0);
    EXPECT_EQ(Cfg()->m_bUserLogin, 0u);
    SetInsConnValue(ins, 1);
    EXPECT_EQ(Cfg()->m_bUserLogin, 1u);
    SetInsConnValue(0, 0);
    SetInsConnValue(255, 0);
    EXPECT_EQ(Cfg()->m_bUserLogin, 1u);
    d->SetConnValue(1);
    EXPECT_EQ(Cfg()->m_dwCheckSuppress, 1u);
    d->SetConnValue(0);

    // Once the connection closes, the table's values read 0.
    CNCInsCfg* cfg = Cfg();
    cfg->SetClosing(true);
    EXPECT_EQ(d->GetNvrIp(), 0u);
    EXPECT_EQ(d->GetConnInfo(&info), 0);
    cfg->SetClosing(false);
}
