// The main window's device and group trees after a local user logs in to the simulator's NVR
// through the login window: the stored channel groups are listed, and once the NVR has
// synchronised, each camera row shows whether the NVR user may view it and its record mode, and
// in channel-number order a group's channel shows the NVR's state of it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_data.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/enc_list_order.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_list_items.h"
#include "client/uikit/list_item_label.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/data/nclib_data.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_nvr.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

using MainFrameDevTree = frametest::HeadlessFrameTest;

constexpr char kGroupName[] = "Lobby";

// The camera row of a device of the NVR in the tree, or null.
TDevTreeNode* CameraRow(CMonitorListUI* tree, uint8_t devId) {
    for (int i = 0; tree && i < tree->GetCount(); ++i) {
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i));
        if (node && node->type == DEVTREE_NODE_ENC && ((node->key >> 8) & 0xFF) == devId) return node;
    }
    return nullptr;
}

bool HasRowNamed(CMonitorListUI* tree, const std::string& name) {
    for (int i = 0; tree && i < tree->GetCount(); ++i) {
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i));
        if (node && node->name == name) return true;
    }
    return false;
}

TEST_F(MainFrameDevTree, LoginListsStoredGroupsAndCameraRowsShowRightsAndRecordMode) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    nvrsim::TSimConfig config;
    config.devices[0].byChnRights = 5;  // record and control, no live view
    config.devices[1].bOnline = true;
    sim.Configure(config);
    ASSERT_TRUE(nvrsim::SetSimRecMode(1, 1));  // channel number 1: the first device's first channel
    const uint16_t simPort = sim.Start(0);
    ASSERT_NE(simPort, 0);
    ASSERT_TRUE(f_->PostInitWindow());

    // Inside the login window: the NVR and a channel group go into the fresh database, and
    // the default user logs in.
    static std::function<bool()> s_inModal;
    bool sawLogin = false;
    s_inModal = [&] {
        HWND login = ua::FindWindowByClassOrTitle(nullptr, "LocalUserLogInOut");
        if (!login) return false;
        sawLogin = true;
        EXPECT_EQ(frametest::AddSimNvr(f_->DataCenter()->Database(), simPort), NCDATA_OK);
        EXPECT_EQ(NcDataAddEncGroup(1, 1, kGroupName), NCDATA_OK);
        ua::FindControl(login, "Password")->SetText(NcDataGetDefaultUserPwd());
        uikittest::QueueClick(login, "LoginBtn");
        return true;
    };
    SetTimer(hwnd_, 0x7779, 260, [](HWND h, UINT, UINT_PTR, DWORD) {
        if (s_inModal()) KillTimer(h, 0x7779);
    });
    ua::AdvanceClock(300);
    ua::PumpMessages();
    ASSERT_TRUE(sawLogin);
    EXPECT_TRUE(HasRowNamed(f_->GetGroupTree(), kGroupName));

    CMonitorListUI* tree = f_->GetDevTree();
    ASSERT_NE(tree, nullptr);
    ua::AdvanceClock(3500);
    const bool synced = corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return CameraRow(tree, 1) && CameraRow(tree, 2);
        },
        30000);
    ASSERT_TRUE(synced) << "the NVR's cameras never appear in the device tree";
    // The NVR's row ends folded, with its expand mark.
    TDevTreeNode* nvrRow = CameraRow(tree, 1)->parent;
    ASSERT_NE(nvrRow, nullptr);
    EXPECT_TRUE(nvrRow->hasExpandIcon);
    EXPECT_FALSE(nvrRow->expanded) << "the NVR's row is left unfolded";

    // The camera without the live-view right shows the padlock picture; the other one the
    // ordinary online picture.
    TEncLook look;
    look.registered = look.online = look.liveRight = true;
    const std::string open = ResImageText(EncNodeImageRes(look));
    look.liveRight = false;
    const std::string locked = ResImageText(EncNodeImageRes(look));
    ASSERT_NE(open, locked);
    EXPECT_EQ(CameraRow(tree, 1)->image, locked);
    EXPECT_EQ(CameraRow(tree, 2)->image, open);

    // Record mode 1 of the first channel and mode 0 of the other device's.
    CMonitorListEncItemUI* first = CMonitorListUI::EncItemOfNode(CameraRow(tree, 1));
    CMonitorListEncItemUI* second = CMonitorListUI::EncItemOfNode(CameraRow(tree, 2));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetRecordModeIcon(), ResImageText(RecordModeIconRes(RecordIconStateFromParam(1))));
    EXPECT_EQ(second->GetRecordModeIcon(), ResImageText(RecordModeIconRes(RecordIconStateFromParam(0))));
    EXPECT_FALSE(first->GetRecordModeIcon().empty());

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
    nvrsim::ResetSimRecModes();
    sim.Reset();
}

