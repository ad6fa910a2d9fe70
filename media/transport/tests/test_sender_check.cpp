// Receive sockets accept only their sender: datagrams from any other address or port are
// dropped and counted while the real stream goes on unchanged.
#include <gtest/gtest.h>

#include "media/transport/tests/test_util.h"

namespace {
using Bytes = std::vector<u8>;
using namespace mntest;

// A plain UDP socket bound to a loopback address, standing in for another local process.
struct Intruder {
    explicit Intruder(u32 addr = Loopback()) {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = addr;
        bound = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Intruder() { close(fd); }
    void SendTo(u16 port, const Bytes& p) const {
        sockaddr_in d{};
        d.sin_family = AF_INET;
        d.sin_addr.s_addr = Loopback();
        d.sin_port = htons(port);
        sendto(fd, p.data(), p.size(), 0, reinterpret_cast<sockaddr*>(&d), sizeof d);
    }
    int fd = -1;
    bool bound = false;
};

TFrameHdr AudioFrame(Bytes& data, u32 i) {
    TFrameHdr f{};
    f.m_byMediaType = MEDIA_TYPE_PCMA;
    f.m_pData = data.data();
    f.m_dwDataSize = static_cast<u32>(data.size());
    f.m_dwTimeStamp = 160 * i;
    return f;
}

// Interleaves the real sender's frames with valid RTP from an intruder that follows the same
// SSRC, payload type and sequence numbers (so that, let in, it would replace or insert
// frames), and checks what the receiver delivered.
struct Case {
    const char* name;
    bool filter;       // the receiver names its sender
    bool portKnown;    // with the sender's ports, not only its address
    u32 intruderAddr;  // host order
    bool dropped;
};

class SenderCheck : public ::testing::TestWithParam<Case> {};

TEST_P(SenderCheck, ForeignDatagramsAreDroppedAndCounted) {
    const Case& c = GetParam();
    Library lib;
    ASSERT_TRUE(lib.ok);
    LoopPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.Open(MEDIA_TYPE_PCMA, 4096, 4096, 64000));
    if (c.filter) {
        ASSERT_EQ(pair.rcv.SetNetRcvSender(Loopback(), c.portKnown ? pair.sndPort : 0,
                                           c.portKnown ? static_cast<u16>(pair.sndPort + 1) : 0),
                  0);
    }
    Intruder other(htonl(c.intruderAddr));
    ASSERT_TRUE(other.bound);
    std::vector<Bytes> sent;
    for (u32 i = 0; i < 6; ++i) {
        sent.push_back(Bytes(160, static_cast<u8>(0x20 + i)));
        TFrameHdr f = AudioFrame(sent.back(), i);
        ASSERT_EQ(pair.snd.Send(&f), 0);
        ASSERT_TRUE(pair.got.WaitFor(i + 1));
        // Same SSRC as the sender's (the receiver learns it from the first packet).
        u32 ssrc = pair.got.Take().front().ssrc;
        other.SendTo(pair.rcvPort,
                     RtpPacket(MEDIA_TYPE_PCMA, static_cast<u16>(100 + i), 160 * i + 80, ssrc, true, Bytes(160, 0xEE)));
        other.SendTo(static_cast<u16>(pair.rcvPort + 1), Bytes{0x80, 200, 0, 6, 0, 0, 0, 1});
    }
    // One more real frame after the intruder's last datagrams: once it is in, they are behind.
    sent.push_back(Bytes(160, 0x30));
    TFrameHdr last = AudioFrame(sent.back(), 6);
    ASSERT_EQ(pair.snd.Send(&last), 0);
    ASSERT_TRUE(pair.got.WaitFor(sent.size()));
    TRcvStatistics st{};
    ASSERT_EQ(pair.rcv.GetStatistics(&st), 0);
    auto list = pair.got.Take();
    if (c.dropped) {
        ASSERT_EQ(list.size(), sent.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(list[i].data, sent[i]) << i;
            if (i) {
                EXPECT_EQ(list[i].id, list[i - 1].id + 1);
            }
        }
        EXPECT_EQ(st.m_dwForeignDrop, 12u);
    } else {
        EXPECT_EQ(st.m_dwForeignDrop, 0u);
        // The intruder's RTP reached the receive engine: what the check is there for.
        EXPECT_GE(st.m_dwPackNum, sent.size() + 6);
    }
}

INSTANTIATE_TEST_SUITE_P(Senders, SenderCheck,
                         ::testing::Values(Case{"AnySenderByDefault", false, false, 0x7F000001, false},
                                           Case{"AddressAndPortOtherPort", true, true, 0x7F000001, true},
                                           Case{"AddressOnlyOtherAddress", true, false, 0x7F000002, true},
                                           Case{"AddressOnlySameAddressOtherPort", true, false, 0x7F000001, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With a unicast RTCP back address, that address is the accepted sender; naming address 0
// afterwards does not lift it, naming another sender replaces it.
TEST(SenderCheckBackAddress, BackAddressIsTheDefaultSender) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    Collector got;
    CVxvMediaRcv rcv;
    CVxvMediaSnd snd;
    u16 rcvPort = FreePortPair(), sndPort = FreePortPair();
    ASSERT_EQ(rcv.Create(4096, &Collector::Proc, got.Ctx(), 0), 0);
    ASSERT_EQ(rcv.SetNetRcvLocalParam(LocalParam(rcvPort, htonl(0x7F000002), static_cast<u16>(sndPort + 1))), 0);
    ASSERT_EQ(rcv.StartRcv(), 0);
    ASSERT_EQ(snd.Create(4096, 64000, 25, MEDIA_TYPE_PCMA, 0), 0);
    ASSERT_EQ(snd.SetNetSndParam(SndParam(sndPort, rcvPort)), 0);  // sends from 127.0.0.1
    Intruder fromBack(htonl(0x7F000002));
    ASSERT_TRUE(fromBack.bound);
    Bytes data(160, 0x41);
    TFrameHdr f = AudioFrame(data, 0);
    ASSERT_EQ(snd.Send(&f), 0);
    fromBack.SendTo(rcvPort, RtpPacket(MEDIA_TYPE_PCMA, 1, 160, 0x99, true, Bytes(160, 0x42)));
    ASSERT_TRUE(got.WaitFor(1));
    auto list = got.Take();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].data, Bytes(160, 0x42));  // only the back address's packet came in
    TRcvStatistics st{};
    ASSERT_EQ(rcv.GetStatistics(&st), 0);
    EXPECT_GE(st.m_dwForeignDrop, 1u);

    // The caller names the real sender: its stream comes in, the back address's is dropped.
    ASSERT_EQ(rcv.SetNetRcvSender(Loopback(), sndPort, static_cast<u16>(sndPort + 1)), 0);
    fromBack.SendTo(rcvPort, RtpPacket(MEDIA_TYPE_PCMA, 2, 320, 0x99, true, Bytes(160, 0x43)));
    Bytes next(160, 0x44);
    TFrameHdr g = AudioFrame(next, 1);
    ASSERT_EQ(snd.Send(&g), 0);
    ASSERT_TRUE(got.WaitFor(2));
    list = got.Take();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].data, next);
}
}  // namespace
