// The user manager's copy of the NVR's users: chunks within the 65-user bound, change
// notices by kind, and what the rules offer for each kind of selected user.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "client/nvrmgmt/admin/users/nvr_user_ip.h"
#include "client/nvrmgmt/admin/users/nvr_user_pwd_rules.h"
#include "client/nvrmgmt/admin/users/nvr_user_table.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a user record with just the fields the tests look at. The type is written by its byte
// offset; the tests below set the number of logins (839) and the stopped flag (840) the same way,
// so these offsets must move with the record's layout.
TNvrUserInfo User(uint8_t id, uint8_t type, uint16_t pri = 0) {
    TNvrUserInfo u;
    u.UserId = id;
    std::snprintf(u.szUserName, sizeof u.szUserName, "u%u", id);
    u.wNvrPri = pri;
    reinterpret_cast<uint8_t*>(&u)[838] = type;
    return u;
}

// A list chunk as the table reads it: a count byte, then n whole records with ids counting up from
// `first`. With 845-byte records a chunk of 16 is 1 + 16 x 845 = 13,521 bytes.
Bytes Chunk(uint8_t first, uint8_t n) {
    Bytes b(1 + n * kNvrUserRecLen, 0);
    b[0] = n;
    for (uint8_t i = 0; i < n; i++) {
        const TNvrUserInfo u = User(uint8_t(first + i), 2);
        std::memcpy(&b[1 + i * kNvrUserRecLen], &u, kNvrUserRecLen);
    }
    return b;
}

// A change notice: one byte for the kind of change, then one whole record, 846 bytes together.
Bytes Notice(uint8_t type, TNvrUserInfo u) {
    Bytes b(1 + kNvrUserRecLen);
    b[0] = type;
    std::memcpy(&b[1], &u, kNvrUserRecLen);
    return b;
}

TEST(NvrUserTable, ChunksFillTheTableUpToItsBound) {
    CNvrUserTable t;
    t.Start(65);
    // `first` runs through 1, 17, 33 and 49, so four chunks of 16 bring users 1 to 64. The
    // temporary chunk lives until the end of the full expression, which keeps data() valid during
    // the call.
    for (uint8_t first = 1; first <= 49; first += 16) ASSERT_TRUE(t.AddChunk(Chunk(first, 16).data(), 1 + 16 * 845));
    EXPECT_FALSE(t.Complete(1)) << "64 of 65";
    // A chunk that would take the table beyond 65 is dropped whole.
    EXPECT_FALSE(t.AddChunk(Chunk(65, 2).data(), 1 + 2 * 845));
    // User 65 alone would still have fitted, but 64 + 2 = 66 passes the bound, so neither of the
    // two records may be kept.
    EXPECT_EQ(t.m_vecUsers.size(), 64u);
    // A chunk shorter than its count says is not read.
    const Bytes one = Chunk(65, 1);
    // One record needs 846 bytes and 845 are given.
    EXPECT_FALSE(t.AddChunk(one.data(), one.size() - 1));
    // With length 0 not even the count byte may be read, although the pointer is good.
    EXPECT_FALSE(t.AddChunk(one.data(), 0));
    ASSERT_TRUE(t.AddChunk(one.data(), one.size()));
    EXPECT_TRUE(t.Complete(1));
    // Complete asks for two things: the announced number of users, and the logged-in user among
    // them. The count is right here, so only the missing id 66 can make it false.
    EXPECT_FALSE(t.Complete(66)) << "the logged-in user is not among them";
}

TEST(NvrUserTable, ChangeNoticesByKind) {
    CNvrUserTable t;
    t.Start(3);
    t.m_vecUsers = {User(1, 1, kNvrPriUserMgr), User(2, 2), User(3, 2)};
    // A copy, not a reference into the table: ApplyChange has to bring both up to date when a
    // notice is about the logged-in user, and the checks on `login` below would mean nothing if
    // the two were one object.
    TNvrUserInfo login = t.m_vecUsers[0];
    TNvrUserInfo stopped = User(2, 2);
    reinterpret_cast<uint8_t*>(&stopped)[840] = 1;
    EXPECT_TRUE(t.ApplyChange(Notice(3, stopped).data(), 846, &login).applied);
    EXPECT_EQ(NvrUserStopped(*t.Find(2)), 1);
    TNvrUserInfo online = User(3, 2);
    reinterpret_cast<uint8_t*>(&online)[839] = 4;
    online.wNvrPri = 0x7F;  // a login notice changes only the number of logins
    // The record carries both 4 logins and other rights; the rights in the table must stay 0 after
    // it.
    t.ApplyChange(Notice(5, online).data(), 846, &login);
    EXPECT_EQ(NvrUserOnline(*t.Find(3)), 4);
    EXPECT_EQ(t.Find(3)->wNvrPri, 0);
    // An unknown user is only taken when it is added; a deletion keeps the others' order.
    EXPECT_FALSE(t.ApplyChange(Notice(4, User(9, 2)).data(), 846, &login).applied);
    EXPECT_TRUE(t.ApplyChange(Notice(1, User(9, 2)).data(), 846, &login).applied);
    EXPECT_TRUE(t.ApplyChange(Notice(2, User(2, 2)).data(), 846, &login).applied);
    // User 2 is deleted after user 9 was appended, so 1, 3, 9 shows both that the gap closes and
    // that the newcomer stays last.
    std::vector<int> ids;
    for (const TNvrUserInfo& u : t.m_vecUsers) ids.push_back(u.UserId);
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 9}));
    // The logged-in user losing the user management right asks for the list again.
    const auto r = t.ApplyChange(Notice(7, User(1, 1, 0x1F)).data(), 846, &login);
    EXPECT_TRUE(r.loginChanged);
    EXPECT_TRUE(r.rebuild);
    EXPECT_EQ(login.wNvrPri, 0x1F);
    // One byte less than the kind and a record need, so the notice is refused although user 3 is
    // known.
    EXPECT_FALSE(t.ApplyChange(Notice(7, User(3, 2)).data(), 845, &login).applied) << "a short notice";
}

