// What a decoder leaves in the resident size of the process once it is destroyed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "media/codec/decoder.h"
#include "media/codec/tests/window_support.h"
#include "testing/support/test_support.h"

using namespace codectest;

namespace {

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// A playback pane's decoder: video with reverse play, whose buffers are tens of MiB.
// Returns the resident size seen while it lived (once its threads have their buffers).
long PlaybackDecoderRound(HWND hwnd, long floorKb) {
    CVxvDecoder dec;
    TVideoDecoder v{};
    v.m_hwPlayVideo = hwnd;
    v.m_byMask = 1;
    v.m_nVideoPlayBufNum = 10;
    v.m_nVideoStartPlayBufNum = 3;
    v.m_dbDecTimer = 40;
    EXPECT_EQ(dec.CreateDecoder(&v, nullptr, 1), 0);
    long alive = 0;
    corvane_test::WaitUntil(
        [&] {
            alive = ResidentKb();
            return alive > floorKb + 16 * 1024;
        },
        30000);
    return alive;
}

}  // namespace

// The allocator serves buffers of a size it has seen freed from its heaps and keeps them when
// they are freed; every playback's decoders then stayed behind in the resident size. The
// first round frees mapped buffers, which teaches it so, as a process that has played before.
TEST(DecoderMemory, ADestroyedDecoderGivesItsBuffersBackAlsoAfterEarlierOnes) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator holds freed memory back on purpose";
#endif
    HWND hwnd = MakePlayWindow(352, 288);
    PlaybackDecoderRound(hwnd, ResidentKb());
    const long before = ResidentKb();
    for (int round = 0; round < 3; ++round) {
        const long alive = PlaybackDecoderRound(hwnd, before);
        ASSERT_GT(alive, before + 16 * 1024) << "round " << round << ": the decoder's buffers are not resident";
        EXPECT_LT(ResidentKb(), before + 8 * 1024) << "round " << round << ": alive " << alive << " kB";
    }
    DestroyWindow(hwnd);
}
