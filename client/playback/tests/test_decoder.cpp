// The pane decoder and its adapter without a stream: receive parameters through a
// forwarding proxy, error texts, the grid selection, the climate texts, and what the
// decoder refuses before a playback is set up.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "client/playback/rec_playback_decoder.h"
#include "compat/win32/win32_automation.h"
#include "compat/win32/win32_window.h"
#include "media/transport/media_rcv.h"
#include "media/transport/net_globals.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "testing/support/test_support.h"

namespace {

TEST(VxmDecAdapter, ReceiveParamsThroughAProxyNameTheForwardTarget) {
    TMediaRcvAddr a{};
    a.tVideoRtp = {30000, 0};
    a.tVideoRtcp = {30001, 0};
    a.tVideoBack = {40001, 0x0A00000Au};
    a.tAudioBack = {40003, 0x0A00000Au};
    CVxmDecAdapter direct;
    direct.SetRcvParam(a);
    EXPECT_EQ(direct.m_tVideoRcvParam.m_tLocalNet.m_dwRtpUserDataLen, 0u);
    EXPECT_EQ(direct.m_tVideoRcvParam.m_tLocalNet.m_dwRtcpUserDataLen, 0u);
    EXPECT_EQ(direct.m_tVideoRcvParam.m_wRtcpBackPort, 40001);

    a.dwRelayMode = 1;
    a.dwRelayIp = 0x0B00000Bu;
    a.wRelayVideoPort = 5000;
    a.wRelayAudioPort = 5002;
    CVxmDecAdapter proxied;
    proxied.SetRcvParam(a);
    const TLocalNetParam& v = proxied.m_tVideoRcvParam;
    EXPECT_EQ(v.m_dwRtcpBackAddr, 0x0B00000Bu);
    EXPECT_EQ(v.m_wRtcpBackPort, 5000);
    EXPECT_EQ(v.m_tLocalNet.m_dwRtpUserDataLen, 10u);
    ASSERT_EQ(v.m_tLocalNet.m_dwRtcpUserDataLen, 10u);
    const uint8_t want[10] = {0, 0, 0, 1, 0x0A, 0, 0, 0x0A, 40001 >> 8, 40001 & 0xFF};
    EXPECT_EQ(0, std::memcmp(v.m_tLocalNet.m_dwRtcpUserData, want, 10));
    EXPECT_EQ(proxied.m_tAudioRcvParam.m_wRtcpBackPort, 5002);
}

// A video start writes its receive parameters as one debug line behind its lead-in, then each
// decoder step with its code; the first failing step ends it with the decoder's error text.
TEST(VxmDecAdapter, AVideoStartLogsItsParametersAndSteps) {
    corvane_test::CTempDir dir;
    const std::string before = NcLibLogDir();
    const uint8_t level = g_byNcLogLevel;
    const uint32_t file = g_bNcLogFile;
    NcLibSetLogDir(dir.Path().c_str());
    g_byNcLogLevel = NCLOG_DEBUG;
    g_bNcLogFile = 1;
    TMediaRcvAddr a{};
    a.tVideoRtp = {30000, 7};
    a.tVideoRtcp = {30001, 8};
    a.tVideoBack = {40001, 9};
    CVxmDecAdapter adapter;  // its decoder never made: the first step fails
    adapter.SetRcvParam(a);
    EXPECT_EQ(adapter.PlayVideo(), 0);
    g_byNcLogLevel = level;
    g_bNcLogFile = file;
    NcLibSetLogDir(before.c_str());
    std::ifstream in(dir.File("gui.log"), std::ios::binary);
    std::stringstream log;
    log << in.rdbuf();
    const std::string text = log.str();
    for (const char* line :
         {"[Debug] 开始视频解码，参数为：RTCP回发地址(网络序):9, RTCP回发端口（本机序）:40001\n, RTP地址(网络序):7, "
          "RTP端口(本机序):30000, RTCP地址(网络序):8, RTCP端口(本机序):30001,\n Rtp用户数据长度:0, "
          "Rtcp用户数据长度:0\n",
          "[Info] CPlaybackVxmDecAdapter:开始播放视频......\n", "[PlayVideo]SetVideoNetRcvParam: ErrorCode(",
          "解码器出错："})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
    EXPECT_EQ(text.find("StartVideoDec"), std::string::npos) << "a step after the failing one ran";
    EXPECT_EQ(adapter.m_bVideoStart, 0);
}

// The receivers of this process whose lost packets are not asked for again.
int ReceiversWithoutResend() {
    int n = 0;
    MedianetTableLock(false);
    for (s32 i = 0; i < MedianetRcvCount(); ++i) {
        TAdvancedRcvInfo adv{};
        if (CVxvMediaRcv* rcv = MedianetRcvAt(i); rcv && rcv->GetAdvancedRcvInfo(&adv) == 0 && !adv.m_bRepeatSnd) ++n;
    }
    MedianetTableUnlock(false);
    return n;
}

// A pane's new decoder asks for lost video packets again only while the library's resend
// switch (which the debug shell's commands turn) is on; its audio always does.
TEST(RecPlaybackDecoder, VideoResendFollowsTheLibrarysSwitch) {
    ASSERT_TRUE(corvane::win32::SelectBackend("headless"));
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "PaneDecoderTestWnd";
    RegisterClassExA(&wc);
    HWND wnd =
        CreateWindowExA(0, "PaneDecoderTestWnd", "", WS_POPUP, 0, 0, 352, 288, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd, nullptr);
    for (const auto& [on, without] : {std::pair{0u, 1}, std::pair{1u, 0}}) {
        g_bNcNetRetrans = on;
        CRecPlaybackDecoder dec;
        dec.SetPlayWnd(wnd);
        ASSERT_EQ(dec.CreateAdapter(0, 0), 1);
        EXPECT_EQ(ReceiversWithoutResend(), without) << on;
    }
    g_bNcNetRetrans = 1;
    DestroyWindow(wnd);
}

TEST(VxmDecAdapter, ErrorTexts) {
    EXPECT_EQ(CVxmDecAdapter::ErrorText(10017), "解码器不能打开音频解码器");
    EXPECT_EQ(CVxmDecAdapter::ErrorText(10035), "解码器设置解码驱动状态错误");
    EXPECT_EQ(CVxmDecAdapter::ErrorText(12345), "未知错误: 12345");
}

TEST(RecPlaybackDecoder, RefusesRatesAndStartsWithoutAPlayback) {
    CRecPlaybackDecoder dec;
    EXPECT_EQ(dec.SetPlayRate(2, 2.0f), 0);
    EXPECT_EQ(dec.StartDecoding(), 0);
    EXPECT_EQ(dec.StopDecoding(), 1);
    EXPECT_EQ(dec.SavePicture("/nonexistent/x.jpg"), 0);
    // Without a play window the adapter is made but not bound; an unknown media kind then
    // starts nothing and counts as started.
    EXPECT_EQ(dec.CreateAdapter(0, 0), 0);
    ASSERT_TRUE(dec.HasCodec());
    TNcRecRcvParam p{};
    p.dwStreamKind = 7;
    dec.SetRecvParam(p, 0, 0);
    dec.m_tRcvAddr.dwStreamKind = 7;
    EXPECT_EQ(dec.StartDecoding(), 1);
    EXPECT_EQ(dec.m_bPlaying, 0);
}

TEST(RecPlaybackDecoder, GridSelectionByClickAndDrag) {
    CRecPlaybackDecoder dec;  // 6 rows x 8 columns over 800 x 600: cells of 100 x 100
    auto drag = [&](int x0, int y0, int x1, int y1) {
        dec.BeginGridDrag(x0, y0);
        dec.MoveGridDrag(x1, y1);
        dec.ApplySearchGridDrag(800, 600);
    };
    drag(150, 150, 150, 150);  // a click toggles the cell under it
    EXPECT_EQ(dec.Mark(1, 1), 1);
    drag(150, 150, 150, 150);
    EXPECT_EQ(dec.Mark(1, 1), 0);
    drag(50, 50, 250, 150);  // left to right sets every cell it covers
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(dec.Mark(r, c), 1) << r << c;
    EXPECT_EQ(dec.Mark(2, 0), 0);
    drag(250, 50, 150, 150);  // right to left clears them
    EXPECT_EQ(dec.Mark(0, 1), 0);
    EXPECT_EQ(dec.Mark(1, 2), 0);
    EXPECT_EQ(dec.Mark(0, 0), 1);
}

TEST(RecPlaybackDecoder, ClimateTexts) {
    uint8_t d[15] = {};
    d[6] = 0x80;
    d[11] = 0x09;
    d[12] = 0xC4;
    d[13] = 45;
    d[14] = 50;
    std::string t, h;
    ASSERT_TRUE(IntelligentClimateTexts(d, 15, &t, &h));
    EXPECT_EQ(t, "温度: -25.00 ℃");
    EXPECT_EQ(h, "湿度: 45.50 %RH");
    d[6] = 0;
    ASSERT_TRUE(IntelligentClimateTexts(d, 15, &t, &h));
    EXPECT_EQ(t, "温度: 25.00 ℃");
    std::vector<uint8_t> big(1025);
    EXPECT_FALSE(IntelligentClimateTexts(d, 14, &t, &h));
    EXPECT_FALSE(IntelligentClimateTexts(big.data(), 1025, &t, &h));
}

// The camera's climate values are written over the picture in green, in the two text rows
// of its size (larger rows for pictures 1920 or more wide); a record of the wrong length
// writes nothing.
TEST(RecPlaybackDecoder, ClimateValuesAreWrittenOverThePicture) {
    CRecPlaybackDecoder dec;
    uint8_t d[15] = {};
    d[11] = 0x09, d[12] = 0xC4, d[13] = 45, d[14] = 50;
    struct TCase {
        int picWidth;
        uint32_t len;
        RECT rows[2];  // where the two texts go; empty when nothing is written
    } cases[] = {
        {704, 15, {{25, 20, 325, 52}, {25, 62, 325, 94}}},
        {1920, 15, {{25, 25, 475, 70}, {25, 85, 475, 130}}},
        {704, 14, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.picWidth * 100 + int(c.len));
        constexpr int kW = 600, kH = 200;
        std::vector<uint32_t> px(kW * kH, 0xFF000000u);
        corvane::draw::DrawContext dc{nullptr, px.data(), kW, kH, kW, c.picWidth, 576};
        TFrameHdr meta{};
        meta.m_pData = d;
        meta.m_dwDataSize = c.len;
        dec.OnIntelligentData(&dc, &meta);
        auto lit = [&](const RECT& r) {
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) n += px[size_t(y * kW + x)] == 0xFF00FF00u;
            return n;
        };
        int inRows = 0;
        for (const RECT& r : c.rows) {
            if (r.right == 0) continue;
            EXPECT_GT(lit(r), 20);
            inRows += lit(r);
        }
        EXPECT_EQ(lit(RECT{0, 0, kW, kH}), inRows) << "written outside its rows";
    }
}

TEST(RecPlaybackDecoder, OverlaysDrawOnlyWhatIsOn) {
    CRecPlaybackDecoder dec;
    std::vector<uint32_t> px(200 * 100, 0xFF000000u);
    corvane::draw::DrawContext dc{nullptr, px.data(), 200, 100, 200, 200, 100};
    dec.OnVideoDraw(reinterpret_cast<uintptr_t>(&dc));
    for (uint32_t p : px) ASSERT_EQ(p, 0xFF000000u);
    // The zoom map shows only while part of the picture is viewed.
    dec.SetZoomMode(1);
    dec.OnVideoDraw(reinterpret_cast<uintptr_t>(&dc));
    for (uint32_t p : px) ASSERT_EQ(p, 0xFF000000u);
    dec.SetZoomView(0.25f, 0.75f, 0.25f, 0.75f);
    dec.OnVideoDraw(reinterpret_cast<uintptr_t>(&dc));
    // Box of 40 x 20 at (155, 54); its inner frame in 0x967D7D.
    EXPECT_EQ(px[53 * 200 + 160], 0xFF7D7D96u);
    EXPECT_EQ(px[(54 + 5) * 200 + 155 + 10], 0xFF3755A0u);  // the view rectangle's top-left
}

}  // namespace
