// The live panes of the running main window against the NVR simulator on an Xvfb screen:
// the operator downloads a saved desktop scheme in the scheme manager, and the panes take
// the scheme's layout (any of the layout styles, not only the square ones) and play the
// cameras of its pane entries; a pane whose view right the NVR withdraws stops; a camera
// double-clicked in a split window's tree plays in that window's pane; a pane's roll button
// opens the channel-roll window, and a pane dragged onto another exchanges the two cameras;
// a channel group member's rename icon opens the camera's rename window; with fixed bars a
// rolling pane's title offers the roll's stop, suspend and resume; the mute button stays
// where it was once muted; one Escape leaves the full screen after its Stop Live View; an NVR
// dropped on a main window's pane fills its panes, and Stop Live View right after it ends
// the browses still queued; the Download Manager takes the keyboard; a maximised split
// window closes by its button after Tab and Return, the client going on; an NVR that takes
// one start in two seconds fills the panes one by one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_data.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_wnd_desktop_scheme.h"
#include "client/liveview/pane_browse_info.h"
#include "client/monitor/main_live_page.h"
#include "client/monitor/monitor_full_scr.h"
#include "client/playback/playback_main_page.h"
#include "client/playback/rec_download_mgr_wnd.h"
#include "media/recorder/rp_types.h"
#include "client/liveview/monitor_local_recorder.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_list_items.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/liveview/monitor_pane_float.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_user.h"
#include "testing/nvrsim/sim_clip_file.h"
#include "testing/nvrsim/sim_live_media.h"
#include "testing/support/clip_support.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

// fontconfig and SDL2's D-Bus connection keep buffers for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

namespace {

namespace ua = corvane::uitk;
namespace fs = std::filesystem;

constexpr int kScreenW = 1280, kScreenH = 800;
constexpr int kWaitMs = 30000;
constexpr int kCameras = 4;
// Layout styles of the data centre's table: 6 panes (one large and five small) and 13 panes
// (one large in the middle and twelve around it).
constexpr uint8_t kSixPaneStyle = 5, kThirteenPaneStyle = 14;
// The NVR's notice of a changed user that carries the user's whole record, and the logged-in
// user's number.
constexpr uint8_t kLoginUserId = 1;

struct DummyAudio {
    DummyAudio() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
} g_audio;

bool PumpUntil(const std::function<bool()>& done) {
    return corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return done();
        },
        kWaitMs, 10);
}

bool SetSimClip(const fs::path& dir) {
    const fs::path clip = dir / "clip.h264";
    if (!codectest::MakeH264Clip(clip, 50, 160, 120, 25, 0)) return false;
    const std::vector<nvrsim::TSimFrame> frames = nvrsim::SimClipFrames(clip);
    nvrsim::CSimLiveMedia::Instance().SetClip(frames, 160, 120);
    return !frames.empty();
}

std::vector<CControlUI*> CameraRows(CMonitorListUI* tree) {
    std::vector<CControlUI*> rows;
    for (int i = 0; tree && i < tree->GetCount(); ++i) {
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i));
        if (node && node->type == DEVTREE_NODE_ENC) rows.push_back(tree->GetItemAt(i));
    }
    return rows;
}

bool DoubleClickControl(HWND hwnd, CControlUI* control) {
    POINT pt{};
    if (!ua::ControlCenter(hwnd, control, &pt)) return false;
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    ua::PumpMessages();
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true, true);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
    ua::PumpMessages();
    return true;
}

bool PaneShows(CMainFrame* f, int pane, const TPaneViewInfo& camera) {
    CMonitorBodyPaneUI* p = f->LivePage()->Pane(pane);
    const TPaneBrowseInfo* info = p ? p->BrowseInfo() : nullptr;
    return info && info->byDevId == camera.byDevId && info->byChnId == camera.byChnId &&
           f->LivePage()->PlayWnd(pane)->IsPlaying();
}

// The pane of monitor window `w` that shows global pane `global` plays `camera`.
bool WndPaneShows(CMonitorWndBase* w, int global, const TPaneViewInfo& camera) {
    CMonitorBodyPaneUI* p = w->GetPaneByIndex(global);
    const TPaneBrowseInfo* info = p ? p->BrowseInfo() : nullptr;
    return info && info->nState == PANE_VIEWING && info->byDevId == camera.byDevId && info->byChnId == camera.byChnId &&
           p->PlayWnd() && p->PlayWnd()->IsPlaying();
}

