// Loopback send and receive through the library's sockets and receive task: every payload type
// the sender packetises arrives as the same bytes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include "base/byte_order.h"
#include "media/transport/net_debug.h"
#include "media/transport/tests/test_util.h"

namespace {
using Bytes = std::vector<u8>;
using namespace mntest;

// Builds a key frame with SPS, PPS and one IDR slice, each behind a 4-byte start code. The fixed
// part is 26 bytes, so H264Frame(3000) is 3026 bytes long.
Bytes H264Frame(size_t slice) {
    Bytes f = {0,    0,    0,    1,    0x67, 0x42, 0x00, 0x1E, 0xE9, 0x02,
               0x83, 0xF2, 0x00, 0x00, 0x00, 0x01, 0x68, 0xCE, 0x38, 0x80};
    f.insert(f.end(), {0, 0, 0, 1, 0x65, 0x88});
    // The filler runs from 1 to 250 and holds no zero byte, so it cannot form a start code that
    // would split the slice into more NAL units.
    for (size_t i = 0; i < slice; ++i) f.push_back(static_cast<u8>(1 + i % 250));
    return f;
}

// Holds one sender and one receiver on loopback ports. Members are destroyed in reverse order, so
// the sender and receiver go first, then the collector whose context the receiver was given, and
// the library last.
class LoopbackTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without a started
    // library. Each port is the first of a pair: the next number up is used for RTCP.
    void SetUp() override {
        ASSERT_TRUE(lib.ok);
        rcvPort = FreePortPair();
        sndPort = FreePortPair();
    }
    // The receiver is bound and started before the sender learns its destination, so the first
    // datagram already finds an open socket. The receiver is also told sndPort + 1, the sender's
    // RTCP port.
    void Open(u8 type, u32 maxFrame = 524288) {
        ASSERT_EQ(rcv.Create(maxFrame, &Collector::Proc, frames.Ctx(), 0x2222), 0);
        ASSERT_EQ(rcv.SetNetRcvLocalParam(LocalParam(rcvPort, Loopback(), static_cast<u16>(sndPort + 1))), 0);
        ASSERT_EQ(rcv.StartRcv(), 0);
        ASSERT_EQ(snd.Create(maxFrame, 4000000, 25, type, 0x3333), 0);
        ASSERT_EQ(snd.SetNetSndParam(SndParam(sndPort, rcvPort)), 0);
    }
    Library lib;
    u16 rcvPort = 0, sndPort = 0;
    Collector frames;
    CVxvMediaRcv rcv;
    CVxvMediaSnd snd;
};

TEST_F(LoopbackTest, AudioTypesArriveWhole) {
    // One receiver per type: each starts its own stream.
    for (u8 type : {0, 4, 5, 8, 9, 15, 18, 98, 102, 103, 104, 105, 112, 113, 114, 115}) {
        SCOPED_TRACE(static_cast<int>(type));
        LoopPair pair;
        ASSERT_NO_FATAL_FAILURE(pair.Open(type, 4096, 4096, 64000));
        Collector& got = pair.got;
        CVxvMediaSnd& s = pair.snd;
        std::vector<Bytes> sent;
        for (u32 i = 0; i < 5; ++i) {
            // Length and fill both change with i, so a lost, cut or swapped frame cannot compare
            // equal: frame 3 is 163 bytes of 0x13 apart from its first byte. Type 4 keeps a fixed
            // 20 bytes, and there the fill alone tells the frames apart.
            Bytes data(type == 4 ? 20 : 160 + i, static_cast<u8>(0x10 + i));
            data[0] = 0x05;  // keeps an AMR payload from reading as a table of contents
            sent.push_back(data);
            TFrameHdr f{};
            f.m_byMediaType = type;
            // The header points at the copy kept in sent, which is also what the arrival is
            // compared with later.
            f.m_pData = sent.back().data();
            f.m_dwDataSize = static_cast<u32>(data.size());
            f.m_dwTimeStamp = 160 * i;
            f.m_byAudioMode = 3;
            ASSERT_EQ(s.Send(&f), 0);
        }
        // The loop below indexes five entries without checking the size, so the wait has to
        // succeed before the list is taken.
        ASSERT_TRUE(got.WaitFor(5));
        auto list = got.Take();
        for (u32 i = 0; i < 5; ++i) {
            EXPECT_EQ(list[i].data, sent[i]);
            EXPECT_EQ(list[i].type, type);
            // Consecutive ids mean that no frame was counted as lost in between. The first frame
            // has no predecessor to compare with.
            if (i) {
                EXPECT_EQ(list[i].id, list[i - 1].id + 1);
            }
        }
        // An audio frame is not split over packets: 1500 bytes are refused although the pair was
        // opened with 4096.
        TFrameHdr big{};
        Bytes b(1500, 1);
        big.m_byMediaType = type;
        big.m_pData = b.data();
        big.m_dwDataSize = 1500;
        EXPECT_EQ(s.Send(&big), ERROR_PACK_TOO_LEN);
    }
}

TEST_F(LoopbackTest, H264FramesAreByteIdentical) {
    Open(MEDIA_TYPE_H264);
    std::vector<Bytes> sent;
    for (u32 i = 0; i < 6; ++i) {
        // Frame 0 is a key frame of 3026 bytes, frame 3 one of 40026 bytes, and the others are
        // 8-byte P slices. Large frames between tiny ones show that splitting and joining keep the
        // frame borders and the order.
        sent.push_back(i == 0 ? H264Frame(3000) : Bytes{0, 0, 0, 1, 0x41, 0x9A, static_cast<u8>(i), 0x55});
        // The replacement has to come before the header takes its pointer and size from
        // sent.back().
        if (i == 3) sent.back() = H264Frame(40000);
        TFrameHdr f{};
        f.m_byMediaType = MEDIA_TYPE_H264;
        f.m_pData = sent.back().data();
        f.m_dwDataSize = static_cast<u32>(sent.back().size());
        f.m_dwTimeStamp = 3600 * (i + 1);
        // m_bKeyFrame and the width stay zero in this header, so the key flag and the width of 320
        // checked at the end can only come from the bit stream.
        f.m_byFrameRate = 25;
        f.m_wVideoHeight = 240;
        ASSERT_EQ(snd.Send(&f), 0);
        // The same header is passed again, but with 0 as second argument it does not add the frame
        // a second time: a repeated frame would shift list[i] against sent[i] below.
        snd.Send(&f, 0);  // a tick flushes what the budget held back
    }
    // These ticks have a zeroed header and no data. They give the sender further chances to empty
    // its queue after the last frame, when no new frame would drive it.
    for (int i = 0; i < 50; ++i) {
        TFrameHdr tick{};
        snd.Send(&tick, 0);
    }
    ASSERT_TRUE(frames.WaitFor(6));
    auto list = frames.Take();
    for (u32 i = 0; i < 6; ++i) {
        EXPECT_EQ(list[i].data, sent[i]) << i;
        EXPECT_EQ(list[i].ts, 3600 * (i + 1));
        EXPECT_EQ(list[i].ssrc, 0x3333u);
    }
    EXPECT_TRUE(list[0].key);
    EXPECT_EQ(list[0].width, 320);
    EXPECT_EQ(list[0].height, 240);
}

