// The NVR's database backup as the operator does it: the NVR menu opens the backup and
// restore window; backup is chosen, an existing folder is typed and the backup started and
// confirmed: the NVR (told its FTP server's folder, as `make run` tells it) writes its database
// files into its FTP folder, the window fetches each of them into the folder and the NVR
// deletes its copies. That folder, chosen for a restore, goes back to the NVR, which takes it
// and is restarted for its main database.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The NVR menu's "Database Import/Export" beside the point of the right click; in the
// window, the backup option, its folder edit and the start button.
inline constexpr int kMenuDbDx = 49, kMenuDbY = 273;
inline constexpr int kBrowseImportDx = 457, kBrowseImportDy = 129, kFolderNameDx = 330, kFolderNameDy = 362;
inline constexpr int kBrowserOkDx = 55, kBrowserOkDy = 395;
inline constexpr int kRestoreDx = 30, kRestoreDy = 50;
// The main window's information tip under the device tree.
inline constexpr TRect kInfoTip{0, 1050, 400, 30};
inline constexpr int kBackupDx = 30, kBackupDy = 159, kFolderDx = 269, kFolderDy = 188, kStartDx = 348, kStartDy = 274;
constexpr char kUser[] = "nvrtest", kPassword[] = "ftp-test-pass";
constexpr const char* kDbFiles[] = {"Nvr.bak", "NvrAlarm.bak", "NvrAnr.bak", "NvrTag.bak", "Dvs.bak"};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first question box over the window after `wnd` showed it.
bool WaitQuestion(CDeskSession& s, const TWindow& wnd, TWindow* question, unsigned long notId = 0) {
    return corvane_test::WaitUntil(
        [&] {
            for (const TWindow& w : s.Screen().Windows())
                if (w.rect.w < 1000 && w.rect.h < 300 && w.id != wnd.id && w.id != notId && w.rect.y > wnd.rect.y) {
                    *question = w;
                    return true;
                }
            return false;
        },
        30000, 50);
}

