// The decoder adapter over the media decoder, drawing into a headless window.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "client/core/nc_vxv_decoder_adapter.h"
#include "compat/win32/tests/test_support.h"
#include "platform/osp/osp.h"
#include "testing/support/test_support.h"

namespace {

// The constructor of the global object below runs before main, so the variable is set before a
// test can open audio, and no sound device is needed.
struct DummyAudio {
    DummyAudio() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
} g_audio;

class DecoderAdapter : public ::testing::Test {
protected:
    // The platform starts once for the whole suite; a test sets up only a window of its own.
    static void SetUpTestSuite() { OspInit(0, 0, nullptr, 512, 1024); }
    // The platform ends with the suite, so that nothing it still holds is left at exit.
    static void TearDownTestSuite() { OspQuit(); }
    void SetUp() override { m_wnd = win32test::MakeWindow(nullptr); }
    void TearDown() override { DestroyWindow(m_wnd); }
    HWND m_wnd = nullptr;
};

// Receive ports the system has free, so that parallel tests rarely share them. A port found
// free can still be taken by another test before the receiver binds it: PickPorts chooses again.
uint16_t g_wVideoPort = 0;
uint16_t g_wAudioPort = 0;
void PickPorts() {
    g_wVideoPort = corvane_test::FreeUdpPortPair();
    // Media uses a pair: stream packets on the port itself, reports on the next one. The video
    // pair is not bound yet and may be offered again, so the draw repeats until the two differ.
    do g_wAudioPort = corvane_test::FreeUdpPortPair();
    while (g_wAudioPort == g_wVideoPort);
}

TMediaRcvAddr Addr(uint32_t relay) {
    TMediaRcvAddr a{};
    uint32_t lo = htonl(INADDR_LOOPBACK);
    a.tVideoRtp = {g_wVideoPort, lo};
    a.tVideoRtcp = {uint16_t(g_wVideoPort + 1), lo};
    a.tVideoBack = {0x1234, htonl(0x0A000002)};
    a.tAudioRtp = {g_wAudioPort, lo};
    a.tAudioRtcp = {uint16_t(g_wAudioPort + 1), lo};
    a.tAudioBack = {0x2345, htonl(0x0A000003)};
    a.dwRelayMode = relay;
    a.wRelayVideoPort = 7000;
    a.dwRelayIp = htonl(0x0A000009);
    a.wRelayAudioPort = 7001;
    return a;
}

TEST_F(DecoderAdapter, CreatesPlaysAndStopsInOrder) {
    CNcVxvDecoderAdapter d;
    EXPECT_EQ(d.PlayVideo(), 0);  // no decoder yet
    int created = d.CreateDecoder(false, m_wnd);
    // 1 and -1 both count as created; 0 is the failure.
    ASSERT_TRUE(created == 1 || created == -1) << created;
    CVxvDecoder* first = d.m_pVxvDecoder;
    ASSERT_NE(d.CreateDecoder(false, m_wnd), 0);
    EXPECT_NE(d.m_pVxvDecoder, nullptr);
    (void)first;
    PickPorts();
    d.SetNetParam(Addr(0));
    EXPECT_EQ(d.m_tVideoRcvParam.m_tLocalNet.m_wRTPPort, g_wVideoPort);
    // Without relay the reports go straight back to the sender's port, and no header is put in
    // front of them.
    EXPECT_EQ(d.m_tVideoRcvParam.m_wRtcpBackPort, 0x1234);
    EXPECT_EQ(d.m_tVideoRcvParam.m_tLocalNet.m_dwRtcpUserDataLen, 0u);
    EXPECT_TRUE(d.SetPlayHwnd(m_wnd));
    // No receiver runs yet: nothing to forward.
    EXPECT_EQ(d.StartTransfer(40000, htonl(INADDR_LOOPBACK)), 0);
    int played = d.Play(true, false);
    // A failed Play may mean that a port was taken after it was picked. Up to five more tries draw
    // new ports, and SetNetParam must hand them over before Play.
    for (int attempt = 0; played != 1 && attempt < 5; ++attempt) {
        PickPorts();
        d.SetNetParam(Addr(0));
        played = d.Play(true, false);
    }
    ASSERT_EQ(played, 1);
    // Played with video alone, so the audio decoder must stay off.
    EXPECT_EQ(d.m_bVideoPlay, 1u);
    EXPECT_EQ(d.m_bAudioDec, 0u);
    EXPECT_EQ(d.StartTransfer(40000, htonl(INADDR_LOOPBACK)), 1);
    EXPECT_EQ(d.m_bTransfer, 1u);
    EXPECT_EQ(d.StopTransfer(), 1);
    EXPECT_EQ(d.m_bTransfer, 0u);
    EXPECT_EQ(d.Stop(), 1);
    EXPECT_EQ(d.m_bVideoPlay, 0u);
    EXPECT_EQ(d.DecodeAllFrames(), 0);
}

TEST_F(DecoderAdapter, RelayFormNamesTheBackAddressInEveryHeader) {
    CNcVxvDecoderAdapter d;
    ASSERT_NE(d.CreateDecoder(true, m_wnd), 0);
    PickPorts();
    d.SetNetParam(Addr(1));
    const TLocalNetParam& v = d.m_tVideoRcvParam;
    EXPECT_EQ(v.m_dwRtcpBackAddr, htonl(0x0A000009));
    EXPECT_EQ(v.m_wRtcpBackPort, 7000);
    EXPECT_EQ(v.m_tLocalNet.m_dwRtpUserDataLen, 10u);
    ASSERT_EQ(v.m_tLocalNet.m_dwRtcpUserDataLen, 10u);
    const uint8_t head[10] = {0, 0, 0, 1, 10, 0, 0, 2, 0x12, 0x34};
    EXPECT_EQ(std::memcmp(v.m_tLocalNet.m_dwRtcpUserData, head, 10), 0);
    const TLocalNetParam& a = d.m_tAudioRcvParam;
    EXPECT_EQ(a.m_wRtcpBackPort, 7001);
    const uint8_t ahead[10] = {0, 0, 0, 1, 10, 0, 0, 3, 0x23, 0x45};
    EXPECT_EQ(std::memcmp(a.m_tLocalNet.m_dwRtcpUserData, ahead, 10), 0);
}

// A forward whose audio half cannot start (another program holds its report port) leaves no
// video forward running and no port of its own bound.
TEST_F(DecoderAdapter, AForwardThatFailsHalfWayLeavesNothingRunning) {
    CNcVxvDecoderAdapter d;
    ASSERT_NE(d.CreateDecoder(true, m_wnd), 0);
    ASSERT_TRUE(d.SetPlayHwnd(m_wnd));
    int played = 0;
    for (int attempt = 0; played != 1 && attempt < 5; ++attempt) {
        PickPorts();
        d.SetNetParam(Addr(0));
        played = d.Play(true, true);
    }
    ASSERT_EQ(played, 1);
    ASSERT_EQ(d.m_bAudioPlay, 1u);
    uint16_t base = 0;
    // The forward takes several ports from base upward, so eight free ones in a row are looked
    // for. Keeping b below 65000 stops b + 7 from passing 65535, and a base of 0 means none were
    // found.
    for (int attempt = 0; !base && attempt < 50; ++attempt) {
        uint16_t b = corvane_test::FreeUdpPortPair();
        bool free = b < 65000;
        for (int k = 0; k < 8 && free; k++) free = corvane_test::UdpPortIsFree(uint16_t(b + k));
        if (free) base = b;
    }
    ASSERT_NE(base, 0) << "no eight free ports in a row";
    // Video streams on base, audio on base + 2 with its reports on base + 3. For a base of 40000
    // the foreign socket holds 40003, so the video half can start before the audio half fails.
    corvane_test::CForeignUdpPort other(uint16_t(base + 3));
    ASSERT_TRUE(other.Bound());
    EXPECT_EQ(d.StartTransfer(base, htonl(INADDR_LOOPBACK)), 0);
    EXPECT_EQ(d.m_bTransfer, 0u);
    EXPECT_TRUE(corvane_test::UdpPortIsFree(base)) << "the video forward was left running";
    EXPECT_TRUE(corvane_test::UdpPortIsFree(uint16_t(base + 2))) << "the audio forward's stream port was left bound";
    // The failed forward must not disturb playing, which still runs and stops as usual.
    EXPECT_EQ(d.Stop(), 1);
}

TEST(DecoderAdapterText, ErrorCodesHaveTheirTexts) {
    // A code without a text of its own gives the unknown text with the number behind it, and that
    // includes 0. The function's name stands in front of the text in all rows.
    struct {
        uint32_t code;
        const char* text;
    } cases[] = {{10001, "参数错误"},
                 {10017, "解码器不能打开音频解码器"},
                 {10035, "解码器设置解码驱动状态错误"},
                 {10036, "未知错误: 10036"},
                 {0, "未知错误: 0"}};
    for (const auto& c : cases) {
        std::string t;
        CNcVxvDecoderAdapter::FormatErrorCode(&t, c.code);
        EXPECT_EQ(t, std::string("CNcVxvDecoderAdapter::FormatErrorCode: ") + c.text) << c.code;
    }
}

}  // namespace