class MainWindowPanes : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xvfb_.Start("1280x800x24")) GTEST_SKIP() << "Xvfb could not start";
        setenv("DISPLAY", xvfb_.Display().c_str(), 1);
        ASSERT_TRUE(corvane::win32::SelectBackend("sdl"));
        corvane::win32::UseRealClock();
        ASSERT_NO_FATAL_FAILURE(frametest::SetUpClient(&dir_));
        ASSERT_TRUE(SetSimClip(dir_.Path()));
        nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
        nvrsim::TSimConfig config = sim.Config();
        if (typeCode_) config.byTypeCode = typeCode_;
        config.devices.clear();
        for (uint8_t d = 1; d <= kCameras; ++d)
            config.devices.push_back({d, 2, "cam-" + std::to_string(d), true, 0, 1});
        sim.Configure(config);

        f_ = new CMainFrame();
        ASSERT_TRUE(f_->Create(nullptr, "Corvane Desk", WS_POPUP | WS_VISIBLE, 0, 0, 0, kScreenW, kScreenH));
        hwnd_ = f_->GetHWND();
        ASSERT_TRUE(f_->InitLibs());
        const uint16_t port = sim.Start(0);
        ASSERT_NE(port, 0);
        ASSERT_TRUE(f_->PostInitWindow());
        frametest::LogInWithSimNvrSoon(f_, port, 400, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return ua::GetText(hwnd_, "NVRuser") == "admin"; }));
        // A refused login says so in a box: answered, it ends the set-up instead of holding it.
        const auto rows = [&] { return int(CameraRows(f_->GetDevTree()).size()) == kCameras; };
        uikittest::CBoxAnswerer answerer(hwnd_, {uikittest::CBoxAnswerer::kShownOk}, kWaitMs);
        answerer.Until(rows);
        ASSERT_TRUE(PumpUntil([&] { return rows() || answerer.Answered(); }));
        ASSERT_FALSE(answerer.Answered()) << "a box says: " << answerer.Text();
        // The NVR's row comes folded: its fold mark shows the cameras.
        ASSERT_NO_FATAL_FAILURE(UnfoldNvrRows(f_));
    }
    void TearDown() override {
        if (!f_) return;
        PostMessageA(hwnd_, WM_CLOSE, 1, 0);
        PumpUntil([&] { return !IsWindow(hwnd_); });
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        CMainFrame::UninitLibs();
        delete g_pNcGlobal;
        g_pNcGlobal = nullptr;
    }

    // The roll window of `pane`, opened from the pane's title.
    bool OpenRollWindow(CMonitorBodyPaneUI* pane, CWindowWnd** roll) {
        if (!ua::Click(hwnd_, pane->FindPaneControl("monitor_pane_tool_roll"))) return false;
        return PumpUntil([&] {
            *roll = MonitorToolSlot(f_, EMonitorTool::RollVisit);
            return *roll && IsWindowVisible((*roll)->GetHWND());
        });
    }

    // A roll "Round" of the NVR's cameras 1 and 2 for the current user, the bars fixed, the
    // first camera playing in the first pane `pane`, and that pane's roll window `roll` open.
    void OpenRollOfFirstPane(CMonitorBodyPaneUI** pane, CWindowWnd** roll) {
        CNcLocalDataCenter* dc = f_->DataCenter();
        const auto key = uint32_t(CMonitorListUI::NodeOfRow(CameraRows(f_->GetDevTree())[0])->key);
        CNcNvrData* nvr = dc->GetNvrData(uint16_t(key >> 16 & 0xFF));
        ASSERT_NE(nvr, nullptr);
        TCycleInfo cycle{};
        std::strcpy(cycle.CycleName, "Round");
        cycle.NcUserId = dc->m_tCurUser.NcUserId;
        cycle.Interval = 60;
        cycle.ChnNum = 2;
        for (uint32_t d = 1; d <= 2; ++d) cycle.adwChn[d - 1] = uint32_t(nvr->NcNvrId) | d << 8 | 1u << 24;
        ASSERT_NE(dc->AddCycle(cycle), 0);

        ASSERT_TRUE(ua::Click(hwnd_, "toolbar_float"));
        ASSERT_TRUE(PumpUntil([&] { return !f_->m_bFloatingBars; }));
        ASSERT_TRUE(DoubleClickControl(hwnd_, CameraRows(f_->GetDevTree())[0]));
        *pane = f_->LivePage()->Pane(0);
        ASSERT_TRUE(PumpUntil([&] { return f_->LivePage()->PlayWnd(0)->IsPlaying(); }));
        ASSERT_TRUE(OpenRollWindow(*pane, roll));
    }

    // The current view's entries of the cameras, each double-clicked into the next pane.
    std::vector<TPaneViewInfo> CameraEntries() {
        std::vector<TPaneViewInfo> out;
        const std::vector<CControlUI*> rows = CameraRows(f_->GetDevTree());
        for (int i = 0; i < kCameras; ++i) {
            EXPECT_TRUE(DoubleClickControl(hwnd_, rows[size_t(i)]));
            const TSchemeInfo* current = f_->DataCenter()->GetViewSchemeByIndex(0);
            EXPECT_TRUE(PumpUntil([&] { return current->atPane[i].byNvrId != 0; })) << "camera " << i;
            out.push_back(current->atPane[i]);
        }
        return out;
    }

    // Saved scheme 1 with `style` on the main screen and the cameras in turn in its first
    // `panes` entries, the only scheme in use.
    void SaveScheme(uint8_t style, int panes, const std::vector<TPaneViewInfo>& cameras) {
        TSchemeInfo* s = f_->DataCenter()->GetViewSchemeByIndex(1);
        ASSERT_NE(s, nullptr);
        std::memset(s, 0, sizeof *s);
        s->SchemeId = 1;
        s->SchemeStyle = style;
        std::strcpy(s->SchemeName, "Yard");
        for (int i = 0; i < NCDATA_PANE_NUM; ++i) s->atPane[i].byPaneNo = uint8_t(i);
        for (int i = 0; i < panes; ++i) {
            s->atPane[i] = cameras[size_t(i % kCameras)];
            s->atPane[i].byPaneNo = uint8_t(i);
        }
    }

    // The scheme button opens the manager; its row's download button loads the scheme.
    void DownloadScheme() {
        ASSERT_TRUE(ua::Click(hwnd_, "monitor_btn_scheme_style"));
        ASSERT_TRUE(PumpUntil([&] {
            CMonitorWndDesktopScheme* w = f_->LivePage()->DesktopSchemeWnd();
            return w && IsWindowVisible(w->GetHWND()) && ua::FindControl(w->GetHWND(), "scheme_list_item_download");
        }));
        const HWND scheme = f_->LivePage()->DesktopSchemeWnd()->GetHWND();
        ASSERT_TRUE(ua::Click(scheme, "scheme_list_item_download"));
        ua::PumpMessages();
    }

    // The NVR rows of a window's tree unfolded by their fold marks, until its last camera row
    // shows.
    static void UnfoldNvrRows(CMonitorWndBase* w) {
        CMonitorListUI* tree = w->GetDevTree();
        ASSERT_NE(tree, nullptr);
        const auto shown = [&] {
            const std::vector<CControlUI*> rows = CameraRows(tree);
            return int(rows.size()) == kCameras && rows.back()->IsVisible();
        };
        for (int i = 0; !shown() && i < tree->GetCount(); ++i) {
            TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i));
            if (!node || node->type != DEVTREE_NODE_NVR) continue;
            ua::ManagerOf(w->GetHWND())->PaintNow();
            const RECT& fold = CMonitorListUI::NvrItemOfNode(node)->GetExpandRect();
            ASSERT_TRUE(ua::ClickAt(w->GetHWND(), POINT{(fold.left + fold.right) / 2, (fold.top + fold.bottom) / 2}));
        }
        ASSERT_TRUE(PumpUntil(shown)) << "the NVR does not unfold";
    }

    // "New Window" opens a split window with the upper panes; its NVR row is unfolded by its
    // fold mark.
    void OpenSplitWnd(CMonitorWndBase** out) {
        ASSERT_TRUE(ua::Click(hwnd_, "MonitorSplitWnd"));
        TMonitorWndRegistry* reg = f_->Registry();
        ASSERT_TRUE(PumpUntil([&] { return reg->monitorWnds.size() == 2; }));
        CMonitorWndBase* split = reg->monitorWnds.back();
        ASSERT_GT(split->m_nFirstPane, 0);
        CMonitorListUI* tree = split->GetDevTree();
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return int(CameraRows(tree).size()) == kCameras; }));
        ASSERT_NO_FATAL_FAILURE(UnfoldNvrRows(split));
        *out = split;
    }

    // The NVR's row of the main tree dragged onto the main window's first pane.
    void DropNvrOnMainPane() {
        CMonitorListUI* tree = f_->GetDevTree();
        CControlUI* nvrRow = nullptr;
        for (int i = 0; !nvrRow && i < tree->GetCount(); ++i)
            if (TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i));
                node && node->type == DEVTREE_NODE_NVR)
                nvrRow = tree->GetItemAt(i);
        ASSERT_NE(nvrRow, nullptr);
        ua::ManagerOf(hwnd_)->PaintNow();
        const RECT from = nvrRow->GetPos();
        const RECT to = f_->LivePage()->Pane(0)->GetPos();
        ASSERT_TRUE(ua::DragBetween(hwnd_, POINT{from.left + 30, (from.top + from.bottom) / 2}, hwnd_,
                                    POINT{(to.left + to.right) / 2, (to.top + to.bottom) / 2}));
    }

    // The NVR dropped on the first pane: every pane plays its camera, and no box comes.
    void ExpectAnNvrDropFillsTheMainPanes() {
        std::string idle;
        const auto filled = [&] {
            idle.clear();
            for (int k = 0; k < kCameras; ++k) {
                const TPaneBrowseInfo* info = f_->LivePage()->Pane(k)->BrowseInfo();
                if (!info || info->byDevId != k + 1 || !f_->LivePage()->PlayWnd(k)->IsPlaying())
                    idle += " " + std::to_string(k);
            }
            return idle.empty();
        };
        uikittest::CBoxAnswerer answerer(hwnd_, {uikittest::CBoxAnswerer::kShownOk}, kWaitMs);
        answerer.Until(filled);
        ASSERT_NO_FATAL_FAILURE(DropNvrOnMainPane());
        EXPECT_TRUE(PumpUntil([&] { return filled() || answerer.Answered(); }));
        EXPECT_FALSE(answerer.Answered()) << "a box says: " << answerer.Text();
        EXPECT_TRUE(filled()) << "panes that do not play the NVR's cameras:" << idle;
    }

    // The NVR's type code, when not the simulator's own.
    uint8_t typeCode_ = 0;
    corvane_test::XvfbServer xvfb_;
    corvane_test::CTempDir dir_;
    CMainFrame* f_ = nullptr;
    HWND hwnd_ = nullptr;
};

