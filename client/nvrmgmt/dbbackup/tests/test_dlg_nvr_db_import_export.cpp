// The database backup and restore window against a standalone nvrsim and the tests' FTP
// server, by clicks and typing: a backup into a folder still to be made brings the NVR's
// files and has the NVR delete its copies; restoring that folder puts the same bytes back on
// the NVR, goes through the NVR's confirmation question and restarts it for the main
// database; a declined confirmation leaves the NVR running and the window ready again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/core/nc_nvr_data.h"
#include "client/nvrmgmt/dbbackup/dlg_nvr_db_import_export.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nclib_timings_scope.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;
namespace fs = std::filesystem;

corvane_test::TNvrSimEnvOptions SimOptions() {
    corvane_test::TNvrSimEnvOptions o;
    o.bFtp = true;
    return o;
}

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(SimOptions()));

constexpr char kFiveDbs[][16] = {"Nvr.bak", "NvrAlarm.bak", "NvrAnr.bak", "NvrTag.bak", "Dvs.bak"};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> RequestBody(uint8_t mask, bool backup, bool confirmed) {
    std::vector<uint8_t> b(257, 0);
    b[0] = mask;
    const std::string folder = "/ramdisk/";
    std::copy(folder.begin(), folder.end(), b.begin() + 1);
    if (backup) b.push_back(1);
    if (confirmed) b.insert(b.end(), {0xBB, 0xB7});  // 47035, low byte first
    return b;
}

