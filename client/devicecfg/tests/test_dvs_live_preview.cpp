// The live picture behind the motion and privacy pages: the start request when the grid is
// shown, the stream played when the NVR announces it, the stop when the grid is hidden, and
// the ports the stream comes from.
#include "client/devicecfg/tests/dvs_cfg_fake_nvr.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "client/core/nc_vxv_decoder_adapter.h"
#include "client/devicecfg/dvs_live_preview.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

using namespace dvscfg_test;

// A UDP port nobody holds at the moment.
uint16_t FreeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    uint16_t port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0)
        port = ntohs(sa.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

TEST(PreviewBackPort, ByTransferAndNvrVersion) {
    const struct {
        uint8_t transfer;
        uint32_t version;
        uint16_t base;
        uint8_t dev, chn;
        uint16_t port;
    } cases[] = {{1, 5119, 0, 1, 0, 51000},     {1, 5120, 0, 1, 0, 51000},  {1, 7679, 0, 2, 1, 51005},
                 {1, 7680, 30000, 2, 1, 30005}, {2, 13000, 0, 9, 0, 60001}, {2, 5000, 0, 9, 3, 60013},
                 {1, 4000, 0, 255, 0, 51508}};
    for (const auto& c : cases)
        EXPECT_EQ(CDlgDvsCfgMain::BackPort(c.transfer, c.version, c.base, c.dev, c.chn), c.port)
            << int(c.transfer) << " " << c.version;
}

class DvsLivePreview : public DvsCfgDialog {
public:
    void OpenMotion() {
        nvr.previewPort = FreeUdpPort();
        ASSERT_NE(nvr.previewPort, 0);
        Open();
        ASSERT_TRUE(ua::Click(h, "mobilemeasuring"));
        ua::PumpMessages();
    }
    // The NVR's announcement of the stream for the preview destination, as it asked for it.
    void Announce(uint32_t result = 0) {
        ASSERT_FALSE(nvr.starts.empty());
        TBrowseParam nty = nvr.starts.back();
        ::SendMessage(h, WM_NCLIB_BEG_VIEW_NTY, 1u << 16 | result, reinterpret_cast<LPARAM>(&nty));
        ua::PumpMessages();
    }
    void Stopped(uint32_t result = 0) {
        ::PostMessage(h, WM_NCLIB_END_VIEW_RES, 1u << 16 | result, 2);
        ua::PumpMessages();
    }
    void Tick() { ua::AdvanceClock(200); }
};

// The dialog registers for the answers; the grid shown asks once for the device's second
// stream to destination 2 and plays it when announced; the base page hides the grid and the
// stream is stopped once; the NVR's answer ends the decoder.
TEST_F(DvsLivePreview, TheShownGridIsPreviewedAndTheStreamStoppedWhenHidden) {
    OpenMotion();
    ASSERT_FALSE(nvr.registered.empty());
    EXPECT_EQ(nvr.registered[0], std::make_pair(h, true));
    Tick();
    ASSERT_EQ(nvr.starts.size(), 1u);
    const TBrowseParam& req = nvr.starts[0];
    EXPECT_EQ(req.tSrc.tDevNo.byDevId, 1);
    EXPECT_EQ(req.tSrc.ChnIdx, 1) << "the device's second stream";
    EXPECT_EQ(req.tDst.ChnIdx, 2);
    EXPECT_EQ(req.tDst.wReserved12, nvr.previewPort);
    EXPECT_EQ(req.abyReserved[0], 1) << "video alone: the channel has no audio";
    EXPECT_NE(CDlgDvsCfgMain::Decoder(), nullptr);
    Tick();
    EXPECT_EQ(nvr.starts.size(), 2u) << "asked again until the NVR announces the stream";
    Announce();
    EXPECT_EQ(CDlgDvsCfgMain::PreviewedDevice(), 1);
    Tick();
    EXPECT_EQ(nvr.starts.size(), 2u);
    ASSERT_TRUE(ua::Click(h, "baseconfig"));
    ua::PumpMessages();
    Tick();
    Tick();
    ASSERT_EQ(nvr.stops.size(), 1u);
    EXPECT_EQ(nvr.stops[0].tSrc.tDevNo.byDevId, 1);
    EXPECT_EQ(nvr.stops[0].tSrc.ChnIdx, 0);
    EXPECT_EQ(nvr.stops[0].tDst.ChnIdx, 2);
    EXPECT_EQ(nvr.stops[0].abyReserved[0], 3);
    EXPECT_TRUE(CDlgDvsCfgMain::StopPending());
    Stopped();
    EXPECT_EQ(CDlgDvsCfgMain::Decoder(), nullptr);
    EXPECT_EQ(CDlgDvsCfgMain::PreviewedDevice(), 0);
    EXPECT_FALSE(CDlgDvsCfgMain::StopPending());
}

// Behind a SOCKS5 relay the decoder takes the stream from the relay, on the relay ports of
// the preview's destination; without one, from where the NVR sends it.
TEST_F(DvsLivePreview, BehindARelayTheStreamIsTakenFromTheRelaysPortsOfTheDestination) {
    constexpr uint32_t kProxy = 0x0A00A8C0;
    std::vector<uint32_t> asked;
    bool relayed = true;
    extraEnv = [&](TDvsCfgEnv& env) {
        env.socksRelay = [&](uint8_t, uint32_t dst, TDvsCfgRelay* out) {
            asked.push_back(dst);
            if (!relayed) return false;
            out->dwProxyIp = kProxy;
            out->wVideoPort = 41002;
            out->wAudioPort = 41004;
            return true;
        };
    };
    OpenMotion();
    Tick();
    Announce();
    ASSERT_NE(CDlgDvsCfgMain::Decoder(), nullptr);
    EXPECT_EQ(asked, std::vector<uint32_t>{2});
    const TLocalNetParam& v = CDlgDvsCfgMain::Decoder()->m_tVideoRcvParam;
    EXPECT_EQ(v.m_dwRtcpBackAddr, kProxy);
    EXPECT_EQ(v.m_wRtcpBackPort, 41002);
    EXPECT_EQ(v.m_tLocalNet.m_wRTPPort, nvr.previewPort);
    EXPECT_EQ(CDlgDvsCfgMain::Decoder()->m_tAudioRcvParam.m_wRtcpBackPort, 41004);
    // The same stream without a relay comes back from the NVR.
    relayed = false;
    Announce();
    EXPECT_NE(CDlgDvsCfgMain::Decoder()->m_tVideoRcvParam.m_dwRtcpBackAddr, kProxy);
}

TEST_F(DvsLivePreview, FromMotionToMasksOfTheSameDeviceTheStreamGoesOn) {
    OpenMotion();
    Tick();
    Announce();
    ASSERT_EQ(CDlgDvsCfgMain::PreviewedDevice(), 1);
    ASSERT_TRUE(ua::Click(h, "imagemasking"));
    ua::PumpMessages();
    Tick();
    Tick();
    EXPECT_TRUE(nvr.stops.empty());
    EXPECT_EQ(nvr.starts.size(), 1u);
    EXPECT_EQ(CDlgDvsCfgMain::PreviewedDevice(), 1);
}

// A stop the NVR never answers ends after 300 s, and the preview can start again; a refused
// announcement changes nothing.
TEST_F(DvsLivePreview, AnUnansweredStopEndsAfterFiveMinutes) {
    OpenMotion();
    Tick();
    Announce(51);
    EXPECT_EQ(CDlgDvsCfgMain::PreviewedDevice(), 0);
    Announce();
    ASSERT_TRUE(ua::Click(h, "baseconfig"));
    ua::PumpMessages();
    Tick();
    ASSERT_EQ(nvr.stops.size(), 1u);
    ua::AdvanceClock(299000);
    EXPECT_TRUE(CDlgDvsCfgMain::StopPending());
    EXPECT_EQ(nvr.stops.size(), 1u) << "no second stop while one waits";
    ua::AdvanceClock(1000);
    EXPECT_FALSE(CDlgDvsCfgMain::StopPending());
}

// Closing the dialog while the stream runs stops it and leaves no decoder.
TEST_F(DvsLivePreview, ClosingTheDialogStopsTheStream) {
    OpenMotion();
    Tick();
    Announce();
    ASSERT_EQ(CDlgDvsCfgMain::PreviewedDevice(), 1);
    DestroyWindow(h);
    ua::PumpMessages();
    EXPECT_EQ(nvr.stops.size(), 1u);
    EXPECT_EQ(CDlgDvsCfgMain::Decoder(), nullptr);
    ASSERT_FALSE(nvr.registered.empty());
    EXPECT_EQ(nvr.registered.back(), std::make_pair(h, false));
}

}  // namespace