TEST_F(MainWindowPanes, ADownloadedSchemeOfSixOrThirteenPanesShowsItsLayoutAndPlaysItsCameras) {
    const std::vector<TPaneViewInfo> cameras = CameraEntries();
    ASSERT_EQ(cameras.size(), size_t(kCameras));
    const struct {
        uint8_t style;
        int panes;
    } cases[] = {{kSixPaneStyle, 6}, {kThirteenPaneStyle, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panes);
        ASSERT_NO_FATAL_FAILURE(SaveScheme(c.style, c.panes, cameras));
        ASSERT_NO_FATAL_FAILURE(DownloadScheme());
        EXPECT_TRUE(PumpUntil([&] { return f_->LivePage()->PaneCount() == c.panes; }))
            << "the panes show " << f_->LivePage()->PaneCount();
        std::string idle;
        EXPECT_TRUE(PumpUntil([&] {
            idle.clear();
            for (int i = 0; i < c.panes; ++i)
                if (!PaneShows(f_, i, cameras[size_t(i % kCameras)])) idle += " " + std::to_string(i);
            return idle.empty();
        })) << "panes that do not play their cameras:"
            << idle;
    }
}

// A scheme saved over two screens, downloaded in the main window: a split window opens for
// the second screen and the panes are divided between the two windows.
TEST_F(MainWindowPanes, ADownloadedSchemeOverTwoScreensOpensASplitWindowForTheSecond) {
    const std::vector<TPaneViewInfo> cameras = CameraEntries();
    ASSERT_NO_FATAL_FAILURE(SaveScheme(kSixPaneStyle, 6, cameras));
    f_->DataCenter()->GetViewSchemeByIndex(1)->SchemeStyle5 = kSixPaneStyle;
    TMonitorWndRegistry* reg = f_->Registry();
    ASSERT_EQ(reg->monitorWnds.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(DownloadScheme());
    EXPECT_TRUE(PumpUntil([&] { return reg->monitorWnds.size() == 2; })) << "no split window for the second screen";
    ASSERT_EQ(reg->monitorWnds.size(), 2u);
    EXPECT_EQ(reg->monitorWnds[0]->m_nFirstPane, 0);
    EXPECT_EQ(reg->monitorWnds[0]->m_nLastPane, 35);
    EXPECT_EQ(reg->monitorWnds[1]->m_nFirstPane, 36);
    EXPECT_EQ(reg->monitorWnds[1]->m_nLastPane, 63);
    // Closed, the split window gives its panes back to the main window.
    ASSERT_TRUE(ua::Click(reg->monitorWnds[1]->GetHWND(), "closebtn"));
    EXPECT_TRUE(PumpUntil([&] { return reg->monitorWnds.size() == 1; }));
    EXPECT_EQ(reg->monitorWnds[0]->m_nLastPane, 63);
}

TEST_F(MainWindowPanes, APaneWhoseViewRightTheNvrWithdrawsStopsPlaying) {
    const std::vector<CControlUI*> rows = CameraRows(f_->GetDevTree());
    ASSERT_TRUE(DoubleClickControl(hwnd_, rows[0]));
    CMonitorWndPanePlay* play = f_->LivePage()->PlayWnd(0);
    ASSERT_TRUE(PumpUntil([&] { return play->IsPlaying(); })) << "the camera does not play";

    // The user's record in the NVR's table grants no channel: the notice takes the right to
    // view the pane's camera away.
    EXPECT_GT(nvrsim::SimUserChange(nvrsim::CNvrSim::Instance(), nvrsim::kSimChnRightsWithdrawn, kLoginUserId), 0);
    EXPECT_TRUE(PumpUntil([&] { return !play->IsPlaying(); })) << "the pane keeps playing";
    const TPaneBrowseInfo* info = f_->LivePage()->Pane(0)->BrowseInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->wResult, BROWSE_NO_RIGHT);
}

