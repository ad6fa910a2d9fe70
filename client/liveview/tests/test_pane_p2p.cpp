// A pane browsing a camera of an NVR reached by its P2P account: the NVR answers that the
// stream comes through the P2P proxy, the pane registers the stream's port with the proxy
// of its NVR before it plays, the NVR's RTP arrives over the proxy's channel and is drawn,
// and the stop removes the port again. The NVR is p2p_peer with the simulator and a clip,
// through the signalling simulator and turnserver on loopback.
#include <thread>

#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/nc_pane_env.h"
#include "client/liveview/tests/sim_pane_env.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/tests/test_support.h"
#include "nvrlink/p2p/tests/p2p_fixture.h"
#include "testing/support/clip_support.h"

namespace {

struct DummyAudio {
    DummyAudio() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
} g_audio;

constexpr uint16_t kStreamService = 5556;

// The simulated world of the pane, but the proxy registration of the running client.
struct P2PPaneEnv : SimPaneEnv {
    CNcPaneEnv client{nullptr, nullptr};
    bool P2PAddStream(uint16_t ins, uint16_t stream, uint8_t dev, uint16_t port, bool audio) override {
        SimPaneEnv::P2PAddStream(ins, stream, dev, port, audio);
        return client.P2PAddStream(ins, stream, dev, port, audio);
    }
    bool P2PDelStream(uint16_t ins, uint16_t stream, uint8_t dev, bool video) override {
        SimPaneEnv::P2PDelStream(ins, stream, dev, video);
        return client.P2PDelStream(ins, stream, dev, video);
    }
};

// Share of the picture that is not black.
double LitShare(HWND hwnd) {
    corvane::win32::Image shot;
    if (!corvane::uitk::Capture(hwnd, &shot) || shot.pixels.empty()) return 0;
    size_t lit = 0;
    for (uint32_t p : shot.pixels) lit += (p & 0xFFFFFF) != 0;
    return double(lit) / double(shot.pixels.size());
}

}  // namespace

TEST_F(P2PPeers, APaneBrowsedThroughTheProxyRegistersItsStreamAndDrawsFrames) {
    constexpr int kW = 320, kH = 240;
    corvane_test::CTempDir dir("panep2p");
    const std::string clip = dir.File("clip.h264");
    ASSERT_TRUE(codectest::MakeH264Clip(clip, 50, kW, kH, 10, 0));
    const uint16_t ospPort = corvane_test::FreeTcpPort();
    StartAll({"--osp-port", std::to_string(ospPort), "--stream-port", std::to_string(kStreamService), "--clip", clip,
              "320x240"});
    // The NVR is silent until a view starts: the proxy waits as long as in the client.
    TP2PSettings settings;
    P2PGetSettings(&settings);
    settings.dwProxyTimeoutMs = 40000;
    P2PSetSettings(&settings);
    ASSERT_EQ(P2PProxyInit(0, kStreamService), 0);
    NcDispInstall();
    NcLibMsgSink = &disptest::RecSink;
    size_t pos = WmLog::Get().Size();
    const uint16_t ins = g_cNcLibApp.NewNvrInstance();
    ASSERT_NE(ins, NCLIB_INVALID_INS);
    ASSERT_TRUE(g_cNcLibApp.ConnectNVRByP2P(ins, kNvrAccount, ospPort, kNvrCredentials));
    TWm w{};
    ASSERT_TRUE(WmLog::Get().Wait(ins, WM_NCLIB_CONNECTNVR_NTY, &w, &pos, 40000));
    ASSERT_EQ(w.result, 0) << "fail reason " << w.lParam;
    ASSERT_EQ(ClientLogin(ins, "admin", "admin123", &pos).result, 0);
    const std::vector<uint32_t> states = ClientSync(ins, &pos);
    ASSERT_FALSE(states.empty());
    ASSERT_EQ(states.back(), 22u);
    IVideoDisp* video = NcLibGetInsCfg(ins)->m_pcManager->GetVideoDisp();
    ASSERT_NE(video, nullptr);
    video->SetWnd(0x77);
    auto* proxy = static_cast<p2p_nc_proxy*>(NcLibGetNcProxy(ins));
    ASSERT_NE(proxy, nullptr);

    HWND hwnd = win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 10, 10, kW, kH);
    ASSERT_NE(hwnd, nullptr);
    {
        P2PPaneEnv env;
        env.UseVideoDisp(video);
        CMonitorWndPanePlay play(0, hwnd);
        TPaneBrowseInfo info;
        CMonitorBodyPaneUI pane(&env);
        pane.AttachPlayWnd(&play, &info);
        ASSERT_EQ(pane.BrowseEncoder(ins, 1, 0, true, false, false, false, false), BROWSE_OK);
        ASSERT_TRUE(WmLog::Get().Wait(ins, WM_NCLIB_BEG_VIEW_NTY, &w, &pos, 20000));
        ASSERT_EQ(w.result, 0);
        const std::vector<std::vector<uint8_t>> ntys = disptest::RecsOf(WM_NCLIB_BEG_VIEW_NTY);
        ASSERT_FALSE(ntys.empty());
        ASSERT_EQ(ntys.back().size(), sizeof(TBrowseParam));
        TBrowseParam reply;
        memcpy(&reply, ntys.back().data(), sizeof reply);
        ASSERT_EQ(reply.abyReserved[BP_SCREEID], SCREEN_P2P);  // the NVR sends through the proxy
        EXPECT_FALSE(proxy->HasStreamPort(env.port));

        ASSERT_EQ(pane.OnBeginViewNty((uint32_t)ins << 16, &reply), 0);
        ASSERT_EQ(info.nState, PANE_VIEWING);
        EXPECT_TRUE(proxy->HasStreamPort(env.port));
        ASSERT_EQ(env.p2pStreams.size(), 1u);
        TDecoderStatis st{};
        ASSERT_TRUE(corvane_test::WaitUntil(
            [&] {
                corvane::uitk::PumpMessages();
                return play.GetStatis(&st) && st.m_dwVideoRecvFrame >= 10 && st.m_dwWidth == kW;
            },
            20000))
            << "frames received " << st.m_dwVideoRecvFrame;
        EXPECT_EQ(st.m_dwHeight, (uint32_t)kH);
        EXPECT_TRUE(corvane_test::WaitUntil(
            [&] {
                corvane::uitk::PumpMessages();
                return LitShare(play.GetHWND()) > 0.5;
            },
            30000))
            << "the pane draws the stream";

        pane.StopBrowse(false, false);
        EXPECT_FALSE(proxy->HasStreamPort(env.port));
        EXPECT_FALSE(env.p2pDels.empty());
    }
    DestroyWindow(hwnd);
    video->UnSetWnd(0x77);
    NcLibDisconnectNvr(ins);
    NcLibReleaseInstance(ins);
}