TEST(NvrDbBackup, TheNvrsDatabasesArriveInTheTypedFolderAndLeaveTheNvr) {
    corvane_test::CTempDir dir("acc_nvr_db_backup");
    const std::string log = dir.File("requests.log");
    const std::string root = dir.File("ftproot");
    std::filesystem::create_directories(root + "/ramdisk");
    corvane_test::CPeerProcess ftp;
    const std::string portFile = dir.File("ftp.port");
    ASSERT_TRUE(ftp.Start(
        {"/usr/bin/python3", std::string(getenv("CORVANE_SOURCE_DIR")) + "/compat/wininet/tests/ftp_server.py", root,
         kUser, kPassword, portFile},
        dir.File("ftp.log")));
    int ftpPort = 0;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            std::ifstream in(portFile);
            return static_cast<bool>(in >> ftpPort);
        },
        30000));
    TSimSpec sim;
    sim.args = {"--request-log", log,     "--nvr-version",
                "12830",         "--ftp", "127.0.0.1:" + std::to_string(ftpPort) + ":" + kUser + ":" + kPassword,
                "--ftp-root",    root};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const std::string folder = s.RunDir() + "/backups/today";
    std::filesystem::create_directories(folder);

    // The cameras under the NVR once it is logged in (through NAT the login takes longer).
    ASSERT_TRUE(s.WaitCameraRows()) << "no cameras under the NVR";
    TShot before = s.Screen().Shot();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            before = s.Screen().Shot();
            s.Screen().Click(kTreeX, kTreeNvrY, 3);
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 1000,
                                           50);
        },
        30000, 500))
        << "the NVR's menu does not open";
    s.Screen().Click(kTreeX + kMenuDbDx, kMenuDbY);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("DlgNvrDBImportExport", 30000, &wnd)) << "no backup and restore window";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, wnd.rect) > 0.3; }, 30000, 50))
        << "the window shows nothing";
    s.Keep("nvr_db_window");

    s.Screen().Click(wnd.rect.x + kBackupDx, wnd.rect.y + kBackupDy);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR_GET_PTMOUNT_DBPATH_REQ).size() >= 2; }, 30000, 50))
        << "the backup option does not ask the NVR for its databases";
    s.Screen().Click(wnd.rect.x + kFolderDx, wnd.rect.y + kFolderDy);
    s.Screen().Type(folder);
    const TShot typed = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kStartDx, wnd.rect.y + kStartDy);
    TWindow question;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            for (const TWindow& w : s.Screen().Windows())
                if (w.rect.w < 1000 && w.rect.h < 300 && w.id != wnd.id && w.rect.y > wnd.rect.y) {
                    question = w;
                    return true;
                }
            return false;
        },
        30000, 50))
        << "no question before the backup";
    s.Keep("nvr_db_question");
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_DOWNLOAD_DB_REQ).empty()) << "started before the answer";
    s.Screen().Click(question.rect.x + question.rect.w - 135, question.rect.y + question.rect.h - 25);

    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_DEL_ALL_BAKDB_CMD).empty(); }, 30000, 100))
        << "the backup does not end with the NVR's copies deleted";
    ASSERT_EQ(corvane_test::SimRequestsOf(log, NC_NVR_DOWNLOAD_DB_REQ).size(), 1u);
    EXPECT_EQ(corvane_test::SimRequestsOf(log, NC_NVR_DOWNLOAD_DB_REQ)[0].body[0], 31);
    for (const char* f : kDbFiles) {
        EXPECT_EQ(ReadAll(folder + "/" + f).rfind(std::string("database ") + f + " backup ", 0), 0u) << f;
    }
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            return std::none_of(std::begin(kDbFiles), std::end(kDbFiles),
                                [&](const char* f) { return std::filesystem::exists(root + "/ramdisk/" + f); });
        },
        30000))
        << "the NVR keeps its copies";
    // The result line shows the end of the backup.
    const TRect result{wnd.rect.x + 10, wnd.rect.y + 208, 250, 28};
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(typed, result) > 0.02; }, 30000, 50))
        << "the window does not show the end of the backup";
    s.Keep("nvr_db_backup_done");

    // The backup, restored: its files go back to the NVR, which takes them.
    s.Screen().Click(wnd.rect.x + kRestoreDx, wnd.rect.y + kRestoreDy);
    s.Screen().Click(wnd.rect.x + kBrowseImportDx, wnd.rect.y + kBrowseImportDy);
    TWindow browser;
    ASSERT_TRUE(s.Screen().WaitWindow("Select a folder", 30000, &browser)) << "no folder browser";
    s.Screen().Click(browser.rect.x + kFolderNameDx, browser.rect.y + kFolderNameDy);
    s.Screen().Type(folder);
    s.Screen().Click(browser.rect.x + kBrowserOkDx, browser.rect.y + kBrowserOkDy);
    ASSERT_TRUE(s.Screen().WaitNoWindow("Select a folder", 30000)) << "the browser stays open";
    s.Screen().Click(wnd.rect.x + kStartDx, wnd.rect.y + kStartDy);
    TWindow restoreQuestion;
    ASSERT_TRUE(WaitQuestion(s, wnd, &restoreQuestion, question.id)) << "no question before the restore";
    const TShot asked = s.Screen().Shot();
    s.Screen().Click(restoreQuestion.rect.x + restoreQuestion.rect.w - 135,
                     restoreQuestion.rect.y + restoreQuestion.rect.h - 25);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !corvane_test::SimRequestsOf(log, NC_NVR_REBOOT_CMD).empty(); },
                                        30000, 50))
        << "the NVR did not take its backup back";
    ASSERT_EQ(corvane_test::SimRequestsOf(log, NC_NVR_UPLOAD_DB_REQ).size(), 1u);
    EXPECT_EQ(corvane_test::SimRequestsOf(log, NC_NVR_UPLOAD_DB_REQ)[0].body[0], 31);
    for (const char* f : kDbFiles) EXPECT_EQ(ReadAll(root + "/ramdisk/" + f), ReadAll(folder + "/" + f)) << f;
    EXPECT_TRUE(s.Screen().WaitNoWindow("DlgNvrDBImportExport", 30000)) << "the window stays";
    // The NVR restarts with its restored settings: the main window lets it go and says why.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(asked, kInfoTip) > 0.005; }, 30000, 50))
        << "no tip about the restarting NVR";
    s.Keep("nvr_db_restored");
}

