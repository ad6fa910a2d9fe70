// The NVR's user accounts through the SDK against the NVR simulator in this process: the
// record an add sends, delete, and the list gathered from its notifications.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/nvr_events.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/task_info.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/support/test_support.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;
using sdktest::Sent;

namespace {

class Users : public sdktest::SdkSim {
protected:
    void SetUp() override {
        SdkSim::SetUp();
        nvrsim::TSimConfig cfg;
        cfg.wVersion = 12822;  // full 845-byte user records
        CNvrSim::Instance().Configure(cfg);
        id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
        ASSERT_GE(id, 1);
    }
    int id = 0;
};

TSDK_NvrUserInfo User(uint8_t number) {
    TSDK_NvrUserInfo u;
    u.byUserId = number;
    snprintf(u.achUserName, sizeof(u.achUserName), "guard%u", number);
    snprintf(u.achLoginPwd, sizeof(u.achLoginPwd), "pw%u", number);
    u.dwIpRestrict = 1;
    snprintf(u.achAllowedIp, sizeof(u.achAllowedIp), "192.0.2.1/24");  // 12 characters
    u.tUserPri.wPri = 0xFFFF;
    u.tUserPri.atDevPri[3] = {5, 1, 0xFF};
    u.byUserType = 1;
    return u;
}

// Answers the list request with the announced count, then the entries in records of
// `first` and the rest.
void ListingNvr(uint8_t announced, uint8_t first) {
    CNvrSim::Instance().SetHandler(
        NC_NVR20_GET_ALL_USERBASEINFO_REQ,
        [announced, first](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
            sim.Reply(s, NVR20_NC_GET_ALL_USERBASEINFO_ACK, &announced, 1, r.wValue);
            uint8_t sent = 0;
            for (uint8_t part : {first, (uint8_t)(announced - first)}) {
                std::vector<uint8_t> b(1 + part * (845 + 9), 0);
                b[0] = part;
                for (uint8_t i = 0; i < part; i++) {
                    uint8_t* e = &b[1 + i * 845];
                    e[0] = (uint8_t)(++sent);
                    char name[32] = {};
                    snprintf(name, sizeof(name), "user%u", sent);
                    uint16_t cap = 32;
                    NcScramblePwd(name, 32, e + 1, &cap);
                    memcpy(e + 34, "secret", 6);
                    e[839] = 1;
                }
                sim.Reply(s, NVR20_NC_GET_ALL_USERBASEINFO_NTY, b.data(), (uint32_t)b.size(), r.wValue);
            }
        });
}

}  // namespace

TEST_F(Users, AddSendsTheNvrRecordAndDeleteRemovesIt) {
    const TSDK_NvrUserInfo u = User(9);
    ASSERT_EQ(NET_NVR_AddUser(id, u.SerializeParam()), 0);
    auto sent = Sent(NC_NVR20_ADD_USERINFO_REQ);
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t>& r = sent[0];
    ASSERT_EQ(r.size(), 845u);
    EXPECT_EQ(r[0], 0);  // an added user gets its number from the NVR
    EXPECT_EQ(r[67], 1);
    EXPECT_EQ(std::string((const char*)&r[68]), "192.0.2.1/24");
    EXPECT_EQ(r[80], 0);
    EXPECT_EQ(r[324] | r[325] << 8, 0x7F);  // rights bits 0 to 6
    EXPECT_EQ(r[326 + 12], 5);
    EXPECT_EQ(r[326 + 12 + 1], 1);
    EXPECT_EQ(r[326 + 12 + 2], 0x07);
    EXPECT_EQ(r[838], 1);
    for (int i = 839; i < 845; i++) EXPECT_EQ(r[i], 0) << i;

    ASSERT_EQ(NET_NVR_ModifyUser(id, u.SerializeParam()), 0);
    ASSERT_EQ(Sent(NC_NVR20_MOD_USERINFO_REQ).size(), 1u);
    EXPECT_EQ(Sent(NC_NVR20_MOD_USERINFO_REQ)[0][0], 9);  // a modified user keeps its number

    EXPECT_EQ(NET_NVR_DeleteUser(id, 0), 0);  // the simulator stored the added user as number 0
    ASSERT_EQ(Sent(NC_NVR20_DEL_USERINFO_REQ).size(), 1u);
    EXPECT_EQ(Sent(NC_NVR20_DEL_USERINFO_REQ)[0][0], 0);
}

