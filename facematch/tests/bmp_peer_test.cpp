// Bitmaps written by SaveDIB2Bmp read back by ImageMagick with identical pixels.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "facematch/tests/facematch_lib.h"

namespace facematch::test {
namespace {

namespace fs = std::filesystem;

// ImageMagick from the Debian package, by its full path.
constexpr const char* kConvert = "/usr/bin/convert";

// Runs ImageMagick's convert on the bitmap, writing its pixels as raw 8-bit RGB.
int ConvertToRaw(const fs::path& bmp, const fs::path& raw) {
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string out = "rgb:" + raw.string();
        execl(kConvert, kConvert, bmp.c_str(), "-depth", "8", out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BitmapPeer, ImageMagickReadsIdenticalPixels) {
    FaceLib lib(FACEMATCH_LIBRARY);
    ASSERT_TRUE(lib.Complete()) << dlerror();
    const fs::path dir = fs::temp_directory_path() / ("facematch_bmp_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::mt19937 rng(51);
    for (auto [w, h] : {std::pair{1, 1}, {4, 3}, {7, 5}, {33, 17}}) {
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 3);
        for (auto& p : pixels) p = static_cast<uint8_t>(rng());
        const fs::path bmp = dir / ("p" + std::to_string(w) + ".bmp"), raw = dir / ("p" + std::to_string(w) + ".rgb");
        lib.SaveBmp(bmp.c_str(), w, h, pixels.data());
        ASSERT_EQ(ConvertToRaw(bmp, raw), 0) << w << "x" << h;
        std::ifstream in(raw, std::ios::binary);
        const std::vector<uint8_t> back{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(back, pixels) << w << "x" << h;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace facematch::test
