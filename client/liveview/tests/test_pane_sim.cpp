// A pane plays a channel of the simulated NVR: the browse sends the start request, the
// NVR's begin-view notification binds the play window's decoder to the pane's ports, the
// key frame is asked for, and the H.264 clip the simulator streams is received and decoded.
#include <thread>

#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/monitor_wnd_stream_info.h"
#include "client/liveview/pane_mouse_ptz.h"
#include "client/liveview/tests/fake_call_env.h"
#include "client/liveview/ptz_pad.h"
#include "compat/uitk/uitk_automation.h"
#include "client/liveview/tests/sim_pane_env.h"
#include "compat/win32/tests/test_support.h"
#include "testing/support/test_support.h"

using namespace disptest;

namespace {

struct DummyAudio {
    DummyAudio() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
} g_audio;

class PaneSim : public DispSimTest {};

// The camera world of a play window over the simulated NVR's camera dispatcher.
struct SimPtzEnv : IPtzEnv {
    ICameraDisp* camera = nullptr;
    uint32_t tick = 100000;
    bool GetFocusPanePlayInfo(TPtzFocus* f) override {
        *f = TPtzFocus{1, 1, 0};
        return true;
    }
    bool GetNvrVersion(uint16_t, uint16_t* v) override {
        *v = 13000;
        return true;
    }
    bool CheckChnRight(uint16_t, uint8_t, uint8_t, bool, bool) override { return true; }
    std::string DeviceTypeText(uint16_t, uint8_t) override { return "ONVIF"; }
    uint8_t PtzSpeed() override { return 4; }
    int PanelValidTime() override { return 500; }
    int CamCtrl(uint16_t, const TNcCamAddr& cam, const TNcPtzCmd& cmd, bool) override {
        return camera->CamCtrl(cam, cmd);
    }
    void ShowBox(const std::string&, const std::string&, uint32_t) override {}
    void ShowInfoTip(const std::string&, int) override {}
    void HideInfoTip() override {}
    std::string LangText(CTextNo) override { return ""; }
    std::string ErrorText(uint32_t) override { return ""; }
};

TEST_F(PaneSim, ChannelPlaysInAPane) {
    constexpr int kW = 320, kH = 240, kFrames = 30;
    corvane_test::CTempDir dir("pane");
    ASSERT_TRUE(SetSimClip(dir.Path(), kFrames, kW, kH));

    HWND hwnd = win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 10, 10, kW, kH);
    ASSERT_NE(hwnd, nullptr);
    {
        SimPaneEnv env;
        env.video = video;
        env.port = (uint16_t)(mntest::FreePortPair() & ~1);
        env.chnAudio = 0;
        CMonitorWndPanePlay play(0, hwnd);
        TPaneBrowseInfo info;
        CMonitorBodyPaneUI pane(&env);
        pane.AttachPlayWnd(&play, &info);

        ASSERT_EQ(pane.BrowseEncoder(ins, 1, 0, true, false, false, false, false), BROWSE_OK);
        EXPECT_EQ(info.nState, PANE_REQUESTED);
        EXPECT_EQ(WaitWm(WM_NCLIB_BEG_VIEW_NTY).result, 0);
        TBrowseParam reply = env.starts.back();  // the simulator echoes the request
        ASSERT_EQ(pane.OnBeginViewNty((uint32_t)ins << 16, &reply), 0);
        EXPECT_EQ(info.nState, PANE_VIEWING);
        ASSERT_TRUE(WaitSimStreams(1));
        ASSERT_EQ(env.keys.size(), 1u);
        EXPECT_TRUE(play.IsPlaying());

        TDecoderStatis st{};
        corvane_test::WaitUntil([&] { return play.GetStatis(&st) && st.m_dwVideoRecvFrame >= 10; }, 30000, 20);
        ASSERT_TRUE(play.GetStatis(&st));
        EXPECT_GE(st.m_dwVideoRecvFrame, 10u);

        // The stream information window shows the stream's frame rate and size.
        CMonitroWndStreamInfo* infoWnd = nullptr;
        infoWnd = new CMonitroWndStreamInfo(&play, &infoWnd);
        ASSERT_TRUE(infoWnd->Create(nullptr, "MonitroWndStreamInfo", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
        // The rate is measured over a second of frames: refreshed until it shows one.
        corvane_test::WaitUntil(
            [&] {
                corvane::uitk::PumpMessages();
                infoWnd->Refresh();
                return atoi(corvane::uitk::GetText(*infoWnd, "video_frame_rate").c_str()) >= 10;
            },
            30000);
        const int fps = atoi(corvane::uitk::GetText(*infoWnd, "video_frame_rate").c_str());
        EXPECT_GE(fps, 10);  // the simulator sends a frame every 40 ms (25 a second); slower under load
        EXPECT_LE(fps, 30);
        EXPECT_EQ(corvane::uitk::GetText(*infoWnd, "video_Resolution"), "320 * 240");
        EXPECT_GE(atoi(corvane::uitk::GetText(*infoWnd, "video_receive_frame_count").c_str()), 10);
        DestroyWindow(*infoWnd);
        corvane::uitk::PumpMessages();
        EXPECT_EQ(infoWnd, nullptr);

        // The snapshot is a JPEG of the stream's size.
        std::string folder = (dir / "pics").string();
        ASSERT_TRUE(play.SnapshotToFolder(&folder, "cam/1", time(nullptr)));
        EXPECT_NE(folder.find("/pics/cam_1_"), std::string::npos) << folder;
        std::string cmd =
            "ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 '" + folder +
            "'";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char line[128] = {};
        ASSERT_NE(fgets(line, sizeof line, p), nullptr);
        pclose(p);
        EXPECT_EQ(std::string(line), "mjpeg,320,240\n");

        // The snapshot button writes into the picture folder and shows the folder once for
        // two quick snapshots.
        std::vector<std::string> opened;
        play.SetFolderOpener([&](const std::string& f) { opened.push_back(f); });
        const std::string pics = (dir / "button").string() + "/";
        play.Snapshot(pics, "cam");
        play.Snapshot(pics, "cam");
        EXPECT_EQ(opened, std::vector<std::string>{pics});
        EXPECT_TRUE(play.ExplorerGuard());
        size_t jpegs = 0;
        for (const auto& e : std::filesystem::directory_iterator(pics)) jpegs += e.path().extension() == ".jpg";
        EXPECT_GE(jpegs, 1u);

        // Mouse PTZ over the playing window steers the window's own camera (device 1,
        // channel 0): a press on the left edge moves left until the button goes up.
        SimPtzEnv ptz;
        ptz.camera = camera;
        play.SetPtzEnv(&ptz);
        play.SetMouseMode(2);
        SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, kH / 2));
        std::vector<uint8_t> body = LastBody(NC_NVR_CAMCTRL_CMD);
        ASSERT_EQ(body.size(), 15u);
        EXPECT_EQ(body[0], 1);
        EXPECT_EQ(body[8], 3);
        SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(3, kH / 2));
        body = LastBody(NC_NVR_CAMCTRL_CMD);
        ASSERT_EQ(body.size(), 15u);
        EXPECT_EQ(body[8], 6);
        play.SetMouseMode(0);

