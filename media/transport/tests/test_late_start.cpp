// A receiver that begins listening while a stream is under way: the packets the real sender made
// are captured once and handed to fresh receivers from a point inside the stream. The first
// frame a receiver hands on must be one it has from its first packet.
#include <gtest/gtest.h>
#include <poll.h>

#include <string>

#include "media/transport/tests/test_util.h"

namespace {
using Bytes = std::vector<u8>;
using namespace mntest;

constexpr u32 kTsStep = 3600;

// SPS and PPS of a 320x240 picture, then one slice of `size` bytes (I when `key`, else P).
Bytes MakeFrame(bool key, size_t size, u8 seed) {
    Bytes f;
    if (key) f = {0, 0, 0, 1, 0x67, 0x42, 0x00, 0x1E, 0xE9, 0x02, 0x83, 0xF2, 0, 0, 0, 1, 0x68, 0xCE, 0x38, 0x80};
    // first_mb 0, slice_type 7 (I) or 5 (P), pps 0.
    f.insert(f.end(), {0, 0, 0, 1, static_cast<u8>(key ? 0x65 : 0x41), static_cast<u8>(key ? 0x88 : 0x9B),
                       static_cast<u8>(key ? 0xC0 : 0x80)});
    for (size_t i = 0; i < size; ++i) f.push_back(static_cast<u8>(1 + (i + seed) % 250));
    return f;
}

int BindUdp(u16 port) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = Loopback();
    a.sin_port = htons(port);
    int big = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

struct TCaptured {
    std::vector<Bytes> packets;
    std::vector<Bytes> frames;
};

// The packets of a stream of key, P, key, P frames as the sender puts them on the wire.
void CaptureStream(u8 type, TCaptured* out) {
    const u16 capPort = FreePortPair(), sndPort = FreePortPair();
    int fd = BindUdp(capPort);
    ASSERT_GE(fd, 0);
    CVxvMediaSnd snd;
    ASSERT_EQ(snd.Create(524288, 8000000, 25, type, 0x4711), 0);
    ASSERT_EQ(snd.SetNetSndParam(SndParam(sndPort, capPort)), 0);
    const bool keys[] = {true, false, true, false};
    for (size_t i = 0; i < std::size(keys); ++i) {
        out->frames.push_back(MakeFrame(keys[i], keys[i] ? 20000 : 6000, static_cast<u8>(i)));
        TFrameHdr h{};
        h.m_byMediaType = type;
        h.m_pData = out->frames.back().data();
        h.m_dwDataSize = static_cast<u32>(out->frames.back().size());
        h.m_dwTimeStamp = kTsStep * static_cast<u32>(i + 1);
        h.m_byFrameRate = 25;
        h.m_bKeyFrame = keys[i];
        ASSERT_EQ(snd.Send(&h), 0);
    }
    // Every frame's last packet carries the marker; the stream ends with the fourth one.
    int marks = 0;
    while (marks < 4) {
        pollfd p{fd, POLLIN, 0};
        ASSERT_GT(poll(&p, 1, 20000), 0) << "the sender stopped after " << out->packets.size() << " packets";
        u8 buf[9000];
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        ASSERT_GE(n, 12);
        out->packets.emplace_back(buf, buf + n);
        if (buf[1] & 0x80) ++marks;
    }
    close(fd);
}

// The index of the first packet of frame `frame` (counted by markers).
size_t FirstPacketOf(const TCaptured& c, int frame) {
    int marks = 0;
    for (size_t i = 0; i < c.packets.size(); ++i) {
        if (marks == frame) return i;
        if (c.packets[i][1] & 0x80) ++marks;
    }
    return c.packets.size();
}

// Feeds a fresh receiver the captured packets from `from` on, then a small P frame that closes
// the last one, and returns what it handed on.
std::vector<Frame> ReceiveFrom(const TCaptured& c, size_t from) {
    Collector got;
    CVxvMediaRcv rcv;
    const u16 rcvPort = FreePortPair();
    EXPECT_EQ(rcv.Create(524288, &Collector::Proc, got.Ctx(), 0), 0);
    EXPECT_EQ(rcv.SetNetRcvLocalParam(LocalParam(rcvPort)), 0);
    rcv.StartRcv();
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = Loopback();
    to.sin_port = htons(rcvPort);
    for (size_t i = from; i < c.packets.size(); ++i) {
        const Bytes& p = c.packets[i];
        sendto(fd, p.data(), p.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        // Paced: the loopback socket's queue is not what is tested.
        if (i % 8 == 7) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(fd);
    // The last frame (time stamp 4) is the one every start point must deliver.
    EXPECT_TRUE(got.WaitForTs(kTsStep * 4, 20000)) << "the last frame never came";
    rcv.StopRcv();
    return got.Take();
}

TEST(LateStart, TheFirstFrameHandedOnIsWholeFromItsStart) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    TCaptured c;
    ASSERT_NO_FATAL_FAILURE(CaptureStream(MEDIA_TYPE_H264, &c));
    const size_t key0 = FirstPacketOf(c, 0), p1 = FirstPacketOf(c, 1), key2 = FirstPacketOf(c, 2);
    ASSERT_GT(p1 - key0, 10u) << "the key frame should take many packets";
    struct Case {
        const char* where;
        size_t from;
        u32 firstTs;  // the first frame to be handed on
    };
    const Case cases[] = {
        {"at the first key frame's start", key0, kTsStep * 1},
        {"behind the first key frame's parameter sets", key0 + 2, kTsStep * 3},
        {"in the middle of the first key frame", key0 + (p1 - key0) / 2, kTsStep * 3},
        {"at the last packet of the first key frame", p1 - 1, kTsStep * 3},
        {"in the middle of the P frame", p1 + 2, kTsStep * 3},
        {"at the second key frame's start", key2, kTsStep * 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.where);
        const std::vector<Frame> got = ReceiveFrom(c, k.from);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.front().ts, k.firstTs);
        for (const Frame& f : got) {
            const size_t i = f.ts / kTsStep - 1;
            ASSERT_LT(i, c.frames.size());
            EXPECT_EQ(f.data, c.frames[i]) << "frame " << i << " is not whole";
            EXPECT_EQ(bool(f.key), i % 2 == 0) << "frame " << i;
        }
    }
}

}  // namespace
