// Downloads that carry RTP packets, fed datagram by datagram into one receiver: the time
// line from RTP time stamps (millisecond and 90 kHz clocks, wrap, holes), frames released
// whole, cuts by length and by format, and a new file when the announced streams change.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "media/recorder/ftp_rcv.h"
#include "media/recorder/rp_print.h"
#include "media/recorder/tests/download_test_util.h"
#include "testing/support/test_support.h"

namespace {

using Bytes = std::vector<u8>;
using dltest::ReadAsfFrames;
using dltest::RtpPacket;
using dltest::TReadFrame;

constexpr u32 kSsid = 0x1234567;
constexpr u32 kVideoSsrc = 0xA1, kAudioSsrc = 0xB2;

Bytes Nal(bool key, size_t size, u8 fill) {
    Bytes b = key ? Bytes{0x65, 0x88, 0x84} : Bytes{0x41, 0x9A, 0x02};
    b.resize(size, fill);
    return b;
}

class RtpDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_peer = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(m_peer, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof m_from;
        getsockname(m_peer, reinterpret_cast<sockaddr*>(&m_from), &len);
        Open();
    }
    // A fresh receiver on a new local port.
    void Open() {
        m_rcv = std::make_unique<CRpFtpRcv>();
        m_sn = 2;
        const u16 local = corvane_test::FreeUdpPort();
        ASSERT_EQ(m_rcv->Create({htonl(INADDR_LOOPBACK), local}, kSsid), 0);
        m_p.m_tLocalAddr = {htonl(INADDR_LOOPBACK), local};
        m_p.m_tRemoteAddr = {htonl(INADDR_LOOPBACK), ntohs(m_from.sin_port)};
        snprintf(m_p.m_abyLocalFilePath, sizeof m_p.m_abyLocalFilePath, "%s/", m_dir.Path().c_str());
        snprintf(m_p.m_abyLocalFileName, sizeof m_p.m_abyLocalFileName, "a.asf");
        m_p.m_dwStartTime = 1563271200;
        m_p.m_dwStopTime = 1563274800;
        m_p.m_bAutoCutFileName_AddOne = 1;
    }
    void TearDown() override { close(m_peer); }

    void Start(u32 propertySn = 1) {
        ASSERT_EQ(m_rcv->StartFtpRcv(&m_p, 0), 0);
        Bytes prop;
        AppendBe32(prop, 40);
        prop.insert(prop.end(), {1, 106, 0, 0, 0, 0, 0, 2 | 2 << 3});
        AppendBe32(prop, 0);
        Feed(propertySn, MSG_TYPE_STREAM_PROPERTY, prop);
    }
    void Feed(u32 sn, u32 type, const Bytes& body) {
        Bytes d;
        AppendBe32(d, sn);
        AppendBe32(d, kSsid);
        AppendBe32(d, static_cast<u32>(16 + body.size()));
        AppendBe32(d, type);
        d.insert(d.end(), body.begin(), body.end());
        m_rcv->MsgDeal(d.data(), static_cast<u32>(d.size()), m_from);
    }
    void Packet(u32 sn, u64 ms, u8 stream, const Bytes& rtp) {
        Bytes b;
        for (int k = 0; k < 8; ++k) b.push_back(static_cast<u8>(ms >> (8 * k)));
        b.push_back(stream);
        b.insert(b.end(), rtp.begin(), rtp.end());
        Feed(sn, MSG_TYPE_UDP_PACKET, b);
    }
    // A key frame carries its parameter sets (320 x 240) in packets of its own.
    void Video(u32 stamp, bool key, u64 ms = 0) {
        if (key) {
            Packet(
                m_sn++, ms, 1,
                RtpPacket(106, m_vseq++, stamp, kVideoSsrc, false, {0x67, 0x42, 0xC0, 0x1E, 0xDA, 0x0A, 0x0F, 0xC8}));
            Packet(m_sn++, ms, 1, RtpPacket(106, m_vseq++, stamp, kVideoSsrc, false, {0x68, 0xCE, 0x3C, 0x80}));
        }
        Packet(m_sn++, ms, 1, RtpPacket(106, m_vseq++, stamp, kVideoSsrc, true, Nal(key, 300, 7)));
    }
    void Audio(u8 pt, u32 stamp, u64 ms = 0) {
        Packet(m_sn++, ms, 2, RtpPacket(pt, m_aseq++, stamp, kAudioSsrc, true, Bytes(160, 0x55)));
    }
    std::vector<TReadFrame> Finish(const char* name) {
        m_rcv->EndWrite();
        return File(name);
    }
    std::vector<TReadFrame> File(const char* name) { return ReadAsfFrames(m_dir.File(name)); }
    static std::vector<u32> Times(const std::vector<TReadFrame>& f, u8 stream) {
        std::vector<u32> t;
        for (const TReadFrame& x : f)
            if (x.stream == stream) t.push_back(x.time);
        return t;
    }

