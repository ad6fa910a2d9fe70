// The coefficient tables and the block decoding checked against ffmpeg: a small intra-only
// MPEG-4 elementary stream that ffmpeg writes is read here (stream headers, macroblock
// layer, DC prediction) with the composer's DC size, coefficient, inverse quantisation and
// inverse transform routines, and must give ffmpeg's own decode of the file up to the
// rounding of the two inverse transforms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "synopsis/condenser/oa_idct.h"
#include "synopsis/condenser/oa_scodec.h"
#include "testing/support/test_support.h"

using namespace condenser;

namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Position just after the next start code 00 00 01 xx with xx in [lo, hi], or npos.
size_t FindStart(const std::vector<uint8_t>& s, size_t from, uint8_t lo, uint8_t hi) {
    for (size_t i = from; i + 3 < s.size(); ++i)
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1 && s[i + 3] >= lo && s[i + 3] <= hi) return i + 4;
    return std::string::npos;
}

struct Vol {
    int32_t width = 0, height = 0, timeBits = 1;
};

// The video object layer header of a rectangular, 8-bit, H.263-quantised layer.
bool ReadVol(TBitReader* r, Vol* v) {
    GetBits(r, 1);  // random accessible
    GetBits(r, 8);  // object type
    int32_t verid = 1;
    if (GetBits(r, 1)) verid = static_cast<int32_t>(GetBits(r, 4)), GetBits(r, 3);
    if (GetBits(r, 4) == 15) GetBits(r, 16);  // extended pixel aspect
    if (GetBits(r, 1)) {                      // control parameters
        GetBits(r, 3);
        if (GetBits(r, 1)) GetBits(r, 32), GetBits(r, 32), GetBits(r, 15);  // vbv parameters (79 bits)
    }
    if (GetBits(r, 2) != 0) return false;  // shape: rectangular only
    GetBits(r, 1);
    const uint32_t res = GetBits(r, 16);
    GetBits(r, 1);
    while ((1u << v->timeBits) < res) ++v->timeBits;
    if (GetBits(r, 1)) GetBits(r, v->timeBits);  // fixed rate
    GetBits(r, 1);
    v->width = static_cast<int32_t>(GetBits(r, 13));
    GetBits(r, 1);
    v->height = static_cast<int32_t>(GetBits(r, 13));
    GetBits(r, 1);
    if (GetBits(r, 1)) return false;                   // interlaced
    GetBits(r, 1);                                     // obmc disable
    if (GetBits(r, verid == 1 ? 1 : 2)) return false;  // sprites
    if (GetBits(r, 1)) return false;                   // not 8 bit
    if (GetBits(r, 1)) return false;                   // MPEG quantisation
    if (verid != 1) GetBits(r, 1);                     // quarter sample
    if (!GetBits(r, 1)) return false;                  // complexity estimation
    GetBits(r, 1);                    // resync markers may be used; without a packet size ffmpeg writes none
    if (GetBits(r, 1)) return false;  // data partitioning
    if (verid != 1 && (GetBits(r, 1) || GetBits(r, 1))) return false;
    return GetBits(r, 1) == 0;  // scalability
}

// Variable-length codes of the macroblock layer: {code, length, value}.
struct Vlc {
    uint32_t code;
    int32_t len, val;
};
int32_t ReadVlc(TBitReader* r, const std::vector<Vlc>& t) {
    for (const Vlc& v : t)
        if (ShowBits(r, v.len) == v.code) return GetBits(r, v.len), v.val;
    return -1;
}
// Intra macroblock type and chroma pattern (type 3: value cbpc, type 4: 4 + cbpc; 8 stuffing).
const std::vector<Vlc> kMcbpc = {{1, 1, 0}, {1, 3, 1}, {2, 3, 2}, {3, 3, 3}, {1, 4, 4},
                                 {1, 6, 5}, {2, 6, 6}, {3, 6, 7}, {1, 9, 8}};
