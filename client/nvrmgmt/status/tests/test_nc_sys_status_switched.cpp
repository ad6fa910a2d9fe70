// The status and the database windows against a standalone nvrsim of version 12839 and a
// HiSilicon type: the status window's second P2P layout with the QR code of the app's second
// platform, and the FTP service the status, database and upgrade windows turn on while they
// are open and off when the operator closes them, but not after a restore that restarts the
// NVR; and the picture windows' opening and closing notices, which this NVR takes. The NVR is
// reached through NAT, its FTP service beyond it being the tests' FTP server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/core/nc_nvr_data.h"
#include "client/nvrmgmt/picture/nvr_pic_query_wnd.h"
#include "client/nvrmgmt/picture/nvr_pic_snapshot_wnd.h"
#include "client/nvrmgmt/dbbackup/dlg_nvr_db_import_export.h"
#include "client/nvrmgmt/status/nc_sys_status.h"
#include "client/nvrmgmt/status/nvr_show_pic_ctrl.h"
#include "client/nvrmgmt/upgrade/nvr_upgrade_env.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

// Options for the one simulator environment that the tests here share. They are fixed before the
// first test runs, so a test changes the simulator's behaviour through Control() and not through
// these.
corvane_test::TNvrSimEnvOptions SimOptions() {
    corvane_test::TNvrSimEnvOptions o;
    o.args = {"--nvr-version", "12839", "--type-code", "100"};
    o.bFtp = true;
    return o;
}

// Registered during static initialisation, ahead of RUN_ALL_TESTS, because googletest sets global
// environments up before the first test. Googletest owns the environment and deletes it. The
// variable exists so that the call can run at namespace scope.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(SimOptions()));

// The two values of configuration item 64 that the windows send. FtpSwitches() returns them in the
// order sent, so a window opened and closed normally leaves {2, 3}.
constexpr uint8_t kFtpOn = 2, kFtpOff = 3;

// Keeps the simulator's client data, the window under test and its handle, and takes them down in
// a fixed order. A test that ends its window itself clears h, and wnd too if it deletes the
// object, so that TearDown does not touch them again.
class SwitchedNvrSim : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp skips the test body, but googletest still calls TearDown. That
        // is why TearDown has to cope with a null h, wnd and nvr.
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("status 23 41 67 NVR50.20.10.1"), "ok");
        CNvrSimClientTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        nvr = std::make_unique<CNcNvrData>(TNvrInfo{}, uint8_t(ins));
    }
    // Also runs after an ASSERT stopped a test halfway. The hook goes first, because such a test
    // never reached its own removal of it. The window is destroyed and its messages pumped while
    // its object still exists, and nvr goes after the window because the window's callbacks hold a
    // raw pointer to it.
    void TearDown() override {
        NcLibSetSynWaitHook(nullptr);
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
        // Null, and so harmless to delete, when the test deleted the window itself or, as with the
        // picture windows, never stored it here.
        delete wnd;
        nvr.reset();
        CNvrSimClientTest::TearDown();
        corvane_test::CNvrSimEnv::Get()->Control("reset");
    }
    // Reads the simulator's log anew at every call, so a condition polled by PumpUntil sees
    // requests that arrived since the last poll.
    std::vector<corvane_test::TLoggedRequest> Sent(uint16_t event) {
        return corvane_test::SimRequestsOf(corvane_test::CNvrSimEnv::Get()->RequestLog(), event);
    }
    // The FTP service values the windows set so far (configuration item 64, one byte).
    std::vector<uint8_t> FtpSwitches() {
        std::vector<uint8_t> out;
        // A body of 64, 1, 0, 3 adds 3 to the list. Writes of another item or of another length
        // share the same request code and are passed over.
        for (const auto& r : Sent(NC_NVR_SET_CONFIG_REQ))
            if (r.body.size() == 4 && r.body[0] == 64 && r.body[1] == 1 && r.body[2] == 0) out.push_back(r.body[3]);
        return out;
    }
    // Creates the window and pumps once, so that messages posted by its creation are handled
    // before the test looks at it. The pointer is stored before Create, which lets TearDown free
    // the object even when no window came up.
    template <class W>
    void Show(W* w, const char* name) {
        wnd = w;
        h = w->Create(nullptr, name, WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
    }

    // The window environments capture nvr.get() as a raw pointer, so this object must outlive the
    // window.
    std::unique_ptr<CNcNvrData> nvr;
    CWindowWnd* wnd = nullptr;
    // Set to null by a test once its window is gone, so that TearDown destroys no stale handle.
    HWND h = nullptr;
    // Set by the window's closed callback and polled by the tests. A loop that opens several
    // windows must clear it for each one.
    bool closed = false;
};

