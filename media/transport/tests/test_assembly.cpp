// Frame assembly of payload types that arrive from outside senders only (JPEG), whose packets
// share bytes of one bit stream (H.261, H.263) or that split one packet into several frames
// (AMR), fed to a receiver directly.
#include <gtest/gtest.h>

#include "media/transport/tests/test_util.h"
#include "media/transport/tsps.h"

namespace {
using Bytes = std::vector<u8>;
using namespace mntest;

TEST(Assembly, JpegFrameGetsAJfifHeaderFromQ) {
    Collector got;
    CVxvMediaRcv r;
    ASSERT_EQ(r.Create(524288, &Collector::Proc, got.Ctx(), 0), 0);
    r.StartRcv();
    // Type 1, Q 50, 640 x 480, no in-band tables; two fragments of scan data.
    Bytes first = {0, 0, 0, 0, 1, 50, 80, 60};
    Bytes scan1(500, 0x11), scan2(300, 0x22);
    first.insert(first.end(), scan1.begin(), scan1.end());
    Bytes second = {0, 0, 0x01, 0xF4, 1, 50, 80, 60};
    second.insert(second.end(), scan2.begin(), scan2.end());
    Bytes p1 = RtpPacket(MEDIA_TYPE_JPEG, 1, 9000, 0x31, false, first);
    Bytes p2 = RtpPacket(MEDIA_TYPE_JPEG, 2, 9000, 0x31, true, second);
    r.InputRtpData(p1.data(), static_cast<u32>(p1.size()), 1);
    r.InputRtpData(p2.data(), static_cast<u32>(p2.size()), 1);
    auto list = got.Take();
    ASSERT_EQ(list.size(), 1u);
    const Bytes& j = list[0].data;
    ASSERT_EQ(j.size(), 623u + 500 + 300 + 2);
    EXPECT_EQ(j[0], 0xFF);
    EXPECT_EQ(j[1], 0xD8);
    // The luminance table made from Q 50 is the table itself: 16, 11, 12, 14 ...
    EXPECT_EQ(j[20], 0xFF);
    EXPECT_EQ(j[21], 0xDB);
    EXPECT_EQ(j[25], 16);
    EXPECT_EQ(j[26], 11);
    // SOF0: 480 x 640, component 1 sampled 2 x 2.
    EXPECT_EQ(j[158], 0xFF);
    EXPECT_EQ(j[159], 0xC0);
    EXPECT_EQ((j[163] << 8) | j[164], 480);
    EXPECT_EQ((j[165] << 8) | j[166], 640);
    EXPECT_EQ(j[169], 0x22);
    EXPECT_EQ(j[623], 0x11);
    EXPECT_EQ(j[j.size() - 2], 0xFF);
    EXPECT_EQ(j[j.size() - 1], 0xD9);
    EXPECT_EQ(list[0].width, 640);
    EXPECT_TRUE(list[0].key);

    // A first packet with Q 255 and a table length of 300 bytes is dropped.
    Bytes bad = {0, 0, 0, 0, 1, 255, 80, 60, 0, 0, 0x01, 0x2C};
    bad.resize(bad.size() + 400, 1);
    Bytes p3 = RtpPacket(MEDIA_TYPE_JPEG, 3, 12600, 0x31, true, bad);
    r.InputRtpData(p3.data(), static_cast<u32>(p3.size()), 1);
    EXPECT_EQ(got.Take().size(), 1u);
}

// A payload header word in network order, followed by the packet's data.
Bytes WithHeader(u32 header, const Bytes& data) {
    Bytes b(4 + data.size());
    for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<u8>(header >> (24 - 8 * i));
    std::copy(data.begin(), data.end(), b.begin() + 4);
    return b;
}

// The packetisation table in front of the frame data: count, then `width` words per packet.
std::vector<s32> TableOf(const TFrameHdr* f, u32 tableBytes, u32 width) {
    const s32* t = reinterpret_cast<const s32*>(f->m_pData - tableBytes);
    return std::vector<s32>(t, t + 1 + width * static_cast<u32>(t[0]));
}

// Two packets meet in a shared byte (EBIT 3 then SBIT 5): the byte is merged, the second
// packet's offset is one byte before the end of the first, and a last EBIT of 3 is stuffed.
TEST(Assembly, H261PacketsMergeAtTheSharedByteAndAreStuffed) {
    Collector got;
    std::vector<s32> table;
    got.onFrame = [&](TFrameHdr* f) { table = TableOf(f, 388, 3); };
    CVxvMediaRcv r;
    ASSERT_EQ(r.Create(65536, &Collector::Proc, got.Ctx(), 0), 0);
    r.StartRcv();
    const u32 h1 = 0x0E000000;  // SBIT 0, EBIT 3, I
    const u32 h2 = 0xAE000000;  // SBIT 5, EBIT 3, I
    Bytes p1 = RtpPacket(MEDIA_TYPE_H261, 1, 9000, 0x61, false, WithHeader(h1, {0x00, 0x01, 0x0F, 0xFF}));
    Bytes p2 = RtpPacket(MEDIA_TYPE_H261, 2, 9000, 0x61, true, WithHeader(h2, {0xFA, 0x34, 0x57}));
    r.InputRtpData(p1.data(), static_cast<u32>(p1.size()), 1);
    r.InputRtpData(p2.data(), static_cast<u32>(p2.size()), 1);
    auto list = got.Take();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].data, (Bytes{0x00, 0x01, 0x0F, 0xFA, 0x34, 0x50, 0x0F}));
    EXPECT_TRUE(list[0].key);
    EXPECT_EQ(list[0].ts, 100u);
    EXPECT_EQ(table, (std::vector<s32>{2, static_cast<s32>(h1), 0, 4, static_cast<s32>(h2), 3, 3}));
}

