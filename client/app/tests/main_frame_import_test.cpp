// A group import replaces the data centre's NVR objects: the tool windows made for an NVR
// (adding devices, the NVR's and a front end's upgrade, the NVR's users) keep its object, so they close while
// it is still there. In the address sanitizer tree any later use of a deleted NVR object (a
// window's disconnect or destroy handling, the main window's end) fails the test.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "client/app/main_device_files.h"
#include "client/app/main_frame.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_data.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/tool_launchers.h"
#include "client/settings/sys_setting_env.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/data/nclib_data.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

using MainFrameImport = frametest::HeadlessFrameTest;

TEST_F(MainFrameImport, TheNvrToolWindowsCloseBeforeTheImportReplacesTheNvrs) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    const uint16_t simPort = sim.Start(0);
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, simPort);
    ASSERT_NE(nvr, nullptr);
    const uint16_t ins = uint16_t(f_->AutoConnect()->AutoConnectList()[0].dwInsId);

    // The tool windows, open for the NVR (and its first camera).
    const struct {
        const char* command;
        EMonitorTool kind;
    } kTools[] = {{"nvr_item_add_and_del_dev", EMonitorTool::AddDevice},
                  {"monitor_list_nvr_sys_upgrade", EMonitorTool::NvrUpgrade},
                  {"monitor_list_enc_upgrade", EMonitorTool::DvsUpgrade},
                  {"monitor_list_nvr_user_mgr", EMonitorTool::NvrUserMgr}};
    for (const auto& t : kTools) {
        ASSERT_TRUE(RunToolCommand(f_, t.command, TToolTarget(nvr, ins, 1, 0))) << t.command;
        ua::PumpMessages();
        CWindowWnd* tool = MonitorToolSlot(f_, t.kind);
        ASSERT_TRUE(tool && IsWindow(tool->GetHWND())) << t.command;
    }

    // The import's steps as the settings page runs them once the file passed: the NVRs are
    // disconnected, then the user's data replaced by the rows read back.
    TSysSettingEnv env = f_->SystemSettingEnv();
    ASSERT_TRUE(env.readUserData && env.replaceUserData && env.disconnectAllNvrs);
    TNcStoredUser rows;
    ASSERT_EQ(env.readUserData(&rows), NCDATA_OK);
    env.disconnectAllNvrs();
    ua::PumpMessages();
    ASSERT_EQ(env.replaceUserData(rows), NCDATA_OK);
    ua::PumpMessages();
    EXPECT_EQ(f_->DataCenter()->GetNvrData(ins), nullptr);
    for (const auto& t : kTools) EXPECT_EQ(MonitorToolSlot(f_, t.kind), nullptr) << t.command;

    // The client ends after an import: its windows go with nothing left that reaches an NVR.
    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

}  // namespace

// The group import's disconnection of every NVR stops the NVRs' auto-connect first, so that
// none is connected again behind the import; an import that fails starts it again.
TEST_F(MainFrameImport, TheImportStopsTheAutoConnectAndAFailedOneStartsItAgain) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    const uint16_t simPort = sim.Start(0);
    ASSERT_NE(frametest::LogInToSimNvr(f_, simPort), nullptr);
    ASSERT_TRUE(f_->AutoConnect()->Running());
    const uint16_t ins = uint16_t(f_->AutoConnect()->AutoConnectList()[0].dwInsId);

    TSysSettingEnv env = f_->SystemSettingEnv();
    ASSERT_TRUE(env.disconnectAllNvrs && env.reconnectNvrs);
    const std::vector<uint16_t> dropped = env.disconnectAllNvrs();
    ua::PumpMessages();
    EXPECT_EQ(dropped, std::vector<uint16_t>{ins});
    EXPECT_FALSE(f_->AutoConnect()->Running());
    env.reconnectNvrs(dropped);
    ua::PumpMessages();
    EXPECT_TRUE(f_->AutoConnect()->Running());

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

// A device file that adds an NVR, imported while the playback page shows: the client turns to
// the live page, where the new NVR is listed.
TEST_F(MainFrameImport, ADeviceFileThatAddsAnNvrTurnsToTheLivePage) {
    corvane_test::CTempDir dir("frame_import_adds");
    ASSERT_TRUE(f_->InitLibs());
    ASSERT_NE(frametest::LogInToSimNvr(f_, nvrsim::CNvrSim::Instance().Start(0)), nullptr);
    ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
    ASSERT_EQ(f_->CurrentPage(), 1);
    const std::string door = dir.File("door.xml");
    std::ofstream(door) << "<default>\n"
                           "    <AREA ItemType=\"2\" AreaName=\"Door\">\n"
                           "        <NVR ItemType=\"3\" AreaName=\"Door\" NvrName=\"Door NVR\" "
                           "NvrUserName=\"operator\" AddrType=\"0\" NvrAddr=\"10.9.8.7\" PortLocal=\"1722\" "
                           "AddrTypeRemote=\"0\" NvrAddrRemote=\"\" PortRemote=\"0\" UseSocks5=\"0\" "
                           "Socks5Addr=\"\" Socks5Port=\"0\" Socks5UserName=\"\" Socks5Pwd=\"\" "
                           "DefaultLoginMode=\"0\" />\n"
                           "    </AREA>\n"
                           "</default>\n";
    std::string said;
    frametest::AnswerBoxSoon(hwnd_, "IDOK_ONE", &said);
    f_->DeviceFiles()->ImportDeviceList(door.c_str());
    EXPECT_EQ(said, CPaintManagerUI::GetLangString(38209));
    EXPECT_EQ(f_->CurrentPage(), 0) << "the client stays on the playback page";
    EXPECT_TRUE(ua::IsVisible(hwnd_, "Monitor"));
    // Read again, the file adds nothing: the page stays where the operator has put it.
    ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
    frametest::AnswerBoxSoon(hwnd_, "IDOK_ONE", &said);
    f_->DeviceFiles()->ImportDeviceList(door.c_str());
    EXPECT_EQ(f_->CurrentPage(), 1);
    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    nvrsim::CNvrSim::Instance().Reset();
}
