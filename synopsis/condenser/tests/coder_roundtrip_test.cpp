// The extraction engine's plane coder read back by the composer's plane decoder: the planes
// of a record one after the other, the byte counts of both sides, and the picture quality.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "synopsis/condenser/oa_scodec.h"
#include "synopsis/motionscan/vs_encode.h"

using namespace condenser;

namespace {

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double se = 0;
    for (size_t i = 0; i < a.size(); ++i) se += (a[i] - b[i]) * double(a[i] - b[i]);
    return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(a.size()) / se);
}

}  // namespace

TEST(CoderRoundTrip, APictureRecordDecodesPlaneByPlane) {
    const int32_t w = 46, h = 30;  // blocks cut at the right and bottom
    std::vector<uint8_t> mask(size_t(w) * h), y(size_t(w) * h), u(size_t(w / 2) * (h / 2)), v(u.size());
    for (int32_t r = 0; r < h; ++r)
        for (int32_t c = 0; c < w; ++c) {
            mask[size_t(r) * w + c] = (c > 5 && c < 40 && r > 3) ? 255 : 0;
            y[size_t(r) * w + c] = uint8_t(40 + 3 * c + 2 * r + ((c / 4 + r / 4) % 2) * 30);
        }
    for (size_t i = 0; i < u.size(); ++i) u[i] = uint8_t(100 + i % 23), v[i] = uint8_t(160 - i % 17);
    std::vector<uint8_t> code(64 * 1024);
    int32_t at = 0;
    std::vector<int32_t> sizes;
    struct Plane {
        const std::vector<uint8_t>* p;
        int32_t w, h, qp;
    } const planes[] = {
        {&mask, w, h, kOAMaskQp}, {&y, w, h, kOAPicQp}, {&u, w / 2, h / 2, kOAPicQp}, {&v, w / 2, h / 2, kOAPicQp}};
    for (const Plane& p : planes) {
        const int32_t n = VSEncodePlane(p.p->data(), p.w, p.w, p.h, p.qp, code.data() + at, int32_t(code.size()) - at);
        ASSERT_GT(n, 0);
        sizes.push_back(n);
        at += n;
    }
    int32_t from = 0;
    for (size_t k = 0; k < 4; ++k) {
        const Plane& p = planes[k];
        std::vector<uint8_t> out(p.p->size());
        const int32_t used = DecodeCodedPlane(out.data(), p.w, p.w, p.h, p.qp, code.data() + from, at - from);
        EXPECT_EQ(used, sizes[k]) << "plane " << k;
        from += used;
        EXPECT_GT(Psnr(*p.p, out), k == 0 ? 30.0 : 38.0) << "plane " << k;
    }
}
