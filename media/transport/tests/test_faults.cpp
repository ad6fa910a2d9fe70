// Reported faults and bad input, through packets handed to receivers directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "media/transport/tests/test_util.h"

namespace {
using Bytes = std::vector<u8>;
using namespace mntest;

void Feed(CVxvMediaRcv& r, const Bytes& p) { r.InputRtpData(const_cast<u8*>(p.data()), static_cast<u32>(p.size()), 1); }

// Frames near the maximum size fill a four-buffer arena after four frames. Released frames go
// back to the arena, so a receiver whose consumer gives its frames back keeps receiving.
TEST(BufferList, ReleasedFramesGoBackToTheArena) {
    for (bool release : {true, false}) {
        SCOPED_TRACE(release);
        Collector got;
        CVxvMediaRcv r;
        ASSERT_EQ(r.CreateBufList(1500, &Collector::Proc, 1, got.Ctx(), 0, 4), 0);
        r.StartRcv();
        std::vector<u8*> held;
        got.onFrame = [&](TFrameHdr* f) { held.push_back(f->m_pData); };
        for (u16 i = 0; i < 20; ++i) {
            Feed(r, RtpPacket(MEDIA_TYPE_PCMA, i, 160u * i, 0x77, true, Bytes(1400, static_cast<u8>(i))));
            if (release) {
                for (u8* p : held) EXPECT_EQ(r.ReleaseFrameBuf(p), 0);
                held.clear();
            }
        }
        auto list = got.Take();
        if (release) {
            EXPECT_EQ(list.size(), 20u);
        } else {
            // Frames kept by the consumer stay valid; the arena is full after about four.
            EXPECT_LE(list.size(), 5u);
            EXPECT_GE(list.size(), 3u);
        }
    }
}

// A frame whose first packet is missing is held for the resend and, when it is given up, is
// built from the packets that came; the frame number shows the loss.
TEST(FrameCompletion, FrameMissingItsFirstPacketIsBuiltFromWhatCame) {
    Collector got;
    CVxvMediaRcv r;
    ASSERT_EQ(r.Create(524288, &Collector::Proc, got.Ctx(), 0), 0);
    TRSParam rs{40, 80, 120, 200};
    ASSERT_EQ(r.ResetRSFlag(rs, 0), 0);
    r.StartRcv();
    const Bytes sps = {0x67, 0x42, 0x00, 0x1E, 0xE9, 0x02, 0x83, 0xF2}, pps = {0x68, 0xCE, 0x38, 0x80};
    u32 ssrc = 0x99;
    Feed(r, RtpPacket(106, 0, 9000, ssrc, false, sps));
    Feed(r, RtpPacket(106, 1, 9000, ssrc, false, pps));
    Feed(r, RtpPacket(106, 2, 9000, ssrc, true, {0x65, 0x88, 1, 2}));
    // Frame B: three slices; the first never arrives.
    Feed(r, RtpPacket(106, 4, 12600, ssrc, false, {0x41, 0x9A, 4}));
    Feed(r, RtpPacket(106, 5, 12600, ssrc, true, {0x41, 0x9A, 5}));
    Feed(r, RtpPacket(106, 6, 16200, ssrc, true, {0x41, 0x9A, 6}));
    EXPECT_EQ(got.Take().size(), 1u) << "frame B waits for its first packet";
    // Let the resend times run out; the receiver gives the frame up on the next packets, on
    // this thread, so nothing else is awaited.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    Feed(r, RtpPacket(106, 7, 19800, ssrc, true, {0x41, 0x9A, 7}));
    Feed(r, RtpPacket(106, 8, 23400, ssrc, true, {0x41, 0x9A, 8}));
    auto list = got.Take();
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[0].ts, 9000u);
    EXPECT_EQ(list[1].ts, 12600u);
    EXPECT_EQ(list[1].id, list[0].id + 2);
    EXPECT_EQ(list[2].ts, 16200u);
    EXPECT_EQ(list[2].id, list[1].id + 1);
    // Both slices that came, and nothing of the missing one.
    const Bytes& b = list[1].data;
    for (u8 slice : {4, 5}) {
        const Bytes tail = {0x41, 0x9A, slice};
        EXPECT_NE(std::search(b.begin(), b.end(), tail.begin(), tail.end()), b.end()) << int(slice);
    }
    TRcvStatistics st{};
    r.GetStatistics(&st);
    EXPECT_EQ(st.m_dwPackLose, 1u);
}