// A slice NAL unit whose header starts with first_mb_in_slice 0, the given slice_type and
// pic_parameter_set_id 0, followed by some slice data.
Bytes SliceNal(u8 header, u32 sliceType) {
    // The header bits are collected as text and turned into bytes at the end, because the fields
    // do not fall on byte borders. For slice_type 7 the text is 1 0001000 1 1, which pads to
    // 10001000 11000000, or 0x88 0xC0.
    std::string bits = "1";  // first_mb_in_slice = 0
    // This is the unsigned Exp-Golomb code: value + 1 in binary, with one leading zero for each
    // bit behind its highest one. For slice_type 5, v is 6 (110) and width is 2, which gives
    // 00110. For slice_type 0, v is 1 and the code is the single bit 1.
    u32 v = sliceType + 1;
    int width = 0;
    while ((v >> width) > 1) ++width;
    bits += std::string(static_cast<size_t>(width), '0');
    // Bits go out highest first. The index must be signed for the loop to end after bit 0.
    for (int b = width; b >= 0; --b) bits += ((v >> b) & 1) ? '1' : '0';
    bits += "1";  // pic_parameter_set_id = 0
    bits += "1";
    while (bits.size() % 8) bits += '0';
    Bytes nal{header};
    // The padding above made the length a multiple of 8, so each substr call yields a full byte.
    for (size_t i = 0; i < bits.size(); i += 8)
        nal.push_back(static_cast<u8>(std::stoi(bits.substr(i, 8), nullptr, 2)));
    // The filler is 0x20 to 0x47, without zeros, so no start code can appear inside the slice.
    for (u32 k = 0; k < 40; ++k) nal.push_back(static_cast<u8>(0x20 + k));
    return nal;
}

// Sends one frame and then five empty ticks, so that what the sender's budget held back goes out
// before the next frame is queued. Callers step ts by 3600, which is one frame at 25 frames per
// second on the 90 kHz video clock.
void SendAndFlush(CVxvMediaSnd& snd, const Bytes& data, u32 ts) {
    TFrameHdr f{};
    f.m_byMediaType = MEDIA_TYPE_H264;
    // The header's data pointer is not const, hence the cast.
    f.m_pData = const_cast<u8*>(data.data());
    f.m_dwDataSize = static_cast<u32>(data.size());
    f.m_dwTimeStamp = ts;
    f.m_byFrameRate = 25;
    f.m_wVideoHeight = 240;
    ASSERT_EQ(snd.Send(&f), 0);
    for (int i = 0; i < 5; ++i) {
        TFrameHdr tick{};
        snd.Send(&tick, 0);
    }
}

// The key flag must follow the slice_type and not the NAL unit type: header 0x41 with slice_type 2
// or 7 counts as key although it is no IDR slice. Of the types tried, only 2 and 7 give a key
// frame; 3 and 9 do not.
TEST_F(LoopbackTest, H264KeyFlagFollowsSliceType) {
    Open(MEDIA_TYPE_H264);
    // The parameter sets stand in front of every case, the P and B ones included, so their
    // presence alone cannot be what makes a frame key.
    const Bytes params = {0,    0,    0, 1, 0x67, 0x42, 0x00, 0x1E, 0xE9, 0x02,
                          0x83, 0xF2, 0, 0, 0,    1,    0x68, 0xCE, 0x38, 0x80};
    struct Case {
        u8 header;
        u32 sliceType;
        // Chooses the start code in front of the slice only; the parameter sets keep their 4-byte
        // codes.
        bool threeByteCode;
        bool key;
    };
    // slice_type 0/5 P, 1/6 B, 2/7 I; 5..9 mean all slices of the picture share the type. The
    // slice follows the parameter sets behind a 4-byte or a 3-byte start code.
    const Case cases[] = {
        {0x65, 2, false, true},  {0x65, 7, false, true}, {0x65, 7, true, true},   {0x25, 7, true, true},
        {0x41, 2, true, true},   {0x41, 7, false, true}, {0x41, 0, false, false}, {0x41, 5, true, false},
        {0x41, 1, false, false}, {0x41, 6, true, false}, {0x01, 6, false, false}, {0x41, 3, true, false},
        {0x41, 9, false, false},
    };
    std::vector<Bytes> expect;
    u32 ts = 3600;
    for (const Case& c : cases) {
        Bytes nal = SliceNal(c.header, c.sliceType);
        Bytes frame = params;
        Bytes sc = c.threeByteCode ? Bytes{0, 0, 1} : Bytes{0, 0, 0, 1};
        frame.insert(frame.end(), sc.begin(), sc.end());
        frame.insert(frame.end(), nal.begin(), nal.end());
        // The receiver writes 4-byte start codes whatever was sent, so a case with a 3-byte code
        // comes back one byte longer than it went in.
        Bytes want = params;
        want.insert(want.end(), {0, 0, 0, 1});
        want.insert(want.end(), nal.begin(), nal.end());
        expect.push_back(want);
        SendAndFlush(snd, frame, ts);
        ts += 3600;
    }
    // There is one frame per case, and both lists are walked with the same index, so a single
    // missing frame would shift all later comparisons.
    ASSERT_TRUE(frames.WaitFor(std::size(cases)));
    auto list = frames.Take();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "NAL header " << int(cases[i].header) << " slice_type " << cases[i].sliceType
                                        << (cases[i].threeByteCode ? " behind 00 00 01" : " behind 00 00 00 01"));
        EXPECT_EQ(bool(list[i].key), cases[i].key);
        EXPECT_EQ(list[i].data, expect[i]);
    }
}