TEST_F(SwitchedNvrSim, TheSecondLayoutShowsTheCodeOfTheSecondPlatform) {
    TNcSysStatusEnv env;
    CNcNvrData* n = nvr.get();
    // The window gets functions instead of pointers, so it asks for the manager at the time it
    // needs it. The captured n is a copy of the pointer and does not own the object.
    env.manager = [n]() { return n->GetManagerDisp(); };
    env.lib = [n]() { return n->GetLibData(); };
    env.closed = [this] { closed = true; };
    Show(new CNcSysStatus(std::move(env), uint8_t(ins)), "NVRSysStatusWnd");
    // The rows and the picture depend on the NVR's answers, so nothing is checked until the window
    // says that loading is over.
    ASSERT_TRUE(PumpUntil([&] { return !static_cast<CNcSysStatus*>(wnd)->Loading(); }));
    EXPECT_TRUE(ua::IsVisible(h, "ver2"));
    EXPECT_FALSE(ua::IsVisible(h, "ver1"));
    for (const char* row : {"horICEState", "horRegisterICEID", "horAppleQBCodeBMPTips", "horAndroidQBCodeBMPTips"})
        EXPECT_TRUE(ua::IsVisible(h, row)) << row;
    EXPECT_EQ(ua::GetText(h, "EditRegisterICEID"), "CVD-0001-NVR");
    // The cast gives null if the skin built another class under this name, which the next line
    // reports before Picture() is called.
    auto* android = dynamic_cast<CNvrShowPicCtrlUI*>(ua::FindControl(h, "QBAndroidCodeBMP"));
    ASSERT_NE(android, nullptr);
    ASSERT_NE(android->Picture(), nullptr) << "the second platform's code is not drawn";
    EXPECT_EQ(android->Picture()->nX, 29);
    // Exactly one request, and as an ASSERT, since the next line indexes the first entry.
    ASSERT_EQ(Sent(NC_NVR_GET_P2P_STATUS_REQ).size(), 1u);
    EXPECT_EQ(Sent(NC_NVR_GET_P2P_STATUS_REQ)[0].body.size(), 652u) << "two records asked for";
    ASSERT_EQ(Sent(NC_NVR_GET_P2P_QRENCODE_BMP_REQ).size(), 1u);
    // The parentheses matter: they make four zero bytes, while braces would make the two bytes 4
    // and 0.
    EXPECT_EQ(Sent(NC_NVR_GET_P2P_QRENCODE_BMP_REQ)[0].body, std::vector<uint8_t>(4, 0));

    // Here the braces matter: they make one element of value 2, while parentheses would make two
    // zeros. The whole list is compared, so the log must hold no switch from an earlier test.
    EXPECT_EQ(FtpSwitches(), std::vector<uint8_t>{kFtpOn}) << "the FTP service is not turned on";
    // The switch-off waits for the NVR away from the window thread; the window closes with its answer.
    UikitSetUiThread();
    // Installed after loading has ended, so the count covers the closing and leaves out what the
    // window awaited while it opened.
    NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
    UikitResetUiThreadWaits();
    ASSERT_TRUE(ua::Click(h, "CancelBtn"));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    NcLibSetSynWaitHook(nullptr);
    // The callback has reported the window closed, so its handle is dropped. The object itself
    // stays in wnd for TearDown to delete.
    h = nullptr;
    EXPECT_EQ(FtpSwitches(), (std::vector<uint8_t>{kFtpOn, kFtpOff}));
    // On failure the message names the first request awaited on the window thread. The empty()
    // test keeps [0] off an empty list.
    EXPECT_EQ(UikitUiThreadWaits(), 0u) << (UikitUiThreadWaitNames().empty() ? "" : UikitUiThreadWaitNames()[0]);
}