// The restore: the folder is chosen in the folder browser, the NVR's question about its
// settings is confirmed; the files arrive on the NVR as they are in the folder, the NVR asks
// for the confirmation of its own, and the confirmed restore restarts the NVR and ends the
// window.
TEST(NvrDbBackup, AFolderChosenInTheBrowserIsRestoredAfterTheNvrsConfirmation) {
    corvane_test::CTempDir dir("acc_nvr_db_restore");
    const std::string log = dir.File("requests.log");
    const std::string root = dir.File("ftproot");
    std::filesystem::create_directories(root + "/ramdisk");
    corvane_test::CPeerProcess ftp;
    const std::string portFile = dir.File("ftp.port");
    ASSERT_TRUE(ftp.Start(
        {"/usr/bin/python3", std::string(getenv("CORVANE_SOURCE_DIR")) + "/compat/wininet/tests/ftp_server.py", root,
         kUser, kPassword, portFile},
        dir.File("ftp.log")));
    int ftpPort = 0;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            std::ifstream in(portFile);
            return static_cast<bool>(in >> ftpPort);
        },
        30000));
    TSimSpec sim;
    sim.args = {"--request-log", log,     "--nvr-version",
                "12830",         "--ftp", "127.0.0.1:" + std::to_string(ftpPort) + ":" + kUser + ":" + kPassword};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "database " + root + " 31 1"), "ok");
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const std::string folder = dir.File("saved_db");
    std::filesystem::create_directories(folder);
    for (const char* f : kDbFiles) std::ofstream(folder + "/" + f, std::ios::binary) << "saved database " << f << '\n';
    // The cameras under the NVR once it is logged in (through NAT the login takes longer).
    ASSERT_TRUE(s.WaitCameraRows()) << "no cameras under the NVR";
    TShot before = s.Screen().Shot();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            before = s.Screen().Shot();
            s.Screen().Click(kTreeX, kTreeNvrY, 3);
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 1000,
                                           50);
        },
        30000, 500))
        << "the NVR's menu does not open";
    s.Screen().Click(kTreeX + kMenuDbDx, kMenuDbY);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("DlgNvrDBImportExport", 30000, &wnd)) << "no backup and restore window";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, wnd.rect) > 0.3; }, 30000, 50));

    s.Screen().Click(wnd.rect.x + kBrowseImportDx, wnd.rect.y + kBrowseImportDy);
    TWindow browser;
    ASSERT_TRUE(s.Screen().WaitWindow("Select a folder", 30000, &browser)) << "no folder browser";
    s.Screen().Click(browser.rect.x + kFolderNameDx, browser.rect.y + kFolderNameDy);
    s.Screen().Type(folder);
    s.Screen().Click(browser.rect.x + kBrowserOkDx, browser.rect.y + kBrowserOkDy);
    ASSERT_TRUE(s.Screen().WaitNoWindow("Select a folder", 30000)) << "the browser stays open";
    s.Keep("nvr_db_restore_folder");
    s.Screen().Click(wnd.rect.x + kStartDx, wnd.rect.y + kStartDy);
    TWindow question;
    ASSERT_TRUE(WaitQuestion(s, wnd, &question)) << "no question before the restore";
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_UPLOAD_DB_REQ).empty()) << "started before the answer";
    s.Screen().Click(question.rect.x + question.rect.w - 135, question.rect.y + question.rect.h - 25);

    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !corvane_test::SimRequestsOf(log, NC_NVR_UPLOAD_DB_REQ).empty(); },
                                        30000, 100))
        << "the restore request does not go out";
    EXPECT_EQ(corvane_test::SimRequestsOf(log, NC_NVR_UPLOAD_DB_REQ)[0].body.size(), 257u);
    for (const char* f : kDbFiles) EXPECT_EQ(ReadAll(root + "/ramdisk/" + f), ReadAll(folder + "/" + f)) << f;
    TWindow confirm;
    ASSERT_TRUE(WaitQuestion(s, wnd, &confirm, question.id)) << "the NVR's confirmation is not asked";
    s.Keep("nvr_db_restore_confirm");
    s.Screen().Click(confirm.rect.x + confirm.rect.w - 135, confirm.rect.y + confirm.rect.h - 25);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR_UPLOAD_DB_REQ).size() >= 2; }, 30000, 50))
        << "the confirmed restore is not sent";
    EXPECT_EQ(corvane_test::SimRequestsOf(log, NC_NVR_UPLOAD_DB_REQ)[1].body.size(), 259u);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !corvane_test::SimRequestsOf(log, NC_NVR_REBOOT_CMD).empty(); },
                                        30000, 50))
        << "the NVR is not restarted for its main database";
    EXPECT_TRUE(s.Screen().WaitNoWindow("DlgNvrDBImportExport", 30000)) << "the window stays";
}