// "NvrGb.bak" belongs only to NVRs outside the type codes 95..114 and 118..130: elsewhere it
// is not found in a folder that holds it.
TEST(DbFolderScan, TheGbDatabaseOnlyForTheNvrsThatKeepIt) {
    const struct {
        int32_t type;
        bool gb;
    } types[] = {{94, true},  {95, false},  {114, false}, {115, true},
                 {117, true}, {118, false}, {130, false}, {131, true}};
    for (const auto& t : types) EXPECT_EQ(IsGbDbSupported(t.type), t.gb) << t.type;
    const fs::path dir = fs::path(::testing::TempDir()) / ("dbscan_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* f : {"Nvr.bak", "NvrGb.bak", "notes.txt"}) std::ofstream(dir / f) << f;
    EXPECT_EQ(ScanDbFolder(dir.string() + "/", kNvrDbAll, true), 0x21);
    EXPECT_EQ(ScanDbFolder(dir.string(), kNvrDbAll, false), 0x01);
    EXPECT_EQ(ScanDbFolder((dir / "missing").string(), kNvrDbAll, true), 0);
    fs::remove_all(dir);
}

class DbImportExportSim : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        corvane_test::CNvrSimEnv& env = *corvane_test::CNvrSimEnv::Get();
        ASSERT_EQ(env.Control("database " + env.FtpRoot() + " 31 1"), "ok");
        CNvrSimClientTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        dir = fs::path(::testing::TempDir()) / ("dbbackup_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        ASSERT_NO_FATAL_FAILURE(BeforeOpen());
        nvr = std::make_unique<CNcNvrData>(TNvrInfo{}, uint8_t(ins));
        CNcNvrData* n = nvr.get();
        TDbImportExportEnv e;
        e.manager = [n]() { return n->GetManagerDisp(); };
        e.lib = [n]() { return n->GetLibData(); };
        e.message = [this](const std::string& text, UINT) {
            boxes.push_back(text);
            return answers.count(text) ? answers[text] : IDOK;
        };
        e.chooseFolder = [this](HWND, bool) { return chosen; };
        e.profileGet = [this](const char* key) { return profile[key]; };
        e.profileSet = [this](const char* key, const std::string& v) { profile[key] = v; };
        e.nvrName = [] { return std::string("nvrsim"); };
        e.closed = [this] { closed = true; };
        e.wDefaultFtpPort = env.FtpPort();
        wnd = new CDlgNVRDBImportExport(std::move(e), uint8_t(ins));
        h = wnd->Create(nullptr, "DlgNvrDBImportExport", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
        // The window starts nothing before its FTP account and port came.
        if (settle) {
            ASSERT_TRUE(PumpUntil([&] { return !wnd->AwaitsNvr(); })) << "no FTP account or port";
        }
    }
    void TearDown() override {
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
        delete wnd;
        nvr.reset();
        CNvrSimClientTest::TearDown();
        corvane_test::CNvrSimEnv::Get()->Control("reset");
        corvane_test::CNvrSimEnv::Get()->SetStoreFault("");
        fs::remove_all(dir);
    }
    virtual void BeforeOpen() {}
    std::vector<corvane_test::TLoggedRequest> Sent(uint16_t event) {
        return corvane_test::SimRequestsOf(corvane_test::CNvrSimEnv::Get()->RequestLog(), event);
    }
    fs::path Remote(const char* file) {
        return fs::path(corvane_test::CNvrSimEnv::Get()->FtpRoot()) / "ramdisk" / file;
    }

    // Backs the NVR's five databases up into `folder` (typed, with a trailing separator).
    void Backup(const fs::path& folder) {
        ASSERT_NO_FATAL_FAILURE(StartBackup(folder));
        ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "IDC_STATIC_DONE_STATUS") == LangStr(10417); }))
            << "the backup did not finish";
        ASSERT_TRUE(PumpUntil([&] { return !Sent(NC_NVR_DEL_ALL_BAKDB_CMD).empty(); }));
    }
    void StartBackup(const fs::path& folder) {
        answers[LangStr(10435)] = IDYES;
        ASSERT_TRUE(ua::Click(h, "IDC_RADIO_EXPORT"));
        ASSERT_TRUE(PumpUntil([&] { return wnd->NvrMask() == 31; })) << "no database status";
        ASSERT_TRUE(ua::Click(h, "IDC_EDIT_FOLD_EXPORT"));
        ua::TypeText(folder.string() + "/");
        ua::PumpMessages();
        ASSERT_TRUE(ua::IsEnabled(h, "IDC_BTN_START"));
        ASSERT_TRUE(ua::Click(h, "IDC_BTN_START"));
    }
    // Chooses `folder` for the restore and starts it.
    void Restore(const fs::path& folder) {
        answers[std::string(LangStr(10432)).replace(std::string(LangStr(10432)).find("%s"), 2, "nvrsim")] = IDYES;
        ASSERT_TRUE(ua::Click(h, "IDC_RADIO_IMPORT"));
        chosen = folder.string();
        ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_SEL_FOLD_IMPORT"));
        ASSERT_TRUE(ua::IsEnabled(h, "IDC_BTN_START"));
        ASSERT_TRUE(ua::Click(h, "IDC_BTN_START"));
    }

    fs::path dir;
    std::unique_ptr<CNcNvrData> nvr;
    CDlgNVRDBImportExport* wnd = nullptr;
    HWND h = nullptr;
    std::vector<std::string> boxes;
    std::map<std::string, int> answers;
    std::map<std::string, std::string> profile;
    std::string chosen;
    bool closed = false;
    bool settle = true;
};

TEST_F(DbImportExportSim, TheRestoredFilesAreTheOnesBackedUp) {
    const fs::path folder = dir / "a" / "b";
    ASSERT_NO_FATAL_FAILURE(Backup(folder));
    ASSERT_EQ(Sent(NC_NVR_DOWNLOAD_DB_REQ).size(), 1u);
    EXPECT_EQ(Sent(NC_NVR_DOWNLOAD_DB_REQ)[0].body, RequestBody(31, true, false));
    std::map<std::string, std::string> backedUp;
    for (const char* f : kFiveDbs) {
        backedUp[f] = ReadAll(folder / f);
        EXPECT_EQ(backedUp[f].rfind(std::string("database ") + f + " backup ", 0), 0u) << f;
    }
    // The delete command is logged as it arrives, the files go a moment later.
    EXPECT_TRUE(PumpUntil([&] {
        return std::none_of(std::begin(kFiveDbs), std::end(kFiveDbs),
                            [&](const char* f) { return fs::exists(Remote(f)); });
    })) << "the NVR's copies are not deleted after the backup";
    EXPECT_FALSE(fs::exists(folder / "NvrGb.bak"));
    EXPECT_EQ(profile["DBExportDir"], folder.string() + "/");

    // The restore: the NVR asks for the confirmation, the operator gives it.
    answers[LangStr(10421)] = IDYES;
    ASSERT_NO_FATAL_FAILURE(Restore(folder));
    ASSERT_TRUE(PumpUntil([&] { return closed; })) << "the restore of the main database did not close the window";
    h = nullptr;
    for (const char* f : kFiveDbs) EXPECT_TRUE(ReadAll(Remote(f)) == backedUp[f]) << f << " differs on the NVR";
    const auto restores = Sent(NC_NVR_UPLOAD_DB_REQ);
    ASSERT_EQ(restores.size(), 2u);
    EXPECT_EQ(restores[0].body, RequestBody(31, false, false));
    EXPECT_EQ(restores[1].body, RequestBody(31, false, true)) << "the same files again, with the confirmation code";
    // The reboot command leaves as the window closes; the NVR logs it when it arrives.
    EXPECT_TRUE(PumpUntil([&] { return !Sent(NC_NVR_REBOOT_CMD).empty(); })) << "no reboot after the restore";
    EXPECT_EQ(Sent(NC_NVR_REBOOT_CMD).size(), 1u);
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), std::string(LangStr(10421))), 1);
}

