// The face page's play window: back ports of the monitored stream and the requests and
// notifications of view 99.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/intelligent/fr_monitor_play_wnd.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

TEST(FRBackPorts, PortsByVersionAndTransferKind) {
    struct {
        uint32_t version;
        uint16_t base, dev, chn;
        uint8_t kind;
        uint16_t video, audio;
    } cases[] = {
        {5120, 0, 5, 1, kFRStreamForwarded, 51014, 51013},
        {4000, 0, 5, 1, kFRStreamForwarded, 51009, 51013},
        {7680, 30000, 5, 1, kFRStreamForwarded, 30014, 30013},
        {5120, 0, 5, 2, kFRStreamDirect, 60009, 51013},
        {5120, 0, 5, 2, 0, 0, 51013},
    };
    for (const auto& c : cases) {
        const TFRBackPorts p = FRBackPorts(c.version, c.base, c.dev, c.chn, c.kind);
        EXPECT_EQ(p.video, c.video) << c.version << " kind " << int(c.kind);
        EXPECT_EQ(p.audio, c.audio) << c.version;
    }
}

// Receive records of accepted streams: back addresses by transfer kind (the audio one to the
// NVR, none for an unknown kind) and the relay fields with the sender they imply.
TEST(FRRcvAddr, BackAddressesAndRelayByTransferKind) {
    constexpr uint32_t kNvr = 0x0A00000A, kCam = 0x1400000A, kRelay = 0x1E00000A;
    struct {
        uint8_t kind;
        uint32_t relay;
        uint32_t videoBackIp, audioBackIp, sender;
        uint16_t videoBack, audioBack;
    } cases[] = {
        {kFRStreamForwarded, 0, kNvr, kNvr, kNvr, 51014, 51013},
        {kFRStreamDirect, 0, kCam, kNvr, kCam, 60009, 51013},
        {0, 0, 0, 0, kNvr, 0, 0},
        {3, 0, 0, 0, kNvr, 0, 0},
        {kFRStreamForwarded, 1, kNvr, kNvr, kRelay, 51014, 51013},
        {kFRStreamDirect, 1, kCam, kNvr, kRelay, 60009, 51013},
    };
    for (const auto& c : cases) {
        TFRRcvInput in;
        in.firstPort = 20000;
        in.mode = 3;
        in.kind = c.kind;
        in.nvrIp = kNvr;
        in.cameraIp = kCam;
        in.back = {c.videoBack, c.audioBack};
        if (c.kind != kFRStreamForwarded && c.kind != kFRStreamDirect) in.back = {60009, 51013};
        if (c.relay) {
            in.relaySwitch = c.relay;
            in.relayIp = kRelay;
            in.relayPorts[0] = 40000, in.relayPorts[1] = 40001, in.relayPorts[2] = 40002, in.relayPorts[3] = 40003;
        }
        const TMediaRcvAddr a = FRRcvAddr(in);
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " relay " << c.relay);
        EXPECT_EQ(a.tVideoRtp.wPort, 20000);
        EXPECT_EQ(a.tVideoRtcp.wPort, 20001);
        EXPECT_EQ(a.tAudioRtp.wPort, 20002);
        EXPECT_EQ(a.tAudioRtcp.wPort, 20003);
        EXPECT_EQ(a.tVideoBack.dwIp, c.videoBackIp);
        EXPECT_EQ(a.tVideoBack.wPort, c.videoBack);
        EXPECT_EQ(a.tAudioBack.dwIp, c.audioBackIp);
        EXPECT_EQ(a.tAudioBack.wPort, c.audioBack);
        EXPECT_EQ(a.dwSenderIp, c.sender);
        EXPECT_EQ(a.dwRelayMode, c.relay);
        EXPECT_EQ(a.dwRelayIp, c.relay ? kRelay : 0u);
        EXPECT_EQ(a.wRelayVideoPort, c.relay ? 40001 : 0);
        EXPECT_EQ(a.wRelayAudioPort, c.relay ? 40003 : 0);
    }
}

class TestPlayWnd : public CFRMonitorPlayWnd {
public:
    using CFRMonitorPlayWnd::CFRMonitorPlayWnd;
    ~TestPlayWnd() override {
        if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    }
    LPCSTR GetSkinFile() override { return "<Window><VerticalLayout /></Window>"; }
};

class PlayWndTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        TFRPlayEnv env;
        env.nvrExists = [](int ins) { return ins == 2; };
        env.startStream = [this](int ins, int dev) { return calls.push_back("start " + Key(ins, dev)), 0; };
        env.stopStream = [this](int ins, int dev) { return calls.push_back("stop " + Key(ins, dev)), 0; };
        env.unregister = [this](int ins) { calls.push_back("unregister " + std::to_string(ins)); };
        env.startDecode = [this](int, const uint8_t*) { return calls.push_back("decode"), true; };
        env.stopDecode = [this] { calls.push_back("stopdecode"); };
        wnd = std::make_unique<TestPlayWnd>(env);
        ASSERT_TRUE(wnd->Create(nullptr, "", WS_POPUP, 0, 0, 0, 320, 240));
    }
    void TearDown() override {
        wnd.reset();
        UikitTest::TearDown();
    }
    static std::string Key(int ins, int dev) { return std::to_string(ins) + ":" + std::to_string(dev); }
    void BeginNty(uint8_t dev, uint8_t view) {
        uint8_t nty[40] = {};
        nty[0] = dev;
        nty[21] = view;
        ::SendMessageA(wnd->GetHWND(), WM_NCLIB_BEG_VIEW_NTY, 2u << 16, reinterpret_cast<LPARAM>(nty));
    }
    std::unique_ptr<TestPlayWnd> wnd;
    std::vector<std::string> calls;
};

TEST_F(PlayWndTest, StartsOncePerCameraAndStopsThePlayedOneBeforeAnother) {
    wnd->StartMonitor(3, 1);  // no such NVR
    wnd->StartMonitor(2, 4);
    wnd->StartMonitor(2, 4);
    wnd->StartMonitor(2, 6);
    EXPECT_EQ(calls, (std::vector<std::string>{"start 2:4", "stop 2:4", "start 2:6"}));
    EXPECT_TRUE(wnd->m_bPlaying);
    EXPECT_EQ(wnd->m_nDev, 6);
}

TEST_F(PlayWndTest, ViewNotificationsOfOtherViewsAndDevicesAndTheEndOfTheStream) {
    wnd->StartMonitor(2, 4);
    calls.clear();
    BeginNty(4, 98);
    EXPECT_TRUE(calls.empty());
    BeginNty(4, 99);
    EXPECT_EQ(calls, std::vector<std::string>{"decode"});
    BeginNty(7, 99);
    EXPECT_FALSE(wnd->m_bPlaying);
    EXPECT_EQ(wnd->m_nIns, 255);

    wnd->StartMonitor(2, 4);
    calls.clear();
    ::SendMessageA(wnd->GetHWND(), WM_NCLIB_END_VIEW_RES, 2u << 16, 99);
    EXPECT_EQ(calls, (std::vector<std::string>{"unregister 2", "stopdecode"}));
    EXPECT_FALSE(wnd->m_bPlaying);
    // A refused begin for view 99 leaves the window idle.
    wnd->StartMonitor(2, 4);
    ::SendMessageA(wnd->GetHWND(), WM_NCLIB_BEG_VIEW_RES, (2u << 16) | 51, 99);
    EXPECT_FALSE(wnd->m_bPlaying);
}

}  // namespace
