// RTP and RTCP layouts, the resend request, the loop buffer, the arena, bit readers and the
// timing values of the engines (no sockets involved).
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "media/transport/bit_stream.h"
#include "media/transport/mem_manager.h"
#include "media/transport/medianet.h"
#include "media/transport/net_rcv.h"
#include "media/transport/net_snd.h"
#include "media/transport/rtcp.h"
#include "media/transport/rtp.h"
#include "media/transport/tests/test_util.h"

namespace {
using Bytes = std::vector<u8>;

TEST(RtpParse, HeaderFieldsAndExtension) {
    Bytes p = mntest::RtpPacket(106, 0x1234, 0xA0B0C0D0, 0x01020304, true, {9, 8, 7}, {1, 2, 3, 4, 5, 6, 7, 8});
    TRtpPack r;
    ASSERT_TRUE(ParseRtpPacket(p.data(), static_cast<u32>(p.size()), &r));
    EXPECT_EQ(r.m_byMark, 1);
    EXPECT_EQ(r.m_byPayload, 106);
    EXPECT_EQ(r.m_wSequence, 0x1234);
    EXPECT_EQ(r.m_dwTimeStamp, 0xA0B0C0D0u);
    EXPECT_EQ(r.m_dwSSRC, 0x01020304u);
    EXPECT_EQ(r.m_byExtence, 1);
    EXPECT_EQ(r.m_nExSize, 2);
    EXPECT_EQ(r.m_pExData[7], 8);
    EXPECT_EQ(r.m_nRealSize, 3);
    EXPECT_EQ(r.m_pRealData[0], 9);
}

TEST(RtpParse, BadDatagramsAreDropped) {
    Bytes ok = mntest::RtpPacket(96, 1, 2, 3, false, Bytes(10, 0));
    Bytes shortExt = ok;
    shortExt[0] |= 0x10;
    shortExt.resize(18);
    Bytes longExt = mntest::RtpPacket(96, 1, 2, 3, false, {}, {0, 0, 0, 0});
    longExt[15] = 200;  // extension claims 200 words
    Bytes csrc = ok;
    csrc[0] |= 0x0F;  // 15 CSRCs that are not there
    Bytes huge = mntest::RtpPacket(96, 1, 2, 3, false, Bytes(8193, 0));
    struct Case {
        Bytes in;
        bool pass;
    } cases[] = {
        {Bytes(11, 0x80), false}, {shortExt, false}, {longExt, false}, {csrc, false}, {huge, false}, {ok, true},
    };
    for (auto& c : cases) {
        TRtpPack r;
        EXPECT_EQ(ParseRtpPacket(c.in.data(), static_cast<u32>(c.in.size()), &r), c.pass) << c.in.size();
    }
}

TEST(RtpParse, UserDataPrefixAndAuHeaders) {
    Bytes pkt = mntest::RtpPacket(102, 5, 6, 7, true, {0x00, 0x10, 0x00, 0x10, 0xAA, 0xBB});
    Bytes tagged = {0x11, 0x22, 0x33, 0x44};
    tagged.insert(tagged.end(), pkt.begin(), pkt.end());
    u8* b = tagged.data();
    u32 n = static_cast<u32>(tagged.size());
    StripUserData(b, n, 4);
    TRtpPack r;
    ASSERT_TRUE(ParseRtpPacket(b, n, &r));
    EXPECT_EQ(r.m_nRealSize, 2);  // AU-headers-length and one AU header removed
    EXPECT_EQ(r.m_pRealData[0], 0xAA);
    // A datagram that starts like RTP version 2 keeps its bytes.
    u8* b2 = pkt.data();
    u32 n2 = static_cast<u32>(pkt.size());
    StripUserData(b2, n2, 4);
    EXPECT_EQ(b2, pkt.data());
}

// The 40-byte resend request asking for sequence 300, written from its layout by hand.
TEST(ResendRequest, GoldenBytes) {
    TRtcpSDESRSQ q{};
    q.m_byType = 7;
    q.m_byLength = 30;
    q.m_dwAddr = htonl(0x7F000001);
    q.m_wPort = 20000;
    q.m_byMode = 0;
    q.m_byBitCount = 1;
    q.m_wFirstSeq = 300;
    q.m_adwBitmap[0] = 1;
    u8 item[32];
    RsqToWire(q, item);
    const Bytes golden = {0x07, 0x1E, 0x00, 0x00, 0x7F, 0x00, 0x00, 0x01, 0x4E, 0x20, 0x00,
                          0x01, 0x01, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(Bytes(item, item + 32), golden);
    TRtcpSDESRSQ back;
    RsqFromWire(item, &back);
    EXPECT_EQ(back.m_wFirstSeq, 300);
    EXPECT_EQ(back.m_wPort, 20000);
    EXPECT_EQ(back.m_adwBitmap[0], 1u);
}

class LoopBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(rtcp.Create(0x1111), 0);
        ASSERT_EQ(rtp.Create(0x1111, 1, 1, 0xFFFF, 400), 0);
        rtp.SetRtcp(&rtcp);
    }
    void Save(u16 seq, u32 ts) {
        Bytes p = mntest::RtpPacket(106, seq, ts, 0x1111, false, Bytes(20, static_cast<u8>(seq)));
        ASSERT_EQ(rtp.SaveToLoopBuffer(p.data(), static_cast<u32>(p.size()), seq, ts), 0);
    }
    CVxvRtcp rtcp;
    CVxvRtp rtp;
};

