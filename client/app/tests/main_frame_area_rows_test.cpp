// The area rows of the main window's device tree and the windows they open, by the operator's
// clicks: deleting an area takes its NVRs off the automatic-connect list as well; the log-out
// closes the name windows of the area and group rows; an NVR whose remote address belongs to
// the dynamic-DNS domain of the settings connects after the short delay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/app/auto_connect.h"
#include "client/app/main_frame.h"
#include "client/app/main_group_tree.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_data.h"
#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_list_items.h"
#include "client/monitor/nvr_connect_item.h"
#include "client/nvrmgmt/name_wnds.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "client/uikit/wait_windows.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

using MainFrameAreaRows = frametest::HeadlessFrameTest;

constexpr char kArea[] = "east";
constexpr char kNvr[] = "hall";

// The default user logs in through the login window of the start-up tick; inside the login
// window the user's database gets the area "east" with the NVR "hall" in it, marked for the
// automatic connect, with the remote address `remote` (login mode 1) when one is given.
void LogInWithAreaNvr(CMainFrame* f, const char* remote = nullptr) {
    ASSERT_TRUE(f->PostInitWindow());
    static bool s_sawLogin;
    static CMainFrame* s_frame;
    static std::string s_remote;
    s_sawLogin = false;
    s_frame = f;
    s_remote = remote ? remote : "";
    SetTimer(f->GetHWND(), 0x7783, 260, [](HWND h, UINT, UINT_PTR, DWORD) {
        HWND login = ua::FindWindowByClassOrTitle(nullptr, "LocalUserLogInOut");
        if (!login) return;
        KillTimer(h, 0x7783);
        s_sawLogin = true;
        CNcData* db = s_frame->DataCenter()->Database();
        EXPECT_EQ(NcDataAddArea(kArea, 1), NCDATA_OK);
        TNvrInfo r{};
        r.NcUserId = 1;
        std::strcpy(r.AreaName, kArea);
        std::strcpy(r.NvrName, kNvr);
        // A closed port on loopback: an attempt to connect ends at once.
        std::strcpy(r.NvrAddr, "127.0.0.1");
        r.NvrPort = 1;
        if (!s_remote.empty()) {
            std::snprintf(r.NvrAddrRemote, sizeof r.NvrAddrRemote, "%s", s_remote.c_str());
            r.AddrTypeRemote = 1;
            r.NvrPortRemote = 1;
            r.DefaultLoginMode = 1;
        }
        std::strcpy(r.NvrUserName, "operator");
        std::strcpy(r.NvrPwd, "gate4711");
        r.IsSavNvrUserName = r.IsSavNvrPwd = 1;
        r.IsAutoConnect = 1;
        EXPECT_EQ(NcDataAddNvr(&r, db), NCDATA_OK);
        ua::FindControl(login, "Password")->SetText(NcDataGetDefaultUserPwd());
        uikittest::QueueClick(login, "LoginBtn");
    });
    ua::AdvanceClock(300);
    ua::PumpMessages();
    ASSERT_TRUE(s_sawLogin);
}

TDevTreeNode* TopRow(CMonitorListUI* tree, int type, const std::string& name) {
    for (TDevTreeNode* n : tree->GetRoot()->children)
        if (n->type == type && n->name == name) return n;
    return nullptr;
}