TEST_F(DbImportExportSim, ADeclinedConfirmationLeavesTheNvrRunningAndTheWindowReady) {
    fs::create_directories(dir);
    std::ofstream(dir / "NvrAlarm.bak", std::ios::binary) << "alarm settings of another NVR";
    answers[LangStr(10421)] = IDNO;
    ASSERT_NO_FATAL_FAILURE(Restore(dir));
    EXPECT_EQ(wnd->FoundMask(), 0x02);
    ASSERT_TRUE(PumpUntil([&] { return std::count(boxes.begin(), boxes.end(), std::string(LangStr(10421))) == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "IDC_BTN_START"); })) << "the window is not ready again";
    EXPECT_EQ(ReadAll(Remote("NvrAlarm.bak")), "alarm settings of another NVR");
    ASSERT_EQ(Sent(NC_NVR_UPLOAD_DB_REQ).size(), 1u);
    EXPECT_EQ(Sent(NC_NVR_UPLOAD_DB_REQ)[0].body, RequestBody(0x02, false, false));
    EXPECT_TRUE(Sent(NC_NVR_REBOOT_CMD).empty());
    EXPECT_TRUE(::IsWindow(h));
}

// The server takes a file's data and then refuses to keep it, or drops the connection there:
// the restore fails with its text and the NVR is never asked to load what it got.
TEST_F(DbImportExportSim, AStoreTheServerDoesNotKeepFailsTheRestore) {
    fs::create_directories(dir);
    for (const char* f : {"NvrAlarm.bak", "NvrTag.bak"}) std::ofstream(dir / f, std::ios::binary) << f << " settings";
    corvane_test::CNvrSimEnv& env = *corvane_test::CNvrSimEnv::Get();
    for (const char* fault : {"452", "reset"}) {
        SCOPED_TRACE(fault);
        env.SetStoreFault(fault);
        boxes.clear();
        ASSERT_NO_FATAL_FAILURE(Restore(dir));
        ASSERT_TRUE(PumpUntil([&] { return !boxes.empty() && boxes.back() == LangStr(10412); })) << "no failure shown";
        ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "IDC_BTN_START"); })) << "the window is not ready again";
        EXPECT_TRUE(Sent(NC_NVR_UPLOAD_DB_REQ).empty()) << "the NVR was asked to load a file the server did not keep";
    }
    env.SetStoreFault("");
}

