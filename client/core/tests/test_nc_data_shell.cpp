// The database file as other programs see it: Debian's sqlite3 shell shows the tables and
// shares the file with the client while the client has it open.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/core/tests/nc_data_fixture.h"

namespace {

// Runs the sqlite3 shell on the file and returns what it prints.
std::string Shell(const std::string& db, const std::string& sql) {
    std::string cmd = "sqlite3 '" + db + "' \"" + sql + "\" 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

bool HaveShell() { return std::system("command -v sqlite3 >/dev/null 2>&1") == 0; }

using Shared = NcDataTest;

TEST_F(Shared, ShellShowsTheSchema) {
    if (!HaveShell()) GTEST_SKIP() << "sqlite3 is not installed";
    ASSERT_EQ(Open(), NCDATA_OK);
    std::string schema = Shell(Path(), ".schema");
    for (const char* t :
         {"UserTable", "EncGroupInfo", "GroupEncDetailEx", "NvrTable", "Q7XFTable", "ParamTable", "SchemeTable",
          "SchemeChnTable", "CycleChnTable", "EMapInfoTable", "UserSysCfgTable", "RecAutoDownloadTable"})
        EXPECT_NE(schema.find(std::string("CREATE TABLE [") + t + "]"), std::string::npos) << t;
    EXPECT_NE(schema.find("[P2PServerID] [varchar](250) NULL"), std::string::npos);
}

TEST_F(Shared, SecondProcessReadsAndWritesWhileTheClientHasTheFileOpen) {
    if (!HaveShell()) GTEST_SKIP() << "sqlite3 is not installed";
    ASSERT_EQ(Open(), NCDATA_OK);
    TNcUserInfo u;
    ASSERT_EQ(NcDataAddUser("op", "pw", &u), NCDATA_OK);
    EXPECT_EQ(Shell(Path(), "select NcUserName from UserTable order by NcUserId;"), "admin\nop\n");
    EXPECT_EQ(Shell(Path(), "insert into EncGroupInfo (GroupID, UserID, GroupName) values (5, 1, 'from-shell');"), "");
    TEncGroupInfo g[4];
    uint16_t n = 0;
    ASSERT_EQ(NcDataGetEncGroups(1, g, 4, &n), NCDATA_OK);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(g[0].GroupName, "from-shell");
    // The stored passwords are never readable in the clear by the other program.
    EXPECT_EQ(Shell(Path(), "select count(*) from UserTable where NcUserPwd = 'pw';"), "0\n");
}

}  // namespace
