// The main window logged in to the simulated NVR, on what the NVR's link brings: a box opened to
// close with its NVR goes when that NVR's link drops (and a box watching another stays), the
// NVR's keep-alive ping gets its answer, work the handlers hand over for later runs once its
// delay has passed, a channel's new record mode shows as its mark in the device tree, and the
// factory-password prompt of an NVR goes when that NVR's link drops; a marked NVR whose connect
// fails is tried again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/app/auto_connect_settings.h"
#include "client/app/main_frame.h"
#include "client/app/tests/frame_menu_input.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_global.h"
#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/pane_browse_info.h"
#include "client/monitor/main_live_page.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_list_items.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/tool_launchers.h"
#include "client/monitor/nvr_tree_items.h"
#include "client/uikit/list_item_label.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_nvr.h"
#include "testing/nvrsim/replies_pu.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;
using Clock = std::chrono::steady_clock;

class MainFrameNvrLink : public frametest::HeadlessFrameTest {
protected:
    void TearDown() override {
        if (libs_ && IsWindow(hwnd_)) {
            PostMessageA(hwnd_, WM_CLOSE, 1, 0);
            ua::PumpMessages();
        }
        frametest::HeadlessFrameTest::TearDown();
        if (libs_) {
            EXPECT_TRUE(CMainFrame::UninitLibs());
        }
    }
    // Logged in to a fresh simulator; the NVR's instance.
    uint16_t LogIn() {
        if (!(libs_ = f_->InitLibs())) return 0;
        sim().Reset();
        CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim().Start(0));
        return nvr ? uint16_t(f_->AutoConnect()->AutoConnectList()[0].dwInsId) : 0;
    }
    static nvrsim::CNvrSim& sim() { return nvrsim::CNvrSim::Instance(); }

    // The NVR's first camera online or not, told by its device list sent again.
    void SetFirstCameraOnline(bool online) {
        nvrsim::TSimConfig config = sim().Config();
        config.devices[0].bOnline = online;
        sim().Configure(config);
        ASSERT_EQ(nvrsim::NotifySimDeviceLists(sim()), 1);
    }
    // Until `pane` stops its view, the re-sort queue's tick run on the test clock.
    static bool WaitViewStops(CMonitorBodyPaneUI* pane) {
        return corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                ua::AdvanceClock(60);  // the re-sort queue's tick
                return pane->BrowseInfo()->nState != PANE_VIEWING;
            },
            30000);
    }

    // From inside the box's loop: the link drops, then the box is watched until it has gone.
    // One still up three seconds after the client saw the link go is answered (the drop's
    // notice comes to the main window through the result pump, late on a busy machine).
    void DropLinkUnderTheBox(uint16_t ins) {
        uikittest::RunSoon(hwnd_, [this, ins] {
            box_ = uikittest::ShownBox();
            sim().DropNode(sim().LastSession());
            deadline_ = Clock::now() + std::chrono::seconds(20);
            answerAt_ = Clock::time_point::max();
            Watch(ins);
        });
    }
    void Watch(uint16_t ins) {
        uikittest::RunSoon(hwnd_, [this, ins] {
            if (!box_ || !IsWindow(box_)) return;
            CNcNvrData* nvr = f_->DataCenter()->GetNvrData(ins);
            const bool gone = !nvr || !nvr->GetLibData() || nvr->GetLibData()->GetConnState() != 4;
            if (gone && answerAt_ == Clock::time_point::max()) answerAt_ = Clock::now() + std::chrono::seconds(3);
            if (Clock::now() > answerAt_ || Clock::now() > deadline_) {
                uikittest::QueueClick(box_, "IDOK_ONE");
                return;
            }
            Watch(ins);
        });
    }
    Clock::time_point answerAt_;
    bool libs_ = false;
    HWND box_ = nullptr;
    Clock::time_point deadline_;
};