        pane.StopBrowse(false, false);
        EXPECT_EQ(WaitWm(WM_NCLIB_END_VIEW_RES).result, 0);
        EXPECT_EQ(nvrsim::CSimLiveMedia::Instance().Streams(), 0u);
        EXPECT_FALSE(play.HasDecoder());
        EXPECT_EQ(info.nState, PANE_IDLE);
    }
    DestroyWindow(hwnd);
}

struct NoTimers : IPtzTimers {
    std::vector<int> armed;
    void SetTimer(int id, int) override { armed.push_back(id); }
    void KillTimer(int) override {}
};

// The pad, the wheel and a drawn rectangle reach the NVR as the camera's command bytes,
// each press followed by exactly one stop.
TEST_F(PaneSim, PtzCommandsReachTheNvr) {
    SimPtzEnv env;
    env.camera = camera;
    CPTZCtrl panel(&env);
    NoTimers timers;
    CMonitorPtzPad pad(&panel, &timers);
    CPaneOverlay overlay;
    CPanePtzSender sender(&env, [&] { return env.tick; });
    CPaneMousePtz mouse(
        &sender, &overlay, [](UINT) {}, [](bool) {});
    mouse.SetClientRect(RECT{0, 0, 640, 480});

    pad.OnPadPress(3);  // left
    pad.OnPadRelease(3);
    for (int i = 0; i < 3; i++) mouse.Wheel(120, true);
    mouse.WheelStop(true);
    mouse.ButtonDown({320, 240}, true);
    mouse.ButtonUp({350, 260}, true);

    const TPtzCmdBytes want[] = {
        {3, 4, 4, 0xF4, 0, 0, 0},  // left at speed 4, ONVIF valid time 500 (low byte)
        {6, 4, 4, 0, 0, 0, 0},     // one stop
        {7, 4, 4, 0, 0, 0, 0},      {7, 4, 4, 0, 0, 0, 0},
        {7, 4, 4, 0, 0, 0, 0},      {9, 4, 4, 0, 0, 0, 0},  // one zoom stop after the burst
        {46, 5, 251, 11, 11, 0, 0},
    };
    for (const TPtzCmdBytes& w : want) {
        std::vector<uint8_t> body = LastBody(NC_NVR_CAMCTRL_CMD);
        ASSERT_EQ(body.size(), 15u);
        EXPECT_EQ(body[0], 1);  // device
        EXPECT_EQ(body[1], 2);
        EXPECT_EQ(body[4], 1);
        EXPECT_EQ(std::vector<uint8_t>(body.begin() + 8, body.end()), std::vector<uint8_t>(w.begin(), w.end()));
    }
    OspTaskDelay(300);
    int n = 0;
    for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests()) n += r.wEvent == NC_NVR_CAMCTRL_CMD;
    EXPECT_EQ(n, 7);  // nothing more: no second stop
}