// Closed by its button or by Escape, the database window and the firmware upgrade window
// each turn the FTP service off once, and neither switch is awaited on the window thread.
TEST_F(SwitchedNvrSim, TheDatabaseAndUpgradeWindowsHoldTheFtpServiceOnWhileTheyAreOpen) {
    CNcNvrData* n = nvr.get();
    UikitSetUiThread();
    // Unlike in the test above, the hook is in place before the windows open, so the switch-on is
    // covered as well as the switch-off. It stays through all four cases and the count is checked
    // once at the end.
    NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
    UikitResetUiThreadWaits();
    const struct {
        bool upgrade;
        const char* closeButton;  // null: Escape
    } cases[] = {{false, "close11"}, {false, nullptr}, {true, "closebtn"}, {true, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.upgrade ? "upgrade " : "database ") + (c.closeButton ? c.closeButton : "Escape"));
        // The log keeps growing through the loop, so each case counts from here. With an empty log
        // at the start, the first case expects 1 switch after opening and 2 after closing, and the
        // second expects 3 and 4.
        const size_t before = FtpSwitches().size();
        // Without this the true left by the previous case would end the wait for closing at once.
        closed = false;
        if (c.upgrade) {
            TNvrUpgradeEnv env = NvrUpgradeEnvOf(n);
            // Answers a question of the window in code, so that no message box waits for an
            // operator.
            env.ask = [](const std::string&, UINT) { return IDOK; };
            env.closed = [this] { closed = true; };
            Show(new CNcNvrUpgrade(std::move(env), uint8_t(ins)), "NcNvrUpgrade");
        } else {
            TDbImportExportEnv env;
            env.manager = [n]() { return n->GetManagerDisp(); };
            env.lib = [n]() { return n->GetLibData(); };
            env.message = [](const std::string&, UINT) { return IDOK; };
            env.closed = [this] { closed = true; };
            Show(new CDlgNVRDBImportExport(std::move(env), uint8_t(ins)), "DlgNvrDBImportExport");
        }
        // The request is logged from the simulator's side, so the test waits for it to arrive
        // instead of checking right after Show.
        ASSERT_TRUE(PumpUntil([&] { return FtpSwitches().size() == before + 1; }));
        EXPECT_EQ(FtpSwitches().back(), kFtpOn);
        if (c.closeButton) {
            ASSERT_TRUE(ua::Click(h, c.closeButton));
        } else {
            ::SetForegroundWindow(h);
            ::SetFocus(h);
            // PressKey is given no window, so the key goes where the focus is. The two calls above
            // put it on the window under test.
            ua::PressKey(VK_ESCAPE);
        }
        ASSERT_TRUE(PumpUntil([&] { return closed; })) << "the window stays";
        // Both pointers are cleared before the next ASSERT, which could otherwise leave TearDown
        // with an object already deleted.
        h = nullptr;
        delete wnd;
        wnd = nullptr;
        // The wait accepts two or more and the check after the pump wants exactly two. A window
        // that switched the service off twice therefore fails there instead of passing or timing
        // out here.
        ASSERT_TRUE(PumpUntil([&] { return FtpSwitches().size() >= before + 2; })) << "the FTP service stays on";
        ua::PumpMessages();
        EXPECT_EQ(FtpSwitches().size(), before + 2);
        EXPECT_EQ(FtpSwitches().back(), kFtpOff);
    }
    NcLibSetSynWaitHook(nullptr);
    EXPECT_EQ(UikitUiThreadWaits(), 0u) << (UikitUiThreadWaitNames().empty() ? "" : UikitUiThreadWaitNames()[0]);
}

