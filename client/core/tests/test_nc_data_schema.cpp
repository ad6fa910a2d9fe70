/*
 * Checks what opening does to a database file: which tables it creates, which columns it adds to
 * older tables and how it converts their rows. A test leaves the file empty or fills it with plain
 * SQL first, then opens it through the fixture and looks at the result with SQL of its own.
 * Seeding has to come before Open, since the upgrade runs while opening. Tests that open twice
 * call NcDataQuit in between, so the second opening meets a finished file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/nc_secret.h"
#include "client/core/tests/nc_data_fixture.h"

namespace {

// Lists the tables over a connection of its own, in rowid order, which the tests read as the order
// of creation. The callers compare whole lists, so a table that is added, lost or moved fails
// them.
std::vector<std::string> Tables(const std::string& path) {
    SQLite3DB db;
    db.Open(path.c_str());
    std::vector<std::string> names;
    for (SQLite3Query q = db.ExecQuery("select name from sqlite_master where type='table' order by rowid"); !q.Eof();
         q.NextRow())
        names.emplace_back(q.GetStringField(0));
    return names;
}

using Schema = NcDataTest;

TEST_F(Schema, EmptyFileGetsTheNormalTablesInOrderAndTheDefaultUser) {
    ASSERT_EQ(Open(), NCDATA_OK);
    // A plain opening must leave web mode off; the web test below expects 1.
    EXPECT_EQ(m_data.m_byWebMode, 0);
    EXPECT_EQ(Tables(Path()),
              (std::vector<std::string>{"UserTable", "EncGroupInfo", "GroupEncDetailEx", "NvrTable", "Q7XFTable",
                                        "ParamTable", "SchemeTable", "SchemeChnTable", "CycleChnTable", "EMapInfoTable",
                                        "UserSysCfgTable", "RecAutoDownloadTable"}));
    // In SQL, joining text with NULL gives NULL, so without ifnull the unset Area2 would swallow
    // the whole row.
    EXPECT_EQ(
        Text("select NcUserName || ',' || NcUserId || ',' || Area1 || ',' || ifnull(Area2, 'null') from UserTable"),
        "admin,1,default,null");
    // The column definitions name their types in brackets and end with the named constraint.
    EXPECT_EQ(Text("select sql from sqlite_master where name = 'EncGroupInfo'"),
              "CREATE TABLE [EncGroupInfo] ([GroupID] [INTEGER] NOT NULL, [UserID] [INTEGER] NOT NULL, "
              "[GroupName] [varchar](65) NULL, CONSTRAINT [EncGroupInfo])");
    // ParamTable has a real primary key after its constraint name, where EncGroupInfo has the bare
    // name alone. SQLite keeps the column text as it was written, so even a changed space or
    // bracket shows up here.
    EXPECT_EQ(Text("select sql from sqlite_master where name = 'ParamTable'"),
              "CREATE TABLE [ParamTable] ([ParamName] [varchar](33) NOT NULL, [ParamType] [INTEGER] NULL, "
              "[ParamContent] [BLOB] NULL, CONSTRAINT [ParamTable] PRIMARY KEY ([ParamName]))");
}

TEST_F(Schema, DefaultUserPasswordIsASettingKeptAsASaltedHash) {
    // Has to be set before Open, because the row of the default user is written while opening.
    NcDataSetDefaultUserPwd("first-start");
    ASSERT_EQ(Open(), NCDATA_OK);
    // Null brings back the built-in password, as the last check shows. The stored row is not
    // touched by this: "first-start" still logs in and the built-in password is refused. The reset
    // also keeps the setting from reaching later tests.
    NcDataSetDefaultUserPwd(nullptr);
    std::string stored = Text("select NcUserPwd from UserTable");
    EXPECT_TRUE(NcSecretIsHash(stored)) << stored;
    // Starts at a value other than the expected 1, so the check proves that the call wrote it.
    uint8_t id = 9;
    EXPECT_EQ(NcDataGetUserByName("first-start", "admin", &id), NCDATA_OK);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(NcDataGetUserByName("quorl846", "admin", &id), NCDATA_WRONG_PWD);
    EXPECT_STREQ(NcDataGetDefaultUserPwd(), "quorl846");
}

TEST_F(Schema, WebModeAddsTheWebTablesAndLeavesTheNormalOnes) {
    ASSERT_EQ(Open(), NCDATA_OK);
    NcDataQuit();
    // The second opening, in web mode, finds the twelve normal tables in place and adds six web
    // tables behind them.
    ASSERT_EQ(Open(true), NCDATA_OK);
    EXPECT_EQ(m_data.m_byWebMode, 1);
    std::vector<std::string> t = Tables(Path());
    // Stops the test on a wrong count, since the iterator range below is only valid with at least
    // twelve names.
    ASSERT_EQ(t.size(), 18u);
    EXPECT_EQ(std::vector<std::string>(t.begin() + 12, t.end()),
              (std::vector<std::string>{"WebNvrTable", "WebSchemeTable", "WebSchemeChnTable", "WebCycleChnTable",
                                        "WebEMapInfoTable", "WebUserSysCfgTable"}));
    EXPECT_EQ(Text("select sql from sqlite_master where name = 'WebCycleChnTable'"),
              "CREATE TABLE [WebCycleChnTable] ([WebAddr] [varchar](64) NOT NULL, [CycleName] [varchar](250) NOT NULL, "
              "[CycleId] [INTEGER] NOT NULL, [Interval] [INTEGER] NOT NULL, [Reserved] [INTEGER] NULL, "
              "[ChnNum] [INTEGER] NOT NULL, [DevChnNo] [varchar](1025) NULL, [MacID] [varchar](13) NOT NULL, "
              "CONSTRAINT [WebCycleChnTable])");
}

// The tables as the oldest clients wrote them: no ports, no P2P account, no scheme styles,
// no stream flag or cut values, and passwords in the clear.
constexpr const char* kOldest =
    "CREATE TABLE UserTable (NcUserId INTEGER NOT NULL, NcUserName varchar(33), NcUserPwd varchar(33), Area1 "
    "varchar(250),"
    " Area2 varchar(250), Area3 varchar(250), Area4 varchar(250), Area5 varchar(250), Area6 varchar(250), Area7 "
    "varchar(250),"
    " Area8 varchar(250), Area9 varchar(250), Area10 varchar(250), Area11 varchar(250), Area12 varchar(250),"
    " Area13 varchar(250), Area14 varchar(250), Area15 varchar(250), Area16 varchar(250), PRIMARY KEY (NcUserId));"
    "INSERT INTO UserTable (NcUserId, NcUserName, NcUserPwd, Area1) VALUES (1, 'admin', 'old-secret', 'default');"
    "CREATE TABLE NvrTable (NcUserId INTEGER NOT NULL, NcNvrId INTEGER NOT NULL, AreaName varchar(250), NvrName "
    "varchar(250),"
    " NvrUserName varchar(33), IsSavNvrUserName INTEGER, NvrPwd varchar(33), IsSavNvrPwd INTEGER, DefaultLoginMode "
    "INTEGER,"
    " AddrType INTEGER, NvrAddr varchar(250), AddrTypeRemote INTEGER, NvrAddrRemote varchar(250), IsAutoConnect "
    "INTEGER,"
    " IsUseSocks5 INTEGER, Socks5Addr varchar(250), Socks5Port INTEGER, Socks5UserName varchar(33), Socks5Pwd "
    "varchar(33));"
    "INSERT INTO NvrTable VALUES (1, 1, 'default', 'hall', 'admin', 1, 'nvr-pass', 1, 0, 0, '10.0.0.2', 0, ' ', 0, 1,"
    " '10.0.0.9', 1080, 'sock', 'sock-pass');"
    "CREATE TABLE SchemeTable (NcUserId INTEGER NOT NULL, SchemeId INTEGER NOT NULL, SchemeStyle INTEGER NOT NULL,"
    " SchemeName varchar(250), IsDefault INTEGER NOT NULL);"
    "INSERT INTO SchemeTable VALUES (1, 0, 4, 'main', 1);"
    "CREATE TABLE SchemeChnTable (NcUserId INTEGER NOT NULL, SchemeId INTEGER NOT NULL, SchemeChnId INTEGER NOT NULL,"
    " NcNvrId INTEGER, DvsId INTEGER, ChnId INTEGER, ChnName varchar(250));"
    "INSERT INTO SchemeChnTable VALUES (1, 0, 2, 1, 1, 3, 'gate');";

// A later client: ports and four scheme styles, but no P2P account, no styles 5..8 and no cuts.
constexpr const char* kMiddle =
    "CREATE TABLE NvrTable (NcUserId INTEGER NOT NULL, NcNvrId INTEGER NOT NULL, AreaName varchar(250), NvrName "
    "varchar(250),"
    " NvrUserName varchar(33), IsSavNvrUserName INTEGER, NvrPwd varchar(33), IsSavNvrPwd INTEGER, DefaultLoginMode "
    "INTEGER,"
    " AddrType INTEGER, NvrAddr varchar(250), AddrTypeRemote INTEGER, NvrAddrRemote varchar(250), IsAutoConnect "
    "INTEGER,"
    " IsUseSocks5 INTEGER, Socks5Addr varchar(250), Socks5Port INTEGER, Socks5UserName varchar(33), Socks5Pwd "
    "varchar(33),"
    " NvrPort INTEGER NOT NULL DEFAULT 1730, NvrPortRemote INTEGER NOT NULL DEFAULT 1730);"
    "INSERT INTO NvrTable (NcUserId, NcNvrId, AreaName, NvrName, NvrPort) VALUES (1, 1, 'default', 'yard', 6036);"
    "CREATE TABLE SchemeTable (NcUserId INTEGER NOT NULL, SchemeId INTEGER NOT NULL, SchemeStyle INTEGER NOT NULL,"
    " SchemeName varchar(250), IsDefault INTEGER NOT NULL, SchemeStyle1 INTEGER NOT NULL DEFAULT 0,"
    " SchemeStyle2 INTEGER NOT NULL DEFAULT 0, SchemeStyle3 INTEGER NOT NULL DEFAULT 0, SchemeStyle4 INTEGER NOT NULL "
    "DEFAULT 0);"
    "INSERT INTO SchemeTable VALUES (1, 0, 4, 'main', 1, 5, 5, 5, 5);"
    "CREATE TABLE SchemeChnTable (NcUserId INTEGER NOT NULL, SchemeId INTEGER NOT NULL, SchemeChnId INTEGER NOT NULL,"
    " NcNvrId INTEGER, DvsId INTEGER, ChnId INTEGER, ChnName varchar(250), IsChnMain INTEGER NOT NULL DEFAULT 1730,"
    " Temp1 INTEGER NOT NULL DEFAULT 1730, Temp2 INTEGER NOT NULL DEFAULT 1730);"
    "INSERT INTO SchemeChnTable (NcUserId, SchemeId, SchemeChnId, NcNvrId, DvsId, ChnId, IsChnMain)"
    " VALUES (1, 0, 0, 1, 1, 1, 0);";

// The web tables of an older web page: no MacID, no scheme styles, no stream flag or cuts.
constexpr const char* kOldWeb =
    "CREATE TABLE WebSchemeTable (WebAddr varchar(64) NOT NULL, SchemeId INTEGER NOT NULL, SchemeStyle INTEGER NOT "
    "NULL,"
    " SchemeName varchar(250), IsDefault INTEGER NOT NULL);"
    "INSERT INTO WebSchemeTable VALUES ('http://page', 0, 4, 'w', 1);"
    "CREATE TABLE WebSchemeChnTable (WebAddr varchar(64) NOT NULL, SchemeId INTEGER NOT NULL, SchemeChnId INTEGER NOT "
    "NULL,"
    " NcNvrId INTEGER, DvsId INTEGER, ChnId INTEGER, ChnName varchar(250));"
    "INSERT INTO WebSchemeChnTable VALUES ('http://page', 0, 1, 1, 1, 1, 'c');"
    "CREATE TABLE WebNvrTable (NcUserId INTEGER NOT NULL, NcNvrId INTEGER NOT NULL, AreaName varchar(250), NvrName "
    "varchar(250),"
    " NvrUserName varchar(33), IsSavNvrUserName INTEGER, NvrPwd varchar(33), IsSavNvrPwd INTEGER, DefaultLoginMode "
    "INTEGER,"
    " AddrType INTEGER, NvrAddr varchar(250), NvrPort INTEGER, AddrTypeRemote INTEGER, NvrAddrRemote varchar(250),"
    " NvrPortRemote INTEGER, IsAutoConnect INTEGER, IsUseSocks5 INTEGER, Socks5Addr varchar(250), Socks5Port INTEGER,"
    " Socks5UserName varchar(33), Socks5Pwd varchar(33));";

// Follows one row of each old table through the upgrade: added columns get their defaults, clear
// passwords change form, and the normal calls can still use the data.
TEST_F(Schema, OldestFileGainsEveryColumnGroupWithItsDefaults) {
    Sql(kOldest);
    ASSERT_EQ(Open(), NCDATA_OK);
    // The brackets make the empty P2PServerID visible. It must be empty and not NULL, or the
    // joined text would be lost.
    EXPECT_EQ(Text("select NvrPort || ',' || NvrPortRemote || ',[' || P2PServerID || ']' from NvrTable"),
              "1730,1730,[]");
    // Takes both ends of the two groups 1 to 4 and 5 to 8, which are added separately: a later
    // client already has the first group but not the second.
    EXPECT_EQ(Text("select SchemeStyle1 || SchemeStyle4 || SchemeStyle5 || SchemeStyle8 from SchemeTable"), "0000");
    // An old pane was a main-stream view: its stream flag becomes 1, its cuts the full picture.
    EXPECT_EQ(Text("select IsChnMain || ',' || Temp1 || ',' || LeftCut || ',' || TopCut || ',' || RightCut || ',' ||"
                   " BottomCut from SchemeChnTable"),
              "1,1730,0.0,0.0,1.0,1.0");
    // Clear passwords of the older client are protected on the first start.
    std::string userPwd = Text("select NcUserPwd from UserTable");
    // The user password becomes a one-way hash, as it is only ever compared here. The NVR and
    // proxy passwords below are protected in a form that can be undone, because the client reads
    // them back as clear text.
    EXPECT_TRUE(NcSecretIsHash(userPwd)) << userPwd;
    EXPECT_TRUE(NcSecretIsProtected(Text("select NvrPwd from NvrTable")));
    EXPECT_TRUE(NcSecretIsProtected(Text("select Socks5Pwd from NvrTable")));
    // A remote address of one blank passes through the upgrade unchanged.
    EXPECT_EQ(Text("select NvrAddrRemote from NvrTable"), " ");
    uint8_t id = 0;
    // The old clear password must still log in after its conversion, now checked against the hash.
    EXPECT_EQ(NcDataGetUserByName("old-secret", "admin", &id), NCDATA_OK);
    TNvrInfo nvr[4];
    uint8_t n = 0;
    ASSERT_EQ(NcDataGetNvrByArea("default", nvr, 4, &m_data, 1, &n), NCDATA_OK);
    // Stops here on a wrong count, so that nvr[0] is not read without having been filled.
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(nvr[0].NvrPwd, "nvr-pass");
    EXPECT_STREQ(nvr[0].Socks5Pwd, "sock-pass");
    // The port that the upgrade added reaches the struct as well as the table.
    EXPECT_EQ(nvr[0].NvrPort, 1730);
}

// Each column group is judged on its own: a group the file already has keeps its values, and only
// a missing one gets defaults.
TEST_F(Schema, LaterFileGainsOnlyTheMissingGroupsAndASecondOpeningAddsNothing) {
    Sql(kMiddle);
    ASSERT_EQ(Open(), NCDATA_OK);
    // The stored port 6036 must survive; a default of 1730 here would mean the existing column had
    // been overwritten.
    EXPECT_EQ(Text("select NvrPort || ',[' || P2PServerID || ']' from NvrTable"), "6036,[]");
    // Style 1 was there with 5 and stays, style 5 is new and starts at 0.
    EXPECT_EQ(Text("select SchemeStyle1 || ',' || SchemeStyle5 from SchemeTable"), "5,0");
    // The stream flag stays 0, unlike in the oldest file, where it becomes 1. The change to main
    // stream belongs to adding the column and must not run over panes that already have a flag.
    EXPECT_EQ(Text("select IsChnMain || ',' || RightCut from SchemeChnTable"), "0,1.0");
    // Joins all definitions into one text, so any column, table or index added by the second
    // opening makes the two differ.
    std::string before = Text("select group_concat(sql, ';') from sqlite_master");
    NcDataQuit();
    ASSERT_EQ(Open(), NCDATA_OK);
    EXPECT_EQ(Text("select group_concat(sql, ';') from sqlite_master"), before);
}

TEST_F(Schema, OldWebTablesGainMacIdStylesOf19AndCuts) {
    Sql(kOldWeb);
    ASSERT_EQ(Open(true), NCDATA_OK);
    // Web styles 1 to 4 start at 19, not at 0 as in the normal table, while style 5 starts at 0.
    // The text reads as an empty MacID, 19, 19, a comma and 0.
    EXPECT_EQ(
        Text("select '[' || MacID || ']' || SchemeStyle1 || SchemeStyle4 || ',' || SchemeStyle5 from WebSchemeTable"),
        "[]1919,0");
    EXPECT_EQ(Text("select IsChnMain || ',' || BottomCut || ',[' || MacID || ']' from WebSchemeChnTable"), "1,1.0,[]");
    // This table has no rows in the old file, so the new column is looked for in the definition
    // instead of in data.
    EXPECT_EQ(Text("select count(*) from pragma_table_info('WebNvrTable') where name = 'P2PServerID'"), "1");
}

// The default user depends on the table being empty, not on the file being new.
TEST_F(Schema, EmptiedUserTableGetsTheDefaultUserBack) {
    ASSERT_EQ(Open(), NCDATA_OK);
    // The client lets go of the file before the rows are deleted, and the next opening then finds
    // a complete schema without users.
    NcDataQuit();
    Sql("delete from UserTable");
    ASSERT_EQ(Open(), NCDATA_OK);
    EXPECT_EQ(Text("select NcUserName from UserTable where NcUserId = 1"), "admin");
}

TEST_F(Schema, FailuresOfOpeningAreReported) {
    // A missing path has a result code of its own and is not treated like a file that fails to
    // open.
    EXPECT_EQ(NcDataInit(&m_data, nullptr, false), NCDATA_NO_PATH);
    {
        std::FILE* f = std::fopen(Path().c_str(), "wb");
        std::fputs("this is not a database file, just text that is long enough to fill a header page....", f);
        // Closing writes the buffered text out, so it is in the file before Open reads it.
        std::fclose(f);
    }
    // A file that opens and holds no database is told apart from one that cannot be opened.
    EXPECT_EQ(Open(), NCDATA_NOT_A_DB);
    std::string why;
    // SQLite creates a missing file but not a missing folder, so this opening fails. The optional
    // last argument receives the reason, which has to name the SQLite error.
    EXPECT_EQ(NcDataInit(&m_data, m_dir.File("missing/dir/x.dat").c_str(), false, &why), NCDATA_EXCEPTION);
    EXPECT_NE(why.find("SQLITE_CANTOPEN"), std::string::npos) << why;
}

}  // namespace