// A voice call through the simulated NVR: the start and stop requests carry the call
// identifier (device, pane number, instance), and the replies start and end the call.
TEST_F(PaneSim, VoiceCallStartsAndStopsAtTheNvr) {
    IAudioDisp* audio = Cfg()->m_pcManager->GetAudioDisp();
    ASSERT_NE(audio, nullptr);
    ((IDispEvent*)audio)->SetWnd(0x77);
    FakeCallEnv env;
    env.sendStart = [&](const TNcCallRec& c) { return audio->StartSendAudioToDvs(c, 0); };
    env.sendStop = [&](const TNcCallRec& c) { return audio->StopSendAudioToDvs(c, 0); };
    CPaneVoiceCall call(&env, 9);
    call.SetTarget(ins, 1, 0);
    call.RequestVoiceCall();
    const std::vector<uint8_t> start = LastBody(NC_NVR_START_SENDAUDIOTODVS_REQ);
    ASSERT_GE(start.size(), 3u);
    EXPECT_EQ(start[0], 1);
    EXPECT_EQ(start[1], 9);
    EXPECT_EQ(start[2], ins);
    const TWm res = WaitWm(WM_NCLIB_AUDIO_START_CALLBROADCAST_RES);
    ASSERT_EQ(res.result, 0);
    std::vector<std::vector<uint8_t>> recs = RecsOf(WM_NCLIB_AUDIO_START_CALLBROADCAST_RES);
    ASSERT_FALSE(recs.empty());
    TNcCallRec reply;
    memcpy(&reply, recs.back().data(), std::min(recs.back().size(), sizeof reply));
    call.OnStartCallRes((uint32_t)ins << 16 | res.result, 0, &reply);
    EXPECT_TRUE(call.IsCalling());
    EXPECT_EQ(env.state.byState, 1);

    EXPECT_EQ(call.StopVoiceCall(ins), 1);
    EXPECT_EQ(LastBody(NC_NVR_STOP_SENDAUDIOTODVS_REQ)[1], 9);
    const TWm stop = WaitWm(WM_NCLIB_AUDIO_STOP_CALLBROADCAST_RES);
    ASSERT_EQ(stop.result, 0);
    recs = RecsOf(WM_NCLIB_AUDIO_STOP_CALLBROADCAST_RES);
    ASSERT_FALSE(recs.empty());
    memcpy(&reply, recs.back().data(), std::min(recs.back().size(), sizeof reply));
    call.OnStopCallRes((uint32_t)ins << 16, 0, &reply, false);
    EXPECT_FALSE(call.IsCalling());
    EXPECT_EQ(env.state.byState, 0);
    ((IDispEvent*)audio)->UnSetWnd(0x77);
}

}  // namespace