// RFC 2190 mode A packets: EBIT 3 then SBIT 5 share a byte; the picture header gives QCIF intra.
TEST(Assembly, H263PacketsMergeAtTheSharedByte) {
    Collector got;
    std::vector<s32> table;
    got.onFrame = [&](TFrameHdr* f) { table = TableOf(f, 3076, 5); };
    CVxvMediaRcv r;
    ASSERT_EQ(r.Create(65536, &Collector::Proc, got.Ctx(), 0), 0);
    r.StartRcv();
    const u32 h1 = 0x03400000;  // mode A, SBIT 0, EBIT 3, SRC 2
    const u32 h2 = 0x28400000;  // mode A, SBIT 5, EBIT 0, SRC 2
    // Picture start code, TR 0, PTYPE 1 0 000, format 2 (QCIF), coding type 0 (intra).
    Bytes d1 = {0x00, 0x00, 0x80, 0x02, 0x08, 0xAA, 0xBF};
    Bytes p1 = RtpPacket(MEDIA_TYPE_H263, 1, 18000, 0x63, false, WithHeader(h1, d1));
    Bytes p2 = RtpPacket(MEDIA_TYPE_H263, 2, 18000, 0x63, true, WithHeader(h2, {0xFD, 0x11, 0x22}));
    r.InputRtpData(p1.data(), static_cast<u32>(p1.size()), 1);
    r.InputRtpData(p2.data(), static_cast<u32>(p2.size()), 1);
    auto list = got.Take();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].data, (Bytes{0x00, 0x00, 0x80, 0x02, 0x08, 0xAA, 0xBD, 0x11, 0x22}));
    EXPECT_TRUE(list[0].key);
    EXPECT_EQ(list[0].width, 176);
    EXPECT_EQ(list[0].height, 144);
    EXPECT_EQ(table, (std::vector<s32>{2, 0, static_cast<s32>(h1), 0, 0, 7, 0, static_cast<s32>(h2), 0, 6, 3}));
}

TEST(Assembly, AmrPacketSplitsIntoItsFrames) {
    Collector got;
    CVxvMediaRcv r;
    ASSERT_EQ(r.Create(2048, &Collector::Proc, got.Ctx(), 0), 0);
    r.StartRcv();
    Bytes ok = {0xF0, 0xBC, 0x3C};
    ok.resize(65, 0x77);
    Bytes p = RtpPacket(MEDIA_TYPE_AMR, 1, 160, 0x41, true, ok);
    r.InputRtpData(p.data(), static_cast<u32>(p.size()), 1);
    Bytes odd = {0xF0, 0xBC, 0x3C};
    odd.resize(64, 0x66);
    Bytes q = RtpPacket(MEDIA_TYPE_AMR, 2, 320, 0x41, true, odd);
    r.InputRtpData(q.data(), static_cast<u32>(q.size()), 1);
    auto list = got.Take();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].data.size(), 32u);
    EXPECT_EQ(list[0].data[0], 0x3C);
    EXPECT_EQ(list[1].data.size(), 32u);
    EXPECT_EQ(list[1].id, list[0].id + 1);
    EXPECT_EQ(list[2].data.size(), 63u);
    EXPECT_EQ(list[2].data[0], 0xBC);
}

}  // namespace

