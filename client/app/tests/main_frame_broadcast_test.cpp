// A broadcast to the simulator's NVR from the main window's device tree, by the NVR row's
// menu: while it runs the menu offers its volume, whose window opens with an enabled slider
// that sets the NVR's broadcast volume; once the broadcast is stopped the slider is disabled.
#include <gtest/gtest.h>

#include <string>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_audio_enc_adapter.h"
#include "client/core/tests/disk_capture.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/nvr_tree_items.h"
#include "compat/uitk/menu.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

CDiskCapture g_capture;

using MainFrameBroadcast = frametest::HeadlessFrameTest;

bool PumpUntil(const std::function<bool()>& done) {
    return corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return done();
        },
        30000);
}

// A right click on the NVR row's item, as the operator gives it; the menu it opens.
CMenuWnd* OpenNvrMenu(CMainFrame* f, uint16_t ins) {
    CControlUI* row = nullptr;
    if (!FindNvrTreeItem(f->GetDevTree(), ins, nullptr, &row)) return nullptr;
    CControlUI* item = CMonitorListUI::NvrItemOfNode(CMonitorListUI::NodeOfRow(row));
    POINT pt{};
    if (!item || !ua::ControlCenter(f->GetHWND(), item, &pt)) return nullptr;
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 1, true);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 1, false);
    ua::PumpMessages();
    return CMenuWnd::OpenMenus().empty() ? nullptr : CMenuWnd::OpenMenus().back();
}

CControlUI* MenuEntry(CMenuWnd* menu, const char* name) {
    return menu && menu->GetManager() ? menu->GetManager()->FindControl(name) : nullptr;
}

// Picks an element of the open menu; a sub-menu's entry is reached over its parent.
void PickMenuEntry(CMenuWnd* menu, const char* parent, const char* entry) {
    if (parent) {
        ASSERT_TRUE(ua::Click(menu->GetHWND(), MenuEntry(menu, parent))) << parent;
        ASSERT_TRUE(PumpUntil([&] { return CMenuWnd::OpenMenus().size() > 1; })) << parent;
        menu = CMenuWnd::OpenMenus().back();
    }
    ASSERT_TRUE(ua::Click(menu->GetHWND(), MenuEntry(menu, entry))) << entry;
    ASSERT_TRUE(PumpUntil([] { return CMenuWnd::OpenMenus().empty(); })) << entry;
}

TEST_F(MainFrameBroadcast, TheVolumeOfARunningBroadcastOpensFromItsMenuAndSetsTheNvrsVolume) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    const uint16_t ins = nvr->m_byInsId;
    g_pNcGlobal->Profile()->SetInt("IsClose", "AUDIO", 0);
    // The NVR's data is synchronised: its cameras are in the tree and its results reach the
    // main window.
    CControlUI* row = nullptr;
    ASSERT_TRUE(FindNvrTreeItem(f_->GetDevTree(), ins, nullptr, &row));
    ASSERT_TRUE(PumpUntil([&] { return !CMonitorListUI::NodeOfRow(row)->children.empty(); }));

    // Broadcast starts from the NVR's menu; the NVR takes it.
    CMenuWnd* menu = OpenNvrMenu(f_, ins);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuEntry(menu, "monitor_list_nvr_broadcast_ctrl"), nullptr);
    ASSERT_NO_FATAL_FAILURE(PickMenuEntry(menu, nullptr, "monitor_list_nvr_broadcast"));
    ASSERT_TRUE(PumpUntil([&] { return nvr->m_byCallState == 2; })) << "the broadcast does not start";

    // Its volume, from the broadcasting NVR's menu.
    menu = OpenNvrMenu(f_, ins);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuEntry(menu, "monitor_list_nvr_broadcast"), nullptr);
    ASSERT_NO_FATAL_FAILURE(
        PickMenuEntry(menu, "monitor_list_nvr_broadcast_ctrl", "monitor_list_nvr_broadcast_ctrl_volume"));
    HWND volume = ua::FindWindowByClassOrTitle("MonitorWndNvrBroadcast", nullptr);
    ASSERT_TRUE(volume && IsWindowVisible(volume));
    EXPECT_EQ(GetWindow(volume, GW_OWNER), f_->GetHWND());
    const char* slider = "monitor_wnd_broadcast_volumn_slider";
    const char* value = "monitor_wnd_broadcast_volumn_value";
    EXPECT_TRUE(ua::IsEnabled(volume, slider));
    EXPECT_EQ(ua::GetText(volume, value), "255");

    // The slider sets the NVR's volume and the running encoder's.
    const int picked = ua::SlideTo(volume, slider, 100);
    ASSERT_GE(picked, 0);
    ua::PumpMessages();
    EXPECT_EQ(nvr->m_byCallVolume, picked);
    EXPECT_EQ(ua::GetText(volume, value), std::to_string(picked));
    int encoder = -1;
    ASSERT_NE(nvr->m_pAudioEnc, nullptr);
    EXPECT_TRUE(nvr->m_pAudioEnc->GetVolume(&encoder));
    EXPECT_EQ(encoder, picked);

    // Stopped from the menu, the broadcast leaves the window with a disabled slider.
    menu = OpenNvrMenu(f_, ins);
    ASSERT_NE(menu, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        PickMenuEntry(menu, "monitor_list_nvr_broadcast_ctrl", "monitor_list_nvr_broadcast_ctrl_stop"));
    ASSERT_TRUE(PumpUntil([&] { return nvr->m_byCallState == 0; })) << "the broadcast does not stop";
    EXPECT_TRUE(IsWindow(volume));
    EXPECT_FALSE(ua::IsEnabled(volume, slider));

    // Cancel closes it.
    ASSERT_TRUE(ua::Click(volume, "Cancel"));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(volume); }));

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

}  // namespace