// "New Window" opens a split window with the upper panes; a camera double-clicked in its
// tree plays in its first idle pane, before the main window plays anything and while the
// main window plays the same camera.
TEST_F(MainWindowPanes, ACameraDoubleClickedInASplitWindowsTreePlaysInThatWindowsPane) {
    CMonitorWndBase* split = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSplitWnd(&split));
    const HWND splitHwnd = split->GetHWND();
    const int first = split->m_nFirstPane;
    CMonitorListUI* tree = split->GetDevTree();

    const TSchemeInfo* current = f_->DataCenter()->GetViewSchemeByIndex(0);
    const auto playInSplit = [&](int row, int pane) {
        ASSERT_TRUE(DoubleClickControl(splitHwnd, CameraRows(tree)[size_t(row)]));
        ASSERT_TRUE(PumpUntil([&] { return current->atPane[pane].byNvrId != 0; }));
        const TPaneViewInfo camera = current->atPane[pane];
        EXPECT_TRUE(PumpUntil([&] { return WndPaneShows(split, pane, camera); }))
            << "the split window's pane " << pane << " does not play";
    };
    {
        SCOPED_TRACE("a camera playing nowhere, before the main window plays any");
        playInSplit(1, first);
    }
    // The main window is brought forward over the split window, which fills the screen.
    BringWindowToTop(hwnd_);
    SetForegroundWindow(hwnd_);
    ASSERT_TRUE(DoubleClickControl(hwnd_, CameraRows(f_->GetDevTree())[0]));
    ASSERT_TRUE(PumpUntil([&] { return f_->LivePage()->PlayWnd(0)->IsPlaying(); }));
    BringWindowToTop(splitHwnd);
    SetForegroundWindow(splitHwnd);
    const TPaneViewInfo inMain = current->atPane[0];
    {
        SCOPED_TRACE("the camera the main window plays");
        playInSplit(0, first + 1);
    }
    EXPECT_TRUE(WndPaneShows(f_, 0, inMain)) << "the main window's pane stopped";
}

// A pane of a split window records on its own: a write error its recorder reports stops that
// pane's recording and says why, whichever window shows the pane.
TEST_F(MainWindowPanes, ARecordingPaneOfASplitWindowHearsItsRecordersWriteError) {
    CMonitorWndBase* split = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSplitWnd(&split));
    const int first = split->m_nFirstPane;
    ASSERT_TRUE(DoubleClickControl(split->GetHWND(), CameraRows(split->GetDevTree())[0]));
    const TSchemeInfo* current = f_->DataCenter()->GetViewSchemeByIndex(0);
    ASSERT_TRUE(PumpUntil([&] { return current->atPane[first].byNvrId != 0; }));
    const TPaneViewInfo camera = current->atPane[first];
    ASSERT_TRUE(PumpUntil([&] { return WndPaneShows(split, first, camera); }));
    CMonitorBodyPaneUI* pane = split->GetPaneByIndex(first);
    ASSERT_NE(pane, nullptr);
    {
        // A box at the start (a full disk, a missing folder) is answered and named.
        uikittest::CBoxAnswerer start(split->GetHWND(), {uikittest::CBoxAnswerer::kShownOk}, 5000);
        start.Until([&] { return pane->IsLocalRecording(); });
        pane->OnStartLocalRec();
        ASSERT_TRUE(pane->IsLocalRecording()) << "the split window's pane does not record: " << start.Text();
    }
    ASSERT_NE(pane->Recorder(), nullptr);

    // The recording stops first, then the box says why.
    uikittest::CBoxAnswerer answerer(split->GetHWND(), {uikittest::CBoxAnswerer::kShownOk}, kWaitMs);
    // The recorder's thread reports the write error of the pane's global number.
    CMonitorLoaclRecoder::DeliverState(first, RECORDER_REC_STOP, STOPREASON_WRITE_ERROR,
                                       uint32_t(pane->Recorder()->RecorderId()));
    EXPECT_TRUE(PumpUntil([&] { return !pane->IsLocalRecording() && answerer.Answered(); }))
        << "the pane records on after its recorder's write error";
    EXPECT_EQ(answerer.Text(), CPaintManagerUI::GetLangString(65000));
}