// With the channel-number order picked, a group member of the NVR listed from its stored
// name at login shows the channel as the NVR has it once the NVR has synchronised.
TEST_F(MainFrameDevTree, AGroupsChannelTakesItsNvrsStateWhenTheNvrHasSynchronised) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    const uint16_t simPort = sim.Start(0);
    ASSERT_NE(simPort, 0);
    ASSERT_TRUE(f_->PostInitWindow());
    ASSERT_NE(g_pNcGlobal, nullptr);
    ASSERT_TRUE(g_pNcGlobal->SetDevSortType(1));

    static std::function<bool()> s_inModal;
    bool sawLogin = false;
    s_inModal = [&] {
        HWND login = ua::FindWindowByClassOrTitle(nullptr, "LocalUserLogInOut");
        if (!login) return false;
        sawLogin = true;
        TNvrInfo r{};
        r.NcUserId = 1;
        std::strcpy(r.AreaName, "default");
        std::strcpy(r.NvrName, "sim");
        std::strcpy(r.NvrAddr, "127.0.0.1");
        r.NvrPort = simPort;
        std::strcpy(r.NvrUserName, "admin");
        std::strcpy(r.NvrPwd, "admin123");
        r.IsSavNvrUserName = r.IsSavNvrPwd = r.IsAutoConnect = 1;
        EXPECT_EQ(NcDataAddNvr(&r, f_->DataCenter()->Database()), NCDATA_OK);
        EXPECT_EQ(NcDataAddEncGroup(1, 1, kGroupName), NCDATA_OK);
        TGroupEncDetail member{1, 1, r.NcNvrId, 1, 0, "stored"};
        EXPECT_EQ(NcDataSaveGroupEncDetails(&member, 1, 1), NCDATA_OK);
        ua::FindControl(login, "Password")->SetText(NcDataGetDefaultUserPwd());
        uikittest::QueueClick(login, "LoginBtn");
        return true;
    };
    SetTimer(hwnd_, 0x7779, 260, [](HWND h, UINT, UINT_PTR, DWORD) {
        if (s_inModal()) KillTimer(h, 0x7779);
    });
    ua::AdvanceClock(300);
    ua::PumpMessages();
    ASSERT_TRUE(sawLogin);
    CMonitorListUI* groups = f_->GetGroupTree();
    ASSERT_NE(CameraRow(groups, 1), nullptr) << "the group's channel is not listed";
    EXPECT_EQ(CameraRow(groups, 1)->name, "stored");

    ua::AdvanceClock(3500);
    const bool synced = corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return CameraRow(f_->GetDevTree(), 1) != nullptr;
        },
        30000);
    ASSERT_TRUE(synced) << "the NVR's cameras never appear in the device tree";
    TEncLook look;
    look.registered = look.online = look.liveRight = true;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return CameraRow(groups, 1) && CameraRow(groups, 1)->image == ResImageText(EncNodeImageRes(look));
        },
        5000))
        << "the group's channel still shows " << CameraRow(groups, 1)->image;
    EXPECT_EQ(CameraRow(groups, 1)->name, CameraRow(f_->GetDevTree(), 1)->name);

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
    g_pNcGlobal->SetDevSortType(0);
    sim.Reset();
}

// The camera of an "ONVIF" device that the NVR found but has not registered shows the ONVIF
// icon only on an NVR of none of the three model families (the third holds types 29 to 32, 84
// and 85; the sim's firmware is newer than 12818).
class MainFrameOnvifIcon : public frametest::HeadlessFrameTest,
                           public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(MainFrameOnvifIcon, AnUnregisteredOnvifCameraShowsTheIconOutsideTheModelFamilies) {
    const auto [typeCode, shown] = GetParam();
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    nvrsim::TSimConfig config;
    config.byTypeCode = uint8_t(typeCode);
    config.devices[1].byChannels = 0;  // found by the NVR, not registered
    config.devices[1].typeName = "ONVIF";
    sim.Configure(config);
    const uint16_t simPort = sim.Start(0);
    ASSERT_NE(simPort, 0);
    ASSERT_TRUE(f_->PostInitWindow());

    static std::function<bool()> s_inModal;
    s_inModal = [&] {
        HWND login = ua::FindWindowByClassOrTitle(nullptr, "LocalUserLogInOut");
        if (!login) return false;
        EXPECT_EQ(frametest::AddSimNvr(f_->DataCenter()->Database(), simPort), NCDATA_OK);
        ua::FindControl(login, "Password")->SetText(NcDataGetDefaultUserPwd());
        uikittest::QueueClick(login, "LoginBtn");
        return true;
    };
    SetTimer(hwnd_, 0x7779, 260, [](HWND h, UINT, UINT_PTR, DWORD) {
        if (s_inModal()) KillTimer(h, 0x7779);
    });
    ua::AdvanceClock(300);
    ua::PumpMessages();
    CMonitorListUI* tree = f_->GetDevTree();
    ASSERT_NE(tree, nullptr);
    ua::AdvanceClock(3500);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return CameraRow(tree, 1) && CameraRow(tree, 2);
        },
        30000))
        << "the NVR's cameras never appear in the device tree";
    TEncLook look;  // not registered
    ASSERT_EQ(CameraRow(tree, 2)->image, ResImageText(EncNodeImageRes(look)));
    CMonitorListEncItemUI* item = CMonitorListUI::EncItemOfNode(CameraRow(tree, 2));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->IsOnvifIconActive(), shown) << "NVR type " << typeCode;
    EXPECT_FALSE(CMonitorListUI::EncItemOfNode(CameraRow(tree, 1))->IsOnvifIconActive());

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

INSTANTIATE_TEST_SUITE_P(NvrTypes, MainFrameOnvifIcon,
                         ::testing::Values(std::pair{40, true}, std::pair{30, false}, std::pair{84, false},
                                           std::pair{112, false}));

}  // namespace
