// The user dispatcher: its table rows, scrambled request bodies at both record sizes,
// user lists, results that follow the NVR's reply, and notifications.
#include <cstring>
#include <set>
#include <string>

#include "nvrlink/core/dispatch/disp_ops.h"
#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/dispatch/tests/disp_sim_fixture.h"
#include "nvrlink/dispatch/tests/disp_unit_fixture.h"
#include "nvrlink/dispatch/user_disp.h"
#include "testing/nvrsim/replies_user.h"

using namespace disptest;
using Bytes = std::vector<uint8_t>;

namespace {

// The expected 32-byte field for a name or password, made with the library's own routine. The
// tests therefore prove where the scrambled text sits in a body, not the scrambling itself.
Bytes Scrambled(const char* text) {
    uint8_t out[32];
    uint16_t cap = 32;
    NcScramblePwd(text, (uint16_t)std::strlen(text), out, &cap);
    return Bytes(out, out + 32);
}

// Fills a record so that misplaced fields show: each channel right carries its own index, and the
// last field has four different bytes. The texts are copied without a length check, so they must
// fit their fields.
TNvrUserInfo User(uint8_t id, const char* name, const char* pwd) {
    TNvrUserInfo u;
    u.UserId = id;
    std::strcpy(u.szUserName, name);
    std::strcpy(u.szPwd, pwd);
    u.wNvrPri = 0x1234;
    for (int i = 0; i < 128; i++) u.aChnPri[i] = {1, (uint8_t)i, 2, 0};
    u.dwReserved4 = 0xCAFEF00D;
    return u;
}

// Copies the object's memory as it lies, so that records can be compared byte by byte with request
// bodies. It suits only plain structures without pointers or owned memory.
template <class T>
Bytes Raw(const T& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    return Bytes(p, p + sizeof(T));
}

}  // namespace

// Compares the user rows of the shared table with the built operations, in both directions. The
// one row without a built operation is skipped before it is counted, otherwise the final total
// would be off by one.
TEST(UserDispTables, OperationsMatchTheirRows) {
    std::set<uint16_t> registered;
    for (const auto& r : CUserDisp::Events()) registered.insert(r.wEvent);
    unsigned found = 0;
    for (unsigned i = 0; i < g_atDispOpsCount; i++) {
        const TDispOpRow& row = g_atDispOps[i];
        if (std::strcmp(row.pszIface, "IUserDisp") != 0) continue;
        SCOPED_TRACE(row.pszOp);
        const TDispOpDef& op = CUserDisp::Op(row.eId);
        // The table's slot 10 is the operation that sends nothing (GetBlockUserState).
        if (std::string(row.pszOp) == "ScrambleUserPwd") {
            EXPECT_EQ(op.eOp, kOpNone);
            continue;
        }
        ASSERT_NE(op.eOp, kOpNone) << "operation missing";
        found++;
        EXPECT_EQ(op.eMode, row.eMode);
        EXPECT_EQ(op.wReq, row.byEventNum ? row.awEvent[0] : 0);
        // Operations in this mode wait for nothing, so they have no events that could be looked
        // up. All the others need both of theirs registered.
        if (op.eMode == DISP_OP_NONE) continue;
        EXPECT_TRUE(registered.count(op.awWait[0]) && registered.count(op.awWait[1]));
    }
    EXPECT_EQ(found, CUserDisp::Ops().size());
}

TEST(UserRecords, CompactFormNarrowsAndWidens) {
    const TNvrUserInfo u = User(3, "op", "pw");
    uint8_t compact[kUserCompactLen];
    NarrowUserInfo(u, compact);
    const Bytes full = Raw(u);
    // Both forms share the first 326 bytes. The compact one then has rights for 64 channels
    // instead of 128, which moves everything behind them forward by 64 * 4 = 256 bytes, from 841
    // to 585.
    EXPECT_EQ(Bytes(compact, compact + 326), Bytes(full.begin(), full.begin() + 326));
    EXPECT_EQ(compact[326 + 63 * 4 + 1], 63);  // the 64th channel right
    EXPECT_EQ(compact[585], 0x0D);             // the u32 of 841 at 585
    TNvrUserInfo back;
    back.aChnPri[100] = {9, 9, 9, 9};
    WidenUserInfo(compact, back);
    // The cast makes a copy: the field sits at an odd offset in the record, and EXPECT_EQ takes
    // its arguments by reference.
    EXPECT_EQ(uint32_t(back.dwReserved4), 0xCAFEF00Du);
    EXPECT_EQ(back.aChnPri[63].ChnIdx, 63);
    EXPECT_EQ(back.aChnPri[100].DevId, 9);  // rights beyond 64 kept as they were
}

using UserUnit = DispUnit<CUserDisp>;

