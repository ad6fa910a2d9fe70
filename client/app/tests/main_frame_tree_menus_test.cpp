// The menus of the main window's device tree over the simulator's NVR. A broadcast to the NVR
// by its row's menu: while it runs the menu offers its volume, whose window opens with an enabled slider
// that sets the NVR's broadcast volume; once the broadcast is stopped the slider is disabled.
// The area-plan entry follows the model and the plan capability the NVR reports at login.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_menu_input.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_audio_enc_adapter.h"
#include "client/core/tests/disk_capture.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_list_items.h"
#include "client/monitor/nvr_tree_items.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

CDiskCapture g_capture;

using MainFrameBroadcast = frametest::HeadlessFrameTest;
using MainFrameTreeMenus = frametest::HeadlessFrameTest;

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
    ASSERT_TRUE(frametest::PumpUntil([&] { return !CMonitorListUI::NodeOfRow(row)->children.empty(); }));

    // Broadcast starts from the NVR's menu; the NVR takes it.
    CMenuWnd* menu = frametest::OpenNvrMenu(f_, ins);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(frametest::MenuEntry(menu, "monitor_list_nvr_broadcast_ctrl"), nullptr);
    ASSERT_NO_FATAL_FAILURE(frametest::PickMenuEntry(menu, nullptr, "monitor_list_nvr_broadcast"));
    ASSERT_TRUE(frametest::PumpUntil([&] { return nvr->m_byCallState == 2; })) << "the broadcast does not start";

    // Its volume, from the broadcasting NVR's menu, after a click has selected the NVR's row.
    CMonitorListUI* tree = f_->GetDevTree();
    ASSERT_TRUE(ua::Click(f_->GetHWND(), CMonitorListUI::NvrItemOfNode(CMonitorListUI::NodeOfRow(row))));
    ASSERT_EQ(tree->GetCurSel(), tree->GetItemIndex(row));
    menu = frametest::OpenNvrMenu(f_, ins);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(frametest::MenuEntry(menu, "monitor_list_nvr_broadcast"), nullptr);
    ASSERT_NO_FATAL_FAILURE(
        frametest::PickMenuEntry(menu, "monitor_list_nvr_broadcast_ctrl", "monitor_list_nvr_broadcast_ctrl_volume"));
    HWND volume = ua::FindWindowByClassOrTitle("MonitorWndNvrBroadcast", nullptr);
    ASSERT_TRUE(volume && IsWindowVisible(volume));
    EXPECT_EQ(GetWindow(volume, GW_OWNER), f_->GetHWND());
    // It stands right of the row, its client bottom level with the row's bottom.
    POINT corner{row->GetPos().right, row->GetPos().bottom};
    ClientToScreen(f_->GetHWND(), &corner);
    RECT placed{}, client{};
    GetWindowRect(volume, &placed);
    GetClientRect(volume, &client);
    EXPECT_EQ(placed.left, corner.x);
    EXPECT_EQ(placed.top, corner.y - client.bottom);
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
    menu = frametest::OpenNvrMenu(f_, ins);
    ASSERT_NE(menu, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        frametest::PickMenuEntry(menu, "monitor_list_nvr_broadcast_ctrl", "monitor_list_nvr_broadcast_ctrl_stop"));
    ASSERT_TRUE(frametest::PumpUntil([&] { return nvr->m_byCallState == 0; })) << "the broadcast does not stop";
    EXPECT_TRUE(IsWindow(volume));
    EXPECT_FALSE(ua::IsEnabled(volume, slider));

    // Cancel closes it.
    ASSERT_TRUE(ua::Click(volume, "Cancel"));
    ASSERT_TRUE(frametest::PumpUntil([&] { return !IsWindow(volume); }));

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// A broadcast the NVR ends (its call notice names no device) ends in the client too: the NVR's
// menu offers a new broadcast again in place of the running one's controls.
TEST_F(MainFrameBroadcast, ABroadcastTheNvrEndsLeavesTheMenuOfferingANewOne) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    const uint16_t ins = nvr->m_byInsId;
    g_pNcGlobal->Profile()->SetInt("IsClose", "AUDIO", 0);
    CControlUI* row = nullptr;
    ASSERT_TRUE(FindNvrTreeItem(f_->GetDevTree(), ins, nullptr, &row));
    ASSERT_TRUE(frametest::PumpUntil([&] { return !CMonitorListUI::NodeOfRow(row)->children.empty(); }));

    CMenuWnd* menu = frametest::OpenNvrMenu(f_, ins);
    ASSERT_NE(menu, nullptr);
    ASSERT_NO_FATAL_FAILURE(frametest::PickMenuEntry(menu, nullptr, "monitor_list_nvr_broadcast"));
    ASSERT_TRUE(frametest::PumpUntil([&] { return nvr->m_byCallState == 2; })) << "the broadcast does not start";
    // A broadcast's call names the NVR's instance and no device.
    EXPECT_EQ(nvr->m_byCallChnId, ins);
    EXPECT_EQ(nvr->m_byCallDvsId, 0);

    const uint8_t ended[2] = {0, 0};
    ASSERT_GT(sim.Notify(NVR20_NC_DEV_AUDIOCALL_NTY, ended, sizeof ended), 0);
    ASSERT_TRUE(frametest::PumpUntil([&] { return nvr->m_byCallState == 0; })) << "the broadcast does not end";
    EXPECT_EQ(nvr->m_pAudioEnc, nullptr);
    menu = frametest::OpenNvrMenu(f_, ins);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(frametest::MenuEntry(menu, "monitor_list_nvr_broadcast"), nullptr);
    EXPECT_EQ(frametest::MenuEntry(menu, "monitor_list_nvr_broadcast_ctrl"), nullptr);
    ContextMenuParam closeAll;
    closeAll.wParam = 1;
    CMenuWnd::Broadcast(closeAll);

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// A camera row's menu offers no camera plug-in entry while no plug-in is there to drive it.
TEST_F(MainFrameTreeMenus, ACameraMenuLeavesOutThePlugInEntryWithoutAPlugIn) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    CControlUI* row = nullptr;
    ASSERT_TRUE(FindNvrTreeItem(f_->GetDevTree(), nvr->m_byInsId, nullptr, &row));
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    ASSERT_TRUE(frametest::PumpUntil([&] { return !node->children.empty(); }));
    f_->GetDevTree()->SetItemExpanded(node, true);
    ua::PumpMessages();

    // The first camera whose right click opens its menu (an online one).
    CMenuWnd* menu = nullptr;
    for (TDevTreeNode* cam : node->children) {
        POINT pt{};
        CControlUI* item = CMonitorListUI::EncItemOfNode(cam);
        if (!item || !ua::ControlCenter(f_->GetHWND(), item, &pt)) continue;
        corvane::win32::InjectMouseMove(pt.x, pt.y);
        corvane::win32::InjectMouseButton(pt.x, pt.y, 1, true);
        corvane::win32::InjectMouseButton(pt.x, pt.y, 1, false);
        ua::PumpMessages();
        if (!CMenuWnd::OpenMenus().empty()) {
            menu = CMenuWnd::OpenMenus().back();
            break;
        }
    }
    ASSERT_NE(menu, nullptr) << "no camera row opens its menu";
    ua::PumpMessages();
    ASSERT_NE(frametest::MenuEntry(menu, "monitor_list_enc_status"), nullptr);
    CControlUI* plugIn = frametest::MenuEntry(menu, "monitor_list_enc_ipcproxy");
    EXPECT_TRUE(!plugIn || !plugIn->IsVisible());
    ContextMenuParam closeAll;
    closeAll.wParam = 1;
    CMenuWnd::Broadcast(closeAll);
    ASSERT_TRUE(frametest::PumpUntil([] { return CMenuWnd::OpenMenus().empty(); }));

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// The menu of the simulator's NVR row, logged in as a model of `typeCode` that reports
// `plan` as its plan capability.
CMenuWnd* OpenMenuOfModel(CMainFrame* f, uint8_t typeCode, uint8_t plan) {
    EXPECT_TRUE(f->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    nvrsim::TSimConfig config = sim.Config();
    config.byTypeCode = typeCode;
    config.byPlanFunction = plan;
    sim.Configure(config);
    CNcNvrData* nvr = frametest::LogInToSimNvr(f, sim.Start(0));
    return nvr ? frametest::OpenNvrMenu(f, nvr->m_byInsId) : nullptr;
}

void CloseAndReset(HWND hwnd) {
    ContextMenuParam closeAll;
    closeAll.wParam = 1;
    CMenuWnd::Broadcast(closeAll);
    ua::PumpMessages();
    PostMessageA(hwnd, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    nvrsim::CNvrSim::Instance().Reset();
}

// A right click on a camera of a channel group opens the group tree's camera menu: the entries
// of the device tree's menu without the record setting.
TEST_F(MainFrameTreeMenus, AGroupedCameraOpensTheGroupTreesCameraMenu) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    CControlUI* row = nullptr;
    ASSERT_TRUE(FindNvrTreeItem(f_->GetDevTree(), nvr->m_byInsId, nullptr, &row));
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    ASSERT_TRUE(frametest::PumpUntil([&] { return !node->children.empty(); }));
    const auto devId = uint8_t(uint32_t(node->children.front()->key) >> 8);

    CNcLocalDataCenter* dc = f_->DataCenter();
    ASSERT_TRUE(f_->Groups()->AddGroupNode("Gate"));
    ASSERT_FALSE(dc->m_vecGroups.empty());
    TGroupEncDetail member{};
    member.GroupID = dc->m_vecGroups.back().GroupID;
    member.UserID = dc->m_vecGroups.back().UserID;
    member.NvrID = nvr->NcNvrId;
    member.DevID = devId;
    member.ChnID = 0;
    std::snprintf(member.m_szDevName, sizeof member.m_szDevName, "%s", "gate-cam");
    ASSERT_TRUE(dc->SetEncGroupDetail({member}));
    f_->BuildGroupTree();
    ASSERT_TRUE(ua::Click(hwnd_, "monitor_nc_group_tree"));
    CMonitorListUI* groups = f_->GetGroupTree();
    ASSERT_NE(groups, nullptr);
    ASSERT_EQ(groups->GetCount(), 2);
    TDevTreeNode* group = CMonitorListUI::NodeOfRow(groups->GetItemAt(0));
    groups->SetItemExpanded(group, true);
    ua::PumpMessages();
    ASSERT_EQ(group->children.size(), 1u);

    POINT pt{};
    CControlUI* item = CMonitorListUI::EncItemOfNode(group->children.front());
    ASSERT_TRUE(item && ua::ControlCenter(f_->GetHWND(), item, &pt));
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 1, true);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 1, false);
    ASSERT_TRUE(frametest::PumpUntil([] { return !CMenuWnd::OpenMenus().empty(); })) << "no menu opened";
    CMenuWnd* menu = CMenuWnd::OpenMenus().back();
    ua::PumpMessages();
    EXPECT_NE(frametest::MenuEntry(menu, "monitor_list_enc_status"), nullptr);
    EXPECT_NE(frametest::MenuEntry(menu, "monitor_list_enc_rename"), nullptr);
    EXPECT_EQ(frametest::MenuEntry(menu, "monitor_list_enc_record_setting"), nullptr);
    CloseAndReset(hwnd_);
}

