// The main window headless: the message ranges reach their handler objects, and a start
// against the NVR simulator runs the library start-up, the local login on a fresh
// database, the auto-connect list on its timer and the close sequence.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_data.h"
#include "client/monitor/monitor_list.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_secret.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/tree.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "client/playback/playback_page_wnd.h"
#include "client/playback/playback_tab.h"
#include "client/playback/rec_scale_tip_wnd.h"
#include "client/tvwall/tv_wall_playback_wnd.h"
#include "client/tvwall/tv_wall_rec_scale.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "base/byte_order.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "media/recorder/recorder_table.h"
#include "media/recorder/rp_types.h"
#include "nvrlink/core/nvr_events.h"
#include "nvrlink/dispatch/disp_names.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/support/test_support.h"

// fontconfig keeps its configuration caches for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace ua = corvane::uitk;

// Records the messages that reach it and answers with a mark.
class RecordingHandler : public CNclibMsgHandleBase {
public:
    RecordingHandler(CMainFrame* f, std::vector<UINT>* seen) : CNclibMsgHandleBase(f), m_seen(seen) {}
    int Handle(HWND, UINT uMsg, WPARAM, LPARAM) override {
        m_seen->push_back(uMsg);
        return 77;
    }
    std::vector<UINT>* m_seen;
};

class MainFrameTest : public frametest::HeadlessClientTest {
protected:
    static CMainFrame* Open() {
        auto* f = new CMainFrame();
        f->Create(nullptr, "Corvane Desk", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 1280, 800);
        return f;
    }
};

TEST_F(MainFrameTest, LibraryMessagesReachTheirRangeHandlerUnlessTheWindowQuits) {
    CMainFrame* f = Open();
    HWND hwnd = f->GetHWND();
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_STREQ(f->GetWindowClassName(), "NCMainFrame");
    std::vector<UINT> nvr, picture;
    f->SetMsgHandler(NCH_NVR, new RecordingHandler(f, &nvr));
    f->SetMsgHandler(NCH_PICTURE, new RecordingHandler(f, &picture));
    EXPECT_EQ(SendMessageA(hwnd, 5849, 0, 0), 77);
    EXPECT_EQ(SendMessageA(hwnd, WM_NCLIB_CHA_DISK_SPA_STA_RES, 0, 0), 77);
    EXPECT_NE(SendMessageA(hwnd, 5850, 0, 0), 77);
    EXPECT_NE(SendMessageA(hwnd, WM_NCLIB_Q7XF_LOCKINFO_USERINFO_NTY, 0, 0), 77);
    EXPECT_EQ(SendMessageA(hwnd, WM_NC_QUIT_REQ, 0, 0), 1);
    KillTimer(hwnd, TIMER_CLOSE_REPEAT);
    f->m_bQuitting = true;
    EXPECT_NE(SendMessageA(hwnd, WM_NCLIB_CHA_DISK_SPA_STA_RES, 0, 0), 77);  // while quitting: the window base
    EXPECT_EQ(nvr, (std::vector<UINT>{WM_NCLIB_CHA_DISK_SPA_STA_RES}));
    EXPECT_EQ(picture, (std::vector<UINT>{5849}));
    DestroyWindow(hwnd);  // the object goes with its window
    ua::PumpMessages();
}

