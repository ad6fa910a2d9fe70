// Loss through a relay that drops, duplicates and reorders packets: the receiver asks for the
// missing packets with resend requests, the sender answers from its loop buffer, and frames come
// out whole or are given up.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <map>
#include <set>

#include "media/transport/tests/test_util.h"

namespace {
using Bytes = std::vector<u8>;
using namespace mntest;

// Forwards RTP from the sender to the receiver and RTCP from the receiver to the sender.
class Relay {
public:
    Relay(u16 rtpIn, u16 rtpOut, u16 rtcpIn, u16 rtcpOut) : m_rtpOut(rtpOut), m_rtcpOut(rtcpOut)
    {
        m_rtp = Bind(rtpIn);
        m_rtcp = Bind(rtcpIn);
        m_thread = std::thread([this] { Run(); });
    }
    ~Relay()
    {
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
    static int Bind(u16 port)
    {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = Loopback();
        a.sin_port = htons(port);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return fd;
    }
    void Send(int fd, const Bytes& b, u16 port)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = Loopback();
        to.sin_port = htons(port);
        sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    void Run()
    {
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

TEST(Loss, ResendRequestsRecoverFramesAndLostOnesAreGivenUp)
{
    Library lib;
    ASSERT_TRUE(lib.ok);
    u16 rcvPort = FreePortPair(), sndPort = FreePortPair(), relayPort = FreePortPair();
    const u32 kRcvSsrc = 0x0A0B0C0D;
    Collector got;
    CVxvMediaRcv rcv;
    ASSERT_EQ(rcv.Create(524288, &Collector::Proc, got.Ctx(), kRcvSsrc), 0);
    // RTCP back address: the relay, which hands the requests on to the sender's RTCP port.
    ASSERT_EQ(rcv.SetNetRcvLocalParam(LocalParam(rcvPort, Loopback(), static_cast<u16>(relayPort + 1))), 0);
    TRSParam rs{40, 80, 120, 1000};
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
        if (i == 0) f = {0, 0, 0, 1, 0x67, 0x42, 0x00, 0x1E, 0xE9, 0x02, 0x83, 0xF2, 0, 0, 0, 1, 0x68, 0xCE, 0x38, 0x80};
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
    // Keep the stream going so that the lost frame passes its reject time.
    for (int i = 0; i < 40; ++i) {
        Bytes f = {0, 0, 0, 1, 0x41, static_cast<u8>(i)};
        TFrameHdr h{};
        h.m_byMediaType = MEDIA_TYPE_H264;
        h.m_pData = f.data();
        h.m_dwDataSize = static_cast<u32>(f.size());
        h.m_dwTimeStamp = 3600u * static_cast<u32>(kFrames + 1 + i);
        snd.Send(&h);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    ASSERT_TRUE(got.WaitFor(kFrames + 30, 15000));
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
    Bytes golden = {0x81, 0xCA, 0x00, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x07, 0x1E, 0x00, 0x00, 0x7F, 0x00,
                    0x00, 0x01, static_cast<u8>(rcvPort >> 8), static_cast<u8>(rcvPort), 0x00, 0x01, 0x00, 0x04,
                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                    0x00, 0x00};
    std::lock_guard<std::mutex> g(relay.lock);
    bool found = false;
    for (auto& b : relay.rtcpSeen) found = found || b == golden;
    EXPECT_TRUE(found) << relay.rtcpSeen.size() << " RTCP datagrams seen";
    EXPECT_GE(relay.passes[4], 2) << "packet 4 was sent again";
}

}  // namespace