// The area-plan entry of an NVR's menu is there for a model of the smart family that reports
// the plan capability at login; picking it opens the NVR's plan window.
TEST_F(MainFrameTreeMenus, TheAreaPlanEntryOfASmartNvrWithPlansOpensItsPlanWindow) {
    CMenuWnd* menu = OpenMenuOfModel(f_, 132, 1);
    ASSERT_NE(menu, nullptr);
    CControlUI* entry = frametest::MenuEntry(menu, "moitor_list_nvr_plantranining");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->IsVisible());
    ASSERT_NO_FATAL_FAILURE(frametest::PickMenuEntry(menu, nullptr, "moitor_list_nvr_plantranining"));
    HWND plan = nullptr;
    ASSERT_TRUE(frametest::PumpUntil([&] {
        plan = ua::FindWindowByClassOrTitle("plantraining", nullptr);
        return plan && IsWindowVisible(plan);
    })) << "the plan window does not open";
    EXPECT_TRUE(ua::Click(plan, "btnclose"));
    EXPECT_TRUE(frametest::PumpUntil([&] { return !IsWindow(plan); }));
    CloseAndReset(hwnd_);
}

// Without the capability, or on a model of another family, the entry is left out.
void ExpectNoAreaPlanEntry(CMainFrame* f, HWND hwnd, uint8_t typeCode, uint8_t plan) {
    CMenuWnd* menu = OpenMenuOfModel(f, typeCode, plan);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(frametest::MenuEntry(menu, "monitor_list_nvr_sys_status"), nullptr);
    CControlUI* entry = frametest::MenuEntry(menu, "moitor_list_nvr_plantranining");
    EXPECT_TRUE(!entry || !entry->IsVisible());
    CloseAndReset(hwnd);
}