// The operator switches to the restore while the NVR prepares a backup: the reply and the
// files still belong to the backup, nothing of the restore folder goes to the NVR.
TEST_F(DbImportExportSim, ABackupStaysABackupWhenTheModeIsSwitchedBeforeItsReply) {
    const fs::path restore = dir / "restore", backup = dir / "backup";
    fs::create_directories(restore);
    std::ofstream(restore / "Nvr.bak", std::ios::binary) << "main database of another NVR";
    chosen = restore.string();
    ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_SEL_FOLD_IMPORT"));
    corvane_test::CNvrSimEnv& env = *corvane_test::CNvrSimEnv::Get();
    ASSERT_EQ(env.Control("fault " + std::to_string(NVR_NC_DOWNLOAD_DB_ACK) + " delay 3000"), "ok");
    answers[LangStr(10435)] = IDYES;
    ASSERT_TRUE(ua::Click(h, "IDC_RADIO_EXPORT"));
    ASSERT_TRUE(PumpUntil([&] { return wnd->NvrMask() == 31; }));
    ASSERT_TRUE(ua::Click(h, "IDC_EDIT_FOLD_EXPORT"));
    ua::TypeText(backup.string());
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_START"));
    ASSERT_TRUE(PumpUntil([&] { return !Sent(NC_NVR_DOWNLOAD_DB_REQ).empty(); }));
    ua::Click(h, "IDC_RADIO_IMPORT");
    ua::PumpMessages();
    ASSERT_TRUE(PumpUntil([&] { return !Sent(NC_NVR_DEL_ALL_BAKDB_CMD).empty(); }, 20000)) << "the backup did not end";
    for (const char* f : kFiveDbs)
        EXPECT_EQ(ReadAll(backup / f).rfind(std::string("database ") + f + " backup ", 0), 0u) << f;
    EXPECT_TRUE(Sent(NC_NVR_UPLOAD_DB_REQ).empty());
    EXPECT_EQ(ReadAll(restore / "Nvr.bak"), "main database of another NVR");
    EXPECT_FALSE(fs::exists(backup / CDlgNVRDBImportExport::kStagingFolder));
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_BTN_START"));
}

// A backup that fails on its third file leaves the earlier backup in the folder as it was.
TEST_F(DbImportExportSim, ABackupThatFailsHalfwayLeavesTheEarlierSetWhole) {
    fs::create_directories(dir);
    for (const char* f : kFiveDbs) std::ofstream(dir / f, std::ios::binary) << "earlier " << f;
    corvane_test::CNvrSimEnv& env = *corvane_test::CNvrSimEnv::Get();
    ASSERT_EQ(env.Control("fault " + std::to_string(NVR_NC_DOWNLOAD_DB_ACK) + " delay 3000"), "ok");
    answers[LangStr(10435)] = IDYES;
    ASSERT_TRUE(ua::Click(h, "IDC_RADIO_EXPORT"));
    ASSERT_TRUE(PumpUntil([&] { return wnd->NvrMask() == 31; }));
    ASSERT_TRUE(ua::Click(h, "IDC_EDIT_FOLD_EXPORT"));
    ua::TypeText(dir.string());
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_START"));
    // The NVR has written its files; the third goes before the reply comes.
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(Remote("NvrAnr.bak")); }));
    fs::remove(Remote("NvrAnr.bak"));
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty() && boxes.back() == LangStr(10414); }, 20000))
        << "no failure shown";
    for (const char* f : kFiveDbs) EXPECT_EQ(ReadAll(dir / f), std::string("earlier ") + f) << f;
    EXPECT_FALSE(fs::exists(dir / CDlgNVRDBImportExport::kStagingFolder)) << "the staged files stay";
    EXPECT_TRUE(Sent(NC_NVR_DEL_ALL_BAKDB_CMD).empty());
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_BTN_START"));
}

// A backup of five databases into a folder that holds an earlier backup of six: the folder
// then holds the five new files only, and a restore from it offers those.
TEST_F(DbImportExportSim, ABackupReplacesTheEarlierSetWhole) {
    fs::create_directories(dir);
    for (const char* f : kFiveDbs) std::ofstream(dir / f, std::ios::binary) << "earlier " << f;
    std::ofstream(dir / "NvrGb.bak", std::ios::binary) << "earlier NvrGb.bak";
    std::ofstream(dir / "notes.txt") << "the operator's own file";
    ASSERT_NO_FATAL_FAILURE(Backup(dir));
    for (const char* f : kFiveDbs)
        EXPECT_EQ(ReadAll(dir / f).rfind(std::string("database ") + f + " backup ", 0), 0u) << f;
    EXPECT_FALSE(fs::exists(dir / "NvrGb.bak")) << "the earlier set's sixth file stays beside the new set";
    EXPECT_EQ(ReadAll(dir / "notes.txt"), "the operator's own file");
    EXPECT_FALSE(fs::exists(dir / CDlgNVRDBImportExport::kStagingFolder));
    chosen = dir.string();
    ASSERT_TRUE(ua::Click(h, "IDC_RADIO_IMPORT"));
    ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_SEL_FOLD_IMPORT"));
    EXPECT_EQ(wnd->FoundMask(), 0x1f);
}