// Every audio packet is a frame of its own: one lost packet costs that frame alone, and every
// intact frame behind it is delivered, in order, once the receiver gives the lost one up.
TEST(FrameCompletion, LostAudioPacketCostsOnlyItsOwnFrame) {
    Collector got;
    CVxvMediaRcv r;
    ASSERT_EQ(r.Create(4096, &Collector::Proc, got.Ctx(), 0), 0);
    r.StartRcv();
    const u16 lost = 5;
    std::vector<u16> sent;
    auto send = [&](u16 seq) {
        if (seq == lost) return;
        Feed(r, RtpPacket(MEDIA_TYPE_PCMA, seq, 160u * seq, 0x31, false, Bytes(160, static_cast<u8>(seq))));
        sent.push_back(seq);
    };
    for (u16 seq = 0; seq < 12; ++seq) send(seq);
    // Past the reject time the next packets release the frames held behind the gap.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    for (u16 seq = 12; seq < 40; ++seq) send(seq);
    auto list = got.Take();
    std::vector<u16> delivered;
    for (auto& f : list) delivered.push_back(static_cast<u16>(f.ts / 160u));
    // The last packets may still be held by the buffered-frame rule; none before them is lost.
    ASSERT_GE(delivered.size(), sent.size() - 2);
    EXPECT_EQ(delivered, std::vector<u16>(sent.begin(), sent.begin() + static_cast<long>(delivered.size())));
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].data, Bytes(160, static_cast<u8>(delivered[i])));
    TRcvStatistics st{};
    r.GetStatistics(&st);
    EXPECT_EQ(st.m_dwPackLose, 1u);
}

TEST(FrameCompletion, DuplicatesPaddingAndStreamChange) {
    Collector got;
    CVxvMediaRcv r;
    ASSERT_EQ(r.Create(4096, &Collector::Proc, got.Ctx(), 0), 0);
    r.StartRcv();
    Bytes p = RtpPacket(MEDIA_TYPE_PCMU, 10, 800, 0x10, true, Bytes(50, 1));
    Feed(r, p);
    Feed(r, p);  // the same packet again is dropped
    // Padding bit with a pad count larger than the payload empties it: nothing is delivered.
    Bytes padded = RtpPacket(MEDIA_TYPE_PCMU, 11, 960, 0x10, true, Bytes(100, 200));
    padded[0] |= 0x20;
    Feed(r, padded);
    // A new SSRC restarts the stream from its first packet.
    Feed(r, RtpPacket(MEDIA_TYPE_PCMU, 500, 100, 0x20, true, Bytes(40, 2)));
    auto list = got.Take();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].data.size(), 50u);
    EXPECT_EQ(list[1].ssrc, 0x20u);
    EXPECT_GT(list[1].id, list[0].id + 1);
}

// Garbage for one receiver never disturbs another.
TEST(BadInput, GarbageNeverDisturbsAnotherStream) {
    Collector bad, good;
    CVxvMediaRcv r1, r2;
    ASSERT_EQ(r1.Create(524288, &Collector::Proc, bad.Ctx(), 0), 0);
    ASSERT_EQ(r2.Create(524288, &Collector::Proc, good.Ctx(), 0), 0);
    r1.StartRcv();
    r2.StartRcv();
    std::mt19937 rng(11);
    std::vector<Bytes> sent;
    for (u16 i = 0; i < 200; ++i) {
        Bytes g(static_cast<size_t>(rng() % 900), 0);
        for (auto& b : g) b = static_cast<u8>(rng());
        switch (i % 5) {
            case 0: g.resize(5); break;  // truncated
            case 1:
                if (!g.empty()) g[0] = 0x40;
                break;                                                          // wrong version
            case 2: g = RtpPacket(106, i, i, 5, i % 2, Bytes(9000, 0)); break;  // oversized
            case 3:
                g = RtpPacket(static_cast<u8>(rng() % 128), static_cast<u16>(rng()), rng(), rng(), rng() % 2, g);
                break;
            default: break;
        }
        Feed(r1, g);
        r1.InputRtpData(g.data(), static_cast<u32>(g.size()), 0);
        Bytes audio(160, static_cast<u8>(i));
        sent.push_back(audio);
        Feed(r2, RtpPacket(MEDIA_TYPE_PCMA, i, 160u * i, 0x42, false, audio));
    }
    auto list = good.Take();
    ASSERT_EQ(list.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(list[i].data, sent[i]);
}

}  // namespace
