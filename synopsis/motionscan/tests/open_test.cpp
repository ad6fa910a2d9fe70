// What the open allocates: every buffer sized from the frame, saving and working sizes, and
// an open that fails part way gives the memory code and keeps nothing.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#include "synopsis/motionscan/motcut.h"
#include "synopsis/motionscan/tests/synth_video.h"
#include "synopsis/motionscan/vs_gmm.h"
#include "synopsis/motionscan/vs_handle.h"
#include "testing/support/test_support.h"

using corvane_test::CTempDir;

TEST(MotionScanOpen, EveryBufferIsMadeAtOpenWithItsSize) {
    CTempDir dir("motscan");
    struct TCase {
        int w, h, pic, bufs;
        size_t sa, wa, tmp, unused;
    } cases[] = {
        // 704 x 576 saves at 352 x 288 and works at 176 x 144; the scratch is 29 x saving area
        {704, 576, 0, 0, 352 * 288, 176 * 144, 29 * 352 * 288, 1},
        // 1920 x 1088: the frame term (W + 1)(H + 1) 4 is the largest; 200 hand-back slots
        {1920, 1088, 1, 200, 640 * 360, 320 * 180, 1921 * 1089 * 4, 200},
    };
    for (const TCase& c : cases) {
        TOAExtraParam p = MakeParam(c.w, c.h, dir.Path().c_str());
        p.l32IsSavePicBuf = c.pic;
        p.l32MaxPicBufSize = c.bufs;
        void* pv = nullptr;
        ASSERT_EQ(MotCutOpen(&pv, &p), 0u) << c.w;
        const auto* h = static_cast<const TVSHandle*>(pv);
        EXPECT_EQ(size_t(h->l32SaveW) * h->l32SaveH, c.sa);
        EXPECT_EQ(size_t(h->l32WorkW) * h->l32WorkH, c.wa);
        for (const auto& v : h->avImg) EXPECT_EQ(v.size(), c.wa * 3 / 2);
        for (const auto& v : h->avFG) EXPECT_EQ(v.size(), c.wa);
        for (const auto& v : h->avBG) EXPECT_EQ(v.size(), c.wa * 3 / 2);
        for (const auto& v : h->avSaveImg) EXPECT_EQ(v.size(), c.sa * 3 / 2);
        for (const auto& v : h->avUpdateFlag) EXPECT_EQ(v.size(), c.wa);
        for (const auto& v : h->avLabel) EXPECT_EQ(v.size(), c.wa);
        EXPECT_EQ(h->vSaveBg.size(), c.sa * 3 / 2);
        EXPECT_EQ(h->vBgTemp.size(), c.sa * 3 / 2);
        EXPECT_EQ(h->vBackupBg.size(), c.wa * 3 / 2);
        EXPECT_EQ(h->vGmmFG.size(), c.wa);
        EXPECT_EQ(h->vTreeArea.size(), c.wa * 3 / 2);
        EXPECT_EQ(h->vTmp.size(), c.tmp);
        EXPECT_EQ(h->vUnUsed.size(), c.unused);
        EXPECT_NE(h->ptObjTrack, nullptr);
        EXPECT_NE(h->ptCnturPrcss, nullptr);
        EXPECT_NE(h->ptGmm, nullptr);
        EXPECT_EQ(MotCutClose(pv), 0u);
    }
}

TEST(MotionScanOpen, BuffersThatFailPartWayGiveTheMemoryCodeAndAreGivenBackWithTheHandle) {
    // The open refuses frames above 4096 x 4096, so a real open fails here only when memory
    // runs out. On a handle of its own the frame term of the scratch buffer can be made
    // larger than any allocation, while the buffers before it (hand-back slots, tracker state
    // with its contour finder and light-change filter, frame ring, backgrounds) are taken:
    // deleting the handle must give all of them back (the sanitizer build checks for leaks).
    auto* h = new TVSHandle;
    h->l32Width = h->l32Height = 0x7ffffffe;
    h->l32SaveW = 352, h->l32SaveH = 288;
    h->l32WorkW = 176, h->l32WorkH = 144;
    EXPECT_EQ(VSOpenBuffers(h), MOTCUT_ERR_MEMORY);
    EXPECT_NE(h->ptObjTrack, nullptr) << "taken before the failure";
    EXPECT_EQ(h->avBG[1].size(), size_t(176) * 144 * 3 / 2);
    EXPECT_TRUE(h->vTmp.empty());
    EXPECT_TRUE(h->vGmmFG.empty()) << "nothing after the failing buffer is taken";
    delete h;
}

// With too little address space left for a thread stack the worker cannot start: the open
// names the step that failed, gives the memory code and no handle.
[[noreturn]] void OpenWithoutRoomForAThread(const TOAExtraParam& p) {
    std::ifstream status("/proc/self/status");
    std::string line;
    unsigned long kb = 0;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) kb = std::stoul(line.substr(7));
    // Room for the handle's buffers, not for an 8 MiB stack.
    rlimit lim{};
    lim.rlim_cur = lim.rlim_max = (kb + 6 * 1024) * 1024;
    setrlimit(RLIMIT_AS, &lim);
    dup2(2, 1);  // the log goes to standard output
    void* h = nullptr;
    const u32 rc = MotCutOpen(&h, &p);
    std::exit(rc == MOTCUT_ERR_MEMORY && h == nullptr ? 0 : 1);
}

TEST(MotionScanOpen, AWorkerThatCannotStartFailsTheOpen) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers map their shadow memory beyond any address-space limit";
#endif
    CTempDir dir("motscan");
    const TOAExtraParam p = MakeParam(64, 48, dir.Path().c_str());
    // A fresh process: one that ran other tests keeps their thread stacks for reuse.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OpenWithoutRoomForAThread(p), testing::ExitedWithCode(0), "Creat Thread\\[0\\]");
}

// A background model that finds no memory is refused with the memory code, which the open
// turns into its own: the host goes on.
[[noreturn]] void OpenModelWithLittleRoom() {
    std::ifstream status("/proc/self/status");
    std::string line;
    unsigned long kb = 0;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) kb = std::stoul(line.substr(7));
    rlimit lim{};
    lim.rlim_cur = lim.rlim_max = (kb + 16 * 1024) * 1024;  // far below 105 bytes a pixel
    setrlimit(RLIMIT_AS, &lim);
    dup2(2, 1);
    TVSGmmModel* m = nullptr;
    const u32 rc = VSBgGmm2C3Open(&m, 4096, 4096, nullptr);
    std::exit(rc == 0x80000002u && m == nullptr ? 0 : 1);
}

TEST(MotionScanOpen, ABackgroundModelWithoutMemoryIsRefused) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers map their shadow memory beyond any address-space limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OpenModelWithLittleRoom(), testing::ExitedWithCode(0), "malloc memory error");
}
