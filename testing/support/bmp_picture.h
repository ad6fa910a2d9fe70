// Small pictures for tests as BMP files: 24 bits a pixel, rows bottom up, each padded to four
// bytes.
#ifndef TESTING_SUPPORT_BMP_PICTURE_H
#define TESTING_SUPPORT_BMP_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace corvane_test {

// The file's bytes of a w x h picture whose pixel x of stored row y (row 0 is the bottom
// one) is `rgb(x, y)`, as 0xRRGGBB; all black without `rgb`.
inline std::string Bmp24(int w, int h, const std::function<uint32_t(int x, int y)>& rgb = nullptr) {
    const int row = (w * 3 + 3) & ~3;
    std::string b(54 + size_t(row) * size_t(h), '\0');
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + size_t(i)] = char(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, uint32_t(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(w), 4);
    put(22, uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    if (rgb)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t c = rgb(x, y);
                const size_t at = 54 + size_t(y) * size_t(row) + size_t(x) * 3;
                b[at] = char(c & 0xFF), b[at + 1] = char(c >> 8 & 0xFF), b[at + 2] = char(c >> 16 & 0xFF);
            }
    return b;
}

}  // namespace corvane_test

#endif
