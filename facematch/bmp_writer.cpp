// SaveDIB2Bmp: packed three-byte pixels to an uncompressed, top-down 24-bit bitmap file.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/byte_order.h"
#include "facematch/face_alg.h"

FACEMATCH_API void SaveDIB2Bmp(const char* path, int width, int height, const unsigned char* pixels) {
    if (width < 0 || height < 0 || (!pixels && width > 0 && height > 0)) return;
    const uint64_t rowSize = (24ull * width + 31) / 32 * 4;
    const uint64_t imageBytes = rowSize * height;
    if (imageBytes + 54 > UINT32_MAX) return;
    std::vector<uint8_t> file(54 + imageBytes, 0);
    uint8_t* h = file.data();
    h[0] = 'B';
    h[1] = 'M';
    StoreLe32(h + 2, static_cast<uint32_t>(imageBytes + 54));
    StoreLe32(h + 10, 54);
    StoreLe32(h + 14, 40);
    StoreLe32(h + 18, static_cast<uint32_t>(width));
    StoreLe32(h + 22, static_cast<uint32_t>(-static_cast<int64_t>(height)));
    StoreLe16(h + 26, 1);
    StoreLe16(h + 28, 24);
    StoreLe32(h + 34, static_cast<uint32_t>(imageBytes));
    for (int r = 0; r < height; ++r) {
        const unsigned char* src = pixels + static_cast<uint64_t>(r) * width * 3;
        uint8_t* dst = h + 54 + r * rowSize;
        for (int c = 0; c < width; ++c) {
            dst[c * 3 + 0] = src[c * 3 + 2];
            dst[c * 3 + 1] = src[c * 3 + 1];
            dst[c * 3 + 2] = src[c * 3 + 0];
        }
    }
    std::unique_ptr<FILE, int (*)(FILE*)> f(path ? std::fopen(path, "wb") : nullptr, &std::fclose);
    if (!f) {
        std::printf("open BMPFileName fail\n");
        return;
    }
    std::fwrite(file.data(), 1, file.size(), f.get());
}