// Frames whose NAL units begin with 3-byte start codes, alone or mixed with 4-byte ones, arrive
// as the same NAL units, each behind 00 00 00 01.
TEST_F(LoopbackTest, H264ThreeByteStartCodesArriveAsFourByteOnes) {
    Open(MEDIA_TYPE_H264);
    const Bytes sps = {0x67, 0x42, 0x00, 0x1E, 0xE9, 0x02, 0x83, 0xF2};
    const Bytes pps = {0x68, 0xCE, 0x38, 0x80};
    const Bytes sei = {0x06, 0x05, 0x03, 0x11, 0x22, 0x33, 0x80};
    Bytes idr = SliceNal(0x65, 7);
    // The slice grows from 43 to 3043 bytes, too long for one datagram, so the start-code search
    // is also tried in front of a NAL unit that has to be split.
    for (u32 k = 0; k < 3000; ++k) idr.push_back(static_cast<u8>(1 + k % 250));  // sent as FU-A
    // A second, short slice behind the split one checks that the end of the long NAL unit is found
    // by its successor's start code, of either length.
    const Bytes second = SliceNal(0x65, 7);
    const Bytes p = SliceNal(0x41, 5);
    using Nals = std::vector<std::pair<int, Bytes>>;  // start-code length, NAL unit
    // Each frame lists its NAL units in order. The first two use opposite code lengths for most
    // units, the next two have no parameter sets, and the last uses 4-byte codes throughout.
    const std::vector<Nals> sent = {
        {{4, sps}, {3, pps}, {3, sei}, {3, idr}, {4, second}},
        {{3, sps}, {4, pps}, {4, sei}, {3, idr}, {3, second}},
        {{3, p}},
        {{4, p}, {3, sei}},
        {{4, sps}, {4, pps}, {4, idr}},
    };
    // Runs parallel to sent: frames 0, 1 and 4 hold slices of type 7, while the other two hold a
    // type 5 slice.
    const bool key[] = {true, true, false, false, true};
    std::vector<Bytes> expect;
    u32 ts = 3600;
    for (const Nals& nals : sent) {
        Bytes frame, want;
        for (const auto& [scLen, nal] : nals) {
            // A 4-byte start code is the 3-byte one with a zero in front. Frame 0 has three short
            // codes, so its expected form is three bytes longer than what is sent.
            if (scLen == 4) frame.push_back(0);
            frame.insert(frame.end(), {0, 0, 1});
            frame.insert(frame.end(), nal.begin(), nal.end());
            want.insert(want.end(), {0, 0, 0, 1});
            want.insert(want.end(), nal.begin(), nal.end());
        }
        expect.push_back(want);
        SendAndFlush(snd, frame, ts);
        ts += 3600;
    }
    ASSERT_TRUE(frames.WaitFor(sent.size()));
    auto list = frames.Take();
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].data, expect[i]);
        EXPECT_EQ(bool(list[i].key), key[i]);
        EXPECT_EQ(list[i].ts, 3600 * (i + 1));
    }
    // SendAndFlush sets no width, so 320 has to be read from the SPS.
    EXPECT_EQ(list[0].width, 320);
    EXPECT_EQ(list[0].height, 240);
}

TEST_F(LoopbackTest, H265AndSvacFramesAreByteIdentical) {
    for (u8 type : {MEDIA_TYPE_H265, MEDIA_TYPE_SVAC}) {
        SCOPED_TRACE(static_cast<int>(type));
        LoopPair pair;
        ASSERT_NO_FATAL_FAILURE(pair.Open(type, 524288, 524288, 8000000));
        Collector& got = pair.got;
        CVxvMediaSnd& s = pair.snd;
        std::vector<Bytes> sent;
        for (u32 i = 0; i < 4; ++i) {
            // Each frame is two NAL units behind 4-byte start codes; in the H.265 one they have
            // types 32 (VPS) and 19 (IDR). Since the codes are already 4 bytes long, the result
            // can be compared with the input unchanged.
            Bytes f = type == MEDIA_TYPE_H265 ? Bytes{0, 0, 0, 1, 0x40, 0x01, 0x0C, 0, 0, 0, 1, 0x26, 0x01}
                                              : Bytes{0, 0, 0, 1, 0x1C, 0x11, 0, 0, 0, 1, 0x08, 0x22};
            // The filler grows from 7 to 9007 bytes, so the last NAL unit goes from one that fits
            // a datagram to one that needs several. Its values, 2 to 201, cannot form a start
            // code.
            for (u32 k = 0; k < 3000 * i + 7; ++k) f.push_back(static_cast<u8>(2 + k % 200));
            sent.push_back(f);
            TFrameHdr h{};
            h.m_byMediaType = type;
            h.m_pData = sent.back().data();
            h.m_dwDataSize = static_cast<u32>(f.size());
            h.m_dwTimeStamp = 3600 * (i + 1);
            ASSERT_EQ(s.Send(&h), 0);
            for (int t = 0; t < 5; ++t) {
                TFrameHdr tick{};
                s.Send(&tick, 0);
            }
        }
        ASSERT_TRUE(got.WaitFor(4));
        auto list = got.Take();
        for (u32 i = 0; i < 4; ++i) EXPECT_EQ(list[i].data, sent[i]) << i;
    }
}