TEST_F(MainFrameNvrLink, ABoxWatchingTheNvrClosesWhenItsLinkDropsAndOneWatchingAnotherStays) {
    const uint16_t ins = LogIn();
    ASSERT_NE(ins, 0);
    ASSERT_NE(g_pNcGlobal, nullptr);
    const struct {
        int watched;
        int result;  // 7: closed by the loss of the link; 6: answered
    } cases[] = {{ins, 7}, {ins + 1, 6}};
    for (const auto& c : cases) {
        if (c.watched != ins) {
            ASSERT_TRUE(corvane_test::WaitUntil(
                [&] {
                    ua::PumpMessages();
                    ua::AdvanceClock(1000);  // the automatic reconnection's tick
                    return sim().SessionsLoggedIn() == 1;
                },
                30000))
                << "the NVR is not connected again";
        }
        box_ = nullptr;
        DropLinkUnderTheBox(ins);
        EXPECT_EQ(g_pNcGlobal->NvrMessageBox(hwnd_, 255, "link", "", MB_OK, true, c.watched, false), c.result)
            << "watching " << c.watched;
        EXPECT_NE(box_, nullptr);
    }
}

// An NVR still on its factory login, connected by a double click on its row: its password
// prompt is up when the link drops, and the prompt goes with the NVR; nobody answers it.
TEST_F(MainFrameNvrLink, TheFactoryPasswordPromptOfAnNvrWhoseLinkDropsCloses) {
    ASSERT_TRUE(libs_ = f_->InitLibs());
    sim().Reset();
    nvrsim::TSimConfig config = sim().Config();
    config.users = {{"admin", NcFactoryDefaultPassword(), 1}};
    sim().Configure(config);
    const uint16_t port = sim().Start(0);
    ASSERT_TRUE(f_->PostInitWindow());
    bool sawLogin = false;
    frametest::LogInWithSimNvrSoon(f_, port, 260, &sawLogin);
    ua::AdvanceClock(300);
    ua::PumpMessages();
    ASSERT_TRUE(sawLogin);
    ASSERT_EQ(f_->AutoConnect()->AutoConnectList().size(), 1u);
    const uint16_t ins = uint16_t(f_->AutoConnect()->AutoConnectList()[0].dwInsId);
    // The record as the operator keeps an NVR on its factory login: not connected by itself.
    CNcNvrData* nvr = f_->DataCenter()->GetNvrData(ins);
    ASSERT_NE(nvr, nullptr);
    std::strcpy(nvr->NvrPwd, NcFactoryDefaultPassword());
    nvr->IsAutoConnect = 0;
    f_->AutoConnect()->RemoveAutoConnect(ins);

    // Inside the prompt's loop the link drops; a prompt still up well after the client saw
    // the NVR go is declined by the test.
    bool prompted = false, answered = false;
    Clock::time_point goneAt{};
    std::function<void()> watch = [&] {
        uikittest::RunSoon(hwnd_, [&] {
            HWND prompt = ua::FindWindowByClassOrTitle("DlgDefaultPasswordTips", nullptr);
            if (!prompt) {
                if (!prompted) watch();
                return;
            }
            if (!prompted) {
                prompted = true;
                sim().DropNode(sim().LastSession());
                deadline_ = Clock::now() + std::chrono::seconds(30);
            }
            // The prompt closes from the client's notice of the loss, which a busy machine
            // may bring some time after the link's state has changed.
            const bool gone = !nvr->GetLibData() || nvr->GetLibData()->GetConnState() != 4;
            if (gone && goneAt == Clock::time_point{}) goneAt = Clock::now();
            if ((gone && Clock::now() > goneAt + std::chrono::seconds(10)) || Clock::now() > deadline_) {
                answered = true;
                uikittest::QueueClick(prompt, "Btn_DefaultPasswordCancel");
                return;
            }
            watch();
        });
    };
    watch();
    TDevTreeNode* row = nullptr;
    for (int i = 0; !row && i < f_->GetDevTree()->GetCount(); ++i) {
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(f_->GetDevTree()->GetItemAt(i));
        if (node && node->type == DEVTREE_NODE_NVR) row = node;
    }
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(ua::DoubleClick(hwnd_, CMonitorListUI::ItemOfNode(row)));
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return prompted && !ua::FindWindowByClassOrTitle("DlgDefaultPasswordTips", nullptr);
        },
        60000))
        << (prompted ? "the prompt stays" : "no prompt after the connect");
    EXPECT_FALSE(answered) << "the prompt of the lost NVR stayed until it was answered";
}

