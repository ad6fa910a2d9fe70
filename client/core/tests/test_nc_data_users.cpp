/*
 * Checks how the local database stores users, their areas and the data kept under their ids. A
 * test starts on an open database that already holds one user, admin, with id 1 and the area
 * "default", so the next user added gets id 2. The tests act through the library's own functions,
 * while Sql, Text and Scalar go straight to the tables, to prepare rows or to see what was really
 * stored.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/core/tests/nc_data_fixture.h"

namespace {

class Users : public NcDataTest {
protected:
    void SetUp() override { ASSERT_EQ(Open(), NCDATA_OK); }
    // Searches the full list that the library hands out. A missing id marks the test as failed but
    // doesn't end it; the caller goes on with a freshly initialised record.
    TNcUserInfo Get(uint8_t id) {
        TNcUserInfo all[NCDATA_MAX_USERS];
        uint8_t n = 0;
        EXPECT_EQ(NcDataGetAllUser(all, &n), NCDATA_OK);
        for (int i = 0; i < n; ++i)
            if (all[i].NcUserId == id) return all[i];
        ADD_FAILURE() << "no user " << int(id);
        return {};
    }
};

TEST_F(Users, IdsFillFromTheSmallestFreeUpTo16AndNamesCompareExactly) {
    TNcUserInfo u;
    EXPECT_EQ(NcDataAddUser("admin", "x", &u), NCDATA_USER_EXISTS);
    ASSERT_EQ(NcDataAddUser("Admin", "x", &u), NCDATA_OK);
    EXPECT_EQ(u.NcUserId, 2);
    EXPECT_STREQ(u.Area[0], "default");
    for (int i = 3; i <= 16; ++i) ASSERT_EQ(NcDataAddUser(("u" + std::to_string(i)).c_str(), "p", &u), NCDATA_OK);
    EXPECT_EQ(NcDataAddUser("u17", "p", &u), NCDATA_USERS_FULL);
    // With 16 users stored there is no room left. Deleting 5 makes it the smallest free id, so the
    // next user gets 5 and not 17.
    ASSERT_EQ(NcDataDelUser(5, &m_data), NCDATA_OK);
    ASSERT_EQ(NcDataAddUser("again", "p", &u), NCDATA_OK);
    EXPECT_EQ(u.NcUserId, 5);
    EXPECT_EQ(NcDataDelUser(17, &m_data), NCDATA_BAD_ARG);
}

TEST_F(Users, PasswordsAreCheckedAgainstTheirHashes) {
    TNcUserInfo u;
    ASSERT_EQ(NcDataAddUser("op", "Secret1", &u), NCDATA_OK);
    EXPECT_NE(Text("select NcUserPwd from UserTable where NcUserName = 'op'"), "Secret1");
    uint8_t id = 9;
    struct {
        const char* name;
        const char* pwd;
        int rc;
        uint8_t id;
    } cases[] = {{"op", "Secret1", NCDATA_OK, 2},
                 {"op", "secret1", NCDATA_WRONG_PWD, 0},
                 {"op", "", NCDATA_WRONG_PWD, 0},
                 {"OP", "Secret1", NCDATA_NO_USER_NAME, 0}};
    for (const auto& c : cases) {
        // No case expects 9, so finding 0 after a failed check proves that the call itself wrote
        // it.
        id = 9;
        EXPECT_EQ(NcDataGetUserByName(c.pwd, c.name, &id), c.rc) << c.name << "/" << c.pwd;
        EXPECT_EQ(id, c.id) << c.name << "/" << c.pwd;
    }
    EXPECT_EQ(NcDataGetUserByName(nullptr, "op", &id), NCDATA_BAD_ARG);
    ASSERT_EQ(NcDataModifyUserPwd(2, "Other2"), NCDATA_OK);
    EXPECT_EQ(NcDataGetUserByName("Other2", "op", &id), NCDATA_OK);
    EXPECT_EQ(NcDataGetUserByName("Secret1", "op", &id), NCDATA_WRONG_PWD);
    // The user list leaves the password field empty, so neither clear text nor hash reaches its
    // readers.
    EXPECT_EQ(Get(2).NcUserPwd[0], '\0');
}

TEST_F(Users, UserInfoByNameIsABoolean) {
    TNcUserInfo u;
    EXPECT_EQ(NcDataGetUserInfoByName("admin", &u), 1);
    EXPECT_EQ(u.NcUserId, 1);
    EXPECT_EQ(NcDataGetUserInfoByName("nobody", &u), 0);
    EXPECT_EQ(NcDataGetUserInfoByName("", &u), 0);
}

TEST_F(Users, ReadingClosesEachGapByOneStep) {
    // Two empty slots lie before B, yet a read moves it up by one only: A, empty, empty, B comes
    // back as A, empty, B, empty.
    Sql("update UserTable set Area1 = 'A', Area2 = NULL, Area3 = NULL, Area4 = 'B' where NcUserId = 1");
    TNcUserInfo u = Get(1);
    EXPECT_STREQ(u.Area[0], "A");
    EXPECT_STREQ(u.Area[1], "");
    EXPECT_STREQ(u.Area[2], "B");
    EXPECT_STREQ(u.Area[3], "");
}

TEST_F(Users, AreasAreAddedDeletedAndRenamed) {
    EXPECT_EQ(NcDataAddArea("default", 1), NCDATA_AREA_EXISTS);
    EXPECT_EQ(NcDataAddArea("x", 3), NCDATA_NO_USER_ID);
    EXPECT_EQ(NcDataAddArea(std::string(250, 'a').c_str(), 1), NCDATA_BAD_ARG);
    // The default area holds the first of the 16 slots and a2 to a16 take the rest, which leaves
    // none for a17.
    for (int i = 2; i <= 16; ++i) ASSERT_EQ(NcDataAddArea(("a" + std::to_string(i)).c_str(), 1), NCDATA_OK);
    EXPECT_EQ(NcDataAddArea("a17", 1), NCDATA_AREAS_FULL);
    ASSERT_EQ(NcDataDelArea("a3", 1), NCDATA_OK);
    EXPECT_EQ(NcDataDelArea("a3", 1), NCDATA_NO_AREA);
    TNcUserInfo u = Get(1);
    EXPECT_STREQ(u.Area[2], "a4");  // the gap was closed
    EXPECT_STREQ(u.Area[15], "");
    EXPECT_EQ(NcDataRenameArea("a5", 1, "a4"), NCDATA_AREA_EXISTS);
    EXPECT_EQ(NcDataRenameArea("new", 1, "none"), NCDATA_NO_AREA);
    ASSERT_EQ(NcDataRenameArea("hall", 1, "a4"), NCDATA_OK);
    EXPECT_STREQ(Get(1).Area[2], "hall");
}

TEST_F(Users, DeletingAUserLeavesNothingForTheNextUserOfItsId) {
    TNcUserInfo u;
    ASSERT_EQ(NcDataAddUser("gone", "p", &u), NCDATA_OK);
    TNvrInfo nvr{};
    nvr.NcUserId = 2;
    std::strcpy(nvr.NvrName, "n");
    ASSERT_EQ(NcDataAddNvr(&nvr, &m_data), NCDATA_OK);
    TCycleInfo cycle{};
    std::strcpy(cycle.CycleName, "c");
    ASSERT_EQ(NcDataSaveCycles(&cycle, 2, 1), NCDATA_OK);
    ASSERT_EQ(NcDataAddEncGroup(1, 2, "g"), NCDATA_OK);
    TGroupEncDetail d{1, 2, 1, 1, 1, "cam"};
    ASSERT_EQ(NcDataSaveGroupEncDetails(&d, 1, 2), NCDATA_OK);
    ASSERT_EQ(NcDataSetUserSysCfg(2, "PTZ_step", "3"), NCDATA_OK);
    ASSERT_EQ(NcDataDelUser(2, &m_data), NCDATA_OK);
    // Ids are given out again, so a row left under id 2 would pass to the next user who gets it.
    // Only UserTable needs the id in its query, because admin's row stays there; in the other
    // tables nothing at all may remain.
    for (const char* sql : {"select count(*) from UserTable where NcUserId = 2", "select count(*) from NvrTable",
                            "select count(*) from CycleChnTable", "select count(*) from EncGroupInfo",
                            "select count(*) from GroupEncDetailEx", "select count(*) from UserSysCfgTable"})
        EXPECT_EQ(Scalar(sql), 0) << sql;
}

TEST_F(Users, ClearingUserDataEmptiesAreasAndNvrs) {
    TNvrInfo nvr{};
    nvr.NcUserId = 1;
    std::strcpy(nvr.NvrName, "n");
    ASSERT_EQ(NcDataAddNvr(&nvr, &m_data), NCDATA_OK);
    ASSERT_EQ(NcDataClearUserData(1), NCDATA_OK);
    // The user's own row must survive the clearing, or Get would find nobody here.
    EXPECT_STREQ(Get(1).Area[0], "");
    EXPECT_EQ(Scalar("select count(*) from NvrTable"), 0);
}

TEST_F(Users, OperationsAfterClosingFailWithoutTouchingTheFile) {
    NcDataQuit();
    uint8_t n = 0;
    TNcUserInfo all[NCDATA_MAX_USERS];
    EXPECT_EQ(NcDataGetAllUser(all, &n), NCDATA_LOCK_TAKE);
    // The null argument is noticed before the closed database, hence the different code.
    EXPECT_EQ(NcDataGetAllUser(nullptr, &n), NCDATA_BAD_ARG);
}

TEST_F(Users, MissingTableIsReported) {
    Sql("drop table UserSysCfgTable");
    EXPECT_EQ(NcDataDelUser(1, &m_data), NCDATA_NO_TABLE);
    char text[250];
    EXPECT_EQ(NcDataGetUserSysCfg(1, "PTZ_step", text), NCDATA_NO_TABLE);
    // The failed delete left admin's row in place, so a missing table doesn't end in a
    // half-deleted user.
    EXPECT_EQ(Scalar("select count(*) from UserTable"), 1);
}

}  // namespace