TEST_F(LoopbackTest, MpegMp3AndDataFrames) {
    struct Case {
        u8 type;
        size_t len;
        size_t frames;
    } cases[] = {
        {MEDIA_TYPE_MP4, 2800, 1},
        {MEDIA_TYPE_H262, 5000, 1},
        {MEDIA_TYPE_MP3, 1000, 1},
        {MEDIA_TYPE_DATA, 900, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        LoopPair pair;
        ASSERT_NO_FATAL_FAILURE(
            pair.Open(c.type, c.type == MEDIA_TYPE_MP3 || c.type == MEDIA_TYPE_DATA ? 8192 : 524288, 524288, 8000000));
        Collector& got = pair.got;
        CVxvMediaSnd& s = pair.snd;
        std::vector<Bytes> sent;
        for (u32 i = 0; i < 3; ++i) {
            // The length differs by one byte from frame to frame, for example 2800, 2801 and 2802,
            // so a receiver that rounds or pads a frame would be caught.
            Bytes d(c.len + i, static_cast<u8>(i + 3));
            sent.push_back(d);
            TFrameHdr h{};
            h.m_byMediaType = c.type;
            h.m_pData = sent.back().data();
            h.m_dwDataSize = static_cast<u32>(d.size());
            h.m_dwTimeStamp = 3600 * (i + 1);
            // The payload is plain filler without a picture header. For MP4 the key flag and width
            // checked below must therefore have travelled with the packets from this header.
            h.m_bKeyFrame = i == 0;
            h.m_wVideoWidth = 352;
            h.m_wVideoHeight = 288;
            ASSERT_EQ(s.Send(&h), 0);
        }
        ASSERT_TRUE(got.WaitFor(3));
        auto list = got.Take();
        for (u32 i = 0; i < 3; ++i) EXPECT_EQ(list[i].data, sent[i]) << i;
        if (c.type == MEDIA_TYPE_MP4) {
            EXPECT_EQ(list[0].width, 352);
            EXPECT_TRUE(list[0].key);
        }
    }
}

// H.261 and H.263 frames carry their packetisation table in front of the bit stream; the receiver
// rebuilds the bit stream (and the table in front of it).
TEST_F(LoopbackTest, H261AndH263Frames) {
    // An H.261 table is a count and 32 entries of three 32-bit values: 4 + 32 * 12 = 388 bytes.
    // The H.263 kinds use a table of 3076 bytes, whose entries are five values apart.
    struct Case {
        u8 type;
        u32 table;
    } cases[] = {{MEDIA_TYPE_H261, 388}, {MEDIA_TYPE_H263, 3076}, {MEDIA_TYPE_H263PLUS, 3076}};
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        LoopPair pair;
        ASSERT_NO_FATAL_FAILURE(pair.Open(c.type, 524288, 524288, 8000000));
        Collector& got = pair.got;
        CVxvMediaSnd& s = pair.snd;
        // A QCIF picture header first (H.263), then filler; two packets of 600 and 400 bytes.
        Bytes bits = {0x00, 0x00, 0x80, 0x02, 0x08};
        // The H.261 and H.263+ streams replace the H.263 header bytes; the filler then brings each
        // of them to 1000 bytes.
        if (c.type == MEDIA_TYPE_H261) bits = {0x00, 0x01, 0x00, 0x00, 0x00};
        if (c.type == MEDIA_TYPE_H263PLUS) bits = {0x80, 0x02, 0x08};  // start code bytes 00 00 left out
        while (bits.size() < 1000) bits.push_back(static_cast<u8>(0x11 + bits.size() % 100));
        std::vector<Bytes> expect;
        for (u32 i = 0; i < 2; ++i) {
            Bytes frame(c.table, 0);
            // t points into frame's own buffer. The whole table must be filled before the stream
            // is appended, since the insert may move the buffer and leave t dangling.
            s32* t = reinterpret_cast<s32*>(frame.data());
            t[0] = 2;
            u32 offs[2] = {4, 604};  // room for the header in front of each packet
            // An H.261 entry holds the packet's offset in its second value and its length in the
            // third. Offsets count from the end of the table.
            if (c.type == MEDIA_TYPE_H261) {
                t[1] = 0;
                t[2] = 4;
                t[3] = 600;
                t[4] = 0;
                // The first packet ends at 4 + 600 = 604, and four more bytes are left for the
                // second packet's header, so its data begins at 608.
                t[5] = 604 + 4;
                t[6] = 400;
            } else {
                // No length is written for the H.263 kinds. The first packet's 600 bytes are the
                // distance between offsets 4 and 604, and the second's 400 are the rest of the
                // 1004-byte stream.
                for (int k = 0; k < 2; ++k) {
                    s32* e = t + 1 + 5 * k;
                    e[0] = c.type == MEDIA_TYPE_H263PLUS ? 3 : 0;
                    // Only the first H.263+ packet gets 0x0400, the one whose stream lacks the two
                    // zero bytes of the start code. The receiver puts them back, which is why want
                    // begins with 0, 0.
                    e[1] = c.type == MEDIA_TYPE_H263PLUS ? (k == 0 ? 0x0400 : 0) : 0;
                    e[3] = static_cast<s32>(offs[k]);
                }
            }
            Bytes stream(4, 0);
            stream.insert(stream.end(), bits.begin(), bits.begin() + 600);
            // Only H.261 has a gap between the packets; it must agree with the offset 608 in the
            // table.
            if (c.type == MEDIA_TYPE_H261) stream.insert(stream.end(), 4, 0);
            stream.insert(stream.end(), bits.begin() + 600, bits.end());
            frame.insert(frame.end(), stream.begin(), stream.end());
            // The header room must not show up in the result: H.261 and H.263 come back as the
            // 1000 bytes of bits, H.263+ as 1002.
            Bytes want(bits);
            if (c.type == MEDIA_TYPE_H263PLUS) want.insert(want.begin(), {0, 0});
            if (c.type != MEDIA_TYPE_H261) {
                want = Bytes(bits.begin(), bits.begin() + 600);
                if (c.type == MEDIA_TYPE_H263PLUS) want.insert(want.begin(), {0, 0});
                // the second packet begins 600 bytes into the data
                want.insert(want.end(), bits.begin() + 600, bits.end());
            }
            expect.push_back(want);
            TFrameHdr h{};
            h.m_byMediaType = c.type;
            // frame ends with this pass of the loop, before the arrival is awaited, so the test
            // relies on Send being done with the buffer when it returns.
            h.m_pData = frame.data();
            h.m_dwDataSize = static_cast<u32>(frame.size());
            h.m_dwTimeStamp = 3600 * (i + 1);
            ASSERT_EQ(s.Send(&h), 0);
        }
        ASSERT_TRUE(got.WaitFor(2));
        auto list = got.Take();
        for (u32 i = 0; i < 2; ++i) EXPECT_EQ(list[i].data, expect[i]) << i;
        // The header sent had neither width nor key flag. Both come from the picture header in the
        // stream, where QCIF means 176 pixels across.
        if (c.type != MEDIA_TYPE_H261) {
            EXPECT_EQ(list[0].width, 176);
            EXPECT_TRUE(list[0].key);
        }
    }
}