// The first automatic connect of a marked NVR finds no NVR at the stored address: the failure
// only puts the NVR back to wait in the reconnect list, without a tip; the address is put right
// meanwhile, and a later try logs in.
TEST_F(MainFrameNvrLink, AMarkedNvrsFailedConnectWaitsForItsNextTryWithoutATip) {
    ASSERT_TRUE(libs_ = f_->InitLibs());
    sim().Reset();
    const uint16_t port = sim().Start(0);
    ASSERT_NE(port, 0);
    ASSERT_TRUE(f_->PostInitWindow());
    bool sawLogin = false;
    frametest::LogInWithSimNvrSoon(f_, corvane_test::FreeTcpPort(), 260, &sawLogin);
    ua::AdvanceClock(300);
    ua::PumpMessages();
    ASSERT_TRUE(sawLogin);
    const auto& list = f_->AutoConnect()->AutoConnectList();
    ASSERT_EQ(list.size(), 1u);
    CNcNvrData* nvr = f_->DataCenter()->GetNvrData(uint16_t(list[0].dwInsId));
    ASSERT_NE(nvr, nullptr);
    ua::AdvanceClock(3500);
    ua::PumpMessages();
    ASSERT_EQ(list[0].nCount, 2) << "no first try";
    nvr->NvrPort = port;
    bool tipped = false;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            tipped = tipped || ua::IsVisible(hwnd_, "mainframe_info_tips");
            ua::AdvanceClock(500);  // the list's tick
            return sim().SessionsLoggedIn() == 1;
        },
        30000))
        << "the NVR is not tried again after its failed connect";
    EXPECT_FALSE(tipped) << "the failed connect of a marked NVR shows a tip";
}

// The default user logs in with no NVR in the list; an NVR the operator then adds in the
// connection property window with "connect automatically" ticked joins the tree and connects.
TEST_F(MainFrameNvrLink, AnNvrAddedToConnectAutomaticallyConnects) {
    ASSERT_TRUE(libs_ = f_->InitLibs());
    sim().Reset();
    const uint16_t port = sim().Start(0);
    ASSERT_NE(port, 0);
    ASSERT_TRUE(f_->PostInitWindow());
    static bool s_sawLogin;
    s_sawLogin = false;
    SetTimer(hwnd_, 0x7779, 260, [](HWND w, UINT, UINT_PTR, DWORD) {
        HWND login = ua::FindWindowByClassOrTitle(nullptr, "LocalUserLogInOut");
        if (!login) return;
        s_sawLogin = true;
        ua::FindControl(login, "Password")->SetText(NcDataGetDefaultUserPwd());
        uikittest::QueueClick(login, "LoginBtn");
        KillTimer(w, 0x7779);
    });
    ua::AdvanceClock(300);
    ua::PumpMessages();
    ASSERT_TRUE(s_sawLogin);
    EXPECT_TRUE(f_->AutoConnect()->AutoConnectList().empty());

    ASSERT_TRUE(ua::Click(hwnd_, "monitor_list_add_nvr"));
    HWND add = nullptr;
    ASSERT_TRUE(frametest::PumpUntil([&] {
        add = ua::FindWindowByClassOrTitle(nullptr, "NVRConnectPropertyWnd");
        return add && IsWindowVisible(add);
    })) << "the add window does not open";
    const auto type = [add](const char* edit, const std::string& text) {
        ASSERT_TRUE(ua::Click(add, edit));
        ua::EraseText(add, edit);
        ua::TypeText(text);
        ua::PumpMessages();
    };
    type("ncNameEdit", "yard");
    type("ncUserNameEdit", "admin");
    type("ncPasswordEdit", "admin123");
    ASSERT_TRUE(ua::Click(add, "ncRemoteIPEdit"));
    for (int i = 0; i < 16; ++i) ua::PressKey(VK_BACK);
    ua::TypeText("127.0.0.1");
    type("ncRemotePortEdit", std::to_string(port));
    auto* autoConnect = dynamic_cast<CCheckButtonUI*>(ua::FindControl(add, "ncAutoConnect"));
    ASSERT_NE(autoConnect, nullptr);
    if (!autoConnect->GetCheck()) {
        ASSERT_TRUE(ua::Click(add, "ncAutoConnect"));
    }
    ASSERT_TRUE(autoConnect->GetCheck());
    ASSERT_TRUE(ua::Click(add, "ncOKbtn"));
    ua::PumpMessages();

    CNcNvrData* nvr = nullptr;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            ua::AdvanceClock(1000);  // the automatic connection's tick
            for (uint16_t i = 1; !nvr && i <= 128; ++i)
                if (CNcNvrData* n = f_->DataCenter()->GetNvrData(i); n && std::string(n->NvrName) == "yard") nvr = n;
            return nvr && nvr->GetLibData() && nvr->GetLibData()->GetConnState() == 4;
        },
        30000))
        << (nvr ? "the added NVR does not connect" : "the NVR was not added");
}