const std::vector<Vlc> kCbpy = {{3, 2, 15}, {11, 4, 7}, {10, 4, 11}, {9, 4, 3}, {8, 4, 13}, {7, 4, 5},
                                {6, 4, 14}, {5, 4, 10}, {4, 4, 12},  {3, 4, 0}, {5, 5, 1},  {4, 5, 2},
                                {3, 5, 4},  {2, 5, 8},  {2, 6, 6},   {3, 6, 9}};
// Chrominance DC size: 11, 10, 01 for 0..2, then 001, 0001, ... for 3..12.
int32_t ChromaDcSize(TBitReader* r) {
    const uint32_t two = ShowBits(r, 2);
    if (two != 0) return GetBits(r, 2), static_cast<int32_t>(3 - two);
    int32_t z = 2;
    while (z < 11 && !(ShowBits(r, z + 1) & 1)) ++z;
    GetBits(r, z + 1);
    return z + 1;
}

struct Planes {
    int32_t w, h;
    std::vector<uint8_t> yuv;
    uint8_t* Plane(int k) { return yuv.data() + (k == 0 ? 0 : k == 1 ? w * h : w * h * 5 / 4); }
};

// One I-VOP from r into p; false on anything this reader does not handle.
bool ReadIVop(TBitReader* r, const Vol& vol, Planes* p) {
    if (GetBits(r, 2) != 0) return false;  // I only
    while (GetBits(r, 1)) {
    }
    GetBits(r, 1), GetBits(r, vol.timeBits), GetBits(r, 1);
    if (!GetBits(r, 1)) return false;      // not coded
    if (GetBits(r, 3) != 0) return false;  // DC coded apart from the coefficients at every quantiser
    int32_t qp = static_cast<int32_t>(GetBits(r, 5));
    const int32_t mbw = (vol.width + 15) / 16, mbh = (vol.height + 15) / 16;
    // Dequantised DC of every block, per plane, for the prediction; 1024 outside the picture.
    std::vector<int32_t> dc[3] = {std::vector<int32_t>(mbw * 2 * mbh * 2), std::vector<int32_t>(mbw * mbh),
                                  std::vector<int32_t>(mbw * mbh)};
    for (int32_t my = 0; my < mbh; ++my)
        for (int32_t mx = 0; mx < mbw; ++mx) {
            int32_t mcbpc;
            while ((mcbpc = ReadVlc(r, kMcbpc)) == 8) {
            }
            if (mcbpc < 0) return false;
            if (GetBits(r, 1)) return false;  // AC prediction
            const int32_t cbpy = ReadVlc(r, kCbpy);
            if (cbpy < 0) return false;
            if (mcbpc >= 4) qp = std::clamp(qp + std::array{-1, -2, 1, 2}[GetBits(r, 2)], 1, 31);
            const int32_t cbp = cbpy << 2 | (mcbpc & 3);
            for (int32_t b = 0; b < 6; ++b) {
                const int k = b < 4 ? 0 : b - 3;
                const int32_t gw = k ? mbw : mbw * 2;
                const int32_t bx = k ? mx : mx * 2 + (b & 1), by = k ? my : my * 2 + (b >> 1);
                auto at = [&](int32_t x, int32_t y) { return x < 0 || y < 0 ? 1024 : dc[k][y * gw + x]; };
                const int32_t scaler = k ? (qp <= 4 ? 8 : qp <= 24 ? (qp + 13) / 2 : qp - 6) : OADcScaler(qp);
                const int32_t fa = at(bx - 1, by), fb = at(bx - 1, by - 1), fc = at(bx, by - 1);
                const int32_t fp = std::abs(fa - fb) < std::abs(fb - fc) ? fc : fa;
                const int32_t s = k ? ChromaDcSize(r) : DecDCSize(r);
                int32_t diff = 0;
                if (s > 0) {
                    const int32_t v = static_cast<int32_t>(GetBits(r, s));
                    diff = (v >> (s - 1)) & 1 ? v : -(v ^ ((1 << s) - 1));
                    if (s > 8) GetBits(r, 1);
                }
                const int32_t f = ((fp + scaler / 2) / scaler + diff) * scaler;
                dc[k][by * gw + bx] = f;
                int16_t blk[64] = {};
                if ((cbp >> (5 - b)) & 1) DecIntraCoeff(r, blk, 1);
                DequantIntraAc(blk, qp);
                blk[0] = static_cast<int16_t>(std::clamp(f, -2048, 2047));
                IdctBlock(blk);
                const int32_t pw = k ? p->w / 2 : p->w, ph = k ? p->h / 2 : p->h;
                for (int32_t y = 0; y < 8 && by * 8 + y < ph; ++y)
                    for (int32_t x = 0; x < 8 && bx * 8 + x < pw; ++x)
                        p->Plane(k)[(by * 8 + y) * pw + bx * 8 + x] =
                            static_cast<uint8_t>(std::clamp<int32_t>(blk[y * 8 + x], 0, 255));
            }
        }
    return true;
}

