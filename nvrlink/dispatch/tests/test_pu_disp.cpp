// The front-end device dispatcher: table rows, the search collection with its ONVIF
// de-duplication, the version gate, and the add requests with their results.
#include <arpa/inet.h>

#include <cstring>
#include <future>
#include <map>
#include <set>
#include <string>

#include "nvrlink/core/dispatch/disp_ops.h"
#include "nvrlink/dispatch/pu_disp.h"
#include "nvrlink/dispatch/tests/pu_disp_sim_fixture.h"
#include "nvrlink/dispatch/tests/disp_unit_fixture.h"
#include "nvrlink/dispatch/tests/gui_log_dir.h"
#include "testing/nvrsim/replies_pu.h"

using namespace disptest;
using Bytes = std::vector<uint8_t>;

namespace {

TDevInfo Dev(const char* type, uint32_t ip, const char* guid) {
    TDevInfo d;
    std::strcpy(d.achTypeName, type);
    d.dwIpAddr = ip;
    std::strcpy(d.achGuid, guid);
    return d;
}

Bytes Body(std::initializer_list<TDevInfo> devs) {
    Bytes b;
    for (const TDevInfo& d : devs) {
        const auto* p = reinterpret_cast<const uint8_t*>(&d);
        b.insert(b.end(), p, p + sizeof(d));
    }
    return b;
}

// The slot the interface table names a second registration-address form holds the
// capability request of the device dispatcher.
const std::map<std::string, std::string> kBuiltAs = {{"SetRegIpEx", "GetDevCapability"}};

}  // namespace

TEST(PuDispTables, BuiltOperationsMatchTheirRows) {
    std::set<uint16_t> registered;
    for (const auto& r : CPUDisp::Events()) registered.insert(r.wEvent);
    unsigned found = 0;
    for (unsigned i = 0; i < g_atDispOpsCount; i++) {
        const TDispOpRow& row = g_atDispOps[i];
        if (std::strcmp(row.pszIface, "IPUDisp") != 0) continue;
        SCOPED_TRACE(row.pszOp);
        auto renamed = kBuiltAs.find(row.pszOp);
        const bool own = renamed != kBuiltAs.end();
        const TDispOpDef& op = CPUDisp::Op(own ? NcLibDispOpId(renamed->second.c_str()) : row.eId);
        ASSERT_NE(op.eOp, kOpNone) << "operation missing";
        found++;
        EXPECT_EQ(op.eMode, row.eMode);
        if (!own) {
            EXPECT_EQ(op.wReq, row.awEvent[0]);
        }
        if (op.eMode != DISP_OP_POSTS) {
            // Every awaited reply is handled; the batch deletion and the extended
            // information await their ACK alone.
            EXPECT_TRUE(registered.count(op.awWait[0]));
            EXPECT_TRUE(!op.awWait[1] || registered.count(op.awWait[1]));
        }
    }
    EXPECT_EQ(found, CPUDisp::Ops().size());
}

class PuUnit : public DispUnit<CPUDisp> {
protected:
    void SetUp() override {
        DispUnit<CPUDisp>::SetUp();
        data->SetVersion(12820);
    }
    // One search of one result message holding `devs`.
    uint32_t Search(bool onvif, uint32_t filter, std::initializer_list<TDevInfo> devs) {
        if (onvif)
            disp.DiscovDevOnvif(0, 0, filter, 1);
        else
            disp.DiscovDev(0, 0, 1);
        Feed(NVR_NC_FIND_DEV_OSPMSG_NUM_NTY, {1});
        Feed(NVR_NC_FIND_DEV_NTY, Body(devs));
        return disp.FoundCount();
    }
};