TEST_F(LoopBufferTest, CapacityAndSlots) {
    ASSERT_EQ(rtp.SetLoopBuffer(250, 1), 0);
    EXPECT_EQ(rtp.LoopBufferCapacity(), 256u);
    ASSERT_EQ(rtp.SetLoopBuffer(100, 1), 0);
    EXPECT_EQ(rtp.LoopBufferCapacity(), 256u);
    Save(44, 1000);
    Save(300, 2000);  // 300 mod 256 = 44
    u8 out[1464];
    u32 len = 0;
    EXPECT_EQ(rtp.ReadLoopBufferBySN(44, 0, out, &len), ERROR_LOOP_BUF_NODATA);
    EXPECT_EQ(rtp.ReadLoopBufferBySN(300, 0, out, &len), 0);
    EXPECT_EQ(rtp.ReadLoopBufferBySN(300, 1234, out, &len), ERROR_LOOP_BUF_NODATA);
    Save(301, 2000);
    Save(302, 3000);
    EXPECT_EQ(rtp.FindLoopBufferByTS(2000), 301);
    EXPECT_EQ(rtp.FindLoopBufferByTS(77), -1);
    Bytes tiny(11, 0);
    EXPECT_EQ(rtp.SaveToLoopBuffer(tiny.data(), 11, 1, 1), ERROR_LOOP_BUF_PARAM);
}

TEST_F(LoopBufferTest, WriteRefusesOversizedPackets) {
    Bytes payload(1453, 0);
    TRtpPack p{};
    p.m_byPayload = 106;
    p.m_pRealData = payload.data();
    p.m_nRealSize = 1453;
    EXPECT_EQ(rtp.Write(&p, 0, 0), ERROR_LOOP_BUF_SIZE);
    p.m_nRealSize = 1452;
    EXPECT_EQ(rtp.Write(&p, 0, 0), 0);
    u8 ext[18 * 4] = {};
    p.m_byExtence = 1;
    p.m_nExSize = 18;
    p.m_pExData = ext;
    p.m_nRealSize = 10;
    EXPECT_EQ(rtp.Write(&p, 0, 0), ERROR_LOOP_BUF_SIZE);
}

TEST(Rtcp, ReportsAndCollision) {
    CVxvRtcp rtcp;
    ASSERT_EQ(rtcp.Create(0xABCD), 0);
    u8 buf[1460];
    // Nothing sent: an RR with no blocks, then SDES with the host name.
    u32 n = rtcp.BuildReport(buf, sizeof buf);
    ASSERT_GE(n, 16u);
    EXPECT_EQ(buf[0], 0x80);
    EXPECT_EQ(buf[1], 201);
    EXPECT_EQ(buf[8 + 1], 202);
    u8 cnameLen = buf[8 + 9];
    EXPECT_EQ(n, 8u + 8u + ((cnameLen + 6u) & ~3u));
    rtcp.UpdateSndStat(100, 9000);
    n = rtcp.BuildReport(buf, sizeof buf);
    EXPECT_EQ(buf[1], 200);
    EXPECT_EQ(buf[3], 6);  // 28 bytes: length 6
    // A source becomes counted from its third packet; its block appears in the next report.
    for (u16 s = 10; s < 20; ++s) rtcp.UpdateRcvStat(0x5555, 1000u + s * 40u, s * 3600u, s);
    n = rtcp.BuildReport(buf, sizeof buf);
    EXPECT_EQ(buf[0] & 0x1F, 1);
    EXPECT_EQ(buf[1], 201);
    EXPECT_EQ(buf[8], 0x00);
    EXPECT_EQ(buf[11], 0x55);
    // Own SSRC seen: the next report ends with one BYE, exactly once.
    EXPECT_EQ(rtcp.UpdateRcvStat(0xABCD, 0, 0, 0), ERROR_RTP_SSRC_COLLISION);
    n = rtcp.BuildReport(buf, sizeof buf);
    EXPECT_EQ(buf[n - 8], 0x81);
    EXPECT_EQ(buf[n - 7], 203);
    u32 n2 = rtcp.BuildReport(buf, sizeof buf);
    EXPECT_NE(buf[n2 - 7], 203);
}

