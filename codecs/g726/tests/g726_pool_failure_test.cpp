// A stream whose memory pool cannot be created is refused with the manager's MMSYSERR_NOMEM;
// the pool's own -1 never reaches the caller as a result code. The test replaces
// aligned_alloc for this process so that the pool block of one size fails on demand.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "compat/acm/acm.h"

namespace {
std::atomic<size_t> g_failSize{0};
}

// A sanitizer's runtime linked into the program defines aligned_alloc as its own interceptor,
// which this one takes the place of: that interceptor is then the one to hand on to, not the
// C library's behind it.
extern "C" void* __interceptor_aligned_alloc(size_t alignment, size_t size) __attribute__((weak));

extern "C" void* aligned_alloc(size_t alignment, size_t size) {
    using Fn = void* (*)(size_t, size_t);
    static Fn real = __interceptor_aligned_alloc ? &__interceptor_aligned_alloc
                                                 : reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "aligned_alloc"));
    if (size != 0 && size == g_failSize.load()) {
        return nullptr;
    }
    return real(alignment, size);
}

namespace {

BOOL FindVxg726(HACMDRIVERID hadid, DWORD_PTR inst, DWORD) {
    ACMDRIVERDETAILSA d{};
    d.cbStruct = sizeof(d);
    if (acmDriverDetailsA(hadid, &d, 0) == MMSYSERR_NOERROR && std::string(d.szShortName) == "VAZ G726") {
        *reinterpret_cast<HACMDRIVERID*>(inst) = hadid;
        return 0;
    }
    return 1;
}

TEST(Vxg726PoolFailure, StreamOpenReportsNoMemory) {
    ASSERT_TRUE(AcmRegisterDriver("msacm.vxg726", "libvxg726.so", "VAZ G.726 A-law Audio Codec for MSACM"));
    HACMDRIVERID id = nullptr;
    ASSERT_EQ(acmDriverEnum(FindVxg726, reinterpret_cast<DWORD_PTR>(&id), 0), MMSYSERR_NOERROR);
    ASSERT_NE(id, nullptr);
    HACMDRIVER had = nullptr;
    ASSERT_EQ(acmDriverOpen(&had, id, 0), MMSYSERR_NOERROR);
    const WAVEFORMATEX pcm{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    const WAVEFORMATEX g726{WAVE_FORMAT_G726_ADPCM, 1, 8000, 4000, 2, 16, 0};
    HACMSTREAM has = nullptr;
    g_failSize = (92504 + 15) & ~size_t{15};  // the encoder's pool block
    EXPECT_EQ(acmStreamOpen(&has, had, &pcm, &g726, nullptr, 0, 0, 0), MMSYSERR_NOMEM);
    EXPECT_EQ(has, nullptr);
    g_failSize = (69944 + 15) & ~size_t{15};  // the decoder's
    EXPECT_EQ(acmStreamOpen(&has, had, &g726, &pcm, nullptr, 0, 0, 0), MMSYSERR_NOMEM);
    g_failSize = 0;
    ASSERT_EQ(acmStreamOpen(&has, had, &pcm, &g726, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(acmStreamClose(has, 0), MMSYSERR_NOERROR);
    acmDriverClose(had, 0);
}

}  // namespace