TEST_F(UserUnit, ChangeNotificationsFollowTheSyncSwitches) {
    // With both switches at their initial setting the two change events produce no message. The
    // same bodies are fed again after switching on, so the switches are the only difference.
    Feed(NVR_NC_USER_INFO_CHG_NTF, {4, 7});
    Feed(NVR_NC_USERPRI_CHANGED_NTF, {4});
    EXPECT_TRUE(Got().empty());
    disp.SetUserInfoSync(1);
    disp.SetUserPriSync(1);
    Feed(NVR_NC_USER_INFO_CHG_NTF, {4, 7});
    Feed(NVR_NC_USERPRI_CHANGED_NTF, {4});
    Feed(NVR_NC_LOGOUT_NTF, {1, 2});
    ASSERT_EQ(Got().size(), 3u);
    // A changed user is reported with the first byte as the result and the second as lParam, while
    // changed rights put their single byte into lParam.
    EXPECT_EQ(Got()[0].result, 4);
    EXPECT_EQ(Got()[0].lParam, 7u);
    EXPECT_EQ(Got()[1].lParam, 4u);
    EXPECT_EQ(Got()[2].msg, WM_NCLIB_NVR_LOGOUT_NTY);
    EXPECT_EQ(Got()[2].rec, (Bytes{1, 2}));
}

TEST_F(UserUnit, ChangedUserOfAnOlderNvrReachesTheWindowsWidened) {
    data->SetVersion(12819);
    TNvrUserInfo u = User(2, "guest", "x");
    // The record is scrambled before it is narrowed, as it would arrive from the NVR. The clear
    // name found in the window's record below shows that the dispatcher undoes this.
    ScrambleUserPwdRec2(&u);
    Bytes body(1 + kUserCompactLen);
    body[0] = 1;
    NarrowUserInfo(u, &body[1]);
    Feed(NVR20_NC_USERINFO_CHG_NTF, body);
    ASSERT_EQ(Got().size(), 1u);
    // The window gets a leading byte and the full 845-byte record, even though the older NVR sent
    // only 589 bytes for the user.
    ASSERT_EQ(Got()[0].rec.size(), 846u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&Got()[0].rec[2]), "guest");
    EXPECT_EQ(Got()[0].rec[1 + 841], 0x0D);
    // A newer NVR's record of the wrong size is refused.
    data->SetVersion(12820);
    // From version 12820 on, the full record is expected, so the same 590-byte body no longer fits
    // and no second message appears.
    Feed(NVR20_NC_USERINFO_CHG_NTF, body);
    EXPECT_EQ(Got().size(), 1u);
}

TEST_F(UserUnit, AllUsersOfAnOlderNvrGoOutInFullSlots) {
    data->SetVersion(12819);
    // The body has a count, then all compact records in a row, then a 9-byte entry for each user.
    // Two users need 1 + 2 * (589 + 9) = 1,197 bytes.
    Bytes body(1 + 2 * (kUserCompactLen + 9));
    body[0] = 2;
    for (int i = 0; i < 2; i++) {
        TNvrUserInfo u = User((uint8_t)i, i ? "two" : "one", "p");
        ScrambleUserPwdRec2(&u);
        NarrowUserInfo(u, &body[1 + i * kUserCompactLen]);
        body[1 + 2 * kUserCompactLen + i * 9] = (uint8_t)(0x40 + i);
    }
    Feed(NVR20_NC_GET_ALL_USERBASEINFO_NTY, body);
    ASSERT_EQ(Got().size(), 1u);
    const Bytes& rec = Got()[0].rec;
    // The outgoing record has a fixed size with 16 slots whatever the count: 1 + 16 * 845 + 16 * 9
    // = 13,665. The 9-byte entries therefore start at 13,521, and the second user's at 13,530.
    ASSERT_EQ(rec.size(), 13665u);
    EXPECT_EQ(rec[0], 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(&rec[1 + 845 + 1]), "two");
    EXPECT_EQ(rec[1 + 16 * 845 + 9], 0x41);
    // A count the body cannot hold is refused.
    body[0] = 3;
    Feed(NVR20_NC_GET_ALL_USERBASEINFO_NTY, body);
    EXPECT_EQ(Got().size(), 1u);
}

TEST_F(UserUnit, BadBodiesOnEveryEventNeverCrash) {
    // Both switches are turned on so that the change events are handled too, instead of being
    // dropped before their bodies are read.
    disp.SetUserInfoSync(1);
    disp.SetUserPriSync(1);
    // The first bytes work as counts that the bodies cannot back up, such as 200 users in a single
    // byte. Running them for both versions covers the compact and the full record lengths.
    const Bytes bodies[] = {{}, {200}, {66, 1, 2}, Bytes(30, 0xFF), Bytes(900, 16)};
    for (int version : {12819, 12820}) {
        data->SetVersion((uint16_t)version);
        for (const auto& row : CUserDisp::Events()) {
            for (const Bytes& b : bodies) Feed(row.wEvent, b);
            Timeout(row.wEvent);
        }
    }
}

