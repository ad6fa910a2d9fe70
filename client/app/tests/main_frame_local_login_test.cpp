// The local login window at start over the main window: a user picked while the local
// database cannot list its users offers no remembered login, and leaving then keeps no
// password in the profile; leaving after picking a user whose password is not kept saves no
// other user's password for him.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <string>

#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_data.h"
#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/combo.h"

namespace {

namespace ua = corvane::uitk;

using MainFrameLocalLogin = frametest::HeadlessFrameTest;

bool Checked(HWND wnd, const char* name) {
    auto* box = dynamic_cast<CCheckButtonUI*>(ua::FindControl(wnd, name));
    return box && box->GetCheck();
}

TEST_F(MainFrameLocalLogin, AUserPickedWhileTheUsersCannotBeListedGetsNoRememberedLogin) {
    ASSERT_TRUE(f_->InitLibs());
    // A second user whose password the profile keeps.
    ASSERT_TRUE(f_->DataCenter()->InitDB(false));
    TNcUserInfo guard{};
    ASSERT_EQ(NcDataAddUser("guard", "Guard123", &guard), NCDATA_OK);
    CNcDataProfile* profile = g_pNcGlobal->Profile();
    profile->SaveLoginUser("guard", "Guard123", true, false);
    profile->SetString("defuser", "LoginUsers", "admin");
    ASSERT_TRUE(f_->PostInitWindow());

    bool sawLogin = false, rememberedAfter = true, autoAfter = true;
    static std::function<void()> inModal;
    inModal = [&] {
        HWND login = ua::FindWindowByClassOrTitle(nullptr, "LocalUserLogInOut");
        if (!login) return;
        sawLogin = true;
        // The user table goes while the window is up (a damaged file, another program).
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(CNcLocalDataCenter::GetDbPath().c_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, "DROP TABLE UserTable;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        // The operator picks the remembered user.
        auto* users = dynamic_cast<CComboUI*>(ua::FindControl(login, "UserName"));
        ASSERT_NE(users, nullptr);
        ASSERT_EQ(users->GetCount(), 2);
        ASSERT_STREQ(users->GetText().GetData(), "admin");
        ASSERT_TRUE(ua::Click(login, "UserName"));
        ua::PumpMessages();
        ua::PressKey(VK_DOWN);
        ua::PressKey(VK_RETURN);
        ua::PumpMessages();
        ASSERT_STREQ(users->GetText().GetData(), "guard");
        rememberedAfter = Checked(login, "RememberPsd");
        autoAfter = Checked(login, "AutoConnect");
        ASSERT_TRUE(ua::Click(login, "ExitBtn"));
    };
    SetTimer(hwnd_, 0x7781, 260, [](HWND h, UINT, UINT_PTR, DWORD) {
        KillTimer(h, 0x7781);
        inModal();
    });
    ua::AdvanceClock(300);  // start-up tick at 200 ms, the login window's work at 260 ms
    ua::PumpMessages();
    ASSERT_TRUE(sawLogin);
    EXPECT_FALSE(rememberedAfter) << "the remembered login is offered without the user list";
    EXPECT_FALSE(autoAfter);
    bool keep = true;
    std::string pwd;
    EXPECT_TRUE(profile->GetLoginUser("admin", &keep, &pwd)) << "leaving saves the fallback user";
    EXPECT_FALSE(keep);
    EXPECT_TRUE(pwd.empty());
    EXPECT_EQ(profile->GetString("LoginUsers", "defuser", ""), "admin");
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

TEST_F(MainFrameLocalLogin, LeavingAfterPickingAUserWithoutAKeptPasswordSavesNoneForHim) {
    ASSERT_TRUE(f_->InitLibs());
    ASSERT_TRUE(f_->DataCenter()->InitDB(false));
    TNcUserInfo guard{};
    ASSERT_EQ(NcDataAddUser("guard", "Guard123", &guard), NCDATA_OK);
    CNcDataProfile* profile = g_pNcGlobal->Profile();
    profile->SaveLoginUser("admin", "Admin123", true, false);
    ASSERT_TRUE(f_->PostInitWindow());

    bool sawLogin = false;
    static std::function<void()> inModal;
    inModal = [&] {
        HWND login = ua::FindWindowByClassOrTitle(nullptr, "LocalUserLogInOut");
        if (!login) return;
        sawLogin = true;
        auto* users = dynamic_cast<CComboUI*>(ua::FindControl(login, "UserName"));
        ASSERT_NE(users, nullptr);
        ASSERT_STREQ(users->GetText().GetData(), "admin");
        EXPECT_TRUE(Checked(login, "RememberPsd"));
        ASSERT_TRUE(ua::Click(login, "UserName"));
        ua::PumpMessages();
        ua::PressKey(VK_DOWN);
        ua::PressKey(VK_RETURN);
        ua::PumpMessages();
        ASSERT_STREQ(users->GetText().GetData(), "guard");
        EXPECT_EQ(ua::GetText(login, "Password"), "");
        // The operator asks to keep the password, types none, and leaves.
        ASSERT_TRUE(ua::Click(login, "RememberPsd"));
        ASSERT_TRUE(ua::Click(login, "ExitBtn"));
    };
    SetTimer(hwnd_, 0x7782, 260, [](HWND h, UINT, UINT_PTR, DWORD) {
        KillTimer(h, 0x7782);
        inModal();
    });
    ua::AdvanceClock(300);
    ua::PumpMessages();
    ASSERT_TRUE(sawLogin);
    bool keep = false;
    std::string pwd;
    ASSERT_TRUE(profile->GetLoginUser("guard", &keep, &pwd));
    EXPECT_NE(pwd, "Admin123") << "the administrator's password is kept for another user";
    EXPECT_TRUE(pwd.empty());
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

}  // namespace