// The roll button of the pane's float tool bar opens the channel-roll window over the main
// window for that pane.
TEST_F(MainWindowPanes, APanesRollButtonOpensTheChannelRollWindow) {
    ASSERT_TRUE(DoubleClickControl(hwnd_, CameraRows(f_->GetDevTree())[0]));
    ASSERT_TRUE(PumpUntil([&] { return f_->LivePage()->PlayWnd(0)->IsPlaying(); }));
    CMonitorBodyPaneUI* pane = f_->LivePage()->Pane(0);
    POINT pt{};
    ASSERT_TRUE(ua::ControlCenter(hwnd_, pane, &pt));
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    CWndMonitorPaneFloatToolbar* bar = f_->LivePage()->FloatToolbarWnd();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        CControlUI* c = bar->m_PaintManager.FindControl("monitor_pane_tool_roll");
        return bar->Pane() == pane && IsWindowVisible(bar->GetHWND()) && c && c->IsVisible();
    })) << "no roll button";
    ASSERT_TRUE(ua::Click(bar->GetHWND(), "monitor_pane_tool_roll"));
    EXPECT_TRUE(PumpUntil([&] {
        CWindowWnd* roll = MonitorToolSlot(f_, EMonitorTool::RollVisit);
        return roll && IsWindowVisible(roll->GetHWND());
    })) << "the roll button opens nothing";
}

// A pane's picture pressed and dragged onto another pane: the two panes exchange their
// cameras; a move shorter than 10 pixels drags nothing.
TEST_F(MainWindowPanes, APaneDraggedOntoAnotherExchangesTheirCameras) {
    const std::vector<CControlUI*> rows = CameraRows(f_->GetDevTree());
    const TSchemeInfo* current = f_->DataCenter()->GetViewSchemeByIndex(0);
    std::vector<TPaneViewInfo> cameras;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(DoubleClickControl(hwnd_, rows[size_t(i)]));
        ASSERT_TRUE(PumpUntil([&] { return WndPaneShows(f_, i, current->atPane[i]) && current->atPane[i].byNvrId; }));
        cameras.push_back(current->atPane[i]);
    }
    const auto centre = [&](int i) {
        POINT pt{};
        EXPECT_TRUE(ua::ControlCenter(hwnd_, f_->LivePage()->Pane(i), &pt));
        return pt;
    };
    const auto drag = [&](POINT from, POINT to) {
        corvane::win32::InjectMouseMove(from.x, from.y);
        ua::PumpMessages();
        corvane::win32::InjectMouseButton(from.x, from.y, 0, true);
        ua::PumpMessages();
        for (int step = 1; step <= 8; ++step) {
            corvane::win32::InjectMouseMove(from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8);
            ua::PumpMessages();
        }
        corvane::win32::InjectMouseButton(to.x, to.y, 0, false);
        ua::PumpMessages();
    };
    const POINT a = centre(0), b = centre(1);
    drag(a, POINT{a.x + 6, a.y});
    drag(b, POINT{b.x, b.y + 6});
    EXPECT_TRUE(WndPaneShows(f_, 0, cameras[0]) && WndPaneShows(f_, 1, cameras[1])) << "a short move dragged";

    drag(a, b);
    EXPECT_TRUE(PumpUntil([&] { return WndPaneShows(f_, 0, cameras[1]) && WndPaneShows(f_, 1, cameras[0]); }))
        << "the panes did not exchange their cameras";
}

// The rename icon of a member row in the channel-group window opens the channel-rename
// window of the member's camera over the main window.
TEST_F(MainWindowPanes, AGroupMembersRenameIconOpensTheCamerasRenameWindow) {
    CNcLocalDataCenter* dc = f_->DataCenter();
    const auto key = uint32_t(CMonitorListUI::NodeOfRow(CameraRows(f_->GetDevTree())[0])->key);
    const auto ins = uint16_t(key >> 16 & 0xFF);
    const auto dev = uint8_t(key >> 8), chn = uint8_t(key);
    CNcNvrData* nvr = dc->GetNvrData(ins);
    ASSERT_NE(nvr, nullptr);
    const uint8_t user = dc->m_tCurUser.NcUserId;
    int32_t group = 0;
    ASSERT_EQ(dc->AddEncGroup("Gate", user, &group, true), 0);
    ASSERT_TRUE(dc->SetEncGroupDetail({TGroupEncDetail{group, user, nvr->NcNvrId, dev, chn, "cam"}}));

    ASSERT_TRUE(ua::Click(hwnd_, "monitor_nc_group_tree"));
    ASSERT_TRUE(ua::Click(hwnd_, "group_list_group_set"));
    CWindowWnd* groupWnd = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        groupWnd = MonitorToolSlot(f_, EMonitorTool::GroupSetting);
        return groupWnd && IsWindowVisible(groupWnd->GetHWND());
    }));
    const HWND gh = groupWnd->GetHWND();
    auto* members = static_cast<CListUI*>(ua::FindControl(gh, "GroupDeviceList")->GetInterface("List"));
    ASSERT_TRUE(PumpUntil([&] { return members->GetCount() == 1; })) << "the member is not listed";
    ua::ManagerOf(gh)->PaintNow();
    // The rename icon: the first of the four icons of the operation column.
    const RECT row = members->GetItemAt(0)->GetPos();
    const RECT column = ua::FindControl(gh, "GroupOperation")->GetPos();
    ASSERT_TRUE(ua::ClickAt(gh, POINT{column.left + 27, (row.top + row.bottom) / 2}));
    EXPECT_TRUE(PumpUntil([&] {
        CWindowWnd* rename = MonitorToolSlot(f_, EMonitorTool::ChnRename);
        return rename && IsWindowVisible(rename->GetHWND());
    })) << "the rename icon opens nothing";
}