TEST_F(PuUnit, OnvifDeDuplication) {
    const TDevInfo plain = Dev("IPC", 0x0A000001, "G1");
    const TDevInfo onvifOther = Dev("ONVIF", 0x0A000002, "G1");
    const TDevInfo onvifSame = Dev("ONVIF", 0x0A000001, "G1");
    struct Case {
        const char* what;
        bool onvif;
        uint32_t filter;
        std::initializer_list<TDevInfo> devs;
        uint32_t kept;
    };
    const Case cases[] = {
        {"plain, then ONVIF of another address", false, 0, {plain, onvifOther}, 2},
        {"ONVIF, then plain with its identifier", false, 0, {onvifOther, plain}, 1},
        {"two plain with one identifier", false, 0, {plain, plain}, 1},
        {"two ONVIF, one address", false, 0, {onvifSame, onvifSame}, 1},
        {"filter address, identifier already seen", true, 0x0A000001, {onvifOther, onvifSame}, 1},
        {"another address, identifier already seen", true, 0x0A000001, {onvifSame, onvifOther}, 2},
        {"filter address twice", true, 0x0A000001, {onvifSame, onvifSame}, 1},
        {"another address twice", true, 0x0A000001, {onvifOther, onvifOther}, 2},
        {"non-ONVIF under the filter", true, 0x0A000001, {plain}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Search(c.onvif, c.filter, c.devs), c.kept);
        EXPECT_EQ(data->GetFindDevCount(), c.kept);
    }
}

TEST_F(PuUnit, SearchCollectsAcrossAnnouncedMessages) {
    disp.DiscovDev(1, 2, 1);
    // Results before the announcement are dropped.
    Feed(NVR_NC_FIND_DEV_NTY, Body({Dev("IPC", 9, "early")}));
    Feed(NVR_NC_FIND_DEV_OSPMSG_NUM_NTY, {3});
    Feed(NVR_NC_FIND_DEV_NTY, Body({Dev("IPC", 1, "a"), Dev("IPC", 2, "b")}));
    Feed(NVR_NC_FIND_DEV_NTY, {});
    EXPECT_TRUE(Got().empty());
    Feed(NVR_NC_FIND_DEV_NTY, Body({Dev("IPC", 3, "c")}));
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_REC_DEV_INF_NTY);
    EXPECT_EQ(data->GetFindDevCount(), 3);
    TDevInfo third;
    ASSERT_TRUE(data->GetFindDevByIndex(2, &third));
    EXPECT_STREQ(third.achGuid, "c");
    // After the search, results change nothing.
    Feed(NVR_NC_FIND_DEV_NTY, Body({Dev("IPC", 4, "d")}));
    EXPECT_EQ(disp.FoundCount(), 3u);
    // Not searching from the start: nothing is collected.
    disp.DiscovDev(1, 2, 0);
    Feed(NVR_NC_FIND_DEV_OSPMSG_NUM_NTY, {1});
    Feed(NVR_NC_FIND_DEV_NTY, Body({Dev("IPC", 4, "d")}));
    EXPECT_EQ(disp.FoundCount(), 0u);
    // An announcement of none ends the search at once.
    Got().clear();
    disp.DiscovDev(1, 2, 1);
    Feed(NVR_NC_FIND_DEV_OSPMSG_NUM_NTY, {0});
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(data->GetFindDevCount(), 0);
}

TEST_F(PuUnit, MoreThan256DevicesAreCut) {
    disp.DiscovDev(0, 0, 1);
    Feed(NVR_NC_FIND_DEV_OSPMSG_NUM_NTY, {3});
    for (int m = 0; m < 3; m++) {
        Bytes b;
        for (int i = 0; i < 100; i++) {
            char g[16];
            std::snprintf(g, sizeof(g), "g%d", m * 100 + i);
            Bytes one = Body({Dev("IPC", 1, g)});
            b.insert(b.end(), one.begin(), one.end());
        }
        b.push_back(0xAB);  // a trailing partial entry is not read
        Feed(NVR_NC_FIND_DEV_NTY, b);
    }
    EXPECT_EQ(disp.FoundCount(), 256u);
}

