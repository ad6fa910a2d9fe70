// A small PNG writer (RGBA, 8 bits, one IDAT) over zlib.
#include <cstdio>
#include <memory>
#include <zlib.h>

#include "base/byte_order.h"
#include "compat/win32/win32_automation.h"

namespace corvane::win32 {
namespace {

// Appends one chunk: data length, four type characters, data, CRC. The length counts the data
// alone while the CRC covers type and data, so start is taken after the length is written. An
// empty chunk such as IEND still gets a CRC over its type.
void Chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    AppendBe32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
    AppendBe32(out, uint32_t(crc));
}

}  // namespace

bool WritePng(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != size_t(image.width) * size_t(image.height))
        return false;
    std::vector<unsigned char> raw;
    // Each row is a filter byte and four bytes per pixel: an image 2 wide and 3 high takes (2 * 4
    // + 1) * 3 = 27 bytes.
    raw.reserve((size_t(image.width) * 4 + 1) * image.height);
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = image.pixels[size_t(y) * image.width + x];
            // PNG wants red, green, blue, alpha, while the pixel holds alpha in its top byte:
            // 0x80112233 is written as 11 22 33 80.
            raw.push_back(static_cast<unsigned char>(p >> 16));
            raw.push_back(static_cast<unsigned char>(p >> 8));
            raw.push_back(static_cast<unsigned char>(p));
            raw.push_back(static_cast<unsigned char>(p >> 24));
        }
    }
    // packedSize goes into compress2 as the room available, here the worst case, and comes back as
    // the bytes written; the resize below cuts off the rest.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK) return false;
    packed.resize(packedSize);

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    AppendBe32(header, uint32_t(image.width));
    AppendBe32(header, uint32_t(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});

    // The image is written beside the target and renamed over it once complete, so a failed write
    // leaves an existing file at path as it was.
    std::string tmp = path + ".part";
    std::unique_ptr<FILE, int (*)(FILE*)> f(fopen(tmp.c_str(), "wb"), fclose);
    if (!f) return false;
    bool ok = fwrite(png.data(), 1, png.size(), f.get()) == png.size();
    ok = (fflush(f.get()) == 0) && ok;
    f.reset();
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace corvane::win32
