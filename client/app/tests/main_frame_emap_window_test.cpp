// The e-map page of the logged-in main window moved into a window of its own: the live page
// comes forward and the e-map's tab goes; with that window closed the tab is back and the
// e-map page shows.
#include <gtest/gtest.h>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_data.h"
#include "client/emap/emap_page.h"
#include "client/emap/emap_records.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/uitk/uitk_automation.h"

namespace {

namespace ua = corvane::uitk;

using MainFrameEMapWindow = frametest::HeadlessFrameTest;

TEST_F(MainFrameEMapWindow, TheEMapInItsOwnWindowTakesItsTabAlongAndBringsItBack) {
    ASSERT_TRUE(f_->InitLibs());
    ASSERT_TRUE(f_->PostInitWindow());
    static bool s_sawLogin;
    s_sawLogin = false;
    SetTimer(hwnd_, 0x7791, 260, [](HWND h, UINT, UINT_PTR, DWORD) {
        HWND login = ua::FindWindowByClassOrTitle(nullptr, "LocalUserLogInOut");
        if (!login) return;
        KillTimer(h, 0x7791);
        s_sawLogin = true;
        ua::FindControl(login, "Password")->SetText(NcDataGetDefaultUserPwd());
        uikittest::QueueClick(login, "LoginBtn");
    });
    ua::AdvanceClock(300);
    ua::PumpMessages();
    ASSERT_TRUE(s_sawLogin);

    // The user's one map, an area, shown on the page.
    CNCDataEMapManagerEx* maps = f_->EMap()->EMapManager();
    ASSERT_NE(maps, nullptr);
    TEMapAddInfo area;
    area.Type = EMAP_TYPE_AREA;
    CopyEMapText(area.szName, "Plant");
    ASSERT_EQ(maps->CreateMap(area, 0), 1);
    // Wide enough for the page's whole button row.
    MoveWindow(hwnd_, 0, 0, 1600, 900, TRUE);
    ASSERT_TRUE(ua::Click(hwnd_, "emapfunc"));
    ua::PumpMessages();
    ASSERT_EQ(f_->CurrentPage(), 2);
    maps->SelectMap(maps->MapIds().back());
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(hwnd_, "emapex_btn_single"));
    ua::PumpMessages();
    HWND single = ua::FindWindowByClassOrTitle("NCEMapSingle", nullptr);
    ASSERT_TRUE(single);
    EXPECT_EQ(f_->CurrentPage(), 0);
    EXPECT_TRUE(ua::IsSelected(hwnd_, "livefunc"));
    EXPECT_FALSE(ua::IsVisible(hwnd_, "emapfunc_ctrl"));
    EXPECT_FALSE(ua::IsVisible(hwnd_, "emapfunc_seperator"));

    ASSERT_TRUE(ua::Click(single, "closebtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(single));
    EXPECT_TRUE(ua::IsVisible(hwnd_, "emapfunc_ctrl"));
    EXPECT_TRUE(ua::IsVisible(hwnd_, "emapfunc_seperator"));
    EXPECT_EQ(f_->CurrentPage(), 2);
    EXPECT_TRUE(ua::IsVisible(hwnd_, "emap"));

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

}  // namespace