// A restore folder is chosen, then the backup started; while the NVR is still preparing the
// backup the operator clicks the restore option. The reply and the files still belong to the
// backup: the backup's files arrive, nothing of the restore folder goes to the NVR and the NVR
// is never asked to load anything.
TEST(NvrDbBackup, ClickingRestoreWhileTheBackupIsPreparedKeepsItABackup) {
    corvane_test::CTempDir dir("acc_nvr_db_switch");
    const std::string log = dir.File("requests.log");
    const std::string root = dir.File("ftproot");
    std::filesystem::create_directories(root + "/ramdisk");
    corvane_test::CPeerProcess ftp;
    const std::string portFile = dir.File("ftp.port");
    ASSERT_TRUE(ftp.Start(
        {"/usr/bin/python3", std::string(getenv("CORVANE_SOURCE_DIR")) + "/compat/wininet/tests/ftp_server.py", root,
         kUser, kPassword, portFile},
        dir.File("ftp.log")));
    int ftpPort = 0;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            std::ifstream in(portFile);
            return static_cast<bool>(in >> ftpPort);
        },
        30000));
    TSimSpec sim;
    sim.args = {"--request-log", log,     "--nvr-version",
                "12830",         "--ftp", "127.0.0.1:" + std::to_string(ftpPort) + ":" + kUser + ":" + kPassword};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "database " + root + " 31 0"), "ok");
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const std::string restore = dir.File("other_nvr_db"), backup = s.RunDir() + "/backups/switched";
    std::filesystem::create_directories(restore);
    const std::string otherMain = "main database of another NVR\n";
    std::ofstream(restore + "/Nvr.bak", std::ios::binary) << otherMain;
    ASSERT_TRUE(s.WaitCameraRows()) << "no cameras under the NVR";
    TShot before = s.Screen().Shot();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            before = s.Screen().Shot();
            s.Screen().Click(kTreeX, kTreeNvrY, 3);
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 1000,
                                           50);
        },
        30000, 500))
        << "the NVR's menu does not open";
    s.Screen().Click(kTreeX + kMenuDbDx, kMenuDbY);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("DlgNvrDBImportExport", 30000, &wnd)) << "no backup and restore window";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, wnd.rect) > 0.3; }, 30000, 50));

    // The restore folder, chosen in the folder browser.
    s.Screen().Click(wnd.rect.x + kBrowseImportDx, wnd.rect.y + kBrowseImportDy);
    TWindow browser;
    ASSERT_TRUE(s.Screen().WaitWindow("Select a folder", 30000, &browser)) << "no folder browser";
    s.Screen().Click(browser.rect.x + kFolderNameDx, browser.rect.y + kFolderNameDy);
    s.Screen().Type(restore);
    s.Screen().Click(browser.rect.x + kBrowserOkDx, browser.rect.y + kBrowserOkDy);
    ASSERT_TRUE(s.Screen().WaitNoWindow("Select a folder", 30000)) << "the browser stays open";

    // The backup, whose reply the NVR holds back for a while.
    s.Screen().Click(wnd.rect.x + kBackupDx, wnd.rect.y + kBackupDy);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR_GET_PTMOUNT_DBPATH_REQ).size() >= 2; }, 30000, 50))
        << "the backup option does not ask the NVR for its databases";
    ASSERT_EQ(
        corvane_test::SimControl(s.SimControlPort(), "fault " + std::to_string(NVR_NC_DOWNLOAD_DB_ACK) + " delay 4000"),
        "ok");
    s.Screen().Click(wnd.rect.x + kFolderDx, wnd.rect.y + kFolderDy);
    s.Screen().Type(backup);
    s.Screen().Click(wnd.rect.x + kStartDx, wnd.rect.y + kStartDy);
    TWindow question;
    ASSERT_TRUE(WaitQuestion(s, wnd, &question)) << "no question before the backup";
    s.Screen().Click(question.rect.x + question.rect.w - 135, question.rect.y + question.rect.h - 25);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_DOWNLOAD_DB_REQ).empty(); }, 30000, 50))
        << "the backup request does not go out";
    // The restore option, clicked before the NVR's answer.
    s.Screen().Click(wnd.rect.x + kRestoreDx, wnd.rect.y + kRestoreDy);
    s.Keep("nvr_db_switch_pending");

    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_DEL_ALL_BAKDB_CMD).empty(); }, 30000, 100))
        << "the backup does not end with the NVR's copies deleted";
    for (const char* f : kDbFiles)
        EXPECT_EQ(ReadAll(backup + "/" + f).rfind(std::string("database ") + f + " backup ", 0), 0u) << f;
    EXPECT_FALSE(std::filesystem::exists(backup + "/.dbbackup.part")) << "the backup's staged files stay";
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_UPLOAD_DB_REQ).empty()) << "the NVR was asked to restore";
    EXPECT_NE(ReadAll(root + "/ramdisk/Nvr.bak"), otherMain) << "the restore folder's file went to the NVR";
    EXPECT_EQ(ReadAll(restore + "/Nvr.bak"), otherMain);
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_REBOOT_CMD).empty());
    s.Keep("nvr_db_switch_done");
}

}  // namespace
}  // namespace acceptance