TEST_F(MainFrameTreeMenus, ASmartNvrWithoutThePlanCapabilityHasNoAreaPlanEntry) {
    ExpectNoAreaPlanEntry(f_, hwnd_, 132, 0);
}

TEST_F(MainFrameTreeMenus, AnNvrOfAnotherFamilyHasNoAreaPlanEntryWhateverItReports) {
    ExpectNoAreaPlanEntry(f_, hwnd_, 40, 1);
}

// The delete page of the add-device window, opened by the NVR row's add-and-delete icon,
// names each device as the tree does: on a model that numbers its channels by device, the
// channel number in two digits before the alias.
TEST_F(MainFrameTreeMenus, TheDeletePageNamesTheDevicesWithTheirChannelNumbers) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    nvrsim::TSimConfig config = sim.Config();
    config.byTypeCode = 12;
    config.devices = {{3, 2, "Gate", true, 0x0300000a, 1}};
    sim.Configure(config);
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    CControlUI* row = nullptr;
    ASSERT_TRUE(FindNvrTreeItem(f_->GetDevTree(), nvr->m_byInsId, nullptr, &row));
    auto* item = dynamic_cast<CMonitorListNvrItemUI*>(CMonitorListUI::NvrItemOfNode(CMonitorListUI::NodeOfRow(row)));
    ASSERT_NE(item, nullptr);
    POINT pt{};
    ASSERT_TRUE(ua::ControlCenter(f_->GetHWND(), item, &pt));
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    ASSERT_TRUE(frametest::PumpUntil([&] { return item->IsAddDelDevIconShown(); })) << "no add-and-delete icon";
    const RECT icon = item->GetAddDelDevRect();
    ASSERT_TRUE(ua::ClickAt(f_->GetHWND(), {(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2}));
    HWND wnd = nullptr;
    ASSERT_TRUE(frametest::PumpUntil([&] {
        wnd = ua::FindWindowByClassOrTitle("adddevdvs", nullptr);
        return wnd && IsWindowVisible(wnd);
    })) << "the add-device window does not open";
    ASSERT_TRUE(ua::Click(wnd, "DevControl_Del"));
    auto* list = dynamic_cast<CListUI*>(ua::FindControl(wnd, "IDC_LIST_DEV_LIST"));
    ASSERT_NE(list, nullptr);
    std::string name;
    ASSERT_TRUE(frametest::PumpUntil([&] {
        auto* first = list->GetCount() > 0 ? dynamic_cast<CListTextElementUI*>(list->GetItemAt(0)) : nullptr;
        name = first ? first->GetText(0) : "";
        return !name.empty();
    })) << "the page lists no device";
    EXPECT_EQ(name, "03 Gate");
    EXPECT_TRUE(ua::Click(wnd, "close11"));
    EXPECT_TRUE(frametest::PumpUntil([&] { return !IsWindow(wnd); }));
    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

}  // namespace
