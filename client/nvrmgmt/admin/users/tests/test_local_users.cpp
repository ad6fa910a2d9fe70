// The local user manager with its add and change-password windows, headless over a fresh
// database and profile, driven by clicks and typing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/sqlite3_db.h"
#include "client/nvrmgmt/admin/users/local_user_pwd.h"
#include "client/nvrmgmt/admin/users/nc_local_user_add.h"
#include "client/nvrmgmt/admin/users/nc_local_user_mgr.h"
#include "client/nvrmgmt/admin/users/nc_user_mod_psd.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/list.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/test_support.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

TEST(LocalUserRules, TheAddWindowJudgesThePasswordWithoutItsSpaces) {
    using E = ELocalAddCheck;
    // The rows pin the accepted length at 8 to 31 characters, counted without spaces: 8 and 31
    // pass, 7 and 32 give PwdLength. "abc 1234 " is nine characters as typed but seven without its
    // spaces, so it fails. A name made of spaces alone counts as empty, even beside a valid
    // password.
    const struct {
        const char *name, *pwd, *confirm;
        E want;
    } cases[] = {
        {"bob", "abcd1234", "abcd1234", E::Ok},
        {"  ", "abcd1234", "abcd1234", E::EmptyName},
        {"bob", "abcdefgh", "abcdefgh", E::PwdMix},
        {"bob", "12345678", "12345678", E::PwdMix},
        {"bob", "a1c", "a1c", E::PwdLength},
        // "_" and "^" lie between the two cases and count as letters.
        {"bob", "1234567_", "1234567_", E::Ok},
        {"bob", "^2345678", "^2345678", E::Ok},
        // Seven characters and two spaces are too short; eight and a space pass as typed.
        {"bob", "abc 1234 ", "abc 1234 ", E::PwdLength},
        {"bob", "abcd 1234", "abcd 1234", E::Ok},
        {"bob", "abcd1234", "abcd1235", E::PwdMismatch},
        {"bob", "abcd1234abcd1234abcd1234abcd123", "abcd1234abcd1234abcd1234abcd123", E::Ok},
        {"bob", "abcd1234abcd1234abcd1234abcd1234", "abcd1234abcd1234abcd1234abcd1234", E::PwdLength},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckLocalUserAdd(c.name, c.pwd, c.confirm), c.want) << c.pwd;
}

TEST(LocalUserRules, TheChangeWindowCountsTheSpacesOfTheNewPassword) {
    using E = ELocalModCheck;
    // Here "abc 1234 " passes because its two spaces count towards the length, giving nine. A
    // field holding nothing but spaces is still empty, and that is reported before the mismatch: "
    // " against "abcd1234" gives EmptyNew.
    const struct {
        const char *pwd, *confirm;
        E want;
    } cases[] = {
        {"abcd1234", "abcd1234", E::Ok},       {"   ", "abcd1234", E::EmptyNew}, {"abcd1234", " ", E::EmptyConfirm},
        {"abc 1234 ", "abc 1234 ", E::Ok},     {"ab12", "ab12", E::NewLength},   {"abcdefgh", "abcdefgh", E::NewMix},
        {"abcd1234", "abcd4321", E::Mismatch},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckLocalUserModNew(c.pwd, c.confirm), c.want) << c.pwd;
}