// The first packet of an H.261 or H.263 frame may start right behind the table (the layout a
// receiver builds): its header then goes into the table's end, and the table is still read as
// it was given, up to the last entry of a full H.261 table.
TEST_F(LoopbackTest, H261AndH263FramesWithTheFirstPacketAtOffsetZero) {
    {
        SCOPED_TRACE("H.261, 32 packets");
        LoopPair pair;
        ASSERT_NO_FATAL_FAILURE(pair.Open(MEDIA_TYPE_H261, 524288, 524288, 8000000));
        Bytes bits = {0x00, 0x01, 0x00, 0x00, 0x00};
        while (bits.size() < 32 * 30) bits.push_back(static_cast<u8>(0x11 + bits.size() % 100));
        Bytes frame(388, 0);
        // The last entry's length is t[3 + 3 * 31] = t[96], the final four bytes of the 388-byte
        // table. That is where the first packet's header lands, so the sender must have read this
        // length before it writes the header.
        s32* t = reinterpret_cast<s32*>(frame.data());
        t[0] = 32;
        Bytes stream;
        for (int k = 0; k < 32; ++k) {
            if (k) stream.insert(stream.end(), 4, 0);  // room for the packet's header
            t[1 + 3 * k] = 0;
            // The size is taken after the gap was added, so the offsets are 0, 34, 68 and so on up
            // to 1054, each 30 bytes of data and 4 of room further on.
            t[2 + 3 * k] = static_cast<s32>(stream.size());
            t[3 + 3 * k] = 30;
            stream.insert(stream.end(), bits.begin() + 30 * k, bits.begin() + 30 * (k + 1));
        }
        frame.insert(frame.end(), stream.begin(), stream.end());
        TFrameHdr h{};
        h.m_byMediaType = MEDIA_TYPE_H261;
        h.m_pData = frame.data();
        h.m_dwDataSize = static_cast<u32>(frame.size());
        h.m_dwTimeStamp = 3600;
        ASSERT_EQ(pair.snd.Send(&h), 0);
        ASSERT_TRUE(pair.got.WaitFor(1));
        // The 32 pieces of 30 bytes join to the original 960 bytes, without the gaps.
        EXPECT_EQ(pair.got.Take()[0].data, bits);
    }
    for (u8 type : {MEDIA_TYPE_H263, MEDIA_TYPE_H263PLUS}) {
        SCOPED_TRACE(static_cast<int>(type));
        LoopPair pair;
        ASSERT_NO_FATAL_FAILURE(pair.Open(type, 524288, 524288, 8000000));
        Bytes bits = type == MEDIA_TYPE_H263 ? Bytes{0x00, 0x00, 0x80, 0x02, 0x08} : Bytes{0x80, 0x02, 0x08};
        while (bits.size() < 1000) bits.push_back(static_cast<u8>(0x11 + bits.size() % 100));
        Bytes frame(3076, 0);
        s32* t = reinterpret_cast<s32*>(frame.data());
        t[0] = 2;
        // The data has no leading room here, so the offsets are 0 and 600 where the test before
        // had 4 and 604.
        const s32 offs[2] = {0, 600};
        for (int k = 0; k < 2; ++k) {
            s32* e = t + 1 + 5 * k;
            e[0] = type == MEDIA_TYPE_H263PLUS ? 3 : 0;
            e[1] = type == MEDIA_TYPE_H263PLUS && k == 0 ? 0x0400 : 0;
            e[3] = offs[k];
        }
        frame.insert(frame.end(), bits.begin(), bits.end());
        TFrameHdr h{};
        h.m_byMediaType = type;
        h.m_pData = frame.data();
        h.m_dwDataSize = static_cast<u32>(frame.size());
        h.m_dwTimeStamp = 3600;
        ASSERT_EQ(pair.snd.Send(&h), 0);
        ASSERT_TRUE(pair.got.WaitFor(1));
        Bytes want = bits;
        if (type == MEDIA_TYPE_H263PLUS) want.insert(want.begin(), {0, 0});
        EXPECT_EQ(pair.got.Take()[0].data, want);
    }
}