// The NVR holds its answer to the switch-off: the window shows that it waits, takes no
// input, and closes when the answer comes.
TEST_F(SwitchedNvrSim, AHeldSwitchOffKeepsTheWindowWaitingUntilTheAnswerComes) {
    CNcNvrData* n = nvr.get();
    // Per window: the button that closes it, the control that shows the wait, and the controls
    // that must be disabled meanwhile. The lists differ in length, hence the vector.
    const struct {
        bool upgrade;
        const char* closeButton;
        const char* busy;
        std::vector<const char*> locked;
    } cases[] = {{false, "close11", "IDC_STATIC_IMPORT_STATE", {"IDC_BTN_CANCEL", "IDC_BTN_START"}},
                 {true, "closebtn", "btnprogress", {"closebtn", "idcancel", "localfilebrowse"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upgrade ? "upgrade" : "database");
        const size_t before = FtpSwitches().size();
        closed = false;
        if (c.upgrade) {
            TNvrUpgradeEnv env = NvrUpgradeEnvOf(n);
            env.ask = [](const std::string&, UINT) { return IDOK; };
            env.closed = [this] { closed = true; };
            Show(new CNcNvrUpgrade(std::move(env), uint8_t(ins)), "NcNvrUpgrade");
        } else {
            TDbImportExportEnv env;
            env.manager = [n]() { return n->GetManagerDisp(); };
            env.lib = [n]() { return n->GetLibData(); };
            env.message = [](const std::string&, UINT) { return IDOK; };
            env.closed = [this] { closed = true; };
            Show(new CDlgNVRDBImportExport(std::move(env), uint8_t(ins)), "DlgNvrDBImportExport");
        }
        ASSERT_TRUE(PumpUntil([&] { return FtpSwitches().size() == before + 1; }));
        ua::PumpMessages();
        // Armed only after the switch-on has been seen. The fault names the request code, which
        // both switches share, so an earlier fault would hold the switch-on instead.
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_SET_CONFIG_REQ) +
                                                           " delay 2000 1"),
                  "ok");
        ASSERT_TRUE(ua::Click(h, c.closeButton));
        // The simulator logs the request when it comes in, before the delayed answer goes out.
        // Reaching this count means that the window is now in its waiting state.
        ASSERT_TRUE(PumpUntil([&] { return FtpSwitches().size() == before + 2; })) << "no switch-off";
        ua::PumpMessages();
        // This and the checks below must run within the 2000 of the delay, so nothing slow may be
        // put between the wait above and them.
        EXPECT_FALSE(closed) << "the window went before the NVR's answer";
        EXPECT_TRUE(ua::IsVisible(h, c.busy)) << "no busy sign";
        for (const char* l : c.locked) EXPECT_FALSE(ua::IsEnabled(h, l)) << l;
        // The limit of 20000 is ten times the delay set above, so a slow machine does not fail the
        // test.
        ASSERT_TRUE(PumpUntil([&] { return closed; }, 20000)) << "the answer did not close the window";
        h = nullptr;
        delete wnd;
        wnd = nullptr;
        EXPECT_EQ(FtpSwitches().back(), kFtpOff);
        // Removes the fault so that the next case opens its window against a simulator that
        // answers promptly.
        corvane_test::CNvrSimEnv::Get()->Control("clear all");
    }
}