TEST_F(PuUnit, AddResults) {
    Feed(NVR_NC_ADD_DEV_NACK, {1, 2, 3}, 42132);
    Feed(NVR_NC_ADD_DEV_NACK, {1, 2, 3}, 5);
    Feed(NVR_NC_ADD_DEV_ID_NACK, {7, 8}, 0x0102);
    Feed(NVR_NC_AUTO_ADD_DEV_FIN_NTY, {}, 4);
    Feed(NVR_NC_REG_IP_INFO_NTY, Bytes(42 * 3 + 5, 0));
    ASSERT_EQ(Got().size(), 5u);
    EXPECT_TRUE(Got()[0].sent);
    EXPECT_EQ(Got()[0].result, 42132);
    EXPECT_EQ(Got()[0].rec, (Bytes{1, 2, 3}));
    EXPECT_FALSE(Got()[1].sent);
    EXPECT_EQ(Got()[1].result, 51);
    EXPECT_EQ(Got()[1].lParam, 5u);
    ASSERT_EQ(Got()[2].rec.size(), 192u);
    EXPECT_EQ(Got()[2].rec[2], 0x02);
    EXPECT_EQ(Got()[2].rec[3], 0x01);
    EXPECT_EQ(Got()[3].lParam, 4u);
    EXPECT_EQ(Got()[4].lParam, 3u);
}

// The registration list goes into the cache as the NVR laid it out: the device's address at
// byte 0, the address it registers with at byte 37, its state at byte 41; a list longer than
// fifty records keeps the first fifty, and a later list replaces the earlier one.
TEST_F(PuUnit, TheRegistrationListIsKeptInTheCache) {
    Bytes body(42 * 2 + 7, 0);
    const uint8_t first[] = {0xC0, 0xA8, 0x07, 0x15}, firstReg[] = {0x0A, 0x00, 0x00, 0x09};
    std::copy(first, first + 4, body.begin());
    std::copy(firstReg, firstReg + 4, body.begin() + 37);
    body[41] = 1;
    const uint8_t second[] = {0xC0, 0xA8, 0x07, 0x16}, secondReg[] = {0x0A, 0x00, 0x00, 0x0A};
    std::copy(second, second + 4, body.begin() + 42);
    std::copy(secondReg, secondReg + 4, body.begin() + 42 + 37);
    body[42 + 4] = 0x55;  // a byte the client does not read, carried along
    Feed(NVR_NC_REG_IP_INFO_NTY, body);
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].lParam, 2u);
    TRegIpInfo got[3];
    got[2].byState = 9;
    EXPECT_EQ(data->GetRegIpInfo(got, 3), 0);
    EXPECT_EQ(Bytes(reinterpret_cast<uint8_t*>(got), reinterpret_cast<uint8_t*>(got) + 84),
              Bytes(body.begin(), body.begin() + 84));
    // Packed fields are read by value: gtest's checks take references, which need alignment.
    const uint32_t firstRegIp = got[0].dwRegIp, thirdIp = got[2].dwIpAddr;
    EXPECT_EQ(firstRegIp, inet_addr("10.0.0.9"));
    EXPECT_EQ(got[0].byState, 1);
    EXPECT_EQ(got[1].byState, 0);
    EXPECT_EQ(thirdIp, 0u) << "a record the NVR did not send reads as zeros";
    EXPECT_EQ(got[2].byState, 0);

    Bytes many(42 * 60, 0);
    for (size_t i = 0; i < 60; i++) many[i * 42] = uint8_t(i + 1);
    Feed(NVR_NC_REG_IP_INFO_NTY, many);
    EXPECT_EQ(Got().back().lParam, 50u);
    TRegIpInfo all[50];
    data->GetRegIpInfo(all, 50);
    const uint32_t lastIp = all[49].dwIpAddr;
    EXPECT_EQ(lastIp, 50u);
    Feed(NVR_NC_REG_IP_INFO_NTY, Bytes(41, 0xFF));
    EXPECT_EQ(Got().back().lParam, 0u);
    data->GetRegIpInfo(all, 50);
    const uint32_t emptiedIp = all[0].dwIpAddr;
    EXPECT_EQ(emptiedIp, 0u) << "an empty list replaces the one before";
}

TEST_F(PuUnit, BadBodiesOnEveryEventNeverCrash) {
    disp.DiscovDev(0, 0, 1);
    const Bytes bodies[] = {{}, {255}, Bytes(122, 1), Bytes(600, 0xFF)};
    for (const auto& row : CPUDisp::Events()) {
        for (const Bytes& b : bodies) {
            Feed(row.wEvent, b);
            if (row.eForm != DISP_SHORT) FeedEx(row.wEvent, b);
        }
        Timeout(row.wEvent);
    }
    EXPECT_LE(disp.FoundCount(), 256u);
}