TEST_F(MainFrameNvrLink, TheNvrsKeepAlivePingIsAnswered) {
    ASSERT_NE(LogIn(), 0);
    auto answers = [] {
        auto r = sim().Requests();
        return std::count_if(r.begin(), r.end(),
                             [](const nvrsim::TSimRequest& q) { return q.wEvent == NC_NVR_PING_NTY; });
    };
    const auto before = answers();
    ASSERT_EQ(sim().Notify(NVR_NC_PING_NTY, nullptr, 0), 1);
    EXPECT_TRUE(frametest::PumpUntil([&] { return answers() > before; })) << "the client never answers the NVR's ping";
}

TEST_F(MainFrameNvrLink, WorkHandedOverForLaterRunsOnceItsDelayHasPassed) {
    int runs = 0;
    f_->Later(1000, [&runs] { ++runs; });
    ua::PumpMessages();
    EXPECT_EQ(runs, 0) << "the work ran before its delay";
    ua::AdvanceClock(1100);
    ua::PumpMessages();
    EXPECT_EQ(runs, 1);
    ua::AdvanceClock(2000);
    ua::PumpMessages();
    EXPECT_EQ(runs, 1) << "the work runs once";
}

// A channel's row item in the tree, or nullptr.
CMonitorListEncItemUI* EncItemOf(CMonitorListUI* tree, uint16_t ins, uint8_t dev, uint8_t chn) {
    CControlUI* row = nullptr;
    if (!tree || !FindNvrTreeItem(tree, ins, nullptr, &row)) return nullptr;
    TDevTreeNode* nvr = CMonitorListUI::NodeOfRow(row);
    for (int i = 0; i < tree->GetChildCount(nvr); ++i) {
        TDevTreeNode* child = tree->GetChildItem(nvr, i);
        if (child && (uint32_t(child->key) & 0xFFFFFF) == (uint32_t(ins) << 16 | uint32_t(dev) << 8 | chn))
            return CMonitorListUI::EncItemOfNode(child);
    }
    return nullptr;
}

// The record-mode picture of a channel's row ("" without a row or picture).
std::string RecordModeOf(CMonitorListUI* tree, uint16_t ins, uint8_t dev, uint8_t chn) {
    CMonitorListEncItemUI* item = EncItemOf(tree, ins, dev, chn);
    return item ? item->GetRecordModeIcon() : "";
}

TEST_F(MainFrameNvrLink, ANewRecordModeOfAChannelShowsAsItsMarkInTheDeviceTree) {
    const uint16_t ins = LogIn();
    ASSERT_NE(ins, 0);
    CMonitorListUI* tree = f_->GetDevTree();
    ASSERT_NE(tree, nullptr);
    // The NVR's notice: the 8-byte channel head, then the channel's record parameters
    // (device, channel, mode in the low two bits of byte 2).
    const struct {
        uint8_t mode;
        int picture;
    } modes[] = {{1, 383}, {2, 384}, {0, 381}};
    for (const auto& m : modes) {
        std::vector<uint8_t> notice(8 + 145, 0);
        notice[8] = 1;
        notice[9] = 0;
        notice[10] = m.mode;
        ASSERT_EQ(sim().Notify(NVR_NC_CHANGE_RECORD_CONFIG_NTY, notice.data(), uint32_t(notice.size())), 1);
        const std::string want = ResImageText(m.picture);
        EXPECT_TRUE(frametest::PumpUntil([&] { return RecordModeOf(tree, ins, 1, 0) == want; }))
            << "mode " << int(m.mode) << ": the mark is \"" << RecordModeOf(tree, ins, 1, 0) << "\"";
    }
}

