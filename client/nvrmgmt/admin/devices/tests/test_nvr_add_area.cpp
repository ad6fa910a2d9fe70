// The area add window headless over a fresh database, driven by clicks and typing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/nvrmgmt/admin/devices/nvr_add_area.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/test_support.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

class AddArea : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corvane::win32::SelectBackend("headless");
        corvane::win32::UseTestClock();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    void SetUp() override {
        corvane::win32::SetDataFolder(dir_.Path());
        global_ = std::make_unique<CNcGlobal>(dir_.File("dovivo.ini"), "addarea_" + std::to_string(getpid()));
        center_ = std::make_unique<CNcLocalDataCenter>(global_.get());
        ASSERT_TRUE(center_->InitDB(false));
        ASSERT_TRUE(center_->UDFuncLoadCurUserData("admin"));
        TNvrAddAreaEnv env;
        env.center = center_.get();
        env.addAreaNode = [this](const std::string& a) { nodes_.push_back(a); };
        env.closed = [this] { closed_ = true; };
        auto* w = new CNvrAddArea(env);
        h_ = w->Create(nullptr, "NVRLocalUserMgrWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h_, nullptr);
        ua::PumpMessages();
    }
    void TearDown() override {
        if (IsWindow(h_)) DestroyWindow(h_);
        ua::PumpMessages();
        center_->QuitDB();
    }
    void Name(const std::string& text) {
        ASSERT_TRUE(ua::Click(h_, "AreaNameEdit"));
        ua::EraseText(h_, "AreaNameEdit");
        ua::TypeText(text);
        ASSERT_TRUE(ua::Click(h_, "OKBtn"));
        ua::PumpMessages();
    }
    bool UserHas(const char* area) {
        TNcUserInfo u{};
        center_->GetCurUserInfo(&u);
        for (const auto& a : u.Area)
            if (std::string(a) == area) return true;
        return false;
    }
    corvane_test::CTempDir dir_;
    std::unique_ptr<CNcGlobal> global_;
    std::unique_ptr<CNcLocalDataCenter> center_;
    std::vector<std::string> nodes_;
    bool closed_ = false;
    HWND h_ = nullptr;
};

TEST_F(AddArea, RefusalsShowTheirLabelForTwoSecondsAndTheIconGoesWithTheFirstTimer) {
    Name("   ");
    EXPECT_TRUE(ua::IsVisible(h_, "TagLabelAreaNameEmpty"));
    EXPECT_TRUE(ua::IsVisible(h_, "ErrorTagIcon"));
    EXPECT_EQ(ua::GetText(h_, "AreaNameEdit"), "");
    ua::AdvanceClock(1000);
    // Every user starts with the area "default": taken.
    Name("default");
    EXPECT_TRUE(ua::IsVisible(h_, "TagLabelAreaExist"));
    ua::AdvanceClock(1100);
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(h_, "TagLabelAreaNameEmpty"));
    EXPECT_FALSE(ua::IsVisible(h_, "ErrorTagIcon"));
    EXPECT_TRUE(ua::IsVisible(h_, "TagLabelAreaExist"));
    ua::AdvanceClock(1000);
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(h_, "TagLabelAreaExist"));
    EXPECT_TRUE(nodes_.empty());
    EXPECT_TRUE(IsWindow(h_));
}

TEST_F(AddArea, SixteenAreasAreTheMost) {
    TNcUserInfo u{};
    center_->GetCurUserInfo(&u);
    for (int i = 2; i <= 16; ++i) ASSERT_EQ(center_->UDFuncAddArea(u.NcUserId, ("a" + std::to_string(i)).c_str()), 1);
    Name("one more");
    EXPECT_TRUE(ua::IsVisible(h_, "TagLabelAreaFull"));
    EXPECT_FALSE(UserHas("one more"));
}

TEST_F(AddArea, ANewNameIsStoredWithItsSpacesAndPercentSignsAndGetsItsTreeNodes) {
    Name(" gate %s 2 ");
    EXPECT_TRUE(closed_);
    EXPECT_FALSE(IsWindow(h_));
    EXPECT_EQ(nodes_, std::vector<std::string>{" gate %s 2 "});
    EXPECT_TRUE(UserHas(" gate %s 2 "));
}

TEST_F(AddArea, WithoutItsDatabaseTheWindowStaysAndSaysSo) {
    center_->QuitDB();
    Name("yard");
    EXPECT_TRUE(ua::IsVisible(h_, "TagLabelAreaFailed"));
    EXPECT_TRUE(IsWindow(h_));
    EXPECT_TRUE(nodes_.empty());
}

TEST_F(AddArea, CancelAddsNothing) {
    ASSERT_TRUE(ua::Click(h_, "AreaNameEdit"));
    ua::TypeText("yard");
    ASSERT_TRUE(ua::Click(h_, "CancelBtn"));
    ua::PumpMessages();
    EXPECT_TRUE(closed_);
    EXPECT_FALSE(UserHas("yard"));
}

}  // namespace