// An H.263 frame with a packet longer than a datagram is refused with 16015 and sends nothing;
// at debug level 100 the first ten refused frames are kept as files in the working folder.
TEST_F(LoopbackTest, RefusedH263FramesAreKeptAtTheirDebugLevel) {
    namespace fs = std::filesystem;
    // The refused frames are written under relative names, so the test moves into a folder of its
    // own. The process id keeps parallel runs apart.
    const fs::path home = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / ("h263dump" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    LoopPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.Open(MEDIA_TYPE_H263, 524288, 524288, 8000000));
    // Builds a frame with one overlong packet, checks the refusal and returns the whole frame,
    // table included, for comparison with the file. The check is an EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    auto refused = [&](u8 fill) {
        Bytes frame(3076, 0);
        s32* t = reinterpret_cast<s32*>(frame.data());
        t[0] = 1;
        t[1 + 3] = 4;  // one mode-A packet of 1,600 bytes behind its header's room
        frame.insert(frame.end(), 4 + 1600, fill);
        TFrameHdr h{};
        h.m_byMediaType = MEDIA_TYPE_H263;
        h.m_pData = frame.data();
        h.m_dwDataSize = static_cast<u32>(frame.size());
        h.m_dwTimeStamp = 3600;
        EXPECT_EQ(pair.snd.Send(&h), ERROR_H263_PACK_TOOMUCH);
        return frame;
    };
    // A missing file reads as an empty vector, which cannot equal a frame of 3076 + 1604 = 4680
    // bytes, so no separate check for existence is needed.
    auto read = [](const char* name) {
        std::ifstream in(name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // This refusal at level 0 leaves no file and does not use up one of the ten: h263_err0 is
    // later expected to hold the first frame sent at level 100, filled with 0x20.
    refused(0x11);
    EXPECT_FALSE(fs::exists("h263_err0")) << "kept at debug level 0";
    pdinfo(100, 0);
    std::vector<Bytes> sent;
    // Eleven frames, filled with 0x20 to 0x2A, are one more than is kept. Each fill is different,
    // so the comparison also proves the order of the numbering.
    for (u8 i = 0; i < 11; ++i) sent.push_back(refused(static_cast<u8>(0x20 + i)));
    pdinfo(0, 0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(read(("h263_err" + std::to_string(i)).c_str()), sent[i]) << i;
    EXPECT_FALSE(fs::exists("h263_err10"));
    EXPECT_FALSE(pair.got.WaitFor(1, 200));
    // The working folder has to be left before it is deleted, and later tests expect to run in the
    // old one.
    fs::current_path(home);
    fs::remove_all(dir);
}

// The socket of this process bound to the UDP port, or -1.
int SocketOnPort(u16 port) {
    // Tries descriptors from 0 up. getsockname fails for closed descriptors and for those that are
    // no sockets, and these are passed over. The port is given in host order. The descriptor found
    // still belongs to the library, so a caller may look at it but must not close it.
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in a{};
        // getsockname overwrites the length, so it is set afresh for each descriptor.
        socklen_t n = sizeof a;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0 && a.sin_family == AF_INET &&
            ntohs(a.sin_port) == port)
            return fd;
    }
    return -1;
}

// A sender's reports go where its stream goes: to a broadcast address (the loopback net's,
// which stays on this machine) and to a multicast group with the configured TTL.
TEST_F(LoopbackTest, ReportsFollowTheBroadcastAndMulticastDestinations) {
    const u32 bcast = inet_addr("127.255.255.255"), group = inet_addr("239.1.2.3");
    {
        SCOPED_TRACE("broadcast");
        int listener = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = htons(static_cast<u16>(rcvPort + 1));
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
        ASSERT_EQ(snd.Create(4096, 64000, 25, MEDIA_TYPE_PCMA, 0x3333), 0);
        TNetSndParam p = SndParam(sndPort, rcvPort);
        p.m_tRemoteNet[0].m_dwRTPAddr = bcast;
        p.m_tRemoteNet[0].m_dwRTCPAddr = bcast;
        ASSERT_EQ(snd.SetNetSndParam(p), 0);
        EXPECT_EQ(snd.SendRtcpReport(), 0);
        // Limits the wait to ten seconds. If no report comes, recv returns -1 and the length check
        // fails in place of a hang.
        timeval wait{10, 0};
        setsockopt(listener, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        u8 buf[1500];
        ssize_t got = recv(listener, buf, sizeof buf, 0);
        close(listener);
        // Eight bytes are the RTCP header and the SSRC, the least a receiver report can have. A
        // sender report would have type 200.
        ASSERT_GE(got, 8);
        EXPECT_EQ(buf[1], 201);  // nothing sent yet: a receiver report
        // The next block sets the same sender up again on the same local port, so the sockets of
        // this one are given back first.
        EXPECT_EQ(snd.RemoveNetSndLocalParam(), 0);
    }
    {
        SCOPED_TRACE("multicast");
        // Nothing is sent to the group: the test looks at the RTCP socket's options alone.
        ASSERT_EQ(snd.Create(4096, 64000, 25, MEDIA_TYPE_PCMA, 0x3333), 0);
        TNetSndParam p = SndParam(sndPort, rcvPort);
        // Only the RTCP address is changed to the group; the RTP address keeps the value from
        // SndParam.
        p.m_tRemoteNet[0].m_dwRTCPAddr = group;
        ASSERT_EQ(snd.SetNetSndParam(p), 0);
        int fd = SocketOnPort(static_cast<u16>(sndPort + 1));
        ASSERT_GE(fd, 0);
        int ttl = 0;
        socklen_t n = sizeof ttl;
        ASSERT_EQ(getsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, &n), 0);
        EXPECT_EQ(ttl, g_tMnSwitch.byTtl);
        // Starts at 1 so that the expected 0 must have come from getsockopt. With the option at 0,
        // the reports sent to the group are not looped back to this machine.
        u8 loop = 1;
        n = sizeof loop;
        ASSERT_EQ(getsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, &n), 0);
        EXPECT_EQ(loop, 0);
    }
}

TEST_F(LoopbackTest, StatisticsStartupAndBadArguments) {
    Open(MEDIA_TYPE_PCMA, 4096);
    TNetSndParam six = SndParam(sndPort, rcvPort);
    six.m_byNum = 6;
    // The refused parameters leave the destination from Open in force, since the frame sent
    // further down still arrives.
    EXPECT_EQ(snd.SetNetSndParam(six), ERROR_SND_PARAM);
    EXPECT_EQ(snd.Send(nullptr), ERROR_SND_PARAM);
    // A second start-up only counts; the library keeps running until the last clean-up.
    EXPECT_EQ(VxvSocketStartup(), 0);
    EXPECT_EQ(VxvSocketCleanup(), 0);
    Bytes d(100, 1);
    TFrameHdr f{};
    f.m_byMediaType = MEDIA_TYPE_PCMA;
    f.m_pData = d.data();
    f.m_dwDataSize = 100;
    ASSERT_EQ(snd.Send(&f), 0);
    ASSERT_TRUE(frames.WaitFor(1));
    TRcvStatistics rs{};
    // Read after the frame has arrived, so the counters already include it.
    rcv.GetStatistics(&rs);
    EXPECT_GE(rs.m_dwPackNum, 1u);
    EXPECT_EQ(rs.m_dwFrameNum, 1u);
    TSndStatistics ss{};
    snd.GetStatistics(&ss);
    EXPECT_EQ(ss.m_dwFrameNum, 1u);
    EXPECT_EQ(ss.m_dwPackSendNum, 1u);
    EXPECT_EQ(snd.SendRtcpReport(), 0);
    EXPECT_EQ(rcv.SendRtcpReport(), 0);
    EXPECT_EQ(rcv.RemoveNetRcvLocalParam(), 0);
    EXPECT_EQ(snd.RemoveNetSndLocalParam(), 0);
}

}  // namespace

