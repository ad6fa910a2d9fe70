// The frame buffer of a recording: time stamps in milliseconds, the order of reads across
// streams, waiting for key frames.
#include <gtest/gtest.h>

#include "media/recorder/rec_buff.h"

namespace {

TRecFrame Frame(u8 stream, u8 type, u32 id, u32 stamp, bool key = false, u32 ssrc = 1) {
    static const u8 data[4] = {1, 2, 3, 4};
    TRecFrame f;
    f.m_byStreamIdx = stream;
    f.m_byMediaType = type;
    f.m_dwFrameId = id;
    f.m_qwTime = stamp;
    f.m_bKeyFrame = key;
    f.m_dwSSRC = ssrc;
    f.m_wWidth = 320;
    f.m_wHeight = 240;
    f.m_pData = data;
    f.m_dwDataSize = sizeof data;
    f.m_dwDuration = 40;
    return f;
}

// A buffer on its own block manager; the frames still held are given back at the end.
class RecBuff : public ::testing::Test {
protected:
    void SetUp() override {
        m_pMgr = CAsfMemMgr::Create();
        ASSERT_NE(m_pMgr, nullptr);
        b.Create(1500, m_pMgr);
        b.SetAudioNum(1);
    }
    void TearDown() override {
        b.Create(1500, nullptr);
        // Every chain taken was freed, by reading, discarding or clearing.
        EXPECT_EQ(m_pMgr->MallocTimes(), m_pMgr->FreeTimes());
        EXPECT_EQ(m_pMgr->MallocBytes(), m_pMgr->FreeBytes());
        CAsfMemMgr::Destroy(m_pMgr);
    }
    CAsfMemMgr* m_pMgr = nullptr;
    CRecBuff b;
    std::vector<u8> out = std::vector<u8>(64);
    TRecFrame f;
};

TEST(RecBuffRing, RingSizesFollowTheBufferTime) {
    struct TCase {
        u32 buffTime, duration, entries;
    };
    for (const TCase& c : {TCase{1500, 40, 37}, TCase{1500, 5, 200}, TCase{300, 40, 10}}) {
        CStreamBuff s;
        ASSERT_EQ(s.Create(false, c.buffTime, nullptr, c.duration), 0);
        EXPECT_EQ(s.BuffNum(), c.entries) << c.buffTime << "/" << c.duration;
    }
}

TEST_F(RecBuff, ReadsTheOldestFrameInMillisecondsAndWaitsForEveryStream) {
    // Nothing is stored before the first video key frame.
    EXPECT_EQ(b.InputFrame(Frame(1, 106, 1, 0)), RPCTRL_WAIT_KEYFRAME);
    ASSERT_EQ(b.InputFrame(Frame(1, 106, 2, 90000, true)), 0);
    ASSERT_EQ(b.InputFrame(Frame(1, 106, 3, 90000 + 3600)), 0);
    ASSERT_EQ(b.InputFrame(Frame(1, 106, 4, 90000 + 7200)), 0);
    // The video stream is 90 kHz now: 40 ms a frame.
    ASSERT_EQ(b.GetFrame(f, out), 0);
    EXPECT_EQ(f.m_qwTime, 0u);
    EXPECT_TRUE(f.m_bKeyFrame);
    ASSERT_EQ(b.GetFrame(f, out), 0);
    EXPECT_EQ(f.m_qwTime, 40u);
    // An audio ring that exists but is empty holds back the reads.
    ASSERT_EQ(b.InputFrame(Frame(0, 0, 2, 0)), 0);
    ASSERT_EQ(b.InputFrame(Frame(0, 0, 3, 640)), 0);  // 8 kHz: 80 ms later
    ASSERT_EQ(b.InputFrame(Frame(1, 106, 5, 90000 + 10800)), 0);
    ASSERT_EQ(b.GetFrame(f, out), 0);
    EXPECT_EQ(f.m_byStreamIdx, 0);
    EXPECT_EQ(f.m_qwTime, 0u);
    // Equal times: the video frame goes first.
    ASSERT_EQ(b.GetFrame(f, out), 0);
    EXPECT_EQ(f.m_byStreamIdx, 1);
    EXPECT_EQ(f.m_qwTime, 80u);
    // The oldest frame is the last of its ring: wait for more.
    EXPECT_EQ(b.GetFrame(f, out), RPCTRL_RECASF_WAIT_FRAME);
}

TEST_F(RecBuff, AGapInVideoFrameNumbersSkipsToTheNextKeyFrame) {
    u32 stamp = 0;
    const u32 ids[] = {1, 2, 4, 5, 6};
    const bool keys[] = {true, false, false, false, true};
    for (int i = 0; i < 5; ++i, stamp += 3600) ASSERT_EQ(b.InputFrame(Frame(1, 106, ids[i], stamp, keys[i])), 0);
    ASSERT_EQ(b.InputFrame(Frame(1, 106, 7, stamp)), 0);
    ASSERT_EQ(b.GetFrame(f, out), 0);
    ASSERT_EQ(b.GetFrame(f, out), 0);
    EXPECT_EQ(b.GetFrame(f, out), RPCTRL_WAIT_KEYFRAME);
    EXPECT_EQ(b.GetFrame(f, out), RPCTRL_WAIT_KEYFRAME);
    ASSERT_EQ(b.GetFrame(f, out), 0);
    EXPECT_EQ(f.m_dwFrameId, 6u);
}

TEST_F(RecBuff, ASourceChangeWaitsForTheNextKeyFrame) {
    ASSERT_EQ(b.InputFrame(Frame(1, 106, 1, 0, true, 1)), 0);
    EXPECT_EQ(b.InputFrame(Frame(1, 106, 2, 3600, false, 2)), RPCTRL_WAIT_KEYFRAME);
    EXPECT_EQ(b.InputFrame(Frame(0, 0, 1, 0, false, 2)), RPCTRL_WAIT_KEYFRAME);
    EXPECT_EQ(b.InputFrame(Frame(1, 106, 3, 7200, true, 2)), 0);
}

TEST_F(RecBuff, FramesOfAnOlderSourceLeaveBeforeThoseOfANewerOne) {
    ASSERT_EQ(b.InputFrame(Frame(1, 106, 1, 90000, true, 1)), 0);
    ASSERT_EQ(b.InputFrame(Frame(0, 0, 1, 0, false, 5)), 0);
    ASSERT_EQ(b.InputFrame(Frame(0, 0, 2, 640, false, 5)), 0);
    // The camera restarts: its new source begins a new time base at 0.
    ASSERT_EQ(b.InputFrame(Frame(1, 106, 2, 0, true, 2)), 0);
    ASSERT_EQ(b.InputFrame(Frame(1, 106, 3, 3600, false, 2)), 0);
    struct TRead {
        u8 stream;
        u64 time;
    };
    // By time alone the new source's video (0 ms) would leave second.
    const TRead expected[] = {{1, 0}, {0, 0}, {0, 80}};
    for (const TRead& e : expected) {
        SCOPED_TRACE(&e - expected);
        ASSERT_EQ(b.GetFrame(f, out), 0);
        EXPECT_EQ(f.m_byStreamIdx, e.stream);
        EXPECT_EQ(f.m_qwTime, e.time);
    }
    EXPECT_EQ(b.GetFrame(f, out), RPCTRL_RECASF_WAIT_FRAME);  // the audio ring is empty now
}

TEST_F(RecBuff, AFullRingDropsItsOldestFramesUpToTheNextKeyFrame) {
    b.Create(300, m_pMgr);  // 10 entries of 40 ms
    for (u32 id = 1; id <= 11; ++id) ASSERT_EQ(b.InputFrame(Frame(1, 106, id, (id - 1) * 3600, id == 1 || id == 6)), 0);
    EXPECT_EQ(b.Statis(1).full, 1u);
    EXPECT_EQ(b.Buffered(), 6u);
    ASSERT_EQ(b.GetFrame(f, out), 0);
    EXPECT_EQ(f.m_dwFrameId, 6u);
    EXPECT_TRUE(f.m_bKeyFrame);
    EXPECT_EQ(f.m_qwTime, 200u);
    ASSERT_EQ(f.m_dwDataSize, 4u);
    EXPECT_EQ(out[3], 4);
}

TEST_F(RecBuff, AnAudioFrameWithoutDurationLastsUntilTheNextOne) {
    auto audio = [](u32 id, u32 stamp) {
        TRecFrame a = Frame(0, 0, id, stamp);
        a.m_dwDuration = 0;
        return a;
    };
    ASSERT_EQ(b.InputFrame(Frame(1, 106, 1, 90000, true)), 0);
    ASSERT_EQ(b.InputFrame(Frame(1, 106, 2, 93600)), 0);
    ASSERT_EQ(b.InputFrame(audio(1, 0)), 0);
    ASSERT_EQ(b.InputFrame(audio(3, 640)), 0);  // 80 ms and two frame numbers later
    ASSERT_EQ(b.InputFrame(Frame(1, 106, 3, 97200)), 0);
    ASSERT_EQ(b.GetFrame(f, out), 0);
    EXPECT_EQ(f.m_byStreamIdx, 1);
    ASSERT_EQ(b.GetFrame(f, out), 0);
    EXPECT_EQ(f.m_byStreamIdx, 0);
    EXPECT_EQ(f.m_dwDuration, 40u);
}

}  // namespace