// Encodes `source` (lavfi) with ffmpeg, decodes it with ffmpeg and with the reader above.
void CheckAgainstFfmpeg(const std::string& source) {
    SCOPED_TRACE(source);
    corvane_test::CTempDir dir("condenser_scodec");
    const std::string m4v = dir.File("in.m4v"), raw = dir.File("out.yuv");
    const int32_t W = 96, H = 64, frames = 4;
    // One thread writes each picture as one packet, without resync markers.
    ASSERT_EQ(corvane_test::RunProgram({"ffmpeg", "-v",       "error",     "-y",        "-f",
                                        "lavfi",  "-i",       source,      "-frames:v", std::to_string(frames),
                                        "-c:v",   "mpeg4",    "-qscale:v", "3",         "-g",
                                        "1",      "-threads", "1",         "-bf",       "0",
                                        "-f",     "m4v",      m4v}),
              0);
    ASSERT_EQ(corvane_test::RunProgram(
                  {"ffmpeg", "-v", "error", "-y", "-i", m4v, "-f", "rawvideo", "-pix_fmt", "yuv420p", raw}),
              0);
    const std::vector<uint8_t> s = ReadAll(m4v), ref = ReadAll(raw);
    const size_t frameLen = W * H * 3 / 2;
    ASSERT_EQ(ref.size(), frameLen * frames);

    size_t at = FindStart(s, 0, 0x20, 0x2F);
    ASSERT_NE(at, std::string::npos);
    TBitReader r;
    BitReaderInit(&r, s.data() + at, static_cast<int32_t>(s.size() - at));
    Vol vol;
    ASSERT_TRUE(ReadVol(&r, &vol));
    ASSERT_EQ(vol.width, W);
    ASSERT_EQ(vol.height, H);
    for (int32_t n = 0; n < frames; ++n) {
        at = FindStart(s, at, 0xB6, 0xB6);
        ASSERT_NE(at, std::string::npos) << n;
        BitReaderInit(&r, s.data() + at, static_cast<int32_t>(s.size() - at));
        Planes p{W, H, std::vector<uint8_t>(frameLen, 0)};
        ASSERT_TRUE(ReadIVop(&r, vol, &p)) << n;
        int32_t maxDiff = 0;
        int64_t sumDiff = 0;
        for (size_t i = 0; i < frameLen; ++i) {
            const int32_t d = std::abs(p.yuv[i] - ref[n * frameLen + i]);
            maxDiff = std::max(maxDiff, d), sumDiff += d;
        }
        EXPECT_LE(maxDiff, 2) << "picture " << n;
        EXPECT_LT(double(sumDiff) / frameLen, 0.1) << "picture " << n;
    }
}

}  // namespace

// Noise gives big levels and the escapes; the smooth pictures give long runs before the last
// coefficient.
TEST(CodedPlanePeer, IntraPicturesOfFfmpegDecodeAlike) {
    CheckAgainstFfmpeg("testsrc2=s=96x64:r=5,noise=alls=60:allf=t");
    CheckAgainstFfmpeg("testsrc2=s=96x64:r=5,gblur=sigma=1.5");
    CheckAgainstFfmpeg("mandelbrot=s=96x64:r=5");
}