// The new set cannot take its place (a folder has the name of one of its files): the earlier
// set stays whole, none of its files replaced, and the failure is told.
TEST_F(DbImportExportSim, ABackupThatCannotTakeItsPlaceLeavesTheEarlierSetWhole) {
    fs::create_directories(dir / "NvrAnr.bak");
    std::ofstream(dir / "NvrAnr.bak" / "inside") << "kept";
    for (const char* f : kFiveDbs)
        if (std::string(f) != "NvrAnr.bak") std::ofstream(dir / f, std::ios::binary) << "earlier " << f;
    ASSERT_NO_FATAL_FAILURE(StartBackup(dir));
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty() && boxes.back() == LangStr(10416); }, 20000))
        << "no failure shown";
    for (const char* f : kFiveDbs)
        if (std::string(f) != "NvrAnr.bak") {
            EXPECT_EQ(ReadAll(dir / f), std::string("earlier ") + f) << f;
        }
    EXPECT_EQ(ReadAll(dir / "NvrAnr.bak" / "inside"), "kept");
    EXPECT_FALSE(fs::exists(dir / CDlgNVRDBImportExport::kStagingFolder)) << "the staged files stay";
    EXPECT_TRUE(Sent(NC_NVR_DEL_ALL_BAKDB_CMD).empty());
    EXPECT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "IDC_BTN_START"); }));
}

// Escape is the cancel button: while a file goes to the NVR and Cancel is locked it leaves
// the window and the upload alone; once the window is ready again it closes it.
TEST_F(DbImportExportSim, EscapeDoesWhatCancelDoes) {
    fs::create_directories(dir);
    const std::string data(512 * 1024, 'a');
    std::ofstream(dir / "NvrAlarm.bak", std::ios::binary) << data;
    corvane_test::CNvrSimEnv& env = *corvane_test::CNvrSimEnv::Get();
    env.SetStoreFault("slow");
    answers[LangStr(10421)] = IDNO;
    ASSERT_NO_FATAL_FAILURE(Restore(dir));
    ASSERT_TRUE(PumpUntil([&] {
        return wnd->Operation() == CDlgNVRDBImportExport::kImport && ua::IsVisible(h, "IDC_STATIC_IMPORT_STATE") &&
               !ua::IsEnabled(h, "IDC_BTN_CANCEL");
    })) << "no upload";
    ua::PressKey(VK_ESCAPE);
    ua::PumpMessages();
    EXPECT_TRUE(::IsWindow(h)) << "Escape closed the window during the upload";
    EXPECT_FALSE(closed);
    env.SetStoreFault("");
    ASSERT_TRUE(PumpUntil([&] { return std::count(boxes.begin(), boxes.end(), std::string(LangStr(10421))) == 1; }))
        << "the restore was not asked for";
    EXPECT_EQ(ReadAll(Remote("NvrAlarm.bak")), data);
    ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "IDC_BTN_CANCEL"); })) << "the window is not ready again";
    ua::PressKey(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); })) << "Escape did not close the ready window";
    h = nullptr;
    EXPECT_TRUE(closed);
}

TEST_F(DbImportExportSim, AFolderWithoutDatabasesOffersNoStart) {
    fs::create_directories(dir);
    std::ofstream(dir / "notes.txt") << "x";
    chosen = dir.string();
    ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_SEL_FOLD_IMPORT"));
    EXPECT_EQ(ua::GetText(h, "IDC_STATIC_DONE_STATUS"), LangStr(10425));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_BTN_START"));
}