// Each row gives the logged-in user, the selected one and the buttons expected for the pair. A
// null selection stands for nobody selected. The password button's text tells oneself (10025) from
// the other cases (10029), also when the button is off.
TEST(NvrUserTable, TheRulesFollowTheSelectedUser) {
    const TNvrUserInfo admin = User(1, 1, kNvrPriUserMgr), otherAdmin = User(2, 3), ordinary = User(3, 2);
    struct Case {
        const char* what;
        const TNvrUserInfo* login;
        const TNvrUserInfo* selected;
        bool del, password, ipCheck, rights, add;
        int passwordText;
    } cases[] = {
        {"himself", &admin, &admin, false, true, true, false, true, 10025},
        {"another administrator", &admin, &otherAdmin, false, false, false, false, true, 10029},
        {"an ordinary user", &admin, &ordinary, true, true, true, true, true, 10029},
        {"nobody", &admin, nullptr, false, false, false, false, true, 10029},
        {"without the right, himself", &ordinary, &ordinary, false, true, false, false, false, 10025},
    };
    for (const Case& c : cases) {
        // The last argument is false for the whole table, since it only matters for the save
        // button checked at the end.
        const TUserMgrButtons b = UserMgrButtons(*c.login, c.selected, false);
        EXPECT_EQ(b.bDelete, c.del) << c.what;
        // Stop has no column of its own: it must be offered exactly when delete is. Copy follows
        // the rights column in the same way.
        EXPECT_EQ(b.bStop, c.del) << c.what;
        EXPECT_EQ(b.bPassword, c.password) << c.what;
        EXPECT_EQ(b.bIpCheck, c.ipCheck) << c.what;
        EXPECT_EQ(b.bRights, c.rights) << c.what;
        EXPECT_EQ(b.bCopy, c.rights) << c.what;
        EXPECT_EQ(b.bAdd, c.add) << c.what;
        EXPECT_EQ(b.nPasswordText.Number(), c.passwordText) << c.what;
    }
    TNvrUserInfo stopped = ordinary;
    reinterpret_cast<uint8_t*>(&stopped)[840] = 1;
    // The stop button's text depends on the selected user's stopped flag: 10030 when it is set,
    // 10031 when it is not.
    EXPECT_EQ(UserMgrButtons(admin, &stopped, false).nStopText.Number(), 10030);
    EXPECT_EQ(UserMgrButtons(admin, &ordinary, false).nStopText.Number(), 10031);
    EXPECT_TRUE(UserMgrButtons(admin, &ordinary, true).bSave);
}

}  // namespace

namespace {

TEST(NvrUserIp, AllowListsAsTheRulesSay) {
    struct Case {
        const char* list;
        bool valid;
    } cases[] = {
        {"192.168.1.*", true},
        {"10.*.*.*;172.16.0.1;", true},
        {"1.2.3.254", true},
        {"254.0.0.0", true},
        {"0.1.2.3", false},
        {"010.1.1.1", false},
        {"255.1.1.1", false},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"1..2.3", false},
        {"1.2.3.a", false},
        {"1.2.3.255", false},
        {"", false},
        {";", false},
        {"1.2.3.4 ", false},
        {"1.2.3.4;;", false},
        {"1.2.3.4;5.6.7.8", true},
        {"*.1.1.1", false},
    };
    // The quotes in the message make an empty list or a trailing space visible when a row fails.
    for (const Case& c : cases) EXPECT_EQ(CheckAllowedIpList(c.list), c.valid) << "\"" << c.list << "\"";
}

}  // namespace

namespace {

// Strength and acceptance are separate answers: "abcd1234" is Weak and still accepted, while eight
// letters, eight digits or eight signs alone are Weak and refused. One sign added to letters and
// digits gives Medium ("abc1234."), two give Strong ("ab12.;cd").
TEST(NvrUserPwd, StrengthByTheKindsOfCharacter) {
    struct Case {
        const char* pwd;
        ENvrPwdStrength strength;
        bool acceptable;
    } cases[] = {
        {"", ENvrPwdStrength::None, false},          {"abcdefgh", ENvrPwdStrength::Weak, false},
        {"12345678", ENvrPwdStrength::Weak, false},  {"abcd1234", ENvrPwdStrength::Weak, true},
        {"abc1234.", ENvrPwdStrength::Medium, true}, {"ab12.;cd", ENvrPwdStrength::Strong, true},
        {"abcd@efg", ENvrPwdStrength::Medium, true}, {"1234-567", ENvrPwdStrength::Medium, true},
        {"@#*&,.:;", ENvrPwdStrength::Weak, false},
    };
    for (const Case& c : cases) {
        const TNvrPwdRating r = RateNvrPassword(c.pwd);
        EXPECT_EQ(r.strength, c.strength) << c.pwd;
        EXPECT_EQ(r.acceptable, c.acceptable) << c.pwd;
    }
}

}  // namespace
