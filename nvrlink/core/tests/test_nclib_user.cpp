// Users, rights, groups, partitions and alarm blocks of the NVR data cache: bodies are
// written byte by byte at the offsets the NVR uses.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {

// A 74-byte user list entry with its user name scrambled as the NVR sends it.
std::vector<uint8_t> UserBase(uint8_t id, const char* name, uint8_t state = 0) {
    std::vector<uint8_t> b(74, 0);
    b[0] = id;
    b[2] = state;
    uint8_t plain[32] = {};
    memcpy(plain, name, strlen(name));
    uint16_t cap = 32;
    EXPECT_EQ(NcScramblePwd(plain, 32, &b[8], &cap), 1);
    return b;
}

std::vector<uint8_t> UserList(uint32_t count, uint32_t firstId = 1) {
    std::vector<uint8_t> body(4 + 74 * count);
    memcpy(body.data(), &count, 4);
    for (uint32_t i = 0; i < count; i++) {
        auto u = UserBase((uint8_t)(firstId + i), "user");
        memcpy(&body[4 + 74 * i], u.data(), 74);
    }
    return body;
}

std::vector<uint8_t> Change(uint8_t type, const std::vector<uint8_t>& base) {
    std::vector<uint8_t> body(1 + base.size());
    body[0] = type;
    memcpy(&body[1], base.data(), base.size());
    return body;
}

class UserCache : public ::testing::Test {
protected:
    CNCLibData data{nullptr};
    void Load(const std::vector<uint8_t>& body) { data.UpdateUserList(body.data(), (uint32_t)body.size()); }
    void Notice(const std::vector<uint8_t>& body) { data.UpdateUserInfoChanged(body.data(), (uint32_t)body.size()); }
    TNcUserBase Slot(uint32_t i) {
        TNcUserBase b;
        EXPECT_EQ(data.GetUserBaseByIndex(i, &b), 1);
        return b;
    }
};

TEST_F(UserCache, ListIsUnscrambledAndCutTo65) {
    auto body = UserList(2);
    Load(body);
    ASSERT_EQ(data.GetUserCount(), 2u);
    EXPECT_STREQ(Slot(0).szUserName, "user");
    EXPECT_EQ(Slot(1).UserId, 2);
    Load(UserList(70));
    EXPECT_EQ(data.GetUserCount(), 65u);
    // A count the body cannot hold keeps the table.
    auto bad = UserList(3);
    bad[0] = 4;
    Load(bad);
    EXPECT_EQ(data.GetUserCount(), 65u);
}

TEST_F(UserCache, AddWhenFullIsRefused) {
    Load(UserList(65));
    Notice(Change(USER_INFO_CHG_TYPE_ADD, UserBase(200, "late")));
    EXPECT_EQ(data.GetUserCount(), 65u);
    EXPECT_EQ(Slot(64).UserId, 65);
}

TEST_F(UserCache, AddDeleteAndStateNotices) {
    Load(UserList(1, 7));
    Notice(Change(2, UserBase(7, "x")));
    EXPECT_EQ(data.GetUserCount(), 0u);
    EXPECT_EQ(Slot(0).UserId, 0);

    Load(UserList(3));
    Notice(Change(USER_INFO_CHG_TYPE_ADD, UserBase(2, "twin")));  // a second slot with number 2
    Notice(Change(5, UserBase(2, "", 9)));
    EXPECT_EQ(Slot(1).byUserState, 9);
    EXPECT_EQ(Slot(3).byUserState, 9);
    EXPECT_STREQ(Slot(3).szUserName, "twin");
    Notice(Change(2, UserBase(1, "")));
    EXPECT_EQ(data.GetUserCount(), 3u);
    EXPECT_EQ(Slot(0).UserId, 2);
    EXPECT_EQ(Slot(3).UserId, 0);
    // A notice too short for its record changes nothing.
    auto shortBody = Change(2, UserBase(2, ""));
    shortBody.pop_back();
    Notice(shortBody);
    EXPECT_EQ(data.GetUserCount(), 3u);
}

TEST_F(UserCache, IndexLookupAndUserPri) {
    Load(UserList(3));
    TNcUserBase b;
    EXPECT_EQ(data.GetUserBaseByIndex(64, &b), 1);
    EXPECT_EQ(data.GetUserBaseByIndex(65, &b), 0);

    std::vector<uint8_t> rec(675, 0);
    auto base = UserBase(2, "admin");
    memcpy(rec.data(), base.data(), 74);
    rec[418] = 0x5A;
    EXPECT_EQ(data.UpdateUserPri(rec.data(), 675), 1);
    EXPECT_STREQ(reinterpret_cast<char*>(&rec[8]), "admin");  // handed on unscrambled
    TNcUserRec q{};
    q.tBase.UserId = 2;
    ASSERT_EQ(data.GetUserById(&q), 1);
    EXPECT_EQ(q.byPart4, 0x5A);
    EXPECT_STREQ(q.tBase.szUserName, "admin");
    rec[0] = 40;
    EXPECT_EQ(data.UpdateUserPri(rec.data(), 675), 0);
    EXPECT_EQ(data.UpdateUserPri(rec.data(), 674), 0);
}

TEST_F(UserCache, DeviceVisibility) {
    // Encoder 5 with eight channels, in the binary device list form.
    TNvrUserInfo user;
    user.aChnPri[10] = {5, 20, 0, 0};
    data.SetLoginUserInfo(user);
    EXPECT_EQ(data.IsDvsVisible(5), 1);  // channel 20 is past the device's channels
    EXPECT_EQ(data.IsDvsVisible(6), 0);  // no right entry
    user.aChnPri[11] = {5, 2, 0, 0};
    data.SetLoginUserInfo(user);
    EXPECT_EQ(data.IsDvsVisible(5), 1);  // device not cached: no channels to compare with
    EXPECT_EQ(data.GetLoginUserInfo().aChnPri[11].ChnIdx, 2);
}