bool ClickRect(HWND hwnd, const RECT& r) {
    ua::ManagerOf(hwnd)->PaintNow();
    return ua::ClickAt(hwnd, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

bool Listed(CMainFrame* f, uint16_t ins) {
    const auto& list = f->AutoConnect()->AutoConnectList();
    return std::any_of(list.begin(), list.end(), [&](const TAutoConnectEntry& e) { return e.dwInsId == ins; });
}

void CloseClient(HWND hwnd) {
    if (IsWindow(hwnd)) PostMessageA(hwnd, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

// The NVR of a deleted area leaves the automatic-connect list with it: left there, its
// instance would be connected again once another NVR takes it.
TEST_F(MainFrameAreaRows, DeletingAnAreaTakesItsNvrOffTheAutomaticConnectList) {
    ASSERT_TRUE(f_->InitLibs());
    ASSERT_NO_FATAL_FAILURE(LogInWithAreaNvr(f_));
    CNcLocalDataCenter* dc = f_->DataCenter();
    ASSERT_TRUE(dc->IsNvrNameExist(kNvr));
    uint16_t ins = 0;
    for (uint16_t i = 1; i <= 128 && !ins; ++i)
        if (CNcNvrData* nvr = dc->GetNvrData(i); nvr && std::strcmp(nvr->NvrName, kNvr) == 0) ins = i;
    ASSERT_NE(ins, 0);
    ASSERT_TRUE(Listed(f_, ins));

    CMonitorListUI* tree = f_->GetDevTree();
    TDevTreeNode* area = TopRow(tree, DEVTREE_NODE_AREA, kArea);
    ASSERT_NE(area, nullptr);
    CMonitorListAreaItemUI* item = CMonitorListUI::AreaItemOfNode(area);
    ASSERT_NE(item, nullptr);
    std::string asked;
    frametest::AnswerBoxSoon(hwnd_, "IDOK", &asked);
    ASSERT_TRUE(ClickRect(hwnd_, item->GetDeleteRect()));
    ua::PumpMessages();
    EXPECT_EQ(asked, CPaintManagerUI::GetLangString(38262));
    EXPECT_FALSE(dc->IsNvrNameExist(kNvr));
    EXPECT_EQ(TopRow(tree, DEVTREE_NODE_AREA, kArea), nullptr);
    EXPECT_FALSE(Listed(f_, ins)) << "the deleted NVR waits for its automatic connect";

    CloseClient(hwnd_);
}

// The windows that ask for a new group's name, a group's new name and an area's new name,
// opened from the trees, close with the log-out.
TEST_F(MainFrameAreaRows, TheLogOutClosesTheNameWindowsOfTheAreaAndGroupRows) {
    ASSERT_TRUE(f_->InitLibs());
    ASSERT_NO_FATAL_FAILURE(LogInWithAreaNvr(f_));
    CMainGroupTree* groups = f_->Groups();
    ASSERT_TRUE(groups->AddGroupNode("Lobby"));
    ua::PumpMessages();

    ASSERT_TRUE(ua::Click(hwnd_, "monitor_nc_group_tree"));
    ua::PumpMessages();
    TDevTreeNode* group = TopRow(groups->GroupTree(), DEVTREE_NODE_AREA, "Lobby");
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(ClickRect(hwnd_, CMonitorListUI::AreaItemOfNode(group)->GetRenameRect()));
    ua::PumpMessages();
    ASSERT_NE(groups->m_pRenameGroupWnd, nullptr) << "the group's rename icon opens nothing";
    ASSERT_TRUE(ua::Click(hwnd_, "group_list_group_add"));
    ua::PumpMessages();
    ASSERT_NE(groups->m_pAddGroupWnd, nullptr) << "the add-group button opens nothing";

    ASSERT_TRUE(ua::Click(hwnd_, "monitor_nvr_device_tree"));
    ua::PumpMessages();
    TDevTreeNode* area = TopRow(f_->GetDevTree(), DEVTREE_NODE_AREA, kArea);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(ClickRect(hwnd_, CMonitorListUI::AreaItemOfNode(area)->GetRenameRect()));
    ua::PumpMessages();
    ASSERT_NE(groups->m_pAreaRenameWnd, nullptr) << "the area's rename icon opens nothing";
    const HWND named[] = {groups->m_pRenameGroupWnd->GetHWND(), groups->m_pAddGroupWnd->GetHWND(),
                          groups->m_pAreaRenameWnd->GetHWND()};

    frametest::AnswerBoxSoon(hwnd_, "IDOK", nullptr);
    f_->OnLocalUserSignOut();
    for (HWND w : named) EXPECT_FALSE(IsWindow(w)) << "a name window stays after the log-out";
    EXPECT_EQ(groups->m_pRenameGroupWnd, nullptr);
    EXPECT_EQ(groups->m_pAddGroupWnd, nullptr);
    EXPECT_EQ(groups->m_pAreaRenameWnd, nullptr);

    CloseClient(hwnd_);
}

// The dynamic-DNS domain comes from the settings: an NVR whose remote address lies in the
// domain set there waits a second with the window disabled before it connects.
TEST_F(MainFrameAreaRows, AnNvrOfTheDynamicDnsDomainOfTheSettingsConnectsAfterTheDelay) {
    ASSERT_TRUE(f_->InitLibs());
    // A name the resolver knows without asking anyone.
    g_pNcGlobal->Profile()->SetString("DdnsDomain", "Set", "localhost");
    ASSERT_NO_FATAL_FAILURE(LogInWithAreaNvr(f_, "localhost"));
    CMonitorListUI* tree = f_->GetDevTree();
    TDevTreeNode* area = TopRow(tree, DEVTREE_NODE_AREA, kArea);
    ASSERT_NE(area, nullptr);
    ASSERT_FALSE(area->children.empty());
    ASSERT_TRUE(ClickRect(hwnd_, CMonitorListUI::AreaItemOfNode(area)->GetExpandRect()));
    ASSERT_TRUE(area->expanded) << "the area does not unfold";
    CMonitorListNvrItemUI* nvr = CMonitorListUI::NvrItemOfNode(area->children.front());
    ASSERT_NE(nvr, nullptr);

    ASSERT_TRUE(IsWindowEnabled(hwnd_));
    // Inside the wait window's loop: the main window is disabled; the delay then runs out,
    // the connect starts and the wait window goes.
    bool waited = false;
    uikittest::RunSoon(hwnd_, [&] {
        waited = CurrentWaitInfo() && !IsWindowEnabled(hwnd_);
        corvane::win32::AdvanceTestClock(CONNECT_DELAY_MS + 100);
    });
    ASSERT_TRUE(ClickRect(hwnd_, nvr->GetConnectRect()));
    ua::PumpMessages();
    EXPECT_TRUE(waited) << "the NVR connects at once";
    EXPECT_TRUE(IsWindowEnabled(hwnd_));

    g_pNcGlobal->Profile()->SetString("DdnsDomain", "Set", kDefaultDdnsDomain);
    CloseClient(hwnd_);
}

}  // namespace
