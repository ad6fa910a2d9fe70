/*
 * Checks how the data centre opens and recovers its database, keeps folders and ports, looks up
 * NVRs, and tells observers of deletions and calls. InitDB opens or makes the database file, and
 * QuitDB closes it so that the file can be replaced. Tests of the address book call OpenAsAdmin
 * first and then NVRFuncAddNvr, which hands back the instance number that later calls take.
 * Several tests open the same file a second time through SQLite3DB, to inspect it or to change it
 * without the data centre knowing.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/core/nc_data_db.h"
#include "client/core/sqlite3_db.h"
#include "client/core/tests/center_fixture.h"
#include "compat/win32/win32_profile.h"

namespace {

// Makes a database that holds one empty table named after the marker, so that HasTable can later
// tell where a copy came from. The marker becomes part of the SQL text and must be a valid table
// name.
void MakeMarkedDb(const std::string& path, const char* marker) {
    SQLite3DB db;
    db.Open(path.c_str());
    db.ExecDml((std::string("create table ") + marker + " (x INTEGER)").c_str());
}

// Looks through a handle of its own, so the answer concerns the file and not what the data centre
// holds in memory.
bool HasTable(const std::string& path, const char* table) {
    SQLite3DB db;
    db.Open(path.c_str());
    return db.TableExists(table);
}

TEST_F(CenterTest, PathsLiveInTheWindowsDirectory) {
    EXPECT_EQ(CNcLocalDataCenter::GetDbPath(), m_dir.File("ncdatahd.dat"));
    EXPECT_EQ(CNcLocalDataCenter::GetProfilePath(), m_dir.File("dovivo.ini"));
}

TEST_F(CenterTest, MissingDatabaseIsCopiedFromTheNewestOlderOne) {
    MakeMarkedDb(m_dir.File("ncdata2.01.dat"), "Marker201");
    MakeMarkedDb(m_dir.File("ncdata1.01.dat"), "Marker101");
    // With no ncdatahd.dat and two older files present, InitDB has to choose: 2.01 wins over 1.01.
    // The client's own tables are then added to the copy, so UserTable stands beside Marker201.
    ASSERT_TRUE(m_center->InitDB(false));
    EXPECT_TRUE(HasTable(CNcLocalDataCenter::GetDbPath(), "Marker201"));
    EXPECT_FALSE(HasTable(CNcLocalDataCenter::GetDbPath(), "Marker101"));
    EXPECT_TRUE(HasTable(CNcLocalDataCenter::GetDbPath(), "UserTable"));
}

// Snapshots and local recordings go into the user's pictures and videos folders; a folder the
// user chose is kept, the Windows defaults an earlier start stored are not.
TEST_F(CenterTest, SnapshotAndRecordFoldersAreTheUsersPicturesAndVideos) {
    const std::string home = m_dir.File("home"), config = m_dir.File("config");
    std::filesystem::create_directories(config);
    // Copied into strings, because the pointer getenv returns need not survive the setenv calls
    // below.
    const std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    const std::string oldConfig = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::FILE* dirs = std::fopen((config + "/user-dirs.dirs").c_str(), "w");
    // Only the videos folder is named here. Pictures have no entry, so they are expected in
    // Pictures under the home folder, while recordings go to Filme.
    std::fputs("XDG_VIDEOS_DIR=\"$HOME/Filme\"\n", dirs);
    std::fclose(dirs);
    struct Case {
        const char *storedPic, *storedRec;
        std::string pic, rec;
    };
    // Nothing stored and the Windows defaults both lead to the user's folders; paths of the user's
    // own come back unchanged.
    const Case cases[] = {
        {"", "", home + "/Pictures/NVRSnapshot/", home + "/Filme/NVRRecord/"},
        {"C:\\NVRSnapshot\\", "D:\\NVRRecord\\", home + "/Pictures/NVRSnapshot/", home + "/Filme/NVRRecord/"},
        {"/srv/pics/", "/srv/rec/", "/srv/pics/", "/srv/rec/"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m_center->SetPicPath(c.storedPic));
        ASSERT_TRUE(m_center->SetRecPath(c.storedRec));
        // The setters fill these members too. Clearing them makes sure that the values compared
        // below were put there by InitDB.
        m_center->m_szPicPath[0] = m_center->m_szRecPath[0] = '\0';
        ASSERT_TRUE(m_center->InitDB(false));
        EXPECT_EQ(std::string(m_center->m_szPicPath), c.pic);
        EXPECT_EQ(std::string(m_center->m_szRecPath), c.rec);
    }
    setenv("HOME", oldHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
}

// Gives the whole file as bytes. A file that cannot be opened gives an empty string, so comparing
// it with the expected text fails for a missing file too.
std::string FileText(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    std::string text;
    char buf[256];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    return text;
}

void WriteText(const std::string& path, const char* text) {
    // Mode "w" cuts an existing file to nothing first, so no part of an earlier database is left
    // behind the text.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs(text, f);
    std::fclose(f);
}

// A file that holds no database is kept under another name (never deleted, never written
// over) and the next try begins with a new database.
TEST_F(CenterTest, AFileThatIsNoDatabaseIsSetAsideAndANewOneMade) {
    const std::string db = CNcLocalDataCenter::GetDbPath();
    // The two texts differ, so a second damaged file written over the first kept one would be
    // noticed.
    const char* texts[] = {"not a database, only text, long enough to be read as a damaged header .......",
                           "a second damaged file, long enough to be read as a damaged header as well ......."};
    const std::string kept[] = {db + ".bad", db + ".bad.2"};
    // In each round the first InitDB fails and moves the file aside, to .bad and then to .bad.2.
    // The second call finds no file there and makes a new database.
    for (int i = 0; i < 2; ++i) {
        WriteText(db, texts[i]);
        EXPECT_FALSE(m_center->InitDB(false));
        EXPECT_EQ(FileText(kept[i]), texts[i]);
        ASSERT_TRUE(m_center->InitDB(false));
        EXPECT_TRUE(HasTable(db, "UserTable"));
        // Closed here because the next round writes its text over this file.
        m_center->QuitDB();
    }
    // Looked at again after the second round, which had to find a free name.
    EXPECT_EQ(FileText(kept[0]), texts[0]);
    // The default passed is 0 as well, so a missing key passes like a stored 0.
    EXPECT_EQ(GetPrivateProfileIntA("Set", "IsFileDistroy", 0, CNcLocalDataCenter::GetProfilePath().c_str()), 0u);
}

// A database that cannot be opened for a passing cause stays as it is, and opens with all it
// held once the cause is gone. Each file lacks the client's tables, so the open must write.
TEST_F(CenterTest, APassingFailureToOpenTheDatabaseKeepsTheFile) {
    const std::string db = CNcLocalDataCenter::GetDbPath();
    const std::string dir = m_dir.Path().string();
    // The apply and undo functions capture this handle and the old limit by reference, as one puts
    // back what the other changed.
    SQLite3DB holder;
    rlimit oldLimit{};
    const struct {
        const char* cause;
        std::function<void()> apply, undo;
    } kCauses[] = {
        {"another program holds the file's lock",
         [&] {
             holder.Open(db.c_str());
             // An exclusive transaction keeps the second connection out of the file until the
             // rollback.
             holder.ExecDml("begin exclusive");
         },
         [&] {
             holder.ExecDml("rollback");
             holder.Close();
         }},
        {"the file is read-only",
         [&] {
             chmod(db.c_str(), 0444);
             // The superuser writes any file: the open runs as a user without that right.
             if (geteuid() == 0) {
                 // The other user must still be able to enter the directory, or the open would
                 // fail on the path and not on the read-only file.
                 chmod(dir.c_str(), 0755);
                 // Only the effective user changes. The real one stays the superuser, which makes
                 // the way back possible.
                 ASSERT_EQ(seteuid(65534), 0);
             }
         },
         [&] {
             // Asks for the real user, since the effective one is still 65534 at this point. The
             // old rights must return before the chmod, which only the owner or the superuser may
             // do.
             if (getuid() == 0) {
                 ASSERT_EQ(seteuid(0), 0);
             }
             chmod(db.c_str(), 0644);
         }},
        {"the file cannot grow (a full disk)",
         [&] {
             // A write past the size limit ends the process by default. With the signal ignored
             // the write fails with an error, which the database can report.
             signal(SIGXFSZ, SIG_IGN);
             getrlimit(RLIMIT_FSIZE, &oldLimit);
             rlimit small = oldLimit;
             // The file's present size becomes the soft limit, so existing pages can be rewritten
             // but none added. The hard limit stays, so that undo may raise the soft one again.
             small.rlim_cur = std::filesystem::file_size(db);
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] {
             setrlimit(RLIMIT_FSIZE, &oldLimit);
             signal(SIGXFSZ, SIG_DFL);
         }},
    };
    for (const auto& c : kCauses) {
        SCOPED_TRACE(c.cause);
        // The file of the previous cause already has a KeptRows table, and creating it twice would
        // fail.
        std::filesystem::remove(db);
        MakeMarkedDb(db, "KeptRows");
        c.apply();
        EXPECT_FALSE(m_center->InitDB(false));
        // Undone before the checks, because HasTable has to open the file itself.
        c.undo();
        // No handle of a database that did not open; the cause is kept for the start-up tip.
        EXPECT_EQ(m_center->Database(), nullptr);
        EXPECT_FALSE(m_center->DbOpenFailure().empty());
        EXPECT_TRUE(HasTable(db, "KeptRows"));
        // Setting aside is for files that hold no database; a passing failure must not move this
        // one.
        EXPECT_FALSE(std::filesystem::exists(db + ".bad"));
        // The login tick's next try opens the same file.
        ASSERT_TRUE(m_center->InitDB(false));
        EXPECT_TRUE(m_center->DbOpenFailure().empty());
        EXPECT_TRUE(HasTable(db, "KeptRows"));
        EXPECT_TRUE(HasTable(db, "UserTable"));
        m_center->QuitDB();
    }
}

TEST_F(CenterTest, RegistryKeepsPathsAndTheReceivePort) {
    uint32_t port = 0;
    // Before a port is stored the getter returns false.
    EXPECT_FALSE(m_center->GetRcvPort(&port));
    char path[260] = "unchanged";
    ASSERT_TRUE(m_center->SetPicPath("/srv/pics/"));
    EXPECT_STREQ(m_center->m_szPicPath, "/srv/pics/");
    ASSERT_TRUE(m_center->GetPicPath(path));
    EXPECT_STREQ(path, "/srv/pics/");
    EXPECT_TRUE(m_center->SetPicPath(nullptr));
    ASSERT_TRUE(m_center->SetRcvPort(47000));
    ASSERT_TRUE(m_center->GetRcvPort(&port));
    EXPECT_EQ(port, 47000u);
    m_center->InitRcvPort();
    // Busy ports move the range on by 1100 at a time.
    uint32_t first = m_center->m_dwRcvPort;
    EXPECT_GE(first, 47000u);
    // If 47000 and 48100 were both busy, the range would start at 49200, and 2200 % 1100 is still
    // 0.
    EXPECT_EQ((first - 47000) % 1100, 0u);
    EXPECT_EQ(m_global->m_wRcvPortBase, first);
    // The end lies one past the last port. For 47000 the middle is 47512, the last 48023 and the
    // end 48024. The step of 1100 is larger than the 1024 ports of a range, so neighbouring ranges
    // do not overlap.
    EXPECT_EQ(m_global->m_wRcvPortEnd, first + 1024);
    EXPECT_EQ(m_global->m_wRcvPortMid, first + 512);
    EXPECT_EQ(m_global->m_wRcvPortLast, first + 1023);
}

TEST_F(CenterTest, NvrTableByInstanceAndLookups) {
    OpenAsAdmin();
    // The second record has no local address and can be found only by its remote address and port.
    TNvrInfo a = Record("hall"), b = Record("yard", "0.0.0.0");
    b.NvrAddrRemote[0] = '\0';
    std::strcpy(b.NvrAddrRemote, "203.0.113.5");
    b.NvrPortRemote = 7000;
    b.DefaultLoginMode = 1;
    uint16_t insA = 0, insB = 0;
    ASSERT_TRUE(m_center->NVRFuncAddNvr(&insA, &a));
    ASSERT_TRUE(m_center->NVRFuncAddNvr(&insB, &b));
    EXPECT_NE(insA, insB);
    EXPECT_STREQ(a.P2PServerID, "");  // the blank the database keeps reads back empty
    EXPECT_EQ(m_center->GetNvrData(0), nullptr);
    EXPECT_EQ(m_center->GetNvrData(129), nullptr);
    ASSERT_NE(m_center->GetNvrData(insA), nullptr);
    EXPECT_EQ(m_center->FindNvrDataById(b.NcNvrId), m_center->GetNvrData(insB));
    EXPECT_TRUE(m_center->IsNvrNameExist("hall"));
    // Names are compared with regard to case.
    EXPECT_FALSE(m_center->IsNvrNameExist("Hall"));
    EXPECT_FALSE(m_center->IsNvrNameExist(nullptr));
    struct {
        const char* addr;
        int port;
        bool found;
    } cases[] = {{"192.168.1.20", 6036, true}, {"192.168.1.20", 6037, false}, {"0.0.0.0", 6036, false},
                 {"203.0.113.5", 7000, true},  {"203.0.113.5", 0, false},     {nullptr, 6036, false}};
    for (const auto& c : cases)
        EXPECT_EQ(m_center->IsNvrAddrExist(c.addr, c.port), c.found) << (c.addr ? c.addr : "null");
    std::string name, area;
    // The order here is area, then name, while FindNvrByAddrEx below takes name, then area. Both
    // are strings, so swapped arguments would still compile.
    ASSERT_TRUE(m_center->FindNvrByAddr("203.0.113.5", 7000, &area, &name));
    EXPECT_EQ(name, "yard");
    // The NVR passed in is left out of the search, so "yard" does not count as a duplicate of
    // itself.
    EXPECT_FALSE(m_center->FindNvrByAddrEx(m_center->GetNvrData(insB), "203.0.113.5", 7000, &name, &area));
    CNcNvrData* all[NC_NVR_TABLE_SIZE];
    int n = 0;
    EXPECT_EQ(m_center->GetAllNvrData(all, &n), 2);
    // The instance has no connection yet, and an object without one gives no cache.
    CNcNvrData none(a, NC_INVALID_INS);
    EXPECT_EQ(none.GetLibData(), nullptr);
    EXPECT_EQ(none.GetManagerDisp(), nullptr);
    // Flags are numbered from 1: flag n is bit n - 1. 0x5 holds flags 1 and 3, so clearing 3
    // leaves 0x1, and asking for 0 or 16 changes nothing.
    none.m_dwViewFlags = 0x5;
    none.ClearViewFlag(0);
    none.ClearViewFlag(16);
    EXPECT_EQ(none.m_dwViewFlags, 0x5u);
    none.ClearViewFlag(3);
    EXPECT_EQ(none.m_dwViewFlags, 0x1u);
    EXPECT_EQ(none.StopPaneCall(), 0);
}

TEST_F(CenterTest, RemovingAnNvrClearsItsPanesAndCycleChannelsEvenWhenTheDeleteFails) {
    OpenAsAdmin();
    TNvrInfo a = Record("hall");
    uint16_t ins = 0;
    ASSERT_TRUE(m_center->NVRFuncAddNvr(&ins, &a));
    // Pane 1 and two of the cycle channels refer to the NVR to be removed. Pane 2 and the middle
    // channel belong to NVR 9 and must survive.
    TSchemeInfo& s = m_center->m_atScheme[2];
    s.SchemeStyle = 4;
    s.atPane[1].byNvrId = a.NcNvrId;
    s.atPane[1].byDevId = 3;
    std::strcpy(s.atPane[1].szChnName, "gate");
    s.atPane[2].byNvrId = 9;
    TCycleInfo& c = m_center->m_atCycle[0];
    c.CycleId = 1;
    c.ChnNum = 3;
    // The low byte of a cycle channel is the NVR's id: 0x00030109 belongs to NVR 9.
    c.adwChn[0] = 0x00030100u | a.NcNvrId;
    c.adwChn[1] = 0x00030109u;
    c.adwChn[2] = 0x00040200u | a.NcNvrId;
    {
        SQLite3DB db;
        db.Open(CNcLocalDataCenter::GetDbPath().c_str());
        // With the table dropped behind its back, the data centre's own delete statement has to
        // fail.
        db.ExecDml("drop table NvrTable");
    }
    // False reports the failed delete, but the object, its panes and its channels are cleared all
    // the same.
    EXPECT_FALSE(m_center->NVRFuncRemoveNvr(ins, true));
    EXPECT_EQ(m_center->GetNvrData(ins), nullptr);
    EXPECT_EQ(s.atPane[1].byNvrId, 0);
    EXPECT_STREQ(s.atPane[1].szChnName, "");
    EXPECT_EQ(s.atPane[2].byNvrId, 9);
    // The count drops from 3 to 1, yet the list is not closed up: slot 0 becomes 0 and NVR 9 stays
    // in slot 1. ChnNum therefore counts the used slots and does not mark the end of the list.
    EXPECT_EQ(c.ChnNum, 1);
    EXPECT_EQ(c.adwChn[0], 0u);
    EXPECT_EQ(c.adwChn[1], 0x00030109u);
    // The first call already took the instance out of the table, so there is nothing left to
    // remove.
    EXPECT_FALSE(m_center->NVRFuncRemoveNvr(ins, true));
}

// Windows keep NVR objects: each path that deletes one tells the observers first, while
// the object is still in the table for their last look at it.
TEST_F(CenterTest, EveryDeletionOfAnNvrObjectIsToldWhileTheObjectIsStillThere) {
    struct TWatcher : CObserver {
        CNcLocalDataCenter* center = nullptr;
        std::vector<std::pair<uint32_t, std::string>> heard;  // instance, the NVR's name then
        void Update(CObserver*, uint32_t event, uint32_t ins, uint32_t) override {
            if (event != NCDC_EVT_NVR_REMOVING) return;
            // Looked up during the event itself: a path that deletes first and tells afterwards
            // would record "(gone)".
            CNcNvrData* nvr = center->GetNvrData(uint16_t(ins));
            heard.emplace_back(ins, nvr ? nvr->NvrName : "(gone)");
        }
    };
    const struct {
        const char* path;
        std::function<void(CNcLocalDataCenter*, uint16_t)> remove;
    } kPaths[] = {
        {"remove one", [](CNcLocalDataCenter* c, uint16_t ins) { c->NVRFuncRemoveNvr(ins, true); }},
        {"remove all", [](CNcLocalDataCenter* c, uint16_t) { c->RemoveAllNvr(); }},
        {"replace the user's data",
         [](CNcLocalDataCenter* c, uint16_t) {
             // The stored rows are read and written back unchanged. Replacing them still deletes
             // the objects built from the old rows, and that deletion must be told.
             TNcStoredUser rows;
             ASSERT_EQ(c->UDFuncReadStoredUser(&rows), NCDATA_OK);
             ASSERT_EQ(c->UDFuncReplaceStoredUser(rows), NCDATA_OK);
         }},
        {"clear the user's data", [](CNcLocalDataCenter* c, uint16_t) { c->UDFuncDelUserData(1); }},
    };
    OpenAsAdmin();
    for (const auto& p : kPaths) {
        TNvrInfo a = Record("hall");
        uint16_t ins = 0;
        ASSERT_TRUE(m_center->NVRFuncAddNvr(&ins, &a)) << p.path;
        TWatcher w;
        w.center = m_center.get();
        m_center->Attach(&w);
        p.remove(m_center.get(), ins);
        m_center->Detach(&w);
        EXPECT_EQ(m_center->GetNvrData(ins), nullptr) << p.path;
        // Exactly one notice is wanted; a path that passes through another deleting call must not
        // tell twice.
        ASSERT_EQ(w.heard.size(), 1u) << p.path;
        EXPECT_EQ(w.heard[0].first, ins) << p.path;
        EXPECT_EQ(w.heard[0].second, "hall") << p.path;
        // The next path starts from an empty address book again (removing all forgets the user).
        m_center->m_tCurUser.NcUserId = 1;
        SQLite3DB db;
        db.Open(CNcLocalDataCenter::GetDbPath().c_str());
        db.ExecDml("delete from NvrTable");
    }
}

TEST_F(CenterTest, ImportSkipsKnownNamesAddressesAndUnsetAddresses) {
    OpenAsAdmin();
    TNvrInfo first = Record("hall");
    // A caller that does not need the instance number may pass null.
    ASSERT_TRUE(m_center->NVRFuncAddNvr(nullptr, &first));
    // Only "new" gets in. The first has a known name, the second a name of blanks, the third the
    // address of "hall", and the fourth no address set.
    TNvrInfo list[5] = {Record("hall", "10.0.0.1"), Record("  ", "10.0.0.2"), Record("dup-addr", "192.168.1.20"),
                        Record("unset", "0.0.0.0"), Record("new", "10.0.0.5")};
    EXPECT_EQ(m_center->ImportNvrList(list, 5), 1);
    int n = 0;
    CNcNvrData* all[NC_NVR_TABLE_SIZE];
    m_center->GetAllNvrData(all, &n);
    ASSERT_EQ(n, 2);
    EXPECT_TRUE(m_center->IsNvrNameExist("new"));
}

TEST_F(CenterTest, CallStateChangesAreAnnounced) {
    OpenAsAdmin();
    struct CObs : CObserver {
        std::vector<std::pair<uint32_t, uint32_t>> events;
        void Update(CObserver*, uint32_t e, uint32_t v1, uint32_t) override { events.emplace_back(e, v1); }
    } obs;
    // Attached before the NVR is added, yet one event is expected in all: the adding, the repeated
    // state and the unknown instance 200 are silent.
    m_center->Attach(&obs);
    TNvrInfo a = Record("hall");
    uint16_t ins = 0;
    ASSERT_TRUE(m_center->NVRFuncAddNvr(&ins, &a));
    // The second byte is the channel, which the object must then hold as 4.
    const uint8_t call[3] = {1, 4, 2};
    m_center->UpdateCallState(ins, call);
    m_center->UpdateCallState(ins, call);
    m_center->UpdateCallState(200, call);
    ASSERT_EQ(obs.events.size(), 1u);
    EXPECT_EQ(obs.events[0], std::make_pair(uint32_t{NCDC_EVT_CALL_STATE}, uint32_t{ins}));
    EXPECT_EQ(m_center->GetNvrData(ins)->m_byCallChnId, 4);
    // Ending the call goes through the window that owns it; without a connection the data
    // centre leaves the call state alone.
    static int stopped = 0;
    CNcNvrData* nvr = m_center->GetNvrData(ins);
    int pane = 0;
    nvr->m_pVoiceCallPane = &pane;
    nvr->m_pfnStopPaneCall = [](void*, uint8_t) { return ++stopped; };
    m_center->ResetNvrCallState(ins);
    EXPECT_EQ(stopped, 0);
    // With a pane set, StopCall runs the pane's callback and passes its result on, here 1 from the
    // first count.
    EXPECT_EQ(nvr->StopCall(), 1);
    nvr->m_byCallState = 2;  // a broadcast without an encoder
    EXPECT_EQ(nvr->StopCall(), 0);
    EXPECT_EQ(nvr->m_byCallState, 0);
    EXPECT_EQ(nvr->StopCall(), 0);
    nvr->m_pVoiceCallPane = nullptr;
    nvr->m_byCallState = 1;
    // The end of a call of an e-map play window is told to the e-map.
    static int notified = 0;
    CNcLocalDataCenter::TEMapHooks emap;
    emap.notifyAlarm = [](void*, uint8_t v) { notified = v; };
    m_center->SetEMapHooks(emap);
    const uint8_t mapCall[3] = {1, 85, 2};
    const uint8_t none[3] = {0, 0, 0};
    m_center->UpdateCallState(ins, mapCall);
    EXPECT_EQ(notified, 0);
    // The start of the call told the e-map nothing. The end reports 85, the channel of the call
    // that was running, and not the 0 in the new state.
    m_center->UpdateCallState(ins, none);
    EXPECT_EQ(notified, 85);
    m_center->Detach(&obs);
}

}  // namespace