// The channel's record-mode mark clicked on its row: the NVR takes the new mode for the
// channel and answers at once, and the mark shows it; the next click goes on to the next mode.
TEST_F(MainFrameNvrLink, AClickOnAChannelsRecordModeMarkSetsTheModeOnTheNvr) {
    const uint16_t ins = LogIn();
    ASSERT_NE(ins, 0);
    CMonitorListUI* tree = f_->GetDevTree();
    CMonitorListEncItemUI* item = nullptr;
    ASSERT_TRUE(frametest::PumpUntil(
        [&] { return (item = EncItemOf(tree, ins, 1, 0)) != nullptr && item->IsRecordModeIconActive(); }));
    // The NVR's row comes folded: the operator unfolds it by its fold mark.
    CControlUI* nvrRow = nullptr;
    ASSERT_TRUE(FindNvrTreeItem(tree, ins, nullptr, &nvrRow));
    TDevTreeNode* nvr = CMonitorListUI::NodeOfRow(nvrRow);
    ua::ManagerOf(hwnd_)->PaintNow();
    const RECT& fold = CMonitorListUI::NvrItemOfNode(nvr)->GetExpandRect();
    ASSERT_TRUE(ua::ClickAt(hwnd_, POINT{(fold.left + fold.right) / 2, (fold.top + fold.bottom) / 2}));
    ua::PumpMessages();
    ASSERT_TRUE(nvr->expanded) << "the NVR's row does not unfold";
    ua::ManagerOf(hwnd_)->PaintNow();
    nvrsim::ResetSimRecModes();
    const struct {
        int picture;  // the mark after the click
        int mode;     // the channel's record mode on the NVR
    } steps[] = {{384, 2}, {383, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.picture);
        // The pointer on the row brings its marks; the record-mode mark is clicked.
        const RECT row = item->GetPos();
        ASSERT_TRUE(ua::ClickAt(hwnd_, POINT{row.left + 10, (row.top + row.bottom) / 2}));
        ua::PumpMessages();
        ua::ManagerOf(hwnd_)->PaintNow();
        const RECT mark = item->GetRecordModeRect();
        ASSERT_LT(mark.left, mark.right) << "the row shows no record-mode mark";
        const auto asked = Clock::now();
        ASSERT_TRUE(ua::ClickAt(hwnd_, POINT{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2}));
        EXPECT_TRUE(frametest::PumpUntil([&] { return RecordModeOf(tree, ins, 1, 0) == ResImageText(step.picture); }));
        EXPECT_LT(Clock::now() - asked, std::chrono::seconds(10)) << "the NVR's answer was waited for";
        EXPECT_EQ(nvrsim::SimRecModeOf(1), step.mode);
    }
    nvrsim::ResetSimRecModes();
}

TEST_F(MainFrameNvrLink, TheNvrsFullDeviceRefreshBuildsTheMainTreesLevelAgain) {
    const uint16_t ins = LogIn();
    ASSERT_NE(ins, 0);
    CMonitorListUI* tree = f_->GetDevTree();
    CMonitorListEncItemUI* item = nullptr;
    ASSERT_TRUE(frametest::PumpUntil([&] { return (item = EncItemOf(tree, ins, 1, 0)) != nullptr; }));
    const std::string name = item->GetDisplayName();
    item->SetDisplayName("stale");
    // The NVR's state of every device (140 bytes each: device id, type, ...).
    const nvrsim::TSimConfig config = sim().Config();
    std::vector<uint8_t> states(config.devices.size() * 140, 0);
    for (size_t k = 0; k < config.devices.size(); ++k) {
        states[k * 140] = config.devices[k].byId;
        states[k * 140 + 1] = config.devices[k].byType;
    }
    ASSERT_EQ(sim().Notify(NVR_NC_ALLDVS_STATUS_NTY, states.data(), uint32_t(states.size())), 1);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            CMonitorListEncItemUI* now = EncItemOf(tree, ins, 1, 0);
            return now && now->GetDisplayName() == name;
        },
        30000))
        << "the device's row still reads \"stale\"";
}