TEST_F(DbImportExportSim, ABadExportFolderIsRefusedBeforeAnythingIsSent) {
    ASSERT_TRUE(ua::Click(h, "IDC_RADIO_EXPORT"));
    ASSERT_TRUE(PumpUntil([&] { return wnd->NvrMask() == 31; }));
    answers[LangStr(10435)] = IDYES;
    const struct {
        std::string typed;
        std::string box;
    } cases[] = {
        {dir.string() + "/x:y:z", LangStr(10426)},
        {dir.string() + "/we*ird",
         std::string(LangStr(10436)).replace(std::string(LangStr(10436)).find("%s"), 2, dir.string() + "/we*ird")},
    };
    ASSERT_TRUE(ua::Click(h, "IDC_EDIT_FOLD_EXPORT"));
    for (const auto& c : cases) {
        for (size_t i = ua::GetText(h, "IDC_EDIT_FOLD_EXPORT").size(); i > 0; i--) ua::PressKey(VK_BACK);
        ua::TypeText(c.typed);
        ua::PumpMessages();
        boxes.clear();
        ASSERT_TRUE(ua::Click(h, "IDC_BTN_START"));
        ua::PumpMessages();
        ASSERT_FALSE(boxes.empty()) << c.typed;
        EXPECT_EQ(boxes.back(), c.box) << c.typed;
    }
    EXPECT_TRUE(Sent(NC_NVR_DOWNLOAD_DB_REQ).empty());
    EXPECT_FALSE(fs::exists(dir));

    // Folders that cannot hold the files: one under a file, one where nobody may add an entry
    // (not even the superuser).
    fs::create_directories(dir);
    std::ofstream(dir / "plain") << "x";
    const struct {
        std::string typed;
        int text;
    } unusable[] = {{(dir / "plain" / "sub").string(), 423}, {"/proc", 65470}};
    for (const auto& c : unusable) {
        ASSERT_TRUE(ua::Click(h, "IDC_EDIT_FOLD_EXPORT"));
        ua::EraseText(h, "IDC_EDIT_FOLD_EXPORT");
        ua::TypeText(c.typed);
        ua::PumpMessages();
        boxes.clear();
        ASSERT_TRUE(ua::Click(h, "IDC_BTN_START"));
        ua::PumpMessages();
        ASSERT_FALSE(boxes.empty()) << c.typed;
        EXPECT_EQ(boxes.back(),
                  std::string(LangStr(c.text)).replace(std::string(LangStr(c.text)).find("%s"), 2, c.typed))
            << c.typed;
        EXPECT_TRUE(ua::IsEnabled(h, "IDC_BTN_START")) << c.typed;
    }
    EXPECT_TRUE(Sent(NC_NVR_DOWNLOAD_DB_REQ).empty());
}

}  // namespace

// While the files are on their way the busy picture turns through its eight frames every
// 100 ms; closing the window then ends it without a restart and without a late box.
TEST_F(DbImportExportSim, TheBusyPictureTurnsAndClosingDuringTheRestoreEndsIt) {
    fs::create_directories(dir);
    std::ofstream(dir / "NvrAlarm.bak", std::ios::binary) << "alarm settings";
    corvane_test::CNvrSimEnv& env = *corvane_test::CNvrSimEnv::Get();
    for (uint16_t reply : {NVR_NC_UPLOAD_DB_ACK, NVR_NC_UPLOAD_DB_NACK})
        ASSERT_EQ(env.Control("fault " + std::to_string(reply) + " delay 600000"), "ok");
    ASSERT_NO_FATAL_FAILURE(Restore(dir));
    ASSERT_TRUE(PumpUntil([&] { return !Sent(NC_NVR_UPLOAD_DB_REQ).empty(); })) << "the restore is not asked for";
    ASSERT_TRUE(ua::IsVisible(h, "IDC_STATIC_IMPORT_STATE")) << "no busy mark while the NVR restores";
    CControlUI* picture = ua::FindControl(h, "IDC_SHOW_IMPORT_STATE");
    ASSERT_NE(picture, nullptr);
    std::vector<std::string> frames;
    for (int tick = 0; tick < 9; tick++) {
        const std::string before = picture->GetBkImage();
        ua::AdvanceClock(100);
        ASSERT_TRUE(PumpUntil([&] { return before != picture->GetBkImage(); })) << "frame " << tick;
        frames.push_back(picture->GetBkImage());
    }
    EXPECT_EQ(frames[8], frames[0]) << "not eight frames";
    for (int i = 1; i < 8; i++) EXPECT_NE(frames[i], frames[0]);
    for (const std::string& f : frames) EXPECT_EQ(f.rfind("corvanedesk_wait", 0), 0u) << f;

    const size_t shown = boxes.size();
    ASSERT_TRUE(ua::Click(h, "close11"));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); })) << "the window stays while the NVR restores";
    h = nullptr;
    EXPECT_TRUE(Sent(NC_NVR_REBOOT_CMD).empty());
    EXPECT_EQ(boxes.size(), shown);
}