TEST_F(MainFrameTest, StartLogsInOnAFreshDatabaseAutoConnectsTheListedNvrAndCloses) {
    CMainFrame* f = Open();
    HWND hwnd = f->GetHWND();
    ASSERT_TRUE(f->InitLibs());
    // The recorder library runs with the main window's table and buffer size.
    ASSERT_TRUE(RpInitialised());
    EXPECT_EQ(RpRecorderCount(), 128u);
    EXPECT_EQ(RpInitParam().m_dwAlrmSpaceLev1, 64u);
    EXPECT_EQ(RpSysParam().m_dwBuffSize, 262144u);
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    uint16_t simPort = sim.Start(0);
    ASSERT_NE(simPort, 0);
    ASSERT_TRUE(f->PostInitWindow());
    g_byNcLogLevel = NCLOG_INFO;
    g_pNcGlobal->Profile()->SetInt("Lock", "LockScreen", 1);
    g_pNcGlobal->Profile()->SetInt("LockTime", "LockScreen", 1);

    // Inside the login window's modal loop: the NVR goes into the fresh database, then the
    // default user logs in with its initial password.
    bool sawLogin = false;
    static std::function<void()> inModal;
    inModal = [&] {
        HWND login = ua::FindWindowByClassOrTitle(nullptr, "LocalUserLogInOut");
        ASSERT_TRUE(login);
        sawLogin = true;
        EXPECT_EQ(ua::GetText(login, "UserName"), "admin");
        ASSERT_EQ(frametest::AddSimNvr(f->DataCenter()->Database(), simPort), NCDATA_OK);
        ua::FindControl(login, "Password")->SetText(NcDataGetDefaultUserPwd());
        uikittest::QueueClick(login, "LoginBtn");
    };
    SetTimer(hwnd, 0x7778, 260, [](HWND h, UINT, UINT_PTR, DWORD) {
        KillTimer(h, 0x7778);
        inModal();
    });
    ua::AdvanceClock(300);  // start-up tick at 200 ms, the login window's work at 260 ms
    ua::PumpMessages();
    ASSERT_TRUE(sawLogin);
    EXPECT_EQ(ua::GetText(hwnd, "NVRuser"), "admin");
    EXPECT_EQ(ua::GetText(hwnd, "nvrloginoutbtn"), CPaintManagerUI::GetLangString(30271));
    EXPECT_FALSE(ua::IsEnabled(hwnd, "nvrloginoutbtn"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "loading_tip"));
    ASSERT_EQ(f->AutoConnect()->AutoConnectList().size(), 1u);
    EXPECT_EQ(f->AutoConnect()->AutoConnectList()[0].dwState, 0u);

    // Within 3 s of the entry's start nothing connects; after it the timer connects once.
    ua::AdvanceClock(2500);
    ua::PumpMessages();
    EXPECT_EQ(f->AutoConnect()->AutoConnectList()[0].dwState, 0u);
    ua::AdvanceClock(1000);
    ua::PumpMessages();
    // Connecting (1), or already logged in (3) when the login result came in the same pump.
    EXPECT_NE(f->AutoConnect()->AutoConnectList()[0].dwState, 0u);
    EXPECT_EQ(f->AutoConnect()->AutoConnectList()[0].nCount, 2);
    // The client library reports the connection to the window.
    CNcNvrData* nvr = f->DataCenter()->GetNvrData(uint16_t(f->AutoConnect()->AutoConnectList()[0].dwInsId));
    ASSERT_NE(nvr, nullptr);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return nvr->GetLibData() && nvr->GetLibData()->GetConnState() != 0;
        },
        30000));
    ua::AdvanceClock(2000);
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsEnabled(hwnd, "nvrloginoutbtn"));  // 5 s after the login

    // Once logged in and synchronised, the NVR and its cameras are in the device tree, and
    // a keyboard event goes to the NVR as its keyboard request.
    const uint16_t ins = nvr->m_byInsId;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            // The synchronisation's end reaches the window after the library's state changed.
            return nvr->GetLibData()->GetConnState() == 4 && f->GetLoggedInNvrs() == std::vector<uint16_t>{ins} &&
                   f->TvWallPage()->FindTvWallNvrItem(ins, nullptr, nullptr) &&
                   f->TvWallPage()->TvWallTree()->GetCount() == 5;
        },
        30000));
    EXPECT_EQ(f->FindNvrTreeItem(ins), nvr);
    // The playback tab learns the NVR's device type.
    EXPECT_NE(nvr->GetLibData()->GetNvrType(), 0);
    EXPECT_EQ(f->PlaybackPage()->Env()->NvrDeviceType(uint8_t(ins)), nvr->GetLibData()->GetNvrType());
    // The playback page's device list holds the NVR with one row per camera of its cache;
    // finding a camera's name unfolds the NVR and selects the camera on the retry.
    CPlaybackListUI* playbackList = f->PlaybackPage()->PlaybackList();
    ASSERT_NE(playbackList, nullptr);
    ASSERT_EQ(playbackList->GetRoot()->children.size(), 1u);
    TreeNode* playbackNvr = playbackList->GetRoot()->children[0].get();
    EXPECT_EQ(playbackNvr->userValue >> 16 & 0xFF, ins);
    ASSERT_FALSE(playbackNvr->children.empty());
    uint8_t chnRec[NCLIB_ENCCHN_ITEM] = {}, firstRec[NCLIB_ENCCHN_ITEM] = {};
    int slotsUsed = 0;
    for (int j = 0; j < nvr->GetLibData()->GetMaxChnNum(); ++j)
        if (nvr->GetLibData()->GetEncChnByNo(uint8_t(j), chnRec) && slotsUsed++ == 0)
            std::memcpy(firstRec, chnRec, sizeof chnRec);
    EXPECT_EQ(int(playbackNvr->children.size()), slotsUsed);
    std::memcpy(chnRec, firstRec, sizeof chnRec);
    f->m_PaintManager.FindControl("playback_search_edit")->SetText(CNcGlobal::GetChnDisplayName(chnRec).c_str());
    f->PlaybackPage()->OnPlaybackSearchEdit();
    EXPECT_TRUE(playbackNvr->expanded);
    ua::AdvanceClock(150);
    ua::PumpMessages();
    EXPECT_EQ(playbackList->GetCurSel(), 1);
    bool flew = false;  // the found row flies in
    for (const TAnimJobUI& j : f->m_PaintManager.GetAnimSpooler().Jobs())
        flew = flew || (j.rc.top == playbackList->GetItemAt(1)->GetPos().top && j.duration == 300);
    EXPECT_TRUE(flew);
    // The playback page's detached window lists the same NVR, cameras and folding, and its
    // list follows the NVR leaving the main window's list and joining it again.
    // (Without the pointer, and past the page's ready tick, whose relayout moves windows under
    // the cursor: the mouse moves that follow would count as activity for the screen lock below.)
    static_cast<COptionUI*>(ua::FindControl(hwnd, "playbackfunc"))->Selected(true);
    ua::AdvanceClock(2100);
    ASSERT_NE(f->PlaybackPage()->PageWnd(), nullptr);
    f->PlaybackPage()->PageWnd()->ShowPlaybackExpandWnd();
    ua::PumpMessages();
    CPlaybackListUI* twinList = f->PlaybackPage()->ExpandPlaybackList();
    ASSERT_NE(twinList, nullptr);
    auto listRows = [](CPlaybackListUI* l) {
        std::vector<std::string> v;
        for (auto& top : l->GetRoot()->children) {
            v.push_back(std::to_string(top->userValue) + (top->expanded ? "+" : "-"));
            for (auto& c : top->children) v.push_back(std::to_string(c->userValue) + c->text.GetData());
        }
        return v;
    };
    EXPECT_EQ(listRows(twinList), listRows(playbackList));
    EXPECT_TRUE(twinList->GetRoot()->children[0]->expanded);
    auto* playbackTab = dynamic_cast<CPlaybackTab*>(f->PlaybackPage()->Tab());
    playbackTab->m_fnRemoveListNvr(uint8_t(ins));
    EXPECT_TRUE(twinList->GetRoot()->children.empty());
    f->PlaybackPage()->RefreshPlayback(ins);
    ASSERT_EQ(twinList->GetRoot()->children.size(), 1u);
    EXPECT_EQ(listRows(twinList), listRows(playbackList));
    const HWND twin = f->PlaybackPage()->PageWnd()->Twin()->GetHWND();
    SendMessageA(twin, WM_CLOSE, 0, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(twin));
    EXPECT_EQ(f->CurrentPage(), 0);
    EXPECT_EQ(f->PlaybackPage()->ExpandPlaybackList(), nullptr);
    // The tab showing synopsis motion objects, one of them of pane 1's camera under the mouse
    // on the pane's scale: the tip takes the snapshot's size above the scale and the NVR is
    // asked for the object's details, whose answer gives the tip the picture on the NVR's share.
    {
        CPlaybackPageWnd* page = f->PlaybackPage()->PageWnd();
        const RECT strip = page->m_PaintManager.FindControl("scale1")->GetPos();
        const int x = strip.right - 100;
        const uint32_t t = playbackTab->Scale(0).TimeAtX(x);
        TNcRecPlayView& pane = playbackTab->View(0);
        // The first object of the simulator's finished task 100, of camera (1, 1).
        pane.wInsId = ins;
        pane.byChnType = 1;
        pane.byChn = 1;
        TSummaryMotionObj obj;
        obj.m_byNvrId = uint8_t(ins);
        obj.m_byChnType = 1;
        obj.m_byChnId = 1;
        obj.m_dwKey1 = 100;
        obj.m_dwKey2 = 1;
        obj.m_dwStartTime = t - 10;
        obj.m_dwEndTime = t + 10;
        playbackTab->Records().m_vecMotionObj = {obj};
        playbackTab->Records().m_bMotionObjMode = 1;
        static_cast<COptionUI*>(ua::FindControl(hwnd, "playbackfunc"))->Selected(true);
        ua::PumpMessages();
        f->PlaybackPage()->OnScaleTimeTipShow(t, 1);
        HWND tip = f->PlaybackPage()->ScaleTip()->GetHWND();
        EXPECT_TRUE(IsWindowVisible(tip));
        EXPECT_TRUE(ua::IsVisible(tip, "playbacksummaryshotwnd"));
        RECT placed{}, pageRc{};
        GetWindowRect(tip, &placed);
        GetWindowRect(page->GetHWND(), &pageRc);
        EXPECT_EQ(placed.left - pageRc.left, playbackTab->Scale(0).XOfTime(t) - 80);
        EXPECT_EQ(placed.top - pageRc.top, strip.top - 120);
        EXPECT_EQ(placed.right - placed.left, 170);
        EXPECT_EQ(placed.bottom - placed.top, 120);
        ASSERT_GE(sim.WaitRequest(NC_NVR_GET_SINGLE_MONTION_OBJ_REQ, 5000, 1), 1);
        std::vector<uint8_t> asked;
        for (const nvrsim::TSimRequest& r : sim.Requests())
            if (r.wEvent == NC_NVR_GET_SINGLE_MONTION_OBJ_REQ) asked = r.body;
        ASSERT_EQ(asked.size(), 531u);
        EXPECT_EQ(asked[0], 1);
        EXPECT_EQ(asked[1], 1);
        EXPECT_EQ(LoadLe32(&asked[2]), 100u);
        EXPECT_EQ(LoadLe32(&asked[6]), 1u);
        // The NVR's details reach the held object and the tip through the library's message.
        EXPECT_TRUE(corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return f->PlaybackPage()->ScaleTip()->MotionObject().strPicName == "1";
            },
            30000, 10));
        EXPECT_EQ(playbackTab->Records().m_vecMotionObj[0].m_strFolder, "/RECBASE/disk/objects/100");
        EXPECT_EQ(f->PlaybackPage()->ScaleTip()->PicturePath(), "\\\\127.0.0.1\\share1\\objects/100/1.jpg");
        // The mouse moving on over the same object asks nothing more and keeps the picture.
        auto askedCount = [&] {
            int n = 0;
            for (const nvrsim::TSimRequest& r : sim.Requests()) n += r.wEvent == NC_NVR_GET_SINGLE_MONTION_OBJ_REQ;
            return n;
        };
        const int askedBefore = askedCount();
        f->PlaybackPage()->OnScaleTimeTipShow(t + 1, 1);
        ua::PumpMessages();
        EXPECT_EQ(askedCount(), askedBefore);
        EXPECT_EQ(f->PlaybackPage()->ScaleTip()->MotionObject().strPicName, "1");
        // Beside the object: the plain tip.
        playbackTab->Records().m_vecMotionObj.clear();
        f->PlaybackPage()->OnScaleTimeTipShow(t, 1);
        EXPECT_FALSE(ua::IsVisible(tip, "playbacksummaryshotwnd"));
        GetWindowRect(tip, &placed);
        EXPECT_EQ(placed.right - placed.left, 76);
        playbackTab->Records().m_bMotionObjMode = 0;
        pane = TNcRecPlayView{};
        f->PlaybackPage()->OnScaleTimeTipHide();
        static_cast<COptionUI*>(ua::FindControl(hwnd, "livefunc"))->Selected(true);
        ua::PumpMessages();
    }
    // The login result marked the reconnect entry as connected.
    EXPECT_EQ(f->AutoConnect()->AutoConnectList()[0].dwState, 3u);
    uint8_t key[256] = {0x21, 0x05};
    EXPECT_FALSE(f->Keyboards()->SendKeyToNvr(0, key, sizeof key));
    EXPECT_FALSE(f->Keyboards()->SendKeyToNvr(ins, nullptr, sizeof key));
    EXPECT_TRUE(f->Keyboards()->SendKeyToNvr(ins, key, sizeof key));
    EXPECT_GE(sim.WaitRequest(NC_NVR_KEYBOARD_MSG_REQ, 5000, 1), 1);

    // The TV-wall tree: the NVR (folded) with its decoder group and its camera channels.
    CMonitorListUI* wall = f->TvWallPage()->TvWallTree();
    ASSERT_NE(wall, nullptr);
    std::string rows;
    for (int i = 0; i < wall->GetCount(); ++i) {
        TDevTreeNode* n = CMonitorListUI::NodeOfRow(wall->GetItemAt(i));
        rows += std::to_string(n->type) + ":" + n->name + (n->type == 8 ? "/" + n->image : "") + ";";
    }
    EXPECT_EQ(rows, "2:sim;4:" + std::string(CPaintManagerUI::GetLangString(57)) +
                        ";6:" + CPaintManagerUI::GetLangString(58) +
                        ";8:01 cam-1/res='387' restype='png';"
                        "8:02 cam-2/res='386' restype='png';");  // channel numbers and names
    ASSERT_EQ(wall->GetCount(), 5);
    EXPECT_FALSE(wall->GetItemAt(1)->IsVisible());  // the subtree starts folded
    f->TvWallPage()->RefreshTvWallEncGroup(ins);
    EXPECT_EQ(wall->GetCount(), 5);

    // Record playback on a wall output: a pane's playback window for task 0 on decoder 1
    // output 2, a camera chosen; the NVR's month list, day records and start reach the task
    // through the main window, the records lie on the window's scale and the playback starts
    // on the output by itself; closing the window's task stops it and frees the task.
    CTVWallBodyUI* body = f->TvWallPage()->TvWallBody();
    ASSERT_NE(body, nullptr);
    body->m_anPlayTask[0] = 0;  // as the pane's playback button binds it
    f->TvWallPage()->ShowTvWallPlaybackWnd(0, 2, ins, 1);
    CTvWallPlaybackWnd* playback = f->TvWallPage()->PlaybackWnd();
    ASSERT_NE(playback, nullptr);
    HWND playbackWnd = playback->GetHWND();
    ua::PumpMessages();
    TRecPlayTaskInfo* task = f->TvWallPage()->TvWallPlayTask(0);
    ASSERT_NE(task->m_nYear, 0);
    std::tm shown{};
    shown.tm_year = task->m_nYear - 1900;
    shown.tm_mon = task->m_nMonth - 1;
    shown.tm_mday = task->m_nDay;
    const uint32_t shownDay = uint32_t(timegm(&shown));
    nvrsim::SetSimRecords(
        {{0, shownDay + 3600, shownDay + 7199, 1, 5000}, {0, shownDay + 9000, shownDay + 9600, 1, 500}});
    auto* cameras =
        static_cast<CPlaybackListUI*>(ua::FindControl(playbackWnd, "tvwall_camera_list")->GetInterface("PlaybackList"));
    ASSERT_FALSE(cameras->GetRoot()->children.empty());
    ASSERT_FALSE(cameras->GetRoot()->children[0]->children.empty());
    ASSERT_TRUE(ua::DoubleClick(playbackWnd, cameras->GetRoot()->children[0]->children[0]->element));
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return task->m_nPlayState == kPlayPlaying && task->m_dwCurTime != 0;
        },
        30000))
        << "state " << task->m_nPlayState << ", request " << task->m_nReqState;
    const TRecDayInfo* day = task->FindDayInfo(task->m_nYear, task->m_nMonth, task->m_nDay);
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->m_vecRec.size(), 2u);
    auto* scale =
        static_cast<CTvWallRecScaleUI*>(ua::FindControl(playbackWnd, "tvwall_scale")->GetInterface("TvWallRecScale"));
    EXPECT_GE(scale->Bars().size(), 2u);
    std::vector<uint8_t> start;
    for (const nvrsim::TSimRequest& r : sim.Requests())
        if (r.wEvent == NC_NVR30_START_PLAYREC_REQ) start = r.body;
    ASSERT_EQ(start.size(), 60u);
    EXPECT_EQ(start[0], 3);                              // on a decoder output
    EXPECT_EQ(start[22], 1);                             // decoder device
    EXPECT_EQ(start[27], 2);                             // its output
    EXPECT_EQ(task->m_dwCurTime, LoadLe32(&start[55]));  // the NVR began where the start asked
    EXPECT_GE(sim.WaitRequest(NC_NVR30_PLAYREC_VCRCTRL_CMD, 5000, 1), 1);
    EXPECT_EQ(body->m_anPlayState[0], 3);  // the pane's title: playing
    playback->Ctrl().PausePlay(0);
    EXPECT_EQ(task->m_nPlayState, kPlayPaused);
    EXPECT_EQ(body->m_anPlayState[0], 2);
    f->TvWallPage()->StopTvWallPlayback(0);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return task->m_nPlayState == kPlayNoCamera && !IsWindow(playbackWnd);
        },
        30000));
    EXPECT_EQ(f->TvWallPage()->PlaybackWnd(), nullptr);
    EXPECT_EQ(FindFreeRecPlayTask(task, kTvWallPlayTasks), 0);
    EXPECT_EQ(body->m_anPlayState[0], 0);
    body->m_anPlayTask[0] = -1;

    // The asset list: the NVR's name from its base configuration, one line per device of
    // its cache; a file that cannot be written fails the export.
    const nvrsim::TSimHandler config = nvrsim::FindTableHandler(NC_NVR_GET_CONFIG_REQ);
    sim.SetHandler(NC_NVR_GET_CONFIG_REQ,
                   [config](nvrsim::CNvrSim& s, nvrsim::TSimSession& session, const nvrsim::TSimRequest& r) {
                       if (r.body.empty() || r.body[0] != 0) return config(s, session, r);
                       std::vector<uint8_t> reply(3 + 119, 0);  // type 0, length 119, the base configuration
                       reply[1] = 119;
                       std::strcpy(reinterpret_cast<char*>(&reply[3 + 9]), "Hall NVR");
                       s.Reply(session, NVR_NC_GET_CONFIG_ACK, reply.data(), uint32_t(reply.size()), r.wValue);
                   });
    const std::string assets = (s_dir->Path() / "assets.txt").string();
    ASSERT_TRUE(f->DeviceFiles()->ExportAssetList(assets.c_str()));
    sim.SetHandler(NC_NVR_GET_CONFIG_REQ, config);
    std::ifstream file(assets);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    const size_t devices = nvr->GetLibData()->GetAllDvsInfo().size();
    ASSERT_GE(devices, 1u);
    ASSERT_EQ(lines.size(), 3 + 1 + devices + 3);
    const std::string separator = "/" + std::string(60, '*') + "/";
    EXPECT_EQ(lines[0], separator);
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3].rfind("NVR1" + std::string(CPaintManagerUI::GetLangString(38214)) + "Hall NVR   ", 0), 0u)
        << lines[3];
    EXPECT_EQ(lines[4].rfind(std::string(CPaintManagerUI::GetLangString(38217)) + "1  ", 0), 0u) << lines[4];
    EXPECT_EQ(lines.back(), separator);
    EXPECT_FALSE(f->DeviceFiles()->ExportAssetList(s_dir->Path().string().c_str()));  // a folder
    EXPECT_FALSE(f->DeviceFiles()->ExportAssetList(nullptr));

    // A serial keyboard needs an NVR instance in the data centre; a read error for an NVR
    // without a keyboard finds nothing to stop.
    int port[2];
    ASSERT_EQ(pipe(port), 0);
    EXPECT_FALSE(f->Keyboards()->StartMonitorKeyboard(port[0], 0, 3, TMkbSerialSettings{}));
    EXPECT_FALSE(f->Keyboards()->StartMonitorKeyboard(port[0], 99, 3, TMkbSerialSettings{}));
    EXPECT_EQ(f->Keyboards()->KeyboardCount(), 0u);
    PostMessageA(hwnd, WM_NC_MKB_READ_ERROR, 99, 0);
    ua::PumpMessages();
    EXPECT_FALSE(f->Keyboards()->StopMonitorKeyboard(3));
    close(port[0]);
    close(port[1]);

    // Device list: the export read back by the import adds nothing and reports success; a
    // file of another kind is refused.
    std::string list = s_dir->File("devices.xml");
    ASSERT_TRUE(f->DeviceFiles()->ExportDeviceList(list.c_str()));
    int nvrsBefore = 0;
    CNcNvrData* all[NC_NVR_TABLE_SIZE]{};
    f->DataCenter()->GetAllNvrData(all, &nvrsBefore);
    ASSERT_NE(f->GetDevTree(), nullptr);
    // The tree's rows once it has been still for half a second.
    const auto settledRows = [&] {
        int last = -1, still = 0;
        corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                const int now = f->GetDevTree()->GetCount();
                still = now == last ? still + 1 : 0;
                last = now;
                return still >= 25;
            },
            30000, 20);
        return last;
    };
    const int rowsAtStart = settledRows();
    std::string said;
    frametest::AnswerBoxSoon(hwnd, "IDOK_ONE", &said);
    f->DeviceFiles()->ImportDeviceList(list.c_str());
    EXPECT_EQ(said, CPaintManagerUI::GetLangString(38209));
    int nvrsAfter = 0;
    f->DataCenter()->GetAllNvrData(all, &nvrsAfter);
    EXPECT_EQ(nvrsAfter, nvrsBefore);
    // A new NVR in a new area shows in the rebuilt device tree and keeps the file's login
    // user name, also in the database.
    {
        CMonitorListUI* tree = f->GetDevTree();
        ASSERT_NE(tree, nullptr);
        // The import above made the tree again with what it had (a slow machine may take a
        // while).
        EXPECT_TRUE(corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return tree->GetCount() == rowsAtStart;
            },
            30000, 20));
        const int rowsBefore = rowsAtStart;
        const std::string door = s_dir->File("door.xml");
        std::ofstream(door) << "<default>\n"
                               "    <AREA ItemType=\"2\" AreaName=\"Door\">\n"
                               "        <NVR ItemType=\"3\" AreaName=\"Door\" NvrName=\"Door NVR\" "
                               "NvrUserName=\"operator\" AddrType=\"0\" NvrAddr=\"10.9.8.7\" PortLocal=\"1722\" "
                               "AddrTypeRemote=\"0\" NvrAddrRemote=\"\" PortRemote=\"0\" UseSocks5=\"0\" "
                               "Socks5Addr=\"\" Socks5Port=\"0\" Socks5UserName=\"\" Socks5Pwd=\"\" "
                               "DefaultLoginMode=\"0\" />\n"
                               "    </AREA>\n"
                               "</default>\n";
        frametest::AnswerBoxSoon(hwnd, "IDOK_ONE", &said);
        f->DeviceFiles()->ImportDeviceList(door.c_str());
        EXPECT_EQ(said, CPaintManagerUI::GetLangString(38209));
        f->DataCenter()->GetAllNvrData(all, &nvrsAfter);
        ASSERT_EQ(nvrsAfter, nvrsBefore + 1);
        CNcNvrData* added = nullptr;
        for (int i = 0; i < nvrsAfter; ++i)
            if (std::string(all[i]->NvrName) == "Door NVR") added = all[i];
        ASSERT_NE(added, nullptr);
        EXPECT_STREQ(added->NvrUserName, "operator");
        TNcUserInfo user{};
        f->DataCenter()->GetCurUserInfo(&user);
        TNvrInfo stored[4]{};
        uint8_t storedCount = 0;
        ASSERT_EQ(NcDataGetNvrByArea("Door", stored, 4, f->DataCenter()->Database(), user.NcUserId, &storedCount),
                  NCDATA_OK);
        ASSERT_EQ(storedCount, 1);
        EXPECT_STREQ(stored[0].NvrUserName, "operator");
        // The area and its NVR, once the tree is made again (a slow machine may take a while).
        EXPECT_TRUE(corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return tree->GetCount() == rowsBefore + 2;
            },
            30000, 20))
            << tree->GetCount() << " rows, " << rowsBefore << " before";
    }
    frametest::AnswerBoxSoon(hwnd, "IDOK_ONE", &said);
    f->DeviceFiles()->ImportDeviceList(s_dir->File("registry.ini").c_str());
    EXPECT_EQ(said, CPaintManagerUI::GetLangString(38210));

    // The exit question: No leaves the window running.
    frametest::AnswerBoxSoon(hwnd, "IDCANCEL", &said);
    f->RequestExit(true);
    ua::PumpMessages();
    EXPECT_EQ(said, CPaintManagerUI::GetLangString(50059));
    EXPECT_FALSE(f->m_bQuitting);
    EXPECT_TRUE(IsWindow(hwnd));

    // The screen lock falls due one minute after the lock was armed (5 s after the login)
    // without activity; the logged-in user's password unlocks it.
    static int lockSteps;
    lockSteps = 0;
    SetTimer(hwnd, 0x7779, 60020, [](HWND h, UINT, UINT_PTR, DWORD) {
        KillTimer(h, 0x7779);
        HWND pane = ua::FindWindowByClassOrTitle(nullptr, "LockPaneWnd");
        if (!pane) return;
        ++lockSteps;
        uikittest::QueueClick(pane, "UnlockBtn");
        SetTimer(h, 0x777A, 10, [](HWND h2, UINT, UINT_PTR, DWORD) {
            HWND check = ua::FindWindowByClassOrTitle(nullptr, "NcAdminVerify");
            if (!check) {
                corvane::win32::AdvanceTestClock(20);  // the check opens with the queued click
                return;
            }
            KillTimer(h2, 0x777A);
            ++lockSteps;
            EXPECT_EQ(ua::GetText(check, "UserName"), "admin");
            ua::FindControl(check, "Password")->SetText(NcDataGetDefaultUserPwd());
            uikittest::QueueClick(check, "OKBtn");
        });
        corvane::win32::AdvanceTestClock(20);
    });
    ua::AdvanceClock(60100);
    ua::PumpMessages();
    EXPECT_EQ(lockSteps, 2);
    EXPECT_FALSE(ua::FindWindowByClassOrTitle(nullptr, "LockPaneWnd"));
    EXPECT_TRUE(IsWindowEnabled(hwnd));

    // The close sequence: the data centre goes, the window goes, the loop's quit is posted.
    PostMessageA(hwnd, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(NcMainFrame(), nullptr);
    MSG msg;
    bool quit = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) quit |= msg.message == WM_QUIT;
    EXPECT_TRUE(quit);
    EXPECT_TRUE(CMainFrame::UninitLibs());
    EXPECT_FALSE(RpInitialised());
}

}  // namespace