TEST_F(PuSim, SearchThroughTheNvr) {
    nvrsim::SetSimSearch({Dev("IPC", 1, "a"), Dev("ONVIF", 2, "a"), Dev("IPC", 3, "c")}, {2, 0, 1});
    ASSERT_EQ(pu->DiscovDev(0x01020304, 0x0506, 1), 0);
    EXPECT_EQ(LastBody(NC_NVR_DISCOV_DEV_REQ), (Bytes{4, 3, 2, 1, 6, 5, 0, 0, 0, 0}));
    EXPECT_EQ(WaitWm(WM_NCLIB_SER_DEV_RES).result, 0);
    WaitWm(WM_NCLIB_REC_DEV_INF_NTY);
    EXPECT_EQ(Data()->GetFindDevCount(), 3);
}

TEST_F(PuSimOld, OlderNvrsSendSixBytesAndOneResultMessage) {
    nvrsim::SetSimSearch({Dev("IPC", 1, "a"), Dev("IPC", 3, "a")}, {});
    ASSERT_EQ(pu->DiscovDev(7, 8, 1), 0);
    EXPECT_EQ(LastBody(NC_NVR_DISCOV_DEV_REQ).size(), 6u);
    WaitWm(WM_NCLIB_REC_DEV_INF_NTY);
    // The old form goes to the cache as it came, without de-duplication.
    EXPECT_EQ(Data()->GetFindDevCount(), 2);
}

// A second waiting add while one waits is refused with the common line and leaves the first
// its answer.
TEST_F(PuSim, SecondWaitingAddIsRefusedAndTheFirstGetsItsAnswer) {
    const CGuiLogDir log("pu_add_busy");
    const TDevInfo dev = Dev("ONVIF", 0x0100007F, "cam");
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.SetFault(NVR_NC_ADD_DEV_ACK, {nvrsim::EFault::Delay, 0, 3000, 1});
    auto first = std::async(std::launch::async, [&] { return pu->AddWorkingDevice(dev, 1); });
    ASSERT_GE(sim.WaitRequest(NC_NVR_ADD_DEV_REQ, 30000), 1);
    EXPECT_EQ(pu->AddWorkingDevice(dev, 1), NCLIB_ERROR);
    EXPECT_EQ(first.get(), 0);
    EXPECT_EQ(sim.WaitRequest(NC_NVR_ADD_DEV_REQ, 0), 1);
    const std::string text = log.Text();
    EXPECT_NE(text.find("[Error] 同步接口内存检测失败\n"), std::string::npos);
    EXPECT_EQ(text.find("AddWorkingDevice failed"), std::string::npos);
}

TEST_F(PuSim, AddingDevices) {
    const TDevInfo dev = Dev("ONVIF", 0x0100007F, "cam");
    uint8_t login[66] = {};
    std::strcpy(reinterpret_cast<char*>(login), "admin");
    std::strcpy(reinterpret_cast<char*>(login + 33), "pw");
    ASSERT_EQ(pu->AddDev(dev, login), 0);
    const Bytes body = LastBody(NC_NVR_ADD_DEV_REQ);
    ASSERT_EQ(body.size(), 189u);
    EXPECT_EQ(Bytes(body.begin() + 123, body.end()), Bytes(login, login + 66));  // as the NVR expects it
    EXPECT_EQ(WaitWm(WM_NCLIB_ADD_WOK_DVS_RES).result, 0);
    // The synchronous add follows the NVR's answer.
    EXPECT_EQ(pu->AddWorkingDevice(dev, 1), 0);
    nvrsim::CNvrSim::Instance().SetFault(NC_NVR_ADD_DEV_REQ, {nvrsim::EFault::Nack, 7, 0, 1});
    EXPECT_EQ(pu->AddWorkingDevice(dev, 1), 7);
    ASSERT_EQ(pu->AddDevId(dev, login, 9), 0);
    const Bytes byId = LastBody(NC_NVR_ADD_DEV_ID_REQ);
    ASSERT_EQ(byId.size(), 190u);
    EXPECT_EQ(byId[189], 9);
    EXPECT_EQ(WaitWm(WM_NCLIB_ADD_DEV_BY_DEVID_RES).result, 0);
}