TEST_F(UserCache, GroupTableMustBeExact) {
    std::vector<uint8_t> g(545, 4);
    EXPECT_EQ(data.UpdateGroupTable(g.data(), 545), 1);
    std::vector<uint8_t> shorter(544, 9);
    EXPECT_EQ(data.UpdateGroupTable(shorter.data(), 544), 0);
    uint8_t out[545];
    ASSERT_EQ(data.GetGroupTable(out), 1);
    EXPECT_EQ(out[544], 4);
}

TEST_F(UserCache, PartitionsAndDisks) {
    std::vector<uint8_t> t(9730, 0);
    t[0] = 2;            // count
    t[2] = 3;            // entry 0: partition 3
    t[2 + 151] = 8;      // entry 1: partition 8
    t[2 + 2 * 151] = 9;  // entry 2 is past the count
    ASSERT_EQ(data.SetPartitionTable(t.data(), (uint32_t)t.size()), 1);
    const uint8_t cap[9] = {8, 0x10, 0, 0, 0, 0x20, 0, 0, 0};
    EXPECT_EQ(data.UpdatePartitionCapacity(cap, 9), 1);
    uint8_t e[151];
    ASSERT_EQ(data.GetPartitionInfo(8, e), 1);
    EXPECT_EQ(e[133], 0x10);
    EXPECT_EQ(e[137], 0x20);
    EXPECT_EQ(data.GetPartitionInfo(9, e), 0);
    e[145] = 1;
    EXPECT_EQ(data.UpdatePartitionInfo(e), 1u);
    e[0] = 77;
    EXPECT_EQ(data.UpdatePartitionInfo(e), 2u);  // none: the count

    std::vector<uint8_t> disks(3457, 0);
    disks[0] = 1;
    disks[1] = 4;  // disk 4
    ASSERT_EQ(data.SetDiskTable(disks.data(), (uint32_t)disks.size()), 1);
    uint8_t d[108] = {4, 2, 1};
    EXPECT_EQ(data.UpdateDiskInfo(d), 1);
    EXPECT_EQ(data.GetDiskTable()[1 + 1], 2);
    d[0] = 5;
    EXPECT_EQ(data.UpdateDiskInfo(d), 0);
}

TEST_F(UserCache, AllAlarmAreaByVersion) {
    struct Case {
        uint16_t version;
        uint32_t offset, len;
    } cases[] = {{5000, 0, 121}, {6000, 121, 413}, {12820, 534, 797}};
    for (const auto& c : cases) {
        CNCLibData d(nullptr);
        d.SetVersion(c.version);
        std::vector<uint8_t> body(c.len, 0xA5);
        d.UpdateAllAlarm(body.data(), c.len - 1);  // short: ignored
        uint8_t out[1331];
        d.GetAllAlarmStatus(out);
        EXPECT_EQ(out[c.offset], 0);
        d.UpdateAllAlarm(body.data(), c.len);
        d.GetAllAlarmStatus(out);
        EXPECT_EQ(out[c.offset], 0xA5) << c.version;
        EXPECT_EQ(out[c.offset + c.len - 1], 0xA5);
        if (c.offset + c.len < 1331) {
            EXPECT_EQ(out[c.offset + c.len], 0);
        }
    }
}

TEST_F(UserCache, OldLinkageStoresSixtyFourPairs) {
    data.SetVersion(6000);
    std::vector<uint8_t> body(413, 0);
    body[0] = 0x11;      // head
    body[21] = 0x22;     // first linked item
    body[405] = 0x33;    // first tail word
    body.push_back(70);  // pair count
    for (int i = 0; i < 70; i++) {
        body.push_back((uint8_t)(i + 1));
        body.push_back((uint8_t)(100 + i));
    }
    data.UpdateAlarmLinkInfo(body.data(), (uint32_t)body.size());
    TNvrAlarmInfo a = data.GetAlarmLinkInfo();
    const auto* r = reinterpret_cast<const uint8_t*>(&a);
    EXPECT_EQ(r[0], 0x11);
    EXPECT_EQ(r[21], 0x22);
    EXPECT_EQ(r[789], 0x33);
    EXPECT_EQ(a.byPairNum, 70);
    EXPECT_EQ(a.abyPairFirst[63], 64);
    EXPECT_EQ(a.abyPairSecond[63], 163);
    EXPECT_EQ(a.abyPairFirst[64], 0);
    // A body cut inside the stored pairs keeps the record.
    data.UpdateAlarmLinkInfo(body.data(), 413 + 1 + 10);
    EXPECT_EQ(data.GetAlarmLinkInfo().abyPairFirst[63], 64);
}

TEST(UserScramble, FieldsAndListBounds) {
    uint8_t entry[34] = {1, 'a', 'b'};
    entry[33] = 0x7E;
    ScramblePwdAt1(entry);
    EXPECT_NE(entry[1], 'a');
    EXPECT_EQ(entry[33], 0x7E);  // the 33rd byte is kept
    ScramblePwdAt1(entry);
    EXPECT_EQ(entry[1], 'a');

    std::vector<uint8_t> list(8 + 2 * 300, 0);
    list[4] = 3;  // three items do not fit
    EXPECT_EQ(ScramblePwdList(list.data(), (uint32_t)list.size()), 0);
    EXPECT_EQ(list[8 + 267], 0);
    list[4] = 2;
    EXPECT_EQ(ScramblePwdList(list.data(), (uint32_t)list.size()), 1);
    EXPECT_EQ(list[8 + 300 + 267], 0xFF);  // zero bytes scramble to ones
}

}  // namespace
