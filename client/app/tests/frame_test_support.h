// What the main window's tests share: the client's process-wide set-up, the headless
// suite and window fixtures, and the simulated NVR's entry in a fresh database.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "client/app/main_frame.h"
#include "client/app/tests/unanswered_window_guard.h"
#include "client/core/nc_data.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_global.h"
#include "client/core/nc_secret.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_list_items.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "testing/support/test_support.h"

namespace frametest {

// The client's process-wide set-up on the window back end already chosen: data folder,
// registry and key file inside `dir`, the library's logs in the test's log folder, the
// built skins in language 3, and the client's global object.
inline void SetUpClient(corvane_test::CTempDir* dir) {
    corvane::win32::SetDataFolder(dir->File("data"));
    corvane::win32::SetRegistryFile(dir->File("registry.ini"));
    NcSecretSetKeyFile(dir->File("secret.key").c_str());
    NcLibSetLogDir(getenv("CORVANE_TEST_LOG_DIR"));
    std::string skin = std::string(getenv("CORVANE_BINARY_DIR")) + "/bin/skin/";
    CPaintManagerUI::SetResourcePath(skin.c_str());
    // The skins come from the archive, as the program takes them: the loose folder also holds
    // the other programs' files of the same names (the map viewer's background pictures).
    CPaintManagerUI::SetResourceZip("nc.zip");
    CPaintManagerUI::SetLanguage(3);
    ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
    g_pNcGlobal = new CNcGlobal();
}

// The same for a suite whose main windows run headless, on the test clock.
inline void SetUpHeadlessClient(corvane_test::CTempDir* dir) {
    corvane::win32::SelectBackend("headless");
    corvane::win32::UseTestClock();
    SetUpClient(dir);
}

inline void TearDownHeadlessClient() {
    corvane::uitk::PumpMessages();
    delete g_pNcGlobal;
    g_pNcGlobal = nullptr;
}

// A suite of main-window tests, headless, with the client's folders in a temporary folder
// `s_dir` of its own for the whole suite.
class HeadlessClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new corvane_test::CTempDir;
        SetUpHeadlessClient(s_dir);
    }
    static void TearDownTestSuite() {
        TearDownHeadlessClient();
        delete s_dir;
        s_dir = nullptr;
    }
    static inline corvane_test::CTempDir* s_dir = nullptr;
};

// Each test with a fresh, shown main window `f_` (`hwnd_`) of 1280 x 800 whose first
// messages have run; the window goes at the end of the test unless the test ended it.
class HeadlessFrameTest : public HeadlessClientTest {
protected:
    void SetUp() override {
        f_ = new CMainFrame();
        ASSERT_TRUE(f_->Create(nullptr, "Corvane Desk", WS_VISIBLE | WS_POPUP, 0, 0, 0, 1280, 800));
        hwnd_ = f_->GetHWND();
        guard_ = std::make_unique<CUnansweredWindowGuard>(hwnd_);
        corvane::uitk::PumpMessages();
    }
    void TearDown() override {
        if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
        corvane::uitk::PumpMessages();
    }
    CMainFrame* f_ = nullptr;
    HWND hwnd_ = nullptr;
    std::unique_ptr<CUnansweredWindowGuard> guard_;
};

// The simulator's NVR on loopback with its administrator account, marked for automatic
// connection, in the address book of local user 1.
// With `socksPort` set the NVR is reached at its remote address through the SOCKS5 proxy on
// that loopback port.
inline int AddSimNvr(CNcData* db, uint16_t port, uint16_t socksPort = 0) {
    TNvrInfo r{};
    r.NcUserId = 1;
    std::strcpy(r.AreaName, "default");
    std::strcpy(r.NvrName, "sim");
    std::strcpy(r.NvrAddr, "127.0.0.1");
    r.NvrPort = port;
    std::strcpy(r.NvrUserName, "admin");
    std::strcpy(r.NvrPwd, "admin123");
    r.IsSavNvrUserName = r.IsSavNvrPwd = 1;
    r.IsAutoConnect = 1;
    if (socksPort) {
        std::strcpy(r.NvrAddrRemote, "127.0.0.1");
        r.NvrPortRemote = port;
        r.DefaultLoginMode = 1;
        r.IsUseSocks5 = 1;
        std::strcpy(r.Socks5Addr, "127.0.0.1");
        r.Socks5Port = socksPort;
    }
    return NcDataAddNvr(&r, db);
}

// Inside the login window's modal loop, `delayMs` after the start (a timer of `hwnd`, on
// the test clock or the real one): the simulator's NVR goes into the fresh database and the
// default user logs in with its initial password. `sawLogin` is set when the login window
// was there. The timer keeps looking until the window is there (a busy machine may open it
// later than the first tick).
inline void LogInWithSimNvrSoon(CMainFrame* f, uint16_t simPort, UINT delayMs, bool* sawLogin, uint16_t socksPort = 0) {
    static std::function<bool()> s_inModal;
    s_inModal = [f, simPort, sawLogin, socksPort] {
        HWND login = corvane::uitk::FindWindowByClassOrTitle(nullptr, "LocalUserLogInOut");
        if (!login) return false;
        if (sawLogin) *sawLogin = true;
        EXPECT_EQ(AddSimNvr(f->DataCenter()->Database(), simPort, socksPort), NCDATA_OK);
        corvane::uitk::FindControl(login, "Password")->SetText(NcDataGetDefaultUserPwd());
        uikittest::QueueClick(login, "LoginBtn");
        return true;
    };
    SetTimer(f->GetHWND(), 0x7778, delayMs, [](HWND h, UINT, UINT_PTR, DWORD) {
        if (s_inModal()) KillTimer(h, 0x7778);
    });
}

// A device row under a folded NVR row (the NVR's row comes folded once its cameras are
// listed) shows once the operator clicks the NVR's fold mark; true when the row's NVR is
// unfolded afterwards (or the row stands under no NVR).
inline bool UnfoldNvrOfRow(HWND hwnd, CControlUI* row) {
    TDevTreeNode* node = row ? CMonitorListUI::NodeOfRow(row) : nullptr;
    TDevTreeNode* nvr = node ? node->parent : nullptr;
    if (!nvr || nvr->type != DEVTREE_NODE_NVR || nvr->expanded) return true;
    CMonitorListNvrItemUI* item = CMonitorListUI::NvrItemOfNode(nvr);
    if (!item) return false;
    corvane::uitk::ManagerOf(hwnd)->PaintNow();
    const RECT& fold = item->GetExpandRect();
    if (!corvane::uitk::ClickAt(hwnd, POINT{(fold.left + fold.right) / 2, (fold.top + fold.bottom) / 2})) return false;
    corvane::uitk::PumpMessages();
    corvane::uitk::ManagerOf(hwnd)->PaintNow();
    return nvr->expanded;
}

// Answers the next message box with the named button, from inside its modal loop (timers
// of `hwnd` look for it on the test clock); keeps the box's text. A later call replaces the
// answerer of the one before.
inline void AnswerBoxSoon(HWND hwnd, const char* button, std::string* text) {
    static std::unique_ptr<uikittest::CBoxAnswerer> s_answerer;
    s_answerer.reset();
    s_answerer = std::make_unique<uikittest::CBoxAnswerer>(hwnd, std::vector<std::string>{button}, 600000);
    if (text) s_answerer->OnAnswer([text](HWND, const std::string& said) { *text = said; });
}

}  // namespace frametest
