// The unlock check headless over a fresh database: after repeated wrong passwords the next
// checks wait, and even the right password is refused until the pause is over.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "client/app/lock_pane.h"
#include "client/core/nc_data.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_pwd_throttle.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/test_support.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

class LockCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corvane::win32::SelectBackend("headless");
        corvane::win32::UseTestClock();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    void SetUp() override {
        corvane::win32::SetDataFolder(dir_.Path());
        global_ = std::make_unique<CNcGlobal>(dir_.File("dovivo.ini"), "lockcheck_" + std::to_string(getpid()));
        center_ = std::make_unique<CNcLocalDataCenter>(global_.get());
        ASSERT_TRUE(center_->InitDB(false));
        LocalPwdThrottle().Succeeded();
        check_ = new CNcAdminVerify;
        h_ = check_->Create(nullptr, "NcAdminVerify", WS_POPUP | WS_VISIBLE, 0);
        ASSERT_NE(h_, nullptr);
        ua::PumpMessages();
    }
    void TearDown() override {
        if (IsWindow(h_)) DestroyWindow(h_);
        ua::PumpMessages();
        delete check_;
        center_->QuitDB();
        LocalPwdThrottle().Succeeded();
    }
    // Types a password and presses OK; true when the check closed, that is, unlocked.
    bool Try(const std::string& pwd) {
        EXPECT_TRUE(ua::Click(h_, "Password"));
        ua::TypeText(pwd);
        EXPECT_TRUE(ua::Click(h_, "OKBtn"));
        ua::PumpMessages();
        return !IsWindow(h_);
    }
    corvane_test::CTempDir dir_;
    std::unique_ptr<CNcGlobal> global_;
    std::unique_ptr<CNcLocalDataCenter> center_;
    CNcAdminVerify* check_ = nullptr;
    HWND h_ = nullptr;
};

TEST_F(LockCheck, AfterThreeWrongPasswordsTheRightOneWaitsOutTheGrowingPause) {
    const std::string right = NcDataGetDefaultUserPwd();
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(Try("wrong" + std::to_string(i)));
        EXPECT_TRUE(ua::IsVisible(h_, "ErrorForInput"));
        EXPECT_EQ(ua::GetText(h_, "Password"), "");
    }
    // The third failure started a one-second pause: the right password is refused in it.
    ua::AdvanceClock(900);
    ASSERT_FALSE(Try(right));
    EXPECT_TRUE(ua::IsVisible(h_, "ErrorForInput"));
    // A wrong one after the pause doubles it.
    ua::AdvanceClock(200);
    ASSERT_FALSE(Try("wrong3"));
    ua::AdvanceClock(1900);
    ASSERT_FALSE(Try(right));
    ua::AdvanceClock(200);
    EXPECT_TRUE(Try(right));
    EXPECT_EQ(LocalPwdThrottle().Failures(), 0u);
}

}  // namespace