// The pane of the main window's live page that shows device `dev` of the NVR, or null.
CMonitorBodyPaneUI* PaneOfDevice(CMainFrame* f, uint16_t ins, uint8_t dev) {
    for (int i = 0; i < MONITOR_BODY_PANES; ++i) {
        CMonitorBodyPaneUI* p = f->LivePage()->Pane(i);
        const TPaneBrowseInfo* info = p ? p->BrowseInfo() : nullptr;
        if (info && info->wNvrInsId == ins && info->byDevId == dev) return p;
    }
    return nullptr;
}

// The NVR's row unfolded by its fold mark (it comes folded), then its first camera
// double-clicked into a pane: on its row's picture or name, along the row. The pane, once it
// plays, or null.
CMonitorBodyPaneUI* PlayFirstCamera(CMainFrame* f, uint16_t ins) {
    CMonitorListUI* tree = f->GetDevTree();
    const HWND hwnd = f->GetHWND();
    CMonitorListEncItemUI* item = nullptr;
    EXPECT_TRUE(frametest::PumpUntil([&] { return (item = EncItemOf(tree, ins, 1, 0)) != nullptr; }));
    CControlUI* row = nullptr;
    if (!item || !FindNvrTreeItem(tree, ins, nullptr, &row)) return nullptr;
    TDevTreeNode* nvr = CMonitorListUI::NodeOfRow(row);
    ua::ManagerOf(hwnd)->PaintNow();
    const RECT& fold = CMonitorListUI::NvrItemOfNode(nvr)->GetExpandRect();
    EXPECT_TRUE(ua::ClickAt(hwnd, POINT{(fold.left + fold.right) / 2, (fold.top + fold.bottom) / 2}));
    ua::PumpMessages();
    EXPECT_TRUE(nvr->expanded) << "the NVR's row does not unfold";
    ua::ManagerOf(hwnd)->PaintNow();
    const RECT pos = item->GetPos();
    for (int x = pos.left + 4; x < pos.right && !PaneOfDevice(f, ins, 1); x += 8) {
        EXPECT_TRUE(ua::DoubleClickAt(hwnd, POINT{x, (pos.top + pos.bottom) / 2}));
        ua::PumpMessages();
    }
    CMonitorBodyPaneUI* pane = PaneOfDevice(f, ins, 1);
    if (!pane) return nullptr;
    EXPECT_TRUE(frametest::PumpUntil([&] { return pane->BrowseInfo()->nState == PANE_VIEWING; }))
        << "the camera does not play";
    return pane;
}

// The NVR sends its device list again, with a camera gone offline: after the queued re-sort,
// the pane that shows that camera takes the change and stops its view.
TEST_F(MainFrameNvrLink, APaneShowingACameraTakesTheNvrsChangedDeviceList) {
    const uint16_t ins = LogIn();
    ASSERT_NE(ins, 0);
    CMonitorBodyPaneUI* pane = PlayFirstCamera(f_, ins);
    ASSERT_NE(pane, nullptr);

    ASSERT_NO_FATAL_FAILURE(SetFirstCameraOnline(false));
    EXPECT_TRUE(WaitViewStops(pane)) << "the pane still shows the camera that went offline";
}

// Whether the NVR's data cache has the device online.
bool DeviceOnline(uint16_t ins, uint8_t dev) {
    INCLibData* cache = NcGetLibData(ins);
    TDevFullInfo info{};
    return cache && cache->GetDvsInfo(dev, &info) == 1 && info.bOnline != 0;
}