namespace {
// "NetDebugCfg.ini" is read by the first start-up of the process.
TEST(Settings, NetDebugCfgIsReadAtFirstStartup) {
    // mkdtemp writes the final name into its argument, so this has to be a writable array.
    char dir[] = "/tmp/medianet-ini-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/NetDebugCfg.ini";
    struct Case {
        // The expected TOS byte. With TosType=3 the value 46 is shifted into the upper six bits,
        // 46 * 4 = 184; with TosType=1 it is used as it stands. The third case has no TosInfo
        // section and also expects 184, the default.
        const char* text;
        int aud;
        // Less1M values of 0 and 10000 are not taken over and leave 300, while 150 is accepted.
        int less;
    } cases[] = {
        {"[TosInfo]\nTosType=3\nTosAudValue=46\n[SENDRATIO]\nLess1M=0\n", 184, 300},
        {"[TosInfo]\nTosType=1\nTosAudValue=46\n[SENDRATIO]\nLess1M=10000\n", 46, 300},
        {"[SENDRATIO]\nLess1M=150\n[RTPPROCESS]\nFrameRelyMode=3\n", 184, 150},
    };
    for (auto& c : cases) {
        FILE* f = fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(c.text, f);
        fclose(f);
        MedianetSetConfigPath(path.c_str());
        // The switches are global, so values from the case before would otherwise pass for
        // defaults in this one.
        g_tMnSwitch = TMedianetSwitches{};
        ASSERT_EQ(VxvSocketStartup(), 0);
        EXPECT_EQ(vxvGetMediaTOS(1), c.aud);
        EXPECT_EQ(g_tMnSwitch.bRawSend, 0);
        EXPECT_EQ(g_tMnSwitch.nLess1M, c.less);
        // The third case asks for FrameRelyMode 3, which is not taken over: the mode stays 0.
        EXPECT_EQ(g_tMnSwitch.nFrameRelyMode, 0);
        // A second start-up only counts and does not read the file again.
        FILE* g = fopen(path.c_str(), "w");
        fputs("[TosInfo]\nTosType=1\nTosAudValue=12\n", g);
        fclose(g);
        EXPECT_EQ(VxvSocketStartup(), 0);
        EXPECT_EQ(vxvGetMediaTOS(1), c.aud);
        // Two start-ups need two clean-ups. Only when the count is back at zero does the next
        // case's start-up read its own file.
        VxvSocketCleanup();
        VxvSocketCleanup();
    }
    MedianetSetConfigPath(nullptr);
    // Puts the process-wide switches back to their defaults for the tests that follow.
    g_tMnSwitch = TMedianetSwitches{};
    remove(path.c_str());
    rmdir(dir);
}
}  // namespace

namespace {
// An external transport (flag 8): the receiver opens no socket but registers an input function
// for each of its end points; datagrams handed to it are processed on the caller's thread.
struct ExtTransport {
    // Registration functions are plain function pointers without a context of their own, so what
    // they record has to be static. It therefore outlives a test.
    static std::vector<std::pair<TExtEndPoint, std::pair<PEXTINPUTPROC, void*>>> reg;
    static int unreg;
    static s32 Reg(TExtEndPoint* ep, PEXTINPUTPROC f, void* s) {
        // The end point is copied, so the record does not depend on the caller's object staying
        // alive.
        reg.push_back({*ep, {f, s}});
        return 0;
    }
    static s32 Unreg(TExtEndPoint*, PEXTINPUTPROC, void*) {
        // Only counts. The entry stays in reg with its old function and context, so a later test
        // has to clear reg before it uses index 0.
        ++unreg;
        return 0;
    }
};
std::vector<std::pair<TExtEndPoint, std::pair<PEXTINPUTPROC, void*>>> ExtTransport::reg;
int ExtTransport::unreg = 0;

TEST(ExternalTransport, RegisteredInputDeliversFramesOnTheCallersThread) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    Collector got;
    CVxvMediaRcv r;
    ASSERT_EQ(r.Create(4096, &Collector::Proc, got.Ctx(), 0), 0);
    ASSERT_EQ(r.SetNetRcvLocalParam(LocalParam(30000), 8, &ExtTransport::Reg, &ExtTransport::Unreg), 0);
    r.StartRcv();
    // A sender filter is for the library's own sockets: the transport's owner delivers these.
    ASSERT_EQ(r.SetNetRcvSender(htonl(0x7F000002), 1, 1), 0);
    ASSERT_EQ(ExtTransport::reg.size(), 2u);  // RTP and RTCP end points
    EXPECT_EQ(ExtTransport::reg[0].first.m_wPort, 30000);
    Bytes p = RtpPacket(MEDIA_TYPE_PCMU, 1, 160, 0x61, true, Bytes(80, 9));
    // Both end points have the same address and differ in the port alone. 30002 belongs to neither
    // of the two registered ones.
    TExtEndPoint wrong{Loopback(), 30002}, right{Loopback(), 30000};
    auto& in = ExtTransport::reg[0].second;
    // The packet for the wrong port is dropped before it reaches the stream's state: the same
    // packet, with the same sequence number, is still accepted on the next call and not taken for
    // a duplicate.
    in.first(p.data(), static_cast<u32>(p.size()), &wrong, 0, 0, 0, in.second);
    EXPECT_TRUE(got.Take().empty());
    in.first(p.data(), static_cast<u32>(p.size()), &right, 0, 0, 0, in.second);
    // No wait is needed, because the frame was delivered before the input call returned.
    ASSERT_EQ(got.Take().size(), 1u);
    EXPECT_EQ(r.RemoveNetRcvLocalParam(), 0);
    EXPECT_EQ(ExtTransport::unreg, 2);
}

