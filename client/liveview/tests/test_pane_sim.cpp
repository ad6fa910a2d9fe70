// A pane plays a channel of the simulated NVR: the browse sends the start request, the
// NVR's begin-view notification binds the play window's decoder to the pane's ports, the
// key frame is asked for, and the H.264 clip the simulator streams is received and decoded.
#include <thread>

#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/monitor_wnd_stream_info.h"
#include "compat/uitk/uitk_automation.h"
#include "client/liveview/tests/sim_pane_env.h"
#include "compat/win32/tests/test_support.h"

using namespace disptest;

namespace {

struct DummyAudio {
    DummyAudio() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
} g_audio;

class PaneSim : public DispSimTest {};

TEST_F(PaneSim, ChannelPlaysInAPane)
{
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
        EXPECT_EQ(WaitWm(NCWM(WM_NCLIB_BEG_VIEW_NTY)).result, 0);
        TBrowseParam reply = env.starts.back();  // the simulator echoes the request
        ASSERT_EQ(pane.OnBeginViewNty((uint32_t)ins << 16, &reply), 0);
        EXPECT_EQ(info.nState, PANE_VIEWING);
        ASSERT_EQ(env.keys.size(), 1u);
        EXPECT_TRUE(play.IsPlaying());

        TDecoderStatis st{};
        for (int i = 0; i < 100 && st.m_dwVideoRecvFrame < 10; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ASSERT_TRUE(play.GetStatis(&st));
        }
        EXPECT_GE(st.m_dwVideoRecvFrame, 10u);

        // The stream information window shows the stream's frame rate and size.
        CMonitroWndStreamInfo* infoWnd = nullptr;
        infoWnd = new CMonitroWndStreamInfo(&play, &infoWnd);
        ASSERT_TRUE(infoWnd->Create(nullptr, "MonitroWndStreamInfo", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
        corvane::uitk::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        infoWnd->Refresh();
        const int fps = atoi(corvane::uitk::GetText(*infoWnd, "video_frame_rate").c_str());
        EXPECT_GE(fps, 20);  // the simulator sends a frame every 40 ms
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
        std::string cmd = "ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 '" +
                          folder + "'";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char line[128] = {};
        ASSERT_NE(fgets(line, sizeof line, p), nullptr);
        pclose(p);
        EXPECT_EQ(std::string(line), "mjpeg,320,240\n");

        pane.StopBrowse(false, false);
        EXPECT_EQ(WaitWm(NCWM(WM_NCLIB_END_VIEW_RES)).result, 0);
        EXPECT_EQ(nvrsim::CSimLiveMedia::Instance().Streams(), 0u);
        EXPECT_FALSE(play.HasDecoder());
        EXPECT_EQ(info.nState, PANE_IDLE);
    }
    DestroyWindow(hwnd);
}

}  // namespace