namespace {

struct PsSink {
    Bytes out;
    static void Out(u8* d, u32 n, void* ctx, TTspsFrame*) {
        Bytes& o = static_cast<PsSink*>(ctx)->out;
        o.insert(o.end(), d, d + n);
    }
};

// The program stream of one H.264 frame from the writer, cut into payload-96 packets of one
// time stamp, the last one marked.
std::vector<Bytes> PsFramePackets(TSPSHANDLE writer, PsSink& sink, Bytes& frame, u32 ts, u16& seq) {
    sink.out.clear();
    TTspsFrame f{};
    f.m_byMediaType = MEDIA_TYPE_H264;
    f.m_pData = frame.data();
    f.m_dwDataSize = static_cast<u32>(frame.size());
    f.m_dwTimeStamp = ts;
    f.m_bKeyFrame = frame[4] == 0x67;
    EXPECT_EQ(TspsWriteWriteFrame(writer, &f), 0);
    std::vector<Bytes> packets;
    for (size_t at = 0; at < sink.out.size(); at += 1400) {
        const size_t n = std::min<size_t>(1400, sink.out.size() - at);
        Bytes piece(sink.out.begin() + static_cast<long>(at), sink.out.begin() + static_cast<long>(at + n));
        packets.push_back(RtpPacket(MEDIA_TYPE_PS, seq++, ts, 0x96, at + n == sink.out.size(), piece));
    }
    return packets;
}

}  // namespace

// A program stream on a receiver that an H.264 packet of a 4K picture switched to 2 MiB frames:
// a program-stream frame of 1 MB, larger than the first limit, is assembled and read whole.
TEST(Assembly, ProgramStreamFramesGrowWithTheFourKSwitch) {
    Collector got;
    CVxvMediaRcv r;
    ASSERT_EQ(r.Create(524288, &Collector::Proc, got.Ctx(), 0), 0);
    r.Enable4KFrame(1);
    r.StartRcv();
    PsSink sink;
    TSPSHANDLE writer = TspsWriteOpen(TSPS_STREAM_PS, &PsSink::Out, &sink, 2 << 20);
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(TspsWriteSetProgram(writer, MEDIA_TYPE_H264, 255), 0);
    auto feed = [&](const Bytes& p) { r.InputRtpData(const_cast<u8*>(p.data()), static_cast<u32>(p.size()), 1); };

    // A key frame (SPS of 1920 x 1080, PPS, IDR slice), a 1 MB frame and a small one behind it.
    Bytes key = {0, 0, 0, 1, 0x67, 0x42, 0x00, 0x28, 0xE9, 0x00, 0xF0, 0x04, 0x4F, 0xCB, 0x80,
                 0, 0, 0, 1, 0x68, 0xCE, 0x38, 0x80, 0,    0,    0,    1,    0x65, 0x88};
    key.resize(key.size() + 3000, 0x5A);
    Bytes big = {0, 0, 0, 1, 0x41, 0x9A};
    big.resize(1000000, 0x5B);
    Bytes tail = {0, 0, 0, 1, 0x41, 0x9A, 0x77};
    u16 seq = 100;
    for (const Bytes& p : PsFramePackets(writer, sink, key, 3600, seq)) feed(p);

    // The 4K packet: its first extension word holds 3840 x 2160.
    const u32 size4k = 3840u << 12 | 2160u;
    Bytes ext = {static_cast<u8>(size4k >> 24),
                 static_cast<u8>(size4k >> 16),
                 static_cast<u8>(size4k >> 8),
                 static_cast<u8>(size4k),
                 0,
                 0,
                 0,
                 25};
    feed(RtpPacket(MEDIA_TYPE_H264, seq++, 7200, 0x96, true, {0x65, 0x88, 0x84, 0x00, 0x33}, ext));
    TRcvStatus st{};
    r.GetStatus(&st);
    EXPECT_EQ(st.m_b4KActive, 1);

    for (const Bytes& p : PsFramePackets(writer, sink, key, 10800, seq)) feed(p);
    for (const Bytes& p : PsFramePackets(writer, sink, big, 14400, seq)) feed(p);
    for (const Bytes& p : PsFramePackets(writer, sink, tail, 18000, seq)) feed(p);
    TspsWriteClose(writer);

    std::vector<Frame> frames = got.Take();
    bool bigCame = false;
    for (const Frame& f : frames) bigCame = bigCame || f.data == big;
    EXPECT_TRUE(bigCame) << frames.size() << " frames";
}