// An order picked in the NVR's menu re-sorts its cameras, and the panes that show one of them
// browse it again: a pane whose camera went offline plays it again once the camera is back,
// without waiting for the re-sort the NVR's device list queued.
TEST_F(MainFrameNvrLink, AnOrderPickedInTheNvrMenuMakesThePanesOfItsCamerasBrowseAgain) {
    const uint16_t ins = LogIn();
    ASSERT_NE(ins, 0);
    CMonitorBodyPaneUI* pane = PlayFirstCamera(f_, ins);
    ASSERT_NE(pane, nullptr);
    ASSERT_NO_FATAL_FAILURE(SetFirstCameraOnline(false));
    ASSERT_TRUE(WaitViewStops(pane));
    // Back online; the re-sort this list queues waits for its tick, which the test clock holds.
    ASSERT_NO_FATAL_FAILURE(SetFirstCameraOnline(true));
    ASSERT_TRUE(frametest::PumpUntil([&] { return DeviceOnline(ins, 1); }));
    const int starts = sim().WaitRequest(NC_NVR_START_MONITOR_REQ, 0);
    ASSERT_NE(pane->BrowseInfo()->nState, PANE_VIEWING);

    CMenuWnd* menu = frametest::OpenNvrMenu(f_, ins);
    ASSERT_NE(menu, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        frametest::PickMenuEntry(menu, "monitor_list_nvr_sort_enc", "monitor_list_nvr_sortencbyDevID"));
    EXPECT_EQ(g_pNcGlobal->GetDevSortType(), 2);
    EXPECT_TRUE(frametest::PumpUntil([&] { return sim().WaitRequest(NC_NVR_START_MONITOR_REQ, 0) > starts; }))
        << "the pane does not browse its camera again";
    EXPECT_TRUE(frametest::PumpUntil([&] { return pane->BrowseInfo()->nState == PANE_VIEWING; }));
    g_pNcGlobal->SetDevSortType(0);
}

}  // namespace

// The box telling that the NVR refused the login sits in the main window's rectangle: in its
// middle over a window larger than the box, and on the window's top-left corner over a window
// smaller than the box (it may stick out to the right and below only).
TEST_F(MainFrameNvrLink, TheLoginRefusalBoxSitsInTheMainWindowsRectangle) {
    ASSERT_TRUE(libs_ = f_->InitLibs());
    sim().Reset();
    nvrsim::TSimConfig config = sim().Config();
    config.users[0].password = "not-the-stored-one";
    sim().Configure(config);
    const uint16_t port = sim().Start(0);
    ASSERT_NE(port, 0);
    ASSERT_TRUE(f_->PostInitWindow());
    const struct {
        RECT main;
        bool centred;  // false: on the top-left corner
    } cases[] = {{{200, 150, 1100, 850}, true}, {{300, 250, 360, 290}, false}};
    bool first = true;
    for (const auto& c : cases) {
        MoveWindow(hwnd_, c.main.left, c.main.top, c.main.right - c.main.left, c.main.bottom - c.main.top, TRUE);
        RECT box{};
        uikittest::CBoxAnswerer answerer(hwnd_, {uikittest::CBoxAnswerer::kShownOk}, 60000);
        answerer.OnAnswer([&box](HWND b, const std::string&) { GetWindowRect(b, &box); });
        if (first) {
            bool sawLogin = false;
            frametest::LogInWithSimNvrSoon(f_, port, 260, &sawLogin);
            ua::AdvanceClock(300);
            ua::PumpMessages();
            ASSERT_TRUE(sawLogin);
            first = false;
        } else {
            // The user asks for the NVR again (its automatic login went off with the refusal).
            CNcNvrData* nvr = nullptr;
            for (int id = 1; id < 256 && !nvr; ++id) {
                CNcNvrData* n = f_->DataCenter()->FindNvrDataById(uint8_t(id));
                if (n && std::string(n->NvrName) == "sim") nvr = n;
            }
            ASSERT_NE(nvr, nullptr);
            ASSERT_TRUE(f_->DataCenter()->NVRFuncConnectNvr(nvr, nvr->DefaultLoginMode));
        }
        ASSERT_TRUE(corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return answerer.Answered();
            },
            60000))
            << "no refusal box";
        EXPECT_NE(answerer.Text().find("sim"), std::string::npos) << answerer.Text();
        const int w = box.right - box.left, h = box.bottom - box.top;
        if (c.centred) {
            EXPECT_NEAR(box.left + w / 2, (c.main.left + c.main.right) / 2, 1);
            EXPECT_NEAR(box.top + h / 2, (c.main.top + c.main.bottom) / 2, 1);
        } else {
            ASSERT_GT(w, c.main.right - c.main.left);
            ASSERT_GT(h, c.main.bottom - c.main.top);
            EXPECT_EQ(box.left, c.main.left);
            EXPECT_EQ(box.top, c.main.top);
        }
    }
}