// Packets with the own SSRC keep arriving on the receive task while reports are built on
// another thread: the report after the collision ends with a BYE, and no later one does.
TEST(Rtcp, OneByeWhileCollidingPacketsKeepArriving) {
    for (int round = 0; round < 5; ++round) {
        CVxvRtcp rtcp;
        ASSERT_EQ(rtcp.Create(0xABCD), 0);
        std::atomic<bool> done{false};
        std::thread receiver([&] {
            for (int i = 0; i < 200000; ++i) rtcp.UpdateRcvStat(0xABCD, 0, 0, 0);
            done = true;
        });
        u8 buf[1460];
        int byes = 0;
        auto build = [&] {
            u32 n = rtcp.BuildReport(buf, sizeof buf);
            if (n >= 8 && buf[n - 7] == 203) ++byes;
        };
        while (!done) build();
        receiver.join();
        build();
        EXPECT_EQ(byes, 1) << "round " << round;
    }
}

TEST(Rtcp, MalformedCompoundPacketsAreSurvived) {
    CVxvRtcp rtcp;
    ASSERT_EQ(rtcp.Create(1), 0);
    Bytes cases[] = {
        {0x80, 200, 0x00, 0x50, 0, 0, 0, 2},               // length past the datagram
        {0x9F, 201, 0x00, 0x01, 0, 0, 0, 2},               // 31 blocks announced, none there
        {0x81, 202, 0x00, 0x02, 0, 0, 0, 2, 7, 31, 0, 0},  // resend item of a wrong length
        {0x81, 202, 0x00, 0x01, 0, 0, 0, 2},               // chunk without items
        {0x81, 203, 0x00, 0x01, 0, 0, 0, 9},               // BYE of an unknown source
    };
    for (auto& c : cases) rtcp.DealData(c.data(), static_cast<u32>(c.size()));
    // Only the RR added its sender; its announced blocks were not read past the datagram.
    ASSERT_EQ(rtcp.SourceCount(), 1);
    const TRtcpSource* src = rtcp.Source(0);
    EXPECT_EQ(src->ssrc, 2u);
    EXPECT_EQ(src->nLastType, 201);
    EXPECT_EQ(src->bLeft, 0);
    for (u32 w : src->blockAboutUs) EXPECT_EQ(w, 0u);
    // A well-formed SR after them is still taken in, its block about us included.
    Bytes sr = {0x81, 200, 0x00, 0x0C, 0, 0, 0, 2, 0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0, 0,
                0,    3,   0,    0,    0, 4, 0, 0, 0,    5,    0,    0,    0,    1,    0x01, 0,    0, 7,
                0,    0,   0,    8,    0, 0, 0, 9, 0,    0,    0,    10,   0,    0,    0,    11};
    rtcp.DealData(sr.data(), static_cast<u32>(sr.size()));
    EXPECT_EQ(src->lsr, 0x11112222u);
    EXPECT_EQ(src->blockAboutUs[0], 1u);
    EXPECT_EQ(src->blockAboutUs[5], 11u);
}

