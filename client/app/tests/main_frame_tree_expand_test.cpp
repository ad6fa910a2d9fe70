// The areas the operator unfolded in the main window's device tree are kept when the window
// closes, also after a log-out.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_menu_input.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_data.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/tree_expand_file.h"
#include "compat/uitk/uitk_automation.h"

namespace {

namespace ua = corvane::uitk;

constexpr char kArea[] = "Door";

class MainFrameTreeExpand : public frametest::HeadlessFrameTest {
protected:
    // Logs the default user in with an NVR of an area in the database, and unfolds the area by
    // a click on its fold mark.
    void UnfoldArea() {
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
    }
    std::vector<std::string> SavedKeys() {
        char dir[PATH_MAX] = {};
        const UINT n = GetWindowsDirectoryA(dir, sizeof dir);
        EXPECT_GT(n, 0u);
        return LoadExpandKeys(TreeExpandFilePath(std::string(dir, n)));
    }
};

TEST_F(MainFrameTreeExpand, TheUnfoldedAreaIsSavedWhenTheWindowCloses) {
    ASSERT_NO_FATAL_FAILURE(UnfoldArea());
    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_EQ(SavedKeys(), std::vector<std::string>{kArea});
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

// The log-out keeps them before it lets the NVRs go and empties the tree, and the close that
// ends the client does not write the emptied tree over them.
TEST_F(MainFrameTreeExpand, TheUnfoldedAreaOutlivesTheLogOut) {
    ASSERT_NO_FATAL_FAILURE(UnfoldArea());
    // The log-out button is let go 5 s after the login.
    ua::AdvanceClock(5100);
    ua::PumpMessages();
    ASSERT_TRUE(ua::IsEnabled(hwnd_, "nvrloginoutbtn"));
    std::string said;
    frametest::AnswerBoxSoon(hwnd_, "IDOK", &said);
    ASSERT_TRUE(ua::Click(hwnd_, "nvrloginoutbtn"));
    EXPECT_TRUE(frametest::PumpUntil([this] { return !IsWindow(hwnd_); })) << "the client does not end";
    EXPECT_EQ(said, CPaintManagerUI::GetLangString(30272));
    EXPECT_EQ(SavedKeys(), std::vector<std::string>{kArea});
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

}  // namespace
