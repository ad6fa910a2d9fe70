// The group data of the import and export page against real SQLite files: the export's
// tables as declared, an export then an import through the page's buttons that gives back
// the user's rows byte for byte (passwords still protected, quotes kept), and imports that
// are refused or fail leaving the user's data and NVR connections as they were.
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "client/core/nc_secret.h"
#include "client/core/sqlite3_db.h"
#include "client/settings/group_data_file.h"
#include "client/uikit/lang_str.h"
#include "test_settings_support.h"

namespace settingstest {
namespace {

// The queries in Dump carry this id as a literal 1, so the two must change together.
constexpr uint8_t kAdmin = 1;

// Builds an NVR row for the admin user with both save flags on and a loopback address. The name,
// area and password are parameters so that tests can put quotes into them; fields not set here
// stay zero.
TNvrInfo Nvr(const char* name, const char* area, const char* pwd) {
    TNvrInfo n{};
    n.NcUserId = kAdmin;
    std::snprintf(n.AreaName, sizeof n.AreaName, "%s", area);
    std::snprintf(n.NvrName, sizeof n.NvrName, "%s", name);
    std::snprintf(n.NvrUserName, sizeof n.NvrUserName, "operator");
    n.IsSavNvrUserName = 1;
    std::snprintf(n.NvrPwd, sizeof n.NvrPwd, "%s", pwd);
    n.IsSavNvrPwd = 1;
    std::snprintf(n.NvrAddr, sizeof n.NvrAddr, "127.0.0.1");
    n.NvrPort = 7000;
    n.IsAutoConnect = 1;
    return n;
}

// Runs Debian's sqlite3 shell on the file and returns what it prints.
std::string Shell(const std::string& file, const std::string& sql) {
    // The SQL sits inside double quotes, so it may use single-quoted strings but no double quotes,
    // dollar signs or backticks. Error output is merged in, which lets a caller take an empty
    // result of a change statement as success.
    std::string cmd = "sqlite3 '" + file + "' \"" + sql + "\" 2>&1";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// Sets up a real database with two NVRs, two groups and three members, and wires the page's
// callbacks to it. Callbacks that would touch connections or the main window just log a word in
// m_calls, and message boxes log their text in m_boxes, so a test can compare whole sequences.
// Exported leaves the window open on the page, which is why Import can follow it directly.
class GroupData : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "sqlite3 is not installed";
        // Set before any NVR is added, because the rows are stored with protected passwords.
        NcSecretSetKeyFile(m_dir->File("secret.key").c_str());
        ASSERT_EQ(NcDataInit(&m_data, Db().c_str(), false), NCDATA_OK);
        ASSERT_EQ(NcDataAddArea("Lobby's side", kAdmin), NCDATA_OK);
        // The apostrophes in the name, area and password would break any SQL built without
        // quoting.
        TNvrInfo a = Nvr("nvrsim O'Brien", "default", "s3cret'pw"), b = Nvr("nvrsim two", "Lobby's side", "other");
        ASSERT_EQ(NcDataAddNvr(&a, &m_data), NCDATA_OK);
        ASSERT_EQ(NcDataAddNvr(&b, &m_data), NCDATA_OK);
        ASSERT_EQ(NcDataAddEncGroup(1, kAdmin, "Doors 'north'"), NCDATA_OK);
        ASSERT_EQ(NcDataAddEncGroup(2, kAdmin, "Yard"), NCDATA_OK);
        // Group 1 spans both NVRs and group 2 has one device on NVR 2, so deleting NVR 2 and group
        // 2 later touches part of the data and leaves the rest.
        TGroupEncDetail members[3] = {
            {1, kAdmin, 1, 1, 0, "Front door"}, {1, kAdmin, 2, 3, 0, "Back door"}, {2, kAdmin, 2, 4, 0, "Yard cam"}};
        ASSERT_EQ(NcDataSaveGroupEncDetails(members, 3, kAdmin), NCDATA_OK);
        m_env.readUserData = [](TNcStoredUser* out) { return NcDataReadStoredUser(kAdmin, out); };
        m_env.replaceUserData = [](const TNcStoredUser& in) { return NcDataReplaceStoredUser(kAdmin, in); };
        // Gives back two ids, which is where the count in "reconnect 2" comes from.
        m_env.disconnectAllNvrs = [this] {
            m_calls.push_back("disconnect");
            return std::vector<uint16_t>{1, 2};
        };
        m_env.reconnectNvrs = [this](const std::vector<uint16_t>& ins) {
            m_calls.push_back("reconnect " + std::to_string(ins.size()));
        };
        m_env.enableMainWnd = [this](bool on) { m_calls.push_back(on ? "enable" : "disable"); };
        m_env.exitClient = [this] { m_calls.push_back("exit"); };
        m_env.messageBox = [this](HWND, const char* text, UINT) {
            m_boxes.push_back(text);
            // Boxes without a scripted answer get 6, Yes or OK, so a test lists answers only up to
            // the last one that matters.
            int answer = m_answers.empty() ? 6 : m_answers.front();
            if (!m_answers.empty()) m_answers.pop_front();
            return answer;
        };
    }
    void TearDown() override {
        SettingsTest::TearDown();
        NcDataQuit();
        NcSecretSetKeyFile("");
    }
    std::string Db() const { return m_dir->File("ncdatahd.dat"); }
    // The user's rows as the sqlite3 shell shows them.
    std::string Dump() {
        // Every query is ordered or limited to one user, so two dumps are equal exactly when the
        // shell prints the same rows, protected passwords included.
        return Shell(Db(),
                     "select * from UserTable where NcUserId = 1; select * from NvrTable where NcUserId = 1 order by "
                     "NcNvrId; select * from EncGroupInfo where UserID = 1 order by GroupID; select * from "
                     "GroupEncDetailEx where UserID = 1 order by GroupID, NvrID, DevID;");
    }
    // Clicks the button and waits until the worker's result box has been shown.
    void RunGroupButton(const char* button, size_t boxesAfter) {
        // boxesAfter counts all boxes since m_boxes was last cleared, questions included: 2 for a
        // question and a result, 3 when the overwrite question comes between them.
        Click(button);
        EXPECT_TRUE(corvane_test::WaitUntil(
            [&] {
                // The worker's result arrives as a posted message, so this thread has to pump
                // while it waits or the box would never come up.
                ua::PumpMessages();
                return m_boxes.size() >= boxesAfter;
            },
            30000))
            << button;
        // Handles what is still queued after the result box, before the test looks at m_calls.
        ua::PumpMessages();
    }
    // Needs the page to be open already. The logs are cleared first, so that they hold this import
    // alone.
    void Import(const std::string& file) {
        m_boxes.clear();
        m_calls.clear();
        Retype("import_groupdata_path", file);
        RunGroupButton("beginimport_groupdata_btn", 2);
    }
    std::string Exported() {
        std::string file = m_dir->File("Group_admin.bak");
        // The path goes into the profile before the window opens, so that the page finds it when
        // it loads.
        m_profile->SetExportGroupPath(file.c_str());
        if (!Open()) return "";
        ShowPage("SysImportExportfunc");
        m_boxes.clear();
        m_calls.clear();
        // Two boxes are enough because no file exists at this path yet, so the overwrite question
        // is not asked.
        RunGroupButton("beginexport_groupdata_btn", 2);
        return file;
    }

