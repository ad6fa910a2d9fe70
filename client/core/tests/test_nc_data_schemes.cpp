/*
 * Sends schemes, cycles, settings, groups and download records through the save calls, counts the
 * rows with plain SQL and reads them back into structs. The fixture opens the database before each
 * test body, in normal or web mode, so a body can start with a save. Normal data is keyed by user
 * id, web data by page address. For schemes, cycles and group members a save replaces what the
 * same user had, which is why several tests save twice.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/core/tests/nc_data_fixture.h"

namespace {

// Builds a full set for user 1 in which only two panes have a camera: scheme 1 pane 3, with every
// field filled, and scheme 64 pane 63, the last of all.
std::unique_ptr<TSchemeInfo[]> MakeSchemes() {
    auto s = std::make_unique<TSchemeInfo[]>(NCDATA_SCHEME_NUM);
    // Clears padding and the tails of the names as well, which the byte comparison of panes
    // depends on.
    std::memset(s.get(), 0, sizeof(TSchemeInfo) * NCDATA_SCHEME_NUM);
    for (int i = 0; i < NCDATA_SCHEME_NUM; ++i) {
        s[i].SchemeId = static_cast<uint8_t>(i);
        s[i].NcUserId = 1;
        s[i].SchemeStyle = 4;
        for (int p = 0; p < NCDATA_PANE_NUM; ++p) s[i].atPane[p].byPaneNo = static_cast<uint8_t>(p);
    }
    std::strcpy(s[1].SchemeName, "lobby");
    s[1].IsDefault = 1;
    s[1].SchemeStyle5 = 7;
    TPaneViewInfo& p = s[1].atPane[3];
    p.byNvrId = 2;
    p.byDevId = 1;
    p.byChnId = 5;
    std::strcpy(p.szChnName, "door");
    p.IsChnMain = 1;
    // These cuts are exact binary fractions, so they come back from the database bit for bit.
    p.LeftCut = 0.25f;
    p.TopCut = 0.125f;
    p.RightCut = 0.75f;
    p.BottomCut = 1.0f;
    p.Temp1 = 11;
    // Has a channel but neither NVR nor device, so it shows that one nonzero id of the three is
    // enough for a pane to be stored.
    s[64].atPane[63].byChnId = 1;
    return s;
}

class Schemes : public NcDataTest {
protected:
    // Runs after the constructors, so the mode chosen by WebSchemes is already in place when the
    // file is opened.
    void SetUp() override { ASSERT_EQ(Open(m_web), NCDATA_OK); }
    bool m_web = false;
};
class WebSchemes : public Schemes {
protected:
    WebSchemes() { m_web = true; }
};

// Compares schemes read back (a) with those saved (b). With web set, the user id read back must be
// 0, since web rows belong to an address.
void ExpectSameSchemes(const TSchemeInfo* a, const TSchemeInfo* b, bool web) {
    for (int i = 0; i < NCDATA_SCHEME_NUM; ++i) {
        EXPECT_EQ(a[i].SchemeId, b[i].SchemeId);
        EXPECT_EQ(a[i].NcUserId, web ? 0 : b[i].NcUserId);
        EXPECT_STREQ(a[i].SchemeName, b[i].SchemeName);
        EXPECT_EQ(a[i].SchemeStyle5, b[i].SchemeStyle5);
        for (int p = 0; p < NCDATA_PANE_NUM; ++p) {
            const TPaneViewInfo& x = a[i].atPane[p];
            const TPaneViewInfo& y = b[i].atPane[p];
            // Panes without a camera are not stored, so they come back without even their pane
            // number and cannot match.
            if (!y.byNvrId && !y.byDevId && !y.byChnId) continue;
            // Compares every byte, padding included, so both arrays must have been zeroed before
            // they were filled.
            EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << "scheme " << i << " pane " << p;
        }
    }
}

TEST_F(Schemes, SaveStoresAll65SchemesAndOnlyPanesWithACamera) {
    auto s = MakeSchemes();
    ASSERT_EQ(NcDataSaveSchemes(s.get(), 1), NCDATA_OK);
    // The second save must replace the first. If it appended, the counts below would be 130 and 4.
    ASSERT_EQ(NcDataSaveSchemes(s.get(), 1), NCDATA_OK);
    EXPECT_EQ(Scalar("select count(*) from SchemeTable where NcUserId = 1"), 65);
    EXPECT_EQ(Scalar("select count(*) from SchemeChnTable where NcUserId = 1"), 2);
    EXPECT_EQ(Text("select SchemeStyle1 || SchemeStyle5 from SchemeTable where SchemeId = 1"), "07");
    auto back = MakeSchemes();
    // Wiped after MakeSchemes, so whatever matches later can only have come from the database.
    std::memset(back.get(), 0, sizeof(TSchemeInfo) * NCDATA_SCHEME_NUM);
    uint8_t n = 0;
    ASSERT_EQ(NcDataGetSchemes(back.get(), &n, 1), NCDATA_OK);
    ASSERT_EQ(n, 65);
    // The cut values come back with the panes.
    ExpectSameSchemes(back.get(), s.get(), false);
    EXPECT_FLOAT_EQ(back[1].atPane[3].LeftCut, 0.25f);
    // A user without schemes is no error: the call succeeds with a count of 0.
    ASSERT_EQ(NcDataGetSchemes(back.get(), &n, 2), NCDATA_OK);
    EXPECT_EQ(n, 0);
}

TEST_F(Schemes, PaneNumbersBeyond63AreSkipped) {
    // Pane 64 is one past the end of atPane and must be dropped, while 63 is the last valid one.
    // The bad row goes in first, so skipping it must not end the reading.
    Sql("insert into SchemeTable (NcUserId, SchemeId, SchemeStyle, IsDefault, SchemeStyle1, SchemeStyle2, SchemeStyle3,"
        " SchemeStyle4, SchemeStyle5, SchemeStyle6, SchemeStyle7, SchemeStyle8) values (1, 0, 1, 0, 0, 0, 0, 0, 0, 0, "
        "0, 0);"
        "insert into SchemeChnTable (NcUserId, SchemeId, SchemeChnId, NcNvrId) values (1, 0, 64, 9);"
        "insert into SchemeChnTable (NcUserId, SchemeId, SchemeChnId, NcNvrId) values (1, 0, 63, 8);");
    auto back = MakeSchemes();
    uint8_t n = 0;
    ASSERT_EQ(NcDataGetSchemes(back.get(), &n, 1), NCDATA_OK);
    ASSERT_EQ(n, 1);
    // MakeSchemes leaves this NVR id at 0, so 8 can only come from the row for pane 63; a 9 would
    // mean pane 64 had been forced into range.
    EXPECT_EQ(back[0].atPane[63].byNvrId, 8);
}

TEST_F(WebSchemes, WebSchemesAreKeyedByAddress) {
    auto s = MakeSchemes();
    ASSERT_EQ(NcDataSaveWebSchemes("http://a", s.get()), NCDATA_OK);
    EXPECT_EQ(Scalar("select count(*) from WebSchemeTable where WebAddr = 'http://a'"), 65);
    EXPECT_EQ(Scalar("select count(*) from WebSchemeChnTable"), 2);
    auto back = MakeSchemes();
    std::memset(back.get(), 0, sizeof(TSchemeInfo) * NCDATA_SCHEME_NUM);
    uint8_t n = 0;
    ASSERT_EQ(NcDataGetWebSchemes("http://a", back.get(), &n), NCDATA_OK);
    ASSERT_EQ(n, 65);
    for (int i = 0; i < NCDATA_SCHEME_NUM; ++i) s[i].NcUserId = 0;
    ExpectSameSchemes(back.get(), s.get(), true);
    // The schemes saved for the first address must not show up under another.
    ASSERT_EQ(NcDataGetWebSchemes("http://b", back.get(), &n), NCDATA_OK);
    EXPECT_EQ(n, 0);
}

TEST_F(Schemes, CyclesKeep200SlotsInNormalModeAndReadBackTheirChannels) {
    TCycleInfo c{};
    std::strcpy(c.CycleName, "round");
    c.CycleId = 4;
    c.Interval = 10;
    c.ChnNum = 3;
    c.adwChn[0] = 0x01020003;
    c.adwChn[1] = 0xdeadbeef;
    c.adwChn[2] = 7;
    ASSERT_EQ(NcDataSaveCycles(&c, 1, 1), NCDATA_OK);
    std::string text = Text("select DevChnNo from CycleChnTable");
    // The text always has 200 slots of eight hex digits, 1600 characters, although only three
    // channels are used.
    EXPECT_EQ(text.size(), 1600u);
    // Each channel is padded to eight lower-case digits, so 7 becomes 00000007 and three channels
    // fill 24 characters.
    EXPECT_EQ(text.substr(0, 24), "01020003deadbeef00000007");
    TCycleInfo back[4];
    // Goes in as the room in back and comes out as the number of cycles read.
    uint16_t n = 4;
    ASSERT_EQ(NcDataGetCycles(1, back, &n), NCDATA_OK);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(back[0].CycleName, "round");
    // The struct was saved with user id 0, so the 1 comes from the user argument of the save.
    EXPECT_EQ(back[0].NcUserId, 1);
    EXPECT_EQ(back[0].adwChn[1], 0xdeadbeefu);
    EXPECT_EQ(back[0].adwChn[3], 0u);
    // Saving again replaces the user's cycles.
    ASSERT_EQ(NcDataSaveCycles(nullptr, 1, 0), NCDATA_OK);
    // Holds 1 from the last read and has to be set to the array size again.
    n = 4;
    ASSERT_EQ(NcDataGetCycles(1, back, &n), NCDATA_OK);
    EXPECT_EQ(n, 0);
}

// A save is all or nothing: the old rows and the new ones must not be lost or mixed when one
// insert fails.
TEST_F(Schemes, AFailedCycleSaveKeepsTheCyclesSavedBefore) {
    TCycleInfo c[2]{};
    std::strcpy(c[0].CycleName, "first");
    std::strcpy(c[1].CycleName, "second");
    c[1].CycleId = 1;
    ASSERT_EQ(NcDataSaveCycles(c, 1, 2), NCDATA_OK);
    // The database refuses the second row of the next save.
    Sql("create trigger refuse before insert on CycleChnTable when new.CycleName = 'bad' "
        "begin select raise(abort, 'refused'); end");
    TCycleInfo next[2]{};
    // This row is accepted before the next is refused. Both its insert and the removal of the old
    // cycles have to be undone.
    std::strcpy(next[0].CycleName, "good");
    std::strcpy(next[1].CycleName, "bad");
    EXPECT_EQ(NcDataSaveCycles(next, 1, 2), NCDATA_EXCEPTION);
    TCycleInfo back[4];
    uint16_t n = 4;
    ASSERT_EQ(NcDataGetCycles(1, back, &n), NCDATA_OK);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(back[0].CycleName, "first");
    EXPECT_STREQ(back[1].CycleName, "second");
}

TEST_F(WebSchemes, WebCyclesKeepOnlyTheUsedChannels) {
    TCycleInfo c{};
    std::strcpy(c.CycleName, "w");
    c.ChnNum = 3;
    c.adwChn[2] = 0xabc;
    ASSERT_EQ(NcDataSaveWebCycles("http://a", &c, 1), NCDATA_OK);
    // Unlike the normal table, the text holds just ChnNum channels: three times eight digits, the
    // first two channels zero.
    EXPECT_EQ(Text("select DevChnNo from WebCycleChnTable"), "000000000000000000000abc");
    TCycleInfo back[2];
    uint16_t n = 2;
    ASSERT_EQ(NcDataGetWebCycles("http://a", back, &n), NCDATA_OK);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(back[0].adwChn[2], 0xabcu);
    // A stored text shorter than its count gives only the channels it holds.
    Sql("update WebCycleChnTable set ChnNum = 9");
    // Nine channels would need 72 digits but the text has 24, so reading must stop after the third
    // and leave the rest at 0.
    ASSERT_EQ(NcDataGetWebCycles("http://a", back, &n), NCDATA_OK);
    EXPECT_EQ(back[0].adwChn[2], 0xabcu);
    EXPECT_EQ(back[0].adwChn[3], 0u);
}

TEST_F(Schemes, SettingsKeepOneRowPerKey) {
    // Filled beforehand, so the empty result shows that a missing key clears the buffer.
    char text[250] = "junk";
    ASSERT_EQ(NcDataGetUserSysCfg(1, "PTZ_step", text), NCDATA_OK);
    EXPECT_STREQ(text, "");
    ASSERT_EQ(NcDataSetUserSysCfg(1, "PTZ_step", "4"), NCDATA_OK);
    ASSERT_EQ(NcDataSetUserSysCfg(1, "PTZ_step", "5"), NCDATA_OK);
    EXPECT_EQ(Scalar("select count(*) from UserSysCfgTable"), 1);
    ASSERT_EQ(NcDataGetUserSysCfg(1, "PTZ_step", text), NCDATA_OK);
    EXPECT_STREQ(text, "5");
    // A null value deletes the row instead of storing an empty text.
    ASSERT_EQ(NcDataSetUserSysCfg(1, "PTZ_step", nullptr), NCDATA_OK);
    EXPECT_EQ(Scalar("select count(*) from UserSysCfgTable"), 0);
    // A key of 32 characters is too long and is refused.
    EXPECT_EQ(NcDataSetUserSysCfg(1, std::string(32, 'k').c_str(), "x"), NCDATA_BAD_ARG);
}

TEST_F(WebSchemes, WebSettingsAreKeyedByAddress) {
    char text[250];
    ASSERT_EQ(NcDataSetWebUserSysCfg("http://a", "cycle_scheme_state", "1"), NCDATA_OK);
    // Reading under another address succeeds with an empty text, the same as for a key that was
    // never set.
    ASSERT_EQ(NcDataGetWebUserSysCfg("http://b", "cycle_scheme_state", text), NCDATA_OK);
    EXPECT_STREQ(text, "");
    ASSERT_EQ(NcDataGetWebUserSysCfg("http://a", "cycle_scheme_state", text), NCDATA_OK);
    EXPECT_STREQ(text, "1");
}

TEST_F(Schemes, GroupsAndMembersAreKeptPerUser) {
    ASSERT_EQ(NcDataAddEncGroup(1, 1, "front"), NCDATA_OK);
    ASSERT_EQ(NcDataAddEncGroup(2, 1, "back"), NCDATA_OK);
    // Takes the user first and the group second, the reverse of adding, so this renames group 2 of
    // user 1.
    ASSERT_EQ(NcDataRenameEncGroup(1, 2, "rear"), NCDATA_OK);
    ASSERT_EQ(NcDataDelEncGroup(1, 1), NCDATA_OK);
    EXPECT_EQ(NcDataAddEncGroup(0, 1, "bad"), NCDATA_BAD_ARG);
    TEncGroupInfo g[33];
    uint16_t n = 0;
    ASSERT_EQ(NcDataGetEncGroups(1, g, 33, &n), NCDATA_OK);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(g[0].GroupName, "rear");
    TGroupEncDetail d[2] = {{2, 1, 1, 1, 3, "a"}, {2, 1, 1, 2, 4, "b"}};
    ASSERT_EQ(NcDataSaveGroupEncDetails(d, 2, 1), NCDATA_OK);
    // Saving one member after two leaves one, because a save replaces the user's whole list.
    ASSERT_EQ(NcDataSaveGroupEncDetails(d, 1, 1), NCDATA_OK);
    TGroupEncDetail back[4];
    n = 4;
    ASSERT_EQ(NcDataGetGroupEncDetails(back, &n, 1), NCDATA_OK);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(back[0].ChnID, 3);
    EXPECT_STREQ(back[0].m_szDevName, "a");
    EXPECT_EQ(NcDataSaveGroupEncDetails(d, -1, 1), NCDATA_BAD_ARG);
}

TEST_F(Schemes, FinishedDownloadsAreFoundByTimeSpan) {
    ASSERT_EQ(NcDataAddRecAutoDownload(1, 2, 100, 200, 1), NCDATA_OK);
    ASSERT_EQ(NcDataAddRecAutoDownload(1, 3, 150, 250, 1), NCDATA_OK);
    ASSERT_EQ(NcDataAddRecAutoDownload(1, 4, 120, 180, 0), NCDATA_OK);
    EXPECT_EQ(NcDataAddRecAutoDownload(0, 4, 120, 180, 0), NCDATA_BAD_ARG);
    std::vector<TRecAutoDownload> list;
    // Only device 2 fits: its span 100 to 200 touches both limits, which count as inside. Device 3
    // ends at 250, too late, and device 4 lies inside but was added with a last argument of 0.
    ASSERT_EQ(NcDataQueryRecAutoDownload(&list, 100, 200), NCDATA_OK);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].DevID, 2);
    ASSERT_EQ(NcDataQueryRecAutoDownload(&list, 0, 300), NCDATA_OK);
    // The query adds to the list without clearing it: one entry from the first call plus devices 2
    // and 3 make three, with device 2 in it twice.
    EXPECT_EQ(list.size(), 3u);
}

}  // namespace