// A user modified without a password (as a listed user comes) keeps the one the NVR holds;
// one given a password gets it.
TEST_F(Users, ModifyWithoutAPasswordKeepsTheNvrsPassword) {
    TSDK_NvrUserInfo u = User(9);
    ASSERT_EQ(NET_NVR_AddUser(id, u.SerializeParam()), 0);
    ASSERT_EQ(Sent(NC_NVR20_ADD_USERINFO_REQ).size(), 1u);
    const std::vector<uint8_t> added = Sent(NC_NVR20_ADD_USERINFO_REQ)[0];
    u.byUserId = 0;  // the number the simulator stored it under
    memset(u.achLoginPwd, 0, sizeof(u.achLoginPwd));
    ASSERT_EQ(NET_NVR_ModifyUser(id, u.SerializeParam()), 0);
    snprintf(u.achLoginPwd, sizeof(u.achLoginPwd), "new-pw");
    ASSERT_EQ(NET_NVR_ModifyUser(id, u.SerializeParam()), 0);
    const auto modified = Sent(NC_NVR20_MOD_USERINFO_REQ);
    ASSERT_EQ(modified.size(), 2u);
    const auto pwd = [](const std::vector<uint8_t>& r) { return std::vector<uint8_t>(&r[34], &r[67]); };
    EXPECT_EQ(pwd(modified[0]), pwd(added));
    EXPECT_NE(pwd(modified[1]), pwd(added));
    char clear[33] = {};
    uint16_t cap = 32;
    ASSERT_EQ(NcScramblePwd(&modified[1][34], 32, clear, &cap), 1);
    EXPECT_STREQ(clear, "new-pw");
    // A user the NVR does not have is not modified at all.
    u.byUserId = 77;
    memset(u.achLoginPwd, 0, sizeof(u.achLoginPwd));
    EXPECT_NE(NET_NVR_ModifyUser(id, u.SerializeParam()), 0);
    EXPECT_EQ(Sent(NC_NVR20_MOD_USERINFO_REQ).size(), 2u);
}

// Only an account with the user-management right deletes users: without it nothing is sent
// and the request ends with the time-out's error.
TEST_F(Users, DeleteNeedsTheUserManagementRight) {
    ASSERT_EQ(NET_NVR_Logout(id), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([] { return CNvrSim::Instance().SessionsLoggedIn() == 0; }));
    OspTaskDelay(500);
    nvrsim::TSimConfig cfg = CNvrSim::Instance().Config();
    cfg.users.push_back({"viewer", "view123", 2, 0x1F});  // every right but user management
    CNvrSim::Instance().Configure(cfg);
    id = NET_NVR_LoginSync(sdktest::LoginFrame(port, "viewer", "view123"));
    ASSERT_GE(id, 1) << NET_NVR_SDKGetLastError();
    recsdk::SetTaskTimeoutMs(1500);
    EXPECT_EQ(NET_NVR_DeleteUser(id, 1), SDK_ERR_TIMEOUT);
    recsdk::SetTaskTimeoutMs(0);
    EXPECT_TRUE(Sent(NC_NVR20_DEL_USERINFO_REQ).empty());
    // A refused deletion (a user the NVR does not have) is a failure.
    ASSERT_EQ(NET_NVR_Logout(id), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([] { return CNvrSim::Instance().SessionsLoggedIn() == 0; }));
    OspTaskDelay(500);
    id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
    ASSERT_GE(id, 1);
    EXPECT_NE(NET_NVR_DeleteUser(id, 99), 0);
    EXPECT_EQ(Sent(NC_NVR20_DEL_USERINFO_REQ).size(), 1u);
}

TEST_F(Users, ListGatheredFromItsRecordsWithoutPasswords) {
    ListingNvr(3, 2);
    TSDK_NvrUserInfo list[65];
    int32_t count = 0;
    ASSERT_EQ(NET_NVR_GetAllUserSync(id, list, &count), 0);
    ASSERT_EQ(count, 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(list[i].byUserId, i + 1);
        EXPECT_EQ(std::string(list[i].achUserName), "user" + std::to_string(i + 1));
        EXPECT_EQ(list[i].achLoginPwd[0], 0);
        EXPECT_EQ(list[i].byUserOnline, 1);
    }
    // Asynchronously: message 1010, the list and the number.
    ASSERT_EQ(NET_NVR_GetAllUserASync(id, &sdktest::OnCall, 55), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([] {
        for (const sdktest::TCall& c : sdktest::Calls())
            if (c.ctx == 55) return true;
        return false;
    }));
    for (const sdktest::TCall& c : sdktest::Calls())
        if (c.ctx == 55) {
            EXPECT_EQ(c.info.nMsgCode, 1010);
            EXPECT_EQ(c.w2, 3);
        }
}

TEST_F(Users, ArgumentChecks) {
    const TSDK_NvrUserInfo u = User(1);
    TSDK_NvrUserInfo list[65];
    int32_t count = 0;
    for (int bad : {0, 129}) {
        EXPECT_EQ(NET_NVR_AddUser(bad, u.SerializeParam()), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_ModifyUser(bad, u.SerializeParam()), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_DeleteUser(bad, 1), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_GetAllUserSync(bad, list, &count), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_GetAllUserASync(bad, &sdktest::OnCall, 0), SDK_ERR_BAD_ARG);
    }
    EXPECT_EQ(NET_NVR_AddUser(id + 1, u.SerializeParam()), SDK_ERR_NOT_LOGIN);
    EXPECT_EQ(NET_NVR_AddUser(id, nullptr), SDK_ERR_BAD_ARG);
    TSDK_NVRTime t;
    EXPECT_EQ(NET_NVR_AddUser(id, t.SerializeParam()), SDK_ERR_SERIAL_FRAME);
    EXPECT_EQ(NET_NVR_GetAllUserSync(id, nullptr, &count), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetAllUserSync(id, list, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetAllUserASync(id, nullptr, 0), SDK_ERR_BAD_ARG);
    EXPECT_TRUE(Sent(NC_NVR20_ADD_USERINFO_REQ).empty());
}
