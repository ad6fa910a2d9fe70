// The local user windows on an Xvfb screen through the SDL2 back end, in English: the manager
// over a fresh database with three users, the add window with a refused password and the
// change-password window, each kept as a picture (screens/local_user_*.png were looked at).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/nvrmgmt/admin/users/nc_local_user_add.h"
#include "client/nvrmgmt/admin/users/nc_local_user_mgr.h"
#include "client/nvrmgmt/admin/users/nc_user_mod_psd.h"
#include "compat/uitk/list.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/screen_shot.h"
#include "testing/support/test_support.h"
#include "testing/support/window_skins.h"
#include "testing/xvfb/xvfb_server.h"

// SDL2's D-Bus connection keeps a buffer for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    // LeakSanitizer matches this pattern against the modules in a leak's stack, so leaks that do
    // not pass through libdbus are still reported.
    return "leak:libdbus-1.so\n";
}

namespace {

namespace ua = corvane::uitk;
namespace cw = corvane::win32;

// Takes the window's picture from the screen and writes it as a PNG under nvrmgmt_screens, in
// CORVANE_BINARY_DIR or, without that variable, in the current directory.
void Keep(HWND hwnd, const std::string& temp, const char* name) {
    const std::string bin = std::getenv("CORVANE_BINARY_DIR") ? std::getenv("CORVANE_BINARY_DIR") : ".";
    cw::Image shot;
    // A failed ASSERT returns from Keep alone: the test is marked failed but goes on with its next
    // step.
    ASSERT_TRUE(corvane_test::WindowOnScreen(hwnd, &shot, temp)) << name;
    const std::filesystem::path out = std::filesystem::path(bin) / "nvrmgmt_screens";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(cw::WritePng(shot, (out / name).string()));
}

TEST(LocalUsersXvfb, TheManagerAndItsDialogsShowOnScreen) {
    corvane_test::XvfbServer xvfb;
    if (!xvfb.Start()) GTEST_SKIP() << "Xvfb could not start";
    ASSERT_TRUE(corvane_test::UseXDisplay(xvfb.Display()));
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
    corvane_test::CTempDir dir("localusers_xvfb");
    cw::SetDataFolder(dir.Path());
    // The process id keeps the names of two runs at the same time apart.
    auto global = std::make_unique<CNcGlobal>(dir.File("dovivo.ini"), "localusersx_" + std::to_string(getpid()));
    auto center = std::make_unique<CNcLocalDataCenter>(global.get());
    ASSERT_TRUE(center->InitDB(false));
    ASSERT_TRUE(center->UDFuncLoadCurUserData("admin"));
    TNcUserInfo u{};
    ASSERT_EQ(NcDataAddUser("night shift", "night123", &u), NCDATA_OK);
    ASSERT_EQ(NcDataAddUser("control room", "room1234", &u), NCDATA_OK);

    TNcLocalUserEnv env;
    env.center = center.get();
    env.profile = global->Profile();
    CNcLocalUserMgr* mgr = nullptr;
    // The manager reports its own end through this callback. The test never deletes it and uses
    // the cleared pointer at the end as proof that the window is gone.
    env.closed = [&mgr] { mgr = nullptr; };
    mgr = new CNcLocalUserMgr(env);
    HWND h = mgr->Create(nullptr, "NVRLocalUserMgrWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
    ASSERT_NE(h, nullptr);
    SetWindowPos(h, nullptr, 80, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ua::PumpMessages();
    auto* list = dynamic_cast<CListUI*>(ua::FindControl(h, "UserList"));
    // Two users were added above, so the third row is one this test did not add.
    ASSERT_TRUE(list && list->GetCount() == 3);
    ASSERT_TRUE(ua::Click(h, list->GetItemAt(1)));
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsEnabled(h, "DelUserBtn"));
    const std::filesystem::path temp =
        std::filesystem::temp_directory_path() / ("localusers_xvfb_" + std::to_string(getpid()));
    std::filesystem::create_directories(temp);
    Keep(h, temp.string(), "local_user_mgr.png");

    ASSERT_TRUE(ua::Click(h, "AddUserBtn"));
    ua::PumpMessages();
    // The click only takes effect once the messages are pumped, so the add window's pointer is
    // read after that.
    ASSERT_NE(mgr->m_pAddWnd, nullptr);
    HWND add = mgr->m_pAddWnd->GetHWND();
    ASSERT_TRUE(ua::Click(add, "username"));
    ua::TypeText("day shift");
    ASSERT_TRUE(ua::Click(add, "AddUser_Password"));
    // Both password fields get the same eight letters, so a mismatch cannot be the reason for the
    // error expected below.
    ua::TypeText("dayshift");
    ASSERT_TRUE(ua::Click(add, "AddUser_ConfigurePsd"));
    ua::TypeText("dayshift");
    ASSERT_TRUE(ua::Click(add, "OKBtn"));
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(add, "ErrorForNVR2"));
    Keep(add, temp.string(), "local_user_add.png");
    ASSERT_TRUE(ua::Click(add, "CancelBtn"));
    ua::PumpMessages();

    ASSERT_TRUE(ua::Click(h, list->GetItemAt(0)));
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(h, "ModifyPsdBtn"));
    ua::PumpMessages();
    ASSERT_NE(mgr->m_pModPsdWnd, nullptr);
    HWND mod = mgr->m_pModPsdWnd->GetHWND();
    ASSERT_TRUE(ua::Click(mod, "OldPassword"));
    // The new password fields stay empty, so the test also fixes that the wrong old password is
    // what gets reported in that state.
    ua::TypeText("wrong");
    ASSERT_TRUE(ua::Click(mod, "OKBtn"));
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(mod, "ErrorForPsdOld"));
    Keep(mod, temp.string(), "local_user_mod_psd.png");

    // The manager goes before QuitDB because its environment holds a pointer to the data center.
    // The pump after it lets the closing finish, and with it the callback that clears mgr.
    DestroyWindow(h);
    ua::PumpMessages();
    EXPECT_EQ(mgr, nullptr);
    center->QuitDB();
    std::error_code ec;
    // With an error code the removal does not throw, so a leftover folder cannot fail the test.
    std::filesystem::remove_all(temp, ec);
}

}  // namespace