    corvane_test::CTempDir m_dir;
    int m_peer = -1;
    sockaddr_in m_from{};
    std::unique_ptr<CRpFtpRcv> m_rcv;
    TFtpUdpRcvParam m_p{};
    u32 m_sn = 2;
    u16 m_vseq = 100, m_aseq = 500;
};

struct TClockCase {
    const char* name;
    std::vector<u32> stamps;
};

TEST_F(RtpDownloadTest, VideoTimeStampsBecomeMillisecondsFromTheFirstFrame) {
    const TClockCase cases[] = {
        {"ms clock", {1000, 1040, 1080, 1120}},
        {"90 kHz", {0, 3600, 7200, 10800}},
        {"90 kHz across the 32-bit wrap", {0xFFFFE000u, 0xFFFFE000u + 3600, 0xFFFFE000u + 7200, 0xFFFFE000u + 10800}},
    };
    for (const TClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        Start();
        for (size_t i = 0; i < c.stamps.size(); ++i) Video(c.stamps[i], i == 0);
        const std::vector<TReadFrame> f = Finish("a.asf");
        EXPECT_EQ(Times(f, 2), (std::vector<u32>{0, 40, 80, 120}));
        ASSERT_FALSE(f.empty());
        EXPECT_TRUE(f[0].key);
    }
}

TEST_F(RtpDownloadTest, FrameLevelLogsLeaveTheFileAsItIs) {
    g_nPrintLevel = -1;
    g_n_rpftp_debug = 5;
    Start();
    for (u32 i = 0; i < 4; ++i) Video(40 * i, i == 0);
    EXPECT_EQ(Times(Finish("a.asf"), 2), (std::vector<u32>{0, 40, 80, 120}));
    g_nPrintLevel = 2;
    g_n_rpftp_debug = 0;
}

TEST_F(RtpDownloadTest, AHoleRestartsTheTimingAtTheNextKeyFrameAndRealignsTheAudio) {
    Start();
    // Video and PCMU audio on a millisecond clock; audio joins once the clock is known.
    Video(0, true);
    Video(40, false);
    Audio(0, 5000);
    Video(80, false);
    Audio(0, 5040);
    // Five seconds of nothing, then a P frame (dropped) and a key frame.
    Video(5080, false);
    Video(5120, false);
    Video(5160, true);
    Audio(0, 10080);
    Video(5200, false);
    Audio(0, 10120);
    for (int i = 0; i < 12; ++i) Video(5240 + 40 * i, false);
    const std::vector<TReadFrame> f = Finish("a.asf");
    const std::vector<u32> v = Times(f, 2);
    ASSERT_GE(v.size(), 6u);
    EXPECT_EQ(std::vector<u32>(v.begin(), v.begin() + 5), (std::vector<u32>{0, 40, 80, 120, 160}));
    const std::vector<u32> a = Times(f, 1);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0], 40u);  // the video time of its first frame
    EXPECT_EQ(a[1], 80u);
    EXPECT_GT(a[2], a[1]);  // realigned just after the audio before the hole
    EXPECT_LT(a[2], 200u);
    EXPECT_EQ(a[3], a[2] + 40);
}

TEST_F(RtpDownloadTest, AFrameOfFourPacketsIsReleasedWholeWhenItsLastPacketArrives) {
    Start();
    Video(0, true);
    // Four FU-A fragments of one key frame, arriving 1, 2, 4, 3.
    const Bytes nal = Nal(true, 4000, 9);
    Bytes parts[4];
    for (int k = 0; k < 4; ++k) {
        const u8 fu = static_cast<u8>((k == 0 ? 0x80 : 0) | (k == 3 ? 0x40 : 0) | 5);
        parts[k] = {0x7C, fu};
        parts[k].insert(parts[k].end(), nal.begin() + 1 + k * 1000,
                        nal.begin() + std::min<size_t>(nal.size(), 1 + (k + 1) * 1000));
    }
    const u32 sn = m_sn;
    const int order[4] = {0, 1, 3, 2};
    for (int k : order)
        Packet(sn + k, 0, 1, RtpPacket(106, static_cast<u16>(m_vseq + k), 40, kVideoSsrc, k == 3, parts[k]));
    m_sn += 4;
    m_vseq += 4;
    Video(80, false);
    const std::vector<TReadFrame> f = Finish("a.asf");
    ASSERT_EQ(Times(f, 2), (std::vector<u32>{0, 40, 80}));
    const Bytes& whole = f[1].data;
    // One frame with the whole NAL unit behind a start code.
    ASSERT_GE(whole.size(), nal.size());
    EXPECT_TRUE(std::equal(nal.begin(), nal.end(), whole.end() - static_cast<long>(nal.size())));
}

TEST_F(RtpDownloadTest, ALengthCutWaitsForAKeyFrameAfterOneMinute) {
    m_p.m_nCutTimeLen = 1;
    Start();
    // 25 frames a second for 64 s, a key frame every 1.6 s (60000 ms is not one of them).
    for (u32 i = 0; i < 1600; ++i) Video(1000 + 40 * i, i % 40 == 0);
    const std::vector<TReadFrame> first = File("a.asf");
    const std::vector<TReadFrame> second = Finish("a-1.asf");
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(second[0].key);
    EXPECT_EQ(second[0].time, 0u);
    // The first key frame at or after one minute of file time is 60800 ms (frame 1520).
    EXPECT_EQ(Times(File("a.asf"), 2).back(), 60760u);
    EXPECT_EQ(Times(second, 2).size(), 80u);
    (void)first;
}