class LocalUsers : public ::testing::Test {
protected:
    // Runs once, ahead of the first test of the fixture, so the headless backend and the test
    // clock are in place before a window exists. The tests move that clock with AdvanceClock
    // instead of waiting for the error messages to time out.
    static void SetUpTestSuite() {
        corvane::win32::SelectBackend("headless");
        corvane::win32::UseTestClock();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    // Starts each test from an empty temporary folder with "admin" as the current user. The data
    // folder is set before the objects that work in it are built, and the database is initialised
    // before a user is loaded from it. The process id keeps the second argument different between
    // test processes running side by side.
    void SetUp() override {
        corvane::win32::SetDataFolder(dir_.Path());
        global_ = std::make_unique<CNcGlobal>(dir_.File("dovivo.ini"), "localusers_" + std::to_string(getpid()));
        center_ = std::make_unique<CNcLocalDataCenter>(global_.get());
        ASSERT_TRUE(center_->InitDB(false));
        ASSERT_TRUE(center_->UDFuncLoadCurUserData("admin"));
    }
    // A manager that closed during the test has already set mgr_ to null through its callback, so
    // it is not destroyed again. Messages are pumped while the data center and the global object
    // still exist, since window handling may need both. The center holds a pointer to the global
    // object and therefore goes first.
    void TearDown() override {
        if (mgr_ && IsWindow(h_)) DestroyWindow(h_);
        ua::PumpMessages();
        center_->QuitDB();
        center_.reset();
        global_.reset();
    }
    // Builds the manager for whichever user is current at this moment, so a test that wants
    // another user loads him first. The callback clears mgr_ on closing, while h_ keeps the old
    // handle so that a test can still ask whether the window is gone.
    void Open() {
        TNcLocalUserEnv env;
        env.center = center_.get();
        env.profile = global_->Profile();
        env.closed = [this] { mgr_ = nullptr; };
        mgr_ = new CNcLocalUserMgr(env);
        h_ = mgr_->Create(nullptr, "NVRLocalUserMgrWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h_, nullptr);
        ua::PumpMessages();
    }
    // Writes straight to the database without going through the add window or its checks. The
    // tests call it before Open, so the manager finds the users when it fills its list. The
    // default password is the one a test types later as the old password.
    void AddStored(const char* name, const char* pwd = "start123") {
        TNcUserInfo u{};
        ASSERT_EQ(NcDataAddUser(name, pwd, &u), NCDATA_OK) << name;
    }
    // Yields null when the control is missing or is not a list, which ClickRow checks before using
    // it.
    CListUI* List() { return dynamic_cast<CListUI*>(ua::FindControl(h_, "UserList")); }
    // Rows count from zero. The row is checked against the count first, so a short list fails the
    // assertion instead of handing a missing item to Click.
    void ClickRow(int row) {
        ASSERT_TRUE(List() && row < List()->GetCount());
        ASSERT_TRUE(ua::Click(h_, List()->GetItemAt(row)));
        ua::PumpMessages();
    }
    std::string Cell(int row, int col) { return mgr_->GetItemText(List(), row, col); }
    // The click only moves the focus; the text is added to what the field already holds. A test
    // that wants to replace text has to delete the old characters first.
    static void Type(HWND h, const char* edit, const std::string& text) {
        ASSERT_TRUE(ua::Click(h, edit)) << edit;
        ua::TypeText(text);
        ua::PumpMessages();
    }
    // Clicks a control whose handling runs message boxes; answers each box in turn with the
    // next button of `answers` and returns the boxes' texts.
    std::vector<std::string> ClickWithBoxes(HWND h, const char* control, std::vector<std::string> answers) {
        // The click is queued rather than carried out, because its handling would sit inside a
        // message box before anything could answer it. It runs in PumpMessages below, once the
        // answerer exists. This helper returns a value, so it uses EXPECT: an ASSERT needs a void
        // function.
        EXPECT_TRUE(uikittest::QueueClick(h, control)) << control;
        // Worked out before the answers are moved away, since their count could not be relied on
        // afterwards. One answer gives 200 looks, two give 300.
        const int looks = int(100 + answers.size() * 100);
        uikittest::CBoxAnswerer boxes(h, std::move(answers));
        boxes.Looks(looks);
        ua::PumpMessages();
        return boxes.Texts();
    }
    static std::string Lang(int n) { return CPaintManagerUI::GetLangString(n); }
    // True when the database accepts this name with this password. The tests use it both ways
    // after a change: the new password must be accepted and the old one refused. Note that
    // NcDataGetUserByName takes the password before the name.
    bool Stored(const char* name, const char* pwd) {
        uint8_t id = 0;
        return NcDataGetUserByName(pwd, name, &id) == NCDATA_OK;
    }

    // Declared first and so destroyed last, which keeps the folder in place until the members that
    // use it are gone.
    corvane_test::CTempDir dir_;
    std::unique_ptr<CNcGlobal> global_;
    std::unique_ptr<CNcLocalDataCenter> center_;
    // Not owned by the fixture: it is set in Open and cleared by the closed callback, so it must
    // be tested before use once the manager may have closed.
    CNcLocalUserMgr* mgr_ = nullptr;
    HWND h_ = nullptr;
};

TEST_F(LocalUsers, TheAdministratorSeesEveryUserAndTheButtonsFollowTheRow) {
    AddStored("bob");
    AddStored("Admin");  // differs only in case: an ordinary user
    Open();
    ASSERT_EQ(List()->GetCount(), 3);
    EXPECT_EQ(Cell(0, 0), "admin");
    EXPECT_EQ(Cell(0, 1), "<i local_user_mgr_admin.png> " + Lang(38171));
    EXPECT_EQ(Cell(2, 0), "Admin");
    EXPECT_EQ(Cell(2, 1), "<i local_user_mgr_common.png> " + Lang(38172));
    EXPECT_TRUE(ua::IsEnabled(h_, "AddUserBtn"));
    // No row is selected yet, so there is no user for either button to act on.
    EXPECT_FALSE(ua::IsEnabled(h_, "DelUserBtn"));
    EXPECT_FALSE(ua::IsEnabled(h_, "ModifyPsdBtn"));
    ClickRow(0);  // himself: change, never delete
    EXPECT_FALSE(ua::IsEnabled(h_, "DelUserBtn"));
    EXPECT_TRUE(ua::IsEnabled(h_, "ModifyPsdBtn"));
    EXPECT_EQ(ua::GetText(h_, "ModifyPsdBtn"), Lang(30120));
    ClickRow(1);  // another user: delete and reset
    EXPECT_TRUE(ua::IsEnabled(h_, "DelUserBtn"));
    EXPECT_EQ(ua::GetText(h_, "ModifyPsdBtn"), Lang(30122));
}

TEST_F(LocalUsers, AnOrdinaryUserSeesOnlyHimselfAndMayOnlyChangeHisPassword) {
    AddStored("bob");
    AddStored("carl");
    // Replaces the "admin" loaded in SetUp. This has to come before Open, because the manager's
    // rows and buttons follow the current user.
    ASSERT_TRUE(center_->UDFuncLoadCurUserData("carl"));
    Open();
    ASSERT_EQ(List()->GetCount(), 1);
    EXPECT_EQ(Cell(0, 0), "carl");
    EXPECT_FALSE(ua::IsEnabled(h_, "AddUserBtn"));
    ClickRow(0);
    EXPECT_FALSE(ua::IsEnabled(h_, "DelUserBtn"));
    EXPECT_TRUE(ua::IsEnabled(h_, "ModifyPsdBtn"));
    EXPECT_EQ(ua::GetText(h_, "ModifyPsdBtn"), Lang(30120));
    ASSERT_TRUE(ua::Click(h_, "ModifyPsdBtn"));
    ua::PumpMessages();
    ASSERT_NE(mgr_->m_pModPsdWnd, nullptr);
    HWND mod = mgr_->m_pModPsdWnd->GetHWND();
    EXPECT_EQ(ua::GetText(mod, "UserName"), "carl");
    Type(mod, "OldPassword", "start123");
    Type(mod, "NewPassword", "carl2027");
    Type(mod, "ConfigureNewPsd", "carl2027");
    EXPECT_EQ(ClickWithBoxes(mod, "OKBtn", {"IDOK_ONE"}), std::vector<std::string>{Lang(38181)});
    EXPECT_FALSE(IsWindow(mod));
    EXPECT_TRUE(Stored("carl", "carl2027"));
    EXPECT_FALSE(Stored("carl", "start123"));
}

TEST_F(LocalUsers, AddingStoresTheUserHashedWithItsOwnDefaultAreaAndClosesTheWindow) {
    Open();
    ASSERT_TRUE(ua::Click(h_, "AddUserBtn"));
    ua::PumpMessages();
    ASSERT_NE(mgr_->m_pAddWnd, nullptr);
    HWND add = mgr_->m_pAddWnd->GetHWND();
    // A quote typed into any field goes at once.
    Type(add, "username", "do'ra");
    EXPECT_EQ(ua::GetText(add, "username"), "dora");
    // Too short: the length error for three seconds, both password fields emptied.
    Type(add, "AddUser_Password", "ab1");
    Type(add, "AddUser_ConfigurePsd", "ab1");
    ASSERT_TRUE(ua::Click(add, "OKBtn"));
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(add, "ErrorForNVR"));
    EXPECT_TRUE(ua::IsVisible(add, "ErrorTagIcon"));
    EXPECT_EQ(ua::GetText(add, "AddUser_Password"), "");
    // Just past the three seconds the error stays up; the test clock makes the step without a real
    // wait.
    ua::AdvanceClock(3100);
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(add, "ErrorForNVR"));
    // Letters only: the composition error.
    Type(add, "AddUser_Password", "abcdefgh");
    Type(add, "AddUser_ConfigurePsd", "abcdefgh");
    ASSERT_TRUE(ua::Click(add, "OKBtn"));
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(add, "ErrorForNVR2"));
    EXPECT_TRUE(ua::IsVisible(add, "ErrorTagIcon2"));
    ua::AdvanceClock(3100);
    ua::PumpMessages();
    // A differing confirmation keeps the password.
    Type(add, "AddUser_Password", "dora2026");
    Type(add, "AddUser_ConfigurePsd", "dora2062");
    ASSERT_TRUE(ua::Click(add, "OKBtn"));
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(add, "ErrorForPsd"));
    EXPECT_EQ(ua::GetText(add, "AddUser_Password"), "dora2026");
    ua::AdvanceClock(3100);
    ua::PumpMessages();
    // The confirmation kept its text too, so only its end is corrected: "dora2062" loses two
    // characters to become "dora20", and "26" makes it "dora2026".
    ASSERT_TRUE(ua::Click(add, "AddUser_ConfigurePsd"));
    ua::PressKey(VK_BACK);
    ua::PressKey(VK_BACK);
    ua::TypeText("26");
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(add, "OKBtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(add));
    EXPECT_EQ(mgr_->m_pAddWnd, nullptr);
    EXPECT_TRUE(Stored("dora", "dora2026"));
    ASSERT_EQ(List()->GetCount(), 2);
    EXPECT_EQ(List()->GetCurSel(), 1);
    TNcUserInfo dora{};
    // This function returns 1 for a user it found and 0 for one it did not, unlike the calls that
    // are compared with NCDATA_OK.
    ASSERT_EQ(NcDataGetUserInfoByName("dora", &dora), 1);
    EXPECT_STREQ(dora.Area[0], "default");
    // The logged-in administrator got no second area "default".
    TNcUserInfo admin{};
    ASSERT_EQ(NcDataGetUserInfoByName("admin", &admin), 1);
    int defaults = 0;
    // The area is turned into a string so that its characters are compared and not its address;
    // each match adds one.
    for (const auto& area : admin.Area) defaults += std::string(area) == "default";
    EXPECT_EQ(defaults, 1);
}