namespace {

// The FTP account is asked for when the window opens and taken when its reply comes: the
// window thread never waits for it, and no backup or restore starts before it is in.
class DbImportExportAccount : public DbImportExportSim {
protected:
    void TearDown() override {
        NcLibSetSynWaitHook(nullptr);
        DbImportExportSim::TearDown();
    }
    void CountWaits() {
        UikitSetUiThread();
        NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
        UikitResetUiThreadWaits();
    }
    void ExpectNoWaits() {
        std::string names;
        for (const std::string& n : UikitUiThreadWaitNames()) names += n + " ";
        EXPECT_EQ(UikitUiThreadWaits(), 0u) << names;
    }
    static std::string AccountFault(const std::string& kind) {
        return "fault " + std::to_string(NC_NVR_GET_FTP_INFO_REQ) + " " + kind;
    }
    // The export of the NVR's databases, once their status came, into a typed folder.
    void ExportReady() {
        ASSERT_TRUE(ua::Click(h, "IDC_RADIO_EXPORT"));
        ASSERT_TRUE(PumpUntil([&] { return wnd->NvrMask() == 31; })) << "no database status";
        ASSERT_TRUE(ua::Click(h, "IDC_EDIT_FOLD_EXPORT"));
        ua::TypeText(dir.string());
        ua::PumpMessages();
    }
};

class DbImportExportSlowAccount : public DbImportExportAccount {
protected:
    void BeforeOpen() override {
        // The port's read waits behind the account's answer: it gives up soon.
        waits.emplace([](TNcLibTimings& t) {
            t.dwWaitSteps = 10;
            t.dwWaitStepMs = 200;
        });
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control(AccountFault("delay 600000")), "ok");
        fs::create_directories(dir);
        std::ofstream(dir / "Nvr.bak", std::ios::binary) << "settings";
        profile["DBImportDir"] = dir.string();
        settle = false;
        CountWaits();
    }
    std::optional<corvane_test::CNcLibTimingsScope> waits;
};

TEST_F(DbImportExportSlowAccount, TheWindowOpensAtOnceAndStartsNothingBeforeTheAccount) {
    ASSERT_TRUE(PumpUntil([&] { return !Sent(NC_NVR_GET_FTP_INFO_REQ).empty(); })) << "no account asked for";
    ua::PumpMessages();
    EXPECT_EQ(wnd->FoundMask(), kNvrDbMain);
    EXPECT_TRUE(wnd->AwaitsFtpAccount());
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_BTN_START"));
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_BTN_CANCEL"));
    EXPECT_TRUE(ua::Click(h, "IDC_BTN_START"));
    ua::PumpMessages();
    EXPECT_TRUE(boxes.empty()) << "a restore was offered";
    EXPECT_EQ(wnd->Operation(), CDlgNVRDBImportExport::kNone);
    ExpectNoWaits();
}

class DbImportExportSilentAccount : public DbImportExportAccount {
protected:
    void BeforeOpen() override {
        Cfg()->m_dwRspTimeout = 300;
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control(AccountFault("silent")), "ok");
        settle = false;
        CountWaits();
    }
};

TEST_F(DbImportExportSilentAccount, AnAccountThatNeverComesIsToldAndTheWindowGoesOn) {
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); })) << "the time-out is not told";
    EXPECT_EQ(boxes, std::vector<std::string>{LangStr(29064)});
    EXPECT_FALSE(wnd->AwaitsFtpAccount());
    // The mapped FTP port comes all the same, and the backup can start.
    ASSERT_TRUE(PumpUntil([&] { return !wnd->AwaitsNvr(); })) << "no FTP port";
    ASSERT_NO_FATAL_FAILURE(ExportReady());
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_BTN_START"));
    ExpectNoWaits();
}

}  // namespace
