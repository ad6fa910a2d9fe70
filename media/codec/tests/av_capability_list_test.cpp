// Capability answers: sound devices, video decompressors by media type and audio codec
// drivers by media type, including the types answered without a test.
#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

#include "media/codec/av_capability_list.h"

namespace {

TEST(AvCapabilityList, VideoDecompressorsByMediaType) {
    CAVCapCheck check;
    ASSERT_NE(check.m_pcList, nullptr);
    struct Case {
        uint32_t type;
        int32_t answer;
    } cases[] = {
        {106, 1},          // H.264 ("vxh4")
        {0x100 | 106, 1},  // only the low byte counts
        {111, 1},          // H.265
        {97, 1},           // MPEG-4
        {26, 1},           // motion JPEG
        {107, 0},          // SVAC has no entry, whatever is installed
        {3, 0},            // not a video type
    };
    for (const auto& c : cases) EXPECT_EQ(check.CheckVideoDec(c.type), c.answer) << c.type;
}

TEST(AvCapabilityList, AudioDriversByMediaType) {
    CAVCapCheck check;
    struct Case {
        uint32_t type;
        int32_t answer;
    } cases[] = {
        {4, 1},  {9, 1},   {15, 1},  {18, 1},  // decoded by the library itself: no test
        {0, 1},                                // G.711 mu-law through its driver
        {8, 1},                                // G.711 A-law
        {99, 1},                               // MPEG layer 3, mono 32000 Hz
        {3, 0},  {106, 0}, {200, 0},           // not audio types of the table
    };
    for (const auto& c : cases) EXPECT_EQ(check.CheckAudioDec(c.type), c.answer) << c.type;
}

TEST(AvCapabilityList, SoundDevicesOpenWithTheTestFormat) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    CAVCapCheck check;
    EXPECT_EQ(check.CheckAudioOut(), 1);
    EXPECT_EQ(check.CheckAudioIn(), 1);
}

TEST(AvCapabilityListDeathTest, WithoutASoundDeviceBothDirectionsAnswerNo) {
    // A fresh process, so that the sound system starts with the missing driver.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
            CAVCapCheck check;
            _exit(check.CheckAudioOut() == 0 && check.CheckAudioIn() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