TEST_F(LocalUsers, ATakenNameAndTheAdministratorsNameKeepTheAddWindowOpen) {
    AddStored("bob");
    Open();
    for (const char* name : {"bob", "admin"}) {
        ASSERT_TRUE(ua::Click(h_, "AddUserBtn"));
        ua::PumpMessages();
        ASSERT_NE(mgr_->m_pAddWnd, nullptr);
        HWND add = mgr_->m_pAddWnd->GetHWND();
        ASSERT_TRUE(ua::Click(add, "username"));
        // On the second pass the window is still open and holds "bob" from the first. Going to the
        // end and deleting eight times empties the field, and the extra key presses do nothing.
        ua::PressKey(VK_END);
        for (int i = 0; i < 8; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(name);
        Type(add, "AddUser_Password", "other123");
        Type(add, "AddUser_ConfigurePsd", "other123");
        EXPECT_EQ(ClickWithBoxes(add, "OKBtn", {"IDOK_ONE"}), std::vector<std::string>{Lang(38175)}) << name;
        EXPECT_TRUE(IsWindow(add)) << name;
    }
    EXPECT_FALSE(Stored("bob", "other123"));
    EXPECT_FALSE(Stored("admin", "other123"));
    EXPECT_EQ(List()->GetCount(), 2);
}

TEST_F(LocalUsers, WithSixteenUsersTheAddCommandOnlyTellsSo) {
    // Fifteen users, user2 to user16, which with the administrator make sixteen.
    for (int i = 2; i <= 16; ++i) AddStored(("user" + std::to_string(i)).c_str());
    Open();
    ASSERT_EQ(List()->GetCount(), 16);
    EXPECT_EQ(ClickWithBoxes(h_, "AddUserBtn", {"IDOK_ONE"}), std::vector<std::string>{Lang(38177)});
    EXPECT_EQ(mgr_->m_pAddWnd, nullptr);
}

TEST_F(LocalUsers, DeletingForgetsTheRememberedLoginAndSelectsTheRowAbove) {
    AddStored("bob");
    AddStored("carl");
    global_->Profile()->SaveLoginUser("bob", "start123", true, false);
    int slot = -1;
    // Shows that the login really was remembered; without this the check after the deletion would
    // pass even if nothing had been saved.
    ASSERT_TRUE(global_->Profile()->GetUserListIndex("bob", &slot));
    Open();
    ClickRow(1);
    // No keeps the user.
    EXPECT_EQ(ClickWithBoxes(h_, "DelUserBtn", {"IDCANCEL"}), std::vector<std::string>{Lang(38187)});
    EXPECT_EQ(List()->GetCount(), 3);
    ClickWithBoxes(h_, "DelUserBtn", {"IDOK"});
    ASSERT_EQ(List()->GetCount(), 2);
    // With row 1 deleted, carl moves up from row 2 to row 1, while the selection goes to row 0.
    EXPECT_EQ(Cell(1, 0), "carl");
    EXPECT_EQ(List()->GetCurSel(), 0);
    EXPECT_FALSE(global_->Profile()->GetUserListIndex("bob", &slot));
    TNcUserInfo gone{};
    EXPECT_EQ(NcDataGetUserInfoByName("bob", &gone), 0);
}

TEST_F(LocalUsers, AResetWritesTheFactoryDefaultPasswordHashed) {
    AddStored("bob", "bob12345");
    Open();
    ClickRow(1);
    char done[160];
    // The language text is a format with a place for the user's name, so the expected message is
    // built the same way.
    std::snprintf(done, sizeof done, Lang(38173).c_str(), "bob");
    // Two boxes come in turn, the question and then the result. The extra parentheses keep the
    // comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(ClickWithBoxes(h_, "ModifyPsdBtn", {"IDOK", "IDOK_ONE"}), (std::vector<std::string>{Lang(38186), done}));
    EXPECT_TRUE(Stored("bob", NcDataGetDefaultUserPwd()));
    EXPECT_FALSE(Stored("bob", "bob12345"));
}

TEST_F(LocalUsers, TheAdministratorsOwnChangeChecksTheOldPasswordAgainstItsHash) {
    Open();
    ClickRow(0);
    ASSERT_TRUE(ua::Click(h_, "ModifyPsdBtn"));
    ua::PumpMessages();
    ASSERT_NE(mgr_->m_pModPsdWnd, nullptr);
    HWND mod = mgr_->m_pModPsdWnd->GetHWND();
    EXPECT_EQ(ua::GetText(mod, "UserName"), "admin");
    // A wrong old password empties its field and shows its error; the new ones stay.
    Type(mod, "OldPassword", "wrong999");
    Type(mod, "NewPassword", "gate2027");
    Type(mod, "ConfigureNewPsd", "gate2027");
    ASSERT_TRUE(ua::Click(mod, "OKBtn"));
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(mod, "ErrorForPsdOld"));
    EXPECT_TRUE(ua::IsVisible(mod, "ErrorTagIcon"));
    EXPECT_EQ(ua::GetText(mod, "OldPassword"), "");
    EXPECT_EQ(ua::GetText(mod, "NewPassword"), "gate2027");
    // The errors of this window last a shorter time than those of the add window, so 2100 is
    // enough here.
    ua::AdvanceClock(2100);
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(mod, "ErrorForPsdOld"));
    EXPECT_FALSE(ua::IsVisible(mod, "ErrorTagIcon"));
    // Good old password, a new one without a digit: the composition error, new emptied.
    Type(mod, "OldPassword", NcDataGetDefaultUserPwd());
    ASSERT_TRUE(ua::Click(mod, "NewPassword"));
    // Eight deletions remove exactly "gate2027". The replacement "gatehouse" has nine letters, so
    // its length is fine and only the missing digit can be refused.
    for (int i = 0; i < 8; ++i) ua::PressKey(VK_BACK);
    ua::TypeText("gatehouse");
    ASSERT_TRUE(ua::Click(mod, "ConfigureNewPsd"));
    for (int i = 0; i < 8; ++i) ua::PressKey(VK_BACK);
    ua::TypeText("gatehouse");
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(mod, "OKBtn"));
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(mod, "ErrorForPsdContain"));
    EXPECT_EQ(ua::GetText(mod, "NewPassword"), "");
    EXPECT_TRUE(Stored("admin", NcDataGetDefaultUserPwd()));
    // Cancel changes nothing.
    ASSERT_TRUE(ua::Click(mod, "CancelBtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(mod));
    EXPECT_EQ(mgr_->m_pModPsdWnd, nullptr);
    EXPECT_TRUE(Stored("admin", NcDataGetDefaultUserPwd()));
}

// The administrator's own change window stays his while another user's password is reset
// from the manager: the old password is checked against his, and his password changes.
TEST_F(LocalUsers, AResetWhileTheOwnChangeIsOpenLeavesTheChangeWithItsUser) {
    AddStored("bob", "bob12345");
    // Gives the administrator a password other than the factory default. Otherwise bob's password
    // after the reset would equal his, and an old password checked against the wrong user would go
    // unnoticed.
    ASSERT_EQ(center_->UDFuncModifyPwd(1, "admin2026"), NCDATA_OK);
    Open();
    ClickRow(0);
    ASSERT_TRUE(ua::Click(h_, "ModifyPsdBtn"));
    ua::PumpMessages();
    ASSERT_NE(mgr_->m_pModPsdWnd, nullptr);
    HWND mod = mgr_->m_pModPsdWnd->GetHWND();
    // The operator moves the change window aside and works on in the manager.
    RECT m{};
    ::GetWindowRect(h_, &m);
    ::SetWindowPos(mod, nullptr, m.right + 10, m.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ua::PumpMessages();
    ClickRow(1);
    ASSERT_EQ(List()->GetCurSel(), 1);
    // The texts are kept so that the next assertion can print the first box if the number of boxes
    // is wrong.
    const auto said = ClickWithBoxes(h_, "ModifyPsdBtn", {"IDOK", "IDOK_ONE"});
    ASSERT_EQ(said.size(), 2u) << (said.empty() ? "" : said[0]);
    ASSERT_TRUE(Stored("bob", NcDataGetDefaultUserPwd()));
    // The selection in the manager is now on bob, but the open window must still name the user it
    // was opened for.
    EXPECT_EQ(ua::GetText(mod, "UserName"), "admin");
    Type(mod, "OldPassword", "admin2026");
    Type(mod, "NewPassword", "admin2027");
    Type(mod, "ConfigureNewPsd", "admin2027");
    EXPECT_EQ(ClickWithBoxes(mod, "OKBtn", {"IDOK_ONE"}), std::vector<std::string>{Lang(38181)});
    EXPECT_FALSE(IsWindow(mod));
    EXPECT_TRUE(Stored("admin", "admin2027"));
    EXPECT_TRUE(Stored("bob", NcDataGetDefaultUserPwd())) << "the reset user's password changed";
}

// The database refuses the new password: the refusal is said, the window stays with what
// was typed, and the old password still holds.
TEST_F(LocalUsers, ARefusedChangeIsSaidAndKeepsTheWindow) {
    Open();
    ClickRow(0);
    ASSERT_TRUE(ua::Click(h_, "ModifyPsdBtn"));
    ua::PumpMessages();
    ASSERT_NE(mgr_->m_pModPsdWnd, nullptr);
    HWND mod = mgr_->m_pModPsdWnd->GetHWND();
    {
        // The trigger makes an update of the password column fail, while reads such as the check
        // of the old password still work. The block closes this separate connection before the
        // change is tried; the trigger stays in the database file and so applies to the data
        // center's connection as well.
        SQLite3DB db;
        db.Open(CNcLocalDataCenter::GetDbPath().c_str());
        db.ExecDml(
            "create trigger refuse_pwd before update of NcUserPwd on UserTable "
            "begin select raise(abort, 'refused'); end;");
    }
    Type(mod, "OldPassword", NcDataGetDefaultUserPwd());
    Type(mod, "NewPassword", "gate2027");
    Type(mod, "ConfigureNewPsd", "gate2027");
    EXPECT_EQ(ClickWithBoxes(mod, "OKBtn", {"IDOK_ONE"}), std::vector<std::string>{Lang(64000)});
    EXPECT_TRUE(IsWindow(mod)) << "the window closed as if the change had worked";
    EXPECT_EQ(ua::GetText(mod, "NewPassword"), "gate2027");
    EXPECT_TRUE(Stored("admin", NcDataGetDefaultUserPwd()));
}

TEST_F(LocalUsers, ClosingTheManagerEndsItsOpenDialogs) {
    Open();
    ASSERT_TRUE(ua::Click(h_, "AddUserBtn"));
    ua::PumpMessages();
    ASSERT_NE(mgr_->m_pAddWnd, nullptr);
    HWND add = mgr_->m_pAddWnd->GetHWND();
    ASSERT_TRUE(ua::Click(h_, "ReturnBtn"));
    ua::PumpMessages();
    // The closed callback has run, so mgr_ must not be used from here on and TearDown skips its
    // DestroyWindow. The handles were saved beforehand, which is why both windows can still be
    // checked.
    EXPECT_EQ(mgr_, nullptr);
    EXPECT_FALSE(IsWindow(h_));
    EXPECT_FALSE(IsWindow(add));
}

}  // namespace
