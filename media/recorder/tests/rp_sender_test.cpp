// A recorder fed over loopback takes its streams only from the sender it was given.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdio>

#include "media/recorder/recorder_table.h"
#include "media/recorder/rp_api.h"
#include "media/recorder/tests/rec_start_support.h"
#include "media/transport/tests/test_util.h"
#include "testing/support/test_support.h"

namespace {
using Bytes = std::vector<u8>;

// Bytes waiting in the receive queue of the UDP socket bound to 127.0.0.1:port (from
// /proc/net/udp); -1 when no such socket is listed.
long QueuedBytes(u16 port) {
    FILE* f = std::fopen("/proc/net/udp", "r");
    if (!f) return -1;
    char line[512];
    long queued = -1;
    char want[16];
    std::snprintf(want, sizeof want, "0100007F:%04X", port);
    while (std::fgets(line, sizeof line, f)) {
        char local[64];
        unsigned long tx = 0, rx = 0;
        if (std::sscanf(line, "%*d: %63s %*s %*x %lx:%lx", local, &tx, &rx) == 3 && std::string(local) == want)
            queued = static_cast<long>(rx);
    }
    std::fclose(f);
    return queued;
}

TEST(RpSender, RecordingRefusesPacketsNotFromTheForwarder) {
    TRPInitParam one{1, 0, 0, 0, nullptr, 0};
    TRPSysParam sys;
    ASSERT_EQ(RPInit(&one, &sys), 0);
    u32 id = 0;
    ASSERT_EQ(RPCreateRec(&id), 0);
    const u32 lo = mntest::Loopback();
    TRecNetRcvParam n{};
    n.m_byNum = 2;
    n.m_byAudioNum = 1;
    const u16 audioPort = mntest::FreePortPair(), videoPort = mntest::FreePortPair();
    n.m_atRcvAddr[0] = {lo, audioPort};
    n.m_atRcvAddr[1] = {lo, videoPort};
    ASSERT_EQ(RPSetRecNetRcvParam(id, &n), 0);
    const u16 fwdPort = mntest::FreePortPair();
    ASSERT_EQ(RPSetRecNetSender(id, 0, TNetAddr{lo, fwdPort}), 0);
    EXPECT_EQ(RPSetRecNetSender(id, 3, TNetAddr{lo, fwdPort}), RPERR_PARAM);

    corvane_test::CTempDir dir;
    TRecStartParam start = rectest::LocalStartParam(dir.Path(), "r.asf");
    start.m_bNoNetRcv = 0;
    ASSERT_EQ(RPStartRec(id, &start), 0);

    // Another local process writes valid RTP to the recorder's audio port first...
    int other = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = lo;
    to.sin_port = htons(audioPort);
    for (u16 i = 0; i < 5; ++i) {
        Bytes p = mntest::RtpPacket(0, static_cast<u16>(i + 1), 160u * i, 0x77, true, Bytes(160, 0xEE));
        sendto(other, p.data(), p.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    close(other);
    // ...then the forwarder sends its frames.
    CVxvMediaSnd fwd;
    ASSERT_EQ(fwd.Create(4096, 64000, 25, 0, 0x55), 0);
    ASSERT_EQ(fwd.SetNetSndParam(mntest::SndParam(fwdPort, audioPort)), 0);
    for (u32 i = 0; i < 5; ++i) {
        Bytes data(160, static_cast<u8>(0x10 + i));
        TFrameHdr f{};
        f.m_byMediaType = 0;
        f.m_pData = data.data();
        f.m_dwDataSize = 160;
        f.m_dwTimeStamp = 160 * i;
        ASSERT_EQ(fwd.Send(&f), 0);
    }
    CVxvMediaRcv* audio = RpGetRecorder(id)->Receiver(0);
    ASSERT_NE(audio, nullptr);
    // The statistics are the receive task's own: wait until it has read the ten datagrams
    // off the socket, then close the receiver's sockets (the task acknowledges that once it
    // has handled what it read) before reading them.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return QueuedBytes(audioPort) == 0; }, 10000));
    ASSERT_EQ(audio->RemoveNetRcvLocalParam(), 0);
    TRcvStatistics st{};
    ASSERT_EQ(audio->GetStatistics(&st), 0);
    // The intruder's five came first: none reached the receiver, all five were counted.
    EXPECT_EQ(st.m_dwPackNum, 5u);
    EXPECT_EQ(st.m_dwForeignDrop, 5u);
    EXPECT_EQ(RPStopRec(id), 0);
    ASSERT_EQ(RPRelease(), 0);
}
}  // namespace
