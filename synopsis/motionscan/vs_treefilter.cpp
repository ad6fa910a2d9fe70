// Tree-motion blob filter.
#include "synopsis/motionscan/vs_treefilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "synopsis/motionscan/vs_features.h"

namespace {

// Rejects blobs that are probably moving foliage. For a blob, VSObjClassify combines the share of
// its foreground inside the tree area, a shape measure from VSCalcArea and VSCalcPerimeter, and,
// when these do not decide, the look of a 36 x 36 patch around its centroid. VSIsFoliagePatch cuts
// that patch out of the picture and VSFoliageDistances compares its features with 30 built-in
// references. A rejected blob stays in the list with a box of zero width and height, so indices
// into the list remain valid.
const char* const kModule = "vs_objclassify";
constexpr l32 kPatch = 36;

constexpr float kTexture[30][8] = {
    {0.13183f, 4.7e-05f, -2.51379f, 0.002541f, 1.31821f, 0.058326f, 0.33272f, 0.015868f},
    {0.073346f, 0.000106f, -3.10284f, 0.014143f, 1.54893f, 0.163419f, 0.279673f, 0.001148f},
    {0.046403f, 2.6e-05f, -3.67711f, 0.009191f, 4.9412f, 1.60959f, 0.095272f, 0.001627f},
    {0.032479f, 3e-06f, -3.90252f, 0.002358f, 4.5365f, 0.526154f, 0.109882f, 0.000253f},
    {0.095344f, 3.7e-05f, -3.09817f, 0.003314f, 2.67643f, 0.328513f, 0.1819f, 0.000808f},
    {0.117887f, 9.6e-05f, -2.60374f, 0.003704f, 1.48625f, 0.075154f, 0.288891f, 0.01395f},
    {0.144441f, 0.000142f, -2.3018f, 0.004267f, 0.970193f, 0.049294f, 0.424366f, 0.056358f},
    {0.223474f, 0.000297f, -1.8658f, 0.004889f, 0.317925f, 0.004139f, 1.10738f, 0.003142f},
    {0.02443f, 1e-06f, -4.06869f, 0.00061f, 6.31476f, 0.44557f, 0.038216f, 0.00057f},
    {0.039602f, 1e-06f, -3.54016f, 0.000271f, 3.2767f, 0.049854f, 0.135173f, 0.000344f},
    {0.025186f, 2e-06f, -4.16933f, 0.000813f, 7.9673f, 0.658413f, 0.051906f, 0.000163f},
    {0.042584f, 1.2e-05f, -3.67869f, 0.002588f, 4.28392f, 0.354876f, 0.116755f, 0.000269f},
    {0.038564f, 3e-06f, -3.60064f, 0.000747f, 3.30076f, 0.052112f, 0.131975f, 0.000359f},
    {0.04832f, 1.8e-05f, -3.41081f, 0.003922f, 3.20706f, 0.358219f, 0.151731f, 0.00158f},
    {0.045476f, 1.4e-05f, -3.42718f, 0.003362f, 3.09089f, 0.329126f, 0.124429f, 0.004324f},
    {0.15412f, 0.000115f, -2.26002f, 0.003205f, 0.816661f, 0.023872f, 0.581109f, 0.030045f},
    {0.045869f, 2.7e-05f, -3.37463f, 0.006041f, 2.91024f, 0.442914f, 0.13273f, 0.007352f},
    {0.024199f, 1e-06f, -4.058f, 0.000924f, 6.20646f, 0.48941f, 0.040165f, 0.000681f},
    {0.074806f, 3.2e-05f, -2.9022f, 0.004272f, 1.28297f, 0.057579f, 0.389383f, 0.004857f},
    {0.054676f, 2.5e-05f, -3.27925f, 0.004147f, 2.24691f, 0.135076f, 0.222424f, 0.001375f},
    {0.027745f, 3.5e-05f, -4.07129f, 0.008236f, 13.9173f, 11.0295f, 0.004245f, 0.001001f},
    {0.156011f, 0.000818f, -2.23269f, 0.007476f, 1.16736f, 0.093039f, 0.113315f, 0.147926f},
    {0.017213f, 2.3e-05f, -4.58278f, 0.003044f, 38.865f, 51.527f, 0.002176f, 7.6e-05f},
    {0.019601f, 1.9e-05f, -4.31016f, 0.006131f, 28.2712f, 34.405f, -0.000751f, 0.000228f},
    {0.147138f, 0.000127f, -2.28067f, 0.001447f, 1.17424f, 0.048715f, 0.157873f, 0.066096f},
    {0.061035f, 1e-06f, -3.06061f, 0.000518f, 2.75306f, 0.048145f, 0.075832f, 0.002156f},
    {0.04133f, 0.000186f, -3.75071f, 0.02702f, 12.7419f, 21.2197f, 0.033527f, 0.000764f},
    {0.187552f, 0.000218f, -2.27334f, 0.008623f, 1.76896f, 0.215207f, 0.145448f, 0.045461f},
    {0.08147f, 0.000512f, -3.08807f, 0.023218f, 4.86937f, 1.72624f, 0.070728f, 0.004341f},
    {0.151757f, 0.001651f, -2.24501f, 0.019186f, 1.21431f, 0.207899f, 0.308707f, 0.109276f},
};

// One filled bin of a colour reference. The share is stored as it is used, with no scaling, and
// bins not listed stay 0.
struct TRefBin {
    l32 l32Ref, l32Bin;
    float f32Share;
};

constexpr TRefBin kColorBins[] = {
#include "synopsis/motionscan/tables/vs_foliage_refs.inc"
};

struct TColorRefs {
    float af32Hist[30][256] = {};
    TColorRefs() {
        for (const TRefBin& b : kColorBins) af32Hist[b.l32Ref][b.l32Bin] = b.f32Share;
    }
};

// The dense table of 30 x 256 floats is expanded once, at the first call, and then shared by later
// ones.
const TColorRefs& ColorRefs() {
    static const TColorRefs refs;
    return refs;
}

// Whether the box lies wholly inside the frame.
bool BoxInside(l32 W, l32 H, const TVSRect& r) {
    // The overlap with the frame equals the box size just when nothing sticks out. With W = 100, a
    // box at 90 of width 20 overlaps by 10 and fails. An empty box passes if its corner is within
    // the frame or on its edge.
    const l32 ow = std::min(r.l32Left + r.l32Width, W) - std::max(r.l32Left, 0);
    const l32 oh = std::min(r.l32Top + r.l32Height, H) - std::max(r.l32Top, 0);
    return !(r.l32Width > ow || oh < r.l32Height);
}

float Distance(const float* a, const float* b, l32 n) {
    float s = 0;
    for (l32 i = 0; i < n; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(s);
}

// The window start along one axis: centred, inside the frame, ending at it when it would pass it.
l32 WindowStart(l32 c, l32 size) {
    // For a size of 100, centre 10 gives start 0, and centre 95 gives 77, which would end at 113
    // and is moved back to 64. The size must be at least kPatch, or the start turns negative;
    // VSIsFoliagePatch checks this first.
    l32 a = std::max(c - kPatch / 2, 0);
    if (std::min(a + kPatch, size) == size) a = size - kPatch;
    return a;
}

}  // namespace

l32 VSCalcArea(const u8* m, l32 W, l32 H, const TVSRect& r) {
    if (!m) {
        AVPrintf(1, kModule, __LINE__, "VSCalcArea", "pu8mask is null!\n");
        return -1;
    }
    if (W <= 0 || H <= 0) {
        AVPrintf(1, kModule, __LINE__, "VSCalcArea", "height and width is invalid!\n");
        return -1;
    }
    if (!BoxInside(W, H, r)) {
        AVPrintf(1, kModule, __LINE__, "VSCalcArea", "tRect is invalid!\n");
        return -1;
    }
    // This comes after the frame check, so an empty box beyond the frame gives -1 and not 0.
    if (r.l32Width <= 0 || r.l32Height <= 0) return 0;
    l32 n = 0;
    for (l32 y = r.l32Top; y < r.l32Top + r.l32Height; ++y)
        for (l32 x = r.l32Left; x < r.l32Left + r.l32Width; ++x) n += m[size_t(y) * W + x] != 0;
    return n;
}

// The length is a count of border points, not a geometric distance. Borders of holes are left out,
// so a hollow blob measures the same as a filled one.
l32 VSCalcPerimeter(TVSContourProcess* pr, const u8* m, l32 W, l32 H, const TVSRect& r) {
    if (!pr || !m) {
        AVPrintf(1, kModule, __LINE__, "VSCalcPerimeter", "Handle or pu8mask is null!\n");
        return -1;
    }
    if (W <= 0 || H <= 0) {
        AVPrintf(1, kModule, __LINE__, "VSCalcPerimeter", "height and width is invalid!\n");
        return -1;
    }
    if (!BoxInside(W, H, r)) {
        AVPrintf(1, kModule, __LINE__, "VSCalcPerimeter", "tRect is invalid!\n");
        return -1;
    }
    // The finder's own maps must hold the box at the frame's stride.
    if (r.l32Width <= 0 || r.l32Height <= 0 || pr->l32Stride < W || pr->l32Height < r.l32Height) return 0;
    TVSContour* head = nullptr;
    // The finder gets a pointer to the box's corner but the stride of the whole frame, so it sees
    // the box as a picture of its own without a copy.
    VSFindContoursProcess(pr, m + size_t(r.l32Top) * W + r.l32Left, &head, r.l32Width, r.l32Height, W);
    l32 p = 0;
    for (; head; head = head->ptNext)
        if (head->l32IsOuter) p += head->l32PtTotal;
    return p;
}

// The two minima are taken independently and may come from different references, so the rows of
// the texture table need not pair with the colour histograms.
void VSFoliageDistances(const float* tex, const float* hist, float* minTex, float* minCol) {
    *minTex = *minCol = std::numeric_limits<float>::infinity();
    const TColorRefs& refs = ColorRefs();
    for (l32 k = 0; k < 30; ++k) {
        *minTex = std::min(*minTex, Distance(tex, kTexture[k], 8));
        *minCol = std::min(*minCol, Distance(hist, refs.af32Hist[k], 256));
    }
}

l32 VSIsFoliagePatch(const TVSTreeFilter& f, l32 cx, l32 cy) {
    const l32 W = f.l32Width, H = f.l32Height;
    // Frames below the patch size have no window to compare: nothing is foliage there.
    if (W < kPatch || H < kPatch || !f.pu8CurImg || !f.pvTmpBuffer || f.l32TmpBufSize < 33 * kPatch * kPatch / 2)
        return 0;
    // The window is shifted to fit, so near a border the patch is no longer centred on the given
    // point.
    const l32 x0 = WindowStart(cx, W), y0 = WindowStart(cy, H);
    u8* p = f.pvTmpBuffer;
    for (l32 r = 0; r < kPatch; ++r) std::memcpy(p + r * kPatch, f.pu8CurImg + size_t(y0 + r) * W + x0, kPatch);
    const size_t n = size_t(W) * H, cw = size_t(W / 2);
    for (l32 pl = 0; pl < 2; ++pl) {
        // The patch is packed as 4:2:0: 1296 luma bytes, then two chroma planes of 324 bytes. An
        // odd start rounds down in chroma, so x0 = 45 reads from column 22.
        const u8* src = f.pu8CurImg + n + pl * (n / 4);
        u8* dst = p + kPatch * kPatch + pl * (kPatch * kPatch / 4);
        for (l32 r = 0; r < kPatch / 2; ++r)
            std::memcpy(dst + r * (kPatch / 2), src + (size_t(y0 / 2) + r) * cw + size_t(x0 / 2), kPatch / 2);
    }
    float tex[8], hist[256], d1, d2;
    VSCalcTextureFeature(p, tex, kPatch, kPatch);
    VSCalcHSVHist(p, hist, kPatch, kPatch);
    VSFoliageDistances(tex, hist, &d1, &d2);
    return d2 < 0.3f && d1 < 0.4f;
}

// Both the blob list and the tree area must be set, otherwise no blob is touched.
void VSObjClassify(TVSTreeFilter& f) {
    if (!f.ptCurBlobs || !f.pu8TreeArea) return;
    const l32 W = f.l32Width, H = f.l32Height;
    for (TVSBlob& b : *f.ptCurBlobs) {
        const TVSRect r = b.tRect;
        const l32 A = VSCalcArea(f.pu8CurLabel, W, H, r);
        const l32 P = VSCalcPerimeter(f.ptCnturPrcss, f.pu8CurLabel, W, H, r);
        float C = 0;
        // Perimeter squared over area grows with raggedness whatever the size. A filled 20 x 20
        // square has 76 border points and gives 5776 / 400 = 14.4, while 160 points around the
        // same area give 64. The unsigned product avoids signed overflow.
        if (A != 0 && r.l32Height != 0) C = float(l32(u32(P) * u32(P))) / float(A);
        l32 inTree = 0, cnt = 0;
        s64 sx = 0, sy = 0;
        // A non-negative area proves that the label map exists and the box lies in the frame,
        // which the indexing below relies on. After a failure the loop is skipped, the share is
        // zero and the blob stays.
        if (A >= 0 && r.l32Width > 0 && r.l32Height > 0)
            for (l32 y = 0; y < r.l32Height; ++y)
                for (l32 x = 0; x < r.l32Width; ++x) {
                    const size_t i = size_t(r.l32Top + y) * W + size_t(r.l32Left + x);
                    if (!f.pu8CurLabel[i]) continue;
                    inTree += f.pu8TreeArea[i] != 0;
                    ++cnt;
                    // The sums are offsets from the box's corner, which is added back when the
                    // centroid is passed on.
                    sx += x;
                    sy += y;
                }
        // An empty box has no share: not a number, which every limit below lets through.
        const float R = A == 0 ? std::numeric_limits<float>::quiet_NaN() : float(inTree) / float(A);
        // Boxes above a sixteenth of the frame are kept whatever their share. At 352 x 288 the
        // limit is 6336 pixels, so an 80 x 80 box is exempt.
        if (16 * s64(r.l32Width) * r.l32Height > s64(W) * H) continue;
        bool reject;
        // The cheap tests run first, and the patch is examined just for shares above 0.3 that they
        // leave open. At a share of 0.45 a 14 x 16 box (224 pixels) is rejected at once, while a
        // 15 x 15 box goes on to the patch test.
        if (double(R) > 0.95)
            reject = true;
        else if (R > 0.5f && C > 60.0f)
            reject = true;
        else if (double(R) > 0.4 && s64(r.l32Width) * r.l32Height < 225)
            reject = true;
        else if (!(double(R) > 0.3))
            reject = false;
        else
            reject = cnt > 0 && VSIsFoliagePatch(f, r.l32Left + l32(sx / cnt), r.l32Top + l32(sy / cnt));
        if (reject) b.tRect.l32Width = b.tRect.l32Height = 0;
    }
}
