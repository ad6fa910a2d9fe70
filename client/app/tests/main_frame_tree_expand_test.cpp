// The areas the operator unfolded in the main window's device tree are kept when the window
// closes.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_data.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/tree_expand_file.h"
#include "compat/uitk/uitk_automation.h"

namespace {

namespace ua = corvane::uitk;

using MainFrameTreeExpand = frametest::HeadlessFrameTest;

constexpr char kArea[] = "Door";

TEST_F(MainFrameTreeExpand, TheUnfoldedAreaIsSavedWhenTheWindowCloses) {
    ASSERT_TRUE(f_->InitLibs());
    ASSERT_TRUE(f_->PostInitWindow());
    // Inside the login window: an NVR of an area goes into the fresh database, and the
    // default user logs in.
    static CMainFrame* s_frame;
    static bool s_sawLogin;
    s_frame = f_;
    s_sawLogin = false;
    SetTimer(hwnd_, 0x7791, 260, [](HWND h, UINT, UINT_PTR, DWORD) {
        HWND login = ua::FindWindowByClassOrTitle(nullptr, "LocalUserLogInOut");
        if (!login) return;
        KillTimer(h, 0x7791);
        s_sawLogin = true;
        TNvrInfo r{};
        r.NcUserId = 1;
        std::strcpy(r.AreaName, kArea);
        std::strcpy(r.NvrName, "gate");
        std::strcpy(r.NvrAddr, "127.0.0.1");
        r.NvrPort = 1;
        EXPECT_EQ(NcDataAddArea(kArea, 1), NCDATA_OK);
        EXPECT_EQ(NcDataAddNvr(&r, s_frame->DataCenter()->Database()), NCDATA_OK);
        ua::FindControl(login, "Password")->SetText(NcDataGetDefaultUserPwd());
        uikittest::QueueClick(login, "LoginBtn");
    });
    ua::AdvanceClock(300);
    ua::PumpMessages();
    ASSERT_TRUE(s_sawLogin);

    CMonitorListUI* tree = f_->GetDevTree();
    ASSERT_NE(tree, nullptr);
    TDevTreeNode* area = nullptr;
    for (int i = 0; i < tree->GetCount() && !area; ++i) {
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i));
        if (node && node->type == DEVTREE_NODE_AREA && node->name == kArea) area = node;
    }
    ASSERT_NE(area, nullptr);
    ASSERT_FALSE(area->expanded);
    // Its fold mark stands at the row's left.
    const RECT pos = CMonitorListUI::ItemOfNode(area)->GetPos();
    for (int x = pos.left + 2; x < pos.left + 60 && !area->expanded; x += 4) {
        ASSERT_TRUE(ua::ClickAt(hwnd_, POINT{x, (pos.top + pos.bottom) / 2}));
        ua::PumpMessages();
    }
    ASSERT_TRUE(area->expanded);

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    char dir[PATH_MAX] = {};
    const UINT n = GetWindowsDirectoryA(dir, sizeof dir);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(LoadExpandKeys(TreeExpandFilePath(std::string(dir, n))), std::vector<std::string>{kArea});
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

}  // namespace