TEST_F(RtpDownloadTest, AnAudioFormatChangeCutsAndDropsFramesUntilAKeyFrame) {
    Start();
    // PCMU becomes A-law at frame 30; key frames every eighth frame (the next one is 32).
    for (u32 i = 0; i < 80; ++i) {
        Video(40 * i, i % 8 == 0);
        Audio(i < 30 ? 0 : 8, 40 * i);
    }
    const std::vector<TReadFrame> f = Finish("a-1.asf");
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f[0].stream, 2);  // a video key frame begins the new file
    EXPECT_TRUE(f[0].key);
    EXPECT_EQ(f[0].time, 0u);
    const std::vector<u32> before = Times(File("a.asf"), 2);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.back(), 30u * 40);  // later video waited for the key frame
    EXPECT_EQ(Times(f, 2).size(), 80u - 32);
}

TEST_F(RtpDownloadTest, TwoAnnouncedAudioStreamsGoToTheirOwnStreamsOfTheFile) {
    Start(0);
    // Video id 1, audio ids 2 (mu-law) and 3 (A-law): the file numbers audio 1 and 2, video 3.
    Bytes info = {3, 0, 0, 0};
    const Bytes video = {0, 0, 0, 2,  1, 106, 0, 0, 0, 0, 1, 64, 0, 0, 0,    240,
                         0, 0, 0, 25, 0, 0,   0, 0, 0, 0, 0, 40, 0, 1, 0x5F, 0x90};
    for (u8 id : {2, 3}) {
        const Bytes audio = {0, 0, 0,    2,    id,   static_cast<u8>(id == 2 ? 0 : 8),
                             0, 0, 0,    0,    0x1F, 0x40,
                             0, 0, 0x1F, 0x40, 0,    0,
                             0, 1, 0,    0,    0,    0,
                             0, 0, 0,    0,    0,    0,
                             0, 0};
        info.insert(info.end(), audio.begin(), audio.end());
    }
    info.insert(info.end(), video.begin(), video.end());
    Feed(1, MSG_TYPE_MEDIA_INFO, info);
    for (u32 i = 0; i < 30; ++i) {
        Video(40 * i, i % 10 == 0);
        Packet(m_sn++, 0, 2, RtpPacket(0, static_cast<u16>(100 + i), 40 * i, 0x51, true, Bytes(160, 0x11)));
        Packet(m_sn++, 0, 3, RtpPacket(8, static_cast<u16>(300 + i), 40 * i, 0x52, true, Bytes(160, 0x22)));
    }
    const std::vector<TReadFrame> f = Finish("a.asf");
    size_t counts[4] = {0, 0, 0, 0};
    for (const TReadFrame& x : f) {
        ASSERT_LE(x.stream, 3);
        ++counts[x.stream];
        if (x.stream != 3) {
            EXPECT_EQ(x.data, Bytes(160, x.stream == 1 ? 0x11 : 0x22));
        }
    }
    EXPECT_EQ(counts[3], 30u);
    EXPECT_GE(counts[1], 28u);  // audio joins at the second video frame
    EXPECT_GE(counts[2], 28u);
}

TEST_F(RtpDownloadTest, ChangedMediaInformationStartsANewFile) {
    // The stream property is numbered 0 here, so that the media information (1) comes
    // before the first data message (2).
    Start(0);
    auto info = [](u8 audioId) {
        Bytes b = {2, 0, 0, 0};
        const Bytes video = {0, 0, 0, 2,  1, 106, 0, 0, 0, 0, 1, 64, 0, 0, 0,    240,
                             0, 0, 0, 25, 0, 0,   0, 0, 0, 0, 0, 40, 0, 1, 0x5F, 0x90};
        const Bytes audio = {0, 0, 0, 2, audioId, 0, 0, 0, 0, 0, 0x1F, 0x40, 0, 0, 0x1F, 0x40,
                             0, 0, 0, 1, 0,       0, 0, 0, 0, 0, 0,    0,    0, 0, 0,    0};
        b.insert(b.end(), video.begin(), video.end());
        b.insert(b.end(), audio.begin(), audio.end());
        return b;
    };
    Feed(1, MSG_TYPE_MEDIA_INFO, info(2));
    for (u32 i = 0; i < 15; ++i) Video(40 * i, i == 0);
    Feed(m_sn, MSG_TYPE_MEDIA_INFO, info(2));  // the same streams: only acknowledged
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("a-1.asf")));
    Feed(m_sn, MSG_TYPE_MEDIA_INFO, info(3));
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("a-1.asf")));
    EXPECT_EQ(Times(File("a.asf"), 2).size(), 15u);  // the old file was flushed and closed
    m_rcv->EndWrite();
}

}  // namespace