    CNcData m_data;
    std::deque<int> m_answers;
};

TEST_F(GroupData, TheExportDeclaresTheFourTablesAndKeepsPasswordsProtected) {
    std::string file = Exported();
    EXPECT_EQ(m_boxes, (std::vector<std::string>{LangStr(30405), LangStr(38207)}));
    EXPECT_EQ(Shell(file, ".schema"),
              "CREATE TABLE UserTable (NcUserId integer not null, NcUserName varchar(33), NcUserPwd varchar(33), "
              "Area1 varchar(250), Area2 varchar(250), Area3 varchar(250), Area4 varchar(250), Area5 varchar(250), "
              "Area6 varchar(250), Area7 varchar(250), Area8 varchar(250), Area9 varchar(250), Area10 varchar(250), "
              "Area11 varchar(250), Area12 varchar(250), Area13 varchar(250), Area14 varchar(250), Area15 "
              "varchar(250), Area16 varchar(250), primary key (NcUserId));\n"
              "CREATE TABLE NvrTable (NcUserId integer not null, NcNvrId integer not null, AreaName varchar(250), "
              "NvrName varchar(250), NvrUserName varchar(33), IsSavNvrUserName integer, NvrPwd varchar(33), "
              "IsSavNvrPwd integer, DefaultLoginMode integer, AddrType integer, NvrAddr varchar(250), NvrPort "
              "integer, AddrTypeRemote integer, NvrAddrRemote varchar(250), NvrPortRemote integer, IsAutoConnect "
              "integer, IsUseSocks5 integer, Socks5Addr varchar(250), Socks5Port integer, Socks5UserName "
              "varchar(33), Socks5Pwd varchar(33));\n"
              "CREATE TABLE EncGroupInfo (GroupID integer not null, UserID integer not null, GroupName "
              "varchar(65));\n"
              "CREATE TABLE GroupEncDetailEx (GroupID integer, UserID integer not null, NvrID integer, DevID "
              "integer, ChnID integer, DevName varchar(65));\n");
    // The last column is 0, so an unused area is written as a value and not left null.
    EXPECT_EQ(Shell(file, "select NcUserName, Area1, Area2, Area3 is null from UserTable;"),
              "admin|default|Lobby's side|0\n");
    // Comparing four characters shows that the protected form was exported, without tying the test
    // to the rest of the text.
    EXPECT_EQ(Shell(file, "select NvrName, substr(NvrPwd, 1, 4) from NvrTable order by NcNvrId;"),
              "nvrsim O'Brien|{p1}\nnvrsim two|{p1}\n");
    EXPECT_EQ(
        Shell(file, "select GroupName from EncGroupInfo order by GroupID; select count(*) from GroupEncDetailEx;"),
        "Doors 'north'\nYard\n3\n");
    // An export holds the main window disabled while it runs but drops no NVR connection.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"disable", "enable"}));
}

TEST_F(GroupData, AnExistingExportFileIsReplacedOnlyWhenTheOperatorSaysYes) {
    std::string file = m_dir->File("Group_admin.bak");
    std::ofstream(file) << "keep";
    m_profile->SetExportGroupPath(file.c_str());
    ASSERT_TRUE(Open());
    ShowPage("SysImportExportfunc");
    // 6 agrees to the export, 7 declines to replace the file.
    m_answers = {6, 7};
    Click("beginexport_groupdata_btn");
    ua::PumpMessages();
    EXPECT_EQ(m_boxes, (std::vector<std::string>{LangStr(30405), LangStr(30406)}));
    // The shell cannot read the text file as a database, so whatever it prints must not name a
    // table.
    EXPECT_EQ(Shell(file, ".tables").find("UserTable"), std::string::npos);
    std::ifstream in(file);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");
    m_boxes.clear();
    // The scripted answers are used up, so both questions now get 6 and the result is the third
    // box.
    RunGroupButton("beginexport_groupdata_btn", 3);
    EXPECT_EQ(m_boxes.back(), LangStr(38207));
    EXPECT_EQ(Shell(file, "select count(*) from NvrTable;"), "2\n");
}

// An export that fails (the user's data unreadable, or its file not writable) leaves the
// earlier backup as it was and nothing beside it.
TEST_F(GroupData, AFailedExportKeepsTheEarlierBackup) {
    bool unreadable = false;
    // The capture copies the working reader before the assignment replaces it, so the new function
    // calls the old one and not itself. The flag is held by reference and can be flipped between
    // exports.
    m_env.readUserData = [&unreadable, read = m_env.readUserData](TNcStoredUser* out) {
        return unreadable ? NCDATA_LOCK_TAKE : read(out);
    };
    // The flag is still false here, so this export succeeds and becomes the backup to protect.
    const std::string file = Exported();
    const std::string earlier = Shell(file, "select NvrName from NvrTable order by NcNvrId;");
    ASSERT_EQ(earlier, "nvrsim O'Brien\nnvrsim two\n");
    const struct {
        const char* what;
        bool unreadable;
    } cases[] = {{"unreadable data", true}, {"file not writable", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unreadable = c.unreadable;
        // A directory under this name keeps the export from creating its temporary file there.
        if (!c.unreadable) std::filesystem::create_directory(file + ".part");  // in the way of the new file
        m_boxes.clear();
        // The earlier backup exists, so the overwrite question is asked and the failure is the
        // third box.
        RunGroupButton("beginexport_groupdata_btn", 3);
        EXPECT_EQ(m_boxes.back(), LangStr(38208));
        EXPECT_EQ(Shell(file, "select NvrName from NvrTable order by NcNvrId;"), earlier);
        // Removing a path that does not exist is no error, so this line serves both cases.
        std::filesystem::remove(file + ".part");
        EXPECT_FALSE(std::filesystem::exists(file + ".part-journal"));
    }
}

TEST_F(GroupData, ImportAfterExportGivesBackTheDeletedNvrAndGroupAsTheyWere) {
    std::string before = Dump();
    // Makes sure the dump shows protected passwords; otherwise the final comparison would say
    // nothing about them.
    ASSERT_NE(before.find("{p1}"), std::string::npos);
    std::string file = Exported();
    ASSERT_EQ(m_boxes.back(), LangStr(38207));
    ASSERT_EQ(NcDataDelNvr(kAdmin, 2, &m_data), NCDATA_OK);
    ASSERT_EQ(NcDataDelEncGroup(kAdmin, 2), NCDATA_OK);
    // Proves that the deletions changed the rows, so an import that did nothing could not pass.
    ASSERT_NE(Dump(), before);
    Import(file);
    EXPECT_EQ(m_boxes, (std::vector<std::string>{LangStr(30407), LangStr(30416)}));
    // After a successful import the client exits, so the dropped connections are not restored.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"disable", "disconnect", "exit", "enable"}));
    EXPECT_EQ(Dump(), before);
}

// Files that must change nothing: the user's rows stay, no NVR is let go.
struct TBadFile {
    // Names the case in failure messages, and the name "corrupt" also selects how the file is
    // made.
    const char* what;
    std::function<void(TNcStoredUser*)> change;  // on the exported rows; null: no file of ours
    const char* sql;                             // run on the written file
    // The string id of the box expected after the question.
    int box;
};

// Each case starts from the rows of a good export, spoils one thing and expects the matching box,
// with the database and the connections untouched.
TEST_F(GroupData, RefusedAndFailedImportsLeaveTheUsersDataAndConnections) {
    std::string good = Exported();
    TNcStoredUser rows;
    ASSERT_EQ(ReadGroupDataFile(good, &rows), GROUPDATA_OK);
    // The overlong texts are put in with the shell because the row structures hold fixed arrays,
    // while SQLite does not enforce a varchar length. hex() prints two digits per byte, so
    // zeroblob(150) becomes an address of 300 characters and zeroblob(125) an area of 250.
    const TBadFile files[] = {
        {"another user's", [](TNcStoredUser* u) { u->name = "bob"; }, nullptr, 30408},
        {"another password", [](TNcStoredUser* u) { u->pwd = NcSecretHashPwd("changed"); }, nullptr, 30415},
        {"129 NVRs",
         [](TNcStoredUser* u) {
             while (u->nvrs.size() < 129) u->nvrs.push_back(u->nvrs[0]);
         },
         nullptr, 38210},
        {"an address past its column", [](TNcStoredUser*) {},
         "update NvrTable set NvrAddr = replace(hex(zeroblob(150)), '0', 'x') where NcNvrId = 2;", 38210},
        {"an area past its column", [](TNcStoredUser*) {},
         "update UserTable set Area2 = replace(hex(zeroblob(125)), '0', 'a');", 38210},
        {"no user row", [](TNcStoredUser*) {}, "delete from UserTable;", 38210},
        {"a missing table", [](TNcStoredUser*) {}, "drop table GroupEncDetailEx;", 38210},
        {"corrupt", nullptr, nullptr, 38210},
        {"missing", nullptr, nullptr, 38210},
    };
    std::string before = Dump();
    int n = 0;
    for (const TBadFile& bad : files) {
        SCOPED_TRACE(bad.what);
        std::string file = m_dir->File("bad" + std::to_string(n++) + ".bak");
        if (bad.change) {
            TNcStoredUser u = rows;
            u.NcUserId = kAdmin;
            bad.change(&u);
            ASSERT_EQ(WriteGroupDataFile(file, u), GROUPDATA_OK);
            if (bad.sql) {
                // No output means that the statement ran without an error, so the file really is
                // spoiled.
                ASSERT_EQ(Shell(file, bad.sql), "");
            }
        } else if (std::string(bad.what) == "corrupt") {
            std::ifstream in(good, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            // The first 100 bytes, SQLite's file header, stay intact, so the damage starts after
            // it. Every seventh byte from there on changes, since an XOR with a nonzero value
            // cannot leave a byte as it was.
            for (size_t i = 100; i < bytes.size(); i += 7) bytes[i] = char(bytes[i] ^ 0x5A);
            std::ofstream(file, std::ios::binary) << bytes;
        }
        // For "missing" nothing has been written, so the path names no file.
        Import(file);
        // Must stop the test when it fails, because m_boxes[1] is read below.
        ASSERT_EQ(m_boxes.size(), 2u);
        std::string expected = LangStr(bad.box);
        // This text has a place for the file's user name, which the page fills in.
        if (bad.box == 30408) expected.replace(expected.find("%s"), 2, "bob");
        EXPECT_EQ(m_boxes[1], expected);
        // No "disconnect" here: the file is turned down before any NVR is let go.
        EXPECT_EQ(m_calls, (std::vector<std::string>{"disable", "enable"}));
        EXPECT_EQ(Dump(), before);
    }
}

// Covers a failure after the connections are dropped, when the file itself is good.
TEST_F(GroupData, ADatabaseErrorHalfWayRollsTheImportBackAndReconnects) {
    std::string before = Dump();
    std::string file = Exported();
    // Placed in the client's own database and after the export, so the file reads well and the
    // replacement fails on its first group member.
    Shell(Db(), "create trigger refuse before insert on GroupEncDetailEx begin select raise(abort, 'full'); end;");
    Import(file);
    EXPECT_EQ(m_boxes.back(), LangStr(38210));
    // Both dropped NVRs are handed back, and there is no "exit" because the old data stays in use.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"disable", "disconnect", "reconnect 2", "enable"}));
    // Rows already replaced before the failing insert must be back as well.
    EXPECT_EQ(Dump(), before);
}

// Works on the file functions alone, with no page or database behind them.
TEST(GroupDataFile, GroupsAndMembersPastTheirLimitsAreLeftOutAndNamesCut) {
    corvane_test::CTempDir dir("groupfile");
    TNcStoredUser u;
    u.NcUserId = 3;
    u.name = "carol";
    std::snprintf(u.Area[0], sizeof u.Area[0], "A");
    // Area 1 is left empty on purpose, to make a gap between the two names.
    std::snprintf(u.Area[2], sizeof u.Area[2], "C");
    for (int g = 1; g <= 40; ++g) {
        TEncGroupInfo info{g, 3, {}};
        // The 63 letters are followed by a zero from the empty initializer, so the name is
        // terminated.
        std::memset(info.GroupName, 'g', 63);
        u.groups.push_back(info);
    }
    for (int m = 0; m < 3000; ++m) u.members.push_back({1, 3, 1, m % 64, 0, "cam"});
    std::string file = dir.File("limits.bak");
    ASSERT_EQ(WriteGroupDataFile(file, u), GROUPDATA_OK);
    // Makes the stored name 71 characters long, 63 plus 8, which the reader has to cut back to 63.
    Shell(file, "update EncGroupInfo set GroupName = GroupName || 'overlong' where GroupID = 1;");
    TNcStoredUser read;
    // Surplus groups and members do not refuse the file, unlike the 129 NVRs in the import test:
    // 40 groups come back as 32 and 3000 members as 2048.
    ASSERT_EQ(ReadGroupDataFile(file, &read), GROUPDATA_OK);
    EXPECT_EQ(read.groups.size(), 32u);
    EXPECT_EQ(read.members.size(), 2048u);
    EXPECT_EQ(std::string(read.groups[0].GroupName), std::string(63, 'g'));
    // The gap in the areas closes up.
    EXPECT_STREQ(read.Area[1], "C");
    // "C" was moved from index 2 to 1 and not copied, so its old place is empty.
    EXPECT_STREQ(read.Area[2], "");
}

}  // namespace
}  // namespace settingstest
