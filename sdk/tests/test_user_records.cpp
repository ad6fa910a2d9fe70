// The accessors of the user, privilege, log and network test records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sdk/recsdk.h"

using namespace NORV_RECSDK;

// Exercises the records in memory, with no login or simulator. Setters are followed by getters,
// direct field reads or byte comparisons, so both the accessors and the stored layout are pinned.
// Two kinds of text setter appear: some copy a fixed block of 32 bytes, others stop at the
// terminator and cut long input. Code that changes a setter must keep to its kind, because the
// callers' buffers depend on it.
TEST(UserRecords, FlagSettersTouchOnlyTheirBit) {
    TSDK_NvrUserPri pri;
    std::memset(&pri, 0, sizeof pri);
    pri.SetPriLogMgr(1);
    // The unary plus makes a temporary, so EXPECT_EQ binds no reference to the record's own field.
    EXPECT_EQ(+pri.wPri, 0x40);
    pri.SetPriRecSnap(7);  // any non-zero value sets the bit
    pri.SetPriUserMgr(1);
    pri.SetPriLogMgr(0);
    EXPECT_EQ(+pri.wPri, 0x21);
    EXPECT_EQ(pri.HasPriUserMgr(), 1);
    EXPECT_EQ(pri.HasPriTvWall(), 0);

    // Bits 0 to 2 start clear and the rest set, so 0xFFFA shows that bit 1 was added and the high
    // bits survived.
    TSDK_NvrDevicePri dev{3, 4, 0xFFF8};
    dev.SetPriMonitor(1);
    EXPECT_EQ(+dev.wPri, 0xFFFA);
    EXPECT_EQ(dev.HasPriPtz(), 0);
    EXPECT_EQ(dev.HasPriMonitor(), 1);
    EXPECT_EQ(dev.GetChnId(), 4);

    TSDK_NvrLogQuery q;
    q.SetQueryFlag(0xE0);
    q.SetQuerybyUser(1);
    q.SetQuerybyPlatFormUser(1);
    // 0xE0 gains 0x04 for the user and 0x10 for the platform user; clearing the latter leaves
    // 0xE4.
    EXPECT_EQ(q.GetQueryFlag(), 0xF4);
    EXPECT_EQ(q.IsQueryOrderbyAsc(), 0);
    q.SetQuerybyPlatFormUser(0);
    EXPECT_EQ(q.GetQueryFlag(), 0xE4);
}

TEST(UserRecords, UserNameAndPasswordMoveAsThirtyTwoByteBlocks) {
    TSDK_NvrUserInfo u;
    EXPECT_EQ(u.GetIpRestrict(), 255);
    EXPECT_EQ(u.GetUserType(), 2);

    // The array is longer than the text because the setter and the comparison take 32 bytes
    // whatever the terminator says.
    char name[33] = "admin";
    u.achUserName[32] = 'Z';
    u.SetUserName(name);
    EXPECT_STREQ(u.achUserName, "admin");
    EXPECT_EQ(u.achUserName[32], 'Z');  // the field's last byte stays
    EXPECT_EQ(u.IsUserNameIdentical(name), 1);
    char same[33] = "admin";
    same[10] = 'x';  // equal as a text, not as bytes
    EXPECT_EQ(u.IsUserNameIdentical(same), 0);
    EXPECT_EQ(u.IsUserNameIdentical(nullptr), 0);

    u.SetLoginPwd(nullptr);
    EXPECT_EQ(u.achLoginPwd[0], 0);
    // No terminator: a password may fill the whole block, and the getter returns just those 32
    // bytes.
    char pwd[32];
    std::memset(pwd, 'p', sizeof pwd);
    u.SetLoginPwd(pwd);
    char out[32] = {};
    u.GetLoginPwd(out);
    EXPECT_EQ(std::memcmp(out, pwd, 32), 0);
    EXPECT_EQ(u.IsLoginPwdIdentical(pwd), 1);
    u.GetUserName(nullptr);  // nothing to write into

    u.SetIpRestrict(7);
    EXPECT_EQ(+u.dwIpRestrict, 7u);
    u.SetAllowedIp("0123456789012345678901234567890123456789");
    EXPECT_EQ(std::strlen(u.GetAllowedIp()), 32u);
    EXPECT_EQ(std::memcmp(u.GetAllowedIp(), "01234567890123456789012345678901", 32), 0);
    // Null leaves the earlier address in place.
    u.SetAllowedIp(nullptr);
    EXPECT_EQ(std::strlen(u.GetAllowedIp()), 32u);
}

