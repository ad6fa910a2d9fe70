// Logging out and closing all NVRs delete every NVR object of the data centre: the tool windows
// made for an NVR keep its object, so they close while it is still there; the client's own tool
// windows close at log-out as well. In the address
// sanitizer tree any later use of a deleted NVR object (a window's disconnect or destroy
// handling, the main window's end) fails the test.
#include <gtest/gtest.h>

#include <functional>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_menu_input.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/nvr_broadcast_volume.h"
#include "client/monitor/nvr_connect_item.h"
#include "client/monitor/tool_launchers.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/data/nclib_data.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

using MainFrameNvrToolsGone = frametest::HeadlessFrameTest;

const struct {
    const char* command;
    EMonitorTool kind;
} kTools[] = {{"nvr_item_add_and_del_dev", EMonitorTool::AddDevice},
              {"monitor_list_nvr_user_mgr", EMonitorTool::NvrUserMgr},
              {"nvr_item_sys_mgr", EMonitorTool::NvrSysMgr},
              {"moitor_list_nvr_virtualchnnsetting", EMonitorTool::VirtualChannel},
              {"moitor_list_nvr_pipsetting", EMonitorTool::PipSetting},
              {"monitor_list_enc_param_setting", EMonitorTool::DvsCfg},
              {"monitor_list_enc_upgrade", EMonitorTool::DvsUpgrade},
              {"monitor_list_enc_rename", EMonitorTool::ChnRename}};

bool ToolOpen(CMainFrame* f, EMonitorTool kind) {
    CWindowWnd* tool = MonitorToolSlot(f, kind);
    return tool && IsWindow(tool->GetHWND());
}

// Logs in to the simulator's NVR, opens every tool window for it, deletes the NVR by `path`
// and checks that none of the windows outlived it.
void ToolsCloseWithTheNvr(CMainFrame* f, HWND hwnd, const std::function<void()>& path) {
    ASSERT_TRUE(f->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    const uint16_t simPort = sim.Start(0);
    CNcNvrData* nvr = frametest::LogInToSimNvr(f, simPort);
    ASSERT_NE(nvr, nullptr);
    const uint16_t ins = nvr->m_byInsId;
    for (const auto& t : kTools) {
        ASSERT_TRUE(RunToolCommand(f, t.command, TToolTarget(nvr, ins, 1, 0))) << t.command;
        ua::PumpMessages();
        ASSERT_TRUE(ToolOpen(f, t.kind)) << t.command;
    }

    // Logging out ends the client once its messages run: the checks come first.
    path();
    EXPECT_EQ(f->DataCenter()->GetNvrData(ins), nullptr);
    for (const auto& t : kTools) EXPECT_FALSE(ToolOpen(f, t.kind)) << t.command;
    // The disconnect notices that follow find neither the NVR nor a window of it.
    ua::AdvanceClock(1000);
    ua::PumpMessages();

    if (IsWindow(hwnd)) PostMessageA(hwnd, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

TEST_F(MainFrameNvrToolsGone, ClosingAllNvrsClosesEveryNvrToolWindowFirst) {
    ToolsCloseWithTheNvr(f_, hwnd_, [this] { CloseAllNvrs(f_->Registry(), MonitorWndsConnectEnv(f_)); });
}

TEST_F(MainFrameNvrToolsGone, LoggingOutClosesEveryNvrToolWindowFirst) {
    ToolsCloseWithTheNvr(f_, hwnd_, [this] {
        frametest::AnswerBoxSoon(hwnd_, "IDOK", nullptr);
        f_->OnLocalUserSignOut();
    });
}

// The NVR's link drops: its system management, record-status, custom-order and broadcast
// volume windows close.
TEST_F(MainFrameNvrToolsGone, ALostLinkClosesTheNvrsSysMgrRecordOrderAndVolumeWindows) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    const uint16_t ins = nvr->m_byInsId;
    const struct {
        const char* command;
        EMonitorTool kind;
    } closing[] = {{"monitor_list_enc_record_setting", EMonitorTool::RecStatus},
                   {"monitor_list_nvr_sortencbyCustom", EMonitorTool::CustomSort},
                   {"nvr_item_sys_mgr", EMonitorTool::NvrSysMgr}};
    for (const auto& t : closing) {
        ASSERT_TRUE(RunToolCommand(f_, t.command, TToolTarget(nvr, ins, 1, 0))) << t.command;
        ua::PumpMessages();
        ASSERT_TRUE(ToolOpen(f_, t.kind)) << t.command;
    }
    MonitorWndsShowBroadcastVolume(f_, ins);
    ua::PumpMessages();
    ASSERT_TRUE(ToolOpen(f_, EMonitorTool::BroadcastVolume));

    // The drop's notice comes to the main window through the result pump, late on a busy machine.
    sim.DropNode(sim.LastSession());
    EXPECT_TRUE(frametest::PumpUntil([&] {
        for (const auto& t : closing)
            if (ToolOpen(f_, t.kind)) return false;
        return !ToolOpen(f_, EMonitorTool::BroadcastVolume);
    })) << "a window of the NVR outlives its link";
    for (const auto& t : closing) EXPECT_FALSE(ToolOpen(f_, t.kind)) << t.command;

    if (IsWindow(hwnd_)) PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// The client's own tool windows go with the log-out too, before the login window comes up.
TEST_F(MainFrameNvrToolsGone, LoggingOutClosesTheClientsOwnToolWindows) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    ASSERT_NE(frametest::LogInToSimNvr(f_, sim.Start(0)), nullptr);
    const struct {
        const char* command;
        EMonitorTool kind;
    } own[] = {{"About", EMonitorTool::About},
               {"monitor_list_add_area", EMonitorTool::AddArea},
               {"monitor_list_user_mgr", EMonitorTool::LocalUserMgr}};
    for (const auto& t : own) {
        ASSERT_TRUE(RunToolCommand(f_, t.command, TToolTarget())) << t.command;
        ua::PumpMessages();
        ASSERT_TRUE(ToolOpen(f_, t.kind)) << t.command;
    }
    frametest::AnswerBoxSoon(hwnd_, "IDOK", nullptr);
    f_->OnLocalUserSignOut();
    for (const auto& t : own) EXPECT_FALSE(ToolOpen(f_, t.kind)) << t.command << " stays after the log-out";

    if (IsWindow(hwnd_)) PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

}  // namespace
