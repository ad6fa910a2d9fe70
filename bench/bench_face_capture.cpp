// The work the face page does on the UI thread for one announced capture: the capture goes
// into the real-time library and is compared with a blacklist of three. Real detector models
// (scripts/bootstrap.d/facematch), a generated feature network and the astronaut photograph;
// the page's budget is 200 ms per capture.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "client/intelligent/facecmp/facecmp_client.h"
#include "facematch/tests/model_writer.h"

namespace fs = std::filesystem;

namespace {

// A program folder: the algorithm library, the detector models and a feature network.
struct TProgramFolder {
    fs::path dir;
    bool ok = false;
    TProgramFolder() {
        char tmpl[] = "/tmp/bench_face_XXXXXX";
        if (!mkdtemp(tmpl)) return;
        dir = tmpl;
        std::error_code ec;
        fs::copy_file(FACEMATCH_LIBRARY, dir / "libfacematch.so", ec);
        for (const char* m : {"det1.bin", "det2.bin", "det3.bin"})
            if (!ec) fs::copy_file(fs::path(FACEMATCH_MODEL_DIR) / m, dir / m, ec);
        if (ec) return;
        std::mt19937 rng(41);
        facematch::test::SaveFile((dir / "face_resnetv1_17_new.bin").string(),
                                  facematch::test::WriteModel(5, facematch::test::ResidualTestNet(rng)));
        setenv("CORVANE_LOG_DIR", (dir / "log").c_str(), 1);
        NvrFacematchSetProgramFolder(dir.string() + "/");
        ok = NvrFacematchInit();
    }
    ~TProgramFolder() {
        NvrFacematchCleanUp();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

TFaceImageInfo Record(const std::string& picture) {
    TFaceImageInfo info{};
    snprintf(info.szFeaName, sizeof info.szFeaName, "%s", picture.c_str());
    return info;
}

void BM_FacePageCapture(benchmark::State& state) {
    TProgramFolder folder;
    if (!folder.ok) {
        state.SkipWithError("no program folder: the detector models or libfacematch.so are missing");
        return;
    }
    const std::string face = std::string(FACEMATCH_TEST_IMAGES) + "/astronaut.png";
    uint32_t code = 0;
    for (int i = 0; i < 3; ++i)
        if (!NvrFacematchPutImageInfoInLib(Record(face), FC_LIB_BLACK, &code)) {
            state.SkipWithError("the blacklist takes no picture");
            return;
        }
    static TFaceImageList list;
    for (auto _ : state) {
        const bool put = NvrFacematchPutImageInfoInLib(Record(face), FC_LIB_REALTIME, &code);
        TFaceCompareResult result{};
        const bool compared = NvrFacematchImageCompareWithLib({face, FC_LIB_BLACK, 0.81f}, &result, &code);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        if (!put || !compared) state.SkipWithError("a capture failed");
        // The real-time library holds 128 pictures: take the new one out again.
        if (NvrFacematchQueryImageInfoOfImageLib(FC_LIB_REALTIME, &list, &code) && list.dwCount)
            NvrFacematchDeleteImageInfoOfImageLib(list.info[list.dwCount - 1].dwImageId, FC_LIB_REALTIME, &code);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_FacePageCapture)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
