// A unicast receive port belongs to one receiver: a second receiver, or a socket of another
// program, cannot bind it while the first holds it, and the first keeps getting its stream.
// A multicast group's receivers still share their port. A receiver or sender whose set-up
// fails on a taken port leaves none of its own ports bound, and tries again when asked again.
#include <gtest/gtest.h>

#include "media/transport/tests/test_util.h"

namespace {
using namespace mntest;

using corvane_test::CForeignUdpPort;
using corvane_test::UdpPortIsFree;

TEST(ReceivePort, AUnicastPortIsNotSharedWithASecondReceiver) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    LoopPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.Open(MEDIA_TYPE_PCMA, 4000, 4000, 64000));

    struct Case {
        const char* what;
        u32 addr;
        u16 port;
    } cases[] = {
        {"same address, RTP port", Loopback(), pair.rcvPort},
        {"any address, RTP port", htonl(INADDR_ANY), pair.rcvPort},
        {"any address, RTCP port", htonl(INADDR_ANY), static_cast<u16>(pair.rcvPort + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(CForeignUdpPort(c.port, c.addr).Bound());
    }
    Collector other;
    CVxvMediaRcv second;
    ASSERT_EQ(second.Create(4000, &Collector::Proc, other.Ctx(), 0), 0);
    EXPECT_NE(second.SetNetRcvLocalParam(LocalParam(pair.rcvPort)), 0);

    // The first receiver still gets every frame, and the refused one none.
    ASSERT_NO_FATAL_FAILURE(SendPcmaFrames(pair.snd, 3, 0x5a));
    EXPECT_TRUE(pair.got.WaitFor(3));
    EXPECT_TRUE(other.Take().empty());

    // Once the first lets go, the port is free at once.
    pair.rcv.StopRcv();
    ASSERT_EQ(pair.rcv.RemoveNetRcvLocalParam(), 0);
    EXPECT_EQ(second.SetNetRcvLocalParam(LocalParam(pair.rcvPort)), 0);
    second.StartRcv();
    ASSERT_NO_FATAL_FAILURE(SendPcmaFrames(pair.snd, 3, 0x5a));
    EXPECT_TRUE(other.WaitFor(3));
}

TEST(ReceivePort, AGroupsReceiversShareTheirPort) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    const u16 port = FreePortPair();
    TLocalNetParam group = LocalParam(port);
    group.m_tLocalNet.m_dwRTPAddr = inet_addr("239.7.7.7");
    group.m_tLocalNet.m_dwRTCPAddr = inet_addr("239.7.7.7");
    Collector a, b;
    CVxvMediaRcv first, second;
    ASSERT_EQ(first.Create(4000, &Collector::Proc, a.Ctx(), 0), 0);
    ASSERT_EQ(second.Create(4000, &Collector::Proc, b.Ctx(), 0), 0);
    ASSERT_EQ(first.SetNetRcvLocalParam(group), 0);
    EXPECT_EQ(second.SetNetRcvLocalParam(group), 0);
}

TEST(ReceivePort, AReceiverWhoseReportPortIsTakenKeepsNothingAndTriesAgain) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    LoopPair pair;
    CForeignUdpPort other(static_cast<u16>(pair.rcvPort + 1));
    ASSERT_TRUE(other.Bound());
    ASSERT_EQ(pair.rcv.Create(4000, &Collector::Proc, pair.got.Ctx(), 0), 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_NE(pair.rcv.SetNetRcvLocalParam(LocalParam(pair.rcvPort)), 0);
        EXPECT_TRUE(UdpPortIsFree(pair.rcvPort)) << "the stream port was left bound";
    }
    other.Close();
    ASSERT_EQ(pair.rcv.SetNetRcvLocalParam(LocalParam(pair.rcvPort)), 0);
    pair.rcv.StartRcv();
    ASSERT_EQ(pair.snd.Create(4000, 64000, 25, MEDIA_TYPE_PCMA, 0), 0);
    ASSERT_EQ(pair.snd.SetNetSndParam(SndParam(pair.sndPort, pair.rcvPort)), 0);
    ASSERT_NO_FATAL_FAILURE(SendPcmaFrames(pair.snd, 3, 0x5a));
    EXPECT_TRUE(pair.got.WaitFor(3));
}

TEST(ReceivePort, ASenderWhoseReportPortIsTakenKeepsNothing) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    const u16 sndPort = FreePortPair(), rcvPort = FreePortPair();
    CForeignUdpPort other(static_cast<u16>(sndPort + 1));
    ASSERT_TRUE(other.Bound());
    CVxvMediaSnd snd;
    ASSERT_EQ(snd.Create(4000, 64000, 25, MEDIA_TYPE_PCMA, 0), 0);
    EXPECT_NE(snd.SetNetSndParam(SndParam(sndPort, rcvPort)), 0);
    EXPECT_TRUE(UdpPortIsFree(sndPort)) << "the stream port was left bound";
}

}  // namespace