// An NVR dragged from a split window's tree onto one of its panes fills that window's panes
// with the NVR's cameras, from the pane dropped on.
TEST_F(MainWindowPanes, AnNvrDroppedOnASplitWindowsPaneFillsItsPanesWithItsCameras) {
    CMonitorWndBase* split = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSplitWnd(&split));
    const HWND splitHwnd = split->GetHWND();
    const int first = split->m_nFirstPane;
    CMonitorListUI* tree = split->GetDevTree();
    CControlUI* nvrRow = nullptr;
    for (int i = 0; !nvrRow && i < tree->GetCount(); ++i)
        if (TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i)); node && node->type == DEVTREE_NODE_NVR)
            nvrRow = tree->GetItemAt(i);
    ASSERT_NE(nvrRow, nullptr);
    ua::ManagerOf(splitHwnd)->PaintNow();
    const RECT from = nvrRow->GetPos();
    const RECT to = split->GetPaneByIndex(first)->GetPos();

    const auto filled = [&] {
        for (int k = 0; k < kCameras; ++k) {
            const TPaneBrowseInfo* info = split->GetPaneByIndex(first + k)->BrowseInfo();
            if (!info || info->nState == PANE_IDLE || info->byDevId != k + 1) return false;
        }
        return true;
    };
    uikittest::CBoxAnswerer answerer(hwnd_, {uikittest::CBoxAnswerer::kShownOk}, kWaitMs);
    answerer.Until(filled);
    ASSERT_TRUE(ua::DragBetween(splitHwnd, POINT{from.left + 30, (from.top + from.bottom) / 2}, splitHwnd,
                                POINT{(to.left + to.right) / 2, (to.top + to.bottom) / 2}));
    EXPECT_TRUE(PumpUntil([&] { return filled() || answerer.Answered(); }));
    EXPECT_FALSE(answerer.Answered()) << "a box says: " << answerer.Text();
    EXPECT_TRUE(filled()) << "the split window's panes do not take the NVR's cameras";
}

// With fixed bars, a pane's channel roll started from its roll window shows the roll's stop
// and suspend buttons in the pane's title; suspend turns into resume, and stop hides them.
TEST_F(MainWindowPanes, WithFixedBarsARollingPanesTitleOffersStopSuspendAndResume) {
    CMonitorBodyPaneUI* pane = nullptr;
    CWindowWnd* roll = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRollOfFirstPane(&pane, &roll));
    ASSERT_TRUE(ua::Click(roll->GetHWND(), "Start"));

    const auto shows = [&](bool stop, bool suspend, bool resume) {
        return PumpUntil([&] {
            return pane->FindPaneControl("monitor_pane_chn_roll_stop")->IsVisible() == stop &&
                   pane->FindPaneControl("monitor_pane_chn_roll_suspend")->IsVisible() == suspend &&
                   pane->FindPaneControl("monitor_pane_chn_roll_resume")->IsVisible() == resume;
        });
    };
    ASSERT_TRUE(PumpUntil([&] { return pane->IsChnRolling(); })) << "the roll did not start";
    EXPECT_TRUE(shows(true, true, false)) << "rolling";
    ASSERT_TRUE(ua::Click(hwnd_, pane->FindPaneControl("monitor_pane_chn_roll_suspend")));
    EXPECT_TRUE(shows(true, false, true)) << "suspended";
    ASSERT_TRUE(ua::Click(hwnd_, pane->FindPaneControl("monitor_pane_chn_roll_resume")));
    EXPECT_TRUE(shows(true, true, false)) << "resumed";
    ASSERT_TRUE(ua::Click(hwnd_, pane->FindPaneControl("monitor_pane_chn_roll_stop")));
    EXPECT_TRUE(shows(false, false, false)) << "stopped";
    EXPECT_EQ(pane->BrowseInfo()->nRollState, 0);
}

// The log-out stops a pane's channel roll and closes the roll window before the NVRs go.
TEST_F(MainWindowPanes, TheLogOutStopsARollingPaneAndClosesTheRollWindow) {
    CMonitorBodyPaneUI* pane = nullptr;
    CWindowWnd* roll = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRollOfFirstPane(&pane, &roll));
    const HWND rollWnd = roll->GetHWND();
    ASSERT_TRUE(ua::Click(rollWnd, "Start"));
    ASSERT_TRUE(PumpUntil([&] { return pane->IsChnRolling(); })) << "the roll did not start";
    if (!IsWindow(rollWnd) || !IsWindowVisible(rollWnd)) {
        // The roll window closed with its start: open it again over the rolling pane.
        ASSERT_TRUE(OpenRollWindow(pane, &roll));
    }
    const HWND openRoll = MonitorToolSlot(f_, EMonitorTool::RollVisit)->GetHWND();

    uikittest::CBoxAnswerer answerer(hwnd_, {"IDOK"}, kWaitMs);
    f_->OnLocalUserSignOut();
    EXPECT_TRUE(answerer.Answered()) << "the log-out asks nothing";
    EXPECT_FALSE(pane->IsChnRolling()) << "the pane rolls on after the log-out";
    EXPECT_FALSE(IsWindow(openRoll)) << "the roll window stays";
}

