/*
 * Checks the ini-backed profile from two sides: through its getters and setters, and through raw
 * reads of the same file, so both the returned value and the stored text are pinned. The login
 * tests rest on two separate numbers: a login's place in the list, which changes with use, and its
 * slot, which stays with the name and picks its UIListInfo section. Each test starts from a newly
 * built fixture, so one test's logins and settings are not there for the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "client/core/nc_data_profile.h"
#include "client/core/nc_secret.h"
#include "testing/support/test_support.h"
#include "compat/win32/win32_profile.h"
#include "nvrlink/core/conn/nc_scramble.h"

namespace {

// Replaces the locale lookup with a constant, so the language default can be checked for several
// locales on one machine.
class FixedLocaleProfile : public CNcDataProfile {
public:
    FixedLocaleProfile(std::string path, int lcid) : CNcDataProfile(std::move(path)), m_lcid(lcid) {}

protected:
    int SystemLcid() const override { return m_lcid; }

private:
    int m_lcid;
};

class Profile : public ::testing::Test {
protected:
    std::string Raw(const char* section, const char* key) {
        char buf[1000] = {};
        GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, m_profile.Path().c_str());
        return buf;
    }
    corvane_test::CTempDir m_dir;
    // Must stay below m_dir, because members are initialised in declaration order and the path
    // comes from it.
    CNcDataProfile m_profile{m_dir.File("dovivo.ini")};
};

TEST_F(Profile, MissingKeysGiveTheirDefaults) {
    EXPECT_EQ(m_profile.GetLockTime(), 10);
    EXPECT_EQ(m_profile.GetAutoLogin(), 0);
    int v[4];
    m_profile.GetDecoderBuf(&v[0], &v[1], &v[2], &v[3]);
    EXPECT_EQ((std::vector<int>{v[0], v[1], v[2], v[3]}), (std::vector<int>{4, 10, 3, 8}));
    // Stored values must win over the defaults; the second argument is the one that lands in
    // VPlayBufNum.
    m_profile.SetDecoderBuf(5, 11, 4, 9);
    m_profile.GetDecoderBuf(&v[0], &v[1], &v[2], &v[3]);
    EXPECT_EQ((std::vector<int>{v[0], v[1], v[2], v[3]}), (std::vector<int>{5, 11, 4, 9}));
    EXPECT_EQ(Raw("DecoderInfo", "VPlayBufNum"), "11");
    EXPECT_EQ(m_profile.GetBkImage(), "file='bg0.jpg' corner='1920,1200,1,1'");
    std::string imp = m_profile.GetImportPath();
    // Only the last eight characters are compared, so the folder in front may be anything.
    EXPECT_EQ(imp.substr(imp.size() - 8), "/NVR.xml");
}

TEST_F(Profile, DefaultLanguageFollowsTheLocaleAndIsRecorded) {
    struct {
        int lcid;
        const char* language;
    } cases[] = {
        {2052, "Chinese"}, {1033, "English.en"}, {1049, "Russian.rus"}, {3084, "Franch.fra"}, {5124, "Chinese.cht"}};
    for (const auto& c : cases) {
        // All cases share one file, so from the second on an LCID is already recorded there. 1033
        // after 2052 must give English.en, which shows that a changed locale replaces the recorded
        // default.
        FixedLocaleProfile p(m_dir.File("dovivo.ini"), c.lcid);
        EXPECT_EQ(p.GetLanguage(), c.language);
        EXPECT_EQ(Raw("Set", "LCID"), std::to_string(c.lcid));
    }
    // A language set explicitly wins, although the file still records 5124 from the last case.
    m_profile.SetLanguage("Korean.eku");
    EXPECT_EQ(m_profile.GetLanguage(), "Korean.eku");
}

TEST_F(Profile, RememberedLoginsMoveToTheFrontAndKeepEightWithDistinctSlots) {
    // Nine saves into a list of eight: each goes to the front, so u8 ends first, u1 last and u0
    // falls out.
    for (int i = 0; i < 9; ++i) m_profile.SaveLoginUser(("u" + std::to_string(i)).c_str(), "p", false, false);
    EXPECT_EQ(Raw("LoginUsers", "Number"), "8");
    EXPECT_EQ(Raw("LoginUsers", "Name1"), "u8");
    EXPECT_EQ(Raw("LoginUsers", "Name8"), "u1");
    int slot = -1;
    EXPECT_FALSE(m_profile.GetUserListIndex("u0", &slot));
    ASSERT_TRUE(m_profile.GetUserListIndex("u8", &slot));
    // u0 held slot 0 and was dropped; u7 still holds slot 7.
    EXPECT_EQ(slot, 0);
    std::vector<int> slots;
    // Sorted because the list runs by recency, not by slot. The result must be 0 to 7 with no slot
    // used twice, or two logins would share a section.
    for (int n = 1; n <= 8; ++n) slots.push_back(std::stoi(Raw("LoginUsers", ("UserId" + std::to_string(n)).c_str())));
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    // u3 moves from place 6 to place 1 but keeps slot 3. The last argument turns automatic login
    // on.
    m_profile.SaveLoginUser("u3", "p", false, true);
    EXPECT_EQ(Raw("LoginUsers", "Name1"), "u3");
    ASSERT_TRUE(m_profile.GetUserListIndex("u3", &slot));
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(m_profile.GetAutoLogin(), 1);
}

TEST_F(Profile, KeptPasswordsAreStoredProtected) {
    m_profile.SaveLoginUser("op", "s3cret", true, false);
    std::string stored = Raw("LoginUsers", "Password1");
    EXPECT_TRUE(NcSecretIsProtected(stored)) << stored;
    bool keep = false;
    std::string pwd;
    ASSERT_TRUE(m_profile.GetLoginUser("op", &keep, &pwd));
    EXPECT_TRUE(keep);
    EXPECT_EQ(pwd, "s3cret");
    // Saving without keeping empties the stored password but leaves the login known, so the lookup
    // still succeeds and must overwrite the old text in pwd.
    m_profile.SaveLoginUser("op", "s3cret", false, false);
    EXPECT_EQ(Raw("LoginUsers", "Password1"), "");
    EXPECT_EQ(Raw("LoginUsers", "KeepPassword1"), "0");
    ASSERT_TRUE(m_profile.GetLoginUser("op", &keep, &pwd));
    EXPECT_FALSE(keep);
    EXPECT_EQ(pwd, "");
}

TEST_F(Profile, ScrambledPasswordsOfAnOlderClientAreReadAndRewrittenProtected) {
    // One byte more than cap allows, so the block ends in a zero when it is written as a C string
    // below.
    unsigned char block[33] = {};
    uint16_t cap = 32;
    ASSERT_EQ(NcScramblePwd("oldpw", 5, block, &cap), 1);
    const char* path = m_profile.Path().c_str();
    WritePrivateProfileStringA("LoginUsers", "Number", "1", path);
    WritePrivateProfileStringA("LoginUsers", "Name1", "old", path);
    WritePrivateProfileStringA("LoginUsers", "UserId1", "0", path);
    WritePrivateProfileStringA("LoginUsers", "Password1", reinterpret_cast<char*>(block), path);
    WritePrivateProfileStringA("LoginUsers", "KeepPassword1", "1", path);
    std::string pwd;
    bool keep = false;
    ASSERT_TRUE(m_profile.GetLoginUser("old", &keep, &pwd));
    EXPECT_EQ(pwd, "oldpw");
    // Saving another login rewrites the whole list: "old" moves to place 2 and its password
    // changes form there, with the same clear text.
    m_profile.SaveLoginUser("new", "", false, false);
    EXPECT_EQ(Raw("LoginUsers", "Name2"), "old");
    EXPECT_TRUE(NcSecretIsProtected(Raw("LoginUsers", "Password2")));
    ASSERT_TRUE(m_profile.GetLoginUser("old", &keep, &pwd));
    EXPECT_EQ(pwd, "oldpw");
}

TEST_F(Profile, DeletingALoginRemovesItsEntryAndSection) {
    m_profile.SaveLoginUser("a", "p", true, false);
    m_profile.SaveLoginUser("b", "p", true, false);
    // The key comes before the section here. "a" was saved first and holds slot 0, hence
    // UIListInfo0.
    m_profile.SetInt("AreaHallExpand", "UIListInfo0", 1);
    m_profile.RenameAreaExpand("a", "Hall", "Lobby");
    EXPECT_EQ(Raw("UIListInfo0", "AreaHallExpand"), "<none>");
    EXPECT_EQ(Raw("UIListInfo0", "AreaLobbyExpand"), "1");
    // "b" was saved last and is already first, so place 2 must vanish along with the section of
    // slot 0.
    m_profile.DelLoginUser("a");
    EXPECT_EQ(Raw("LoginUsers", "Number"), "1");
    EXPECT_EQ(Raw("LoginUsers", "Name1"), "b");
    EXPECT_EQ(Raw("LoginUsers", "Name2"), "<none>");
    EXPECT_EQ(Raw("UIListInfo0", "AreaLobbyExpand"), "<none>");
    m_profile.DelLoginUser("b");
    EXPECT_EQ(Raw("LoginUsers", "Number"), "0");
    EXPECT_EQ(Raw("UIListInfo1", "RootExpand"), "<none>");
    // An unknown name leaves the empty list as it is.
    m_profile.DelLoginUser("nobody");
    EXPECT_EQ(Raw("LoginUsers", "Number"), "0");
}

}  // namespace