// Calls on objects that were never created report which object is missing: the RTCP local
// binding its own code, the calls it shares with the RTP object the RTP code.
TEST(Rtcp, CallsWithoutSocketReportTheirCodes) {
    CVxvRtcp rtcp;
    CVxvRtp rtp;
    u32 addr = 0, raw = 0, port32 = 0;
    u16 port = 0;
    struct Case {
        const char* call;
        u16 rc, want;
    } cases[] = {
        {"rtcp SetLocalAddr", rtcp.SetLocalAddr(mntest::Loopback(), 1, 0, nullptr), ERROR_RTCP_NO_INIT},
        {"rtcp GetLocalAddr", rtcp.GetLocalAddr(&addr, &port), ERROR_RTP_NO_INIT},
        {"rtcp RemoveLocalAddr", rtcp.RemoveLocalAddr(), ERROR_RTP_NO_INIT},
        {"rtcp GetSocketInfo", rtcp.GetSocketInfo(&raw, &addr, &port32), ERROR_RTP_NO_INIT},
        {"rtcp SetMCastOpt", rtcp.SetMCastOpt(0, 0, 0), ERROR_RTP_NO_INIT},
        {"rtcp SetBroadcast", rtcp.SetBroadcast(), ERROR_RTP_NO_INIT},
        {"rtcp SendRSQ", rtcp.SendRSQ(TRtcpSDESRSQ{}), ERROR_RTCP_NO_INIT},
        {"rtp SetLocalAddr", rtp.SetLocalAddr(mntest::Loopback(), 1, 0, 0, nullptr), ERROR_RTP_NO_INIT},
        {"rtp GetLocalAddr", rtp.GetLocalAddr(&addr, &port), ERROR_RTP_NO_INIT},
    };
    for (auto& c : cases) EXPECT_EQ(c.rc, c.want) << c.call;
}