// While the NVR activates a disk or a partition, its waiting text shows in the disk's pane of
// the open disk manager: a disk's in the pane's serial-number line, a partition's in the
// record-use tip of its disk's pane.
TEST_F(MainFrameNvrLink, TheNvrsActivationWaitingTextsShowInTheDisksPane) {
    const uint16_t ins = LogIn();
    ASSERT_NE(ins, 0);
    CNcNvrData* nvr = f_->DataCenter()->GetNvrData(ins);
    ASSERT_TRUE(RunToolCommand(f_, "monitor_list_nvr_disk_mgr", TToolTarget(nvr, ins, 1, 0)));
    ua::PumpMessages();
    CWindowWnd* disk = MonitorToolSlot(f_, EMonitorTool::DiskMgr);
    ASSERT_TRUE(disk && IsWindow(disk->GetHWND()));
    const HWND h = disk->GetHWND();
    auto text = [h](const char* name) {
        CControlUI* c = ua::FindControl(h, name);
        return c ? std::string(c->GetText()) : std::string("<none>");
    };
    ASSERT_TRUE(frametest::PumpUntil([&] {
        return !text("nvrdisk_status_info1").empty() && text("nvrdisk_status_info1") != "<none>";
    })) << "disk 1 never shows in its pane";
    const std::string waiting = g_pNcGlobal->GetTxtResource(0);
    ASSERT_FALSE(waiting.empty());

    // Disk 1: a one-byte body naming it.
    const uint8_t diskBody[] = {1};
    ASSERT_EQ(sim().Notify(NVR_NC_ACTIVE_WAIT_NTY, diskBody, sizeof diskBody), 1);
    EXPECT_TRUE(frametest::PumpUntil([&] { return text("nvrdisk_smart_serialno1") == waiting; }))
        << text("nvrdisk_smart_serialno1");

    // A partition of disk 1: its 151-byte record, the disk in byte 2.
    std::vector<uint8_t> partition(151, 0);
    partition[0] = 1;
    partition[2] = 1;
    partition[3] = 1;
    ASSERT_EQ(sim().Notify(NVR_NC_ACTIVE_WAIT_NTY, partition.data(), uint32_t(partition.size())), 1);
    EXPECT_TRUE(frametest::PumpUntil([&] { return text("nvrdisk_recorduse_errtips1") == waiting; }))
        << text("nvrdisk_recorduse_errtips1");
    // A body of another length is no waiting text: disk 2's pane (the fifth) takes only the
    // notice after it.
    const std::string before = text("nvrdisk_smart_serialno5");
    ASSERT_NE(before, waiting);
    const uint8_t odd[] = {2, 2};
    ASSERT_EQ(sim().Notify(NVR_NC_ACTIVE_WAIT_NTY, odd, sizeof odd), 1);
    const uint8_t disk2[] = {2};
    ASSERT_EQ(sim().Notify(NVR_NC_ACTIVE_WAIT_NTY, disk2, sizeof disk2), 1);
    std::vector<std::string> seen{before};
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            if (text("nvrdisk_smart_serialno5") != seen.back()) seen.push_back(text("nvrdisk_smart_serialno5"));
            return seen.back() == waiting;
        },
        30000));
    EXPECT_EQ(seen.size(), 2u);
}