// A packet callback being replaced waits for a call of it in progress: once the replacing
// call returns, the old callback is not running and is never called again.
TEST(ExternalTransport, ReplacedPacketCallbackIsNotRunningAfterTheReplace) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    // Drops the entries of earlier tests, whose contexts belong to receivers that are gone. Index
    // 0 below must be this receiver's RTP input.
    ExtTransport::reg.clear();
    Collector got;
    CVxvMediaRcv r;
    ASSERT_EQ(r.Create(4096, &Collector::Proc, got.Ctx(), 0), 0);
    ASSERT_EQ(r.SetNetRcvLocalParam(LocalParam(30010), 8, &ExtTransport::Reg, &ExtTransport::Unreg), 0);
    r.StartRcv();
    ASSERT_EQ(ExtTransport::reg.size(), 2u);
    // Shared by the test and the callback. The mutex guards all the flags and the counter while
    // the threads run.
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        bool entered = false, release = false;
        int calls = 0;
    } gate;
    // The lambda captures nothing, so it converts to a function pointer, and the gate reaches it
    // through the context number.
    PRTPCALLBACK blocking = [](TRtpPack*, uintptr_t ctx) {
        auto* g = reinterpret_cast<Gate*>(ctx);
        std::unique_lock<std::mutex> lk(g->m);
        ++g->calls;
        g->entered = true;
        g->cv.notify_all();
        // Holds the callback open until the test releases it. The wait gives up the mutex, so the
        // test can read and set the flags meanwhile.
        g->cv.wait(lk, [g] { return g->release; });
    };
    ASSERT_EQ(r.ResetRtpCalllback(blocking, reinterpret_cast<uintptr_t>(&gate), 1), 0);
    Bytes p = RtpPacket(MEDIA_TYPE_PCMU, 1, 160, 0x61, true, Bytes(80, 9));
    TExtEndPoint from{Loopback(), 30010};
    auto& in = ExtTransport::reg[0].second;
    // Input is processed on the calling thread, so the blocking callback needs a thread of its
    // own; called from here it would stop the test for good.
    std::thread packet([&] { in.first(p.data(), static_cast<u32>(p.size()), &from, 0, 0, 0, in.second); });
    {
        // The replacement may only start once the callback is known to be running. Otherwise it
        // could come first, and the old callback would not be called at all.
        std::unique_lock<std::mutex> lk(gate.m);
        ASSERT_TRUE(gate.cv.wait_for(lk, std::chrono::seconds(10), [&] { return gate.entered; }));
    }
    // Written by one thread and read by another without the gate's mutex, hence atomic.
    std::atomic<bool> replaced{false};
    std::thread replace([&] {
        r.ResetRtpCalllback(nullptr, 0, 1);
        replaced = true;
    });
    // Still waiting for the running call: a slow machine can only let this pass more easily.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(replaced.load());
    {
        std::lock_guard<std::mutex> lk(gate.m);
        gate.release = true;
    }
    gate.cv.notify_all();
    // The replacing call can return only after the callback has finished, so both joins have to
    // come after the release.
    replace.join();
    packet.join();
    EXPECT_TRUE(replaced.load());
    // Later packets no longer reach the old callback.
    Bytes q = RtpPacket(MEDIA_TYPE_PCMU, 2, 320, 0x61, true, Bytes(80, 9));
    in.first(q.data(), static_cast<u32>(q.size()), &from, 0, 0, 0, in.second);
    // Both threads are joined, so the counter can be read without the lock. The second packet has
    // a new sequence number, so it is not left out as a duplicate.
    EXPECT_EQ(gate.calls, 1);
    EXPECT_EQ(r.RemoveNetRcvLocalParam(), 0);
}

// Forwarded packets keep their numbering with bKeepHeader 1; with 0 they get the sender's own,
// and a gap in the caller's numbering shows as a gap in the sender's.
TEST(Forwarding, SendRtpPackKeepsOrRenumbers) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    u16 port = FreeUdpPort(), local = FreePortPair();
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = Loopback();
    a.sin_port = htons(port);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    CVxvMediaSnd s;
    ASSERT_EQ(s.Create(524288, 8000, 25, MEDIA_TYPE_H264, 0x7070), 0);
    ASSERT_EQ(s.SetNetSndParam(SndParam(local, port)), 0);
    // Hands over a packet with the given number and the SSRC 0x1234, which differs from the
    // sender's own 0x7070. The SSRC seen on the wire thus shows whose header was used.
    auto sendPack = [&](u16 seq, BOOL32 keep) {
        Bytes payload(20, 1);
        TRtpPack p{};
        p.m_byPayload = MEDIA_TYPE_H264;
        p.m_wSequence = seq;
        p.m_dwSSRC = 0x1234;
        p.m_dwTimeStamp = 90;
        p.m_pRealData = payload.data();
        p.m_nRealSize = 20;
        ASSERT_EQ(s.SendRtpPack(&p, keep, 1), 0);
    };
    // Reads the next datagram's sequence number from bytes 2 and 3 and its SSRC from bytes 8 to
    // 11, both big-endian as in the fixed 12-byte RTP header.
    auto recvSeq = [&](u32* ssrc) {
        u8 buf[2000];
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        EXPECT_GE(n, 12);
        *ssrc = LoadBe32(buf + 8);
        return LoadBe16(buf + 2);
    };
    u32 ssrc = 0;
    sendPack(500, 1);
    EXPECT_EQ(recvSeq(&ssrc), 500);
    EXPECT_EQ(ssrc, 0x1234u);
    sendPack(10, 0);
    // The sender's own first number is not assumed; the next one is checked relative to it.
    u16 first = recvSeq(&ssrc);
    EXPECT_EQ(ssrc, 0x7070u);
    sendPack(12, 0);
    // The caller's step from 10 to 12 must show as a step of 2. The cast keeps the check right
    // when the 16-bit number wraps: 65535 is followed by 1.
    EXPECT_EQ(recvSeq(&ssrc), static_cast<u16>(first + 2));
    close(fd);
}
}  // namespace
