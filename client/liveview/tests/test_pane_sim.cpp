// A pane plays a channel of the simulated NVR: the browse sends the start request, the
// NVR's begin-view notification binds the play window's decoder to the pane's ports, the
// key frame is asked for, and the H.264 clip the simulator streams is received and decoded.
#include <thread>

#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/pane_ports.h"
#include "client/liveview/tests/fake_pane_env.h"
#include "compat/win32/tests/test_support.h"
#include "media/codec/tests/clip_support.h"
#include "media/transport/tests/test_util.h"
#include "nvrlink/dispatch/tests/disp_sim_fixture.h"

using namespace disptest;

namespace {

struct DummyAudio {
    DummyAudio() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
} g_audio;

// The scripted world with the simulated NVR's live-view dispatcher behind it.
struct SimPaneEnv : FakePaneEnv {
    IVideoDisp* video = nullptr;
    uint16_t port = 0;
    std::vector<TNcChnEntry> keyEntries;

    uint16_t MediaPortBase() const override { return (uint16_t)(port - 16); }
    int ProbeVideoPort(uint16_t p) override { return ProbeUdpPort(p); }
    bool GetEncChnInfo(uint16_t, uint8_t dev, uint8_t chn, uint8_t out[16]) const override
    {
        TDevChnNo c{};
        c.tDevNo.byDevId = dev;
        c.tDevNo.byDevType = 2;
        c.bValid = 1;
        c.ChnIdx = chn;
        memcpy(out, &c, 16);
        return true;
    }
    bool GetPortEntry(uint16_t, int wndId, TDevChnNo* out) const override
    {
        *out = TDevChnNo{};
        out->tDevNo.byDevType = 2;
        out->ChnIdx = (uint8_t)wndId;
        out->dwReserved8 = mntest::Loopback();
        out->wReserved12 = port;
        return true;
    }
    int StartMonitor(uint16_t ins, const TBrowseParam& p) override
    {
        FakePaneEnv::StartMonitor(ins, p);
        return video->StartMonitor(p, 0);
    }
    int StopMonitor(uint16_t ins, const TBrowseParam& p) override
    {
        FakePaneEnv::StopMonitor(ins, p);
        return video->StopMonitor(p, 0);
    }
    int SendKeyFrameCmd(uint16_t ins, const TDevChnNo& c) override
    {
        FakePaneEnv::SendKeyFrameCmd(ins, c);
        TNcChnEntry e;
        memcpy((void*)&e, &c, sizeof e);
        return video->SendKeyFrameCmd(e);
    }
};

class PaneSim : public DispSimTest {};

TEST_F(PaneSim, ChannelPlaysInAPane)
{
    constexpr int kW = 320, kH = 240, kFrames = 30;
    corvane_test::CTempDir dir("pane");
    const auto clipPath = dir / "clip.h264";
    ASSERT_TRUE(codectest::MakeH264Clip(clipPath, kFrames, kW, kH, 10, 0));
    std::vector<nvrsim::TSimFrame> clip;
    for (const auto& u : codectest::SplitAccessUnits(codectest::ReadFile(clipPath))) {
        nvrsim::TSimFrame f;
        f.bytes = codectest::FourByteStartCodes(u.bytes, 6);
        f.bKey = u.key;
        clip.push_back(std::move(f));
    }
    nvrsim::CSimLiveMedia::Instance().SetClip(clip, kW, kH);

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

        pane.StopBrowse(false, false);
        EXPECT_EQ(WaitWm(NCWM(WM_NCLIB_END_VIEW_RES)).result, 0);
        EXPECT_EQ(nvrsim::CSimLiveMedia::Instance().Streams(), 0u);
        EXPECT_FALSE(play.HasDecoder());
        EXPECT_EQ(info.nState, PANE_IDLE);
    }
    DestroyWindow(hwnd);
}

}  // namespace