// The volume button of the float bar, of the fixed bar and of the full-screen window's float
// bar: a second click on the spot of the first one unmutes again (the slider that hides
// while muted leaves the button where it was).
TEST_F(MainWindowPanes, TheMuteButtonStaysWhereItWasSoASecondClickUnmutes) {
    ASSERT_TRUE(DoubleClickControl(hwnd_, CameraRows(f_->GetDevTree())[0]));
    CMonitorWndPanePlay* play = f_->LivePage()->PlayWnd(0);
    ASSERT_TRUE(PumpUntil([&] { return play->IsPlaying(); }));
    ASSERT_FALSE(play->IsMuted());
    const auto muteTwiceAtOneSpot = [&](HWND wnd, CControlUI* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return button->IsVisible(); })) << "no volume button";
        ua::ManagerOf(wnd)->PaintNow();
        POINT pt{};
        ASSERT_TRUE(ua::ControlCenter(wnd, button, &pt));
        ScreenToClient(wnd, &pt);
        ASSERT_TRUE(ua::ClickAt(wnd, pt));
        ASSERT_TRUE(PumpUntil([&] { return play->IsMuted(); })) << "the first click does not mute";
        ua::ManagerOf(wnd)->PaintNow();
        ASSERT_TRUE(ua::ClickAt(wnd, pt));
        EXPECT_TRUE(PumpUntil([&] { return !play->IsMuted(); })) << "a second click on the same spot misses";
    };
    const auto floatBarOver = [&](CMonitorWndBase* wnd, CMonitorBodyPaneUI* pane) {
        POINT pt{};
        EXPECT_TRUE(ua::ControlCenter(wnd->GetHWND(), pane, &pt));
        corvane::win32::InjectMouseMove(pt.x, pt.y);
        auto* bar = static_cast<CWndMonitorPaneFloatToolbar*>(MonitorToolSlot(wnd, EMonitorTool::FloatToolbar));
        EXPECT_TRUE(PumpUntil([&] { return bar && bar->Pane() == pane && IsWindowVisible(bar->GetHWND()); }));
        return bar;
    };
    {
        SCOPED_TRACE("the float bar");
        CWndMonitorPaneFloatToolbar* bar = floatBarOver(f_, f_->LivePage()->Pane(0));
        ASSERT_NE(bar, nullptr);
        muteTwiceAtOneSpot(bar->GetHWND(), bar->m_PaintManager.FindControl("monitor_pane_tool_volumn"));
    }
    {
        SCOPED_TRACE("the fixed bar");
        ASSERT_TRUE(ua::Click(hwnd_, "toolbar_float"));
        ASSERT_TRUE(PumpUntil([&] { return !f_->m_bFloatingBars; }));
        muteTwiceAtOneSpot(hwnd_, f_->LivePage()->Pane(0)->FindPaneControl("monitor_pane_tool_volumn"));
        ASSERT_TRUE(ua::Click(hwnd_, "toolbar_fix"));
        ASSERT_TRUE(PumpUntil([&] { return f_->m_bFloatingBars; }));
    }
    {
        SCOPED_TRACE("the full-screen window's float bar");
        ASSERT_TRUE(ua::Click(hwnd_, "monitor_btn_single_full_scr"));
        ASSERT_TRUE(
            PumpUntil([&] { return f_->m_pSingleFullScr && IsWindowVisible(f_->m_pSingleFullScr->GetHWND()); }));
        CWndSingleMonitorFullScr* full = f_->m_pSingleFullScr;
        CWndMonitorPaneFloatToolbar* bar = floatBarOver(full, full->GetMonitorBody()->Pane(0));
        ASSERT_NE(bar, nullptr);
        muteTwiceAtOneSpot(bar->GetHWND(), bar->m_PaintManager.FindControl("monitor_pane_tool_volumn"));
    }
}

// Toggles set on the float bar show on the fixed bar after the switch to fixed bars, and the
// first click there turns them off.
TEST_F(MainWindowPanes, TheFixedBarShowsTheTogglesSetOnTheFloatBar) {
    ASSERT_TRUE(DoubleClickControl(hwnd_, CameraRows(f_->GetDevTree())[0]));
    CMonitorWndPanePlay* play = f_->LivePage()->PlayWnd(0);
    CMonitorBodyPaneUI* pane = f_->LivePage()->Pane(0);
    ASSERT_TRUE(PumpUntil([&] { return play->IsPlaying(); }));
    POINT over{};
    ASSERT_TRUE(ua::ControlCenter(hwnd_, pane, &over));
    corvane::win32::InjectMouseMove(over.x, over.y);
    auto* bar = static_cast<CWndMonitorPaneFloatToolbar*>(MonitorToolSlot(f_, EMonitorTool::FloatToolbar));
    ASSERT_TRUE(PumpUntil([&] {
        bar = static_cast<CWndMonitorPaneFloatToolbar*>(MonitorToolSlot(f_, EMonitorTool::FloatToolbar));
        return bar && bar->Pane() == pane && IsWindowVisible(bar->GetHWND());
    }));
    const struct {
        const char* button;
        std::function<bool()> on;
    } toggles[] = {
        {"monitor_pane_tool_intelligent_alarm", [&] { return play->IntelligentCallBackOn(); }},
        {"monitor_pane_tool_sharpness", [&] { return play->IsSharpened(); }},
        {"monitor_pane_tool_eptz", [&] { return play->MouseMode() == 1; }},
    };
    for (const auto& t : toggles) {
        ua::ManagerOf(bar->GetHWND())->PaintNow();
        ASSERT_TRUE(ua::Click(bar->GetHWND(), bar->m_PaintManager.FindControl(t.button))) << t.button;
        ASSERT_TRUE(PumpUntil(t.on)) << t.button << " does not turn on from the float bar";
    }
    ASSERT_TRUE(ua::Click(hwnd_, "toolbar_float"));
    ASSERT_TRUE(PumpUntil([&] { return !f_->m_bFloatingBars; }));
    const auto active = [&](const char* name) { return pane->FindPaneControl(name)->GetBkColor() == 0xFF1DB2E3u; };
    for (const auto& t : toggles) EXPECT_TRUE(active(t.button)) << t.button << " looks off on the fixed bar";
    EXPECT_TRUE(pane->FindPaneControl("monitor_pane_eptz_stretch")->IsVisible());
    for (const auto& t : toggles) {
        ua::ManagerOf(hwnd_)->PaintNow();
        ASSERT_TRUE(ua::Click(hwnd_, pane->FindPaneControl(t.button))) << t.button;
        EXPECT_TRUE(PumpUntil([&] { return !t.on(); })) << t.button << " stays on after its fixed-bar click";
        EXPECT_FALSE(active(t.button)) << t.button;
    }
}

