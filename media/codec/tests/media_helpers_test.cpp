// Media type routing, camera metadata lookup in H.264 frames and the bounded copy.
#include <gtest/gtest.h>

#include <set>

#include "media/codec/media_helpers.h"

namespace {

TEST(MediaHelpers, ClassifiesByLowByte) {
    // The flag is 1 for audio and 0 for video. 0x0161 has the low byte 0x61 = 97, a video type,
    // while 42 and 96 are in neither list: result 1, flag untouched.
    struct Case {
        u32 type;
        s32 result;
        BOOL32 audio;
    } cases[] = {{0, 0, 1},      {8, 0, 1},  {102, 0, 1}, {115, 0, 1}, {106, 0, 0},
                 {0x0161, 0, 0}, {26, 0, 0}, {42, 1, 7},  {96, 1, 7}};
    for (const auto& c : cases) {
        // 7 is neither answer, so a flag that was not written shows.
        BOOL32 flag = 7;
        EXPECT_EQ(IsAudioMediaType(c.type, &flag), c.result) << c.type;
        EXPECT_EQ(flag, c.audio) << c.type;
    }
    EXPECT_EQ(IsAudioMediaType(0, nullptr), 1);
}

// Every low byte against the decoder's lists, which the transport's table must give.
TEST(MediaHelpers, ClassifiesEveryTypeAsTheDecoderLists) {
    const std::set<int> audio = {0, 4, 5, 8, 9, 15, 18, 98, 99, 102, 104, 108, 109, 112, 113, 114, 115};
    const std::set<int> video = {26, 31, 33, 34, 97, 101, 106, 107, 111};
    for (int t = 0; t < 256; t++) {
        BOOL32 flag = 7;
        // 0x300 sets bits above the low byte, so a lookup by the whole value would fail here.
        const s32 rc = IsAudioMediaType(0x300 | t, &flag);
        if (audio.count(t) || video.count(t)) {
            EXPECT_EQ(rc, 0) << t;
            EXPECT_EQ(flag, audio.count(t) ? 1 : 0) << t;
        } else {
            EXPECT_EQ(rc, 1) << t;
            EXPECT_EQ(flag, 7) << t;
        }
    }
}

TEST(MediaHelpers, FindsCameraMetadataUnit) {
    const u8 none[] = {0, 0, 0, 1, 0x65, 1, 2, 3, 4};
    const u8 atStart[] = {0, 0, 0, 1, 0x3E, 9, 9};
    // The second start code begins at index 6, and that is the offset expected, not index 10 where
    // 0x3F stands.
    const u8 later[] = {0, 0, 0, 1, 0x41, 7, 0, 0, 0, 1, 0x3F, 5};
    s32 off = -1;
    EXPECT_EQ(GetH264MediaTransData(none, sizeof(none), &off), 1);
    // A frame without such a unit still returns 1; the offset equal to the length, here 9, tells
    // the caller so.
    EXPECT_EQ(off, static_cast<s32>(sizeof(none)));
    EXPECT_EQ(GetH264MediaTransData(atStart, sizeof(atStart), &off), 1);
    EXPECT_EQ(off, 0);
    EXPECT_EQ(GetH264MediaTransData(later, sizeof(later), &off), 1);
    EXPECT_EQ(off, 6);
    EXPECT_EQ(GetH264MediaTransData(nullptr, 4, &off), 0);
    EXPECT_EQ(off, 0);
}

TEST(MediaHelpers, CopyIfFits) {
    u8 dst[4] = {};
    const u8 src[5] = {1, 2, 3, 4, 5};
    // Five bytes for a room of four: nothing is copied, not even the part that would fit.
    EXPECT_EQ(CopyIfFits(dst, sizeof(dst), src, 5), 0);
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(CopyIfFits(dst, sizeof(dst), src, 4), 1);
    EXPECT_EQ(dst[3], 4);
}

}  // namespace
