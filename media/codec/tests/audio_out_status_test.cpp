// The audio output's reports into the decoder's state record, read by the caller's thread
// while the sound device's thread takes chunks, as the decoder status window reads them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "media/codec/audio_out.h"
#include "media/codec/decoder_state_lock.h"

namespace {

TEST(AudioOutStatus, DeviceThreadReportsIntoTheRecordTheCallerCopies) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device that plays in real time into nothing
    TDecoderParam param{};
    TDecoderState state{};
    CVxvAudioOut out;
    ASSERT_TRUE(out.SetRatio(&param, &state, 0, 0));  // 8000 Hz mono, 640-byte chunks
    ASSERT_TRUE(out.Start());
    const std::vector<u8> chunk(640, 0x11);
    s32 written = 0;
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(out.Write(chunk.data(), s32(chunk.size())));
        written += s32(chunk.size());
        TDecoderStatus copy{};
        {
            CDecoderStateHold hold(&state);
            copy = state.tStatus;
        }
        EXPECT_EQ(copy.m_bAudioOutThreadRun, 1u);
        EXPECT_LE(copy.m_dwAudioBufSize, u32(out.RingSize()));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The device takes chunks meanwhile (about one every 40 ms); on a busy machine it may
    // still be on its first, so wait for it, bounded.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (out.Buffered() >= written && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_LT(out.Buffered(), written);
    out.Stop();
}

}  // namespace