class UserSim : public DispSimTest {
protected:
    void SetUp() override {
        // Users added by one test would otherwise still be known to the simulator in the next, so
        // the list is emptied before the connection starts.
        nvrsim::ClearSimUsers();
        DispSimTest::SetUp();
        user = Cfg()->m_pcManager->GetUserDisp();
        ASSERT_NE(user, nullptr);
        user->SetWnd(0x77);
    }
    void TearDown() override {
        if (user) user->UnSetWnd(0x77);
        // The reset value is set through a free function and does not belong to the fixture, so it
        // is put back here rather than left for later tests.
        NcDispSetUserResetValue("");
        DispSimTest::TearDown();
    }
    IUserDisp* user = nullptr;
};

class UserSimOld : public UserSim {
protected:
    void SetUp() override {
        m_tConfig.wVersion = 12819;
        UserSim::SetUp();
    }
};

TEST_F(UserSim, FullRecordsRoundTripScrambledInACopy) {
    const TNvrUserInfo u = User(5, "alice", "secret");
    const Bytes given = Raw(u);
    ASSERT_EQ(user->AddUserInfo20(u), 0);
    const Bytes sent = LastBody(NC_NVR20_ADD_USERINFO_REQ);
    ASSERT_EQ(sent.size(), 845u);
    // The name field starts at byte 1, behind the id, and the password field at 34. Each holds 32
    // scrambled bytes.
    EXPECT_EQ(Bytes(sent.begin() + 1, sent.begin() + 33), Scrambled("alice"));
    EXPECT_EQ(Bytes(sent.begin() + 34, sent.begin() + 66), Scrambled("secret"));
    EXPECT_EQ(Raw(u), given);  // the caller's record stays clear
    // A retry sends the same bytes, never the clear text.
    ASSERT_EQ(user->AddUserInfo20(u), 0);
    EXPECT_EQ(LastBody(NC_NVR20_ADD_USERINFO_REQ), sent);

    TNvrUserInfo got;
    // Only the id is filled in, as it selects the user; the other fields come from the NVR's
    // reply.
    got.UserId = 5;
    ASSERT_EQ(user->GetUserInf(got), 0);
    EXPECT_STREQ(got.szUserName, "alice");
    EXPECT_EQ(uint32_t(got.dwReserved4), 0xCAFEF00Du);
    EXPECT_EQ(got.aChnPri[127].ChnIdx, 127);
    // An unknown user: the NVR's code, the record untouched.
    TNvrUserInfo none = User(9, "nobody", "");
    const Bytes before = Raw(none);
    EXPECT_EQ(user->GetUserInf(none), 6);
    EXPECT_EQ(Raw(none), before);
    EXPECT_EQ(user->DelUserInfo20(none), 6);
}

TEST_F(UserSimOld, CompactRecordsRoundTrip) {
    const TNvrUserInfo u = User(6, "bob", "pw");
    ASSERT_EQ(user->AddUserInfo20(u), 0);
    EXPECT_EQ(LastBody(NC_NVR20_ADD_USERINFO_REQ).size(), 589u);
    TNvrUserInfo got;
    got.UserId = 6;
    // An older NVR sends rights for 64 channels only. This entry beyond them is preset to show
    // that the call leaves it alone.
    got.aChnPri[90] = {7, 7, 7, 7};
    ASSERT_EQ(user->GetUserInf(got), 0);
    EXPECT_EQ(LastBody(NC_NVR20_GET_USERBASEINFO_REQ).size(), 589u);
    EXPECT_STREQ(got.szUserName, "bob");
    EXPECT_EQ(uint32_t(got.dwReserved4), 0xCAFEF00Du);
    EXPECT_EQ(got.aChnPri[63].ChnIdx, 63);
    EXPECT_EQ(got.aChnPri[90].DevId, 7);
    // The password change: the compact record and the 33-byte new password.
    ASSERT_EQ(user->ModUserPwd20(u, "newpw"), 0);
    const Bytes body = LastBody(NC_NVR20_MOD_USERPWD_REQ);
    ASSERT_EQ(body.size(), 622u);
    EXPECT_EQ(Bytes(body.begin() + 589, body.begin() + 621), Scrambled("newpw"));
}