// In the full-screen window, the float title's "Stop Live View" stops the pane; the next
// Escape closes the window and the main window's pane takes its play window back.
TEST_F(MainWindowPanes, OneEscapeLeavesTheFullScreenAfterItsStopLiveView) {
    ASSERT_TRUE(DoubleClickControl(hwnd_, CameraRows(f_->GetDevTree())[0]));
    ASSERT_TRUE(PumpUntil([&] { return f_->LivePage()->PlayWnd(0)->IsPlaying(); }));
    ASSERT_TRUE(ua::Click(hwnd_, "monitor_btn_single_full_scr"));
    ASSERT_TRUE(PumpUntil([&] { return f_->m_pSingleFullScr && IsWindowVisible(f_->m_pSingleFullScr->GetHWND()); }));
    CWndSingleMonitorFullScr* full = f_->m_pSingleFullScr;
    const HWND fullHwnd = full->GetHWND();
    CMonitorBodyPaneUI* pane = full->GetMonitorBody()->Pane(0);
    POINT pt{};
    ASSERT_TRUE(ua::ControlCenter(fullHwnd, pane, &pt));
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    auto* title = static_cast<CWndMonitorPaneFloatTitle*>(MonitorToolSlot(full, EMonitorTool::FloatTitle));
    ASSERT_TRUE(PumpUntil([&] { return title && title->Pane() == pane && IsWindowVisible(title->GetHWND()); }));
    ASSERT_TRUE(ua::Click(title->GetHWND(), "monitor_pane_stop_browser"));
    ASSERT_TRUE(PumpUntil([&] { return pane->BrowseInfo() && pane->BrowseInfo()->nState == PANE_IDLE; }))
        << "Stop Live View does not stop the pane";

    ua::PressKey(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(fullHwnd) && !f_->m_pSingleFullScr; }))
        << "one Escape does not leave the full screen";
    EXPECT_EQ(f_->LivePage()->Pane(0)->PlayWnd(), f_->LivePage()->PlayWnd(0)) << "the pane's play window is not back";
}

// The Download Manager opened from the playback page's tool bar takes the keyboard: the first
// Escape, with no click into it, closes it.
TEST_F(MainWindowPanes, TheDownloadManagerTakesTheKeyboardSoEscapeClosesItAtOnce) {
    ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
    ASSERT_TRUE(PumpUntil([&] { return ua::IsVisible(hwnd_, "playbacktoolbarbtndonwload"); }));
    ASSERT_TRUE(ua::Click(hwnd_, "playbacktoolbarbtndonwload"));
    ASSERT_TRUE(PumpUntil([&] {
        CRecPlaybackDownloadMgrWnd* mgr = f_->PlaybackPage()->DownloadMgr();
        return mgr && IsWindowVisible(mgr->GetHWND());
    })) << "the Download Manager does not open";
    const HWND mgr = f_->PlaybackPage()->DownloadMgr()->GetHWND();
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == mgr; })) << "the Download Manager does not take the keyboard";
    ua::PressKey(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(mgr) || !IsWindowVisible(mgr); })) << "Escape does not close it";
}

// The NVR's row dragged from the main window's tree onto a pane of the main window fills the
// panes with all its cameras, the browses served one by one from the main window's queue.
TEST_F(MainWindowPanes, AnNvrDroppedOnAMainWindowPaneFillsThePanesWithAllItsCameras) {
    ExpectAnNvrDropFillsTheMainPanes();
}

// An NVR of type 33 takes one start in two seconds: the later browses of the drop wait in
// the main window's queue for their turn rather than being refused.
class MainWindowPanesOfAnNvrThatTakesOneStartInTwoSeconds : public MainWindowPanes {
protected:
    MainWindowPanesOfAnNvrThatTakesOneStartInTwoSeconds() { typeCode_ = 33; }
};

TEST_F(MainWindowPanesOfAnNvrThatTakesOneStartInTwoSeconds, AnNvrDroppedOnAMainWindowPaneFillsThePanesOneByOne) {
    ExpectAnNvrDropFillsTheMainPanes();
}

// "Stop Live View" of the main window right after an NVR drop: the browses still queued
// go with the stop, and no pane starts again afterwards.
TEST_F(MainWindowPanes, StopLiveViewRightAfterAnNvrDropLeavesEveryPaneStopped) {
    ASSERT_NO_FATAL_FAILURE(DropNvrOnMainPane());
    ASSERT_TRUE(ua::Click(hwnd_, "MonitorStopAllBrowse"));
    EXPECT_TRUE(f_->m_vecDelayBrowse.empty()) << "browses are still queued after the stop";
    // The queue's timer goes off once it finds the queue empty.
    EXPECT_TRUE(PumpUntil([&] { return !f_->m_bDelayBrowseTimer; }));
    for (int k = 0; k < kCameras; ++k)
        EXPECT_EQ(f_->LivePage()->Pane(k)->BrowseInfo()->nState, PANE_IDLE) << "pane " << k << " started again";
}

// A maximised split window: a pane clicked, Tab, Return, then the window's close button. The
// caption's buttons take no keys, so Return does not minimise the window, and the close
// button's click closes it rather than reaching the main window's close button behind it.
TEST_F(MainWindowPanes, AMaximisedSplitWindowClosesAfterTabAndReturnWithoutEndingTheClient) {
    CMonitorWndBase* split = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSplitWnd(&split));
    const HWND sw = split->GetHWND();
    ASSERT_TRUE(ua::Click(sw, "maxbtn"));
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(sw) != 0; })) << "the split window does not maximise";
    ua::ManagerOf(sw)->PaintNow();
    const RECT pane = split->GetPaneByIndex(split->m_nFirstPane)->GetPos();
    ASSERT_TRUE(ua::ClickAt(sw, POINT{(pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2}));
    ua::PressKey(VK_TAB);
    ua::PumpMessages();
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    EXPECT_FALSE(IsIconic(sw)) << "Return minimised the split window";

    uikittest::CBoxAnswerer answerer(hwnd_, {"IDCANCEL"}, kWaitMs);
    answerer.Until([&] { return !IsWindow(sw); });
    ASSERT_TRUE(ua::Click(sw, "closebtn"));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(sw) || answerer.Answered(); }));
    EXPECT_FALSE(answerer.Answered()) << "the main window asks: " << answerer.Text();
    EXPECT_FALSE(IsWindow(sw)) << "the split window stays";
    EXPECT_TRUE(IsWindow(hwnd_));
}

}  // namespace