// A restore of the main database restarts the NVR and ends the window: the FTP service goes
// with the restart, and the window sends the NVR no request after the restart's.
TEST_F(SwitchedNvrSim, AMainDatabaseRestoreEndsWithTheRestartAndNoFtpSwitchAfterIt) {
    corvane_test::CNvrSimEnv& sim = *corvane_test::CNvrSimEnv::Get();
    ASSERT_EQ(sim.Control("database " + sim.FtpRoot() + " 31 0"), "ok");
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("switched_db_restore_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // written and closed before the window looks for it.
    std::ofstream(folder / "Nvr.bak", std::ios::binary) << "saved main database";
    CNcNvrData* n = nvr.get();
    TDbImportExportEnv env;
    env.manager = [n]() { return n->GetManagerDisp(); };
    env.lib = [n]() { return n->GetLibData(); };
    env.message = [](const std::string&, UINT) { return IDYES; };  // the restore is wanted
    // Stands in for the folder dialog. It captures by reference, so folder is declared ahead of
    // the window and used until the window is deleted.
    env.chooseFolder = [&](HWND, bool) { return folder.string(); };
    env.nvrName = [] { return std::string("nvrsim"); };
    env.closed = [this] { closed = true; };
    const size_t before = FtpSwitches().size();
    Show(new CDlgNVRDBImportExport(std::move(env), uint8_t(ins)), "DlgNvrDBImportExport");
    ASSERT_TRUE(PumpUntil([&] { return FtpSwitches().size() == before + 1; }));
    // The switch-on being logged does not mean that it was answered. The buttons are clicked once
    // the window no longer waits for the NVR.
    ASSERT_TRUE(PumpUntil([&] { return !static_cast<CDlgNVRDBImportExport*>(wnd)->AwaitsNvr(); }));
    ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_SEL_FOLD_IMPORT"));
    // Choosing the folder must have enabled the start button. Checked here, a backup that was not
    // found shows up before the click and not as a missing restart.
    ASSERT_TRUE(ua::IsEnabled(h, "IDC_BTN_START"));
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_START"));
    ASSERT_TRUE(PumpUntil([&] { return !Sent(NC_NVR_REBOOT_CMD).empty(); })) << "no restart after the restore";
    ASSERT_TRUE(PumpUntil([&] { return closed; })) << "the window stays after the restart";
    h = nullptr;
    delete wnd;
    wnd = nullptr;
    // Gives a late switch-off a chance to be sent before the count is taken. One switch since
    // before, with the value 2, proves that none followed.
    ua::PumpMessages();
    EXPECT_EQ(FtpSwitches().size(), before + 1) << "the restarting NVR was asked to switch FTP off";
    EXPECT_EQ(FtpSwitches().back(), kFtpOn);
    std::filesystem::remove_all(folder);
}

// The operator closes the window while a restore's file goes to the NVR and the NVR holds its
// answer to the switch-off: the restore ends there. The controls stay locked until the window
// goes, and the NVR is not asked to load the file.
TEST_F(SwitchedNvrSim, ClosingDuringARestoreEndsItWhileTheWindowWaits) {
    corvane_test::CNvrSimEnv& sim = *corvane_test::CNvrSimEnv::Get();
    ASSERT_EQ(sim.Control("database " + sim.FtpRoot() + " 31 0"), "ok");
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("switched_db_close_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The size makes the upload last long enough for the close click to fall in the middle of it.
    std::ofstream(folder / "NvrAlarm.bak", std::ios::binary) << std::string(24 * 1024, 'a');  // 1.5 s
    CNcNvrData* n = nvr.get();
    TDbImportExportEnv env;
    env.manager = [n]() { return n->GetManagerDisp(); };
    env.lib = [n]() { return n->GetLibData(); };
    env.message = [](const std::string&, UINT) { return IDYES; };
    env.chooseFolder = [&](HWND, bool) { return folder.string(); };
    env.nvrName = [] { return std::string("nvrsim"); };
    env.closed = [this] { closed = true; };
    const size_t before = FtpSwitches().size();
    Show(new CDlgNVRDBImportExport(std::move(env), uint8_t(ins)), "DlgNvrDBImportExport");
    ASSERT_TRUE(PumpUntil([&] { return FtpSwitches().size() == before + 1; }));
    ASSERT_TRUE(PumpUntil([&] { return !static_cast<CDlgNVRDBImportExport*>(wnd)->AwaitsNvr(); }));
    // Set after the window has opened and before the restore starts, so the slowness applies to
    // the file's upload.
    sim.SetStoreFault("slow");
    ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_SEL_FOLD_IMPORT"));
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_START"));
    // The state text is the sign that the transfer has begun. Clicking close before it would test
    // a plain closing and not an interrupted restore.
    ASSERT_TRUE(PumpUntil([&] { return ua::IsVisible(h, "IDC_STATIC_IMPORT_STATE"); })) << "no upload";
    // The held answer, 4000, outlasts the upload of about 1.5 s. A restore that was not ended
    // would finish its file and send the load request while the window still waits, and the check
    // on NC_NVR_UPLOAD_DB_REQ below would see it.
    ASSERT_EQ(sim.Control("fault " + std::to_string(NC_NVR_SET_CONFIG_REQ) + " delay 4000 1"), "ok");
    ASSERT_TRUE(ua::Click(h, "close11"));
    // Stays true once set, so a control that was enabled for a moment and locked again is still
    // caught.
    bool unlocked = false;
    ASSERT_TRUE(PumpUntil(
        [&] {
            // The condition is run again and again while messages are pumped, which makes it a
            // watch over the whole wait. Controls are looked up only while the window exists, as
            // the last round runs after it has closed.
            if (!closed && ::IsWindow(h))
                for (const char* c : {"IDC_BTN_START", "IDC_BTN_CANCEL", "IDC_RADIO_EXPORT"})
                    unlocked = unlocked || ua::IsEnabled(h, c);
            return closed;
        },
        20000))
        << "the window stays";
    h = nullptr;
    delete wnd;
    wnd = nullptr;
    sim.SetStoreFault("");
    EXPECT_FALSE(unlocked) << "a control took input while the window waited to close";
    // Looks at the whole log, not at a count from the start of this test, so no earlier test's
    // load request may be left in it.
    EXPECT_TRUE(Sent(NC_NVR_UPLOAD_DB_REQ).empty()) << "the closed window's restore went on";
    EXPECT_EQ(FtpSwitches().back(), kFtpOff);
    sim.Control("clear all");
    std::filesystem::remove_all(folder);
}

// The picture windows tell the NVR that they close (item 64, value 3) away from the window
// thread: with the NVR holding its answer the window waits with its busy sign and its close
// button locked, and goes when the answer comes.
TEST_F(SwitchedNvrSim, APictureWindowClosesWithTheAnswerToItsClosingNotice) {
    CNcNvrData* n = nvr.get();
    // The two picture windows have separate environment types with members of the same names, so a
    // generic lambda fills either. The id argument is ignored because there is a single NVR.
    auto fill = [n](auto& env) {
        env.lib = [n](uint8_t) { return n->GetLibData(); };
        // The return type is written out because the two branches of the conditional and the
        // callers need INVRDisp*. A missing manager gives null instead of a call through a null
        // pointer.
        env.nvrDisp = [n](uint8_t) -> INVRDisp* {
            IManagerDisp* m = n->GetManagerDisp();
            return m ? m->GetNVRDisp() : nullptr;
        };
        env.picDisp = [n](uint8_t) -> IPicDisp* {
            IManagerDisp* m = n->GetManagerDisp();
            return m ? m->GetPicDisp() : nullptr;
        };
        // Points the windows at the port of the tests' own FTP server.
        env.wDefaultFtpPort = corvane_test::CNvrSimEnv::Get()->FtpPort();
    };
    const struct {
        bool query;
        const char* closeButton;
        const char* busy;
    } cases[] = {{false, "nvrsnapshotclosebtn", "nvrisnapshot_wait_btn"},
                 {true, "nvrsnapshotqueryclosebtn", "nvrisnapshot_query_wait_btn"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query ? "query" : "snapshot");
        // Both counts are taken before the window is created, since its opening sends both
        // requests.
        const size_t before = FtpSwitches().size(), ports = Sent(NC_NVR_GET_FTP_MAP_PORT_REQ).size();
        closed = false;
        UikitSetUiThread();
        NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
        UikitResetUiThreadWaits();
        // The windows delete themselves when they close.
        if (c.query) {
            TNvrPicQueryEnv env;
            fill(env);
            // The callback only notes the closing. Because the window deletes itself, its pointer
            // is not put in wnd, where TearDown would delete it a second time.
            env.closed = [this](CNVRPicSnapShotQueryWnd*) { closed = true; };
            auto* w = new CNVRPicSnapShotQueryWnd(std::move(env));
            // Set before Create, because the opening notice follows from Create with no further
            // call from the test.
            w->m_byNvrInsId = uint8_t(ins);
            h = w->Create(nullptr, "NVRPicSnapShotQueryWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        } else {
            TNvrPicSnapEnv env;
            fill(env);
            env.closed = [this](CNVRPicSnapShotWnd*) { closed = true; };
            auto* w = new CNVRPicSnapShotWnd(std::move(env));
            w->m_byNvrInsId = uint8_t(ins);
            w->m_byDevId = 1;
            h = w->Create(nullptr, "NVRPicSnapShotWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        }
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return FtpSwitches().size() == before + 1; })) << "no opening notice";
        EXPECT_EQ(FtpSwitches().back(), kFtpOn);
        // The mapped FTP port is asked after the opening notice was answered.
        ASSERT_TRUE(PumpUntil([&] { return Sent(NC_NVR_GET_FTP_MAP_PORT_REQ).size() > ports; }));
        ua::PumpMessages();
        // Set after the mapped port was asked for, which comes after the opening notice's answer.
        // The delay therefore meets the closing notice.
        ASSERT_EQ(
            corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_SET_CONFIG_REQ) + " delay 2000"),
            "ok");
        ASSERT_TRUE(ua::Click(h, c.closeButton));
        ua::PumpMessages();
        // A single pump after the click is enough to show a window that closes without waiting.
        // The notice itself is counted after the closing.
        EXPECT_FALSE(closed) << "the window went before the NVR's answer";
        EXPECT_TRUE(ua::IsVisible(h, c.busy)) << "no busy sign";
        EXPECT_FALSE(ua::IsEnabled(h, c.closeButton));
        ASSERT_TRUE(PumpUntil([&] { return closed; }, 20000)) << "the answer did not close the window";
        h = nullptr;
        // Counted after the window has gone: exactly one notice more than at opening, so a missing
        // and a doubled one both fail.
        ASSERT_EQ(FtpSwitches().size(), before + 2) << "no closing notice";
        EXPECT_EQ(FtpSwitches().back(), kFtpOff);
        NcLibSetSynWaitHook(nullptr);
        EXPECT_EQ(UikitUiThreadWaits(), 0u) << (UikitUiThreadWaitNames().empty() ? "" : UikitUiThreadWaitNames()[0]);
        corvane_test::CNvrSimEnv::Get()->Control("clear all");
    }
}

}  // namespace
