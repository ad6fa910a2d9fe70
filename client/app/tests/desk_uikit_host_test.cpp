// The window foundation's host services of the real client, headless: the main window
// installs them when it is made and takes them away when it goes; the skin chooser's choice
// reaches the client profile; the alarm services reach the data centre's alarm list; an
// instance number without an NVR has no NVR adapter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

class DeskUikitHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new corvane_test::CTempDir;
        frametest::SetUpHeadlessClient(s_dir);
    }
    static void TearDownTestSuite() {
        frametest::TearDownHeadlessClient();
        delete s_dir;
    }
    void SetUp() override {
        f_ = new CMainFrame();
        ASSERT_TRUE(f_->Create(nullptr, "Corvane Desk", WS_VISIBLE | WS_POPUP, 0, 0, 0, 1280, 800));
        hwnd_ = f_->GetHWND();
        ua::PumpMessages();
    }
    void TearDown() override {
        if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
        ua::PumpMessages();
    }
    static corvane_test::CTempDir* s_dir;
    CMainFrame* f_ = nullptr;
    HWND hwnd_ = nullptr;
};
corvane_test::CTempDir* DeskUikitHost::s_dir = nullptr;

TEST_F(DeskUikitHost, TheMainWindowInstallsItsServicesForItsLifetime) {
    EXPECT_EQ(UikitMainWindow(), hwnd_);
    const TUikitHost& host = UikitHost();
    ASSERT_TRUE(host.embeddedRun);
    EXPECT_FALSE(host.embeddedRun());
    f_->m_tWebTarget.bWebMode = true;
    EXPECT_TRUE(host.embeddedRun());
    f_->m_tWebTarget.bWebMode = false;
    // The error texts are the client core's.
    ASSERT_TRUE(host.errorText);
    EXPECT_EQ(host.errorText(1), g_pNcGlobal->GetTxtResource(1));
    EXPECT_FALSE(host.errorText(1).empty());
    // No NVR in the data centre: no adapter, for any instance number.
    for (int index : {0, 1, 64, 128, 129, -1}) EXPECT_EQ(UikitNvr(index), nullptr) << index;
    EXPECT_FALSE(host.checkNvrRight(1, 4));

    DestroyWindow(hwnd_);
    ua::PumpMessages();
    EXPECT_EQ(UikitMainWindow(), nullptr);
    EXPECT_FALSE(UikitHost().embeddedRun);
    EXPECT_FALSE(UikitHost().writeProfile);
    EXPECT_FALSE(UikitHost().alarmKeys);
}

TEST_F(DeskUikitHost, TheSkinChoosersChoiceReachesTheProfile) {
    const std::string before = CPaintManagerUI::GetSkinImage() ? CPaintManagerUI::GetSkinImage() : "";
    CPaintManagerUI::SetSkinImage("file='bg0.jpg' corner='1920,1200,1,1'");
    ASSERT_TRUE(ua::Click(hwnd_, "nvrskinbtn"));
    ua::PumpMessages();
    HWND chooser = ua::FindWindowByClassOrTitle("WndSkinCfg", nullptr);
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(ua::Click(chooser, "bg3"));
    ua::PumpMessages();
    EXPECT_EQ(g_pNcGlobal->Profile()->GetString("dirirer", "bkimage", ""), "file='bg3.jpg' corner='1920,1200,1,1'");
    EXPECT_EQ(g_pNcGlobal->Profile()->GetBkImage(), "file='bg3.jpg' corner='1920,1200,1,1'");
    if (IsWindow(chooser)) DestroyWindow(chooser);
    ua::PumpMessages();
    CPaintManagerUI::SetSkinImage(before.c_str());
}

TEST_F(DeskUikitHost, TheAlarmServicesReachTheDataCentresAlarmList) {
    CNcLocalDataCenter* center = f_->DataCenter();
    ASSERT_NE(center, nullptr);
    const TUikitHost& host = UikitHost();
    auto record = std::make_unique<TNcAlarmRecord>();
    std::memset(record->abyData, 0, sizeof record->abyData);
    record->abyData[2] = 3;    // type: alarm input
    record->abyData[805] = 9;  // the NVR's instance number
    const uint32_t key = 9u << 16 | 3u << 8;
    center->AddAlarmItem(record.get(), key);

    TUikitAlarm alarm;
    ASSERT_TRUE(host.findAlarm(key, &alarm));
    EXPECT_EQ(alarm.nvrIndex, 9);
    ASSERT_EQ(alarm.record.size(), sizeof record->abyData);
    EXPECT_EQ(alarm.record[2], 3);
    EXPECT_FALSE(host.findAlarm(key + 1, &alarm));
    // The list only names alarms of NVRs the data centre holds and has logged in.
    EXPECT_TRUE(host.alarmKeys().empty());

    host.delAlarm(key);
    EXPECT_FALSE(center->FindAlarmItem(key, nullptr));
}

}  // namespace
