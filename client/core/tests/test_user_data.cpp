/*
 * Checks how the data center keeps the current user's settings, areas and channel groups in step
 * with the database. Loading a user fills m_tCurUser and the members around it, and saving writes
 * them back and ends the current user. The tests change data through the center and then read both
 * its members and the stored rows, since a change must reach both. Some rows are written directly
 * with the NcData functions before the load, to give it something to read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/core/tests/center_fixture.h"

namespace {

class UserData : public CenterTest {
protected:
    void SetUp() override {
        CenterTest::SetUp();
        ASSERT_TRUE(m_center->InitDB(false));
    }
};

TEST_F(UserData, LoadFillsTheTableAndSaveWritesItBack) {
    TNvrInfo r = Record("hall");
    ASSERT_EQ(NcDataAddNvr(&r, m_center->Database()), NCDATA_OK);
    // A stored step of 16 is not taken over: the load gives 1.
    ASSERT_EQ(NcDataSetUserSysCfg(1, "PTZ_step", "16"), NCDATA_OK);
    // The second number is the interval, 45. The leading 1 does not come back as running, which is
    // 0 after the load.
    ASSERT_EQ(NcDataSetUserSysCfg(1, "cycle_scheme_state", "1,45"), NCDATA_OK);
    // The entries are hexadecimal, one per pane, and the spaces are skipped: pane 1 reads c as 12
    // and pane 2 reads 1.
    ASSERT_EQ(NcDataSetUserSysCfg(1, "cycle_chn_state", " 0, c, 1,"), NCDATA_OK);
    ASSERT_TRUE(m_center->UDFuncLoadCurUserData("admin"));
    EXPECT_EQ(m_center->m_strCurUserName, "admin");
    EXPECT_EQ(m_center->m_byPtzStep, 1);
    EXPECT_EQ(m_center->m_dwCycleRunning, 0u);
    EXPECT_EQ(m_center->m_dwCycleInterval, 45u);
    EXPECT_EQ(m_center->m_abyPaneCycle[1], 12);
    EXPECT_EQ(m_center->m_abyPaneCycle[2], 1);
    EXPECT_TRUE(m_center->IsNvrNameExist("hall"));
    m_center->m_byPtzStep = 7;
    ASSERT_TRUE(m_center->UDFuncSaveCurUserData());
    // Saving also clears the current user, so the second save below has nobody to save and fails.
    EXPECT_TRUE(m_center->m_strCurUserName.empty());
    char text[250];
    ASSERT_EQ(NcDataGetUserSysCfg(1, "PTZ_step", text), NCDATA_OK);
    EXPECT_STREQ(text, "7");
    EXPECT_FALSE(m_center->UDFuncSaveCurUserData());
}

TEST_F(UserData, UserWithoutAreasFailsToLoad) {
    // Without areas even an existing user cannot be loaded, just like an unknown or empty name.
    ASSERT_EQ(NcDataClearUserData(1), NCDATA_OK);
    EXPECT_FALSE(m_center->UDFuncLoadCurUserData("admin"));
    EXPECT_FALSE(m_center->UDFuncLoadCurUserData("nobody"));
    EXPECT_FALSE(m_center->UDFuncLoadCurUserData(""));
}

TEST_F(UserData, AreasFollowTheDatabaseInTheCurrentRecord) {
    ASSERT_TRUE(m_center->UDFuncLoadCurUserData("admin"));
    ASSERT_EQ(m_center->UDFuncAddArea(1, "hall"), NCDATA_OK);
    ASSERT_EQ(m_center->UDFuncAddArea(1, "yard"), NCDATA_OK);
    EXPECT_STREQ(m_center->m_tCurUser.Area[2], "yard");
    // Deleting an area in the middle moves the later names down: "yard" goes from slot 2 to slot
    // 1.
    ASSERT_EQ(m_center->UDFuncDelArea(1, "hall"), NCDATA_OK);
    EXPECT_STREQ(m_center->m_tCurUser.Area[1], "yard");
    EXPECT_STREQ(m_center->m_tCurUser.Area[2], "");
    ASSERT_EQ(m_center->UDFuncSetUserArea(1, "yard", "gate"), NCDATA_OK);
    EXPECT_STREQ(m_center->m_tCurUser.Area[1], "gate");
    // The merge skips "default", which the user already has, and puts "north" into the first free
    // slot, 2.
    TNcUserInfo other{};
    std::strcpy(other.Area[0], "default");
    std::strcpy(other.Area[1], "north");
    EXPECT_EQ(m_center->UDFuncCopyUser(other), 1);
    EXPECT_STREQ(m_center->m_tCurUser.Area[2], "north");
    ASSERT_EQ(m_center->UDFuncModifyPwd(1, "newpw"), NCDATA_OK);
    EXPECT_STREQ(m_center->m_tCurUser.NcUserPwd, "newpw");
    uint8_t id = 0;
    EXPECT_EQ(NcDataGetUserByName("newpw", "admin", &id), NCDATA_OK);
}

// Deleting the first area leaves its slot empty in the stored row, so the next log-in reads
// the user's names after a gap: a merge (the device-list import) must still find them and fill
// the gap rather than add a name twice or write over one.
TEST_F(UserData, AMergeAfterTheFirstAreaWasDeletedKeepsTheNamesAfterTheGap) {
    ASSERT_TRUE(m_center->UDFuncLoadCurUserData("admin"));
    ASSERT_EQ(m_center->UDFuncAddArea(1, "hall"), NCDATA_OK);
    ASSERT_EQ(m_center->UDFuncAddArea(1, "yard"), NCDATA_OK);
    ASSERT_EQ(m_center->UDFuncDelArea(1, "default"), NCDATA_OK);
    // The gap shows after a save and a new load, so both are done before the merge.
    ASSERT_TRUE(m_center->UDFuncSaveCurUserData());
    m_center->RemoveAllNvr();
    ASSERT_TRUE(m_center->UDFuncLoadCurUserData("admin"));
    // Confirms the starting point of the merge: an empty slot 0, then "hall" and "yard".
    ASSERT_STREQ(m_center->m_tCurUser.Area[0], "");
    ASSERT_STREQ(m_center->m_tCurUser.Area[2], "yard");

    TNcUserInfo file{};
    // "yard" stands after the gap and must be found there; "gate" is new and goes into slot 0.
    std::strcpy(file.Area[0], "yard");
    std::strcpy(file.Area[1], "gate");
    EXPECT_EQ(m_center->UDFuncCopyUser(file), 1);
    EXPECT_STREQ(m_center->m_tCurUser.Area[0], "gate");
    EXPECT_STREQ(m_center->m_tCurUser.Area[1], "hall");
    EXPECT_STREQ(m_center->m_tCurUser.Area[2], "yard");
    TNcUserInfo stored[NCDATA_MAX_USERS]{};
    uint8_t users = 0;
    ASSERT_EQ(m_center->UDFuncGetAllNcUser(stored, &users), NCDATA_OK);
    int gates = 0;
    // Each comparison adds 0 or 1, which counts how often the merge wrote "gate" to the stored
    // row.
    for (const char* a : stored[0].Area) gates += std::strcmp(a, "gate") == 0;
    EXPECT_EQ(gates, 1);

    // Sixteen names in all: the last one written answers that the areas are full.
    TNcUserInfo many{};
    // Three slots are already taken, so not all of these new names fit. The free slots are filled,
    // the rest is refused and the old names stay.
    for (int i = 0; i < NCDATA_MAX_AREAS; ++i) std::snprintf(many.Area[i], 250, "area%d", i);
    EXPECT_EQ(m_center->UDFuncCopyUser(many), NCDATA_AREAS_FULL);
    for (const char* a : m_center->m_tCurUser.Area) EXPECT_NE(a[0], '\0');
    EXPECT_STREQ(m_center->m_tCurUser.Area[2], "yard");
}

TEST_F(UserData, ChannelGroupsAreNumberedNamedAndSaved) {
    // Sets the user id by hand, as this test loads no user; the groups below belong to user 1.
    m_center->m_tCurUser.NcUserId = 1;
    int32_t id = 0;
    // With true the center picks the number and returns it in id; with false, as below, it takes
    // the 7 passed in.
    ASSERT_EQ(m_center->AddEncGroup("front", 1, &id, true), 0);
    EXPECT_EQ(id, 1);
    id = 7;
    ASSERT_EQ(m_center->AddEncGroup("back", 1, &id, false), 0);
    // The next number follows the highest one, 7, and does not fill the gap at 2.
    EXPECT_EQ(m_center->NextEncGroupId(), 8);
    // 1 answers that the name is taken; 2, further down, that there is no room for another group.
    EXPECT_EQ(m_center->AddEncGroup("front", 1, &id, true), 1);
    // Two groups and these 30 make 32, the full table. "g33" is a new name, so its refusal is due
    // to the count.
    for (int i = 0; i < 30; ++i) ASSERT_EQ(m_center->AddEncGroup(("g" + std::to_string(i)).c_str(), 1, &id, true), 0);
    EXPECT_EQ(m_center->AddEncGroup("g33", 1, &id, true), 2);
    ASSERT_TRUE(m_center->SetEncGroupDetail({{1, 1, 2, 3, 0, "cam"}, {7, 1, 2, 4, 0, "other"}}));
    TGroupEncDetail found{};
    ASSERT_TRUE(m_center->IsChnInEncGroup(&found, 7, 2, 4, 1));
    EXPECT_STREQ(found.m_szDevName, "other");
    TGroupEncDetail key{7, 1, 2, 4, 0, "renamed"};
    // The first call changes the name; the second finds it already set and returns false.
    EXPECT_TRUE(m_center->UpdateEncGroupMemberName(key));
    EXPECT_FALSE(m_center->UpdateEncGroupMemberName(key));
    ASSERT_EQ(m_center->RenameEncGroup(1, "rear", 7), NCDATA_OK);
    EXPECT_STREQ(m_center->GetEncGroup(7)->GroupName, "rear");
    std::vector<TEncGroupInfo*> groups;
    m_center->GetEncGroupList(&groups);
    ASSERT_EQ(groups.size(), 32u);
    // The list holds pointers to the center's own records, not copies.
    EXPECT_EQ(groups[1], m_center->GetEncGroup(7));
    // Deleting a group takes its members along, in memory and in the database, so only the one of
    // group 7 stays.
    ASSERT_EQ(m_center->DelEncGroup(1, 1), NCDATA_OK);
    EXPECT_EQ(m_center->GetEncGroupMembers().size(), 1u);
    TGroupEncDetail back[4];
    // Goes in as the room in the array and comes back as the number of records read.
    uint16_t n = 4;
    ASSERT_EQ(NcDataGetGroupEncDetails(back, &n, 1), NCDATA_OK);
    EXPECT_EQ(n, 1);
    ASSERT_EQ(m_center->DelAllEncGroups(1), NCDATA_OK);
    EXPECT_EQ(Scalar("select count(*) from EncGroupInfo"), 0);
}

}  // namespace