TEST(MemManagerTest, UnitsClaimsAndExhaustion) {
    MemManager m;
    ASSERT_EQ(m.InitPool(1000), 0);  // 64 units
    u8* a = m.Alloc(1);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(m.ResizeBuff(a, 16), 0);
    EXPECT_EQ(m.UsedBytes(), 32u);
    u8* b = m.Alloc(17);
    ASSERT_EQ(m.ResizeBuff(b, 17), 0);
    EXPECT_EQ(m.UsedBytes(), 32u + 48u);
    u8* c = m.Alloc(1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(m.ResizeBuff(c, 59 * 16 - 16), 0);  // the rest, 59 units
    EXPECT_EQ(m.Alloc(1), nullptr);
    EXPECT_EQ(m.ResizeBuff(a, 16), -1);
    // Given back, the blocks join and serve a larger request again.
    EXPECT_EQ(m.FreeBuff(a), 0);
    EXPECT_EQ(m.FreeBuff(b), 0);
    u8* d = m.Alloc(60);
    EXPECT_EQ(d, a);
    EXPECT_EQ(m.FreeBuff(d), -1);  // not claimed
}

// The shared byte keeps the top 8 - ebit bits of the first packet's last byte.
TEST(BitMerging, SharedByteTakesItsLowBitsFromTheNextPacket) {
    struct Case {
        u8 last, next;
        u32 ebit;
        u8 want;
    } cases[] = {
        {0xBF, 0xFD, 3, 0xBD}, {0xFF, 0x00, 1, 0xFE}, {0x00, 0xFF, 7, 0x7F},
        {0xA5, 0x5A, 4, 0xAA}, {0x81, 0x7E, 2, 0x82},
    };
    for (auto& c : cases) EXPECT_EQ(MergeSharedByte(c.last, c.next, c.ebit), c.want) << "ebit " << c.ebit;
}

// H.261 stuffing: the stuffing bit stream 01 E0 3C 07 80 F0 1E 03 C0 78 0F continued from the
// first unused bit, up to the first code word that ends on a byte boundary.
TEST(BitMerging, H261StuffingEndsOnAByteBoundary) {
    struct Case {
        u32 ebit;
        u8 lastOut;
        Bytes added;
    } cases[] = {
        {1, 0xFE, {0x03, 0xC0, 0x78, 0x0F}},
        {2, 0xFC, {0x07, 0x80, 0xF0, 0x1E, 0x03, 0xC0, 0x78, 0x0F}},
        {3, 0xF8, {0x0F}},
        {4, 0xF0, {0x1E, 0x03, 0xC0, 0x78, 0x0F}},
        {5, 0xE0, {0x3C, 0x07, 0x80, 0xF0, 0x1E, 0x03, 0xC0, 0x78, 0x0F}},
        {6, 0xC0, {0x78, 0x0F}},
        {7, 0x80, {0xF0, 0x1E, 0x03, 0xC0, 0x78, 0x0F}},
    };
    for (auto& c : cases) {
        Bytes buf(2 + 12, 0xEE);
        buf[0] = 0x12;
        buf[1] = 0xFF;  // the unused low bits are set and must be cleared
        u32 n = H261Stuff(buf.data(), 2, c.ebit);
        EXPECT_EQ(buf[0], 0x12);
        EXPECT_EQ(buf[1], c.lastOut) << "ebit " << c.ebit;
        EXPECT_EQ(Bytes(buf.begin() + 2, buf.begin() + 2 + n), c.added) << "ebit " << c.ebit;
    }
}

TEST(BitReaders, SliceStartFoldsTheAllSlicesSameTypes) {
    // first_mb_in_slice, slice_type: the types 5..9 read as 0..4.
    struct Case {
        u8 bytes[2];
        u16 firstMb, sliceType;
    };
    const Case cases[] = {
        {{0b11000000, 0}, 0, 0},           // 1 1
        {{0b10100000, 0}, 0, 1},           // 1 010
        {{0b10110000, 0}, 0, 2},           // 1 011
        {{0b10011000, 0}, 0, 0},           // 1 00110 (5)
        {{0b10011100, 0}, 0, 1},           // 1 00111 (6)
        {{0b10001000, 0}, 0, 2},           // 1 0001000 (7)
        {{0b10001010, 0}, 0, 4},           // 1 0001010 (9)
        {{0b01100010, 0b00000000}, 2, 2},  // 011 00010 00 (7)
    };
    for (const Case& c : cases) {
        TBitReader r;
        InitBitReader(&r, c.bytes, 2);
        u16 mb = 99, type = 99;
        EXPECT_EQ(ReadSliceStart(&r, &mb, &type), 0);
        EXPECT_EQ(mb, c.firstMb);
        EXPECT_EQ(type, c.sliceType) << int(c.bytes[0]);
    }
}

TEST(BitReaders, ExpGolombAndProbes) {
    const u8 bits[] = {0b10100110, 0b01000110};  // 1 010 011 00100 011 0
    TBitReader r;
    InitBitReader(&r, bits, 2);
    EXPECT_EQ(ReadUe(&r), 0u);
    EXPECT_EQ(ReadUe(&r), 1u);
    EXPECT_EQ(ReadUe(&r), 2u);
    EXPECT_EQ(ReadUe(&r), 3u);
    EXPECT_EQ(ReadSe(&r), -1);
    u8 mode = 0;
    EXPECT_EQ(SampleRateToAacMode(44100, 2, &mode, 102), 0);
    EXPECT_EQ(mode, 0x22);
    TAacRate rate{};
    AacModeToSampleRate(&rate, 0x22, 102);
    EXPECT_EQ(rate.dwSampleRate, 44100u);
    EXPECT_EQ(rate.dwChannels, 2u);
    EXPECT_EQ(SampleRateToAacMode(22050, 1, &mode, 102), ERROR_SND_PARAM);
    // H.263 QCIF intra picture header: PSC, TR 0, 1 0, 000, source format 2, picture type 0.
    const u8 h263[] = {0x00, 0x00, 0x80, 0x02, 0x08, 0x00, 0x00};
    TH263PicInfo info{};
    ASSERT_EQ(GetH263PicInfo(h263, sizeof h263, &info), 1);
    EXPECT_EQ(info.nWidth, 176);
    EXPECT_EQ(info.nHeight, 144);
    EXPECT_EQ(info.nPicType, 0);
    // H.261 start code at bit 9 is not found; at bit 0 with the CIF bit it is.
    const u8 late[] = {0x00, 0x00, 0x00, 0x40, 0x00, 0x00};
    u16 w = 0, h = 0;
    EXPECT_EQ(GetH261PicInfo(late, sizeof late, &w, &h), 0);
    const u8 cif[] = {0x00, 0x01, 0x00, 0x08, 0x00};
    ASSERT_EQ(GetH261PicInfo(cif, sizeof cif, &w, &h), 1);
    EXPECT_EQ(w, 352);
}

TEST(ReceiveEngine, ResendSpansAndRingSizes) {
    CVxvNetRcv e;
    ASSERT_EQ(e.Create(65536, &mntest::Collector::Proc, 0, 7), 0);
    TRcvStatus st{};
    e.GetStatus(&st);
    EXPECT_EQ(st.m_dwPacketBuffNum, 512u);
    ASSERT_EQ(e.ResetRSFlag(100 | (100u << 16), 100 | (100u << 16), 1), 0);
    TAdvancedRcvInfo info{};
    e.GetAdvancedRcvInfo(&info);
    EXPECT_EQ(info.m_tRSParam.m_wFirstTimeSpan, 120);
    EXPECT_EQ(info.m_tRSParam.m_wSecondTimeSpan, 160);
    EXPECT_EQ(info.m_tRSParam.m_wThirdTimeSpan, 200);
    EXPECT_EQ(info.m_tRSParam.m_wRejectTimeSpan, 240);
    ASSERT_EQ(e.ResetRSFlag(200 | (500u << 16), 800 | (2000u << 16), 1), 0);
    e.GetStatus(&st);
    EXPECT_EQ(st.m_dwPacketBuffNum, 4096u);
    EXPECT_EQ(e.Create(0, &mntest::Collector::Proc, 0, 0), ERROR_NET_RCV_PARAM);
    EXPECT_EQ(e.Create(MAX_FRAME_SIZE + 1, &mntest::Collector::Proc, 0, 0), ERROR_NET_RCV_PARAM);
    EXPECT_EQ(e.Create(1000, nullptr, 0, 0), ERROR_NET_RCV_PARAM);
    EXPECT_EQ(e.Create(1000, &mntest::Collector::Proc, 0, 0, 1, 0), ERROR_NET_RCV_PARAM);
    ASSERT_EQ(e.Create(MAX_FRAME_SIZE, &mntest::Collector::Proc, 0, 0), 0);
    e.GetStatus(&st);
    EXPECT_EQ(st.m_b4KActive, 1);
}

TEST(SendEngine, PacingAndLoopBufferSizes) {
    CVxvNetSnd big;
    ASSERT_EQ(big.Create(1048576, 2000000, 25, 106, 1), 0);
    EXPECT_EQ(big.RingUnits(), 1600u);
    EXPECT_EQ(big.FrameBudget(), 80000u);
    CVxvNetSnd v;
    ASSERT_EQ(v.Create(524288, 512000, 25, 106, 2), 0);
    v.SetSndInfo(512000, 25);
    EXPECT_EQ(v.PacketsPerFrame(), 6u);
    EXPECT_EQ(v.FrameBudget(), 7680u);
    v.ResetRSFlag(1000, 1);
    EXPECT_EQ(v.LoopUnits(), 150);
    v.SetSndInfo(2048000, 25);
    EXPECT_EQ(v.FrameBudget(), 20480u);
    EXPECT_EQ(v.PacketsPerFrame(), 15u);
    CVxvNetSnd a;
    ASSERT_EQ(a.Create(2048, 64000, 25, 8, 3), 0);
    a.ResetRSFlag(1000, 1);
    EXPECT_EQ(a.LoopUnits(), 50);
    a.ResetRSFlag(6000, 1);
    EXPECT_EQ(a.LoopUnits(), 250);
    EXPECT_EQ(a.Create(0, 1, 25, 8, 1), ERROR_SND_PARAM);
    EXPECT_EQ(a.Create(100, 0, 25, 8, 1), ERROR_SND_PARAM);
    EXPECT_EQ(a.Create(100, 1, 31, 8, 1), ERROR_SND_PARAM);
    EXPECT_EQ(a.Create(100, 1, 25, 26, 1), ERROR_SND_PARAM);
}

TEST(Switches, TosRelyModeAndForce) {
    EXPECT_EQ(vxvSetMediaTOS(0, 0), 0);
    EXPECT_EQ(vxvGetMediaTOS(0), 0);
    EXPECT_EQ(vxvSetMediaTOS(46, 5), -1);
    EXPECT_EQ(vxvSetMediaTOS(184, 0), 184);
    vxvSetMediaTOS(46, 1);
    EXPECT_EQ(vxvGetMediaTOS(0), -1);
    EXPECT_EQ(vxvGetMediaTOS(1), 46);
    vxvSetMediaTOS(0, 0);
    setrawsend(0);
    EXPECT_EQ(SetMarkRelyMode(3), -1);
    EXPECT_EQ(SetMarkRelyMode(0), 0);
    EXPECT_EQ(SetForceH263Plus(5), 1);
    SetForceH263Plus(0);
}

}  // namespace
