// Fuzz target: coded object-picture planes from stored data. The first two bytes give the
// plane's width and height (1..64); the rest is decoded as a mask plane, then as the picture
// planes that follow it, each starting after the bytes the one before used.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "synopsis/condenser/oa_scodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int32_t w = 1 + data[0] % 64, h = 1 + data[1] % 64;
    const uint8_t* coded = data + 2;
    const int32_t len = static_cast<int32_t>(std::min<size_t>(size - 2, 1 << 20));
    std::vector<uint8_t> plane(static_cast<size_t>(w) * h);
    int32_t used = 0;
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t pw = k < 2 ? w : std::max(1, w / 2), ph = k < 2 ? h : std::max(1, h / 2);
        const int32_t at = std::min(used, len);
        used += condenser::DecodeCodedPlane(plane.data(), pw, pw, ph,
                                            k == 0 ? condenser::kOAMaskQp : condenser::kOAPicQp, coded + at, len - at);
    }
    return 0;
}