TEST(UserRecords, PrivilegesAndAssignmentCopyEveryField) {
    TSDK_NvrUserPri pri;
    // Clearing the whole record gives every byte a known value, which the memcmp below relies on.
    std::memset(&pri, 0, sizeof pri);
    pri.SetPriCfgMgr(1);
    pri.atDevPri[127] = TSDK_NvrDevicePri{9, 2, 5};
    TSDK_NvrUserInfo a;
    a.SetUserPri(pri);
    EXPECT_EQ(std::memcmp(a.GetUserPri(), &pri, sizeof pri), 0);

    a.SetUserId(3);
    a.SetUserType(1);
    a.SetUserOnline(1);
    a.SetIsStoped(1);
    a.SetValidTime(0x01020304);
    a.SetIpRestrict(0);
    TSDK_NvrUserInfo b;
    b = a;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    // The copy constructor is checked apart from the assignment above.
    TSDK_NvrUserInfo c(a);
    EXPECT_EQ(c.GetUserType(), 1);
    EXPECT_EQ(c.GetIsStoped(), 1);
    EXPECT_EQ(c.GetValidTime(), 0x01020304u);
    EXPECT_EQ(c.GetIpRestrict(), 0);
    EXPECT_EQ(c.GetUserPri()->atDevPri[127].GetDvsId(), 9);
}

TEST(UserRecords, LogTextsAreBounded) {
    TSDK_NvrLogQuery q;
    // With no zero left in the field, the short name reads back correctly only if the setter
    // writes its own terminator.
    std::memset(q.achUserName, 'q', sizeof q.achUserName);
    q.SetUserName("operator");
    EXPECT_STREQ(q.GetUserName(), "operator");
    q.SetUserName(std::string(40, 'n').c_str());
    EXPECT_EQ(std::strlen(q.GetUserName()), 32u);
    q.SetUserName(nullptr);
    EXPECT_EQ(std::strlen(q.GetUserName()), 32u);

    TSDK_NvrLogDetail d;
    const std::string longText(300, 'c');
    d.SetLogContent(longText.c_str());
    EXPECT_EQ(std::strlen(d.GetLogContent()), 255u);
    EXPECT_EQ(d.achLogContent[255], 0);
    EXPECT_EQ(d.achUserName[0], 0);  // the next field untouched
    // Unlike the query's setter, this one takes a full block of 32 bytes without a terminator.
    char name[32];
    std::memset(name, 'u', sizeof name);
    d.SetUserName(name);
    // The zeroed 33rd byte ends the text, since the name itself fills 32.
    char out[33] = {};
    d.GetUserName(out);
    EXPECT_EQ(std::string(out), std::string(32, 'u'));
    EXPECT_EQ(d.achUserName[32], 0);
}

TEST(UserRecords, PingFieldsAndFrame) {
    TSDK_NvrPing p;
    p.SetPingIp(0x0100007F);
    p.SetOptions(2);
    p.SetTimeOutSec(5);
    p.SetPingTimes(4);
    EXPECT_EQ(p.GetDectimes(), 4);
    // Numbers are little-endian, so 0x0100007F is stored as 7F 00 00 01. The first four bytes stay
    // zero, and the ping count is the single byte at offset 16.
    const uint8_t want[17] = {0, 0, 0, 0, 0x7F, 0, 0, 1, 2, 0, 0, 0, 5, 0, 0, 0, 4};
    EXPECT_EQ(std::memcmp(&p, want, sizeof want), 0);
}
