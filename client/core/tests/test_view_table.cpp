/*
 * Drives the pane table, view schemes and channel cycles of the local data center and checks
 * return codes, memory and stored settings. Each test starts as admin with one added NVR, whose id
 * Pane() puts into its records. Entry 0 of the schemes is the current view, which SetPaneViewInfo
 * edits; the stored schemes start at 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/core/tests/center_fixture.h"

namespace {

class ViewTable : public CenterTest {
protected:
    void SetUp() override {
        CenterTest::SetUp();
        OpenAsAdmin();
        TNvrInfo r = Record("hall");
        ASSERT_TRUE(m_center->NVRFuncAddNvr(&m_ins, &r));
        m_nvrId = r.NcNvrId;
    }
    TPaneViewInfo Pane(uint8_t no, uint8_t dev, uint8_t chn = 0) {
        TPaneViewInfo p{};
        p.byPaneNo = no;
        p.byNvrId = m_nvrId;
        p.byDevId = dev;
        p.byChnId = chn;
        return p;
    }
    std::string Cfg(const char* key) {
        // Zeroed, so a read that writes nothing gives an empty string; the longest value checked
        // here, 192 characters, fits.
        char text[250] = {};
        NcDataGetUserSysCfg(1, key, text);
        return text;
    }
    uint16_t m_ins = 0;
    uint8_t m_nvrId = 0;
};

TEST_F(ViewTable, PanesAreValidatedAndADeviceFillsAtMost16) {
    // Sixteen panes on channels 0 to 15 use up device 3; pane 16 then gets -1 for device 3 but 1
    // for device 4, so the limit counts per device.
    for (uint8_t i = 0; i < 16; ++i) ASSERT_EQ(m_center->SetPaneViewInfo(Pane(i, 3, i), false), 1);
    EXPECT_EQ(m_center->CountDeviceViews(m_nvrId, 3), 16);
    EXPECT_EQ(m_center->SetPaneViewInfo(Pane(16, 3), false), -1);
    EXPECT_EQ(m_center->SetPaneViewInfo(Pane(16, 4), false), 1);
    // Pane 16 is taken now: -2 without the flag, replaced with it.
    EXPECT_EQ(m_center->SetPaneViewInfo(Pane(16, 4), false), -2);
    EXPECT_EQ(m_center->SetPaneViewInfo(Pane(16, 4), true), 1);
    // Pane 64, device 129 and channel 16 are out of range and share the -2 of a taken pane.
    EXPECT_EQ(m_center->SetPaneViewInfo(Pane(64, 4), false), -2);
    EXPECT_EQ(m_center->SetPaneViewInfo(Pane(20, 129), false), -2);
    EXPECT_EQ(m_center->SetPaneViewInfo(Pane(20, 1, 16), false), -2);
    TPaneViewInfo q{};
    q.byPaneNo = 16;
    // Starts true so that the false expected below proves the call wrote it.
    bool support2 = true;
    EXPECT_TRUE(m_center->GetPaneViewInfo(&q, &support2));
    EXPECT_EQ(q.byDevId, 4);
    EXPECT_FALSE(support2);
    // A pane of an NVR that has left the table is cleared when read.
    TPaneViewInfo stale = Pane(30, 5);
    // No NVR 77 was added, yet the store succeeds; only the read finds it missing, and clears both
    // the caller's record and the stored pane.
    stale.byNvrId = 77;
    ASSERT_EQ(m_center->SetPaneViewInfo(stale, false), 1);
    TPaneViewInfo r{};
    r.byPaneNo = 30;
    EXPECT_FALSE(m_center->GetPaneViewInfo(&r, &support2));
    EXPECT_EQ(r.byNvrId, 0);
    EXPECT_EQ(m_center->m_atScheme[0].atPane[30].byDevId, 0);
}

TEST_F(ViewTable, StylesComeFromTheTable) {
    EXPECT_EQ(CNcLocalDataCenter::StyleIdFor(4), 19);
    EXPECT_EQ(CNcLocalDataCenter::StyleIdFor(64), 35);
    EXPECT_EQ(CNcLocalDataCenter::StyleIdFor(5), 0);
    uint8_t variant = 0;
    uint32_t panes = 0;
    ASSERT_TRUE(CNcLocalDataCenter::GetStyleInfo(49, &variant, &panes));
    EXPECT_EQ(variant, 4);
    EXPECT_EQ(panes, 3u);
    ASSERT_TRUE(m_center->SetSchemeStyle(0, 9, 2, 2));
    EXPECT_EQ(m_center->m_atScheme[0].SchemeStyle6, 45);
    // Nine panes in variant 2 gave style 45 above, but there is no variant 5 of them.
    EXPECT_FALSE(m_center->SetSchemeStyle(0, 9, 5, 2));
    ASSERT_TRUE(m_center->GetSchemeStyle(2, 0, &variant, &panes));
    EXPECT_EQ(panes, 9u);
}

TEST_F(ViewTable, SchemesLoadWithADefaultAndSaveRoundTrip) {
    ASSERT_TRUE(m_center->SchemeLoadData(1));
    TSchemeInfo* cur = m_center->GetViewScheme(0);
    EXPECT_EQ(cur->SchemeStyle, 19);
    EXPECT_EQ(cur->IsDefault, 1);
    // Plain char may be signed, and 0xA1 would then compare as -95.
    EXPECT_EQ(static_cast<uint8_t>(cur->SchemeName[0]), 0xA1);
    ASSERT_EQ(m_center->SetPaneViewInfo(Pane(2, 3, 1), false), 1);
    uint8_t a = 0, b = 0;
    ASSERT_TRUE(m_center->NewViewScheme(&a, "first"));
    ASSERT_TRUE(m_center->NewViewScheme(&b, "second"));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // Entry 1 is already the first and entry 64 the last, so neither can move.
    EXPECT_FALSE(m_center->MoveViewSchemeUp(a));
    EXPECT_FALSE(m_center->MoveViewSchemeDown(64));
    ASSERT_TRUE(m_center->MoveViewSchemeDown(a));
    EXPECT_STREQ(m_center->GetViewSchemeByIndex(1)->SchemeName, "second");
    // A move swaps whole entries, ids included.
    ASSERT_TRUE(m_center->RenameViewScheme("renamed", 2));
    EXPECT_STREQ(m_center->GetViewSchemeByIndex(1)->SchemeName, "renamed");
    EXPECT_FALSE(m_center->RenameViewScheme("x", 0));
    ASSERT_TRUE(m_center->SchemeSaveData());
    ASSERT_TRUE(m_center->SchemeLoadData(1));
    EXPECT_STREQ(m_center->GetViewSchemeByIndex(1)->SchemeName, "renamed");
    EXPECT_STREQ(m_center->GetViewSchemeByIndex(2)->SchemeName, "first");
    // This entry had id 2 before the save; after the reload the ids match the positions again.
    EXPECT_EQ(m_center->GetViewSchemeByIndex(1)->SchemeId, 1);
    EXPECT_EQ(m_center->GetViewScheme(0)->atPane[2].byDevId, 3);
    // An update copies the current view into the stored scheme, which keeps its id and name.
    ASSERT_TRUE(m_center->UpdateViewScheme(1));
    EXPECT_EQ(m_center->GetViewSchemeByIndex(1)->SchemeId, 1);
    EXPECT_STREQ(m_center->GetViewSchemeByIndex(1)->SchemeName, "renamed");
    EXPECT_EQ(m_center->GetViewSchemeByIndex(1)->atPane[2].byDevId, 3);
    EXPECT_FALSE(m_center->UpdateViewScheme(0));
    EXPECT_FALSE(m_center->UpdateViewScheme(65));
    ASSERT_TRUE(m_center->SelectViewScheme(2));
    EXPECT_EQ(m_center->GetViewScheme(0)->SchemeId, 0);
    m_center->ClearViewSchemes();
    EXPECT_EQ(m_center->GetViewSchemeByIndex(1)->SchemeStyle, 0);
}

TEST_F(ViewTable, CyclesAreNumberedAndPaneCycleIdsFollowTheNumbering) {
    TCycleInfo c{};
    std::strcpy(c.CycleName, "one");
    ASSERT_EQ(m_center->AddCycle(c), 1);
    std::strcpy(c.CycleName, "two");
    ASSERT_EQ(m_center->AddCycle(c), 2);
    std::strcpy(c.CycleName, "three");
    ASSERT_EQ(m_center->AddCycle(c), 3);
    // Adding the same cycle again is refused with 0, so 0 can stand for no cycle.
    EXPECT_EQ(m_center->AddCycle(c), 0);
    m_center->m_abyPaneCycle[0] = 3;
    m_center->m_abyPaneCycle[1] = 12;  // names no cycle
    // Deleting "two" moves "three" from 3 to 2, so pane 0 is saved as 2, and pane 1, whose 12
    // names no cycle, as 0.
    ASSERT_TRUE(m_center->DelCycle(m_center->GetCycle(2)));
    // "three" is the database's second cycle now; the pane follows it.
    EXPECT_EQ(Cfg("cycle_chn_state").substr(0, 9), " 2, 0, 0,");
    // Each of the 64 panes takes three characters: a number padded to two and a comma.
    EXPECT_EQ(Cfg("cycle_chn_state").size(), 64u * 3);
    EXPECT_EQ(Cfg("cycle_scheme_state"), "0,30");
    TCycleInfo* list[64];
    int n = 0;
    ASSERT_TRUE(m_center->GetCycleChnList(list, &n, true));
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(list[1]->CycleName, "three");
    EXPECT_EQ(list[1]->CycleId, 2);
}

TEST_F(ViewTable, SchemeSaveReportsAFailedDatabaseWrite) {
    ASSERT_TRUE(m_center->SchemeLoadData(1));
    {
        // A second connection drops the table behind the center; the block ends it before the save
        // is tried.
        SQLite3DB db;
        db.Open(CNcLocalDataCenter::GetDbPath().c_str());
        db.ExecDml("drop table SchemeTable");
    }
    EXPECT_FALSE(m_center->SchemeSaveData());
    // The schemes in memory are kept for a later try.
    EXPECT_EQ(m_center->GetViewScheme(0)->SchemeStyle, 19);
}

TEST_F(ViewTable, SaveCycleWritesARecordEditedInPlace) {
    TCycleInfo c{};
    std::strcpy(c.CycleName, "gate");
    c.Interval = 10;
    ASSERT_EQ(m_center->AddCycle(c), 1);
    // GetCycle hands out the center's own record, so the edits below change memory at once and
    // SaveCycle has to bring them to the database.
    TCycleInfo* stored = m_center->GetCycle(1);
    stored->Interval = 45;
    stored->ChnNum = 1;
    stored->adwChn[0] = 0x0103;
    ASSERT_TRUE(m_center->SaveCycle(stored));
    TCycleInfo* list[64];
    int n = 0;
    ASSERT_TRUE(m_center->GetCycleChnList(list, &n, true));
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(list[0]->CycleName, "gate");
    // The unary plus passes a promoted copy: EXPECT_EQ takes its arguments by reference, which a
    // packed or bit field could not bind to.
    EXPECT_EQ(+list[0]->Interval, 45);
    EXPECT_EQ(+list[0]->ChnNum, 1);
    EXPECT_EQ(+list[0]->adwChn[0], 0x0103u);
}

}  // namespace
