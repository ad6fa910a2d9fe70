// A split monitor window's pane that shows a camera opens the camera's configuration for the
// pane's "Parameter Settings".
#include <gtest/gtest.h>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/pane_browse_info.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_list_items.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

using MainFramePaneSetting = frametest::HeadlessFrameTest;

TDevTreeNode* RowOf(CMonitorListUI* tree, int type, uint8_t devId) {
    for (int i = 0; tree && i < tree->GetCount(); ++i) {
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i));
        if (node && node->type == type && (type != DEVTREE_NODE_ENC || ((node->key >> 8) & 0xFF) == devId)) return node;
    }
    return nullptr;
}

TEST_F(MainFramePaneSetting, ThePaneToolBarOfASplitWindowOpensTheCameraConfiguration) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return RowOf(f_->GetDevTree(), DEVTREE_NODE_ENC, 1) != nullptr;
        },
        30000));

    ASSERT_TRUE(ua::Click(hwnd_, "MonitorSplitWnd"));
    ua::PumpMessages();
    ASSERT_GT(f_->Registry()->monitorWnds.size(), 1u);
    CMonitorWndBase* wnd = f_->Registry()->monitorWnds.back();
    const HWND split = wnd->GetHWND();
    // Fixed pane tool bars; the NVR unfolds; its first camera goes into the focus pane.
    ASSERT_TRUE(ua::Click(split, "toolbar_float"));
    CMonitorListUI* tree = wnd->GetDevTree();
    TDevTreeNode* nvrRow = RowOf(tree, DEVTREE_NODE_NVR, 0);
    ASSERT_NE(nvrRow, nullptr);
    // Its fold mark stands at the row's left.
    const RECT nvrPos = CMonitorListUI::ItemOfNode(nvrRow)->GetPos();
    for (int x = nvrPos.left + 2; x < nvrPos.left + 60 && !nvrRow->expanded; x += 4) {
        ASSERT_TRUE(ua::ClickAt(split, POINT{x, (nvrPos.top + nvrPos.bottom) / 2}));
        ua::PumpMessages();
    }
    ASSERT_TRUE(nvrRow->expanded);
    ua::PumpMessages();
    TDevTreeNode* camera = RowOf(tree, DEVTREE_NODE_ENC, 1);
    ASSERT_NE(camera, nullptr);
    CMonitorBodyUI* body = wnd->GetMonitorBody();
    ASSERT_NE(body, nullptr);
    bool hidden = false;
    CMonitorBodyPaneUI* pane = body->Pane(body->FirstIdlePane(&hidden));
    ASSERT_NE(pane, nullptr);
    // The double click counts on the row's picture or name: along the row from its left.
    const RECT pos = CMonitorListUI::ItemOfNode(camera)->GetPos();
    for (int x = pos.left + 4; x < pos.right && pane->BrowseInfo()->byDevId != 1; x += 8) {
        ASSERT_TRUE(ua::DoubleClickAt(split, POINT{x, (pos.top + pos.bottom) / 2}));
        ua::PumpMessages();
    }
    ASSERT_EQ(pane->BrowseInfo()->byDevId, 1);

    // The tool bar's button shows once the picture plays (which needs a display and a
    // decoder); it asks the window's pane owner, as here.
    ASSERT_NE(body->Owner(), nullptr);
    body->Owner()->ShowDvsCfgForChannel(pane);
    ua::PumpMessages();
    CWindowWnd* cfg = MonitorToolSlot(wnd, EMonitorTool::DvsCfg);
    EXPECT_TRUE(cfg && IsWindow(cfg->GetHWND()));

    // The configuration, then the split window by its close button, before the main window.
    if (cfg && IsWindow(cfg->GetHWND())) PostMessageA(cfg->GetHWND(), WM_CLOSE, 0, 0);
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(split, "closebtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(split));
    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

}  // namespace
