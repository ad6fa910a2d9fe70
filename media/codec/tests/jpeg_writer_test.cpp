// JPEG snapshots from bottom-up BGR pictures, read back with the JPEG library.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include <jpeglib.h>
#include <unistd.h>

#include "media/codec/jpeg_writer.h"

namespace {

// The process id in the name keeps runs in parallel processes apart. Tests of one process share
// the folder, so each removes it at its end and the next call makes it again.
std::filesystem::path TempDir() {
    auto d = std::filesystem::temp_directory_path() / ("jpeg_writer_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
}

// Decodes a JPEG file into RGB rows, top row first.
bool ReadJpeg(const std::string& path, int* w, int* h, std::vector<uint8_t>* rgb) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    // The error manager has to be in place before jpeg_create_decompress, which may already report
    // through it. The standard one ends the process on a fatal error, so false from here means
    // just that the file could not be opened.
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    *w = int(d.output_width);
    *h = int(d.output_height);
    rgb->resize(size_t(*w) * *h * 3);
    while (d.output_scanline < d.output_height) {
        // jpeg_read_scanlines advances output_scanline, which both moves this pointer and ends the
        // loop.
        JSAMPROW row = rgb->data() + size_t(d.output_scanline) * *w * 3;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return true;
}

TEST(JpegWriter, BottomUpBgrBecomesAnUprightRgbPicture) {
    const auto dir = TempDir();
    // 16 x 16: the first eight stored rows (the bottom of the picture) blue, the rest red.
    const int w = 16, h = 16;
    std::vector<uint8_t> bgr(size_t(w) * h * 3, 0);
    // Byte 0 of a BGR pixel is blue and byte 2 is red.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bgr[(size_t(y) * w + x) * 3 + (y < 8 ? 0 : 2)] = 255;
    const std::string path = (dir / "snap.jpg").string();
    ASSERT_EQ(SaveBgrAsJpeg(bgr.data(), w, h, path.c_str()), 1);
    int rw = 0, rh = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadJpeg(path, &rw, &rh, &rgb));
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    // Rows 2 and 13 keep clear of the colour border between rows 7 and 8. JPEG is lossy, so the
    // checks are thresholds, not exact values.
    const uint8_t* top = &rgb[(2 * w + 4) * 3];
    const uint8_t* bottom = &rgb[(13 * w + 4) * 3];
    EXPECT_GT(top[0], 200);  // red at the top
    EXPECT_LT(top[2], 60);
    EXPECT_GT(bottom[2], 200);  // blue at the bottom
    EXPECT_LT(bottom[0], 60);
    std::filesystem::remove_all(dir);
}

TEST(JpegWriter, UnwritablePathWritesNothing) {
    const auto dir = TempDir();
    // The folder "missing" is not created, so the file cannot be opened for writing.
    const auto path = dir / "missing" / "snap.jpg";
    std::vector<uint8_t> bgr(4 * 4 * 3, 128);
    EXPECT_EQ(SaveBgrAsJpeg(bgr.data(), 4, 4, path.string().c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(SaveBgrAsJpeg(nullptr, 4, 4, (dir / "a.jpg").string().c_str()), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
