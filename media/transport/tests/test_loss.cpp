// Loss through a relay that drops, duplicates and reorders packets: the receiver asks for the
// missing packets with resend requests, the sender answers from its loop buffer, and frames come
// out whole or are given up.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <map>
#include <set>

#include "media/transport/net_debug.h"
#include "media/transport/rtcp.h"
#include "media/transport/rtp.h"
#include "media/transport/tests/test_util.h"

namespace {
using Bytes = std::vector<u8>;
using namespace mntest;

// Forwards RTP from the sender to the receiver and RTCP from the receiver to the sender.
class Relay {
public:
    Relay(u16 rtpIn, u16 rtpOut, u16 rtcpIn, u16 rtcpOut) : m_rtpOut(rtpOut), m_rtcpOut(rtcpOut) {
        m_rtp = Bind(rtpIn);
        m_rtcp = Bind(rtcpIn);
        m_thread = std::thread([this] { Run(); });
    }
    ~Relay() {
        m_stop = true;
        m_thread.join();
        close(m_rtp);
        close(m_rtcp);
    }
    // Sequence numbers dropped on their first pass only, and dropped always.
    std::set<u16> dropOnce, dropAlways;
    std::set<u16> duplicate;
    std::set<u16> holdBack;  // sent after the packet that follows them
    std::mutex lock;
    std::vector<Bytes> rtcpSeen;
    std::map<u16, int> passes;

private:
    static int Bind(u16 port) {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = Loopback();
        a.sin_port = htons(port);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return fd;
    }
    void Send(int fd, const Bytes& b, u16 port) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = Loopback();
        to.sin_port = htons(port);
        sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    void Run() {
        Bytes held;
        while (!m_stop) {
            pollfd fds[2] = {{m_rtp, POLLIN, 0}, {m_rtcp, POLLIN, 0}};
            if (poll(fds, 2, 20) <= 0) continue;
            u8 buf[9000];
            if (fds[0].revents & POLLIN) {
                ssize_t n = recv(m_rtp, buf, sizeof buf, 0);
                if (n >= 12) {
                    Bytes b(buf, buf + n);
                    u16 seq = static_cast<u16>((b[2] << 8) | b[3]);
                    std::lock_guard<std::mutex> g(lock);
                    int pass = ++passes[seq];
                    if (dropAlways.count(seq) || (pass == 1 && dropOnce.count(seq))) continue;
                    if (pass == 1 && holdBack.count(seq)) {
                        held = b;
                        continue;
                    }
                    Send(m_rtp, b, m_rtpOut);
                    if (pass == 1 && duplicate.count(seq)) Send(m_rtp, b, m_rtpOut);
                    if (!held.empty()) {
                        Send(m_rtp, held, m_rtpOut);
                        held.clear();
                    }
                }
            }
            if (fds[1].revents & POLLIN) {
                ssize_t n = recv(m_rtcp, buf, sizeof buf, 0);
                if (n > 0) {
                    Bytes b(buf, buf + n);
                    {
                        std::lock_guard<std::mutex> g(lock);
                        rtcpSeen.push_back(b);
                    }
                    Send(m_rtcp, b, m_rtcpOut);
                }
            }
        }
    }
    int m_rtp = -1, m_rtcp = -1;
    u16 m_rtpOut, m_rtcpOut;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(Loss, ResendRequestsRecoverFramesAndLostOnesAreGivenUp) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    u16 rcvPort = FreePortPair(), sndPort = FreePortPair(), relayPort = FreePortPair();
    const u32 kRcvSsrc = 0x0A0B0C0D;
    Collector got;
    CVxvMediaRcv rcv;
    ASSERT_EQ(rcv.Create(524288, &Collector::Proc, got.Ctx(), kRcvSsrc), 0);
    // RTCP back address: the relay, which hands the requests on to the sender's RTCP port.
    ASSERT_EQ(rcv.SetNetRcvLocalParam(LocalParam(rcvPort, Loopback(), static_cast<u16>(relayPort + 1))), 0);
    // Resend requests after 40, 80 and 120 ms; a frame still incomplete is given up after
    // kRejectMs of stream. The reject time is long so that the answers to the requests
    // arrive in time however slowly the relay and the sender are scheduled.
    constexpr u16 kRejectMs = 5000;
    TRSParam rs{40, 80, 120, kRejectMs};
    ASSERT_EQ(rcv.ResetRSFlag(rs, 1), 0);
    rcv.StartRcv();
    CVxvMediaSnd snd;
    ASSERT_EQ(snd.Create(524288, 8000000, 25, MEDIA_TYPE_H264, 0x5151), 0);
    ASSERT_EQ(snd.SetNetSndParam(SndParam(sndPort, relayPort)), 0);
    ASSERT_EQ(snd.ResetRSFlag(2000, 1), 0);

