// A unicast receive port belongs to one receiver: a second receiver, or a socket of another
// program, cannot bind it while the first holds it, and the first keeps getting its stream.
// A multicast group's receivers still share their port.
#include <gtest/gtest.h>

#include "media/transport/tests/test_util.h"

namespace {
using namespace mntest;

// Binds a plain socket the way another program would, with address reuse asked for.
bool ForeignBindSucceeds(u32 addr, u16 port) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = addr;
    bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

void SendFrames(CVxvMediaSnd& snd, u32 count) {
    std::vector<u8> payload(160, 0x5a);
    for (u32 i = 0; i < count; ++i) {
        TFrameHdr f{};
        f.m_byMediaType = MEDIA_TYPE_PCMA;
        f.m_byAudioMode = 3;
        f.m_pData = payload.data();
        f.m_dwDataSize = static_cast<u32>(payload.size());
        f.m_dwTimeStamp = 160 * i;
        ASSERT_EQ(snd.Send(&f), 0);
    }
}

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
        EXPECT_FALSE(ForeignBindSucceeds(c.addr, c.port));
    }
    Collector other;
    CVxvMediaRcv second;
    ASSERT_EQ(second.Create(4000, &Collector::Proc, other.Ctx(), 0), 0);
    EXPECT_NE(second.SetNetRcvLocalParam(LocalParam(pair.rcvPort)), 0);

    // The first receiver still gets every frame, and the refused one none.
    ASSERT_NO_FATAL_FAILURE(SendFrames(pair.snd, 3));
    EXPECT_TRUE(pair.got.WaitFor(3));
    EXPECT_TRUE(other.Take().empty());

    // Once the first lets go, the port is free at once.
    pair.rcv.StopRcv();
    ASSERT_EQ(pair.rcv.RemoveNetRcvLocalParam(), 0);
    EXPECT_EQ(second.SetNetRcvLocalParam(LocalParam(pair.rcvPort)), 0);
    second.StartRcv();
    ASSERT_NO_FATAL_FAILURE(SendFrames(pair.snd, 3));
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

}  // namespace
