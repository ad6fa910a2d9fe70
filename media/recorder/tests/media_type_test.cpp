// Stream descriptions the recorder builds for each media type.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "media/recorder/rp_media_type.h"

namespace {

// The recorder's own lists differ from the transport's table (103, 105, 117 audio, the
// program stream video, no AAC-LC at 32 or 48 kHz); every type against them.
TEST(RpMediaType, ClassifiesEveryTypeAsTheRecorderLists) {
    const std::set<int> audio = {0, 4, 5, 8, 9, 15, 18, 98, 99, 102, 103, 104, 105, 112, 113, 114, 115, 117};
    const std::set<int> video = {26, 31, 33, 34, 96, 97, 101, 106, 107, 111};
    // The counter is an int because a u8 would wrap from 255 to 0 and the loop would never end.
    // Types in neither list must be refused.
    for (int t = 0; t < 256; t++) {
        // 7 is neither answer (1 audio, 0 video), so a refused type can be seen to leave the flag
        // untouched.
        int flag = 7;
        const int rc = JdgAudio(static_cast<u8>(t), &flag);
        if (audio.count(t) || video.count(t)) {
            EXPECT_EQ(rc, 1) << t;
            EXPECT_EQ(flag, audio.count(t) ? 1 : 0) << t;
        } else {
            EXPECT_EQ(rc, 0) << t;
            EXPECT_EQ(flag, 7) << t;
        }
    }
}

TEST(RpMediaType, VideoDescription) {
    TRpStreamDesc d{};
    d.m_dwStreamIdx = 1;
    d.m_byMediaType = 106;
    d.m_dwWidth = 1920;
    d.m_dwHeight = 1080;
    TStreamProperty p{};
    ASSERT_EQ(RPC_ConstructStreamProp(&p, &d), 0);
    EXPECT_EQ(p.wStreamType, 1);
    // Stream numbers count from 1 while indexes count from 0, so index 1 becomes number 2.
    EXPECT_EQ(p.byStreamNumber, 2);
    EXPECT_EQ(p.dwAverageBitrate, 2097152u);
    // Compared as bytes in memory, so the code must read VXH4 in that order whatever the integer
    // value is.
    EXPECT_EQ(memcmp(&p.tVideo.dwCompressionID, "VXH4", 4), 0);
    EXPECT_EQ(p.tVideo.wBitsPerPixelCount, 24);
    // The size of one uncompressed picture in bytes: 1920 * 1080 * 24 / 8 = 6220800.
    EXPECT_EQ(p.tVideo.dwImageSize, 6220800u);
}

TEST(RpMediaType, AudioDescriptions) {
    struct TCase {
        u8 type, mode;
        u16 tag, channels;
        u32 rate, bytes;
        u16 align, bits;
        int format;
    };
    // The mode matters for type 102, where 0x22 must give 44100 Hz stereo. For the G.711 rows the
    // byte rate is 8000 samples * 1 channel * 1 byte = 8000.
    const TCase cases[] = {
        {8, 0, 6, 1, 8000, 8000, 1, 8, 5},
        {0, 0, 7, 1, 8000, 8000, 1, 8, 6},
        {102, 0x22, 0xA106, 2, 44100, 128000, 2, 16, 15},
        {117, 7, 0x00F0, 2, 12000, 192000, 4, 16, 33},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(RpAudioFormatIndex(c.type, c.mode), c.format);
        TRpStreamDesc d{};
        d.m_byMediaType = c.type;
        d.m_byAudioMode = c.mode;
        TStreamProperty p{};
        ASSERT_EQ(RPC_ConstructStreamProp(&p, &d), 0);
        EXPECT_EQ(p.wStreamType, 0);
        EXPECT_EQ(p.tAudio.wCodecID_FormatTag, c.tag);
        EXPECT_EQ(p.tAudio.wNumberOfChannels, c.channels);
        EXPECT_EQ(p.tAudio.dwSamplesPerSecond, c.rate);
        EXPECT_EQ(p.tAudio.dwAverageNumberOfBytesPerSecond, c.bytes);
        EXPECT_EQ(p.tAudio.wBlockAlignment, c.align);
        EXPECT_EQ(p.tAudio.wBitsPerSample, c.bits);
    }
    TRpStreamDesc aac{};
    aac.m_byMediaType = 102;
    aac.m_byAudioMode = 0x22;
    TStreamProperty p{};
    ASSERT_EQ(RPC_ConstructStreamProp(&p, &aac), 0);
    // An ASSERT, since the next two lines read both bytes through the pointer.
    ASSERT_EQ(p.tAudio.wCodecSpecificDataSize, 2);
    // The bytes are an MPEG-4 AudioSpecificConfig: 0x12 0x10 is 00010 0100 0010 000 in bits, that
    // is object type 2 (AAC-LC), rate index 4 (44100 Hz) and 2 channels, in agreement with the row
    // for type 102 above.
    EXPECT_EQ(p.tAudio.pbyCodecSpecificData[0], 0x12);
    EXPECT_EQ(p.tAudio.pbyCodecSpecificData[1], 0x10);
}

TEST(RpMediaType, UnknownTypesAndTheOverride) {
    TRpStreamDesc d{};
    TStreamProperty p{};
    d.m_byMediaType = 96;  // video, but without a table row
    int audio = -1;
    EXPECT_EQ(JdgAudio(96, &audio), 1);
    EXPECT_EQ(audio, 0);
    EXPECT_EQ(RPC_ConstructStreamProp(&p, &d), RPERR_MEDIA_TYPE);
    EXPECT_EQ(JdgAudio(200, &audio), 0);
    // The type is still 96, which fails by itself, so getting the index error shows that the
    // stream index is checked before the media type.
    d.m_dwStreamIdx = 3;
    EXPECT_EQ(RPC_ConstructStreamProp(&p, &d), RPERR_STREAM_INDEX);
    EXPECT_EQ(RPC_ConstructStreamProp(&p, nullptr), RPERR_NULL_POINTER);

    // The override is state outside the description: it is set before the build and changed again
    // right after it, so p is filled while type 8 is pointed at row 6.
    rpsetafmtidx(8, 6);
    TRpStreamDesc alaw{};
    alaw.m_byMediaType = 8;
    ASSERT_EQ(RPC_ConstructStreamProp(&p, &alaw), 0);
    rpsetafmtidx(255, 255);
    EXPECT_EQ(p.tAudio.wCodecID_FormatTag, 6);  // the tag stays, the rest comes from row 6
    EXPECT_EQ(p.tAudio.dwAverageNumberOfBytesPerSecond, 8000u);
    u32 rate = 0, ch = 0;
    EXPECT_EQ(RpGetSampleRate(117, 12, &rate, &ch), 0);
    EXPECT_EQ(RpGetSampleRate(117, 0xF0, &rate, &ch), 0);
}

}  // namespace