    Relay relay(relayPort, rcvPort, static_cast<u16>(relayPort + 1), static_cast<u16>(sndPort + 1));
    // Frame 0 is a key frame of SPS, PPS and a 3-packet slice; then frames of 3 packets each.
    // Sequence numbers start at 0 (the sender's counter starts at 0xFFFF).
    {
        std::lock_guard<std::mutex> g(relay.lock);
        relay.dropOnce = {4, 9, 16, 23};
        relay.duplicate = {6, 12};
        relay.holdBack = {19};
        relay.dropAlways = {33};  // the middle packet of frame 10 (packets 32, 33, 34)
    }
    std::vector<Bytes> sent;
    const int kFrames = 30;
    for (int i = 0; i < kFrames; ++i) {
        Bytes f;
        if (i == 0)
            f = {0, 0, 0, 1, 0x67, 0x42, 0x00, 0x1E, 0xE9, 0x02, 0x83, 0xF2, 0, 0, 0, 1, 0x68, 0xCE, 0x38, 0x80};
        f.insert(f.end(), {0, 0, 0, 1, static_cast<u8>(i == 0 ? 0x65 : 0x41)});
        for (int k = 0; k < 3000; ++k) f.push_back(static_cast<u8>(1 + (k + i) % 250));
        sent.push_back(f);
        TFrameHdr h{};
        h.m_byMediaType = MEDIA_TYPE_H264;
        h.m_pData = sent.back().data();
        h.m_dwDataSize = static_cast<u32>(f.size());
        h.m_dwTimeStamp = 3600u * static_cast<u32>(i + 1);
        h.m_byFrameRate = 25;
        ASSERT_EQ(snd.Send(&h), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    // Keep the stream going, a small frame every 40 ms, until the lost frame has passed its
    // reject time and the frames held behind it have come out, the last of them included.
    const auto giveUpBy =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kRejectMs) + std::chrono::minutes(1);
    bool lastCame = false;
    for (int i = 0; !lastCame && std::chrono::steady_clock::now() < giveUpBy; ++i) {
        Bytes f = {0, 0, 0, 1, 0x41, static_cast<u8>(i)};
        TFrameHdr h{};
        h.m_byMediaType = MEDIA_TYPE_H264;
        h.m_pData = f.data();
        h.m_dwDataSize = static_cast<u32>(f.size());
        h.m_dwTimeStamp = 3600u * static_cast<u32>(kFrames + 1 + i);
        snd.Send(&h);
        lastCame = got.WaitForTs(3600u * kFrames, 40);
    }
    ASSERT_TRUE(lastCame) << "the frames behind the lost one never came out";
    auto list = got.Take();
    // Every frame but the one whose packet never came is whole; that one is given up and the
    // frame number of its successor jumps by two.
    std::map<u32, const Frame*> byTs;
    for (auto& fr : list) byTs[fr.ts] = &fr;
    int whole = 0;
    for (int i = 0; i < kFrames; ++i) {
        auto it = byTs.find(3600u * static_cast<u32>(i + 1));
        if (i == 10) {
            EXPECT_EQ(it, byTs.end()) << "the frame with a packet that never came is not delivered";
            continue;
        }
        ASSERT_NE(it, byTs.end()) << "frame " << i;
        EXPECT_EQ(it->second->data, sent[i]) << "frame " << i;
        ++whole;
    }
    EXPECT_EQ(whole, kFrames - 1);
    EXPECT_EQ(byTs[3600u * 12]->id, byTs[3600u * 10]->id + 2);
    TRcvStatistics st{};
    rcv.GetStatistics(&st);
    EXPECT_GE(st.m_dwPackLose, 1u);

    // The request for packet 4, as its layout gives it, was among what the receiver sent.
    Bytes golden = {0x81,
                    0xCA,
                    0x00,
                    0x09,
                    0x0A,
                    0x0B,
                    0x0C,
                    0x0D,
                    0x07,
                    0x1E,
                    0x00,
                    0x00,
                    0x7F,
                    0x00,
                    0x00,
                    0x01,
                    static_cast<u8>(rcvPort >> 8),
                    static_cast<u8>(rcvPort),
                    0x00,
                    0x01,
                    0x00,
                    0x04,
                    0x00,
                    0x00,
                    0x00,
                    0x00,
                    0x00,
                    0x00,
                    0x00,
                    0x00,
                    0x00,
                    0x01,
                    0x00,
                    0x00,
                    0x00,
                    0x00,
                    0x00,
                    0x00,
                    0x00,
                    0x00};
    std::lock_guard<std::mutex> g(relay.lock);
    bool found = false;
    for (auto& b : relay.rtcpSeen) found = found || b == golden;
    EXPECT_TRUE(found) << relay.rtcpSeen.size() << " RTCP datagrams seen";
    EXPECT_GE(relay.passes[4], 2) << "packet 4 was sent again";
}

// The sender's answers to resend requests, read from a plain socket that stands in for the
// receiver. The loop buffer holds 65500..65535 and 0..150 (without 12); time stamps group the
// packets as listed in TsOf.
class ResendAnswerTest : public ::testing::Test {
protected:
    static u32 TsOf(u16 seq) {
        if (seq >= 65530 && seq <= 65533) return 0xFFFFF000;
        if (seq >= 65534 || seq <= 1) return 0xFFFFFE10;  // a frame across the sequence wrap
        if (seq >= 2 && seq <= 5) return 0;               // the time stamp wrapped to 0
        if (seq >= 20 && seq <= 130) return 0x5000;       // more than 96 packets of one frame
        return 0x10000u + seq;
    }
    void SetUp() override {
        ASSERT_TRUE(lib.ok);
        m_fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = Loopback();
        ASSERT_EQ(bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof a;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        ASSERT_EQ(rtcp.Create(0x2222), 0);
        ASSERT_EQ(rtp.Create(0x2222, 1, 1, 0xFFFF, 400), 0);
        rtp.SetRtcp(&rtcp);
        ASSERT_EQ(rtp.SetLocalAddr(Loopback(), FreeUdpPort(), 0, 0, nullptr), 0);
        TRtpDest d{Loopback(), ntohs(a.sin_port), 0, {}};
        ASSERT_EQ(rtp.SetRemoteAddr(1, &d), 0);
        ASSERT_EQ(rtp.SetLoopBuffer(250, 1), 0);
        auto save = [&](u16 seq) {
            Bytes p = RtpPacket(106, seq, TsOf(seq), 0x2222, false, Bytes(8, 0));
            ASSERT_EQ(rtp.SaveToLoopBuffer(p.data(), static_cast<u32>(p.size()), seq, TsOf(seq)), 0);
        };
        for (u32 seq = 65500; seq <= 65535; ++seq) save(static_cast<u16>(seq));
        for (u16 seq = 0; seq <= 150; ++seq)
            if (seq != 12) save(seq);
    }
    void TearDown() override { close(m_fd); }
    // Sequence numbers of what the request made the sender send, in order.
    std::vector<u16> Answer(TRtcpSDESRSQ q) {
        EXPECT_EQ(rtp.DealRSQBackQuest(&q), 0);
        std::vector<u16> out;
        u8 buf[2048];
        for (ssize_t n; (n = recv(m_fd, buf, sizeof buf, MSG_DONTWAIT)) >= 12;)
            out.push_back(static_cast<u16>((buf[2] << 8) | buf[3]));
        return out;
    }
    static TRtcpSDESRSQ BySeq(u16 first, u8 count, u32 w0, u32 w1 = 0, u32 w2 = 0) {
        TRtcpSDESRSQ q{};
        q.m_byType = 7;
        q.m_byLength = 30;
        q.m_byMode = RSQ_MODE_SN;
        q.m_byBitCount = count;
        q.m_wFirstSeq = first;
        q.m_adwBitmap[0] = w0;
        q.m_adwBitmap[1] = w1;
        q.m_adwBitmap[2] = w2;
        return q;
    }
    static TRtcpSDESRSQ ByTs(u32 ts) {
        TRtcpSDESRSQ q{};
        q.m_byType = 7;
        q.m_byLength = 30;
        q.m_byMode = RSQ_MODE_TS;
        q.m_dwTimeStamp = ts;
        return q;
    }
    Library lib;
    CVxvRtcp rtcp;
    CVxvRtp rtp;
    int m_fd = -1;
};

TEST_F(ResendAnswerTest, BitmapBySequenceNumber) {
    struct Case {
        const char* what;
        TRtcpSDESRSQ q;
        std::vector<u16> sent;
    } cases[] = {
        {"wrap at 65535", BySeq(65535, 2, 0x3), {65535, 0}},
        {"unset bits are skipped", BySeq(30, 3, 0x5), {30, 32}},
        {"stop at the first missing packet", BySeq(10, 5, 0x1F), {10, 11}},
        {"first packet missing: nothing", BySeq(12, 3, 0x7), {}},
        {"count 0 means 96: bit 95 served", BySeq(40, 0, 0x1, 0, 0x80000000u), {40, 135}},
        {"count 95 leaves bit 95 out", BySeq(40, 95, 0x1, 0, 0x80000000u), {40}},
        {"count 96 makes the request void", BySeq(40, 96, 0x1), {}},
        {"second word's bit 0 is first + 32", BySeq(65520, 40, 0, 0x1), {16}},
        {"past the newest packet: nothing", BySeq(151, 1, 0x1), {}},
    };
    for (auto& c : cases) EXPECT_EQ(Answer(c.q), c.sent) << c.what;
}

TEST_F(ResendAnswerTest, ByTimeStampSendsOnlyThatFrameNewestFirst) {
    std::vector<u16> big;
    for (u16 s = 130; big.size() < 96; --s) big.push_back(s);
    struct Case {
        const char* what;
        u32 ts;
        std::vector<u16> sent;
    } cases[] = {
        {"time stamp 0", 0, {5, 4, 3, 2}},
        {"frame across the sequence wrap", 0xFFFFFE10, {1, 0, 65535, 65534}},
        {"frame before it", 0xFFFFF000, {65533, 65532, 65531, 65530}},
        {"one packet", 0x10000u + 140, {140}},
        {"at most 96 packets", 0x5000, big},
        {"unknown time stamp", 0x7777, {}},
    };
    for (auto& c : cases) EXPECT_EQ(Answer(ByTs(c.ts)), c.sent) << c.what;
}

TEST_F(ResendAnswerTest, DisabledLoopBufferAnswersNoBuffer) {
    ASSERT_EQ(rtp.SetLoopBuffer(250, 0), 0);
    TRtcpSDESRSQ q = BySeq(30, 1, 0x1);
    EXPECT_EQ(rtp.DealRSQBackQuest(&q), ERROR_LOOP_BUF_NOCREATE);
    u8 buf[2048];
    EXPECT_LT(recv(m_fd, buf, sizeof buf, MSG_DONTWAIT), 0);
}

// A datagram dropped by the simulated loss still counts in the next sender report.
TEST_F(ResendAnswerTest, SimulatedLossKeepsTheSenderStatistics) {
    Bytes p = RtpPacket(106, 7, 9000, 0x2222, false, Bytes(8, 0));
    s32 span = g_tMnSwitch.nSndDiscardSpan;
    g_tMnSwitch.nSndDiscardSpan = 1;
    EXPECT_EQ(rtp.DirectSend(p.data(), static_cast<u32>(p.size()), 9000), 0);
    g_tMnSwitch.nSndDiscardSpan = span;
    u8 buf[2048];
    EXPECT_LT(recv(m_fd, buf, sizeof buf, MSG_DONTWAIT), 0);
    u8 report[1460];
    ASSERT_GE(rtcp.BuildReport(report, sizeof report), 28u);
    EXPECT_EQ(report[1], 200);     // a sender report
    EXPECT_EQ(report[20 + 3], 1);  // packet count 1
}

}  // namespace
