// Screenshots of an Xvfb screen against kept pictures: PNG reading and the share of pixels
// that differ. Included by one source file of each test program (stb's functions are
// static there).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace screentest {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3]; }
};

inline bool LoadPicture(const std::filesystem::path& file, Picture* out) {
    int n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &out->w, &out->h, &n, 3);
    if (!data) return false;
    out->rgb.assign(data, data + size_t(out->w) * size_t(out->h) * 3);
    stbi_image_free(data);
    return true;
}

inline bool PixelDiffers(const unsigned char* a, const unsigned char* b) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > 40) return true;
    return false;
}

// Share of pixels that differ by more than a small tolerance (font hinting moves a few).
inline double DifferingShare(const Picture& a, const Picture& b) {
    if (a.w != b.w || a.h != b.h) return 1.0;
    size_t differing = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) differing += PixelDiffers(&a.rgb[i], &b.rgb[i]);
    return double(differing) / double(size_t(a.w) * size_t(a.h));
}

// The same share over the pixels outside a rectangle [left, right) x [top, bottom), for a
// screen that shows moving video there.
inline double DifferingShareOutside(const Picture& a, const Picture& b, int left, int top, int right, int bottom) {
    if (a.w != b.w || a.h != b.h) return 1.0;
    size_t differing = 0, counted = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            if (x >= left && x < right && y >= top && y < bottom) continue;
            ++counted;
            differing += PixelDiffers(a.At(x, y), b.At(x, y));
        }
    return counted ? double(differing) / double(counted) : 0.0;
}

}  // namespace screentest
