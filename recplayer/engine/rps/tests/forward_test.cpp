// A player forwards the stored RTP packets of an H.264 record to a loopback UDP port, where
// ffmpeg receives and decodes them through an SDP file.
#include "h264_source.h"
#include "rps.h"
#include "testing/support/test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <sstream>
#include <thread>

namespace {

constexpr uint32_t T0 = 1700000000;

struct TDest {
    int fd;
    sockaddr_in addr;
};

// Sends each video packet of a frame as it is stored (behind its length word).
void OnSend(TRpdFrameInfo* f, uintptr_t ctx) {
    const TDest* d = reinterpret_cast<const TDest*>(ctx);
    uint32_t pos = 0;
    for (uint16_t i = 0; i < f->wVideoPkts && pos + 4 <= f->dwVideoLen1; ++i) {
        uint32_t n = 0;
        memcpy(&n, f->m_pbyVideoBuf1 + pos, 4);
        if (pos + 4 + n > f->dwVideoLen1) break;
        sendto(d->fd, f->m_pbyVideoBuf1 + pos + 4, n, 0, reinterpret_cast<const sockaddr*>(&d->addr), sizeof(d->addr));
        pos += 4 + n;
    }
}

TEST(RecPlayerForward, ForwardedRtpDecodesThroughSdp) {
    corvane_test::CTempDir dir("rpsfwd");
    std::string strStore = dir.Path().string() + "/store";
    std::filesystem::create_directory(strStore);
    std::vector<TAccessUnit> vecAu = EncodeH264(dir.Path().string(), 75);
    ASSERT_EQ(vecAu.size(), 75u);
    CStoreFixture fx(strStore, 3, true, 64, 2);
    TFixBlock b;
    TFixRecord rec;
    rec.dwStart = T0;
    rec.wDuration = 3;
    uint16_t seq = 0;
    for (size_t i = 0; i < vecAu.size(); ++i)
        rec.vecFrames.push_back(Frame(vecAu[i], T0 + uint32_t(i) * 40 / 1000, uint32_t(i) * 40 % 1000, seq));
    b.vecRecords = {rec};
    fx.vecBlocks = {b};
    fx.Write();

    // One run: ffmpeg on a free port pair, the player forwarding to it; the frames ffmpeg
    // decoded, and what it said. A port that another program takes between the pick and
    // ffmpeg's bind makes the run say "bind failed".
    std::string strOut = dir.Path().string() + "/frames.txt";
    auto run = [&](std::string* err, int* frames) {
        uint16_t wPort = corvane_test::FreeUdpPortPair();
        std::string strSdp = dir.Path().string() + "/in.sdp";
        {
            std::ofstream sdp(strSdp);
            sdp << "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=rec\nc=IN IP4 127.0.0.1\nt=0 0\nm=video " << wPort
                << " RTP/AVP 106\na=rtpmap:106 H264/90000\na=fmtp:106 packetization-mode=1\n";
        }
        auto fut = std::async(std::launch::async, [&] {
            return RunTool("timeout 30 ffmpeg -v error -protocol_whitelist file,udp,rtp -i '" + strSdp +
                           "' -frames:v 40 -f framecrc '" + strOut + "'");
        });
        // ffmpeg listens once it holds the RTP port: a bind of our own to it then fails.
        auto listening = [wPort] {
            int fd = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(wPort);
            const bool taken = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0;
            if (fd >= 0) close(fd);
            return taken;
        };
        ASSERT_TRUE(corvane_test::WaitUntil(listening, 20000));

        TRpdataInitParam sp;
        uint8_t byDisk = 0;
        uint16_t wPart = 0;
        ASSERT_EQ(rpdata2_init(&sp, nullptr), 0);
        ASSERT_EQ(rpdata2_disk_add(0, strStore.c_str(), &byDisk), 0);
        TPartInfoParm parm = fx.Parm();
        ASSERT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
        RPInitParam ip;
        ASSERT_EQ(RPSInit(&ip, nullptr), 0);
        TDest dest{socket(AF_INET, SOCK_DGRAM, 0), {}};
        dest.addr.sin_family = AF_INET;
        dest.addr.sin_port = htons(wPort);
        dest.addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        uint32_t id = 0;
        ASSERT_EQ(RPPlyOpen(&id), 0);
        TPlayParam t;
        t.dwReqTimeBegin = t.dwStartPoint = T0;
        t.dwReqTimeEnd = T0 + 10;
        t.pfSendCB = OnSend;
        t.dwContext = reinterpret_cast<uintptr_t>(&dest);
        ASSERT_EQ(RPPlyStart(id, &t, nullptr), 0);
        *err = fut.get();
        RPPlyStop(id);
        RPSQuit();
        rpdata2_exit(0);
        close(dest.fd);

        std::ifstream in(strOut);
        *frames = 0;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') ++*frames;
    };
    std::string strErr;
    int nFrames = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::filesystem::remove(strOut);
        run(&strErr, &nFrames);
        if (::testing::Test::HasFatalFailure()) return;
        if (strErr.find("bind failed") == std::string::npos) break;
    }
    EXPECT_GE(nFrames, 30) << strErr;
}

}  // namespace