TEST_F(UserSim, UserListsAndTheirChecks) {
    ASSERT_EQ(user->AddUserInfo20(User(1, "admin", "a")), 0);
    ASSERT_EQ(user->AddUserInfo20(User(2, "guest", "g")), 0);
    Bytes list(CUserDisp::kListLen, 0xEE);
    // The caller's list has no count: entries of 34 bytes, an id and a name, start at byte 0. Two
    // users fill 68 bytes, and the rest of the buffer is not touched.
    ASSERT_EQ(user->GetUserList(list.data()), 0);
    EXPECT_EQ(list[0], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(&list[1]), "admin");
    EXPECT_STREQ(reinterpret_cast<const char*>(&list[34 + 1]), "guest");
    EXPECT_EQ(list[68], 0xEE);
    // A count above 65 and a body of the wrong length are refused, the list untouched.
    auto& sim = nvrsim::CNvrSim::Instance();
    // The length matches the count of 66 exactly, so only the limit of 65 can be the reason for
    // the refusal. The 50-byte body below is the opposite case: its count of 1 is allowed, but
    // needs 35 bytes.
    Bytes bad(1 + 66 * 34, 0);
    bad[0] = 66;
    sim.SetHandler(NC_NVR20_GET_USERLIST_REQ, nvrsim::ReplyWith(NVR20_NC_GET_USERLIST_ACK, bad));
    Bytes untouched(CUserDisp::kListLen, 0xEE);
    EXPECT_EQ(user->GetUserList(untouched.data()), 10);
    sim.SetHandler(NC_NVR20_GET_USERLIST_REQ, nvrsim::ReplyWith(NVR20_NC_GET_USERLIST_ACK, Bytes(50, 1)));
    EXPECT_EQ(user->GetUserList(untouched.data()), 10);
    EXPECT_EQ(untouched, Bytes(CUserDisp::kListLen, 0xEE));
}

TEST_F(UserSim, OlderRequestsAndTheirResults) {
    TNcUserRec rec{};
    rec.tBase.UserId = 4;
    rec.tBase.byReserved = 1;  // user type 1
    std::strcpy(rec.tBase.szUserName, "carol");
    std::strcpy(rec.tBase.szUserPwd, "pw");
    ASSERT_EQ(user->AddUser(rec), 0);
    const Bytes add = LastBody(NC_NVR_ADD_USER_REQ);
    ASSERT_EQ(add.size(), 779u);
    EXPECT_EQ(Bytes(add.begin() + 8, add.begin() + 40), Scrambled("carol"));
    // The last 104 bytes of the 779 are the rights block: the user's id, the type taken from
    // byReserved, then 102 zeros.
    Bytes rights(add.begin() + 675, add.end());
    EXPECT_EQ(rights[0], 4);
    EXPECT_EQ(rights[1], 1);
    EXPECT_EQ(Bytes(rights.begin() + 2, rights.end()), Bytes(102, 0));
    EXPECT_EQ(WaitWm(WM_NCLIB_ADD_USER_RES).result, 0);

    TNcUserBase shortRec = rec.tBase;
    ASSERT_EQ(user->DelUser(shortRec), 0);
    EXPECT_EQ(LastBody(NC_NVR_DEL_USER_REQ).size(), 74u);
    // The caller's record still holds the clear name after the call, so the same record can be
    // used for the next request.
    EXPECT_STREQ(shortRec.szUserName, "carol");
    ASSERT_EQ(user->StopUser(shortRec, 0x01020304), 0);
    const Bytes stop = LastBody(NC_NVR_STOP_USER_REQ);
    ASSERT_EQ(stop.size(), 78u);
    // The second argument is appended to the 74-byte user record as four little-endian bytes.
    EXPECT_EQ(Bytes(stop.end() - 4, stop.end()), (Bytes{4, 3, 2, 1}));

    // Modify follows the NVR's answer, not 0 whatever it says.
    nvrsim::CNvrSim::Instance().SetFault(NC_NVR_MODIFY_USER_REQ, {nvrsim::EFault::Nack, 14, 0, 1});
    EXPECT_EQ(user->ModifyUserInf(rec), 14);

    // A password reset goes as the NVR expects it; the reset value is a setting.
    NcDispSetUserResetValue("12345");
    ASSERT_EQ(user->ReSetPwd(shortRec), 0);
    const Bytes reset = LastBody(NC_NVR_REPLACE_PWD_REQ);
    EXPECT_STREQ(reinterpret_cast<const char*>(&reset[8]), "carol");
    // The reset also writes the new password into the caller's record, where "pw" stood before.
    EXPECT_STREQ(shortRec.szUserPwd, "12345");
    EXPECT_EQ(user->GetBlockUserState(shortRec), 0);
    uint8_t shortPwd[80] = {};
    // A password body of 80 bytes is refused with 10.
    EXPECT_EQ(user->ModifyUserPassword(80, shortPwd), 10);
}
