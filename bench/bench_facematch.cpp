// Face detection time per frame of 1920 x 1080 and 640 x 480, for the face library's
// cascade with the converted detector models and, on the same frames in the same run,
// OpenCV's Haar cascade detector.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <string>

#include "facematch/convnet.h"
#include "facematch/face_detect.h"

using namespace facematch;

namespace {

std::string ModelDir() {
    const char* env = std::getenv("FACEMATCH_MODEL_DIR");
    return env && *env ? env : FACEMATCH_MODEL_DIR;
}

struct Nets {
    TConvNet* n[3] = {};
    Nets() {
        const char* names[3] = {"det1.bin", "det2.bin", "det3.bin"};
        for (int i = 0; i < 3; ++i) {
            n[i] = convnet_load((ModelDir() + "/" + names[i]).c_str(), ModelRules::Detector);
            if (n[i]) n[i]->kind = kKindDetector;
        }
    }
    ~Nets() {
        for (TConvNet* p : n) convnet_free(p);
    }
    bool ok() const { return n[0] && n[1] && n[2]; }
};

// A frame of the given size: the coffee photograph as background with the astronaut's
// picture (one face) pasted into it.
cv::Mat Frame(int width, int height) {
    const std::string dir = FACEMATCH_TEST_IMAGES;
    cv::Mat bg = cv::imread(dir + "/coffee.png"), face = cv::imread(dir + "/astronaut.png");
    if (bg.empty() || face.empty()) return {};
    cv::Mat frame, rgb;
    cv::resize(bg, frame, cv::Size(width, height));
    const int side = height * 2 / 3;
    cv::resize(face, face, cv::Size(side, side));
    face.copyTo(frame(cv::Rect((width - side) / 2, (height - side) / 2, side, side)));
    cv::cvtColor(frame, rgb, cv::COLOR_BGR2RGB);
    return rgb;
}

// The detector prints a few lines per call; keep them out of the benchmark's report.
class QuietStdout {
public:
    QuietStdout() : saved_(dup(1)) {
        fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout() {
        fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
    }

private:
    int saved_;
};

void BM_FacematchDetect(benchmark::State& state) {
    static Nets nets;
    if (!nets.ok()) {
        state.SkipWithError(
            ("detector models not found in " + ModelDir() + " (run scripts/bootstrap.d/facematch)").c_str());
        return;
    }
    const cv::Mat rgb = Frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (rgb.empty()) {
        state.SkipWithError("sample photographs not found");
        return;
    }
    MatrixPtr region(matrix_new(rgb.rows, rgb.cols, kMatU8 | 3));
    for (int r = 0; r < rgb.rows; ++r) std::memcpy(region->data + r * region->step, rgb.ptr(r), rgb.cols * 3);
    TFaceDetectOutput out{};
    {
        QuietStdout quiet;
        for (auto _ : state) {
            face_detect(nets.n[0], nets.n[1], nets.n[2], region.get(), 0, 0, &out);
            benchmark::DoNotOptimize(out.FaceCount);
        }
    }
    state.counters["faces"] = out.FaceCount;
}

void BM_OpenCvHaarDetect(benchmark::State& state) {
    cv::CascadeClassifier cascade(std::string(FACEMATCH_CASCADES) + "/haarcascade_frontalface_default.xml");
    const cv::Mat rgb = Frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (cascade.empty() || rgb.empty()) {
        state.SkipWithError("OpenCV cascade or sample photographs not found");
        return;
    }
    cv::setNumThreads(1);  // the face library runs on the calling thread only
    std::vector<cv::Rect> faces;
    for (auto _ : state) {
        cv::Mat gray;
        cv::cvtColor(rgb, gray, cv::COLOR_RGB2GRAY);
        // Smallest face as for the cascade above: 12 / 0.15 = 80 pixels.
        cascade.detectMultiScale(gray, faces, 1.1, 3, 0, cv::Size(80, 80));
        benchmark::DoNotOptimize(faces.data());
    }
    state.counters["faces"] = static_cast<double>(faces.size());
}

}  // namespace

BENCHMARK(BM_FacematchDetect)->Args({1920, 1080})->Args({640, 480})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvHaarDetect)->Args({1920, 1080})->Args({640, 480})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
