// Reads back the PNG files the layer writes (8-bit RGBA, one IDAT, no filters), for tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <zlib.h>

#include "base/byte_order.h"
#include "compat/win32/win32_automation.h"

namespace win32test {

// Loads the whole file, walks its chunks and joins the IDAT data, then inflates that into rows and
// repacks them as ARGB pixels. A missing file reads as empty and fails the signature test. Width
// and height come from IHDR and size the inflate buffer, so they must be known before the second
// half runs. A false return from a row check leaves the output already resized and partly filled.
inline bool ReadPng(const std::string& path, corvane::win32::Image* out) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (f.size() < 8 || !std::equal(sig, sig + 8, f.begin())) return false;
    std::vector<unsigned char> idat;
    uint32_t w = 0, h = 0;
    for (size_t pos = 8; pos + 12 <= f.size();) {
        uint32_t len = LoadBe32(&f[pos]);
        std::string type(reinterpret_cast<const char*>(&f[pos + 4]), 4);
        // The 12 bytes are length, type and checksum; this bound must hold before the data or
        // checksum is read.
        if (pos + 12 + len > f.size()) return false;
        const unsigned char* data = &f[pos + 8];
        uint32_t crc = LoadBe32(data + len);
        // The checksum covers the type and the data, not the length.
        if (crc32(crc32(0, &f[pos + 4], 4), data, len) != crc) return false;
        if (type == "IHDR") {
            w = LoadBe32(data);
            h = LoadBe32(data + 4);
            if (data[8] != 8 || data[9] != 6) return false;
        } else if (type == "IDAT") {
            idat.insert(idat.end(), data, data + len);
        }
        pos += 12 + len;
    }
    std::vector<unsigned char> raw(size_t(w * 4 + 1) * h);
    uLongf rawLen = raw.size();
    if (uncompress(raw.data(), &rawLen, idat.data(), uLong(idat.size())) != Z_OK || rawLen != raw.size()) return false;
    out->width = int(w);
    out->height = int(h);
    out->pixels.resize(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y) {
        const unsigned char* row = &raw[y * (w * 4 + 1)];
        if (row[0] != 0) return false;
        for (uint32_t x = 0; x < w; ++x) {
            const unsigned char* p = row + 1 + x * 4;
            // File bytes 11 22 33 44 (R, G, B, A) become 0x44112233.
            out->pixels[y * w + x] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    }
    return true;
}

}  // namespace win32test
